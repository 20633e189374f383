/*
 * Builds small model tables as text, writes them into a test folder and runs a CModel viewer on
 * them inside a frame window. The data starts as a ModelData that a test may change; its Write
 * turns the parts into tsk files, and Open then wires frame, grid, additives window and viewer
 * together. Simulated clicks and keys go to the Qt widgets, and Settle delivers the updates that
 * the viewer has left pending in theSettings. SetUp must run before Open because it points the
 * settings at the test folder; TearDown removes the cost list first and the frame last.
 */
#include "ModelFixture.h"

#include "../support/EventLoop.h"
#include "common/AppSettings.h"
#include "common/IniFile.h"
#include "common/Profile.h"
#include "common/ui/ColoredDialogBar.h"
#include "common/ui/DibButton.h"
#include "framework/Controls.h"
#include "viewer/LocationFactors.h"
#include "viewer/SheetHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <cstdlib>

// ---- tables ------------------------------------------------------------------------------------------------

tsk::Table FixtureTable::ToTable() const
{
    tsk::Table table;
    std::map<std::string, int> index;
    for (const std::string& f : fields) index[f] = table.AddField(f);
    for (const auto& record : records) {
        tsk::Record& r = table.AddRecord();
        for (const std::string& f : fields) {
            auto it = record.find(f);
            // An empty text is treated like an absent key, so the blank CsiPart2 of a main heading
            // adds nothing to its record.
            if (it != record.end() && !it->second.empty()) r.Add(index[f], it->second);
        }
    }
    return table;
}

namespace {

// The names are grouped by kind: col1_ap to col11_ap, then col1_ap_opn to col11_ap_opn, and so on.
// Six names in front, 5 kinds of 11 columns and bldg_desc at the end make 62 fields. Each kind
// serves as the snprintf format, so it must hold exactly one %d.
std::vector<std::string> MatrixFields()
{
    std::vector<std::string> f = {"bldg_code", "row_seq_no", "format_code", "model_code", "desc1", "desc2"};
    for (const char* kind : {"col%d_ap", "col%d_ap_opn", "mat%d_ap", "ins%d_ap", "ins%d_ap_opn"}) {
        for (int i = 1; i <= 11; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, kind, i);
            f.push_back(name);
        }
    }
    f.push_back("bldg_desc");
    return f;
}

// Spells a name as MatrixFields does: "col%d_ap" with 3 gives col3_ap. Numbers start at 1, so
// callers holding a vector index pass index + 1; a number above 11 gives a name that ToTable
// drops.
std::string Field(const char* kind, int i)
{
    char name[32];
    std::snprintf(name, sizeof name, kind, i);
    return name;
}

// Flattens the models into records: for each model one of areas, one of perimeters, then one per
// row. The sequence number starts again at 1 for each model, so model "001" of the standard data
// uses 1 and 2 for the two headers and 3 to 6 for its four rows.
FixtureTable MatrixTable(const std::vector<MatrixModel>& models)
{
    FixtureTable t;
    t.fields = MatrixFields();
    for (const MatrixModel& m : models) {
        int seq = 1;
        // The lambda takes seq by reference, so the rows that follow continue its numbering. Areas
        // and perimeters have no separate open values, and the same text goes under both the _ap
        // and the _ap_opn name.
        auto header = [&](const std::vector<std::string>& values, const char* caption) {
            std::map<std::string, std::string> r = {{"bldg_code", m.code}, {"row_seq_no", std::to_string(seq++)},
                                                    {"format_code", "A1"}, {"desc1", caption}};
            for (size_t i = 0; i < values.size(); ++i) {
                r[Field("col%d_ap", static_cast<int>(i) + 1)] = values[i];
                r[Field("col%d_ap_opn", static_cast<int>(i) + 1)] = values[i];
            }
            t.records.push_back(r);
        };
        header(m.areas, "S.F. Area");
        header(m.perimeters, "L.F. Perimeter");
        for (const MatrixRow& row : m.rows) {
            std::map<std::string, std::string> r = {{"bldg_code", m.code},     {"row_seq_no", std::to_string(seq++)},
                                                    {"format_code", row.format}, {"model_code", row.modelCode},
                                                    {"desc1", row.wall},        {"desc2", row.frame}};
            // Without its own text a row is described by its parts, for example "Brick / Wood".
            r["bldg_desc"] = row.combination.empty() ? row.wall + " / " + row.frame : row.combination;
            // Each list is written to its own length, so a row without openTotals gets no _ap_opn
            // values at all.
            for (size_t i = 0; i < row.totals.size(); ++i) r[Field("col%d_ap", static_cast<int>(i) + 1)] = row.totals[i];
            for (size_t i = 0; i < row.openTotals.size(); ++i)
                r[Field("col%d_ap_opn", static_cast<int>(i) + 1)] = row.openTotals[i];
            for (size_t i = 0; i < row.materials.size(); ++i)
                r[Field("mat%d_ap", static_cast<int>(i) + 1)] = row.materials[i];
            // The count follows totals, blank ones included: the "BLOCK" row has no col2_ap in the
            // file but still has 999.00 in ins2_ap.
            for (size_t i = 0; i < row.totals.size(); ++i) r[Field("ins%d_ap", static_cast<int>(i) + 1)] = "999.00";
            t.records.push_back(r);
        }
    }
    return t;
}

