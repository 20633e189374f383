/*
 * Maps a window-message API onto Qt widgets. A CWnd is tied to a QWidget through m_hWnd and the
 * Permanent map; for a widget without such an object, FromHandle makes a wrapper that the
 * Temporary map keeps. InstallHook puts a WndHook on the widget as event filter, which turns Qt
 * events into SendMessage calls; WindowProc hands them to the On... handlers, and a handler that
 * calls Default() reaches DefWindowProc, which can pass the pending Qt event on to the widget.
 * Attaching comes before hooking, and destruction runs WM_DESTROY, Detach, then PostNcDestroy,
 * after which the object may be gone.
 */
#include "framework/Wnd.h"

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Frame.h"
#include "framework/Menu.h"
#include "framework/WinApp.h"
#include "framework/detail/Controls_p.h"
#include "framework/detail/Gdi_p.h"
#include "framework/detail/Hook.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

#include <cstring>
#include <unordered_map>

using namespace fw::detail;

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const HWND HWND_TOP = nullptr;
// This and the next value are markers, not widgets. SetWindowPos compares against them before it
// treats the handle as a real window, so they must not be dereferenced.
const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

namespace {

// Attach enters a widget here and refuses one that is already present, so a widget has at most one
// permanent object. Detach and the destructor take the entry out again.
std::unordered_map<const QWidget*, CWnd*>& Permanent()
{
    // Left allocated on purpose: a CWnd with static lifetime may be destructed during program exit
    // and still has to find the map.
    static auto* map = new std::unordered_map<const QWidget*, CWnd*>;   // never destroyed
    return *map;
}

// Owns the wrappers that FromHandle makes. A wrapper stays until its widget is destroyed, so
// repeated lookups of the same widget give the same pointer.
std::unordered_map<const QWidget*, std::unique_ptr<CWnd>>& Temporary()
{
    static auto* map = new std::unordered_map<const QWidget*, std::unique_ptr<CWnd>>;   // never destroyed
    return *map;
}

// Destroyed windows are deleted through deleteLater, so the QWidget still exists for a while after
// its window is gone. The property marks that interval, and callers treat such a widget like a
// null handle.
bool IsDead(const QWidget* w) { return !w || w->property(kDeadProperty).toBool(); }

// The descendants of w that belong to its window (not to nested top-level windows), depth first.
template <class F>
void ForEachControl(QWidget* w, F&& f)
{
    // Iterates the live child list, so the callback must not create, delete or restack children.
    // Callers that run handlers collect the widgets first and act afterwards.
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || qobject_cast<QMenuBar*>(c)) continue;
        f(c);
        // A nested root is reported itself, but its controls belong to it and are not visited.
        // Looking up an ID in the outer window therefore cannot hit a control inside an embedded
        // template.
        if (!c->property(kRootProperty).toBool()) ForEachControl(c, f);
    }
}

// Every descendant widget of w's window (nested top-level windows excluded), depth first.
template <class F>
void ForEachDescendant(QWidget* w, F&& f)
{
    // Unlike ForEachControl this also enters nested roots and includes menu bars, since
    // DestroyWindow has to reach every widget that goes down with the window.
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow()) continue;
        f(c);
        ForEachDescendant(c, f);
    }
}

// The top-level windows owned by w or by any of its children.
void CollectOwnedWindows(QWidget* w, std::vector<QPointer<QWidget>>& out)
{
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c) continue;
        // An owned window is listed but not searched: what it owns in turn is handled when
        // DestroyWindow runs on it.
        if (c->isWindow()) out.emplace_back(c);
        else CollectOwnedWindows(c, out);
    }
}

// Builds the wParam of the mouse messages from the state after the event. On a left release with
// Shift held, Qt no longer reports the left button, so the result is just MK_SHIFT.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

}  // namespace

// ======================================================================================================
// WndHook
// ======================================================================================================

