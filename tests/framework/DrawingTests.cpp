// Device contexts over QPainter, owner drawing and control colours.
#include "TestSupport.h"

#include <QLabel>
#include <QListWidget>

#include <cstring>
#include <vector>

namespace {

// Call Begin first and Pixels last: Pixels takes the bitmap out of the DC, so later drawing no
// longer reaches it.
class DrawingTest : public FrameworkTest {
protected:
    // A memory DC drawing into a white w x h bitmap; Pixels() reads the bitmap after deselecting it.
    void Begin(int w, int h)
    {
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, w, h));
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        // The previous bitmap is kept because Pixels needs it to deselect ours.
        old = dc.SelectObject(&bitmap);
        // A known white ground lets a test tell untouched pixels from drawn ones. It also leaves
        // white as the DC's background colour.
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    QImage Pixels()
    {
        dc.SelectObject(old);
        return *bitmap.GetImage();
    }
    static COLORREF At(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

    CBitmap bitmap;
    CDC dc;
    CBitmap* old = nullptr;
};

TEST_F(DrawingTest, FillsRectanglesAndCopiesBlocks)
{
    Begin(40, 40);
    dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 0, 0)) << "FillSolidRect leaves its colour as the background colour";
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush brush(RGB(0, 255, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // The right and bottom edges are exclusive: the outline covers 10 to 19, so (19, 19) is blue
    // and (20, 20) stays white.
    dc.Rectangle(10, 10, 20, 20);
    // SelectObject returns what was selected before. Putting the old objects back also frees pen
    // and brush from the DC before they are destroyed at the end of the test.
    EXPECT_EQ(dc.SelectObject(oldPen), &pen);
    EXPECT_EQ(dc.SelectObject(oldBrush), &brush);

    CBitmap other;
    other.CreateCompatibleBitmap(nullptr, 40, 40);
    CDC copy;
    copy.CreateCompatibleDC(nullptr);
    // A memory DC needs a bitmap of its own before it can receive a copy, and gives it up again
    // before the pixels are read.
    CBitmap* oldOther = copy.SelectObject(&other);
    copy.BitBlt(0, 0, 20, 20, &dc, 0, 0, SRCCOPY);
    copy.SelectObject(oldOther);
    const QImage img = Pixels();
    EXPECT_EQ(At(img, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 10, 10), RGB(0, 0, 255)) << "the pen draws the outline inside the rectangle";
    EXPECT_EQ(At(img, 19, 19), RGB(0, 0, 255));
    EXPECT_EQ(At(img, 15, 15), RGB(0, 255, 0));
    EXPECT_EQ(At(img, 20, 20), RGB(255, 255, 255));
    EXPECT_EQ(FromQColor(other.GetImage()->pixelColor(5, 5)), RGB(255, 0, 0));
    EXPECT_EQ(FromQColor(other.GetImage()->pixelColor(15, 15)), RGB(0, 255, 0));
}

TEST_F(DrawingTest, DrawsAndMeasuresText)
{
    Begin(200, 40);
    CFont font;
    // The size is in tenths of a point. At 96 dots per inch, 90 is 9 points, 9 * 96 / 72 = 12, and
    // 80 gives 10.67, rounded to 11. A negative lfHeight means character height, not cell height.
    ASSERT_TRUE(font.CreatePointFont(90, "Arial"));
    LOGFONT lf;
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -12);
    lf.lfWeight = FW_BOLD;
    CFont bold;
    ASSERT_TRUE(bold.CreateFontIndirect(&lf));
    EXPECT_TRUE(bold.GetQFont().bold());
    CFont small;
    small.CreatePointFont(80, "Arial");
    small.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -11);

    dc.SelectObject(&font);
    CRect calc(0, 0, 0, 0);
    // DT_CALCRECT draws nothing; it enlarges the rectangle to fit the text and returns the text
    // height.
    const int h = dc.DrawText("Hello", &calc, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
    EXPECT_GT(calc.Width(), 10);
    EXPECT_EQ(h, calc.Height());
    // Eight ampersands measure as four with prefix processing and as eight with DT_NOPREFIX.
    CRect withPrefix(0, 0, 0, 0), literal(0, 0, 0, 0);
    dc.DrawText("&&&&&&&&", &withPrefix, DT_CALCRECT | DT_SINGLELINE);
    dc.DrawText("&&&&&&&&", &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_LT(withPrefix.Width(), literal.Width()) << "with prefix processing && is one ampersand";

    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    CRect box(0, 0, 200, 40);
    dc.DrawText("Hello", &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    const QImage img = Pixels();
    int red = 0;
    // Smoothed glyph edges blend into the white ground, so only strongly red pixels count. White
    // itself has full green and fails the second test.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).green() < 100) ++red;
    EXPECT_GT(red, 10);
}

TEST_F(DrawingTest, DibsDrawTheRightWayUp)
{
    // 2 x 2, 8 bits, two colours: bottom-up rows hold the bottom row first
    struct {
        // BITMAPINFO declares room for one colour only, so this struct lays out the header with
        // two colours behind it and is passed by a cast.
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 2;
    info.h.biHeight = 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    info.h.biClrUsed = 2;
    // RGBQUAD is ordered blue, green, red, reserved, so the third value is the red one.
    info.colors[1] = RGBQUAD{0, 0, 255, 0};   // red
    // Each row is padded to a multiple of 4 bytes: two pixels take 2 bytes plus 2 of padding, so
    // two rows need 8.
    const BYTE bits[8] = {1, 1, 0, 0, 0, 0, 0, 0};   // bottom row red, top row colour 0 (black)
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
    QImage img = DibToImage(bmi, bits);
    ASSERT_EQ(img.size(), QSize(2, 2));
    EXPECT_EQ(FromQColor(img.pixelColor(0, 1)), RGB(255, 0, 0));
    EXPECT_EQ(FromQColor(img.pixelColor(0, 0)), RGB(0, 0, 0));
    // The bits stay the same and only the sign of the height changes, so red moves from the bottom
    // row to the top one.
    info.h.biHeight = -2;   // top-down: the first row is the top one
    img = DibToImage(bmi, bits);
    EXPECT_EQ(FromQColor(img.pixelColor(0, 0)), RGB(255, 0, 0));
    // Back to bottom-up for the stretch below, which expects red at the bottom.
    info.h.biHeight = 2;

    Begin(4, 4);
    // The return value counts source scan lines, so it is 2 although 4 rows are painted.
    EXPECT_EQ(StretchDIBits(dc.GetSafeHdc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, bmi, DIB_RGB_COLORS, SRCCOPY), 2);
    const QImage out = Pixels();
    EXPECT_EQ(At(out, 0, 3), RGB(255, 0, 0));
    EXPECT_EQ(At(out, 3, 0), RGB(0, 0, 0));

    // An unsupported depth must give a null image and a null bitmap handle, not a picture of
    // misread bits.
    info.h.biBitCount = 3;   // no such depth
    EXPECT_TRUE(DibToImage(bmi, bits).isNull());
    HBITMAP none = CreateDIBitmap(nullptr, &info.h, CBM_INIT, bits, bmi, DIB_RGB_COLORS);
    EXPECT_EQ(none, nullptr);
}

// A button subclassed by an owner-drawing object, and a parent answering colours and draw requests.
class PaintButton : public CButton {
public:
    std::vector<UINT> states;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        states.push_back(lpDIS->itemState);
        CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, RGB(0, 128, 0));
    }
};

class ColourDlg : public CDialog {
public:
    // The brush is a member because OnCtlColor hands it out for painting after the handler has
    // returned.
    ColourDlg() : CDialog(100) { m_brush.CreateSolidBrush(RGB(10, 20, 30)); }
    int drawRequests = 0;
    int drawWithoutObject = 0;

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        // pWnd is tested before its id is read. Only control 1009 gets its own colours; the rest
        // keep the base answer.
        if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetDlgCtrlID() == 1009) {
            pDC->SetTextColor(RGB(200, 0, 0));
            return m_brush;
        }
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) override
    {
        ++drawRequests;
        // A null result means that no C++ object is permanently attached to the control that asks
        // to be drawn.
        if (!CWnd::FromHandlePermanent(lpDIS->hwndItem)) ++drawWithoutObject;
        // The base handler passes the request on to the attached object, which is how
        // PaintButton::DrawItem gets called.
        CDialog::OnDrawItem(nIDCtl, lpDIS);
    }
    CBrush m_brush;
};

