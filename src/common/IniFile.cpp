/*
 * Keeps an INI text as a list of raw lines and answers lookups through an index of line numbers
 * built over them. Parse splits the text and classifies each line, then Reindex maps folded
 * section and key names to their first lines; the lookups go through that map. Edits work on the
 * line list and rebuild the index whenever lines were added or removed, because the stored numbers
 * shift. Serialize joins the lines again, so untouched ones come out byte for byte. Nothing here
 * locks, so sharing a document between threads is up to the caller.
 */
#include "common/IniFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kBlanks = " \t";

// The result points into s and lives only as long as the text behind it; callers that pass a
// temporary copy the result within the same expression.
std::string_view TrimBlanks(std::string_view s)
{
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The size test keeps a lone quote character from counting as both ends of a pair.
bool IsQuoted(std::string_view v) { return v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front(); }

// The value part of a "key=value" line so that it reads back as value: a quoted value, or one that begins
// or ends with a tab, goes inside one more pair of quotes. (Edge blanks are trimmed on reading, as the
// program expects.)
std::string ProtectValue(std::string_view v)
{
    // Classify strips exactly one pair, so 'x' is written as "'x'" and comes back with its own
    // quotes. For an edge tab the added quotes stop the trimming before it reaches the tab.
    if (IsQuoted(v) || (!v.empty() && (v.front() == '\t' || v.back() == '\t'))) {
        std::string out;
        out.reserve(v.size() + 2);
        out += '"';
        out += v;
        out += '"';
        return out;
    }
    return std::string(v);
}

} // namespace

std::string CIniFile::Sanitize(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return out;
}

