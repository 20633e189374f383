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

using probe::IsShown;
using probe::Number;

// The captions as painted, with a merged header under its first column only.
void MergedCaptions(CAssm& assm, probe::GridTsvOptions& tsv)
{
    // Without m_bHeaderPresent, columns 3 to 6 get an empty caption and column 2 keeps the painted
    // one. The lambda reads the flag at each call through a reference, so the viewer must outlive
    // these options.
    tsv.caption = [&assm](long column, const CString& painted) {
        return !assm.m_bHeaderPresent && column > 2 && column <= 6 ? CString() : painted;
    };
}

// GoToLine has to come first: the buttons, outline and names written below are all read from the
// state the viewer has on that line.
void ShowLine(probe::CProbe& probe, CAssm& assm, const CString& key, const CString& quantity, probe::GridTsvOptions& tsv)
{
    CMainFrame* frame = probe.Frame();
    probe::GoToLine(probe, assm, frame->m_wndAssmCostCalc, key, quantity);
    std::ostream& out = probe.out;
    probe::WriteLineKeys(probe, assm, frame->m_wndAssmToolBar, 10, tsv, false);
    // Whether the references button is lit is told by its label colour, compared with the
    // highlight colour in the settings.
    const bool highlight = assm.m_buttons[3].m_crLabel == theSettings.m_crHighlight;
    out << "buttons\treferences=" << (highlight ? "highlight" : "normal")
        << "\tgraphic=" << (IsShown(&assm.m_buttons[4]) ? "shown" : "hidden")
        << "\tcomponents=" << (IsShown(&assm.m_buttons[2]) ? "shown" : "hidden") << '\n';

    // Fills m_lineOutline, so it must run before the loop; refs is that same outline, not a copy.
    assm.BuildReferenceEntries(-1);
    const CNavigationOutline& refs = assm.m_lineOutline;
    for (int i = 0; i < refs.GetCount(); ++i)
        out << TsvLine({"reference", Number(i + 1), refs.GetKey(i), refs.GetText(i)}) << '\n';
    const CString graphic = assm.GraphicName(-1);
    out << TsvLine({"graphic", graphic.IsEmpty() ? CString("none") : "PDF/Assm/GraphPDF/" + graphic + ".pdf"}) << '\n';
    // The dialog object only carries the values PrepareComponents puts into it; this function
    // reads them and does not open the window.
    CSystemComponentsDlg components(nullptr);
    if (assm.PrepareComponents(-1, components))
        out << TsvLine({"components", components.m_strAssemblyNum, components.m_strAssemblyDesc,
                        Number(components.m_nWageType)})
            << '\n';
    else
        out << "components\tnone\n";
    out.flush();
}

// The division is picked before any form is written, so it applies to all three. The outline wins
// over a line, and the grid is what remains when neither is asked for.
int RunAssemblies(probe::CProbe& probe, probe::CArgs& args)
{
    probe::ViewerForms forms = probe::ReadViewerForms(args, true);

    probe.Start();
    probe.SetMode(2);
    CAssm& assm = probe.View()->m_assm;
    MergedCaptions(assm, forms.tsv);
    if (forms.division) probe::PickDivision(probe, assm, CString(forms.division->c_str()));

    if (forms.outline) {
        probe::WriteOutline(probe.out, assm.m_indexOutline, true);
    } else if (forms.line) {
        ShowLine(probe, assm, CString(forms.line->c_str()), forms.Quantity(), forms.tsv);
    } else {
        // The same column number that ShowLine hands to WriteLineKeys; change both together.
        forms.tsv.lineColumn = 10;
        probe::WriteGridTsv(probe, assm, forms.tsv);
    }
    return probe::kExitOk;
}

const probe::CProbeCommand kAssemblies("assemblies",
                                       "[--division DD] [--from ROW] [--count N] [--keys] | --line KEY [--quantity Q] "
                                       "| --outline",
                                       &RunAssemblies);

}  // namespace
