/*
 * Shows the daily cost of a crew, or of a single trade, as a sheet built from three tables.
 * OnInitDialog creates the grid and has FillCrewGrid load the layout, find the members, let
 * FitMemberRows adjust the row count, and then price each member while adding up labour and
 * equipment. The totals row comes last, because its cost per labour hour needs the finished sums.
 * The file paths, key, wage name and crew count have to be set before the dialog opens, and a
 * failed fill closes it at once.
 */
#include "viewer/CrewLookupDlg.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "framework/Menu.h"
#include "framework/Resources.h"
#include "framework/WinApp.h"
#include "framework/core/Codepage.h"
#include "tables/TeskTable.h"
#include "viewer/GridPrint.h"
#include "viewer/SheetHelpers.h"
#include "viewer/TableText.h"

#include <cmath>
#include <vector>

BEGIN_MESSAGE_MAP(CCrewLookupDlg, CColoredDlg)
    ON_COMMAND(kCrewPrintCommand, &CCrewLookupDlg::OnFilePrint),
END_MESSAGE_MAP()

namespace {

constexpr long kFirstMemberRow = 5;
constexpr long kLayoutSpacerRow = 100;   // in the layout as loaded
// 95 rows, 5 to 99; the layout's totals stand right after the spacer, in row 101.
constexpr long kLayoutMemberRows = kLayoutSpacerRow - kFirstMemberRow;
constexpr short kActionDeleteRows = 5;
constexpr short kActionInsertRows = 7;

// The records whose field holds exactly text, in record order (the table's record set is replaced).
std::vector<int> SelectRecords(CTeskTable& table, LPCTSTR fieldName, const CString& text)
{
    // The record numbers are copied out because the next selection on the same table replaces its
    // record set. A trade lookup depends on this: its members come from the labour table, which is
    // searched again inside the member loop.
    std::vector<int> records;
    const int field = table.GetFieldIndex(fieldName);
    const int key = table.FindString(EncodeUtf8To1252(text), 1, false);
    // An unknown field or a text that the table does not hold gives an empty list, which callers
    // take as "not found".
    if (field < 0 || key < 0) return records;
    table.SelectByKey(TeskSelectNew, field, key);
    for (int r = table.m_recordSet.FindNext(-1); r >= 0; r = table.m_recordSet.FindNext(r)) records.push_back(r);
    return records;
}

CString Number(double value)
{
    CString text;
    text.Format("%f", value);
    return text;
}

}  // namespace

// The File menu of the crew sheet (and of the system components window, which shares it).
void RegisterCrewMenu()
{
    // The static initialiser runs once per process, so every further dialog reuses the menu
    // registered by the first.
    static const bool registered = [] {
        AfxRegisterMenu(kCrewMenuId,
                        {{"&File", {{"&Print ...", kCrewPrintCommand}, {nullptr, 0, MF_SEPARATOR}, {"&Close", IDCANCEL}}}});
        return true;
    }();
    (void)registered;
}

CCrewLookupDlg::CCrewLookupDlg(CWnd* pParent) : CColoredDlg(IDD, pParent)
{
    m_windowPosition.Init(this, TRUE, TRUE, "Crew Lookup", TRUE);
    RegisterCrewMenu();
}

CCrewLookupDlg::~CCrewLookupDlg() = default;

void CCrewLookupDlg::GetTablePaths(LPCTSTR dataPath, int wageType, CString& crew, CString& labor, CString& equip)
{
    static const char* const kTables[4][3] = {{"CrewSTD.tsk", "LaborSTD.tsk", "EquipSTD.tsk"},
                                              {"CrewMET.tsk", "LaborSTD.tsk", "EquipMET.tsk"},
                                              {"CrewRR.tsk", "LaborRR.tsk", "EquipSTD.tsk"},
                                              {"CrewOPN.tsk", "LaborOPN.tsk", "EquipSTD.tsk"}};
    // A wage type outside 0 to 3 falls back to the first row of files.
    const int row = wageType >= 0 && wageType < 4 ? wageType : 0;
    const CString folder(dataPath);
    // The names are appended as they are, so dataPath must end with its own separator.
    crew = folder + kTables[row][0];
    labor = folder + kTables[row][1];
    equip = folder + kTables[row][2];
    // Only wage type 2 has a substitute: without its own crew file the standard crews are used,
    // still priced with LaborRR.tsk. The existence test goes through ResolveUpdatedPath, while the
    // path handed back stays the unresolved one.
    if (row == 2 && !FileExists(ResolveUpdatedPath(crew))) crew = folder + "CrewSTD.tsk";
}

void CCrewLookupDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Text(pDX, 1049, m_strCrewFile);
    DDX_Text(pDX, 1050, m_strLaborFile);
    DDX_Text(pDX, 1051, m_strEquipFile);
    DDX_Control(pDX, 1035, m_grid);
    DDX_Text(pDX, 1052, m_strCrewKey);
}

BOOL CCrewLookupDlg::OnInitDialog()
{
    // The sheet fills the client area below the menu bar.
    CRect client;
    GetClientRect(&client);
    // Created before the base class call, whose data exchange binds control 1035 to m_grid.
    m_grid.Create("Grid", "crew", WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, this, 1035);
    CColoredDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    if (!FillCrewGrid()) {
        // Without data there is nothing to show, so the dialog ends here and the stored window
        // position is not applied.
        OnOK();
        return FALSE;
    }
    m_windowPosition.Restore();
    return TRUE;
}

BOOL CCrewLookupDlg::FillCrewGrid()
{
    // The layout must reach at least row 101, since FitMemberRows works from the fixed positions
    // of the spacer and the totals.
    if (!m_grid.GetSafeHwnd() || !m_grid.LoadFromFile("Master.crw") || m_grid.GetMaxRows() < kLayoutSpacerRow + 1) {
        AfxMessageBox("The crew sheet layout Master.crw could not be loaded.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    for (short item : {0, 6, 4}) {
        m_grid.SetOptionSelector(item);
        m_grid.SetSelectedOptionValue(2);
    }
    CTeskTable crewTable, laborTable, equipTable;
    if (!crewTable.Open(m_strCrewFile.str()) || !laborTable.Open(m_strLaborFile.str()) ||
        !equipTable.Open(m_strEquipFile.str()))
        return FALSE;

    // Codes are kept in upper case; a caller may pass one as its data holds it.
    m_strCrewKey.MakeUpper();
    std::vector<int> members = SelectRecords(crewTable, "CrewKey", m_strCrewKey);
    const bool trade = members.empty();
    // A key that is no crew is tried as a single trade, which then fills the sheet as its own
    // member with quantity 1.
    if (trade) members = SelectRecords(laborTable, "TradeKey", m_strCrewKey);
    const long n = static_cast<long>(members.size());
    if (n == 0) {
        AfxMessageBox("Can't locate the data for the desired crew?", MB_OK);
        return FALSE;
    }
    // Has to run before any member or total is written: only afterwards do the rows from 5 on
    // match the n members, with the totals in row n + 6.
    FitMemberRows(n);

    CString title = "Crew " + m_strCrewKey;
    if (!m_strWageName.IsEmpty()) title += " (" + m_strWageName + ")";
    // Cells are addressed column first, then row: this is column 1 of row 4.
    SheetSetCell(&m_grid, 1, 4, title);

    const int lookupField = crewTable.GetFieldIndex("LookupKey");
    const int quantityField = crewTable.GetFieldIndex("Quantity");
    const int descriptionField = crewTable.GetFieldIndex("Description");
    const int laborDescriptionField = laborTable.GetFieldIndex("Description");
    const int laborBareField = laborTable.GetFieldIndex("Barecost");
    const int laborOPField = laborTable.GetFieldIndex("O&PCost");
    const int equipBareField = equipTable.GetFieldIndex("BareCost");

    double laborHours = 0, totalBare = 0, totalOP = 0;
    double laborBare = 0, laborOP = 0, equipBare = 0, equipOP = 0;
    long laborRow = 0, equipRow = 0;
    for (long i = 0; i < n; ++i) {
        const long row = kFirstMemberRow + i;
        CString key = m_strCrewKey;
        CString quantityText = "1";
        if (!trade) {
            crewTable.GoToRecord(members[static_cast<size_t>(i)]);
            key = LoadedFieldText(crewTable, lookupField);
            quantityText = FormatCostText(LoadedFieldText(crewTable, quantityField), 1.0, TRUE, TRUE);
            SheetSetCell(&m_grid, 1, row, quantityText + " " + LoadedFieldText(crewTable, descriptionField));
        }
        // The quantity covers all crews: 2 labourers in each of 3 crews give q = 6.
        const double q = ParseNumber(quantityText) * m_nCrewCount;
        int kind = 0;
        if (key.GetLength() >= 5) {
            switch (key[4]) {
            case 'A': kind = 1; break;
            case 'O': kind = 2; break;
            case 'I': kind = 3; break;
            default: break;
            }
            if (kind != 0) key = key.Left(4);
        }

        const std::vector<int> labor = SelectRecords(laborTable, "TradeKey", key);
        if (!labor.empty()) {
            laborTable.GoToRecord(labor.front());
            // Keeps the first labour row, where the labour cost per hour is entered after the
            // loop.
            if (laborRow == 0) laborRow = row;
            if (trade) {
                CString count;
                count.Format("%d", m_nCrewCount);
                SheetSetCell(&m_grid, 1, row, count + " " + LoadedFieldText(laborTable, laborDescriptionField));
            }
            double b = ParseNumber(LoadedFieldText(laborTable, laborBareField));
            double base = 0, dailyBare = 0, dailyOP = 0;
            if (b != 0) {
                // The unadjusted rate is kept, because the O&P ratio below has to be taken from
                // the two table rates. A rate of 20 becomes 16 for kind 1, 22 for kind 2 and 20.50
                // for kind 3.
                base = b;
                if (kind == 1) b *= 0.8;
                else if (kind == 2) b += 2.00;
                else if (kind == 3) b += 0.50;
                // A day is 8 hours: a rate of 16 with q = 2 gives 256 a day and adds 16 labour
                // hours. Members without a bare rate add no hours.
                dailyBare = b * 8 * q;
                // Fractional members (a half labourer) work their share of the day.
                laborHours += 8 * q;
                totalBare += dailyBare;
                laborBare += dailyBare;
            }
            double o = ParseNumber(LoadedFieldText(laborTable, laborOPField));
            if (o != 0) {
                // The adjusted rate keeps the table's markup: with 20 bare and 30 O&P the ratio is
                // 1.5, so a bare rate lowered to 16 gives 24. When b is 0 the ratio is 1, which
                // avoids a division by zero.
                const double ratio = o / (b != 0 ? base : o);
                if (kind >= 1 && kind <= 3) o = b * ratio;
                dailyOP = o * 8 * q;
                totalOP += dailyOP;
                laborOP += dailyOP;
            }
            SheetSetCell(&m_grid, 2, row, Number(b));
            SheetSetCell(&m_grid, 3, row, Number(dailyBare));
            SheetSetCell(&m_grid, 4, row, Number(o));
            SheetSetCell(&m_grid, 5, row, Number(dailyOP));
        }
        if (!trade) {
            const std::vector<int> equipment = SelectRecords(equipTable, "EquipmentKey", key);
            if (!equipment.empty()) {
                equipTable.GoToRecord(equipment.front());
                // Overwritten by each equipment member, so the equipment cost per labour hour
                // lands in the row of the last one.
                equipRow = row;
                const double e = ParseNumber(LoadedFieldText(equipTable, equipBareField));
                double dailyBare = 0, dailyOP = 0;
                if (e != 0) {
                    // Equipment costs are already per day, so there is no factor of 8; O&P adds 10
                    // percent, rounded in steps of 0.05. A cost of 100 with q = 1 gives 100 bare
                    // and 110 O&P.
                    dailyBare = e * q;
                    dailyOP = RoundToStep(dailyBare * 1.1, 0.05);
                    totalBare += dailyBare;
                    totalOP += dailyOP;
                    equipBare += dailyBare;
                    equipOP += dailyOP;
                }
                SheetSetCell(&m_grid, 3, row, Number(dailyBare));
                SheetSetCell(&m_grid, 5, row, Number(dailyOP));
            }
        }
    }

    // Columns 7 and 8 hold costs per labour hour and stay unwritten for the members when there are
    // no hours. Labour of 256 over 16 hours shows 16.
    if (laborHours != 0) {
        if (laborRow != 0) {
            SheetSetCell(&m_grid, 7, laborRow, Number(laborBare / laborHours));
            SheetSetCell(&m_grid, 8, laborRow, Number(laborOP / laborHours));
        }
        if (equipRow != 0) {
            SheetSetCell(&m_grid, 7, equipRow, Number(equipBare / laborHours));
            SheetSetCell(&m_grid, 8, equipRow, Number(equipOP / laborHours));
        }
    }
    // The last row left by FitMemberRows: row 9 for three members.
    const long totalsRow = n + 6;
    if (laborHours != 0) {
        CString hours;
        // Members come in eighths, so the hours are whole; anything else shows its fraction.
        if (std::fabs(laborHours - std::round(laborHours)) < 1e-9)
            hours.Format("%d L.H., Daily Totals", static_cast<int>(std::lround(laborHours)));
        else
            hours.Format("%.2f L.H., Daily Totals", laborHours);
        SheetSetCell(&m_grid, 1, totalsRow, hours);
    }
    SheetSetCell(&m_grid, 3, totalsRow, Number(totalBare));
    SheetSetCell(&m_grid, 5, totalsRow, Number(totalOP));
    // With no labour hours the divisor is 1, so the totals row shows the plain daily sums instead
    // of dividing by zero.
    const double divisor = laborHours != 0 ? laborHours : 1.0;
    SheetSetCell(&m_grid, 7, totalsRow, Number((laborBare + equipBare) / divisor));
    SheetSetCell(&m_grid, 8, totalsRow, Number((laborOP + equipOP) / divisor));
    m_nMemberCount = n;
    return TRUE;
}

void CCrewLookupDlg::FitMemberRows(long n)
{
    m_grid.SetBlockMode(TRUE);
    if (n < kLayoutMemberRows) {
        // The spacer and the totals follow the last member directly.
        m_grid.SetCol(-1);
        m_grid.SetCol2(-1);
        // For n = 3 rows 8 to 99 go, which moves the spacer to row 8 and the totals to row 9.
        m_grid.SetRow(n + kFirstMemberRow);
        m_grid.SetRow2(kLayoutSpacerRow - 1);
        m_grid.SetAction(kActionDeleteRows);
    } else if (n > kLayoutMemberRows) {
        // More members than the layout holds: rows before the spacer, formatted as member rows.
        const long extra = n - kLayoutMemberRows;
        m_grid.SetBlockMode(FALSE);
        // The sheet grows first, so that the inserted rows do not push the spacer and the totals
        // off its end. For n = 97 it gets 103 rows, two are inserted at row 100, and the totals
        // end up in row 103.
        m_grid.SetMaxRows(kLayoutSpacerRow + 1 + extra);
        m_grid.SetBlockMode(TRUE);
        m_grid.SetCol(-1);
        m_grid.SetCol2(-1);
        m_grid.SetRow(kLayoutSpacerRow);
        m_grid.SetRow2(kLayoutSpacerRow + extra - 1);
        m_grid.SetAction(kActionInsertRows);
        // The row range is still that of the inserted rows; only the columns are narrowed, leaving
        // the description in column 1 out of the number format.
        m_grid.SetCol(2);
        m_grid.SetCol2(8);
        m_grid.SetCellType(2);
        m_grid.SetDecimalPlaces(2);
    }
    // Back to single cells before the members are written.
    m_grid.SetBlockMode(FALSE);
    m_grid.SetMaxRows(n + 6);
}

void CCrewLookupDlg::OnFilePrint()
{
    CString title;
    // The printout carries the main window's title; the dialog's own is used when there is no main
    // window.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->GetWindowText(title);
    else
        GetWindowText(title);
    CGridPrintSettings print;
    print.m_strHeader.Format("/c%s/n", title.GetString());
    print.m_strJobName = title;
    print.m_strAbortMessage = "Printing Crew - Click Cancel to quit";
    print.SetColumnLeftAlign(1, 1);
    for (int row : {0, 1, 3}) print.SetRowSkip(row, 1, FALSE);
    // The spacer and the last member move with the member count, so these rows are given with TRUE
    // instead of a fixed position from the top.
    print.SetRowSkip(1, 1, TRUE);         // the spacer
    print.SetRowUnderline(4, 1, FALSE);   // the title
    print.SetRowUnderline(2, 1, TRUE);    // the last member
    print.PrintGrid(&m_grid);
}

void CCrewLookupDlg::OnSize(UINT nType, int cx, int cy)
{
    CColoredDlg::OnSize(nType, cx, cy);
    m_windowPosition.SaveSize(nType, cx, cy);
    // A size message can arrive before OnInitDialog has created the grid.
    if (m_grid.GetSafeHwnd()) m_grid.MoveWindow(0, 0, cx, cy);
}

void CCrewLookupDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }
