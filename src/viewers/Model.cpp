// CModel: construction, the matrix and its display, the building-type outline, the building description, the
// wall and frame combos, the picture and the smaller overrides.
#include "viewers/Model.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/DibButton.h"
#include "framework/Controls.h"
#include "framework/WinApp.h"
#include "tables/TypedTables.h"
#include "viewer/CellFormat.h"
#include "viewer/GridHider.h"
#include "viewer/SpreadSheet.h"
#include "grid/GridControl.h"
#include "viewers/LineCache.h"
#include "viewers/ModelCosts.h"

#include <algorithm>
#include <cstdlib>

// Shows one building model at a time as a cost matrix. OpenModel stores a three-character code,
// and OpenTables selects that model's records and sends them to the grid through SetCellText,
// which applies the location factors. OpenTables then rebuilds the picture, the two combos, the
// note and the additives grid. A change of titles or location takes effect by running OpenTables
// again. The building description has to be loaded before the captions, the note, the starting
// cell and the settings section names are made, because all of them read m_description.
IMPLEMENT_DYNAMIC(CModel, CViewer)

int CModel::s_nDefinedWageMode = -1;
// Zip prefix of the last factor load. OpenTables reads the factor table again only when its own
// prefix differs from this or a reload is pending.
CString CModel::s_strFactorZipPrefix;
// Title mix the index outline was last built for; BuildModelOutline returns early while it is
// unchanged and no reload is pending.
CString CModel::s_strOutlineTitleMix;

