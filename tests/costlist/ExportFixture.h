// A CostList grid as the window holds one (the master list's header row, lines with quantity formulas,
// the spare row and the totals row), a viewer that reports CostList column widths, and the answering
// platform that closes the export's dialogs.
#pragma once

#include "costlist/CostListExport.h"
#include "probe/Probe.h"

#include "framework/core/Collections.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exporttest {

struct UnitLine {
    std::string quantity;
    std::string key;
    std::string description;
    std::vector<double> costs;     // columns 8..12 as quantity formulas
    std::string crew;              // column 4; empty leaves the cell empty
    std::string note;              // column 16
};

class CWidthViewer : public CViewer {
public:
    std::vector<WORD> widths;
    BOOL GetCostListColumnWidths(CWordArray& out) override
    {
        out.RemoveAll();
        for (WORD w : widths) out.Add(w);
        return widths.empty() ? FALSE : TRUE;
    }
};

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The unit master list with 16 columns (Zip Code Prefix, Type, Release, Note) and these lines.
    void MakeUnitList(const std::vector<UnitLine>& lines);
    // A report grid of texts (rows 1..n, columns 1..6), as the model viewer's summary.
    void MakeReport(const std::vector<std::vector<std::string>>& rows);
    void SetCell(long col, long row, const std::string& text);

    CCostListExportSource Source(int mode = 0);
    std::string Path(const std::string& name) const { return folder + name; }
    std::string ReadFile(const std::string& path) const;
    // The texts of the message boxes shown, in order.
    std::vector<std::string> Messages() const;

    QTemporaryDir dir;
    std::string folder;
    probe::CAnsweringPlatform platform;
    CScopedPlatform* scoped = nullptr;
    CSpreadSheet grid;
    CWidthViewer viewer;
};

}  // namespace exporttest
