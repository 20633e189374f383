// Control notifications: from the user only for selections and clicks, for program writes too for text
// changes (not during data exchange), and the focus order of kill-focus before selection change or click.
#include "TestSupport.h"

#include <QKeyEvent>
#include <QListWidget>

#include <string>
#include <vector>

namespace {

// Logs its control notifications in the order they arrive. DoDataExchange ties the public members
// to the controls, so a test sets members and calls UpdateData(FALSE), or calls UpdateData(TRUE)
// and reads them.
class RecordingDlg : public CDialog {
public:
    RecordingDlg() : CDialog(100) {}
    std::vector<std::string> events;
    CString text;
    int check = 0;
    int radio = -1;
    int listIndex = -1;
    BOOL failValidation = FALSE;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1001, text);
        // The validation must follow the exchange of the same control, because it checks the value
        // just moved and a failure returns the focus to that control.
        DDV_MaxChars(pDX, text, 5);
        DDX_Check(pDX, 1004, check);
        // The member is an index into the group that starts at 1005: 0 is 1005, 2 is 1007, and -1
        // means none.
        DDX_Radio(pDX, 1005, radio);
        DDX_LBIndex(pDX, 1002, listIndex);
    }

protected:
    void OnEditChange() { events.push_back("EN_CHANGE"); }
    void OnEditKill() { events.push_back("EN_KILLFOCUS"); }
    void OnEditSet() { events.push_back("EN_SETFOCUS"); }
    void OnListSel() { events.push_back("LBN_SELCHANGE"); }
    void OnListDbl() { events.push_back("LBN_DBLCLK"); }
    void OnApply() { events.push_back("BN_CLICKED 1003"); }
    void OnCheck() { events.push_back("BN_CLICKED 1004"); }
    void OnCombo() { events.push_back("CBN_SELCHANGE"); }
    void OnNotes() { events.push_back("EN_CHANGE 1011"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingDlg, CDialog)
    ON_EN_CHANGE(1001, &RecordingDlg::OnEditChange),
    ON_EN_KILLFOCUS(1001, &RecordingDlg::OnEditKill),
    ON_EN_SETFOCUS(1001, &RecordingDlg::OnEditSet),
    ON_LBN_SELCHANGE(1002, &RecordingDlg::OnListSel),
    ON_LBN_DBLCLK(1002, &RecordingDlg::OnListDbl),
    ON_BN_CLICKED(1003, &RecordingDlg::OnApply),
    ON_BN_CLICKED(1004, &RecordingDlg::OnCheck),
    ON_CBN_SELCHANGE(1010, &RecordingDlg::OnCombo),
    ON_EN_CHANGE(1011, &RecordingDlg::OnNotes),
END_MESSAGE_MAP()

class NotificationTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create(100));
        list = static_cast<CListBox*>(dlg.GetDlgItem(1002));
        // Added out of order on purpose: the list sorts without regard to case, so the indexes are
        // Alpha 0, beta 1, gamma 2.
        for (const char* s : {"beta", "Alpha", "gamma"}) list->AddString(s);
        ShowActive(dlg);
        // Activating the dialog moves the focus and may log EN_SETFOCUS, so the log is emptied
        // last.
        dlg.events.clear();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    QPoint ItemCenter(int index)
    {
        // The item rectangle is used as viewport coordinates, so the point goes to mouse events
        // sent to Viewport().
        CRect r;
        list->GetItemRect(index, &r);
        return QPoint(r.CenterPoint().x, r.CenterPoint().y);
    }
    QWidget* Viewport() { return static_cast<QListWidget*>(list->GetSafeHwnd())->viewport(); }

    RecordingDlg dlg;
    CListBox* list = nullptr;
};

TEST_F(NotificationTest, ProgramSelectionsAndChecksRaiseNothingUserOnesDo)
{
    list->SetCurSel(1);
    static_cast<CButton*>(dlg.GetDlgItem(1004))->SetCheck(1);
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1010));
    combo->AddString("one");
    combo->AddString("two");
    combo->SetCurSel(1);
    EXPECT_TRUE(dlg.events.empty());

    // The expected list starts with EN_KILLFOCUS, which can only come if the edit holds the focus
    // before the first click.
    ASSERT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(1001));
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, ItemCenter(2));
    QTest::mouseClick(dlg.GetDlgItem(1004)->GetSafeHwnd(), Qt::LeftButton);
    // QTest sends a full click ahead of the double click. The first press moves the selection from
    // item 2 to 0, so LBN_SELCHANGE precedes LBN_DBLCLK.
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, ItemCenter(0));
    EXPECT_EQ(list->GetCurSel(), 0);
    const std::vector<std::string> expected = {"EN_KILLFOCUS", "LBN_SELCHANGE", "BN_CLICKED 1004", "LBN_SELCHANGE",
                                               "LBN_DBLCLK"};
    EXPECT_EQ(dlg.events, expected);
}