namespace {

// Child ids that BindButtons looks up in the bar it is given, so they have to match that bar's
// controls.
constexpr UINT kTitleCaptionId = 1043;
constexpr UINT kLocationButtonId = 1013;
constexpr UINT kReferencesButtonId = 1015;
constexpr UINT kTitleLabelId = 1044;
constexpr UINT kStatusLabelId = 1045;
constexpr UINT kButton1046Id = 1046;

// The text of a field of the table's loaded record; empty when the table lacks the field.
CString FieldText(CTeskTable& table, const char* field)
{
    const int f = table.GetFieldIndex(field);
    if (f < 0) return CString();
    return CString(table.GetText(table.GetValueAt(table.GetValuePos(f)), 1));
}

// A text longer than 4 characters loses a ".000" ending.
CString DropThousandths(const CString& text)
{
    // "1500.000" becomes "1500" and "12.500" stays as it is. The length test leaves a bare ".000"
    // alone, so the result is never empty for a text that was not.
    if (text.GetLength() > 4 && text.Right(4) == ".000") return text.Left(text.GetLength() - 4);
    return text;
}

// "wall / frame": the two parts, blanks trimmed; FALSE for a text without '/'.
BOOL SplitCombination(const CString& text, CString& wall, CString& frame)
{
    // Cuts at the first slash, so "Brick / Steel / X" gives "Brick" and "Steel / X". Either part
    // may come out empty, and on FALSE neither output is touched.
    const CString t = TrimSpaces(text);
    const int slash = t.Find('/');
    if (t.IsEmpty() || slash < 0) return FALSE;
    wall = TrimSpaces(t.Left(slash));
    frame = TrimSpaces(t.Mid(slash + 1));
    return TRUE;
}

// Letters and digits only: a model code that may name a picture file.
bool IsPlainCode(const CString& code)
{
    // The code becomes part of a path in ShowModelImage, so a dot, a blank or a separator rules it
    // out, as does an empty code.
    if (code.IsEmpty()) return false;
    for (int i = 0; i < code.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// With nothing selected GetCurSel is negative and the result is empty. The text comes from the
// list entry, not from the combo's window text.
CString SelectedText(CComboBox* combo)
{
    CString text;
    const int index = combo->GetCurSel();
    if (index >= 0) combo->GetLBText(index, text);
    return text;
}

}  // namespace

// Sets the sheet's own option and the control's frozen rows together so the two agree; the control
// may not exist yet, in which case only the option is set.
void SetHeaderRows(CSpreadSheet& grid, long rows)
{
    grid.SetOption107(rows);
    if (grid::GridControl* control = grid.GetControl()) control->SetFrozenRows(rows);
}

// Fills in what CViewer needs to run this view: the table object, file names, captions and the
// cost column range. The matrix file itself is opened later, in OpenTables.
CModel::CModel()
{
    SetTable(&m_matrixTable);
    InitGridTemplateName("DontLoadThis");
    m_nMinColumns = kModelColumns;
    m_bStyleFirstRow = FALSE;
    m_strMasterCostList = "Master.ADL";
    m_strProjectCostList = "Default.MDL";
    m_strExportName = "Exp_MD.xlsx";
    m_strCostListFilter = "Model DataList Files (*.mdl)|*.mdl||";
    m_strCostListExt = "mdl";
    m_nFirstCostColumn = 5;
    m_nLastCostColumn = 7;
    m_strIndexTable = "SFCMIndx.tsk";
    m_nKeyColumn = 1;
    m_strTitleCaption = "All Division 18 Costs";
    m_strLocationCaption = "National Average Costs";
    m_strDivision = "18";
    // Stays -1 until SetTitles supplies a wage type. DefineColumns tests only for 3, so -1 selects
    // the field names without a suffix.
    m_nWageType = -1;
    m_strAllRefsMenuFile = "MdAllRef.mnu";
    m_strRefTable = "RefModel.tsk";
    m_strRefPdfFolder = "PDF/Models/RefPDF/";
    m_strMiscPdfFolder = "PDF/Model/MISC/";
    m_strSettingsPrefix = "Division 18";
    m_bCostListHidden = TRUE;
    m_bCostListReportFirst = TRUE;
    m_nCostListMenu = 7022;
    m_titleLabel.SetFontAndColors("MS Sans Serif", 120, TRUE, theSettings.m_crCaption1Text, theSettings.m_crTheme);
    m_statusLabel.SetFontAndColors("MS Sans Serif", 100, TRUE, theSettings.m_crCaption2Text, theSettings.m_crTheme);
}

CModel::~CModel() = default;

// ---- activation ----------------------------------------------------------------------------------------------

BOOL CModel::Activate(BOOL active)
{
    // Additive quantities are read when the view becomes active and stored when it stops being
    // active, in both cases ahead of the base class call.
    if (active) {
        LoadAdditiveQuantities();
        return CViewer::Activate(TRUE);
    }
    SaveAdditiveQuantities();
    return CViewer::Activate(FALSE);
}

// ---- tables and grid -----------------------------------------------------------------------------------------

BOOL CModel::DefineColumns()
{
    // Lays out the grid columns in blocks: 1-6 codes and descriptions, 7-17 totals, 18-28
    // material, 29-39 installation, 40 the wall and frame text. SetCellText and OpenTables use
    // these positions as literal numbers, so a shift here has to be repeated there.
    ClearColumns();
    // Wage type 3 reads other fields for totals and installation, such as "col1_ap_opn" instead of
    // "col1_ap". Material fields carry no suffix and are the same for every wage type.
    const bool openShop = m_nWageType == 3;
    const char* suffix = openShop ? "_opn" : "";
    auto add = [this](const CString& field, int gridColumn) {
        // Grid columns count from 1 and the index array from 0, hence the minus one.
        m_columnIndexes[gridColumn - 1] = AddColumn(field, field, static_cast<BYTE>(gridColumn));
    };
    add("bldg_code", 1);
    add("row_seq_no", 2);
    add("format_code", 3);
    add("model_code", 4);
    add("desc1", 5);
    add("desc2", 6);
    CString field;
    for (int i = 1; i <= kModelAreaCount; ++i) {
        field.Format("col%d_ap%s", i, suffix);
        add(field, 6 + i);
    }
    for (int i = 1; i <= kModelAreaCount; ++i) {
        field.Format("mat%d_ap", i);
        add(field, 17 + i);
    }
    for (int i = 1; i <= kModelAreaCount; ++i) {
        field.Format("ins%d_ap%s", i, suffix);
        add(field, 28 + i);
    }
    add("bldg_desc", 40);
    m_nColumnCount = kModelColumns;
    m_bHeadersApplied = FALSE;
    return TRUE;
}

BOOL CModel::OpenTables()
{
    CWaitCursor wait;
    m_bRefillPending = FALSE;
    // Has to come before LoadBuildingDescription: until then m_description, from which
    // AdditivesSection takes its code, still belongs to the model being left, even though
    // m_modelCode may already name the new one.
    SaveAdditiveQuantities();

    // An already loaded matrix is kept and only selected anew, unless a reload is pending.
    if (m_matrixTable.m_recordSet.GetCount(0) == 0 || m_bReloadPending)
        OpenDisplayedTable(m_strDataPath + "Sfcmmtrx.tsk");
    if (!HasGrid()) return 0;

    // Where the user was, for a reopen that keeps it (a new location).
    const BOOL keepPlace = m_bKeepPlace;
    // The request holds for one opening only; the local copy carries it to the end of the method.
    m_bKeepPlace = FALSE;
    const long keptColumn = m_pGrid->GetActiveCol();
    const long keptRow = m_pGrid->GetActiveRow();

    linecache::DefineColumnsForWage(*this, s_nDefinedWageMode);
    if (m_strZipPrefix != s_strFactorZipPrefix || m_bReloadPending) {
        s_strFactorZipPrefix = m_strZipPrefix;
        m_locationFactors.Load(m_strZipPrefix, m_strDataPath + "AssmCCI.tsk");
    }
    // The factors must be set before the fill, because SetCellText applies them to each cost as
    // the cell is written.
    m_materialFactor = m_locationFactors.GetFactor(FactorMaterial, "100");
    m_installationFactor = m_locationFactors.GetFactor(FactorInstallation, "100");
    m_totalFactor = m_locationFactors.GetFactor(FactorTotal, "100");

    SetModelCaptions(m_strTitleCaption);
    BuildModelOutline();
    LoadBuildingDescription(m_modelCode);
    // Repeated because the two labels show the type and description from m_description, which has
    // just been replaced.
    SetModelCaptions(m_strTitleCaption);

    m_matrixTable.SelectAll(1);
    SelectEqual(m_matrixTable, "bldg_code", m_modelCode, TeskSelectNew);
    // Counts this model's records. The first one supplies the heading in row 0, so one fewer
    // remains for the rows below.
    const long records = m_matrixTable.m_recordSet.GetCount(0);

    CSpreadSheet& g = *m_pGrid;
    {
        // The block limits the hider's lifetime: it is destroyed before the picture, the combos
        // and the current cell are dealt with.
        CGridHider hider;
        hider.Hide(GridWnd());
        // Cells are read back after they are written, by SetCellText for the installation costs
        // and by the combo loop over all rows, so the rows are filled here at once.
        DisableVirtualMode();
        g.SetBlockMode(FALSE);
        g.SetCol(0);
        g.SetRow(0);
        g.SetColHidden(TRUE);
        // Hidden columns are still filled, and other code depends on their text: column 3 decides
        // a border in SetCellText, and column 40 feeds the combos and SelectRowFromCombos.
        for (long c : {1L, 2L, 3L, 4L, 16L, 17L, 40L}) SetColumnVisible(c, FALSE, TRUE);
        for (long c = 18; c <= 39; ++c) SetColumnVisible(c, FALSE, TRUE);
        // With 12 records row 0 takes the first and the grid gets 11 rows; with none the count
        // stays at 0 instead of turning negative.
        SetGridRowCount(std::max(records - 1, 0L));
        SetHeaderRows(g, 1);
        g.SetOption27(6);
        SetModelCaptions(m_strTitleCaption);
        g.SetRedraw(FALSE);
        g.SetRowData(0, -1);
        // Emptied first, since writing column 17 of row 0 sets it again.
        m_strLastAreaField.Empty();
        SeekRecord(1);
        DisplayRow(0);
        FillRows(1, records - 1, 1, FALSE);

        // Borders of the description cells, the two caption texts and the bold caption of row 1.
        auto borderBlock = [&g](long c1, long r1, long c2, long r2, short sides) {
            // The block flag is set only for a range of more than one cell: (1,1)-(6,1) is a
            // block, (6,2)-(6,2) is not.
            CCellFormat format;
            format.m_nCol = c1;
            format.m_nRow = r1;
            format.m_nCol2 = c2;
            format.m_nRow2 = r2;
            format.m_bBlock = c1 != c2 || r1 != r2;
            format.m_bBorder = TRUE;
            format.m_nBorderSides = sides;
            format.m_nBorderStyle = 1;
            format.m_crBorder = theSettings.m_crGridLine;
            format.Apply(&g);
        };
        // Applied after the fill, because SetCellText gives these same cells borders of its own
        // and would otherwise have the last word.
        borderBlock(1, 1, 6, 1, 15);
        borderBlock(6, 2, 6, 2, 15);
        borderBlock(5, 2, 5, 2, 7);
        // The two captions replace what the records put into column 5 of rows 0 and 1, so they too
        // must follow the fill.
        g.SetBlockMode(FALSE);
        g.SetCol(5);
        g.SetRow(0);
        g.SetText("Exterior Wall Type");
        g.SetRow(1);
        g.SetText("& Structural System");
        CCellFormat bold;
        bold.m_nCol = 5;
        bold.m_nRow = 1;
        bold.m_nCol2 = 6;
        bold.m_nRow2 = 1;
        bold.m_bBlock = TRUE;
        bold.m_bBold = TRUE;
        bold.Apply(&g);

        // Widths are set once the captions are in place. Columns that are hidden, such as 16 and
        // 17, are passed over.
        for (long c = 5; c <= 17; ++c) {
            g.SetBlockMode(FALSE);
            g.SetCol(c);
            g.SetRow(0);
            if (!g.GetColHidden()) g.SetColWidth(c, g.GetOption218(c));
        }
        g.SetRedraw(TRUE);
        m_bReloadPending = FALSE;
    }
    ShowModelImage();

    if (m_wallCombo && m_frameCombo && m_wallCombo->GetSafeHwnd() && m_frameCombo->GetSafeHwnd()) {
        // Each wall and each frame is listed once: "Brick / Steel" and "Brick / Wood" give one
        // wall and two frames. Rows whose column 40 holds no slash add nothing.
        m_wallCombo->ResetContent();
        m_frameCombo->ResetContent();
        for (long r = 1; r <= g.GetMaxRows(); ++r) {
            CString wall, frame;
            if (!SplitCombination(GetCellText(40, r), wall, frame)) continue;
            if (m_wallCombo->FindStringExact(-1, wall) < 0) m_wallCombo->AddString(wall);
            if (m_frameCombo->FindStringExact(-1, frame) < 0) m_frameCombo->AddString(frame);
        }
    }
    if (m_modelNote && m_modelNote->GetSafeHwnd()) {
        CString note;
        // The story count is cut to a whole number, so "3.000" reads as 3 and a blank as 0, while
        // the height is printed as stored. GetString is needed because a CString object is not
        // what %s expects.
        note.Format("Costs in $ per Square Foot of gross floor area calculated for a %d story building with %s' story "
                    "height.",
                    std::atoi(TrimSpaces(m_description.stories)), TrimSpaces(m_description.storyHeight).GetString());
        m_modelNote->SetWindowText(note);
    }

    // The old cell is pulled into the cost area, so a cursor in column 3 moves to column 7. At
    // least two rows are required, because std::clamp is undefined when its upper bound lies below
    // the lower one.
    if (keepPlace && g.GetMaxRows() >= 2) {
        MakeCellCurrent(std::clamp(keptColumn, 7L, 17L), std::clamp(keptRow, 2L, g.GetMaxRows()));
    } else {
        long column = 7, row = 2;
        // Two characters encode the starting cell. Digit '1' has code 49, so "11" gives column 49
        // - 42 = 7 and row 49 - 47 = 2, the same as the default; "35" gives column 9, row 6.
        if (m_description.position.GetLength() >= 2) {
            column = static_cast<unsigned char>(m_description.position[0]) - 42;
            row = static_cast<unsigned char>(m_description.position[1]) - 47;
        }
        MakeCellCurrent(column, row);
        ShowColumnArea(-1);
    }

    // Both calls come after LoadBuildingDescription, so m_description already holds the new model.
    BuildAdditivesGrid();
    LoadAdditiveQuantities();
    if (CWnd* grid = GridWnd()) grid->SetFocus();
    // The record count serves as the result: nonzero when the model has records, 0 when its code
    // matches none.
    return static_cast<BOOL>(records);
}

BOOL CModel::SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row, CCellFormat* format)
{
    // Changes the text in place and fills the format, then leaves the writing to the base class.
    // Row 0 never touches the format, but row 1 up to column 17 and the body rows from column 5 to
    // 39 write to it without a test, so it must not be null there.
    if (!HasGrid() || !text) return FALSE;
    CSpreadSheet& g = *m_pGrid;
    g.SetBlockMode(FALSE);
    g.SetRow(row);
    g.SetCol(gridColumn);
    g.SetOption64(TRUE);
    // For an installation column, c - 22 is the total and c - 11 the material of the same area:
    // for 29 these are columns 7 and 18, so 120.50 and 45.25 leave 75.25. Both cells were factored
    // when written, so the difference gets no factor. This works only while columns are written
    // from left to right.
    const int c = gridColumn;

    // Installation: the shown total minus the shown material of the row (both written before it).
    if (c >= 29 && c <= 39)
        text->Format("%14.2f", ParseNumber(GetCellText(c - 22, row)) - ParseNumber(GetCellText(c - 11, row)));

    if (row == 0) {
        if (c < 17) {
            if (c < m_columnHeaders.GetSize()) m_columnHeaders[c] = *text;
        } else {
            // The heading's own text has to be saved before the next statement replaces it with a
            // stored one.
            if (c == 17) m_strLastAreaField = *text;
            if (c - 1 < m_columnHeaders.GetSize()) *text = m_columnHeaders[c - 1];
        }
    } else if (row == 1) {
        if (c > 17) {
            *text = " ";
        } else {
            // Row 1 is a second heading line: bold, fully set apart from the costs, and with whole
            // values shown without their decimals.
            format->m_bBorder = TRUE;
            format->m_nBorderSides = 15;
            format->m_nBorderStyle = 1;
            format->m_bBold = TRUE;
            format->m_bOption168 = TRUE;
            format->m_nOption168 = 2;
            *text = DropThousandths(*text);
        }
    } else {
        // The first body row gets an extra border applied straight to the grid, apart from the
        // format that is handed to the base class below.
        if (row == 2) {
            CCellFormat top;
            top.m_nCol = c;
            top.m_nRow = row;
            top.m_bBorder = TRUE;
            top.m_nBorderSides = 7;
            top.m_nBorderStyle = 1;
            top.Apply(&g);
        }
        if (c == 5 || c == 6) {
            // Border value 3 is 11 without the bit 8, so a column 5 cell in an "A3" row goes
            // without one of the sides that the others have. Column 3 must be written before
            // column 5 for this to work.
            const bool openBottom = c == 5 && GetCellText(3, row) == "A3";
            format->m_bBorder = TRUE;
            format->m_nBorderSides = openBottom ? 3 : 11;
            format->m_nBorderStyle = 1;
            format->m_bOption168 = TRUE;
            format->m_nOption168 = 0;
        } else if (c >= 7 && c <= 39) {
            if (c <= 28) {
                // Columns 7-17 take the total factor and 18-28 the material factor. The formatted
                // cost is parsed back to a number so that it can be printed with two decimals.
                const double factor = c <= 17 ? m_totalFactor : m_materialFactor;
                text->Format("%14.2f", ParseNumber(FormatCostText(*text, factor, TRUE, FALSE)));
            }
            if (text->Find('.') < 0) {
                text->TrimRight();
                *text += ".00";
            }
            *text += "  ";
            format->m_bOption168 = TRUE;
            format->m_nOption168 = 1;
            format->m_bBorder = TRUE;
            format->m_nBorderSides = 12;
            format->m_nBorderStyle = 1;
        }
    }
    return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);
}

