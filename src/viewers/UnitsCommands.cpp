// CUnits: the captions and parent-line row that follow scrolling, finding lines, the two dialog bars, header
// buttons, double clicks, index menus and the section popup, crews, references, graphics and tips, changes
// of titles and location, and the CostList interface.
#include "viewers/Units.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/WindowHelpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/WinApp.h"
#include "viewer/CellFormat.h"
#include "viewer/CostListWindow.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewers/LineViewer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kGraphicFolder = "PDF/Unit/GraphPDF/";
constexpr UINT kHeaderTextFlags = 0x834;   // DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX

bool IsEquipmentLine(const CString& number) { return number.GetLength() > 3 && number.Left(3) == "016"; }

}  // namespace

POINT CUnits::CursorPoint() const
{
    POINT p{};
    GetCursorPos(&p);
    return p;
}

CString CUnits::TableText(const char* field) { return lineviewer::FieldText(m_unitTable, m_unitTable.GetFieldIndex(field)); }

long CUnits::LoadRowRecord(long row)
{
    if (!HasGrid()) return -1;
    if (row == -1) row = m_pGrid->GetActiveRow();
    const long record = RecordOfRow(row);
    if (record >= 0) m_unitTable.GoToRecord(static_cast<int>(record));
    return record;
}

// ---- the line above the view ------------------------------------------------------------------------------------

BOOL CUnits::SelectRow(long row, BOOL force)
{
    if (m_columnFields.GetSize() == 0 || !HasGrid()) return FALSE;
    long r = row > 0 ? row - 1 : row;
    CString number = r > 0 ? GetCellText(13, r) : CString();
    if (number.GetLength() < 10 || r == 1) {
        m_unitTable.GoToSelected(static_cast<int>(r <= 1 ? 1 : r));
        number = TableText("CsiLineNum");
    }
    if (force) {
        m_strCurrentKey = number;
        return TRUE;
    }
    if (number.GetLength() < 10) return FALSE;
    CWaitCursor wait;

    if (m_strCurrentKey.GetLength() < 2 || m_strCurrentKey.Left(2) != number.Left(2)) {
        SetCaptions(m_strTitleCaption, std::atoi(number.Left(2)));
        m_strCurrentKey.Empty();
        // A new division starts its parent-line search afresh.
        m_nBoldPosition = -1;
    }
    if (m_strCurrentKey.GetLength() < 3 || m_strCurrentKey.Left(3) != number.Left(3)) {
        const int entry = m_indexOutline.FindByRecord(m_indexOutline.FindRecord(number.Left(3), FALSE, 1));
        // Never a heading of another division (at a division's top the nearest one lies before it).
        const bool ours = entry >= 0 && m_indexOutline.GetKey(entry).Left(2) == number.Left(2);
        SetWindowTextEx(&m_statusLabel, ours ? m_indexOutline.GetText(entry) : CString(), FALSE);
        m_strCurrentKey.Empty();
    }

    CString parentKey = GetCellText(13, 1);
    if (TrimSpaces(GetCellText(3, 0)).IsEmpty()) parentKey.Empty();
    if (parentKey.GetLength() < 6 || parentKey.Left(6) != number.Left(6)) {
        int entry = m_indexOutline.FindByRecord(m_indexOutline.FindRecord(number.Left(6), FALSE, 2));
        if (entry >= 0 && m_indexOutline.GetKey(entry).Left(2) != number.Left(2)) entry = -1;
        CString heading = entry >= 0 ? m_indexOutline.GetText(entry) : CString();
        if (heading.GetLength() < 8) heading = "              ";

        m_pGrid->SetRedraw(FALSE);
        CCellFormat header;
        header.m_bBold = TRUE;
        header.m_bFont = TRUE;
        header.m_dFontSize = 10;
        header.m_bOption168 = TRUE;
        header.m_nOption168 = 0;
        header.m_bColors = TRUE;
        header.m_crText = theSettings.m_crNumberBandText;
        header.m_crBack = theSettings.m_crNumberBand;
        const CString subsection = entry >= 0 ? heading.Mid(4, 3) : CString();
        SetColumnHeaderText(1, subsection, &header);
        SetColumnHeaderText(16, subsection, &header);
        header.m_dFontSize = 11.5;
        m_pGrid->SetBlockMode(FALSE);
        m_pGrid->SetCol(3);
        m_pGrid->SetRow(0);
        header.m_crBack = static_cast<COLORREF>(m_pGrid->GetBackColor());
        if (entry >= 0) {
            header.m_crText = theSettings.m_crNumberBand;
            SetColumnHeaderText(3, heading.Mid(8), &header);
        } else {
            CCellFormat none;
            SetColumnHeaderText(3, "", &none);
        }

        // The parent line: the last bold line of the division at or before the line above the view.
        const int before = m_unitTable.m_currentRecord;
        const long parent = lineviewer::FindParentLine(m_unitTable, m_boldSet, m_strDivision, m_nBoldPosition, number);
        CCellFormat plain;
        plain.m_bColors = TRUE;
        plain.m_nRow = 1;
        plain.m_nCol = 2;
        plain.Apply(m_pGrid);
        if (parent >= 0) {
            m_unitTable.GoToRecord(static_cast<int>(parent));
            DisplayRow(1);
            m_nParentLineRecord = parent;
        } else {
            for (long c = 1; c <= m_pGrid->GetMaxCols(); ++c) {
                m_pGrid->SetBlockMode(FALSE);
                m_pGrid->SetCol(c);
                m_pGrid->SetRow(1);
                m_pGrid->SetText("");
            }
            m_nParentLineRecord = -1;
        }
        if (before >= 0) m_unitTable.GoToRecord(before);

        const int equipment = IsEquipmentLine(number) ? 1 : 0;
        const bool equipmentChanged = equipment != m_nEquipmentSection;
        m_nEquipmentSection = equipment;
        m_pGrid->SetRedraw(TRUE);
        for (long c : {1L, 3L, 16L}) RedrawCell(c, 0);
        if (equipmentChanged)
            for (long c = 8; c <= 12; ++c) RedrawCell(c, 0);
        RedrawRow(1);
        UpdateLinkedControls(-1, 1.0);
    }
    m_strCurrentKey = number;
    return TRUE;
}

