// What the viewer base does for the unit viewer: picks from its popups, the all-references outline, PDF
// references, its CostList window, the tool windows and the unit-of-measure hand-over; and the probe's units
// command on the demo release.
#include "UnitsFixture.h"

#include "common/Helpers.h"
#include "common/IniFile.h"
#include "framework/core/Paths.h"
#include "support/EventLoop.h"
#include "viewer/CostListWindow.h"
#include "viewer/DictionaryDlg.h"
#include "viewer/GoToLineDlg.h"
#include "viewer/PdfViewer.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <fstream>

namespace {

// Makes any missing parent folders first, because a file stream does not create them. The stream
// is a temporary, so it is closed at the end of the statement and the file is on disk when the
// function returns. An existing file is truncated.
void Touch(const CString& path)
{
    QDir().mkpath(QString::fromUtf8(GetFolderPart(path).GetString()));
    std::ofstream(path.str(), std::ios::binary) << "%PDF-1.4\n";
}

// ---- picks and references ----------------------------------------------------------------------------------------

int g_tips = 0;

TEST_F(UnitsTest, PicksByPaneMode)
{
    Open();
    // The hook is reached through the class rather than the viewer object, so it outlives this
    // test and has to be cleared again below. Its counter sits at file scope, which lets the
    // lambda go without captures.
    CViewer::s_appCalls.showTipOfTheDay = [] { ++g_tips; };
    units.m_lineOutline.RemoveAll();
    // A pick's id is 20000 plus the entry's index, so "None" is 20000, "Misc12" is 20003 and
    // "R011110" is 20005.
    for (const char* key : {"None", "All", "TipOfTheDay", "Misc12", "Misc", "R011110"})
        units.m_lineOutline.AddEntry(0, 0, key, key, -1);
    // Each pick as from the references popup ("All" shows the all-references popup, which becomes the last).
    for (UINT id = 20000; id <= 20006; ++id) {
        // Set again before each pick, since the mode decides which list the id is looked up in and
        // a pick may itself bring up another popup.
        units.m_nPaneMode = 2;
        EXPECT_FALSE(units.OnNavigationPick(id)) << id;   // 20006 names no entry
    }
    EXPECT_EQ(units.m_nPaneMode, 2);
    EXPECT_EQ(g_tips, 1);
    EXPECT_EQ(platform.menusClosed, 1);             // the all-references popup
    // Of the seven picks only "Misc12", "Misc" and "R011110" open a file. The digits after "Misc"
    // choose a numbered file in MISC, while a bare "Misc" is looked up in RefPDF like an ordinary
    // reference.
    ASSERT_EQ(platform.shellOpened.size(), 3u);
    EXPECT_EQ(platform.shellOpened[0], Data() + "PDF/Unit/MISC/12.pdf");
    EXPECT_EQ(platform.shellOpened[1], Data() + "PDF/Unit/RefPDF/Misc.pdf");
    EXPECT_EQ(platform.shellOpened[2], Data() + "PDF/Unit/RefPDF/R011110.pdf");
    CViewer::s_appCalls.showTipOfTheDay = nullptr;

    // The all-references outline opens its reference PDF; the index outline and a list of lines go to lines.
    units.LoadAllReferences();
    units.m_nPaneMode = 1;
    units.OnNavigationPick(20001);
    EXPECT_EQ(platform.shellOpened.back(), Data() + "PDF/Unit/RefPDF/R011110.pdf");
    units.m_nPaneMode = 0;
    EXPECT_TRUE(units.OnNavigationPick(20000 + 7));   // "02"
    EXPECT_EQ(units.m_strDivision, "02");
    // Fills the list of lines that mode 3 picks from; its first entry moves the table to record
    // 25.
    units.PrepareSectionPopup("0211001050");
    units.m_nPaneMode = 3;
    EXPECT_TRUE(units.OnNavigationPick(20000));
    EXPECT_EQ(units.m_unitTable.m_currentRecord, 25);
    // A mode that matches none of the popups has to refuse the pick, even though the id itself is
    // in range.
    units.m_nPaneMode = 7;
    EXPECT_FALSE(units.OnNavigationPick(20000));
}

TEST_F(UnitsTest, AllReferencesFromTheTableOrTheCache)
{
    Open();
    EXPECT_TRUE(units.LoadAllReferences());
    ASSERT_EQ(units.m_allRefsOutline.GetCount(), 3);
    EXPECT_EQ(units.m_allRefsOutline.GetLevel(0), 0);
    EXPECT_EQ(units.m_allRefsOutline.GetLevel(1), 1);
    EXPECT_EQ(units.m_allRefsOutline.GetKey(2), "R011120");
    EXPECT_EQ(units.m_allRefsOutline.GetText(2), "R0111-20 Engineers");
    const CString cache = Folder("menus") + "UnAllRef.mnu";
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(cache.GetString())));   // the menu cache is off

    theSettings.m_nStoredMenus = 1;
    // With the cache switched on, this load still has the table to read and writes the cache file
    // that the next load depends on.
    EXPECT_TRUE(units.LoadAllReferences());
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(cache.GetString())));
    // With the table gone, the three entries found after the next load can only have come from the
    // cache file.
    QFile::remove(QString::fromUtf8((Data() + "RefUnit.tsk").GetString()));
    EXPECT_TRUE(units.LoadAllReferences());
    EXPECT_EQ(units.m_allRefsOutline.GetCount(), 3);   // from the cache

    // The cache file is still there, but with the setting off it must not be read. A missing table
    // then gives an empty outline and still returns TRUE; FALSE is kept for a viewer that has no
    // reference table name at all.
    theSettings.m_nStoredMenus = 0;
    EXPECT_TRUE(units.LoadAllReferences());
    EXPECT_EQ(units.m_allRefsOutline.GetCount(), 0);   // no table: nothing to show
    CUnits none;
    none.m_strRefTable.Empty();
    EXPECT_FALSE(none.LoadAllReferences());

    // The all-references popup opens at the last per-line popup once there was one.
    EXPECT_FALSE(units.m_bPopupPointSet);
    // The TRUE call records its point, 40 across, for later popups to reuse, and leaves the pane
    // in mode 2.
    units.ShowReferences(40, 50, kClerkRow, TRUE);
    EXPECT_TRUE(units.m_bPopupPointSet);
    EXPECT_EQ(units.m_nPopupX, 40);
    EXPECT_EQ(units.m_nPaneMode, 2);
}

