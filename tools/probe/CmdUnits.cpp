// tarvex-probe units: Unit Costs as the mode button opens it; the grid as TSV or the navigation outline.
#include "probe/Probe.h"

#include "shell/ContentView.h"

#include <iostream>

namespace {

int RunUnits(probe::CProbe& probe, probe::CArgs& args)
{
    probe::GridTsvOptions tsv;
    const bool outline = args.Flag("--outline");
    if (const auto from = args.Number("--from", 1, 100000000)) tsv.from = *from;
    if (const auto count = args.Number("--count", 0, 100000000)) tsv.count = *count;
    tsv.keys = args.Flag("--keys");
    args.Done();

    probe.Start();
    probe.SetMode(1);
    CUnits& units = probe.View()->m_units;
    if (outline) {
        probe::WriteOutline(probe.out, units.m_indexOutline, true);
        return probe::kExitOk;
    }
    tsv.lineColumn = 13;
    probe::WriteGridTsv(probe, units, tsv);
    return probe::kExitOk;
}

const probe::CProbeCommand kUnits("units",
                                  "[--division DD] [--from ROW] [--count N] [--keys] | --line KEY [--quantity Q] "
                                  "[--open graphic|reference N|tips N] | --outline | --section-popup KEY",
                                  &RunUnits);

}  // namespace
