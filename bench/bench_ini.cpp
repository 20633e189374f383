// bench-ini: the INI engine on a settings-sized file: cached reads (the common case: dozens of keys read in
// a row), reads that parse the file each time, and single-key writes.
#include "common/IniFile.h"
#include "common/Profile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes the settings file on the first call and keeps its path in a static, so every later call,
// from whichever benchmark, gets the same file with the writes of BM_WriteOneKey still in it.
std::string MakeFile()
{
    static std::string path;
    if (!path.empty()) return path;
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-ini-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself and returns a pointer into it, so pattern
    // must stay alive until dir has been copied into path.
    const char* dir = ::mkdtemp(pattern.data());
    if (!dir) std::abort();
    ::setenv("TARVEX_CONFIG_DIR", dir, 1);
    ::setenv("TARVEX_HOME", dir, 1);
    path = std::string(dir) + "/Settings.cfg";
    std::ofstream out(path, std::ios::binary);
    for (int s = 0; s < 8; ++s) {
        out << "[Section " << s << "]\r\n";
        for (int k = 0; k < 40; ++k) out << "Key " << k << "=value of key " << k << " in section " << s << "\r\n";
        out << "\r\n";
    }
    return path;
}

void ReadKeys(const std::string& file)
{
    for (int k = 0; k < 40; ++k) {
        CString v = ReadIniString("Section 5", FormatCLocale("Key %d", k).c_str(), "", file.c_str());
        benchmark::DoNotOptimize(v);
    }
}

void BM_ReadFortyKeysCached(benchmark::State& state)
{
    const std::string file = MakeFile();
    for (auto _ : state) ReadKeys(file);
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_ReadFortyKeysCached);

void BM_ReadFortyKeysParsingEachTime(benchmark::State& state)
{
    const std::string file = MakeFile();
    for (auto _ : state) {
        for (int k = 0; k < 40; ++k) {
            // Flushed before each key, not once per iteration: otherwise the first of the 40 reads
            // would parse and the other 39 could come from the cache.
            IniFlushCache();
            CString v = ReadIniString("Section 5", FormatCLocale("Key %d", k).c_str(), "", file.c_str());
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_ReadFortyKeysParsingEachTime);

void BM_WriteOneKey(benchmark::State& state)
{
    const std::string file = MakeFile();
    int i = 0;
    // The counter gives each write a value different from the one before, and Key 7 already exists
    // in Section 3.
    for (auto _ : state) WriteIniInt("Section 3", "Key 7", ++i, file.c_str());
}
BENCHMARK(BM_WriteOneKey);

} // namespace

BENCHMARK_MAIN();
