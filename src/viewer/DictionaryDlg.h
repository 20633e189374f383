// CDictionaryDlg: one entry (word and definition) of a release's word file at a time (template 116, modal):
// Previous and Next step through the file, Find goes to the first word starting with a typed text. The file
// is sorted by its words' letters and digits and is never loaded: every step reads one line at a byte offset.
// Lookup-only mode shows only the entry of the text to look up, and ends at once with a beep when the file
// has no such word.
#pragma once

#include "common/ui/WindowPosition.h"
#include "framework/Dialog.h"
#include "framework/core/File.h"

class CDictionaryDlg : public CDialog {
public:
    enum { IDD = 116 };
    explicit CDictionaryDlg(CWnd* pParent = nullptr);
    ~CDictionaryDlg() override;

    // Opens a word file for the entry operations (OnInitDialog opens the folder's file).
    BOOL OpenWordFile(LPCTSTR path);
    // Entry operations; the file position is the current entry's line start, held in m_nPos.
    void ReadCurrentEntry();
    BOOL MoveToNextEntry(BOOL bWrap);
    BOOL MoveToPreviousEntry(BOOL bWrap);
    void SeekToEntry(long offset);
    BOOL FindWord(LPCTSTR text);

    CString m_strFolder;
    CString m_strFileName;
    CString m_strCaption;
    CStdioFile m_file;
    BOOL m_bLookupOnly = FALSE;
    CWindowPosition m_windowPosition;
    CString m_strWord;         // 1000
    CString m_strDefinition;   // 1080
    int m_nPos = 0;            // 6106
    CString m_strLookup;       // 6007
    long m_nLength = 0;        // of the word file

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnMove(int x, int y) override;
    void OnFind();
    void OnPrevious();
    void OnNext();
    void OnShowCurrentWord();
    void OnLookupSetFocus();
    void OnNothing() {}
    void FocusLookup();
    long Tell();

    CString m_strWordBytes;    // the current word as the file holds it (Windows-1252)

    DECLARE_MESSAGE_MAP()
};
