/*
 * Fills a list with the usable records of BookCode.tsk, keeps the ticks within one group, and
 * shows an HTML page as plain text with up to two pictures while the pointer rests on a row.
 * OnInitDialog builds the list and m_items together, and the other methods rely on row i of the
 * list being m_items[i]. Clicks go through OnSelChange to ApplyClick; idle passes go through
 * OnKickIdle to HoverAt, then to PageAddress and ShowPage. OnOK turns the ticks back into
 * m_titleCodes.
 */
#include "shell/OpenTitlesDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "framework/core/Paths.h"
#include "shell/ShellIds.h"
#include "tables/TeskTable.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT IDC_TITLE_LIST = 1078;
constexpr UINT IDC_PICTURE1 = 1104;
constexpr UINT IDC_PICTURE2 = 1105;
constexpr UINT IDC_PAGE_ANCHOR = 1106;
constexpr UINT IDC_PAGE_TEXT = 1102;
// Bounds the rows ItemFromListPoint measures in one call; a point below the hundredth visible row
// counts as no item.
constexpr int kMaxHoverItems = 100;

// A negative field index or value position reads as empty text, so a table without a usable Title
// field yields no rows instead of a bad read.
CString FieldText(CTeskTable& table, int field)
{
    const int pos = field < 0 ? -1 : table.GetValuePos(field);
    return pos < 0 ? CString() : CString(table.GetText(table.GetValueAt(pos)));
}

}  // namespace

BEGIN_MESSAGE_MAP(COpenTitlesDlg, CColoredDlg)
    ON_LBN_SELCHANGE(IDC_TITLE_LIST, &COpenTitlesDlg::OnSelChange),
END_MESSAGE_MAP()

COpenTitlesDlg::COpenTitlesDlg(CWnd* pParent) : CColoredDlg(IDD_OPEN_TITLES, pParent) {}

COpenTitlesDlg::~COpenTitlesDlg() = default;

void COpenTitlesDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE2, m_picture2);
    DDX_Control(pDX, IDC_PICTURE1, m_picture1);
    DDX_Control(pDX, IDC_TITLE_LIST, m_titleList);
    DDX_Text(pDX, IDC_PAGE_TEXT, m_strPage);
}

BOOL COpenTitlesDlg::OnInitDialog()
{
    // The base call comes first because it attaches the controls through DoDataExchange; the list
    // calls below need them.
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);

    m_titleList.m_bPaintBackground = FALSE;
    m_titleList.SetPointFont("Arial", 85);
    m_titleList.LoadBitmaps(7003, 7002, 7006, 7009);
    m_titleList.m_bmpNormal.SetBorders(15, 5);
    m_titleList.m_bmpSelected.SetBorders(15, 5);
    m_titleList.SetColors(theSettings.m_crControlText, theSettings.m_crThemeText, RGB(192, 192, 192));

    CTeskTable table;
    m_items.clear();
    // The name is joined without a separator, so the folder must end with '/'. If the table does
    // not open, the list stays empty and OK ends up disabled.
    if (table.Open((m_strDataFolder + "BookCode.tsk").str())) {
        const int title = table.GetFieldIndex("Title");
        const int group = table.GetFieldIndex("Group");
        const int bookCode = table.GetFieldIndex("BookCode");
        const int code = table.GetFieldIndex("SecurityCode");
        table.SelectAll(1);
        m_titleList.ResetContent();
        m_titleList.DisableItem(-1);
        // These two track the latest heading and whether a title has followed it. A heading with
        // no title under it is disabled when the next heading, or the end of the table, is
        // reached.
        int lastHeading = -1;
        BOOL titleSinceHeading = FALSE;
        for (int n = 0; n < table.GetRecordCount(); ++n) {
            if (!table.IsRecordSelected(n) || !table.LoadRecord(n)) continue;
            const CString name = FieldText(table, title);
            // A record with no title, or whose title starts with '~', gets no row.
            if (name.IsEmpty() || name[0] == '~') continue;
            Item item;
            item.record = n;
            item.bookCode = FieldText(table, bookCode);
            // Book code "00" marks a heading, whose row shows kHeadingText in place of the
            // record's own title.
            item.heading = item.bookCode == "00";
            item.group = FieldText(table, group);
            item.code = FieldText(table, code);
            const int index = m_titleList.AddString(item.heading ? CString(kHeadingText) : CString("      ") + name);
            // Skipping before push_back keeps m_items in step with the list; an extra entry here
            // would shift the index of the rows after it.
            if (index < 0) continue;
            m_titleList.SetItemData(index, static_cast<DWORD_PTR>(n));
            if (item.heading) {
                if (lastHeading >= 0 && !titleSinceHeading) m_titleList.DisableItem(lastHeading);
                lastHeading = index;
                titleSinceHeading = FALSE;
            } else {
                titleSinceHeading = TRUE;
            }
            if (FindInStringArray(m_titleCodes, item.code) >= 0) m_titleList.SetSel(index, TRUE);
            m_items.push_back(item);
        }
        // No later heading follows the last one to trigger the check in the loop, so it is made
        // here.
        if (lastHeading >= 0 && !titleSinceHeading) m_titleList.DisableItem(lastHeading);
        table.Close();
    }

    CenterWindow();
    // Shown here, before the modal loop starts: the window is made modal before it first shows.
    if (IsModal() && GetWidget()) GetWidget()->setWindowModality(Qt::ApplicationModal);
    ShowWindow(SW_SHOW);
    UpdateWindow();

    const CString opening = PageAddress(-1);
    ShowPage(opening);
    ShowPage(opening);
    m_nHoverItem = -1;
    m_nHoverCount = 0;
    UpdateOkButton();
    return TRUE;
}

