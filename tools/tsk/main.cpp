// tsk: packs TSV files into table files, dumps tables and their key indexes as JSON.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tables/TeskTable.h"
#include "tskwriter/TeskWriter.h"
#include "tskwriter/TsvTable.h"

namespace {

const char kHelp[] =
    "Usage:\n"
    "  tsk pack [--mtime \"YYYY-MM-DD HH:MM:SS\"] OUT.tsk IN.tsv\n"
    "  tsk dump FILE\n"
    "  tsk keys FILE FIELD\n"
    "  tsk --help\n"
    "\n"
    "pack   writes the table file OUT.tsk from the UTF-8 TSV file IN.tsv.\n"
    "       The first row holds the field names; every further row is one record with one\n"
    "       cell per field, separated by tabs. An empty cell is no value.\n"
    "       In a cell:  |   separates several values of the field (in their order)\n"
    "                   \\|  a literal |        \\\\  a backslash\n"
    "                   \\t  a tab              \\n  a line feed      \\r  a carriage return\n"
    "       Texts are stored in Windows-1252 and may be 1 to 256 bytes long there; a\n"
    "       character outside Windows-1252 or a longer text is an error naming its line and\n"
    "       field. Every record needs at least one value.\n"
    "       --mtime sets the output file's modification time (local time) and the\n"
    "       table's creation text; without it the creation text is\n"
    "       \"Friday, March 05, 1999 14:30:00\".\n"
    "\n"
    "dump   prints the table FILE as JSON: record and field counts, the field names and\n"
    "       every record as an object of the fields it has values for, each with its\n"
    "       values in stream order; a record that cannot be loaded is null. Texts are\n"
    "       decoded from Windows-1252.\n"
    "keys   prints the key index of FIELD as JSON: each key text with the records of its\n"
    "       posting list.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, written or is not valid,\n"
    "2 on a usage error.\n";

// Returns the exit status along with printing, so a command can leave with a single return
// Usage(...).
int Usage(const std::string& why)
{
    std::cerr << "tsk: " << why << " (tsk --help for usage)\n";
    return 2;
}

// Like Usage, but for files and data rather than the command line: the status is 1.
int Error(const std::string& why)
{
    std::cerr << "tsk: " << why << "\n";
    return 1;
}

// Binary mode hands line ends over unchanged, leaving them to the parser. On failure out is not
// touched and error names the path.
bool ReadWholeFile(const std::string& path, std::string* out, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file makes the insertion set failbit on ss, not on in, so it passes this test and
    // yields an empty text.
    if (in.bad()) {
        *error = path + ": read failed";
        return false;
    }
    *out = ss.str();
    return true;
}

struct Stamp {
    int year, month, day, hour, minute, second;
};

// Checks the shape with sscanf and the ranges with FormatCreated. On false the stamp may be partly
// filled and must not be used.
bool ParseStamp(const std::string& text, Stamp* s)
{
    char tail;
    // The seventh conversion catches trailing characters. Exactly 6 means a complete time with
    // nothing behind it: a missing second gives 5, and "14:30:00x" at the end gives 7.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &s->year, &s->month, &s->day, &s->hour, &s->minute,
                    &s->second, &tail) != 6)
        return false;
    // Called for its range check alone; the text is dropped. 1999-02-29 scans well but is refused
    // here, since 1999 is no leap year.
    try {
        tsk::FormatCreated(s->year, s->month, s->day, s->hour, s->minute, s->second);
    } catch (const std::invalid_argument&) {
        return false;
    }
    return true;
}

bool SetMtime(const std::string& path, const Stamp& s, std::string* error)
{
    std::tm tm{};
    // struct tm counts years from 1900 and months from 0, so March 1999 becomes 99 and 2.
    tm.tm_year = s.year - 1900;
    tm.tm_mon = s.month - 1;
    tm.tm_mday = s.day;
    tm.tm_hour = s.hour;
    tm.tm_min = s.minute;
    tm.tm_sec = s.second;
    // A negative value makes mktime work out whether daylight saving time applies at that local
    // time.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        *error = "time out of range";
        return false;
    }
    struct timespec times[2];
    // Access and modification time both get the stamp, in whole seconds.
    times[0].tv_sec = times[1].tv_sec = t;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        *error = path + ": cannot set the modification time: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Reads, parses, encodes and verifies in memory before the output path is touched, so a bad input