TEST_F(DrawingTest, OwnerDrawGoesThroughTheParentAndColoursBecomePalettes)
{
    ColourDlg dlg;
    ASSERT_TRUE(dlg.Create(100));
    ShowActive(dlg);
    auto* painted = dlg.GetDlgItem(1008)->GetSafeHwnd();
    Pump();
    // Showing the dialog has already caused paints, so the count restarts here. repaint draws
    // before it returns, which makes exactly 1 a fair expectation.
    dlg.drawWithoutObject = 0;
    painted->repaint();
    EXPECT_EQ(dlg.drawWithoutObject, 1) << "an owner-drawn button without an object still asks its parent";

    PaintButton button;
    ASSERT_TRUE(button.SubclassDlgItem(1008, &dlg));
    button.SetFocus();
    painted->repaint();
    ASSERT_FALSE(button.states.empty());
    // The mask drops other state bits; of these three only the focus may be set.
    EXPECT_EQ(button.states.back() & (ODS_FOCUS | ODS_SELECTED | ODS_DISABLED), static_cast<UINT>(ODS_FOCUS));
    button.EnableWindow(FALSE);
    painted->repaint();
    EXPECT_TRUE(button.states.back() & ODS_DISABLED);
    const QImage shot = painted->grab().toImage();
    EXPECT_EQ(FromQColor(shot.pixelColor(5, 5)), RGB(0, 128, 0));

    // a runtime style change makes a plain button owner-drawn
    auto* apply = static_cast<CButton*>(dlg.GetDlgItem(1003));
    // Earlier paints have raised the counter by an unknown amount, so the check is relative to its
    // value here.
    const int before = dlg.drawRequests;
    apply->SetButtonStyle(BS_OWNERDRAW);
    apply->GetSafeHwnd()->repaint();
    EXPECT_EQ(dlg.drawRequests, before + 1);

    auto* framed = qobject_cast<QLabel*>(dlg.GetDlgItem(1009)->GetSafeHwnd());
    framed->repaint();
    EXPECT_EQ(FromQColor(framed->palette().color(QPalette::WindowText)), RGB(200, 0, 0));
    EXPECT_EQ(FromQColor(framed->palette().color(QPalette::Window)), RGB(10, 20, 30));
    // Qt fills a label with its Window colour only when this flag is set; the palette entry alone
    // would not show.
    EXPECT_TRUE(framed->autoFillBackground());
    dlg.DestroyWindow();
}

