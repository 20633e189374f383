// demogen: writes the bundled demo release CostDemo and the resource files beside it from the
// catalogue under demo/data, or a large release for benchmarks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Context.h"
#include "Text.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  demogen --data DIR --out RESOURCE_DIR [--tsv DIR] [--stamp FILE]\n"
    "  demogen --data DIR --large RELEASE_DIR [--lines N]\n"
    "\n"
    "--out    writes the demo release to RESOURCE_DIR/CostDemo/ (replacing it) and the resource\n"
    "         files tips.txt, Convert.dat and the product directory Vendrix/ into RESOURCE_DIR\n"
    "--tsv    also writes every table as TSV (the form `tsk pack` reads) into DIR, for review\n"
    "--stamp  touches FILE when everything was written\n"
    "--large  writes a release with about N unit cost lines (default 100000) into RELEASE_DIR\n";

// Returns 2, so a caller can tell a bad command line from the 1 that main returns for a failed
// run. A null message prints the usage text alone.
int Usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "demogen: %s\n", message);
    std::fputs(kUsage, stderr);
    return 2;
}

// Only deletes; the later WriteTo call fills the path. A missing folder is no error to remove_all,
// so a first run passes, while a real failure throws before new files can mix with old ones.
void ReplaceFolder(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (ec)
        throw demo::GenError("cannot remove " + folder + ": " + ec.message());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string data, out, tsv, stamp, large;
    long lines = 100000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop does not read it as an option. Returns false when
        // the option is the last argument.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc)
                return false;
            target = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--data")
            ok = value(data);
        else if (arg == "--out")
            ok = value(out);
        else if (arg == "--tsv")
            ok = value(tsv);
        else if (arg == "--stamp")
            ok = value(stamp);
        else if (arg == "--large")
            ok = value(large);
        else if (arg == "--lines") {
            std::string n;
            ok = value(n);
            // Text that does not begin with a number gives 0, which the test for a positive count
            // rejects.
            lines = ok ? std::strtol(n.c_str(), nullptr, 10) : 0;
            ok = ok && lines > 0;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else
            return Usage(("unknown argument " + arg).c_str());
        if (!ok)
            return Usage(("bad value for " + arg).c_str());
    }
    // The two emptiness tests agree when both targets or neither were given, so exactly one must
    // be present.
    if (data.empty() || (out.empty() == large.empty()))
        return Usage("give --data and one of --out and --large");

    try {
        demo::Options options;
        options.dataDir = data;
        if (!large.empty()) {
            // Unit records grow linearly with the scale: measure two scales, then pick the one
            // that gives the asked size.
            auto unitRecords = [&](int scale) {
                demo::Context probe;
                probe.options = options;
                probe.options.unitScale = scale;
                demo::BuildAll(probe);
                const demo::TableOut* units = probe.release.Find("Units.tsk");
                return units ? static_cast<long>(units->Size()) : 0L;
            };
            // The lower bound of 1 prevents a division by zero when the count does not grow.
            const long one = unitRecords(1), perScale = std::max(1L, unitRecords(2) - one);
            // Solves fixed + scale * perScale >= lines, rounding up, where fixed is one -
            // perScale. With 1200 records at scale 1 and 2200 at scale 2, perScale is 1000 and
            // fixed is 200; 100000 lines give (99800 + 999) / 1000 = 100, so 100200 records.
            options.unitScale = static_cast<int>(std::max(1L, (lines - (one - perScale) + perScale - 1) / perScale));
            demo::Context ctx;
            ctx.options = options;
            demo::BuildAll(ctx);
            ReplaceFolder(large);
            ctx.release.WriteTo(large);
            const demo::TableOut* big = ctx.release.Find("Units.tsk");
            std::printf("demogen: %s: %zu unit cost records\n", large.c_str(), big ? big->Size() : 0);
            return 0;
        }
        demo::Context ctx;
        ctx.options = options;
        demo::BuildAll(ctx);
        // Deleting after BuildAll means that an exception while building leaves the previous
        // output in place.
        ReplaceFolder(out + "/CostDemo");
        ReplaceFolder(out + "/Vendrix");
        ctx.release.WriteTo(out + "/CostDemo");
        ctx.resources.WriteTo(out);
        if (!tsv.empty())
            ctx.release.WriteTsv(tsv);
        // Comes last, since an exception in any earlier step must leave the stamp untouched.
        if (!stamp.empty())
            demo::WriteFile(stamp, "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demogen: %s\n", e.what());
        return 1;
    }
    return 0;
}
