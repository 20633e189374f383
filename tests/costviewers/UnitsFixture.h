// The unit cost viewer on a small release: two titles, three divisions (01 with headings of every kind, note
// rows, a percent line, a line with eight references, crews with quantities 0, 2 and 12 and an equipment
// rental subsection; 02; 03 with two lines only) and a division 17 line, its city cost index, reference
// table and PDF files.
#pragma once

#include "CostViewersFixture.h"

#include "viewers/Units.h"

class UnitsTest : public CostViewersTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The titles opened and the viewer shown, as the content view does it.
    void Open(const std::vector<std::string>& titles = {"01", "02"}, int wage = 0);
    // The tables reopened (after a change of titles, wage or location) and the rows loaded.
    void Reopen();
    // Scrolls so that row top is the first scrolling row, as the user does, and lets the top-row hint run.
    void ScrollTo(long top);
    // Makes row the active one (as a click does) and updates the linked controls.
    void Activate(long row);
    // The grid row showing a line number (0 when none).
    long RowOf(const char* number);
    CString Header(long column) { return Cell(column, 0); }

    CUnits units;
    CWinApp app{"Tarvex"};   // its main window owns what the viewer opens
};

// Rows of division 01 with titles 01 and 02 (row 1 is the parent-line row).
enum Division01Row : long {
    kHeadingRow = 2,        // 0110000000 H1
    kSubsectionRow = 3,     // 0111000000 H3
    kNoteRow = 4,           // 0111000005 C1 of a closed title
    kBoldRow = 5,           // 0111001000 F1 BOLD
    kClerkRow = 6,          // 0111001050 12.35 + 4.52, crew CARP x 2
    kEngineerRow = 7,       // 0111001100 eight references, graphic, crew C-1 x 0
    kPercentRow = 8,        // 0111001150 percent, crew CARP x 12
    kInsuranceRow = 9,      // 0112000000 H3
    kStoredTotalRow = 11,   // 0112001050 parts empty, stored total
    kIndentFiveRow = 12,    // 0112001100
    kRentalRow = 16,        // 0164001050 equipment rental
    kLastLineRow = 17,      // 0164001100 L1
    kEndRow = 18,
};
