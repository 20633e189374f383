/*
 * Checks CTitleButton: its default font and colours, the icons and face bitmaps shared between
 * buttons, and its drawing. To look at the drawing, Paint calls DrawItem on a memory bitmap and
 * returns the result as an image, in which FirstColumn finds the text by its colour.
 */
#include "viewer/TitleButton.h"

#include "framework/Afx.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A memory DC over a w x h bitmap.
struct Canvas {
    Canvas(int w, int h)
    {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc.CreateCompatibleDC(nullptr);
        // Keeps the bitmap the DC had before, so that Image can swap it back in.
        old = dc.SelectObject(&bitmap);
        // Magenta is used by none of the button colours here, so pixels left unpainted do not pass
        // for text or background.
        dc.FillSolidRect(0, 0, w, h, RGB(255, 0, 255));
    }
    QImage Image()
    {
        // The bitmap is taken out of the DC while it is read and selected again afterwards, so
        // drawing can go on. The deep copy outlives the canvas.
        dc.SelectObject(old);
        QImage copy = bitmap.GetImage()->copy();
        old = dc.SelectObject(&bitmap);
        return copy;
    }
    // Declared before the DC, so the DC is destroyed first and the bitmap is no longer in use when
    // it goes.
    CBitmap bitmap;
    CDC dc;
    CBitmap* old = nullptr;
};

QImage Paint(CTitleButton& button, UINT state)
{
    Canvas canvas(160, 24);
    // Filled in as the system would for an owner-drawn button, which lets the test choose the
    // state without a real mouse press.
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = button.GetSafeHwnd();
    dis.hDC = canvas.dc.GetSafeHdc();
    dis.rcItem = CRect(0, 0, 160, 24);
    button.DrawItem(&dis);
    return canvas.Image();
}

// Leftmost column holding a pixel of the colour, -1 when none.
int FirstColumn(const QImage& img, QColor c)
{
    // Columns form the outer loop, so the first hit is the leftmost. Only exact matches count, and
    // blended pixels at the edges of letters are passed over.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) == c) return x;
    return -1;
}

TEST(TitleButton, DefaultsAndFonts)
{
    CTitleButton b;
    EXPECT_EQ(b.m_strFaceName, "MS Sans Serif");
    EXPECT_EQ(b.m_nPointSize, 100);
    EXPECT_TRUE(b.m_bBold);
    EXPECT_EQ(b.m_crText, RGB(255, 255, 255));
    EXPECT_EQ(b.m_crBack, RGB(255, 255, 255));
    LOGFONT lf;
    b.m_font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(b.SetFontAndColors("Arial", 120, FALSE, RGB(0, 0, 0), RGB(0, 128, 128)));
    b.m_font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(b.m_strFaceName, "Arial");
    // The temporary button lives until the end of the statement, so both exist while their
    // pointers are compared.
    EXPECT_EQ(b.m_pNormalBitmap, CTitleButton().m_pNormalBitmap);   // one face for all buttons
}

TEST(TitleButton, TheLastButtonReleasesTheIcons)
{
    // Counts are taken relative to this value, because other buttons may be alive in the process.
    int before = CTitleButton::GetButtonCount();
    auto* first = new CTitleButton;
    auto* second = new CTitleButton;
    EXPECT_EQ(CTitleButton::GetButtonCount(), before + 2);
    HICON icon = CTitleButton::GetNormalIcon();
    delete first;
    // One button is left, so the shared icon must stay loaded.
    EXPECT_EQ(CTitleButton::GetNormalIcon(), icon);
    delete second;
    // The release can be seen only if no button existed before and the icon was loaded at all.
    if (before == 0 && icon) {
        EXPECT_EQ(CTitleButton::GetNormalIcon(), nullptr);
    }
    EXPECT_EQ(CTitleButton::GetButtonCount(), before);
}

TEST(TitleButton, DrawsTheTextOnItsFaceAndShiftsItWhenPressed)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "bar", WS_OVERLAPPED, 0, 0, 300, 60, nullptr, nullptr));
    CTitleButton button;
    ASSERT_TRUE(button.Create("Mi&x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 160, 24), &parent, 1044));
    // A null face name is accepted. Black text on teal gives FirstColumn a colour that the
    // background cannot contain.
    button.SetFontAndColors(nullptr, 100, TRUE, RGB(0, 0, 0), RGB(0, 128, 128));
    // Without a face bitmap the back colour fills the button.
    button.m_pNormalBitmap = nullptr;
    button.m_pPressedBitmap = nullptr;
    QImage normal = Paint(button, 0);
    QImage pressed = Paint(button, ODS_SELECTED);
    EXPECT_EQ(normal.pixelColor(60, 20), QColor(0, 128, 128));
    int x0 = FirstColumn(normal, QColor(0, 0, 0));
    int x1 = FirstColumn(pressed, QColor(0, 0, 0));
    // Also rules out -1, which would mean that no text was drawn.
    ASSERT_GE(x0, 4);
    // Pressing moves the text one pixel to the right.
    EXPECT_EQ(x1, x0 + 1);
    parent.DestroyWindow();
}

}  // namespace
