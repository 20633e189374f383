/*
 * Collects small services for texts, dates, paths, files and window rectangles, mostly free
 * functions that keep no state. Text helpers return a changed copy, except MakeProperCase, which
 * works in place. Path helpers pass names through the framework's resolving functions, and
 * NormalizePath gives the common form that SamePath compares. ResolveUpdatedPath depends on the
 * data and update folders in theSettings, so its answer changes once those are settled. Many
 * failures come back as an empty text, FALSE or the unchanged input.
 */
#include "common/Helpers.h"

#include "common/AppSettings.h"
#include "framework/core/Codepage.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/core/Win32.h"

#include <cstdlib>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

CString Upper(const CString& s)
{
    CString u = s;
    u.MakeUpper();
    return u;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only: the bytes of accented UTF-8 letters fall outside these ranges, so KeepAlphanumeric
// drops them.
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The buffers add one for the terminating null; a longer full path gives an empty result.
constexpr size_t kFullPathMax = 511;

} // namespace

// ---- texts ---------------------------------------------------------------------------------------------

CString FormatLineNumber(LPCTSTR text)
{
    const CString in(text);
    // A text without digits comes back untouched; otherwise only the digits survive.
    if (!ContainsDigit(in)) return in;
    CString result;
    int count = 0;
    for (int i = 0; i < in.GetLength(); ++i) {
        const char c = in[i];
        if (IsDigit(c)) {
            result += c;
            ++count;
            // Digits are grouped in threes for the first two groups only: "12345678" becomes "123
            // 456 78". A text of exactly three or six digits ends with a blank.
            if (count == 3 || count == 6) result += ' ';
        } else if (c == '.' && count == 1) {
            // A point after a single digit pads it to two, and count follows so the grouping still
            // fits: "9.1234" goes to "09", then "091 234 ". A single "0" isn't padded.
            if (result.IsEmpty() || result[0] != '0') {
                result = "0" + result;
                count = 2;
            }
        }
    }
    return result;
}

CString RemoveSpaces(LPCTSTR text)
{
    CString s(text);
    // Blanks go only when the text starts with a number other than zero: "12 34" becomes "1234",
    // but "A 12" and "000 12" stay as they are.
    if (std::atol(s) == 0) return s;
    s.Remove(' ');
    return s;
}

BOOL ContainsDigit(LPCTSTR text)
{
    for (const char* p = text ? text : ""; *p; ++p)
        if (IsDigit(*p)) return TRUE;
    return FALSE;
}

CString TrimSpaces(LPCTSTR text)
{
    CString s(text);
    s.Trim(' ');
    return s;
}

int FindInStringArray(const CStringArray& array, LPCTSTR text)
{
    const CString t(text);
    // With duplicates the lowest index is returned; -1 means not found.
    for (int i = 0; i < array.GetSize(); ++i)
        if (array[i] == t) return i;
    return -1;
}

// Lowers everything, then raises the first letter, or with everyWord each letter after a blank:
// "NEW YORK" becomes "New york" or "New York". Only a blank starts a word, so the part after a
// hyphen stays lower case.
void MakeProperCase(CString& text, BOOL everyWord)
{
    if (text.IsEmpty()) return;
    text.MakeLower();
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    text.SetAt(0, upper(text[0]));
    if (!everyWord) return;
    for (int i = 1; i < text.GetLength(); ++i)
        if (text[i - 1] == ' ') text.SetAt(i, upper(text[i]));
}

// Mode 1 gives lower case, 2 upper case and 3 a capital first letter; other values keep the case.
// A maxLength of 0 means no limit. "A-1 b" with mode 2 and length 2 gives "A1".
CString KeepAlphanumeric(LPCTSTR text, int mode, int maxLength)
{
    CString s;
    for (const char* p = text ? text : ""; *p; ++p)
        if (IsAlnum(*p)) s += *p;
    if (mode == 1) s.MakeLower();
    else if (mode == 2) s.MakeUpper();
    else if (mode == 3) MakeProperCase(s, FALSE);
    if (maxLength != 0 && maxLength < s.GetLength()) s = s.Left(maxLength);
    return s;
}

