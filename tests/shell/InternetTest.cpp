// The internet start page and its login, the home summary, and the building-product directory.
#include "HomeTestSupport.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "shell/InternetLoginDlg.h"
#include "shell/InternetPages.h"
#include "shell/ShellIds.h"
#include "shell/VendrixInfoDlg.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

using InternetTest = HomeTest;

// SendMessage returns after the handler has run, so the caller can check the dialog's state on the
// next line.
void Notify(CDialog& d, UINT id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

void TypeSummary(CContentView& view, const char* text)
{
    auto* edit = dynamic_cast<CEdit*>(view.GetDlgItem(IDC_HOME_SUMMARY));
    ASSERT_TRUE(edit);
    edit->SetWindowText(text);
    // Setting the text from code is not an edit by the user, so the modified flag is set by hand.
    // OnSummaryKillFocus stores nothing for an unmodified box.
    edit->SetModify(TRUE);
}

}  // namespace

TEST_F(InternetTest, QueryValuesAreFormEncodedAndTheLinkEscaped)
{
    // Names are trimmed, a space becomes "+", and letters, digits and "~_.-" stay as they are.
    // Other bytes become %XX one by one, so the two UTF-8 bytes of "\xc3\xab" give "%C3%AB".
    struct Case {
        const char *user, *company, *query;
    } cases[] = {
        {"Ann Lee", "Lee & Sons", "?username=Ann+Lee&company=Lee+%26+Sons"},
        {"  Ann  ", "A/B\"C'", "?username=Ann&company=A%2FB%22C%27"},
        {"Zo\xc3\xab", "x~y_z.-09", "?username=Zo%C3%AB&company=x~y_z.-09"},
        {"a+b=c", "<tag>", "?username=a%2Bb%3Dc&company=%3Ctag%3E"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildInternetQuery(c.user, c.company), c.query) << c.user;
    EXPECT_EQ(HtmlEscape("a&b\"c<d>e'f"), "a&amp;b&quot;c&lt;d&gt;e&#39;f");
}

TEST_F(InternetTest, EveryPlaceholderFormIsRewrittenInOneLine)
{
    const CString folder = Folder("inet");
    // Four spellings of the placeholder, with a space before, after or on both sides of the 0 and
    // in mixed case, plus a link to another host that must stay as it is.
    WriteTextFile(folder + "CONTACT.HTM",
                  "<a href=\"http://www.quendry.example/TARVEX/HOME/0\">\r\n"
                  "<a href=\"HTTP://WWW.QUENDRY.EXAMPLE/tarvex/home/ 0\">\n"
                  "<a href=\"http://www.quendry.example/TARVEX/HOME/ 0 \">\r\n"
                  "<a href=\"http://www.quendry.example/Tarvex/Home/0 \">\r\n"
                  "<a href=\"http://elsewhere.example/TARVEX/HOME/0\">\r\n");
    // The name is given in another case than the file has, and the file is still found and
    // rewritten under its own spelling.
    ASSERT_TRUE(RewriteStartPageLinks(folder, "Contact.htm", "?username=A&company=B"));
    // The query's ampersand is escaped because it lands inside an HTML attribute. The closing
    // quote belongs to the expected text: blanks between the 0 and the quote must go too.
    const std::string link = "http://www.quendry.example/tarvex/index.cgi?username=A&amp;company=B\"";
    // Each line end, whether CR LF or a bare LF, has become one space, which leaves the page as a
    // single line.
    EXPECT_EQ(ReadTextFile(folder + "CONTACT.HTM"),
              "<a href=\"" + link + "> <a href=\"" + link + "> <a href=\"" + link + "> <a href=\"" + link +
                  "> <a href=\"http://elsewhere.example/TARVEX/HOME/0\"> ");
    // The rewrite must not leave its temporary file next to the pages.
    EXPECT_FALSE(FileExists(folder + "tempfile.htm"));
    EXPECT_FALSE(RewriteStartPageLinks(folder, "Missing.htm", "?"));

    // Another host from the profile.
    WriteGlobalSetting("Internet Web Host", "https://other.example");
    // The placeholder is matched with its host and up to the quote, without any link tag around
    // it. The host now comes from the global setting.
    WriteTextFile(folder + "ISPS.HTM", "x https://other.example/TARVEX/HOME/0\" y\r\n");
    ASSERT_TRUE(RewriteStartPageLinks(folder, "ISPS.htm", "?q"));
    EXPECT_EQ(ReadTextFile(folder + "ISPS.HTM"), "x https://other.example/tarvex/index.cgi?q\" y ");
}

TEST_F(InternetTest, CopiesReplaceOlderOnesWhateverTheirCaseAndMode)
{
    const CString source = Folder("html"), target = Folder("inet");
    WriteTextFile(source + "Tarvex.htm", "new start");
    WriteTextFile(source + "TXLOGO.GIF", "logo");        // spelt otherwise than the list
    WriteTextFile(target + "Tarvex.htm", "old start");
    // The older copy differs from the new name in case only. On a case-sensitive file system both
    // could exist side by side, so the older one has to be removed.
    WriteTextFile(target + "contact.htm", "old contact");
    WriteTextFile(source + "CONTACT.HTM", "new contact");
    ::chmod((target + "Tarvex.htm").GetString(), 0444);

    EXPECT_TRUE(CopyFileIntoFolder(source, target, "Tarvex.htm"));
    EXPECT_TRUE(CopyFileIntoFolder(source, target, "txlogo.gif"));
    EXPECT_TRUE(CopyFileIntoFolder(source, target, "CONTACT.HTM"));
    EXPECT_FALSE(CopyFileIntoFolder(source, target, "CYBER.GIF"));   // missing: skipped
    // A name that leads out of the folder is refused.
    EXPECT_FALSE(CopyFileIntoFolder(source, target, "../x"));
    EXPECT_EQ(ReadTextFile(target + "Tarvex.htm"), "new start");
    EXPECT_EQ(ReadTextFile(target + "txlogo.gif"), "logo");
    EXPECT_EQ(ReadTextFile(target + "CONTACT.HTM"), "new contact");
    const QStringList names = QDir(QString::fromUtf8(target.GetString())).entryList(QDir::Files, QDir::Name);
    // The exact list shows that "contact.htm" is gone and that the logo, "TXLOGO.GIF" in the
    // source, took the spelling asked for.
    EXPECT_EQ(names, (QStringList{"CONTACT.HTM", "Tarvex.htm", "txlogo.gif"}));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(target + "Tarvex.htm", status));
    // The old copy was made read-only above (mode 0444). The new one has to be writable, since its
    // links are rewritten after copying.
    EXPECT_FALSE(status.m_attribute & CFile::readOnly);
}

