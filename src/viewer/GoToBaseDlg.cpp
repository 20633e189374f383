/*
 * Holds what the tool windows share: creating and destroying a modeless window, converting line
 * texts, and passing a line to the viewer. Data exchange shows m_strLine grouped and takes it back
 * stripped, and OnGoTo cuts it down to the key for FindLine. m_bModeless decides whether
 * PostNcDestroy deletes the object, so the creating and destroying code has to keep it right. The
 * owner sets m_pGrid and m_pViewer before the window is used.
 */
#include "viewer/GoToBaseDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/WindowHelpers.h"
#include "common/ui/ColoredDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CGoToBaseDlg, CDialog)

BEGIN_MESSAGE_MAP(CGoToBaseDlg, CDialog)
    ON_BN_CLICKED(IDOK, &CGoToBaseDlg::OnGoTo),
    ON_EN_CHANGE(1041, &CGoToBaseDlg::OnNothing),
    ON_LBN_SELCHANGE(6051, &CGoToBaseDlg::ShowBookmarkNotes),
    ON_LBN_DBLCLK(6051, &CGoToBaseDlg::OnGoTo),
    ON_BN_CLICKED(6011, &CGoToBaseDlg::RemoveBookmark),
    ON_EN_KILLFOCUS(6052, &CGoToBaseDlg::SaveNotes),
    ON_NOTIFY(NM_CLICK, 1034, &CGoToBaseDlg::OnSpinClick),
    ON_NOTIFY(UDN_DELTAPOS, 1034, &CGoToBaseDlg::OnKeywordSpin),
    ON_BN_CLICKED(1031, &CGoToBaseDlg::OnKeywordButton),
    ON_BN_CLICKED(1058, &CGoToBaseDlg::OnSaveBookmarkFile),
    ON_BN_CLICKED(1059, &CGoToBaseDlg::OnLoadBookmarkFile),
END_MESSAGE_MAP()

CGoToBaseDlg::CGoToBaseDlg(CWnd* pParent, UINT nIDTemplate) : CDialog(nIDTemplate, pParent), m_nTemplateId(nIDTemplate)
{
}

CGoToBaseDlg::~CGoToBaseDlg()
{
    // The slot is cleared only while it still holds this window, so a pointer to another window
    // stored there meanwhile survives.
    if (m_ppOwnerSlot && *m_ppOwnerSlot == this) *m_ppOwnerSlot = nullptr;
    if (m_pfnClearDerivedSlot) m_pfnClearDerivedSlot(m_pDerivedSlot, this);
    DestroyOwnWindow();
}

void CGoToBaseDlg::DestroyOwnWindow()
{
    // Makes a second call harmless: a derived destructor may already have destroyed the window
    // when the base destructor gets here.
    if (!GetSafeHwnd()) return;
    m_bModeless = FALSE;   // being deleted already: PostNcDestroy must not delete again
    DestroyWindow();
}

CString CGoToBaseDlg::SectionForKind(int kind)
{
    switch (kind) {
    case 1: return "AssmBookMarks";
    case 2: return "Div17BookMarks";
    case 3: return "ModelBookMarks";
    default: return "UnitBookMarks";
    }
}

BOOL CGoToBaseDlg::CreateModeless()
{
    m_bModeless = TRUE;
    if (!Create(m_nTemplateId, m_pGrid)) {
        m_bModeless = FALSE;
        return FALSE;
    }
    // A tool window: above its owner's window, without a task-bar entry of its own.
    GetSafeHwnd()->setWindowFlag(Qt::Tool, true);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CGoToBaseDlg::OnCancel()
{
    // Ending a modeless dialog like a modal one would leave its window and this object alive.
    if (m_bModeless)
        DestroyWindow();
    else
        CDialog::OnCancel();
}

void CGoToBaseDlg::PostNcDestroy()
{
    // Has to be the last step, since no member may be touched afterwards.
    if (m_bModeless) delete this;
}

BOOL CGoToBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CGoToBaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The edit shows the display form while m_strLine holds the stored form before and after the
    // exchange, in both directions. "0330534000: wall" appears as "033 053 4000: wall", and typed
    // text is stripped the same way.
    m_strLine = ToDisplayLine(m_strLine);
    DDX_Text(pDX, 1041, m_strLine);
    m_strLine = ToStoredLine(m_strLine);
}

void CGoToBaseDlg::SelectLineEdit() { SelectEditText(this, 1041); }

void CGoToBaseDlg::OnSpinClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult) *pResult = 1;
}

// ---- line forms -------------------------------------------------------------------------------------------

CString CGoToBaseDlg::ToStoredLine(const CString& line)
{
    const int colon = line.Find(':');
    if (colon < 0) return RemoveSpaces(line);
    // Only the number loses its blanks; those in the description stay.
    return RemoveSpaces(line.Left(colon)) + line.Mid(colon);
}

CString CGoToBaseDlg::ToDisplayLine(const CString& line)
{
    const int colon = line.Find(':');
    if (colon < 0) return FormatLineNumber(line);
    return FormatLineNumber(line.Left(colon)) + line.Mid(colon);
}

// Accepts either form: "033 053 4000: wall" and "0330534000: wall" both give "0330534000".
CString CGoToBaseDlg::LineKey(const CString& line)
{
    CString key = line;
    const int colon = key.Find(':');
    if (colon >= 0) key = key.Left(colon);
    key.Replace(" ", "");
    return key;
}

// ---- going to a line --------------------------------------------------------------------------------------

void CGoToBaseDlg::OnGoTo()
{
    UpdateData(TRUE);
    if (m_strLine.IsEmpty() || !ContainsDigit(m_strLine) || !m_pViewer || !m_pGrid) return;
    m_strLine = ToDisplayLine(m_strLine);
    // Shows the typed number in its grouped form; the exchange leaves m_strLine stripped again.
    UpdateData(FALSE);
    m_strGoToKey = LineKey(m_strLine);
    m_pViewer->FindLine(m_strGoToKey, nullptr, TRUE, FALSE);
}

void CGoToBaseDlg::SelectTypedLineInList()
{
    UpdateData(TRUE);
    // A window without the bookmark list only gets the focus and selection in its edit.
    if (m_listBookmarks.GetSafeHwnd()) {
        const CString display = ToDisplayLine(m_strLine);
        int found = -1;
        // Every entry beginning with the display form is looked at; the one whose stored form is exactly the
        // line counts (a case variant sorting first must not hide it).
        const int count = m_listBookmarks.GetCount();
        for (int i = 0; i < count && found < 0; ++i) {
            CString text;
            m_listBookmarks.GetText(i, text);
            if (text.GetLength() >= display.GetLength() && text.Left(display.GetLength()).CompareNoCase(display) == 0 &&
                ToStoredLine(text) == m_strLine)
                found = i;
        }
        // With no match found is -1, which clears the selection.
        m_listBookmarks.SetCurSel(found);
    }
    SelectLineEdit();
}
