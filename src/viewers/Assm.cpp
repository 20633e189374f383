/*
 * Shows assembly cost lines in a virtual grid, one division at a time. OpenTables is the centre:
 * it prepares columns, factors and outline, selects the records of the open titles, collects their
 * table-header rows, and narrows the set to one division, kept as m_displaySet. For a row of the
 * grid, FormatRow settles its kind and cost factors, and SetCellText then turns raw field texts
 * into cells with them. SelectRow follows the view and renews captions and column headers when the
 * leading characters of the line number change. Searches borrow the record set of m_assmTable, so
 * m_displaySet has to be put back afterwards. The remaining code serves the menus, the linked
 * controls and the copying of lines to a cost list.
 */
#include "viewers/Assm.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/WindowHelpers.h"
#include "framework/WinApp.h"
#include "framework/core/Codepage.h"
#include "viewer/CellFormat.h"
#include "viewer/CostListWindow.h"
#include "viewer/GridHider.h"
#include "viewer/SpreadSheet.h"
#include "viewer/SystemComponentsDlg.h"
#include "viewers/CostListColumns.h"
#include "viewers/LineCache.h"
#include "viewers/LineViewer.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CAssm, CViewer)

namespace {

constexpr const char* kWaitText = "Please wait while that information is accessed...";
// FormatRow puts this into the extra row below the records, the one that comes with record -1.
constexpr const char* kEndLine = "This is the last line of this division.";
constexpr const char* kMergedHeader = "DESCRIPTION";
constexpr const char* kGraphicFolder = "PDF/Assm/GraphPDF/";

// The order fixes which element of m_buttons belongs to which control: Button searches this array
// and BindButtons walks it, both by the same index.
constexpr UINT kButtonIds[6] = {1043, 1013, 1014, 1015, 1018, 1046};
constexpr UINT kComponentsButton = 1014;
constexpr UINT kReferencesButton = 1015;
constexpr UINT kGraphicButton = 1018;

// Grid columns the commands read.
constexpr long kNumberColumn = 10;
// Columns 10 and 39 both hold the whole line number. Column 1 cannot serve as a key, because
// SetCellText cuts it to its last four characters.
constexpr long kKeyColumn = 39;
constexpr long kUnitColumn = 7;
constexpr long kGeneralDescColumn = 15;
constexpr long kCircleRefColumn = 37;
constexpr long kGraphicRefColumn = 38;
constexpr long kDescColumn = 2;

// A key looked up exactly in the string pool (-1 when the pool lacks it).
int PoolKey(CTeskTable& table, const CString& text)
{
    // An empty text skips the pool search and gives -1, the same answer as a text the pool does
    // not hold.
    return text.IsEmpty() ? -1 : table.FindString(EncodeUtf8To1252(text), 1, false);
}

}  // namespace

CAssm::CAssm()
{
    // The base class works through this pointer, so the table is a member and lives as long as the
    // viewer.
    SetTable(&m_assmTable);
    InitGridTemplateName("Master.avw");
    m_strMasterCostList = "Master.ADL";
    m_strProjectCostList = "Default.ADL";
    m_strExportName = "Exp_Assm.xlsx";
    m_strCostListFilter = "Assembly DataList Files (*.adl)|*.adl||";
    m_strCostListExt = "adl";
    // Columns 5 to 7 of the cost list are those CopyLineToCostList fills with material,
    // installation and total; the two places must agree.
    m_nFirstCostColumn = 5;
    m_nLastCostColumn = 7;
    m_strIndexTable = "AssmIndx.tsk";
    m_nKeyColumn = kKeyColumn;
    m_strTitleCaption = "All Assembly Costs";
    m_strLocationCaption = "National Average Costs";
    // This is a starting value. OpenTables moves it on when the open titles begin with a later
    // division or do not hold this one.
    m_strDivision = "01";
    // DefineColumns reads 1 as metric and 3 as open shop; other values use the plain field names.
    m_nWageType = 0;
    m_bResetAfterFill = TRUE;
    m_strAllRefsMenuFile = "AsAllRef.mnu";
    m_strRefTable = "RefAssm.tsk";
    m_strRefPdfFolder = "PDF/Assm/RefPDF/";
    m_strSettingsPrefix = "Assembly";
    m_bSectionsOfOtherTable = TRUE;   // the outline's records are those of "AssmHead.tsk"
    m_titleLabel.SetFontAndColors("MS Sans Serif", 120, TRUE, theSettings.m_crCaption1Text, theSettings.m_crCaption1Back);
    m_statusLabel.SetFontAndColors("MS Sans Serif", 100, TRUE, theSettings.m_crCaption2Text, theSettings.m_crCaption2Back);
}

CAssm::~CAssm() = default;

// ---- captions ------------------------------------------------------------------------------------------------

CString CAssm::GetDivisionTitle(int number)
{
    static const char* const kTitles[12] = {
        "1 Foundations",       "2 Substructures",           "3 Superstructures",
        "4 Exterior Closure",  "5 Roofing",                 "6 Interior Construction",
        "7 Conveying Systems", "8 Mechanical",              "9 Electrical",
        "10 General Conditions & Profit", "11 Special Construction", "12 Site Work",
    };
    // Numbers start at 1, so 3 gives the third title. A number outside 1 to 12, including the 0
    // that atoi gives for a text without digits, yields an empty string.
    return number >= 1 && number <= 12 ? CString(kTitles[number - 1]) : CString();
}

CString CAssm::CaretsToBlanks(LPCTSTR text)
{
    CString s(text);
    s.Replace('^', ' ');
    return s;
}

BOOL CAssm::SetCaptions(const CString& titleCaption, int division)
{
    if (!HasGrid()) return FALSE;
    m_strTitleCaption = titleCaption;
    // The caption may be set before the bar's controls are bound, so both windows are tested. The
    // text itself is kept in m_strTitleCaption either way.
    if (CColoredButton* title = Button(1043); title && title->GetSafeHwnd()) SetWindowTextEx(title, titleCaption, TRUE);
    if (m_titleLabel.GetSafeHwnd()) SetWindowTextEx(&m_titleLabel, GetDivisionTitle(division), FALSE);
    return TRUE;
}

