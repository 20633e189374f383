/*
 * Converts text between UTF-8 and two single-byte code pages, 1252 and 850. Decoding turns each
 * byte into a code point, by table where the two differ, and AppendUtf8 writes it out; encoding
 * walks the input with NextUtf8CodePoint and maps each code point back through To1252 or To850.
 * Bytes below 0x80 are the same on both sides. What cannot be encoded is replaced by a given
 * character or, in TryEncodeUtf8To1252, stops the conversion and is reported.
 */
#include "framework/core/Codepage.h"

namespace {

// Code points of the bytes 0x80..0x9F.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code points of the code page 850 bytes 0x80..0xFF.
constexpr char32_t k850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Three bytes are the longest form needed, as the table entries and bytes passed in stay below
// 0x10000. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int To1252(char32_t c)
{
    // 0x80..0x9F must go through the table: U+0080 is not in it and gives -1, while entries such
    // as 0x0081 stand at their own position and map to themselves.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

int To850(char32_t c)
{
    if (c < 0x80) return static_cast<int>(c);
    // The position in the table is the byte less 0x80: U+00E9 is at index 2 and becomes 0x82.
    for (int k = 0; k < 128; ++k)
        if (k850High[k] == c) return 0x80 + k;
    return -1;
}

} // namespace

// Returns the number of bytes used, or 0 for a malformed sequence, when c may hold a partial
// value. i must be below s.size().
size_t NextUtf8CodePoint(std::string_view s, size_t i, char32_t& c)
{
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    size_t len;
    // The smallest code point that needs len bytes; it exposes overlong forms such as E0 80 AF,
    // which decodes to 0x2F, below 0x800.
    char32_t min;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // F4 90 80 80 passes the byte checks but yields 0x110000; surrogates are not valid in UTF-8
    // either.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}


CString Decode1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return CString(std::move(out));
}

namespace {

// UTF-8 to a single-byte code page by its mapping (-1: not in the code page).
CString EncodeSingleByte(std::string_view utf8, char replacement, int (*map)(char32_t))
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const size_t len = NextUtf8CodePoint(utf8, i, c);
        const int b = len == 0 ? -1 : map(c);
        // A valid three-byte character without a mapping gives one replacement, but a cut-off E2
        // 82 at the end gives two.
        out += b < 0 ? replacement : static_cast<char>(b);
        i += len == 0 ? 1 : len;   // a malformed sequence is replaced byte by byte
    }
    return CString(std::move(out));
}

} // namespace

CString EncodeUtf8To1252(std::string_view utf8, char replacement) { return EncodeSingleByte(utf8, replacement, &To1252); }

BOOL TryEncodeUtf8To1252(std::string_view utf8, CString& out, Utf8To1252Failure* failure)
{
    std::string result;
    result.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const size_t len = NextUtf8CodePoint(utf8, i, c);
        const int b = len == 0 ? -1 : To1252(c);
        if (b < 0) {
            // i is the byte offset of the offending sequence; a length of 0 tells malformed input
            // from an unmappable character. out keeps its old value.
            if (failure) *failure = {i, len, len == 0 ? char32_t(0) : c};
            return FALSE;
        }
        result += static_cast<char>(b);
        i += len;
    }
    out = CString(std::move(result));
    return TRUE;
}

BOOL IsAsciiText(std::string_view text)
{
    // Such text has the same bytes in UTF-8, 1252 and 850 and needs no conversion; empty text
    // counts too.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return FALSE;
    return TRUE;
}

CString Decode850ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // Unlike 1252, the whole upper half goes through the table: 0x82 becomes U+00E9, written
        // as C3 A9.
        if (b < 0x80) out += ch;
        else AppendUtf8(out, k850High[b - 0x80]);
    }
    return CString(std::move(out));
}

CString EncodeUtf8To850(std::string_view utf8, char replacement) { return EncodeSingleByte(utf8, replacement, &To850); }
