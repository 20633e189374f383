/*
 * Supplies the CostList tests with a small viewer held in memory and a fixture that gives each
 * test its own folders and settings. OpenCostList makes the window, hands it the files, the grid
 * and the viewer's slot, and the viewer's overrides then answer it with keys, copied lines, search
 * results and reports. AddLine drives that path from a selected viewer row. The fixture points
 * theSettings and the environment at its temporary folder and registers the window maker before a
 * test opens a window, and its destructor closes the window before the profile is let go.
 */
#include "CostListTestSupport.h"

#include "common/Helpers.h"
#include "common/IniFile.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/core/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <cstdlib>

namespace {

// Both ends belong to the range, which gives the five cost columns 8 to 12. The limit of five in
// ShowLines has to match.
constexpr int kFirstCost = 8;
constexpr int kLastCost = 12;
constexpr const char* kZip = "100";

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    // Constructing a std::string from a null pointer is undefined, so an unset variable becomes an
    // empty string.
    return v ? v : "";
}

}  // namespace

std::vector<TestLine> StandardLines()
{
    return {
        {"0110001000", "Concrete footing", "C.Y."},
        {"0220002000", "Excavation, trench", "L.F."},
        {"0330003000", "Formwork, wall", "S.F."},
    };
}

// ---- the test viewer ------------------------------------------------------------------------------------------------

CTestViewer::CTestViewer()
{
    m_strMasterCostList = "Master.UDL";
    m_strCostListFilter = "Unit Cost DataList Files (*.udl)|*.udl||";
    m_strCostListExt = "udl";
    m_nFirstCostColumn = kFirstCost;
    m_nLastCostColumn = kLastCost;
    m_strZipPrefix = kZip;
    m_nWageType = 0;
    // The host comes first because the grid and the quantity edit are created as its children.
    m_host.CreateEx(0, nullptr, "viewer", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 500, nullptr, nullptr);
    m_grid.Create("Grid", "viewer grid", WS_CHILD | WS_VISIBLE, RECT{0, 0, 780, 400}, &m_host, 1004);
    m_quantityEdit.Create(WS_CHILD | WS_VISIBLE, RECT{0, 420, 100, 440}, &m_host, 6050);
    m_quantityEdit.SetWindowText("1.000");
    SetGrid(&m_grid);
    ShowLines(StandardLines());
}

void CTestViewer::ShowLines(const std::vector<TestLine>& lines)
{
    m_lines = lines;
    m_grid.SetMaxCols(12);
    // One row more than there are lines. Three lines fill rows 1 to 3 with row data 1 to 3, and
    // row 4 gets -1 as the end mark.
    m_grid.SetMaxRows(static_cast<long>(lines.size()) + 1);
    m_grid.SetBlockMode(FALSE);
    for (size_t i = 0; i < lines.size(); ++i) {
        const long row = static_cast<long>(i) + 1;
        const TestLine& l = lines[i];
        auto set = [&](long col, const std::string& text) {
            m_grid.SetCol(col);
            m_grid.SetRow(row);
            m_grid.SetText(text.c_str());
        };
        set(2, l.key);
        set(3, l.description);
        set(4, l.crew);
        set(5, "16.00");
        set(6, "0.500");
        set(7, l.unit);
        // At most five costs are taken, so a longer list cannot spill past column 12.
        for (size_t c = 0; c < l.costs.size() && c < 5; ++c) set(kFirstCost + static_cast<long>(c), l.costs[c]);
        m_grid.SetRowData(row, row);
    }
    m_grid.SetRowData(static_cast<long>(lines.size()) + 1, -1);
}

CCostListDlg* CTestViewer::OpenCostList()
{
    if (m_pCostList) return Window();
    CCostListWindow* w = NewCostListWindow();
    if (!w) return nullptr;
    // The window gets the address of the slot, and the slot is filled before Create, so that calls
    // made while it opens already find the window. The result is read from the slot afterwards,
    // not from w, as the window may not have opened.
    w->m_ppOwnerSlot = &m_pCostList;
    w->m_strMasterFile = GetProgramFolder("") + m_strMasterCostList;
    w->m_strProjectFile = m_strProjectCostList;
    w->m_strFilter = m_strCostListFilter;
    w->m_strExtension = m_strCostListExt;
    w->m_pViewer = this;
    w->m_pViewerGrid = &m_grid;
    w->m_bStayHidden = m_bCostListHidden;
    w->m_bReportFirst = m_bCostListReportFirst;
    w->m_nMenuId = m_nCostListMenu;
    m_pCostList = w;
    w->Create();
    return Window();
}

void CTestViewer::SelectViewerRow(long row)
{
    m_grid.SetBlockMode(FALSE);
    m_grid.SetCol(2);
    m_grid.SetRow(row);
    m_grid.SetAction(0);
}

