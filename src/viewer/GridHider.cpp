/*
 * Moves a child widget out of sight and later puts it back at its saved geometry, holding it by a
 * QPointer so that one deleted in between is simply skipped.
 */
#include "viewer/GridHider.h"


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

BOOL CGridHider::Hide(CWnd* window) { return Hide(window ? window->GetSafeHwnd() : nullptr); }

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
