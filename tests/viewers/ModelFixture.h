// The model viewer's test fixture: small tables written with the table writer (a model data set the tests
// can change before it is written), a frame with the three model bars from their templates, the models grid,
// the Common Additives window and a CostList window that follows the CostList's protocol, all offscreen.
#pragma once

#include "../support/DialogAnswer.h"
#include "../support/EventLoop.h"
#include "../viewer_base/TestFolder.h"
#include "framework/Afx.h"
#include "framework/core/RecordingPlatform.h"
#include "tskwriter/TeskWriter.h"
#include "viewer/CostListWindow.h"
#include "viewer/SpreadSheet.h"
#include "viewers/CommonAdditivesDlg.h"
#include "viewers/Model.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CColoredDialogBar;
class CDibButton;

// A table given as field names and records of (field, text) pairs.
struct FixtureTable {
    std::vector<std::string> fields;
    std::vector<std::map<std::string, std::string>> records;
    tsk::Table ToTable() const;
};

// One wall and frame combination of a model's matrix.
struct MatrixRow {
    MatrixRow(std::string code, std::string wallText, std::string frameText, std::string formatCode,
              std::vector<std::string> totalTexts, std::vector<std::string> materialTexts,
              std::vector<std::string> openTotalTexts = {}, std::string combinationText = {})
        : modelCode(std::move(code)), wall(std::move(wallText)), frame(std::move(frameText)),
          format(std::move(formatCode)), totals(std::move(totalTexts)), materials(std::move(materialTexts)),
          openTotals(std::move(openTotalTexts)), combination(std::move(combinationText))
    {
    }
    std::string modelCode, wall, frame, format;
    std::vector<std::string> totals, materials, openTotals;
    std::string combination;   // column 40; "wall / frame" unless given
};

struct MatrixModel {
    std::string code;
    std::vector<std::string> areas, perimeters;   // up to 11 each
    std::vector<MatrixRow> rows;
};

// The data set of the fixture release; tests change it, then write it.
struct ModelData {
    std::vector<MatrixModel> models;
    FixtureTable description;   // SfcmDesc.tsk
    FixtureTable additives;     // SfCmadds.tsk
    FixtureTable master;        // SFcmMstr.tsk
    FixtureTable basement;      // SFcmbsmn.tsk
    FixtureTable assemblies;    // AssmDesc.tsk
    FixtureTable units;         // Units.tsk
    FixtureTable headings;      // Sfcmhead.tsk
    FixtureTable factors;       // AssmCCI.tsk
    bool writeDescription = true;

    // Model "001": areas 5,000, 10,000 and 15,000, four rows; model "002" of ten areas; its description,
    // additives, assemblies, basement, units, headings and one location ("627", factors 1.1 / 1.2 / 1.15).
    static ModelData Standard();
    void Write(const std::string& folder) const;
};

// The CostList window's side of a transfer, as the CostList does it, over two real grids.
class CFakeCostList : public CCostListWindow {
public:
    CFakeCostList();
    ~CFakeCostList() override;
    BOOL Create() override { return TRUE; }
    void Close() override {}
    BOOL CheckLines(BOOL) override { return TRUE; }
    // Insert a row above the spare row, PrepareCostListKey, CopyLineToCostList, remove the row on FALSE.
    void OnAddCurrentLine() override;
    void ShowSummaryView() override;
    void ShowDetailView() override;
    void SetQuantityCellFormat() override {}
    void SetCostCellFormat() override;
    void SetTotalCellFormat() override {}
    void SetTextCellFormat() override {}
    void CopyCellFromViewer(long, long, long, long, BOOL) override {}
    CSpreadSheet* GetLinesGrid() override { return &lines; }

    CWnd host;
    CSpreadSheet lines;
    CSpreadSheet report;
    BOOL lastCopy = FALSE;
    int summaries = 0;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the data set and wires the viewer (FALSE leaves it unopened).
    void Open(const ModelData& data = ModelData::Standard(), bool activate = true);
    // Events, then the viewer's pending current-line and top-row updates, as the idle pass delivers them.
    void Settle();
    // A click on the models grid's cell, as a user makes it.
    void Click(long column, long row);
    // The quantity edit gets the focus, its text selected, and the area is typed.
    void TypeArea(const char* area);
    // A click on the additives grid's cell (2, row); typing a quantity there and pressing Enter (the key goes
    // down in the cell editor and comes up in the grid, as on a keyboard).
    void ClickAdditive(long row);
    void TypeAdditive(long row, const char* quantity, Qt::Key end = Qt::Key_Return);
    CWnd* FrameWnd() const;
    CString Cell(long column, long row) { return model.GetCellText(column, row); }
    CString Additive(long column, long row);
    CString Bar(UINT id);
    CString Ini(const char* section, const char* key);
    // A CostList window of the viewer (empty: maxrows 2), as the viewer makes it on first use.
    CFakeCostList* MakeCostList();

    TestFolder folder;
    CTestPlatform platform;
    CPlatform* m_oldPlatform = nullptr;
    class CTestFrame* frame = nullptr;
    CColoredDialogBar* toolBar = nullptr;
    CColoredDialogBar* costCalc = nullptr;
    CColoredDialogBar* selectBar = nullptr;
    CDibButton* picture = nullptr;
    CComboBox* wallCombo = nullptr;
    CComboBox* frameCombo = nullptr;
    CStatic* note = nullptr;
    CSpreadSheet* grid = nullptr;
    CCommonAdditivesDlg* additives = nullptr;
    CModel model;
};