// Headings and out-of-range indexes get the opening page, just as -1 does. Book code "07" gives
// HTML/Book07.htm, or HTML/Book1607.htm when the colour setting is 16 or less. A refused book code
// gives an empty address, for which ShowPage reads no file.
CString COpenTitlesDlg::PageAddress(int item) const
{
    const BOOL fewColours = theSettings.m_nColors <= 16;
    CString path;
    if (item >= 0 && item < static_cast<int>(m_items.size()) && !m_items[static_cast<size_t>(item)].heading) {
        const CString& bookCode = m_items[static_cast<size_t>(item)].bookCode;
        // The book code names a file: it never leaves the HTML folder.
        if (bookCode.Find('/') >= 0 || bookCode.Find('\\') >= 0 || bookCode.Find("..") >= 0) return CString();
        path = m_strDataFolder + "HTML/" + (fewColours ? "Book16" : "Book") + bookCode + ".htm";
    } else {
        path = m_strDataFolder + (fewColours ? "HTML/open16.htm" : "HTML/open.htm");
    }
    return "file:///" + ResolveUpdatedPath(path);
}

CString COpenTitlesDlg::PageText(const CString& html)
{
    // The text helper starts at a bare "<BODY>"; a body tag with attributes, or in lower case, is made one.
    CString upper = html;
    // The tag is searched in the upper-case copy, but the text is cut from html at the same
    // position, so upper-casing must not change the length.
    upper.MakeUpper();
    const int body = upper.Find("<BODY");
    if (body < 0) return CString();
    const int close = html.Find('>', body);
    if (close < 0) return CString();
    CString text = HtmlBodyToText("<BODY>" + html.Mid(close + 1));
    text.Replace("&nbsp;", " ");
    text.Replace("&lt;", "<");
    text.Replace("&gt;", ">");
    text.Replace("&quot;", "\"");
    // "&amp;" is replaced last, so "&amp;lt;" ends as the literal "&lt;" and is not decoded a
    // second time into "<".
    text.Replace("&amp;", "&");
    return text;
}

// Takes what stands between "images/" (7 characters) and the next dot, then puts ".bmp" after it:
// "images/cover.gif" gives "cover.bmp". The search is case-sensitive.
CString COpenTitlesDlg::PictureName(const CString& pageText, int n)
{
    int at = pageText.Find("images/");
    if (at < 0) return CString();
    CString rest = pageText.Mid(at + 7);
    if (n == 2) {
        at = rest.Find("images/");
        if (at < 0) return CString();
        rest = rest.Mid(at + 7);
    }
    const int dot = rest.Find('.');
    // With no dot, the whole rest of the page becomes the name; the length limit below refuses it
    // when it exceeds 200.
    const CString name = dot >= 0 ? rest.Left(dot) : rest;
    // A name from data never leaves its folder.
    if (name.IsEmpty() || name.GetLength() > 200 || name.Find('/') >= 0 || name.Find('\\') >= 0 || name.Find("..") >= 0)
        return CString();
    return name + ".bmp";
}