CString ReplaceText(LPCTSTR text, LPCTSTR find, LPCTSTR replacement, BOOL ignoreCase)
{
    CString result(text);
    const CString what = ignoreCase ? Upper(CString(find)) : CString(find);
    const CString with(replacement);
    // An empty search text would match at every position and the loop would never end.
    if (what.IsEmpty()) return result;
    int pos = 0;
    for (;;) {
        // The search runs on an upper-case copy while the cut is made in the original, so both
        // must have the same length for the position to fit.
        const int at = ignoreCase ? Upper(result).Find(what, pos) : result.Find(what, pos);
        if (at < 0) return result;
        result = result.Left(at) + with + result.Mid(at + what.GetLength());
        // Continues behind the inserted text, so replacing "a" by "aa" ends and doesn't work on
        // its own output.
        pos = at + with.GetLength();
    }
}

// Replaces every occurrence, but leaves the text alone when the replacement contains the searched
// text. Calling it again on its own result therefore can't make the text grow: "a" to "aa" changes
// nothing.
CString ReplaceTextOnce(LPCTSTR text, LPCTSTR find, LPCTSTR replacement)
{
    CString result(text);
    const CString what(find);
    const CString with(replacement);
    if (what.IsEmpty() || with.Find(what) >= 0) return result;
    result.Replace(what, with);
    return result;
}

CString CutRange(LPCTSTR text, int first, int last)
{
    CString s(text);
    // Both ends are included: 1 to 3 cuts "abcdef" to "aef". A range outside the text, or one
    // where first isn't below last, changes nothing.
    if (first >= 0 && first < last && last < s.GetLength()) s.Delete(first, last - first + 1);
    return s;
}

