/*
 * Gives desktop::runCatching a set of callables and checks that a throw of any tried type becomes
 * status 3 with one line on stderr, while a normal return passes its own value through silently.
 */
#include "desktop/uncaught.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Has no std::exception base, so there is no what() text and the message can name just the type.
struct NotAnException {};

TEST(Uncaught, AThrowOutOfTheGameIsNamedInOneLineAndFailsTheRun) {
    struct Case {
        std::function<int()> run;
        int code;
        std::string err;
    };
    // The throwing lambdas spell out int because they would otherwise return void and not fit the
    // field.
    const std::vector<Case> cases = {
        {[]() -> int { throw std::out_of_range("no sprite with that number"); }, 3,
         "quenbrook: stopped by an uncaught std::out_of_range: no sprite with that number\n"},
        {[]() -> int { throw 7; }, 3, "quenbrook: stopped by an uncaught int\n"},
        {[]() -> int { throw NotAnException{}; }, 3,
         "quenbrook: stopped by an uncaught (anonymous namespace)::NotAnException\n"},
        {[]() -> int { throw std::runtime_error("bad\nline"); }, 3,
         "quenbrook: stopped by an uncaught std::runtime_error: bad\\x0aline\n"},
        {[] { return 2; }, 2, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(desktop::runCatching(c.run), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    }
}

}  // namespace
