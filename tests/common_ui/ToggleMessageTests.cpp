// Messages the user may silence, and the WAVE sound player.
#include "TestUi.h"

#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"

#include <QFileInfo>

#include <cstring>

namespace {

using Toggle = Scripted<CToggleMessageDlg>;

// Registers the two string-table texts once for the whole suite. The ids matter twice: they select
// the text shown, and they form the default profile key, so 501 is remembered under "MsgBox 501".
class ToggleTest : public UiTest {
protected:
    static void SetUpTestSuite()
    {
        AfxRegisterStrings({{501, "The line you looked for is not in the data."},
                            {505, "Some CostList lines were not found."}});
    }
    static CString Text(CWnd& d, int id)
    {
        CString s;
        d.GetDlgItem(id)->GetWindowText(s);
        return s;
    }
};

TEST_F(ToggleTest, OnceSilencedAMessageBeepsAndReturnsOkWithoutShowing)
{
    Toggle first(501);
    // The callback has to end the dialog itself, here through OK, or DoModal would not return.
    first.whileOpen = [](Toggle& d) {
        EXPECT_EQ(Text(d, IDC_TOGGLE_MESSAGE_TEXT), "The line you looked for is not in the data.");
        EXPECT_TRUE(d.GetDlgItem(IDC_TOGGLE_MESSAGE_CHECK)->IsWindowVisible());
        EXPECT_NE(d.GetIcon(FALSE), nullptr) << "the program icon as the small icon";
        EXPECT_EQ(Text(d, IDC_TOGGLE_MESSAGE_CHECK), "Don't show me this message again.");
        uitest::Click(d, IDC_TOGGLE_MESSAGE_CHECK);
        uitest::Click(d, IDOK);
    };
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_TRUE(first.shown);
    EXPECT_EQ(ProfileInt(kMessageBoxToggles, "MsgBox 501"), 1);
    // One beep for the first message. The count runs on through the test, so the check after the
    // second dialog expects 2.
    EXPECT_EQ(platform.beeps, std::vector<UINT>{0xFFFFFFFF});

    Toggle second(501);
    second.whileOpen = [](Toggle& d) {
        ADD_FAILURE() << "a silenced message is not shown";
        // Closes a dialog that should not have appeared, so the test fails instead of waiting for
        // a click. IDCANCEL also makes the DoModal check below fail.
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_FALSE(second.shown);
    EXPECT_EQ(platform.beeps.size(), 2u) << "the beep sounds all the same";
}

TEST_F(ToggleTest, WhatIsStoredAndWhatIsNot)
{
    struct Case {
        const char* name;
        bool tick;
        bool escape;
        const char* key;
        int stored;
    };
    // The value -12345 is what ProfileInt gives here for an entry that does not exist. The cases
    // share one profile, so the first two must leave "MsgBox 505" unwritten for the check on that
    // key to hold in the third.
    const std::vector<Case> cases = {
        {"OK without ticking the box writes nothing", false, false, "MsgBox 505", -12345},
        {"Escape stores nothing even when ticked", true, true, "MsgBox 505", -12345},
        {"a caller's own key", true, false, "Update Check", 1},
    };
    for (const Case& c : cases) {
        Toggle dlg(505);
        // The key is set only when it differs from the default, so the first two cases test the
        // key the dialog derives from its id.
        if (std::strcmp(c.key, "MsgBox 505") != 0) dlg.m_strKey = c.key;
        INT_PTR expected = c.escape ? IDCANCEL : IDOK;
        dlg.whileOpen = [&c](Toggle& d) {
            if (c.tick) uitest::Click(d, IDC_TOGGLE_MESSAGE_CHECK);
            if (c.escape) QTest::keyClick(d.GetSafeHwnd(), Qt::Key_Escape);
            else uitest::Click(d, IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), expected) << c.name;
        EXPECT_EQ(ProfileInt(kMessageBoxToggles, c.key), c.stored) << c.name;
        // With "Update Check" this still expects -12345 under "MsgBox 505": a caller's key
        // replaces the default one and is not written beside it.
        EXPECT_EQ(ProfileInt(kMessageBoxToggles, "MsgBox 505"), c.stored == 1 && std::strcmp(c.key, "MsgBox 505") == 0 ? 1 : -12345)
            << c.name;
    }
}

TEST_F(ToggleTest, AnAlwaysShownMessageHidesTheBoxEvenWhenSilenced)
{
    // Silenced beforehand under the default key, so it is the TRUE argument that gets the dialog
    // shown.
    AppWriteProfileInt(kMessageBoxToggles, "MsgBox 505", 1);
    Toggle dlg(505, nullptr, TRUE);
    dlg.m_strMessage = " (3 lines)";
    dlg.whileOpen = [](Toggle& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_TOGGLE_MESSAGE_CHECK)->IsWindowVisible());
        EXPECT_EQ(Text(d, IDC_TOGGLE_MESSAGE_TEXT), "Some CostList lines were not found. (3 lines)")
            << "a caller's text follows the string-table text";
        uitest::Click(d, IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.shown);
}

// ---- the WAVE sound ---------------------------------------------------------------------------------------

TEST_F(UiTest, TheTransferSoundPlaysFromMemory)
{
    CWaveSound sound(IDW_TRANSFER_SOUND, TRUE, SND_NODEFAULT | SND_NOSTOP);
    // The constructor has already loaded and played the sound, before any call to Play.
    ASSERT_EQ(platform.soundsPlayed.size(), 1u);
    const QString path = AfxFindResourceFile("wave", IDW_TRANSFER_SOUND);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(platform.soundsPlayed[0], static_cast<size_t>(QFileInfo(path).size())) << "the whole WAVE image";
    EXPECT_TRUE(sound.Play(SND_NODEFAULT));
    platform.playSoundResult = FALSE;
    EXPECT_FALSE(sound.Play(SND_NODEFAULT)) << "no desktop audio: nothing played, no error";
    // Three requests: the constructor, the successful Play and the one the platform refused, which
    // is recorded as well.
    EXPECT_EQ(platform.soundsPlayed.size(), 3u);
}

TEST_F(UiTest, ASoundThatIsMissingOrBrokenPlaysNothing)
{
    // The RIFF header announces 255 bytes after the size field, but 8 follow, and the data ends
    // right after the "fmt " chunk name.
    std::vector<uint8_t> cut = {'R', 'I', 'F', 'F', 0xFF, 0x00, 0x00, 0x00, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    uitest::WriteFile(uitest::ResFolder() + "wave/992.wav", cut);
    // The size of 8 is correct here, so the form type 'AVI ' is what makes the loader refuse it.
    std::vector<uint8_t> notWave = {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0, 0, 0};
    uitest::WriteFile(uitest::ResFolder() + "wave/993.wav", notWave);
    // No file is written for 4242; it covers the missing sound, 992 the cut one and 993 the wrong
    // type.
    for (UINT id : {4242u, 992u, 993u}) {
        CWaveSound sound;
        EXPECT_FALSE(sound.Play(0)) << "nothing loaded";
        sound.Load(id, TRUE, 0);
        EXPECT_FALSE(sound.Play(0)) << id;
    }
    EXPECT_TRUE(platform.soundsPlayed.empty());
}

}  // namespace
