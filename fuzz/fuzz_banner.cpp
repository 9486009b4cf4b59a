// The banner height the ad SDK answers as text, read as formatted stream input reads an int:
// checked against a plain reading of the same rule.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "bridge/AdSdkBridge.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Blanks, a sign, digits; no digits or a number no int holds gives 0.
int expectedHeight(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        if (value > 1LL << 32)
            return 0;
    }
    if (digits == 0)
        return 0;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (AdSdkBridge::parseBannerHeight(text) != expectedHeight(text))
        __builtin_trap();
    return 0;
}