int CUnits::SyncCurrentRow()
{
    const long before = m_nSyncedTopRow;
    const int top = CViewer::SyncCurrentRow();
    if (m_nSyncedTopRow != before) RedrawRow(1);
    return top;
}

void CUnits::OnCellClicked(long column, long row) {}

void CUnits::OnGridQueryData(long row, long rowsNeeded, long* rowsLoaded, short direction, BOOL* atTop,
                             BOOL* atBottom)
{
    CViewer::OnGridQueryData(row, rowsNeeded, rowsLoaded, direction, atTop, atBottom);
    if (row != 1 || !HasGrid()) return;
    // Row 1 is the parent-line row: only SelectRow fills it, on the next top-row hint.
    for (long c = 4; c <= m_pGrid->GetMaxCols(); ++c) {
        m_pGrid->SetBlockMode(FALSE);
        m_pGrid->SetCol(c);
        m_pGrid->SetRow(1);
        m_pGrid->SetText("");
    }
    m_pGrid->SetRowData(1, 0);
    m_nParentLineRecord = -1;
    m_nSyncedTopRow = -1;
    theSettings.m_bPendingTopRow = TRUE;
}

// ---- finding lines ------------------------------------------------------------------------------------------------

BOOL CUnits::FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly)
{
    const CString text(key ? key : "");
    if (text.GetLength() < 2) return FALSE;
    const CString division = text.Left(2);
    // A division the table lacks keeps the current one: the nearest line is found there.
    if (division != m_strDivision && (!m_unitTable.IsOpen() || lineviewer::HasDivision(m_unitTable, division))) {
        m_strDivision = division;
        OpenTables();
    }
    return CViewer::FindLine(key, keyField ? "" : "CsiLineNum", warn, exactOnly);
}

BOOL CUnits::GoToRecord(long record)
{
    const BOOL done = CViewer::GoToRecord(record);
    if (done) UpdateLinkedControls(-1, 1.0);
    return done;
}

// ---- bars ----------------------------------------------------------------------------------------------------------

