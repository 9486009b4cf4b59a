#pragma once
// Numbers written out in command-line values and input scripts: the whole text or nothing.

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/decimal.h"

namespace services {

// A finite decimal number.
inline std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = engine::decimalFromChars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || !std::isfinite(value))
        return {};
    return value;
}

// The longest time a run, a screenshot or a script event may name: about 116 days, far past any
// real session, and small enough that every tick count stays exact.
inline constexpr double kMaxSeconds = 10'000'000.0;

// A time from 0 to kMaxSeconds.
inline std::optional<double> parseSeconds(std::string_view text) {
    const auto value = parseNumber(text);
    if (!value || *value < 0.0 || *value > kMaxSeconds)
        return {};
    return value;
}

template <class Int>
std::optional<Int> parseInteger(std::string_view text) {
    Int value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end)
        return {};
    return value;
}

}  // namespace services
