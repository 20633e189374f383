// File / Export of the CostList window: the dialog, the proposed names, the type change, the dispatch by
// extension, and the exports reached through it.
#include "CostListTestSupport.h"
#include "Readers.h"

#include "costlist/ExportFileDlg.h"
#include "framework/core/File.h"

#include <QDir>

namespace {

// The project path serves as the folder. A user file, where there is one, gives its name up to the
// first dot, so a.b.UDL becomes a.xlsx while the dot in the folder /x.y is ignored. Without one
// the viewer's export name is used, and Export.xlsx when that is empty too.
TEST(ExportNames, TheProposedNameIsInTheProjectFolder)
{
    struct Case {
        const char* project;
        const char* exportName;
        const char* userFile;
        const char* expected;
    } cases[] = {
        {"/p/Cost1.prj", "", "", "/p/Cost1.prj/Export.xlsx"},                       // no viewer
        {"/p/Cost1.prj", "Exp_Unit.xlsx", "", "/p/Cost1.prj/Exp_Unit.xlsx"},
        {"/p/Cost1.prj", "Exp_Unit.xlsx", "/home/u/Job12.UDL", "/p/Cost1.prj/Job12.xlsx"},
        {"/p/Cost1.prj", "Exp_Assm.xlsx", "/x.y/a.b.UDL", "/p/Cost1.prj/a.xlsx"},
        {"/p/Cost1.prj/", "Exp_SF.xlsx", "", "/p/Cost1.prj/Exp_SF.xlsx"},          // doubled separators collapsed
        {"//p//Cost1.prj//", "", "", "/p/Cost1.prj/Export.xlsx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultExportName(c.project, c.exportName, c.userFile), c.expected) << c.project << " " << c.userFile;
}

TEST(ExportNames, ATypeChangeGivesTheNameItsExtension)
{
    struct Case {
        const char* name;
        DWORD type;
        const char* typeText;
        const char* expected;
        const char* defaultExt;
    } cases[] = {
        {"Exp_Unit.xlsx", 2, "Generic Spreadsheet File (*.wks)", "Exp_Unit.wks", "wks"},
        {"x.y.xlsx", 3, "Text File (*.txt)", "x.txt", "txt"},
        {"Exp_Unit", 1, "Excel File (*.xlsx)", "Exp_Unit.xlsx", "xlsx"},
        {"/a.b/c.xlsx", 2, "Generic Spreadsheet File (*.wks)", "/a.b/c.wks", "wks"},
        {"Job.wks", 1, "no pattern", "Job.wks", "xlsx"},   // a type without "(*...)" changes nothing
    };
    // Each case needs a dialog of its own, since a type change alters both the name and the
    // default extension.
    for (const Case& c : cases) {
        CExportFileDlg dlg(FALSE, kExportDefaultExtension, c.name, kExportDialogFlags, kExportDialogFilter);
        // Set before the type change, to check afterwards that the title has survived it.
        dlg.m_ofn.lpstrTitle = kExportDialogTitle;
        dlg.TypeChanged(c.type, c.typeText);
        EXPECT_EQ(dlg.GetFileNameText(), c.expected) << c.name;
        EXPECT_EQ(dlg.GetDefExt(), c.defaultExt) << c.name;
        EXPECT_STREQ(dlg.m_ofn.lpstrTitle, kExportDialogTitle);
    }
    EXPECT_EQ(ExportTypeExtension("Excel File (*.xlsx)"), ".xlsx");
    // Without the closing bracket there is no pattern, and the result is empty.
    EXPECT_EQ(ExportTypeExtension("Excel File (*.xlsx"), "");
}

// Here the last extension counts, in either case: a.b.wks is a spreadsheet, though the proposed
// name is cut at the first dot. Dots in folder names do not count, and whatever is not xlsx, xls
// or wks falls to the text export.
TEST(ExportNames, TheExtensionChoosesTheExport)
{
    struct Case {
        const char* path;
        CostListExportKind kind;
    } cases[] = {
        {"/p/a.xlsx", CostListExportKind::Excel}, {"/p/a.XLSX", CostListExportKind::Excel},
        {"/p/a.xls", CostListExportKind::Excel},  {"/p/a.wks", CostListExportKind::Wks},
        {"/p/a.WKS", CostListExportKind::Wks},    {"/p/a.txt", CostListExportKind::Text},
        {"/p/a.csv", CostListExportKind::Text},   {"/p/a", CostListExportKind::Text},
        {"/p.wks/a", CostListExportKind::Text},   {"/p/a.b.wks", CostListExportKind::Wks},
    };
    for (const Case& c : cases) EXPECT_EQ(ExportKindOf(c.path), c.kind) << c.path;
}

class ExportCommand : public CostListTest {
protected:
    // Gives a window with two lines of quantities 2 and 12.5, or null when it did not open, which
    // callers must check. Messages shown up to then are dropped, so a test sees those of the
    // export alone.
    CCostListDlg* OpenWithLines()
    {
        viewer.m_strExportName = "Exp_Unit.xlsx";
        CCostListDlg* w = viewer.OpenCostList();
        if (!w) return nullptr;
        viewer.AddLine(1, "2");
        viewer.AddLine(2, "12.5");
        platform.messageBoxes.clear();
        return w;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform.messageBoxes) out.push_back(m.text.str());
        return out;
    }
};

TEST_F(ExportCommand, TheDialogProposesTheViewersNameAndCancelWritesNothing)
{
    CCostListDlg* w = OpenWithLines();
    ASSERT_NE(w, nullptr);
    // Listed beforehand, because opening the window and adding lines may already have put files in
    // the folder.
    const QStringList before = QDir(Folder("project").GetString()).entryList(QDir::Files);
    w->OnFileExport();   // no answer: Cancel
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    const CFileDialogRequest& r = platform.fileDialogs[0];
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.title, "Export CostList File: Enter the CostList export file name.");
    EXPECT_EQ(r.filter, "Excel File (*.xlsx)|*.xlsx|Generic Spreadsheet File (*.wks)|*.wks|Text File (*.txt)|*.txt||");
    EXPECT_EQ(r.defaultExt, "xlsx");
    EXPECT_EQ(r.flags, 0x200Eu);
    EXPECT_EQ(r.initialName, ProjectPath("Exp_Unit.xlsx"));
    EXPECT_EQ(QDir(Folder("project").GetString()).entryList(QDir::Files), before);
    EXPECT_TRUE(platform.messageBoxes.empty());
    EXPECT_TRUE(platform.shellOpened.empty());

    // The user file lends its base name only; the proposed folder is still the project's.
    w->m_strUserFile = Folder("other") + "Job12.UDL";
    w->OnFileExport();
    ASSERT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_EQ(platform.fileDialogs[1].initialName, ProjectPath("Job12.xlsx"));
}

TEST_F(ExportCommand, EachExtensionReachesItsExport)
{
    CCostListDlg* w = OpenWithLines();
    ASSERT_NE(w, nullptr);
    const CString xlsx = ProjectPath("Exp_Unit.xlsx"), xls = ProjectPath("Typed.xls"), wks = ProjectPath("Exp_Unit.WKS"),
                  csv = ProjectPath("list.csv");
    // The answers are used up in order, one for each export, so their order must match the
    // messages expected below.
    platform.fileDialogAnswers = {xlsx, xls, wks, csv};
    for (int i = 0; i < 4; ++i) w->OnFileExport();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Excel file has been created.", "Excel file has been created.",
                                                 "Spreadsheet file has been created.", "Text file has been created."}));
    // Of the four exports only the two workbooks are opened through the shell.
    ASSERT_EQ(platform.shellOpened.size(), 2u);
    EXPECT_EQ(platform.shellOpened[1], xls);

    // The workbook under an .xls name is a workbook all the same; the title is the window's caption.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(xls, bytes));
    // An xlsx file is a zip archive, and those begin with "PK".
    EXPECT_EQ(bytes.substr(0, 2), "PK");
    ASSERT_TRUE(AtomicWriteFile(Folder("other") + "copy.xlsx", bytes));   // openpyxl goes by the extension
    const readers::XlsxBook book = readers::ReadXlsx((Folder("other") + "copy.xlsx").str());
    ASSERT_TRUE(book.error.empty()) << book.error;
    EXPECT_EQ(book.cells.at("A1").value, "CostList");
    EXPECT_EQ(book.cells.at("A3").value, "2");
    EXPECT_EQ(book.cells.at("A4").value, "12.5");
    EXPECT_EQ(book.cells.at("H4").value, "=A4*10.000000");
    // 12.5 * 10 = 125. The first line adds 2 * 10 = 20, which makes the total of 145 below; row 5
    // is inside the sum and adds nothing.
    EXPECT_EQ(book.cells.at("H4").cached, "125");
    EXPECT_EQ(book.cells.at("H6").value, "=SUM(H3:H5)");
    EXPECT_EQ(book.cells.at("H6").cached, "145");

    ASSERT_TRUE(ReadWholeFile(wks, bytes));
    // The length is given because the text holds zero bytes; built from the pointer alone, the
    // string would end at the first of them and be empty.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x00\x02\x00\x04\x04", 6));
    ASSERT_TRUE(ReadWholeFile(csv, bytes));
    // A .csv name gets the text export, whose cells are separated by tabs and not commas.
    EXPECT_EQ(bytes.substr(0, 16), "Qty\tLine Number\t");
}