// ---- columns -------------------------------------------------------------------------------------------------

BOOL CAssm::DefineColumns()
{
    // Field names depend on the wage type, so the column list is rebuilt from nothing rather than
    // patched.
    ClearColumns();
    const BOOL metric = m_nWageType == 1;
    const BOOL open = m_nWageType == 3;
    // A field by wage type: metric, open shop, else the plain name (union and repair and remodelling).
    auto by = [metric, open](const char* plain, const char* metricName, const char* openName) {
        return metric ? metricName : open ? openName : plain;
    };
    // These indices link the columns to the row code: FormatRow and SetCellText use them to find
    // texts in m_columnTexts and to recognise the column being written.
    Columns& c = m_columns;
    c.formatCode = AddColumn("format_code", "format_code", 11);
    c.formatType = AddColumn("format_type", "format_type", 12);
    c.formatCharacters = AddColumn("format_characters", "format_characters", 13);
    c.indentCode = AddColumn("indent_code", "indent_code", 14);
    // The indices of these two copies are not kept, so SetCellText does not recognise them as the
    // number column and leaves the whole number in place for the commands.
    AddColumn("book_num", "", 10);
    AddColumn("book_num", "", 39);
    c.bookNum = AddColumn("book_num", "", 1);
    c.bookDesc = AddColumn(metric ? "metric_book_desc" : "book_desc", "", 2);
    c.generalDesc = AddColumn(metric ? "metric_general_desc" : "general_desc", "general_desc", 15);
    c.indexCode = AddColumn("index_code", "index_code", 16);
    c.indexDesc = AddColumn("index_desc", "index_desc", 17);
    c.unit = AddColumn(metric ? "metric_unit" : "unit", "UNIT", 7);
    c.bookQty = AddColumn("book_qty", "book_qty", 19);
    c.textFlag = AddColumn("text_flag", "text_flag", 20);
    c.sectionHead = AddColumn("section_head", "section_head", 21);
    c.lineSkip = AddColumn("line_skip", "line_skip", 22);
    c.percentFlag = AddColumn("percent_flag", "percent_flag", 23);
    c.manhours = AddColumn(metric ? "metric_manhours" : "manhours", "manhours", 24);
    // For wage type 1 this reads metric_mat_cost_op, for 3 mat_cost_op_opn, otherwise mat_cost_op.
    // Keep material and installation ahead of the total, because SetCellText computes the total
    // from the two values it has just adjusted.
    c.material = AddColumn(by("mat_cost_op", "metric_mat_cost_op", "mat_cost_op_opn"), "MAT.", 8);
    c.installation = AddColumn(by("inst_cost_op", "metric_inst_cost_op", "inst_cost_op_opn"), "INST.", 9);
    c.total = AddColumn(by("total_op", "metric_total_op", "total_op_opn"), "TOTAL", 18);
    c.labor = AddColumn(by("labor_cost_op", "metric_labor_cost_op", "labor_cost_op_opn"), "labor_cost", 35);
    c.equipment = AddColumn(by("equip_cost_op", "metric_equip_cost_op", "equip_cost_op_opn"), "equip_cost", 36);
    c.circleRef = AddColumn("circle_ref_num", "circle_ref_num", 37);
    c.graphicRef = AddColumn("graphic_ref_num", "graphic_ref_num", 38);
    static const char* const kMoreRefs[4] = {"circle_ref_num2", "circle_ref_num3", "circle_ref_num4",
                                             "circle_ref_num5"};
    // These texts have no grid column of their own. In a table-header row SetCellText spreads
    // them, after circleRef, over the columns that start at the description.
    for (int i = 0; i < 4; ++i) c.circleRefs[i] = AddColumn(kMoreRefs[i], kMoreRefs[i], 0);
    m_nColumnCount = m_columnFields.GetSize();
    m_bHeadersApplied = FALSE;
    return TRUE;
}

// ---- record sets and outline ---------------------------------------------------------------------------------

void CAssm::SelectTitles(CTeskTable& table)
{
    // No open titles means no restriction: the whole table is selected.
    if (m_openTitles.GetSize() == 0) {
        table.SelectAll(1);
        return;
    }
    // The first title starts a new set and the later ones are added to it. The same code serves
    // the line table and AssmHead.tsk, both of which are selected by BookCode.
    const int field = table.GetFieldIndex("BookCode");
    for (int i = 0; i < m_openTitles.GetSize(); ++i)
        table.SelectByKey(i == 0 ? TeskSelectNew : TeskSelectOr, field, PoolKey(table, m_openTitles[i]));
}

// This puts the table back to the full set of the open titles and drops any narrowing to a
// division or row kind. OpenTables and DivisionOfOpenTitles call it for that reason before they
// narrow again.
BOOL CAssm::SelectOpenTitles()
{
    // The metric flag is part of the cache path, so metric and other record sets are stored apart.
    const CString path = linecache::CachePath("BA", m_nWageType == 1, "flt");
    if (linecache::LoadRecordSet(m_assmTable, path)) return TRUE;
    ShowWaitMessage(kWaitText, 2);
    SelectTitles(m_assmTable);
    linecache::SaveRecordSet(m_assmTable, path);
    return TRUE;
}

