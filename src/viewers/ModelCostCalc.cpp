// CModel: the cost controls of the model CostCalc bar, the typed floor area and the interpolation between
// the floor-area columns, with the common additives added in.
#include "viewers/Model.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "viewer/SpreadSheet.h"
#include "viewers/ModelCosts.h"

namespace {

constexpr UINT kQuantityEditId = 6050;
// The seven linked controls: per S.F. total, material and installation, the same times the area, and the
// general description.
struct LinkSpec {
    int column;
    UINT control;
    BOOL numeric;
};
// The position in this table is the index later given to SetLinkedControlText: 0 to 2 per S.F., 3
// to 5 for the whole area. The columns 7, 18 and 29 are just the start; UpdateLinkedControls moves
// the first six to the active area column, while the seventh stays on column 40.
constexpr LinkSpec kLinks[7] = {{7, 6984, FALSE},  {18, 1136, FALSE}, {29, 1137, FALSE}, {7, 1141, TRUE},
                                {18, 1139, TRUE}, {29, 1140, TRUE},  {40, 1057, FALSE}};

constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE;

// Rounds to cents in a zero-padded text of 14 characters: 123.456 becomes "00000000123.46".
CString Fixed2(double value)
{
    CString text;
    text.Format("%014.2f", value);
    return text;
}

// Clears a flag when it goes out of scope.
class CFlagGuard {
public:
    explicit CFlagGuard(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~CFlagGuard() { m_flag = FALSE; }
    // A copy would clear the flag at its own end, while the first guard's scope is still running.
    CFlagGuard(const CFlagGuard&) = delete;
    CFlagGuard& operator=(const CFlagGuard&) = delete;

private:
    BOOL& m_flag;
};

}  // namespace

// The edit is subclassed once, but the linked controls are cleared and added again at each call,
// so a second binding doesn't double them. The starting text "1" is a placeholder:
// UpdateLinkedControls replaces it with the floor area of the active column.
BOOL CModel::BindEditControls(CWnd* bar)
{
    if (!bar) return TRUE;
    if (!m_quantityEdit.GetSafeHwnd()) m_quantityEdit.SubclassDlgItem(kQuantityEditId, bar);
    if (m_quantityEdit.GetSafeHwnd()) m_quantityEdit.SetWindowText("1");
    ClearLinkedControls();
    for (const LinkSpec& link : kLinks) AddLinkedControl(link.column, bar, 0, link.control, link.numeric);
    return TRUE;
}

void CModel::ShowColumnArea(long column)
{
    if (!HasGrid() || !m_quantityEdit.GetSafeHwnd()) return;
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus->GetSafeHwnd() == m_quantityEdit.GetSafeHwnd()) return;
    if (column == -1) column = m_pGrid->GetActiveCol();
    CString text;
    text.Format("%.0f", ParseNumber(GetCellText(column, 0)));
    // The area comes straight from a column header, so the red mark is taken off before the edit
    // repaints.
    m_outOfRange = 0;
    m_quantityEdit.SetWindowText(text);
    m_quantityEdit.RedrawWindow(nullptr, nullptr, kRedrawNow);
}

