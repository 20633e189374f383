// CLineViewer: what the unit cost and Division 17 viewers share. Both show the numbered lines of one division
// of their table; row 1 of the grid is the parent-line row (the bold line above the view), the header cells of
// columns 1 and 16 show the subsection of the line above the view, the division and section captions follow
// it, and the index buttons pop up outlines of the lines. Where the two differ, a Style set by the viewer's
// constructor (and a few virtual hooks) says how.
#pragma once

#include "common/ui/ColoredButton.h"
#include "tables/BitArray.h"
#include "tables/TeskTable.h"
#include "viewer/LocationFactors.h"
#include "viewer/Viewer.h"
#include "viewers/LineViewer.h"

#include <vector>

class CCrewLookupDlg;

class CLineViewer : public CViewer {
    DECLARE_DYNAMIC(CLineViewer)
public:
    // The six coloured buttons of the command bar.
    enum ButtonSlot : int { kTitleButton, kLocationButton, kCrewButton, kReferencesButton, kGraphicButton, kSectionButton };
    static constexpr UINT kButtonIds[6] = {1043, 1013, 1014, 1015, 1018, 1046};

    // How a viewer on this base differs from the others.
    struct Style {
        const char* tableFile = "";                 // the displayed table in the data folder
        const char* titleCache = "";                // cache prefixes: the open titles' set, the heading set,
        const char* headingCache = "";              //   the outline
        const char* outlineCache = "";
        const char* graphicFolder = "";             // the PDF folder Graphic opens from (column 17)
        BOOL addNoteLines = FALSE;                  // "C1" lines of every title join the open titles' set
        BOOL outlineMessage = FALSE;                // message 503 before an outline is built
        BOOL clearDescriptionHeader = FALSE;        // OpenTables empties the header cell of column 3 first
        int outlineWaitMode = 3;                    // the wait message's mode before the outline (0: none)
        BOOL moveToHeldDivision = FALSE;            // OpenTables moves off a division the open titles lack
        std::vector<long> hiddenColumns;            // hidden for good by OpenTables
        BOOL row1FromTable = FALSE;                 // SelectRow reads the line above row 2 from the table
        BOOL subsectionFromParentRow = FALSE;       // the subsection is compared with row 1 (and header 3)
        BOOL headingInHeader = FALSE;               // header cell 3 shows the subsection's heading
        BOOL parentInDivision = FALSE;              // parent lines are searched among the division's only
        BOOL parentFollowsLine = FALSE;             // row 1 changes with every parent line, not only with the
                                                    //   subsection
        BOOL themeCaptions = FALSE;                 // the division and section captions on the theme colour,
                                                    //   else on their own caption backgrounds
        BOOL crewOnDoubleClick = FALSE;             // a double click on column 4 opens the crew
        BOOL popupOfClickedLine = FALSE;            // a double click elsewhere pops up the section of the
                                                    //   clicked line, else of the last parent-line search
        lineviewer::SectionStyle section;           // the section popup's entries
    };

    // Attaches the table and sets the construction defaults both viewers share (the key column 13, the
    // location caption, the fill and first-row flags, the miscellaneous PDF folder and the caption fonts).
    explicit CLineViewer(CTeskTable& table, const Style& style);
    ~CLineViewer() override;

    // ---- captions, record sets, outline -----------------------------------------------------------------
    // The division caption of a division number.
    virtual CString DivisionName(int number) const = 0;
    // The description field of the outline and of the section popup.
    virtual CString OutlineDescField() const { return "BookDesc"; }
    virtual CString SectionDescField() const { return "BookDesc"; }
    BOOL SetCaptions(LPCTSTR titleCaption, int division);
    // A cache file of this viewer: menu-cache folder + name, empty when the title mix makes no cache name.
    CString CachePath(LPCTSTR prefix, LPCTSTR extension) const;
    BOOL SelectOpenTitles();
    BOOL SelectHeadingLines();
    BOOL BuildIndexOutline();
    BOOL OpenTables() override;

    // ---- the line above the view ----------------------------------------------------------------------------
    BOOL SelectRow(long row, BOOL force) override;
    int SyncCurrentRow() override;
    void OnGridQueryData(long row, long rowsNeeded, long* rowsLoaded, short direction, BOOL* atTop,
                         BOOL* atBottom) override;
    // The subsection of the line above the view changed to number's (after the header cells are written).
    virtual void OnSubsectionChanged(const CString& number) {}
    // Header cells 1 and 16 (and 3 where the style says so) for the subsection of number.
    void ShowSubsectionHeaders(const CString& number);