TEST_F(InternetTest, TheLoginDialogAsksOnlyWhenItMust)
{
    MakeHomeRelease();
    ASSERT_TRUE(Start());
    const CString page = ProgramFolder() + "INET/Tarvex.htm";
    // The dialog is left out only when both names are filled, the hide flag is 1 and Shift is up.
    // The first case meets all three, and each later case breaks one of them.
    struct Case {
        const char *user, *company;
        int hide;
        bool shift, dialog;
    } cases[] = {
        {"Ann Lee", "Lee & Sons", 1, false, false},
        {"Ann Lee", "  ", 1, false, true},
        {"Ann Lee", "Lee & Sons", 1, true, true},
        {"Ann Lee", "Lee & Sons", 0, false, true},
    };
    for (const Case& c : cases) {
        // Names the case in failure messages, as the checks below run once per case.
        SCOPED_TRACE(testing::Message() << c.company << c.hide << c.shift);
        WriteGlobalSetting("Internet User Name", c.user);
        WriteGlobalSetting("Internet Company Name", c.company);
        WriteGlobalSettingInt("Internet Hide Login Dialog", c.hide);
        if (c.shift) platform.keysDown.insert(VK_SHIFT);
        platform.shellOpened.clear();
        CString shown;
        // Runs only if the dialog comes up, so shown stays empty otherwise. The company is typed
        // with blanks around it and must be stored without them.
        CDialogAnswer closer(platform, [&](CDialog& d) {
            d.GetDlgItemText(1146, shown);
            d.SetDlgItemText(1042, " Lee & Sons ");
            Notify(d, IDOK);
        });
        view->OnInternet();
        // The simulated Shift key would otherwise stay down for the next case.
        platform.keysDown.clear();
        EXPECT_EQ(closer.closed, c.dialog ? 1 : 0);
        if (c.dialog) EXPECT_EQ(shown, "Ann Lee");
        EXPECT_EQ(GetGlobalSetting("Internet Company Name", ""), c.dialog ? "Lee & Sons" : c.company);
        // The check box was not ticked: the flag stays cleared after a shown dialog.
        EXPECT_EQ(GetGlobalSettingInt("Internet Hide Login Dialog", -1), c.dialog ? 0 : 1);
        // With or without the dialog, the start page is opened exactly once, from the copy in the
        // program folder.
        EXPECT_EQ(platform.shellOpened, std::vector<CString>{page});
    }
    // Two escapes meet here: the ampersand in the company name is %26 in the query, and the one
    // between the two parameters is an HTML entity in the page.
    EXPECT_NE(ReadTextFile(page).find("/tarvex/index.cgi?username=Ann+Lee&amp;company=Lee+%26+Sons\""), std::string::npos);
    EXPECT_NE(ReadTextFile(ProgramFolder() + "INET/ISPS.HTM").find("index.cgi?username=Ann+Lee"), std::string::npos);
    EXPECT_TRUE(FileExists(ProgramFolder() + "INET/home.gif"));

    // Ticked: not asked again. Cancelled: nothing copied. No browser: the message.
    {
        // The block ends the helper before the next one is installed.
        CDialogAnswer tick(platform, [](CDialog& d) {
            d.CheckDlgButton(1147, 1);
            Notify(d, IDOK);
        });
        WriteGlobalSettingInt("Internet Hide Login Dialog", 0);
        view->OnInternet();
    }
    EXPECT_EQ(GetGlobalSettingInt("Internet Hide Login Dialog", -1), 1);
    // With the folder removed, its absence after Cancel proves that nothing was copied; the
    // earlier runs had filled it.
    QDir(QString::fromUtf8((ProgramFolder() + "INET").GetString())).removeRecursively();
    WriteGlobalSettingInt("Internet Hide Login Dialog", 0);
    {
        CDialogAnswer cancel(platform, [](CDialog& d) { Notify(d, IDCANCEL); });
        view->OnInternet();
    }
    EXPECT_FALSE(FileExists(ProgramFolder() + "INET"));
    // Hiding the dialog lets the command run straight through to the browser call, which is set to
    // fail.
    WriteGlobalSettingInt("Internet Hide Login Dialog", 1);
    platform.shellOpenResult = FALSE;
    // Cleared so that the single message counted below can only come from this call.
    platform.messageBoxes.clear();
    view->OnInternet();
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, CContentView::kNoBrowser);
}

