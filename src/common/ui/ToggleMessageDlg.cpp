/*
 * Shows a message unless the profile says it was silenced, and plays wave resources from memory.
 * OnInitDialog builds the text and the key and reads the stored choice, so a caller's own key or
 * extra text must be set before the dialog runs; OnOK stores the choice. CWaveSound keeps the
 * resource handle and size found by Load, and Play checks the header against that size before
 * passing the bytes on.
 */
#include "common/ui/ToggleMessageDlg.h"

#include "common/AppSettings.h"
#include "common/Profile.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CToggleMessageDlg, CColoredDlg)
END_MESSAGE_MAP()

CToggleMessageDlg::CToggleMessageDlg(UINT nMessageId, CWnd* pParent, BOOL bAlwaysShow)
    : CColoredDlg(IDD_TOGGLE_MESSAGE, pParent), m_bAlwaysShow(bAlwaysShow ? 1 : 0),
      m_nMessageId(static_cast<int>(nMessageId))
{
}

CToggleMessageDlg::~CToggleMessageDlg() = default;

void CToggleMessageDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TOGGLE_MESSAGE_TEXT, m_strMessage);
    DDX_Check(pDX, IDC_TOGGLE_MESSAGE_CHECK, m_nToggle);
}

BOOL CToggleMessageDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    ::MessageBeep(0xFFFFFFFF);

    CString text;
    text.LoadString(static_cast<UINT>(m_nMessageId));
    m_strMessage = text + m_strMessage;
    if (m_strKey.IsEmpty()) m_strKey.Format("MsgBox %d", m_nMessageId);
    m_nToggle = AppGetProfileInt(kMessageBoxToggles, m_strKey, 0);
    if (m_nToggle && !m_bAlwaysShow) {
        EndDialog(IDOK);
        return TRUE;
    }
    if (m_bAlwaysShow)
        if (CWnd* pCheck = GetDlgItem(IDC_TOGGLE_MESSAGE_CHECK)) pCheck->ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    return TRUE;
}

void CToggleMessageDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // An unticked box writes nothing, so this dialog does not clear a choice stored earlier.
    if (m_nToggle) AppWriteProfileInt(kMessageBoxToggles, m_strKey, 1);
    EndDialog(IDOK);
}

// ---- CWaveSound ----------------------------------------------------------------------------------------------

CWaveSound::CWaveSound(UINT nResourceId, BOOL bPlayNow, UINT nFlags) { Load(nResourceId, bPlayNow, nFlags); }

// Memory from LoadResource belongs to the module and is not freed, so dropping the handle is
// enough.
CWaveSound::~CWaveSound() { m_hSound = nullptr; }

void CWaveSound::Load(UINT nResourceId, BOOL bPlayNow, UINT nFlags)
{
    m_hSound = nullptr;
    m_nSize = 0;
    HRSRC hRes = ::FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(nResourceId), RT_WAVE);
    if (!hRes) return;
    m_hSound = ::LoadResource(AfxGetResourceHandle(), hRes);
    m_nSize = ::SizeofResource(AfxGetResourceHandle(), hRes);
    if (m_hSound && bPlayNow) Play(nFlags);
}

BOOL CWaveSound::Play(UINT nFlags)
{
    if (!m_hSound) return FALSE;
    const auto* wave = static_cast<const char*>(::LockResource(m_hSound));
    // the player takes the length from the RIFF header: it must lie inside the resource
    if (!wave || m_nSize < 12 || std::memcmp(wave, "RIFF", 4) != 0 || std::memcmp(wave + 8, "WAVE", 4) != 0)
        return FALSE;
    DWORD riff = 0;
    std::memcpy(&riff, wave + 4, sizeof riff);
    // The RIFF length leaves out the first 8 bytes: a resource of 1000 bytes may declare at most
    // 992. The size is at least 12 here, so the subtraction cannot wrap below zero.
    if (riff > m_nSize - 8) return FALSE;
    return ::sndPlaySound(wave, nFlags | SND_MEMORY);
}