// A table without records is skipped, so a test can clear one to run without that file. Folder and
// name are joined as they are, which means the folder text must already end in a separator.
void WriteTable(const std::string& folder, const char* name, const FixtureTable& table)
{
    if (table.records.empty()) return;
    ASSERT_TRUE(tsk::WriteTeskFile(folder + name, table.ToTable())) << name;
}

}  // namespace

// The tables refer to each other by text keys: the building codes "001" and "002", the row codes
// in model_code, and the assembly and unit numbers. A change to a key in one table has to be
// carried through to the others that use it, unless the mismatch is what a test wants.
ModelData ModelData::Standard()
{
    ModelData d;
    MatrixModel first;
    first.code = "001";
    first.areas = {"5000.000", "10000.000", "15000.000"};
    first.perimeters = {"300.000", "400.000", "500.000"};
    // The rows differ on purpose-relevant points: only the first has open totals, the third has no
    // total for the middle area and mixes upper and lower case, and the fourth replaces the "wall
    // / frame" description with a text that has no slash.
    first.rows = {
        {"01", "Brick", "Wood", "A3", {"100.00", "90.00", "80.00"}, {"60.00", "56.00", "50.00"}, {"70.00", "63.00", "56.00"}},
        {"02", "Brick", "Steel", "A1", {"120.00", "110.00", "100.00"}, {"70.00", "65.00", "60.00"}, {}},
        {"03", "BLOCK", "wood", "A3", {"95.00", "", "75.00"}, {"55.00", "50.00", "45.00"}, {}},
        {"04", "Plain", "Text", "A1", {"1.00", "1.00", "1.00"}, {"0.50", "0.50", "0.50"}, {}, "No slash in this text"},
    };
    MatrixModel second;
    second.code = "002";
    // Areas run from 1000.000 to 10000.000 and perimeters from 101.000 to 110.000. The loop for
    // the row below lets totals fall from 199.00 to 190.00 and materials from 99.00 to 90.00, so a
    // value tells which column it came from.
    for (int i = 1; i <= 10; ++i) {
        second.areas.push_back(std::to_string(1000 * i) + ".000");
        second.perimeters.push_back(std::to_string(100 + i) + ".000");
    }
    MatrixRow row("01", "Glass", "Steel", "A1", {}, {});
    for (int i = 1; i <= 10; ++i) {
        row.totals.push_back(std::to_string(200 - i) + ".00");
        row.materials.push_back(std::to_string(100 - i) + ".00");
    }
    second.rows = {row};
    d.models = {first, second};

    d.description.fields = {"bldg_type",          "bldg_code",          "bldg_desc",     "bldg_stories",
                            "bldg_stories_hgt",   "bldg_part_density",  "bldg_part_hgt", "bldg_door_density",
                            "bldg_arch_fees",     "bldg_position",      "bldg_area_std", "bldg_perimeter_std",
                            "CircleRefNum",       "CircleRefNum2"};
    // The second record has no CircleRefNum or CircleRefNum2, and its story height "10 " carries a
    // trailing blank that reaches the file.
    d.description.records = {
        {{"bldg_type", "Residential"}, {"bldg_code", "001"}, {"bldg_desc", "Test House"}, {"bldg_stories", "3"},
         {"bldg_stories_hgt", "12"}, {"bldg_part_density", "10"}, {"bldg_part_hgt", "8"}, {"bldg_door_density", "90"},
         {"bldg_arch_fees", "7"}, {"bldg_position", "3"}, {"bldg_area_std", "10000"}, {"bldg_perimeter_std", "400"},
         {"CircleRefNum", "R17-100"}, {"CircleRefNum2", "R17-110"}},
        {{"bldg_type", "Commercial"}, {"bldg_code", "002"}, {"bldg_desc", "Test Tower"}, {"bldg_stories", "6"},
         {"bldg_stories_hgt", "10 "}, {"bldg_part_density", "10"}, {"bldg_part_hgt", "8"}, {"bldg_door_density", "90"},
         {"bldg_arch_fees", "8"}, {"bldg_position", "51"}, {"bldg_area_std", "5000"}, {"bldg_perimeter_std", "300"}},
    };

    d.additives.fields = {"source", "version", "bldg_code", "seq_no", "format_code", "indent_code", "book_desc", "unit",
                          "csi_ass_ind", "csi_ass_num_single", "csi_ass_cost_single", "percent_flag",
                          "csi_ass_cost_single_opn", "mat_cost_op"};
    // Source, version and format code are the same for every additive, so they are fixed here. The
    // field percent_flag is declared but gets no value, which leaves it blank in the file.
    auto additive = [](const std::string& code, const std::string& seq, const std::string& indent, const std::string& desc,
                       const std::string& unit, const std::string& ind, const std::string& num, const std::string& cost,
                       const std::string& opn, const std::string& material) {
        return std::map<std::string, std::string>{{"source", "TEST"},         {"version", "1"},
                                                  {"bldg_code", code},        {"seq_no", seq},
                                                  {"format_code", "F1"},      {"indent_code", indent},
                                                  {"book_desc", desc},        {"unit", unit},
                                                  {"csi_ass_ind", ind},       {"csi_ass_num_single", num},
                                                  {"csi_ass_cost_single", cost}, {"csi_ass_cost_single_opn", opn},
                                                  {"mat_cost_op", material}};
    };
    // Lines with indicator "A" carry a book_num of the assemblies table and the "U" line a
    // CsiLineNum of the units table. The costs need not agree: "Tower crane" points to 1110 at
    // 5000.00, while that assembly totals 1000.00. "Equipment" and "Site" have no number at all.
    d.additives.records = {
        additive("001", "1", "0", "Equipment", "", "", "", "", "", ""),
        additive("001", "2", "1", "Kitchen unit", "Ea.", "A", "1110", "1000.00", "900.00", "600.00"),
        additive("001", "3", "1", "Smoke alarm", "Ea.", "U", "1662002050", "50.00", "45.00", "20.00"),
        additive("001", "4", "0", "Site", "", "", "", "0", "", ""),
        additive("001", "5", "2", "Fence", "L.F.", "A", "1210", "10.00", "9.00", "4.00"),
        additive("002", "1", "1", "Tower crane", "Ea.", "A", "1110", "5000.00", "4000.00", "2000.00"),
    };

    d.assemblies.fields = {"book_num", "general_desc", "unit", "mat_cost_op", "total_op", "mat_cost_op_opn", "total_op_opn"};
    // Material and total are used for the open shop fields too, so these records cannot show which
    // of the two sets a reader took.
    auto assembly = [](const std::string& num, const std::string& desc, const std::string& unit, const std::string& mat,
                       const std::string& total) {
        return std::map<std::string, std::string>{{"book_num", num},  {"general_desc", desc}, {"unit", unit},
                                                  {"mat_cost_op", mat}, {"total_op", total},
                                                  {"mat_cost_op_opn", mat}, {"total_op_opn", total}};
    };
    d.assemblies.records = {assembly("0110", "Spread footings", "S.F.", "1.00", "2.00"),
                            assembly("0210", "Slab on grade", "S.F.", "2.00", "5.00"),
                            assembly("0410", "Brick veneer wall", "S.F.", "8.00", "15.00"),
                            assembly("0610", "Partitions", "S.F.", "3.00", "6.00"),
                            assembly("0910", "Lighting", "S.F.", "1.50", "4.00"),
                            assembly("0150", "Basement excavation", "S.F.", "0.50", "3.00"),
                            assembly("0230", "Basement walls", "L.F.", "40.00", "90.00"),
                            assembly("1110", "Kitchen unit", "Ea.", "600.00", "1000.00"),
                            assembly("1210", "Fence", "L.F.", "4.00", "10.00")};

    d.master.fields = {"source", "version", "bldg_code", "model_code", "assembly_num", "calculation_unit", "factor",
                       "window_area", "assembly_total_cost_op", "cost_per_sf"};
    auto master = [](const std::string& code, const std::string& type, const std::string& num, const std::string& unit,
                     const std::string& factor, const std::string& window) {
        return std::map<std::string, std::string>{{"bldg_code", code}, {"model_code", type}, {"assembly_num", num},
                                                  {"calculation_unit", unit}, {"factor", factor},
                                                  {"window_area", window}};
    };
    // The spelling and order vary: units appear as "f", " W " and "F", and the line of row "02"
    // stands between lines of row "01". Number 9999 has no record among the assemblies, so a
    // lookup for it there finds nothing.
    d.master.records = {master("001", "01", "0110", "f", "1.0", "0"),   master("001", "01", "0410", " W ", "0.5", "0.2"),
                        master("001", "01", "0210", "G", "1.0", "0"),   master("001", "01", "0610", "P", "1", "0"),
                        master("001", "01", "9999", "F", "1", "0"),     master("001", "02", "0910", "F", "1", "0"),
                        master("001", "01", "0910", "F", "2", "0.4"),   master("002", "01", "0910", "F", "1", "0")};

    d.basement.fields = {"bldg_code", "assembly_num", "calculation_unit"};
    // Both numbers exist in the assemblies table, but neither appears in the master records for
    // this model.
    d.basement.records = {{{"bldg_code", "001"}, {"assembly_num", "0150"}, {"calculation_unit", "F"}},
                          {{"bldg_code", "001"}, {"assembly_num", "0230"}, {"calculation_unit", "L"}}};

    d.units.fields = {"CsiLineNum", "GeneralDesc", "Unit", "StdMatCostOp", "StdTotalCostOp", "OpnmatCostOp", "OpntotalCostOp"};
    // This is the record that the "Smoke alarm" additive names; the totals 50.00 and 45.00 agree
    // with it, while the description differs.
    d.units.records = {{{"CsiLineNum", "1662002050"}, {"GeneralDesc", "Smoke detector"}, {"Unit", "Ea."},
                        {"StdMatCostOp", "20.00"}, {"StdTotalCostOp", "50.00"}, {"OpnmatCostOp", "18.00"},
                        {"OpntotalCostOp", "45.00"}}};

    d.headings.fields = {"CsiPart1", "CsiPart2", "CsiPart3", "Title"};
    // Part 1 and part 2 together match the first three digits of the assembly numbers in this
    // data: "01" and "5" give 015, the start of 0150, "Basement excavation". A blank second part
    // marks a main heading, and "11" with "8" matches no assembly here.
    const char* heads[][3] = {{"01", "", "Foundations"},     {"01", "1", "Footings"},       {"01", "5", "Basement"},
                              {"02", "", "Substructure"},    {"02", "1", "Slab on Grade"},  {"02", "3", "Basement Walls"},
                              {"04", "", "Exterior Closure"}, {"04", "1", "Exterior Walls"}, {"06", "", "Interiors"},
                              {"06", "1", "Partitions"},     {"09", "", "Electrical"},      {"09", "1", "Lighting"},
                              {"11", "", "Special"},         {"11", "1", "Equipment"},      {"11", "8", "Unit Additives"},
                              {"12", "", "Site Work"},       {"12", "1", "Fencing"}};
    for (const auto& h : heads) d.headings.records.push_back({{"CsiPart1", h[0]}, {"CsiPart2", h[1]}, {"Title", h[2]}});

    d.factors.fields = {"ZipCode", "City", "State", "Division", "MaterialFactor", "InstallationFactor", "TotalFactor"};
    // One record is written for each slot, all for the same place. Only slot 10 has the factors
    // 1.1, 1.2 and 1.15; the others have 9, so a value taken from a wrong slot differs plainly
    // from the expected one.
    for (int slot = 0; slot < CAssmLocationFactors::kCodeCount; ++slot) {
        const bool model = slot == 10;
        d.factors.records.push_back({{"ZipCode", "627"},
                                     {"City", "Springfield"},
                                     {"State", "IL"},
                                     {"Division", CAssmLocationFactors::CodeOfSlot(slot)},
                                     {"MaterialFactor", model ? "1.1" : "9"},
                                     {"InstallationFactor", model ? "1.2" : "9"},
                                     {"TotalFactor", model ? "1.15" : "9"}});
    }
    return d;
}