void CTestViewer::AddLine(long row, const char* quantity)
{
    SelectViewerRow(row);
    if (quantity) m_quantityEdit.SetWindowText(quantity);
    // Raised before the window is opened, so an opening caused by this line already counts as part
    // of adding it. The slot is tested again afterwards because opening can fail.
    m_bAddingLine = TRUE;
    if (!m_pCostList) OpenCostList();
    if (m_pCostList) m_pCostList->OnAddCurrentLine();
    m_bAddingLine = FALSE;
}

BOOL CTestViewer::PrepareCostListKey()
{
    if (m_bRefuse) return FALSE;
    const long row = m_grid.GetActiveRow();
    // The end row and row 0 are outside the range. For them no key is set, yet the call still
    // succeeds.
    if (m_pCostList && row >= 1 && row <= static_cast<long>(m_lines.size())) {
        m_pCostList->m_nDuplicateColumn = 2;
        m_pCostList->m_strDuplicateKey = m_lines[static_cast<size_t>(row - 1)].key.c_str();
    }
    return TRUE;
}

BOOL CTestViewer::CopyLineToCostList(CSpreadSheet* g, long costRow, long viewerRow, double quantity)
{
    if (!m_pCostList || !g || costRow == -1 || viewerRow < 1 || viewerRow > static_cast<long>(m_lines.size())) return FALSE;
    if (m_bCopyFails) return FALSE;
    const TestLine& l = m_lines[static_cast<size_t>(viewerRow - 1)];
    // Block mode makes the format cover columns 8 to 12 of the row in one call. It has to be off
    // again before the single cells are written.
    g->SetBlockMode(TRUE);
    g->SetCol(kFirstCost);
    g->SetCol2(kLastCost);
    g->SetRow(costRow);
    g->SetRow2(costRow);
    m_pCostList->SetCostCellFormat();
    g->SetBlockMode(FALSE);
    auto set = [&](long col, const CString& text) {
        g->SetCol(col);
        g->SetRow(costRow);
        g->SetText(text);
    };
    CString q;
    q.Format("%f", quantity);
    set(1, q);
    set(2, l.key.c_str());
    set(3, l.description.c_str());
    // Columns 1 to 3 are set directly above; the rest come from the viewer grid. The last argument
    // marks cost columns: false for column 7, true from column 8.
    for (long c = 4; c <= kLastCost; ++c) m_pCostList->CopyCellFromViewer(viewerRow, c, costRow, c, c >= kFirstCost);
    // Columns 13 to 15 hold the prefix, wage type and release the line was priced with.
    // IsCostListLineCurrent compares exactly these and takes a narrower grid as not current.
    if (g->GetMaxCols() < 15) g->SetMaxCols(15);
    const char* headers[] = {"Zip Code Prefix", "Type", "Release"};
    const CString values[] = {m_strZipPrefix, GetWageTypeName(-1), m_strRelease};
    for (int i = 0; i < 3; ++i) {
        g->SetCol(13 + i);
        g->SetRow(0);
        g->SetText(headers[i]);
        set(13 + i, values[i]);
    }
    return TRUE;
}

BOOL CTestViewer::IsCostListLineCurrent(CSpreadSheet* g, long costRow)
{
    if (!g || costRow == -1 || g->GetMaxCols() <= 14) return FALSE;
    auto text = [&](long col) {
        g->SetBlockMode(FALSE);
        g->SetCol(col);
        g->SetRow(costRow);
        return g->GetText();
    };
    return text(13) == m_strZipPrefix && text(14) == GetWageTypeName(-1) && text(15) == m_strRelease;
}

BOOL CTestViewer::FindLine(LPCTSTR key, LPCTSTR, BOOL, BOOL exactOnly)
{
    // Counted and recorded before the search, so tests also see the lookups that fail.
    ++m_nFinds;
    const std::string k = key ? key : "";
    m_foundKeys.push_back(k);
    for (const std::string& missing : m_missingKeys)
        if (missing == k) return FALSE;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // Spaces are ignored on both sides, so "01100 01000" finds "0110001000". "SUMMARY" stands
        // for the first line. A hit also selects the row, which PrepareCostListKey then reads as
        // the active one.
        if (RemoveSpaces(m_lines[i].key.c_str()) == RemoveSpaces(k.c_str()) || (k == "SUMMARY" && i == 0)) {
            SelectViewerRow(static_cast<long>(i) + 1);
            return TRUE;
        }
    }
    return exactOnly ? FALSE : FALSE;
}

