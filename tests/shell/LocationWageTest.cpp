// Select Location, the location captions, Select Wage Rate and the wage-rate command.
#include "HomeTestSupport.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "shell/LocationDlg.h"
#include "shell/ShellIds.h"
#include "shell/WageRateDlg.h"

namespace {

using LocationWageTest = HomeTest;

// An empty string stands for no selection: GetCurSel returns a negative index then and GetText is
// skipped, so the cases below can compare with "" directly.
CString SelectedText(CListBox& list)
{
    CString t;
    if (list.GetCurSel() >= 0) list.GetText(list.GetCurSel(), t);
    return t;
}

// Sends the dialog what a control sends its parent: the id in the low word, the notification code
// in the high word and the control's window handle in lParam. Selecting a list row from code
// raises no LBN_SELCHANGE, so a test that calls SetCurSel has to follow it with this for the
// dialog to react.
void Notify(CDialog& d, UINT id, UINT code)
{
    CWnd* control = d.GetDlgItem(static_cast<int>(id));
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control ? control->GetSafeHwnd() : nullptr));
}

struct LocationResult {
    INT_PTR rc = 0;
    CString zip, area, city;
};

}  // namespace

// Opens a new dialog for each case, with no stored zip code, and looks at the lists while it is
// still open. Fewer than three characters match nothing; from the third on, the first three
// decide, so "021" and "02199" both give Boston.
TEST_F(LocationWageTest, TypedZipCodesSelectAreaAndCity)
{
    const CString data = Folder("data");
    WriteLocationTable(data);
    struct Case {
        // Entered one after the other in the same dialog. With {"021", "02"} a valid code is
        // shortened again, which has to undo the selection that "021" made.
        std::vector<const char*> typed;
        const char *area, *city;
        int valid;
    } cases[] = {
        {{"0"}, "", "", 0},
        {{"02"}, "", "", 0},
        {{"021"}, "Massachusetts", "Boston", 1},
        {{"02199"}, "Massachusetts", "Boston", 1},
        {{"021", "02"}, "", "", 0},
        {{"901"}, "California", "Los Angeles  (901)", 1},
        {{"M5V"}, "Ontario", "Toronto", 1},
        {{"999"}, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.back());
        // Has to be set up before DoModal, which does not return until the dialog has ended; the
        // lambda runs while it is open.
        CDialogAnswer closer(platform, [&](CDialog& d) {
            auto& dlg = dynamic_cast<CLocationDlg&>(d);
            for (const char* t : c.typed) d.SetDlgItemText(6070, t);
            EXPECT_EQ(SelectedText(dlg.m_areaList), c.area);
            EXPECT_EQ(SelectedText(dlg.m_cityList), c.city);
            EXPECT_EQ(dlg.m_nValid, c.valid);
            EXPECT_EQ(d.GetDlgItem(1012)->IsWindowVisible(), c.valid == 1);
            // The city list is shown as soon as there is an area. An empty expected area begins
            // with the terminating zero, so *c.area != 0 is false and the list has to be hidden.
            EXPECT_EQ(dlg.m_cityList.IsWindowVisible(), *c.area != 0);
            d.EndDialog(IDCANCEL);
        });
        CLocationDlg dlg;
        dlg.m_strDataFolder = data;
        dlg.DoModal();
        // Shows that the lambda ran; otherwise the expectations in it would be skipped without a
        // failure.
        EXPECT_EQ(closer.closed, 1);
    }
}

