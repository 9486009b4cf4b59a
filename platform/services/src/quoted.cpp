/*
 * Makes any bytes fit to show in a message. printable keeps plain ASCII and well-formed UTF-8,
 * writes ASCII control bytes and broken bytes as hex escapes, and cuts long text; quoted puts
 * quotes around the result.
 */
#include "services/quoted.h"

#include <cstdint>

namespace services {
namespace {

// Length of the well-formed UTF-8 sequence starting at `i` (0 if there is none).
size_t utf8SequenceLength(std::string_view text, size_t i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 0;
    uint32_t lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        // The smallest code that needs this length. It catches overlong forms: e0 80 80 decodes to
        // 0, below 0x800, and is refused.
        lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    // Keeps the lead byte's own bits, five, four or three of them. For c3 a9 that is 3, and the
    // loop makes it 3 * 64 + 0x29 = 0xe9.
    uint32_t code = lead & (0x7fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3fu);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    return code < lowest || code > 0x10ffff || surrogate ? 0 : length;
}

void appendEscaped(std::string& out, uint8_t byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    size_t characters = 0;
    size_t i = 0;
    while (i < text.size()) {
        // Tested before a character is added, so text of exactly the limit gets no dots. An escape
        // counts as one character, however long it is written.
        if (characters == kMaxQuotedCharacters)
            return out + "...";
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x20 || byte == 0x7f || byte == '\\') {
            // Doubled, so that a backslash in the text can't be taken for the start of an escape.
            if (byte == '\\')
                out += "\\\\";
            else
                appendEscaped(out, byte);
            ++i;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const size_t length = utf8SequenceLength(text, i); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only this byte is escaped; reading goes on at the next one, which may start a good
            // sequence.
            appendEscaped(out, byte);
            ++i;
        }
        ++characters;
    }
    return out;
}

std::string quoted(std::string_view text) {
    return "'" + printable(text) + "'";
}

}  // namespace services
