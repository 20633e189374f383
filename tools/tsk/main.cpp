// tsk: packs TSV files into table files.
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

#include "tskwriter/TeskWriter.h"
#include "tskwriter/TsvTable.h"

namespace {

const char kHelp[] =
    "Usage:\n"
    "  tsk pack [--mtime \"YYYY-MM-DD HH:MM:SS\"] OUT.tsk IN.tsv\n"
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
    "Exit status: 0 on success, 1 when a file cannot be read, written or is not valid,\n"
    "2 on a usage error.\n";

int Usage(const std::string& why)
{
    std::cerr << "tsk: " << why << " (tsk --help for usage)\n";
    return 2;
}

int Error(const std::string& why)
{
    std::cerr << "tsk: " << why << "\n";
    return 1;
}

bool ReadWholeFile(const std::string& path, std::string* out, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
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

bool ParseStamp(const std::string& text, Stamp* s)
{
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &s->year, &s->month, &s->day, &s->hour, &s->minute,
                    &s->second, &tail) != 6)
        return false;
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
    tm.tm_year = s.year - 1900;
    tm.tm_mon = s.month - 1;
    tm.tm_mday = s.day;
    tm.tm_hour = s.hour;
    tm.tm_min = s.minute;
    tm.tm_sec = s.second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        *error = "time out of range";
        return false;
    }
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = t;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        *error = path + ": cannot set the modification time: " + std::strerror(errno);
        return false;
    }
    return true;
}

int Pack(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::optional<Stamp> stamp;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--mtime") {
            if (i + 1 == args.size())
                return Usage("--mtime needs a time \"YYYY-MM-DD HH:MM:SS\"");
            Stamp s;
            if (!ParseStamp(args[++i], &s))
                return Usage("--mtime \"" + args[i] + "\" is not a time \"YYYY-MM-DD HH:MM:SS\"");
            stamp = s;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return Usage("unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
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
    if (std::string bad = tsk::VerifyTesk(bytes); !bad.empty())
        return Error(outPath + ": internal error, written table is not valid: " + bad);
    if (!tsk::WriteFileAtomic(outPath, bytes, &error))
        return Error(error);
    if (stamp && !SetMtime(outPath, *stamp, &error))
        return Error(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.empty())
            return Usage("no command");
        const std::string command = args[0];
        args.erase(args.begin());
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << kHelp;
            return 0;
        }
        if (command == "pack")
            return Pack(args);
        return Usage("unknown command " + command);
    } catch (const std::exception& e) {
        return Error(e.what());
    }
}