BOOL CAssm::BuildIndexOutline()
{
    const CString mix = GetTitleMixId();
    // The outline is reused while the title mix is unchanged and no reload is pending. The count
    // test matters too: an outline left empty by an earlier failure is tried again.
    if (m_bOutlineBuilt && mix == m_strOutlineMix && !m_bReloadPending && m_indexOutline.GetCount() > 0) return TRUE;
    m_strOutlineMix = mix;
    m_bOutlineBuilt = TRUE;
    const CString path = linecache::CachePath("AS", m_nWageType == 1, "mnu");
    if (linecache::LoadOutline(m_indexOutline, path)) return TRUE;

    CTeskTable heads;
    m_indexOutline.RemoveAll();
    if (!heads.Open((m_strDataPath + "AssmHead.tsk").str())) return TRUE;
    SelectTitles(heads);
    const int fTitle = heads.GetFieldIndex("Title");
    const int fPart1 = heads.GetFieldIndex("CsiPart1");
    const int fPart2 = heads.GetFieldIndex("CsiPart2");
    const int fPart3 = heads.GetFieldIndex("CsiPart3");
    // Loading stops at the furthest field needed here, which spares reading the rest of each
    // heading record. The limit is lifted again after the loop.
    heads.SetFieldLimit(std::max({fTitle, fPart1, fPart2, fPart3}));

    long count = 0;
    // The counter sits in the loop header, so it also advances for records that are skipped; an
    // entry's number is therefore its position in the selection, not in the outline.
    for (int r = heads.m_recordSet.FindNext(-1, true); r >= 0; r = heads.m_recordSet.FindNext(r, true), ++count) {
        if (!heads.LoadRecord(r)) continue;
        const CString title = lineviewer::FieldText(heads, fTitle);
        if (title.IsEmpty()) continue;
        const CString part1 = lineviewer::FieldText(heads, fPart1);
        const CString part2 = lineviewer::FieldText(heads, fPart2);
        const CString part3 = lineviewer::FieldText(heads, fPart3);
        WORD level = 0;
        CString key = part1;
        // Parts 03, 1 and 105 end up at level 2 with the key 031105 and the text 03.1-105 followed
        // by the title. The leading zero is then dropped from the text, giving 3.1-105, but stays
        // in the key, which must match the first six characters of a line number.
        CString text = part1 + " " + title;
        if (!part2.IsEmpty()) {
            level = 1;
            key += part2;
            text = part1 + "." + part2 + " " + title;
        }
        if (!part3.IsEmpty()) {
            level = 2;
            key += part3;
            text = part1 + "." + part2 + "-" + part3 + " " + title;
        }
        if (!text.IsEmpty() && text[0] == '0') text = text.Mid(1);
        // The last argument is the record in AssmHead.tsk. It does not index the line table, which
        // is why the base search must not use it as a start there.
        m_indexOutline.AddEntry(level, count, key, text, r);
    }
    heads.SetFieldLimit(-1);
    linecache::SaveOutline(m_indexOutline, path);
    return TRUE;
}

// Returns the division itself when the open titles hold it, else the division of their first
// record. FindLine compares the result with its argument to learn whether a division is available.
// The table is left on the set of the open titles, so a caller that needs the displayed lines must
// narrow it again.
CString CAssm::DivisionOfOpenTitles(const CString& division)
{
    SelectOpenTitles();
    CBitArray titles;
    m_assmTable.GetRecordSet(titles);
    const int field = m_assmTable.GetFieldIndex("num_part_1");
    const int key = PoolKey(m_assmTable, division);
    BOOL held = FALSE;
    // A division missing from the string pool cannot occur in a record, so the selection is
    // skipped and held stays FALSE.
    if (key >= 0) {
        m_assmTable.SelectByKey(TeskSelectAnd, field, key);
        held = m_assmTable.m_recordSet.GetCount(0) > 0;
        m_assmTable.SetRecordSet(titles);
    }
    if (held) return division;
    const int first = m_assmTable.m_recordSet.FindNext(-1, true);
    // With no record to read, the given division is returned unchanged, so a caller sees no
    // difference and keeps its own.
    if (first < 0 || !m_assmTable.LoadRecord(first)) return division;
    const CString own = lineviewer::FieldText(m_assmTable, field);
    return own.IsEmpty() ? division : own;
}

