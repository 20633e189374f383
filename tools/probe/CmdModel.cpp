// tarvex-probe model: a model opened as a user opens it, additive quantities and floor areas typed, the cost
// controls of each combination row, the additives grid and, when asked, the transfer to the CostList. Also
// the helpers the models and report subcommands share (ModelProbe.h).
#include "probe/ModelProbe.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "costlist/CostListDlg.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/Controls.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "viewer/CostListWindow.h"
#include "viewer/SpreadSheet.h"
#include "viewers/Model.h"
#include "viewers/ModelParamsDlg.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <iostream>

namespace probe {

namespace {

// Drives the models viewer through its own widgets: keys and clicks go to the grids and the
// quantity edit, and the results are read back from the controls. ReadModelOptions turns the
// arguments into a ModelRunOptions, and RunModel carries it out: start, CostList file, additives,
// combination rows, transfer, save. Most steps act on the current cell or the focused widget and
// end by running the event loop until idle, so their order matters. The helpers outside the
// unnamed namespaces are the shared ones.
constexpr UINT kToListButton = 1099;
// Grid columns in the order WriteAdditives prints them. They must match its heading after "row":
// column 2 is Qty, the cell TypeAdditive types into, and 17 to 19 fill the last three headings.
constexpr long kAdditiveColumns[8] = {1, 2, 3, 4, 5, 17, 18, 19};
// The order matches the last six headings RunModel prints, so 6984 lands under Total/S.F. and 1140
// under Installation.
constexpr UINT kBarControls[6] = {6984, 1136, 1137, 1141, 1139, 1140};

// The parameter options and the edits they type into.
struct ParameterOption {
    const char* name;
    int edit;
};
constexpr ParameterOption kParameterOptions[] = {
    {"--perimeter", 1163},        {"--stories", 1154},       {"--story-height", 1155},
    {"--partition-density", 1156}, {"--partition-height", 1157}, {"--door-density", 1158},
    {"--overhead", 1164},         {"--arch-fees", 1159}};

// The text is read through the grid's current column and row, which stay moved afterwards. Code
// that relies on them has to set them again.
CString GridText(CSpreadSheet& grid, long column, long row)
{
    grid.SetBlockMode(FALSE);
    grid.SetCol(column);
    grid.SetRow(row);
    return grid.GetText();
}

// The whole text must be used up by strtod: "1200.5" passes, while "1,200" stops at the comma and
// is refused, as is an empty text.
bool IsNumberText(const std::string& text)
{
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// A missing bar or control gives an empty text, so a printed row keeps its number of cells.
CString ControlText(CWnd* bar, UINT id)
{
    CString text;
    if (CWnd* control = bar ? bar->GetDlgItem(static_cast<int>(id)) : nullptr) control->GetWindowText(text);
    return text;
}

// sendEvent delivers at once and does not take ownership, so the events can live on the stack and
// the key has been handled when this returns.
void SendKey(QWidget* widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The combination row the two combos select, as a user picks the wall and then the frame.
long RowOfCombos(CProbe& probe, CModel& model, const CString& wall, const CString& frame)
{
    // The wall goes first with flag 0 and the frame second with flag 1, which tells the model
    // which combo changed. Each choice settles before the next one is looked up.
    for (auto [combo, text, frameChanged] : {std::tuple{model.m_wallCombo, wall, 0}, std::tuple{model.m_frameCombo, frame, 1}}) {
        if (!combo || !combo->GetSafeHwnd()) Fail(kExitBadInput, "the model bar has no combo boxes");
        // The search starts at -1, before the first item, and wants the whole text, so part of an
        // item's name is not enough.
        const int index = combo->FindStringExact(-1, text);
        if (index < 0) Fail(kExitUsage, "no such item in the combo box: " + text.str());
        combo->SetCurSel(index);
        model.SelectRowFromCombos(frameChanged);
        probe.RunUntilIdle();
    }
    return model.m_pGrid->GetActiveRow();
}

// Reads whatever the bar shows at the moment, so the row must already be current and its area
// typed. The row number passed in selects only the printed number and the model code, not the
// bar's figures.
void WriteBarRow(CProbe& probe, CModel& model, long row)
{
    CWnd* bar = &probe.Frame()->m_wndModelCostCalc;
    const long column = model.m_pGrid->GetActiveCol();
    std::vector<CString> cells = {Number(row), model.GetCellText(4, row), ControlText(bar, 1057), Number(column),
                                  PaintedHeaderText(model, column), Number(model.m_interpolated),
                                  Number(model.m_outOfRange)};
    for (UINT id : kBarControls) cells.push_back(ControlText(bar, id));
    probe.out << TsvLine(cells) << '\n';
}

void WriteAdditives(CProbe& probe, CModel& model)
{
    // The heading is written even when the model has no additives grid, so this section of the
    // output is present either way.
    probe.out << TsvLine({"row", "Description", "Qty", "Unit", "$ Cost", "Totals", "Material", "Material Total",
                          "Installation Total"})
              << '\n';
    if (!model.m_additivesGrid || !model.m_additivesGrid->GetSafeHwnd()) return;
    CSpreadSheet& grid = *model.m_additivesGrid;
    for (long r = 1; r <= grid.GetMaxRows(); ++r) {
        std::vector<CString> cells = {Number(r)};
        for (long c : kAdditiveColumns) cells.push_back(GridText(grid, c, r));
        probe.out << TsvLine(cells) << '\n';
    }
}

// Types a quantity into the additives grid's cell (2, row) and presses Enter, as a user does.
void TypeAdditive(CProbe& probe, CModel& model, long row, const CString& quantity)
{
    // Without an additives grid the quantity is skipped quietly, but a row outside an existing
    // grid is a usage error.
    if (!model.m_additivesGrid || !model.m_additivesGrid->GetSafeHwnd()) return;
    CSpreadSheet& grid = *model.m_additivesGrid;
    if (row < 1 || row > grid.GetMaxRows()) Fail(kExitUsage, "--additive: no additives row " + std::to_string(row));
    ClickCell(probe, grid, 2, row);
    QWidget* widget = grid.GetSafeHwnd();
    // The focus is looked up again for Enter, because the first key can open a cell editor that
    // takes it. The grid itself is the fallback when nothing has the focus.
    TypeText(QApplication::focusWidget() ? QApplication::focusWidget() : widget, quantity);
    PressEnter(QApplication::focusWidget() ? QApplication::focusWidget() : widget);
    probe.RunUntilIdle();
}

// Types the parameters into the Parameters dialog before it is confirmed.
void FillParameters(CProbe& probe, const ModelRunOptions& options, CDialog& dialog)
{
    // The action is called for whatever dialog comes up during the transfer, so others are left
    // untouched.
    if (!dynamic_cast<CModelParamsDlg*>(&dialog)) return;
    for (const auto& [edit, text] : options.parameters) {
        CWnd* control = dialog.GetDlgItem(edit);
        if (!control) continue;
        auto* line = qobject_cast<QLineEdit*>(control->GetSafeHwnd());
        if (!line) continue;
        line->setFocus();
        line->selectAll();
        // The old text is deleted before typing, so an empty value clears the edit instead of
        // leaving its old content.
        if (!line->isReadOnly()) line->del();
        TypeText(line, text);
    }
    if (options.basement) {
        CWnd* box = dialog.GetDlgItem(514);
        auto* check = box ? qobject_cast<QCheckBox*>(box->GetSafeHwnd()) : nullptr;
        if (!check || check->isHidden()) {
            probe.platform.Event("warning: the model has no basement assemblies; --basement has no effect");
        } else if (check->isChecked() != (*options.basement != 0)) {
            // A click goes through the checkbox's normal click handling, and it happens only when
            // the state differs, since a click toggles.
            check->click();
        }
    }
}

void WriteLines(CProbe& probe, CSpreadSheet& lines)
{
    const long columns = lines.GetMaxCols();
    std::vector<CString> header;
    for (long c = 1; c <= columns; ++c) header.push_back(GridText(lines, c, 0));
    probe.out << TsvLine(header) << '\n';
    // The last two rows of the grid are left out: with 12 rows, rows 1 to 10 are printed.
    for (long r = 1; r <= lines.GetMaxRows() - 2; ++r) {
        std::vector<CString> cells;
        for (long c = 1; c <= columns; ++c) cells.push_back(GridText(lines, c, r));
        probe.out << TsvLine(cells) << '\n';
    }
}

// A folder of the probe's own for copies of input files, removed at exit.
CString CopyFolder()
{
    struct Folder {
        CString path;
        ~Folder()
        {
            if (!path.IsEmpty()) QDir(QString::fromUtf8(path.GetString())).removeRecursively();
        }
    };
    // Made on the first call and shared by later ones. Being static, it is destroyed at normal
    // program exit, which removes the folder with its copies.
    static Folder folder;
    if (folder.path.IsEmpty()) {
        const QByteArray pattern = (QDir::tempPath() + "/tarvex-probe-input-XXXXXX").toUtf8();
        // mkdtemp writes the final name over the pattern's X characters, so it needs a writable
        // buffer ending in a null.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) Fail(kExitBadInput, "cannot make a temporary folder");
        folder.path = CString(name.data()) + "/";
    }
    return folder.path;
}

}  // namespace

// ---- shared ----------------------------------------------------------------------------------------------------

void UseModelTitles(CProbe& probe)
{
    // Titles already chosen are kept. The list has to be filled before Start, which is why
    // StartModels calls this first.
    if (!probe.options.titles.empty()) return;
    CString release = probe.options.release;
    if (release.IsEmpty()) release = GetExecutableFolder() + "../share/tarvex/CostDemo/";
    // The table's name is appended directly below, so the folder must end in a slash.
    if (!release.IsEmpty() && release[release.GetLength() - 1] != '/') release += "/";
    CTeskTable books;
    if (!books.Open((release + "BookCode.tsk").str())) return;   // Start reports the release
    auto text = [&books](const char* field) {
        // A field the table lacks reads as empty text. Without a HasModels field, no title is
        // added.
        const int f = books.GetFieldIndex(field);
        return f < 0 ? CString() : CString(books.GetText(books.GetValueAt(books.GetValuePos(f))));
    };
    for (int n = 0; n < books.GetRecordCount(); ++n) {
        if (!books.LoadRecord(n)) continue;
        if (text("HasModels") == "Y" && text("BookCode") != "00") probe.options.titles.push_back(text("BookCode"));
    }
}

// The titles and the answer policy are set before Start, and the mode is switched before the grid
// is checked. The returned model belongs to the probe's view, so the reference must not outlive
// it.
CModel& StartModels(CProbe& probe, const CString& code)
{
    UseModelTitles(probe);
    probe.platform.policy = AnswerPolicy::No;
    probe.Start();
    probe.SetMode(4);
    CModel& model = probe.View()->m_model;
    if (!model.HasGrid()) Fail(kExitBadInput, "the models viewer has no grid");
    model.FindLine(code, nullptr, FALSE, FALSE);
    probe.RunUntilIdle();
    return model;
}

void ClickAt(QWidget* widget, int x, int y)
{
    if (!widget) return;
    const QPointF local(x, y);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // On release the button argument still names the left button, while the set of buttons held
    // down is already empty.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Sends one press and release per character. The event's text carries the character itself, so
// upper and lower case share a key code, and characters without a mapping go out as an unknown key
// with their text.
void TypeText(QWidget* widget, const CString& text)
{
    if (!widget) return;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        int key = Qt::Key_unknown;
        // Digit key codes are consecutive, so '7' gives Key_0 + 7, which is Key_7. The letters
        // work the same way from Key_A.
        if (c >= '0' && c <= '9') key = Qt::Key_0 + (c - '0');
        else if (c == '.') key = Qt::Key_Period;
        else if (c == '-') key = Qt::Key_Minus;
        else if (c >= 'a' && c <= 'z') key = Qt::Key_A + (c - 'a');
        else if (c >= 'A' && c <= 'Z') key = Qt::Key_A + (c - 'A');
        else if (c == ' ') key = Qt::Key_Space;
        // Keys can move the focus (a grid starts its cell editor on the first one).
        QWidget* target = QApplication::focusWidget() && widget->isAncestorOf(QApplication::focusWidget())
                              ? QApplication::focusWidget()
                              : widget;
        SendKey(target, key, QString(QChar(c)));
    }
}

void PressEnter(QWidget* widget)
{
    if (widget) SendKey(widget, Qt::Key_Return, "\r");
}

// Makes the cell current through the grid's own calls, then clicks its centre so that the mouse
// handling runs too.
void ClickCell(CProbe& probe, CSpreadSheet& grid, long column, long row)
{
    grid.SetBlockMode(FALSE);
    grid.SetCol(column);
    grid.SetRow(row);
    grid.SetAction(1);
    // The grid must settle first, since the action can move what is on view and the rectangle is
    // asked for next.
    probe.RunUntilIdle();
    long x = 0, y = 0, w = 0, h = 0;
    // A cell without a rectangle gets no click, though the calls above have already been made for
    // it.
    if (!grid.GetCellRect(column, row, &x, &y, &w, &h)) return;
    QWidget* widget = grid.GetSafeHwnd();
    widget->window()->activateWindow();
    widget->setFocus();
    // The centre is divided by 15 to get widget coordinates: x = 300 and w = 900 give (300 + 450)
    // / 15 = 50.
    ClickAt(widget, static_cast<int>((x + w / 2) / 15), static_cast<int>((y + h / 2) / 15));
    probe.RunUntilIdle();
}

void TypeArea(CProbe& probe, CModel& model, const CString& area)
{
    QWidget* edit = model.m_quantityEdit.GetSafeHwnd();
    if (!edit) Fail(kExitBadInput, "the model bar has no quantity edit");
    edit->window()->activateWindow();
    probe.RunUntilIdle();
    edit->setFocus();
    ClickAt(edit, 2, edit->height() / 2);
    // Selecting comes after the click, because a click in a line edit drops the selection. The
    // first key typed then replaces the old area.
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
    TypeText(edit, area);
    probe.RunUntilIdle();
}

// Named options are taken out first, so what Rest returns can only be the model code or something
// unknown. The values are checked for form here; whether a row exists is checked in RunModel and
// TypeAdditive, once the grids are there.
ModelRunOptions ReadModelOptions(CArgs& args, bool codeRequired)
{
    ModelRunOptions o;
    if (auto area = args.Value("--area")) {
        if (!IsNumberText(*area)) Fail(kExitUsage, "--area: not a number: " + *area);
        o.area = CString(area->c_str());
    }
    if (auto row = args.Number("--row", 2, 100000)) o.row = *row;
    if (auto wall = args.Value("--wall")) o.wall = CString(wall->c_str());
    if (auto frame = args.Value("--frame")) o.frame = CString(frame->c_str());
    while (auto additive = args.Value("--additive")) {
        // The split is at the first equals sign: "3=25" gives row 3 and quantity "25". Refused are
        // "25" with no sign, "=25", "3=", "0=25" and "3x=25", where strtol stops at the x.
        const size_t eq = additive->find('=');
        const std::string row = eq == std::string::npos ? std::string() : additive->substr(0, eq);
        const std::string quantity = eq == std::string::npos ? std::string() : additive->substr(eq + 1);
        char* end = nullptr;
        const long r = row.empty() ? 0 : std::strtol(row.c_str(), &end, 10);
        if (row.empty() || !end || *end != '\0' || r < 1 || quantity.empty())
            Fail(kExitUsage, "--additive: ROW=QTY, not " + *additive);
        o.additives.emplace_back(r, CString(quantity.c_str()));
    }
    o.toList = args.Flag("--to-list");
    for (const ParameterOption& p : kParameterOptions)
        if (auto value = args.Value(p.name)) o.parameters.emplace_back(p.edit, CString(value->c_str()));
    if (auto basement = args.Number("--basement", 0, 1)) o.basement = static_cast<int>(*basement);
    if (auto file = args.Value("--costlist")) o.costList = CString(file->c_str());
    if (auto file = args.Value("--save")) o.save = CString(file->c_str());
    // Both or neither: RunModel checks only the wall before it reads the frame as well.
    if ((o.wall.has_value()) != (o.frame.has_value())) Fail(kExitUsage, "--wall and --frame go together");
    std::vector<std::string> rest = args.Rest();
    // The first leftover is the code unless it starts with two dashes. Anything after it is
    // reported as unknown.
    if (!rest.empty() && rest.front().rfind("--", 0) != 0) {
        o.code = CString(rest.front().c_str());
        rest.erase(rest.begin());
    } else if (codeRequired) {
        Fail(kExitUsage, "a model code is needed");
    }
    if (!rest.empty()) Fail(kExitUsage, "unknown argument: " + rest.front());
    return o;
}

CString AbsolutePath(const CString& path)
{
    return CString(QFileInfo(QDir::current(), QString::fromUtf8(path.GetString())).absoluteFilePath().toUtf8().constData());
}

// An open window is reused, so a file opened in it earlier in the run stays the one that is added
// to and saved.
CCostListDlg& OpenModelCostList(CProbe& probe, CModel& model)
{
    if (!model.m_pCostList) model.ShowCostList();
    probe.RunUntilIdle();
    auto* window = dynamic_cast<CCostListDlg*>(model.m_pCostList);
    if (!window) Fail(kExitBadInput, "the model CostList window did not open");
    return *window;
}

void OpenCostListFile(CProbe& probe, CModel& model, const CString& file)
{
    // A copy is opened, so the file given never changes.
    const CString source = AbsolutePath(file);
    std::string bytes;
    if (!ReadWholeFile(source, bytes)) Fail(kExitBadInput, "cannot read " + source.str());
    if (!CSpreadSheet::IsLoadableFile(source)) Fail(kExitBadInput, "not a CostList: " + source.str());
    const CString copy = CopyFolder() + GetNamePart(source);
    if (!AtomicWriteFile(copy, bytes)) Fail(kExitBadInput, "cannot copy " + source.str());
    CCostListDlg& window = OpenModelCostList(probe, model);
    // The answer is queued before the command runs, because the file dialog is asked for inside
    // OnFileOpen.
    probe.platform.fileDialogAnswers.push_back(copy);
    window.OnFileOpen();
    probe.RunUntilIdle();
    // Canonical paths are compared because a temporary folder can be reached through a symbolic
    // link, which would make two spellings of one file differ.
    const auto canonical = [](const CString& path) {
        return QFileInfo(QString::fromUtf8(path.GetString())).canonicalFilePath();
    };
    if (window.m_strUserFile.IsEmpty() || canonical(window.m_strUserFile) != canonical(copy))
        Fail(kExitBadInput, "the CostList window did not open " + source.str());
}

// The window is opened if it is not yet there, so a save works without a transfer before it. Here
// the file named is the real target, not a copy.
void SaveCostList(CProbe& probe, CModel& model, const CString& file)
{
    CCostListDlg& window = OpenModelCostList(probe, model);
    probe.platform.fileDialogAnswers.push_back(AbsolutePath(file));
    if (!window.OnFileSaveAs()) Fail(kExitBadInput, "the CostList was not saved to " + file.str());
    probe.RunUntilIdle();
}

// Returns whether a transfer took place, which is false when none was asked for. With quiet set
// the same steps run, but no tables are written.
bool RunModel(CProbe& probe, const ModelRunOptions& options, bool quiet)
{
    CModel& model = StartModels(probe, options.code);
    // The CostList file is opened before anything else, so a later transfer goes into it and a
    // save includes its lines.
    if (options.costList) OpenCostListFile(probe, model, *options.costList);
    for (const auto& [row, quantity] : options.additives) TypeAdditive(probe, model, row, quantity);

    CSpreadSheet& grid = *model.m_pGrid;
    // Remembered now, because the loop below clicks through the rows and moves the active one.
    const long startRow = grid.GetActiveRow();
    const CString area = options.area.value_or(CString());
    std::vector<long> rows;
    // An explicit row wins over the combos. With neither, each row from 2 to the last is visited.
    if (options.row) {
        rows.push_back(*options.row);
    } else if (options.wall) {
        rows.push_back(RowOfCombos(probe, model, *options.wall, *options.frame));
    } else {
        for (long r = 2; r <= grid.GetMaxRows(); ++r) rows.push_back(r);
    }
    if (!quiet) {
        probe.out << TsvLine({"row", "model_code", "General Description", "column", "area", "interpolated",
                              "out_of_range", "Total/S.F.", "Matl/S.F.", "Inst/S.F.", "Total", "Material",
                              "Installation"})
                  << '\n';
    }
    for (long r : rows) {
        if (r < 2 || r > grid.GetMaxRows()) Fail(kExitUsage, "--row: no combination row " + std::to_string(r));
        ClickCell(probe, grid, grid.GetActiveCol(), r);
        // The area is typed again for each row, after the click that makes the row current and
        // before the bar is read.
        if (options.area) TypeArea(probe, model, area);
        if (!quiet) WriteBarRow(probe, model, r);
    }
    if (!quiet) {
        probe.out << '\n';
        WriteAdditives(probe, model);
    }

    bool replaced = false;
    // Parameters or a basement choice ask for a transfer even without --to-list, since they are
    // typed into the dialog it opens.
    if (options.toList || !options.parameters.empty() || options.basement) {
        if (!options.parameters.empty() || options.basement)
            WriteGlobalSettingInt(CModelParamsDlg::kUnlockSetting, 1);
        // The explicit row comes first, then the one the combos chose, then the row that was
        // active before the loop. The click and the area are repeated because the loop may have
        // ended on another row.
        const long row = options.row.value_or(options.wall ? rows.front() : startRow);
        ClickCell(probe, grid, grid.GetActiveCol(), row);
        if (options.area) TypeArea(probe, model, area);
        // The action and the OK result must be in place before the button is pressed. The
        // references it captures stay valid because the action is cleared again within this
        // function.
        probe.platform.dialogAction = [&probe, &options](CDialog& dialog) { FillParameters(probe, options, dialog); };
        probe.platform.dialogResult = IDOK;
        const int before = model.m_nTransfers;
        CWnd* bar = &probe.Frame()->m_wndModelCostCalc;
        CWnd* button = bar->GetDlgItem(static_cast<int>(kToListButton));
        auto* push = button ? qobject_cast<QAbstractButton*>(button->GetSafeHwnd()) : nullptr;
        if (!push) Fail(kExitBadInput, "the model bar has no To List button");
        push->click();
        probe.RunUntilIdle();
        probe.platform.dialogAction = nullptr;
        // Success is judged by the model's transfer counter, so a press that transfers nothing is
        // reported as unchanged.
        replaced = model.m_nTransfers != before;
        if (!quiet) {
            probe.out << '\n' << TsvLine({"transfer", replaced ? "OK" : "unchanged"}) << '\n';
            if (model.m_pCostList)
                if (CSpreadSheet* lines = model.m_pCostList->GetLinesGrid()) WriteLines(probe, *lines);
        }
    }
    // Saving comes last so that the file holds the transferred lines.
    if (options.save) SaveCostList(probe, model, *options.save);
    probe.out.flush();
    return replaced;
}

namespace {

int RunModelCommand(CProbe& probe, CArgs& args)
{
    const ModelRunOptions options = ReadModelOptions(args, true);
    // The shared reader leaves the area optional, so this command asks for it itself.
    if (!options.area) Fail(kExitUsage, "--area is needed");
    RunModel(probe, options, false);
    return kExitOk;
}

const CProbeCommand kModel("model",
                           "CODE --area SQFT [--row R | --wall TEXT --frame TEXT] [--additive ROW=QTY]... [--to-list] "
                           "[--perimeter P] [--stories N] [--story-height H] [--partition-density D] "
                           "[--partition-height H] [--door-density D] [--overhead PCT] [--arch-fees PCT] "
                           "[--basement 0|1] [--costlist FILE] [--save FILE]",
                           &RunModelCommand);

}  // namespace

}  // namespace probe
