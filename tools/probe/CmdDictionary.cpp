// tarvex-probe dictionary: the Construction Dictionary as the Dictionary or Abbreviations command opens it,
// or the Unit of Measure explanation of a unit; a word found, then Next or Previous pressed; prints the
// entry shown.
#include "probe/Probe.h"
#include "probe/ToolWindows.h"

#include "shell/ContentView.h"
#include "viewer/DictionaryDlg.h"

namespace {

// Plays the user through a hook that runs when the dictionary dialog comes up: it types the word,
// presses OK, steps through the entries and copies the two texts out. The hook must be set before
// the command is called, because the dialog appears during that call. The copied texts are printed
// once the application is idle again.
constexpr int IDC_LOOKUP_EDIT = 6007;
constexpr int IDC_PREVIOUS = 6002;
constexpr int IDC_NEXT = 6003;

int RunDictionary(probe::CProbe& probe, probe::CArgs& args)
{
    const bool abbreviations = args.Flag("--abbreviations");
    const bool unit = args.Flag("--unit");
    const std::optional<long> next = args.Number("--next", 0, 1000000);
    const std::optional<long> previous = args.Number("--previous", 0, 1000000);
    const std::vector<std::string> words = args.Rest();
    if (abbreviations && unit) probe::Fail(probe::kExitUsage, "--abbreviations and --unit exclude each other");
    // Presence counts, not the value: even --next 0 together with --previous 0 is refused.
    if (next && previous) probe::Fail(probe::kExitUsage, "--next and --previous exclude each other");
    if (unit && words.empty()) probe::Fail(probe::kExitUsage, "--unit needs the unit to explain");
    const std::string typed = probe::JoinWords(words);

    probe.Start();
    CString word, definition;
    bool shown = false;
    probe.platform.dialogResult = IDCANCEL;
    probe.platform.dialogAction = [&](CDialog& dialog) {
        auto* dictionary = dynamic_cast<CDictionaryDlg*>(&dialog);
        // Another dialog is passed over and leaves shown false.
        if (!dictionary) return;
        // A unit is handed to ShowUnitOfMeasure below instead of being typed; without words the
        // entry the dialog opened on stays.
        if (!unit && !typed.empty()) {
            probe::TypeText(dictionary, IDC_LOOKUP_EDIT, typed.c_str());
            probe::ClickButton(dictionary, IDOK);
        }
        for (long i = 0; i < next.value_or(0); ++i) probe::ClickButton(dictionary, IDC_NEXT);
        for (long i = 0; i < previous.value_or(0); ++i) probe::ClickButton(dictionary, IDC_PREVIOUS);
        // Read after the last click and while the dialog still has its controls.
        dictionary->GetDlgItemText(1000, word);
        dictionary->GetDlgItemText(1080, definition);
        shown = true;
    };
    if (unit) {
        // The explanation belongs to the unit cost viewer, so its mode is set first.
        probe.SetMode(1);
        probe.View()->m_units.ShowUnitOfMeasure(typed.c_str());
    } else if (abbreviations) {
        probe.View()->OnAbbreviations();
    } else {
        probe.View()->OnDictionary();
    }
    probe.RunUntilIdle();
    probe.platform.dialogAction = nullptr;
    // No dictionary came up, so there is no entry to print.
    if (!shown) return probe::kExitRefused;
    probe::WriteLine(probe, probe::TsvLine({word, definition}));
    return probe::kExitOk;
}

const probe::CProbeCommand kDictionary("dictionary", "[--abbreviations | --unit] [--next N | --previous N] [WORD...]",
                                       &RunDictionary);

}  // namespace
