/*
 * Builds the release on which the home-page tests run and starts and stops the program over it.
 * The release has to be written before Start, which runs InitInstance and keeps the main window
 * and its view for the test. Stop takes both down again, so a test can restart the program and see
 * what was stored.
 */
#include "HomeTestSupport.h"

#include "common/Profile.h"
#include "tskwriter/TeskWriter.h"

#include <QDir>

void WriteLocationTable(const CString& folder)
{
    tsk::Table table;
    table.fields = {"NewArea", "Area", "City", "MultipleCodes", "ZipCodePrefix"};
    const struct {
        const char *newArea, *area, *city, *multiple, *zip;
    } rows[] = {
        {"Yes", "Massachusetts", "Boston", "", "021"},   {"", "Massachusetts", "Worcester", "", "016"},
        {"Yes", "California", "Los Angeles", "Y", "900"}, {"", "California", "Los Angeles", "Y", "901"},
        {"", "California", "San Diego", "", "919"},       {"Yes", "Ontario", "Toronto", "", "M5V"},
        {"Yes", "New York", "New York", "Y", "100"},      {"", "New York", "New York", "Y", "101"},
    };
    for (const auto& r : rows) {
        tsk::Record rec;
        int f = 0;
        for (const char* v : {r.newArea, r.area, r.city, r.multiple, r.zip}) {
            // An empty value leaves the field out of the record, but the index still moves on:
            // Worcester gets fields 1, 2 and 4 only.
            if (*v) rec.Add(f, v);
            ++f;
        }
        table.records.push_back(rec);
    }
    QDir().mkpath(QString::fromUtf8(folder.GetString()));
    // A failure here ends this function alone; the calling test runs on, already marked as failed.
    ASSERT_TRUE(tsk::WriteTeskFile((folder + "location.tsk").str(), table));
}

void WriteCrossReference(const CString& folder, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    tsk::Table table;
    table.fields = {"CsiLineNum", "FormatCode", "BookDesc", "MFLineNum"};
    for (const auto& [line, number] : pairs) {
        tsk::Record rec;
        rec.Add(0, line);
        rec.Add(2, "Line " + line);
        // A pair with an empty number gives a record without the field, which is how tests get a
        // line that has no number.
        if (!number.empty()) rec.Add(3, number);
        table.records.push_back(rec);
    }
    QDir().mkpath(QString::fromUtf8(folder.GetString()));
    ASSERT_TRUE(tsk::WriteTeskFile((folder + "MF95XRef.tsk").str(), table));
}

void WriteInternetPages(const CString& folder)
{
    const CString html = folder + "HTML/";
    WriteTextFile(html + "Tarvex.htm",
                  "<HTML>\r\n<A HREF=\"http://www.quendry.example/TARVEX/HOME/0\">Home</A>\r\n"
                  "<A HREF=\"http://www.quendry.example/tarvex/home/0 \">Again</A>\r\n</HTML>\r\n");
    WriteTextFile(html + "CONTACT.HTM", "<A HREF=\"http://www.quendry.example/TARVEX/HOME/ 0\">Contact</A>\r\n");
    WriteTextFile(html + "ISPS.HTM", "<A HREF=\"http://www.quendry.example/TARVEX/HOME/ 0 \">ISPs</A>\r\n");
    WriteTextFile(html + "txlogo.gif", "GIF89a");
    WriteTextFile(html + "home.gif", "GIF89a");
}

CString HomeTest::MakeHomeRelease()
{
    const CString release = ResourceFolder() + "CostDemo/";
    MakeRelease(release);
    WriteLocationTable(release);
    WriteInternetPages(release);
    return release;
}

CMainFrame* HomeTest::Start()
{
    m_app = std::make_unique<CRuvokApp>();
    // Set before InitInstance, which is where the program starts up.
    m_app->m_argv = {"--no-splash"};
    EXPECT_TRUE(m_app->InitInstance());
    frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
    view = frame ? frame->GetContentView() : nullptr;
    return frame;
}

void HomeTest::Stop()
{
    // Destroys the window only while the application still holds it as its main window. A test
    // that closed it sets frame to null first.
    if (frame && m_app && m_app->m_pMainWnd == frame) frame->DestroyWindow();
    frame = nullptr;
    view = nullptr;
    // Pending messages are handled while the application object still exists; only then is it
    // deleted.
    Pump();
    m_app.reset();
}

void HomeTest::OpenTitles(std::initializer_list<const char*> codes)
{
    CStringArray list;
    for (const char* c : codes) list.Add(c);
    // The codes go to storage first, and RefreshTitles then makes the view take them up. Needs a
    // started program, as view is not checked.
    view->WriteOpenTitleCodes(list);
    view->RefreshTitles();
}

CString HomeTest::Text(CWnd& wnd, UINT id)
{
    CString t;
    wnd.GetDlgItemText(static_cast<int>(id), t);
    return t;
}

BOOL HomeTest::Visible(CWnd& wnd, UINT id)
{
    CWnd* w = wnd.GetDlgItem(static_cast<int>(id));
    // A control that does not exist counts as not visible.
    return w && w->IsWindowVisible();
}

CString HomeTest::Caption()
{
    CString t;
    if (frame) frame->GetWindowText(t);
    return t;
}
