// String, path and file helpers shared by the whole program. Every function works on copies unless it says
// "in place". Paths are native: '/' separates, folder paths end with '/'.
#pragma once

#include "framework/core/Collections.h"
#include "framework/core/CString.h"
#include "framework/core/Time.h"

// ---- texts ---------------------------------------------------------------------------------------------
// Display form of a line number: its digits with a blank after the 3rd and the 6th; a one-digit group
// before a '.' gets a leading '0'. A text without digits comes back unchanged.
CString FormatLineNumber(LPCTSTR text);
// Every blank removed, unless the leading number of the text (atol) is 0.
CString RemoveSpaces(LPCTSTR text);
BOOL ContainsDigit(LPCTSTR text);
CString TrimSpaces(LPCTSTR text);                            // leading and trailing blanks only
int FindInStringArray(const CStringArray& array, LPCTSTR text);   // exact; -1 when absent
// In place: lower case, the first character upper case, and with everyWord every character after a blank.
void MakeProperCase(CString& text, BOOL everyWord);
// Letters and digits only; mode 1 lower case, 2 upper case, 3 proper case; cut to maxLength when non-zero.
CString KeepAlphanumeric(LPCTSTR text, int mode, int maxLength);
// Every occurrence of find replaced, scanning on after each replacement; with ignoreCase both sides are
// compared with ASCII letters folded and the rest of the text keeps its case.
CString ReplaceText(LPCTSTR text, LPCTSTR find, LPCTSTR replacement, BOOL ignoreCase);
// Every occurrence replaced (null replacement: empty); nothing when find is empty or the replacement
// contains find.
CString ReplaceTextOnce(LPCTSTR text, LPCTSTR find, LPCTSTR replacement);
// Characters first..last removed when 0 <= first < last < length.
CString CutRange(LPCTSTR text, int first, int last);
int CompareInts(int a, int b);

// ---- dates ---------------------------------------------------------------------------------------------
// "mm/dd/yyyy" (a text longer than 9 characters) at 12:00 local time; otherwise the current time.
CTime ParseDateMDY(LPCTSTR text);

// ---- paths and files -----------------------------------------------------------------------------------
BOOL FileExists(LPCTSTR path);                    // files and folders, found ignoring case
// The program folder: the per-user program folder (GetUserProgramFolder); fallback when it cannot be had.
CString GetProgramFolder(LPCTSTR fallback);
// In place: the short form of an existing path (here its spelling on disk); otherwise unchanged.
void MakeShortPath(CString& path);
// The folder of the full path (with '/'); a relative path lies in the program folder. Empty when the full
// path is longer than 511 characters.
CString GetFullShortPath(LPCTSTR path);
CString GetFileNamePart(LPCTSTR path);            // the name of the full path; empty beyond 511 characters
void CollapseBackslashes(CString& path);          // in place: runs of separators become one
// The one spelling of a path for comparisons: an existing path made canonical (its spelling on disk,
// symbolic links, "." and ".." resolved), otherwise "." and ".." resolved in the text; runs of separators
// collapsed; a folder (an existing one, or a path given with a trailing '/') ends with one '/'. A relative
// path lies in the program folder. Empty for an empty path.
CString NormalizePath(LPCTSTR path);
BOOL SamePath(LPCTSTR a, LPCTSTR b);                 // both normalised, then compared byte-wise
// A data-folder path taken from the update folder when theSettings has one and the file is there
// (found ignoring case); otherwise the path itself (the existing file's spelling when it exists).
CString ResolveUpdatedPath(LPCTSTR path);
// Copies sourceFolder/name to targetFolder/name; FALSE when the target exists or name is not a plain name.
BOOL CopyFileToFolder(LPCTSTR name, LPCTSTR sourceFolder, LPCTSTR targetFolder);
// Make an existing file read-only / writable again (hidden and system have no meaning here).
void SetFileHiddenReadOnly(CString& path);
void ClearFileHiddenReadOnly(CString& path);
// The text of a file (a leading "file://" dropped), Windows-1252 decoded: its lines run together, each
// followed by one blank. Empty when the file does not exist.
CString ReadFileText(LPCTSTR path);
// Plain text from "<BODY>" on: line ends and tags removed, blanks trimmed; empty without "<BODY>".
CString HtmlBodyToText(LPCTSTR html);
BOOL ShowPageInternally(LPCTSTR page);            // always FALSE: pages open in the browser
CString StateToPostalCode(LPCTSTR stateName);     // "New York" -> "NY"; empty for other texts

// ---- window geometry -----------------------------------------------------------------------------------
// The rectangle of AlignWindowTo: window moved or stretched relative to reference by flags (both in the
// same coordinates): 0x01 top to top, 0x02 bottom to bottom, 0x04 left to left, 0x08 right to right,
// 0x10 same width, 0x20 same height, 0x40 left to reference right, 0x80 top to reference bottom; 0x100
// keeps the bottom edge (stretching), 0x200 keeps the right edge.
RECT AlignRect(const RECT& reference, const RECT& window, UINT flags);
