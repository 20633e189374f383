/*
 * Reads and writes INI values through the INI engine, either in the application profile whose path
 * g_appProfile holds or in a file the caller names. The App* functions test that path first, and
 * the global settings are built on them. Long texts are encoded, cut into numbered chunks and, on
 * reading, joined before they are decoded; the title-mix id is stored the same way. SetAppProfile
 * has to come first for the profile functions to reach a file.
 */
#include "common/Profile.h"

#include "common/IniFile.h"
#include "framework/WinApp.h"
#include "framework/core/Paths.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

CString g_appProfile;

constexpr const char* kGlobalSettings = "Global Settings";
constexpr const char* kTotalLines = "Total Lines";
constexpr const char* kTitleMixSection = "OpenVolumeSerialFilter";
constexpr size_t kChunkBytes = 200;

// Null becomes an empty view, since a string_view must not be built from a null pointer. The view
// only borrows the caller's characters.
std::string_view Str(LPCTSTR s) { return s ? std::string_view(s) : std::string_view(); }

// A value as GetPrivateProfileString gives it: the stored value, or the default without its trailing
// blanks; cut to maxBytes (0: no cut).
CString ReadValue(LPCTSTR section, LPCTSTR key, LPCTSTR def, LPCTSTR file, size_t maxBytes)
{
    std::string value;
    if (!IniReadValue(Str(file), Str(section), Str(key), value)) {
        std::string_view d = Str(def);
        while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
        value.assign(d);
    }
    // The limit covers a default as well as a stored value. CutUtf8 may give less than maxBytes,
    // so that no UTF-8 character is split.
    if (maxBytes && value.size() > maxBytes) value.resize(CutUtf8(value, maxBytes).size());
    return CString(std::move(value));
}

long AtoL(const CString& text)
{
    // atol in the C locale: blanks, sign, digits; saturates instead of overflowing.
    return std::strtol(text.GetString(), nullptr, 10);
}

// Replaces each occurrence of what by with, scanning on after the inserted text.
void ReplaceAll(std::string& s, std::string_view what, std::string_view with)
{
    // An empty what is found at every position, so the loop below would never end.
    if (what.empty()) return;
    size_t pos = 0;
    while ((pos = s.find(what, pos)) != std::string::npos) {
        s.replace(pos, what.size(), with);
        pos += with.size();
    }
}

BOOL WriteLongText(LPCTSTR section, const CString& text, LPCTSTR file)
{
    const std::string encoded = EncodeLongText(text).str();
    std::vector<std::pair<std::string, std::string>> values;
    // Entered first so that a new section starts with the count; the entry of the same name after
    // the loop replaces the 0. An empty text leaves it at 0.
    values.emplace_back(kTotalLines, "0");
    size_t pos = 0;
    int i = 0;
    while (pos < encoded.size()) {
        std::string_view chunk = CutUtf8(std::string_view(encoded).substr(pos), kChunkBytes);
        if (chunk.empty()) chunk = std::string_view(encoded).substr(pos, 1);   // a stray byte: never stall
        values.emplace_back(FormatCLocale("Line %d", i), std::string(chunk));
        pos += chunk.size();
        ++i;
    }
    values.emplace_back(kTotalLines, FormatCLocale("%d", i));
    // One write with the same result as writing the keys one by one.
    return IniWriteValues(Str(file), Str(section), values);
}

CString ReadLongText(LPCTSTR section, LPCTSTR file)
{
    const std::string_view f = Str(file);
    const std::string_view s = Str(section);
    std::string total;
    int n = IniReadValue(f, s, kTotalLines, total) ? ParseProfileInt(total) : 0;
    // A count beyond the keys of the section only names absent (empty) chunks.
    const int keys = static_cast<int>(IniReadKeyNames(f, s).size());
    // The key names include the count's own key, so a complete text of three chunks has a limit of
    // 4 and n stays 3, while a count of 2000000000 in that section ends at 4.
    if (n > keys) n = keys;
    std::string stored;
    for (int i = 0; i < n; ++i) {
        std::string chunk;
        // A missing Line key is passed over and its neighbours are joined directly. The read limit
        // of 254 lies above the 200 bytes written, so chunks from WriteLongText come back whole.
        if (IniReadValue(f, s, FormatCLocale("Line %d", i), chunk)) stored += CutUtf8(chunk, kIniChunkMax);
    }
    // Decoding waits until all chunks are joined, because a chunk may end between the '~' and the
    // 'R' of a line break.
    return DecodeLongText(CString(std::move(stored)));
}

} // namespace

// ---- the application profile ---------------------------------------------------------------------------

void SetAppProfile(LPCTSTR path) { g_appProfile = path; }
BOOL HasAppProfile() { return !g_appProfile.IsEmpty(); }
CString GetAppProfilePath() { return g_appProfile; }
CString GetDefaultAppProfilePath() { return GetConfigFolder() + "tarvex.ini"; }

CString AppGetProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR def)
{
    if (!HasAppProfile()) return CString(def);
    // The 0 means no length limit, unlike ReadIniString, which cuts at 509 bytes.
    return ReadValue(section, key, def, g_appProfile, 0);
}

int AppGetProfileInt(LPCTSTR section, LPCTSTR key, int def)
{
    if (!HasAppProfile()) return def;
    return GetPrivateProfileInt(section, key, def, g_appProfile);
}

BOOL AppWriteProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value)
{
    if (!HasAppProfile()) return FALSE;
    return WritePrivateProfileString(section, key, value, g_appProfile);
}

BOOL AppWriteProfileInt(LPCTSTR section, LPCTSTR key, int value)
{
    if (!HasAppProfile()) return FALSE;
    return WritePrivateProfileString(section, key, FormatCLocale("%d", value).c_str(), g_appProfile);
}

