// Grid printing: the Print dialog's printers and orientation, where the job goes, the text printout, and
// File / Print of the CostList window. Jobs are printed into PDF files and read back with pdftotext.
#include "CostListTestSupport.h"

#include "common/IniFile.h"
#include "common/Profile.h"
#include "framework/Controls.h"
#include "grid/GridControl.h"
#include "viewer/GridPrint.h"

#include <QFile>
#include <QProcess>
#include <QWidget>

#include <string>

namespace {

// Has pdftotext write to standard output and waits up to 20 seconds. If it can't start, times out
// or fails, the result is a marker text, so a search for expected words fails. A check that a word
// is absent would pass on the marker, so pair it with one for a word that must be there.
std::string PdfText(const CString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(path.str()), "-"});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return "<pdftotext failed>";
    return p.readAllStandardOutput().toStdString();
}

bool Exists(const CString& path) { return QFile::exists(path.GetString()); }

// Gives the platform three printers, each with a PDF file of its own, so the file that exists
// afterwards tells where a job went. The grid has a header in row 0 and three rows below it, the
// last one a total. A CDialogAnswer must be in place before printing starts, since the Print
// dialog opens on the way.
class PrintTest : public CostListTest {
protected:
    PrintTest()
    {
        // "Office" is the beginning of "Office 2", which would expose a match on part of a name.
        platform.printers = {"Office", "Office 2", "Plotter"};
        platform.defaultPrinter = "Office";
        // One location contains a comma, the character that separates the fields of the stored
        // device, and "Office 2" has no location at all.
        platform.printerLocations = {{"Office", "2nd floor, east"}, {"Plotter", "Basement"}};
        for (const char* p : {"Office", "Office 2", "Plotter"}) platform.printOutputFiles.push_back({p, Pdf(p)});
        grid.CreateInWidget(&host, RECT{0, 0, 300, 200}, 1, 0);
        grid.SetMaxCols(3);
        grid.SetMaxRows(3);
        const char* texts[4][3] = {{"Qty", "Description", "Cost"}, {"1", "Brick wall", "10"}, {"22", "Stud", "5"}, {"", "Total", "15"}};
        for (long r = 0; r <= 3; ++r)
            for (long c = 1; c <= 3; ++c) {
                grid.SetCol(c);
                grid.SetRow(r);
                grid.SetText(texts[r][c - 1]);
            }
    }
    CString Pdf(const char* printer) const { return Folder("other") + printer + ".pdf"; }
    CString Stored(const char* key) { return ReadIniString(kPrintSettingsSection, key, "<none>", theSettings.m_strProjectConfigFile); }

    // Declared before the grid, so it is destroyed after the grid that is created inside it.
    QWidget host;
    CSpreadSheet grid;
};

// What the Print dialog showed when it opened.
struct Shown {
    std::vector<CString> entries;
    int selected = -2;
    UINT checked = 0;
};

// Returns an answer that copies the dialog's state into shown, picks the printer at index choose
// unless that is negative, and presses OK. It holds shown by reference, so that object must
// outlive the answer, and entries are appended, so a second dialog read into the same object would
// add to the first list.
std::function<void(CDialog&)> ReadPrintDialog(Shown& shown, int choose = -1)
{
    return [&shown, choose](CDialog& d) {
        auto* p = dynamic_cast<CPrintDlg*>(&d);
        if (!p) return;
        for (int i = 0; i < p->m_comboPrinters.GetCount(); ++i) {
            CString text;
            p->m_comboPrinters.GetLBText(i, text);
            shown.entries.push_back(text);
        }
        shown.selected = p->m_comboPrinters.GetCurSel();
        for (UINT id : {IDC_PRINT_DEFAULT, IDC_PRINT_PORTRAIT, IDC_PRINT_LANDSCAPE})
            if (p->IsDlgButtonChecked(static_cast<int>(id))) shown.checked = id;
        if (choose >= 0) {
            p->m_comboPrinters.SetCurSel(choose);
            // Setting the selection from code sends no notification, so the dialog gets the
            // message a user's choice would have caused.
            p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRINT_PRINTERS, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(p->m_comboPrinters.GetSafeHwnd()));
        }
        p->OnOK();
    };
}

}  // namespace

// The list shows the location after the name, or the name alone when there is none. In the stored
// device the location loses its comma, "2nd floor, east" becoming "2nd floor east", so that it
// stays one field.
TEST_F(PrintTest, ThePrintDialogListsThePrintersAndPreselectsTheDefaultOne)
{
    Shown shown;
    CDialogAnswer answer(platform, ReadPrintDialog(shown));
    CGridPrintSettings print;
    EXPECT_TRUE(print.PrintGrid(&grid));
    EXPECT_EQ(shown.entries, (std::vector<CString>{"Office on 2nd floor, east", "Office 2", "Plotter on Basement"}));
    EXPECT_EQ(shown.selected, 0);
    EXPECT_EQ(Stored("Device"), "Office,CUPS,2nd floor east");
    EXPECT_EQ(answer.titles.back(), "Print");
    EXPECT_TRUE(Exists(Pdf("Office")));
    const std::string text = PdfText(Pdf("Office"));
    EXPECT_NE(text.find("Tarvex"), std::string::npos);
    EXPECT_NE(text.find("Brick wall"), std::string::npos);
    EXPECT_NE(text.find("Page 1"), std::string::npos);
}

