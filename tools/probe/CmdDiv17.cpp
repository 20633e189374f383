// tarvex-probe div17: Project Costs as the mode button opens it. Three forms: the grid as TSV, one line with
// everything the bars and commands show for it (and the section popup at the top of the view), and the
// navigation outline.
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewers/Div17.h"

namespace {

using probe::IsShown;
using probe::Number;
using probe::TsvLine;

// Moves the viewer to a line and writes what it then holds, or writes its outline or grid without
// going to a line. File names go through PdfName, which puts the viewer's reference folder in
// front and ".pdf" behind, and gives "none" for an empty name. It does not check that the file
// exists.
CString PdfName(const CString& name)
{
    return name.IsEmpty() ? CString("none") : CString(CDiv17::kReferenceFolder) + name + ".pdf";
}

void ShowLine(probe::CProbe& probe, CDiv17& div17, const CString& key, const CString& quantity)
{
    CMainFrame* frame = probe.Frame();
    probe::GoToLine(probe, div17, frame->m_wndDiv17CostCalc, key, quantity);
    std::ostream& out = probe.out;
    probe::WriteLineKeys(probe, div17, frame->m_wndDiv17ToolBar, 13, probe::GridTsvOptions{}, true);
    // The label colour tells whether the references button is lit.
    const bool highlight = div17.m_buttons[CLineViewer::kReferencesButton].m_crLabel == theSettings.m_crHighlight;
    out << "buttons\treferences=" << (highlight ? "highlight" : "normal")
        << "\tcrew=" << (IsShown(&div17.m_buttons[CLineViewer::kCrewButton]) ? "shown" : "hidden")
        << "\tgraphic=" << (IsShown(&div17.m_buttons[CLineViewer::kGraphicButton]) ? "shown" : "hidden") << '\n';
    out << TsvLine({"reference", PdfName(div17.ReferenceName(-1))}) << '\n';
    out << TsvLine({"graphic", PdfName(div17.GraphicName(-1))}) << '\n';
    // Fills m_lineOutline with the popup's entries, so it must come before the loop; popup refers
    // to that same outline.
    div17.PrepareSectionPopup(nullptr);
    const CNavigationOutline& popup = div17.m_lineOutline;
    for (int i = 0; i < popup.GetCount(); ++i)
        out << TsvLine({"popup", Number(popup.GetLevel(i)), Number(popup.GetRecord(i)), popup.GetKey(i),
                        popup.GetText(i)})
            << '\n';
    // Written once, after the entries, because it is a value of the whole popup.
    out << "break\t" << popup.m_nBreakEvery << '\n';
    out.flush();
}

int RunDiv17(probe::CProbe& probe, probe::CArgs& args)
{
    probe::ViewerForms forms = probe::ReadViewerForms(args, false);

    probe.Start();
    probe.SetMode(3);
    CDiv17& div17 = probe.View()->m_div17;
    // The outline wins over a line, and the grid is written when neither is given.
    if (forms.outline) {
        probe::WriteOutline(probe.out, div17.m_indexOutline, true);
    } else if (forms.line) {
        ShowLine(probe, div17, CString(forms.line->c_str()), forms.Quantity());
    } else {
        // Must stay the same column number as the one ShowLine passes to WriteLineKeys.
        forms.tsv.lineColumn = 13;
        probe::WriteGridTsv(probe, div17, forms.tsv);
    }
    return probe::kExitOk;
}

const probe::CProbeCommand kDiv17("div17", "[--from ROW] [--count N] [--keys] | --line KEY [--quantity Q] | --outline",
                                  &RunDiv17);

}  // namespace