// Compares rather than subtracts, since a - b can overflow for large values of opposite sign.
int CompareInts(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// ---- dates ---------------------------------------------------------------------------------------------

CTime ParseDateMDY(LPCTSTR text)
{
    const CString s(text);
    // The fields are read at fixed positions, so month and day need two digits each: "03/15/2024"
    // is read, while "3/5/2024" is too short and gives the current time.
    if (s.GetLength() <= 9) return CTime::GetCurrentTime();
    const int month = std::atoi(s.Mid(0, 2));
    const int day = std::atoi(s.Mid(3, 2));
    const int year = std::atoi(s.Right(4));
    // Noon keeps the calendar day when a daylight-saving change shifts the time by an hour; -1
    // leaves it to the library to decide whether that applies.
    return CTime(year, month, day, 12, 0, 0, -1);
}

// ---- paths and files -----------------------------------------------------------------------------------

BOOL FileExists(LPCTSTR path)
{
    CFileStatus status;
    // Null and empty paths are answered before GetStatus is asked.
    return path && *path && CFile::GetStatus(path, status);
}

CString GetProgramFolder(LPCTSTR fallback)
{
    CString folder = GetUserProgramFolder();
    return folder.IsEmpty() ? CString(fallback) : folder;
}

void MakeShortPath(CString& path)
{
    char buf[MAX_PATH];
    const DWORD n = GetShortPathName(path, buf, sizeof buf);
    // A result of 0 means failure, and one that reaches the buffer size means the name didn't fit;
    // path then keeps its old value.
    if (n > 0 && n < sizeof buf) path = CString(buf, static_cast<int>(n));
}

// Returns the folder of the path, not the whole path: the text is cut where the file name starts,
// so the slash before it remains. Empty on failure or when the path is too long.
CString GetFullShortPath(LPCTSTR path)
{
    CString shortPath(path);
    MakeShortPath(shortPath);
    char buf[kFullPathMax + 1];
    LPTSTR filePart = nullptr;
    const DWORD n = GetFullPathName(shortPath, sizeof buf, buf, &filePart);
    if (n == 0 || n >= sizeof buf) return CString();
    if (filePart) *filePart = '\0';
    return CString(buf);
}

CString GetFileNamePart(LPCTSTR path)
{
    char buf[kFullPathMax + 1];
    LPTSTR filePart = nullptr;
    const DWORD n = GetFullPathName(path, sizeof buf, buf, &filePart);
    // filePart is null when the path has no last name, as with a trailing slash.
    if (n == 0 || n >= sizeof buf || !filePart) return CString();
    return CString(filePart);
}

// Works on forward slashes and changes the caller's text: "a//b///c" becomes "a/b/c". A double
// slash at the start is reduced too.
void CollapseBackslashes(CString& path)
{
    std::string out;
    out.reserve(static_cast<size_t>(path.GetLength()));
    for (char c : path.str())
        if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
    path = CString(std::move(out));
}

// Gives one spelling for a path so that paths can be compared as text. What exists is settled by
// realpath, which also follows links; a missing path is cleaned as text, and only its existing
// front part goes through realpath.
CString NormalizePath(LPCTSTR path)
{
    if (!path || !*path) return CString();
    const std::string given = ResolvePath(path).str();
    const bool folder = !given.empty() && given.back() == '/';
    auto real = [](const std::string& p, std::string& out) {
        char* r = ::realpath(p.c_str(), nullptr);
        // realpath allocates the result, so it is copied and freed here.
        if (!r) return false;
        out = r;
        std::free(r);
        return true;
    };
    std::string out;
    if (real(given, out)) {
        struct stat st;
        // An existing folder gets its slash whether or not the caller wrote one, so both spellings
        // come out equal.
        if (::stat(out.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && out.back() != '/') out += '/';
        return CString(out);
    }
    // Missing: "." and ".." in the text, then the longest part that exists made canonical.
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < given.size()) {
        const size_t next = given.find('/', i);
        const std::string part = given.substr(i, next == std::string::npos ? std::string::npos : next - i);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (next == std::string::npos) break;
        i = next + 1;
    }
    size_t known = 0;
    // Tries the longest prefix first. For "/data/x/../new/f.txt" with only /data present, the
    // parts are data, new and f.txt; the third try succeeds, known is 1, and "/new/f.txt" is added
    // back. Prefixes start at the root, so given has to be absolute.
    for (size_t k = parts.size(); k > 0; --k) {
        std::string prefix;
        for (size_t j = 0; j < k; ++j) prefix += "/" + parts[j];
        if (real(prefix, out)) {
            known = k;
            break;
        }
    }
    if (known == 0) out.clear();
    // Each remaining part brings its own slash, so a root left in place would give "//new".
    if (out == "/") out.clear();
    for (size_t j = known; j < parts.size(); ++j) out += "/" + parts[j];
    // The disk can't tell whether a missing path is a folder, so the slash the caller wrote
    // decides.
    if (out.empty() || folder) out += '/';
    return CString(out);
}

// Two links to one file are the same path, and so are two empty or null paths.
BOOL SamePath(LPCTSTR a, LPCTSTR b) { return NormalizePath(a) == NormalizePath(b); }

// Prefers the copy of a data file in the update folder. With data "/d/" and update "/u/",
// "/d/a/b.txt" gives "/u/a/b.txt" if that exists, else the full name of the original, else the
// input unchanged.
CString ResolveUpdatedPath(LPCTSTR path)
{
    const CString in(path);
    const CString& data = theSettings.m_strDataFolder;
    const CString& update = theSettings.m_strUpdateFolder;
    // The prefix test relies on the data folder ending with a slash; without it "/d" would also
    // match "/d2/x".
    if (!update.IsEmpty() && !data.IsEmpty() && in.Left(data.GetLength()) == data) {
        // Only the leading data folder is replaced, never a later piece of the path that looks like it.
        const CString candidate = ResolvePath(update + in.Mid(data.GetLength()));
        CFileStatus status;
        if (CFile::GetStatus(candidate, status)) return candidate;
    }
    if (in.IsEmpty()) return in;
    CFileStatus status;
    if (CFile::GetStatus(in, status)) return status.m_szFullName;
    return in;
}

BOOL CopyFileToFolder(LPCTSTR name, LPCTSTR sourceFolder, LPCTSTR targetFolder)
{
    const CString n(name);
    // A name that comes from data never leaves its folder.
    if (n.IsEmpty() || n.Find('/') >= 0 || n == "." || n == "..") return FALSE;
    const CString source = AddTrailingSlash(CString(sourceFolder)) + n;
    const CString target = AddTrailingSlash(CString(targetFolder)) + n;
    // TRUE makes the copy fail when the target exists, so a file already there isn't overwritten.
    return CopyFile(source, target, TRUE);
}

// Changes only the read-only bit, and only when it isn't set yet. The caller's path comes back
// with its repeated slashes collapsed, even when the file is missing.
void SetFileHiddenReadOnly(CString& path)
{
    CollapseBackslashes(path);
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return;
    if (status.m_attribute & CFile::readOnly) return;
    status.m_attribute |= CFile::readOnly;
    status.m_mtime = CTime();  // keep the modification time
    CFile::SetStatus(path, status);
}

// The reverse of SetFileHiddenReadOnly, with the same effect on path; a file that is already
// writable isn't touched.
void ClearFileHiddenReadOnly(CString& path)
{
    CollapseBackslashes(path);
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return;
    if (!(status.m_attribute & CFile::readOnly)) return;
    status.m_attribute &= static_cast<BYTE>(~CFile::readOnly);
    status.m_mtime = CTime();
    CFile::SetStatus(path, status);
}

// Reads a file as one long line: the lines "ab" and "cd" give "ab cd ". A missing or unreadable
// file gives an empty text, the same as an empty file.
CString ReadFileText(LPCTSTR path)
{
    CString p(path);
    if (p.Left(7).CompareNoCase("file://") == 0) p = p.Mid(7);
    if (p.IsEmpty() || !FileExists(p)) return CString();
    CStdioFile file;
    if (!file.Open(p, CFile::modeRead | CFile::shareDenyNone)) return CString();
    std::string text;
    CString line;
    while (file.ReadString(line)) {
        text += line.str();
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        // A line that already ends with a blank gets no second one, so a run of empty lines adds a
        // single blank at most.
        if (text.empty() || text.back() != ' ') text += ' ';
    }
    // Decoding waits until the lines are joined; the blanks and line ends handled above are the
    // same bytes in both encodings.
    return Decode1252ToUtf8(text);
}

CString HtmlBodyToText(LPCTSTR html)
{
    const CString in(html);
    // Only an upper-case BODY tag without attributes is found; otherwise the result is empty.
    const int body = in.Find("<BODY>");
    if (body < 0) return CString();
    std::string s = in.Mid(body).str();
    std::string t;
    t.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') t += c;
    // Remove each '<' with everything up to the first '>' after it; a '<' without a later '>' ends it.
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        const size_t open = t.find('<', i);
        if (open == std::string::npos) {
            out.append(t, i, std::string::npos);
            break;
        }
        const size_t close = t.find('>', open + 1);
        if (close == std::string::npos) {
            out.append(t, i, std::string::npos);
            break;
        }
        // Keeps the text before the tag and goes on behind it. Entities such as "&amp;" aren't
        // decoded.
        out.append(t, i, open - i);
        i = close + 1;
    }
    return TrimSpaces(out.c_str());
}