void CModel::FormatRow(long record, long row, CCellFormat* format)
{
    // Without a format there is nothing to set, and the base class is not called either. Otherwise
    // the border is filled in first so that the base class receives it.
    if (!format) return;
    format->m_bBorder = TRUE;
    format->m_nBorderSides = 3;
    format->m_nBorderStyle = 1;
    format->m_crBorder = theSettings.m_crGridLine;
    CViewer::FormatRow(record, row, format);
}

BOOL CModel::GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                                int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                                BOOL* bold, UINT* drawFlags)
{
    // Column 1 only gets a larger font. Columns 2 and 5 keep their text as it is, and the others
    // lose a ".000" ending. The font size and text pointers may be null.
    if (column == 1) {
        if (fontSize) *fontSize = 12.0f;
    } else if (column != 2 && column != 5 && text) {
        *text = DropThousandths(*text);
    }
    return TRUE;
}

// Moves nothing and ignores both arguments; it only reports whether there is a grid with defined
// columns.
BOOL CModel::SelectRow(long row, BOOL force) { return HasGrid() && m_columnFields.GetSize() > 0; }

// ---- outline, description, captions --------------------------------------------------------------------------

BOOL CModel::BuildModelOutline()
{
    const CString mix = GetTitleMixId();
    if (mix == s_strOutlineTitleMix && !m_bReloadPending) return TRUE;
    s_strOutlineTitleMix = mix;
    m_indexOutline.RemoveAll();
    m_indexOutline.m_nBreakEvery = 16;
    CTeskTable table;
    if (!table.Open((m_strDataPath + "SfcmDesc.tsk").str())) return FALSE;
    table.SelectAll(1);
    CString previous;
    bool first = true;
    // FindNext starts from -1 and returns a negative number after the last selected record; a
    // record that fails to load is skipped.
    for (int n = table.m_recordSet.FindNext(-1); n >= 0; n = table.m_recordSet.FindNext(n)) {
        if (!table.LoadRecord(n)) continue;
        const CString type = FieldText(table, "bldg_type");
        const CString code = FieldText(table, "bldg_code");
        const CString text = FieldText(table, "bldg_desc");
        // A level 0 heading is added whenever the type differs from the record before, so models
        // of one type must be adjacent: A, A, B gives two headings, but A, B, A gives three. The
        // first flag ensures a heading even when the first type is empty and so equals the initial
        // previous value.
        if (first || type != previous) m_indexOutline.AddEntry(0, std::atoi(code), type, type, n);
        first = false;
        previous = type;
        m_indexOutline.AddEntry(1, std::atoi(code), code, text, n);
    }
    return TRUE;
}

