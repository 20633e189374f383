// tarvex-probe costlist: a CostList file in the CostList window of its viewer, with lines added, checked,
// updated, printed and saved as the user would; prints the list after each step.
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "costlist/CostListDlg.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "shell/ContentView.h"
#include "viewer/Viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the arguments and input files, starts the application and makes FILE the viewer's project
// CostList, either by copying it into the project folder or by making its own folder the project.
// Adding, checking, updating and printing then run in that fixed order, whatever the order of the
// options. Platform hooks collect message names in one CStepMessages, which each written block
// empties. The window is closed before --save copies the project file out.
constexpr const char* kProbePrinter = "Probe Printer";

// The quantity stays text, because it is typed into the viewer's edit field as given; IsNumber
// looks at it just before the line is added.
struct Pair {
    std::string key, quantity;
};

// "KEY<TAB>QUANTITY" lines; blank lines and lines starting with '#' are skipped.
std::vector<Pair> ReadPairs(const std::string& source)
{
    std::stringstream text;
    if (source == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(source, std::ios::binary);
        if (!in) probe::Fail(probe::kExitBadInput, "cannot read " + source);
        text << in.rdbuf();
    }
    std::vector<Pair> pairs;
    std::string line;
    int number = 0;
    while (std::getline(text, line)) {
        // Counted before blank lines and comments are skipped, so the number in the error is the
        // line's place in the file.
        ++number;
        // The text is read in binary, so a CR LF line end leaves its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            probe::Fail(probe::kExitBadInput, source + ": line " + std::to_string(number) + ": not KEY<TAB>QUANTITY");
        // Splits at the first tab; a further tab stays in the quantity, which IsNumber then
        // refuses.
        pairs.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return pairs;
}

// A path given on the command line, relative to the current folder.
CString CommandLinePath(const std::string& path)
{
    return ResolvePath(CString(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString()));
}

bool IsNumber(const std::string& text)
{
    const char* p = text.c_str();
    const char* end = p + text.size();
    // from_chars accepts a minus sign but no plus, so one leading plus is stepped over.
    if (p != end && *p == '+') ++p;
    double v = 0;
    // The fixed format reads no exponent: for "1e3" it stops at the e, ptr is not end and the text
    // is refused, as is "5 " with its trailing space.
    auto [ptr, ec] = std::from_chars(p, end, v, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && p != end;
}

// The viewer mode of a CostList file's extension; 0 for another.
int ModeOf(const CString& file)
{
    const CString ext = GetNamePart(file).Mid(GetNamePart(file).ReverseFind('.') + 1);
    // The order is the order of the viewer modes: udl is 1, adl 2, ddl 3 and mdl 4. Upper and
    // lower case are equal, so LIST.ADL gives 2.
    const char* kinds[] = {"udl", "adl", "ddl", "mdl"};
    // Without a dot ReverseFind gives -1 and ext is the whole name; the test for a dot keeps a
    // file named just "udl" from counting as a CostList.
    for (int i = 0; i < 4; ++i)
        if (GetNamePart(file).ReverseFind('.') >= 0 && ext.CompareNoCase(kinds[i]) == 0) return i + 1;
    return 0;
}

// The source is read completely before the target is opened. QSaveFile writes to a temporary file
// and replaces the target at commit, which runs only after a full write, so a failure leaves the
// old target in place.
bool CopyAtomically(const CString& from, const CString& to)
{
    QFile in(from.GetString());
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = in.readAll();
    QSaveFile out(to.GetString());
    // Where no temporary file can be created, open is to fail rather than write straight into the
    // target.
    out.setDirectWriteFallback(false);
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
}

// The messages of the step in progress, as the block header lists them.
class CStepMessages {
public:
    void Add(const std::string& name) { m_names.push_back(name); }
    bool Has(const std::string& name) const
    {
        for (const std::string& n : m_names)
            if (n == name) return true;
        return false;
    }
    // Joins the names with commas in order of arrival and empties the list, so a message is
    // reported in one block only and Has no longer finds it.
    std::string Take()
    {
        std::string joined;
        for (size_t i = 0; i < m_names.size(); ++i) joined += (i ? "," : "") + m_names[i];
        m_names.clear();
        return joined;
    }

private:
    std::vector<std::string> m_names;
};

// The name of one of the window's own messages, by its text; empty for another message.
std::string OwnMessageName(const CString& text)
{
    // The names hang on fragments of the message texts; if the wording in the window changes,
    // these must change with it.
    if (text.Find("It has been kept as") >= 0) return "damaged";
    if (text.Find("could not be read or kept aside") >= 0) return "not-opened";
    if (text.Find("the project's CostList is shown instead") >= 0) return "user-file-unreadable";
    if (text.Find("Tarvex could not save the CostList to") >= 0) return "save-failed";
    return std::string();
}

// A null window gives the header line alone. Cells are read by moving the grid's current cell, so
// the grid is left with another column and row and with block mode off.
void WriteBlock(probe::CProbe& probe, const char* step, CStepMessages& messages, CCostListDlg* window)
{
    std::ostream& out = probe.out;
    out << "#\t" << step << '\t' << messages.Take() << '\n';
    if (!window) return;
    CSpreadSheet& grid = window->m_linesGrid;
    std::vector<long> columns;
    for (long c = 1; c <= grid.GetMaxCols(); ++c) {
        grid.SetBlockMode(FALSE);
        grid.SetCol(c);
        grid.SetRow(0);
        // Captions and rows both go through this list of visible columns, which keeps them
        // aligned.
        if (!grid.GetColHidden()) columns.push_back(c);
    }
    auto cell = [&](long col, long row) {
        grid.SetBlockMode(FALSE);
        grid.SetCol(col);
        grid.SetRow(row);
        return grid.GetText();
    };
    std::vector<CString> captions;
    for (long c : columns) captions.push_back(cell(c, 0));
    captions.emplace_back("State");
    out << probe::TsvLine(captions) << '\n';
    const long maxRows = grid.GetMaxRows();
    auto line = [&](long row, bool totals) {
        std::vector<CString> cells;
        for (long c : columns) cells.push_back(cell(c, row));
        CString state;
        if (!totals) {
            grid.SetBlockMode(FALSE);
            grid.SetCol(2);
            grid.SetRow(row);
            // The state is read from the text colour of column 2: the window's stale colour means
            // stale, any other colour current.
            state = static_cast<COLORREF>(grid.GetForeColor()) == window->m_crStaleText ? "stale" : "current";
        }
        // The totals row gets an empty state, so it has as many cells as the others.
        cells.push_back(state);
        out << probe::TsvLine(cells) << '\n';
    };
    // The last row holds the totals and the one before it is left out: of 10 rows, 1 to 8 are
    // lines and 10 is the totals.
    for (long r = 1; r <= maxRows - 2; ++r) line(r, false);
    if (maxRows >= 1) line(maxRows, true);
    out.flush();
}

int RunCostList(probe::CProbe& probe, probe::CArgs& args)
{
    // The options are taken out before Rest is called, so that just FILE should remain there.
    const std::optional<std::string> pairsSource = args.Value("--add");
    const bool check = args.Flag("--check");
    const bool update = args.Flag("--update");
    const std::optional<std::string> printTo = args.Value("--print");
    const std::optional<std::string> saveTo = args.Value("--save");
    const bool inPlace = args.Flag("--in-place");
    std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1 || rest[0].empty() || rest[0][0] == '-')
        probe::Fail(probe::kExitUsage, rest.empty() ? "costlist needs a CostList FILE" : "unexpected argument: " + rest.back());
    if (printTo && printTo->empty()) probe::Fail(probe::kExitUsage, "--print needs a PDF file");
    if (saveTo && saveTo->empty()) probe::Fail(probe::kExitUsage, "--save needs a file");

    const CString file = CommandLinePath(rest[0]);
    const int mode = ModeOf(file);
    if (mode == 0) probe::Fail(probe::kExitBadInput, "not a CostList file (udl, adl, ddl or mdl): " + file.str());
    const bool exists = FileExistsOnDisk(file);
    // A file that does not exist yet is accepted when --add brings lines for it.
    if (!exists && !pairsSource) probe::Fail(probe::kExitBadInput, "no such file: " + file.str());
    // With --in-place a file that does not load is let through, which leaves it to the window to
    // deal with and report.
    if (exists && !inPlace && !CSpreadSheet::IsLoadableFile(file))
        probe::Fail(probe::kExitBadInput, "not a CostList that loads: " + file.str());
    std::vector<Pair> pairs;
    if (pairsSource) pairs = ReadPairs(*pairsSource == "-" ? *pairsSource : CommandLinePath(*pairsSource).str());

    probe.Start();
    // Both settings are forced to 0, so the adds below do not depend on what the profile held.
    AppWriteProfileInt(kCostListGlobalSection, "MakeSoundOnTransfer", 0);
    AppWriteProfileInt(kCostListGlobalSection, "CheckForDuplicates", 0);
    CContentView* view = probe.View();
    CViewer* viewer = view->ViewerOfMode(mode);
    if (inPlace) {
        // FILE's folder is the project: its Settings.cfg is the configuration file.
        theSettings.m_strProjectPath = GetFolderPart(file);
        theSettings.m_strProjectConfigFile = GetFolderPart(file) + theSettings.m_strConfigFileName;
        if (theSettings.m_strConfigFileName.IsEmpty()) theSettings.m_strProjectConfigFile = GetFolderPart(file) + "Settings.cfg";
        // Opening with WriteOnly creates an empty file but would also empty an existing one, hence
        // the test first.
        if (!FileExistsOnDisk(theSettings.m_strProjectConfigFile)) {
            QFile cfg(theSettings.m_strProjectConfigFile.GetString());
            if (!cfg.open(QIODevice::WriteOnly)) probe::Fail(probe::kExitBadInput, "cannot create " + theSettings.m_strProjectConfigFile.str());
        }
        viewer->m_strProjectCostList = file;
    } else if (exists) {
        // Cleared first, so that these attributes do not stand in the way of replacing the file.
        ClearFileHiddenReadOnly(viewer->m_strProjectCostList);
        if (!CopyAtomically(file, ResolvePath(viewer->m_strProjectCostList)))
            probe::Fail(probe::kExitBadInput, "cannot copy " + file.str() + " into the project folder");
    }

    // Questions are answered No, the update question of --update Yes; messages OK.
    probe.platform.policy = probe::AnswerPolicy::No;
    CStepMessages messages;
    bool answerUpdateYes = false;
    probe.platform.answerOverride = [&](const CString& text, const CString&, UINT) -> std::optional<int> {
        const std::string own = OwnMessageName(text);
        // Recording a message does not answer it; unless it is the update question, it still falls
        // through to the policy.
        if (!own.empty()) messages.Add(own);
        if (answerUpdateYes && text.Find("It can take some time to update") == 0) return IDYES;
        return std::nullopt;
    };
    probe.platform.dialogAction = [&](CDialog& dialog) {
        // These messages are dialogs rather than message boxes, so they arrive here and are listed
        // by their id number.
        if (auto* toggle = dynamic_cast<CToggleMessageDlg*>(&dialog)) messages.Add(std::to_string(toggle->m_nMessageId));
    };
    // The probe's one printer, whose jobs go into the PDF file of --print.
    probe.platform.printers = {kProbePrinter};
    probe.platform.defaultPrinter = kProbePrinter;
    if (printTo) probe.platform.printOutputFiles = {{kProbePrinter, CommandLinePath(*printTo)}};

    // The project file and the hooks must be in place by now, since the viewer may already read
    // the one and raise messages through the other.
    probe.SetMode(mode);
    messages.Take();   // what the viewer showed when it opened belongs to no step of the list
    viewer->ShowCostList();
    probe.RunUntilIdle();
    // Asked anew at each use, because the window can close during a step and m_pCostList is then
    // null.
    auto window = [&] { return static_cast<CCostListDlg*>(viewer->m_pCostList); };
    if (!window()) {
        // Prints the messages collected so far before the run ends, as they may tell why no window
        // came up.
        WriteBlock(probe, "loaded", messages, nullptr);
        probe::Fail(probe::kExitBadInput, "the CostList window did not open on " + file.str());
    }
    for (const Pair& pair : pairs) {
        if (!IsNumber(pair.quantity)) probe::Fail(probe::kExitBadInput, "not a quantity: " + pair.quantity);
        if (!viewer->FindLine(RemoveSpaces(pair.key.c_str()), nullptr, FALSE, TRUE))
            probe::Fail(probe::kExitBadInput, "no such line: " + pair.key);
        // Lets the viewer settle on the line found before the quantity goes in, so that pending
        // updates do not come after it.
        probe.RunUntilIdle();
        if (viewer->m_quantityEdit.GetSafeHwnd()) viewer->m_quantityEdit.SetWindowText(pair.quantity.c_str());
        viewer->AddCurrentLineToCostList();
        probe.RunUntilIdle();
        if (!window()) probe::Fail(probe::kExitBadInput, "the CostList window closed");
    }
    // Written after the adds, so the "loaded" block already shows the added lines and the messages
    // they raised.
    WriteBlock(probe, "loaded", messages, window());
    if (check) {
        window()->OnCheckCostList();
        probe.RunUntilIdle();
        WriteBlock(probe, "checked", messages, window());
    }
    if (update) {
        // Yes is given only while this call runs; the same question at another time gets the
        // policy's No.
        answerUpdateYes = true;
        window()->OnUpdateEntireCostList();
        answerUpdateYes = false;
        probe.RunUntilIdle();
        WriteBlock(probe, "updated", messages, window());
    }
    bool failed = messages.Has("save-failed");
    if (printTo) {
        window()->OnFilePrint();
        probe.RunUntilIdle();
        if (!window()->m_bLastPrintOk) probe::Fail(probe::kExitBadInput, "printing failed: " + *printTo);
    }
    // Copied now because it is a member of the window, which is gone by the time the path is
    // needed.
    const CString projectFile = window()->m_strProjectFile;
    viewer->CloseCostList();
    // If CloseCostList leaves the window standing, it is destroyed directly.
    if (viewer->m_pCostList) window()->DestroyWindow();
    probe.RunUntilIdle();
    // Messages raised while closing are caught here, so a save that fails then still ends the run
    // with an error.
    failed = failed || messages.Has("save-failed");
    if (failed) probe::Fail(probe::kExitBadInput, "saving failed: " + projectFile.str());
    // Copies the project file as the closed window left it.
    if (saveTo && !CopyAtomically(ResolvePath(projectFile), CommandLinePath(*saveTo)))
        probe::Fail(probe::kExitBadInput, "cannot write " + *saveTo);
    return probe::kExitOk;
}

const probe::CProbeCommand kCostList("costlist",
                                     "FILE [--add PAIRS] [--check] [--update] [--print OUT.pdf] [--save OUT] [--in-place]",
                                     &RunCostList);

}  // namespace
