// Dialog templates from .ui files: ids, kinds, styles, geometry; the resource registry.
#include "TestSupport.h"

#include <QDialog>
#include <QImage>
#include <QLabel>

namespace {

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class TemplateTest : public FrameworkTest {};

TEST_F(TemplateTest, ControlsCarryTheirIdsKindsAndStyles)
{
    CDialog dlg(100);
    ASSERT_TRUE(dlg.Create(100));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "Test Dialog");

    struct Case {
        int id;
        const CRuntimeClass* cls;
        DWORD styleBits;   // must be set
    };
    // Each row is a subset check: the listed bits must be present and others may be set as well.
    // The class is tested separately, because the same bit values mean different things for edits,
    // lists and buttons.
    const Case cases[] = {
        {1001, RUNTIME_CLASS(CEdit), ES_AUTOHSCROLL},
        {1002, RUNTIME_CLASS(CListBox), LBS_SORT | LBS_NOTIFY},
        {1003, RUNTIME_CLASS(CButton), BS_PUSHBUTTON},
        {1004, RUNTIME_CLASS(CButton), BS_AUTOCHECKBOX},
        {1005, RUNTIME_CLASS(CButton), BS_AUTORADIOBUTTON | WS_GROUP},   // inside the group box
        {1009, RUNTIME_CLASS(CStatic), WS_BORDER},
        {1010, RUNTIME_CLASS(CComboBox), CBS_DROPDOWNLIST},
        {1011, RUNTIME_CLASS(CEdit), ES_MULTILINE},
        {1, RUNTIME_CLASS(CButton), BS_DEFPUSHBUTTON},
    };
    for (const Case& c : cases) {
        // All rows fail at the same source lines, so the trace puts the control id into the
        // message.
        SCOPED_TRACE(c.id);
        CWnd* p = dlg.GetDlgItem(c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsKindOf(c.cls));
        EXPECT_EQ(p->GetStyle() & c.styleBits, c.styleBits);
        EXPECT_EQ(p->GetDlgCtrlID(), c.id);
    }
    // Button types are numbers in the low bits and not independent flags, so the whole type is
    // masked out and compared instead of testing single bits.
    EXPECT_EQ(static_cast<CButton*>(dlg.GetDlgItem(1008))->GetButtonStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(dlg.GetDlgItem(9999), nullptr);
    EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(IDOK));

    // a hidden carrier control exists but is not visible; geometry is the template's, in client coordinates
    CWnd* carrier = dlg.GetDlgItem(1012);
    ASSERT_NE(carrier, nullptr);
    // The style bit is the control's own state. IsWindowVisible would also depend on whether the
    // dialog itself is shown.
    EXPECT_FALSE(carrier->GetStyle() & WS_VISIBLE);
    CRect rc;
    dlg.GetDlgItem(1003)->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(170, 40, 250, 64));
    dlg.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 400, 300));
    dlg.DestroyWindow();
}

TEST_F(TemplateTest, AWindowObjectCanExistWithoutAWindow)
{
    // Constructing the object only records the template number. The window and its controls come
    // with Create, and until then the queries must answer with null or FALSE instead of failing.
    CDialog dlg(100);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(1001), nullptr);
    EXPECT_FALSE(dlg.IsWindowVisible());
    ASSERT_TRUE(dlg.Create(100));
    CWnd* edit = dlg.GetDlgItem(1001);
    EXPECT_EQ(CWnd::FromHandle(edit->GetSafeHwnd()), edit);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit->GetSafeHwnd()), nullptr);   // a temporary wrapper only
    // Subclassing ties a caller's object to the existing control, and from then on GetDlgItem
    // returns that object instead of a temporary wrapper.
    CEdit subclassed;
    ASSERT_TRUE(subclassed.SubclassDlgItem(1001, &dlg));
    EXPECT_EQ(dlg.GetDlgItem(1001), &subclassed);
    EXPECT_FALSE(CEdit().SubclassDlgItem(1001, &dlg)) << "a window has one subclassing object";
    // Destroying the dialog's window also detaches the subclassing object, so it holds no handle
    // when its destructor runs, which happens before that of the dialog.
    dlg.DestroyWindow();
    EXPECT_EQ(subclassed.GetSafeHwnd(), nullptr) << "children go with their parent";
}

TEST_F(TemplateTest, MissingOrBrokenTemplatesFailCleanly)
{
    CDialog missing(4242);
    // The result -1 tells a dialog that could not be created from one closed with IDOK or
    // IDCANCEL.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create(4242));

    const char* broken[] = {
        "",
        "<ui><widget class=\"QDialog\"><widget class=\"QLabel\">",   // unterminated
        "<ui></ui>",                                                 // no widget
    };
    for (const char* xml : broken) {
        QString error;
        // Every broken text must give both a null widget and an error message. The text is
        // streamed on failure to show which row it was.
        EXPECT_EQ(fw::LoadTemplateData(QByteArray(xml), nullptr, fw::TemplateKind::Dialog, &error), nullptr) << xml;
        EXPECT_FALSE(error.isEmpty());
    }
    // A hundred widgets opened inside one another and never closed must give null too. The error
    // argument is left out here, so callers may omit it.
    QByteArray deep = "<ui>";
    for (int i = 0; i < 100; ++i) deep += "<widget class=\"QWidget\">";
    EXPECT_EQ(fw::LoadTemplateData(deep, nullptr, fw::TemplateKind::Dialog), nullptr);
}

