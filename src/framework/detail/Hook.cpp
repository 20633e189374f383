/*
 * Turns Qt input into Windows-style messages and drives idle processing from Qt's event loop.
 * AppFilter filters the application object, so a key or mouse press passes through eventFilter
 * before its widget sees it; MsgFromEvent makes an MSG of it, and a press claimed by
 * PreTranslateMessage is kept from the widget. The same filter restarts the idle counts on real
 * input. When the dispatcher is about to wait, AboutToBlock posts an idle event, which event()
 * turns into OnIdle or, while a modal scope is open, into WM_KICKIDLE for the topmost dialog.
 */
#include "framework/detail/Hook.h"

#include "framework/Dialog.h"
#include "framework/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace fw::detail {

namespace {
constexpr QEvent::Type kIdleEvent = static_cast<QEvent::Type>(QEvent::User + 0x3A1);
}

QString ToQ(LPCTSTR s) { return s ? QString::fromUtf8(s) : QString(); }
CString FromQ(const QString& s) { return CString(s.toUtf8().toStdString()); }

DWORD GetStyleBits(const QWidget* w) { return w ? w->property(kStyleProperty).toUInt() : 0; }
void SetStyleBits(QWidget* w, DWORD style)
{
    if (w) w->setProperty(kStyleProperty, static_cast<uint>(style));
}

// The search starts at the parent, so a widget is never its own root. It stops at the nearest
// marked ancestor or at the enclosing window, whichever comes first; a widget without a parent
// gives null.
QWidget* FindRoot(const QWidget* w)
{
    if (!w) return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->property(kRootProperty).toBool()) return p;
        if (p->isWindow()) return p;
    }
    return w->parentWidget();
}

// Letters, digits and function keys are contiguous in both sets, so an offset is enough: Key_C is
// Key_A + 2 and gives 'C'. Qt reports Shift+Tab as Key_Backtab, which maps to VK_TAB with the
// shift left to the modifiers. A result of 0 keeps the key out of PreTranslateMessage.
UINT VirtualKeyFromQt(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
    }
}

// hwnd is filled in before the event type is known, so the contents of pMsg count only when the
// result is TRUE.
BOOL MsgFromEvent(QObject* watched, QEvent* event, MSG* pMsg)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return FALSE;
    pMsg->hwnd = w;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const auto mods = ke->modifiers();
        pMsg->fModifiers = static_cast<BYTE>(((mods & Qt::ShiftModifier) ? FSHIFT : 0) |
                                             ((mods & Qt::ControlModifier) ? FCONTROL : 0) |
                                             ((mods & Qt::AltModifier) ? FALT : 0));
        pMsg->message = (mods & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        pMsg->wParam = VirtualKeyFromQt(ke->key());
        pMsg->lParam = MAKELPARAM(1, 0);
        return pMsg->wParam != 0;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* me = static_cast<QMouseEvent*>(event);
        pMsg->message = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
                        : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                           : WM_LBUTTONDOWN;
        // The position is relative to the watched widget. Each coordinate is cut to 16 bits, so -1
        // is stored as 65535 and has to be read back as a signed value.
        const QPoint p = me->position().toPoint();
        pMsg->lParam = MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
        const QPoint g = me->globalPosition().toPoint();
        pMsg->pt = POINT{g.x(), g.y()};
        return TRUE;
    }
    return FALSE;
}

// ======================================================================================================
// AppFilter
// ======================================================================================================

AppFilter& AppFilter::Instance()
{
    static AppFilter* instance = new AppFilter;   // lives as long as the process
    return *instance;
}

// The first call of Instance() must come after the application object exists. Without one neither
// the filter nor the idle connection is set up, and later calls do not try again.
AppFilter::AppFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { AboutToBlock(); });
    }
}

void AppFilter::RealMessage()
{
    m_nIdleCount = 0;
    m_bIdle = true;
    m_nKickCount = 0;
    m_bKick = true;
}