std::string CIniFile::Fold(std::string_view name)
{
    // Line breaks and NUL become blanks here as in Sanitize, so a name looked up in its raw form
    // still finds the line written from it. Only A to Z are lowered; the bytes of other UTF-8
    // characters stay, independent of the locale.
    std::string out(TrimBlanks(name));
    for (char& c : out) {
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // A name that sanitising turned into edge blanks matches the trimmed name that was written.
    return std::string(TrimBlanks(out));
}

void CIniFile::Classify(Line& line, bool first)
{
    std::string_view t = line.text;
    // The byte-order mark is skipped only in this view. line.text keeps it, so Serialize writes it
    // back.
    if (first && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    t = TrimBlanks(t);
    line.kind = Kind::Other;
    line.name.clear();
    line.value.clear();
    if (t.empty() || t.front() == ';') return;
    if (t.front() == '[') {
        // Searching from the right lets a name contain ']': "[a]b]" names the section "a]b".
        // Without any ']' the rest of the line is the name.
        size_t last = t.rfind(']');
        std::string_view name = (last != std::string_view::npos && last > 0) ? t.substr(1, last - 1) : t.substr(1);
        line.kind = Kind::Section;
        line.name = TrimBlanks(name);
        return;
    }
    // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c", and "=x" is a key
    // with an empty name.
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = Kind::Key;
    line.name = TrimBlanks(t.substr(0, eq));
    std::string_view v = TrimBlanks(t.substr(eq + 1));
    // Trimming came first, so blanks inside the quotes survive: k=" x " gives a value with both
    // its blanks.
    if (IsQuoted(v)) v = v.substr(1, v.size() - 2);
    line.value = v;
}

void CIniFile::Parse(std::string_view text)
{
    m_lines.clear();
    size_t i = 0;
    const size_t n = text.size();
    m_lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    while (i < n) {
        size_t j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
        Line line;
        line.text.assign(text.substr(i, j - i));
        if (j < n) {
            // CR LF must be taken as one line end, or each such line would be followed by an extra
            // empty one. A text that ends in a line end gets no empty last line, because the loop
            // stops at n.
            if (text[j] == '\r' && j + 1 < n && text[j + 1] == '\n') {
                line.eol = "\r\n";
                j += 2;
            } else {
                line.eol.assign(1, text[j]);
                ++j;
            }
        }
        Classify(line, m_lines.empty());
        m_lines.push_back(std::move(line));
        i = j;
    }
    Reindex();
}

std::string CIniFile::Serialize() const
{
    size_t total = 0;
    for (const Line& l : m_lines) total += l.text.size() + l.eol.size();
    std::string out;
    out.reserve(total);
    for (const Line& l : m_lines) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

// A name with '=' would be divided at the wrong place on reading: "a=b" set to "c" would come back
// as key "a" with value "b=c". An empty name is accepted.
bool CIniFile::IsStorableKey(std::string_view key)
{
    const std::string k(TrimBlanks(Sanitize(key)));
    return k.find('=') == std::string::npos && (k.empty() || (k.front() != '[' && k.front() != ';'));
}

void CIniFile::Reindex()
{
    // A line that became the first one may start with a byte-order mark.
    if (!m_lines.empty() && m_lines.front().text.compare(0, 3, "\xEF\xBB\xBF") == 0) Classify(m_lines.front(), true);
    m_sections.clear();
    m_sectionOrder.clear();
    SectionIndex* open = nullptr;  // the section whose lines are being read, if it is the first of its name
    SectionIndex* last = nullptr;  // the section whose end is still to be set
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.kind == Kind::Section) {
            if (last) last->end = i;
            last = nullptr;
            std::string folded = Fold(l.name);
            // Pointers to the values of an unordered_map survive later insertions, so open and
            // last stay usable while more sections are added.
            auto [it, inserted] = m_sections.try_emplace(folded);
            if (inserted) {
                it->second.header = i;
                open = last = &it->second;
                m_sectionOrder.push_back(std::move(folded));
            } else {
                open = nullptr;  // a later section of the same name is not seen
            }
        } else if (l.kind == Kind::Key && open) {
            // try_emplace leaves an existing entry alone, which makes the first key of a name win.
            // Keys before the first section header are skipped, as open is still null there.
            if (open->byName.try_emplace(Fold(l.name), i).second) open->keys.push_back(i);
        }
    }
    if (last) last->end = m_lines.size();
}

const CIniFile::SectionIndex* CIniFile::Section(std::string_view section) const
{
    auto it = m_sections.find(Fold(section));
    return it == m_sections.end() ? nullptr : &it->second;
}

const std::string* CIniFile::Find(std::string_view section, std::string_view key) const
{
    const SectionIndex* s = Section(section);
    if (!s) return nullptr;
    auto it = s->byName.find(Fold(key));
    return it == s->byName.end() ? nullptr : &m_lines[it->second].value;
}

bool CIniFile::HasSection(std::string_view section) const { return Section(section) != nullptr; }

std::vector<std::string> CIniFile::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    if (const SectionIndex* s = Section(section)) {
        names.reserve(s->keys.size());
        for (size_t i : s->keys) names.push_back(m_lines[i].name);
    }
    return names;
}

std::vector<std::string> CIniFile::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(m_sectionOrder.size());
    for (const std::string& folded : m_sectionOrder) names.push_back(m_lines[m_sections.at(folded).header].name);
    return names;
}

std::string CIniFile::NewLineEnd() const
{
    // The first line end found decides for new lines, so an edit follows the style the text
    // already has.
    for (const Line& l : m_lines)
        if (!l.eol.empty()) return l.eol;
    return "\n";
}

