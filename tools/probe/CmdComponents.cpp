// tarvex-probe components: the System Components window of one assembly, its sheet as TSV.
#include "probe/Probe.h"

#include "framework/core/Codepage.h"
#include "shell/ContentView.h"
#include "tables/TeskTable.h"
#include "viewer/SheetHelpers.h"
#include "viewer/SystemComponentsDlg.h"

namespace {

// What the assemblies viewer hands the window as the description: the line's general description of the
// wage rate (empty when the assembly is not a line of "AssmDesc.tsk").
CString AssemblyDescription(const CString& dataPath, const CString& number, int wageType)
{
    CTeskTable table;
    if (!table.Open((dataPath + "AssmDesc.tsk").str())) return CString();
    // The table is searched in code page 1252, so the number is encoded on the way in and the
    // description decoded on the way out.
    const int key = table.FindString(EncodeUtf8To1252(number), 1, false);
    if (key < 0) return CString();
    table.SelectByKey(TeskSelectNew, table.GetFieldIndex("book_num"), key);
    const int record = table.m_recordSet.FindNext(-1, true);
    if (record < 0 || !table.LoadRecord(record)) return CString();
    // Wage type 1 takes the metric text, the others the general one. A missing field gives
    // position -1 and so an empty description.
    const int field = table.GetFieldIndex(wageType == 1 ? "metric_general_desc" : "general_desc");
    const int pos = field < 0 ? -1 : table.GetValuePos(field);
    return pos < 0 ? CString() : Decode1252ToUtf8(table.GetText(table.GetValueAt(pos)));
}

int RunComponents(probe::CProbe& probe, probe::CArgs& args)
{
    const auto wage = args.Number("--wage", 0, 3);
    const std::vector<std::string> rest = args.Rest();
    // A word starting with '-' is refused, so a mistyped option is not taken for an assembly
    // number.
    if (rest.size() != 1 || rest[0].empty() || rest[0][0] == '-')
        probe::Fail(probe::kExitUsage, "components needs one assembly number");
    probe.Start();

    CViewer& assm = probe.View()->m_assm;
    CSystemComponentsDlg dlg(nullptr);
    dlg.m_strDataPath = assm.m_strDataPath;
    dlg.m_strAssemblyNum = rest[0].c_str();
    // --wage wins over the viewer's own wage type, and a negative type there becomes 0.
    dlg.m_nWageType = wage ? static_cast<int>(*wage) : (assm.m_nWageType >= 0 ? assm.m_nWageType : 0);
    // Needs the data path, number and wage type set just above.
    dlg.m_strAssemblyDesc = AssemblyDescription(dlg.m_strDataPath, dlg.m_strAssemblyNum, dlg.m_nWageType);
    if (!dlg.Create(CSystemComponentsDlg::IDD, nullptr)) probe::Fail(probe::kExitRefused, "System Components did not open");

    // Row 0 holds the captions and three rows follow the components: with 5 components, rows 0 to
    // 8 are printed, nine lines in all.
    const long totals = dlg.m_nComponentCount + 3;
    for (long r = 0; r <= totals; ++r) {
        std::vector<CString> cells;
        for (long c = 1; c <= 6; ++c) cells.push_back(SheetGetCell(&dlg.m_grid, c, r));
        probe.out << probe::TsvLine(cells) << '\n';
    }
    probe.out.flush();
    // The object lives on the stack, so its window is taken down before it goes out of scope.
    dlg.DestroyWindow();
    return probe::kExitOk;
}

const probe::CProbeCommand kComponents("components", "ASSEMBLY [--wage N]", &RunComponents);

}  // namespace
