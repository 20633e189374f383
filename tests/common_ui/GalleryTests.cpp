// Opens each dialog of the kit offscreen and keeps its picture (ui-gallery/ in the build tree), so the
// coloured look can be checked by eye; asserts the theme face where there is one.
#include "TestUi.h"

#include "common/AppSettings.h"
#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDialogBar.h"
#include "common/ui/NoteDialogs.h"
#include "common/ui/ToggleMessageDlg.h"

#include <QDir>

namespace {

// The folder and its parents are made on demand, so whichever test saves first can create it. The
// name is given without its extension.
QString GalleryPath(const char* name)
{
    const QString dir = QStringLiteral(TARVEX_BINARY_DIR "/ui-gallery");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
}

// Returns the second picture, the one that is also saved, so a caller can check pixels on it. A
// null picture is recorded as a failure without ending the test.
QImage Keep(QWidget* w, const char* name)
{
    (void)w->grab();   // controls take their colours as they paint: the second picture shows them
    const QImage img = w->grab().toImage();
    EXPECT_FALSE(img.isNull()) << name;
    img.save(GalleryPath(name));
    return img;
}

TEST_F(UiTest, GalleryOfTheKitsDialogs)
{
    // The string must be registered before the dialog is built, because the dialog is given only
    // its number.
    AfxRegisterStrings({{508, "The CostList was updated."}});
    {
        Scripted<CToggleMessageDlg> dlg(508);
        // Runs inside the modal loop. It has to call EndDialog, otherwise DoModal below would
        // never return.
        dlg.whileOpen = [](Scripted<CToggleMessageDlg>& d) {
            const QImage img = Keep(d.GetSafeHwnd(), "toggle-message");
            // The sample point lies near the bottom left corner: in a picture 200 pixels high it
            // is row 197 of rows 0 to 199.
            EXPECT_EQ(uitest::At(img, 3, img.height() - 3), theSettings.m_crTheme) << "the theme face";
            d.EndDialog(IDOK);
        };
        dlg.DoModal();
    }
    {
        Scripted<CEditNoteDlg> dlg;
        dlg.m_strNote = "Includes the crane rental for two days.";
        dlg.whileOpen = [](Scripted<CEditNoteDlg>& d) {
            Keep(d.GetSafeHwnd(), "edit-note");
            d.EndDialog(IDOK);
        };
        dlg.DoModal();
    }
    {
        Scripted<CCheckBoxSelectorDlg> dlg("Visible Columns");
        // The flag is false only for Equipment, so both item states appear in one picture.
        for (const char* s : {"Quantity", "Unit", "Material", "Labor", "Equipment", "Total"}) dlg.AddItem(s, s[0] != 'E');
        dlg.whileOpen = [](Scripted<CCheckBoxSelectorDlg>& d) {
            Keep(d.GetSafeHwnd(), "check-box-selector");
            d.EndDialog(IDOK);
        };
        dlg.DoModal();
    }
    {
        CColoredDlg dlg(990);
        ASSERT_TRUE(dlg.Create(990));
        CBitmapListBox list;
        ASSERT_TRUE(list.SubclassDlgItem(1206, &dlg));
        list.m_bPaintBackground = FALSE;
        list.SetPointFont("Arial", 90);
        list.LoadBitmaps(7004, 7005, 7006, 7006);
        list.m_bmpNormal.SetBorders(15, 5);
        list.m_bmpSelected.SetBorders(15, 5);
        list.SetColors(theSettings.m_crControlText, theSettings.m_crThemeText, RGB(64, 64, 64));
        for (const char* s : {"Boston, MA", "Cambridge, MA", "Springfield, MA", "A city with a very long name, MA"})
            list.AddString(s);
        // Indexes count from zero and the two differ, so the picture shows a disabled entry and a
        // selected one beside plain ones.
        list.DisableItem(2);
        list.SetCurSel(1);
        CColoredToggleButton toggle;
        ASSERT_TRUE(toggle.SubclassDlgItem(IDOK, &dlg));
        toggle.SetCheck(1);
        dlg.GetDlgItem(1205)->SetWindowText("12.500");
        dlg.ShowWindow(SW_SHOW);
        Keep(dlg.GetSafeHwnd(), "colored-dialog");
        // Destroyed by hand while the list and the toggle, which wrap its controls, still exist.
        dlg.DestroyWindow();
    }
    {
        // As in MFC, a frame deletes itself once its window is destroyed. It therefore lives on
        // the heap and is ended with DestroyWindow, not delete.
        CFrameWnd* frame = new CFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(0));
        CColoredDialogBar bar, modeBar;
        modeBar.m_background.Load(7019);
        modeBar.m_bNoPainter = TRUE;
        ASSERT_TRUE(modeBar.Create(frame, 991, CBRS_TOP, 7890));
        ASSERT_TRUE(bar.Create(frame, 991, CBRS_TOP, 7891));
        // Declared before the buttons that receive their addresses, so they are destroyed after
        // them.
        CBitmapTriple selected, other;
        selected.Load(165, 165, 165);
        other.Load(164, 164, 164);
        CColoredButton a, b;
        a.SubclassWithColors(1305, &modeBar, theSettings.m_crThemeText, &selected);
        b.SubclassWithColors(1306, &modeBar, theSettings.m_crBarText, &other);
        CColoredButton location;
        location.SubclassWithColors(1306, &bar, RGB(0, 0, 255), nullptr);
        location.SetWindowText("Location: Boston");
        // "Location:" has 9 characters, so the split falls just behind the colon.
        location.m_nSplit = 9;
        frame->MoveWindow(0, 0, 640, 140);
        frame->ShowWindow(SW_SHOW);
        Pump();
        Keep(frame->GetSafeHwnd(), "dialog-bars");
        frame->DestroyWindow();
        Pump();
    }
}

}  // namespace