BOOL CUnits::BindEditControls(CWnd* bar)
{
    if (bar && bar->GetDlgItem(6050) && m_quantityEdit.SubclassDlgItem(6050, bar)) m_quantityEdit.SetWindowText("1.000");
    ClearLinkedControls();
    AddLinkedControl(13, bar, 0, 6058, FALSE);
    AddLinkedControl(15, bar, 0, 1057, FALSE);
    AddLinkedControl(4, bar, 6124, 6062, FALSE);
    AddLinkedControl(5, bar, 515, 6063, FALSE);
    AddLinkedControl(6, bar, 516, 1064, FALSE);
    AddLinkedControl(7, bar, 517, 1065, FALSE);
    m_nMaterialControl = m_linkColumns.GetSize();
    const UINT numeric[5][2] = {{518, 1066}, {519, 1067}, {520, 1068}, {521, 1069}, {522, 1070}};
    for (int i = 0; i < 5; ++i) AddLinkedControl(8 + i, bar, numeric[i][0], numeric[i][1], TRUE);
    return TRUE;
}

BOOL CUnits::BindButtons(CWnd* bar)
{
    if (!bar) return TRUE;
    for (int i = 0; i < 6; ++i) {
        if (bar->GetDlgItem(static_cast<int>(kButtonIds[i]))) m_buttons[i].SubclassWithColors(kButtonIds[i], bar, 0, nullptr);
    }
    if (bar->GetDlgItem(1044)) m_titleLabel.SubclassDlgItem(1044, bar);
    if (bar->GetDlgItem(1045)) m_statusLabel.SubclassDlgItem(1045, bar);
    return TRUE;
}

void CUnits::UpdateCostLabels(const CString& lineNumber)
{
    if (m_nMaterialControl < 0 || m_nMaterialControl + 5 > m_linkCheckIds.GetSize()) return;
    static const char* const kCosts[] = {"Material", "Labor", "Equip.", "Total", "O&&P"};
    static const char* const kRental[] = {"Hourly", "Day", "Week", "Month", "C.Eqp."};
    const char* const* labels = lineNumber.GetLength() >= 4 && lineNumber.Left(3) == "016" ? kRental : kCosts;
    CWnd* bar = static_cast<CWnd*>(m_linkParents[m_nMaterialControl]);
    if (!bar || !bar->GetSafeHwnd()) return;
    CWnd* first = bar->GetDlgItem(m_linkCheckIds[m_nMaterialControl]);
    if (!first) return;
    CString shown;
    first->GetWindowText(shown);
    if (shown == labels[0]) return;
    for (int k = 0; k < 5; ++k) {
        if (CWnd* box = bar->GetDlgItem(m_linkCheckIds[m_nMaterialControl + k])) box->SetWindowText(labels[k]);
    }
}

BOOL CUnits::UpdateLinkedControls(long row, double factor)
{
    if (!HasGrid()) return FALSE;
    const double quantity = m_quantityEdit.GetQuantity(factor);
    CViewer::UpdateLinkedControls(row, quantity);
    const long shown = row == -1 ? m_nCurrentRow : row;

    CColoredButton& references = m_buttons[kReferencesButton];
    const COLORREF label = IsBlank(GetCellText(14, shown)) ? theSettings.m_crNormalText : theSettings.m_crHighlight;
    if (references.m_crLabel != label) {
        references.m_crLabel = label;
        if (references.GetSafeHwnd()) {
            references.Invalidate();
            references.UpdateWindow();
        }
    }
    ShowIfNotBlank(&m_buttons[kCrewButton], nullptr, GetCellText(4, shown), FALSE, TRUE);
    ShowIfNotBlank(&m_buttons[kGraphicButton], nullptr, GetCellText(17, shown), FALSE, TRUE);
    UpdateCostLabels(GetCellText(13, shown));
    return TRUE;
}

// ---- header buttons and double clicks -------------------------------------------------------------------------------

BOOL CUnits::IsButtonCell(long column) { return column == 3; }

void CUnits::OnButtonCellClick(long column)
{
    CColoredButton& section = m_buttons[kSectionButton];
    if (column != 3 || !section.GetSafeHwnd()) return;
    if (CWnd* parent = section.GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(kButtonIds[kSectionButton], BN_CLICKED),
                            reinterpret_cast<LPARAM>(section.GetSafeHwnd()));
}