// ---- PDF references ------------------------------------------------------------------------------------------------

TEST_F(UnitsTest, ReferencePdfsAreFoundAndOpened)
{
    Open();
    theSettings.m_strDataFolder = Data();
    theSettings.m_strDataYear = "1999";
    theSettings.m_strPdfFolder = Data();
    const CString ref = "PDF/Unit/RefPDF/";
    // The result is 1 for an empty name, a file that was found and a file that was not, so it says
    // nothing about success. The checks here therefore look at what reached the shell.
    EXPECT_EQ(units.OpenReferencePdf("", ref), 1);
    EXPECT_TRUE(platform.shellOpened.empty());

    // In the data folder, found ignoring case; the reader's settings written on every opening.
    Touch(Data() + ref + "r0999zz.PDF");
    // The name asked for and the file on disk differ in case in both stem and extension. The path
    // handed to the shell must be the spelling on disk, or opening would fail on a case-sensitive
    // file system.
    EXPECT_EQ(units.OpenReferencePdf("R0999ZZ", ref), 1);
    ASSERT_EQ(platform.shellOpened.size(), 1u);
    EXPECT_EQ(platform.shellOpened.back(), Data() + ref + "r0999zz.PDF");
    const std::string ini = GetConfigFolder().str() + "acroread.ini";
    std::string value;
    EXPECT_TRUE(IniReadValue(ini, "AdobeViewer", "ShowToolBar", value) && value == "1");
    EXPECT_TRUE(IniReadValue(ini, "AdobeViewer", "DisplayAboutDialog", value) && value == "0");
    EXPECT_TRUE(IniReadValue(ini, "AdobeViewer", "DefaultMagType", value) && value == "2");
    // The settings file is deleted and the ini cache flushed, so that finding the file again after
    // the next opening proves it was written a second time.
    QFile::remove(QString::fromStdString(ini));
    IniFlushCache();

    // The update folder's copy wins.
    theSettings.m_strUpdateFolder = Folder("update");
    Touch(Folder("update") + ref + "R011110.pdf");
    units.OpenReferencePdf("R011110", ref);
    EXPECT_EQ(platform.shellOpened.back(), Folder("update") + ref + "R011110.pdf");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ini)));
    // Emptied so that the update folder, which is searched ahead of the others, plays no part in
    // the steps below.
    theSettings.m_strUpdateFolder.Empty();

    // The "PDF Files" root next, without a search of the volumes.
    theSettings.m_strPdfFolder = Folder("pdfroot");
    Touch(Folder("pdfroot") + ref + "R0222.pdf");
    units.OpenReferencePdf("R0222", ref);
    EXPECT_EQ(platform.shellOpened.back(), Folder("pdfroot") + ref + "R0222.pdf");

    // Then the volumes, optical media first; the first hit becomes the root.
    theSettings.m_strPdfFolder = Data();
    Touch(Folder("fixed") + "Cost1999/" + ref + "R0333.pdf");
    Touch(Folder("optical") + "Cost1999/" + ref + "R0333.pdf");
    Touch(Folder("optical") + "CostData/" + ref + "R0444.pdf");
    // The fixed volume is listed first on purpose: R0333 is on both, so getting the optical copy
    // shows that the kind of volume decides and not the list order.
    platform.volumes = {CVolume{Folder("fixed"), VolumeKind::Fixed}, CVolume{Folder("optical"), VolumeKind::Optical}};
    units.OpenReferencePdf("R0333", ref);
    EXPECT_EQ(platform.shellOpened.back(), Folder("optical") + "Cost1999/" + ref + "R0333.pdf");
    EXPECT_EQ(theSettings.m_strPdfFolder, Folder("optical") + "Cost1999/");
    // The last hit moved the root to the optical volume, so it is put back to make the next search
    // start afresh. No Cost1997 folder exists, which leaves CostData as the place where R0444 can
    // be found.
    theSettings.m_strPdfFolder = Data();
    theSettings.m_strDataYear = "1997";
    units.OpenReferencePdf("R0444", ref);
    EXPECT_EQ(platform.shellOpened.back(), Folder("optical") + "CostData/" + ref + "R0444.pdf");

    // Found nowhere: a beep and the path under the root tried last; names from data never leave the folder.
    const size_t opened = platform.shellOpened.size();
    theSettings.m_strPdfFolder = Folder("pdfroot");
    for (const char* name : {"R0555", "../R0222", "sub/R0222", "a\\b"}) {
        // Counted anew for each name, so every one of the four must add exactly one beep and one
        // message. Names holding a slash, a backslash or ".." end the same way as a plain name
        // that does not exist.
        const size_t beeps = platform.beeps.size();
        const size_t messages = platform.messageBoxes.size();
        EXPECT_EQ(units.OpenReferencePdf(name, ref), 1) << name;
        EXPECT_EQ(platform.beeps.size(), beeps + 1) << name;
        ASSERT_EQ(platform.messageBoxes.size(), messages + 1) << name;
        EXPECT_EQ(platform.messageBoxes.back().caption, "Warning");
        if (CString(name) == "R0555")
            EXPECT_EQ(platform.messageBoxes.back().text,
                      "Can't locate the data file " + Folder("pdfroot") + ref + "R0555.pdf.");
    }
    EXPECT_EQ(platform.shellOpened.size(), opened);
}