// The matrix is built from models at this moment, so changes made to them before the call are
// included. Clearing writeDescription leaves out the description file even when the table has
// records.
void ModelData::Write(const std::string& folder) const
{
    WriteTable(folder, "Sfcmmtrx.tsk", MatrixTable(models));
    if (writeDescription) WriteTable(folder, "SfcmDesc.tsk", description);
    WriteTable(folder, "SfCmadds.tsk", additives);
    WriteTable(folder, "SFcmMstr.tsk", master);
    WriteTable(folder, "SFcmbsmn.tsk", basement);
    WriteTable(folder, "AssmDesc.tsk", assemblies);
    WriteTable(folder, "Units.tsk", units);
    WriteTable(folder, "Sfcmhead.tsk", headings);
    WriteTable(folder, "AssmCCI.tsk", factors);
}

// ---- the CostList window ------------------------------------------------------------------------------------

CFakeCostList::CFakeCostList()
{
    host.CreateEx(0, nullptr, "CostList", WS_OVERLAPPED, 0, 0, 900, 400, nullptr, nullptr);
    lines.Create("Grid", "lines", WS_CHILD | WS_VISIBLE, RECT{0, 0, 880, 180}, &host, 1035);
    report.Create("Grid", "report", WS_CHILD | WS_VISIBLE, RECT{0, 190, 880, 380}, &host, 1036);
    lines.SetMaxCols(28);
    lines.SetMaxRows(2);
}

