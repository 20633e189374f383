/*
 * Picks a command title out of a list of window titles and turns it into a hint code and a line
 * number.
 */
#include "shell/TitleCommand.h"

#include "shell/ViewHint.h"

BOOL ExtractAfterPhrase(const CString& title, LPCTSTR phrase, CString& out)
{
    const int at = title.Find(phrase);
    if (at < 0) return FALSE;
    out = title.Mid(at + CString(phrase).GetLength());
    out.Trim(' ');
    return TRUE;
}

BOOL ScanWindowTitles(const std::vector<CString>& titles, CString& lastTitle)
{
    for (const CString& title : titles) {
        CString upper = title;
        upper.MakeUpper();
        if (upper.Find(kTitleMarker) < 0) continue;
        // A title already taken is passed over, so a window that keeps its title does not repeat
        // its command.
        if (title == lastTitle) continue;
        lastTitle = title;
        return TRUE;
    }
    return FALSE;
}

int ParseTitleCommand(const CString& title, CString& digits)
{
    CString upper = title;
    upper.MakeUpper();
    CString rest;
    int code = 0;
    if (ExtractAfterPhrase(upper, kGoToUnitLinePhrase, rest))
        code = HintGoToUnitLine;
    else if (ExtractAfterPhrase(upper, kGoToMF95UnitLinePhrase, rest))
        code = HintGoToMF95UnitLine;
    else
        return 0;
    // Stops at the first other character: "0331 05" gives "0331".
    digits = rest.SpanIncluding("0123456789");
    return code;
}
