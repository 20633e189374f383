/*
 * Checks the outline's lookups by key, record, text and command id, and the file format it saves
 * and loads. The expected file bytes are put together here by separate helpers, so a mistake
 * shared by saving and loading would still show. The same helpers supply the intact bytes that are
 * then cut or altered for the damage tests. One fixed index serves most tests, and its positions,
 * records and levels are what the expected numbers refer to.
 */
#include "viewer/NavigationOutline.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The fields are in the order in which AddEntry takes them and the file stores them.
struct Entry {
    WORD level;
    long record;
    std::string key;
    std::string text;
    long extra;
};

void Fill(CNavigationOutline& outline, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) outline.AddEntry(e.level, e.record, e.key.c_str(), e.text.c_str(), e.extra);
}

// The .mnu bytes written independently of the archive: little-endian integers, framework strings.
void Put32(std::string& out, uint32_t v)
{
    // The lowest byte goes first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
// The length takes one byte up to 254, then FF and 16 bits, then FF FF FF and 32 bits. So 254 is
// FE, 255 is FF FF 00, and 0xFFFE already takes the longest form, FF FF FF FE FF 00 00, although
// it would fit in 16 bits.
void PutString(std::string& out, const std::string& s)
{
    const size_t n = s.size();
    if (n < 0xFF) {
        out += static_cast<char>(n);
    } else if (n < 0xFFFE) {
        out += '\xFF';
        Put16(out, static_cast<uint16_t>(n));
    } else {
        out += '\xFF';
        Put16(out, 0xFFFF);
        Put32(out, static_cast<uint32_t>(n));
    }
    out += s;
}
std::string MnuBytes(const std::vector<Entry>& entries)
{
    std::string out;
    Put32(out, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        // The level takes four bytes in the file although it is a 16-bit value in memory.
        Put32(out, e.level);
        // The cast keeps the bits of a negative number, so -1 becomes four FF bytes.
        Put32(out, static_cast<uint32_t>(e.record));
        PutString(out, e.key);
        PutString(out, e.text);
        Put32(out, static_cast<uint32_t>(e.extra));
    }
    return out;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Truncation matters because the damage test writes one path again and again, with contents of
    // different lengths.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void ExpectEntries(const CNavigationOutline& outline, const std::vector<Entry>& entries)
{
    // Checked as a fatal assertion, because the loop below indexes the expected entries by the
    // outline's count.
    ASSERT_EQ(outline.GetCount(), static_cast<int>(entries.size()));
    for (int i = 0; i < outline.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outline.GetLevel(i), entries[i].level);
        EXPECT_EQ(outline.GetRecord(i), entries[i].record);
        EXPECT_EQ(outline.GetKey(i).str(), entries[i].key);
        EXPECT_EQ(outline.GetText(i).str(), entries[i].text);
        EXPECT_EQ(outline.GetExtra(i), entries[i].extra);
    }
}

// The keys are in ascending order, which the nearest-key searches depend on. The record numbers
// differ from the positions, so an index returned in place of a record would be noticed.
const std::vector<Entry> kIndex = {
    {0, 10, "01", "General Requirements", 10},
    {1, 11, "011", "Overhead", 11},
    {2, 12, "01110", "Summary of Work", 12},
    {2, 15, "01150", "Field Personnel", 15},
    {1, 20, "015", "Temporary Facilities", 20},
    {0, 30, "02", "Site Work", 30},
    {1, 31, "022", "Earthwork", 31},
    {2, 33, "02220", "Excavation & Fill", 33},
};

}  // namespace

TEST(NavigationOutline, AddAndFindKeepMapsAndClampLevels)
{
    CNavigationOutline outline;
    Fill(outline, kIndex);
    outline.AddEntry(12, 40, "03", "Deep", -1);       // beyond the popup stack
    outline.AddEntry(0xFFFF, 41, "01", "Again", -1);  // a repeated key maps to the later entry

    EXPECT_EQ(outline.GetCount(), 10);
    // Both levels beyond the limit, 12 and 0xFFFF, are cut to 9, the deepest level.
    EXPECT_EQ(outline.GetLevel(8), 9);
    EXPECT_EQ(outline.GetLevel(9), 9);
    // Key "01" belongs to entries 0 and 9, and the lookup gives the later one.
    EXPECT_EQ(outline.FindByKey("01"), 9);
    EXPECT_EQ(outline.FindByKey("022"), 6);
    EXPECT_EQ(outline.FindByKey("9"), -1);
    EXPECT_EQ(outline.FindByRecord(33), 7);
    EXPECT_EQ(outline.FindByRecord(99), -1);
    EXPECT_EQ(outline.GetExtra(1), 11);
    EXPECT_EQ(outline.GetExtra(8), -1);
    // Indexes just outside 0 to 9 give -1, the same value that entry 8 really stores.
    EXPECT_EQ(outline.GetExtra(-1), -1);
    EXPECT_EQ(outline.GetExtra(10), -1);

    outline.m_nBreakEvery = 20;
    EXPECT_TRUE(outline.RemoveAll());
    EXPECT_EQ(outline.GetCount(), 0);
    // RemoveAll also resets the column break setting, not just the entries and the lookups.
    EXPECT_EQ(outline.m_nBreakEvery, 0);
    EXPECT_EQ(outline.FindByKey("022"), -1);
    EXPECT_EQ(outline.FindByRecord(33), -1);
}