// Choosing the path in the dialog stands for the user's consent to replace the file. The read-only
// attribute must still win.
TEST_F(ExportCommand, AReadOnlyFileTheUserAgreedToReplaceStaysAsItWas)
{
    CCostListDlg* w = OpenWithLines();
    ASSERT_NE(w, nullptr);
    const CString locked = ProjectPath("locked.wks");
    ASSERT_TRUE(AtomicWriteFile(locked, std::string("keep")));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(locked, status));
    // The status is read first and the flag added to it, so the other attributes go back
    // unchanged.
    status.m_attribute |= CFile::readOnly;
    ASSERT_TRUE(CFile::SetStatus(locked, status));
    platform.fileDialogAnswers = {locked};
    // The failure arrives in a dialog of its own, not in a message box, so this object has to be
    // there before the export to answer it and keep its text.
    CDialogAnswer answerer(platform);
    w->OnFileExport();
    Pump();
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0].Left(43), "There was a problem creating this WKS file.");
    EXPECT_TRUE(platform.messageBoxes.empty());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(locked, bytes));
    EXPECT_EQ(bytes, "keep");
}

TEST_F(ExportCommand, AReportWindowExportsItsReport)
{
    // The viewer's settings come before OpenCostList, and the window is in view mode 1, the
    // report, as soon as it has opened.
    viewer.m_bCostListReportFirst = TRUE;
    viewer.m_nCostListMenu = IDR_COSTLIST_MODEL_MENU;
    viewer.m_strCostListExt = "mdl";
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->m_nViewMode, 1);
    const CString out = ProjectPath("Exp_MD.txt");
    platform.fileDialogAnswers = {out};
    w->OnFileExport();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    // Four report rows of one column, each cell followed by a tab. Only the second row has a text.
    EXPECT_EQ(bytes, "\t\nSummary\t\n\t\n\t\n");
}

}  // namespace