BOOL CUnits::GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                                int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                                BOOL* bold, UINT* drawFlags)
{
    if (column == 1 || column == 16) {
        if (back) *back = theSettings.m_crNumberBand;
        if (frame) *frame = theSettings.m_crTheme;
        if (fontSize) *fontSize = 10;
        if (bold) *bold = TRUE;
        if (drawFlags) *drawFlags = kHeaderTextFlags;
    } else if (column == 3) {
        if (frame) *frame = theSettings.m_crTheme;
        if (fontSize) *fontSize = 11.5f;
        if (bold) *bold = TRUE;
        if (drawFlags) *drawFlags = kHeaderTextFlags;
    }
    static const char* const kEquipmentHeaders[] = {"Hourly Oper. Cost", "Rent Per Day", "Rent Per Week",
                                                    "Rent Per Month", "Crew Equipment Cost"};
    if (m_nEquipmentSection && column >= 8 && column <= 12 && text) *text = kEquipmentHeaders[column - 8];
    return TRUE;
}

void CUnits::OnGridDblClick(long column, long row)
{
    if (row <= 0 || !HasGrid()) return;
    const POINT p = CursorPoint();
    switch (column) {
    case 7:
        ShowUnitOfMeasure(GetCellText(7, row));
        break;
    case 4:
        ShowCrew(p.x, p.y, -1);
        break;
    case 2:
        if (!TrimSpaces(GetCellText(14, row)).IsEmpty())
            ShowReferences(p.x, p.y, row, TRUE);
        else
            MessageBeep(static_cast<UINT>(-1));
        break;
    default:
        ShowSectionPopup(GetCellText(13, row));
        break;
    }
}

// ---- index menus and the section popup --------------------------------------------------------------------------------

BOOL CUnits::ShowIndexMenuAll(int x, int y)
{
    if (!HasGrid()) return FALSE;
    ShowIndexMenu(x, y, m_pGrid->GetParent(), nullptr, TRUE);
    return TRUE;
}

BOOL CUnits::ShowIndexMenuDivision(int x, int y)
{
    if (!HasGrid()) return FALSE;
    const CString key = m_strCurrentKey.Left(3);
    ShowIndexMenu(x, y, m_pGrid->GetParent(), key.IsEmpty() ? nullptr : key.GetString(), TRUE);
    return TRUE;
}

BOOL CUnits::ShowIndexMenuSection(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    SelectRow(row > 0 ? row + 1 : m_pGrid->GetTopRow(), TRUE);
    const CString key = m_strCurrentKey.Left(6);
    ShowIndexMenu(x, y, m_pGrid->GetParent(), key.IsEmpty() ? nullptr : key.GetString(), TRUE);
    return TRUE;
}

void CUnits::PrepareSectionPopup(LPCTSTR lineNumber)
{
    m_lineOutline.RemoveAll();
    lineviewer::CollectSectionEntries(m_unitTable, m_boldSet, m_nBoldPosition, CString(lineNumber ? lineNumber : ""),
                                      WageField(kBookDesc, m_nWageType), m_lineOutline);
    m_lineOutline.m_nBreakEvery = lineviewer::SectionBreakInterval(m_lineOutline.GetCount());
}

BOOL CUnits::ShowSectionPopup(LPCTSTR lineNumber)
{
    if (!HasGrid()) return FALSE;
    CWaitCursor wait;
    const POINT p = CursorPoint();
    PrepareSectionPopup(lineNumber);
    m_nPaneMode = 3;
    m_lineOutline.TrackMenu(p.x, p.y, m_pGrid->GetParent(), nullptr, FALSE, TRUE);
    return TRUE;
}

// ---- crews, references, graphics and tips ---------------------------------------------------------------------------

