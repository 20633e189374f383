// The answering platform of the probe and the tests: message boxes by policy, modal dialogs ended, popup
// menus closed without a pick, and one event line per event.
#include "probe/Probe.h"

#include "common/ui/ToggleMessageDlg.h"
#include "framework/Afx.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using probe::AnswerPolicy;

TEST(AnsweringPlatform, AnswersEachMessageBoxByItsPolicy)
{
    struct Case {
        AnswerPolicy policy;
        UINT type;
        int answer;
    };
    // A Yes or No policy wins over the default button only where the box has such a button.
    // Otherwise the MB_DEFBUTTON flag counts buttons from the left: MB_ABORTRETRYIGNORE with
    // MB_DEFBUTTON3 gives the third one, IDIGNORE.
    const Case cases[] = {
        {AnswerPolicy::DefaultButton, MB_OK, IDOK},
        {AnswerPolicy::DefaultButton, MB_OKCANCEL, IDOK},
        {AnswerPolicy::DefaultButton, MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {AnswerPolicy::DefaultButton, MB_YESNO, IDYES},
        {AnswerPolicy::DefaultButton, MB_YESNO | MB_DEFBUTTON2, IDNO},
        {AnswerPolicy::DefaultButton, MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {AnswerPolicy::DefaultButton, MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY},
        {AnswerPolicy::DefaultButton, MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {AnswerPolicy::Yes, MB_YESNO | MB_DEFBUTTON2, IDYES},
        {AnswerPolicy::Yes, MB_YESNOCANCEL | MB_DEFBUTTON3, IDYES},
        {AnswerPolicy::Yes, MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},   // no Yes: the default button
        {AnswerPolicy::No, MB_YESNO, IDNO},
        {AnswerPolicy::No, MB_OK, IDOK},
    };
    for (const Case& c : cases) {
        // The trace shows only the flags; MB_YESNO | MB_DEFBUTTON2 occurs under two policies, so
        // tell those rows apart by the expected answer.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(probe::AnswerFor(c.policy, c.type), c.answer);
        probe::CAnsweringPlatform platform(c.policy);
        EXPECT_EQ(platform.MessageBox("Text", "Caption", c.type), c.answer);
    }
}

TEST(AnsweringPlatform, WritesOneEventLinePerEvent)
{
    std::ostringstream events;
    probe::CAnsweringPlatform platform(AnswerPolicy::No, &events);
    // Declared after the platform and its stream, so it is destroyed before them and Platform() is
    // not left pointing at a dead object.
    CScopedPlatform scoped(platform);

    // An empty optional passes the box on to the policy: the first text holds "update" and gets
    // IDYES in spite of the No policy, the second gets IDNO.
    platform.answerOverride = [](const CString& text, const CString&, UINT) -> std::optional<int> {
        if (text.Find("update") >= 0) return IDYES;
        return std::nullopt;
    };
    EXPECT_EQ(Platform().MessageBox("Do you want to update?", "Tarvex", MB_YESNO), IDYES);
    EXPECT_EQ(Platform().MessageBox("Two\r\nlines\twith a \\", "Tarvex", MB_YESNO), IDNO);
    platform.messageBoxAnswers = {IDCANCEL};   // scripted answers come first
    EXPECT_EQ(Platform().MessageBox("Scripted", "Tarvex", MB_YESNOCANCEL), IDCANCEL);
    MessageBeep(static_cast<UINT>(-1));
    EXPECT_TRUE(Platform().ShellOpen("/data/PDF/Unit/RefPDF/R0311.pdf"));
    // A start that reports failure is still logged and recorded.
    platform.startProgramResult = FALSE;
    EXPECT_FALSE(Platform().StartProgram("evince", {"/a b/c.pdf", "x"}));

    // Line breaks, tabs and backslashes are written as escapes, which keeps an event on one line.
    // Arguments are joined by plain spaces, so "/a b/c.pdf" and "x" can't be told from three
    // arguments here; the recorded argument count below settles that.
    EXPECT_EQ(events.str(),
              "message Tarvex: Do you want to update?\n"
              "message Tarvex: Two\\r\\nlines\\twith a \\\\\n"
              "message Tarvex: Scripted\n"
              "beep\n"
              "open /data/PDF/Unit/RefPDF/R0311.pdf\n"
              "start evince /a b/c.pdf x\n");
    ASSERT_EQ(platform.messageBoxes.size(), 3u);
    EXPECT_EQ(platform.beeps.size(), 1u);
    ASSERT_EQ(platform.programsStarted.size(), 1u);
    EXPECT_EQ(platform.programsStarted[0].arguments.size(), 2u);
}

TEST(AnsweringPlatform, EndsModalDialogsAndClosesMenusWithoutAPick)
{
    std::ostringstream events;
    probe::CAnsweringPlatform platform(AnswerPolicy::DefaultButton, &events);
    CScopedPlatform scoped(platform);

    CToggleMessageDlg first(0, nullptr, TRUE);
    first.m_strMessage = "Each time a unique mix of titles is first opened.";
    EXPECT_EQ(first.DoModal(), IDOK);
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_NE(events.str().find("dialog "), std::string::npos);
    EXPECT_NE(events.str().find(": Each time a unique mix of titles is first opened.\n"), std::string::npos);

    int acted = 0;
    // Set after the first dialog has ended, so the count of 1 belongs to the second alone.
    platform.dialogAction = [&acted](CDialog&) { ++acted; };
    platform.dialogResult = IDCANCEL;
    CToggleMessageDlg second(0, nullptr, TRUE);
    second.m_strMessage = "Second";
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(acted, 1);

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 20000, "First");
    menu.AppendMenu(MF_STRING, 20001, "Second");
    // With TPM_RETURNCMD the result is the picked command, so 0 means no pick; both entries have
    // nonzero ids.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, nullptr), 0);
    EXPECT_EQ(platform.menusClosed, 1);
}

}  // namespace
