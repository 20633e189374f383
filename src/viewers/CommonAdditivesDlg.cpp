#include "viewers/CommonAdditivesDlg.h"

#include "viewer/SpreadSheet.h"

#include <QWidget>

CCommonAdditivesDlg::~CCommonAdditivesDlg()
{
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CCommonAdditivesDlg::CreateHidden(CWnd* pOwner)
{
    if (GetSafeHwnd()) return TRUE;
    if (!CreateEx(0, nullptr, "Common Additives", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 320,
                  pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CCommonAdditivesDlg::ApplyLayout()
{
    if (!GetSafeHwnd() || !m_pLayoutGrid || !m_pLayoutGrid->GetWidget()) return;
    QWidget* grid = m_pLayoutGrid->GetWidget();
    const QPoint topRight = grid->mapToGlobal(QPoint(grid->width(), 0));
    CRect rc;
    GetWindowRect(&rc);
    MoveWindow(topRight.x() - rc.Width(), topRight.y(), rc.Width(), rc.Height(), FALSE);
}