void CModel::LoadBuildingDescription(LPCTSTR code)
{
    // Cleared up front, so a table that does not open or a code that is not found leaves empty
    // fields and not those of the previous model.
    m_description = CBuildingDescription();
    for (CString& reference : m_references) reference.Empty();
    CTeskTable table;
    if (table.Open((m_strDataPath + "SfcmDesc.tsk").str())) {
        SelectEqual(table, "bldg_code", code, TeskSelectNew);
        if (table.GoToSelected(1) >= 0) {
            m_description.code = FieldText(table, "bldg_code");
            m_description.description = FieldText(table, "bldg_desc");
            m_description.stories = FieldText(table, "bldg_stories");
            m_description.storyHeight = FieldText(table, "bldg_stories_hgt");
            m_description.partitionDensity = FieldText(table, "bldg_part_density");
            m_description.partitionHeight = FieldText(table, "bldg_part_hgt");
            m_description.doorDensity = FieldText(table, "bldg_door_density");
            m_description.architecturalFees = FieldText(table, "bldg_arch_fees");
            m_description.position = FieldText(table, "bldg_position");
            m_description.standardArea = FieldText(table, "bldg_area_std");
            m_description.standardPerimeter = FieldText(table, "bldg_perimeter_std");
            m_description.type = FieldText(table, "bldg_type");
            // The first field has no number, so it is read apart; fields 2 to 8 go to indexes 1 to
            // 7.
            m_references[0] = FieldText(table, "CircleRefNum");
            CString name;
            for (int i = 2; i <= 8; ++i) {
                name.Format("CircleRefNum%d", i);
                m_references[i - 1] = FieldText(table, name);
            }
        }
    }
    // A fixed value, not read from the table, and set even when no description was found.
    m_description.generalConditions = "15";
}