TEST_F(UnitsTest, PdfReaderFallsBackToTheConfiguredProgram)
{
    theSettings.m_strPdfApplication = "/usr/bin/some-reader";
    const CString path = Data() + "PDF/Unit/RefPDF/R011110.pdf";
    EXPECT_TRUE(CPdfViewer().OpenFile(path));
    EXPECT_TRUE(platform.programsStarted.empty());
    // The configured program is started only once the shell has refused the file. The path travels
    // as a single argument, so spaces in it would not split it.
    platform.shellOpenResult = FALSE;
    EXPECT_TRUE(CPdfViewer().OpenFile(path));
    ASSERT_EQ(platform.programsStarted.size(), 1u);
    EXPECT_EQ(platform.programsStarted[0].program, "/usr/bin/some-reader");
    EXPECT_EQ(platform.programsStarted[0].arguments, std::vector<CString>{path});
    platform.startProgramResult = FALSE;
    EXPECT_FALSE(CPdfViewer().OpenFile(path));
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text,
              "No PDF viewer has been installed. One must be installed to view references.");
    EXPECT_EQ(platform.messageBoxes[0].caption, "Tarvex");
    // Both ways of opening still fail here, which brought up the message a moment ago; without a
    // main window the count has to stay at one.
    app.m_pMainWnd = nullptr;   // no main window: nothing at all
    EXPECT_FALSE(CPdfViewer().OpenFile(path));
    EXPECT_EQ(platform.messageBoxes.size(), 1u);
}