void AppFilter::PushModal(CDialog* pDlg)
{
    m_modal.push_back(pDlg);
    m_nKickCount = 0;
    m_bKick = true;
}

void AppFilter::PopModal()
{
    if (!m_modal.empty()) m_modal.pop_back();
}

void AppFilter::AboutToBlock()
{
    if (m_bPosted) return;
    // Only the top of the modal stack counts. A null entry, as for a message box, stops idle work
    // altogether, even if a dialog lies below it.
    const bool wanted = m_modal.empty() ? (m_bIdle && AfxGetApp()) : (m_modal.back() && m_bKick);
    if (!wanted) return;
    m_bPosted = true;
    QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority);
}

bool AppFilter::event(QEvent* e)
{
    if (e->type() != kIdleEvent) return QObject::event(e);
    // Cleared before the handlers run, so that an event loop nested inside OnIdle or WM_KICKIDLE
    // can post its own idle event.
    m_bPosted = false;
    if (!m_modal.empty()) {
        CDialog* dlg = m_modal.back();
        // The stack may have changed since the event was posted, hence the second check. A zero
        // answer ends the kicks until RealMessage or PushModal sets m_bKick again.
        if (dlg && m_bKick && dlg->m_hWnd)
            if (!dlg->SendMessage(WM_KICKIDLE, 0, m_nKickCount++)) m_bKick = false;
        return true;
    }
    if (m_bIdle) {
        CWinApp* app = AfxGetApp();
        if (!app || !app->OnIdle(m_nIdleCount++)) m_bIdle = false;
    }
    return true;
}

bool AppFilter::PreTranslate(QObject* watched, QEvent* event)
{
    MSG msg;
    if (!MsgFromEvent(watched, event, &msg)) return false;
    CWinApp* app = AfxGetApp();
    return app ? app->PreTranslateMessage(&msg) != FALSE : CWnd::WalkPreTranslateTree(&msg) != FALSE;
}

bool AppFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (m_nResending > 0) return false;
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
        if (event->spontaneous()) RealMessage();
        break;
    case QEvent::MouseMove:
        if (event->spontaneous()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // A move reported at an unchanged global position is not real input and must not
            // restart idle processing.
            if (p != m_lastMousePos) {
                m_lastMousePos = p;
                RealMessage();
            }
        }
        return false;
    default:
        break;
    }
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (focus ? w != focus : !w->isWindow())) return false;   // the first receiver only
        if (type == QEvent::KeyPress && m_pSwallowKey == event) {
            m_pSwallowKey = nullptr;
            return true;
        }
        if (type == QEvent::KeyPress && m_swallowKey != 0) {
            // Key and timestamp together identify the press that belongs to a claimed shortcut
            // override. A press that differs in either is handled normally, and the record is
            // dropped in both cases.
            const bool same = m_swallowKey == ke->key() && m_swallowTime == ke->timestamp();
            m_swallowKey = 0;
            if (same) return true;
        }
        if (ke->key() == Qt::Key_unknown || VirtualKeyFromQt(ke->key()) == 0) return false;
        if (type == QEvent::KeyPress && ke->isAutoRepeat() == false && m_swallowKey != 0) m_swallowKey = 0;
        if (PreTranslate(watched, event)) {
            // Accepting a shortcut override makes Qt skip its shortcuts and deliver the key as a
            // press. That press is therefore remembered below and swallowed when it arrives, or
            // the key would act twice.
            event->accept();
            if (type == QEvent::ShortcutOverride) {
                // the key press that follows has been dealt with
                m_swallowKey = ke->key();
                m_swallowTime = ke->timestamp();
            }
            return true;
        }
        return false;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (!qobject_cast<QWidget*>(watched)) return false;
        if (PreTranslate(watched, event)) {
            event->accept();
            return true;
        }
    }
    return false;
}

}  // namespace fw::detail
