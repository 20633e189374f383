/*
 * Colours a dialog's face and controls and draws its owner-drawn buttons that have no window
 * object. WindowProc answers edit, button and dialog colour requests itself, so they do not reach
 * OnCtlColor, which is left to colour the statics. Brushes are created at first use and kept in
 * the dialog, and one painter object is lent to each plain button in turn.
 */
#include "common/ui/ColoredDlg.h"

#include "common/AppSettings.h"

BEGIN_MESSAGE_MAP(CColoredDlg, CDialog)
END_MESSAGE_MAP()

CColoredDlg::CColoredDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_crLabelText(theSettings.m_crThemeText), m_crLabelBack(theSettings.m_crTheme),
      m_crFramedText(theSettings.m_crControlText), m_crFramedBack(theSettings.m_crControlBack)
{
    m_painter.m_crLabel = RGB(0, 0, 0);
}

CColoredDlg::~CColoredDlg() = default;

void CColoredDlg::DoDataExchange(CDataExchange* pDX) {}

LRESULT CColoredDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        // The face shares m_crLabelBack with the unframed labels, so they blend in. Set that
        // colour before the first request, because an existing brush is not rebuilt.
        if (!m_brushDialog.GetSafeHandle()) m_brushDialog.CreateSolidBrush(m_crLabelBack);
        return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_brushDialog));
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

HBRUSH CColoredDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!pWnd || !pDC || nCtlColor != CTLCOLOR_STATIC) return hbr;
    // A static without border or sunken edge takes the label pair; a framed one falls through to
    // the framed pair.
    if (!(pWnd->GetStyle() & (WS_BORDER | SS_SUNKEN))) {
        pDC->SetTextColor(m_crLabelText);
        pDC->SetBkColor(m_crLabelBack);
        if (!m_brushLabel.GetSafeHandle()) m_brushLabel.CreateSolidBrush(m_crLabelBack);
        return m_brushLabel;
    }
    pDC->SetTextColor(m_crFramedText);
    pDC->SetBkColor(m_crFramedBack);
    if (!m_brushFramed.GetSafeHandle()) m_brushFramed.CreateSolidBrush(m_crFramedBack);
    return m_brushFramed;
}

void CColoredDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !lpDrawItemStruct->hwndItem) return;
    if (CWnd::FromHandlePermanent(lpDrawItemStruct->hwndItem)) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    if (lpDrawItemStruct->CtlType != ODT_BUTTON) return;
    // The painter holds the button's handle only during the draw and must be detached before it
    // can serve another.
    if (!m_painter.Attach(lpDrawItemStruct->hwndItem)) return;
    m_painter.DrawItem(lpDrawItemStruct);
    m_painter.Detach();
}
