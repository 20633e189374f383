/*
 * Gives the viewer tests their own folders, settings and windows, and the steps to write tables,
 * open a viewer on them and read back what it shows. The constructor points the environment and
 * the profile at folders under m_dir, and the destructor restores the environment. A test writes
 * its tables, calls Attach to join the viewer to the grid and the two bars, and then opens titles.
 * Loading and reading share one grid and move its current cell, so a test must set the column and
 * row again after using a helper.
 */
#include "CostViewersFixture.h"

#include "common/Helpers.h"
#include "common/IniFile.h"
#include "viewer/SheetHelpers.h"
#include "common/Profile.h"
#include "support/EventLoop.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

std::string Env(const char* name)
{
    // getenv gives null for a variable that is not set, and a std::string must not be built from
    // null.
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

CostViewersTest::CostViewersTest()
{
    // The old values must be saved before setenv replaces them below.
    m_oldHome = Env("TARVEX_HOME");
    m_oldConfig = Env("TARVEX_CONFIG_DIR");
    for (const char* f : {"data", "home", "config", "menus"}) QDir().mkpath(m_dir.path() + "/" + f);
    setenv("TARVEX_HOME", Folder("home").GetString(), 1);
    setenv("TARVEX_CONFIG_DIR", Folder("config").GetString(), 1);
    SetAppProfile(Folder("config") + "tarvex.ini");
    theSettings.m_strProgramFolder = Folder("home");
    theSettings.m_strMenuFolder = Folder("menus");
    theSettings.m_strProjectPath = Folder("home");
    theSettings.m_strProjectConfigFile = Folder("home") + "Settings.cfg";
    theSettings.m_strColumnWidthsSection = "Column Widths for 1280 by 800";
    theSettings.m_strReleaseNumber = "1";
    // With stored filters and menus off, viewers build from the test's tables; a test of the
    // caches turns them on itself.
    theSettings.m_nStoredFilters = 0;
    theSettings.m_nStoredMenus = 0;
    theSettings.m_bLoadVisibleOnly = FALSE;
    theSettings.m_bWin32 = TRUE;
    StoreTitleMixId("");
    host.CreateEx(0, nullptr, "viewer", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 1000, 600, nullptr, nullptr);
    grid.Create("Grid", "viewer grid", WS_CHILD | WS_VISIBLE, RECT{0, 0, 980, 560}, &host, 6005);
}

CostViewersTest::~CostViewersTest()
{
    // Waiting events run and the ini cache is flushed while the profile and the environment still
    // point to the test's folders.
    Pump();
    IniFlushCache();
    SetAppProfile(nullptr);
    setenv("TARVEX_HOME", m_oldHome.c_str(), 1);
    setenv("TARVEX_CONFIG_DIR", m_oldConfig.c_str(), 1);
}

CString CostViewersTest::Folder(const char* name) const
{
    // The closing slash lets callers append a file name directly.
    return CString((m_dir.path() + "/" + name + "/").toUtf8().toStdString());
}

void CostViewersTest::WriteTable(const char* name, const std::vector<Fields>& records,
                                 const std::vector<std::string>& order)
{
    tsk::Table table;
    std::vector<std::string> names = order;
    // Fields not named in order are collected in a set, which adds each name once and in
    // alphabetical order, so the field numbers do not depend on the order of the records.
    std::set<std::string> rest;
    for (const Fields& r : records)
        for (const auto& [field, value] : r)
            if (std::find(names.begin(), names.end(), field) == names.end()) rest.insert(field);
    names.insert(names.end(), rest.begin(), rest.end());
    for (const std::string& f : names) table.AddField(f);
    for (const Fields& r : records) {
        tsk::Record& rec = table.AddRecord();
        for (size_t f = 0; f < names.size(); ++f) {
            auto it = r.find(names[f]);
            if (it == r.end() || it->second.empty()) continue;
            std::string value = it->second;
            // A "|" separates several values of one field: "a|b" adds "a" and then "b", and "a|"
            // adds "a" and an empty value.
            for (size_t start = 0;;) {
                const size_t bar = value.find('|', start);
                rec.Add(static_cast<int>(f), value.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
        }
    }
    ASSERT_TRUE(tsk::WriteTeskFile((Data() + name).str(), table)) << name;
}

void CostViewersTest::Attach(CViewer& viewer, UINT toolBarId, UINT costCalcId)
{
    viewer.SetGrid(&grid);
    viewer.m_strDataPath = Data();
    ASSERT_TRUE(toolBar.Create(&host, toolBarId, CBRS_TOP, toolBarId));
    ASSERT_TRUE(costCalc.Create(&host, costCalcId, CBRS_BOTTOM, costCalcId));
    // The bars keep plain pointers to the viewer, so it must outlive their use of it.
    toolBar.m_pOwnerViewer = &viewer;
    costCalc.m_pOwnerViewer = &viewer;
    viewer.BindButtons(&toolBar);
    viewer.BindEditControls(&costCalc);
}

CString CostViewersTest::BarText(UINT id)
{
    CString text;
    CWnd* control = toolBar.GetDlgItem(static_cast<int>(id));
    if (!control) control = costCalc.GetDlgItem(static_cast<int>(id));
    if (control) control->GetWindowText(text);
    return text;
}

void CostViewersTest::LoadRows(CViewer& viewer, long first, long last)
{
    for (long r = std::max(first, 1L); r <= last; ++r) {
        // Only rows with data 0 are still to be loaded; the end row has -1 and is passed over. Row
        // 1 is also left alone when the viewer uses it for the parent line.
        if (grid.GetRowData(r) != 0 || (r == 1 && viewer.m_bParentLineRow)) continue;
        long loaded = 0;
        BOOL atTop = FALSE, atBottom = FALSE;
        viewer.OnGridQueryData(r, 1, &loaded, 0, &atTop, &atBottom);
    }
}

void CostViewersTest::OpenTitles(CViewer& viewer, const std::vector<std::string>& titles, int wage, long firstRow)
{
    CStringArray codes, wages;
    CString letters;
    for (const std::string& t : titles) {
        codes.Add(t.c_str());
        wages.Add(CString(std::to_string(wage).c_str()));
        letters += t.c_str();
    }
    // The mix is the title codes joined, "0103" for 01 and 03. It is stored before the viewer
    // opens because cache names are made from it.
    StoreTitleMixId(letters);
    viewer.SetTitles(codes, wages, FALSE);
    viewer.Redisplay();
    LoadRows(viewer, firstRow, grid.GetMaxRows());
}

CString CostViewersTest::Cell(long column, long row)
{
    grid.SetBlockMode(FALSE);
    grid.SetCol(column);
    grid.SetRow(row);
    return grid.GetText();
}

CCostListDlg* CostViewersTest::OpenCostList(CViewer& viewer)
{
    RegisterCostListWindow();
    viewer.m_strProjectCostList = Folder("home") + "Project." + viewer.m_strCostListExt;
    CCostListWindow* w = NewCostListWindow();
    if (!w) return nullptr;
    // The links between window and viewer are in place before Create, so they hold for whatever
    // runs during creation.
    w->m_ppOwnerSlot = &viewer.m_pCostList;
    w->m_strMasterFile = GetProgramFolder("") + viewer.m_strMasterCostList;
    w->m_strProjectFile = viewer.m_strProjectCostList;
    w->m_strFilter = viewer.m_strCostListFilter;
    w->m_strExtension = viewer.m_strCostListExt;
    w->m_pViewer = &viewer;
    w->m_pViewerGrid = viewer.m_pGrid;
    viewer.m_pCostList = w;
    if (!w->Create()) return nullptr;
    auto* window = static_cast<CCostListDlg*>(w);
    window->m_bMakeSoundOnTransfer = FALSE;
    // Without the duplicate check, a test can add the same line more than once.
    window->m_bCheckForDuplicates = FALSE;
    return window;
}

void CostViewersTest::AddLine(CViewer& viewer, long row, const char* quantity)
{
    grid.SetBlockMode(FALSE);
    grid.SetCol(3);
    grid.SetRow(row);
    // The row has to be the active one, since the list window is asked to add the current line and
    // is given no row.
    grid.SetAction(0);
    viewer.m_quantityEdit.SetWindowText(quantity);
    if (viewer.m_pCostList) viewer.m_pCostList->OnAddCurrentLine();
}

CString CostViewersTest::ListLine(CSpreadSheet* lines, long row)
{
    CString text;
    for (long c = 1; c <= 10; ++c) text += (c > 1 ? "|" : "") + SheetGetCell(lines, c, row);
    return text;
}

CString CostViewersTest::Cells(long row, long first, long last)
{
    CString line;
    // Both ends are included: columns 2 to 6 give five texts with four bars between them, and
    // empty cells keep their place.
    for (long c = first; c <= last; ++c) line += (c > first ? "|" : "") + Cell(c, row);
    return line;
}
