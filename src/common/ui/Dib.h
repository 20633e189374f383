// Device-independent bitmaps read from .bmp files, and the palette-aware loader of bitmap resources.
//
// A DIB memory block holds a .bmp file's content after its 14-byte file header, in the file's order: the
// bitmap header, the colour table and the pixel rows. The block is as long as the whole file, so its last
// 14 bytes are zero. Two header forms are read: the Windows form (header size 40) and the core form
// (header size 12). A block is only ever made from a file whose every header field was checked against the
// file's length (see ReadBmpFile), so the accessors below stay inside it.
#pragma once

#include "framework/Gdi.h"
#include "framework/WinDef.h"
#include "framework/core/File.h"

#include <cstddef>
#include <vector>

struct DibMemory {
    std::vector<BYTE> bytes;
    int lockCount = 0;
};
using HDIB = DibMemory*;

// ---- .bmp files -------------------------------------------------------------------------------------------
// Opens path for reading (binary, others may read and write it) and reads it; null when the file cannot be
// opened or is not a picture this reader accepts. Says nothing to the user.
HDIB LoadBmpFile(LPCTSTR path);
// Reads an open file from its current position: the 14-byte file header ("BM"), then the rest of the
// file into a zero-filled block as long as the whole file. Null when the file is short or fails the
// checks of DibHeaderIsSound.
HDIB ReadBmpFile(CFile& file);
// The same on bytes in memory (a whole .bmp file).
HDIB ReadBmpData(const void* data, size_t size);
void FreeDibMemory(HDIB hDib);

// Locks the block: the address of its header (null for no block).
LPSTR LockDib(HDIB hDib);
void UnlockDib(HDIB hDib);

// Whether `available` bytes starting at a bitmap header hold a picture that can be drawn: header size 40
// or 12 and inside the bytes, width above 0, height not 0, at most 32768 pixels either way, 1, 4, 8, 16, 24
// or 32 bits per pixel (1, 4, 8 or 24 in the core form), uncompressed, a colour count within the bit depth
// (at most 256 for more than 8 bits), and the colour table and all pixel rows inside the bytes.
bool DibHeaderIsSound(const BYTE* header, size_t available);

// On the header of a locked block.
int GetDibWidth(LPCSTR lpDib);
int GetDibHeight(LPCSTR lpDib);        // rows (positive also for a top-down picture)
BOOL IsDibTopDown(LPCSTR lpDib);
int GetDibBitCount(LPCSTR lpDib);
int GetDibColorCount(LPCSTR lpDib);    // colours-used of a Windows header, else 2, 16, 256 or 0 by bit count
int GetDibColorTableSize(LPCSTR lpDib);   // colour count x entry size (4 bytes, 3 in the core form)
LPSTR GetDibPixels(LPSTR lpDib);
LPCSTR GetDibPixels(LPCSTR lpDib);

// A palette of the block's colour table (one entry per colour, flags 0, version 0x300) created into
// pPalette; FALSE for no block, no palette object or no colour table.
BOOL BuildDibPalette(HDIB hDib, CPalette* pPalette);

// Draws the source rectangle of the block into the destination rectangle of the context: unscaled when
// both have the same size, else stretched. Returns the drawing call's result, 0 for no block.
int DrawDibImage(HDC hDC, LPCRECT lpDest, HDIB hDib, LPCRECT lpSrc, CPalette* pPalette);

// ---- bitmap resources ----------------------------------------------------------------------------------------
// A palette of up to 2 to the power of the bit count entries of the header's colour table (bit counts up to
// 8); none above 8. colours receives the entry count (0 without a palette).
HPALETTE CreateResourcePalette(const BITMAPINFOHEADER* lpHeader, int& colours);
// The bitmap resource id as a device-dependent bitmap, or null (hPalette then untouched). Resources are
// read in the Windows form with full colour tables for 1, 4 and 8 bits per pixel, checked like files.
HBITMAP LoadDibResource(HINSTANCE hInstance, UINT nID, HPALETTE& hPalette);