// ---- CostList window -------------------------------------------------------------------------------------------------

// A CostList window that records the viewer's calls; it deletes itself when its window goes, as the real one.
struct Calls {
    int created = 0, checks = 0, adds = 0, closes = 0;
    bool failCreate = false;
};
// Kept outside the fake window because that object deletes itself, and the tests read the counts
// after it has gone.
Calls g_calls;

class CFakeCostList : public CCostListWindow {
public:
    ~CFakeCostList() override
    {
        // Clears the viewer's pointer only while it still refers to this object, so a newer window
        // stored in the same slot is left alone.
        if (m_ppOwnerSlot && *m_ppOwnerSlot == this) *m_ppOwnerSlot = nullptr;
        if (GetSafeHwnd()) {
            // Must be set before the window is destroyed: destroying it leads to PostNcDestroy,
            // which would otherwise delete an object already being destructed.
            m_bDying = true;
            DestroyWindow();
        }
    }
    BOOL Create() override
    {
        ++g_calls.created;
        // The attempt is counted before it can fail, so a failed creation shows up in the count as
        // well. On failure there is no window, hence no PostNcDestroy, and the object does not
        // delete itself.
        if (g_calls.failCreate || !CDialog::Create(8923, nullptr)) return FALSE;
        if (!m_bStayHidden) ShowWindow(SW_SHOW);
        return TRUE;
    }
    void Close() override
    {
        ++g_calls.closes;
        // Ends in PostNcDestroy deleting this object, so no member may be touched after this call.
        DestroyWindow();
    }
    BOOL CheckLines(BOOL) override { return ++g_calls.checks; }
    void OnAddCurrentLine() override { ++g_calls.adds; }
    void ShowSummaryView() override {}
    void ShowDetailView() override {}
    void SetQuantityCellFormat() override {}
    void SetCostCellFormat() override {}
    void SetTotalCellFormat() override {}
    void SetTextCellFormat() override {}
    void CopyCellFromViewer(long, long, long, long, BOOL) override {}
    CSpreadSheet* GetLinesGrid() override { return nullptr; }
    void PostNcDestroy() override
    {
        // Deletes the object when the window goes first, by Close or by the user. When the
        // destructor started it, the flag holds this back.
        if (!m_bDying) delete this;
    }
    bool m_bDying = false;
};

CCostListWindow* MakeFake() { return new CFakeCostList; }

class UnitsCostListTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        g_calls = Calls();
        SetCostListWindowFactory(&MakeFake);
        // ShowCostList refuses to work with an empty project file name, so each test starts with
        // one set.
        units.m_strProjectCostList = Folder("home") + "Project.UDL";
    }
    void TearDown() override
    {
        // The window holds pointers to the viewer and its grid, so it is closed before the base
        // fixture is torn down. The factory is global and must not leak into other tests.
        units.CloseCostList();
        SetCostListWindowFactory(nullptr);
        UnitsTest::TearDown();
    }
    bool Visible() { return units.m_pCostList && units.m_pCostList->GetSafeHwnd()->isVisible(); }
};