    // ---- commands ---------------------------------------------------------------------------------------------
    BOOL FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly) override;
    BOOL GoToRecord(long record) override;
    // Column 7 the unit of measure, column 2 the references (a beep without), column 4 the crew where the
    // style says so, any other column the section popup.
    void OnGridDblClick(long column, long row) override;
    BOOL BindButtons(CWnd* bar) override;
    BOOL UpdateLinkedControls(long row, double factor) override;
    BOOL IsButtonCell(long column) override;
    void OnButtonCellClick(long column) override;
    BOOL GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                            int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                            BOOL* bold, UINT* drawFlags) override;
    BOOL SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen) override;
    // The Crew Lookup with PrepareCrew's values; a beep when the row has no crew.
    BOOL ShowCrew(int x, int y, long row) override;
    // The Crew Lookup's values for a row (-1 the active one); FALSE when the row has no crew (a beep).
    virtual BOOL PrepareCrew(long row, CCrewLookupDlg& dialog) = 0;
    // The graphic's PDF name of a row (column 17; empty when it has none or the row names no line), opened
    // from the style's graphic folder.
    CString GraphicName(long row);
    BOOL ShowGraphic(int x, int y, long row) override;
    BOOL ShowTips(int x, int y, long row) override;
    // The section popup of a line number (empty: the section of the last parent-line search) in m_lineOutline,
    // with its column breaks; then shown.
    void PrepareSectionPopup(LPCTSTR lineNumber);
    BOOL ShowSectionPopup(LPCTSTR lineNumber);
    // The tips popup in m_lineOutline.
    void PrepareTips();

    // ---- data ---------------------------------------------------------------------------------------------------
    CUnitLocationFactors m_locationFactors;
    CBitArray m_divisionSet;                 // the records shown in the grid
    CBitArray m_boldSet;                     // the open titles' parent (bold) lines
    int m_nBoldPosition = -1;                // where the last parent-line search ended (1-based; -1 start)
    CColoredButton m_buttons[6];

    // What OpenTables last built from: the wage type of the column definition, the zip prefix of the factor
    // load (retried while the factor table could not be opened), and the title mix and measurement system of
    // the outline and of the bold set.
    int m_nDefinedWage = -1;
    CString m_strLoadedZip;
    BOOL m_bFactorTableMissing = FALSE;
    BOOL m_bOutlineBuilt = FALSE;
    CString m_strOutlineMix;
    BOOL m_bOutlineMetric = FALSE;
    CString m_strBoldMix;
    BOOL m_bBoldMetric = FALSE;
    // Row 1 lost its parent line (the grid asked for it, or the tables were reopened): the next SelectRow
    // writes it again.
    BOOL m_bParentRowStale = TRUE;

protected:
    // Heading rows ("H1") and section heading rows ("H3") look alike in both viewers: the whole row's format,
    // then each cell's. A heading row writes only column 1 (indent, the section number and the description);
    // a section heading row the subsection number in columns 1 and 16 and its description in column 3.
    static void FormatHeadingRow(CCellFormat* format);
    static void FormatSectionHeadingRow(CCellFormat* format);
    static void SetHeadingCell(long gridColumn, LPCTSTR indent, const CString& number, const CString& description,
                               CString& value, CCellFormat* format);
    static void SetSectionHeadingCell(long gridColumn, const CString& number, CString& value, CCellFormat* format);

    // The columns both viewers register first, read with every row and shown in no cell: FormatCode,
    // FormatType, FormatCharacters, IndentCode, ImperialIndicator, MetricIndicator and PercentFlag, their
    // indexes in index[0] to index[6] (the first seven column slots of both viewers).
    void AddFormatColumns(int* index);
    // The line number in grid columns 13, 1, 16 and 2, in this order; the index of the column-2 copy.
    int AddLineNumberColumns();
    // The quantity edit (6050, "1.000") and, after the linked controls are cleared, the line number (6058) and
    // general description (1057) of the CostCalc bar: what BindEditControls of both viewers binds first.
    void BindLineControls(CWnd* bar);

    BOOL IsMetric() const { return m_nWageType == 1; }
    // The record a row names (row -1: the active row), loaded; -1 when it names no line.
    long LoadRowRecord(long row);
    CString TableText(const char* field);
    POINT CursorPoint() const;

    CTeskTable& m_lineTable;
    Style m_style;
};