// The owner's pointer is cleared only if it still refers to this window, so a list that has taken
// its place is left alone. Destroying the host while lines and report still exist takes their
// windows down before the members go.
CFakeCostList::~CFakeCostList()
{
    if (m_ppOwnerSlot && *m_ppOwnerSlot == this) *m_ppOwnerSlot = nullptr;
    host.DestroyWindow();
}

// The key is prepared before the grid is touched, so a refusal leaves the lines as they were. In
// that case lastCopy also keeps the result of the previous call.
void CFakeCostList::OnAddCurrentLine()
{
    if (!m_pViewer || !m_pViewer->PrepareCostListKey()) return;
    // The last row is the spare one: with the initial 2 rows the new line goes to row 1.
    const long row = lines.GetMaxRows() - 1;
    SheetAppendRow(&lines, row);
    lines.SetBlockMode(FALSE);
    lastCopy = m_pViewer->CopyLineToCostList(&lines, row, m_pViewer->m_pGrid->GetActiveRow(), 1.0);
    if (!lastCopy) {
        // The row inserted for the line goes again.
        lines.SetBlockMode(TRUE);
        lines.SetCol(-1);
        lines.SetCol2(-1);
        lines.SetRow(row);
        lines.SetRow2(row);
        lines.SetAction(5);
        lines.SetBlockMode(FALSE);
        // Since row was the old count minus 1, this brings back the count from before the insert:
        // row 1 gives 2 again.
        lines.SetMaxRows(row + 1);
    }
}