namespace fw::detail {

WndHook::WndHook(CWnd* pWnd, QWidget* widget) : m_pWnd(pWnd), m_widget(widget)
{
    // Covers a widget that dies without DestroyWindow, for example because Qt deletes its parent.
    // After DestroyWindow this does not fire, since Detach has already deleted the hook and with
    // it the connection.
    m_destroyed = QObject::connect(widget, &QObject::destroyed, this, [this] {
        // The pointer is copied to a local because the hook that holds the capture may be deleted
        // inside the call.
        CWnd* p = m_pWnd;
        p->WidgetDestroyed(TRUE);   // may delete p and this hook
    });
}

WndHook::~WndHook()
{
    // The connection is cut first so that a widget destroyed later cannot call back into a hook
    // that no longer exists.
    QObject::disconnect(m_destroyed);
    if (m_widget) m_widget->removeEventFilter(this);
    if (m_viewport) m_viewport->removeEventFilter(this);
}

// For a scroll area the client area is the viewport, for other widgets the widget itself. Paint
// and mouse events count only on this widget, while size, focus and key events count only on
// m_widget.
QWidget* WndHook::ClientWidget() const { return m_viewport ? m_viewport.data() : m_widget.data(); }

int WndHook::StartTimer(UINT_PTR nIDEvent, UINT nElapse)
{
    // Starting an ID that is already running replaces its timer instead of adding a second one, so
    // an ID has at most one entry in m_timers.
    StopTimer(nIDEvent);
    // An interval of 0 is raised to 1 ms, because a Qt timer of 0 would fire on every pass of the
    // event loop.
    const int qtId = startTimer(static_cast<int>(std::max<UINT>(nElapse, 1)));
    if (qtId == 0) return 0;
    // The map goes from the Qt timer id to the caller's ID: timerEvent receives the Qt id and has
    // to report the caller's.
    m_timers[qtId] = nIDEvent;
    return qtId;
}

BOOL WndHook::StopTimer(UINT_PTR nIDEvent)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second == nIDEvent) {
            killTimer(it->first);
            m_timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void WndHook::timerEvent(QTimerEvent* event)
{
    // A tick whose timer is no longer in the map is dropped.
    auto it = m_timers.find(event->timerId());
    if (it == m_timers.end()) return;
    AppFilter::Instance().RealMessage();
    // This must stay the last statement: the handler may kill the timer, which invalidates the
    // iterator, or destroy the window and this hook with it.
    m_pWnd->SendMessage(WM_TIMER, it->second, 0);
}

// Gives the widget the Qt event that is being handled. The processed flag limits this to once per
// event, so a handler that calls Default() twice does not make the widget type or click twice.
void WndHook::ProcessNatively(Current& c)
{
    if (c.processed) return;
    c.processed = true;
    // While this counter is above zero, eventFilter lets the event on top of m_current through to
    // the widget. Without it, the resent event would come back to Dispatch and recurse.
    ++AppFilter::Instance().m_nResending;
    QPointer<QObject> guard(c.target);
    QCoreApplication::sendEvent(c.target, c.event);
    --AppFilter::Instance().m_nResending;
}

// Called by DefWindowProc for paint, key and mouse messages. The top of m_current is the Qt event
// behind the message; a message the program sent by itself, with no event pending, has nothing to
// pass on and gives 0.
LRESULT WndHook::DefaultProcessing(UINT message)
{
    if (m_current.empty()) return 0;
    Current& c = m_current.back();
    // One Qt key press stands for both WM_KEYDOWN and WM_CHAR. Passing it on now would let the
    // widget insert the text before OnChar could refuse it, so only the wish is recorded and
    // Dispatch acts on it.
    if (c.keyPhase && message == WM_KEYDOWN) {
        c.keyDefaulted = true;   // decided once WM_CHAR (or its absence) is known
        return 0;
    }
    ProcessNatively(c);
    return 0;
}

bool WndHook::eventFilter(QObject* watched, QEvent* event)
{
    // Compares the event itself and not just the counter: other events that the widget raises
    // while it processes this one must still become messages.
    if (AppFilter::Instance().m_nResending > 0 && !m_current.empty() && m_current.back().event == event)
        return false;   // Default(): the widget processes it
    if (watched != m_widget && watched != m_viewport) return false;
    return Dispatch(watched, event);
}

// Translates one Qt event into messages. Returning false lets Qt process the event as well, which
// suits plain notifications such as size and focus. Returning true ends it here, so for paint, key
// and mouse events the widget acts only if a handler went through Default().
bool WndHook::Dispatch(QObject* target, QEvent* event)
{
    QWidget* w = m_widget;
    if (!w || IsDead(w)) return false;
    // the window object (and this hook with it) may go while a message is handled
    const std::weak_ptr<int> alive = m_pAlive;
    const bool isClient = target == ClientWidget();
    CWnd* pWnd = m_pWnd;

    switch (event->type()) {
    case QEvent::Resize: {
        if (target != w) return false;
        // The menu bar is stretched to the new width before the handler runs, so OnSize finds the
        // bar in place.
        pWnd->LayoutMenuBar();
        CRect rc;
        pWnd->GetClientRect(&rc);
        const UINT type = w->isMinimized() ? SIZE_MINIMIZED : w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        pWnd->SendMessage(WM_SIZE, type, MAKELPARAM(rc.Width(), rc.Height()));
        return false;
    }
    case QEvent::Move: {
        if (target != w) return false;
        CPoint pt(0, 0);
        // A top-level window reports the screen position of its client corner, a child its
        // position in the parent's client area. With a parent menu bar 22 pixels high, a child at
        // Qt position (10, 50) reports (10, 28), the inverse of what MoveWindow adds.
        if (w->isWindow()) pWnd->ClientToScreen(&pt);
        else {
            pt = CPoint(w->x(), w->y());
            if (CWnd* parent = CWnd::FromHandlePermanent(w->parentWidget()))
                pt.Offset(-parent->ClientOrigin().x(), -parent->ClientOrigin().y());
        }
        pWnd->SendMessage(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        return false;
    }
    case QEvent::Close: {
        if (target != w) return false;
        // Qt must not close the window by itself. The request goes through WM_SYSCOMMAND, WM_CLOSE
        // and then DestroyWindow, and a handler at either message can stop it by not calling
        // Default().
        event->ignore();
        QPointer<QWidget> guard(w);
        pWnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (target != w || !w->isWindow()) return false;
        pWnd->SendMessage(WM_ACTIVATE, MAKEWPARAM(event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE,
                                                  w->isMinimized() ? 1 : 0), 0);
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (target != w) return false;
        pWnd->SendMessage(event->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
        return false;
    case QEvent::Paint: {
        if (!isClient) return false;
        auto* pe = static_cast<QPaintEvent*>(event);
        // The background is erased in a block of its own, so that the painter has ended before
        // WM_PAINT. Qt allows only one active painter on a widget at a time, and the paint handler
        // or the widget will open another.
        QWidget* client = ClientWidget();
        {
            QPainter painter(client);
            // Moves the origin below the menu bar, so that drawing at (0, 0) matches the
            // coordinates of GetClientRect.
            painter.translate(pWnd->ClientOrigin());
            FwDC dc(&painter, client);
            pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        }
        m_current.push_back({target, event});
        // Saved and restored because a handler can cause another widget to paint, for instance
        // through UpdateWindow, while this paint is still running.
        QPaintEvent* outer = FwDC::s_pPaintEvent;
        FwDC::s_pPaintEvent = pe;
        pWnd->SendMessage(WM_PAINT, 0, 0);
        FwDC::s_pPaintEvent = outer;
        // After the handler the hook itself may be deleted; m_current may be touched only while
        // the token says the window object still lives.
        if (!alive.expired() && !m_current.empty()) m_current.pop_back();
        return true;
    }
    case QEvent::KeyPress: {
        if (target != w) return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        const UINT vk = VirtualKeyFromQt(ke->key());
        // The low word is the repeat count: 1 for a first press, 2 for an auto-repeat. OnKeyDown
        // and OnChar receive it as their second argument.
        const LPARAM flags = MAKELPARAM(ke->isAutoRepeat() ? 2 : 1, 0);
        QPointer<QWidget> guard(w);
        event->accept();
        // The third member opens the key phase, in which DefaultProcessing postpones WM_KEYDOWN
        // rather than passing it to the widget.
        m_current.push_back({target, event, true});
        const size_t depth = m_current.size();
        // With Alt held the message is WM_SYSKEYDOWN, which DefaultProcessing does not postpone:
        // Default() gives the event to the widget at once, and no WM_CHAR follows.
        pWnd->SendMessage(ke->modifiers() & Qt::AltModifier ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags);
        // The handler may have destroyed the window. A different stack depth means the top entry
        // is no longer the one pushed here, so it is left alone.
        if (alive.expired() || !guard || m_current.size() != depth) return true;
        m_current.back().keyPhase = false;
        // Set only if the handler called Default(). An OnKeyDown that swallows the key thereby
        // suppresses its WM_CHAR too.
        if (m_current.back().keyDefaulted) {
            const QString text = ke->text();
            const UINT ch = text.isEmpty() ? 0 : text.at(0).unicode();
            // of the control characters only Backspace, Tab, Enter and Escape give a character message
            // (Delete's text is 0x7F)
            const bool isChar = ch >= 0x20 ? ch != 0x7F : ch == '\b' || ch == '\t' || ch == '\r' || ch == 0x1B;
            // Typing "a" sends WM_CHAR 0x61, and the widget gets the key if OnChar calls
            // Default(). An arrow key has no text, and Ctrl or Alt combinations are excluded, so
            // these go straight to the widget without a character message.
            if (isChar && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                pWnd->SendMessage(WM_CHAR, ch, flags);
            else
                ProcessNatively(m_current.back());
        }
        if (!alive.expired() && guard && m_current.size() == depth) m_current.pop_back();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (!isClient) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        UINT msg = WM_MOUSEMOVE;
        const bool left = me->button() == Qt::LeftButton, right = me->button() == Qt::RightButton;
        if (event->type() == QEvent::MouseButtonPress) msg = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
        else if (event->type() == QEvent::MouseButtonRelease) msg = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP;
        else if (event->type() == QEvent::MouseButtonDblClick) {
            // Only the left button has a double-click message here. Other double clicks, and the
            // middle button below, are left to Qt.
            if (!left) return false;
            msg = WM_LBUTTONDBLCLK;
        }
        if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) return false;
        const QPoint origin = pWnd->ClientOrigin();
        // Positions are relative to the client origin, so a click on the menu bar's height would
        // give a negative y. They are packed as 16-bit words, and WindowProc restores the sign.
        const QPoint p = me->position().toPoint() - origin;
        QPointer<QWidget> guard(w);
        // Accepted up front so that Qt does not offer the same click to the parent widget when the
        // handler does nothing with it.
        event->accept();
        m_current.push_back({target, event});
        const size_t depth = m_current.size();
        pWnd->SendMessage(msg, MouseFlags(me->buttons(), me->modifiers()),
                          MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
        if (!alive.expired() && guard && m_current.size() == depth) m_current.pop_back();
        return true;
    }
    default:
        return false;
    }
}

}  // namespace fw::detail

// ======================================================================================================
// CWnd: handles
// ======================================================================================================

CWnd::CWnd() = default;

// An object deleted while its window still exists takes the window with it. No WM_DESTROY or
// PostNcDestroy is sent from here; code that needs them has to call DestroyWindow first.
CWnd::~CWnd()
{
    if (m_hWnd) {
        QWidget* w = m_hWnd;
        // Read before anything is undone: a widget already marked dead has its deletion arranged
        // elsewhere and must not be scheduled again.
        const bool owned = !IsDead(w);
        RemoveHook();
        Permanent().erase(w);
        m_hWnd = nullptr;
        if (owned) {
            w->setProperty(kDeadProperty, true);
            w->hide();
            w->deleteLater();
        }
    }
}

// Finds only objects bound with Attach, never a wrapper. Use it to ask whether real class code
// stands behind a widget; FromHandle also creates wrappers.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd) return nullptr;
    auto it = Permanent().find(hWnd);
    return it == Permanent().end() ? nullptr : it->second;
}

// Gives an object for any non-null widget: the permanent one if there is one, otherwise a wrapper
// that is made on first use. The wrapper is owned by the Temporary map, so callers must not delete
// it.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd)) return p;
    auto& temps = Temporary();
    auto it = temps.find(hWnd);
    if (it != temps.end()) return it->second.get();
    std::unique_ptr<CWnd> wrapper(MakeControlWrapper(hWnd));
    // Set directly and not through Attach, so the wrapper stays out of the Permanent map and the
    // widget can still be subclassed later.
    wrapper->m_hWnd = hWnd;
    CWnd* p = wrapper.get();
    temps.emplace(hWnd, std::move(wrapper));
    QObject::connect(hWnd, &QObject::destroyed, [hWnd] {
        auto& t = Temporary();
        auto found = t.find(hWnd);
        if (found != t.end()) {
            // Cleared before the erase, because the erase runs the CWnd destructor, which would
            // otherwise hide and delete a widget that is already being destroyed.
            found->second->m_hWnd = nullptr;
            t.erase(found);
        }
    });
    return p;
}

// Fails on a null handle, on an object that already has a window and on a widget that already has
// a permanent object. It installs no hook, so events become messages only after SubclassWindow or
// InstallHook.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew)) return FALSE;
    m_hWnd = hWndNew;
    Permanent()[hWndNew] = this;
    return TRUE;
}

// Separates the object from its widget without destroying the widget, which stays with the caller.
// The hook goes too, and the timers it was running go with it.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (!h) return nullptr;
    RemoveHook();
    auto it = Permanent().find(h);
    // The owner is compared because a temporary wrapper may be detached as well, and it must not
    // remove the entry of the widget's real object.
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    m_hWnd = nullptr;
    return h;
}

