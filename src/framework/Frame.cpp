/*
 * Ties documents, views, control bars and frame windows together. A document template creates the
 * document, then the frame; LoadFrame sends WM_CREATE, whose handler creates the view and attaches
 * it to the document through the CCreateContext. Documents and views point at each other, as do
 * frames and bars, and each destructor clears the other side's pointer. Views and frames are
 * deleted by PostNcDestroy when their window goes, so they must be heap objects and must not be
 * touched after that. Layout and the idle update both work from the frame's list of bars.
 */
#include "framework/Frame.h"

#include "framework/Menu.h"
#include "framework/Resources.h"
#include "framework/Template.h"
#include "framework/WinApp.h"
#include "framework/detail/Gdi_p.h"
#include "framework/detail/Hook.h"

#include <QWidget>

#include <algorithm>

using namespace fw::detail;

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CView)
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

// ======================================================================================================
// CDocument
// ======================================================================================================

CDocument::~CDocument()
{
    // The views are not owned and may outlive the document. Without this their destructors would
    // call RemoveView on a deleted object.
    for (CView* v : m_viewList) v->m_pDocument = nullptr;
}

void CDocument::OnCloseDocument() {}

void CDocument::AddView(CView* pView)
{
    // A view is listed once at most, so UpdateAllViews cannot call it twice in one pass.
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
    // The back pointer is cleared only if it still names this document; a view attached elsewhere
    // keeps its own. Null is harmless here.
    if (pView && pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // OnUpdate may add or remove views, so the loop walks a copy and looks each view up in the
    // live list before calling it. A view removed meanwhile is skipped, and one added meanwhile is
    // not called in this pass.
    const std::vector<CView*> views = m_viewList;
    for (CView* v : views)
        if (v != pSender && std::find(m_viewList.begin(), m_viewList.end(), v) != m_viewList.end())
            v->OnUpdate(pSender, lHint, pHint);
}

POSITION CDocument::GetFirstViewPosition() const
{
    // A position is the list index plus one, so that null can mean the end.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    // With three views the positions run 1, 2, 3. Position 3 returns m_viewList[2] and sets
    // rPosition to null. Positions are plain indices, so removing a view during a walk shifts the
    // ones after it.
    const auto i = reinterpret_cast<UINT_PTR>(rPosition);
    if (i == 0 || i > m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView* v = m_viewList[i - 1];
    rPosition = i < m_viewList.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
    return v;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ======================================================================================================
// CView, CFormView
// ======================================================================================================

CView::~CView()
{
    // Leaves the document's list first, so that no later UpdateAllViews reaches a deleted view.
    if (m_pDocument) m_pDocument->RemoveView(this);
    if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr);
}

BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, void* pContext)
{
    // Attached before the window exists, so that code running during creation can already call
    // GetDocument.
    if (auto* ctx = static_cast<CCreateContext*>(pContext); ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::PostNcDestroy() { delete this; }

// Builds the window from the dialog template instead of going through CWnd::Create; the class and
// window names are ignored. It therefore has to do for itself what creation would do: attach the
// document, set the id, place the window and send WM_CREATE.
BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext)
{
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    if (auto* ctx = static_cast<CCreateContext*>(pContext); ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
    QWidget* w = fw::LoadTemplate(m_nIDTemplate, pParentWnd->GetClientWidget(), fw::TemplateKind::Child);
    if (!w) return FALSE;
    SubclassWindow(w);
    // The frame finds its view by this id: RecalcLayout and InitialUpdateFrame look for
    // AFX_IDW_PANE_FIRST.
    SetDlgCtrlID(static_cast<int>(nID));
    MoveWindow(&rect, FALSE);
    // Here lParam is 0, so a WM_CREATE handler of a form view gets no CREATESTRUCT and no context.
    if (SendMessage(WM_CREATE, 0, 0) == static_cast<LRESULT>(-1)) {
        DestroyWindow();
        return FALSE;
    }
    if (m_hWnd) m_hWnd->setVisible(dwStyle & WS_VISIBLE);
    return m_hWnd != nullptr;
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

// ======================================================================================================
// control bars
// ======================================================================================================

CControlBar::~CControlBar()
{
    // A bar that goes before its frame takes itself off the list, which RecalcLayout and the idle
    // pass would otherwise follow to a deleted bar. In the opposite order the frame's destructor
    // has already set m_pDockSite to null.
    if (m_pDockSite) {
        auto& bars = m_pDockSite->m_listControlBars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
}

void CControlBar::AddToFrame(CWnd* pParentWnd)
{
    // Under a parent that is not a frame the bar stays unlisted: no frame lays it out or updates
    // it, and no owner is set here.
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (m_pDockSite) {
        m_pDockSite->m_listControlBars.push_back(this);
        SetOwner(m_pDockSite);
    }
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CWnd* pOwner = GetOwner();
    // The test against this keeps a bar that is its own owner from sending the command to itself
    // without end.
    return pOwner && pOwner != this ? static_cast<BOOL>(pOwner->SendMessage(WM_COMMAND, wParam, lParam)) : FALSE;
}

BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
    CWnd* pOwner = GetOwner();
    if (!pOwner || pOwner == this) return FALSE;
    *pResult = pOwner->SendMessage(WM_NOTIFY, wParam, lParam);
    // Once forwarded, the notification counts as handled whatever the owner answered; the answer
    // itself travels in *pResult.
    return TRUE;
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (m_pDockSite && m_pDockSite->PreTranslateMessage(pMsg)) return TRUE;
    return FALSE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    QWidget* w = fw::LoadTemplate(nIDTemplate, pParentWnd->GetClientWidget(), fw::TemplateKind::Child);
    if (!w) return FALSE;
    m_nIDTemplate = nIDTemplate;
    // Only bar style bits are kept. RecalcLayout reads the alignment from them, and a bar with
    // neither CBRS_TOP nor CBRS_BOTTOM is left where it is.
    m_dwStyle = nStyle & (CBRS_ALIGN_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    SubclassWindow(w);
    SetDlgCtrlID(static_cast<int>(nID));
    // The template's size is recorded before any layout stretches the bar. CalcFixedLayout returns
    // it, and RecalcLayout uses its height.
    m_sizeDefault = CSize(w->width(), w->height());
    AddToFrame(pParentWnd);
    w->show();
    return TRUE;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Created without WS_VISIBLE and with an empty rectangle, so it takes no room in the layout,
    // yet GetControlBar still finds it by its id.
    if (!CWnd::Create(nullptr, nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
    AddToFrame(pParentWnd);
    return TRUE;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
    AddToFrame(pParentWnd);
    return TRUE;
}

// ======================================================================================================
// CFrameWnd
// ======================================================================================================

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // Bars may outlive the frame; with a null dock site their destructors leave the frame's list
    // alone.
    for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

// Prepares the CREATESTRUCT, lets PreCreateWindow change or refuse it, then makes the window.
// Menu, accelerators and icon are in place before WM_CREATE creates the view; layout follows, and
// showing comes last so that the frame appears complete. FALSE can mean two things for the caller:
// a refusal before the window was made leaves the object alive, while a failed WM_CREATE destroys
// the window and with it the frame.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (m_hWnd) return FALSE;
    m_nIDResource = nIDResource;
    CString title;
    if (const char* s = AfxFindString(nIDResource)) {
        title = s;
        // A string "Editor\nDoc" gives the title "Editor".
        const int nl = title.Find('\n');
        if (nl >= 0) title = title.Left(nl);
    }
    m_strTitle = title;
    CMenu menu;
    CREATESTRUCT cs;
    cs.style = static_cast<LONG>(dwDefaultStyle);
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.lpszName = m_strTitle.GetString();
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.lpCreateParams = pContext;
    // Detach moves the menu handle out of the local CMenu, whose destructor would otherwise
    // destroy it. From here on cs holds it, which is why the refusal below has to destroy it by
    // hand.
    if (menu.LoadMenu(nIDResource)) cs.hMenu = menu.Detach();
    if (!PreCreateWindow(cs)) {
        if (cs.hMenu) ::DestroyMenu(cs.hMenu);
        return FALSE;
    }
    auto* w = new QWidget(cs.hwndParent ? cs.hwndParent->window() : nullptr, Qt::Window);
    w->setWindowTitle(ToQ(cs.lpszName ? cs.lpszName : ""));
    // WS_VISIBLE is held back here and read again from cs.style at the end.
    SetStyleBits(w, static_cast<DWORD>(cs.style) & ~(WS_VISIBLE | WS_DISABLED));
    SubclassWindow(w);
    // The size from cs counts only when both measures were given and are positive; otherwise the
    // frame starts at 800 by 600.
    if (cs.cx != CW_USEDEFAULT && cs.cy != CW_USEDEFAULT && cs.cx > 0 && cs.cy > 0)
        MoveWindow(cs.x, cs.y, cs.cx, cs.cy, FALSE);
    else
        w->resize(800, 600);
    if (cs.hMenu) {
        auto* frameMenu = new CMenu;   // owned by the window from now on
        frameMenu->Attach(cs.hMenu);
        SetMenu(frameMenu);
    }
    m_hAccelTable = LoadAccelerators(AfxGetInstanceHandle(), nIDResource);
    if (HICON icon = AfxLoadIcon(nIDResource)) SetIcon(icon, TRUE);
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == static_cast<LRESULT>(-1)) {
        DestroyWindow();
        return FALSE;
    }
    if (!m_hWnd) return FALSE;
    MINMAXINFO mmi;
    SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (mmi.ptMinTrackSize.x > 0 || mmi.ptMinTrackSize.y > 0) m_hWnd->setMinimumSize(mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y);
    RecalcLayout();
    if (cs.style & WS_VISIBLE) ShowWindow((cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    auto* ctx = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    // LoadFrame takes -1 as failure and destroys the window.
    return OnCreateClient(lpCreateStruct, ctx) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A context without a view class is no error: the frame is then created without a view.
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    // The view first gets the whole client area; the RecalcLayout in LoadFrame cuts it down to
    // what the bars leave.
    CRect rc;
    GetClientRect(&rc);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, nID, pContext)) {
        if (view->m_pDocument) view->m_pDocument->RemoveView(view);
        delete view;
        return nullptr;
    }
    // Only the first view becomes active by itself; later ones need SetActiveView.
    if (!m_pViewActive) m_pViewActive = view;
    return view;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    // Must be read before the delete, because the destructor clears m_pMainWnd. Closing the main
    // frame ends the program; closing another frame does not.
    const bool main = app && app->m_pMainWnd == this;
    delete this;
    if (main) AfxPostQuitMessage(0);
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (!m_pViewActive)
        if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) m_pViewActive = dynamic_cast<CView*>(pane);
    if (pDoc) {
        // Collected first, because positions are indices and an OnInitialUpdate that changes the
        // view list would shift them.
        std::vector<CView*> views;
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) views.push_back(pDoc->GetNextView(pos));
        for (CView* v : views) v->OnInitialUpdate();
    } else if (m_pViewActive) {
        m_pViewActive->OnInitialUpdate();
    }
    if (bMakeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) nCmdShow = m_hWnd && m_hWnd->isVisible() ? SW_SHOW : SW_SHOW;
    ShowWindow(nCmdShow);
    if (m_hWnd) m_hWnd->raise();
}

// Each bar takes its height off the top or bottom edge and the full client width. In an 800 by 600
// client a top bar of 40 goes to y 0 and a bottom bar of 20 to y 580; the view gets y 40 and
// height 540.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int top = client.top, bottom = client.bottom;
    for (CControlBar* bar : m_listControlBars) {
        // isHidden, unlike isVisible, is false for a bar that was shown inside a frame not yet
        // shown. LoadFrame lays out before showing, so such bars must count.
        if (!bar->m_hWnd || bar->m_hWnd->isHidden()) continue;
        const CSize size = bar->CalcFixedLayout(TRUE, TRUE);
        if (bar->m_dwStyle & CBRS_BOTTOM) {
            bar->MoveWindow(client.left, bottom - size.cy, client.Width(), size.cy);
            bottom -= size.cy;
        } else if (bar->m_dwStyle & CBRS_TOP) {
            bar->MoveWindow(client.left, top, client.Width(), size.cy);
            top += size.cy;
        }
    }
    // If the bars need more than the client height, the view gets height 0 rather than a negative
    // one.
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) pane->MoveWindow(client.left, top, client.Width(), std::max(0, bottom - top));
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    // With bDelay the bars and the view keep their places until the next RecalcLayout.
    if (!bDelay) RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const
{
    for (CControlBar* bar : m_listControlBars)
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
    return nullptr;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    // Update handlers may destroy bars, so the loop walks a copy and skips those no longer in the
    // live list.
    const std::vector<CControlBar*> bars = m_listControlBars;
    for (CControlBar* bar : bars) {
        if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end()) continue;
        if (bar->IsWindowVisible()) bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
    }
}

BOOL CFrameWnd::TranslateAccelerator(MSG* pMsg)
{
    const std::vector<ACCEL>* table = AcceleratorsOf(m_hAccelTable);
    if (!table || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
    const BYTE mods = pMsg->fModifiers & (FSHIFT | FCONTROL | FALT);
    for (const ACCEL& a : *table) {
        // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
        // Entries without FVIRTKEY are passed over.
        if (!(a.fVirt & FVIRTKEY) || a.key != pMsg->wParam || (a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods) continue;
        // The 1 in the high word marks an accelerator, and lParam 0 says that no control sent it.
        // The key is used up even if no handler takes the command.
        SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && m_hAccelTable) return TranslateAccelerator(pMsg);
    return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view's OnCmdMsg already asks its document, so the document needs no step of its own
    // here.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ======================================================================================================
// document templates
// ======================================================================================================

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*)
{
    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = frame;
    // Taken before LoadFrame, since afterwards the frame may be gone and could not be asked. A
    // refusal before the window was made leaves the token alive, and the frame is deleted here.
    const std::weak_ptr<int> alive = frame->AliveToken();
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // a frame whose window went again has deleted itself (PostNcDestroy)
        if (!alive.expired()) delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// The template owns the document; the document's destructor detaches any views still listed.
CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

// The document comes first, because the view attaches to it while the frame is being created.
// OnNewDocument then runs before InitialUpdateFrame, so the views' first update sees a filled
// document. A second call returns the same document and leaves the frame as it is.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR, BOOL bMakeVisible)
{
    if (m_pOnlyDoc) return m_pOnlyDoc;
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* doc = dynamic_cast<CDocument*>(object);
    if (!doc) {
        delete object;
        return nullptr;
    }
    doc->m_pDocTemplate = this;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        delete doc;
        return nullptr;
    }
    if (!doc->OnNewDocument()) {
        // The window goes before the document. m_pOnlyDoc is still unset, so a later call starts
        // afresh.
        frame->DestroyWindow();
        delete doc;
        return nullptr;
    }
    m_pOnlyDoc = doc;
    // Set only after success: had the frame been made the main window earlier, destroying it on a
    // failed open would post the quit message.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
