#include "viewer/GridHider.h"

#include "viewer/SpreadSheet.h"

BOOL CGridHider::Hide(QWidget* window)
{
    m_pWnd = window;
    if (!window || !window->parentWidget()) {
        m_pWnd = nullptr;
        return FALSE;
    }
    m_rect = window->geometry();
    window->setGeometry(-1000, -1000, 200, 200);
    return TRUE;
}

BOOL CGridHider::Hide(CSpreadSheet* grid) { return Hide(grid ? grid->GetWidget() : nullptr); }

BOOL CGridHider::Restore()
{
    QWidget* w = m_pWnd.data();
    if (!w) {
        m_pWnd = nullptr;
        return FALSE;
    }
    w->setGeometry(m_rect);
    w->repaint();
    m_pWnd = nullptr;
    return TRUE;
}
