// The models grid and the model bar: opening a model, its cells, the combos, picture, note, outline,
// references and a new location.
#include "ModelFixture.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/ui/DibButton.h"
#include "framework/Controls.h"

#include <QDir>
#include <QImage>

#include <filesystem>

namespace {

CString ComboItems(CComboBox* combo)
{
    CString items;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        items += (i ? "|" : "") + text;
    }
    return items;
}

CString Trimmed(const CString& text) { return TrimSpaces(text); }

TEST_F(ModelTest, OpensTheMatrixOfTheModel)
{
    Open();
    EXPECT_EQ(model.m_modelCode, "001");
    EXPECT_EQ(grid->GetMaxRows(), 5);
    // Row 0 the floor areas, row 1 the perimeters, then the combinations priced and padded.
    EXPECT_EQ(Cell(7, 0), "5000.000");
    EXPECT_EQ(Cell(5, 0), "Exterior Wall Type");
    EXPECT_EQ(Cell(5, 1), "& Structural System");
    EXPECT_EQ(Cell(8, 1), "400");
    EXPECT_EQ(Cell(18, 1), " ");
    EXPECT_EQ(Cell(5, 2), "Brick");
    EXPECT_EQ(Cell(7, 2), "        100.00  ");
    EXPECT_EQ(Cell(18, 2), "         60.00  ");
    EXPECT_EQ(Cell(29, 2), "         40.00  ");
    // An empty field shows 0.00; the installation is the shown total minus the shown material.
    EXPECT_EQ(Trimmed(Cell(8, 4)), "0.00");
    EXPECT_EQ(Trimmed(Cell(30, 4)), "-50.00");
    // The hidden column 17 repeats column 16's header; headers are painted without ".000".
    EXPECT_EQ(Cell(17, 0), Cell(16, 0));
    CString text = Cell(8, 0);
    RECT rect{};
    COLORREF c = 0;
    int i = 0;
    CString font;
    float size = 10;
    BOOL bold = FALSE;
    UINT flags = 0;
    model.GetButtonCellStyle(8, nullptr, &text, &rect, &c, &c, &i, &i, &c, &font, &size, &bold, &flags);
    EXPECT_EQ(text, "10000");
    // Shown: the two descriptions and the area columns 7 to 15.
    for (long col = 1; col <= 40; ++col) {
        grid->SetCol(col);
        grid->SetRow(0);
        const bool shown = (col >= 5 && col <= 15);
        EXPECT_EQ(!grid->GetColHidden(), shown) << col;
    }
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(ModelTest, BarShowsTheModel)
{
    const std::filesystem::path images = std::filesystem::path(folder.Root()) / "Images" / "Models" / "Small";
    std::filesystem::create_directories(images);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString((images / "001.bmp").string()), "BMP"));
    Open();
    EXPECT_EQ(ComboItems(wallCombo), "Brick|BLOCK");
    EXPECT_EQ(ComboItems(frameCombo), "Wood|Steel");
    CString text;
    note->GetWindowText(text);
    EXPECT_EQ(text, "Costs in $ per Square Foot of gross floor area calculated for a 3 story building with 12' story height.");
    model.m_titleLabel.GetWindowText(text);
    EXPECT_EQ(text, "Residential");
    model.m_statusLabel.GetWindowText(text);
    EXPECT_EQ(text, "Test House");
    EXPECT_TRUE(picture->IsWindowVisible());
    EXPECT_EQ(grid->GetActiveCol(), 7);
    EXPECT_EQ(grid->GetActiveRow(), 2);
    EXPECT_EQ(Bar(6050), "5000");
    EXPECT_EQ(Trimmed(Bar(6984)), "100.00");
    EXPECT_EQ(Bar(1057), "Brick / Wood");

    // A code that is not letters and digits names no picture.
    model.FindLine("..%", nullptr, FALSE, FALSE);
    EXPECT_FALSE(picture->IsWindowVisible());
    model.FindLine("002", nullptr, FALSE, FALSE);
    EXPECT_FALSE(picture->IsWindowVisible());
    EXPECT_EQ(ComboItems(wallCombo), "Glass");
}

TEST_F(ModelTest, FindLineKeys)
{
    Open();
    struct Case {
        const char* key;
        const char* code;
    };
    for (const Case& c : {Case{"12345", "123"}, Case{"7", "001"}, Case{"", "001"}, Case{"002", "002"}}) {
        EXPECT_TRUE(model.FindLine(c.key, nullptr, FALSE, FALSE)) << c.key;
        EXPECT_EQ(model.m_modelCode, c.code) << c.key;
    }
    // "Summary" goes back to the model of the CostList; without a CostList nothing changes.
    EXPECT_FALSE(model.FindLine("Summary", nullptr, FALSE, FALSE));
    EXPECT_EQ(model.m_modelCode, "002");
}

TEST_F(ModelTest, StartingCellFromTheDefaultPosition)
{
    ModelData data = ModelData::Standard();
    Open(data);
    struct Case {
        const char* position;
        long column, row;
    };
    for (const Case& c : {Case{"", 7, 2}, Case{"5", 7, 2}, Case{"51", 11, 2}, Case{"32", 9, 3}}) {
        data.description.records[0]["bldg_position"] = c.position;
        data.Write(folder.Root());
        model.FindLine("001", nullptr, FALSE, FALSE);
        EXPECT_EQ(grid->GetActiveCol(), c.column) << c.position;
        EXPECT_EQ(grid->GetActiveRow(), c.row) << c.position;
    }
}

