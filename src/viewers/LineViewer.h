// Building blocks of the viewers whose rows are numbered lines of a division (unit costs, Division 17): the
// record sets of the open titles and of the headings with their caches, the navigation outline read in one
// sorted batch, the parent-line walk over the bold lines and the section popup's entries. The cache names
// and the line a viewer returns to after its titles or location changed are in LineCache.h.
//
// Line numbers are digit texts of at least 10 characters: the first two are the division, the first three
// the section, the first six the subsection.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Collections.h"
#include "tables/TeskTable.h"

#include <functional>

class CNavigationOutline;
class CViewer;

namespace lineviewer {

// What the record-set selections work on.
struct Selection {
    const CStringArray* titles = nullptr;   // BookCode values of the open titles; none: every record
    BOOL metric = FALSE;                     // MetricIndicator "Y", else ImperialIndicator "Y"
    BOOL addNoteLines = FALSE;               // then every "C1" line (unit costs)
    CString titleCache;                      // the open titles' set file (empty: none; LineCache.h)
    CString headingCache;                    // the heading set file (empty: none)
    std::function<void()> waitMessage;       // shown before the heading selection when it is built
};

// The table's record set := the lines of the open titles, from the cache when it loads and holds a record.
void SelectOpenTitles(CTeskTable& table, const Selection& selection);
// The table's record set := the open titles' lines without "F1", "F2" and "C1" lines.
void SelectHeadingLines(CTeskTable& table, const Selection& selection);

// The outline of the table's record set: a level-0 entry (key the two digits, text divisionName) wherever the
// division changes; "H1"/"H2" lines open level 1 ("031 text"), "H3" lines level 2 ("031 110 text"); every line
// is an entry at the level of the last heading above it, its record the position in the set, extra -1. The
// texts are read once each, in ascending pool order, outside the table's text cache.
void BuildOutline(CTeskTable& table, CNavigationOutline& outline, LPCTSTR descField,
                  const std::function<CString(int)>& divisionName);

// TRUE when the table has lines of the division (a posting of the code in "CsiPart1").
BOOL HasDivision(CTeskTable& table, const CString& division);

// The parent line of number: over the bold set's lines of the division, walked from position (1-based, -1
// counts as 1, kept within the division's bold lines) to the last one at or before number, or the first one
// when none precedes it. position is left there. The table's record set and record are restored. -1 when the
// division has no bold line (or the set does not fit the table).
long FindParentLine(CTeskTable& table, const CBitArray& boldSet, const CString& division, int& position,
                    const CString& number);

// How the section popup shows its entries.
struct SectionStyle {
    BOOL lastFour = TRUE;        // "subsection last-four description", else "subsection description"
    BOOL markRepeats = FALSE;    // a repeated description adds "..." to the entry before (unless it ends in
                                 // "."), else adds nothing
    int breakEvery = 0;          // column breaks every n entries; 0: 12, the remainder spread over the columns
};

// The section popup's entries (level 0, record, line number, text, -1) of the section of number (or, when
// number is empty, of the bold line at position): each distinct description (cut to FormatCharacters + 1
// when that is smaller, then trimmed) once, in the style's text for full line numbers (the description
// alone for shorter ones). The table's record set and record are restored. FALSE when the set does not fit
// the table.
BOOL CollectSectionEntries(CTeskTable& table, const CBitArray& boldSet, int position, const CString& number,
                           LPCTSTR descField, CNavigationOutline& outline, const SectionStyle& style = {});
// The popup's column-break interval for count entries.
int SectionBreakInterval(int count, const SectionStyle& style = {});

// The blanks in front of a description by its indent code: "1" 2, "2" 4, "3" 6, "4" and "5" 8, else none.
const char* Indent(const CString& code);

// The text of a field's first value in the table's loaded record (empty when none).
CString FieldText(CTeskTable& table, int field);

}  // namespace lineviewer
