/*
 * Prints a grid on a printer chosen in a dialog, or, when m_bWin32 is off, writes it as aligned
 * text to a file and opens that. PrintGrid loads the device and orientation from the project's
 * configuration, lets CPrintDlg change them, stores them and passes all page settings to the grid
 * before it starts the job. PrintText instead uses the skip, underline and alignment flags, which
 * the caller sets beforehand. CPrintDlg keeps its printer arrays in the order of its combo box, so
 * one index serves them all.
 */
#include "viewer/GridPrint.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/Resources.h"
#include "framework/WinApp.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "viewer/SpreadSheet.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <string>

namespace {

constexpr StringResource kPrintStrings[] = {
    {IDS_PRINT_TO_NOTEPAD,
     "Tarvex will now send the current report to Notepad. Select the printer options from the File Menu. Select "
     "\"Print\" from the File Menu to print the report."},
    {IDS_PRINT_NOTEPAD_FAILED,
     "Tarvex was unable to start Notepad. The printout is in the file Printout.txt. Start notepad manually and "
     "open this file to print it."},
};

CString AppCaption()
{
    LPCTSTR name = AfxGetAppName();
    return name && *name ? CString(name) : CString("Tarvex");
}

void Tell(const CString& text) { Platform().MessageBox(text, AppCaption(), MB_OK | MB_ICONEXCLAMATION); }

// Device texts are separated by commas, so a comma inside a name or location would shift the
// fields.
CString WithoutCommas(const CString& text)
{
    CString out = text;
    out.Remove(',');
    return out;
}

// Characters of a UTF-8 text.
long CharCount(const std::string& text)
{
    long n = 0;
    // Counts the bytes that do not continue a UTF-8 character: of the two bytes C3 A9 only C3
    // counts, giving 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void RegisterGridPrintStrings()
{
    // The settings constructor calls this for every object, but the strings are registered once.
    static bool done = false;
    if (done) return;
    done = true;
    AfxRegisterStrings(kPrintStrings, sizeof(kPrintStrings) / sizeof(kPrintStrings[0]));
}

// ---- CGridPrintSettings -----------------------------------------------------------------------------------------

CGridPrintSettings::CGridPrintSettings()
{
    RegisterGridPrintStrings();
    SetDefaults();
}

CGridPrintSettings::~CGridPrintSettings() = default;

void CGridPrintSettings::SetDefaults()
{
    m_strHeader = "/cTarvex/n";
    m_strFooter = "/cPage /p/n/cCost data printed with Tarvex";
    m_strJobName = "Tarvex";
    m_strAbortMessage = "Printing - Click Cancel to quit";
    m_bPrintOption79 = m_bPrintOption80 = m_bPrintOption81 = m_bPrintOption83 = TRUE;
    m_nPrintMargin89 = 1440;
    m_nPrintMargin86 = 1440;
    m_nPrintMargin87 = 720;
    m_nPrintMargin88 = 720;
    m_nPrintOption94 = 0;
    m_bPrintOption92 = m_bPrintOption93 = FALSE;
    m_bPrintOption95 = TRUE;
}

void CGridPrintSettings::Store(CWordArray& flags, int index, WORD flag)
{
    // Setting an index past the end makes the array grow; a negative index is ignored.
    if (index >= 0) flags.SetAtGrow(index, flag);
}

// A position that was never stored counts as not set, so callers name only the rows and columns
// they want.
BOOL CGridPrintSettings::Flag(const CWordArray& flags, long index)
{
    return index >= 0 && index < flags.GetSize() && flags[static_cast<int>(index)] != 0;
}

void CGridPrintSettings::SetColumnLeftAlign(int column, WORD flag) { Store(m_columnLeftAlign, column, flag); }

// With fromBottom, row 0 is the last row of the grid: in a grid whose last row is 20, row 1 from
// the bottom is row 19.
void CGridPrintSettings::SetRowSkip(int row, WORD flag, BOOL fromBottom)
{
    Store(fromBottom ? m_rowSkipBottom : m_rowSkipTop, row, flag);
}

void CGridPrintSettings::SetRowUnderline(int row, WORD flag, BOOL fromBottom)
{
    Store(fromBottom ? m_rowUnderlineBottom : m_rowUnderlineTop, row, flag);
}

BOOL CGridPrintSettings::PrintGrid(CSpreadSheet* grid)
{
    if (!grid) return FALSE;
    if (!theSettings.m_bWin32) return PrintText(grid);

    const CString& config = theSettings.m_strProjectConfigFile;
    CPrintDlg dlg;
    // Without a stored device the dialog keeps the default printer its constructor chose.
    dlg.m_strDevice = ReadIniString(kPrintSettingsSection, "Device", dlg.m_strDevice, config);
    long orientation = ReadIniInt(kPrintSettingsSection, "Orientation", grid->GetPrintOrientation(), config);
    // Any value but 0 and 1 checks the Landscape button, and the grid is sent what the dialog shows.
    if (orientation < 0 || orientation > 2) orientation = 2;
    dlg.m_nOrientation = static_cast<int>(orientation);
    // Cancelling returns FALSE and leaves the stored choices as they were.
    if (dlg.DoModal() != IDOK) return FALSE;

    // Stored before the printer is checked, so the choice is remembered even when printing then
    // fails.
    WriteIniString(kPrintSettingsSection, "Device", dlg.m_strDevice, config);
    WriteIniInt(kPrintSettingsSection, "Orientation", dlg.m_nOrientation, config);

    // Everything from here to the output file has to reach the grid before SetAction, whose
    // outcome is read right after it.
    grid->SetPrintOrientation(static_cast<short>(dlg.m_nOrientation));
    grid->SetPrintAbortMessage(m_strAbortMessage);
    grid->SetPrintJobName(m_strJobName);
    grid->SetPrintHeader(m_strHeader);
    grid->SetPrintFooter(m_strFooter);
    grid->SetPrintOption79(m_bPrintOption79);
    grid->SetPrintOption80(m_bPrintOption80);
    grid->SetPrintOption81(m_bPrintOption81);
    grid->SetPrintOption83(m_bPrintOption83);
    grid->SetPrintMargin89(m_nPrintMargin89);
    grid->SetPrintMargin86(m_nPrintMargin86);
    grid->SetPrintMargin87(m_nPrintMargin87);
    grid->SetPrintMargin88(m_nPrintMargin88);
    grid->SetPrintOption94(static_cast<short>(m_nPrintOption94));
    grid->SetPrintOption92(m_bPrintOption92);
    grid->SetPrintOption93(m_bPrintOption93);
    grid->SetPrintOption95(m_bPrintOption95);

    const CString printer = dlg.GetSelectedPrinter();
    // Nothing is selected when the remembered printer is gone and no default printer is in the
    // list; the message depends on whether there are printers at all.
    if (printer.IsEmpty()) {
        if (dlg.GetPrinterCount() == 0) {
            Tell("No printer is installed.");
        } else {
            CString text;
            text.Format("Tarvex could not print on \"%s\".", CPrintDlg::DeviceName(dlg.m_strDevice).GetString());
            Tell(text);
        }
        return FALSE;
    }
    grid->SetPrintDevice(printer);
    grid->SetPrintOutputFile(Platform().GetPrintOutputFile(printer));
    grid->SetAction(32);
    // A job the user cancelled counts as handled: no message, and TRUE.
    if (grid->GetLastPrintResult() || grid->GetLastPrintCancelled()) return TRUE;
    CString text;
    text.Format("Tarvex could not print on \"%s\".", printer.GetString());
    Tell(text);
    return FALSE;
}

// Works in two passes, because a cell can be padded only once the widest text of its column is
// known. Returns TRUE when the file is written and either opened or, without a main window, left
// as it is.
BOOL CGridPrintSettings::PrintText(CSpreadSheet* grid)
{
    if (!grid) return FALSE;
    CToggleMessageDlg(IDS_PRINT_TO_NOTEPAD).DoModal();

    CString folder = theSettings.m_strProgramFolder.IsEmpty() ? GetUserProgramFolder() : theSettings.m_strProgramFolder;
    const CString path = ResolvePath(AddTrailingSlash(folder) + kPrintoutFile);

    const long rows = grid->GetMaxRows();
    const long cols = grid->GetMaxCols();
    // One element more than the count, so that grid row and column numbers serve as indexes. Row 0
    // is printed too; column 0 stays empty.
    std::vector<std::vector<std::string>> texts(static_cast<size_t>(std::max(0L, rows) + 1));
    std::vector<long> widths(static_cast<size_t>(std::max(0L, cols) + 1), 0);
    grid->SetBlockMode(FALSE);
    for (long r = 0; r <= rows; ++r) {
        auto& line = texts[static_cast<size_t>(r)];
        line.resize(static_cast<size_t>(std::max(0L, cols) + 1));
        for (long c = 1; c <= cols; ++c) {
            grid->SetCol(c);
            grid->SetRow(r);
            line[static_cast<size_t>(c)] = grid->GetText().str();
            // Widths are in characters, not bytes, so accented letters do not push the columns
            // apart. Rows skipped later count as well.
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], CharCount(line[static_cast<size_t>(c)]));
        }
    }

