/*
 * Converts text between Windows-1252 and UTF-8 or UTF-16 and folds letter case, using the header's
 * constexpr code page table and the decoder FirstUtf8Char. Going to 1252, anything that cannot be
 * decoded or has no byte in the code page becomes '?'. Going from 1252, each byte is mapped by
 * CodePointOf1252 and then encoded.
 */
#include "text/Codepage.h"

namespace vindeleo {

// The encoded length is chosen by code point thresholds. For U+00E9, 0xE9 >> 6 is 3, giving 0xC3,
// and 0xE9 & 0x3F is 0x29, giving 0xA9, so the result is C3 A9. Code points from 0x10000 up take
// four bytes.
std::size_t EncodeUtf8(char32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

std::string Utf8To1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    // Most texts are plain ASCII, which stays as it is.
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
    out.append(utf8.data(), i);
    while (i < utf8.size()) {
        const Utf8Char next = FirstUtf8Char(utf8.substr(i));
        if (next.kind != Utf8Char::Kind::Valid) {
            out += '?';
            ++i;
            continue;
        }
        out += static_cast<char>(ByteOf1252(next.codePoint).value_or('?'));
        i += next.length;
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view text1252) {
    std::string out;
    out.reserve(text1252.size() + text1252.size() / 4);
    char bytes[4];
    // Each byte becomes one character. For example, 0x80 maps to U+20AC, which encodes to the
    // three bytes E2 82 AC.
    for (char c : text1252) out.append(bytes, EncodeUtf8(CodePointOf1252(static_cast<unsigned char>(c)), bytes));
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text1252) {
    std::u16string out;
    out.reserve(text1252.size());
    for (char c : text1252) out += static_cast<char16_t>(CodePointOf1252(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf16To1252(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (char16_t unit : utf16) out += static_cast<char>(ByteOf1252(unit).value_or('?'));
    return out;
}

unsigned char FoldCase1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Adding 32 turns an upper-case byte into its lower-case partner, as 0xC9 (É) becomes 0xE9
    // (é). 0xD7 (×) is left out because adding 32 would make it 0xF7 (÷). 0xDF (ß) lies outside
    // the range and stays as it is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // Š
        case 0x8C: return 0x9C;  // Œ
        case 0x8E: return 0x9E;  // Ž
        case 0x9F: return 0xFF;  // Ÿ
        default: return c;
    }
}

// Each byte is folded on its own, so the result has the same length as the input.
std::string FoldCase1252(std::string_view text1252) {
    std::string out(text1252);
    for (char& c : out) c = static_cast<char>(FoldCase1252(static_cast<unsigned char>(c)));
    return out;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

}  // namespace vindeleo
