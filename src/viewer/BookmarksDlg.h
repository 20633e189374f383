// CBookmarksDlg: the Bookmarks tool window (template 148): remembered lines of the viewer with free-text
// notes, kept in the viewer's section of the bookmark file (.mrk), which is written at once on every change.
#pragma once

#include "viewer/GoToBaseDlg.h"

class CBookmarksDlg : public CGoToBaseDlg {
    DECLARE_DYNAMIC(CBookmarksDlg)
public:
    enum { IDD = 148 };
    explicit CBookmarksDlg(CWnd* pParent = nullptr);
    ~CBookmarksDlg() override;

    BOOL CreateModeless() override;
    void SelectTypedLineInList() override;

    // ": " and the description label (1057) of the viewer kind's CostCalc bar; empty when anything is missing.
    CString GetDescriptionSuffix();
    void OnGoToBookmark();
    void OnUpdateLineNumber();

    CButton m_btnGoToBookmark;   // 6024

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnMove(int x, int y) override;
    void OnListSelChange();
    void OnAddButton();
    void OnRemoveButton();
    void OnUpdateFromKeyword();
    void UpdateGoToButton();

    DECLARE_MESSAGE_MAP()
};

// The full path of a bookmark file (a bare name lies in the config folder).
CString BookmarkFilePath(LPCTSTR file);
// A file that exists but cannot be read whole, holds a NUL byte, or whose "Total Bookmarks" in section is
// present and not a plain decimal number below 2147483647. A missing file is not damaged.
BOOL IsBookmarkFileDamaged(LPCTSTR file, LPCTSTR section);

// Bookmark files without a window. Each is FALSE when nothing was copied (an empty name or section, Cancel in
// the file dialog, a damaged source or destination, a failed write); the messages are the caller's.
// Copies the section and the notes sections of its non-empty slots from src to dst.
BOOL CopyBookmarks(LPCTSTR section, LPCTSTR src, LPCTSTR dst);
// Asks for a file to read when path is empty, then copies it into the bookmark file.
BOOL ImportBookmarks(LPCTSTR section, LPCTSTR bookmarkFile, LPCTSTR path);
// Asks for a file to write when path is empty, then copies the bookmark file into it.
BOOL ExportBookmarks(LPCTSTR section, LPCTSTR bookmarkFile, LPCTSTR path);
