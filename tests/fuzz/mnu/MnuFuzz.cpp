// Feeds arbitrary bytes to the .mnu reader. A load either fails with the outline empty, or gives an
// outline whose levels fit the popup stack, whose maps point at its entries, and which saves and loads
// again to the same entries.
#include "viewer/NavigationOutline.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok)
{
    // An abort works in builds where assert is switched off, and the fuzzer reports it as a crash
    // on the current input.
    if (!ok) std::abort();
}

std::string TempPath(const char* tag)
{
    // The process id keeps fuzzer processes that run side by side from writing over each other's
    // files.
    return "/tmp/fuzz-mnu-" + std::to_string(getpid()) + "-" + tag + ".mnu";
}

bool WriteAll(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // The file is closed even after a short write. The close result counts too, since buffered
    // bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = TempPath("in");
    static const std::string output = TempPath("out");
    if (!WriteAll(input, data, size)) return 0;

    CNavigationOutline outline;
    // This entry is there before the load, so a failed load that does not clear the outline shows
    // up in the count.
    outline.AddEntry(0, 1, "seed", "seed", 1);
    if (!outline.LoadFromFile(input.c_str())) {
        // An empty file is refused before the outline is cleared, so the seed stays; other refused
        // files leave nothing.
        Check(outline.GetCount() == (size == 0 ? 1 : 0));
        return 0;
    }
    for (int i = 0; i < outline.GetCount(); ++i) {
        Check(outline.GetLevel(i) <= kOutlineMaxLevel);
        const int byKey = outline.FindByKey(outline.GetKey(i));
        // Keys may repeat and the last entry wins: with one key at 2 and 5, both lookups give 5.
        Check(byKey >= i && byKey < outline.GetCount() && outline.GetKey(byKey) == outline.GetKey(i));
        const int byRecord = outline.FindByRecord(outline.GetRecord(i));
        Check(byRecord >= i && byRecord < outline.GetCount());
        Check(outline.IndexFromCommand(kOutlineFirstCommand + i) == i);
        (void)outline.FindRecord(outline.GetKey(i).Left(3), FALSE, outline.GetLevel(i));
    }
    // The first command past the last entry must not map to an index.
    Check(outline.IndexFromCommand(kOutlineFirstCommand + outline.GetCount()) == -1);

    Check(outline.SaveToFile(output.c_str()));
    CNavigationOutline again;
    // Only an outline without entries may save to a file that the reader refuses.
    Check(again.LoadFromFile(output.c_str()) || outline.GetCount() == 0);
    Check(again.GetCount() == outline.GetCount());
    for (int i = 0; i < outline.GetCount(); ++i) {
        Check(again.GetLevel(i) == outline.GetLevel(i) && again.GetRecord(i) == outline.GetRecord(i) &&
              again.GetKey(i) == outline.GetKey(i) && again.GetText(i) == outline.GetText(i) &&
              again.GetExtra(i) == outline.GetExtra(i));
    }
    return 0;
}