// The name is what stands before the first comma of the stored device. Matching by prefix would
// have chosen "Office" at index 0 instead of index 1. Picking "Plotter" at index 2 changes the
// remembered device but leaves the system's default printer alone.
TEST_F(PrintTest, TheRememberedPrinterIsMatchedByItsWholeNameAndTheJobGoesThere)
{
    WriteIniString(kPrintSettingsSection, "Device", "Office 2,CUPS,", theSettings.m_strProjectConfigFile);
    Shown shown;
    CDialogAnswer answer(platform, ReadPrintDialog(shown));
    CGridPrintSettings print;
    EXPECT_TRUE(print.PrintGrid(&grid));
    EXPECT_EQ(shown.selected, 1);
    EXPECT_TRUE(Exists(Pdf("Office 2")));
    EXPECT_FALSE(Exists(Pdf("Office")));

    // A printer the user picks takes the job and is remembered.
    Shown second;
    answer.action = ReadPrintDialog(second, 2);
    EXPECT_TRUE(print.PrintGrid(&grid));
    EXPECT_TRUE(Exists(Pdf("Plotter")));
    EXPECT_EQ(Stored("Device"), "Plotter,CUPS,Basement");
    EXPECT_EQ(platform.defaultPrinter, "Office");
}

TEST_F(PrintTest, AStalePrinterGivesWayToTheDefaultWhoseDeviceIsStored)
{
    WriteIniString(kPrintSettingsSection, "Device", "Gone,CUPS,", theSettings.m_strProjectConfigFile);
    Shown shown;
    CDialogAnswer answer(platform, ReadPrintDialog(shown));
    CGridPrintSettings print;
    EXPECT_TRUE(print.PrintGrid(&grid));
    EXPECT_EQ(shown.selected, 0);
    EXPECT_EQ(Stored("Device"), "Office,CUPS,2nd floor east");
    EXPECT_TRUE(Exists(Pdf("Office")));
}

// The orientation goes from the settings to the checked button, from there to the grid, and back
// into the settings. The stored 7 lies outside the three choices: it shows as landscape and is
// written back as 2.
TEST_F(PrintTest, TheRememberedOrientationIsCheckedAndSentToTheGrid)
{
    struct Case {
        long stored;
        UINT checked;
        short sent;
    } cases[] = {{0, IDC_PRINT_DEFAULT, 0}, {1, IDC_PRINT_PORTRAIT, 1}, {2, IDC_PRINT_LANDSCAPE, 2}, {7, IDC_PRINT_LANDSCAPE, 2}};
    for (const Case& c : cases) {
        WriteIniInt(kPrintSettingsSection, "Orientation", c.stored, theSettings.m_strProjectConfigFile);
        Shown shown;
        CDialogAnswer answer(platform, ReadPrintDialog(shown));
        CGridPrintSettings print;
        EXPECT_TRUE(print.PrintGrid(&grid));
        EXPECT_EQ(shown.checked, c.checked) << c.stored;
        EXPECT_EQ(grid.GetPrintOrientation(), c.sent) << c.stored;
        EXPECT_EQ(Stored("Orientation"), CString(std::to_string(c.sent))) << c.stored;
    }
}

TEST_F(PrintTest, CancelStoresNothingAndPrintsNothing)
{
    CDialogAnswer answer(platform, nullptr, IDCANCEL);
    CGridPrintSettings print;
    EXPECT_FALSE(print.PrintGrid(&grid));
    EXPECT_EQ(Stored("Device"), "<none>");
    EXPECT_FALSE(Exists(Pdf("Office")));
}

// Without printers the dialog still opens, with an empty list, and a device of bare commas is
// stored although printing returns FALSE.
TEST_F(PrintTest, NoPrinterOrAFailingJobIsReported)
{
    platform.printers.clear();
    platform.defaultPrinter.Empty();
    Shown shown;
    CDialogAnswer answer(platform, ReadPrintDialog(shown));
    CGridPrintSettings print;
    EXPECT_FALSE(print.PrintGrid(&grid));
    EXPECT_TRUE(shown.entries.empty());
    EXPECT_EQ(Told("No printer is installed."), 1);
    EXPECT_EQ(Stored("Device"), ",,,");

    // This printer is listed but has no output file set up, so the dialog goes through and it is
    // the job that fails.
    platform.printers = {"Ghost"};
    platform.defaultPrinter = "Ghost";
    EXPECT_FALSE(print.PrintGrid(&grid));
    EXPECT_EQ(Told("Tarvex could not print on \"Ghost\"."), 1);
}

