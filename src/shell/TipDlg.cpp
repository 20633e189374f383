/*
 * Reads tips from a text file, one line per tip, and shows them in a dialog. The constructor opens
 * the file, restores the saved offset and loads the first tip before there is a window; OnNextTip
 * then reads on from the same stream. The destructor saves the offset reached, so the next run
 * continues there. The "Tip" profile section also holds the start-up choice and the file's time
 * stamp.
 */
#include "shell/TipDlg.h"

#include "common/AppSettings.h"
#include "common/Profile.h"
#include "common/ui/ColoredDlg.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "shell/ShellIds.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

namespace {

constexpr const char* kTipSection = "Tip";
constexpr int kMaxTipLine = 1000;   // 999 characters and the terminator

// Blank lines, lines starting with a space or tab, and lines starting with ';' are no tips.
BOOL IsSkipped(const char* line)
{
    return line[0] == ' ' || line[0] == '\t' || line[0] == '\n' || line[0] == '\r' || line[0] == ';' || line[0] == '\0';
}

CString FileTimeText(FILE* stream)
{
    struct stat st{};
    if (fstat(fileno(stream), &st) != 0) return CString();
    char buffer[64] = {};
    const time_t t = st.st_mtime;
    if (!ctime_r(&t, buffer)) return CString();
    CString text(buffer);
    // ctime_r ends its text with a newline, which would spoil the comparison with the stored
    // stamp.
    text.TrimRight();
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTipDlg, CDialog)
    ON_BN_CLICKED(1002, &CTipDlg::OnNextTip),
END_MESSAGE_MAP()

CString CTipDlg::TipsFilePath() { return FindResourceFile("tips.txt"); }

CTipDlg::CTipDlg(CWnd* pParent) : CDialog(IDD_TIP, pParent)
{
    // The profile value is inverted: 0 or a missing entry means show at start-up, 1 means do not.
    m_bStartup = AppGetProfileInt(kTipSection, "StartUp", 0) == 0;
    long position = AppGetProfileInt(kTipSection, "FilePos", 0);

    const CString path = TipsFilePath();
    m_pStream = path.IsEmpty() ? nullptr : fopen(path, "r");
    if (!m_pStream) {
        m_strTip.LoadString(IDS_TIPS_MISSING);
        return;
    }
    const CString stamp = FileTimeText(m_pStream);
    // In a changed file the old offset could fall in the middle of a line, so reading starts again
    // at 0.
    if (stamp != AppGetProfileString(kTipSection, "TimeStamp", "")) {
        position = 0;
        AppWriteProfileString(kTipSection, "TimeStamp", stamp);
    }
    if (position < 0 || fseek(m_pStream, position, SEEK_SET) != 0) {
        AfxMessageBox(IDS_TIPS_READ_ERROR);
        return;
    }
    GetNextTip();
}

CTipDlg::~CTipDlg()
{
    if (!m_pStream) return;
    // Only a tip that was shown moves the start of the next run on.
    if (m_bShown) AppWriteProfileInt(kTipSection, "FilePos", static_cast<int>(ftell(m_pStream)));
    // Must follow the ftell above, which needs the stream open.
    fclose(m_pStream);
}

void CTipDlg::GetNextTip()
{
    if (!m_pStream) return;
    char line[kMaxTipLine];
    BOOL wrapped = FALSE;
    for (;;) {
        if (!fgets(line, sizeof line, m_pStream)) {
            // A file without any tip line ends the search after one full pass.
            if (wrapped) {
                m_strTip.LoadString(IDS_TIPS_MISSING);
                return;
            }
            // With the offset behind the last tip, the first pass meets the end at once; the
            // second starts at the top and finds the first tip.
            wrapped = TRUE;
            clearerr(m_pStream);
            if (fseek(m_pStream, 0, SEEK_SET) != 0) {
                AfxMessageBox(IDS_TIPS_READ_ERROR);
                return;
            }
            continue;
        }
        if (!IsSkipped(line)) break;
    }
    m_strTip = line;
}

void CTipDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 1001, m_bStartup);
    DDX_Text(pDX, 1003, m_strTip);
}

BOOL CTipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    // Without a stream GetNextTip returns at once, so the Next button would do nothing.
    if (!m_pStream)
        if (CWnd* next = GetDlgItem(1002)) next->EnableWindow(FALSE);
    m_bShown = TRUE;
    return TRUE;
}

void CTipDlg::OnNextTip()
{
    GetNextTip();
    UpdateData(FALSE);
}

void CTipDlg::OnOK()
{
    CDialog::OnOK();
    // Follows the base call, which reads the check box into m_bStartup. Cancelling leaves the
    // stored choice as it was.
    AppWriteProfileInt(kTipSection, "StartUp", m_bStartup ? 0 : 1);
}

void CTipDlg::OnPaint()
{
    // Made before the early return below, because its constructor and destructor validate the
    // window; otherwise WM_PAINT would keep coming.
    CPaintDC dc(this);
    CWnd* frame = GetDlgItem(1000);
    if (!frame) return;
    CRect rc;
    frame->GetWindowRect(&rc);
    ScreenToClient(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));

    CBitmap bulb;
    int bulbWidth = 0, bulbHeight = 0;
    if (bulb.LoadBitmap(IDB_TIP_BULB)) {
        BITMAP bm{};
        bulb.GetBitmap(&bm);
        bulbWidth = bm.bmWidth;
        bulbHeight = bm.bmHeight;
        CDC memory;
        if (memory.CreateCompatibleDC(&dc)) {
            CBitmap* old = memory.SelectObject(&bulb);
            dc.BitBlt(rc.left, rc.top, bulbWidth, bulbHeight, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
    }
    CString heading;
    heading.LoadString(IDS_DID_YOU_KNOW);
    CFont font;
    font.CreatePointFont(140, "Times New Roman");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // With rc.left 10 and a bulb 32 wide, the heading starts at 50. Without a bulb it starts at 18
    // and is 40 high.
    CRect text(rc.left + bulbWidth + 8, rc.top, rc.right, rc.top + (bulbHeight > 0 ? bulbHeight : 40));
    dc.DrawText(heading, &text, DT_VCENTER | DT_SINGLELINE | DT_LEFT);
    // The font must be out of the DC before its destructor deletes it.
    dc.SelectObject(oldFont);
}

HBRUSH CTipDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Gives the tip text the same white as the panel OnPaint fills. The stock brush is not to be
    // deleted.
    if (pWnd && pWnd->GetDlgCtrlID() == 1003) {
        pDC->SetBkColor(RGB(255, 255, 255));
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
