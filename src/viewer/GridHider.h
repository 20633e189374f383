// CGridHider: parks a grid window off-screen while a viewer empties and refills it, and puts it back.
#pragma once

#include "framework/core/Object.h"
#include "framework/core/Types.h"

#include "framework/Wnd.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class CGridHider : public CObject {
public:
    CGridHider() = default;
    ~CGridHider() override { Restore(); }
    CGridHider(const CGridHider&) = delete;
    CGridHider& operator=(const CGridHider&) = delete;

    // Parks the window at (-1000, -1000), 200 x 200; FALSE (nothing parked) without a window or a parent.
    BOOL Hide(CWnd* window);
    BOOL Hide(QWidget* window);
    // Puts the parked window back where it was and repaints it; FALSE when nothing is parked.
    BOOL Restore();

    QPointer<QWidget> m_pWnd;   // the parked window, null when none
    QRect m_rect;               // its place in the parent's client coordinates before parking
};
