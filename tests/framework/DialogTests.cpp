// Modal and modeless dialogs: ending in OnInitDialog, Escape and Enter, the modeless life cycle, timers.
#include "TestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFontMetrics>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Counts the times a window named `name` is shown.
class ShowCounter : public QObject {
public:
    // Installed on qApp, the filter sees the events of widgets made after it, so the counter can
    // exist before the dialog's window does. The name is kept as a pointer, not copied, and must
    // outlive the counter.
    explicit ShowCounter(const char* name) : m_name(name) { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    int shows = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String(m_name)) ++shows;
        // False passes the event on, so counting does not change how the dialog behaves.
        return false;
    }

private:
    const char* m_name;
};

// A modal dialog steered by its public fields. Set them before DoModal, because OnInitDialog reads
// endInInit and whileOpen once; events then records which handlers ran, in order.
class ModalDlg : public CDialog {
public:
    ModalDlg() : CDialog(100) {}
    int endInInit = 0;          // EndDialog(endInInit) inside OnInitDialog when nonzero
    bool okKeepsOpen = false;
    std::function<void(ModalDlg&)> whileOpen;   // runs from the modal loop
    std::vector<std::string> events;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        events.push_back("init");
        // Leaving here also skips the timer below, so whileOpen does not run for a dialog that
        // ends while starting.
        if (endInInit) {
            EndDialog(endInInit);
            return FALSE;
        }
        // A zero timer fires only when an event loop runs, so whileOpen acts on the open dialog
        // and not inside OnInitDialog. The window is the timer's context: if it is destroyed
        // first, the callback is dropped.
        if (whileOpen) QTimer::singleShot(0, GetSafeHwnd(), [this] { whileOpen(*this); });
        return TRUE;
    }
    void OnOK() override
    {
        events.push_back("OnOK");
        // Leaving out the base call is what keeps the dialog open; the event is logged in both
        // cases.
        if (!okKeepsOpen) CDialog::OnOK();
    }
    void OnCancel() override
    {
        events.push_back("OnCancel");
        CDialog::OnCancel();
    }

