#pragma once
// The system's 8-bit code page is Windows-1252 on every platform. These helpers
// convert between it and the UTF-8 of the XML layer and the terminal, and fold
// letter case the way the case-insensitive code lists compare.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vindeleo {

// The Unicode character of a Windows-1252 byte. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90 and 0x9D) stand for the C1
// control character of the same value (U+0081 ...), as Windows' own conversion
// reads them: no byte is refused, and every byte is written back as it was.
constexpr char32_t CodePointOf1252(unsigned char byte);
// The Windows-1252 byte of a Unicode character; none when the code page lacks it.
constexpr std::optional<unsigned char> ByteOf1252(char32_t codePoint);

// The character that a (non-empty) UTF-8 text begins with: the one decoder of
// UTF-8 in the system. Truncated: the text ends within a sequence whose bytes
// so far are sound; Malformed: the first byte begins no sequence, or a byte
// after it does not continue it. Only the shortest form of a character is
// sound: overlong forms (C0 AF for '/'), surrogates (U+D800 to U+DFFF) and
// code points beyond U+10FFFF are Malformed, as other invalid bytes are.
struct Utf8Char {
    enum class Kind { Valid, Truncated, Malformed };
    Kind kind = Kind::Malformed;
    char32_t codePoint = 0;  // when Valid
    std::size_t length = 1;  // bytes taken, when Valid
};
constexpr Utf8Char FirstUtf8Char(std::string_view utf8);
// Writes the UTF-8 bytes of a character (at most four) to out; returns how many.
std::size_t EncodeUtf8(char32_t codePoint, char* out);

// UTF-8 to Windows-1252; a character that Windows-1252 lacks (or a malformed
// sequence) becomes '?'.
std::string Utf8To1252(std::string_view utf8);
// Windows-1252 to UTF-8; every byte maps to one character, so nothing is lost.
std::string Cp1252ToUtf8(std::string_view text1252);

// Windows-1252 to UTF-16 and back, one code unit for each byte, as Windows'
// own conversion of the code page goes: a code unit that Windows-1252 lacks
// becomes '?', never a look-alike, so a character beyond U+FFFF (two code
// units) becomes "??". The one conversion of the code page on Windows, where
// the system converts only between UTF-16 and UTF-8.
std::u16string Cp1252ToUtf16(std::string_view text1252);
std::string Utf16To1252(std::u16string_view utf16);

// Folds one Windows-1252 letter to lower case: A-Z, À-Þ (not ×), Š, Œ, Ž, Ÿ.
unsigned char FoldCase1252(unsigned char c);
std::string FoldCase1252(std::string_view text1252);

// Upper-cases the letters a to z only; every other byte stays as it is.
std::string UpperAscii(std::string_view text);

// The inline definitions of the code page and the UTF-8 decoder, constexpr so
// that the messages' literals are converted by them while compiling.
namespace detail {
// Unicode code points of the bytes 0x80 to 0x9F (see CodePointOf1252 for the
// five undefined ones). Every other byte is the character of the same value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The well-formed UTF-8 sequences by their first byte: how many bytes follow,
// and the range of the second, which rules out overlong forms (C0, C1, E0 80
// to 9F, F0 80 to 8F), the surrogates U+D800 to U+DFFF (ED A0 to BF) and code
// points beyond U+10FFFF (F4 90 and above, F5 to FF); every later byte is
// 80 to BF.
struct LeadByte {
    unsigned char first, last;  // the lead bytes of this form
    std::size_t extra;
    unsigned char secondLow, secondHigh;
};
constexpr std::array<LeadByte, 8> kLeadBytes = {{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

constexpr const LeadByte* FormOf(unsigned char lead) {
    for (const LeadByte& form : kLeadBytes)
        if (lead >= form.first && lead <= form.last) return &form;
    return nullptr;
}

}  // namespace detail

constexpr char32_t CodePointOf1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return detail::kHighControls[byte - 0x80];
    return byte;
}

constexpr std::optional<unsigned char> ByteOf1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte)
        if (detail::kHighControls[byte - 0x80] == codePoint) return static_cast<unsigned char>(byte);
    return std::nullopt;
}

constexpr Utf8Char FirstUtf8Char(std::string_view utf8) {
    using Kind = Utf8Char::Kind;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x80) return {Kind::Valid, lead, 1};
    const detail::LeadByte* form = detail::FormOf(lead);
    if (form == nullptr) return {};
    char32_t codePoint = lead & (0x3F >> form->extra);
    for (std::size_t k = 1; k <= form->extra; ++k) {
        if (k >= utf8.size()) return {Kind::Truncated, 0, 1};
        const auto next = static_cast<unsigned char>(utf8[k]);
        const bool inRange = k == 1 ? next >= form->secondLow && next <= form->secondHigh : detail::IsContinuation(next);
        if (!inRange) return {};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {Kind::Valid, codePoint, form->extra + 1};
}

// A UTF-8 literal of the source, as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

// The Windows-1252 bytes of a UTF-8 literal, NUL-terminated, converted while
// compiling by the decoder and the code page table that convert every text at
// run time. Bytes that are no UTF-8, or a character that Windows-1252 lacks,
// stop the build (a message has no '?' of its own).
template <Utf8Literal utf8>
consteval std::array<char, sizeof(utf8.bytes)> Converted1252() {
    std::array<char, sizeof(utf8.bytes)> out{};
    std::string_view rest(utf8.bytes, sizeof(utf8.bytes) - 1);
    for (std::size_t n = 0; !rest.empty(); ++n) {
        const Utf8Char next = FirstUtf8Char(rest);
        if (next.kind != Utf8Char::Kind::Valid) throw "the literal is not UTF-8";
        const std::optional<unsigned char> byte = ByteOf1252(next.codePoint);
        if (!byte) throw "Windows-1252 lacks a character of the literal";
        out[n] = static_cast<char>(*byte);
        rest.remove_prefix(next.length);
    }
    return out;
}
template <Utf8Literal utf8>
inline constexpr std::array<char, sizeof(utf8.bytes)> kConverted1252 = Converted1252<utf8>();

// A text written in the source as UTF-8 ("Operación"), as the program keeps
// it: Windows-1252 bytes, converted once, while compiling.
template <Utf8Literal utf8>
inline constexpr const char* In1252 = kConverted1252<utf8>.data();

}  // namespace vindeleo
