// The answering platform as the tests use it, and the answers a test gives to the modal dialogs it opens.
#pragma once

#include "framework/Afx.h"
#include "probe/Probe.h"

#include <functional>
#include <vector>

class CDialogAnswer;

// The probe's answering platform with the recording platform's defaults: a message box without a scripted
// answer is cancelled, and the screen is 1024 x 768. It ends every modal dialog (with OK unless a
// CDialogAnswer says otherwise) and closes every popup menu once they show, so nothing waits for a person;
// the innermost CDialogAnswer alive answers each dialog first.
class CTestPlatform : public probe::CAnsweringPlatform {
public:
    CTestPlatform();

private:
    friend class CDialogAnswer;
    std::vector<CDialogAnswer*> m_answers;   // innermost last
};

// For its lifetime: runs the action on each modal dialog that opens (the action may end the dialog itself),
// then ends the dialog with the result, as a click on that button does. Records what it answered.
class CDialogAnswer {
public:
    explicit CDialogAnswer(CTestPlatform& platform, std::function<void(CDialog&)> action = nullptr, int result = IDOK);
    ~CDialogAnswer();
    CDialogAnswer(const CDialogAnswer&) = delete;
    CDialogAnswer& operator=(const CDialogAnswer&) = delete;

    std::function<void(CDialog&)> action;
    int result;

    int closed = 0;                 // the dialogs answered
    std::vector<CString> titles;    // their window titles, in order
    std::vector<CString> texts;     // the messages of the message-toggle dialogs among them
    // The dialogs answered and the popup menus (and menu lists) closed while this lives.
    int Shown() const { return closed + m_platform.menusClosed - m_menusBefore; }

private:
    friend class CTestPlatform;
    void Answer(CDialog& dialog);

    CTestPlatform& m_platform;
    int m_menusBefore;
};