TEST_F(NotificationTest, TextChangesNotifyExceptDuringDataExchange)
{
    dlg.SetDlgItemText(1001, "abc");
    EXPECT_EQ(dlg.events, std::vector<std::string>{"EN_CHANGE"});
    dlg.events.clear();
    dlg.text = "xyz";
    // FALSE copies the members into the controls. The edit's text changes from "abc" to "xyz", yet
    // no EN_CHANGE may reach the dialog.
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_TRUE(dlg.events.empty()) << "the data exchange locks its window's notifications out";
    dlg.SetDlgItemText(1011, "program write");
    EXPECT_TRUE(dlg.events.empty()) << "a multi-line edit notifies typing only";

    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(1001));
    edit->SetFocus();
    // SetFocus has logged EN_SETFOCUS, which would spoil the comparison after the key.
    dlg.events.clear();
    EXPECT_FALSE(edit->GetModify());
    QTest::keyClick(edit->GetSafeHwnd(), Qt::Key_Q);
    EXPECT_EQ(dlg.events, std::vector<std::string>{"EN_CHANGE"});
    EXPECT_TRUE(edit->GetModify());
    edit->SetWindowText("1.000");
    EXPECT_FALSE(edit->GetModify()) << "a program write clears the modify flag";
}

TEST_F(NotificationTest, KillFocusComesBeforeTheClickedListOrButton)
{
    dlg.GetDlgItem(1001)->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(1001));
    dlg.events.clear();
    // The press moves the focus before it selects, so a handler for the selection can rely on the
    // edit's kill-focus work being done.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, ItemCenter(1));
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"EN_KILLFOCUS", "LBN_SELCHANGE"}));

    dlg.GetDlgItem(1001)->SetFocus();
    dlg.events.clear();
    QTest::mouseClick(dlg.GetDlgItem(1003)->GetSafeHwnd(), Qt::LeftButton);
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"EN_KILLFOCUS", "BN_CLICKED 1003"}));
}

TEST_F(NotificationTest, DataExchangeMovesValuesBothWaysAndValidates)
{
    // Exactly five characters, the longest text that DDV_MaxChars accepts.
    dlg.text = "12345";
    dlg.check = 1;
    dlg.radio = 2;
    dlg.listIndex = 1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(1001))->GetLimitText(), 5u) << "the validation limits the edit";
    // Index 2 selects 1005 + 2 = 1007 and leaves the first button of the group clear.
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1005), 0u);
    EXPECT_EQ(list->GetCurSel(), 1);

    QTest::mouseClick(dlg.GetDlgItem(1005)->GetSafeHwnd(), Qt::LeftButton);   // an automatic radio
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), 0u);
    // The member still holds 1, so reading 0 after the exchange proves that the value came from
    // the control.
    dlg.CheckDlgButton(1004, 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.radio, 0);
    EXPECT_EQ(dlg.check, 0);
    EXPECT_EQ(dlg.text, "12345");

    dlg.radio = -1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    // The call returns the id of the checked button, so 0 means that none is checked.
    EXPECT_EQ(dlg.GetCheckedRadioButton(1005, 1007), 0) << "-1 clears the whole group";

    // a value longer than the validation allows fails the exchange with a message
    static_cast<CEdit*>(dlg.GetDlgItem(1001))->LimitText(0);
    // Seven characters against the allowed five. The limit that the earlier exchange put on the
    // edit was lifted first, so the validation has to catch this text.
    dlg.SetDlgItemText(1001, "toolong");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    // A failed validation puts the focus back on the control at fault, so the user can correct it
    // at once.
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(1001));
}

