/*
 * Lets tests run modal dialogs unattended. The platform's dialog action hands each dialog to the
 * last registered CDialogAnswer and takes its result, or uses IDOK when none is alive. Answers
 * register on construction and leave on destruction, so the platform must outlive them.
 */
#include "support/DialogAnswer.h"

#include "common/ui/ToggleMessageDlg.h"

#include <algorithm>

CTestPlatform::CTestPlatform()
{
    screen = CScreenMetrics();
    answerOverride = [](const CString&, const CString&, UINT type) -> std::optional<int> { return CancelAnswerFor(type); };
    dialogAction = [this](CDialog& dialog) {
        dialogResult = IDOK;
        if (m_answers.empty()) return;
        CDialogAnswer* answer = m_answers.back();
        answer->Answer(dialog);
        // Read after Answer, so an action may still change the result for the dialog it handles.
        dialogResult = answer->result;
    };
}

CDialogAnswer::CDialogAnswer(CTestPlatform& platform, std::function<void(CDialog&)> act, int res)
    : action(std::move(act)), result(res), m_platform(platform), m_menusBefore(platform.menusClosed)
{
    m_platform.m_answers.push_back(this);
}

CDialogAnswer::~CDialogAnswer()
{
    auto& answers = m_platform.m_answers;
    // Removed by value, so answers may end in any order.
    answers.erase(std::remove(answers.begin(), answers.end(), this), answers.end());
}

void CDialogAnswer::Answer(CDialog& dialog)
{
    CString title;
    dialog.GetWindowText(title);
    titles.push_back(title);
    ++closed;
    if (auto* toggle = dynamic_cast<CToggleMessageDlg*>(&dialog)) texts.push_back(toggle->m_strMessage);
    // A copy: the action may give the answer a new action.
    const std::function<void(CDialog&)> act = action;
    if (act) act(dialog);
}