// The view mode and the last argument of the report must agree: 1 here, 2 in ShowDetailView. The
// counter goes up even without a viewer, so tests can count requests separately from reports.
void CFakeCostList::ShowSummaryView()
{
    m_nViewMode = 1;
    ++summaries;
    if (m_pViewer) m_pViewer->BuildCostListReport(&lines, &report, 1);
}

void CFakeCostList::ShowDetailView()
{
    m_nViewMode = 2;
    if (m_pViewer) m_pViewer->BuildCostListReport(&lines, &report, 2);
}

// No cell is chosen here; the format goes to whatever position or block the caller has set on the
// lines grid. Costs are limited to 99,999,999.99 either way, with two decimals.
void CFakeCostList::SetCostCellFormat()
{
    lines.SetCellType(2);
    lines.SetOption168(1);
    lines.SetMinValue(-99999999.99);
    lines.SetMaxValue(99999999.99);
    lines.SetOption165(FALSE);
    lines.SetOption166(TRUE);
    lines.SetDecimalPlaces(2);
}

// ---- the frame ------------------------------------------------------------------------------------------------

class CTestFrame : public CFrameWnd {
public:
    // Stays null until Open has nearly finished the wiring. The handlers test it, so change
    // messages sent while the controls are being set up do not reach a half-wired model.
    CModel* viewer = nullptr;
    CColoredDialogBar toolBar, costCalc, selectBar;
    CDibButton picture;
    CComboBox wall, frame;
    CStatic note;

protected:
    void OnQuantityChange()
    {
        if (viewer) viewer->UpdateLinkedControls(-1, 1.0);
    }
    // The argument tells the model which combo box changed: 0 for the wall, 1 for the frame.
    void OnWallChange()
    {
        if (viewer) viewer->SelectRowFromCombos(0);
    }
    void OnFrameChange()
    {
        if (viewer) viewer->SelectRowFromCombos(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_EN_CHANGE(6050, &CTestFrame::OnQuantityChange),
    ON_CBN_SELCHANGE(1152, &CTestFrame::OnWallChange),
    ON_CBN_SELCHANGE(1153, &CTestFrame::OnFrameChange),
END_MESSAGE_MAP()

void ModelTest::SetUp()
{
    // Settings and profile are redirected to the test's own folder, so one test's saved values do
    // not carry over into the next.
    setenv("TARVEX_CONFIG_DIR", folder.Root().c_str(), 1);
    m_oldPlatform = SetPlatform(&platform);
    SetAppProfile(folder.Path("tarvex.ini").c_str());
    theSettings.m_strProjectConfigFile = folder.Path("Settings.cfg").c_str();
    theSettings.m_strColumnWidthsSection = "Column Widths";
    theSettings.m_strReleaseNumber = "3";
    theSettings.m_strProjectSummary = "Test Project";
    theSettings.m_bPendingTopRow = theSettings.m_bPendingCurrentRow = FALSE;
    // These are static members and outlive the fixture's model, so they are reset before each
    // test.
    CModel::s_nDefinedWageMode = -1;
    CModel::s_strFactorZipPrefix.Empty();
    CModel::s_strOutlineTitleMix.Empty();
}

// The files must exist before the viewer is activated, and the bars before their controls can be
// subclassed. With activate FALSE all is wired but Activate is not called, so a test can change
// settings first and activate the model itself.
void ModelTest::Open(const ModelData& data, bool activate)
{
    // Stops here if SetUp or an earlier step has already failed, instead of wiring windows on top
    // of that.
    ASSERT_FALSE(HasFatalFailure());
    data.Write(folder.Root());
    frame = new CTestFrame;
    ASSERT_TRUE(frame->LoadFrame(0));
    frame->MoveWindow(0, 0, 1200, 760);
    ASSERT_TRUE(frame->toolBar.Create(frame, 8932, CBRS_TOP, 8932));
    ASSERT_TRUE(frame->selectBar.Create(frame, 8934, CBRS_TOP, 8934));
    ASSERT_TRUE(frame->costCalc.Create(frame, 8933, CBRS_BOTTOM, 8933));
    toolBar = &frame->toolBar;
    costCalc = &frame->costCalc;
    selectBar = &frame->selectBar;
    ASSERT_TRUE(frame->picture.SubclassDlgItem(1143, selectBar));
    ASSERT_TRUE(frame->wall.SubclassDlgItem(1152, selectBar));
    ASSERT_TRUE(frame->frame.SubclassDlgItem(1153, selectBar));
    ASSERT_TRUE(frame->note.SubclassDlgItem(1151, selectBar));
    // These pointers refer to members of the frame and are valid only as long as it lives.
    picture = &frame->picture;
    wallCombo = &frame->wall;
    frameCombo = &frame->frame;
    note = &frame->note;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    frame->GetSafeHwnd()->activateWindow();

    grid = new CSpreadSheet;
    ASSERT_TRUE(grid->Create("Grid", "models", WS_CHILD | WS_VISIBLE, RECT{0, 200, 1180, 600}, frame, 6007));
    CSpreadSheetEvents events;
    // The callbacks capture the fixture and pass grid events to its model, which is why TearDown
    // detaches and deletes the grid while the model still exists.
    events.OnLeaveCell = [this](long c, long r, long nc, long nr, BOOL* cancel) { model.OnGridLeaveCell(c, r, nc, nr, cancel); };
    events.OnTopLeftChange = [this](long ol, long ot, long nl, long nt) { model.OnGridTopLeftChange(ol, ot, nl, nt); };
    grid->SetEvents(events);

    additives = new CCommonAdditivesDlg;
    ASSERT_TRUE(additives->CreateIfNeeded(frame));
    additives->m_viewer = &model;
    additives->m_targetWnd = grid;

    frame->viewer = &model;
    for (CColoredDialogBar* bar : {toolBar, costCalc, selectBar}) bar->m_pOwnerViewer = &model;
    model.SetGrid(grid);
    model.m_strDataPath = folder.Root().c_str();
    model.m_additivesGrid = additives->GetGrid();
    model.BindButtons(toolBar);
    model.BindEditControls(costCalc);
    model.m_modelPicture = picture;
    model.m_wallCombo = wallCombo;
    model.m_frameCombo = frameCombo;
    model.m_modelNote = note;
    CStringArray codes, wages;
    // The code equals the "TEST" that the standard additives carry in their source field.
    codes.Add("TEST");
    wages.Add("0");
    model.SetTitles(codes, wages, FALSE);
    if (activate) {
        model.Activate(TRUE);
        additives->ApplyLayout();
        additives->ShowWindow(SW_SHOWNOACTIVATE);
        Settle();
    }
}

// Runs after a failed or skipped Open too, hence the null tests. The model is a member and is
// destroyed only after this method, so it must hold no pointer to the grids by then.
void ModelTest::TearDown()
{
    // The list goes first because its destructor writes to model.m_pCostList through the owner
    // slot.
    if (model.m_pCostList) {
        delete model.m_pCostList;
        model.m_pCostList = nullptr;
    }
    model.SetGrid(nullptr);
    model.m_additivesGrid = nullptr;
    delete additives;
    additives = nullptr;
    if (grid) grid->DestroyWindow();
    delete grid;
    grid = nullptr;
    if (frame) frame->DestroyWindow();
    frame = nullptr;
    // Events left over from the closing windows are handled while the test platform and profile
    // are still in place.
    Pump();
    SetAppProfile(nullptr);
    IniFlushCache();
    // The platform object belongs to the fixture, so the previous one has to be back before the
    // fixture is destroyed.
    SetPlatform(m_oldPlatform);
    unsetenv("TARVEX_CONFIG_DIR");
}

// Repeats because an update may request another. It ends when a round of events leaves neither
// flag set, or after ten rounds, so updates that keep requesting each other cannot hang a test.
void ModelTest::Settle()
{
    for (int round = 0; round < 10; ++round) {
        Pump();
        const BOOL top = theSettings.m_bPendingTopRow;
        const BOOL current = theSettings.m_bPendingCurrentRow;
        if (!top && !current) break;
        // Both flags are copied and cleared before the calls. A request raised by SyncCurrentRow
        // or UpdateCurrentLine therefore survives and is served in the next round.
        theSettings.m_bPendingTopRow = theSettings.m_bPendingCurrentRow = FALSE;
        if (top) model.SyncCurrentRow();
        if (current) model.UpdateCurrentLine();
    }
}

// Clicks the middle of the cell. The rectangle is divided by 15 to get widget coordinates: x 1500
// and width 900 give (1500 + 450) / 15 = 130. A cell for which GetCellRect fails ends the click
// with a test failure.
void ModelTest::Click(long column, long row)
{
    long x = 0, y = 0, w = 0, h = 0;
    grid->SetBlockMode(FALSE);
    ASSERT_TRUE(grid->GetCellRect(column, row, &x, &y, &w, &h));
    QWidget* widget = grid->GetSafeHwnd();
    widget->window()->activateWindow();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>((x + w / 2) / 15),
                                                                    static_cast<int>((y + h / 2) / 15)));
    Settle();
}

// Needs Open to have bound the quantity edit. The keys arrive one at a time, so typing 7500 takes
// the edit through 7, 75 and 750, and its change handling may run for each.
void ModelTest::TypeArea(const char* area)
{
    QWidget* edit = model.m_quantityEdit.GetSafeHwnd();
    ASSERT_NE(edit, nullptr);
    edit->window()->activateWindow();
    edit->setFocus();
    Pump();
    // With the old text selected, the first key replaces it; otherwise the digits would be added
    // to the old quantity. The focus events are pumped beforehand so that they cannot disturb the
    // selection.
    qobject_cast<QLineEdit*>(edit)->selectAll();
    QTest::keyClicks(edit, area);
    Settle();
}

// Uses the same conversion as Click but only pumps events. Pending viewer updates stay pending,
// and TypeAdditive settles them after its last key.
void ModelTest::ClickAdditive(long row)
{
    CSpreadSheet& g = *additives->GetGrid();
    long x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(g.GetCellRect(2, row, &x, &y, &w, &h));
    QWidget* widget = g.GetSafeHwnd();
    widget->window()->activateWindow();
    Pump();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>((x + w / 2) / 15),
                                                                    static_cast<int>((y + h / 2) / 15)));
    Pump();
}

