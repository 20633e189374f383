// The internet start page: the release's local web pages copied into the "INET/" folder of the program
// folder, their link to the maker's web service rewritten to carry the user's name and company.
#pragma once

#include "framework/core/CString.h"

// The pages and pictures copied, in this order, and the pages rewritten.
extern const char* const kInternetPageFiles[9];
extern const char* const kInternetRewrittenPages[3];

constexpr const char* kDefaultInternetWebHost = "http://www.quendry.example";

// "Global Settings" "Internet Web Host": the maker's web host of the placeholder and of the new link.
CString GetInternetWebHost();

// The value form-encoded from its UTF-8 bytes: letters, digits, '-', '_', '.', '~' stay, a blank becomes
// '+', every other byte "%XX" (upper-case hex).
CString FormEncode(const CString& value);
// '&', '"', '<', '>' and '\'' as HTML character references.
CString HtmlEscape(const CString& text);
// "?username=" + name + "&company=" + company, both trimmed and form-encoded.
CString BuildInternetQuery(const CString& userName, const CString& companyName);

// Copies sourceFolder's file (found ignoring case, an update copy winning) into destinationFolder under
// the name given, replacing a copy there even when it is read-only or spelt in another case; the copy is
// left writable. FALSE when the source is missing or the copy failed.
BOOL CopyFileIntoFolder(const CString& sourceFolder, const CString& destinationFolder, const CString& fileName);

// Rewrites the page of folder (found ignoring case): its lines joined into one text with a blank after
// each, every placeholder link host + "/TARVEX/HOME/0" (a blank before and/or after the "0" allowed) and a
// closing quote, in any letter case, replaced by host + "/tarvex/index.cgi" + query, HTML-escaped, and the
// quote. Written atomically; FALSE when the page is missing or could not be written (it stays as it was).
BOOL RewriteStartPageLinks(const CString& folder, const CString& page, const CString& query);
