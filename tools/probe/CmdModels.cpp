// tarvex-probe models: a model opened as an outline pick opens it; the models grid as TSV, the index outline
// or the controls of the model bar.
#include "probe/ModelProbe.h"

#include "framework/Controls.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "viewers/Model.h"

#include <iostream>
#include <vector>

namespace probe {
namespace {

// The items joined by "|", and the selected item.
std::vector<CString> ComboFields(CComboBox* combo)
{
    // Both strings start empty, and a combo that is null or has no window returns them like that,
    // so the wall and frame rows still get their two value columns.
    CString items, selected;
    if (!combo || !combo->GetSafeHwnd()) return {items, selected};
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        if (i > 0) items += "|";
        items += text;
    }
    // GetCurSel is negative when nothing is selected; the second field then stays empty instead of
    // asking the list for entry -1.
    if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), selected);
    return {items, selected};
}

CString WindowText(CWnd* window)
{
    CString text;
    if (window && window->GetSafeHwnd()) window->GetWindowText(text);
    return text;
}

// Writes one row per control, the key first and the values after it. A control without a window
// gives an empty text, not a missing row, so a reader can rely on the keys.
void WriteBar(CProbe& probe, CModel& model)
{
    auto line = [&probe](const char* key, std::vector<CString> values) {
        values.insert(values.begin(), key);
        probe.out << TsvLine(values) << '\n';
    };
    line("title", {WindowText(&model.m_titleLabel)});
    line("status", {WindowText(&model.m_statusLabel)});
    line("note", {WindowText(model.m_modelNote)});
    line("wall", ComboFields(model.m_wallCombo));
    line("frame", ComboFields(model.m_frameCombo));
    // The pointer and its window are tested before IsWindowVisible is called through them; a
    // picture that has not been created counts as hidden.
    const bool shown = model.m_modelPicture && model.m_modelPicture->GetSafeHwnd() && model.m_modelPicture->IsWindowVisible();
    line("picture", {shown ? "shown" : "hidden"});
    CString column, row;
    column.Format("%ld", model.m_pGrid->GetActiveCol());
    row.Format("%ld", model.m_pGrid->GetActiveRow());
    line("cell", {column, row});
    line("area", {WindowText(&model.m_quantityEdit)});
}

int RunModels(CProbe& probe, CArgs& args)
{
    GridTsvOptions tsv;
    const bool outline = args.Flag("--outline");
    const bool bar = args.Flag("--bar");
    if (const auto from = args.Number("--from", 1, 100000000)) tsv.from = *from;
    if (const auto count = args.Number("--count", 0, 100000000)) tsv.count = *count;
    // Rest empties the argument list, so the flags and numbers must be taken out before this call.
    std::vector<std::string> rest = args.Rest();
    CString code = "001";
    // rfind from position 0 tests just the prefix. "002" becomes the code, while "--foo" stays in
    // rest and is reported below; with "002 x" the code is removed and x is reported.
    if (!rest.empty() && rest.front().rfind("--", 0) != 0) {
        code = CString(rest.front().c_str());
        rest.erase(rest.begin());
    }
    if (!rest.empty()) Fail(kExitUsage, "unknown argument: " + rest.front());

    CModel& model = StartModels(probe, code);
    // With both flags given the outline wins. The --from and --count values matter to the grid
    // form alone.
    if (outline) WriteOutline(probe.out, model.m_indexOutline, true);
    else if (bar) WriteBar(probe, model);
    else WriteGridTsv(probe, model, tsv);
    probe.out.flush();
    return kExitOk;
}

const CProbeCommand kModels("models", "[CODE] [--from ROW --count N] [--outline] [--bar]", &RunModels);

}  // namespace
}  // namespace probe