BOOL CUnits::PrepareCrew(long row, CCrewLookupDlg& dialog)
{
    if (!HasGrid()) return FALSE;
    if (row == -1) row = m_pGrid->GetActiveRow();
    if (RecordOfRow(row) < 0) return FALSE;
    CString crew = GetCellText(4, row);
    int count = 1;
    // A count in front: the digits up to the first blank.
    const int blank = crew.Find(' ');
    if (blank > 0) {
        bool digits = true;
        for (int i = 0; i < blank && digits; ++i) digits = std::isdigit(static_cast<unsigned char>(crew[i])) != 0;
        const int value = digits ? std::atoi(crew.Left(blank)) : 0;
        if (value >= 1) {
            count = value;
            crew = crew.Mid(blank + 1);
        }
    }
    crew.MakeUpper();
    if (crew.GetLength() < 2) return FALSE;
    CCrewLookupDlg::GetTablePaths(m_strDataPath, m_nWageType, dialog.m_strCrewFile, dialog.m_strLaborFile,
                                  dialog.m_strEquipFile);
    dialog.m_strWageName = GetWageTypeName(m_nWageType);
    dialog.m_strCrewKey = crew;
    dialog.m_nCrewCount = count;
    return TRUE;
}

BOOL CUnits::ShowCrew(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    CCrewLookupDlg dialog(m_pGrid->GetParent());
    if (!PrepareCrew(row, dialog)) {
        MessageBeep(static_cast<UINT>(-1));
        return TRUE;
    }
    dialog.DoModal();
    return TRUE;
}

BOOL CUnits::PrepareReferences(long row)
{
    m_lineOutline.RemoveAll();
    if (LoadRowRecord(row) < 0) return FALSE;
    static const char* const kFields[] = {"CircleRefNum", "CircleRefNum2", "CircleRefNum3", "CircleRefNum4",
                                          "CircleRefNum5", "CircleRefNum6", "CircleRefNum7", "CircleRefNum8"};
    CString texts[8];
    for (int i = 0; i < 8; ++i) texts[i] = TableText(kFields[i]);
    for (int i = 0; i < 8; ++i) {
        if (texts[i].IsEmpty()) continue;
        const CString key = KeepAlphanumeric(texts[i], 0, 8);
        if (m_allRefsOutline.GetCount() == 0) LoadAllReferences();
        const int entry = m_allRefsOutline.FindByKey(key);
        m_lineOutline.AddEntry(0, i, key, entry >= 0 ? m_allRefsOutline.GetText(entry) : texts[i], -1);
    }
    if (m_lineOutline.GetCount() == 0) m_lineOutline.AddEntry(0, 100, "None", "There are no references for this line", -1);
    m_lineOutline.AddEntry(0, 100, "All", "Select From All References", -1);
    return TRUE;
}

BOOL CUnits::ShowReferences(int x, int y, long row, BOOL show)
{
    if (!HasGrid()) return FALSE;
    if (!PrepareReferences(row)) return TRUE;
    return CViewer::ShowReferences(x, y, row, TRUE);
}

CString CUnits::GraphicName(long row)
{
    if (!HasGrid()) return CString();
    if (row == -1) row = m_pGrid->GetActiveRow();
    if (RecordOfRow(row) < 0) return CString();
    return KeepAlphanumeric(GetCellText(17, row), 0, 8);
}

BOOL CUnits::ShowGraphic(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    return OpenReferencePdf(GraphicName(row), kGraphicFolder);
}

void CUnits::PrepareTips()
{
    m_lineOutline.RemoveAll();
    const int division = std::atoi(m_strDivision);
    CString key, text;
    key.Format("Misctips%d", division);
    text.Format("Division %d Estimating Tips", division);
    m_lineOutline.AddEntry(0, 100, key, text, -1);
    m_lineOutline.AddEntry(0, 110, "TipOfTheDay", "Tip of the Day", -1);
}

BOOL CUnits::ShowTips(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    PrepareTips();
    return CViewer::ShowReferences(x, y, row, TRUE);
}

// ---- titles and location ---------------------------------------------------------------------------------------------

BOOL CUnits::SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen)
{
    const CString line = lineviewer::LineNearActiveRow(*this, 13);
    m_openTitles.Copy(titles);
    m_nWageType = wageTypes.GetSize() > 0 ? std::atoi(wageTypes[0]) : 0;
    m_strTitleCaption = "Book Title";
    m_strCurrentKey.Empty();
    m_bResetAfterFill = TRUE;
    m_bRefillPending = TRUE;
    if (!reopen) return TRUE;
    OpenTables();
    return FindLine(line, nullptr, FALSE, FALSE);
}

