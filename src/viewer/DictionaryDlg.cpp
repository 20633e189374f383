/*
 * Shows one entry at a time from a sorted text file of "word|definition" lines, found by byte
 * offset. The move and seek methods leave the file at the start of a line and finish in
 * ReadCurrentEntry, which fills the word, the definition and m_nPos and then seeks back, so that
 * the next move starts from the same line. FindWord is built on these moves and leaves its result
 * as the current entry. OpenWordFile has to succeed before any of them, because they rely on the
 * open file and on m_nLength.
 */
#include "viewer/DictionaryDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/WindowHelpers.h"
#include "framework/Controls.h"
#include "framework/WinApp.h"
#include "framework/core/Codepage.h"
#include "framework/core/Platform.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CDictionaryDlg, CDialog)
    ON_BN_CLICKED(6002, &CDictionaryDlg::OnPrevious),
    ON_BN_CLICKED(6003, &CDictionaryDlg::OnNext),
    ON_BN_CLICKED(IDOK, &CDictionaryDlg::OnFind),
    ON_BN_CLICKED(6004, &CDictionaryDlg::OnShowCurrentWord),
    ON_EN_SETFOCUS(6007, &CDictionaryDlg::OnLookupSetFocus),
    ON_EN_CHANGE(6106, &CDictionaryDlg::OnNothing),
END_MESSAGE_MAP()

namespace {

constexpr long kBisectSpan = 2500;   // bisect while the span is this long, then scan back
// FindWord gives up when the same comparison form turns up more than this many further times in a
// row.
constexpr int kMaxRepeats = 21;
constexpr UINT kLookupOnlyHidden[] = {6002, 6003, 1082, 6007, IDOK};

// Comparison form: letters and digits only, lower case.
CString CompareForm(const CString& bytes) { return KeepAlphanumeric(bytes, 1, 0); }

}  // namespace

CDictionaryDlg::CDictionaryDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_windowPosition.Init(this, FALSE, TRUE, "Dictionary", TRUE);
}

CDictionaryDlg::~CDictionaryDlg() = default;

void CDictionaryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1000, m_strWord);
    DDX_Text(pDX, 1080, m_strDefinition);
    // UpdateData(TRUE) overwrites m_nPos with the number in 6106, so the control has to show the
    // current offset before anything reads the controls back.
    DDX_Text(pDX, 6106, m_nPos);
    DDX_Text(pDX, 6007, m_strLookup);
}

BOOL CDictionaryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);

    if (!OpenWordFile(ResolveUpdatedPath(m_strFolder + m_strFileName))) {
        MessageBox("The file containing the dictionary could not be located.", "Error", MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Keeps the caller's text, because OnFind reloads m_strLookup from its control.
    const CString lookup = m_strLookup;
    SeekToEntry(m_nPos);
    UpdateData(FALSE);   // the entry shown before Find reads the controls back
    OnFind();
    // FindWord ignores case and punctuation and accepts longer words, but here the word must equal
    // the text exactly. With "beam" asked for, landing on "beams" or "Beam" counts as not found.
    if (!lookup.IsEmpty() && lookup != m_strWord) {
        MessageBeep(0xFFFFFFFF);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (m_bLookupOnly) {
        for (UINT id : kLookupOnlyHidden)
            if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(SW_HIDE);
        // The window ends below the definition, where nothing else is left.
        if (CWnd* definition = GetDlgItem(1080)) {
            CRect rect, window, client;
            definition->GetWindowRect(&rect);
            ScreenToClient(&rect);
            GetWindowRect(&window);
            GetClientRect(&client);
            // The new height is the frame, plus the client area down to the definition's bottom
            // edge, plus a margin equal to its left one. A window 400 high with a client area of
            // 370 and a definition at left 10, bottom 200 becomes 400 - 370 + 200 + 10 = 240.
            SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, window.Width(), window.Height() - client.Height() + rect.bottom + rect.left,
                         SWP_NOMOVE | SWP_NOZORDER);
            static_cast<CEdit*>(definition)->SetSel(-1, 0);
        }
    }
    m_windowPosition.Restore();
    return TRUE;
}

void CDictionaryDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }

// ---- entries ------------------------------------------------------------------------------------------------