TEST_F(NotificationTest, ListBoxesSortCaseInsensitivelyAndKeepItemData)
{
    list->ResetContent();
    const char* items[] = {"delta", " [No Active Project]", "Charlie", "alpha", "Bravo"};
    for (const char* s : items) {
        const int at = list->AddString(s);
        // The data goes to the index AddString returned, because sorting decides the place. The
        // second characters e, [, h, l and r all differ, so data that strayed from its text would
        // show.
        list->SetItemData(at, static_cast<DWORD_PTR>(s[1]));
    }
    const char* sorted[] = {" [No Active Project]", "alpha", "Bravo", "Charlie", "delta"};
    ASSERT_EQ(list->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        CString t;
        list->GetText(i, t);
        EXPECT_EQ(t, sorted[i]);
        EXPECT_EQ(list->GetItemData(i), static_cast<DWORD_PTR>(sorted[i][1]));
    }
    EXPECT_EQ(list->FindStringExact(-1, "CHARLIE"), 3);
    // FindString matches a prefix without regard to case, so "br" finds Bravo; FindStringExact
    // wants the whole text, so "char" does not find Charlie.
    EXPECT_EQ(list->FindString(-1, "br"), 2);
    // The search starts after index 3: delta, then from the top the bracketed entry, then alpha at
    // 1.
    EXPECT_EQ(list->FindString(3, "a"), 1) << "the search wraps around";
    EXPECT_EQ(list->FindStringExact(-1, "char"), LB_ERR);
    EXPECT_EQ(list->InsertString(0, "zulu"), 0) << "InsertString does not sort";
    // The return value is the number of items left: six with "zulu", so five.
    EXPECT_EQ(list->DeleteString(0), 5);
    EXPECT_EQ(list->DeleteString(17), LB_ERR);
    // Clearing the selection returns LB_ERR although it works; GetCurSel below confirms that
    // nothing is selected.
    EXPECT_EQ(list->SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list->GetCurSel(), LB_ERR);
    EXPECT_EQ(list->GetItemData(99), static_cast<DWORD_PTR>(LB_ERR));
}

TEST_F(NotificationTest, MultipleSelectionListsToggleByClickAndBySetSel)
{
    CListBox multi;
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_NOTIFY, CRect(10, 40, 160, 160), &dlg, 1102));
    for (const char* s : {"one", "two", "three"}) multi.AddString(s);
    // Index -1 addresses all the items at once.
    EXPECT_EQ(multi.SetSel(-1, TRUE), LB_OKAY);
    EXPECT_EQ(multi.GetSelCount(), 3);
    multi.SetSel(1, FALSE);
    EXPECT_EQ(multi.GetSel(1), 0);
    EXPECT_EQ(multi.SetCaretIndex(2), LB_OKAY);
    EXPECT_EQ(multi.GetCaretIndex(), 2);
    int selected[3] = {};
    // Items 0 and 2 are still selected, so two indexes are written and the second is 2.
    EXPECT_EQ(multi.GetSelItems(3, selected), 2);
    EXPECT_EQ(selected[1], 2);
    multi.GetSafeHwnd()->raise();
    CRect r;
    multi.GetItemRect(1, &r);
    auto* viewport = static_cast<QListWidget*>(multi.GetSafeHwnd())->viewport();
    // Item 1 was deselected above, so this click must select it and leave the others alone.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(r.CenterPoint().x, r.CenterPoint().y));
    EXPECT_EQ(multi.GetSel(1), 1) << "a click toggles the item";
    EXPECT_EQ(multi.GetCaretIndex(), 1) << "and makes it the caret item";
}

}  // namespace

// An edit that records its key messages.
class KeyEdit : public CEdit {
public:
    std::vector<std::pair<UINT, WPARAM>> keys;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the edit handles the message, so the log shows what arrived whatever the
        // edit does with it.
        if (message == WM_KEYDOWN || message == WM_CHAR) keys.emplace_back(message, wParam);
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

TEST_F(NotificationTest, OnlyCharacterKeysGiveCharacterMessages)
{
    KeyEdit edit;
    // The object takes over the dialog's existing edit, so its messages pass through WindowProc
    // above.
    ASSERT_TRUE(edit.SubclassDlgItem(1001, &dlg));
    struct Case {
        Qt::Key key;
        QString text;   // as the keyboard delivers it
        std::vector<std::pair<UINT, WPARAM>> keys;
        const char* after;   // the edit text after the key, caret at 1 of "xyz"
    };
    const std::vector<Case> cases = {
        {Qt::Key_Delete, QString(QChar(0x7F)), {{WM_KEYDOWN, VK_DELETE}}, "xz"},
        {Qt::Key_Backspace, QStringLiteral("\b"), {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, '\b'}}, "yz"},
        {Qt::Key_A, QStringLiteral("a"), {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}}, "xayz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        edit.SetWindowText("xyz");
        edit.SetFocus();
        // The caret stands between x and y: Delete removes y and leaves "xz", Backspace removes x
        // and leaves "yz", and A gives "xayz".
        edit.SetSel(1, 1);
        // Cleared after the set-up, so only the messages of the one key press remain.
        edit.keys.clear();
        // Built by hand to control the text: Delete carries character 0x7F, which must not become
        // a WM_CHAR.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(edit.GetSafeHwnd(), &press);
        EXPECT_EQ(edit.keys, c.keys);
        CString text;
        edit.GetWindowText(text);
        EXPECT_STREQ(static_cast<LPCTSTR>(text), c.after);
    }
    // The object is detached before it goes out of scope, since the control itself lives on until
    // TearDown destroys the dialog.
    edit.UnsubclassWindow();
}