BOOL COpenTitlesDlg::ShowPage(const CString& address)
{
    // Asking for the page already shown does nothing, which spares reading the file and loading
    // the pictures again.
    if (address == m_strCurrentPage) return FALSE;
    m_strCurrentPage = address;
    const CString raw = address.IsEmpty() ? CString() : ReadFileText(address);
    m_strPage = PageText(raw);

    m_picture1.LoadImage("", TRUE);
    m_picture2.LoadImage("", TRUE);
    // The pictures are named in the page's markup (the plain text has no tags left).
    const CString images = m_strDataFolder + "HTML/images/";
    const CString first = PictureName(raw, 1);
    if (!first.IsEmpty()) m_picture1.LoadImage(images + first, TRUE);
    const CString second = PictureName(raw, 2);
    if (!second.IsEmpty()) m_picture2.LoadImage(images + second, TRUE);

    // The layout uses the pictures' m_cx and m_cy and the length of m_strPage, so it has to follow
    // the loading above.
    LayoutPage();
    m_picture1.Invalidate();
    m_picture2.Invalidate();
    SetDlgItemText(IDC_PAGE_TEXT, m_strPage);
    return TRUE;
}

void COpenTitlesDlg::LayoutPage()
{
    if (!m_picture1.GetSafeHwnd() || !m_picture2.GetSafeHwnd()) return;
    CWnd* anchor = GetDlgItem(IDC_PAGE_ANCHOR);
    CWnd* page = GetDlgItem(IDC_PAGE_TEXT);
    CRect first;
    m_picture1.GetWindowRect(&first);
    ScreenToClient(&first);
    CRect p;
    if (page) {
        page->GetWindowRect(&p);
        ScreenToClient(&p);
        // The height is taken once, on the first layout. Later layouts may find the control
        // already shortened, and measuring it again would let it shrink from page to page.
        if (m_nPageHeight < 0) m_nPageHeight = p.Height();
    }
    // Side by side, tops aligned; two pictures wider than the room up to the page text's right edge are both
    // scaled down by one factor.
    const int room = page ? p.right - first.left : 0;
    const int total = m_picture1.m_cx + m_picture2.m_cx;
    // Pictures 300 and 200 wide in a room of 400 give f = 0.8 and widths 240 and 160. Heights use
    // the same factor, so proportions hold.
    const double f = room > 0 && total > room ? static_cast<double>(room) / total : 1.0;
    const int w1 = static_cast<int>(m_picture1.m_cx * f), h1 = static_cast<int>(m_picture1.m_cy * f);
    const int w2 = static_cast<int>(m_picture2.m_cx * f), h2 = static_cast<int>(m_picture2.m_cy * f);
    m_picture1.MoveWindow(first.left, first.top, w1, h1);
    m_picture2.MoveWindow(first.left + w1, first.top, w2, h2);
    if (!anchor || !page) return;
    // Two characters or fewer count as no text, and the page control is hidden.
    if (m_strPage.GetLength() > 2) {
        CRect a;
        anchor->GetWindowRect(&a);
        ScreenToClient(&a);
        const int below = first.top + std::max(h1, h2);
        anchor->MoveWindow(a.left, below, a.Width(), a.Height());
        // The text stays above the buttons.
        int height = m_nPageHeight;
        if (CWnd* ok = GetDlgItem(IDOK)) {
            CRect b;
            ok->GetWindowRect(&b);
            ScreenToClient(&b);
            // With the anchor's lower edge at 210, OK's top at 400 and a template height of 250,
            // the text gets min(250, 184) = 184. The outer max keeps the height from going
            // negative.
            height = std::max(0, std::min(height, b.top - 6 - (below + a.Height())));
        }
        page->MoveWindow(p.left, below + a.Height(), p.Width(), height);
        page->ShowWindow(SW_SHOW);
    } else {
        page->ShowWindow(SW_HIDE);
    }
}