// Follows one dialog from the stored code 021 through an area pick and a city pick to OK, and then
// reads what it hands back to the caller.
TEST_F(LocationWageTest, AreaAndCityPicks)
{
    const CString data = Folder("data");
    WriteLocationTable(data);
    CDialogAnswer closer(platform, [&](CDialog& d) {
        auto& dlg = dynamic_cast<CLocationDlg&>(d);
        // The stored zip code opens on its location.
        EXPECT_EQ(SelectedText(dlg.m_cityList), "Boston");
        dlg.m_areaList.SetCurSel(dlg.m_areaList.FindStringExact(-1, "California"));
        Notify(d, 6068, LBN_SELCHANGE);
        std::vector<CString> cities;
        for (int i = 0; i < dlg.m_cityList.GetCount(); ++i) {
            CString t;
            dlg.m_cityList.GetText(i, t);
            cities.push_back(t);
        }
        // Los Angeles has two codes in the table, so its entries carry them to be told apart; San
        // Diego stands without one.
        EXPECT_EQ(cities, (std::vector<CString>{"Los Angeles  (900)", "Los Angeles  (901)", "San Diego"}));
        CString zip;
        d.GetDlgItemText(6070, zip);
        // A new area leaves no city chosen yet, so the old code 021 must go and the choice counts
        // as not valid until a city is picked.
        EXPECT_EQ(zip, "");
        EXPECT_EQ(dlg.m_nValid, 0);
        EXPECT_FALSE(d.GetDlgItem(1012)->IsWindowVisible());
        // The same area again builds nothing.
        dlg.m_cityList.SetCurSel(1);
        Notify(d, 6068, LBN_SELCHANGE);
        EXPECT_EQ(dlg.m_cityList.GetCurSel(), 1);
        Notify(d, 6069, LBN_SELCHANGE);
        d.GetDlgItemText(6070, zip);
        // The code comes from the picked row, "Los Angeles  (901)", and goes into the zip code
        // edit as if it had been typed.
        EXPECT_EQ(zip, "901");
        EXPECT_EQ(dlg.m_nValid, 1);
        EXPECT_TRUE(d.GetDlgItem(1012)->IsWindowVisible());
        Notify(d, IDOK, BN_CLICKED);
    });
    CLocationDlg dlg;
    dlg.m_strDataFolder = data;
    dlg.m_strZip = "021";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strZip, "901");
    EXPECT_EQ(dlg.m_strArea, "California");
    // The code that tells the list entries apart is not part of the returned name: "Los Angeles
    // (901)" comes back as "Los Angeles".
    EXPECT_EQ(dlg.m_strCity, "Los Angeles");
    EXPECT_TRUE(platform.messageBoxes.empty());
}