TEST_F(TemplateTest, StyleNamesAndDialogUnits)
{
    // Spaces around the bar do not matter, and an unknown name adds no bits and does not spoil the
    // names beside it.
    EXPECT_EQ(fw::ParseStyleNames("WS_BORDER | SS_SUNKEN|bogus"), WS_BORDER | SS_SUNKEN);
    EXPECT_EQ(fw::ParseStyleNames("BS_AUTOCHECKBOX|BS_OWNERDRAW") & BS_TYPEMASK, BS_OWNERDRAW);
    // The expected values correspond to a dialog base unit of 6 by 13 pixels: x is scaled by 6/4
    // and y by 13/8. The rectangle below follows the same rule, 40 * 6 / 4 = 60 and 16 * 13 / 8 =
    // 26, and needs no window.
    EXPECT_EQ(fw::DluToPixelsX(4), 6);
    EXPECT_EQ(fw::DluToPixelsY(8), 13);
    CDialog dlg;
    CRect r(0, 0, 40, 16);
    dlg.MapDialogRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 60, 26));
}

namespace {
// Qt takes a plain function pointer as message handler, which cannot capture anything, so the
// messages are collected in a global.
QStringList g_qtMessages;
void RecordQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_qtMessages << text; }
}  // namespace

TEST_F(TemplateTest, AMissingBitmapIsANullImageAndNoQtMessage)
{
    g_qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&RecordQtMessage);
    const QImage byNumber = AfxLoadBitmapImage(65000u);
    const QImage byName = AfxLoadBitmapImage("NOSUCHPICTUREU");
    // The previous handler is put back before the checks, so a failing expectation cannot leave
    // the recorder installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(byNumber.isNull());
    EXPECT_TRUE(byName.isNull());
    EXPECT_TRUE(g_qtMessages.isEmpty()) << g_qtMessages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TemplateTest, StringTableMenusAndResourceKeys)
{
    AfxRegisterStrings({{128, "Quendry Tarvex\n\nTarvex"}, {110, "Ti&p of the Day..."}});
    CString s;
    EXPECT_TRUE(s.LoadString(110));
    EXPECT_EQ(s, "Ti&p of the Day...");
    EXPECT_FALSE(s.LoadString(999));
    // Six bytes hold five characters and the terminator. The text is cut to fit, and the result
    // counts the characters without the terminator.
    char buf[6];
    EXPECT_EQ(AfxLoadString(128, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "Quend");

    AfxRegisterMenu(7020, {{"&File", {{"&New", 32781}, {nullptr, 0, MF_SEPARATOR}, {"&Close", 2}}},
                           {"&View", {{"Column 1", 12501, MF_CHECKED}}}});
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(7020));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    // An entry that opens a submenu has no command id and reports -1, while a separator reports 0.
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1));
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemID(1), 0u);
    EXPECT_EQ(file->GetMenuItemID(2), 2u);
    menu.GetMenuString(1, s, MF_BYPOSITION);
    EXPECT_EQ(s, "&View");
    // The return value is the state before the change, hence MF_CHECKED. Looking up by command
    // also searches submenus: 12501 lies under View but is addressed through the top menu.
    EXPECT_EQ(menu.CheckMenuItem(12501, MF_BYCOMMAND | MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(menu.GetMenuState(12501, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // Changed through the top menu and read back through the submenu, which shows that both refer
    // to the same entry and not to a copy.
    EXPECT_TRUE(menu.ModifyMenu(32781, MF_BYCOMMAND | MF_STRING, 32781, "&New List"));
    file->GetMenuString(32781, s, MF_BYCOMMAND);
    EXPECT_EQ(s, "&New List");
    EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    CMenu none;
    EXPECT_FALSE(none.LoadMenu(7777));

    // the same number names different resources of different types
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(100), RT_DIALOG), nullptr);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(100), RT_BITMAP), nullptr);
    EXPECT_EQ(AfxFindResourceFile("ui", "../100"), QString()) << "names stay inside the resource folders";
}

TEST_F(TemplateTest, LabelMnemonicsMoveTheFocusToTheNextControl)
{
    CDialog dlg(100);
    ASSERT_TRUE(dlg.Create(100));
    auto* label = dlg.GetSafeHwnd()->findChild<QLabel*>("nameLabel");
    ASSERT_NE(label, nullptr);
    // In Qt the buddy is the widget that gets the focus when the label's mnemonic is pressed. The
    // test checks this link and sends no key.
    EXPECT_EQ(label->buddy(), dlg.GetDlgItem(1001)->GetSafeHwnd());
    dlg.DestroyWindow();
}

}  // namespace
