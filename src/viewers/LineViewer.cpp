/*
 * Selects the lines a viewer shows, builds its navigation outline and finds the parent lines of a
 * place in the table. The selection functions leave their result in the table's record set, which
 * BuildOutline then walks. FindParentLine and CollectSectionEntries narrow that same set to the
 * bold lines for their search, and a scope object puts the caller's set and record back on every
 * return. Both searches compare line numbers as text, so they need the bold lines to be in
 * ascending line number order.
 */
#include "viewers/LineViewer.h"

#include "common/CostText.h"
#include "framework/core/Codepage.h"
#include "common/Helpers.h"
#include "viewer/NavigationOutline.h"
#include "viewers/LineCache.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace lineviewer {

// Reads from the record loaded last, so the caller must load one first. An unknown field or one
// without a value in this record gives an empty text.
CString FieldText(CTeskTable& table, int field)
{
    const int pos = field < 0 ? -1 : table.GetValuePos(field);
    return pos < 0 ? CString() : Decode1252ToUtf8(table.GetText(table.GetValueAt(pos)));
}

const char* Indent(const CString& code)
{
    if (code == "1") return "  ";
    if (code == "2") return "    ";
    if (code == "3") return "      ";
    if (code == "4" || code == "5") return "        ";
    return "";
}

namespace {

// Table texts are in code page 1252, so the UTF-8 key is converted back before it is looked up.
// The selection itself works with the offset of the found text, not with the text.
void Select(CTeskTable& table, int op, const char* field, const CString& key)
{
    table.SelectByKey(op, table.GetFieldIndex(field), table.FindString(EncodeUtf8To1252(key), 1, false));
}

// The first three (or six) characters of a line number.
CString Part(const CString& number, int length) { return number.Left(length); }

}  // namespace

// A cached set is used as it stands, without comparing it with the titles, so the cache path must
// differ for each mix and measurement system. Without titles the whole table is the starting
// point.
void SelectOpenTitles(CTeskTable& table, const Selection& selection)
{
    if (linecache::LoadRecordSet(table, selection.titleCache)) return;
    const CStringArray* titles = selection.titles;
    if (!titles || titles->GetSize() == 0) {
        table.SelectAll(1);
    } else {
        // The first title starts a new set and the later ones are added to it. With titles A and B
        // the set holds the lines of both.
        for (int i = 0; i < titles->GetSize(); ++i)
            Select(table, i == 0 ? TeskSelectNew : TeskSelectOr, "BookCode", titles->GetAt(i));
    }
    // This must follow the whole title loop: narrowing earlier would let titles added later bring
    // in lines of the other measurement system.
    Select(table, TeskSelectAnd, selection.metric ? "MetricIndicator" : "ImperialIndicator", "Y");
    // Added after the narrowing, so "C1" lines come in whatever their indicator says.
    if (selection.addNoteLines) Select(table, TeskSelectOr, "FormatCode", "C1");
    linecache::SaveRecordSet(table, selection.titleCache);
}

void SelectHeadingLines(CTeskTable& table, const Selection& selection)
{
    // The wait message appears only when the cache gave nothing and the set has to be built.
    if (linecache::LoadRecordSet(table, selection.headingCache)) return;
    if (selection.waitMessage) selection.waitMessage();
    SelectOpenTitles(table, selection);
    // Starts from the open titles and takes the detail codes out, including the "C1" lines that
    // addNoteLines may have just added.
    for (const char* code : {"F1", "F2", "C1"}) Select(table, TeskSelectAndNot, "FormatCode", code);
    linecache::SaveRecordSet(table, selection.headingCache);
}

