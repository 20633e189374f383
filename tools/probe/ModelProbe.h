// What the three model subcommands (models, model, report) share: the titles with models, opening a model
// as an outline pick does, typing as a user types, the bar and the grids as TSV. Defined in CmdModel.cpp.
#pragma once

#include "probe/Probe.h"

#include <optional>
#include <string>
#include <vector>

class CCostListDlg;
class CModel;
class CSpreadSheet;
class QWidget;

namespace probe {

// Without --titles: every title whose BookCode record has HasModels "Y".
void UseModelTitles(CProbe& probe);
// Starts the program, switches to the models mode and opens the model as an outline pick does.
CModel& StartModels(CProbe& probe, const CString& code);

// A left click at a widget point; typing a text key by key; pressing Enter.
void ClickAt(QWidget* widget, int x, int y);
void TypeText(QWidget* widget, const CString& text);
void PressEnter(QWidget* widget);
// A click into the grid's cell (column, row) as a user makes it.
void ClickCell(CProbe& probe, CSpreadSheet& grid, long column, long row);
// Clicks into the quantity edit, selects its text and types the area.
void TypeArea(CProbe& probe, CModel& model, const CString& area);

// The model CostList window (made as the viewer makes it); a CostList file opened in it by its Open command
// (a copy of the file, so the file never changes); its Save As to a file. Failures exit 1.
CString AbsolutePath(const CString& path);
CCostListDlg& OpenModelCostList(CProbe& probe, CModel& model);
void OpenCostListFile(CProbe& probe, CModel& model, const CString& file);
void SaveCostList(CProbe& probe, CModel& model, const CString& file);

// The options of the model subcommand that report shares.
struct ModelRunOptions {
    CString code = "001";
    std::optional<CString> area;
    std::optional<long> row;
    std::optional<CString> wall, frame;
    std::vector<std::pair<long, CString>> additives;
    bool toList = false;
    std::vector<std::pair<int, CString>> parameters;   // edit id, text
    std::optional<int> basement;
    std::optional<CString> costList;
    std::optional<CString> save;
};
// Reads them from the arguments (usage errors exit 2); the code is the first plain argument when there is one.
ModelRunOptions ReadModelOptions(CArgs& args, bool codeRequired);

// The model subcommand's run: the additives, the bar table and the additives grid (printed unless quiet),
// then the transfer when asked for. Returns whether a transfer replaced the CostList's lines.
bool RunModel(CProbe& probe, const ModelRunOptions& options, bool quiet);

}  // namespace probe