BOOL ShowPageInternally(LPCTSTR page) { return FALSE; }

CString StateToPostalCode(LPCTSTR stateName)
{
    static const struct {
        const char* name;
        const char* code;
    } kStates[] = {
        {"Alabama", "AL"},        {"Alaska", "AK"},         {"Arizona", "AZ"},
        {"Arkansas", "AR"},       {"California", "CA"},     {"Colorado", "CO"},
        {"Connecticut", "CT"},    {"Delaware", "DE"},       {"District of Columbia", "DC"},
        {"Florida", "FL"},        {"Georgia", "GA"},        {"Hawaii", "HI"},
        {"Idaho", "ID"},          {"Illinois", "IL"},       {"Indiana", "IN"},
        {"Iowa", "IA"},           {"Kansas", "KS"},         {"Kentucky", "KY"},
        {"Louisiana", "LA"},      {"Maine", "ME"},          {"Maryland", "MD"},
        {"Massachusetts", "MA"},  {"Michigan", "MI"},       {"Minnesota", "MN"},
        {"Mississippi", "MS"},    {"Missouri", "MO"},       {"Montana", "MT"},
        {"Nebraska", "NE"},       {"Nevada", "NV"},         {"New Hampshire", "NH"},
        {"New Jersey", "NJ"},     {"New Mexico", "NM"},     {"New York", "NY"},
        {"North Carolina", "NC"}, {"North Dakota", "ND"},   {"Ohio", "OH"},
        {"Oklahoma", "OK"},       {"Oregon", "OR"},         {"Pennsylvania", "PA"},
        {"Rhode Island", "RI"},   {"South Carolina", "SC"}, {"South Dakota", "SD"},
        {"Tennessee", "TN"},      {"Texas", "TX"},          {"Utah", "UT"},
        {"Vermont", "VT"},        {"Virginia", "VA"},       {"Washington", "WA"},
        {"West Virginia", "WV"},  {"Wisconsin", "WI"},      {"Wyoming", "WY"},
    };
    const char* name = stateName ? stateName : "";
    // The full name must match exactly, case and blanks included: "Texas" gives "TX", "texas" an
    // empty text.
    for (const auto& s : kStates)
        if (std::strcmp(s.name, name) == 0) return CString(s.code);
    return CString();
}

