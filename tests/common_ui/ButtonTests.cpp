// The coloured buttons: which bitmap and label colours a state gets, split labels, the toggle button's
// messages, the painter of a coloured dialog, and the picture button.
#include "TestUi.h"

#include "common/ui/ColoredDlg.h"
#include "common/ui/DibButton.h"

namespace {

using uitest::At;
using uitest::Canvas;

// The colours are 425 apart in summed channel distance (255 + 170), so with a tolerance of 70 no
// pixel counts for both.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 170, 0);

// The tolerance covers the sum of the three channel differences, not each channel. RGB(255, 40,
// 30) is exactly 70 from kRed and still counts, RGB(255, 40, 31) does not. This lets blended edge
// pixels of a label count as ink.
bool IsNear(COLORREF c, COLORREF target, int tolerance = 70)
{
    return std::abs(GetRValue(c) - GetRValue(target)) + std::abs(GetGValue(c) - GetGValue(target)) +
               std::abs(GetBValue(c) - GetBValue(target)) <= tolerance;
}

// Columns where a pixel close to a colour appears.
struct Ink {
    // The range starts inverted, so the first match sets both ends. Without a match left stays at
    // 1048576 and right at -1, and the columns mean something only when count is above 0.
    int count = 0, left = 1 << 20, right = -1;
};
Ink InkOf(const QImage& img, COLORREF colour, int tolerance = 70)
{
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (IsNear(At(img, x, y), colour, tolerance)) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// The picture a tile draws into a w x h rectangle.
QImage TileImage(CTileBitmap& tile, int w, int h)
{
    // The tile is drawn alone at the size of the painted button, so both images can be compared at
    // the same coordinates.
    Canvas canvas(w, h);
    tile.Draw(&canvas.dc, CRect(0, 0, w, h));
    return canvas.Image();
}

// A modeless coloured dialog of template 149 (OK and Cancel owner-drawn), shown.
class ButtonTest : public UiTest {
protected:
    ButtonTest() : dlg(149)
    {
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(dlg.Create(149));
        dlg.ShowWindow(SW_SHOW);
    }
    // The window goes while the dialog object still exists. Buttons local to a test are already
    // destroyed by then, since the test body ends before the fixture does.
    ~ButtonTest() override { dlg.DestroyWindow(); }

    // Paints `button` for itemState into a 120 x 24 canvas.
    QImage Paint(CColoredButton& button, UINT itemState)
    {
        // DrawItem is called directly with a hand-filled structure, so the state is the one the
        // test asks for, whatever the real focus or pressed state. The rectangle is 120 x 24
        // whatever size the control has; tiles to compare must be drawn at that size.
        Canvas canvas(120, 24);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = itemState;
        dis.hwndItem = button.GetSafeHwnd();
        dis.hDC = canvas.dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 120, 24);
        button.DrawItem(&dis);
        return canvas.Image();
    }

    CColoredDlg dlg;
};

TEST_F(ButtonTest, EachStateGetsItsBitmapAndLabelColour)
{
    CColoredButton button;
    ASSERT_TRUE(button.SubclassWithColors(IDOK, &dlg, kRed, nullptr));
    button.SetWindowText("Wage Rate");
    // A disabled colour far from red shows which of the two members the label was drawn with.
    button.m_crDisabled = kGreen;
    EXPECT_EQ(button.m_pBitmaps, &theButtonBitmaps);
    const QImage normalTile = TileImage(theButtonBitmaps.m_normal, 120, 24);
    const QImage pressedTile = TileImage(theButtonBitmaps.m_pressed, 120, 24);
    const QImage disabledTile = TileImage(theButtonBitmaps.m_disabled, 120, 24);
    // The comparisons below prove something only if the tiles differ at a sampled point, so (2, 2)
    // is checked first.
    ASSERT_NE(At(normalTile, 2, 2), At(pressedTile, 2, 2));
    ASSERT_NE(At(normalTile, 2, 2), At(disabledTile, 2, 2));

    struct Case {
        const char* name;
        UINT state;
        const QImage* tile;
        COLORREF ink;
        int shift;
    };
    const std::vector<Case> cases = {
        {"normal", 0, &normalTile, kRed, 0},
        {"focused", ODS_FOCUS, &normalTile, kRed, 0},
        {"selected without the focus: normal look, label not moved", ODS_SELECTED, &normalTile, kRed, 0},
        {"focused and selected: pressed look, label one pixel right", ODS_FOCUS | ODS_SELECTED, &pressedTile, kRed, 1},
        {"disabled", ODS_DISABLED, &disabledTile, kGreen, 0},
    };
    // The left edge of the label depends on the font, so the shift is measured against the normal
    // state instead of a fixed column.
    const Ink reference = InkOf(Paint(button, 0), kRed);
    ASSERT_GT(reference.count, 10) << "the label is drawn";
    for (const Case& c : cases) {
        const QImage img = Paint(button, c.state);
        // The six points lie near the border and are compared without a tolerance, so they must be
        // places the label does not reach.
        for (auto [x, y] : {std::pair{1, 1}, {2, 2}, {118, 22}, {60, 1}, {1, 12}, {118, 12}})
            EXPECT_EQ(At(img, x, y), At(*c.tile, x, y)) << c.name << " at " << x << "," << y;
        const Ink ink = InkOf(img, c.ink);
        EXPECT_GT(ink.count, 10) << c.name;
        EXPECT_EQ(ink.left, reference.left + c.shift) << c.name;
        // This applies to the disabled case only: no red may remain, so the label colour is
        // replaced and not just drawn over.
        if (c.ink != kRed) {
            EXPECT_EQ(InkOf(img, kRed).count, 0) << c.name;
        }
    }
}

TEST_F(ButtonTest, ASplitLabelDrawsItsLeadingPartInTheSplitColour)
{
    CColoredButton button;
    ASSERT_TRUE(button.SubclassWithColors(IDOK, &dlg, kRed, nullptr));
    button.m_crDisabled = kGreen;
    button.SetWindowText("Boston MA");
    constexpr COLORREF kBlack = RGB(0, 0, 0);
    {
        // The split counts characters: 6 takes "Boston" and leaves " MA" for the label colour.
        button.m_nSplit = 6;
        const QImage img = Paint(button, 0);
        // The wider tolerance for black still cannot overlap the others: black is 255 from red and
        // 170 from green, and the tolerances add up to only 160.
        const Ink lead = InkOf(img, kBlack, 90), rest = InkOf(img, kRed);
        ASSERT_GT(lead.count, 5);
        ASSERT_GT(rest.count, 5);
        EXPECT_LT(lead.right, rest.left) << "\"Boston\" in black before \" MA\" in the label colour";
    }
    {
        button.m_nSplit = 40;   // longer than the label: all of it in the split colour
        const QImage img = Paint(button, 0);
        EXPECT_GT(InkOf(img, kBlack, 90).count, 5);
        EXPECT_EQ(InkOf(img, kRed).count, 0);
    }
    {
        button.m_nSplit = 6;
        // The split is still set here, so the disabled state has to win over both label colours.
        const QImage img = Paint(button, ODS_DISABLED);
        EXPECT_GT(InkOf(img, kGreen).count, 10) << "both parts in the disabled colour";
        EXPECT_EQ(InkOf(img, kRed).count, 0);
        EXPECT_EQ(InkOf(img, kBlack, 90).count, 0);
    }
    {
        // With a split of 0 the whole label is red, which gives the starting column for the
        // comparison.
        button.m_nSplit = 0;
        const Ink whole = InkOf(Paint(button, 0), kRed);
        button.m_nSplit = 6;
        const Ink lead = InkOf(Paint(button, 0), kBlack, 90);
        EXPECT_EQ(lead.left, whole.left) << "the label starts at the same place split or not";
    }
}

TEST_F(ButtonTest, SetLookAndSubclassingAnIdTheDialogLacks)
{
    CBitmapTriple look;
    CColoredButton button;
    // The dialog has no control 4711, so attaching fails, but the colour and look are stored
    // before or despite that.
    EXPECT_FALSE(button.SubclassWithColors(4711, &dlg, kGreen, &look));
    EXPECT_EQ(button.m_crLabel, kGreen) << "the colours and look are set all the same";
    EXPECT_EQ(button.m_pBitmaps, &look);
    button.SetLook(kRed, nullptr);
    EXPECT_EQ(button.m_crLabel, kRed);
    EXPECT_EQ(button.m_pBitmaps, &look) << "no look given: the look stays";

    // No bitmap 4242 is found, so the pressed member stays empty. The second Load then fills only
    // that one with 159; the normal member ignores 163 and the disabled one ignores 159.
    look.Load(158, 4242, 157);
    EXPECT_TRUE(look.m_normal.m_bHasBitmap);
    EXPECT_FALSE(look.m_pressed.m_bHasBitmap);
    look.Load(163, 159, 159);
    EXPECT_EQ(look.m_normal.m_nId, 158u) << "a loaded member keeps its bitmap";
    EXPECT_EQ(look.m_pressed.m_nId, 159u);
    EXPECT_EQ(look.m_disabled.m_nId, 157u);

    // a look whose bitmaps are missing draws only the label on the background
    CBitmapTriple missing;
    button.SubclassWithColors(IDOK, &dlg, kRed, &missing);
    button.SetWindowText("OK");
    const QImage img = Paint(button, 0);
    // Magenta is the canvas showing through where a tile would have been. It is 255 from red, so
    // the background does not count as label ink below.
    EXPECT_EQ(At(img, 1, 1), RGB(255, 0, 255));
    EXPECT_GT(InkOf(img, kRed).count, 5);
}

TEST_F(ButtonTest, TheToggleButtonKeepsItsOwnCheckState)
{
    CColoredToggleButton toggle;
    ASSERT_TRUE(toggle.SubclassDlgItem(IDCANCEL, &dlg));
    EXPECT_EQ(toggle.m_pCheckedBitmaps, &theToggleBitmaps);
    EXPECT_EQ(theToggleBitmaps.m_normal.m_nId, 159u);
    EXPECT_EQ(toggle.GetCheck(), 0);
    toggle.SetCheck(1);
    EXPECT_EQ(toggle.GetCheck(), 1);
    // The state is masked because GetState can also carry the focus bit.
    EXPECT_EQ(toggle.GetState() & BST_CHECKED, static_cast<UINT>(BST_CHECKED));
    // The value 2 is sent once while checked and once while unchecked. One attempt alone could not
    // tell an ignored message from one that happens to set the same state.
    toggle.SendMessage(BM_SETCHECK, 2);
    EXPECT_EQ(toggle.m_bChecked, 1) << "BM_SETCHECK with 2 leaves the state";
    toggle.SetCheck(0);
    EXPECT_EQ(toggle.GetCheck(), 0);
    toggle.SendMessage(BM_SETCHECK, 2);
    EXPECT_EQ(toggle.GetCheck(), 0);

    toggle.SetCheck(1);
    // A widget gets the keyboard focus only in an active window. Some platforms do not grant
    // activation, so the result of the wait is dropped and the focus bit is tested only if the
    // focus arrived.
    dlg.GetSafeHwnd()->activateWindow();
    QApplication::setActiveWindow(dlg.GetSafeHwnd());
    (void)QTest::qWaitForWindowActive(dlg.GetSafeHwnd(), 1000);
    toggle.SetFocus();
    Pump();
    if (toggle.GetSafeHwnd()->hasFocus()) {
        EXPECT_EQ(toggle.GetState(), static_cast<UINT>(BST_CHECKED | BST_FOCUS));
    }

    // a click does not toggle it
    QTest::mouseClick(toggle.GetSafeHwnd(), Qt::LeftButton);
    EXPECT_EQ(toggle.GetCheck(), 1);

    // Beeps recorded by earlier steps are dropped, so the count of 1 belongs to this message
    // alone.
    platform.beeps.clear();
    toggle.SendMessage(WM_COMMAND, MAKEWPARAM(0, 0), 0);
    EXPECT_EQ(platform.beeps.size(), 1u);

    // checked and unchecked looks and colours
    toggle.SetToggleLook(kGreen, nullptr, kRed, nullptr);
    // The toggle is still checked from above, so the first picture shows the checked pair: red on
    // the toggle tile. After SetCheck(0) it is green on the ordinary tile. Null looks leave both
    // bitmap sets in place.
    toggle.SetWindowText("Bare");
    const QImage checked = Paint(toggle, 0);
    EXPECT_EQ(At(checked, 2, 2), At(TileImage(theToggleBitmaps.m_normal, 120, 24), 2, 2));
    EXPECT_GT(InkOf(checked, kRed).count, 5);
    toggle.SetCheck(0);
    const QImage unchecked = Paint(toggle, 0);
    EXPECT_EQ(At(unchecked, 2, 2), At(TileImage(theButtonBitmaps.m_normal, 120, 24), 2, 2));
    EXPECT_GT(InkOf(unchecked, kGreen).count, 5);
    EXPECT_EQ(InkOf(unchecked, kRed).count, 0);
}

TEST_F(ButtonTest, TheDialogPaintsButtonsNobodySubclassedWithABlackLabel)
{
    CWnd* ok = dlg.GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    // GetDlgItem hands out a temporary wrapper here; a permanent one would mean that a button
    // object is attached already.
    EXPECT_EQ(CWnd::FromHandlePermanent(ok->GetSafeHwnd()), nullptr);
    const QImage img = ok->GetSafeHwnd()->grab().toImage();
    // The tile takes the size of the grabbed button, which comes from the template and is not 120
    // x 24.
    const QImage tile = TileImage(theButtonBitmaps.m_normal, img.width(), img.height());
    EXPECT_EQ(At(img, 1, 1), At(tile, 1, 1));
    EXPECT_EQ(At(img, img.width() - 2, img.height() / 2), At(tile, img.width() - 2, img.height() / 2));
    EXPECT_GT(InkOf(img, RGB(0, 0, 0), 90).count, 5) << "black label";
    EXPECT_EQ(CWnd::FromHandlePermanent(ok->GetSafeHwnd()), nullptr) << "the painter lets go of the button";
}

// ---- the picture button ----------------------------------------------------------------------------------

TEST_F(ButtonTest, ThePictureButtonShowsAPictureAtItsNaturalSize)
{
    CDibButton picture;
    ASSERT_TRUE(picture.SubclassDlgItem(IDCANCEL, &dlg));

    // A failed load with resizing shrinks the button to 0 x 0 but does not hide it, so it still
    // reports itself visible.
    EXPECT_FALSE(picture.LoadImage("", TRUE));
    EXPECT_EQ(picture.m_hDib, nullptr);
    CRect rc;
    picture.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 0);
    EXPECT_EQ(rc.Height(), 0);
    EXPECT_TRUE(picture.IsWindowVisible());

