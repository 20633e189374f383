// Internal: how widgets feed the window objects, how input reaches PreTranslateMessage, and the idle
// driver. Not for use outside src/framework.
#pragma once

#include "framework/WinDef.h"
#include "framework/core/CString.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class CWnd;
class CDialog;

namespace fw::detail {

// Property names kept on widgets.
inline constexpr const char* kIdProperty = "id";              // the control id (template dynamic property)
inline constexpr const char* kStyleProperty = "_fw_style";    // DWORD of kind style bits
inline constexpr const char* kRootProperty = "_fw_root";      // set on the root widget of a template
inline constexpr const char* kDeadProperty = "_fw_dead";      // the window was destroyed (widget pending deletion)

// The event filter of a subclassed window: turns the widget's events into the object's messages.
class WndHook : public QObject {
public:
    WndHook(CWnd* pWnd, QWidget* widget);
    ~WndHook() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    // Default(): the widget's own processing of the event being dispatched.
    LRESULT DefaultProcessing(UINT message);
    int StartTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL StopTimer(UINT_PTR nIDEvent);

    QWidget* Widget() const { return m_widget; }
    void SetViewport(QWidget* viewport) { m_viewport = viewport; }
    QWidget* ClientWidget() const;

private:
    struct Current {
        QObject* target = nullptr;
        QEvent* event = nullptr;
        bool keyPhase = false;        // inside WM_KEYDOWN of a key press that may still become WM_CHAR
        bool keyDefaulted = false;    // OnKeyDown let the key through
        bool processed = false;       // the widget has processed the event
    };
    bool Dispatch(QObject* target, QEvent* event);
    void ProcessNatively(Current& c);

    CWnd* m_pWnd;
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_viewport;
    std::vector<Current> m_current;
    std::map<int, UINT_PTR> m_timers;   // Qt timer id -> event id
    QMetaObject::Connection m_destroyed;
};

// Input gate and idle driver, one per application, installed on first use.
class AppFilter : public QObject {
public:
    static AppFilter& Instance();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    // A real message arrived (input, timer, posted command): idle processing restarts at count 0.
    void RealMessage();
    // Nested modal loops of the framework: dialogs get WM_KICKIDLE, the application no OnIdle.
    void PushModal(CDialog* pDlg);     // null for message boxes, menus and file dialogs
    void PopModal();
    int ModalDepth() const { return static_cast<int>(m_modal.size()); }
    CDialog* TopModalDialog() const { return m_modal.empty() ? nullptr : m_modal.back(); }

    // Default() resends an event: the gate lets resent events through untouched.
    int m_nResending = 0;

private:
    AppFilter();
    void AboutToBlock();
    bool PreTranslate(QObject* watched, QEvent* event);

    LONG m_nIdleCount = 0;
    bool m_bIdle = true;              // the application wants idle time
    LONG m_nKickCount = 0;
    bool m_bKick = true;
    bool m_bPosted = false;
    QPoint m_lastMousePos;
    QEvent* m_pSwallowKey = nullptr;
    int m_swallowKey = 0;             // key press already dealt with at its shortcut-override stage
    quint64 m_swallowTime = 0;
    std::vector<CDialog*> m_modal;
};

// Scope of a framework modal loop (message box, menu, file dialog).
struct ModalScope {
    explicit ModalScope(CDialog* pDlg = nullptr) { AppFilter::Instance().PushModal(pDlg); }
    ~ModalScope() { AppFilter::Instance().PopModal(); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Maps a Qt key to a virtual-key code (0 when none).
UINT VirtualKeyFromQt(int key);
// Builds the MSG of an input event, FALSE for other events.
BOOL MsgFromEvent(QObject* watched, QEvent* event, MSG* pMsg);

// Style bits kept on a widget.
DWORD GetStyleBits(const QWidget* w);
void SetStyleBits(QWidget* w, DWORD style);
// The template root a control belongs to.
QWidget* FindRoot(const QWidget* w);

// Text conversion between CString (UTF-8) and Qt.
QString ToQ(LPCTSTR s);
CString FromQ(const QString& s);

}  // namespace fw::detail