bool CIniFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string sec(TrimBlanks(Sanitize(section)));
    const std::string k(TrimBlanks(Sanitize(key)));
    const std::string v = Sanitize(value);
    if (!IsStorableKey(k)) return false;
    Line line;
    line.text = k + "=" + ProtectValue(v);
    // Classifying the finished line gives it the name and value a fresh Parse would give, with
    // edge blanks already trimmed.
    Classify(line, false);

    auto sit = m_sections.find(Fold(sec));
    if (sit != m_sections.end()) {
        SectionIndex& s = sit->second;
        auto kit = s.byName.find(Fold(k));
        if (kit != s.byName.end()) {
            Line& old = m_lines[kit->second];
            // The whole raw line is compared, so "k = v" is rewritten as "k=v" and counts as a
            // change although the value is the same.
            if (old.text == line.text) return false;
            // The folded name and the line number stay the same, so the index needs no rebuild.
            // The old line end stays too.
            old.text = std::move(line.text);
            old.name = std::move(line.name);
            old.value = std::move(line.value);
            return true;
        }
        // After the last non-blank line of the section.
        size_t pos = s.header + 1;
        for (size_t i = s.end; i > s.header + 1; --i) {
            if (!TrimBlanks(m_lines[i - 1].text).empty()) {
                pos = i;
                break;
            }
        }
        const std::string eol = NewLineEnd();
        // A last line without a line end needs one now, or the new key would run on in the same
        // line.
        if (m_lines[pos - 1].eol.empty()) m_lines[pos - 1].eol = eol;
        line.eol = eol;
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
        Reindex();
        return true;
    }

    const std::string eol = NewLineEnd();
    if (!m_lines.empty() && m_lines.back().eol.empty()) m_lines.back().eol = eol;
    Line header;
    header.text = "[" + sec + "]";
    header.eol = eol;
    Classify(header, false);
    m_lines.push_back(std::move(header));
    line.eol = eol;
    m_lines.push_back(std::move(line));
    Reindex();
    return true;
}

bool CIniFile::RemoveKey(std::string_view section, std::string_view key)
{
    const SectionIndex* s = Section(section);
    if (!s) return false;
    const std::string folded = Fold(key);
    bool changed = false;
    // Going backwards, an erase moves only lines already visited, so the old end and header stay
    // usable. Later duplicates of the key go as well; otherwise the next one would take effect.
    for (size_t i = s->end; i > s->header + 1; --i) {
        const Line& l = m_lines[i - 1];
        if (l.kind == Kind::Key && Fold(l.name) == folded) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i - 1));
            changed = true;
        }
    }
    if (changed) Reindex();
    return changed;
}

bool CIniFile::RemoveSection(std::string_view section)
{
    const std::string folded = Fold(section);
    bool changed = false;
    // Every section of the name goes, so that none of its later copies shows through.
    for (;;) {
        // The size of the list stands for "not found". The search runs over the lines because the
        // index knows only the first section of a name, and it starts again after each erase
        // because the positions have moved.
        size_t header = m_lines.size();
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].kind == Kind::Section && Fold(m_lines[i].name) == folded) {
                header = i;
                break;
            }
        }
        if (header == m_lines.size()) break;
        size_t end = header + 1;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section) ++end;
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(end));
        changed = true;
    }
    if (changed) Reindex();
    return changed;
}

// ---- helpers -------------------------------------------------------------------------------------------

int ParseProfileInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967297" gives 1. A
    // minus sign is applied the same way, so "-5" becomes 4294967291 and converts to -5.
    std::uint32_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative) v = 0u - v;
    return static_cast<int>(v);
}

std::string_view CutUtf8(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    const size_t n = maxBytes;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Continuation bytes have the form 10xxxxxx. Cutting "aé" (61 C3 A9) to 2 bytes finds A9 here,
    // steps back to the lead byte C3 and returns "a".
    if ((byte(n) & 0xC0) != 0x80) return text.substr(0, n);  // the cut falls between characters
    // The first dropped byte continues a character: cut before that character's lead byte.
    for (size_t k = n; k > 0 && n - k < 4;) {
        --k;
        if ((byte(k) & 0xC0) == 0xC0) return text.substr(0, k);
        if ((byte(k) & 0xC0) != 0x80) break;
    }
    return text.substr(0, n);  // not valid UTF-8 here: a plain byte cut
}
