// Printing a grid: CGridPrintSettings holds the texts, options and margins of one printout and prints a
// grid on the printer the user picks in the Print dialog (CPrintDlg); the choice of printer and
// orientation is remembered in section "CostList Settings" of the project configuration file.
//
// Printers come from the platform's printer service. A printer is held as a device text
// "name,CUPS,location" (commas dropped from the parts); the job goes to the printer chosen, and the system's
// default printer is never changed. Where the grid cannot print (the settings say so), PrintText writes
// the grid as aligned text to "printout.txt" in the program folder and opens it instead.
#pragma once

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/core/Collections.h"
#include "framework/core/CString.h"
#include "framework/core/Object.h"

#include <vector>

class CSpreadSheet;

constexpr UINT IDD_PRINT = 7021;
constexpr UINT IDC_PRINT_PRINTERS = 1121;
constexpr UINT IDC_PRINT_DEVICE = 1122;
constexpr UINT IDC_PRINT_DEFAULT = 1123;
constexpr UINT IDC_PRINT_PORTRAIT = 1124;
constexpr UINT IDC_PRINT_LANDSCAPE = 1125;
constexpr UINT IDC_PRINT_ORIENTATION = 1127;

constexpr UINT IDS_PRINT_TO_NOTEPAD = 510;
constexpr UINT IDS_PRINT_NOTEPAD_FAILED = 511;

constexpr const char* kPrintSettingsSection = "CostList Settings";

class CGridPrintSettings : public CObject {
public:
    CGridPrintSettings();
    ~CGridPrintSettings() override;

    void SetDefaults();
    void SetColumnLeftAlign(int column, WORD flag);
    void SetRowSkip(int row, WORD flag, BOOL fromBottom);
    void SetRowUnderline(int row, WORD flag, BOOL fromBottom);

    // The Print dialog, then the job on the printer chosen. TRUE when the job went to the printer (or the
    // user cancelled it while it ran) or the printout file was opened; FALSE after Cancel in the dialog,
    // without a printer, or when the job failed (the user is told).
    BOOL PrintGrid(CSpreadSheet* grid);
    // The text printout (see above).
    BOOL PrintText(CSpreadSheet* grid);

    CString m_strHeader;
    CString m_strFooter;
    CString m_strJobName;
    CString m_strAbortMessage;
    BOOL m_bPrintOption79 = TRUE;
    BOOL m_bPrintOption80 = TRUE;
    BOOL m_bPrintOption81 = TRUE;
    BOOL m_bPrintOption83 = TRUE;
    int m_nPrintMargin89 = 1440;
    int m_nPrintMargin86 = 1440;
    int m_nPrintMargin87 = 720;
    int m_nPrintMargin88 = 720;
    int m_nPrintOption94 = 0;
    BOOL m_bPrintOption92 = FALSE;
    BOOL m_bPrintOption93 = FALSE;
    BOOL m_bPrintOption95 = TRUE;
    CWordArray m_columnLeftAlign;
    CWordArray m_rowSkipTop;
    CWordArray m_rowSkipBottom;
    CWordArray m_rowUnderlineTop;
    CWordArray m_rowUnderlineBottom;

    // The text printout's file name in the program folder.
    static constexpr const char* kPrintoutFile = "printout.txt";

private:
    // The flag at index, 0 beyond the array's end.
    static BOOL Flag(const CWordArray& flags, long index);
    static void Store(CWordArray& flags, int index, WORD flag);
};

class CPrintDlg : public CDialog {
public:
    explicit CPrintDlg(CWnd* pParent = nullptr);
    ~CPrintDlg() override;

    // The default printer's device text; ",,," without a default printer.
    static CString GetDefaultPrinter();
    // "name,CUPS,location" with commas dropped from name and location.
    static CString MakeDeviceText(const CString& name, const CString& location);
    // The printer name of a device text: the text up to its first ','.
    static CString DeviceName(const CString& device);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The printer the dialog shows selected (its name as the printer service gives it), empty when none.
    CString GetSelectedPrinter() const;
    // How many printers the dialog listed.
    int GetPrinterCount() const { return static_cast<int>(m_printerNames.GetSize()); }

    CComboBox m_comboPrinters;
    CString m_strDevice;
    int m_nOrientation = 0;
    CStringArray m_printerNames;
    CStringArray m_printerDevices;   // the device text of each listed printer

protected:
    void OnPrinterSelChange();
    void OnOrientationDefault();
    void OnOrientationPortrait();
    void OnOrientationLandscape();
    void SetOrientation(int orientation);
    DECLARE_MESSAGE_MAP()

private:
    int m_nSelected = -1;
};

// Registers the texts of the printout messages (once per process).
void RegisterGridPrintStrings();