void CWnd::InstallHook()
{
    if (m_pHook || !m_hWnd) return;
    AppFilter::Instance();
    m_pHook = std::make_unique<WndHook>(this, m_hWnd);
    m_hWnd->installEventFilter(m_pHook.get());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_hWnd)) {
        m_pHook->SetViewport(area->viewport());
        // In a scroll area, painting and mouse input arrive at the viewport and not at the area,
        // so both need the filter.
        area->viewport()->installEventFilter(m_pHook.get());
        area->viewport()->setMouseTracking(true);
    } else {
        // Without tracking, Qt reports mouse moves only while a button is held, and OnMouseMove
        // would miss plain hovering.
        m_hWnd->setMouseTracking(true);
    }
}

void CWnd::RemoveHook() { m_pHook.reset(); }

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd)) return FALSE;
    InstallHook();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent) return FALSE;
    CWnd* pCtrl = pParent->GetDlgItem(static_cast<int>(nID));
    // GetDlgItem typically yields a temporary wrapper here, and only its handle is used. If the
    // control already has a permanent object, Attach refuses and the result is FALSE.
    return pCtrl ? SubclassWindow(pCtrl->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

QWidget* CWnd::GetClientWidget() const
{
    if (!m_hWnd) return nullptr;
    // The hook knows the viewport it was given; without a hook the widget type is examined to
    // reach the same answer.
    if (m_pHook) return m_pHook->ClientWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_hWnd)) return area->viewport();
    return m_hWnd;
}

// Unbinds the object when its widget goes away from outside: from the destroyed signal, or from a
// parent's DestroyWindow. The flag stops it from running inside this object's own destruction.
void CWnd::WidgetDestroyed(BOOL bRunHandlers)
{
    if (m_bInDestroy || !m_hWnd) return;
    m_bInDestroy = TRUE;
    if (bRunHandlers && m_pHook) SendMessage(WM_DESTROY, 0, 0);
    // Remembered because Detach deletes the hook, while PostNcDestroy is still owed afterwards. An
    // object that was merely attached gets neither WM_DESTROY nor PostNcDestroy.
    const bool hooked = m_pHook != nullptr;
    Detach();
    // Reset so that the same object can be given a new window, and done before PostNcDestroy,
    // which may delete the object.
    m_bInDestroy = FALSE;
    if (bRunHandlers && hooked) PostNcDestroy();   // may delete this
}