    uitest::Bmp bmp;
    bmp.bits = 8;
    bmp.width = 30;
    bmp.height = 20;
    // Entries are written as 0xRRGGBB. Columns 0 to 14 use entry 0, red, and columns 15 to 29 use
    // entry 1, blue, so x = 2 and x = 28 sample one half each.
    bmp.palette = {0xFF0000, 0x0000FF};
    // An 8-bit picture could have 256 colours; this count limits the table, and with it the
    // palette, to 2 entries.
    bmp.colorsUsed = 2;
    bmp.pixel = [](int x, int) { return x < 15 ? 0u : 1u; };
    const std::string path = uitest::Root() + "picture.bmp";
    uitest::WriteFile(path, bmp.Bytes());
    ASSERT_TRUE(picture.LoadImage(path.c_str(), TRUE));
    EXPECT_EQ(picture.m_cx, 30);
    EXPECT_EQ(picture.m_cy, 20);
    ASSERT_NE(picture.m_pPalette, nullptr);
    EXPECT_EQ(picture.m_pPalette->GetEntryCount(), 2);
    picture.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 30);
    EXPECT_EQ(rc.Height(), 20);
    const QImage img = picture.GetSafeHwnd()->grab().toImage();
    EXPECT_EQ(At(img, 2, 10), kRed);
    EXPECT_EQ(At(img, 28, 10), RGB(0, 0, 255));

    uitest::Bmp rgb;
    rgb.width = 3;
    rgb.height = 3;
    uitest::WriteFile(path, rgb.Bytes());
    ASSERT_TRUE(picture.LoadImage(path.c_str(), FALSE));
    EXPECT_EQ(picture.m_pPalette, nullptr) << "no colour table, no palette";
    picture.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 30) << "without resize the button keeps its size";

    // The text has the "BM" signature but is only 16 bytes long, too short for the headers of a
    // bitmap. The failed load also clears the width of the previous picture, which was 3.
    uitest::WriteFile(path, std::string("BM not a picture"));
    EXPECT_FALSE(picture.LoadImage(path.c_str(), FALSE));
    EXPECT_EQ(picture.m_cx, 0);
}

}  // namespace
