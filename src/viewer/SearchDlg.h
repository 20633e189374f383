// CSearchDlg: the Search on Keyword tool window (template 147). The user types the first letters of a word
// into edit 1042; the list shows the stretch of the viewer's keyword index around the first matching
// description, limited to the open titles; Go To or a double click goes to the chosen entry's line.
#pragma once

#include "viewer/GoToBaseDlg.h"

#include <vector>

class CSearchDlg : public CGoToBaseDlg {
    DECLARE_DYNAMIC(CSearchDlg)
public:
    enum { IDD = 147 };
    explicit CSearchDlg(CWnd* pParent = nullptr);
    ~CSearchDlg() override;

    BOOL CreateModeless() override;
    void SelectTypedLineInList() override;

    // Opens the index and builds the title filter, then lists as if "a" were typed.
    void LoadKeywordIndex();
    // Refills the list around the first description at or after text (proper-cased).
    void FillKeywordList(LPCTSTR text);

    CListBox m_listIndex;   // 1134

    // A field's text of an index record (decoded for display); empty when missing.
    CString IndexText(int record, int field);
    // The list entry of an index record: its line in display form, four blanks, its description.
    CString EntryText(int record);
    // The first filtered record at or after the first record of the first description at or after typed
    // (Windows-1252, proper-cased); -1 when none.
    int FindAnchor(const CString& typed);

    BOOL m_bIndexLoaded = FALSE;
    int m_nIndexRecord = -1;        // the index record the keyword button stands on
    int m_nDescriptionField = -1;
    int m_nLineField = -1;
    std::vector<int> m_descriptionKeys;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnMove(int x, int y) override;
    void OnSearchTextChange();
    void OnIndexSelChange();
    void OnLineSetFocus();

    DECLARE_MESSAGE_MAP()
};

// Every word of a Windows-1252 text proper-cased (the letters with a case pair in Windows-1252).
CString ProperCase1252(const CString& bytes);