void ModelTest::TypeAdditive(long row, const char* quantity, Qt::Key end)
{
    ClickAdditive(row);
    QWidget* widget = additives->GetGrid()->GetSafeHwnd();
    // Each key goes to the widget that has the focus when it is pressed (the first one opens the editor).
    auto focused = [widget] { return QApplication::focusWidget() ? QApplication::focusWidget() : widget; };
    for (const char* c = quantity; *c; ++c) QTest::keyClick(focused(), *c);
    // Press and release are sent separately, each with a fresh focus lookup, because the press can
    // close the editor and move the focus. A single keyClick would send both to the same widget.
    QTest::keyPress(focused(), end);
    QTest::keyRelease(focused(), end);
    Settle();
}

// The header only declares CTestFrame, so the conversion to CWnd has to be made here, where the
// class is complete.
CWnd* ModelTest::FrameWnd() const { return frame; }

// Reading moves the additives grid's column and row position to the cell and leaves it there.
CString ModelTest::Additive(long column, long row)
{
    CSpreadSheet& g = *additives->GetGrid();
    g.SetBlockMode(FALSE);
    g.SetCol(column);
    g.SetRow(row);
    return g.GetText();
}

// An id without a control gives an empty text, the same as a control that is blank, so an expected
// empty result does not prove that the control exists.
CString ModelTest::Bar(UINT id)
{
    CString text;
    if (CWnd* control = costCalc->GetDlgItem(static_cast<int>(id))) control->GetWindowText(text);
    return text;
}

// Reads from the project file set in SetUp; the default text lets a test recognise a key that was
// not written.
CString ModelTest::Ini(const char* section, const char* key)
{
    return ReadIniString(section, key, "<none>", theSettings.m_strProjectConfigFile);
}

// Links both directions: the list knows the viewer, and the viewer's slot holds the list. TearDown
// deletes whatever is in that slot, so a test must not delete the list by other means without the
// slot being cleared, which the destructor does.
CFakeCostList* ModelTest::MakeCostList()
{
    auto* list = new CFakeCostList;
    list->m_pViewer = &model;
    list->m_ppOwnerSlot = &model.m_pCostList;
    model.m_pCostList = list;
    return list;
}