// Wage modes 0, 1 and 2 read the same fields; open shop switches totals (and so installation), never material.
TEST_F(ModelTest, OpenShopSwitchesTotalsOnly)
{
    Open();
    CStringArray codes, wages;
    codes.Add("TEST");
    for (const char* wage : {"1", "2", "3"}) {
        wages.RemoveAll();
        wages.Add(wage);
        model.SetTitles(codes, wages, TRUE);
        const bool open = CString(wage) == "3";
        EXPECT_EQ(Trimmed(Cell(7, 2)), open ? "70.00" : "100.00") << wage;
        EXPECT_EQ(Trimmed(Cell(18, 2)), "60.00") << wage;
        EXPECT_EQ(Trimmed(Cell(29, 2)), open ? "10.00" : "40.00") << wage;
    }
}

// A new location reprices the matrix where the user is: the cell and the typed area stay.
TEST_F(ModelTest, LocationRepricesAndKeepsThePlace)
{
    Open();
    Click(8, 3);
    TypeArea("12000");
    ASSERT_EQ(grid->GetActiveCol(), 9);
    ASSERT_EQ(grid->GetActiveRow(), 3);
    model.SetLocation("627", TRUE);
    Settle();
    EXPECT_EQ(grid->GetActiveCol(), 9);
    EXPECT_EQ(grid->GetActiveRow(), 3);
    EXPECT_EQ(Bar(6050), "12000.000");
    EXPECT_EQ(Trimmed(Cell(7, 2)), "115.00");
    EXPECT_EQ(Trimmed(Cell(18, 2)), "66.00");
    EXPECT_EQ(Trimmed(Cell(29, 2)), "49.00");
    // A model opened afterwards starts on its own cell.
    model.FindLine("001", nullptr, FALSE, FALSE);
    EXPECT_EQ(grid->GetActiveCol(), 7);
    EXPECT_EQ(grid->GetActiveRow(), 2);
}

TEST_F(ModelTest, OutlineReferencesAndTips)
{
    Open();
    const CNavigationOutline& outline = model.m_indexOutline;
    ASSERT_EQ(outline.GetCount(), 4);
    EXPECT_EQ(outline.GetLevel(0), 0);
    EXPECT_EQ(outline.GetKey(0), "Residential");
    EXPECT_EQ(outline.GetKey(1), "001");
    EXPECT_EQ(outline.GetText(1), "Test House");
    EXPECT_EQ(outline.GetKey(2), "Commercial");
    EXPECT_EQ(outline.GetRecord(3), 2);
    EXPECT_EQ(outline.GetExtra(3), 1);

    CDialogAnswer menus(platform);
    model.ShowReferences(0, 0, -1, FALSE);
    ASSERT_EQ(model.m_lineOutline.GetCount(), 2);
    EXPECT_EQ(model.m_lineOutline.GetKey(0), "R17100");
    EXPECT_EQ(model.m_lineOutline.GetText(1), "R17-110");
    model.FindLine("002", nullptr, FALSE, FALSE);
    model.ShowReferences(0, 0, -1, FALSE);
    ASSERT_EQ(model.m_lineOutline.GetCount(), 1);
    EXPECT_EQ(model.m_lineOutline.GetKey(0), "None");
    EXPECT_EQ(model.m_lineOutline.GetRecord(0), 100);
    EXPECT_EQ(model.m_lineOutline.GetText(0), "There are no references for this Model");
    model.ShowTips(0, 0, -1);
    ASSERT_EQ(model.m_lineOutline.GetCount(), 1);
    EXPECT_EQ(model.m_lineOutline.GetKey(0), "TipOfTheDay");
    EXPECT_EQ(model.m_lineOutline.GetRecord(0), 110);
}

// A code without records and a missing description: an empty grid and empty captions, without a message.
TEST_F(ModelTest, MissingModelAndDescription)
{
    ModelData data = ModelData::Standard();
    data.writeDescription = false;
    Open(data);
    EXPECT_EQ(model.m_indexOutline.GetCount(), 0);
    CString text;
    model.m_statusLabel.GetWindowText(text);
    EXPECT_EQ(text, "");
    note->GetWindowText(text);
    EXPECT_EQ(text, "Costs in $ per Square Foot of gross floor area calculated for a 0 story building with ' story height.");
    model.FindLine("777", nullptr, FALSE, FALSE);
    EXPECT_EQ(grid->GetMaxRows(), 0);
    EXPECT_EQ(wallCombo->GetCount(), 0);
    EXPECT_EQ(additives->GetGrid()->GetMaxRows(), 2);
    EXPECT_TRUE(platform.messageBoxes.empty());
}

// Wall and frame picks select the matching combination row.
TEST_F(ModelTest, CombosSelectTheRow)
{
    Open();
    wallCombo->SetCurSel(wallCombo->FindStringExact(-1, "BLOCK"));
    model.SelectRowFromCombos(FALSE);
    EXPECT_EQ(grid->GetActiveRow(), 4);
    frameCombo->SetCurSel(frameCombo->FindStringExact(-1, "Steel"));
    model.SelectRowFromCombos(TRUE);
    EXPECT_EQ(grid->GetActiveRow(), 3);   // no BLOCK / Steel: the first row with that frame
    Settle();
    EXPECT_EQ(Bar(1057), "Brick / Steel");
    CString text;
    wallCombo->GetLBText(wallCombo->GetCurSel(), text);
    EXPECT_EQ(text, "Brick");
}

}  // namespace