    std::string out;
    for (long r = 0; r <= rows; ++r) {
        // Distance from the last row, which is 0 for that row itself.
        const long fromBottom = rows - r;
        if (Flag(m_rowSkipTop, r) || Flag(m_rowSkipBottom, fromBottom)) continue;
        std::string line, underline;
        for (long c = 1; c <= cols; ++c) {
            const std::string& text = texts[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // At most 70 blanks are added: a text of 10 in a column 100 wide gets 70, not 90, and
            // ends at 80.
            const long pad = std::min(70L, std::max(0L, widths[static_cast<size_t>(c)] - CharCount(text)));
            const std::string blanks(static_cast<size_t>(pad), ' ');
            // Cells are right-aligned unless their column is flagged: "12.5" in a column 6 wide
            // gets two blanks in front.
            const std::string padded = Flag(m_columnLeftAlign, c) ? text + blanks : blanks + text;
            line += padded + ' ';
            // The rule follows the padded cell up to 72 characters, with a gap between columns
            // like the text above it.
            underline += std::string(static_cast<size_t>(std::min(72L, CharCount(padded))), '=') + ' ';
        }
        out += line + '\n';
        if (Flag(m_rowUnderlineTop, r) || Flag(m_rowUnderlineBottom, fromBottom)) out += underline + '\n';
    }

    // QSaveFile replaces the old printout only on commit, so a failed write leaves the previous
    // file in place.
    QSaveFile file(QString::fromStdString(path.str()));
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) ||
        !file.commit()) {
        CString text;
        text.Format("%s could not be written (%s).", path.GetString(), file.errorString().toUtf8().constData());
        Tell(text);
        return FALSE;
    }
    // Without a main window nothing is opened, and the written file is the result.
    if (!AfxGetMainWnd()) return TRUE;
    if (!Platform().ShellOpen(path)) {
        CToggleMessageDlg(IDS_PRINT_NOTEPAD_FAILED).DoModal();
        return FALSE;
    }
    return TRUE;
}