// ======================================================================================================
// creation and destruction
// ======================================================================================================

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext)
{
    // RECT holds edges while CreateEx takes a size: left 10 and right 110 give a width of 100. The
    // child ID travels in the menu argument, and CreateEx reads it back from there.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

// Creates the widget, binds it, places it, sends WM_CREATE and only then shows it. Fails if the
// object already has a window, if PreCreateWindow refuses or if a child has no parent.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x, cs.y = y, cs.cx = nWidth, cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    // The override may change cs, so the code below reads position, parent, title and style from
    // cs and not from the arguments.
    if (!PreCreateWindow(cs)) return FALSE;
    dwStyle = static_cast<DWORD>(cs.style);

    QWidget* w = nullptr;
    if (dwStyle & WS_CHILD) {
        if (!cs.hwndParent) return FALSE;
        w = new QWidget(cs.hwndParent);
        w->setProperty(kIdProperty, static_cast<int>(reinterpret_cast<UINT_PTR>(cs.hMenu)));
    } else {
        Qt::WindowFlags flags = Qt::Window;
        if (dwStyle & WS_POPUP) flags = Qt::Tool | Qt::FramelessWindowHint;
        if (cs.dwExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        // The owner is widened to its top-level window, so that a dialog opened from a control
        // belongs to the whole window.
        w = new QWidget(cs.hwndParent ? cs.hwndParent->window() : nullptr, flags);
    }
    // These four bits are not stored: GetStyle works out visible, disabled and child from the
    // widget, and popup has already been turned into window flags.
    SetStyleBits(w, dwStyle & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_POPUP));
    if (cs.lpszName) w->setWindowTitle(ToQ(cs.lpszName));
    // Bound and hooked before WM_CREATE, so that OnCreate can use m_hWnd and create child
    // controls.
    SubclassWindow(w);
    // CW_USEDEFAULT in either dimension skips the whole call, position included, and leaves the
    // placement to Qt.
    if (cs.cx != CW_USEDEFAULT && cs.cy != CW_USEDEFAULT) MoveWindow(cs.x, cs.y, cs.cx, cs.cy, FALSE);
    // OnCreate refuses the window by returning -1. DestroyWindow then runs the normal teardown,
    // including WM_DESTROY.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == static_cast<LRESULT>(-1)) {
        DestroyWindow();
        return FALSE;
    }
    if (dwStyle & WS_DISABLED) w->setEnabled(false);
    // The handlers run by WM_CREATE may have destroyed the window, which is why m_hWnd is tested
    // again here and in the result.
    if (m_hWnd && (dwStyle & WS_VISIBLE)) ShowWindow((dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return m_hWnd != nullptr;
}

// Returns FALSE without a window or when called again from within its own destruction, for example
// from OnDestroy. Otherwise the order is owned windows, WM_DESTROY, controls, Detach, deletion of
// the widget and PostNcDestroy.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd || m_bInDestroy) return FALSE;
    QPointer<QWidget> w = m_hWnd;
    const std::weak_ptr<int> alive = m_pAlive;
    // owned windows go first
    std::vector<QPointer<QWidget>> owned;
    CollectOwnedWindows(w, owned);
    for (const auto& o : owned)
        if (o && !IsDead(o))
            if (CWnd* p = FromHandlePermanent(o)) p->DestroyWindow();
    // Handlers of the owned windows may have destroyed or deleted this one meanwhile. In that case
    // the work is already done.
    if (alive.expired() || !w || !m_hWnd) return TRUE;
    // Marked before the handlers run: from here on Dispatch ignores events for the widget, and
    // posted messages for it are dropped.
    w->setProperty(kDeadProperty, true);
    m_bInDestroy = TRUE;
    const bool hooked = m_pHook != nullptr;
    if (hooked) SendMessage(WM_DESTROY, 0, 0);
    // the controls' objects see their windows go before this one does
    std::vector<QPointer<QWidget>> children;
    ForEachDescendant(w, [&](QWidget* c) { children.emplace_back(c); });
    // The list is depth first with parents ahead of their children, so walking it backwards
    // reaches the innermost controls first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A handler may have deleted some of the collected widgets; their QPointer is null by now.
        if (!*it) continue;
        (*it)->setProperty(kDeadProperty, true);
        if (CWnd* p = FromHandlePermanent(*it)) p->WidgetDestroyed(TRUE);
    }
    Detach();
    m_bInDestroy = FALSE;
    if (w) {
        w->hide();
        // Deleted later and not at once, because this call may come from an event handler of that
        // very widget.
        w->deleteLater();
    }
    if (hooked) PostNcDestroy();   // may delete this
    return TRUE;
}

// ======================================================================================================
// family and identity
// ======================================================================================================

int CWnd::GetDlgCtrlID() const { return m_hWnd ? m_hWnd->property(kIdProperty).toInt() : 0; }

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = GetDlgCtrlID();
    if (m_hWnd) m_hWnd->setProperty(kIdProperty, nID);
    return old;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // Zero is refused since a widget with no ID property reads as 0 and would match by accident.
    if (!m_hWnd || nID == 0) return nullptr;
    QWidget* found = nullptr;
    ForEachControl(m_hWnd, [&](QWidget* c) {
        // The first match in depth-first order wins, so duplicate IDs resolve to the earliest
        // control. Widgets marked dead are passed over.
        if (!found && !IsDead(c) && c->property(kIdProperty).toInt() == nID) found = c;
    });
    return FromHandle(found);
}

CWnd* CWnd::GetParent() const
{
    if (!m_hWnd) return nullptr;
    // A top-level window answers with the owner set in m_pOwner, or else with the object of its Qt
    // parent. A control answers with what FindRoot gives, which need not be its direct Qt parent.
    if (m_hWnd->isWindow()) return m_pOwner ? m_pOwner : FromHandle(m_hWnd->parentWidget());
    return FromHandle(FindRoot(m_hWnd));
}

CWnd* CWnd::GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }

CWnd* CWnd::GetTopLevelParent() const { return m_hWnd ? FromHandle(m_hWnd->window()) : nullptr; }

CFrameWnd* CWnd::GetParentFrame() const
{
    if (!m_hWnd) return nullptr;
    // The search starts at the parent, so a frame does not return itself, and it runs on through
    // owner windows: a dialog finds the frame that owns it.
    for (QWidget* w = m_hWnd->parentWidget(); w; w = w->parentWidget()) {
        if (auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(w))) return f;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    // Qt's isAncestorOf stays within one window, so an owned dialog does not count as a child. A
    // window is not its own child either.
    return pWnd && pWnd->m_hWnd && m_hWnd && pWnd->m_hWnd != m_hWnd && m_hWnd->isAncestorOf(pWnd->m_hWnd);
}

CWnd* CWnd::GetFocus() { return FromHandle(QApplication::focusWidget()); }

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (m_hWnd) {
        if (m_hWnd->isWindow()) {
            m_hWnd->activateWindow();
            // Activating a window puts the focus back on the control that last had it, and on the
            // window itself only if there is none.
            if (QWidget* f = m_hWnd->focusWidget()) f->setFocus(Qt::OtherFocusReason);
            else m_hWnd->setFocus(Qt::OtherFocusReason);
        } else {
            m_hWnd->setFocus(Qt::OtherFocusReason);
        }
    }
    return old;
}

CWnd* CWnd::GetActiveWindow() { return FromHandle(QApplication::activeWindow()); }

CWnd* CWnd::GetDesktopWindow()
{
    // An object without a widget. Calls on it take their no-window path; GetWindowRect, for
    // instance, gives an empty rectangle.
    static CWnd desktop;
    return &desktop;
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    if (m_hWnd) {
        m_hWnd->window()->raise();
        m_hWnd->window()->activateWindow();
    }
    return old;
}

BOOL CWnd::SetForegroundWindow()
{
    SetActiveWindow();
    return m_hWnd != nullptr;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    if (!pWndCtl || !pWndCtl->m_hWnd) return nullptr;
    QWidget* w = pWndCtl->m_hWnd;
    QWidget* start = w;
    do {
        // Qt's focus chain is a ring over the whole window. The loop steps along it until it meets
        // an enabled, visible widget inside this window that accepts Tab, or is back at the start,
        // which means there is no other candidate.
        w = bPrevious ? w->previousInFocusChain() : w->nextInFocusChain();
    } while (w && w != start && !(w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
                                  m_hWnd->isAncestorOf(w)));
    return w == start ? nullptr : FromHandle(w);
}

