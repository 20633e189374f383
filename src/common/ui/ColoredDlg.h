// CColoredDlg: the base of the program's coloured dialogs. It paints the dialog face in the theme colour,
// colours its labels (plain labels pair A, framed labels pair B) and paints every owner-drawn push button
// that has no window object of its own with the shared button bitmaps.
#pragma once

#include "common/AppSettings.h"
#include "common/ui/ColoredButton.h"
#include "framework/Dialog.h"

class CColoredDlg : public CDialog {
public:
    CColoredDlg(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CColoredDlg() override;

    // Empty: every derived dialog calls it first from its own.
    void DoDataExchange(CDataExchange* pDX) override;
    // Edit, button and dialog colour requests get the dialog brush at once, without touching the DC.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CBrush m_brushDialog;
    CColoredButton m_painter;
    COLORREF m_crLabelText;
    COLORREF m_crLabelBack;
    CBrush m_brushLabel;
    COLORREF m_crFramedText;
    COLORREF m_crFramedBack;
    CBrush m_brushFramed;

    DECLARE_MESSAGE_MAP()
};

// The program icon as a window's big or small icon (ICON_BIG, ICON_SMALL): CAppSettings::SetDialogIcon.
inline void SetDialogIcon(CWnd* pWnd, WPARAM iconKind = ICON_SMALL) { CAppSettings::SetDialogIcon(pWnd, iconKind); }
