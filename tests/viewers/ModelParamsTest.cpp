// The Parameters dialog before a transfer: where its values come from, what it stores, the basement box, the
// unlock setting, Cancel and the CostList's own update.
#include "ModelFixture.h"

#include "common/AppSettings.h"
#include "common/Profile.h"
#include "viewers/ModelParamsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace {

// Runs the dialog that PrepareCostListKey opens and compares three things: what the controls
// showed, what the project's ini section holds afterwards, and what m_lineParameters carries into
// the transfer. Reader builds the callback that a CDialogAnswer is given; it copies the controls
// into a Shown and then types. The section name holds the model code and the release, so stored
// values belong to one pair of these. A CostList has to exist and the CDialogAnswer has to be in
// place before the key is prepared.
constexpr const char* kSection = "ModelParamsFor 001 Release 3";

struct Shown {
    std::map<int, CString> texts;
    std::map<int, bool> readOnly;
    bool boxVisible = false, boxChecked = false;
    CString explanation;
};

// Reads the dialog as it is shown, then types the given texts into its edits.
std::function<void(CDialog&)> Reader(Shown& shown, std::map<int, const char*> typed = {})
{
    // The result is captured by reference, so the Shown must outlive the answer that holds this
    // callback. The typed texts are copied because the parameter ends when Reader returns.
    return [&shown, typed](CDialog& dialog) {
        for (int id : {1154, 1155, 1156, 1157, 1158, 1159, 1162, 1163, 1164}) {
            auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->GetSafeHwnd());
            shown.texts[id] = CString(edit->text().toUtf8().constData());
            shown.readOnly[id] = edit->isReadOnly();
        }
        auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(514)->GetSafeHwnd());
        // isHidden() asks for the box's own hidden state; isVisible() would also be false whenever
        // a parent window is not on screen.
        shown.boxVisible = !box->isHidden();
        shown.boxChecked = box->isChecked();
        dialog.GetDlgItemText(1168, shown.explanation);
        // Typing starts after everything has been read, so the Shown holds the proposed values
        // even in the tests that change them.
        for (const auto& [id, text] : typed) {
            auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->GetSafeHwnd());
            edit->setFocus();
            // Selecting everything makes the keys replace the old text instead of adding to it. A
            // read-only edit ignores the keys, so the same callback also tests the locked dialog.
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
    };
}

TEST_F(ModelTest, FirstTransferProposesTheBuildingDescription)
{
    Open();
    MakeCostList();
    Click(8, 3);
    Shown shown;
    CDialogAnswer answer(platform, Reader(shown));
    ASSERT_TRUE(model.PrepareCostListKey());
    EXPECT_EQ(answer.Shown(), 1);
    // The clicked column 8 supplies area 10000 and perimeter 400. Comparing whole maps checks all
    // nine edits at once.
    const std::map<int, CString> expected = {{1162, "10000"}, {1163, "400"}, {1154, "3"}, {1155, "12"}, {1156, "10"},
                                             {1157, "8"},     {1158, "90"},  {1164, "15"}, {1159, "7"}};
    EXPECT_EQ(shown.texts, expected);
    for (const auto& [id, readOnly] : shown.readOnly) EXPECT_TRUE(readOnly) << id;
    EXPECT_TRUE(shown.boxVisible);
    EXPECT_FALSE(shown.boxChecked);
    EXPECT_EQ(shown.explanation, CModelParamsDlg::kIncludedExplanation);

    EXPECT_EQ(Ini(kSection, "bldg_stories"), "3");
    EXPECT_EQ(Ini(kSection, "bldg_gc_fees"), "15");
    EXPECT_EQ(Ini(kSection, "basement"), "0");
    EXPECT_EQ(model.m_lineParameters.area, "10000");
    EXPECT_EQ(model.m_lineParameters.perimeter, "400");
    EXPECT_EQ(model.m_lineParameters.basement, "0");
    EXPECT_EQ(model.m_lineParameters.basementAvailable, 1);
}

