/*
 * Sets a window's outer size; a fixed-size top-level window is fixed again at that size less its
 * frame, because Qt's fixed size excludes the frame: 400 wide with 16 of frame becomes 384.
 */
#include "common/ui/WindowSize.h"

#include <QWidget>

#include <algorithm>

void SetWindowFrameSize(CWnd* pWnd, int cx, int cy)
{
    QWidget* w = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!w) return;
    if (w->isWindow() && w->minimumSize() == w->maximumSize()) {
        const QRect frame = w->frameGeometry(), geometry = w->geometry();
        w->setFixedSize(std::max(0, cx - (frame.width() - geometry.width())),
                        std::max(0, cy - (frame.height() - geometry.height())));
        return;
    }
    pWnd->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