// ---- CPrintDlg ----------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPrintDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_PRINT_PRINTERS, &CPrintDlg::OnPrinterSelChange),
    ON_BN_CLICKED(IDC_PRINT_DEFAULT, &CPrintDlg::OnOrientationDefault),
    ON_BN_CLICKED(IDC_PRINT_PORTRAIT, &CPrintDlg::OnOrientationPortrait),
    ON_BN_CLICKED(IDC_PRINT_LANDSCAPE, &CPrintDlg::OnOrientationLandscape),
END_MESSAGE_MAP()

CPrintDlg::CPrintDlg(CWnd* pParent) : CDialog(IDD_PRINT, pParent), m_strDevice(GetDefaultPrinter()) {}

CPrintDlg::~CPrintDlg() = default;

// Builds "name,CUPS,location". "Laser, 2nd floor" in "Room 4" becomes "Laser 2nd floor,CUPS,Room
// 4", so DeviceName can cut at the first comma.
CString CPrintDlg::MakeDeviceText(const CString& name, const CString& location)
{
    return WithoutCommas(name) + ",CUPS," + WithoutCommas(location);
}

CString CPrintDlg::DeviceName(const CString& device)
{
    const int comma = device.Find(',');
    return comma < 0 ? device : device.Left(comma);
}