// Works in layers, and their order matters. The base class fills the controls from the cells of
// one area column, an area between two columns overwrites them with interpolated costs, and the
// common additives are added to whichever result stands there. The floor area comes from the
// quantity edit; the quantity argument just helps to tell whether the user is typing.
BOOL CModel::UpdateLinkedControls(long row, double quantity)
{
    if (!HasGrid()) return FALSE;
    // The quantity edit reports every program write; the running update goes on with the new text.
    if (m_bInUpdate) return TRUE;
    CFlagGuard guard(m_bInUpdate);
    CSpreadSheet& g = *m_pGrid;

    long column = g.GetActiveCol();
    CWnd* focus = CWnd::GetFocus();
    const bool hasEdit = m_quantityEdit.GetSafeHwnd() != nullptr;
    // Only an area being typed may move the grid to another column. In other updates the active
    // column stays as it is.
    const bool typing = quantity == 1.0 && hasEdit && focus && focus->GetSafeHwnd() == m_quantityEdit.GetSafeHwnd();
    CString editText;
    if (hasEdit) m_quantityEdit.GetWindowText(editText);
    double area = ParseNumber(editText);
    // An area of 1 is the placeholder of BindEditControls, so the active column's area takes its
    // place and is read back.
    if (area == 1.0) {
        ShowColumnArea(-1);
        if (hasEdit) m_quantityEdit.GetWindowText(editText);
        area = ParseNumber(editText);
    }

    // The hidden column 17 repeats column 16's header; its own area is the header record's 11th field.
    double raw[kModelAreaCount];
    for (int i = 0; i < kModelAreaCount - 1; ++i)
        raw[i] = ParseNumber(TrimSpaces(GetCellText(kModelFirstAreaColumn + i, 0)));
    raw[kModelAreaCount - 1] = ParseNumber(m_strLastAreaField);
    const ModelAreas areas = MakeModelAreas(raw);

    if (typing) {
        const long chosen = ChooseAreaColumn(areas, area);
        m_outOfRange = IsAreaOutOfRange(areas, area) ? 1 : 0;
        m_quantityEdit.RedrawWindow(nullptr, nullptr, kRedrawNow);
        // The active cell follows the typed area. The local column must follow too, since the
        // links below are worked out from it.
        if (chosen != column) {
            MakeCellCurrent(chosen, g.GetActiveRow());
            column = chosen;
        }
    }
    // Material lies 11 and installation 22 columns to the right of the total: area column 9 leads
    // to 20 and 31. The size check covers a call before the controls are bound.
    if (m_linkColumns.GetSize() >= 6) {
        const long columns[6] = {column, column + 11, column + 22, column, column + 11, column + 22};
        for (int i = 0; i < 6; ++i) m_linkColumns[i] = static_cast<WORD>(columns[i]);
    }
    // Must come after the links have moved, as it fills the controls through them. It gets the
    // floor area as quantity, which gives the whole-area costs.
    CViewer::UpdateLinkedControls(row, area);
    m_interpolated = 0;

    const long cellRow = row == -1 ? m_nCurrentRow : row;
    if (m_wallCombo && m_frameCombo && m_wallCombo->GetSafeHwnd() && m_frameCombo->GetSafeHwnd()) {
        const CString text = TrimSpaces(GetCellText(40, cellRow));
        const int slash = text.Find('/');
        // Column 40 reads "wall / frame" and is split at the first slash. A part without an exact
        // match leaves its combo box unchanged.
        if (!text.IsEmpty() && slash >= 0) {
            const int wall = m_wallCombo->FindStringExact(-1, TrimSpaces(text.Left(slash)));
            if (wall >= 0) m_wallCombo->SetCurSel(wall);
            const int frame = m_frameCombo->FindStringExact(-1, TrimSpaces(text.Mid(slash + 1)));
            if (frame >= 0) m_frameCombo->SetCurSel(frame);
        }
    }

    AreaBracket bracket;
    if (FindAreaBracket(areas, area, &bracket)) {
        m_interpolated = 1;
        auto cell = [&](long c) { return ParseNumber(GetCellText(c, cellRow)); };
        // The bracket's indexes count area columns from 0, so index 2 means total column 9 and
        // material column 20. With totals of 100 and 96 and a ratio of 0.25 the cost is 100 + (96
        // - 100) * 0.25 = 99.
        const double tlo = cell(bracket.ilo + 7), thi = cell(bracket.ihi + 7);
        const double mlo = cell(bracket.ilo + 18), mhi = cell(bracket.ihi + 18);
        CString t = Fixed2(tlo + (thi - tlo) * bracket.ratio);
        CString m = Fixed2(mlo + (mhi - mlo) * bracket.ratio);
        // The costs go on from their rounded texts, so the whole-area figures are the area times
        // the cost shown. Installation is again the total less the material.
        const double T = ParseNumber(t), M = ParseNumber(m);
        SetLinkedControlText(0, FormatCostText(t, 1.0, TRUE, FALSE));
        SetLinkedControlText(1, FormatCostText(m, 1.0, TRUE, FALSE));
        SetLinkedControlText(2, FormatCostText(Fixed2(T - M), 1.0, TRUE, FALSE));
        SetLinkedControlText(3, FormatCostText(Fixed2(area * T), 1.0, TRUE, FALSE));
        SetLinkedControlText(4, FormatCostText(Fixed2(area * M), 1.0, TRUE, FALSE));
        SetLinkedControlText(5, FormatCostText(Fixed2(area * T - area * M), 1.0, TRUE, FALSE));
    }

    if (m_additivesGrid && m_additivesGrid->GetSafeHwnd()) {
        CSpreadSheet& a = *m_additivesGrid;
        a.SetBlockMode(FALSE);
        a.SetRow(1);
        a.SetCol(5);
        const double additives = ParseNumber(a.GetText());
        // Reads controls 3 and 4 back, so it has to follow the interpolation. A model total of
        // 1,000,000 with 50,000 of additives gives 1,050,000; over 10,000 S.F. the cost rises from
        // 100 to 105. With an area of 0 the per S.F. controls keep their values, which avoids a
        // division by zero.
        if (additives > 0.0) {
            a.SetCol(18);
            const double additiveMaterial = ParseNumber(a.GetText());
            const double total = ParseNumber(GetLinkedControlText(3)) + additives;
            const double material = ParseNumber(GetLinkedControlText(4)) + additiveMaterial;
            SetLinkedControlText(3, FormatCostValue(total, 1.0, TRUE, FALSE));
            SetLinkedControlText(4, FormatCostValue(material, 1.0, TRUE, FALSE));
            SetLinkedControlText(5, FormatCostValue(total - material, 1.0, TRUE, FALSE));
            if (area > 0.0) {
                SetLinkedControlText(0, FormatCostText(Fixed2(total / area), 1.0, TRUE, FALSE));
                SetLinkedControlText(1, FormatCostText(Fixed2(material / area), 1.0, TRUE, FALSE));
                SetLinkedControlText(2, FormatCostText(Fixed2((total - material) / area), 1.0, TRUE, FALSE));
            }
        }
    }

    CColoredButton* references = ReferencesButton();
    const COLORREF label = m_references[0].IsEmpty() ? theSettings.m_crNormalText : theSettings.m_crHighlight;
    // Repaints the button only when its color changes, as this runs at each update.
    if (references->m_crLabel != label) {
        references->m_crLabel = label;
        if (references->GetSafeHwnd()) references->Invalidate();
    }
    return TRUE;
}