DWORD CWnd::GetStyle() const
{
    if (!m_hWnd) return 0;
    DWORD s = GetStyleBits(m_hWnd);
    if (!m_hWnd->isHidden()) s |= WS_VISIBLE;
    // Tests the widget's own disabled state. isEnabled() would also be false for a control that is
    // merely inside a disabled parent.
    if (m_hWnd->testAttribute(Qt::WA_ForceDisabled)) s |= WS_DISABLED;
    if (!m_hWnd->isWindow()) s |= WS_CHILD;
    return s;
}

DWORD CWnd::GetExStyle() const
{
    if (!m_hWnd) return 0;
    return (m_hWnd->windowFlags() & Qt::WindowStaysOnTopHint) ? WS_EX_TOPMOST : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!m_hWnd) return FALSE;
    const DWORD old = GetStyleBits(m_hWnd);
    const DWORD now = (old & ~dwRemove) | dwAdd;
    // Visibility and enabling are kept in the widget itself and not in the stored bits, so they
    // are filtered out here and applied by the two lines below. If a bit is both removed and
    // added, adding wins.
    SetStyleBits(m_hWnd, now & ~(WS_VISIBLE | WS_DISABLED));
    if ((dwAdd & WS_VISIBLE) || (dwRemove & WS_VISIBLE)) m_hWnd->setVisible(dwAdd & WS_VISIBLE);
    if ((dwAdd & WS_DISABLED) || (dwRemove & WS_DISABLED)) m_hWnd->setEnabled(!(dwAdd & WS_DISABLED));
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd); edit && ((dwAdd | dwRemove) & ES_READONLY))
        edit->setReadOnly(now & ES_READONLY);
    m_hWnd->update();
    return old != now;
}

// ======================================================================================================
// text
// ======================================================================================================

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // A null text is sent as an empty string, so handlers of WM_SETTEXT receive a valid pointer.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = m_hWnd ? FromQ(WidgetText(m_hWnd)) : CString();
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (!lpszStringBuf || nMaxCount <= 0) return 0;
    CString s;
    GetWindowText(s);
    // One place is kept for the terminating zero: with nMaxCount 4, "Hello" copies "Hel" and
    // returns 3.
    const int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpszStringBuf, s.GetString(), static_cast<size_t>(n));
    lpszStringBuf[n] = 0;
    return n;
}

int CWnd::GetWindowTextLength() const
{
    CString s;
    GetWindowText(s);
    return s.GetLength();
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* p = GetDlgItem(nID)) p->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* p = GetDlgItem(nID)) p->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    if (CWnd* p = GetDlgItem(nID)) return p->GetWindowText(lpStr, nMaxCount);
    // A missing control still leaves a valid empty string in the buffer, as long as it has room
    // for one character.
    if (lpStr && nMaxCount > 0) lpStr[0] = 0;
    return 0;
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    bool ok = false;
    // The whole trimmed text must be a number: "12" gives 12, while "12abc" and empty text give 0.
    // Only lpTrans tells those failures from a real 0.
    const long long v = s.IsEmpty() ? 0 : QByteArray(s.GetString()).toLongLong(&ok);
    if (lpTrans) *lpTrans = ok && (bSigned || v >= 0);
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    if (bSigned) s.Format("%d", static_cast<int>(nValue));
    else s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    if (CWnd* p = GetDlgItem(nIDButton)) p->SendMessage(BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* p = GetDlgItem(nIDButton);
    return p ? static_cast<UINT>(p->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Every ID in the range is set, not just the chosen one, so the others are cleared. IDs with
    // no control are skipped, and a choice outside the range clears the whole group.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) CheckDlgButton(id, id == nIDCheckButton ? 1 : 0);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id)) return id;
    // Zero means that no button is checked; it cannot be mistaken for a control, because
    // GetDlgItem does not accept ID 0.
    return 0;
}

// ======================================================================================================
// showing and placing
// ======================================================================================================

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd) return FALSE;
    QWidget* w = m_hWnd;
    // isHidden() reports the window's own show state, so a child that was shown counts as visible
    // even while its parent is hidden.
    const BOOL wasVisible = !w->isHidden();
    const bool top = w->isWindow();
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_SHOWMINNOACTIVE:
        // The attribute is set just for this one call and taken back afterwards, so that later
        // calls activate the window normally.
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        if (nCmdShow == SW_SHOWMINNOACTIVE) w->showMinimized();
        else w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case SW_SHOWMAXIMIZED:
        if (top) w->showMaximized();
        else w->show();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        if (top) w->showMinimized();
        else w->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (top) w->showNormal();
        else w->show();
        if (top) w->activateWindow();
        break;
    default:
        w->show();
        if (top) w->activateWindow();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && !IsDead(m_hWnd) && m_hWnd->isVisible(); }

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_hWnd) return FALSE;
    // The return value is the previous state: TRUE if the window was disabled before. The flag is
    // the widget's own, not one inherited from its parent.
    const BOOL wasDisabled = m_hWnd->testAttribute(Qt::WA_ForceDisabled);
    m_hWnd->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->isEnabled(); }
BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_hWnd && m_hWnd->isMaximized(); }

// The Qt widget includes its menu bar but the client area starts below it. The code that converts
// between client and widget coordinates goes through this offset, which is (0, 0) for children and
// for windows without a menu.
QPoint CWnd::ClientOrigin() const
{
    if (m_pMenu && m_hWnd && m_hWnd->isWindow()) {
        if (QMenuBar* bar = m_hWnd->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            return QPoint(0, bar->sizeHint().height());
    }
    return QPoint(0, 0);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!lpRect) return;
    if (!m_hWnd) {
        *lpRect = RECT{};
        return;
    }
    QRect r;
    // frameGeometry includes the title bar and borders. The edges below are computed as left plus
    // width because QRect::right() is one less than that.
    if (m_hWnd->isWindow()) r = m_hWnd->frameGeometry();
    else r = QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
    *lpRect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect) return;
    QWidget* c = GetClientWidget();
    if (!c) {
        *lpRect = RECT{};
        return;
    }
    const QPoint o = ClientOrigin();
    *lpRect = CRect(0, 0, c->width(), std::max(0, c->height() - o.y()));
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    QWidget* c = GetClientWidget();
    if (!c || !lpPoint) return;
    // The origin is added before mapping and subtracted after it in ScreenToClient, so the two
    // functions undo each other.
    const QPoint p = c->mapToGlobal(QPoint(lpPoint->x, lpPoint->y) + ClientOrigin());
    lpPoint->x = p.x(), lpPoint->y = p.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!lpRect) return;
    CPoint tl(lpRect->left, lpRect->top), br(lpRect->right, lpRect->bottom);
    ClientToScreen(&tl);
    ClientToScreen(&br);
    *lpRect = CRect(tl, br);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    QWidget* c = GetClientWidget();
    if (!c || !lpPoint) return;
    const QPoint p = c->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y)) - ClientOrigin();
    lpPoint->x = p.x(), lpPoint->y = p.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (!lpRect) return;
    CPoint tl(lpRect->left, lpRect->top), br(lpRect->right, lpRect->bottom);
    ScreenToClient(&tl);
    ScreenToClient(&br);
    *lpRect = CRect(tl, br);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    // Goes through screen coordinates, so the two windows need not be related. With no target
    // window the result stays in screen coordinates.
    ClientToScreen(lpRect);
    if (pwndTo) pwndTo->ScreenToClient(lpRect);
}

