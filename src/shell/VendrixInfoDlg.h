// CVendrixInfoDlg: the building-product directory. An information page (unless the user chose not to see
// it again); its OK opens the directory page of the viewer's current line in the web browser.
#pragma once

#include "common/ui/ColoredDlg.h"

class CViewer;

constexpr UINT IDD_VENDRIX_INFO = 8935;

class CVendrixInfoDlg : public CColoredDlg {
public:
    explicit CVendrixInfoDlg(CWnd* pParent = nullptr);
    ~CVendrixInfoDlg() override;

    static constexpr const char* kNoBrowser =
        "No Web Browser has been installed. One must be installed to connect to the VDX Data. Please refer to the "
        "documentation or on-line help for instructions.";
    static constexpr const char* kMarker = "homes/index.html";

    int m_bHideDialog = 0;        // 1147
    CViewer* m_pViewer = nullptr;

    // The viewer's current line: the text of its linked control 6058, blanks removed; empty without one.
    static CString CurrentLine(CViewer* viewer);
    // The MasterFormat number of a line (its first 6 characters) from the cross-reference table of the data
    // folder; empty without a record, or when the number does not start with three digits.
    static CString MasterFormatNumber(const CString& dataFolder, const CString& line);
    // The directory root: "VDX Data" when it holds the marker; else the same path below every other mounted
    // volume (optical ones first), then the "Vendrix/" folders of the program and resource folders; the
    // first that holds it is stored and saved. The stored root when none does.
    static CString FindDirectoryRoot();
    // The page of a number below root: the section page, the division page or the start page, the first
    // that exists; empty for a number of 3 characters or fewer.
    static CString PageFor(const CString& root, const CString& number);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The OK processing; FALSE when the page could not be opened (the dialog stays).
    BOOL OpenPage();

    DECLARE_MESSAGE_MAP()
};
