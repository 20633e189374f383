// Documents, views, frames and control bars.
//
// Command routing (CFrameWnd::OnCmdMsg): the active view, then its document, then the frame's own map,
// then the application. A control of a dialog bar notifies the bar; what the bar's own map does not
// handle goes on to its owner frame and its route. A menu or accelerator command (no control) is first
// offered to the update handlers of the route and dropped when one disables it.
//
// The idle update pass (CWinApp::OnIdle with count 0) runs OnUpdateCmdUI(frame, TRUE) of every visible
// control bar; a dialog bar's version updates its controls: each control's ON_UPDATE_COMMAND_UI handler
// runs, and a push button whose id has no handler anywhere on the route is disabled.
#pragma once

#include "framework/Dialog.h"

#include <list>
#include <vector>

class CControlBar;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;
    virtual BOOL OnNewDocument() { return TRUE; }
    virtual void OnCloseDocument();
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Calls OnUpdate of every view except pSender, synchronously.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    std::vector<CView*> m_viewList;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    virtual void OnInitialUpdate();    // OnUpdate(nullptr, 0, nullptr)
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) {}
    void OnPaint() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;     // views delete themselves

    CDocument* m_pDocument = nullptr;
};

// A view made from a dialog template.
class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    void OnInitialUpdate() override;   // UpdateData(FALSE), then CView::OnInitialUpdate
    void OnPaint() override { Default(); }

protected:
    UINT m_nIDTemplate;
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    ~CControlBar() override;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) { return m_sizeDefault; }
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    void EnableDocking(DWORD dwDockStyle) {}
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;   // own map, then the owner frame
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;            // the frame's accelerators first

    CSize m_sizeDefault;
    DWORD m_dwStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;

protected:
    void AddToFrame(CWnd* pParentWnd);
};

// A control bar made from a dialog template.
class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    using CWnd::Create;
    // Made as a child of the frame, shown, its size the template's; nID is the bar's own id.
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    UINT GetTemplateID() const { return m_nIDTemplate; }

protected:
    UINT m_nIDTemplate = 0;
};

// Hidden stand-ins: the frame makes them and never shows them.
class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | CBRS_TOP, CRect = CRect(),
                  UINT nID = AFX_IDW_TOOLBAR) { return Create(pParentWnd, dwStyle, nID); }
    BOOL LoadToolBar(UINT nIDResource) { return TRUE; }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount) { return TRUE; }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Title: the first '\n' field of string nIDResource; accelerators and icon nIDResource.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;   // OnCreateClient
    void OnSize(UINT nType, int cx, int cy) override;       // RecalcLayout
    void PostNcDestroy() override;                           // frames delete themselves

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE) { m_pViewActive = pViewNew; }
    CDocument* GetActiveDocument() const;
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);

    // Top bars stack from the top in creation order, bottom bars from the bottom; the view fills the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void EnableDocking(DWORD dwDockStyle) {}
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr) {}
    CControlBar* GetControlBar(UINT nID) const;
    const std::vector<CControlBar*>& GetControlBars() const { return m_listControlBars; }

    // The idle update pass over the visible control bars.
    void OnIdleUpdateCmdUI();
    BOOL TranslateAccelerator(MSG* pMsg);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL IsFrameWnd() const override { return TRUE; }

    BOOL m_bAutoMenuEnable = TRUE;
    HACCEL m_hAccelTable = nullptr;
    CString m_strTitle;
    UINT m_nIDResource = 0;

protected:
    friend class CControlBar;
    std::vector<CControlBar*> m_listControlBars;
    CView* m_pViewActive = nullptr;
};

class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    UINT GetResourceID() const { return m_nIDResource; }

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};

// One document, one frame: opening again keeps the document (the program's single window).
class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    CDocument* GetDocument() const { return m_pOnlyDoc; }

protected:
    CDocument* m_pOnlyDoc = nullptr;
};
