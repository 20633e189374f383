// The coloured dialog bar (hints at idle, colour pairs, painter, background) and the bitmap list box.
#include "TestUi.h"

#include "common/AppSettings.h"
#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDialogBar.h"
#include "common/ui/ColoredDlg.h"

#include <QListWidget>

namespace {

using uitest::At;
using uitest::Canvas;

// The calls recorded by BarTest's lambdas, in order. The lambdas capture nothing, so the record is
// a global; the constructor empties it for the next test.
std::vector<std::string> g_calls;

// Puts a visible frame with a coloured bar on screen and replaces the static call table by
// recorders. The table and the pending flags are shared beyond one bar, so the destructor puts
// both back: the table to its saved copy, the flags to FALSE.
class BarTest : public UiTest {
protected:
    BarTest()
    {
        g_calls.clear();
        saved = CColoredDialogBar::s_calls;
        CColoredDialogBar::s_calls.sendTopRowHint = [](CFrameWnd*) { g_calls.push_back("top row"); };
        CColoredDialogBar::s_calls.sendCurrentRowHint = [](CFrameWnd*) { g_calls.push_back("current row"); };
        CColoredDialogBar::s_calls.ownerCtlColor = [](CViewer*, CDC* pDC, CWnd* pWnd, UINT type) {
            g_calls.push_back("owner colour " + std::to_string(pWnd ? pWnd->GetDlgCtrlID() : 0) + " " + std::to_string(type));
            // Edit 1303 gets a red text here, which shows that the owner is asked after the bar
            // has set its own colours and has the last word.
            if (pWnd && pWnd->GetDlgCtrlID() == 1303) pDC->SetTextColor(RGB(200, 0, 0));
        };
        CColoredDialogBar::s_calls.ownerSize = [](CViewer*, CColoredDialogBar*, UINT type, int cx, int cy) {
            g_calls.push_back("owner size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
        };
        frame = new CFrameWnd;
        EXPECT_TRUE(frame->LoadFrame(0));
        frame->MoveWindow(0, 0, 700, 200);
        EXPECT_TRUE(bar.Create(frame, 991, CBRS_TOP, 7891));
        frame->ShowWindow(SW_SHOW);
        Pump();
    }
    ~BarTest() override
    {
        // The frame goes first, while the recorders are still installed, so a call made during its
        // destruction does not reach the saved functions.
        frame->DestroyWindow();
        Pump();
        CColoredDialogBar::s_calls = saved;
        theSettings.m_bPendingTopRow = theSettings.m_bPendingCurrentRow = FALSE;
    }

    CColoredDialogBar::Calls saved;
    CFrameWnd* frame = nullptr;   // deletes itself
    CColoredDialogBar bar;
};

TEST_F(BarTest, OneIdlePassSendsThePendingHintsTopRowFirst)
{
    theSettings.m_bPendingTopRow = theSettings.m_bPendingCurrentRow = TRUE;
    bar.OnUpdateCmdUI(frame, TRUE);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"top row", "current row"}));
    EXPECT_FALSE(theSettings.m_bPendingTopRow);
    EXPECT_FALSE(theSettings.m_bPendingCurrentRow);

    g_calls.clear();
    bar.OnUpdateCmdUI(frame, TRUE);
    EXPECT_TRUE(g_calls.empty()) << "the next bar finds the flags clear";

    theSettings.m_bPendingCurrentRow = TRUE;
    bar.OnUpdateCmdUI(nullptr, TRUE);
    EXPECT_TRUE(g_calls.empty()) << "without a target the hint is lost";
    EXPECT_FALSE(theSettings.m_bPendingCurrentRow) << "and the flag cleared all the same";

    theSettings.m_bPendingTopRow = TRUE;
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"top row"})) << "the frame's idle update pass reaches the bar";
}