BOOL CUnits::SetLocation(LPCTSTR zipPrefix, BOOL reopen)
{
    const CString line = lineviewer::LineNearActiveRow(*this, 13);
    m_strZipPrefix = zipPrefix ? zipPrefix : "";
    m_bRefillPending = TRUE;
    if (!reopen) return TRUE;
    OpenTables();
    return FindLine(line, nullptr, FALSE, FALSE);
}

// ---- CostList ------------------------------------------------------------------------------------------------------------

CString CUnits::ReleaseText() { return theSettings.m_strReleaseNumber == "0" ? CString("1997") : theSettings.m_strReleaseNumber; }

BOOL CUnits::PrepareCostListKey()
{
    // A row that names no line (the end row, a row not loaded) gives nothing to add.
    if (LoadRowRecord(-1) < 0) return FALSE;
    const CString number = TableText("CsiLineNum");
    if (IsEquipmentLine(number)) {
        CToggleMessageDlg message(502, nullptr, FALSE);
        message.DoModal();
        return FALSE;
    }
    if (m_pCostList) {
        m_pCostList->m_nDuplicateColumn = 2;
        m_pCostList->m_strDuplicateKey = number;
    }
    return CViewer::PrepareCostListKey();
}

BOOL CUnits::CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity)
{
    if (!m_pCostList || !costGrid || costRow == -1 || viewerRow == -1) return FALSE;
    if (LoadRowRecord(viewerRow) < 0) return FALSE;
    const bool percent = TableText("PercentFlag") == "Y";
    CSpreadSheet& g = *costGrid;
    g.SetBlockMode(TRUE);
    g.SetCol(8);
    g.SetCol2(12);
    g.SetRow(costRow);
    g.SetRow2(costRow);
    if (!percent)
        m_pCostList->SetCostCellFormat();
    else
        quantity = 0;
    g.SetBlockMode(FALSE);

    auto put = [&g, costRow](long column, const CString& text) {
        g.SetBlockMode(FALSE);
        g.SetCol(column);
        g.SetRow(costRow);
        g.SetText(text);
    };
    CString q;
    q.Format("%f", quantity);
    put(1, q);
    put(2, TableText("CsiLineNum"));
    g.SetCol(3);
    g.SetRow(costRow);
    if (g.GetMaxTextLength() < 80) g.SetMaxTextLength(80);
    put(3, TableText(IsMetric() ? "MetricGeneralDesc" : "GeneralDesc"));
    for (long i = 4; i <= 12; ++i) m_pCostList->CopyCellFromViewer(viewerRow, i, costRow, i, i >= 8 && !percent);
    if (g.GetMaxCols() < 15) g.SetMaxCols(15);
    const char* headers[] = {"Zip Code Prefix", "Type", "Release"};
    const CString values[] = {m_strZipPrefix, GetWageTypeName(m_nWageType), ReleaseText()};
    for (int i = 0; i < 3; ++i) {
        g.SetBlockMode(FALSE);
        g.SetCol(13 + i);
        g.SetRow(0);
        g.SetText(headers[i]);
        put(13 + i, values[i]);
    }
    return TRUE;
}

BOOL CUnits::IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow)
{
    if (!costGrid || costRow == -1 || costGrid->GetMaxCols() <= 14) return FALSE;
    auto cell = [costGrid, costRow](long column) {
        costGrid->SetBlockMode(FALSE);
        costGrid->SetCol(column);
        costGrid->SetRow(costRow);
        return costGrid->GetText();
    };
    return cell(13) == m_strZipPrefix && cell(14) == GetWageTypeName(m_nWageType) && cell(15) == ReleaseText();
}

BOOL CUnits::GetCostListColumnWidths(CWordArray& widths)
{
    static const WORD kWidths[] = {10, 80, 6, 12, 11, 7, 11, 10, 11, 11, 15, 10, 10, 10};
    widths.RemoveAll();
    for (WORD w : kWidths) widths.Add(w);
    return TRUE;
}