TEST_F(UnitsCostListTest, PressesCreateHideAndShowTheWindow)
{
    SetCostListWindowFactory(nullptr);
    EXPECT_FALSE(units.ShowCostList());   // no window maker: CostList and To List stay inert
    units.AddCurrentLineToCostList();
    EXPECT_EQ(units.m_pCostList, nullptr);
    SetCostListWindowFactory(&MakeFake);

    EXPECT_TRUE(units.ShowCostList());
    ASSERT_NE(units.m_pCostList, nullptr);
    CCostListWindow* w = units.m_pCostList;
    EXPECT_EQ(w->m_ppOwnerSlot, &units.m_pCostList);
    EXPECT_EQ(w->m_strMasterFile, theSettings.m_strProgramFolder + "Master.UDL");
    EXPECT_EQ(w->m_strProjectFile, Folder("home") + "Project.UDL");
    EXPECT_EQ(w->m_strFilter, "Unit Cost DataList Files (*.udl)|*.udl||");
    EXPECT_EQ(w->m_strExtension, "udl");
    EXPECT_EQ(w->m_pViewer, &units);
    EXPECT_EQ(w->m_pViewerGrid, &grid);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(g_calls.checks, 1);
    // The same call toggles: the second press hides the window without checking lines, and the
    // third shows the same object and checks again, so the creation count stays at one.
    units.ShowCostList();
    EXPECT_FALSE(Visible());
    EXPECT_EQ(g_calls.checks, 1);
    units.ShowCostList();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(g_calls.checks, 2);
    EXPECT_EQ(g_calls.created, 1);

    units.CloseCostList();
    EXPECT_EQ(units.m_pCostList, nullptr);
    EXPECT_EQ(g_calls.closes, 1);
    units.m_strProjectCostList.Empty();
    EXPECT_FALSE(units.ShowCostList());
    EXPECT_EQ(g_calls.created, 1);
}

TEST_F(UnitsCostListTest, AddingCreatesOrKeepsAHiddenWindowHidden)
{
    units.AddCurrentLineToCostList();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(g_calls.adds, 1);
    EXPECT_EQ(g_calls.checks, 1);   // after the add only
    units.ShowCostList();           // hidden
    units.AddCurrentLineToCostList();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(g_calls.adds, 2);
    EXPECT_EQ(g_calls.checks, 2);
    units.CloseCostList();

    // With this flag set, adding a line still creates the window and delivers the line, but the
    // window stays out of sight.
    units.m_bCostListHidden = TRUE;
    units.AddCurrentLineToCostList();
    ASSERT_NE(units.m_pCostList, nullptr);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(g_calls.adds, 3);
    EXPECT_FALSE(units.m_bAddingLine);
}

TEST_F(UnitsCostListTest, AFailedOrDestroyedWindowIsNeverUsedAgain)
{
    g_calls.failCreate = true;
    // The failed object must not stay in the viewer's pointer, or the next press would treat it as
    // a live window. The retry makes a second object, which is why the count reaches 2.
    EXPECT_FALSE(units.ShowCostList());
    EXPECT_EQ(units.m_pCostList, nullptr);
    g_calls.failCreate = false;
    EXPECT_TRUE(units.ShowCostList());
    EXPECT_EQ(g_calls.created, 2);
    ASSERT_NE(units.m_pCostList, nullptr);

    units.m_pCostList->DestroyWindow();   // the user closed it
    Pump();
    EXPECT_EQ(units.m_pCostList, nullptr);
    EXPECT_TRUE(units.ShowCostList());
    EXPECT_EQ(g_calls.created, 3);
    EXPECT_TRUE(Visible());
}

// ---- tool windows and the unit of measure ---------------------------------------------------------------------------