BOOL CTestViewer::BuildCostListReport(CSpreadSheet* lines, CSpreadSheet* report, int mode)
{
    // Counts calls refused for a missing grid too.
    ++m_nReports;
    if (!lines || !report) return FALSE;
    report->SetMaxCols(2);
    report->SetMaxRows(3);
    report->SetBlockMode(FALSE);
    report->SetCol(1);
    report->SetRow(1);
    report->SetText(mode == 1 ? "Summary" : "Detail");
    return TRUE;
}

// ---- the fixture ---------------------------------------------------------------------------------------------------

CostListTest::CostListTest()
{
    // Read before the variables are overwritten; the destructor sets these values again.
    m_oldHome = Env("TARVEX_HOME");
    m_oldConfig = Env("TARVEX_CONFIG_DIR");
    for (const char* f : {"home", "config", "project", "other"}) QDir().mkpath(m_dir.path() + "/" + f);
    setenv("TARVEX_HOME", Folder("home").GetString(), 1);
    setenv("TARVEX_CONFIG_DIR", Folder("config").GetString(), 1);
    SetAppProfile(Folder("config") + "tarvex.ini");
    theSettings.m_strProgramFolder = Folder("home");
    theSettings.m_strProjectPath = Folder("project");
    theSettings.m_strProjectConfigFile = ProjectPath("Settings.cfg");
    theSettings.m_bWin32 = TRUE;
    // The sort state is static and outlives a window, so without this reset a test would start
    // with the order an earlier test left behind.
    CCostListDlg::s_nLastSortColumn = -1;
    CCostListDlg::s_bSortAscending = TRUE;
    RegisterCostListWindow();
    viewer.m_strProjectCostList = ProjectFile();
}

CostListTest::~CostListTest()
{
    // The window works with the viewer's grid, so it goes first, while the viewer still exists.
    // The ini cache is flushed before the profile is released, and the temporary folder is removed
    // only after this body.
    if (viewer.m_pCostList) viewer.Window()->DestroyWindow();
    Pump();
    IniFlushCache();
    SetAppProfile(nullptr);
    setenv("TARVEX_HOME", m_oldHome.c_str(), 1);
    setenv("TARVEX_CONFIG_DIR", m_oldConfig.c_str(), 1);
}

CString CostListTest::Folder(const char* name) const
{
    // Ends with a slash, so callers can append a file name directly.
    return CString((m_dir.path() + "/" + name + "/").toUtf8().toStdString());
}

CString CostListTest::ProjectPath(const char* name) const { return Folder("project") + name; }

void CostListTest::MakeListFile(const CString& path, const std::vector<std::pair<long, const char*>>& rows)
{
    CTestViewer maker;
    maker.m_strProjectCostList = Folder("other") + "maker.udl";
    // An earlier call may have left this file, and its lines would otherwise show up in the new
    // list.
    QFile::remove(maker.m_strProjectCostList.GetString());
    const CString config = theSettings.m_strProjectConfigFile;
    // The maker's window gets a settings file of its own, so that what it records does not appear
    // in the test's project settings.
    theSettings.m_strProjectConfigFile = Folder("other") + "maker.cfg";
    CDialogAnswer answer(platform);
    maker.OpenCostList();
    ASSERT_NE(maker.Window(), nullptr);
    // Sound and duplicate check are off, so the same viewer row may be given several times.
    maker.Window()->m_bMakeSoundOnTransfer = FALSE;
    maker.Window()->m_bCheckForDuplicates = FALSE;
    for (auto [row, quantity] : rows) maker.AddLine(row, quantity);
    ASSERT_TRUE(maker.Window()->m_linesGrid.SaveToFile(path, FALSE));
    maker.Window()->DestroyWindow();
    Pump();
    theSettings.m_strProjectConfigFile = config;
}

CString CostListTest::Cell(long col, long row)
{
    // Needs an open window. Reading moves the grid's current cell and turns block mode off.
    CSpreadSheet& g = viewer.Window()->m_linesGrid;
    g.SetBlockMode(FALSE);
    g.SetCol(col);
    g.SetRow(row);
    return g.GetText();
}

CString CostListTest::Formula(long col, long row)
{
    CSpreadSheet& g = viewer.Window()->m_linesGrid;
    g.SetBlockMode(FALSE);
    g.SetCol(col);
    g.SetRow(row);
    return g.GetFormula();
}

long CostListTest::Rows() { return viewer.Window()->m_linesGrid.GetMaxRows(); }

CString CostListTest::RecordedUserFile()
{
    return ReadIniString(kCurrentCostListFiles, "UDLCostListOSFileName", "<none>", theSettings.m_strProjectConfigFile);
}

int CostListTest::Told(const char* fragment) const
{
    int n = 0;
    // Find gives 0 for a match at the very start, hence the comparison with >= 0.
    for (const auto& m : platform.messageBoxes)
        if (m.text.Find(fragment) >= 0) ++n;
    return n;
}
