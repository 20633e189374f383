// Opens any bytes as a table and reads everything reachable: every record and its texts, every
// field's keys with the four selections, string-pool searches, positioning and counting.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tables/TeskTable.h"

namespace {

void Check(bool condition)
{
    // The trap ends the process at the failed check, whatever the build does with assert.
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTeskTable table; // reused, so every input also exercises a re-open
    if (!table.OpenFromMemory(data, size))
        return 0;
    const int records = table.GetRecordCount();
    const int fields = table.GetFieldCount();
    // Values and search results are offsets into the string pool, so this is their upper bound.
    const int poolSize = table.GetHeader().Blocks[TeskBlockStringPool].size;
    Check(table.m_recordSet.GetBitCount() == records);
    for (int f = 0; f < fields; ++f)
        Check(table.GetFieldIndex(table.GetFieldNames()[static_cast<size_t>(f)]) >= 0);

    std::vector<std::string> probes;
    for (int r = 0; r < records; ++r) {
        if (!table.LoadRecord(r)) {
            // A record that fails to load must not leave the values of the one before.
            Check(table.GetValueCount() == 0);
            continue;
        }
        for (int pos = 0; pos < table.GetValueCount(); ++pos) {
            const int field = table.GetFieldAt(pos);
            const int value = table.GetValueAt(pos);
            Check(field >= 0 && field < fields && value >= 0 && value < poolSize);
            // A field may occur more than once in a record, so the position found for it may be
            // earlier than this one.
            Check(table.GetValuePos(field) >= 0 && table.GetValuePos(field) <= pos);
            const char* text = table.GetText(value, pos & 1);
            Check(std::strlen(text) <= 256);
            if (probes.size() < 16)
                probes.emplace_back(text);
        }
    }

    std::vector<int> keys;
    for (int f = 0; f < fields; ++f) {
        Check(table.GetFieldKeys(f, keys));
        for (size_t i = 0; i < keys.size() && i < 64; ++i) {
            // The loop runs one past the last selection code, so a code outside the four is passed
            // as well and must be accepted.
            for (int op = TeskSelectNew; op <= TeskSelectAndNot + 1; ++op)
                Check(table.SelectByKey(op, f, keys[i]));
            // The copy keeps the text usable whatever later table calls do with the returned
            // pointer.
            const std::string text = table.GetText(keys[i], static_cast<int>(i & 1));
            const int exact = table.FindString(text.c_str(), 1, false);
            if (exact >= 0)
                Check(text == table.GetText(exact, 0));
            const int next = table.FindString(text.c_str(), 1, true);
            Check(next >= -1 && next < poolSize);
            // Where an exact match exists, the search for the next text must stop on it.
            Check(exact < 0 || next == exact);
        }
        // A field without keys is selected with -1, a key that no record holds.
        table.SelectByKey(TeskSelectAnd, f, keys.empty() ? -1 : keys.back());
    }

    // Searches for texts of the records and for a slice of the input itself.
    probes.emplace_back(reinterpret_cast<const char*>(data), std::min<size_t>(size, 300));
    // The empty text is searched for too.
    probes.emplace_back();
    for (const std::string& probe : probes) {
        const int next = table.FindString(probe.c_str(), 1, true);
        Check(next >= -1 && next < poolSize);
        // The search may have given -1, and the selection has to cope with that.
        table.SelectByKey(TeskSelectOr, 0, next);
    }

    const int selected = table.m_recordSet.GetCount(0);
    Check(selected >= 0 && selected <= records);
    // Selected records are numbered from 0, so number "selected" is one past the last. It must
    // give the same result as a search that starts at the end of the set.
    Check(table.GoToSelected(selected) == table.m_recordSet.FindNext(table.m_recordSet.GetBitCount(), false));
    table.GoToRecord(records);
    table.SetFieldLimit(1);
    table.LoadRecord(0);
    // The table outlives this call, so a limit of 1 left in place would carry over to the next
    // input.
    table.SetFieldLimit(-1);
    return 0;
}