// OK closes the dialog in each case. Without a valid code the result is the national averages with
// empty zip code and area, and a message unless button 1011 asked for them. A typed "02199" is
// returned as its first three characters, "021".
TEST_F(LocationWageTest, OkReturnsTheLocationOrTheNationalAverages)
{
    const CString data = Folder("data"), empty = Folder("empty");
    WriteLocationTable(data);
    struct Case {
        const char* name;
        // The folder "empty" holds no location table, so even "021", which is valid in the other
        // folder, finds nothing there.
        CString folder;
        std::function<void(CDialog&)> act;
        bool message;
        const char *zip, *area, *city;
    } cases[] = {
        {"typed", data, [](CDialog& d) { d.SetDlgItemText(6070, "02199"); }, false, "021", "Massachusetts", "Boston"},
        {"unknown", data, [](CDialog& d) { d.SetDlgItemText(6070, "999"); }, true, "", "", "National Average Costs"},
        {"two digits", data, [](CDialog& d) { d.SetDlgItemText(6070, "02"); }, true, "", "", "National Average Costs"},
        {"national", data, [](CDialog& d) { d.SetDlgItemText(6070, "021"); Notify(d, 1011, BN_CLICKED); }, false, "", "",
         "National Average Costs"},
        {"no table", empty, [](CDialog& d) { d.SetDlgItemText(6070, "021"); }, true, "", "", "National Average Costs"},
        {"no table, national", empty, [](CDialog& d) { Notify(d, 1011, BN_CLICKED); }, false, "", "", "National Average Costs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded messages outlast a dialog, so those of the case before would be counted in
        // this one.
        platform.messageBoxes.clear();
        CDialogAnswer closer(platform, [&](CDialog& d) {
            c.act(d);
            Notify(d, IDOK, BN_CLICKED);
        });
        CLocationDlg dlg;
        dlg.m_strDataFolder = c.folder;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(platform.messageBoxes.size(), c.message ? 1u : 0u);
        if (c.message) EXPECT_EQ(platform.messageBoxes[0].text, CLocationDlg::kNoValidZip);
        EXPECT_EQ(dlg.m_strZip, c.zip);
        EXPECT_EQ(dlg.m_strArea, c.area);
        EXPECT_EQ(dlg.m_strCity, c.city);
    }
}

// The first part calls SetLocation directly with prepared prefixes; the second goes through the
// command and its dialog, and also checks what is stored.
TEST_F(LocationWageTest, TheLocationCommandPutsTheCaptionOnEveryBar)
{
    MakeHomeRelease();
    ASSERT_TRUE(Start());
    struct Case {
        const char *zip, *area, *city, *prefix;
        const char* caption;
        // 15 for the captions with an area, with or without a prefix, and 0 for the national
        // averages. Those take just the year from the prefix: "1999 Q1" becomes "1999 National
        // Average Costs".
        int split;
    } cases[] = {
        {"021", "Massachusetts", "Boston", "1999 Q1", "1999 Q1 Boston, MA (021)", 15},
        {"M5V", "Ontario", "Toronto", "1999 Q1 ", "1999 Q1 Toronto", 15},      // no postal code
        {"", "", "Ab", "1999 Q1", "1999 National Average Costs", 0},            // a city of two characters
        {"", "", "National Average Costs", "1999 Q1", "1999 National Average Costs", 0},
        {"021", "Massachusetts", "Boston", "", "Boston, MA (021)", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city);
        // Set before SetLocation, which builds the caption from it.
        theSettings.m_strLocationPrefix = c.prefix;
        view->SetLocation(c.zip, c.area, c.city);
        for (CColoredButton* button : frame->LocationCaptionButtons()) {
            CString text;
            button->GetWindowText(text);
            // The buttons on the bars show the caption after a leading blank; the view's own field
            // and the model hold it without.
            EXPECT_EQ(text, CString(" ") + c.caption);
            EXPECT_EQ(button->m_nSplit, c.split);
        }
        EXPECT_EQ(Text(*view, IDC_HOME_LOCATION), c.caption);
        EXPECT_EQ(view->m_model.m_strLocationCaption, c.caption);
        // A prefix given without its final blank is stored back with one: "1999 Q1" becomes "1999
        // Q1 ", and one that has it gets no second. The cases with an empty prefix or a national
        // caption are left out.
        if (*c.prefix && c.split) EXPECT_EQ(theSettings.m_strLocationPrefix, "1999 Q1 ");   // the blank is kept
    }
    // The command: the stored zip code in, the choice applied and stored.
    theSettings.m_strLocationPrefix = "1999 Q1";
    CDialogAnswer closer(platform, [](CDialog& d) {
        d.SetDlgItemText(6070, "021");
        Notify(d, IDOK, BN_CLICKED);
    });
    view->OnLocation();
    EXPECT_EQ(Text(frame->m_wndUnitsToolBar, IDC_LOCATION_CAPTION), " 1999 Q1 Boston, MA (021)");
    // The choice is kept in two places: the city in the program's profile and the zip code in the
    // project's settings file.
    EXPECT_EQ(AppGetProfileString("Project", "City", ""), "Boston");
    EXPECT_EQ(ReadIniString("Settings", "Zip Code", "", theSettings.m_strProjectConfigFile), "021");
}

// The radio buttons 1112 to 1115 stand for the selections "0" to "3", in the order of the four
// flags: "3" marks 1115, and a click on 1114 gives "2".
TEST_F(LocationWageTest, WageRateDialogOffersTheAvailableTypes)
{
    struct Case {
        BOOL u, m, r, o;
        const char* selection;
        std::vector<UINT> shown;
        UINT checked;   // 0: none
    } cases[] = {
        {TRUE, TRUE, TRUE, TRUE, "0", {1112, 1113, 1114, 1115}, 1112},
        {TRUE, FALSE, FALSE, TRUE, "3", {1112, 1115}, 1115},
        {TRUE, TRUE, FALSE, FALSE, "2", {1112, 1113}, 0},   // not available: nothing marked, OK keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        CDialogAnswer closer(platform, [&](CDialog& d) {
            for (UINT id : {1112u, 1113u, 1114u, 1115u}) {
                CWnd* radio = d.GetDlgItem(static_cast<int>(id));
                const bool shown = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
                // A type that is not available has to be both hidden and disabled.
                EXPECT_EQ(radio->IsWindowVisible(), shown) << id;
                EXPECT_EQ(radio->IsWindowEnabled(), shown) << id;
                EXPECT_EQ(radio->SendMessage(BM_GETCHECK, 0, 0), id == c.checked ? BST_CHECKED : BST_UNCHECKED) << id;
            }
            Notify(d, IDOK, BN_CLICKED);
        });
        CWageRateDlg dlg;
        dlg.m_strSelection = c.selection;
        dlg.m_bUnion = c.u;
        dlg.m_bMetric = c.m;
        dlg.m_bRepair = c.r;
        dlg.m_bOpenShop = c.o;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // OK without a click returns the selection that was passed in, also the "2" of the third
        // case, whose button is hidden.
        EXPECT_EQ(dlg.m_strSelection, c.selection);
    }
    // A click chooses.
    CDialogAnswer closer(platform, [](CDialog& d) {
        Notify(d, 1114, BN_CLICKED);
        Notify(d, IDOK, BN_CLICKED);
    });
    CWageRateDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSelection, "2");
}

