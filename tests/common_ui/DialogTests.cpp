// The coloured dialog's colour pairs, and the Edit Note and Check Box Selector dialogs.
#include "TestUi.h"

#include "common/AppSettings.h"
#include "common/ui/ColoredDlg.h"
#include "common/ui/NoteDialogs.h"

namespace {

using uitest::At;

// One reply to a colour request: the returned brush and the two DC colours as the handler left
// them.
struct ColourAnswer {
    HBRUSH brush;
    COLORREF text, back;
};

// What a window answers to a colour request of a control, and the DC colours afterwards.
ColourAnswer Ask(CWnd& wnd, UINT message, int id)
{
    CDC dc;
    dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // These marker colours show whether the handler touched the DC: if it did not, (1, 2, 3) and
    // (4, 5, 6) come back.
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkColor(RGB(4, 5, 6));
    // An id without a control sends a null window handle, which the cases with id 4711 rely on.
    CWnd* control = wnd.GetDlgItem(id);
    const auto brush = reinterpret_cast<HBRUSH>(wnd.SendMessage(message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                                                reinterpret_cast<LPARAM>(control ? control->GetSafeHwnd() : nullptr)));
    return {brush, dc.GetTextColor(), dc.GetBkColor()};
}

// Colours set for one test, the previous ones back afterwards.
class ColourTest : public UiTest {
protected:
    // The settings are shared by the whole program. The copy is made in the initialiser list,
    // before the body overwrites the four colours.
    ColourTest() : saved(theSettings)
    {
        theSettings.m_crTheme = RGB(0, 100, 100);
        theSettings.m_crThemeText = RGB(250, 250, 200);
        theSettings.m_crControlText = RGB(10, 20, 30);
        theSettings.m_crControlBack = RGB(240, 230, 220);
    }
    ~ColourTest() override
    {
        theSettings.m_crTheme = saved.m_crTheme;
        theSettings.m_crThemeText = saved.m_crThemeText;
        theSettings.m_crControlText = saved.m_crControlText;
        theSettings.m_crControlBack = saved.m_crControlBack;
    }
    // Only the four colours changed above are kept, so the destructor leaves other settings as the
    // test left them.
    struct Saved {
        COLORREF m_crTheme, m_crThemeText, m_crControlText, m_crControlBack;
        explicit Saved(const CAppSettings& s)
            : m_crTheme(s.m_crTheme), m_crThemeText(s.m_crThemeText), m_crControlText(s.m_crControlText),
              m_crControlBack(s.m_crControlBack) {}
    } saved;
};

TEST_F(ColourTest, TheColouredDialogGivesEachControlItsPair)
{
    // The dialog must be constructed after the fixture has set its colours, since that is when it
    // takes them.
    CColoredDlg dlg(990);
    ASSERT_TRUE(dlg.Create(990));
    theSettings.m_crTheme = RGB(9, 9, 9);   // copied at construction: later changes do not reach the dialog
    struct Case {
        const char* name;
        UINT message;
        int id;
        // A null brush stands for the default answer, in which the dialog supplies no brush.
        const CBrush* brush;
        COLORREF text, back;
    };
    // Pair A is the theme text on the theme colour, pair B the control text on the control
    // background. A border or sunken edge moves a static from A to B, and a check box asks with
    // the same message as a static.
    const std::vector<Case> cases = {
        {"plain static: pair A", WM_CTLCOLORSTATIC, 1201, &dlg.m_brushLabel, RGB(250, 250, 200), RGB(0, 100, 100)},
        {"check box: pair A", WM_CTLCOLORSTATIC, 1204, &dlg.m_brushLabel, RGB(250, 250, 200), RGB(0, 100, 100)},
        {"static with a border: pair B", WM_CTLCOLORSTATIC, 1202, &dlg.m_brushFramed, RGB(10, 20, 30), RGB(240, 230, 220)},
        {"sunken static: pair B", WM_CTLCOLORSTATIC, 1203, &dlg.m_brushFramed, RGB(10, 20, 30), RGB(240, 230, 220)},
        {"edit: the dialog brush, DC colours untouched", WM_CTLCOLOREDIT, 1205, &dlg.m_brushDialog, RGB(1, 2, 3), RGB(4, 5, 6)},
        {"button: the dialog brush", WM_CTLCOLORBTN, 1, &dlg.m_brushDialog, RGB(1, 2, 3), RGB(4, 5, 6)},
        {"list box: the default answer", WM_CTLCOLORLISTBOX, 1206, nullptr, RGB(1, 2, 3), RGB(4, 5, 6)},
        {"no control: the default answer", WM_CTLCOLORSTATIC, 4711, nullptr, RGB(1, 2, 3), RGB(4, 5, 6)},
    };
    for (const Case& c : cases) {
        const ColourAnswer a = Ask(dlg, c.message, c.id);
        EXPECT_EQ(a.brush, c.brush ? static_cast<HBRUSH>(*c.brush) : nullptr) << c.name;
        // The comparison above would also hold if the dialog's brush had never been created and
        // both handles were null.
        if (c.brush) {
            EXPECT_NE(a.brush, nullptr) << c.name;
        }
        EXPECT_EQ(a.text, c.text) << c.name;
        EXPECT_EQ(a.back, c.back) << c.name;
    }
    // what shows: the face in the theme colour, a plain label on it, a framed label on the control colour
    dlg.ShowWindow(SW_SHOW);
    (void)dlg.GetSafeHwnd()->grab();
    const QImage face = dlg.GetSafeHwnd()->grab().toImage();
    // The colour is the one from construction, not the later RGB(9, 9, 9).
    EXPECT_EQ(At(face, 5, 195), RGB(0, 100, 100));
    EXPECT_EQ(At(face, 105, 25), RGB(0, 100, 100)) << "plain label background";
    EXPECT_EQ(At(face, 105, 55), RGB(240, 230, 220)) << "framed label background";
    dlg.DestroyWindow();
}

// ---- Edit Note ------------------------------------------------------------------------------------------

TEST_F(UiTest, EditNoteEditsTheNoteOnLightYellow)
{
    Scripted<CEditNoteDlg> dlg;
    dlg.m_strNote = "first line";
    // A fatal assertion in the callback leaves only the callback. The flag stays false if it stops
    // early or never runs, and the check after DoModal reports that.
    bool checked = false;
    dlg.whileOpen = [&](Scripted<CEditNoteDlg>& d) {
        auto* edit = static_cast<CEdit*>(d.GetDlgItem(IDC_NOTE_EDIT));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetLimitText(), 1500u) << "the validation limits the edit";
        CString text;
        edit->GetWindowText(text);
        EXPECT_EQ(text, "first line");
        const ColourAnswer a = Ask(d, WM_CTLCOLOREDIT, IDC_NOTE_EDIT);
        EXPECT_EQ(a.brush, static_cast<HBRUSH>(d.m_brushBack));
        EXPECT_EQ(a.back, RGB(255, 255, 128));
        // Only the background colour is set; the text colour is still the marker from Ask.
        EXPECT_EQ(a.text, RGB(1, 2, 3));
        EXPECT_EQ(Ask(d, WM_CTLCOLORMSGBOX, IDC_NOTE_EDIT).brush, static_cast<HBRUSH>(d.m_brushBack));
        EXPECT_EQ(Ask(d, WM_CTLCOLORSTATIC, IDC_NOTE_EDIT).brush, nullptr);
        EXPECT_EQ(Ask(d, WM_CTLCOLOREDIT, IDOK).brush, nullptr) << "only the note edit";
        (void)edit->GetSafeHwnd()->grab();
        const QImage img = edit->GetSafeHwnd()->grab().toImage();
        EXPECT_EQ(At(img, img.width() / 2, img.height() - 8), RGB(255, 255, 128));
        // The colour count is consulted at each request, so changing it while the dialog is open
        // takes effect at once. It is raised again afterwards so that 256 does not carry over into
        // what follows.
        theSettings.m_nColors = 256;
        EXPECT_EQ(Ask(d, WM_CTLCOLOREDIT, IDC_NOTE_EDIT).brush, nullptr) << "256 colours: the default look";
        theSettings.m_nColors = 1 << 24;
        // The new text is only in the edit control at this point; OK carries it into m_strNote,
        // line break included.
        edit->SetWindowText("first line\r\nsecond line");
        checked = true;
        uitest::Click(d, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dlg.m_strNote, "first line\r\nsecond line");

    Scripted<CEditNoteDlg> cancelled;
    cancelled.m_strNote = "kept";
    // The same edit ended with Cancel must leave the member alone.
    cancelled.whileOpen = [](Scripted<CEditNoteDlg>& d) {
        d.GetDlgItem(IDC_NOTE_EDIT)->SetWindowText("changed");
        uitest::Click(d, IDCANCEL);
    };
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_strNote, "kept");
}

