#pragma once
// std::from_chars for float and double, also where the standard library lacks them (the web
// build's): the same text is accepted and the same result comes back.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

template <class Real>
std::from_chars_result decimalFromChars(const char* first, const char* last, Real& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    // strtod would also take leading blanks, a plus sign and hexadecimal: from_chars does not.
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    const bool refused = digits == last || std::isspace(static_cast<unsigned char>(*first)) ||
                         *digits == '+' || *digits == '-' ||
                         (last - digits >= 2 && digits[0] == '0' && (digits[1] | 0x20) == 'x');
    if (refused)
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const Real parsed = sizeof(Real) == sizeof(float) ? std::strtof(text.c_str(), &end)
                                                      : std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    const char* const stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
#endif
}

}  // namespace engine
