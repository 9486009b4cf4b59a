#pragma once
// Input repeated in an error message: short, and safe to print on a terminal.

#include <string>
#include <string_view>

namespace services {

// At most this many characters of the input appear in a message.
inline constexpr size_t kMaxQuotedCharacters = 80;

// `text` with control bytes and bytes that aren't UTF-8 written as \xNN, cut after
// kMaxQuotedCharacters characters (marked with "...").
std::string printable(std::string_view text);
// printable(text) in single quotes.
std::string quoted(std::string_view text);

}  // namespace services