BOOL CDictionaryDlg::OpenWordFile(LPCTSTR path)
{
    // Byte offsets: read without line-end translation.
    if (m_file.IsOpen()) m_file.Close();
    if (!m_file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return FALSE;
    const ULONGLONG length = m_file.GetLength();
    // Offsets are held in int and long, so a longer file is treated as ending at this limit.
    m_nLength = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<long>(length);
    m_nPos = 0;
    return TRUE;
}

long CDictionaryDlg::Tell() { return static_cast<long>(m_file.GetPosition()); }

// Splits the line at the file position. "beam|a support|x" gives the word "beam" and the
// definition "a support"; the text from the second bar on is dropped. A line without a bar, or
// with nothing before it, gives an empty entry.
void CDictionaryDlg::ReadCurrentEntry()
{
    m_nPos = static_cast<int>(Tell());
    m_strWord.Empty();
    m_strDefinition.Empty();
    CString line;
    if (m_file.ReadString(line) && !line.IsEmpty()) {
        const int bar = line.Find('|');
        if (bar >= 1) {
            CString definition = line.Mid(bar + 1);
            const int more = definition.Find('|');
            if (more >= 0) definition = definition.Left(more);
            // Binary reading leaves the carriage return of a CR LF line end in the text.
            if (definition.GetLength() > 0 && definition[definition.GetLength() - 1] == '\r')
                definition = definition.Left(definition.GetLength() - 1);
            m_strWord = Decode1252ToUtf8(line.Left(bar));
            m_strDefinition = Decode1252ToUtf8(definition);
            m_strWordBytes = line.Left(bar);
        }
    }
    // Otherwise an unusable line would keep the previous entry's bytes, and FindWord would compare
    // those.
    if (m_strWord.IsEmpty()) m_strWordBytes.Empty();
    m_file.Seek(m_nPos, CFile::begin);
}

// Skips the rest of the current line, so it may start anywhere inside one. At the end of the file
// it wraps to the first entry, or without bWrap leaves an empty entry at the end and returns
// FALSE.
BOOL CDictionaryDlg::MoveToNextEntry(BOOL bWrap)
{
    CString rest;
    m_file.ReadString(rest);
    if (Tell() < m_nLength) {
        ReadCurrentEntry();
        return TRUE;
    }
    if (bWrap) {
        m_file.Seek(0, CFile::begin);
        ReadCurrentEntry();
        return TRUE;
    }
    ReadCurrentEntry();
    return FALSE;
}

// Expects the position to be a line start. Going backwards, the first line feed ends the previous
// line and the second ends the line before that, so the entry starts just after the second. In
// "ab|x\ncd|y\n" a start at 10 meets line feeds at 9 and 4 and lands on 5.
BOOL CDictionaryDlg::MoveToPreviousEntry(BOOL bWrap)
{
    long position = Tell();
    int lineFeeds = 0;
    if (position <= 0) {
        if (!bWrap) {
            ReadCurrentEntry();
            return FALSE;
        }
        position = m_nLength;
        // The end of a file whose last line has no line feed ends that line too.
        char last = '\n';
        if (position > 0) {
            m_file.Seek(position - 1, CFile::begin);
            m_file.Read(&last, 1);
        }
        if (last != '\n') lineFeeds = 1;
    }
    // Stays 0 when there is no second line feed: the previous entry is then the first line.
    long start = 0;
    char buffer[512];
    // Reads backwards in blocks; lineFeeds carries over from block to block, so a line may be
    // longer than the buffer.
    while (position > 0) {
        const long chunk = position < static_cast<long>(sizeof buffer) ? position : static_cast<long>(sizeof buffer);
        m_file.Seek(position - chunk, CFile::begin);
        const UINT got = m_file.Read(buffer, static_cast<UINT>(chunk));
        if (got != static_cast<UINT>(chunk)) break;
        bool found = false;
        for (long i = chunk - 1; i >= 0; --i) {
            if (buffer[i] == '\n' && ++lineFeeds == 2) {
                start = position - chunk + i + 1;
                found = true;
                break;
            }
        }
        if (found) break;
        position -= chunk;
    }
    m_file.Seek(start, CFile::begin);
    ReadCurrentEntry();
    return TRUE;
}

// Goes to the line that contains the offset by stepping to the next line start and back one entry.
// Both steps wrap, which makes an offset in the last line, or at the very end, come back to the
// last entry.
void CDictionaryDlg::SeekToEntry(long offset)
{
    if (offset < 0) offset = 0;
    if (offset > m_nLength) offset = m_nLength;
    m_file.Seek(offset, CFile::begin);
    MoveToNextEntry(TRUE);
    MoveToPreviousEntry(TRUE);
}

// Returns FALSE only for a text without letters or digits. TRUE does not mean that the word was
// found: the caller has to look at the entry it stopped on.
BOOL CDictionaryDlg::FindWord(LPCTSTR text)
{
    const CString key = CompareForm(EncodeUtf8To1252(CString(text)));
    if (key.IsEmpty()) return FALSE;
    long lo = 0;
    long hi = m_nLength;
    long best = -1;
    bool match = false;
    bool scanning = false;   // bisection over: walk back from hi
    bool scanStarted = false;
    CString previous;
    int repeats = 0;
    for (;;) {
        // Each round looks at one entry: the middle of the span, then the entry at hi, then the
        // ones before it. With 8000 bytes and a key below both probes, hi drops to at most 4000
        // and then 2000, and the walk back begins.
        if (!scanning && hi - lo >= kBisectSpan) {
            SeekToEntry(lo + (hi - lo) / 2);
        } else if (!scanStarted) {
            scanning = scanStarted = true;
            SeekToEntry(hi);
        } else if (!MoveToPreviousEntry(FALSE)) {
            break;   // the first entry was the last one looked at
        }
        const CString word = CompareForm(m_strWordBytes);
        if (word == key) {
            match = true;
            break;
        }
        if (word == previous) {
            if (++repeats > kMaxRepeats) break;
        } else {
            previous = word;
            repeats = 0;
        }
        // A longer word starting with the key is kept as a candidate while the search goes on
        // towards earlier ones; at offset 0 there is none earlier.
        if (word.GetLength() > key.GetLength() && word.Left(key.GetLength()) == key) {
            best = m_nPos;
            if (best == 0) break;
        }
        if (!scanning) {
            // The byte order used here must agree with the file's sort order, or the wrong half is
            // dropped.
            long& bound = std::strcmp(key, word) < 0 ? hi : lo;
            // A line filling the span keeps the bound where it is: scan the span instead.
            if (bound == m_nPos)
                scanning = true;
            else
                bound = m_nPos;
            continue;
        }
        // The first smaller word ends the walk, and the entry after it is the result. For "beam"
        // the walk passes "beamed", stops at "bead" and steps forward again. If the last word of
        // the file is already smaller, the entry is left empty.
        if (!word.IsEmpty() && std::strcmp(key, word) > 0) {
            best = -1;
            MoveToNextEntry(FALSE);
            break;
        }
    }
    if (!match && best >= 0) SeekToEntry(best);
    return TRUE;
}

// ---- commands -----------------------------------------------------------------------------------------------

void CDictionaryDlg::OnFind()
{
    UpdateData(TRUE);
    if (!m_strLookup.IsEmpty()) {
        CWaitCursor wait;
        m_strWord.Empty();
        m_strDefinition = "Please wait while that information is looked up...";
        UpdateData(FALSE);
        FindWord(m_strLookup);
        UpdateData(FALSE);
    }
    FocusLookup();
}

void CDictionaryDlg::OnPrevious()
{
    MoveToPreviousEntry(TRUE);
    UpdateData(FALSE);
    FocusLookup();
}

void CDictionaryDlg::OnNext()
{
    MoveToNextEntry(TRUE);
    UpdateData(FALSE);
    FocusLookup();
}

void CDictionaryDlg::OnShowCurrentWord()
{
    // Takes the offset from 6106; it may point into the middle of a line, and SeekToEntry limits
    // it to the file.
    UpdateData(TRUE);
    SeekToEntry(m_nPos);
    UpdateData(FALSE);
}

void CDictionaryDlg::OnLookupSetFocus() { SelectEditText(this, 6007); }

void CDictionaryDlg::FocusLookup() { SelectEditText(this, 6007); }
