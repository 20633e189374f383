// CFileDialog: the open and save dialogs. With the Qt platform installed it is a Qt file dialog whose
// type changes reach OnTypeChange (which may rewrite the name field); with any other platform (the
// recording one of the tests) it asks Platform().FileDialog.
#pragma once

#include "framework/Dialog.h"

class QFileDialog;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

class CFileDialog : public CDialog {
public:
    // lpszFilter in the framework's form "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;           // IDOK with a chosen path, else IDCANCEL
    CString GetPathName() const { return m_strPath; }
    CString GetFileName() const;          // the name with its extension
    CString GetFileExt() const;           // without the dot
    CString GetFileTitle() const;         // the name without its extension

    // The selected file type changed (m_ofn.nFilterIndex, 1-based; GetTypeText its text). The name field
    // can be read and rewritten meanwhile.
    virtual void OnTypeChange() {}
    CString GetTypeText() const { return m_strTypeText; }
    CString GetFileNameText() const;
    void SetFileNameText(LPCTSTR lpszText);
    // The user chose the type of filter entry nFilterIndex (1-based) with this text: sets both and calls
    // OnTypeChange. The Qt dialog calls it; a test calls it to choose a type as the user would.
    void TypeChanged(DWORD nFilterIndex, LPCTSTR lpszTypeText);
    // The extension (without the dot) given to a name typed without one, also while the dialog is open.
    void SetDefExt(LPCTSTR lpszDefExt);
    CString GetDefExt() const { return m_strDefExt; }

    struct {
        DWORD Flags = 0;
        DWORD nFilterIndex = 1;
        LPCTSTR lpstrTitle = nullptr;
    } m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt, m_strFileName, m_strFilter, m_strPath, m_strTypeText, m_strTitle;
    QFileDialog* m_pDialog = nullptr;
};
