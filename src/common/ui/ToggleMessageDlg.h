// CToggleMessageDlg: a message the user may silence, with OK and "Don't show me this message again.".
// The choice is stored per message in the application profile, section "Message Box Toggles", key
// "MsgBox %d" (the message id) unless the caller sets another; once set, the message beeps and DoModal
// returns IDOK without showing anything. Escape closes the dialog without storing anything.
//
// CWaveSound plays a WAVE resource of the program from memory.
#pragma once

#include "common/ui/ColoredDlg.h"
#include "framework/Resources.h"

constexpr UINT IDD_TOGGLE_MESSAGE = 8923;
constexpr UINT IDC_TOGGLE_MESSAGE_TEXT = 6087;
constexpr UINT IDC_TOGGLE_MESSAGE_CHECK = 6086;
constexpr const char* kMessageBoxToggles = "Message Box Toggles";

class CToggleMessageDlg : public CColoredDlg {
public:
    CToggleMessageDlg(UINT nMessageId, CWnd* pParent = nullptr, BOOL bAlwaysShow = FALSE);
    ~CToggleMessageDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strMessage;        // appended to the string-table text of the message id
    int m_nToggle = 0;
    int m_bAlwaysShow = 0;       // shown every time, the check box hidden
    int m_nMessageId = 0;
    CString m_strKey;            // "MsgBox %d" unless set before DoModal

    DECLARE_MESSAGE_MAP()
};

constexpr UINT IDW_TRANSFER_SOUND = 7029;

class CWaveSound : public CObject {
public:
    CWaveSound() = default;
    CWaveSound(UINT nResourceId, BOOL bPlayNow, UINT nFlags);
    ~CWaveSound() override;

    // Forgets the loaded sound, finds WAVE resource nResourceId and, when found and bPlayNow, plays it.
    void Load(UINT nResourceId, BOOL bPlayNow, UINT nFlags);
    // Plays the loaded sound from memory (nFlags | SND_MEMORY); 0 when nothing is loaded or the resource
    // is not a whole WAVE image.
    BOOL Play(UINT nFlags);

    HGLOBAL m_hSound = nullptr;

private:
    DWORD m_nSize = 0;
};