// Works from the state the list has already set and adjusts the other enabled rows, so that ticks
// of two groups do not mix.
void COpenTitlesDlg::ApplyClick(int item)
{
    if (item < 0 || item >= static_cast<int>(m_items.size()) || m_titleList.IsItemDisabled(item)) {
        // A disabled item never stays ticked.
        if (item >= 0 && item < m_titleList.GetCount()) m_titleList.SetSel(item, FALSE);
        MessageBeep(static_cast<UINT>(-1));
        UpdateOkButton();
        return;
    }
    const BOOL ticked = m_titleList.GetSel(item) > 0;
    const Item& clicked = m_items[static_cast<size_t>(item)];
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        if (i == item || m_titleList.IsItemDisabled(i)) continue;
        const Item& other = m_items[static_cast<size_t>(i)];
        const BOOL same = other.group == clicked.group;
        // Ticking a heading ticks its own group and clears the others; unticking it clears its
        // group and leaves the rest alone.
        if (clicked.heading) {
            if (ticked)
                m_titleList.SetSel(i, same);
            else if (same)
                m_titleList.SetSel(i, FALSE);
        } else if (ticked) {
            // A ticked title clears other groups but leaves its own group's ticks as they are. An
            // unticked title also unticks its heading, since "all of the following" no longer
            // holds.
            if (!same) m_titleList.SetSel(i, FALSE);
        } else if (same && other.heading) {
            m_titleList.SetSel(i, FALSE);
        }
    }
    UpdateOkButton();
}

void COpenTitlesDlg::OnSelChange()
{
    // The list allows several ticks, so the clicked row is taken from the caret and not from a
    // single current selection.
    ApplyClick(m_titleList.GetCaretIndex());
}

void COpenTitlesDlg::UpdateOkButton()
{
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_titleList.GetSafeHwnd() && m_titleList.GetSelCount() > 0);
}

// Adds up row heights from the first visible row until the sum passes point.y. With rows 16 high,
// y = 40 is passed at 48, the third visible row; y = 16 already belongs to the second.
int COpenTitlesDlg::ItemFromListPoint(CPoint point) const
{
    if (!m_titleList.GetSafeHwnd()) return -1;
    CRect client;
    m_titleList.GetClientRect(&client);
    if (point.x < 0 || point.x > client.Width() || point.y < 0 || point.y >= client.Height()) return -1;
    int bottom = 0;
    const int count = m_titleList.GetCount();
    for (int i = m_titleList.GetTopIndex(), n = 0; i >= 0 && i < count && n < kMaxHoverItems; ++i, ++n) {
        bottom += m_titleList.GetItemHeight(i);
        if (bottom > point.y) return i;
    }
    return -1;
}

void COpenTitlesDlg::HoverAt(CPoint point)
{
    const int item = ItemFromListPoint(point);
    if (item < 0) return;
    // A new row restarts the count and takes the caret, but loads nothing yet, so sweeping across
    // the list does not read a page per row.
    if (item != m_nHoverItem) {
        m_nHoverItem = item;
        m_nHoverCount = 0;
        m_titleList.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(item), 0);
        return;
    }
    // With kHoverPasses at 3, the page appears on the fourth pass over the same row. Testing for
    // equality makes later passes skip the call.
    if (++m_nHoverCount == kHoverPasses) ShowPage(PageAddress(item));
}

LRESULT COpenTitlesDlg::OnKickIdle(WPARAM wParam, LPARAM lCount)
{
    if (m_titleList.GetSafeHwnd()) {
        POINT cursor{};
        GetCursorPos(&cursor);
        m_titleList.ScreenToClient(&cursor);
        HoverAt(CPoint(cursor.x, cursor.y));
        // More passes while the pointer rests on an item whose page is not shown yet.
        if (m_nHoverItem >= 0 && m_nHoverCount < kHoverPasses) return TRUE;
    }
    return CColoredDlg::OnKickIdle(wParam, lCount);
}

void COpenTitlesDlg::OnOK()
{
    if (m_titleList.GetSelCount() <= 0) return;
    // The incoming codes are replaced only once something is ticked; ticked headings contribute
    // their own codes too.
    m_titleCodes.RemoveAll();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_titleList.GetSel(i) > 0) m_titleCodes.Add(m_items[static_cast<size_t>(i)].code);
    EndDialog(IDOK);
}