// ---- Check Box Selector ----------------------------------------------------------------------------------

int Height(CWnd& w)
{
    CRect rc;
    w.GetWindowRect(&rc);
    return rc.Height();
}
int Top(CWnd& w)
{
    // This is a screen coordinate, so callers subtract the dialog's own top to get a position that
    // does not depend on where the window opened.
    CRect rc;
    w.GetWindowRect(&rc);
    return rc.top;
}

TEST_F(UiTest, TheCheckBoxSelectorShowsOneBoxPerItemAndShrinks)
{
    // the full dialog, for reference
    int fullHeight = 0, fullOkTop = 0, unusedBoxes = 0;
    {
        // Eighteen items use every box, 514 to 531, so nothing is removed. The sizes measured here
        // replace fixed pixel numbers in the check of the shorter dialog.
        Scripted<CCheckBoxSelectorDlg> full("Columns");
        for (int i = 0; i < 18; ++i) full.AddItem(CString("Column ") + CString(std::to_string(i).c_str()), FALSE);
        full.whileOpen = [&](Scripted<CCheckBoxSelectorDlg>& d) {
            fullHeight = Height(d);
            fullOkTop = Top(*d.GetDlgItem(IDOK)) - Top(d);
            CRect last;
            d.GetDlgItem(531)->GetWindowRect(&last);
            // Five items use boxes 514 to 518, which leaves 13 without an item. Measuring from the
            // top of the first to the bottom of the last includes the gaps between them.
            unusedBoxes = last.bottom - Top(*d.GetDlgItem(519));   // boxes 519 to 531
            for (int id = 514; id <= 531; ++id) EXPECT_TRUE(d.GetDlgItem(id)->IsWindowVisible()) << id;
            d.EndDialog(IDCANCEL);
        };
        EXPECT_EQ(full.DoModal(), IDCANCEL);
    }
    ASSERT_GT(fullHeight, 0);
    // At least ten pixels per box: without this, the size checks below could pass with nothing
    // removed.
    ASSERT_GT(unusedBoxes, 13 * 10);

    Scripted<CCheckBoxSelectorDlg> dlg("Visible Columns");
    // An empty or null label is refused with -1 and takes up no index: the first real item still
    // gets 0.
    EXPECT_EQ(dlg.AddItem("", TRUE), -1);
    EXPECT_EQ(dlg.AddItem(nullptr, TRUE), -1);
    const char* labels[] = {"Qty", "Unit", "Material", "Labor", "Total"};
    // Odd indexes start checked, so Unit and Labor are on and the other three off.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.AddItem(labels[i], i % 2), i);
    dlg.whileOpen = [&](Scripted<CCheckBoxSelectorDlg>& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "Visible Columns");
        for (int i = 0; i < 18; ++i) {
            // Item i belongs to control 514 + i, in the order the items were added.
            CWnd* box = d.GetDlgItem(514 + i);
            EXPECT_EQ(box->IsWindowVisible() != FALSE, i < 5) << 514 + i;
            if (i < 5) {
                CString text;
                box->GetWindowText(text);
                EXPECT_EQ(text, labels[i]);
                EXPECT_EQ(static_cast<CButton*>(box)->GetCheck(), i % 2);
            }
        }
        // shorter by the 13 boxes without an item, OK and Cancel moved up as much
        const int removed = fullHeight - Height(d);
        EXPECT_EQ(removed, unusedBoxes);
        // OK has to move by the same amount as the height shrinks, or it would end up too low or
        // over the boxes.
        EXPECT_EQ(fullOkTop - (Top(*d.GetDlgItem(IDOK)) - Top(d)), removed);
        uitest::Click(d, 514);   // Qty on
        uitest::Click(d, 515);   // Unit off
        uitest::Click(d, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The start is 0, 1, 0, 1, 0. The two clicks turn item 0 on and item 1 off, and the rest keep
    // their values.
    const std::vector<BOOL> expected = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.GetCheck(i), expected[static_cast<size_t>(i)]) << i;
    // Indexes outside the five items, above or below, answer 0.
    EXPECT_EQ(dlg.GetCheck(5), 0);
    EXPECT_EQ(dlg.GetCheck(-1), 0);
}