TEST_F(BarTest, LabelsGetPairAAndEditsPairBAndTheOwnerHearsOfIt)
{
    CViewer* owner = reinterpret_cast<CViewer*>(&bar);   // any address: the installed call receives it
    // A null brush stands for the default answer. The text and back colours are those expected in
    // the device context once the message returns.
    struct Case {
        const char* name;
        UINT message;
        int id;
        const CBrush* brush;
        COLORREF text, back;
        bool ownerCalled;
    };
    const std::vector<Case> cases = {
        {"label: pair A", WM_CTLCOLORSTATIC, 1301, &bar.m_brushLabel, theSettings.m_crBarText, theSettings.m_crBarBack, true},
        {"label with a border: pair B", WM_CTLCOLORSTATIC, 1302, &bar.m_brushFramed, theSettings.m_crControlText,
         theSettings.m_crControlBack, true},
        {"editable edit: pair B, the owner changes its text colour", WM_CTLCOLOREDIT, 1303, &bar.m_brushFramed,
         RGB(200, 0, 0), theSettings.m_crControlBack, true},
        {"read-only edit asking as an edit: pair A", WM_CTLCOLOREDIT, 1304, &bar.m_brushLabel, theSettings.m_crBarText,
         theSettings.m_crBarBack, true},
        {"button: the default answer", WM_CTLCOLORBTN, 1305, nullptr, RGB(1, 2, 3), RGB(4, 5, 6), true},
    };
    for (bool withOwner : {false, true}) {
        bar.m_pOwnerViewer = withOwner ? owner : nullptr;
        for (const Case& c : cases) {
            g_calls.clear();
            CDC dc;
            dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
            // Marker colours: the button case expects both back, which shows that the default
            // answer leaves them alone.
            dc.SetTextColor(RGB(1, 2, 3));
            dc.SetBkColor(RGB(4, 5, 6));
            // As in Windows, the device context travels in wParam, the control's handle in lParam,
            // and the brush is the return value.
            const auto brush = reinterpret_cast<HBRUSH>(bar.SendMessage(
                c.message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(bar.GetDlgItem(c.id)->GetSafeHwnd())));
            EXPECT_EQ(brush, c.brush ? static_cast<HBRUSH>(*c.brush) : nullptr) << c.name;
            EXPECT_EQ(dc.GetBkColor(), c.back) << c.name;
            // The text colour is checked just with an owner, since the red of 1303 comes from the
            // owner and is missing in the other run.
            if (withOwner) {
                EXPECT_EQ(dc.GetTextColor(), c.text) << c.name;
                ASSERT_EQ(g_calls.size(), 1u) << c.name;
                EXPECT_EQ(g_calls[0].rfind("owner colour " + std::to_string(c.id), 0), 0u) << c.name;
            } else {
                EXPECT_TRUE(g_calls.empty()) << c.name << ": no owner, no call";
            }
        }
    }
    g_calls.clear();
    bar.m_pOwnerViewer = owner;
    bar.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 40));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"owner size 0 640x40"}));
}

TEST_F(BarTest, TheFaceIsTiledAndOrphanButtonsPaintedUnlessTheBarMustNot)
{
    // Button 1306 is taken over by a button class and draws itself; the button at x = 265 is left
    // to the bar.
    CColoredButton owned;
    ASSERT_TRUE(owned.SubclassWithColors(1306, &bar, RGB(255, 0, 0), nullptr));
    // Grabbing the widget makes it paint, and the erase in that paint loads the background, so the
    // bitmap number is checked after it.
    QImage img = bar.GetSafeHwnd()->grab().toImage();
    EXPECT_EQ(bar.m_background.m_nId, 163u) << "bitmap 163 at the first erase";
    Canvas face(600, 40);
    bar.m_background.Draw(&face.dc, CRect(0, 0, 600, 40));
    const QImage expectedFace = face.Image();
    EXPECT_EQ(At(img, 450, 1), At(expectedFace, 450, 1));
    EXPECT_EQ(At(img, 450, 38), At(expectedFace, 450, 38));
    Canvas button(75, 24);
    theButtonBitmaps.m_normal.Draw(&button.dc, CRect(0, 0, 75, 24));
    const QImage buttonFace = button.Image();
    // The button's corner is at 265, 5; one pixel inside it matches point 1, 1 of the reference.
    EXPECT_EQ(At(img, 265 + 1, 5 + 1), At(buttonFace, 1, 1)) << "the orphan button painted by the bar's painter";
    EXPECT_EQ(At(img, 345 + 1, 5 + 1), At(buttonFace, 1, 1)) << "the subclassed button paints itself";

    bar.m_bNoPainter = TRUE;
    img = bar.GetSafeHwnd()->grab().toImage();
    EXPECT_NE(At(img, 265 + 1, 5 + 1), At(buttonFace, 1, 1)) << "no painter: the orphan stays unpainted";
    EXPECT_EQ(At(img, 345 + 1, 5 + 1), At(buttonFace, 1, 1)) << "subclassed buttons still draw";
}

