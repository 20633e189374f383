// Table engine benchmark: a generated unit-cost-like table of 100,000 records and 40 fields,
// against the same data in SQLite (indexed key columns, prepared statements), in one run.
// After the benchmark output, one line per compared operation:
//   vs-sqlite <operation> <SQLite time / table-engine time>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tables/TeskTable.h"
#include "tskwriter/TeskWriter.h"

namespace fs = std::filesystem;

namespace {

// Must equal what the loops of Generate produce: 16 divisions x 10 sections x 25 subsections x 25
// lines = 100,000. Bits sizes its bytes from this constant, so a larger table with the constant
// left as it is would set bits past the end.
constexpr int kRecords = 100000;
constexpr int kFindCount = 1000;

// ---- Generated data -------------------------------------------------------------------------------------

const char* const kFieldNames[] = {
    "CsiLineNum", "Division", "Section", "Subsection", "GeneralDesc", "ReleaseDesc", "Unit", "CrewCode",
    "DailyOutput", "LaborHours", "Title", "Keyword", "FormatCode", "IndentCode", "BookPage", "MF95LineNum",
    "OpnmaterialCost", "OpnlaborCost", "OpnequipmentCost", "OpntotalCost", "OpnmatCostOp", "OpnlaborCostOp",
    "OpnequipmentCostOp", "OpntotalCostOp", "StdMaterialCost", "StdLaborCost", "StdEquipmentCost",
    "StdTotalCost", "StdMatCostOp", "StdLaborCostOp", "StdEquipmentCostOp", "StdTotalCostOp",
    "MetMaterialCost", "MetLaborCost", "MetTotalCost", "RRMaterialCost", "RRLaborCost", "RRTotalCost", "Note",
    "Reference"};
constexpr int kFieldCount = sizeof kFieldNames / sizeof kFieldNames[0];
// Each value is an index into kFieldNames, so both lists change together. fFirstCost is 16
// (OpnmaterialCost), and the 22 cost fields run from there to 37, just before fNote.
enum { fCsi, fDivision, fSection, fSubsection, fDesc, fRelease, fUnit, fCrew, fOutput, fHours, fTitle, fKeyword,
       fFormat, fIndent, fPage, fMF95, fFirstCost, fNote = 38, fReference = 39 };

// The fields a record may hold several times. BuildSqlite asks this when it creates the columns,
// sorts the values and binds them; the three answers must agree, or the parameters shift against
// the columns.
bool IsMulti(int f) { return f == fTitle || f == fKeyword || f == fReference; }

struct Data {
    tsk::Table table;
    std::vector<std::string> sections;     // keys of select-read and select-new
    std::vector<std::string> divisions;    // base sets of the combining operations
    std::vector<std::string> units;        // keys of select-and
    std::vector<std::string> keywords;     // keys of select-or
    std::vector<std::string> titles;       // keys of select-andnot
    std::vector<std::string> findTexts;    // texts of find-string
};

// Draws a log-normal price around median and returns it as text with two decimals. The rounding
// leaves three significant digits: 1234.5 has scale 10 and becomes "1230.00", while 0.04567 is
// rounded to 0.0457 and then printed as "0.05". A log-normal value is above zero, so the logarithm
// is defined.
std::string Cost(std::mt19937& rng, double median)
{
    std::lognormal_distribution<double> d(std::log(median), 1.0);
    double v = d(rng);
    const double scale = std::pow(10.0, std::floor(std::log10(v)) - 2);  // three significant digits
    v = std::round(v / scale) * scale;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Builds the table and the key lists together, so the keys come from the same texts as the
// records. The seed is fixed and all draws share one generator: adding, removing or reordering a
// single draw changes all the data after it.
Data Generate()
{
    Data d;
    std::mt19937 rng(20240517);
    // Fields are added in the order of kFieldNames, which is what lets the enum values serve as
    // field numbers in the table.
    for (int f = 0; f < kFieldCount; ++f)
        d.table.AddField(kFieldNames[f]);
    const char* const materials[] = {"Concrete", "Brick", "Block", "Steel", "Aluminum", "Copper", "PVC", "Gypsum",
                                     "Plywood", "Lumber", "Glass", "Granite", "Marble", "Asphalt", "Insulation",
                                     "Roofing", "Tile", "Carpet", "Paint", "Wire", "Conduit", "Duct", "Pipe",
                                     "Valve", "Fixture"};
    const char* const forms[] = {"ready mix", "precast", "galvanized", "stainless", "treated", "fire rated",
                                 "reinforced", "insulated", "prefinished", "heavy duty", "standard", "deluxe"};
    const char* const sizes[] = {"1/2\"", "3/4\"", "1\"", "2\"", "4\"", "6\"", "8\"", "12\"", "2x4", "2x6",
                                 "4x8", "3000 psi", "4000 psi", "16 ga.", "20 ga.", "#4", "#5", "#6"};
    const char* const units[] = {"Ea.", "L.F.", "S.F.", "C.Y.", "S.Y.", "Ton", "Lb.", "M.B.F.", "C.S.F.", "Gal.",
                                 "Day", "Week", "Hr.", "Set", "Pair", "Job", "V.L.F.", "Sq.", "Flight", "Opng."};
    const char* const titles[] = {"B", "M", "E", "F", "H", "P", "R", "S"};
    std::vector<std::string> keywords;
    // The material changes with every k and the form with every 25th; the number at the end keeps
    // all 3000 distinct, although the words repeat after 25 x 12 = 300. For example, k = 31 gives
    // "PVC precast 31".
    for (int k = 0; k < 3000; ++k)
        keywords.push_back(std::string(materials[k % 25]) + " " + forms[(k / 25) % 12] + " " + std::to_string(k));
    for (const char* u : units)
        d.units.push_back(u);
    for (const char* t : titles)
        d.titles.push_back(t);
    // Records draw from all 3000 keywords, about two each, so one of these 200 keys is expected in
    // some 67 records.
    d.keywords.assign(keywords.begin(), keywords.begin() + 200);

    std::uniform_int_distribution<int> pick(0, 1 << 30);
    int n = 0;
    for (int div = 1; div <= 16; ++div) {
        char divText[8];
        std::snprintf(divText, sizeof divText, "%02d", div);
        d.divisions.push_back(divText);
        for (int sec = 0; sec < 10; ++sec) {
            const std::string section = divText + std::to_string(sec);
            d.sections.push_back(section);
            for (int sub = 0; sub < 25; ++sub) {
                char subText[8];
                std::snprintf(subText, sizeof subText, "%03d", sub * 40 + 10);
                const std::string subsection = section + subText;
                for (int line = 0; line < 25; ++line, ++n) {
                    tsk::Record& rec = d.table.AddRecord();
                    char csi[16];
                    std::snprintf(csi, sizeof csi, "%s%04d%02d", subsection.c_str(), line * 10 + 100, line % 7);
                    rec.Add(fCsi, csi);
                    rec.Add(fDivision, divText);
                    rec.Add(fSection, section);
                    rec.Add(fSubsection, subsection);
                    // One draw picks the whole description. The divisors 25 and 300 (25 x 12) make
                    // material, form and size vary independently: m = 1000 gives Concrete,
                    // treated, 2" and the number 3 (1000 % 997).
                    const int m = pick(rng);
                    rec.Add(fDesc, std::string(materials[m % 25]) + ", " + forms[(m / 25) % 12] + ", " +
                                       sizes[(m / 300) % 18] + " (" + std::to_string(m % 997) + ")");
                    if (m % 3 == 0)
                        rec.Add(fRelease, "Revised " + std::to_string(m % 5000));
                    rec.Add(fUnit, units[pick(rng) % 20]);
                    rec.Add(fCrew, "C-" + std::to_string(pick(rng) % 100));
                    rec.Add(fOutput, std::to_string(pick(rng) % 2000 + 1));
                    rec.Add(fHours, Cost(rng, 0.5));
                    const int titleCount = 1 + pick(rng) % 3;
                    // Steps of 3 around 8 titles cannot meet the same one twice in at most three
                    // steps: first = 6 gives R, M and H (6, 1, 4). Keywords below are drawn
                    // independently and may repeat within a record.
                    for (int t = 0, first = pick(rng) % 8; t < titleCount; ++t)
                        rec.Add(fTitle, titles[(first + t * 3) % 8]);
                    const int keywordCount = pick(rng) % 5;
                    for (int k = 0; k < keywordCount; ++k)
                        rec.Add(fKeyword, keywords[pick(rng) % 3000]);
                    rec.Add(fFormat, std::string(1, "ABCDE"[pick(rng) % 5]));
                    rec.Add(fIndent, std::to_string(pick(rng) % 5));
                    rec.Add(fPage, std::to_string(div * 30 + sec * 3 + sub / 10));
                    char mf[16];
                    std::snprintf(mf, sizeof mf, "%02d%03d%04d", (div * 7) % 50, pick(rng) % 1000, n % 10000);
                    rec.Add(fMF95, mf);
                    const double base[] = {120, 60, 15};
                    // Four kinds of cost take turns, each with its own median. The short-circuit
                    // matters for the random sequence: the extra draw that decides on a gap is
                    // made only for kind 2.
                    for (int c = 0; c < 22; ++c) {
                        const int kind = c % 4;
                        if (kind == 2 && pick(rng) % 3 != 0)
                            continue;  // most lines have no equipment cost
                        rec.Add(fFirstCost + c, Cost(rng, kind < 3 ? base[kind] : 200));
                    }
                    if (pick(rng) % 10 == 0)
                        rec.Add(fNote, "Note " + std::to_string(pick(rng) % 800) + ": see reference drawing");
                    if (pick(rng) % 20 == 0)
                        for (int r = 0, count = 1 + pick(rng) % 2; r < count; ++r)
                            rec.Add(fReference, "R" + std::to_string(pick(rng) % 300));
                }
            }
        }
    }
    // find-string: texts spread over the whole pool, 10% of them absent.
    std::set<std::string> pool;
    // The set removes duplicates and sorts the texts, so a drawn index leads to the same text on
    // every run and frequent texts are not favoured.
    for (const tsk::Record& r : d.table.records)
        for (const tsk::Value& v : r.values)
            pool.insert(v.text);
    std::vector<std::string> all(pool.begin(), pool.end());
    for (int i = 0; i < kFindCount; ++i) {
        std::string t = all[static_cast<std::size_t>(pick(rng)) % all.size()];
        // Texts 9, 19, 29 and so on get an ending that no generated value has. CrossCheck relies
        // on this same i % 10 rule to know which lookups must fail, so the two change together.
        if (i % 10 == 9)
            t += " (absent)";
        d.findTexts.push_back(t);
    }
    return d;
}

// ---- SQLite side ----------------------------------------------------------------------------------------

void Check(int rc, sqlite3* db, const char* what)
{
    // A step that delivers a row or finishes counts as success too, so one check serves opening,
    // preparing and stepping. Any other code ends the program, since timings on a half-built
    // database would mean nothing.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "bench-tables: SQLite %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
        std::exit(1);
    }
}

void Exec(sqlite3* db, const std::string& sql) { Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str()); }

