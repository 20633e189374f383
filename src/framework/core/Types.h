// Basic types, constants and macros of the framework and the Windows API the program is written against.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

// ---- integer types ---------------------------------------------------------------------------------------
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = long long;     // "long" is 64-bit here but 32-bit in the archive layout: keep them apart
using ULONGLONG = unsigned long long;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

// ---- text types: 8-bit characters, UTF-8 unless stated otherwise -------------------------------------------
using TCHAR = char;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = int*;
using LPBOOL = BOOL*;
#ifndef _T
// TCHAR is plain char, so a literal passes through without a prefix.
#define _T(x) x
#endif
#ifndef _TEXT
#define _TEXT(x) x
#endif

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Opaque iteration position of the collections (null = end).
struct __POSITION {};
using POSITION = __POSITION*;

// ---- word and colour helpers -------------------------------------------------------------------------------
constexpr BYTE LOBYTE(UINT_PTR w) { return static_cast<BYTE>(w & 0xFF); }
// Bits above the second byte are dropped: 0x12345 gives 0x23.
constexpr BYTE HIBYTE(UINT_PTR w) { return static_cast<BYTE>((w >> 8) & 0xFF); }
constexpr WORD LOWORD(UINT_PTR l) { return static_cast<WORD>(l & 0xFFFF); }
// The result is unsigned even when the packed half was negative. A coordinate of -1 comes out as
// 65535 and must be cast to SHORT to get its sign back.
constexpr WORD HIWORD(UINT_PTR l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
// Both halves are masked, so excess bits in lo cannot spill into the high byte: MAKEWORD(0x134,
// 0x12) is 0x1234.
constexpr WORD MAKEWORD(UINT_PTR lo, UINT_PTR hi) { return static_cast<WORD>((lo & 0xFF) | ((hi & 0xFF) << 8)); }
constexpr LONG MAKELONG(UINT_PTR lo, UINT_PTR hi)
{
    // The halves are joined unsigned and converted last, so a high word of 0x8000 or more gives a
    // negative LONG.
    return static_cast<LONG>(static_cast<DWORD>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// The DWORD step stops sign extension on 64-bit builds. MAKELONG(0, 0x8000) is negative, and
// widening it directly would set the upper 32 bits; this way the result is 0x80000000.
constexpr WPARAM MAKEWPARAM(UINT_PTR lo, UINT_PTR hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// Zero-extended like MAKEWPARAM, so a packed negative y does not make the 64-bit LPARAM negative.
constexpr LPARAM MAKELPARAM(UINT_PTR lo, UINT_PTR hi) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }

// COLORREF is 0x00BBGGRR.
constexpr COLORREF RGB(int r, int g, int b)
{
    // Channels wrap and are not clamped: RGB(256, 0, 0) is black. RGB(255, 128, 0) gives
    // 0x000080FF.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// ---- plain geometry structs (the window classes derive their CPoint/CSize/CRect from these) ----------------
struct POINT {
    // The zero defaults make a plain declaration the origin; CDefaultPlatform reports that as the
    // cursor position.
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// ---- message box styles and results ------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
// The low four bits hold a number, not separate flags, so mask first and then compare. MB_YESNO |
// MB_ICONQUESTION is 0x24, which masks to 4. Testing the MB_YESNO bit alone would also match
// MB_RETRYCANCEL, which is 5.
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
// Icons are numbers too: this value contains the bits of both MB_ICONHAND and MB_ICONQUESTION, so
// compare after applying MB_ICONMASK.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// None of these answers is 0, so testing a result for truth would accept Cancel and No as well;
// compare with the constant.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// MessageBeep types.
constexpr UINT MB_BEEP_SIMPLE = 0xFFFFFFFFu;

// ---- virtual keys used with GetKeyState / GetAsyncKeyState -------------------------------------------------
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
// Mouse buttons share the number space of the keys, so the same key state calls can query them.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;

// ---- diagnostics -------------------------------------------------------------------------------------------
#ifndef ASSERT
#define ASSERT(x) assert(x)
#endif
#ifndef VERIFY
#ifdef NDEBUG
// The expression is still evaluated when assertions are off, so a call with a needed side effect
// belongs in VERIFY. ASSERT drops its argument in such builds.
#define VERIFY(x) ((void)(x))
#else
#define VERIFY(x) assert(x)
#endif
#endif
#ifndef TRACE
// Arguments vanish unevaluated, so they must not contain work the program depends on.
#define TRACE(...) ((void)0)
#endif
