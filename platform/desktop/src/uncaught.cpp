/*
 * Runs a function and turns an exception that escapes it into one line on stderr and the exit code
 * kUncaughtExit. The line gives the exception's demangled type and, for a std::exception, its
 * text.
 */
#include "desktop/uncaught.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "services/quoted.h"

namespace desktop {
namespace {

std::string demangled(const char* name) {
    int status = 0;
    // __cxa_demangle returns malloc memory, so std::free has to release it.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : name;
}

// "TYPE: WHAT" of the exception being handled.
std::string describeCurrentException() {
    try {
        // Rethrowing recovers the type, but only inside an active handler; with none the program
        // would terminate.
        throw;
    } catch (const std::exception& e) {
        return demangled(typeid(e).name()) + ": " + services::printable(e.what());
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? demangled(type->name()) : "exception of an unknown type";
    }
}

}  // namespace

int runCatching(const std::function<int()>& run) {
    try {
        return run();
    } catch (...) {
        std::fprintf(stderr, "quenbrook: stopped by an uncaught %s\n",
                     describeCurrentException().c_str());
        return kUncaughtExit;
    }
}

}  // namespace desktop