BOOL CAssm::OpenTables()
{
    CWaitCursor wait;
    m_bRefillPending = FALSE;
    // The table is opened again when its selection is empty or a reload is pending; otherwise the
    // open one is reused with new selections.
    if (m_assmTable.m_recordSet.GetCount(0) == 0 || m_bReloadPending)
        OpenDisplayedTable(m_strDataPath + "AssmDesc.tsk");
    if (!HasGrid()) return 0;

    CCellFormat empty;
    SetColumnHeaderText(3, "", &empty);
    linecache::DefineColumnsForWage(*this, m_nDefinedWageType);
    linecache::ReloadFactors(*this, m_factors, m_strDataPath + "AssmCCI.tsk", m_strFactorZip, m_bFactorTableMissing);
    SetCaptions(m_strTitleCaption, atoi(m_strDivision));
    ShowWaitMessage(kWaitText, 2);
    // The outline comes from its own table. SelectOpenTitles has to follow, because the steps
    // below narrow the set it leaves in m_assmTable.
    BuildIndexOutline();
    SelectOpenTitles();

    // The table-header rows of the open titles, rebuilt for another mix of titles.
    const CString mix = GetTitleMixId();
    if (m_headerRows.GetBitCount() == 0 || m_bReloadPending || mix != m_strHeaderRowsMix) {
        m_strHeaderRowsMix = mix;
        // C1 is the format code FormatRow treats as a table header. If the pool lacks it there are
        // no such rows, and the set is emptied so that m_headerRows does not take in ordinary
        // lines.
        const int key = PoolKey(m_assmTable, "C1");
        if (key >= 0) {
            m_assmTable.SelectByKey(TeskSelectAnd, m_assmTable.GetFieldIndex("format_code"), key);
        } else {
            m_assmTable.m_recordSet.ClearAll();
        }
        m_assmTable.GetRecordSet(m_headerRows);
        // The remembered position counts within the old header rows and means nothing in the new
        // set.
        m_nHeaderSearchPos = -1;
        SelectOpenTitles();
    }

    // Forward to the first division the open titles hold, never back; a division they do not hold at all
    // gives way to the first one they do.
    const int first = m_assmTable.m_recordSet.FindNext(-1, true);
    if (first >= 0 && m_assmTable.LoadRecord(first)) {
        const CString number = lineviewer::FieldText(m_assmTable, m_assmTable.GetFieldIndex("book_num"));
        // With division 01 and a first line number 0311051000, the division becomes 03. With
        // division 05 it stays 05 here, and the check below decides whether the titles hold it.
        if (number.GetLength() > 2 && number.Left(2) != m_strDivision && atoi(m_strDivision) < atoi(number.Left(2))) {
            m_strDivision = number.Left(2);
            SetCaptions(m_strTitleCaption, atoi(m_strDivision));
        }
    }
    const CString held = DivisionOfOpenTitles(m_strDivision);
    if (held != m_strDivision) {
        m_strDivision = held;
        SetCaptions(m_strTitleCaption, atoi(m_strDivision));
    }
    // FindTableHeader counts positions among the header rows of one division, so a change of
    // division also discards the remembered position.
    if (m_strHeaderSearchDivision != m_strDivision) {
        m_strHeaderSearchDivision = m_strDivision;
        m_nHeaderSearchPos = -1;
    }

    // Three conditions meet here: the open titles, already selected, the current division, and no
    // H3 rows. Running this on a set that was still narrowed would lose lines.
    m_assmTable.SelectByKey(TeskSelectAnd, m_assmTable.GetFieldIndex("num_part_1"), PoolKey(m_assmTable, m_strDivision));
    m_assmTable.SelectByKey(TeskSelectAndNot, m_assmTable.GetFieldIndex("format_code"), PoolKey(m_assmTable, "H3"));
    const int lead = m_assmTable.m_recordSet.FindNext(-1, true);
    if (lead >= 0) {
        m_assmTable.LoadRecord(lead);
        m_assmTable.SetRecordFlag(lead, 0);
    }
    // The copy is taken after the last narrowing step. FindTableHeader puts this set back when its
    // own search is done, and the row count below comes from it.
    m_assmTable.GetRecordSet(m_displaySet);

    CGridHider hider;
    hider.Hide(m_pGrid);
    SetGridTemplateName("Master.avw");
    EnableVirtualMode(theSettings.m_nRowsAtOnce, theSettings.m_nRowsInMemory);
    // Most of these columns carry data for commands, linked controls and formatting, so they stay
    // hidden. Column 18 lies in the range but is the visible total.
    for (long c = 10; c <= 40; ++c) {
        if (c != 18) SetColumnVisible(c, FALSE, TRUE);
    }
    SetColumnVisible(18, TRUE, FALSE);
    const long count = m_displaySet.GetCount(0);
    // One row more than there are records: 5 lines give 6 rows, and the last holds the
    // end-of-division text.
    SetGridRowCount(count + 1);
    SetCaptions(m_strTitleCaption, atoi(m_strDivision));
    m_bReloadPending = FALSE;
    // The result is the number of lines, so an empty division reads as FALSE.
    return static_cast<BOOL>(count);
}

// ---- rows ----------------------------------------------------------------------------------------------------

void CAssm::FormatRow(long record, long row, CCellFormat* format)
{
    // The lambda returns a reference, so the assignment for the end line below changes the text
    // that SetCellText later writes.
    auto text = [this](int index) -> CString& { return m_columnTexts[index]; };
    m_bBold = text(m_columns.formatType) == "BOLD";
    m_bReference = !text(m_columns.circleRef).IsEmpty();
    if (record == -1) {
        text(m_columns.bookDesc) = kEndLine;
        m_bBold = TRUE;
    }
    m_bPercent = text(m_columns.percentFlag) == "Y";
    const CString& number = text(m_columns.bookNum);
    // The factors depend on the line number and are looked up once per row; SetCellText then
    // applies them to the three cost columns.
    m_materialFactor = m_factors.GetFactor(FactorMaterial, number);
    m_installationFactor = m_factors.GetFactor(FactorInstallation, number);
    m_totalFactor = m_factors.GetFactor(FactorTotal, number);

    const CString& code = text(m_columns.formatCode);
    // A code of at least two characters starting with H, such as H1, makes a heading; a lone H
    // does not. C1 makes a table header, and the rest, including an empty code, are ordinary
    // lines.
    m_nRowKind = code.GetLength() > 1 && code[0] == 'H' ? RowHeading : code == "C1" ? RowTableHeader : RowOrdinary;
    if (m_nRowKind == RowHeading) {
        format->SetBorder(12);
        format->m_bBold = TRUE;
        format->m_bFont = TRUE;
        format->m_dFontSize = 10;
        format->m_bColors = TRUE;
        format->m_crText = theSettings.m_crCaption2Text;
        format->m_crBack = theSettings.m_crTheme;
    } else if (m_nRowKind == RowTableHeader) {
        format->SetBorder(15);
        format->m_bBold = TRUE;
    }
    CViewer::FormatRow(record, row, format);
}

