// The few Win32 system functions the program calls that are not files or platform services.
#pragma once

#include "framework/core/CString.h"

#ifndef _MAX_DRIVE
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#endif

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;

// The kind of the mounted volume whose mount point is root (Platform().GetVolumes());
// DRIVE_NO_ROOT_DIR when root is no mount point.
UINT GetDriveType(LPCTSTR root);

// Windows 4.0 on the NT line (high bit clear: never Win32s).
constexpr DWORD GetVersion() { return 0x00000004u; }

void Sleep(DWORD milliseconds);

// The executable's path (hModule is ignored). Returns the length copied; a buffer too small gets the
// path cut to nSize - 1 bytes and nSize is returned.
DWORD GetModuleFileName(void* hModule, LPTSTR lpFilename, DWORD nSize);

// The "short form" of an existing path: here its canonical spelling, each component as it is on disk
// (ResolvePath). 0 when the path does not exist. Like Windows, a buffer too small gets nothing and the
// result is the size needed including the terminator; otherwise the result is the length copied.
DWORD GetShortPathName(LPCTSTR lpszLongPath, LPTSTR lpszShortPath, DWORD cchBuffer);

// The absolute form of a path, "." and ".." removed and separators collapsed; a relative path is taken
// relative to the per-user program folder. Buffer rules as GetShortPathName; *lpFilePart (when given) points
// at the file-name part in the buffer, or is null when the path ends in '/'.
DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart);

// Splits a path into drive (always empty here), folder (with its trailing '/'), name and extension (with
// its '.'). Each output may be null; the char* form expects buffers of _MAX_DRIVE, _MAX_DIR, _MAX_FNAME and
// _MAX_EXT bytes and cuts longer parts.
void SplitPath(const CString& path, CString* drive, CString* dir, CString* fname, CString* ext);
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
