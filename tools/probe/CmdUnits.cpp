// tarvex-probe units: Unit Costs as the mode button opens it. Four forms: the grid as TSV, one line with
// everything the bars and commands show for it, the navigation outline, and a section popup.
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewers/LineViewer.h"

#include <QWidget>

#include <iostream>

namespace {

using probe::TsvLine;

using probe::IsShown;
using probe::Number;

// Without a slash ReverseFind gives -1, so Mid(0) returns the whole text; for "a/b.tsk" it gives 1
// and Mid(2) returns "b.tsk".
CString FileName(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

// The line form: FindLine as the window-title command runs it, a quantity typed, then what the user sees.
void ShowLine(probe::CProbe& probe, CUnits& units, const CString& key, const CString& quantity,
              const std::vector<std::string>& open)
{
    CMainFrame* frame = probe.Frame();
    probe::GoToLine(probe, units, frame->m_wndUnitsCostCalc, key, quantity);
    std::ostream& out = probe.out;
    // Column 13 holds the line key here, as in the grid form below. The default options carry no
    // column settings from the command line, and false leaves out the parent row.
    probe::WriteLineKeys(probe, units, frame->m_wndUnitsToolBar, 13, probe::GridTsvOptions{}, false);
    std::vector<CString> labels = {"labels"};
    for (UINT id = 518; id <= 522; ++id) labels.push_back(probe::WindowText(frame->m_wndUnitsCostCalc.GetDlgItem(static_cast<int>(id))));
    out << TsvLine(labels) << '\n';
    // The references button's state is told by its label colour and not by visibility, so the
    // colour is compared with the highlight setting.
    const bool highlight = units.m_buttons[CUnits::kReferencesButton].m_crLabel == theSettings.m_crHighlight;
    out << "buttons\treferences=" << (highlight ? "highlight" : "normal")
        << "\tcrew=" << (IsShown(&units.m_buttons[CUnits::kCrewButton]) ? "shown" : "hidden")
        << "\tgraphic=" << (IsShown(&units.m_buttons[CUnits::kGraphicButton]) ? "shown" : "hidden") << '\n';

    CCrewLookupDlg crew;
    // PrepareCrew fills the dialog object without showing it. When it returns false a "crew none"
    // row is written, so the output has a crew row either way.
    if (units.PrepareCrew(-1, crew))
        out << TsvLine({"crew", crew.m_strCrewKey, Number(crew.m_nCrewCount), FileName(crew.m_strCrewFile),
                        FileName(crew.m_strLaborFile), FileName(crew.m_strEquipFile), crew.m_strWageName})
            << '\n';
    else
        out << "crew\tnone\n";
    // Fills m_lineOutline, which refs then reads. The section popup and the reference and tips
    // picks work on the same outline, so its rows are written before another form refills it.
    units.PrepareReferences(-1);
    const CNavigationOutline& refs = units.m_lineOutline;
    for (int i = 0; i < refs.GetCount(); ++i)
        out << TsvLine({"reference", Number(i + 1), refs.GetKey(i), refs.GetText(i)}) << '\n';
    out << TsvLine({"graphic", units.GraphicName(-1)}) << '\n';
    out.flush();

    // The description of the line is complete and flushed before an --open command, whose own
    // dialogs and events follow it.
    if (open.empty()) return;
    const POINT p{0, 0};
    if (open[0] == "graphic") {
        units.ShowGraphic(p.x, p.y, -1);
    } else {
        // RunUnits has let just digits through, but an empty text gives 0 here, which the range
        // test below refuses together with 0 itself.
        const long n = std::atol(open[1].c_str());
        if (open[0] == "reference")
            units.ShowReferences(p.x, p.y, -1, TRUE);
        else
            units.ShowTips(p.x, p.y, -1);
        probe.RunUntilIdle();
        // The entry number can be checked no earlier than this, because ShowReferences or ShowTips
        // has to fill the outline first.
        if (n < 1 || n > units.m_lineOutline.GetCount())
            probe::Fail(probe::kExitUsage, "--open " + open[0] + ": no entry " + open[1]);
        units.m_nPaneMode = 2;
        // Commands count from 20000 while entries count from 1, so entry 3 is sent as 20002. The
        // pane mode set above it tells the handler that the pick belongs to the line outline,
        // where PickDivision uses mode 0 for the index.
        units.OnNavigationPick(static_cast<UINT>(20000 + n - 1));
    }
    probe.RunUntilIdle();
}

int RunUnits(probe::CProbe& probe, probe::CArgs& args)
{
    probe::GridTsvOptions tsv;
    const bool outline = args.Flag("--outline");
    const std::optional<std::string> division = args.Value("--division");
    const std::optional<std::string> line = args.Value("--line");
    const std::optional<std::string> section = args.Value("--section-popup");
    const std::optional<std::string> quantity = args.Value("--quantity");
    const std::vector<std::string> openCommand = args.Values("--open", 1, 2);
    if (!openCommand.empty()) {
        const std::string& what = openCommand[0];
        const bool numbered = what == "reference" || what == "tips";
        if (what != "graphic" && !numbered)
            probe::Fail(probe::kExitUsage, "--open: graphic, reference N or tips N, not " + what);
        // The word count must agree with the kind: "graphic" alone and "tips 2" pass, while
        // "graphic 2" and "tips" fail. Values collects up to two words, so a stray word after
        // graphic is caught here.
        if (numbered != (openCommand.size() == 2) ||
            (numbered && openCommand[1].find_first_not_of("0123456789") != std::string::npos))
            probe::Fail(probe::kExitUsage, "--open " + what + (numbered ? " needs an entry number" : " takes no number"));
    }
    probe::ReadGridOptions(args, tsv);
    // Called after the last option has been read; a word still in the list is then unknown and
    // fails before the program is started.
    args.Done();
    const int forms = (outline ? 1 : 0) + (line ? 1 : 0) + (section ? 1 : 0);
    if (forms > 1) probe::Fail(probe::kExitUsage, "--outline, --line and --section-popup exclude each other");
    // Both options act inside ShowLine, so without --line they would have no effect and are
    // refused.
    if ((quantity || !openCommand.empty()) && !line) probe::Fail(probe::kExitUsage, "--quantity and --open go with --line");
    probe::CheckDivision(division);

    probe.Start();
    probe.SetMode(1);
    CUnits& units = probe.View()->m_units;
    if (division) probe::PickDivision(probe, units, CString(division->c_str()));

    if (outline) {
        probe::WriteOutline(probe.out, units.m_indexOutline, true);
    } else if (section) {
        units.PrepareSectionPopup(section->c_str());
        probe::WriteOutline(probe.out, units.m_lineOutline, false);
        // The popup's break interval follows its entries as a separate row, since it belongs to
        // the outline and not to one entry.
        probe.out << "break\t" << units.m_lineOutline.m_nBreakEvery << '\n';
    } else if (line) {
        ShowLine(probe, units, CString(line->c_str()), CString(quantity ? quantity->c_str() : "1.000"), openCommand);
    } else {
        tsv.lineColumn = 13;
        probe::WriteGridTsv(probe, units, tsv);
    }
    return probe::kExitOk;
}

const probe::CProbeCommand kUnits("units",
                                  "[--division DD] [--from ROW] [--count N] [--keys] | --line KEY [--quantity Q] "
                                  "[--open graphic|reference N|tips N] | --outline | --section-popup KEY",
                                  &RunUnits);

}  // namespace