BOOL CModel::SetModelCaptions(LPCTSTR title, int divisionNumber)
{
    // Stored even without a grid, so the next OpenTables can show it.
    m_strTitleCaption = title;
    if (!HasGrid()) return FALSE;
    if (m_buttons[0].GetSafeHwnd()) {
        // A button takes a single ampersand as a shortcut mark, so the title's ampersands are
        // escaped to appear as text.
        m_buttons[0].SetWindowText(EscapeAmpersands(title));
        m_buttons[0].Invalidate();
    }
    if (m_titleLabel.GetSafeHwnd()) m_titleLabel.SetWindowText(m_description.type);
    if (m_statusLabel.GetSafeHwnd()) m_statusLabel.SetWindowText(m_description.description);
    return TRUE;
}

// ---- cells, rows and combos ----------------------------------------------------------------------------------

void CModel::MakeCellCurrent(long column, long row)
{
    // Drawing is switched on for the move and afterwards put back to what the caller had, so the
    // method can be used inside a stretch with drawing off.
    if (!HasGrid()) return;
    CSpreadSheet& g = *m_pGrid;
    const BOOL redraw = g.GetRedraw();
    g.SetBlockMode(FALSE);
    g.SetRedraw(TRUE);
    g.SetCol(column);
    g.SetRow(row);
    // A cell in full view stays where it is (the grid scrolls no further than its last row needs).
    if (!g.IsCellVisible(column, row, FALSE)) g.SetAction(1);
    g.SetAction(0);
    g.SetGoToPosition(3);
    g.SetRedraw(redraw);
    ResetScrollState();
}

