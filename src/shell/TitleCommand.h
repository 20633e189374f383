// The window-title command protocol: another program asks for a unit line by giving one of its top-level
// windows a title with a fixed phrase and the line's digits.
#pragma once

#include "framework/core/CString.h"

#include <vector>

constexpr const char* kTitleMarker = "HAVE TARVEX";
constexpr const char* kGoToUnitLinePhrase = "HAVE TARVEX GO TO UNIT LINE";
constexpr const char* kGoToMF95UnitLinePhrase = "HAVE TARVEX GO TO MF95 UNIT LINE";

// FALSE when phrase is not in title; otherwise out is the text after its first occurrence, blanks removed
// at both ends.
BOOL ExtractAfterPhrase(const CString& title, LPCTSTR phrase, CString& out);

// The scan over the titles, top of the stacking order first: the first title with the marker (in any case)
// that differs from lastTitle becomes lastTitle; TRUE when one was taken.
BOOL ScanWindowTitles(const std::vector<CString>& titles, CString& lastTitle);

// What a taken title asks for: hint 5 or 6 with the leading digits, 0 when neither phrase is in it.
int ParseTitleCommand(const CString& title, CString& digits);