TEST(NavigationOutline, FindRecord)
{
    CNavigationOutline outline;
    Fill(outline, kIndex);
    // Level -1 asks for any level, and record -1 means nothing was found. Without an exact key,
    // the stored keys are cut to the length of the text and compared in order. For "0120" the cut
    // keys "01", "011", "0111" and "0115" sort before it and "015" after it, so the answer is
    // record 15.
    struct Case {
        const char* text;
        BOOL exactOnly;
        int level;
        long record;
    } cases[] = {
        {"015", FALSE, -1, 20},    // exact key
        {"015", TRUE, -1, 20},
        {"015", FALSE, 1, 20},     // exact key of the asked level
        {"015", FALSE, 2, -1},     // exact key of another level
        {"0111", TRUE, -1, -1},    // no key, exact only
        {"0111", FALSE, -1, 12},   // first cut key equal to it ("01110" cut to "0111") stops the walk
        {"0112", FALSE, -1, 12},   // last key cut to 4 at or before it
        {"0120", FALSE, -1, 15},
        {"0120", FALSE, 1, 11},    // level 1 only: "011" is the last at or before
        {"0221", FALSE, 2, 15},    // level 2 only: "01150" is the last before "02220"
        {"0100", FALSE, 0, 10},    // "01" is shorter and sorts before
        {"00", FALSE, -1, -1},     // before every key
        {"99", FALSE, -1, 33},     // after every key: the last entry
        {nullptr, FALSE, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(outline.FindRecord(c.text, c.exactOnly, c.level), c.record);
    }
}

TEST(NavigationOutline, CommandIdsOutsideTheEntriesNameNothing)
{
    CNavigationOutline empty;
    EXPECT_EQ(empty.IndexFromCommand(20000), -1);
    EXPECT_EQ(empty.GetKeyFromCommand(20000), "");

    CNavigationOutline outline;
    Fill(outline, kIndex);
    const int n = outline.GetCount();
    // With eight entries the valid ids run from 20000 to 20007, and 20008 is the first one past
    // the end. The largest unsigned value checks that a huge id does not turn into a valid index.
    struct Case {
        UINT id;
        int index;
    } cases[] = {
        {19999, -1}, {0, -1}, {20000, 0}, {20003, 3}, {20000u + n - 1, n - 1}, {20000u + n, -1},
        {20000u + n + 5, -1}, {0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(outline.IndexFromCommand(c.id), c.index);
        EXPECT_EQ(outline.GetKeyFromCommand(c.id).str(), c.index < 0 ? "" : kIndex[c.index].key);
    }
}

TEST(NavigationOutline, MnuBytesAndRoundTrip)
{
    TestFolder folder;
    // Strings at each boundary of the length prefix.
    std::vector<Entry> entries = kIndex;
    // Empty strings and negative numbers must survive the round trip as well.
    entries.push_back({3, -1, "", "", -1});
    // The key lengths lie on both sides of each change of prefix form. The remainder keeps the
    // texts below 300 characters: a key of 70000 goes with a text of 100.
    for (size_t n : {254u, 255u, 256u, 0xFFFDu, 0xFFFEu, 0xFFFFu, 70000u}) {
        entries.push_back({1, static_cast<long>(n), std::string(n, 'k'), std::string(n % 300, 't'), 7});
    }
    CNavigationOutline outline;
    Fill(outline, entries);

    const std::string path = folder.Path("UN1234.mnu");
    ASSERT_TRUE(outline.SaveToFile(path.c_str()));
    // Comparing the bytes before loading checks the saving side alone.
    EXPECT_EQ(ReadBytes(path), MnuBytes(entries));

    CNavigationOutline loaded;
    loaded.AddEntry(0, 1, "old", "old", 1);   // a load replaces what was there
    ASSERT_TRUE(loaded.LoadFromFile(path.c_str()));
    ExpectEntries(loaded, entries);
    EXPECT_EQ(loaded.FindByKey("02220"), 7);
    EXPECT_EQ(loaded.FindByKey("old"), -1);

    // An empty outline is four zero bytes, and loads.
    CNavigationOutline none;
    const std::string emptyPath = folder.Path("empty.mnu");
    ASSERT_TRUE(none.SaveToFile(emptyPath.c_str()));
    EXPECT_EQ(ReadBytes(emptyPath), std::string(4, '\0'));
    // Loading no entries is a success that clears the outline, unlike the failed loads further
    // down.
    EXPECT_TRUE(loaded.LoadFromFile(emptyPath.c_str()));
    EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(NavigationOutline, LevelsFromAFileAreKeptWithinTheStack)
{
    TestFolder folder;
    const std::string path = folder.Path("levels.mnu");
    WriteBytes(path, MnuBytes({{0, 1, "a", "A", 1}, {10, 2, "b", "B", 2}, {0xFFFF, 3, "c", "C", 3}}));
    std::string bytes = ReadBytes(path);
    // Widen the third level to a value beyond 16 bits.
    const size_t third = 4 + (4 + 4 + 2 + 2 + 4) * 2;
    // An entry with one-letter strings takes 16 bytes, so the third starts at 4 + 2 * 16 = 36.
    // Setting byte 2 of its level turns 0xFFFF into 0x1FFFF, which must still come out as 9.
    bytes[third + 2] = '\x01';
    WriteBytes(path, bytes);

    CNavigationOutline outline;
    ASSERT_TRUE(outline.LoadFromFile(path.c_str()));
    ASSERT_EQ(outline.GetCount(), 3);
    EXPECT_EQ(outline.GetLevel(0), 0);
    EXPECT_EQ(outline.GetLevel(1), 9);
    EXPECT_EQ(outline.GetLevel(2), 9);
}

TEST(NavigationOutline, DamagedFilesLoadNothing)
{
    TestFolder folder;
    const std::string good = MnuBytes(kIndex);
    const std::string path = folder.Path("bad.mnu");

    std::vector<std::pair<std::string, std::string>> damaged;
    damaged.push_back({"empty", ""});
    // Covers every cut that leaves at least one byte, so the file ends once at each possible place
    // within a number, a length or a string.
    for (size_t cut = 1; cut < good.size(); ++cut) damaged.push_back({"cut " + std::to_string(cut), good.substr(0, cut)});
    std::string count = good;
    count[0] = '\x09';   // one entry more than the file holds
    damaged.push_back({"count", count});
    std::string huge = good;
    // A count of 0xFFFFFFFF must end in a failed load, not in an attempt to hold that many
    // entries.
    huge[0] = huge[1] = huge[2] = huge[3] = '\xFF';
    damaged.push_back({"huge count", huge});
    // The first 12 bytes are the count, a level and a record, so what is appended is read as the
    // length of the first key.
    std::string longKey = good.substr(0, 12);
    // After the three FF bytes that announce the long form, the length reads as 0x7FFFFFFF.
    longKey += "\xFF\xFF\xFF\xFF\xFF\xFF\x7F";   // a 32-bit key length far beyond the file
    damaged.push_back({"long key", longKey});
    std::string wordKey = good.substr(0, 12);
    // The explicit size of 3 is needed because the zero byte would otherwise end the literal. The
    // length reads as 0x1000.
    wordKey += std::string("\xFF\x00\x10", 3);   // a 16-bit key length beyond the file
    damaged.push_back({"word key", wordKey});

    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        WriteBytes(path, bytes);
        CNavigationOutline outline;
        // An entry added beforehand shows whether a failed load leaves the old contents or clears
        // them.
        Fill(outline, {{0, 5, "x", "X", 5}});
        EXPECT_FALSE(outline.LoadFromFile(path.c_str()));
        // A file without any bytes fails before the outline is touched, so the old entry stays.
        // The other kinds of damage leave it empty, with no partly read entries.
        EXPECT_EQ(outline.GetCount(), name == "empty" ? 1 : 0);
        EXPECT_EQ(outline.FindByKey("x"), name == "empty" ? 0 : -1);
    }

    CNavigationOutline outline;
    EXPECT_FALSE(outline.LoadFromFile(folder.Path("missing.mnu").c_str()));
    EXPECT_FALSE(outline.SaveToFile(folder.Path("no/such/folder/x.mnu").c_str()));
}