void CModel::SelectRowFromCombos(int frameChanged)
{
    if (!HasGrid() || !m_wallCombo || !m_frameCombo || !m_wallCombo->GetSafeHwnd() || !m_frameCombo->GetSafeHwnd())
        return;
    const CString wallText = SelectedText(m_wallCombo);
    const CString frameText = SelectedText(m_frameCombo);
    const long rows = m_pGrid->GetMaxRows();
    // The first row matching both combos wins and ends the search. Failing that, the first row
    // matching the combo just changed is taken: with "Brick / Steel" in row 2 and no "Brick /
    // Wood", choosing Brick while the frame says Wood lands on row 2.
    long both = -1, one = -1;
    for (long r = 1; r <= rows && both < 0; ++r) {
        CString wall, frame;
        if (!SplitCombination(GetCellText(40, r), wall, frame)) continue;
        if (wall == wallText && frame == frameText) both = r;
        else if (one < 0 && (frameChanged ? frame == frameText : wall == wallText)) one = r;
    }
    long row = both >= 0 ? both : one;
    // Nothing matched: go to row 2, the first body row, or to the last row when the grid has
    // fewer.
    if (row < 0) row = rows <= 2 ? rows : 2;
    MakeCellCurrent(m_pGrid->GetActiveCol(), row);
}