// ---- window geometry -----------------------------------------------------------------------------------

RECT AlignRect(const RECT& ref, const RECT& window, UINT flags)
{
    // The steps below run in a fixed order on this copy, each starting from what the earlier ones
    // left, so combined flags depend on that order.
    RECT w = window;
    // These two flags pin an edge, so a move stretches the window instead of shifting it: top 10
    // and bottom 40 aligned to a top of 0 give 0 to 40, not 0 to 30.
    const bool keepBottom = (flags & 0x100) != 0;
    const bool keepRight = (flags & 0x200) != 0;
    if (flags & 0x01) {
        const LONG d = ref.top - w.top;
        w.top += d;
        if (!keepBottom) w.bottom += d;
    }
    if (flags & 0x02) {
        const LONG d = ref.bottom - w.bottom;
        w.top += d;
        if (!keepBottom) w.bottom += d;
    }
    if (flags & 0x04) {
        const LONG d = ref.left - w.left;
        w.left += d;
        if (!keepRight) w.right += d;
    }
    if (flags & 0x08) {
        const LONG d = ref.right - w.right;
        w.left += d;
        if (!keepRight) w.right += d;
    }
    // The size is taken over from ref after the edges are aligned and is measured from the left
    // and top edges, so it can move a right or bottom edge aligned above.
    if ((flags & 0x10) && !keepRight) w.right = w.left + (ref.right - ref.left);
    if ((flags & 0x20) && !keepBottom) w.bottom = w.top + (ref.bottom - ref.top);
    // Places the window beside ref: with ref from 10 to 110, a window from 0 to 30 moves to 110 to
    // 140. Flag 0x80 does the same below ref.
    if (flags & 0x40) {
        const LONG d = ref.right - w.left;
        w.left += d;
        if (!keepRight) w.right += d;
    }
    if (flags & 0x80) {
        const LONG d = ref.bottom - w.top;
        w.top += d;
        if (!keepBottom) w.bottom += d;
    }
    return w;
}