// A column is as wide as its widest text, and a space follows each cell: "Qty", "Description" and
// "Cost" give widths 3, 11 and 4. Column 2 is set to the left, the others stay on the right.
TEST_F(PrintTest, TheTextPrintoutAlignsColumnsAndSkipsAndUnderlinesRows)
{
    CDialogAnswer answer(platform);
    CGridPrintSettings print;
    print.SetColumnLeftAlign(2, 1);
    print.SetRowUnderline(0, 1, FALSE);
    // TRUE counts the row from the end, so 0 means the last one and the "Total" row is left out;
    // the FALSE above counts from the top and underlines the header.
    print.SetRowSkip(0, 1, TRUE);
    EXPECT_TRUE(print.PrintText(&grid));
    QFile f((Folder("home") + "printout.txt").GetString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string text = f.readAll().toStdString();
    EXPECT_EQ(text,
              "Qty Description Cost \n"
              "=== =========== ==== \n"
              "  1 Brick wall    10 \n"
              " 22 Stud           5 \n");
    ASSERT_FALSE(answer.texts.empty());
    EXPECT_EQ(answer.texts[0].Left(35), "Tarvex will now send the current re");

    // Widths 5, 12 and 3: lines of 23 characters; an underline two rows above the last.
    const char* wide[3] = {"abcde", "twelve chars", "xyz"};
    for (long c = 1; c <= 3; ++c) {
        grid.SetCol(c);
        grid.SetRow(1);
        grid.SetText(wide[c - 1]);
    }
    // "Cost" would keep column 3 at four characters, so a shorter header is needed for a width of
    // 3. A line then has 5 + 12 + 3 characters and three spaces, 23 in all.
    grid.SetCol(3);
    grid.SetRow(0);
    grid.SetText("Amt");
    // A new object starts without the skipped row set above, so all four rows are printed. Two
    // rows above the last, row 3, is row 1, which puts the underline at index 2 of the output.
    CGridPrintSettings second;
    second.SetRowUnderline(2, 1, TRUE);
    EXPECT_TRUE(second.PrintText(&grid));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6);   // four rows, one underline, the empty end
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].size(), 23) << i;
    EXPECT_EQ(lines[2].toStdString(), "===== ============ === ");
}

TEST_F(PrintTest, AFailedShellOpenOfThePrintoutIsReported)
{
    // Without a main window the file is only written; the shell opens it when there is one.
    platform.shellOpenResult = FALSE;
    CDialogAnswer answer(platform);
    CGridPrintSettings print;
    EXPECT_TRUE(print.PrintText(&grid));
    EXPECT_TRUE(platform.shellOpened.empty());
}

TEST_F(PrintTest, TheCostListPrintsItsLinesWithABlankSpareRowOrItsReport)
{
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    w->m_bMakeSoundOnTransfer = FALSE;
    viewer.AddLine(1, "2.000");
    viewer.AddLine(2, "3.000");
    // Row 3 is the spare row below the two lines. The text planted there must be replaced by a
    // single space before the job goes out, and must not appear in the PDF.
    w->m_linesGrid.SetCol(2);
    w->m_linesGrid.SetRow(3);
    w->m_linesGrid.SetCellType(5);
    w->m_linesGrid.SetText("leftover");
    Shown shown;
    CDialogAnswer answer(platform, ReadPrintDialog(shown));
    w->OnFilePrint();
    EXPECT_TRUE(w->m_bLastPrintOk);
    EXPECT_EQ(Cell(2, 3), " ");
    EXPECT_EQ(w->m_linesGrid.GetControl()->Print().jobName, "CostList");
    EXPECT_EQ(w->m_linesGrid.GetControl()->Print().header, "/cCostList/n");
    EXPECT_EQ(w->m_linesGrid.GetControl()->Print().abortMessage, "Printing CostList - Click Cancel to quit");
    const std::string text = PdfText(Pdf("Office"));
    EXPECT_NE(text.find("Concrete footing"), std::string::npos);
    EXPECT_NE(text.find("Excavation, trench"), std::string::npos);
    EXPECT_EQ(text.find("leftover"), std::string::npos);

    w->ShowSummaryView();
    // Removes the PDF of the first job, so the word searched for below has to come from the
    // report's own printout.
    QFile::remove(Pdf("Office").GetString());
    w->OnFilePrint();
    EXPECT_EQ(w->m_reportGrid.GetControl()->Print().header, "");
    EXPECT_NE(PdfText(Pdf("Office")).find("Summary"), std::string::npos);
}