// For a top-level window the size includes the frame; for a child, x and y are relative to the
// parent's client area. Negative sizes become 0.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_hWnd) return;
    QWidget* w = m_hWnd;
    nWidth = std::max(0, nWidth), nHeight = std::max(0, nHeight);
    if (w->isWindow()) {
        const QRect frame = w->frameGeometry(), geo = w->geometry();
        // Qt's resize() takes the size without the frame. If the frame adds 16 pixels, a requested
        // width of 400 becomes a widget width of 384.
        const int dw = frame.width() - geo.width(), dh = frame.height() - geo.height();
        const QSize size(std::max(0, nWidth - dw), std::max(0, nHeight - dh));
        w->move(x, y);
        // a fixed size stops the user only: the window stays fixed, at the new size
        if (w->minimumSize() == w->maximumSize()) w->setFixedSize(size);
        else w->resize(size);
    } else {
        QPoint o(0, 0);
        // Shifts the child below the parent's menu bar: y 28 under a 22-pixel bar is placed at Qt
        // y 50.
        if (CWnd* parent = FromHandlePermanent(w->parentWidget())) o = parent->ClientOrigin();
        w->setGeometry(x + o.x(), y + o.y(), nWidth, nHeight);
    }
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect) MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return SetWindowPos(pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, nFlags);
}

BOOL CWnd::SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_hWnd) return FALSE;
    QWidget* w = m_hWnd;
    // MoveWindow sets position and size together, so when only one is wanted the other is filled
    // in from the present rectangle.
    if (!(nFlags & SWP_NOMOVE) || !(nFlags & SWP_NOSIZE)) {
        CRect rc;
        GetWindowRect(&rc);
        if (!w->isWindow()) {
            // The rectangle is in screen coordinates, while MoveWindow expects a child's position
            // in the parent's client area.
            if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
        }
        if (nFlags & SWP_NOMOVE) x = rc.left, y = rc.top;
        if (nFlags & SWP_NOSIZE) cx = rc.Width(), cy = rc.Height();
        MoveWindow(x, y, cx, cy, !(nFlags & SWP_NOREDRAW));
    }
    if (!(nFlags & SWP_NOZORDER)) {
        if (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST) {
            if (w->isWindow()) {
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, hWndInsertAfter == HWND_TOPMOST);
                // Qt hides a window when its flags change, so a window that was visible has to be
                // shown again.
                if (visible) w->show();
            }
        } else if (hWndInsertAfter == HWND_TOP) {
            w->raise();
        } else if (hWndInsertAfter) {
            w->stackUnder(hWndInsertAfter);
        }
    }
    if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW) w->hide();
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_hWnd) return;
    CRect rc;
    GetWindowRect(&rc);
    CRect area;
    if (!m_hWnd->isWindow()) {
        CWnd* parent = GetParent();
        if (!parent) return;
        parent->GetClientRect(&area);
        parent->ClientToScreen(&area);
    } else {
        CWnd* owner = pAlternateOwner ? pAlternateOwner : GetOwner();
        QWidget* ow = owner && owner->m_hWnd ? owner->m_hWnd->window() : nullptr;
        // Centres on the owner only when it can be seen; a hidden or minimized owner would give a
        // useless position, so the screen's available area is used instead.
        if (ow && ow->isVisible() && !ow->isMinimized()) {
            FromHandle(ow)->GetWindowRect(&area);
        } else {
            QScreen* screen = m_hWnd->screen() ? m_hWnd->screen() : QGuiApplication::primaryScreen();
            const QRect g = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
            area = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
        }
    }
    // Half of the spare room goes on each side: an area 1000 wide starting at 200 and a window 400
    // wide give x = 200 + 300 = 500.
    int x = area.left + (area.Width() - rc.Width()) / 2;
    int y = area.top + (area.Height() - rc.Height()) / 2;
    if (!m_hWnd->isWindow()) {
        CPoint p(x, y);
        // The centre was computed in screen coordinates, but a child is positioned in its parent's
        // client area.
        GetParent()->ScreenToClient(&p);
        x = p.x, y = p.y;
    }
    SetWindowPos(HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop()
{
    if (m_hWnd) m_hWnd->raise();
}

// ======================================================================================================
// painting
// ======================================================================================================

void CWnd::Invalidate(BOOL bErase)
{
    if (QWidget* c = GetClientWidget()) c->update();
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    QWidget* c = GetClientWidget();
    if (!c) return;
    if (!lpRect) {
        c->update();
        return;
    }
    const QPoint o = ClientOrigin();
    // The caller's rectangle is in client coordinates and has to be shifted past the menu bar,
    // since Qt updates in widget coordinates.
    c->update(QRect(lpRect->left + o.x(), lpRect->top + o.y(), lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
}

void CWnd::ValidateRect(LPCRECT lpRect) {}

void CWnd::UpdateWindow()
{
    // Unlike Invalidate, which leaves the painting to the event loop, repaint() paints before it
    // returns. It is skipped for hidden widgets and while updates are switched off.
    if (QWidget* c = GetClientWidget(); c && c->isVisible() && c->updatesEnabled()) c->repaint();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* prgnUpdate, UINT flags)
{
    if (!m_hWnd) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(lpRectUpdate, flags & RDW_ERASE);
    // Without one of the immediate flags the area is only marked, and painting follows from the
    // event loop.
    if (!(flags & (RDW_UPDATENOW | RDW_ERASENOW))) return TRUE;
    QWidget* c = GetClientWidget();
    if (lpRectUpdate && (flags & RDW_INVALIDATE) && c && c->isVisible() && c->updatesEnabled()) {
        // The rectangle now; the rest of the update region follows from the event loop.
        const QPoint o = ClientOrigin();
        c->repaint(QRect(lpRectUpdate->left + o.x(), lpRectUpdate->top + o.y(), lpRectUpdate->right - lpRectUpdate->left,
                         lpRectUpdate->bottom - lpRectUpdate->top));
        return TRUE;
    }
    UpdateWindow();
    return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw, 0); }

// Makes a new object on each call. The caller owns it and must hand it to ReleaseDC, which deletes
// it.
CDC* CWnd::GetDC() { return new CClientDC(this); }

int CWnd::ReleaseDC(CDC* pDC)
{
    delete pDC;
    return 1;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // Only the pointer is kept and GetFont returns it, so the CFont has to outlive its use by this
    // window.
    m_pFont = pFont;
    if (m_hWnd && pFont && pFont->m_hObject) m_hWnd->setFont(pFont->GetQFont());
}

CFont* CWnd::GetFont() const
{
    if (m_pFont) return m_pFont;
    if (!m_hWnd) return nullptr;
    auto* self = const_cast<CWnd*>(this);
    if (!self->m_pWidgetFont) self->m_pWidgetFont = std::make_unique<CFont>();
    // With no font set, the widget's font is copied into an object kept by this window. Each call
    // rebuilds it, so the pointer is owned by the window, and its font handle should not be kept
    // across calls.
    LOGFONT lf = LogFontFromQFont(m_hWnd->font());
    self->m_pWidgetFont->DeleteObject();
    self->m_pWidgetFont->CreateFontIndirect(&lf);
    return self->m_pWidgetFont.get();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return m_hIcon[bBigIcon ? 1 : 0]; }

// ======================================================================================================
// timers and messages
// ======================================================================================================

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*)(HWND, UINT, UINT_PTR, DWORD))
{
    // Zero is refused as an ID because 0 is also the failure result. The callback parameter is
    // unnamed: ticks are delivered as WM_TIMER.
    if (!m_hWnd || nIDEvent == 0) return 0;
    // The timer runs on the hook of the widget's permanent object, so its OnTimer gets the ticks
    // even if the call was made on a wrapper. KillTimer picks its target the same way.
    CWnd* target = FromHandlePermanent(m_hWnd);
    if (!target) target = this;
    if (!target->m_pHook) target->InstallHook();
    return target->m_pHook->StartTimer(nIDEvent, nElapse) ? nIDEvent : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    CWnd* target = m_hWnd ? FromHandlePermanent(m_hWnd) : nullptr;
    if (!target) target = this;
    return target->m_pHook ? target->m_pHook->StopTimer(nIDEvent) : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message sent through a temporary wrapper is redirected to the permanent object, so
    // overridden handlers run whichever pointer the caller holds. Without a window the object
    // handles it itself.
    CWnd* target = m_hWnd ? FromHandlePermanent(m_hWnd) : nullptr;
    if (!target) target = this;
    return target->WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd || IsDead(m_hWnd)) return FALSE;
    // The widget is held weakly and tested again on delivery: a message whose window has gone by
    // then is dropped. Pointers in wParam or lParam must stay valid until the event loop gets
    // there.
    QPointer<QWidget> target = m_hWnd;
    QTimer::singleShot(0, &AppFilter::Instance(), [target, message, wParam, lParam] {
        if (!target || IsDead(target)) return;
        AppFilter::Instance().RealMessage();
        ::SendMessage(target, message, wParam, lParam);
    });
    return TRUE;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return AfxShowMessageBox(this, lpszText, lpszCaption, nType);
}

