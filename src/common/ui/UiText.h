// Small text helpers of the UI kit.
#pragma once

#include "framework/core/CString.h"

// Bytes of the first nChars characters of a UTF-8 text (the whole text when it is shorter).
inline int Utf8PrefixBytes(const CString& text, int nChars)
{
    const int length = text.GetLength();
    const char* s = text.GetString();
    int bytes = 0;
    for (int chars = 0; bytes < length && chars < nChars; ++chars) {
        ++bytes;
        while (bytes < length && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    return bytes;
}