BOOL CAssm::SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row, CCellFormat* format)
{
    if (m_nRowKind == RowHeading) {
        // A heading occupies the number column alone. FALSE for the other columns leaves them
        // without text.
        if (columnIndex != m_columns.bookNum) return FALSE;
        const CString number = *text;
        // For the number 0311051000 the division 03 loses its zero, and the heading reads A3.1-105
        // followed by the description. Division 12 keeps both digits.
        CString division = number.Left(2);
        if (!division.IsEmpty() && division[0] == '0') division = division.Mid(1);
        CString heading = "       A" + division + "." + number.Mid(2, 1) + "-" + number.Mid(3, 3) + " " +
                          m_columnTexts[m_columns.bookDesc];
        return CViewer::SetCellText(columnIndex, fieldId, &heading, gridColumn, row, format);
    }
    if (m_nRowKind == RowTableHeader) {
        if (columnIndex != m_columns.bookDesc) return FALSE;
        format->m_bWrap = TRUE;
        // The five header texts go into the description's column and the four after it, columns 2
        // to 6. A field without a column index gives a blank part, which still writes its cell.
        const int refs[5] = {m_columns.circleRef, m_columns.circleRefs[0], m_columns.circleRefs[1],
                             m_columns.circleRefs[2], m_columns.circleRefs[3]};
        for (int i = 0; i < 5; ++i) {
            CString part = refs[i] >= 0 ? CaretsToBlanks(m_columnTexts[refs[i]]) : CString();
            CViewer::SetCellText(columnIndex, fieldId, &part, gridColumn + i, row, format);
        }
        return TRUE;
    }

    if (columnIndex == m_columns.bookNum) {
        // For example, 0311051000 is shown as 1000. The section part already stands in the heading
        // above, and columns 10 and 39 keep the whole number.
        if (text->GetLength() > 4) *text = text->Right(4);
        format->SetBorder(7);
        if (m_bReference) {
            format->m_bColors = TRUE;
            format->m_crText = theSettings.m_crHighlight;
        }
    } else if (columnIndex == m_columns.bookDesc) {
        format->m_bBold = m_bBold;
        *text = lineviewer::Indent(m_columnTexts[m_columns.indentCode]) + *text;
        // The indent has been added by now, so it affects the first part alone.
        if (text->Find('^') >= 0) {
            format->SetBorder(3);
            format->SetOption168(2);
            // One part per column from the description's on; a final '^' adds nothing.
            CString rest = *text;
            int column = gridColumn;
            // A^B^ writes A and B and stops, because nothing is left after the last caret. A^^C
            // writes an empty part into the middle column, so C still lands in the third.
            while (!rest.IsEmpty()) {
                const int caret = rest.Find('^');
                CString part = caret < 0 ? rest : rest.Left(caret);
                rest = caret < 0 ? CString() : rest.Mid(caret + 1);
                CViewer::SetCellText(columnIndex, fieldId, &part, column++, row, format);
            }
            return TRUE;
        }
        format->SetBorder(1);
    } else if (columnIndex == m_columns.material || columnIndex == m_columns.installation ||
               columnIndex == m_columns.total) {
        format->SetBorder(3);
        format->SetOption168(1);
        // A percentage does not depend on the location, so it is formatted without a factor.
        if (m_bPercent) {
            *text = FormatPercentText(*text);
        } else if (columnIndex == m_columns.material) {
            *text = FormatCostText(*text, m_materialFactor, TRUE, TRUE);
            // The value is read back from the formatted text, so the total adds up the figures as
            // they are displayed, rounding included.
            m_adjustedMaterial = ParseNumber(*text);
        } else if (columnIndex == m_columns.installation) {
            *text = FormatCostText(*text, m_installationFactor, TRUE, TRUE);
            // The total uses this and the material value: 12.5 and 7.5 give 20, whatever total the
            // table stores. That sum is formatted with a factor of 1.0, since both parts are
            // already adjusted. If both are zero, the stored total is scaled by its own factor,
            // and a result of zero or less leaves the cell blank.
            m_adjustedInstallation = ParseNumber(*text);
        } else {
            // A line priced by its total alone follows the location like its neighbours.
            m_totalValue = m_adjustedMaterial != 0.0 || m_adjustedInstallation != 0.0
                               ? m_adjustedMaterial + m_adjustedInstallation
                               : ParseNumber(FormatCostText(*text, m_totalFactor, TRUE, TRUE));
            *text = m_totalValue > 0 ? FormatCostValue(m_totalValue, 1.0, TRUE, FALSE) : CString();
        }
    } else if (columnIndex == m_columns.unit) {
        format->SetBorder(3);
        format->SetOption168(2);
    }
    return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);
}

// ---- following the view ----------------------------------------------------------------------------------------

void CAssm::FindTableHeader(const CString& key, CString (&texts)[5])
{
    // Emptying first makes five empty texts the answer when no header row matches.
    for (CString& t : texts) t.Empty();
    // The search moves the table through other records. The record it stood on is noted here and
    // loaded again at the end, so callers do not notice.
    const int remembered = m_assmTable.m_currentRecord;
    if (m_assmTable.SetRecordSet(m_headerRows)) {
        m_assmTable.SelectByKey(TeskSelectAnd, m_assmTable.GetFieldIndex("num_part_1"),
                                PoolKey(m_assmTable, m_strDivision));
        const int count = m_assmTable.m_recordSet.GetCount(0);
        const int fNumber = m_assmTable.GetFieldIndex("book_num");
        const CString section = key.Left(6);
        if (count > 0) {
            // The search resumes where the last one ended, which is usually close to the new
            // section. The clamp is needed because the remembered position may be -1 or larger
            // than the present count.
            int pos = std::clamp(m_nHeaderSearchPos < 1 ? 1 : m_nHeaderSearchPos, 1, count);
            auto prefixAt = [&](int p) {
                m_assmTable.GoToSelected(p);
                return lineviewer::FieldText(m_assmTable, fNumber).Left(6);
            };
            // The walk goes forward while the prefix is too small, then back while it is too
            // large, so the rows must be in number order. With 031105, 031110 and 031120, a search
            // for 031112 from position 1 runs to 3, returns to 2 and finds no match.
            CString prefix = prefixAt(pos);
            while (prefix.Compare(section) < 0 && pos < count) prefix = prefixAt(++pos);
            while (prefix.Compare(section) > 0 && pos > 1) prefix = prefixAt(--pos);
            m_nHeaderSearchPos = pos;
            if (prefix == section) {
                static const char* const kFields[5] = {"circle_ref_num", "circle_ref_num2", "circle_ref_num3",
                                                       "circle_ref_num4", "circle_ref_num5"};
                m_assmTable.GoToSelected(pos);
                for (int i = 0; i < 5; ++i)
                    texts[i] = CaretsToBlanks(lineviewer::FieldText(m_assmTable, m_assmTable.GetFieldIndex(kFields[i])));
            }
        }
        // The header rows must not remain selected, because the grid's rows are positions in
        // m_displaySet.
        m_assmTable.SetRecordSet(m_displaySet);
    }
    m_assmTable.m_currentRecord = remembered;
    m_assmTable.LoadRecord(remembered);
}