// leaves an existing OUT.tsk as it was. The result is the exit status.
int Pack(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::optional<Stamp> stamp;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--mtime") {
            if (i + 1 == args.size())
                return Usage("--mtime needs a time \"YYYY-MM-DD HH:MM:SS\"");
            Stamp s;
            // The increment consumes the time, which keeps it from being taken for a file name;
            // the message below then shows the time itself.
            if (!ParseStamp(args[++i], &s))
                return Usage("--mtime \"" + args[i] + "\" is not a time \"YYYY-MM-DD HH:MM:SS\"");
            stamp = s;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            // A lone "-" does not get here: it is one character long and counts as a file name.
            return Usage("unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    // The output comes first on the command line, then the input.
    if (files.size() != 2)
        return Usage("pack needs OUT.tsk and IN.tsv");
    const std::string& outPath = files[0];
    const std::string& inPath = files[1];

    std::string text, error;
    if (!ReadWholeFile(inPath, &text, &error))
        return Error(error);
    tsk::Table table;
    if (!tsk::ParseTsv(text, &table, &error))
        return Error(inPath + ": " + error);
    if (stamp)
        table.created =
            tsk::FormatCreated(stamp->year, stamp->month, stamp->day, stamp->hour, stamp->minute, stamp->second);
    std::vector<uint8_t> bytes;
    try {
        bytes = tsk::WriteTesk(table);
    } catch (const tsk::TableError& e) {
        return Error(inPath + ": " + e.what());
    }
    // The verifier decodes the bytes independently of the writer's intermediate data, so an
    // encoding mistake is caught before anything is written.
    if (std::string bad = tsk::VerifyTesk(bytes); !bad.empty())
        return Error(outPath + ": internal error, written table is not valid: " + bad);
    if (!tsk::WriteFileAtomic(outPath, bytes, &error))
        return Error(error);
    // Has to follow the write, because the rename there puts a new file with its own time in
    // place. If this step fails, the table is already written although the status is 1.
    if (stamp && !SetMtime(outPath, *stamp, &error))
        return Error(error);
    return 0;
}

// Appends the text as a quoted JSON string. Conversion to UTF-8 comes first, and bytes from 0x80
// up pass through unescaped, as JSON permits raw UTF-8.
void JsonString(std::string& out, std::string_view cp1252)
{
    out += '"';
    for (char ch : tsk::Cp1252ToUtf8(cp1252)) {
        // Without the unsigned type, UTF-8 bytes above 0x7F could be negative and fall under the
        // control character test below.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Opens a table for dump and keys; false with the message printed.
bool OpenTable(const std::string& path, CTeskTable& table)
{
    // Opened once separately to tell a file that cannot be opened, with the system's reason, from
    // one that opens but is no table.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        Error(path + ": cannot open: " + std::strerror(errno));
        return false;
    }
    probe.close();
    if (!table.Open(path)) {
        Error(path + ": not a table file");
        return false;
    }
    return true;
}

// Builds the JSON text by hand and writes it in pieces. Values are grouped by field for each
// record, since JSON objects need a field's values together while the stream may spread them.
int Dump(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Usage("dump needs FILE");
    CTeskTable table;
    if (!OpenTable(args[0], table))
        return 1;
    const int recordCount = table.GetRecordCount();
    const int fieldCount = table.GetFieldCount();
    const std::vector<std::string>& names = table.GetFieldNames();
    std::string out = "{\"record_count\": " + std::to_string(recordCount) +
                      ", \"field_count\": " + std::to_string(fieldCount) + ", \"fields\": [";
    for (std::size_t f = 0; f < names.size(); ++f) {
        if (f)
            out += ", ";
        JsonString(out, names[f]);
    }
    out += "], \"records\": [";
    std::vector<int> order;                       // fields in order of first appearance
    std::vector<std::vector<int>> valuesOf(names.size());  // pool offsets per field
    for (int r = 0; r < recordCount; ++r) {
        if (r)
            out += ", ";
        if (!table.LoadRecord(r)) {
            // The null keeps the array index equal to the record number.
            out += "null";
            continue;
        }
        order.clear();
        for (int pos = 0; pos < table.GetValueCount(); ++pos) {
            const int f = table.GetFieldAt(pos);
            // A field number without a name would index past valuesOf, so such a value is left
            // out.
            if (f < 0 || f >= static_cast<int>(valuesOf.size()))
                continue;
            // An empty list means the field is new in this record. Fields 2, 0, 2 give the order
            // 2, 0 with two values under field 2.
            if (valuesOf[f].empty())
                order.push_back(f);
            valuesOf[f].push_back(table.GetValueAt(pos));
        }
        out += '{';
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int f = order[i];
            if (i)
                out += ", ";
            JsonString(out, names[f]);
            out += ": [";
            for (std::size_t v = 0; v < valuesOf[f].size(); ++v) {
                if (v)
                    out += ", ";
                JsonString(out, table.GetText(valuesOf[f][v], 0));
            }
            out += ']';
            // Needed for the next record: a list left filled would hide the field from order and
            // carry old values over.
            valuesOf[f].clear();
        }
        out += '}';
        // Writing out about every MiB keeps memory use from growing with the size of the whole
        // dump.
        if (out.size() > (1 << 20)) {
            std::cout << out;
            out.clear();
        }
    }
    out += "]}\n";
    std::cout << out << std::flush;
    // A failed write leaves the stream in its error state, so this one test also covers the pieces
    // written earlier.
    return std::cout ? 0 : Error("cannot write the output");
}

// Prints one JSON member per key, taking the records from the key index through a selection rather
// than by scanning the record streams here.
int Keys(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return Usage("keys needs FILE and FIELD");
    CTeskTable table;
    if (!OpenTable(args[0], table))
        return 1;
    std::string name;
    int field = -1;
    // Field names are compared in Windows-1252. An argument that cannot be converted leaves field
    // at -1 and ends in the same message as an unknown name.
    if (tsk::Utf8ToCp1252(args[1], &name))
        field = table.GetFieldIndex(name);
    if (field < 0)
        return Error(args[0] + ": no field \"" + args[1] + "\"");
    std::vector<int> keys;
    table.GetFieldKeys(field, keys);
    std::string out = "{";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i)
            out += ", ";
        JsonString(out, table.GetText(keys[i], 0));
        out += ": [";
        // Selects the key's records into m_recordSet, which the loop below walks.
        table.SelectByKey(TeskSelectNew, field, keys[i]);
        bool first = true;
        // The search goes on after the number passed in, so -1 lets record 0 be found; a negative
        // result ends the list.
        for (int r = table.m_recordSet.FindNext(-1); r >= 0; r = table.m_recordSet.FindNext(r)) {
            if (!first)
                out += ", ";
            first = false;
            out += std::to_string(r);
        }
        out += ']';
    }
    out += "}\n";
    std::cout << out << std::flush;
    return std::cout ? 0 : Error("cannot write the output");
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.empty())
            return Usage("no command");
        const std::string command = args[0];
        // Removes the command word so that the handlers see their own arguments only.
        args.erase(args.begin());
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << kHelp;
            return 0;
        }
        if (command == "pack")
            return Pack(args);
        if (command == "dump")
            return Dump(args);
        if (command == "keys")
            return Keys(args);
        return Usage("unknown command " + command);
    } catch (const std::exception& e) {
        // Standard exceptions the commands let through, such as a failed allocation, end as an
        // ordinary error with status 1.
        return Error(e.what());
    }
}