// The caller owns the statement and must finalize it before closing the connection. The persistent
// flag tells SQLite that the statement will be kept and reused many times.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), db, sql.c_str());
    return st;
}

// Stores the same data in three tables: units has one row per record, multi one row per value of
// the repeatable fields, and texts one row per distinct text, the counterpart of the engine's
// FindString. The rec column is the record's index in the table, so a row number from SQLite and a
// record number from the engine mean the same bit in a record set.
void BuildSqlite(const Data& d, const std::string& path)
{
    fs::remove(path);
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db, "open");
    // No rollback journal and no syncing makes the load quick; a crash would ruin the file, but it
    // is rebuilt on every run.
    Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    // The columns and the placeholders grow in the same loop: rec first, then the 37 single-valued
    // fields in field order. The binding loop below depends on that order.
    std::string create = "CREATE TABLE units(rec INTEGER PRIMARY KEY";
    std::string insert = "INSERT INTO units VALUES(?";
    for (int f = 0; f < kFieldCount; ++f)
        if (!IsMulti(f)) {
            create += std::string(", ") + kFieldNames[f] + " TEXT";
            insert += ",?";
        }
    Exec(db, create + ")");
    // seq is part of the key because a record may hold the same keyword twice. Without a rowid the
    // rows are stored in key order, which keeps the values of one record together for readMulti.
    Exec(db, "CREATE TABLE multi(rec INTEGER, field INTEGER, seq INTEGER, value TEXT, "
             "PRIMARY KEY(rec, field, seq)) WITHOUT ROWID");
    Exec(db, "CREATE TABLE texts(id INTEGER PRIMARY KEY, text TEXT UNIQUE)");
    Exec(db, "BEGIN");
    sqlite3_stmt* ins = Prepare(db, insert + ")");
    sqlite3_stmt* insMulti = Prepare(db, "INSERT INTO multi VALUES(?,?,?,?)");
    std::set<std::string> pool;
    for (int r = 0; r < static_cast<int>(d.table.records.size()); ++r) {
        // Pointers into the record's own values, null where the record lacks the field. The
        // strings outlive each step, which is what SQLITE_STATIC requires, as SQLite makes no
        // copy.
        std::vector<const std::string*> single(kFieldCount, nullptr);
        std::map<int, int> seq;
        for (const tsk::Value& v : d.table.records[r].values) {
            pool.insert(v.text);
            if (IsMulti(v.field)) {
                sqlite3_bind_int(insMulti, 1, r);
                sqlite3_bind_int(insMulti, 2, v.field);
                // Numbers the values of each field from 0 within this record: three titles get 0,
                // 1 and 2. The map is new for every record, so the count starts over.
                sqlite3_bind_int(insMulti, 3, seq[v.field]++);
                sqlite3_bind_text(insMulti, 4, v.text.c_str(), static_cast<int>(v.text.size()), SQLITE_STATIC);
                Check(sqlite3_step(insMulti), db, "insert multi");
                sqlite3_reset(insMulti);
            } else {
                single[v.field] = &v.text;
            }
        }
        sqlite3_bind_int(ins, 1, r);
        // Parameter 1 is rec. Multi fields take no parameter, so col falls behind the field
        // number: CsiLineNum (0) binds at 2, but FormatCode (12), after Title and Keyword are
        // skipped, binds at 12.
        int col = 2;
        for (int f = 0; f < kFieldCount; ++f) {
            if (IsMulti(f))
                continue;
            // A missing field needs an explicit NULL. sqlite3_reset keeps the old bindings, so
            // without it the row would inherit the text of the previous record.
            if (single[f])
                sqlite3_bind_text(ins, col, single[f]->c_str(), static_cast<int>(single[f]->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(ins, col);
            ++col;
        }
        Check(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
    }
    // All statements have to be finalized before the close at the end; sqlite3_close refuses with
    // an error while one is open, and Check would then stop the program.
    sqlite3_finalize(ins);
    sqlite3_finalize(insMulti);
    sqlite3_stmt* insText = Prepare(db, "INSERT INTO texts(text) VALUES(?)");
    for (const std::string& t : pool) {
        sqlite3_bind_text(insText, 1, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
        Check(sqlite3_step(insText), db, "insert text");
        sqlite3_reset(insText);
    }
    sqlite3_finalize(insText);
    Exec(db, "COMMIT");
    // Indexes are built after the load, in one pass each, instead of being updated on every
    // insert. Since rec is the rowid, each index already carries it, and a query for rec by key
    // needs no visit to the table.
    for (const char* key : {"CsiLineNum", "Division", "Section", "Subsection", "Unit"})
        Exec(db, std::string("CREATE INDEX units_") + key + " ON units(" + key + ")");
    // Holds all that the keyword and title queries touch, so they are answered from the index
    // alone.
    Exec(db, "CREATE INDEX multi_key ON multi(field, value, rec)");
    // Gathers statistics on the finished indexes, which the query planner uses when the benchmark
    // statements are prepared.
    Exec(db, "ANALYZE");
    // The handle no longer exists after a close, so Check gets null and does not ask it for a
    // message.
    Check(sqlite3_close(db), nullptr, "close");
}

// One connection with its statements, prepared once so that the loops time execution and not SQL
// parsing. Every user must reset a statement after stepping it, before the next bind. The struct
// frees raw handles in its destructor and so must not be copied.
struct SqliteSide {
    sqlite3* db = nullptr;
    sqlite3_stmt* findText = nullptr;
    sqlite3_stmt* readUnits = nullptr;
    sqlite3_stmt* readMulti = nullptr;
    std::map<int, sqlite3_stmt*> keyQuery;  // field -> records holding a text in it

    void Open(const std::string& path)
    {
        Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
        // A negative cache_size counts KiB, so this allows 256 MiB of page cache besides 1 GiB of
        // memory mapping.
        Exec(db, "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-262144;");
        findText = Prepare(db, "SELECT id FROM texts WHERE text=?");
        readUnits = Prepare(db, "SELECT * FROM units WHERE Section=?");
        readMulti = Prepare(db, "SELECT rec, field, value FROM multi WHERE rec IN "
                                "(SELECT rec FROM units WHERE Section=?)");
        // Fields of units need a statement each because a column name cannot be a parameter. In
        // the multi statements the field number is written into the SQL as well, so that in both
        // forms the text is parameter 1 and SqliteSelect can bind without knowing which form it
        // has.
        for (int f : {fSection, fDivision, fUnit})
            keyQuery[f] = Prepare(db, std::string("SELECT rec FROM units WHERE ") + kFieldNames[f] + "=?");
        for (int f : {fKeyword, fTitle})
            keyQuery[f] = Prepare(db, "SELECT rec FROM multi WHERE field=" + std::to_string(f) + " AND value=?");
    }
    ~SqliteSide()
    {
        // Statements go before the connection. Finalizing or closing a null handle does nothing,
        // so this also works when main returns before Open was called.
        for (sqlite3_stmt* st : {findText, readUnits, readMulti})
            sqlite3_finalize(st);
        for (auto& [f, st] : keyQuery)
            sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

// The same bit layout as the engine's record set: bit i in byte i / 8 under 0x80 >> (i % 8).
struct Bits {
    // 100,000 / 8 is exactly 12,500 bytes; the one added stays zero, as no record reaches it.
    // CrossCheck compares this whole length with the engine's set.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kRecords / 8 + 1, 0);
    // Record 10 is in byte 1 under the mask 0x80 >> 2 = 0x20.
    void Set(int i) { bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8)); }
    void Clear(int i) { bytes[i / 8] &= static_cast<uint8_t>(~(0x80 >> (i % 8))); }
    int Count() const
    {
        int n = 0;
        for (uint8_t b : bytes)
            n += __builtin_popcount(b);
        return n;
    }
};

// Applies the records holding text in field to bits as the engine's selection op does.
void SqliteSelect(SqliteSide& s, int op, int field, const std::string& text, Bits& bits)
{
    // Only fields with a prepared query in keyQuery work here; at() throws for others.
    sqlite3_stmt* st = s.keyQuery.at(field);
    sqlite3_bind_text(st, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
    Bits hit;
    if (op == TeskSelectNew)
        std::fill(bits.bytes.begin(), bits.bytes.end(), 0);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int r = sqlite3_column_int(st, 0);
        switch (op) {
        case TeskSelectNew:
        case TeskSelectOr: bits.Set(r); break;
        // Intersection cannot be done row by row: the rows name the records that stay, while those
        // to be cleared never appear. The hits are collected first and combined after the loop.
        case TeskSelectAnd: hit.Set(r); break;
        case TeskSelectAndNot: bits.Clear(r); break;
        }
    }
    sqlite3_reset(st);
    if (op == TeskSelectAnd)
        for (std::size_t i = 0; i < bits.bytes.size(); ++i)
            bits.bytes[i] &= hit.bytes[i];
}

// ---- Shared state ---------------------------------------------------------------------------------------

struct Fixture {
    Data data;
    fs::path dir;
    std::string tskPath, dbPath, fltPath;
    CTeskTable engine;
    SqliteSide sqlite;
    // The same records as sqliteBase, in the engine's own type. Both are filled once in main and
    // only read afterwards, so every combining iteration starts from the same 6,250 records.
    CBitArray base;  // Division 01: the set the combining operations start from
    Bits sqliteBase;
};

// Points to the Fixture that is local to main. It is set before the first helper runs, since
// EngineSelect and CrossCheck use it as well as the benchmarks.
Fixture* g = nullptr;

// Turns a text into the number that SelectByKey expects; CrossCheck takes a negative result as not
// found. EngineSelect does this lookup every time, so its timing covers the path from text to
// records, as the SQLite query does.
int Key(CTeskTable& t, const std::string& text) { return t.FindString(text.c_str(), 1, false); }

void EngineSelect(int op, int field, const std::string& text)
{
    g->engine.SelectByKey(op, field, Key(g->engine, text));
}

// Sanity: both sides select the same records and read the same texts.
void CrossCheck()
{
    auto fail = [](const std::string& what) {
        std::fprintf(stderr, "bench-tables: engine and SQLite differ: %s\n", what.c_str());
        std::exit(1);
    };
    const struct {
        int op, field;
        std::string text;
    } cases[] = {{TeskSelectNew, fSection, g->data.sections[7]},
                 {TeskSelectAnd, fUnit, g->data.units[3]},
                 {TeskSelectOr, fKeyword, g->data.keywords[5]},
                 {TeskSelectAndNot, fTitle, g->data.titles[2]}};
    // The four cases run as a chain, each on the result of the one before, so a difference at one
    // step cannot be hidden by a later one. The first replaces the set with the 625 records of
    // section "017".
    Bits bits = g->sqliteBase;
    g->engine.SetRecordSet(g->base);
    for (const auto& c : cases) {
        EngineSelect(c.op, c.field, c.text);
        SqliteSelect(g->sqlite, c.op, c.field, c.text, bits);
        // An empty result fails too: two empty sets would match without proving that the key was
        // found.
        if (std::memcmp(g->engine.m_recordSet.GetData(), bits.bytes.data(), bits.bytes.size()) != 0 ||
            bits.Count() == 0)
            fail(std::string("selection on ") + kFieldNames[c.field]);
    }
    // Only presence is compared, because the two sides number their texts independently. Among the
    // first 50, the ones at 9, 19, 29, 39 and 49 must be absent.
    for (int i = 0; i < 50; ++i) {
        const int id = Key(g->engine, g->data.findTexts[i]);
        if ((id >= 0) != (i % 10 != 9))
            fail("FindString of \"" + g->data.findTexts[i] + "\"");
    }
}

// ---- Benchmarks -----------------------------------------------------------------------------------------

void EngineOpen(benchmark::State& state)
{
    for (auto _ : state) {
        // Constructed inside the loop, so an iteration also pays for the construction and for
        // releasing the table.
        CTeskTable t;
        if (!t.Open(g->tskPath))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(t.GetFieldCount());
    }
}

void SqliteOpen(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g->dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // Opening alone does not read the database. Without this statement the loop would time
        // little more than creating a handle.
        sqlite3_prepare_v2(db, "SELECT * FROM units WHERE Section=?", -1, &st, nullptr);  // reads the schema
        benchmark::DoNotOptimize(st);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

void EngineFindString(benchmark::State& state)
{
    CTeskTable t;  // its own table: FindString meets no text cached by the reads
    t.Open(g->tskPath);
    for (auto _ : state)
        for (const std::string& text : g->data.findTexts)
            benchmark::DoNotOptimize(t.FindString(text.c_str(), 1, false));
    // Rate and invert together turn the count into time per text: 10 iterations look up 10,000
    // texts, and 2 seconds for them show as 0.0002.
    state.counters["s_per_text"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFindCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SqliteFindString(benchmark::State& state)
{
    sqlite3_stmt* st = g->sqlite.findText;
    for (auto _ : state)
        for (const std::string& text : g->data.findTexts) {
            sqlite3_bind_text(st, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
            // An absent text ends the step without a row and yields -1, so hits and misses follow
            // the same loop.
            benchmark::DoNotOptimize(sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1);
            sqlite3_reset(st);
        }
}

// select-read: the records of one section, every field of each read as text (through the text
// cache, as the viewers read). Variants for locating costs: texts not cached, records only.
enum class ReadMode { Cached, Uncached, RecordsOnly };

void EngineSelectRead(benchmark::State& state, ReadMode mode)
{
    CTeskTable& t = g->engine;
    std::size_t next = 0, records = 0, bytes = 0;
    const int cacheFlag = mode == ReadMode::Cached ? 1 : 0;
    for (auto _ : state) {
        const std::string& section = g->data.sections[next++ % g->data.sections.size()];
        t.SelectByKey(TeskSelectNew, fSection, Key(t, section));
        // FindNext returns the next selected record after its argument, so -1 starts before record
        // 0 and a negative result ends the walk. LoadRecord must come first in the body, as the
        // value calls after it refer to the loaded record.
        for (int r = t.m_recordSet.FindNext(-1); r >= 0; r = t.m_recordSet.FindNext(r)) {
            t.LoadRecord(r);
            ++records;
            if (mode == ReadMode::RecordsOnly) {
                bytes += static_cast<std::size_t>(t.GetValueCount());
                continue;
            }
            // GetValuePos gives the first value of the field, or a negative number if the record
            // has none. The inner loop then reads on while the field stays the same, which covers
            // several titles or keywords.
            for (int f = 0; f < kFieldCount; ++f)
                for (int pos = t.GetValuePos(f); pos >= 0 && t.GetFieldAt(pos) == f; ++pos)
                    bytes += std::strlen(t.GetText(t.GetValueAt(pos), cacheFlag));
        }
    }
    benchmark::DoNotOptimize(bytes);
    // Averaged over the iterations, both select-read benchmarks should show 625, the size of every
    // section; another number means that they do not read the same rows.
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}

void SqliteSelectRead(benchmark::State& state)
{
    SqliteSide& s = g->sqlite;
    std::size_t next = 0, records = 0, bytes = 0;
    for (auto _ : state) {
        const std::string& section = g->data.sections[next++ % g->data.sections.size()];
        sqlite3_bind_text(s.readUnits, 1, section.c_str(), static_cast<int>(section.size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(s.readUnits);
        while (sqlite3_step(s.readUnits) == SQLITE_ROW) {
            ++records;
            // Column 0 is rec, which the engine has no field for. A NULL column returns a null
            // pointer and is passed over, just as the engine's record has no value there.
            for (int c = 1; c < columns; ++c)
                if (const unsigned char* text = sqlite3_column_text(s.readUnits, c)) {
                    benchmark::DoNotOptimize(text);
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(s.readUnits, c));
                }
        }
        sqlite3_reset(s.readUnits);
        sqlite3_bind_text(s.readMulti, 1, section.c_str(), static_cast<int>(section.size()), SQLITE_STATIC);
        while (sqlite3_step(s.readMulti) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(s.readMulti, 2));
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(s.readMulti, 2));
        }
        sqlite3_reset(s.readMulti);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}

// The four selection operations; the combining ones start from the records of one division.
const std::vector<std::string>& KeysOf(int field)
{
    switch (field) {
    case fSection: return g->data.sections;
    case fUnit: return g->data.units;
    case fKeyword: return g->data.keywords;
    // Serves fTitle, but catches every other field too: an operation on a new field needs its own
    // case, or it would be run with title keys.
    default: return g->data.titles;
    }
}

void EngineSelectOp(benchmark::State& state, int op, int field)
{
    const std::vector<std::string>& keys = KeysOf(field);
    std::size_t next = 0;
    for (auto _ : state) {
        // Restores the starting set each time; without that, repeated intersections would soon
        // leave nothing to combine. The copy is inside the timed loop on both sides. A new
        // selection replaces the set and needs none.
        if (op != TeskSelectNew)
            g->engine.SetRecordSet(g->base);
        EngineSelect(op, field, keys[next++ % keys.size()]);
        benchmark::DoNotOptimize(g->engine.m_recordSet.GetData());
    }
}

void SqliteSelectOp(benchmark::State& state, int op, int field)
{
    const std::vector<std::string>& keys = KeysOf(field);
    std::size_t next = 0;
    Bits bits;
    for (auto _ : state) {
        if (op != TeskSelectNew)
            bits.bytes = g->sqliteBase.bytes;
        SqliteSelect(g->sqlite, op, field, keys[next++ % keys.size()], bits);
        benchmark::DoNotOptimize(bits.bytes.data());
    }
}

void EngineFltSave(benchmark::State& state)
{
    g->engine.SetRecordSet(g->base);
    for (auto _ : state)
        g->engine.SaveRecordSet(g->fltPath);
}

void EngineFltLoad(benchmark::State& state)
{
    // Saves the file itself before loading, so this benchmark also works when a filter leaves out
    // flt-save.
    g->engine.SetRecordSet(g->base);
    g->engine.SaveRecordSet(g->fltPath);
    for (auto _ : state)
        if (!g->engine.LoadRecordSet(g->fltPath))
            state.SkipWithError("load failed");
}

// Keeps the real time per iteration of every run for the comparison lines (the median when
// the benchmarks are repeated).
class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, double> medians;  // from the aggregates of repeated runs
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // The adjusted time is in the unit the run was registered with. Dividing by the
            // multiplier gives seconds, so 250 microseconds become 0.00025 and runs in different
            // units can be compared.
            const double t = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name].push_back(t);
            else if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Median(const std::string& name) const
    {
        // The library's own median has priority; the one computed below serves runs without
        // aggregates. An even number of times averages the middle two: 1, 2, 4 and 10 give 3. A
        // name that never ran gives 0.
        if (const auto m = medians.find(name); m != medians.end())
            return m->second;
        const auto it = seconds.find(name);
        if (it == seconds.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Initialize takes its own flags out of argv, and whatever remains is rejected here, before
    // the costly generation starts.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Fixture fixture;
    g = &fixture;
    fixture.dir = fs::temp_directory_path() / ("tarvex-bench-tables-" + std::to_string(getpid()));
    fs::create_directories(fixture.dir);
    fixture.tskPath = (fixture.dir / "Units.tsk").string();
    fixture.dbPath = (fixture.dir / "Units.db").string();
    fixture.fltPath = (fixture.dir / "BU1234.flt").string();

    std::fprintf(stderr, "bench-tables: generating %d records ...\n", kRecords);
    fixture.data = Generate();
    std::string error;
    if (!tsk::WriteTeskFile(fixture.tskPath, fixture.data.table, {}, &error)) {
        std::fprintf(stderr, "bench-tables: %s\n", error.c_str());
        return 1;
    }
    BuildSqlite(fixture.data, fixture.dbPath);
    std::fprintf(stderr, "bench-tables: table %ju bytes, SQLite %ju bytes\n",
                 static_cast<uintmax_t>(fs::file_size(fixture.tskPath)),
                 static_cast<uintmax_t>(fs::file_size(fixture.dbPath)));
    if (!fixture.engine.Open(fixture.tskPath)) {
        std::fprintf(stderr, "bench-tables: cannot open %s\n", fixture.tskPath.c_str());
        return 1;
    }
    fixture.sqlite.Open(fixture.dbPath);
    // Both base sets are made from the same division key, right after opening and before
    // CrossCheck, which starts from them. GetRecordSet hands over the engine's current selection,
    // so it has to follow the select directly.
    EngineSelect(TeskSelectNew, fDivision, fixture.data.divisions[0]);
    fixture.engine.GetRecordSet(fixture.base);
    SqliteSelect(fixture.sqlite, TeskSelectNew, fDivision, fixture.data.divisions[0], fixture.sqliteBase);
    CrossCheck();

    const struct {
        const char* name;
        int op, field;
    } ops[] = {{"select-new", TeskSelectNew, fSection},
               {"select-and", TeskSelectAnd, fUnit},
               {"select-or", TeskSelectOr, fKeyword},
               {"select-andnot", TeskSelectAndNot, fTitle}};
    // Only names registered under both "engine/" and "sqlite/" belong here; the loop below adds
    // the four selections. The uncached, load-only and flt benchmarks have no SQLite counterpart.
    std::vector<std::string> compared = {"open", "find-string", "select-read"};
    benchmark::RegisterBenchmark("engine/open", EngineOpen)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sqlite/open", SqliteOpen)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("engine/find-string", EngineFindString)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sqlite/find-string", SqliteFindString)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("engine/select-read", EngineSelectRead, ReadMode::Cached)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("engine/select-read-uncached", EngineSelectRead, ReadMode::Uncached)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("engine/select-load", EngineSelectRead, ReadMode::RecordsOnly)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sqlite/select-read", SqliteSelectRead)->Unit(benchmark::kMicrosecond);
    for (const auto& op : ops) {
        compared.push_back(op.name);
        benchmark::RegisterBenchmark((std::string("engine/") + op.name).c_str(), EngineSelectOp, op.op, op.field)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("sqlite/") + op.name).c_str(), SqliteSelectOp, op.op, op.field)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("engine/flt-save", EngineFltSave)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("engine/flt-load", EngineFltLoad)->Unit(benchmark::kMicrosecond);

    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    for (const std::string& name : compared) {
        const double engine = reporter.Median("engine/" + name);
        const double sqlite = reporter.Median("sqlite/" + name);
        // A filter may have left out one side, whose median is then 0; no line is printed in that
        // case. A ratio above 1 means the engine was faster: 300 against 100 microseconds prints
        // 3.00.
        if (engine > 0 && sqlite > 0)
            std::printf("vs-sqlite %s %.2f\n", name.c_str(), sqlite / engine);
    }
    std::error_code ignored;
    // The table and the database are still open here and close when fixture is destroyed; POSIX
    // allows removing open files. With the error code, a failed removal does not throw.
    fs::remove_all(fixture.dir, ignored);
    return 0;
}
