// Terminal-safe text: escapes for what a terminal would act on or display out of order.
// Deliberately not: locale-dependent rules; the text is taken as UTF-8, as the program's own texts are.
#include "platform/process/TerminalText.h"

#include <cstdint>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void EscapeByte(std::string& out, unsigned char b)
{
    out += "\\x";
    out += hexDigits[b >> 4];
    out += hexDigits[b & 15];
}

void EscapeCodePoint(std::string& out, std::uint32_t code)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexDigits[(code >> shift) & 15];
}

// The C1 controls, and the marks and overrides that change the direction of
// the text around them (a name could show as another name, a line's end be
// drawn at its start); the line and paragraph separators break a line.
bool Reorders(std::uint32_t code)
{
    return (code >= 0x80 && code <= 0x9f) || code == 0x061c || code == 0x200e || code == 0x200f ||
           (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

// The length of the valid shortest-form UTF-8 sequence at text[i] (not a
// surrogate, at most U+10FFFF) and its code point; 0 when there is none.
std::size_t Utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& code)
{
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    code = length == 2 ? b & 0x1fu : length == 3 ? b & 0x0fu : b & 0x07u;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (c & 0x3fu);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
        (length == 4 && (code < 0x10000 || code > 0x10ffff)))
        return 0;
    return length;
}

}  // namespace

std::string TerminalSafe(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b == '\\')
                out += "\\\\";
            else if (b == '\n')
                out += "\\n";
            else if (b == '\r')
                out += "\\r";
            else if (b == '\t')
                out += "\\t";
            else if (b < 0x20 || b == 0x7f)
                EscapeByte(out, b);
            else
                out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t length = Utf8Sequence(text, i, code);
        if (length == 0) {
            EscapeByte(out, b);
            ++i;
        } else {
            if (Reorders(code))
                EscapeCodePoint(out, code);
            else
                out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}