// A coloured dialog: statics (label, check box, radio, read-only edit) and lists answer their own colours.
class LookDlg : public CDialog {
public:
    LookDlg() : CDialog(140)
    {
        m_static.CreateSolidBrush(kStatic);
        m_list.CreateSolidBrush(kList);
    }
    static constexpr COLORREF kStatic = RGB(200, 40, 40), kList = RGB(40, 160, 40);
    std::vector<UINT> listDraws;   // itemID of each WM_DRAWITEM of the list

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        // Statics answer with the brush alone, whereas the list also sets the background colour on
        // the DC.
        if (nCtlColor == CTLCOLOR_STATIC) return m_static;
        if (nCtlColor == CTLCOLOR_LISTBOX) {
            pDC->SetBkColor(kList);
            return m_list;
        }
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS) override
    {
        if (nIDCtl == 1404) listDraws.push_back(lpDIS->itemID);
        // The item id is unsigned, so minus one arrives as the largest UINT. The base handler is
        // not called, so the list only records its requests.
        if (nIDCtl == 1404 && lpDIS->itemID == static_cast<UINT>(-1)) {
            EXPECT_EQ(lpDIS->itemAction, static_cast<UINT>(ODA_FOCUS));
        }
    }
    CBrush m_static, m_list;
};

TEST_F(DrawingTest, AnsweredControlColoursShowFromTheFirstPaint)
{
    LookDlg dlg;
    ASSERT_TRUE(dlg.Create(140));
    QWidget* w = dlg.GetSafeHwnd();
    QImage shot(w->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    // The dialog is rendered into an image without having been shown, so colours that settle only
    // after a first paint would fail here.
    w->render(&shot);   // the first paint of every control
    struct Probe {
        const char* what;
        // Each point is written as a base position plus an offset: {8 + 115, 8 + 2} is pixel (123,
        // 10).
        QPoint at;   // dialog pixel on the control's background, clear of text and frames
        COLORREF expected;
    };
    const Probe probes[] = {
        {"label", {8 + 115, 8 + 2}, LookDlg::kStatic},
        {"check box", {8 + 207, 72 + 2}, LookDlg::kStatic},
        {"radio button", {140 + 95, 8 + 2}, LookDlg::kStatic},
        {"read-only multi-line edit", {140 + 75, 96 + 40}, LookDlg::kStatic},
        {"list", {8 + 60, 96 + 40}, LookDlg::kList},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(FromQColor(shot.pixelColor(p.at)), p.expected);
    }
    dlg.DestroyWindow();
}

TEST_F(DrawingTest, AnEmptyOwnerDrawnListDrawsItsFocusAsItemMinusOne)
{
    LookDlg dlg;
    ASSERT_TRUE(dlg.Create(140));
    ShowActive(dlg);
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(1404));
    // A Qt item view paints its items on the viewport, so that is the widget to repaint.
    QWidget* viewport = static_cast<QListWidget*>(list->GetSafeHwnd())->viewport();
    dlg.GetDlgItem(1401)->SetFocus();
    // Moving the focus may itself cause draws, so the log is cleared after each change and just
    // before the repaint that is measured.
    dlg.listDraws.clear();
    viewport->repaint();
    EXPECT_TRUE(dlg.listDraws.empty()) << "no focus, nothing to draw";

    list->SetFocus();
    dlg.listDraws.clear();
    viewport->repaint();
    EXPECT_EQ(dlg.listDraws, std::vector<UINT>{static_cast<UINT>(-1)});

    list->AddString("one");
    // Pending paints from the insertion are let through first, so that the log holds one repaint
    // only.
    Pump();
    dlg.listDraws.clear();
    viewport->repaint();
    EXPECT_EQ(dlg.listDraws, std::vector<UINT>{0u}) << "a list with items draws its items only";
    dlg.DestroyWindow();
}

TEST_F(DrawingTest, WaitCursorsNest)
{
    EXPECT_EQ(AfxWaitCursorDepth(), 0);
    {
        // Each object adds one level for its lifetime, so the depth is 2 here and must be back at
        // 0 after the block.
        CWaitCursor outer;
        CWaitCursor inner;
        EXPECT_EQ(AfxWaitCursorDepth(), 2);
    }
    EXPECT_EQ(AfxWaitCursorDepth(), 0);
}

}  // namespace