CString CPrintDlg::GetDefaultPrinter()
{
    const CString name = Platform().GetDefaultPrinter();
    // DeviceName gives an empty name for this text, which OnInitDialog matches with no printer.
    if (name.IsEmpty()) return ",,,";
    for (const CPrinterInfo& p : Platform().GetPrinterInfos())
        if (p.name == name) return MakeDeviceText(p.name, p.location);
    return MakeDeviceText(name, CString());
}

void CPrintDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PRINT_PRINTERS, m_comboPrinters);
    DDX_Text(pDX, IDC_PRINT_DEVICE, m_strDevice);
    DDX_Text(pDX, IDC_PRINT_ORIENTATION, m_nOrientation);
}

BOOL CPrintDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);

    const CString remembered = DeviceName(m_strDevice);
    const CString defaultName = WithoutCommas(Platform().GetDefaultPrinter());
    int rememberedIndex = -1, defaultIndex = -1;
    m_printerNames.RemoveAll();
    m_printerDevices.RemoveAll();
    m_comboPrinters.ResetContent();
    int i = 0;
    for (const CPrinterInfo& p : Platform().GetPrinterInfos()) {
        // Compared without commas, because the remembered name lost its own when the device text
        // was built.
        const CString cleanName = WithoutCommas(p.name);
        if (!remembered.IsEmpty() && cleanName == remembered) rememberedIndex = i;
        if (!defaultName.IsEmpty() && cleanName == defaultName) defaultIndex = i;
        // The unchanged name is kept for printing; only the device text drops commas.
        m_printerNames.Add(p.name);
        m_printerDevices.Add(MakeDeviceText(p.name, p.location));
        // The same index is used for the combo box and both arrays, so the box has to keep the
        // order of insertion.
        m_comboPrinters.AddString(p.location.IsEmpty() ? p.name : p.name + " on " + p.location);
        ++i;
    }
    // The remembered printer comes before the default one; -1 means neither is installed, and
    // GetSelectedPrinter then returns an empty name.
    m_nSelected = rememberedIndex >= 0 ? rememberedIndex : defaultIndex;
    if (m_nSelected >= 0) {
        m_comboPrinters.SetCurSel(m_nSelected);
        // A remembered printer that is gone gives way to the default one, whose device text OK stores.
        m_strDevice = m_printerDevices[m_nSelected];
    }
    if (m_nOrientation < 0 || m_nOrientation > 2) m_nOrientation = 2;
    const UINT button = m_nOrientation == 0 ? IDC_PRINT_DEFAULT : (m_nOrientation == 1 ? IDC_PRINT_PORTRAIT : IDC_PRINT_LANDSCAPE);
    CheckRadioButton(IDC_PRINT_DEFAULT, IDC_PRINT_LANDSCAPE, button);
    // The device and orientation have to be in their controls, since OK reads them back from
    // there.
    UpdateData(FALSE);
    return TRUE;
}

CString CPrintDlg::GetSelectedPrinter() const
{
    return m_nSelected >= 0 && m_nSelected < m_printerNames.GetSize() ? m_printerNames[m_nSelected] : CString();
}

void CPrintDlg::OnPrinterSelChange()
{
    UpdateData(TRUE);
    const int sel = m_comboPrinters.GetCurSel();
    if (sel >= 0 && sel < m_printerDevices.GetSize()) {
        m_nSelected = sel;
        // Set after UpdateData(TRUE), which would otherwise overwrite it with the previous device
        // from the control.
        m_strDevice = m_printerDevices[sel];
    }
    UpdateData(FALSE);
}

void CPrintDlg::SetOrientation(int orientation)
{
    // Reads the controls first so that writing them back changes the orientation alone.
    UpdateData(TRUE);
    m_nOrientation = orientation;
    UpdateData(FALSE);
}

void CPrintDlg::OnOrientationDefault() { SetOrientation(0); }
void CPrintDlg::OnOrientationPortrait() { SetOrientation(1); }
void CPrintDlg::OnOrientationLandscape() { SetOrientation(2); }
