/*
 * Prepares local copies of the web pages and puts the user's details into their links. The caller
 * copies the files first, builds the query from the two names and then rewrites the copied pages
 * in place. The value is encoded twice on its way: as form data for the query, then as HTML for
 * the attribute that holds the link.
 */
#include "shell/InternetPages.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"

#include <string>

const char* const kInternetPageFiles[9] = {"Tarvex.htm", "txlogo.gif", "CONTACT.GIF", "ISPS.GIF", "QUENCOM.GIF",
                                           "CYBER.GIF",  "HOME.GIF",   "ISPS.HTM",    "CONTACT.HTM"};
const char* const kInternetRewrittenPages[3] = {"Tarvex.htm", "Contact.htm", "ISPS.htm"};

CString GetInternetWebHost() { return GetGlobalSetting("Internet Web Host", kDefaultInternetWebHost); }

CString FormEncode(const CString& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < value.GetLength(); ++i) {
        // Bytes above 127 would be negative as plain char and index outside kHex. The UTF-8 bytes
        // C3 A9 become "%C3%A9".
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return CString(out);
}

CString HtmlEscape(const CString& text)
{
    std::string out;
    // Going through the source once keeps the '&' of an inserted reference from being escaped
    // again.
    for (int i = 0; i < text.GetLength(); ++i) {
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        default: out += text[i]; break;
        }
    }
    return CString(out);
}

CString BuildInternetQuery(const CString& userName, const CString& companyName)
{
    return "?username=" + FormEncode(TrimSpaces(userName)) + "&company=" + FormEncode(TrimSpaces(companyName));
}

BOOL CopyFileIntoFolder(const CString& sourceFolder, const CString& destinationFolder, const CString& fileName)
{
    // Only a bare file name is accepted, so the target stays directly inside the destination
    // folder.
    if (fileName.IsEmpty() || fileName.Find('/') >= 0) return FALSE;
    const CString source = ResolveUpdatedPath(AddTrailingSlash(sourceFolder) + fileName);
    CFileStatus status;
    if (!CFile::GetStatus(source, status) || (status.m_attribute & CFile::directory)) return FALSE;
    const CString folder = AddTrailingSlash(ResolvePath(destinationFolder));
    const CString target = folder + fileName;
    // The older copy goes, whatever its letter case and write permission.
    CString existing = ResolvePath(target);
    if (FileExistsOnDisk(existing) && !SamePath(existing, source)) {
        ClearFileHiddenReadOnly(existing);
        // Where the disk tells letter cases apart, a copy spelt differently would otherwise remain
        // beside the new one.
        if (GetNamePart(existing) != fileName) DeleteFile(existing);
    }
    // The source is already the target, so there is nothing to copy.
    if (SamePath(target, source)) return TRUE;
    if (!CopyFile(source, target, FALSE)) return FALSE;
    CString copy = target;
    ClearFileHiddenReadOnly(copy);
    return TRUE;
}

BOOL RewriteStartPageLinks(const CString& folder, const CString& page, const CString& query)
{
    const CString path = ResolvePath(AddTrailingSlash(folder) + page);
    CFileStatus status;
    if (!CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) return FALSE;
    CStdioFile in;
    if (!in.Open(path, CFile::modeRead | CFile::typeText)) return FALSE;
    std::string text;
    CString line;
    while (in.ReadString(line)) {
        text += line.str();
        // The blank stands in for the line end, which would otherwise join the words on either
        // side of it.
        text += ' ';
    }
    in.Close();

    const CString host = GetInternetWebHost();
    // The placeholder's closing quote is replaced too, so the link brings its own, added after the
    // escaping to stay a real quote. The '&' before "company=" becomes "&amp;" in the page.
    const CString link = HtmlEscape(host + "/tarvex/index.cgi" + query) + "\"";
    CString joined(text);
    for (const char* form : {"/TARVEX/HOME/0\"", "/TARVEX/HOME/ 0\"", "/TARVEX/HOME/ 0 \"", "/TARVEX/HOME/0 \""})
        joined = ReplaceText(joined, host + form, link, TRUE);
    return AtomicWriteFile(path, joined.str());
}