TEST_F(UnitsTest, ToolWindowsAreCreatedToggledAndClosed)
{
    Open();
    Activate(kClerkRow);
    units.m_strBookmarkFile = Folder("home") + "Project.MRK";
    EXPECT_TRUE(units.ShowGoToLineWindow());
    CGoToLineDlg* window = units.m_pGoToWnd;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_nLineColumn, 13);
    EXPECT_EQ(window->m_nViewerKind, 0);
    EXPECT_EQ(window->m_pViewer, &units);
    EXPECT_EQ(window->m_strIndexFile, Data() + "UnitIndx.tsk");
    EXPECT_EQ(window->m_strBookmarkFile, Folder("home") + "Project.MRK");
    EXPECT_EQ(window->m_strLine, "0111001050");
    EXPECT_TRUE(window->IsWindowVisible());
    units.ShowGoToLineWindow();
    EXPECT_FALSE(window->IsWindowVisible());
    // Another row is made active while the window is hidden, to show that reopening it refreshes
    // the line number instead of keeping the old one.
    Activate(kEngineerRow);
    units.ShowGoToLineWindow();
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->m_strLine, "0111001100");
    units.CloseGoToLineWindow();
    EXPECT_EQ(units.m_pGoToWnd, nullptr);

    CDictionaryDlg dictionary;
    // The unit is trimmed before the lookup. Text that is blank after trimming gives a beep and
    // FALSE instead of a dialog.
    EXPECT_TRUE(units.PrepareUnitOfMeasure("  L.F. ", dictionary));
    EXPECT_EQ(dictionary.m_strFolder, Data());
    EXPECT_EQ(dictionary.m_strFileName, "Measure.tsk");
    EXPECT_EQ(dictionary.m_strCaption, "Unit of Measure");
    EXPECT_TRUE(dictionary.m_bLookupOnly);
    EXPECT_EQ(dictionary.m_strLookup, "L.F.");
    const size_t beeps = platform.beeps.size();
    EXPECT_FALSE(units.ShowUnitOfMeasure("   "));
    EXPECT_EQ(platform.beeps.size(), beeps + 1);
}

// ---- the probe on the demo release ----------------------------------------------------------------------------------

TEST(UnitsProbe, GridAndLineOnTheDemoRelease)
{
    QTemporaryDir dir;
    const std::string temp = dir.path().toStdString();
    ProbeRun grid = RunProbe(temp, {"units", "--count", "3", "--keys"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    EXPECT_EQ(grid.Fields(0), (std::vector<std::string>{"Row", "Record", "Line", "", "", "", "Crew", "Daily Output",
                                                        "Labor Hours", "Unit", "Bare Mat.", "Bare Labor", "Bare Equip.",
                                                        "Bare Total", "Total Incl. O&P", ""}));
    // One heading line plus the three rows asked for with --count.
    ASSERT_EQ(grid.Lines().size(), 4u);
    EXPECT_EQ(grid.Fields(1)[5], "DIVISION 1 GENERAL REQUIREMENTS");
    EXPECT_EQ(grid.Fields(1)[1], "0");

    ProbeRun line = RunProbe(temp, {"--location", "011", "units", "--line", "0311101050"});
    ASSERT_EQ(line.status, 0) << line.err;
    std::vector<std::string> cells;
    for (const std::string& l : line.Lines())
        if (l.rfind("cells\t", 0) == 0) cells = SplitTabs(l);
    ASSERT_GE(cells.size(), 13u);
    // The five cost columns from Bare Mat. to Total Incl. O&P. The bare total is the sum of the
    // three before it: 1.82 + 6.35 + .15 = 8.32. The size check above keeps this range inside the
    // vector.
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 8, cells.begin() + 13),
              (std::vector<std::string>{"1.82", "6.35", ".15", "8.32", "12.60"}));
    EXPECT_EQ(line.Fields(0), (std::vector<std::string>{"found", "0311101050"}));
    EXPECT_NE(line.err.find("dialog : Each time a unique mix of titles"), std::string::npos);
}

}  // namespace
