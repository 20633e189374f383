// CColoredDialogBar: the dialog bars of the main frame. The bar tiles a bitmap over its face, colours its
// labels and edits, paints owner-drawn buttons nobody subclassed, passes its colour and size notifications
// on to the viewer that owns it, and sends the view hints the viewers leave pending in its idle update.
#pragma once

#include "common/ui/ColoredButton.h"
#include "common/ui/TileBitmap.h"
#include "framework/Frame.h"

class CViewer;

class CColoredDialogBar : public CDialogBar {
public:
    CColoredDialogBar();
    ~CColoredDialogBar() override;

    // Pending top-row hint, then pending current-row hint (flags cleared even without a target), then the
    // command update of the bar's controls.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnSize(UINT nType, int cx, int cy) override;

    BOOL m_bNoPainter = FALSE;
    CTileBitmap m_background;              // bitmap 163 at the first erase unless the owner loaded another
    CColoredButton m_painter;
    COLORREF m_crLabelText;
    COLORREF m_crLabelBack;
    CBrush m_brushLabel;
    COLORREF m_crFramedText;
    COLORREF m_crFramedBack;
    CBrush m_brushFramed;
    CViewer* m_pOwnerViewer = nullptr;

    // The calls a bar makes into the libraries above this one: the owner viewer's OnBarCtlColor and
    // OnBarSize (installed by the viewer library) and the main frame's SendTopRowHint and
    // SendCurrentRowHint (installed by the shell). A call not installed is skipped.
    struct Calls {
        void (*ownerCtlColor)(CViewer* pOwner, CDC* pDC, CWnd* pWnd, UINT nCtlColor) = nullptr;
        void (*ownerSize)(CViewer* pOwner, CColoredDialogBar* pBar, UINT nType, int cx, int cy) = nullptr;
        void (*sendTopRowHint)(CFrameWnd* pFrame) = nullptr;
        void (*sendCurrentRowHint)(CFrameWnd* pFrame) = nullptr;
    };
    static Calls s_calls;

private:
    void OwnerCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
};

constexpr UINT IDB_BAR_BACKGROUND = 163;
