// tarvex-probe assemblies: Assembly Costs as the mode button opens it. Three forms: the grid as TSV, one line
// with everything the bars and commands show for it, and the navigation outline.
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "viewer/SpreadSheet.h"
#include "viewer/SystemComponentsDlg.h"
#include "viewers/Assm.h"

#include <QWidget>

namespace {

using probe::TsvLine;

CString Text(CWnd* window)
{
    CString text;
    if (window && window->GetSafeHwnd()) window->GetWindowText(text);
    return text;
}

bool Shown(CWnd* window) { return window && window->GetSafeHwnd() && !window->GetSafeHwnd()->isHidden(); }

CString Number(long n)
{
    CString s;
    s.Format("%ld", n);
    return s;
}

// The captions as painted, with a merged header under its first column only.
void MergedCaptions(CAssm& assm, probe::GridTsvOptions& tsv)
{
    tsv.caption = [&assm](long column, const CString& painted) {
        return !assm.m_bHeaderPresent && column > 2 && column <= 6 ? CString() : painted;
    };
}

void PickDivision(probe::CProbe& probe, CViewer& viewer, const CString& division)
{
    const CNavigationOutline& outline = viewer.m_indexOutline;
    for (int i = 0; i < outline.GetCount(); ++i) {
        if (outline.GetLevel(i) != 0 || outline.GetKey(i) != division) continue;
        viewer.m_nPaneMode = 0;
        viewer.OnNavigationPick(kOutlineFirstCommand + static_cast<UINT>(i));
        probe.RunUntilIdle();
        return;
    }
    probe::Fail(probe::kExitUsage, "--division: no division " + division.str() + " in the navigation outline");
}

void ShowLine(probe::CProbe& probe, CAssm& assm, const CString& key, const CString& quantity, probe::GridTsvOptions& tsv)
{
    assm.FindLine(key, nullptr, TRUE, FALSE);
    probe.RunUntilIdle();
    CMainFrame* frame = probe.Frame();
    if (CWnd* edit = frame->m_wndAssmCostCalc.GetDlgItem(6050)) edit->SetWindowText(quantity);
    probe.RunUntilIdle();

    std::ostream& out = probe.out;
    const long row = assm.m_pGrid->GetActiveRow();
    out << TsvLine({"found", assm.GetCellText(10, row)}) << '\n';
    out << TsvLine({"row", Number(row), Number(assm.RecordOfRow(row))}) << '\n';
    out << TsvLine({"captions", Text(frame->m_wndAssmToolBar.GetDlgItem(1043)), Text(&assm.m_titleLabel),
                    Text(&assm.m_statusLabel)})
        << '\n';
    const std::vector<long> columns = probe::ShownColumns(assm);
    std::vector<CString> header = probe::HeaderCells(assm, columns);
    for (size_t i = 0; i < columns.size(); ++i) header[i] = tsv.caption(columns[i], header[i]);
    out << "header\t" << TsvLine(header) << '\n';
    out << "cells\t" << TsvLine(probe::RowCells(assm, row, columns)) << '\n';
    for (int i = 0; i < assm.m_linkControlIds.GetSize(); ++i)
        out << TsvLine({"bar", Number(assm.m_linkControlIds[i]), assm.GetLinkedControlText(i)}) << '\n';
    const bool highlight = assm.m_buttons[3].m_crLabel == theSettings.m_crHighlight;
    out << "buttons\treferences=" << (highlight ? "highlight" : "normal")
        << "\tgraphic=" << (Shown(&assm.m_buttons[4]) ? "shown" : "hidden")
        << "\tcomponents=" << (Shown(&assm.m_buttons[2]) ? "shown" : "hidden") << '\n';

    assm.BuildReferenceEntries(-1);
    const CNavigationOutline& refs = assm.m_lineOutline;
    for (int i = 0; i < refs.GetCount(); ++i)
        out << TsvLine({"reference", Number(i + 1), refs.GetKey(i), refs.GetText(i)}) << '\n';
    const CString graphic = assm.GraphicName(-1);
    out << TsvLine({"graphic", graphic.IsEmpty() ? CString("none") : "PDF/Assm/GraphPDF/" + graphic + ".pdf"}) << '\n';
    CSystemComponentsDlg components(nullptr);
    if (assm.PrepareComponents(-1, components))
        out << TsvLine({"components", components.m_strAssemblyNum, components.m_strAssemblyDesc,
                        Number(components.m_nWageType)})
            << '\n';
    else
        out << "components\tnone\n";
    out.flush();
}

int RunAssemblies(probe::CProbe& probe, probe::CArgs& args)
{
    probe::GridTsvOptions tsv;
    const bool outline = args.Flag("--outline");
    const std::optional<std::string> division = args.Value("--division");
    const std::optional<std::string> line = args.Value("--line");
    const std::optional<std::string> quantity = args.Value("--quantity");
    if (const auto from = args.Number("--from", 1, 100000000)) tsv.from = *from;
    if (const auto count = args.Number("--count", 0, 100000000)) tsv.count = *count;
    tsv.keys = args.Flag("--keys");
    args.Done();
    if (outline && line) probe::Fail(probe::kExitUsage, "--outline and --line exclude each other");
    if (quantity && !line) probe::Fail(probe::kExitUsage, "--quantity goes with --line");
    if (division && (division->size() != 2 || division->find_first_not_of("0123456789") != std::string::npos))
        probe::Fail(probe::kExitUsage, "--division: two digits, not " + *division);

    probe.Start();
    probe.SetMode(2);
    CAssm& assm = probe.View()->m_assm;
    MergedCaptions(assm, tsv);
    if (division) PickDivision(probe, assm, CString(division->c_str()));

    if (outline) {
        probe::WriteOutline(probe.out, assm.m_indexOutline, true);
    } else if (line) {
        ShowLine(probe, assm, CString(line->c_str()), CString(quantity ? quantity->c_str() : "1.000"), tsv);
    } else {
        tsv.lineColumn = 10;
        probe::WriteGridTsv(probe, assm, tsv);
    }
    return probe::kExitOk;
}

const probe::CProbeCommand kAssemblies("assemblies",
                                       "[--division DD] [--from ROW] [--count N] [--keys] | --line KEY [--quantity Q] "
                                       "| --outline",
                                       &RunAssemblies);

}  // namespace
