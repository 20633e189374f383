/*
 * Fills a list box with the items of a popup menu and posts the command id of the picked item to a
 * target window. The caller sets m_pOutline, m_pTarget and m_hMenu before DoModal; OnInitDialog
 * copies the menu into the list and OnOK sends the pick. s_lastChoice is shared by all instances,
 * so the dialog can reopen on the earlier row.
 */
#include "viewer/MenuListDlg.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "framework/Menu.h"

#include <cstdint>

CMapPtrToPtr CMenuListDlg::s_lastChoice{10};

namespace {

constexpr int kMaxItemText = 256;

}  // namespace

BEGIN_MESSAGE_MAP(CMenuListDlg, CColoredDlg)
    ON_LBN_DBLCLK(CMenuListDlg::kListId, &CMenuListDlg::OnListDblClk),
END_MESSAGE_MAP()

CMenuListDlg::CMenuListDlg(CWnd* parent) : CColoredDlg(IDD, parent) {}

CMenuListDlg::~CMenuListDlg() = default;

void CMenuListDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kListId, m_list);
}

int CMenuListDlg::GetLastChoice(const CNavigationOutline* outline)
{
    void* value = nullptr;
    if (!s_lastChoice.Lookup(const_cast<CNavigationOutline*>(outline), value)) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(value));
}

BOOL CMenuListDlg::OnInitDialog()
{
    // The base call comes first: its data exchange attaches m_list, which the calls below need.
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_BIG);

    m_list.SetPointFont("Arial", 90);
    m_list.LoadBitmaps(7004, 7005, 7006, 7006);
    m_list.SetColors(theSettings.m_crControlText, theSettings.m_crThemeText, RGB(64, 64, 64));
    m_list.m_bmpNormal.SetBorders(15, 5);
    m_list.m_bmpSelected.SetBorders(15, 5);

    CMenu* menu = m_hMenu ? CMenu::FromHandle(m_hMenu) : nullptr;
    if (!menu) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        const int index = m_list.AddString(UnescapeAmpersands(text.Left(kMaxItemText)));
        m_list.SetItemData(index, menu->GetMenuItemID(i));
    }
    const int last = GetLastChoice(m_pOutline);
    // The remembered index may come from a longer menu, so it is checked against the present
    // count.
    if (last >= 0 && last < m_list.GetCount()) m_list.SetCurSel(last);
    if (m_list.GetCount() == 0) EndDialog(IDCANCEL);
    return TRUE;
}

void CMenuListDlg::OnOK()
{
    const int selected = m_list.GetCurSel();
    if (m_pTarget && selected >= 0) {
        s_lastChoice.SetAt(m_pOutline, reinterpret_cast<void*>(static_cast<intptr_t>(selected)));
        // Posted, not sent, so the command is handled only after OnOK has returned.
        m_pTarget->PostMessage(WM_COMMAND, static_cast<WPARAM>(m_list.GetItemData(selected)), 0);
    }
    EndDialog(IDOK);
}

void CMenuListDlg::OnListDblClk() { OnOK(); }