LRESULT CWnd::Default()
{
    if (m_currentMsg.empty()) return 0;
    // The top entry is the message being handled now, since nested sends push and pop their own.
    // It is copied because processing may grow the vector or delete the object.
    const MSG m = m_currentMsg.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Records the message for Default(), then unpacks it for its handler. Messages without a case go
// to DefWindowProc, as does any handler that calls Default().
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = m_hWnd, m.message = message, m.wParam = wParam, m.lParam = lParam;
    m_currentMsg.push_back(m);
    // the object may delete itself while it handles the message
    struct Pop {
        std::vector<MSG>& v;
        std::weak_ptr<int> alive;
        ~Pop()
        {
            // If the object was deleted during the message, the vector went with it and must not
            // be touched.
            if (!alive.expired()) v.pop_back();
        }
    } pop{m_currentMsg, m_pAlive};

    // Coordinates go through SHORT to recover the sign: x = -5 is packed as 65531 and comes back
    // as -5. This matters when the mouse is dragged above or left of the client area.
    auto point = [lParam] { return CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); };
    switch (message) {
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        OnNotify(wParam, lParam, &result);
        return result;
    }
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_MOVE:
        OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        return 0;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                    FromHandle(reinterpret_cast<HWND>(lParam)),
                                                    message - WM_CTLCOLORMSGBOX));
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), point());
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), point());
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), point());
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(static_cast<UINT>(wParam), point());
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), point());
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), point());
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_INITMENU:
        OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
        return 0;
    case WM_KICKIDLE:
        return OnKickIdle(wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
        // The widget's built-in behaviour is reached through the pending Qt event. Without a hook
        // there is no such event and nothing happens.
        return m_pHook ? m_pHook->DefaultProcessing(message) : 0;
    case WM_ERASEBKGND: {
        // a dialog-like window (a template root or a dialog) fills its face with its dialog colour
        if (!m_hWnd || !(m_hWnd->property(kRootProperty).toBool())) return 0;
        // Asks through SendMessage, so an OnCtlColor override picks the background brush. A null
        // brush leaves the background alone and returns 0, meaning not erased.
        HBRUSH hbr = reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
        if (!hbr) return 0;
        CRect rc;
        GetClientRect(&rc);
        CDC::FromHandle(reinterpret_cast<HDC>(wParam))->FillRect(&rc, CBrush::FromHandle(hbr));
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved in the Windows API, so they are
        // masked off before comparing. Closing becomes a WM_CLOSE message, so that OnClose can
        // still decide.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(SW_MINIMIZE);
        else if ((wParam & 0xFFF0) == SC_MAXIMIZE) ShowWindow(SW_SHOWMAXIMIZED);
        else if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(SW_RESTORE);
        return 0;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        if (dis && dis->hwndItem)
            if (CWnd* p = FromHandlePermanent(dis->hwndItem)) p->DrawItem(dis);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // This structure carries an ID but no handle, so the control is looked up by its ID first.
        if (CWnd* ctl = mis ? GetDlgItem(static_cast<int>(mis->CtlID)) : nullptr)
            if (CWnd* p = FromHandlePermanent(ctl->m_hWnd)) p->MeasureItem(mis);
        return TRUE;
    }
    case WM_SETREDRAW:
        if (m_hWnd) {
            m_hWnd->setUpdatesEnabled(wParam != 0);
            // A scroll area paints in its viewport, so that widget is switched as well.
            if (QWidget* c = GetClientWidget(); c && c != m_hWnd) c->setUpdatesEnabled(wParam != 0);
        }
        return 0;
    case WM_SETTEXT:
        if (m_hWnd) SetWidgetText(m_hWnd, ToQ(reinterpret_cast<LPCTSTR>(lParam)));
        return TRUE;
    case WM_SETICON: {
        // The large icon is kept in slot 1 and the small one in slot 0, as GetIcon reads them. The
        // previous handle is returned to the caller.
        const int which = wParam == ICON_BIG ? 1 : 0;
        HICON old = m_hIcon[which];
        m_hIcon[which] = reinterpret_cast<HICON>(lParam);
        if (m_hWnd && m_hIcon[which]) m_hWnd->setWindowIcon(IconOf(m_hIcon[which]));
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        // Control messages that no class handled end here, such as the BM_SETCHECK sent by
        // CheckDlgButton.
        return ControlDefWindowProc(m_hWnd, message, wParam, lParam);
    }
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(MSG* pMsg)
{
    // Offers the message to the target's object first and then to each parent up to the top-level
    // window, stopping at the first that returns TRUE. Widgets without a permanent object are
    // passed over.
    for (QWidget* w = pMsg->hwnd; w; w = w->parentWidget()) {
        if (CWnd* p = FromHandlePermanent(w))
            if (p->PreTranslateMessage(pMsg)) return TRUE;
        if (w->isWindow()) break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    // A zero lParam means the command has no sending control, so it comes from a menu or an
    // accelerator.
    if (lParam == 0) {
        // menu or accelerator: dropped when its update handler disables it
        if (nID == 0) return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // The handler state is asked for at this moment, so a command disabled since the menu was
        // last drawn is still caught. TRUE tells the sender that the command has been dealt with.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
        nCode = CN_COMMAND;
    } else {
        // While UpdateData fills the controls, their change notifications are swallowed. Otherwise
        // handlers would run on half-transferred data. Menu commands are not affected.
        if (m_nLockout > 0) return TRUE;
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (!pNMHDR) return FALSE;
    if (m_nLockout > 0) return TRUE;
    // The handler answers through pResult, which WindowProc returns as the result of WM_NOTIFY.
    // The return value here says only whether the notification was handled.
    AFX_NOTIFY notify{pResult, pNMHDR};
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom), CnNotify(static_cast<int>(pNMHDR->code)), &notify, nullptr);
}

// This and the following handlers forward through Default(), which repeats the message as it was
// received. Changing an argument before calling the base handler therefore has no effect.
void CWnd::OnClose() { Default(); }
void CWnd::OnSysCommand(UINT nID, LPARAM lParam) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC* pDC) { return static_cast<BOOL>(Default()); }
void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) { Default(); }
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) { Default(); }