// Uses UiTest directly, because the background must be loaded before the bar is created and
// BarTest creates its bar in the constructor.
TEST_F(UiTest, ABarWithItsOwnBackgroundNeverLoadsTheDefault)
{
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(0));
    CColoredDialogBar modeBar;
    ASSERT_TRUE(modeBar.m_background.Load(7019));
    ASSERT_TRUE(modeBar.Create(frame, 991, CBRS_TOP, 7890));
    frame->ShowWindow(SW_SHOW);
    (void)modeBar.GetSafeHwnd()->grab();
    EXPECT_EQ(modeBar.m_background.m_nId, 7019u);
    frame->DestroyWindow();
    Pump();
}

// ---- the bitmap list box -------------------------------------------------------------------------------

class ListTest : public UiTest {
protected:
    ListTest() : dlg(990)
    {
        EXPECT_TRUE(dlg.Create(990));
        EXPECT_TRUE(list.SubclassDlgItem(1206, &dlg));
        dlg.ShowWindow(SW_SHOW);
    }
    ~ListTest() override { dlg.DestroyWindow(); }

    // Calls DrawItem directly on an off-screen canvas, so a test can give an item, state and
    // action without bringing the list into that state. The item fills the canvas. An item of -1
    // becomes the largest UINT, the number Windows uses for an empty list. Pixels left undrawn
    // keep the canvas colour, RGB(255, 0, 255).
    QImage Paint(int item, UINT state, UINT action = ODA_DRAWENTIRE)
    {
        Canvas canvas(160, 24);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(item);
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = list.GetSafeHwnd();
        dis.hDC = canvas.dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 160, 24);
        list.DrawItem(&dis);
        return canvas.Image();
    }
    // Counts exact matches, so blended pixels at letter edges are left out.
    static int Count(const QImage& img, COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += At(img, x, y) == c;
        return n;
    }

    CColoredDlg dlg;
    CBitmapListBox list;
};

TEST_F(ListTest, ItemHeightsFollowTheFont)
{
    struct Case {
        int size, height;
    };
    // Heights grow with the font but not in proportion: 10 gives 15 and 120 gives 28.
    for (const Case& c : std::vector<Case>{{80, 22}, {85, 23}, {90, 24}, {120, 28}, {10, 15}}) {
        list.SetPointFont("Arial", c.size);
        MEASUREITEMSTRUCT mis;
        list.MeasureItem(&mis);
        EXPECT_EQ(static_cast<int>(mis.itemHeight), c.height) << c.size;
    }
    // The font is set before the item is added, because the height is taken at that moment.
    list.SetPointFont("Arial", 90);
    list.AddString("Boston");
    EXPECT_EQ(list.GetItemHeight(0), 24) << "items are measured when added";
}

TEST_F(ListTest, DisabledItemsAreMarkedByIndexAndRefuseSelection)
{
    for (const char* s : {"a", "b", "c"}) list.AddString(s);
    EXPECT_TRUE(list.DisableItem(1));
    EXPECT_TRUE(list.DisableItem(7)) << "out of range: ignored, TRUE all the same";
    EXPECT_TRUE(list.IsItemDisabled(1));
    EXPECT_FALSE(list.IsItemDisabled(0));
    EXPECT_FALSE(list.IsItemDisabled(7));
    EXPECT_FALSE(list.IsItemDisabled(-1));
    EXPECT_EQ(list.SetSelIfEnabled(1, TRUE), LB_ERR);
    list.DeleteString(2);
    EXPECT_TRUE(list.IsItemDisabled(1)) << "marks stay on their index";
    // Here -1 is a command for the whole list, whereas IsItemDisabled treats it as an index that
    // does not exist.
    EXPECT_TRUE(list.DisableItem(-1));
    EXPECT_FALSE(list.IsItemDisabled(1)) << "-1 enables every item again";
}

TEST_F(ListTest, SelectionInAMultipleSelectionList)
{
    auto* widget = qobject_cast<QListWidget*>(list.GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    // Selecting by index with a flag needs a multiple-selection list, so the mode is changed on
    // the underlying widget.
    widget->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const char* s : {"a", "b", "c"}) list.AddString(s);
    list.DisableItem(2);
    EXPECT_NE(list.SetSelIfEnabled(0, TRUE), LB_ERR);
    EXPECT_EQ(list.SetSelIfEnabled(2, TRUE), LB_ERR);
    EXPECT_GT(list.GetSel(0), 0);
    EXPECT_EQ(list.GetSel(2), 0);
}

