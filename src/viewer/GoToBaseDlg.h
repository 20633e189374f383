// CGoToBaseDlg: the common base of the viewer's three modeless tool windows (Go To Line Number, Search on
// Keyword, Bookmarks). It holds the state of all three (the line text, the viewer and its grid, the bookmark
// file and section, the keyword index table) and the operations more than one of them uses, above all OnGoTo,
// which hands a typed line number to the viewer's FindLine.
//
// Line texts have two forms: the stored form (blanks removed before the first ':') and the display form (the
// digits before the first ':' grouped 3-3-rest); the part from the ':' on is a free description.
//
// Life cycle: the owning viewer constructs a window with no parent, sets its members and the owner slot, and
// calls CreateModeless (the grid becomes the owner window). Escape and the close box destroy the window,
// which then deletes itself; the viewer may also delete it. Either way the destructor clears the viewer's
// pointer through the owner slot.
#pragma once

#include "common/ui/WindowPosition.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "framework/core/CString.h"
#include "tables/TeskTable.h"

#include <type_traits>

class CSpreadSheet;
class CViewer;

class CGoToBaseDlg : public CDialog {
    DECLARE_DYNAMIC(CGoToBaseDlg)
public:
    CGoToBaseDlg(CWnd* pParent, UINT nIDTemplate);
    ~CGoToBaseDlg() override;

    // Sets the pointer that the destructor clears. A viewer holding a derived-typed pointer passes its address
    // (CGoToLineDlg**, CSearchDlg**, CBookmarksDlg**); a base-typed slot goes straight into m_ppOwnerSlot.
    void SetOwnerSlot(CGoToBaseDlg** ppSlot) { m_ppOwnerSlot = ppSlot; }
    template <class T>
    void SetOwnerSlot(T** ppSlot)
    {
        static_assert(std::is_base_of_v<CGoToBaseDlg, T>, "the owner slot must hold a tool window pointer");
        m_pDerivedSlot = ppSlot;
        m_pfnClearDerivedSlot = [](void* slot, CGoToBaseDlg* self) {
            T** typed = static_cast<T**>(slot);
            if (*typed == self) *typed = nullptr;
        };
    }

    // ---- virtual operations, in slot order --------------------------------------------------------------
    // Creates the window from m_nTemplateId with m_pGrid as its owner and shows it; FALSE when that fails.
    virtual BOOL CreateModeless();
    // Selects the list entry of the typed line (or none) and focuses edit 1041 with its text selected.
    virtual void SelectTypedLineInList();

    // ---- line forms -------------------------------------------------------------------------------------
    static CString ToStoredLine(const CString& line);
    static CString ToDisplayLine(const CString& line);
    // The key OnGoTo hands to FindLine: the part before the first ':' without any blank.
    static CString LineKey(const CString& line);

    // Hands the line to the viewer's FindLine (silently nothing without a digit, viewer or grid).
    void OnGoTo();

    // ---- bookmarks (the Bookmarks window) ---------------------------------------------------------------
    BOOL LoadBookmarkList();
    void ShowBookmarkNotes();
    void AddBookmark();
    void RemoveBookmark();
    void SaveNotes();
    CString ReadBookmarkNotes(LPCTSTR section, LPCTSTR line);
    BOOL WriteBookmarkNotes(LPCTSTR section, LPCTSTR line, LPCTSTR notes);
    void OnSaveBookmarkFile();
    void OnLoadBookmarkFile();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    // ---- keyword index (the Search on Keyword window) ---------------------------------------------------
    void OnKeywordSpin(NMHDR* pNMHDR, LRESULT* pResult);
    void OnKeywordButton();

    // ---- data, in order ---------------------------------------------------------------------------------
    CWindowPosition m_windowPosition;
    CButton m_btnKeyword;           // 1031
    CSpinButtonCtrl m_spinKeyword;  // 1034
    CButton m_btnRemoveBookmark;    // 6011
    CListBox m_listBookmarks;       // 6051
    CString m_strLine;
    CString m_strGoToKey;
    int m_nViewerKind = 0;
    CString m_strNotes;
    CString m_strBookmarkFile;
    int m_nLineColumn = 0;
    int m_nSpinPos = 0;
    CString m_strIndexFile;
    CTeskTable m_indexTable;
    CString m_strSection;
    CViewer* m_pViewer = nullptr;
    CSpreadSheet* m_pGrid = nullptr;
    BOOL m_bModeless = FALSE;
    CGoToBaseDlg** m_ppOwnerSlot = nullptr;
    COLORREF m_crNotesBack = RGB(255, 255, 128);
    CBrush m_brNotesBack;
    UINT m_nTemplateId = 0;

    // The bookmark section of a viewer kind.
    static CString SectionForKind(int kind);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    // Destroys the window of an object being deleted (derived destructors call it first, so that no
    // notification reaches members already gone).
    void DestroyOwnWindow();
    // Focuses edit 1041 with its whole text selected.
    void SelectLineEdit();
    void OnNothing() {}
    void OnSpinClick(NMHDR* pNMHDR, LRESULT* pResult);

    void* m_pDerivedSlot = nullptr;
    void (*m_pfnClearDerivedSlot)(void* slot, CGoToBaseDlg* self) = nullptr;

    DECLARE_MESSAGE_MAP()
};