// ======================================================================================================
// notifications from controls
// ======================================================================================================

CWnd* CWnd::GetNotifyTarget(HWND hWndCtl)
{
    // Notifications go to the root that FindRoot gives and not to the direct Qt parent, so a
    // control inside a plain container still reports to its dialog.
    return hWndCtl ? FromHandle(FindRoot(hWndCtl)) : nullptr;
}

void CWnd::NotifyParent(HWND hWndCtl, int nCode)
{
    CWnd* target = GetNotifyTarget(hWndCtl);
    if (!target || IsDead(hWndCtl)) return;
    const int id = hWndCtl->property(kIdProperty).toInt();
    // The ID goes in the low word and the code in the high word, and OnCommand splits them again.
    // IDs are cut to 16 bits on the way: -1 arrives as 65535.
    target->SendMessage(WM_COMMAND, MAKEWPARAM(id, nCode), reinterpret_cast<LPARAM>(hWndCtl));
}

LRESULT CWnd::NotifyParent(HWND hWndCtl, NMHDR* pNMHDR)
{
    CWnd* target = GetNotifyTarget(hWndCtl);
    if (!target || !pNMHDR) return 0;
    // Sender and ID are filled in here, so callers need to set only the code and any data of their
    // own.
    pNMHDR->hwndFrom = hWndCtl;
    pNMHDR->idFrom = static_cast<UINT_PTR>(hWndCtl->property(kIdProperty).toInt());
    return target->SendMessage(WM_NOTIFY, pNMHDR->idFrom, reinterpret_cast<LPARAM>(pNMHDR));
}

// ======================================================================================================
// data exchange and command update
// ======================================================================================================

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // A counter and not a flag, so that a nested UpdateData does not end the lockout of the outer
    // one.
    ++m_nLockout;
    CDataExchange dx(this, bSaveAndValidate);
    BOOL ok = TRUE;
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        ok = FALSE;
    }
    --m_nLockout;
    return ok;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!m_hWnd || !pTarget) return;
    // Collected first because update handlers may destroy controls or create new ones; the weak
    // pointers then let the loop skip those that have gone.
    std::vector<QPointer<QWidget>> controls;
    ForEachControl(m_hWnd, [&](QWidget* c) {
        if (c->property(kIdProperty).toInt() != 0) controls.emplace_back(c);
    });
    for (const auto& c : controls) {
        if (!c || IsDead(c)) continue;
        CCmdUI state;
        state.m_pOther = FromHandle(c);
        state.m_nID = static_cast<UINT>(c->property(kIdProperty).toInt());
        // the window's own update handler first
        if (DispatchCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            auto* button = qobject_cast<QAbstractButton*>(c.data());
            const DWORD type = GetStyleBits(c) & BS_TYPEMASK;
            // Automatic disabling is meant for push buttons that have no handler. Check boxes,
            // radio buttons, group boxes and controls that are not buttons stay usable without
            // one.
            if (!button || type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_GROUPBOX ||
                type == BS_AUTORADIOBUTTON)
                bDisable = FALSE;
        }
        state.DoUpdate(pTarget, bDisable);
    }
}

// ======================================================================================================
// menus
// ======================================================================================================

CMenu* CWnd::GetMenu() const { return m_pMenu; }

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    if (!m_hWnd) return FALSE;
    // The height taken by the menu bar is measured before and after, so that the controls can be
    // moved by the difference.
    const int before = ClientOrigin().y();
    QMenuBar* bar = m_hWnd->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    m_pMenu = pMenu;
    if (pMenu && pMenu->m_hMenu) {
        if (!bar) bar = new QMenuBar(m_hWnd);
        pMenu->FillMenuBar(bar, this);
        bar->show();
    } else if (bar) {
        // Deleted at once, because ClientOrigin looks for a bar among the children and must no
        // longer find this one below.
        delete bar;
    }
    const int after = ClientOrigin().y();
    if (after != before) {
        ForEachControl(m_hWnd, [&](QWidget* c) {
            // Keeps the controls at the same client position: a first menu bar 22 pixels high
            // moves them down by 22. Only direct children move, as deeper ones go along with their
            // parents.
            if (c->parentWidget() == m_hWnd) c->move(c->x(), c->y() + after - before);
        });
    }
    LayoutMenuBar();
    return TRUE;
}

void CWnd::LayoutMenuBar()
{
    if (!m_hWnd || !m_pMenu) return;
    if (QMenuBar* bar = m_hWnd->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setGeometry(0, 0, m_hWnd->width(), bar->sizeHint().height());
}

void CWnd::DrawMenuBar()
{
    if (!m_hWnd || !m_pMenu) return;
    // Fills the existing bar again from the menu, so that changes made to the menu since SetMenu
    // become visible.
    if (QMenuBar* bar = m_hWnd->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        m_pMenu->FillMenuBar(bar, this);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert)
{
    // Created on first use and owned by this window, so callers must not delete it. Later calls
    // return the same menu.
    if (!m_pSystemMenu) {
        m_pSystemMenu = std::make_unique<CMenu>();
        m_pSystemMenu->CreatePopupMenu();
    }
    return m_pSystemMenu.get();
}

// ======================================================================================================
// free functions
// ======================================================================================================

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Going through FromHandle means that widgets without an object of their own can be sent
    // messages too; a null handle gives 0.
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->PostMessage(message, wParam, lParam) : FALSE;
}

// A window counts as gone as soon as its destruction begins, even though the QWidget lives on
// until the event loop deletes it.
BOOL IsWindow(HWND hWnd) { return hWnd && !IsDead(hWnd); }
BOOL IsWindowVisible(HWND hWnd) { return IsWindow(hWnd) && hWnd->isVisible(); }

int GetSystemMetrics(int nIndex)
{
    // Only the screen size comes from the platform. The other metrics are fixed pixel values, and
    // an index not listed gives 0.
    const CScreenMetrics m = Platform().GetScreenMetrics();
    switch (nIndex) {
    case SM_CXSCREEN: return m.width;
    case SM_CYSCREEN: return m.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL: return 16;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYMENU: return 20;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
    }
}
