// Windows-1252 <-> UTF-8, for the release data (tables, word files, release HTML are Windows-1252), and
// code page 850 <-> UTF-8, for the labels of WKS worksheets.
//
// Decoding maps every byte: the five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// C1 control characters of the same value, so that decoding and encoding again gives the original bytes.
// Encoding replaces a character 1252 cannot hold, and each byte of malformed UTF-8, by `replacement`.
#pragma once

#include "framework/core/CString.h"

#include <string_view>

CString Decode1252ToUtf8(std::string_view bytes);
inline CString Decode1252ToUtf8(const CString& bytes) { return Decode1252ToUtf8(bytes.view()); }
inline CString Decode1252ToUtf8(const std::string& bytes) { return Decode1252ToUtf8(std::string_view(bytes)); }
inline CString Decode1252ToUtf8(const char* bytes) { return Decode1252ToUtf8(std::string_view(bytes ? bytes : "")); }

CString EncodeUtf8To1252(std::string_view utf8, char replacement = '?');
inline CString EncodeUtf8To1252(const CString& utf8, char replacement = '?')
{
    return EncodeUtf8To1252(utf8.view(), replacement);
}
inline CString EncodeUtf8To1252(const std::string& utf8, char replacement = '?')
{
    return EncodeUtf8To1252(std::string_view(utf8), replacement);
}
inline CString EncodeUtf8To1252(const char* utf8, char replacement = '?')
{
    return EncodeUtf8To1252(std::string_view(utf8 ? utf8 : ""), replacement);
}

// Strict encoding: FALSE at the first malformed UTF-8 sequence or character 1252 cannot hold (`out` is then
// left as it was), with *failure (when given) saying where.
struct Utf8To1252Failure {
    size_t offset = 0;       // byte offset of the sequence
    size_t length = 0;       // its length in bytes; 0 when the UTF-8 is malformed there
    char32_t character = 0;  // the character 1252 lacks (0 when malformed)
};
BOOL TryEncodeUtf8To1252(std::string_view utf8, CString& out, Utf8To1252Failure* failure = nullptr);

// The well-formed UTF-8 sequence at s[i] (i below s.size()): its length, its code point in c; 0 when the bytes
// there are not UTF-8 (cut, overlong, a surrogate, beyond U+10FFFF).
size_t NextUtf8CodePoint(std::string_view s, size_t i, char32_t& c);

// TRUE when every byte is below 0x80 (the text is the same in both encodings).
BOOL IsAsciiText(std::string_view text);

// Code page 850 (the DOS code page of Western Europe) <-> UTF-8. Decoding maps every byte (0x00..0x7F as
// ASCII). Encoding replaces a character 850 cannot hold, and each byte of malformed UTF-8, by `replacement`.
CString Decode850ToUtf8(std::string_view bytes);
CString EncodeUtf8To850(std::string_view utf8, char replacement = '?');
inline CString EncodeUtf8To850(const CString& utf8, char replacement = '?')
{
    return EncodeUtf8To850(utf8.view(), replacement);
}
inline CString EncodeUtf8To850(const std::string& utf8, char replacement = '?')
{
    return EncodeUtf8To850(std::string_view(utf8), replacement);
}
inline CString EncodeUtf8To850(const char* utf8, char replacement = '?')
{
    return EncodeUtf8To850(std::string_view(utf8 ? utf8 : ""), replacement);
}
inline CString Decode850ToUtf8(const std::string& bytes) { return Decode850ToUtf8(std::string_view(bytes)); }
inline CString Decode850ToUtf8(const char* bytes) { return Decode850ToUtf8(std::string_view(bytes ? bytes : "")); }