BOOL CAssm::SelectRow(long row, BOOL remember)
{
    if (!HasGrid() || m_columnFields.GetSize() == 0) return FALSE;
    // The line examined is the one above the row passed in: 5 looks at row 4, while 0 and 1 both
    // give 0 and lead to the first selected record.
    const long r = row != 0 ? row - 1 : 0;
    CString key = r > 0 ? GetCellText(kNumberColumn, r) : CString();
    // A cell that is empty or holds less than a whole number is not trusted as a key; the number
    // is then read from the table at the same position in the selection.
    if (key.GetLength() < 10) {
        m_assmTable.GoToSelected(static_cast<int>(r <= 1 ? 1 : r));
        key = lineviewer::FieldText(m_assmTable, m_assmTable.GetFieldIndex("book_num"));
    }
    // With remember set, the key is stored and nothing is redrawn. The index menus use this to
    // find out where the view stands.
    if (remember) {
        m_strCurrentKey = key;
        return TRUE;
    }
    if (key.GetLength() < 10) return FALSE;
    CWaitCursor wait;

    // The first two characters are the division. Emptying the key makes the section test below
    // succeed as well, so a new division also renews the status line and headers.
    if (m_strCurrentKey.GetLength() < 2 || m_strCurrentKey.Left(2) != key.Left(2)) {
        SetCaptions(m_strTitleCaption, atoi(key.Left(2)));
        m_strCurrentKey.Empty();
    }
    // Going from 0311051000 to 0311052000 changes nothing here, because both begin with 031105;
    // going on to 0312101000 renews the section. This keeps scrolling within a section cheap.
    if (m_strCurrentKey.GetLength() < 6 || m_strCurrentKey.Left(6) != key.Left(6)) {
        const int entry = m_indexOutline.FindByRecord(m_indexOutline.FindRecord(key.Left(6), FALSE, 2));
        if (entry >= 0 && m_statusLabel.GetSafeHwnd())
            SetWindowTextEx(&m_statusLabel, "A" + m_indexOutline.GetText(entry), FALSE);

        CCellFormat headerFormat;
        headerFormat.m_bBold = TRUE;
        headerFormat.m_bFont = TRUE;
        headerFormat.m_dFontSize = 11.5;
        headerFormat.SetOption168(0);
        m_pGrid->SetRedraw(FALSE);
        CString texts[5];
        FindTableHeader(key, texts);
        // The second text decides: without it the table has no separate column headings, and
        // GetButtonCellStyle paints one merged header instead.
        m_bHeaderPresent = !texts[1].IsEmpty();
        m_strMergedHeader = m_bHeaderPresent ? CString() : CString(kMergedHeader);
        for (int i = 0; i < 5; ++i) SetColumnHeaderText(kDescColumn + i, texts[i], &headerFormat);
        m_pGrid->SetRedraw(TRUE);
        RedrawButtonCells();
        UpdateLinkedControls(-1, 1.0);
    }
    m_strCurrentKey = key;
    return TRUE;
}

BOOL CAssm::IsButtonCell(long column) { return FALSE; }

void CAssm::OnButtonCellClick(long column) {}

