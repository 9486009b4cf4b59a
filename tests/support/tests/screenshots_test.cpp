/*
 * Plays a run to desktop::Screenshots as a series of step counts and checks which shots are taken,
 * written and complained about. The `take` callback acts as the driver: it notes the path and
 * saves a picture through shots.pictures(), which ends in the write callback given to the
 * constructor.
 */
#include "desktop/screenshots.h"

#include <gtest/gtest.h>

namespace {

class OnePixelCodec : public engine::ImageCodec {
  public:
    std::optional<engine::Size> peekSize(std::span<const uint8_t>) override { return {}; }
    std::optional<engine::Image> decode(std::span<const uint8_t>) override { return {}; }
    std::optional<std::vector<uint8_t>> encodePng(const engine::Image&) override {
        return std::vector<uint8_t>{1};
    }
};

// Both drivers keep their shots here: due in time order, the one at exit last, and every trouble
// one "quenbrook:" line on stderr.
TEST(Screenshots, TakesShotsAsTheyFallDueAndReportsWhatWasMissedOrNotSaved) {
    desktop::Options options;
    // Deliberately out of order. At 60 steps a second the run ends at 120 steps, or 2 s, so the
    // shot at 9 s can't fall due.
    options.screenshotsAt = {{2.0, "b.png"}, {0.0, "first.png"}, {1.0, "a.png"}, {9.0, "late.png"}};
    options.screenshot = "end.png";
    OnePixelCodec codec;
    std::vector<std::string> written;
    desktop::Screenshots shots(options, &codec,
                               [&](const std::string& path, const std::vector<uint8_t>&) {
                                   written.push_back(path);
                                   return path != "a.png";
                               });
    std::vector<std::string> taken;
    const auto take = [&](const std::string& path) {
        taken.push_back(path);
        shots.pictures().save({1, 1, {0, 0, 0, 255}}, path);
    };
    shots.takeDue(0, take);
    EXPECT_TRUE(taken.empty());
    shots.takeDue(1, take);  // a shot at 0 shows the first drawn frame
    shots.takeDue(61, take);
    EXPECT_EQ(taken, (std::vector<std::string>{"first.png", "a.png"}));
    shots.takeDue(120, take);

    testing::internal::CaptureStderr();
    // False because one shot was missed and one wasn't saved. The exit shot is still taken.
    EXPECT_FALSE(shots.finish(take));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quenbrook: the run ended before the screenshot late.png was due\n"
              "quenbrook: could not save a screenshot to a.png\n");
    EXPECT_EQ(taken, (std::vector<std::string>{"first.png", "a.png", "b.png", "end.png"}));
    // The refused a.png is here too, as its path is noted before the callback returns false.
    EXPECT_EQ(written, taken);
}

}  // namespace