// Works in two passes: the first collects only text offsets from the records, the second makes the
// entries from decoded texts. The table's record set is read but not changed, while the outline is
// emptied first.
void BuildOutline(CTeskTable& table, CNavigationOutline& outline, LPCTSTR descField,
                  const std::function<CString(int)>& divisionName)
{
    outline.RemoveAll();
    const int fFormat = table.GetFieldIndex("FormatCode");
    const int fLine = table.GetFieldIndex("CsiLineNum");
    const int fDesc = table.GetFieldIndex(descField ? descField : "BookDesc");

    // Pool offsets of the three fields of every selected line, decoding no field beyond them.
    std::vector<int> offsets;
    table.SetFieldLimit(std::max({fFormat, fLine, fDesc}));
    const auto first = [&table](int field) {
        const int pos = field < 0 ? -1 : table.GetValuePos(field);
        return pos < 0 ? -1 : table.GetValueAt(pos);
    };
    for (int r = table.m_recordSet.FindNext(-1, true); r >= 0; r = table.m_recordSet.FindNext(r, true)) {
        table.LoadRecord(r);
        offsets.push_back(first(fFormat));
        offsets.push_back(first(fLine));
        offsets.push_back(first(fDesc));
    }
    // The limit belongs to the table and outlasts this function, so it is lifted here; otherwise
    // later record loads would stop at the highest of the three fields.
    table.SetFieldLimit(-1);

    // Each distinct text once, in ascending pool order.
    std::vector<int> distinct;
    distinct.reserve(offsets.size());
    for (int o : offsets)
        if (o >= 0) distinct.push_back(o);
    std::sort(distinct.begin(), distinct.end());
    // Texts shared by many lines are decoded once. The sorted order also serves the binary search
    // below, which finds every non-negative offset because each of them was put into this list.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<CString> texts;
    texts.reserve(distinct.size());
    for (int o : distinct) texts.push_back(Decode1252ToUtf8(table.GetText(o, 0)));
    const auto text = [&](int offset) -> const CString& {
        static const CString empty;
        if (offset < 0) return empty;
        return texts[static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), offset) - distinct.begin())];
    };

    WORD level = 0;
    CString division = "00";
    const size_t count = offsets.size() / 3;
    for (size_t i = 0; i < count; ++i) {
        const CString& format = text(offsets[3 * i]);
        const CString& line = text(offsets[3 * i + 1]);
        const CString& desc = text(offsets[3 * i + 2]);
        // The position is the line's place among the selected lines counted from 0, not its record
        // number.
        const long position = static_cast<long>(i);
        // A change in the first two digits adds a level 0 entry before the line's own. The
        // comparison starts from "00", so lines of a division "00" at the beginning get no such
        // entry.
        if (line.GetLength() >= 2 && line.Left(2) != division) {
            division = line.Left(2);
            outline.AddEntry(0, position, division, divisionName(std::atoi(division)), -1);
        }
        CString menu;
        // A line "1710100010" reads "171 ..." as "H1" or "H2" and "171 010 ..." as "H3". Other
        // lines show the description alone and keep the level of the last heading, or 0 before the
        // first one.
        if (format == "H1" || format == "H2") {
            level = 1;
            menu = Part(line, 3) + " " + desc;
        } else if (format == "H3") {
            level = 2;
            menu = Part(line, 3) + " " + line.Mid(3, 3) + " " + desc;
        } else {
            menu = desc;
        }
        outline.AddEntry(level, position, line, menu, -1);
    }
}

// Asks about the whole table, not the current selection, by starting a new set; the caller's set
// is put back before returning. A division text or field the table lacks answers FALSE without
// touching the set.
BOOL HasDivision(CTeskTable& table, const CString& division)
{
    const int offset = table.FindString(division, 1, false);
    const int field = table.GetFieldIndex("CsiPart1");
    if (offset < 0 || field < 0) return FALSE;
    CBitArray saved;
    table.GetRecordSet(saved);
    table.SelectByKey(TeskSelectNew, field, offset);
    const bool any = table.m_recordSet.FindNext(-1, true) >= 0;
    table.SetRecordSet(saved);
    return any;
}

namespace {

// Keeps the table's record set and record for the life of a scope.
class CTableState {
public:
    explicit CTableState(CTeskTable& table) : m_table(table), m_record(table.m_currentRecord) { table.GetRecordSet(m_set); }
    // Runs on every way out of the scope, early returns included. When no record was loaded there
    // is none to go to, so -1 is written back directly.
    ~CTableState()
    {
        m_table.SetRecordSet(m_set);
        if (m_record >= 0) m_table.GoToRecord(m_record);
        else m_table.m_currentRecord = -1;
    }
    CTableState(const CTableState&) = delete;
    CTableState& operator=(const CTableState&) = delete;

private:
    CTeskTable& m_table;
    CBitArray m_set;
    int m_record;
};

// The table's record set := the bold set, and of the division only when one is given (and the table has
// it). FALSE when the bold set does not fit the table.
bool UseBoldSet(CTeskTable& table, const CBitArray& boldSet, const CString& division)
{
    // The set has one bit per record, so a different bit count means that it was made for another
    // table and its bits would name the wrong lines.
    if (boldSet.GetBitCount() != table.m_recordSet.GetBitCount() || !table.SetRecordSet(boldSet)) return false;
    if (division.IsEmpty()) return true;
    const int offset = table.FindString(division, 1, false);
    // A division the table does not know leaves an empty set rather than an error; FindParentLine
    // then sees a count of 0 and returns -1.
    if (offset < 0) {
        table.m_recordSet.ClearAll();
        return true;
    }
    table.SelectByKey(TeskSelectAnd, table.GetFieldIndex("CsiPart1"), offset);
    return true;
}

CString LineOf(CTeskTable& table, int record, int field)
{
    table.GoToRecord(record);
    return FieldText(table, field);
}

}  // namespace

// Returns the record of the last bold line that does not sort after number, or the first bold line
// when all of them do. The position counts from 1 and serves as both starting point and result, so
// a nearby start keeps the walk short. It stays unchanged when the result is -1.
long FindParentLine(CTeskTable& table, const CBitArray& boldSet, const CString& division, int& position,
                    const CString& number)
{
    CTableState keep(table);
    if (!UseBoldSet(table, boldSet, division)) return -1;
    const CBitArray& set = table.m_recordSet;
    const int count = table.m_recordSet.GetCount();
    if (count == 0) return -1;
    const int field = table.GetFieldIndex("CsiLineNum");

    // For bold lines "1710100000", "1710200000" and "1710300000", number "1710250000" and position
    // 1, the first loop runs on to place 3 and the second steps back to place 2. A start beyond
    // the end is pulled back to the last line.
    int pos = std::clamp(position == -1 ? 1 : position, 1, count);
    int record = set.FindNth(pos);
    // Forward while the line sorts before number, then back while it sorts after it.
    while (pos < count && std::strcmp(LineOf(table, record, field), number) < 0) {
        const int next = set.FindNext(record, true);
        if (next < 0) break;
        record = next;
        ++pos;
    }
    while (pos > 1 && std::strcmp(LineOf(table, record, field), number) > 0) {
        const int previous = set.FindNext(record, false);
        if (previous < 0) break;
        record = previous;
        --pos;
    }
    position = pos;
    return record;
}