BOOL CAssm::GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                               int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                               BOOL* bold, UINT* drawFlags)
{
    // When the table brings its own headings, the style is left as it came in. The merged header
    // concerns columns 2 to 6 alone.
    if (m_bHeaderPresent || column < kDescColumn || column > kDescColumn + 4 || !HasGrid()) return TRUE;
    // One header over columns 2 to 6: every one of them paints the whole of it.
    long x = 0, y = 0, w = 0, h = 0;
    // The left edge comes from the first column and the right edge from the last. If either cell
    // has no rectangle, the painted cell keeps its own edge on that side. The grid measures in
    // twips and the painting in pixels, hence the conversion.
    if (rect && m_pGrid->GetCellRect(kDescColumn, 0, &x, &y, &w, &h)) {
        RECT first{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
        TwipsToPixels(first);
        rect->left = first.left;
    }
    if (rect && m_pGrid->GetCellRect(kDescColumn + 4, 0, &x, &y, &w, &h)) {
        RECT last{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
        TwipsToPixels(last);
        rect->right = last.right;
    }
    if (text) *text = m_strMergedHeader;
    return TRUE;
}

// ---- bars ----------------------------------------------------------------------------------------------------

CColoredButton* CAssm::Button(UINT id)
{
    // An unknown identifier gives a null pointer, so callers test the result before they use it.
    for (int i = 0; i < 6; ++i) {
        if (kButtonIds[i] == id) return &m_buttons[i];
    }
    return nullptr;
}

BOOL CAssm::BindEditControls(CWnd* bar)
{
    if (!bar) return TRUE;
    // A control that already has a window must not be subclassed a second time, so a repeated call
    // skips this step.
    if (!m_quantityEdit.GetSafeHwnd()) m_quantityEdit.SubclassDlgItem(6050, bar);
    if (m_quantityEdit.GetSafeHwnd()) m_quantityEdit.SetWindowText("1.000");
    // The first argument is the grid column that feeds the control: number, general description,
    // unit, and then the three costs, which are the ones flagged TRUE.
    AddLinkedControl(39, bar, 0, 6058, FALSE);
    AddLinkedControl(15, bar, 0, 1057, FALSE);
    AddLinkedControl(7, bar, 6025, 1065, FALSE);
    AddLinkedControl(8, bar, 6124, 6062, TRUE);
    AddLinkedControl(9, bar, 515, 6063, TRUE);
    AddLinkedControl(18, bar, 516, 1064, TRUE);
    return TRUE;
}

BOOL CAssm::BindButtons(CWnd* bar)
{
    if (!bar) return TRUE;
    for (int i = 0; i < 6; ++i) {
        if (!m_buttons[i].GetSafeHwnd()) m_buttons[i].SubclassWithColors(kButtonIds[i], bar, 0, &theButtonBitmaps);
    }
    if (!m_titleLabel.GetSafeHwnd()) m_titleLabel.SubclassDlgItem(1044, bar);
    if (!m_statusLabel.GetSafeHwnd()) m_statusLabel.SubclassDlgItem(1045, bar);
    return TRUE;
}

void CAssm::ColourButton(UINT id, const CString& text)
{
    CColoredButton* button = Button(id);
    if (!button) return;
    const COLORREF colour = IsBlank(text) ? theSettings.m_crNormalText : theSettings.m_crHighlight;
    // This runs on row changes, and an unchanged colour needs no repaint. The new colour is stored
    // even when the button has no window yet.
    if (button->m_crLabel == colour) return;
    button->m_crLabel = colour;
    if (button->GetSafeHwnd()) button->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CAssm::UpdateLinkedControls(long row, double quantity)
{
    quantity = m_quantityEdit.GetQuantity(quantity);
    CViewer::UpdateLinkedControls(row, quantity);
    if (!HasGrid()) return TRUE;
    // Callers pass -1 for the current row. The base call above still receives -1 as it was given.
    if (row == -1) row = m_nCurrentRow;
    const CString circle = GetCellText(kCircleRefColumn, row);
    const CString graphic = GetCellText(kGraphicRefColumn, row);
    const CString number = GetCellText(kNumberColumn, row);
    ColourButton(kReferencesButton, circle);
    // The graphic button disappears when the line names no graphic, whereas the references button
    // stays visible and just changes colour.
    if (CColoredButton* button = Button(kGraphicButton); button && button->GetSafeHwnd())
        button->ShowWindow(IsBlank(graphic) ? SW_HIDE : SW_SHOW);
    ColourButton(kGraphicButton, graphic);
    // The components button needs a line number; the end line has none, so the button is hidden
    // there.
    if (CColoredButton* button = Button(kComponentsButton); button && button->GetSafeHwnd())
        button->ShowWindow(number.GetLength() >= 2 ? SW_SHOW : SW_HIDE);
    ColourButton(kComponentsButton, number.GetLength() >= 2 ? number : CString());
    return TRUE;
}

// ---- commands ------------------------------------------------------------------------------------------------

void CAssm::OnGridDblClick(long column, long row)
{
    if (row <= 0 || !HasGrid()) return;
    if (column == kUnitColumn) {
        ShowUnitOfMeasure(GetCellText(kUnitColumn, row));
    } else if (column == 1) {
        // Column 1 opens the references of a line that has one in its first reference field;
        // otherwise a beep answers.
        if (TrimSpaces(GetCellText(kCircleRefColumn, row)).IsEmpty()) {
            MessageBeep(static_cast<UINT>(-1));
            return;
        }
        POINT p{};
        GetCursorPos(&p);
        // The FALSE has no effect here: this class's ShowReferences ignores its show argument and
        // hands TRUE to the base.
        ShowReferences(p.x, p.y, row, FALSE);
    }
}

BOOL CAssm::ShowIndexMenuAll(int x, int y)
{
    if (!HasGrid()) return FALSE;
    return ShowIndexMenu(x, y, m_pGrid->GetParent(), nullptr, TRUE);
}

BOOL CAssm::ShowIndexMenuDivision(int x, int y)
{
    if (!HasGrid()) return FALSE;
    // Three characters, such as 031, limit the menu to a division and its first subdivision; the
    // section menu below uses six.
    return ShowIndexMenu(x, y, m_pGrid->GetParent(), m_strCurrentKey.Left(3), TRUE);
}

BOOL CAssm::ShowIndexMenuSection(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    // SelectRow looks one row up, so 1 is added to reach the row that was pointed at. The call
    // stores the key without touching the captions.
    SelectRow(row > 0 ? row + 1 : m_pGrid->GetTopRow(), TRUE);
    return ShowIndexMenu(x, y, m_pGrid->GetParent(), m_strCurrentKey.Left(6), TRUE);
}

BOOL CAssm::FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly)
{
    const CString text(key);
    // Shorter keys hold no division. SetTitles and SetLocation can arrive here with an empty
    // number, which ends in FALSE.
    if (text.GetLength() < 2) return FALSE;
    // A key of another division reopens on it when the open titles hold that division.
    if (text.Left(2) != m_strDivision && DivisionOfOpenTitles(text.Left(2)) == text.Left(2)) {
        // The division must be set before the tables are reopened, because OpenTables selects the
        // lines by it and the base then searches that set.
        m_strDivision = text.Left(2);
        OpenTables();
    }
    return CViewer::FindLine(key, keyField ? "" : "book_num", warn, exactOnly);
}

BOOL CAssm::GoToRecord(long record)
{
    // The controls are refreshed after the move, so they show the new line; -1 stands for the
    // current row.
    if (CViewer::GoToRecord(record)) UpdateLinkedControls(-1, 1.0);
    UpdateGrid();
    return TRUE;
}

BOOL CAssm::SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen)
{
    if (!HasGrid()) return FALSE;
    // The number is read while the grid still shows the old titles. After the reopening it is used
    // to return to the same line, or to the nearest one.
    const CString number = linecache::LineNearActiveRow(*this, kKeyColumn);
    m_openTitles.Copy(titles);
    // The first wage type applies to the whole view; an empty list means 0.
    m_nWageType = wageTypes.GetSize() > 0 ? atoi(wageTypes[0]) : 0;
    m_strTitleCaption = "Book Title";
    m_strCurrentKey.Empty();
    m_bResetAfterFill = TRUE;
    m_bRefillPending = TRUE;
    // Without reopen the new titles are merely recorded, and m_bRefillPending stays set until
    // OpenTables clears it.
    if (!reopen) return TRUE;
    OpenTables();
    return FindLine(number, nullptr, FALSE, FALSE);
}

BOOL CAssm::SetLocation(LPCTSTR zipPrefix, BOOL reopen)
{
    CString number = GetCellText(kKeyColumn, -1);
    // When the current row gives no number, the row after the active one is tried.
    if (number.IsEmpty() && HasGrid()) number = GetCellText(kKeyColumn, m_pGrid->GetActiveRow() + 1);
    // The new prefix takes effect in OpenTables, where the cost factors are reloaded, so the
    // prices change when the tables are reopened.
    m_strZipPrefix = zipPrefix;
    m_bRefillPending = TRUE;
    if (!reopen) return TRUE;
    OpenTables();
    return FindLine(number, nullptr, FALSE, FALSE);
}

BOOL CAssm::PrepareComponents(long row, CSystemComponentsDlg& dialog)
{
    if (!HasGrid()) return FALSE;
    if (row == -1) row = m_pGrid->GetActiveRow();
    const CString number = GetCellText(kNumberColumn, row);
    // Rows without a line number, such as the end line, have no components; ShowCrew answers the
    // FALSE with a beep.
    if (number.GetLength() < 2) return FALSE;
    dialog.m_strDataPath = m_strDataPath;
    dialog.m_strAssemblyNum = number;
    dialog.m_strAssemblyDesc = GetCellText(kGeneralDescColumn, row);
    dialog.m_nWageType = m_nWageType;
    return TRUE;
}

BOOL CAssm::ShowCrew(int x, int y, long row)
{
    CSystemComponentsDlg dialog(nullptr);
    if (!PrepareComponents(row, dialog)) {
        MessageBeep(static_cast<UINT>(-1));
        return TRUE;
    }
    dialog.DoModal();
    return TRUE;
}

BOOL CAssm::BuildReferenceEntries(long row)
{
    // The outline is cleared before any test, so after a failure it does not offer the references
    // of another line.
    m_lineOutline.RemoveAll();
    if (!HasGrid()) return FALSE;
    if (row == -1) row = m_pGrid->GetActiveRow();
    const long record = RecordOfRow(row);
    if (record < 0 || !m_assmTable.LoadRecord(static_cast<int>(record))) return FALSE;
    // LoadRecord is followed by setting the current record here, so that the two agree for code
    // that reads m_currentRecord.
    m_assmTable.m_currentRecord = static_cast<int>(record);

    static const char* const kFields[5] = {"circle_ref_num", "circle_ref_num2", "circle_ref_num3", "circle_ref_num4",
                                           "circle_ref_num5"};
    CString texts[5];
    for (int i = 0; i < 5; ++i) texts[i] = lineviewer::FieldText(m_assmTable, m_assmTable.GetFieldIndex(kFields[i]));
    AddReferenceEntries(texts, 5);
    return TRUE;
}

BOOL CAssm::ShowReferences(int x, int y, long row, BOOL show)
{
    if (!BuildReferenceEntries(row)) return TRUE;
    return CViewer::ShowReferences(x, y, row, TRUE);
}

CString CAssm::GraphicName(long row) { return CellDocumentName(kGraphicRefColumn, row); }

BOOL CAssm::ShowGraphic(int x, int y, long row) { return OpenReferencePdf(GraphicName(row), kGraphicFolder); }

BOOL CAssm::ShowTips(int x, int y, long row)
{
    m_lineOutline.RemoveAll();
    // The entry goes through the per-line popup, so a pick arrives in mode 2, where
    // OnNavigationPick recognises this key.
    m_lineOutline.AddEntry(0, 110, "TipOfTheDay", "Tip of the Day", -1);
    return CViewer::ShowReferences(x, y, row, TRUE);
}

// ---- CostList ------------------------------------------------------------------------------------------------

BOOL CAssm::PrepareCostListKey()
{
    if (!HasGrid()) return FALSE;
    const long record = RecordOfRow(m_pGrid->GetActiveRow());
    if (record < 0 || !m_assmTable.LoadRecord(static_cast<int>(record))) return FALSE;
    const CString key = lineviewer::FieldText(m_assmTable, m_assmTable.GetFieldIndex("book_num"));
    // The list is told which key to look for, and in which column, before the base prepares the
    // copy.
    if (m_pCostList) {
        m_pCostList->m_nDuplicateColumn = 2;
        m_pCostList->m_strDuplicateKey = key;
    }
    return CViewer::PrepareCostListKey();
}

BOOL CAssm::CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity)
{
    if (!m_pCostList || !costGrid || costRow == -1 || viewerRow == -1 || !HasGrid()) return FALSE;
    const long record = RecordOfRow(viewerRow);
    if (record < 0 || !m_assmTable.LoadRecord(static_cast<int>(record))) return FALSE;
    const CString number = lineviewer::FieldText(m_assmTable, m_assmTable.GetFieldIndex("book_num"));
    const CString description =
        lineviewer::FieldText(m_assmTable, m_assmTable.GetFieldIndex(m_nWageType == 1 ? "metric_general_desc" : "general_desc"));

    costlines::SetCostCells(*m_pCostList, costGrid, costRow, 5, 7);
    costlines::WriteLineStart(costGrid, costRow, quantity, number, description);
    m_pGrid->SetRow(viewerRow);
    // The viewer's unit, material, installation and total columns 7, 8, 9 and 18 become 4, 5, 6
    // and 7 in the list. GetCostListUnitColumn and the cost range set in the constructor depend on
    // this mapping.
    m_pCostList->CopyCellFromViewer(viewerRow, 7, costRow, 4, FALSE);
    costGrid->SetBlockMode(FALSE);
    costGrid->SetCol(4);
    costGrid->SetRow(costRow);
    costGrid->SetOption168(2);
    m_pCostList->CopyCellFromViewer(viewerRow, 8, costRow, 5, TRUE);
    m_pCostList->CopyCellFromViewer(viewerRow, 9, costRow, 6, TRUE);
    m_pCostList->CopyCellFromViewer(viewerRow, 18, costRow, 7, TRUE);
    // The pricing written from column 8 on is what IsCostListLineCurrent compares later, so both
    // must use the same column.
    costlines::WritePricing(*this, costGrid, costRow, 8);
    return TRUE;
}

BOOL CAssm::IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow)
{
    return costlines::IsPricingCurrent(*this, costGrid, costRow, 8);
}

int CAssm::GetCostListUnitColumn() { return 4; }

int CAssm::GetCostListNoteColumn() { return 11; }

BOOL CAssm::GetCostListColumnWidths(CWordArray& widths)
{
    widths.RemoveAll();
    // The widths follow the column order of the list: the fourth, 12, belongs to the unit, and the
    // next three to the costs.
    for (WORD w : {10, 80, 6, 12, 11, 10, 10, 10, 10}) widths.Add(w);
    return TRUE;
}
