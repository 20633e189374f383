// Fixtures of the cost viewer tests: folders of the test's own (data, program, config and menu-cache
// folders), the probe's answering platform (it ends modal dialogs with OK and closes popup menus), a host
// window with a grid for the viewer, table writing, cell reading, and running the probe on the demo release.
#pragma once

#include "common/AppSettings.h"
#include "common/ui/ColoredDialogBar.h"
#include "costlist/CostListDlg.h"
#include "framework/Afx.h"
#include "probe/Probe.h"
#include "support/ProbeRun.h"
#include "tskwriter/TeskWriter.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// One record of a table written by name: field -> value ('|' separates several values of one field).
using Fields = std::map<std::string, std::string>;

class CostViewersTest : public ::testing::Test {
protected:
    CostViewersTest();
    ~CostViewersTest() override;

    // The test's folders, each with a trailing '/'.
    CString Data() const { return Folder("data"); }
    CString Folder(const char* name) const;
    // Writes the records as a table of the data folder; the fields are those named by any record, in the
    // order given first, then the rest sorted.
    void WriteTable(const char* name, const std::vector<Fields>& records, const std::vector<std::string>& order = {});
    // The viewer attached to the test's grid and data folder (SetGrid, data path), with its two dialog
    // bars made from their templates and bound (BindButtons, BindEditControls).
    void Attach(CViewer& viewer, UINT toolBar, UINT costCalc);
    // The window text of a bar control.
    CString BarText(UINT id);
    // Loads rows first..last through the viewer's own data request (rows already loaded are passed over).
    void LoadRows(CViewer& viewer, long first, long last);
    // The titles opened (each with the wage type, their codes as the title mix) and the viewer shown, as the
    // content view does it; then the rows from firstRow on loaded.
    void OpenTitles(CViewer& viewer, const std::vector<std::string>& titles, int wage, long firstRow);
    CString Cell(long column, long row);
    // The viewer's CostList window made as the viewer makes it on first use (from its master CostList, into a
    // project file of the test's own), without transfer sound and duplicate check; null when it did not open.
    CCostListDlg* OpenCostList(CViewer& viewer);
    // To List on a viewer row with a quantity typed.
    void AddLine(CViewer& viewer, long row, const char* quantity);
    // Columns 1 to 10 of a CostList row joined by '|'.
    static CString ListLine(CSpreadSheet* lines, long row);
    // Columns first..last of a row joined by '|'.
    CString Cells(long row, long first, long last);

    QTemporaryDir m_dir;
    probe::CAnsweringPlatform platform;
    CWnd host;
    CSpreadSheet grid;
    CColoredDialogBar toolBar;
    CColoredDialogBar costCalc;

private:
    CScopedPlatform m_scoped{platform};
    std::string m_oldHome, m_oldConfig;
};