// Appends one entry for each run of equal descriptions in the section, named by the first three
// characters of number, or of the line at position when number is empty. Entries already in the
// outline stay. A section without bold lines still gives TRUE, with nothing added.
BOOL CollectSectionEntries(CTeskTable& table, const CBitArray& boldSet, int position, const CString& number,
                           LPCTSTR descField, CNavigationOutline& outline, const SectionStyle& style)
{
    CTableState keep(table);
    if (!UseBoldSet(table, boldSet, CString())) return FALSE;
    const CBitArray& set = table.m_recordSet;
    const int fLine = table.GetFieldIndex("CsiLineNum");
    const int fDesc = table.GetFieldIndex(descField ? descField : "BookDesc");
    const int fChars = table.GetFieldIndex("FormatCharacters");

    int record = set.FindNth(position == -1 ? 1 : std::max(position, 1));
    if (record < 0) record = set.FindNext(-1, true);
    if (record < 0) return TRUE;
    const CString line = number.IsEmpty() ? LineOf(table, record, fLine) : number;
    const CString target = line.GetLength() > 3 ? line.Left(3) : line;
    // Within the target's division, back to before the section, then forward to its first line (so the
    // start may lie on either side of it).
    if (line.GetLength() >= 2 && HasDivision(table, line.Left(2))) {
        table.SelectByKey(TeskSelectAnd, table.GetFieldIndex("CsiPart1"), table.FindString(line.Left(2), 1, false));
        // The start may have dropped out when the set was narrowed to the division. The next line
        // still in the set takes its place, or else the first one.
        record = set.GetBit(record) ? record : set.FindNext(record, true);
        if (record < 0) record = set.FindNext(-1, true);
    }
    const auto section = [&](int r) { return LineOf(table, r, fLine).Left(3); };
    // Going back on equality matters, as the start may lie in the middle of the section and its
    // earlier lines would be missed.
    while (record >= 0 && std::strcmp(section(record), target) >= 0) {
        const int previous = set.FindNext(record, false);
        if (previous < 0) break;
        record = previous;
    }
    while (record >= 0 && std::strcmp(section(record), target) < 0) record = set.FindNext(record, true);

    CString previousDesc;
    for (; record >= 0; record = set.FindNext(record, true)) {
        table.GoToRecord(record);
        const CString full = FieldText(table, fLine);
        if (full.Left(3) != target) break;
        CString desc = FieldText(table, fDesc);
        // An empty or non-numeric text gives 0, which leaves the description whole.
        const int chars = std::atoi(FieldText(table, fChars));
        if (chars != 0 && chars < desc.GetLength()) desc = desc.Left(chars + 1);
        desc = TrimSpaces(desc);
        if (desc == previousDesc) {
            // A run of one description is one entry, marked "..." when the style says so.
            const int last = outline.GetCount() - 1;
            // For three lines "Offices" in a row the entry becomes "Offices..." at the second and
            // stays so at the third, because a text that already ends in a period gets no more
            // dots.
            if (style.markRepeats && last >= 0) {
                const CString shown = outline.GetText(last);
                if (shown.IsEmpty() || shown[shown.GetLength() - 1] != '.') outline.m_texts.SetAt(last, shown + "...");
            }
            continue;
        }
        previousDesc = desc;
        CString menu = desc;
        // For "1710100010" the entry reads "010 0010 Offices" with lastFour and "010 Offices"
        // without it. A number shorter than ten characters leaves the description alone.
        if (full.GetLength() >= 10 && style.lastFour)
            menu.Format("%s %s %s", full.Mid(3, 3).GetString(), full.Right(4).GetString(), desc.GetString());
        else if (full.GetLength() >= 10)
            menu.Format("%s %s", full.Mid(3, 3).GetString(), desc.GetString());
        outline.AddEntry(0, record, full, menu, -1);
    }
    return TRUE;
}

// Spreads the entries over columns of at least 12. For 30 entries there are 30 / 12 = 2 columns,
// and the 6 left over are shared out rounded up, (6 + 1) / 2 = 3, giving 15 per column. The return
// for counts up to 11 also keeps the divisor below from being 0.
int SectionBreakInterval(int count, const SectionStyle& style)
{
    if (style.breakEvery > 0) return style.breakEvery;
    if (count <= 11) return 12;
    const int columns = count / 12;
    return 12 + (count % 12 + columns - 1) / columns;
}

}  // namespace lineviewer
