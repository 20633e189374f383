/*
 * Lets the user type a line number and jump to it, or fetch the one in the grid's active row. The
 * jump, the text conversion and the self-deletion come from CGoToBaseDlg; this class adds the
 * input check, the window position and the focus. The owner sets m_nViewerKind and m_nLineColumn
 * beforehand.
 */
#include "viewer/GoToLineDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/WindowHelpers.h"
#include "framework/WinApp.h"
#include "viewer/SpreadSheet.h"

IMPLEMENT_DYNAMIC(CGoToLineDlg, CGoToBaseDlg)

BEGIN_MESSAGE_MAP(CGoToLineDlg, CGoToBaseDlg)
    ON_BN_CLICKED(IDOK, &CGoToLineDlg::OnGoToButton),
    ON_BN_CLICKED(1042, &CGoToLineDlg::OnUpdateLine),
    ON_EN_CHANGE(1041, &CGoToLineDlg::OnNothing),
    ON_EN_SETFOCUS(1041, &CGoToLineDlg::OnLineSetFocus),
END_MESSAGE_MAP()

CGoToLineDlg::CGoToLineDlg(CWnd* pParent) : CGoToBaseDlg(pParent, IDD)
{
    m_windowPosition.Init(this, FALSE, TRUE, "Go To", TRUE);
}

CGoToLineDlg::~CGoToLineDlg() { DestroyOwnWindow(); }

BOOL CGoToLineDlg::CreateModeless() { return CGoToBaseDlg::CreateModeless(); }

void CGoToLineDlg::DoDataExchange(CDataExchange* pDX) { CGoToBaseDlg::DoDataExchange(pDX); }

void CGoToLineDlg::PostNcDestroy() { CGoToBaseDlg::PostNcDestroy(); }

BOOL CGoToLineDlg::OnInitDialog()
{
    CGoToBaseDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    m_strSection = SectionForKind(m_nViewerKind);
    m_windowPosition.Restore();
    SelectLineEdit();
    return TRUE;
}

void CGoToLineDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }

void CGoToLineDlg::OnGoToButton()
{
    UpdateData(TRUE);
    // OnGoTo does nothing for such a text, so the user is told here.
    if (!m_strLine.IsEmpty() && ContainsDigit(m_strLine)) {
        OnGoTo();
        SelectLineEdit();
    } else {
        AfxMessageBox("Please enter a Line Number", MB_OK);
    }
}

void CGoToLineDlg::OnUpdateLine()
{
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        // Leaves block mode so that GetText reads the single cell set by the next two calls.
        m_pGrid->SetBlockMode(FALSE);
        m_pGrid->SetRow(m_pGrid->GetActiveRow());
        m_pGrid->SetCol(m_nLineColumn);
        m_strLine = m_pGrid->GetText();
    }
    // Without a grid this puts the last exchanged line back into the edit.
    UpdateData(FALSE);
    SelectLineEdit();
}

void CGoToLineDlg::OnLineSetFocus() { SelectLineEdit(); }