TEST_F(ModelTest, ModelWithoutBasementAssemblies)
{
    Open();
    MakeCostList();
    model.FindLine("002", nullptr, FALSE, FALSE);
    // A stored 1 is planted first, so the 0 read back below proves that the transfer overwrote it
    // although the box was hidden.
    WriteIniInt("ModelParamsFor 002 Release 3", "basement", 1, theSettings.m_strProjectConfigFile);
    Shown shown;
    CDialogAnswer answer(platform, Reader(shown));
    ASSERT_TRUE(model.PrepareCostListKey());
    EXPECT_FALSE(shown.boxVisible);
    EXPECT_EQ(shown.explanation, CModelParamsDlg::kNotApplicableExplanation);
    EXPECT_EQ(Ini("ModelParamsFor 002 Release 3", "basement"), "0");
    EXPECT_EQ(model.m_lineParameters.basementAvailable, 0);
}

// The unlock setting makes the edits accept typing; what is typed is stored as typed, per release.
TEST_F(ModelTest, UnlockedEditsReleasesAndCancel)
{
    Open();
    MakeCostList();
    {
        Shown shown;
        // The edits are still locked here: the typed "4x" is ignored and the proposed 3 is what
        // gets stored.
        CDialogAnswer answer(platform, Reader(shown, {{1154, "4x"}}));
        ASSERT_TRUE(model.PrepareCostListKey());
        EXPECT_EQ(Ini(kSection, "bldg_stories"), "3");
    }
    WriteGlobalSettingInt(CModelParamsDlg::kUnlockSetting, 1);
    {
        Shown shown;
        // "4x" is not a number on purpose: it must reach both the ini file and m_lineParameters
        // unchanged.
        CDialogAnswer answer(platform, Reader(shown, {{1154, "4x"}, {1164, "20"}}));
        ASSERT_TRUE(model.PrepareCostListKey());
        for (const auto& [id, readOnly] : shown.readOnly) EXPECT_FALSE(readOnly) << id;
        EXPECT_EQ(Ini(kSection, "bldg_stories"), "4x");
        EXPECT_EQ(Ini(kSection, "bldg_gc_fees"), "20");
        EXPECT_EQ(model.m_lineParameters.stories, "4x");
    }
    {
        Shown shown;
        CDialogAnswer answer(platform, Reader(shown));
        ASSERT_TRUE(model.PrepareCostListKey());
        EXPECT_EQ(shown.texts[1154], "4x");   // the values confirmed before
    }
    // Changing the release changes the section name, so the "4x" stored for Release 3 is not found
    // and the dialog proposes 3 again.
    theSettings.m_strReleaseNumber = "4";
    {
        Shown shown;
        CDialogAnswer answer(platform, Reader(shown, {{1154, "9"}}), IDCANCEL);
        EXPECT_FALSE(model.PrepareCostListKey());
        EXPECT_EQ(shown.texts[1154], "3");   // another release starts from the description
        // Cancel after typing 9 must leave no entry at all, not even the proposed value.
        EXPECT_EQ(Ini("ModelParamsFor 001 Release 4", "bldg_stories"), "<none>");
    }
    WriteGlobalSettingInt(CModelParamsDlg::kUnlockSetting, 0);
}

// While the CostList updates itself, no dialog: the stored values are used as they are.
TEST_F(ModelTest, UpdatingCostListAsksNothing)
{
    Open();
    CFakeCostList* list = MakeCostList();
    // The stored 5 and 1 differ from the 3 and 0 of a first transfer, so the results show which
    // source was used.
    WriteIniString(kSection, "bldg_stories", "5", theSettings.m_strProjectConfigFile);
    WriteIniInt(kSection, "basement", 1, theSettings.m_strProjectConfigFile);
    list->m_bUpdating = TRUE;
    CDialogAnswer answer(platform);
    ASSERT_TRUE(model.PrepareCostListKey());
    EXPECT_EQ(answer.Shown(), 0);
    EXPECT_EQ(model.m_lineParameters.stories, "5");
    EXPECT_EQ(model.m_lineParameters.basement, "1");
}

}  // namespace