TEST_F(UiTest, TheCheckBoxSelectorShowsEighteenBoxesAtMost)
{
    Scripted<CCheckBoxSelectorDlg> dlg("");
    // Two items more than there are boxes, all checked, so an item that loses its state shows up
    // as 0.
    for (int i = 0; i < 20; ++i) dlg.AddItem("Item", TRUE);
    int height = 0;
    dlg.whileOpen = [&](Scripted<CCheckBoxSelectorDlg>& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "Check Box Selector") << "an empty caption keeps the template's";
        for (int id = 514; id <= 531; ++id) EXPECT_TRUE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        height = Height(d);
        // The first and last boxes are the ends of the id range. Unchecking them must change items
        // 0 and 17 and neither neighbour, 1 to 16 or 18.
        uitest::Click(d, 514);
        uitest::Click(d, 531);
        uitest::Click(d, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_GT(height, 0);
    EXPECT_EQ(dlg.GetCheck(0), 0);
    EXPECT_EQ(dlg.GetCheck(17), 0);
    for (int i = 1; i < 17; ++i) EXPECT_EQ(dlg.GetCheck(i), 1) << i;
    EXPECT_EQ(dlg.GetCheck(18), 1) << "items without a box come back unchanged";
    EXPECT_EQ(dlg.GetCheck(19), 1);

    Scripted<CCheckBoxSelectorDlg> cancelled("x");
    cancelled.AddItem("a", FALSE);
    // The click changes the box on screen, but Cancel keeps the value given to AddItem.
    cancelled.whileOpen = [](Scripted<CCheckBoxSelectorDlg>& d) {
        uitest::Click(d, 514);
        uitest::Click(d, IDCANCEL);
    };
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetCheck(0), 0);
}

}  // namespace