TEST_F(InternetTest, LoginNamesAreTrimmedAndBothNeeded)
{
    // The first OK has a user name of blanks only: it must bring the message and leave the dialog
    // open. The second OK, with a real name, ends it, so DoModal gives IDOK after exactly one
    // message.
    CDialogAnswer closer(platform, [](CDialog& d) {
        d.SetDlgItemText(1146, "   ");
        d.SetDlgItemText(1042, "Co");
        Notify(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());   // refused: still open
        d.SetDlgItemText(1146, "  Ann ");
        Notify(d, IDOK);
    });
    CInternetLoginDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strUserName, "Ann");
    EXPECT_EQ(dlg.m_strCompanyName, "Co");
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, CInternetLoginDlg::kNamesMissing);
    EXPECT_EQ(platform.messageBoxes[0].caption, "Entry Error");
}

TEST_F(InternetTest, TheHomeSummaryIsTheProjectsNameAndNotes)
{
    MakeHomeRelease();
    const CString project = ProgramFolder() + "Cost0.prj/";
    QDir().mkpath(QString::fromUtf8(project.GetString()));
    // Project folder, configuration file and profile entries are written before Start, so that the
    // program comes up with this project open.
    WriteIniString("Settings", "Summary", "Job", project + "Settings.cfg");
    AppWriteProfileString("Project", "Project Path", project);
    AppWriteProfileString("Project", "Project Summary", "Job");
    AppWriteProfileString("Project", "Project Configuration File", project + "Settings.cfg");
    ASSERT_TRUE(Start());
    ASSERT_EQ(theSettings.m_strProjectPath, project);
    // The first line, trimmed, is the name, and the rest is the notes without leading blank lines.
    // So "  Smith Job  ", two blank lines and "Notes" give "Smith Job" and "Notes". An empty box
    // falls back to the default name.
    struct Case {
        const char* text;
        const char *summary, *notes;
    } cases[] = {
        {"Smith\r\nline 1\r\nline 2", "Smith", "line 1\r\nline 2"},
        {"  Smith Job  \r\n\r\n\r\nNotes", "Smith Job", "Notes"},
        {"Only a name", "Only a name", ""},
        {"", CContentView::kDefaultSummary, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TypeSummary(*view, c.text);
        view->OnSummaryKillFocus();
        EXPECT_EQ(ReadIniString("Settings", "Summary", "", theSettings.m_strProjectConfigFile), c.summary);
        EXPECT_EQ(ReadIniText("Settings", theSettings.m_strProjectConfigFile), c.notes);
        EXPECT_EQ(theSettings.m_strProjectSummary, c.summary);
        // The new name must reach the window caption at once as well, not just the file and the
        // settings.
        EXPECT_EQ(Caption(), CString("Fixture Cost Data - ") + c.summary);
    }
    // Unchanged since: nothing written.
    WriteIniText("Settings", "edited elsewhere", theSettings.m_strProjectConfigFile);
    // The box was not edited since the last save, so the text written to the file from elsewhere
    // must survive. Saving without looking at the modified flag would overwrite it.
    view->OnSummaryKillFocus();
    EXPECT_EQ(ReadIniText("Settings", theSettings.m_strProjectConfigFile), "edited elsewhere");

    // Typed and the window closed: kept, and there after a restart.
    TypeSummary(*view, "Smith Residence\r\nCall the owner.");
    // The window is closed without a call of OnSummaryKillFocus, so closing has to store the typed
    // text by itself.
    frame->SendMessage(WM_CLOSE);
    Pump();
    // WM_CLOSE has destroyed the window; clearing the pointers keeps Stop from using them.
    frame = nullptr;
    view = nullptr;
    Stop();
    ASSERT_TRUE(Start());
    // Typed with one line break after the name, shown with two: the box is rebuilt from the stored
    // name and notes with a blank line between them.
    EXPECT_EQ(Text(*view, IDC_HOME_SUMMARY), "Smith Residence\r\n\r\nCall the owner.");

    // Without a project the notes are stored and the name is not.
    AppWriteProfileString("Project", "Project Path", ProgramFolder());
    Stop();
    // Removed while the program is stopped, so the next start finds no project and uses the
    // configuration file in the program folder.
    QDir(QString::fromUtf8(project.GetString())).removeRecursively();
    ASSERT_TRUE(Start());
    ASSERT_EQ(theSettings.m_strProjectConfigFile, ProgramFolder() + "Settings.cfg");
    TypeSummary(*view, "Other\r\nLoose notes");
    view->OnSummaryKillFocus();
    // The default coming back shows that the key was not written at all.
    EXPECT_EQ(ReadIniString("Settings", "Summary", "(none)", theSettings.m_strProjectConfigFile), "(none)");
    EXPECT_EQ(ReadIniText("Settings", theSettings.m_strProjectConfigFile), "Loose notes");
    EXPECT_EQ(theSettings.m_strProjectSummary, " [No Active Project]");
}

TEST_F(InternetTest, DirectoryPagesByMasterFormatNumber)
{
    const CString root = Folder("vdx");
    // The number picks the page, the most exact one first. 09210000 gives "09000" from its first
    // two digits and "09200" from its first three; if that page is missing, the page of 09000 is
    // taken, then the root's index.
    struct Case {
        std::vector<const char*> pages;   // below the root
        const char* number;
        const char* expected;             // "" nothing
    } cases[] = {
        {{"index.html", "products/09000/index.html", "products/09000/09200/index.html"}, "09210000", "products/09000/09200/index.html"},
        {{"index.html", "products/09000/index.html"}, "09210000", "products/09000/index.html"},
        {{"index.html"}, "09210000", "index.html"},
        {{}, "09210000", ""},
        {{"index.html"}, "092", ""},   // too short to name a page
    };
    for (const Case& c : cases) {
        // Pages of the case before would otherwise still be found and hide the fallback.
        QDir(QString::fromUtf8(root.GetString())).removeRecursively();
        for (const char* p : c.pages) WriteTextFile(root + p, "<html></html>");
        const CString page = CVendrixInfoDlg::PageFor(root, c.number);
        EXPECT_EQ(page, *c.expected ? root + c.expected : CString()) << c.pages.size();
    }

    const CString data = Folder("data");
    // The second number contains letters, and the third pair is written without a number field.
    // Both must give an empty result, just as a line without a record does.
    WriteCrossReference(data, {{"011100", "01110000"}, {"022200", "AB120000"}, {"033300", ""}});
    // The line has seven digits, the record six: the lookup goes by the first six.
    EXPECT_EQ(CVendrixInfoDlg::MasterFormatNumber(data, "0111005"), "01110000");
    EXPECT_EQ(CVendrixInfoDlg::MasterFormatNumber(data, "022200"), "");   // not digits
    EXPECT_EQ(CVendrixInfoDlg::MasterFormatNumber(data, "033300"), "");
    EXPECT_EQ(CVendrixInfoDlg::MasterFormatNumber(data, "099999"), "");   // no record: not record 0's number
    EXPECT_EQ(CVendrixInfoDlg::MasterFormatNumber(data, ""), "");

    // The directory on another volume is found and stored.
    const CString v1 = Folder("v1"), v2 = Folder("v2");
    // A folder counts as the directory when it has "homes/index.html"; the file's contents do not
    // matter.
    WriteTextFile(v2 + "vdx/homes/index.html", "");
    platform.volumes = {CVolume{v1, VolumeKind::Fixed}, CVolume{v2, VolumeKind::Fixed}};
    // The stored path points to the first volume, which has no such folder, so the search has to
    // move on to the second.
    theSettings.m_strVdxData = v1 + "vdx/";
    EXPECT_EQ(CVendrixInfoDlg::FindDirectoryRoot(), v2 + "vdx/");
    EXPECT_EQ(AppGetProfileString("Paths", "VDX Data", ""), v2 + "vdx/");
    // None anywhere: the program folder's, else the stored one stays.
    QDir(QString::fromUtf8(v2.GetString())).removeRecursively();
    WriteTextFile(ProgramFolder() + "Vendrix/homes/index.html", "");
    EXPECT_EQ(CVendrixInfoDlg::FindDirectoryRoot(), ProgramFolder() + "Vendrix/");
    QDir(QString::fromUtf8((ProgramFolder() + "Vendrix").GetString())).removeRecursively();
    // The folder just found is gone again, but its path is kept as the stored one, so the call
    // still returns a path and not an empty string.
    EXPECT_EQ(CVendrixInfoDlg::FindDirectoryRoot(), ProgramFolder() + "Vendrix/");
}

TEST_F(InternetTest, TheDirectoryCommandOpensThePageOfTheCurrentLine)
{
    const CString release = MakeHomeRelease();
    WriteCrossReference(release, {{"011100", "01110000"}});
    const CString root = Folder("vdx");
    WriteTextFile(root + "homes/index.html", "");
    WriteTextFile(root + "products/01000/01100/index.html", "");
    ASSERT_TRUE(Start());
    theSettings.m_strVdxData = root;
    // The line number is read through a linked control. The test looks for control 6058 among the
    // links and adds it only if it is missing, so it is not linked twice.
    BOOL linked = FALSE;
    for (int i = 0; i < static_cast<int>(view->m_units.m_linkControlIds.GetSize()); ++i)
        linked |= view->m_units.m_linkControlIds[i] == 6058;
    if (!linked) view->m_units.AddLinkedControl(1, &frame->m_wndUnitsCostCalc, 0, 6058, FALSE);
    // Spaces in the line number are ignored: it is looked up as 011100, which the cross reference
    // turns into 01110000, and that names the page 01000/01100.
    frame->m_wndUnitsCostCalc.SetDlgItemText(6058, "011 100 0100");
    const CString page = root + "products/01000/01100/index.html";

    // Shown, the box ticked: the page opens and the dialog is not shown again.
    {
        // The box is ticked before OK, as its state is stored when the dialog ends.
        CDialogAnswer closer(platform, [](CDialog& d) {
            d.CheckDlgButton(1147, 1);
            Notify(d, IDOK);
        });
        view->OnDirectory();
        EXPECT_EQ(closer.closed, 1);
    }
    EXPECT_EQ(platform.shellOpened, std::vector<CString>{page});
    EXPECT_EQ(GetGlobalSettingInt("VDX Hide Dialog", -1), 1);
    {
        // The helper is installed even though no dialog is expected: it would end an unwanted one
        // and count it, where the test would otherwise hang.
        CDialogAnswer closer(platform);
        view->OnDirectory();
        EXPECT_EQ(closer.closed, 0);
    }
    // The second command opened a page too, without asking.
    EXPECT_EQ(platform.shellOpened.size(), 2u);
    // Shift shows it again; a browser that fails keeps it open with the message.
    platform.keysDown.insert(VK_SHIFT);
    platform.shellOpenResult = FALSE;
    {
        bool stayed = false;
        // OK must not close the dialog when the browser fails, so stayed is read between the two
        // clicks. Cancel then ends the dialog, as DoModal would not return otherwise.
        CDialogAnswer closer(platform, [&](CDialog& d) {
            Notify(d, IDOK);
            stayed = d.IsWindowVisible() != FALSE;
            Notify(d, IDCANCEL);
        });
        view->OnDirectory();
        EXPECT_EQ(closer.closed, 1);
        EXPECT_TRUE(stayed);
    }
    // The dialog came up with Shift and was left without the box being ticked, so the flag stored
    // earlier as 1 is cleared again.
    EXPECT_EQ(GetGlobalSettingInt("VDX Hide Dialog", -1), 0);
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, CVendrixInfoDlg::kNoBrowser);
    EXPECT_EQ(platform.messageBoxes[0].caption, "Tarvex");
}