void CModel::OnGridLeaveCell(long column, long row, long newColumn, long newRow, BOOL* cancel)
{
    // Columns up to 6 and rows 0 and 1 hold codes, texts and headers, so the active cell is kept
    // out of them. A new position of -1 names no cell and isn't refused.
    if (newColumn != -1 && newRow != -1 && (newColumn <= 6 || newRow <= 1)) {
        if (cancel) *cancel = TRUE;
        return;
    }
    // A move within the same column leaves a typed area alone; a new column brings its own.
    if (newColumn != column && newColumn != -1 && column != -1) {
        // The grid moves after this event: the update of the new column follows at the next idle pass.
        CFlagGuard guard(m_bInUpdate);
        ShowColumnArea(newColumn);
    }
    ResetScrollState();
    CViewer::OnGridLeaveCell(column, row, newColumn, newRow, cancel);
}

void CModel::OnBarCtlColor(CDC* dc, CWnd* control, UINT type)
{
    if (!dc || !control || !m_quantityEdit.GetSafeHwnd() || control->GetSafeHwnd() != m_quantityEdit.GetSafeHwnd())
        return;
    // Red for an area out of range goes before blue for an interpolated one. Otherwise the color
    // stays as the caller set it.
    if (m_outOfRange) dc->SetTextColor(RGB(255, 0, 0));
    else if (m_interpolated) dc->SetTextColor(RGB(0, 0, 255));
}
