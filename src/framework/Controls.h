// Controls: buttons, statics, edits, list boxes, combo boxes and the up-down control.
//
// Each class works on its widget only, so a control behaves the same whether it has a subclassing object,
// a temporary wrapper (GetDlgItem) or none. Notifications go to the control's parent window (WM_COMMAND,
// WM_NOTIFY) as on Windows:
// - BN_CLICKED, LBN_SELCHANGE, LBN_DBLCLK, CBN_SELCHANGE and UDN_DELTAPOS come from the user only; setting a
//   check state, a selection or a position from the program raises nothing;
// - EN_CHANGE comes for the user's typing and for SetWindowText of a single-line edit (not while the parent
//   runs UpdateData, which drops its controls' notifications);
// - EN_SETFOCUS / EN_KILLFOCUS follow the focus, so an edit's kill-focus arrives before the selection change
//   of the list or the click of the button the user clicked next.
// Owner-drawn buttons and list boxes (BS_OWNERDRAW, LBS_OWNERDRAW...) paint through WM_DRAWITEM to the
// parent, whose default hands the call to the control object's DrawItem; list items are measured once, when
// added (WM_MEASUREITEM). Colours come from the parent's WM_CTLCOLOR answer, applied as the widget's palette
// each time the control paints.
#pragma once

#include "framework/Gdi.h"
#include "framework/Wnd.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;                 // BM_GETCHECK
    void SetCheck(int nCheck);            // BM_SETCHECK
    UINT GetState() const;                // BM_GETSTATE
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);   // BM_SETSTYLE (BS_OWNERDRAW at run time)
    void SetBitmap(HBITMAP hBitmap);
};

// A push button painted with four bitmaps named after its caption (caption + "U", "D", "F", "X": up, down,
// focused, disabled); missing ones fall back to the up bitmap.
class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                     LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
    BOOL AutoLoad(UINT nID, CWnd* pParent);   // subclasses control nID, loads by caption, sizes to the bitmap
    void SizeToContent();
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

    CBitmap m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HICON SetIcon(HICON hIcon);
};

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Positions count bytes of the text; SetSel(0, -1) selects all, nStart -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void Clear();
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    BOOL GetModify() const;               // set by typing, cleared by SetWindowText
    void SetModify(BOOL bModified = TRUE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
    void ScrollCaret();
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int AddString(LPCTSTR lpszItem);      // sorted lists (LBS_SORT) insert case-insensitively; the index
    int InsertString(int nIndex, LPCTSTR lpszItem);   // -1 appends
    int DeleteString(UINT nIndex);        // the remaining count, LB_ERR for a bad index
    void ResetContent();
    int GetText(int nIndex, CString& rString) const;
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    int GetTextLen(int nIndex) const;
    int GetCurSel() const;                // single selection: the selected item or LB_ERR
    int SetCurSel(int nSelect);           // -1 clears; no notification
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);   // multiple selection; -1 means all items
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetItemHeight(int nIndex) const;
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    // Case-insensitive: FindString matches a prefix, FindStringExact the whole text; the search starts
    // after nStartAfter (-1: from the top) and wraps around.
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    // Tab stops of a list with LBS_USETABSTOPS, in dialog units: none, a stop every 32; one, a stop every
    // that many; more, those stops (then every 32 after the last). FALSE for a list without the style.
    BOOL SetTabStops(int nTabStops, const int* rgTabStops);
    BOOL SetTabStops() { return SetTabStops(0, nullptr); }
    BOOL SetTabStops(const int& cxEachStop) { return SetTabStops(1, &cxEachStop); }
    // Port extensions: the stops in pixels from an item's text origin (set in pixels, they are kept as given).
    CTabStops GetTabStops() const;
    BOOL SetTabStops(const CTabStops& pixels);
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCurSel() const;
    int SetCurSel(int nSelect);           // no notification
    int GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    void ShowDropDown(BOOL bShowIt = TRUE);
};

// The up-down control: UDN_DELTAPOS (NMUPDOWN with the position and the step) before each user step; a
// nonzero result cancels the step.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(int nLower, int nUpper);
    void SetRange32(int nLower, int nUpper) { SetRange(nLower, nUpper); }
    void GetRange(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    BOOL SetAccel(int nAccel, const UDACCEL* pAccel);
};