void CModel::ShowModelImage()
{
    if (!m_modelPicture || !m_modelPicture->GetSafeHwnd()) return;
    // Hidden first, so an unsuitable code or an absent file does not leave the previous model's
    // picture on view.
    m_modelPicture->ShowWindow(SW_HIDE);
    if (!IsPlainCode(m_modelCode)) return;
    const CString path = m_strDataPath + "Images/Models/Small/" + m_modelCode + ".bmp";
    if (!FileExists(path) || !m_modelPicture->LoadImage(path, TRUE)) {
        m_modelPicture->ShowWindow(SW_HIDE);
        return;
    }
    // Only the position changes; the zero width and height are ignored because of SWP_NOSIZE.
    m_modelPicture->SetWindowPos(static_cast<const CWnd*>(nullptr), 2, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_modelPicture->ShowWindow(SW_SHOW);
}

// ---- navigation ----------------------------------------------------------------------------------------------

BOOL CModel::FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly)
{
    // "SUMMARY" in any letter case goes back to the cost list; any other key is taken as a model
    // code. The remaining arguments are ignored, and TRUE is returned even if the model has no
    // records.
    if (!HasGrid()) return FALSE;
    CString code = key ? key : "";
    CString upper = code;
    upper.MakeUpper();
    if (upper == "SUMMARY") return RestoreFromCostList();
    OpenModel(code);
    return TRUE;
}

void CModel::OpenModel(const CString& key)
{
    CString code = key;
    // Longer keys are cut and shorter ones replaced, not padded: "0451" opens "045", while "12" or
    // an empty key opens "001".
    if (code.GetLength() > 3) code = code.Left(3);
    if (code.GetLength() < 3) code = "001";
    m_modelCode = code;
    OpenTables();
}

BOOL CModel::GoToRecord(long record)
{
    // The linked controls follow only a move that the base class reports as done, yet the caller
    // gets TRUE either way.
    if (CViewer::GoToRecord(record)) UpdateLinkedControls(-1, 1.0);
    return TRUE;
}

BOOL CModel::ShowOutlineAtCursor(LPCTSTR key)
{
    // The menu opens at the mouse position, so the coordinates given to the ShowIndexMenu
    // overrides are not used. A null or empty key is passed on as null.
    CWaitCursor wait;
    POINT p{};
    GetCursorPos(&p);
    CWnd* parent = HasGrid() ? GridWnd()->GetParent() : nullptr;
    const CString k = key ? key : "";
    // A building type is only a heading of its models: no item picks it.
    return ShowIndexMenu(p.x, p.y, parent, k.IsEmpty() ? nullptr : k.GetString(), FALSE);
}

BOOL CModel::ShowIndexMenuAll(int x, int y)
{
    // Quantities are stored before the menu appears, since a pick there can switch to another
    // model.
    SaveAdditiveQuantities();
    if (HasGrid()) ShowOutlineAtCursor("");
    return TRUE;
}

BOOL CModel::ShowIndexMenuDivision(int x, int y)
{
    SaveAdditiveQuantities();
    // Same menu as ShowIndexMenuAll, but with the current model's code as the key.
    if (HasGrid()) ShowOutlineAtCursor(m_modelCode);
    return TRUE;
}

BOOL CModel::ShowIndexMenuSection(int x, int y, long row) { return ShowIndexMenuAll(x, y); }

BOOL CModel::SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen)
{
    const CString code = m_modelCode;
    m_openTitles.Copy(titles);
    // Only the first wage type counts; an empty list gives 0, which DefineColumns treats like any
    // value other than 3.
    m_nWageType = wageTypes.GetSize() > 0 ? std::atoi(wageTypes[0]) : 0;
    m_strTitleCaption = "Book Title";
    // Marks the grid as out of date until OpenTables runs, which happens here only when a reopen
    // is requested.
    m_bRefillPending = TRUE;
    if (!HasGrid()) return FALSE;
    return reopen ? FindLine(code, nullptr, FALSE, FALSE) : TRUE;
}

BOOL CModel::SetLocation(LPCTSTR zipPrefix, BOOL reopen)
{
    m_strZipPrefix = zipPrefix ? zipPrefix : "";
    m_bRefillPending = TRUE;
    if (reopen) {
        // A new location reprices the matrix where the user is.
        m_bKeepPlace = TRUE;
        OpenTables();
        // OpenTables clears the flag itself, but not when it returns early for want of a grid;
        // clearing it here keeps the request from reaching a later opening.
        m_bKeepPlace = FALSE;
        if (HasGrid()) SelectRow(m_pGrid->GetActiveRow(), FALSE);
    }
    return TRUE;
}