TEST_F(LocationWageTest, TheWageRateCommandStoresAnotherChoiceForTheMix)
{
    MakeHomeRelease();
    ASSERT_TRUE(Start());
    OpenTitles({"T-BLD"});
    CString key;
    // Built after the title is opened, since the choice is stored under the id of the current
    // title mix.
    key.Format("Wage Rate for %s", GetTitleMixId().GetString());
    // The cases build on each other: the first two leave the wage rate at Union, and the third
    // changes it.
    struct Case {
        UINT radio;
        int result;
        const char* stored;   // afterwards
        const char* caption;
    } cases[] = {
        {1112, IDOK, "", "Union"},       // the current one: nothing written
        {1113, IDCANCEL, "", "Union"},
        {1115, IDOK, "3", "Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        CDialogAnswer closer(platform, [&](CDialog& d) {
            Notify(d, c.radio, BN_CLICKED);
            // The expected result is also the id of the button to press, so IDOK presses OK and
            // IDCANCEL presses Cancel.
            Notify(d, static_cast<UINT>(c.result), BN_CLICKED);
        });
        view->OnWageRate();
        EXPECT_EQ(closer.closed, 1);
        EXPECT_EQ(ReadIniString("Settings", key, "", theSettings.m_strProjectConfigFile), c.stored);
        // The wage caption is repeated on four bars of different classes; the casts give the list
        // one element type.
        for (CWnd* bar : {static_cast<CWnd*>(&frame->m_wndHomeBar), static_cast<CWnd*>(&frame->m_wndUnitsToolBar),
                          static_cast<CWnd*>(&frame->m_wndAssmToolBar), static_cast<CWnd*>(&frame->m_wndDiv17ToolBar)})
            EXPECT_EQ(Text(*bar, IDC_WAGE_CAPTION), c.caption);
    }
    // A title without wage choices: a beep and no dialog.
    OpenTitles({"T-SQF"});
    CDialogAnswer closer(platform);
    view->OnWageRate();
    EXPECT_EQ(closer.closed, 0);
    // The single beep is that of the last command, so the three runs with a dialog must not have
    // beeped either.
    EXPECT_EQ(platform.beeps.size(), 1u);
}
