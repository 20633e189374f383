// tarvex-probe report: the preliminary cost report of the model CostList window, after a transfer as model
// --to-list makes it or of a CostList file; optionally printed to a PDF file through the window's Print.
#include "probe/ModelProbe.h"

#include "costlist/CostListDlg.h"
#include "shell/ContentView.h"
#include "viewer/SpreadSheet.h"
#include "viewers/Model.h"

#include <QDir>
#include <QFileInfo>

namespace probe {
namespace {

constexpr const char* kPdfPrinter = "Probe Printer";   // the printer of the costlist command too

int RunReport(CProbe& probe, CArgs& args)
{
    // --detail and --pdf are taken out before ReadModelOptions looks for the code, or the PDF file
    // name could pass for that first plain argument.
    const bool detail = args.Flag("--detail");
    const std::optional<std::string> pdf = args.Value("--pdf");
    if (pdf && pdf->empty()) Fail(kExitUsage, "--pdf needs a file name");
    ModelRunOptions options = ReadModelOptions(args, false);
    // The area decides the path: with it a model run transfers its lines to the CostList, without
    // it a CostList file is opened. The options that shape a model run are refused on the second
    // path.
    const bool transfer = options.area.has_value();
    if (!transfer && !options.costList) Fail(kExitUsage, "report needs CODE --area SQFT or --costlist FILE");
    if (!transfer && (!options.parameters.empty() || options.basement || options.row || options.wall ||
                      !options.additives.empty()))
        Fail(kExitUsage, "the model options need --area");
    CModel* model = nullptr;
    if (transfer) {
        options.toList = true;
        // The run is quiet, so the model's own tables do not get into the report's output.
        RunModel(probe, options, true);
        model = &probe.View()->m_model;
    } else {
        model = &StartModels(probe, options.code);
        OpenCostListFile(probe, *model, *options.costList);
        if (options.save) SaveCostList(probe, *model, *options.save);
    }
    CCostListDlg& window = OpenModelCostList(probe, *model);
    if (detail) window.ShowDetailView();
    else window.ShowSummaryView();
    probe.RunUntilIdle();

    CSpreadSheet& report = window.m_reportGrid;
    for (long r = 1; r <= report.GetMaxRows(); ++r) {
        std::vector<CString> cells;
        for (long c = 1; c <= 6; ++c) {
            // Block mode is switched off before the column and row are set, so that GetText reads
            // the one addressed cell and not a block left selected.
            report.SetBlockMode(FALSE);
            report.SetCol(c);
            report.SetRow(r);
            cells.push_back(report.GetText());
        }
        probe.out << TsvLine(cells) << '\n';
    }
    probe.out.flush();

    if (pdf) {
        const CString out = AbsolutePath(CString(pdf->c_str()));
        probe.platform.printers = {kPdfPrinter};
        probe.platform.defaultPrinter = kPdfPrinter;
        // Maps the probe's printer to the output file, so Print writes the PDF there. The path was
        // made absolute first and does not depend on the current folder.
        probe.platform.printOutputFiles = {{kPdfPrinter, out}};
        window.OnFilePrint();
        probe.RunUntilIdle();
        // Both tests are needed: a file from an earlier run may already exist, and the window's
        // success flag alone does not show that the file is there.
        if (!window.m_bLastPrintOk || !QFileInfo(QString::fromUtf8(out.GetString())).isFile())
            Fail(kExitBadInput, "printing the report to " + *pdf + " failed");
    }
    return kExitOk;
}

const CProbeCommand kReport("report",
                            "[CODE --area SQFT [the options of model]] [--costlist FILE] [--detail] [--pdf FILE]",
                            &RunReport);

}  // namespace
}  // namespace probe