BOOL CModel::ShowReferences(int x, int y, long row, BOOL show)
{
    // Builds the menu from the model's up to eight references, whichever row was given; the show
    // argument is ignored and TRUE is passed on.
    m_lineOutline.RemoveAll();
    for (int i = 0; i < 8; ++i) {
        if (m_references[i].IsEmpty()) continue;
        CString text = m_references[i];
        const CString key = KeepAlphanumeric(m_references[i], 0, 8);
        // The full reference list is loaded on first need, so a model without references never
        // triggers it. A key that is not in the list shows the reference's raw text.
        if (m_allRefsOutline.GetCount() == 0) LoadAllReferences();
        const int found = m_allRefsOutline.FindByKey(key);
        if (found >= 0) text = m_allRefsOutline.GetText(found);
        m_lineOutline.AddEntry(0, i, key, text, -1);
    }
    // A placeholder entry keeps the menu from being empty.
    if (m_lineOutline.GetCount() == 0)
        m_lineOutline.AddEntry(0, 100, "None", "There are no references for this Model", -1);
    return CViewer::ShowReferences(x, y, row, TRUE);
}

BOOL CModel::ShowTips(int x, int y, long row)
{
    // Borrows the reference menu: the outline is replaced by a single tip entry and shown the same
    // way.
    m_lineOutline.RemoveAll();
    m_lineOutline.AddEntry(0, 110, "TipOfTheDay", "Tip of the Day", -1);
    return CViewer::ShowReferences(x, y, row, TRUE);
}

// These overrides do nothing on purpose of the class's own behavior: crew, graphic, double click,
// button cells and bar sizing do not reach the base class versions.
BOOL CModel::ShowCrew(int x, int y, long row) { return TRUE; }
BOOL CModel::ShowGraphic(int x, int y, long row) { return TRUE; }
void CModel::OnGridDblClick(long column, long row) {}
BOOL CModel::IsButtonCell(long column) { return FALSE; }
void CModel::OnButtonCellClick(long column) {}
void CModel::OnBarSize(CColoredDialogBar* bar, UINT type, int cx, int cy) {}

// ---- bars ----------------------------------------------------------------------------------------------------

BOOL CModel::BindButtons(CWnd* bar)
{
    // A null bar is accepted and binds nothing. The array positions matter: SetModelCaptions
    // writes the title to button 0, and ReferencesButton hands out button 2.
    if (!bar) return TRUE;
    m_buttons[0].SubclassWithColors(kTitleCaptionId, bar, 0, nullptr);
    m_buttons[1].SubclassWithColors(kLocationButtonId, bar, 0, nullptr);
    m_buttons[2].SubclassWithColors(kReferencesButtonId, bar, 0, nullptr);
    m_titleLabel.SubclassDlgItem(kTitleLabelId, bar);
    m_statusLabel.SubclassDlgItem(kStatusLabelId, bar);
    m_buttons[3].SubclassWithColors(kButton1046Id, bar, 0, nullptr);
    return TRUE;
}

CColoredButton* CModel::ReferencesButton() { return &m_buttons[2]; }

// ---- CostList columns ----------------------------------------------------------------------------------------

int CModel::GetCostListUnitColumn() { return 4; }

int CModel::GetCostListNoteColumn() { return 11; }

BOOL CModel::GetCostListColumnWidths(CWordArray& widths)
{
    // Cleared first, so an array that is passed in again does not grow; five widths are returned.
    widths.RemoveAll();
    for (WORD w : {80, 9, 14, 14, 14}) widths.Add(w);
    return TRUE;
}

CString CModel::ParametersSection() const
{
    // For code "045" this starts "ModelParamsFor 045 Release ", followed by the release number, so
    // each model and release has its own section. The code is empty when no description was found.
    return "ModelParamsFor " + m_description.code + " Release " + theSettings.m_strReleaseNumber;
}

CString CModel::AdditivesSection() const
{
    // Follows m_description and not m_modelCode, so the name changes only once
    // LoadBuildingDescription has run.
    return "ModelAdditiveQtyFor " + m_description.code + " Release " + theSettings.m_strReleaseNumber;
}

CString CModel::CostListReleaseText()
{
    // Release "0" is shown as "1997"; the section names above keep the plain "0".
    return theSettings.m_strReleaseNumber == "0" ? CString("1997") : theSettings.m_strReleaseNumber;
}