TEST_F(ListTest, EachStateDrawsItsBitmapAndTextColour)
{
    ASSERT_TRUE(list.LoadBitmaps(7004, 7005, 7006, 7009));
    // The borders are set before the reference faces are drawn, so the references and the list's
    // items are laid out alike.
    list.m_bmpNormal.SetBorders(15, 5);
    list.m_bmpSelected.SetBorders(15, 5);
    constexpr COLORREF kNormal = RGB(0, 0, 200), kSelected = RGB(0, 200, 0), kDisabled = RGB(64, 64, 64);
    list.SetColors(kNormal, kSelected, kDisabled);
    // Large letters have fully covered pixels, which keep the exact text colour that Count looks
    // for.
    list.SetPointFont("Arial", 140);
    for (const char* s : {"Boston MA", "Cambridge MA", "Worcester MA"}) list.AddString(s);
    list.DisableItem(2);
    // Draws a reference over the same 160 by 24 area that Paint uses, so a point in one image can
    // be compared with the same point in the other.
    auto tile = [](CTileBitmap& t) {
        Canvas c(160, 24);
        t.Draw(&c.dc, CRect(0, 0, 160, 24));
        return c.Image();
    };
    const QImage normal = tile(list.m_bmpNormal), selected = tile(list.m_bmpSelected), disabled = tile(list.m_bmpDisabled);
    constexpr COLORREF kRed = RGB(255, 0, 0);
    struct Case {
        const char* name;
        int item;
        UINT state;
        const QImage* face;
        COLORREF text;
    };
    // Disabled outranks selected, and selected outranks normal. The focus changes the text to red
    // but not the face, and has no effect on a disabled item.
    const std::vector<Case> cases = {
        {"normal", 0, 0, &normal, kNormal},
        {"selected", 0, ODS_SELECTED, &selected, kSelected},
        {"selected with the focus: red text", 0, ODS_SELECTED | ODS_FOCUS, &selected, kRed},
        {"normal with the focus: red text", 1, ODS_FOCUS, &normal, kRed},
        {"disabled", 2, 0, &disabled, kDisabled},
        {"disabled and selected: still the disabled look", 2, ODS_SELECTED, &disabled, kDisabled},
        {"disabled with the focus keeps its colour", 2, ODS_SELECTED | ODS_FOCUS, &disabled, kDisabled},
    };
    for (const Case& c : cases) {
        const QImage img = Paint(c.item, c.state);
        EXPECT_EQ(At(img, 1, 1), At(*c.face, 1, 1)) << c.name;
        EXPECT_EQ(At(img, 158, 22), At(*c.face, 158, 22)) << c.name;
        EXPECT_GT(Count(img, c.text), 3) << c.name;
        // The other text colours must be absent, so text drawn twice in two colours would fail.
        for (COLORREF other : {kNormal, kSelected, kRed})
            if (other != c.text) {
                EXPECT_EQ(Count(img, other), 0) << c.name;
            }
    }
    EXPECT_EQ(At(Paint(0, 0, ODA_FOCUS), 1, 1), RGB(255, 0, 255)) << "a pure focus change draws nothing";
    EXPECT_EQ(At(Paint(-1, 0), 1, 1), RGB(255, 0, 255)) << "the empty-list item draws nothing";
}

TEST_F(ListTest, TheBackgroundIsTiledUnlessSwitchedOff)
{
    ASSERT_TRUE(list.LoadBitmaps(7004, 7005, 7019, 7009));
    QImage img = list.GetSafeHwnd()->grab().toImage();
    Canvas face(160, 140);
    list.m_bmpBackground.Draw(&face.dc, CRect(0, 0, 160, 140));
    const QImage expected = face.Image();
    // The centre of the list is compared; with no items added, it shows nothing but the
    // background.
    const int x = img.width() / 2, y = img.height() / 2;
    EXPECT_EQ(At(img, x, y), At(expected, x, y)) << "an empty list shows its tiled background";
    list.m_bPaintBackground = FALSE;
    img = list.GetSafeHwnd()->grab().toImage();
    EXPECT_NE(At(img, x, y), At(expected, x, y));
}

}  // namespace
