// The INI engine: profile files with the private-profile semantics the program relies on.
//
// Text model (CIniFile, pure, no file access):
// - Lines end in CR LF, LF or a lone CR; every line is kept byte for byte, with its own line end.
// - "[name]" starts a section: the name is the text between the first '[' and the last ']' of the line,
//   blanks and tabs trimmed. Lines starting with ';' are comments. A line with '=' is a key: the key is the
//   text before the first '=', the value the text after it, both with blanks and tabs trimmed; a value
//   enclosed in a matching pair of '"' or '\'' loses that pair.
// - Section and key names match ASCII-case-insensitively; the first section and the first key of a name win.
// - Setting a key replaces its line in place, appends a new key after the last non-blank line of its
//   section, and a new section at the end of the text; every other line stays.
// - CR, LF and NUL never reach the text through a name or value: they become blanks. A value that begins
//   and ends with the same quote character, or begins or ends with a tab, is written inside one more pair
//   of '"' so that it reads back as it was written. Blanks around a value are not kept.
//
// File access (the Ini* functions below): files are resolved by ResolveIniPath, parsed once and cached by
// path; a cached file is re-read when its size, modification time or inode changed, and our own writes
// update the cache. Every write goes to a temporary file in the same folder, which then replaces the
// file (its mode kept); a missing folder, a read-only file, a file that exists but cannot be read or a
// failed write returns FALSE, and the file stays as it was.
#pragma once

#include "framework/core/Types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CIniFile {
public:
    CIniFile() = default;
    explicit CIniFile(std::string_view text) { Parse(text); }

    void Parse(std::string_view text);
    std::string Serialize() const;

    // Value of a key; null when the section or key is absent. Valid until the next change.
    const std::string* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // Key names of a section, in file order, first spelling of each; empty for an absent section.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // Section names in file order, first spelling of each.
    std::vector<std::string> SectionNames() const;

    // Each returns true when the text changed (Set: false also for a key that IsStorableKey refuses).
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

    // Whether a key name can be held by the format: no '=' in it, not starting with '[' or ';' (after the
    // blanks around it). Set refuses other names.
    static bool IsStorableKey(std::string_view key);

    // Replaces CR, LF and NUL by blanks: what a name or value becomes on its way into the text.
    static std::string Sanitize(std::string_view text);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;   // the raw line, without its line end
        std::string eol;    // "\r\n", "\n", "\r" or "" (last line without line end)
        Kind kind = Kind::Other;
        std::string name;   // section or key name as written (trimmed)
        std::string value;  // key value as read (trimmed, quotes removed)
    };
    struct SectionIndex {
        size_t header = 0;                            // line of "[name]"
        size_t end = 0;                               // one past its last line
        std::vector<size_t> keys;                     // first line of each key name, file order
        std::unordered_map<std::string, size_t> byName; // folded key name -> line
    };

    static void Classify(Line& line, bool first);
    static std::string Fold(std::string_view name);
    std::string NewLineEnd() const;
    void Reindex();
    const SectionIndex* Section(std::string_view section) const;

    std::vector<Line> m_lines;
    std::unordered_map<std::string, SectionIndex> m_sections; // folded name -> first section
    std::vector<std::string> m_sectionOrder;                  // folded names in file order
};

// ---- files ---------------------------------------------------------------------------------------------
// An absolute path stays as given; any other name lies in the config folder. An existing file is found
// case-insensitively (exact name first).
std::string ResolveIniPath(std::string_view file);

// Reads a value; false (and value untouched) when the file, section or key is absent.
bool IniReadValue(std::string_view file, std::string_view section, std::string_view key, std::string& value);
std::vector<std::string> IniReadKeyNames(std::string_view file, std::string_view section);
std::vector<std::string> IniReadSectionNames(std::string_view file);
bool IniHasSection(std::string_view file, std::string_view section);

BOOL IniWriteValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value);
// Several keys of one section in one write (same result as writing them one by one, in order).
BOOL IniWriteValues(std::string_view file, std::string_view section,
                    const std::vector<std::pair<std::string, std::string>>& values);
BOOL IniDeleteKey(std::string_view file, std::string_view section, std::string_view key);
BOOL IniDeleteSection(std::string_view file, std::string_view section);

// Forgets every cached file (the next read goes to the disk).
void IniFlushCache();

// ---- the private-profile functions ---------------------------------------------------------------------
// As on Windows: a null section lists the section names, a null key lists the key names of the section
// (each NUL-terminated, the list ending in two NULs, cut to nSize - 2 characters); a value is cut to
// nSize - 1 characters. An absent file, section or key gives the default with its trailing blanks
// removed. Returns the number of characters copied, without the terminating NUL. Cuts never split a
// UTF-8 character.
DWORD GetPrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpDefault, LPTSTR lpReturnedString,
                              DWORD nSize, LPCTSTR lpFileName);
// Leading blanks, an optional sign, decimal digits up to the first other character (0 without digits);
// the default when the key is absent.
int GetPrivateProfileInt(LPCTSTR lpAppName, LPCTSTR lpKeyName, int nDefault, LPCTSTR lpFileName);
// A null value deletes the key, a null key deletes the section; a null section does nothing.
BOOL WritePrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpString, LPCTSTR lpFileName);

// Integer parse of the profile functions (see GetPrivateProfileInt); wraps at 32 bits.
int ParseProfileInt(std::string_view text);
// Cuts a text to at most maxBytes bytes without splitting a UTF-8 character.
std::string_view CutUtf8(std::string_view text, size_t maxBytes);