protected:
    void OnApply() { events.push_back("apply"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalDlg, CDialog)
    ON_BN_CLICKED(1003, &ModalDlg::OnApply),
END_MESSAGE_MAP()

class DialogTest : public FrameworkTest {};

TEST_F(DialogTest, EndingInOnInitDialogReturnsAtOnceWithoutShowing)
{
    // 7 is neither IDOK nor IDCANCEL, so it shows that the code given to EndDialog comes back
    // unchanged.
    for (int result : {IDOK, IDCANCEL, 7}) {
        ShowCounter shows("TestDialog");
        ModalDlg dlg;
        dlg.endInInit = result;
        EXPECT_EQ(dlg.DoModal(), result);
        EXPECT_EQ(shows.shows, 0);
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
        // EndDialog sets the result without going through OnOK or OnCancel, even for IDOK, so
        // "init" stays the only entry.
        EXPECT_EQ(dlg.events, std::vector<std::string>{"init"});
    }
}

TEST_F(DialogTest, KeysAndButtonsEndTheModalLoop)
{
    auto key = [](int k) {
        return [k](ModalDlg& d) {
            // A key goes to the widget with the focus, as from a real keyboard; without one the
            // dialog window itself gets it.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : d.GetSafeHwnd();
            QTest::keyClick(focus, static_cast<Qt::Key>(k));
        };
    };
    // The action runs inside the modal loop, result is what DoModal must return, and events is the
    // complete handler log, so an extra call fails the case as well as a missing one.
    struct Case {
        const char* name;
        std::function<void(ModalDlg&)> action;
        INT_PTR result;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"Escape", key(Qt::Key_Escape), IDCANCEL, {"init", "OnCancel"}},
        {"Enter in an edit", key(Qt::Key_Return), IDOK, {"init", "OnOK"}},
        {"Escape with Cancel hidden",
         [key](ModalDlg& d) {
             d.GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
             key(Qt::Key_Escape)(d);
         },
         IDCANCEL, {"init", "OnCancel"}},
        {"Enter on a focused push button clicks it",
         [key](ModalDlg& d) {
             d.GetDlgItem(1003)->SetFocus();
             key(Qt::Key_Return)(d);
             // Clicking 1003 does not close the dialog, so the action has to end it. The missing
             // "OnOK" in the log proves that Enter went to the focused button and not to OK.
             d.EndDialog(5);
         },
         5, {"init", "apply"}},
        {"Enter with OK disabled beeps",
         [key](ModalDlg& d) {
             d.GetDlgItem(IDOK)->EnableWindow(FALSE);
             key(Qt::Key_Return)(d);
             // With OK disabled Enter runs no handler and the dialog stays open; without this call
             // DoModal would not return.
             d.EndDialog(6);
         },
         6, {"init"}},
        {"OK button click", [](ModalDlg& d) { QTest::mouseClick(d.GetDlgItem(IDOK)->GetSafeHwnd(), Qt::LeftButton); },
         IDOK, {"init", "OnOK"}},
        {"close box", [](ModalDlg& d) { d.GetSafeHwnd()->close(); }, IDCANCEL, {"init", "OnCancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalDlg dlg;
        dlg.whileOpen = [&](ModalDlg& d) {
            EXPECT_TRUE(d.IsWindowVisible());
            // The key cases look up the focus widget, so the dialog is made active before the
            // action runs.
            ShowActive(d);
            c.action(d);
        };
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.events, c.events);
    }
    // The platform record spans all seven cases, so one beep in total means that the other six
    // were silent.
    EXPECT_EQ(platform.beeps.size(), 1u);
}

TEST_F(DialogTest, AnOkHandlerThatDoesNotEndKeepsTheDialog)
{
    ModalDlg dlg;
    dlg.okKeepsOpen = true;
    dlg.whileOpen = [](ModalDlg& d) {
        QTest::mouseClick(d.GetDlgItem(IDOK)->GetSafeHwnd(), Qt::LeftButton);
        EXPECT_TRUE(d.IsWindowVisible());
        // The click above ran OnOK without its base call, so the loop is still running and needs
        // an explicit end. IDCANCEL as the result also shows that no IDOK was left behind.
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A modeless tool window as the viewers keep them: deletes itself, clears its owner's pointer.
class ToolDlg : public CDialog {
public:
    // slot is the address of the owner's pointer and may be null. log is used without a check,
    // also from the destructor, so it must be valid and outlive the object.
    explicit ToolDlg(ToolDlg** slot, std::vector<std::string>* log) : m_slot(slot), m_log(log) {}
    ~ToolDlg() override
    {
        // Done in the destructor, so the owner's pointer is cleared whichever way the window came
        // to its end.
        if (m_slot) *m_slot = nullptr;
        m_log->push_back("deleted");
    }
    BOOL CreateModeless(CWnd* parent)
    {
        // After a failed Create the object may already have deleted itself through PostNcDestroy,
        // so no member is touched on this path.
        if (!Create(300, parent)) return FALSE;
        ShowWindow(SW_SHOW);
        return TRUE;
    }
    bool failInit = false;
    int timers = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (failInit) {
            // Destroying the window leads to PostNcDestroy and so to the deletion of this object;
            // only a constant is returned afterwards.
            DestroyWindow();
            return FALSE;
        }
        return TRUE;
    }
    // The base handler ends a modal loop, which a modeless dialog does not have, so Escape must
    // destroy the window instead.
    void OnCancel() override { DestroyWindow(); }
    // Looking up 1041 tells whether the child controls still exist at this point, which a handler
    // reading them at shutdown depends on.
    void OnDestroy() override { m_log->push_back(GetDlgItem(1041) ? "OnDestroy with controls" : "OnDestroy"); }
    // The object must come from new, and nobody may use it once its window is gone.
    void PostNcDestroy() override { delete this; }
    void OnTimer(UINT_PTR id) override
    {
        if (id == 1008) ++timers;
    }

    ToolDlg** m_slot;
    std::vector<std::string>* m_log;
};

TEST_F(DialogTest, ModelessWindowsDeleteThemselvesAndClearTheirOwnersPointer)
{
    CDialog host(100);
    ASSERT_TRUE(host.Create(100));
    std::vector<std::string> log;

    // Escape destroys it
    ToolDlg* tool = nullptr;
    // The object gets the address of the variable that holds it, so its destructor sets tool
    // itself to nullptr.
    tool = new ToolDlg(&tool, &log);
    ASSERT_TRUE(tool->CreateModeless(&host));
    ShowActive(*tool);
    EXPECT_TRUE(tool->IsWindowVisible());
    // The focus is on a child control, so Escape has to find its way from there to the dialog's
    // OnCancel.
    tool->GetDlgItem(1041)->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(tool, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy with controls", "deleted"}));

    // it dies with its parent window
    log.clear();
    tool = new ToolDlg(&tool, &log);
    ASSERT_TRUE(tool->CreateModeless(&host));
    // Nobody touches the tool here: the end of its parent's window alone must run the same
    // sequence as Escape. The host has no window afterwards, hence the null parent in the next
    // round.
    host.DestroyWindow();
    EXPECT_EQ(tool, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy with controls", "deleted"}));

    // a window that destroys itself while it starts: Create fails, the pointer is clear
    log.clear();
    tool = new ToolDlg(&tool, &log);
    tool->failInit = true;
    EXPECT_FALSE(tool->Create(300, nullptr));
    EXPECT_EQ(tool, nullptr);
    Pump();
}

TEST_F(DialogTest, TimersRunFromTheEventLoopUntilKilled)
{
    std::vector<std::string> log;
    ToolDlg* tool = nullptr;
    tool = new ToolDlg(&tool, &log);
    // Without a window the call returns 0 and starts nothing; the same call after creation returns
    // the timer's id.
    EXPECT_EQ(tool->SetTimer(1008, 10), 0u) << "a timer needs a window";
    ASSERT_TRUE(tool->CreateModeless(nullptr));
    EXPECT_EQ(tool->SetTimer(1008, 10), 1008u);
    EXPECT_EQ(tool->timers, 0) << "never inside the caller";
    ASSERT_TRUE(RunLoopUntil([&] { return tool->timers >= 2; }));
    EXPECT_TRUE(tool->KillTimer(1008));
    const int seen = tool->timers;
    // The predicate never holds, so the loop runs out its limit of 50, five times the timer's
    // interval of 10. A tick that survived KillTimer would raise the count.
    RunLoopUntil([] { return false; }, 50);
    EXPECT_EQ(tool->timers, seen);
    EXPECT_FALSE(tool->KillTimer(1008));
    tool->DestroyWindow();
    EXPECT_EQ(tool, nullptr);
}

TEST_F(DialogTest, FileDialogsAskThePlatform)
{
    // The answers are used in turn, one for each DoModal: the first path gives IDOK, the empty
    // string stands for a cancelled dialog.
    platform.fileDialogAnswers = {CString("/tmp/lists/Project.udl"), CString()};
    CFileDialog save(FALSE, "udl", "/tmp/Default.UDL", OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                     "Unit Cost DataList Files (*.udl)|*.udl||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/tmp/lists/Project.udl");
    EXPECT_EQ(save.GetFileName(), "Project.udl");
    EXPECT_EQ(save.GetFileTitle(), "Project");
    EXPECT_EQ(save.GetFileExt(), "udl");
    // Checked with ASSERT because the lines below index the first request.
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_FALSE(platform.fileDialogs[0].open);
    EXPECT_EQ(platform.fileDialogs[0].defaultExt, "udl");
    EXPECT_EQ(platform.fileDialogs[0].initialName, "/tmp/Default.UDL");
    EXPECT_EQ(platform.fileDialogs[0].flags & OFN_OVERWRITEPROMPT, OFN_OVERWRITEPROMPT);

    CFileDialog open(TRUE, "MRK", nullptr, OFN_FILEMUSTEXIST, "Bookmark Files (*.mrk)|*.mrk||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_TRUE(open.GetPathName().IsEmpty());
}

// A dialog that follows the chosen type as an export dialog does: the name and the default extension.
class TypeFollowingDialog : public CFileDialog {
public:
    TypeFollowingDialog(LPCTSTR name)
        : CFileDialog(FALSE, "xlsx", name, OFN_OVERWRITEPROMPT, "Excel File (*.xlsx)|*.xlsx|Generic Spreadsheet File (*.wks)|*.wks||")
    {
    }
    std::vector<std::string> seen;
    void OnTypeChange() override
    {
        // Logged before the name is changed, so the entry shows the name as it was when the type
        // changed.
        seen.push_back(std::to_string(m_ofn.nFilterIndex) + " " + GetTypeText().str() + " " + GetFileNameText().str());
        // nFilterIndex counts from 1, so 2 is the second filter. For "Exp_Unit.xlsx" the dot is at
        // 8, Left(8) gives "Exp_Unit", and the name becomes "Exp_Unit.wks".
        const CString ext = m_ofn.nFilterIndex == 2 ? "wks" : "xlsx";
        CString name = GetFileNameText();
        if (name.Find('.') >= 0) name = name.Left(name.Find('.'));
        SetFileNameText(name + "." + ext);
        // Renaming covers only the name shown now; the default extension serves a name typed later
        // without one.
        SetDefExt(ext);
    }
};

TEST_F(DialogTest, TypeChangesReachTheDialogAndItsDefaultExtension)
{
    TypeFollowingDialog test("Exp_Unit.xlsx");
    test.TypeChanged(2, "Generic Spreadsheet File (*.wks)");
    EXPECT_EQ(test.seen, std::vector<std::string>{"2 Generic Spreadsheet File (*.wks) Exp_Unit.xlsx"});
    EXPECT_EQ(test.GetFileNameText(), "Exp_Unit.wks");
    EXPECT_EQ(test.GetDefExt(), "wks");

    // The Qt dialog: the user picks the WKS type, then types a name without extension.
    QTemporaryDir dir;
    CScopedPlatform qt(AfxQtPlatform());
    TypeFollowingDialog dialog((dir.path() + "/Exp_Unit.xlsx").toUtf8().constData());
    // Queued before DoModal, this runs in the dialog's own loop, when the file dialog is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* qtDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(qtDialog, nullptr);
        // These object names belong to the widgets of Qt's own file dialog; a native dialog would
        // not have them.
        auto* types = qtDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = qtDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(types && name);
        // The combo counts from 0, so index 1 is filter 2. Setting it from code does not emit
        // activated or textActivated, which is why both are emitted by hand.
        types->setCurrentIndex(1);
        emit types->activated(1);   // as a click on the second type does
        emit types->textActivated(types->itemText(1));
        EXPECT_EQ(name->text(), QStringLiteral("Exp_Unit.wks"));
        EXPECT_EQ(qtDialog->defaultSuffix(), QStringLiteral("wks"));
        name->setText(QStringLiteral("Job12"));
        // accept is protected in QFileDialog, so it is called by name through the meta-object. The
        // default suffix then turns "Job12" into "Job12.wks".
        QMetaObject::invokeMethod(qtDialog, "accept");
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), (dir.path() + "/Job12.wks").toUtf8().constData());
    // Two signals were emitted for one choice, yet the dialog must hear of a single type change.
    ASSERT_EQ(dialog.seen.size(), 1u);
}

}  // namespace

TEST_F(DialogTest, TheProgramResizesAFixedSizeDialogWhichStaysFixed)
{
    CDialog dlg(140);
    ASSERT_TRUE(dlg.Create(140));
    QWidget* w = dlg.GetSafeHwnd();
    // In Qt a fixed size means equal minimum and maximum sizes.
    ASSERT_EQ(w->minimumSize(), w->maximumSize()) << "a template without WS_THICKFRAME is fixed-size";
    CRect rc;
    dlg.GetWindowRect(&rc);
    const int width = rc.Width(), height = rc.Height();

    // Qt clamps a resize to these limits, so a program resize works only if the limits move along
    // with the size.
    dlg.MoveWindow(rc.left, rc.top, width, height - 60);
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), height - 60);
    // The cast picks the window pointer overload for a null argument. SWP_NOMOVE makes the two
    // zeros irrelevant.
    dlg.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, width + 20, height + 10,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    dlg.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), width + 20);
    EXPECT_EQ(rc.Height(), height + 10);
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user still cannot resize it";
    dlg.DestroyWindow();
}

TEST_F(DialogTest, TheDialogFontFitsTheDialogUnitLayout)
{
    const QFontMetrics fm(fw::DefaultTemplateFont());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average over 52 letters is rounded: an advance of 337 gives 6.48 and passes as 6, while
    // 338 gives 6.5, rounds to 7 and fails.
    EXPECT_LE(std::lround(fm.horizontalAdvance(letters) / 52.0), 6) << "average character width";
    EXPECT_LE(fm.height(), 13);

    // a check box text laid out in dialog units up to the edge of the next control is not clipped
    CDialog dlg(140);
    ASSERT_TRUE(dlg.Create(140));
    QWidget* toggle = dlg.GetDlgItem(1402)->GetSafeHwnd();
    // sizeHint is the width the box and its text need, so it must not exceed the width the
    // template gave.
    EXPECT_LE(toggle->sizeHint().width(), toggle->width());
    dlg.DestroyWindow();
}