// ---- named INI files -----------------------------------------------------------------------------------

CString ReadIniString(LPCTSTR section, LPCTSTR key, LPCTSTR def, LPCTSTR file)
{
    return ReadValue(section, key, def, file, kIniStringMax);
}

BOOL WriteIniString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR file)
{
    return WritePrivateProfileString(section, key, value, file);
}

long ReadIniInt(LPCTSTR section, LPCTSTR key, long def, LPCTSTR file)
{
    // The default takes the same way through text as a stored value. A stored "12 px" gives 12,
    // and a stored "px" gives 0, not def.
    return AtoL(ReadIniString(section, key, FormatCLocale("%ld", def).c_str(), file));
}

BOOL WriteIniInt(LPCTSTR section, LPCTSTR key, long value, LPCTSTR file)
{
    return WriteIniString(section, key, FormatCLocale("%ld", value).c_str(), file);
}

BOOL CopyIniKey(LPCTSTR section, LPCTSTR key, LPCTSTR sourceFile, LPCTSTR targetFile)
{
    const CString value = ReadValue(section, key, "", sourceFile, kIniCopyMax);
    // The value is never null, so this write cannot delete the target's key; a key absent in the
    // source overwrites it with an empty text.
    return WriteIniString(section, key, value, targetFile);
}

BOOL CopyIniSection(LPCTSTR section, LPCTSTR sourceFile, LPCTSTR targetFile)
{
    CWaitCursor wait;
    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& key : IniReadKeyNames(Str(sourceFile), Str(section))) {
        CString value = ReadValue(section, key.c_str(), "", sourceFile, kIniCopyMax);
        values.emplace_back(key, std::move(value.str()));
    }
    // An absent or empty source section counts as success and leaves the target file untouched.
    if (values.empty()) return TRUE;
    return IniWriteValues(Str(targetFile), Str(section), values);
}

// ---- "Global Settings" ---------------------------------------------------------------------------------

BOOL WriteGlobalSetting(LPCTSTR key, LPCTSTR text)
{
    if (!HasAppProfile()) return FALSE;
    return AppWriteProfileString(kGlobalSettings, key, text);
}

CString GetGlobalSetting(LPCTSTR key, LPCTSTR def)
{
    // Tested here as well because AppGetProfileString would return def without a profile, while
    // this function returns an empty text.
    if (!HasAppProfile()) return CString();
    return AppGetProfileString(kGlobalSettings, key, def);
}

BOOL WriteGlobalSettingInt(LPCTSTR key, int value)
{
    if (!HasAppProfile()) return FALSE;
    return AppWriteProfileInt(kGlobalSettings, key, value);
}

int GetGlobalSettingInt(LPCTSTR key, int def)
{
    // Without a profile the result is 0, not def, which is what AppGetProfileInt would give.
    if (!HasAppProfile()) return 0;
    return AppGetProfileInt(kGlobalSettings, key, def);
}

// ---- long texts ----------------------------------------------------------------------------------------

CString EncodeLongText(const CString& text)
{
    std::string s;
    s.reserve(static_cast<size_t>(text.GetLength()) + 8);
    // A bare LF (as the toolkit's edits produce) is a line break like CR LF.
    const std::string& in = text.str();
    for (size_t i = 0; i < in.size(); ++i) {
        // Looks back in the input, not the output, so an existing CR LF gets no second CR. "Hi
        // you\nBye" ends up as "Hi|you~RBye"; a CR without LF stays as it is.
        if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) s += '\r';
        s += in[i];
    }
    ReplaceAll(s, "\r\n", "~R");
    for (char& c : s)
        if (c == ' ') c = '|';
    return CString(std::move(s));
}

CString DecodeLongText(const CString& stored)
{
    std::string s = stored.str();
    for (char& c : s)
        if (c == '|') c = ' ';
    ReplaceAll(s, "~R", "\r\n");
    return CString(std::move(s));
}

BOOL WriteProfileText(LPCTSTR section, const CString& text)
{
    if (!HasAppProfile()) return TRUE;
    return WriteLongText(section, text, g_appProfile);
}

CString ReadProfileText(LPCTSTR section)
{
    if (!HasAppProfile()) return CString();
    return ReadLongText(section, g_appProfile);
}

BOOL WriteIniText(LPCTSTR section, const CString& text, LPCTSTR file)
{
    // With neither a file nor a profile, the result is TRUE although nothing is stored.
    if (!file || !*file) return WriteProfileText(section, text);
    return WriteLongText(section, text, file);
}

CString ReadIniText(LPCTSTR section, LPCTSTR file)
{
    if (!file || !*file) return ReadProfileText(section);
    return ReadLongText(section, file);
}

// ---- title mix -----------------------------------------------------------------------------------------

WORD HashTitleMix(LPCTSTR text)
{
    WORD h = 0;
    // Null counts as empty and gives 0. "AB" gives 65, then 65 * 33 + 66 = 2211. The signed cast
    // makes the hash the same whether char is signed or not: a single byte 0xE9 counts as -23 and
    // gives 65513.
    for (const char* p = text ? text : ""; *p; ++p)
        h = static_cast<WORD>(h * 33u + static_cast<unsigned>(static_cast<int>(static_cast<signed char>(*p))));
    return h;
}

BOOL StoreTitleMixId(LPCTSTR text)
{
    return WriteProfileText(kTitleMixSection, FormatCLocale("%u", static_cast<unsigned>(HashTitleMix(text))));
}

CString GetTitleMixId() { return ReadProfileText(kTitleMixSection); }
