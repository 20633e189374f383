// The common part of tarvex-probe, a developer tool that runs the program's real classes offscreen and
// prints what a user would see: the command registry, the common options, the start-up with the program's
// own application object, main frame and content view, the answering platform (shared with the tests),
// the grid TSV writer and the exit statuses. Each subcommand lives in a Cmd<Name>.cpp of its own and
// registers itself with a static CProbeCommand object (tools/README.md).
#pragma once

#include "framework/Afx.h"
#include "framework/core/RecordingPlatform.h"

#include <QApplication>
#include <QObject>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CContentView;
class CNavigationOutline;
class CMainFrame;
class CRuvokApp;
class CViewer;

namespace probe {

// ---- exit statuses -------------------------------------------------------------------------------------------

enum ExitStatus : int {
    kExitOk = 0,
    kExitBadInput = 1,   // the release or an input file cannot be read or holds bad content, or an action failed
    kExitUsage = 2,      // unknown option, missing or malformed argument, unknown title code, zip prefix or wage type
    kExitRefused = 3,    // a window refused or ended at once
};

// Ends the probe: main prints "tarvex-probe: <message>" on standard error and exits with the status.
struct Failure {
    int status;
    std::string message;
};
[[noreturn]] void Fail(int status, const std::string& message);

// ---- text ----------------------------------------------------------------------------------------------------

// A text as one TSV field or event line: backslash, tab, CR and LF written "\\", "\t", "\r", "\n".
std::string Escape(const CString& text);
// Cells joined by tabs (each escaped), without the line end.
std::string TsvLine(const std::vector<CString>& cells);

// ---- answering platform --------------------------------------------------------------------------------------

// How message boxes are answered: their default button, or Yes / No where the box has those buttons (the
// default button otherwise).
enum class AnswerPolicy { DefaultButton, Yes, No };

// The answer a policy gives to a message box of this MB_* type.
int AnswerFor(AnswerPolicy policy, UINT type);

// The one answering platform of the probe and the tests. It records like CRecordingPlatform, never opens,
// starts or beeps anything, answers each message box by its policy (scripted messageBoxAnswers first),
// ends each modal dialog of the program with OK (or dialogResult), closes each popup menu without a pick,
// and writes one event line per beep, message box, dialog, open and program start to the event stream
// (none when null):
//   beep | message <caption>: <text> | dialog <caption>: <text of its message control> | open <path> |
//   start <program> <arg>...
// The dialogs and menus are closed from the event loop once they show, so it needs a QApplication (made
// before the platform, or AttachToEventLoop after it).
class CAnsweringPlatform : public CRecordingPlatform {
public:
    explicit CAnsweringPlatform(AnswerPolicy policy = AnswerPolicy::DefaultButton, std::ostream* events = nullptr);
    ~CAnsweringPlatform() override;
    CAnsweringPlatform(const CAnsweringPlatform&) = delete;
    CAnsweringPlatform& operator=(const CAnsweringPlatform&) = delete;

    AnswerPolicy policy;
    std::ostream* events;
    // A subcommand's own answer to one message box (text, caption, type); nullopt leaves it to the policy.
    std::function<std::optional<int>(const CString&, const CString&, UINT)> answerOverride;
    // Runs on each modal dialog before it is answered (typing into it, as a user would).
    std::function<void(CDialog&)> dialogAction;
    // The command a modal dialog is ended with (IDOK or IDCANCEL).
    int dialogResult = IDOK;

    // What was shown, in order: "caption: text" of each dialog; the number of popup menus closed.
    std::vector<CString> dialogs;
    int menusClosed = 0;

    int MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) override;
    void MessageBeep(UINT type) override;
    BOOL ShellOpen(LPCTSTR path) override;
    BOOL StartProgram(LPCTSTR program, const std::vector<CString>& arguments) override;

    // One event line on the event stream.
    void Event(const std::string& line);
    // Starts closing dialogs and menus; done by the constructor when a QApplication exists already.
    void AttachToEventLoop();

private:
    class Closer;
    Closer* m_closer = nullptr;
};

// The text a dialog shows as its message: its message control (6087, as the message-toggle dialog has
// it), else its first static text that is not empty.
CString DialogMessageText(CDialog& dialog);

// ---- command registry --------------------------------------------------------------------------------------

class CProbe;

// The arguments after the subcommand word; options are taken out as they are read.
class CArgs {
public:
    explicit CArgs(std::vector<std::string> args) : m_args(std::move(args)) {}
    bool Flag(const char* name);
    // "--name VALUE" or "--name=VALUE"; a missing value is a usage error.
    std::optional<std::string> Value(const char* name);
    // "--name V1 [V2 ...]": the name and up to max following arguments that do not start with "--"; fewer than
    // min is a usage error. Empty when the option is absent.
    std::vector<std::string> Values(const char* name, size_t min, size_t max);
    // A whole number in [min, max]; anything else is a usage error.
    std::optional<long> Number(const char* name, long min, long max);
    // The arguments left; a usage error when any is left and allowed is false.
    std::vector<std::string> Rest();
    void Done();

private:
    std::vector<std::string> m_args;
};

using CommandHandler = int (*)(CProbe& probe, CArgs& args);

// A subcommand, registered by a static object of its file: CProbeCommand units("units", "usage...", &Run);
class CProbeCommand {
public:
    CProbeCommand(const char* name, const char* usage, CommandHandler handler);
    static const CProbeCommand* Find(const std::string& name);
    static std::vector<const CProbeCommand*> All();   // sorted by name

    const char* name;
    const char* usage;
    CommandHandler handler;
};

// ---- the session ---------------------------------------------------------------------------------------------

struct CommonOptions {
    CString release;                  // the release folder (with '/'); default the built demo release
    std::vector<CString> titles;      // BookCode values; empty: the default titles
    CString location;                 // a ZipCodePrefix; empty: national averages
    int wage = -1;                    // 0..3; -1: the program's choice
};

// Parses the common options in front of the subcommand word; returns the index of that word.
size_t ParseCommonOptions(const std::vector<std::string>& args, CommonOptions& options);

// One run of the probe: folders, the QApplication, the answering platform, the program started on the
// release with the titles, wage and location of the options.
class CProbe {
public:
    CProbe(int& argc, char** argv);
    ~CProbe();
    CProbe(const CProbe&) = delete;
    CProbe& operator=(const CProbe&) = delete;

    CommonOptions options;
    CAnsweringPlatform platform;
    std::ostream& out;

    // Starts the program (once): exit 1 when the release cannot be read, 2 for an unknown title, zip prefix
    // or wage type. Subcommands call it after reading their own options.
    void Start();

    CRuvokApp* App() const { return m_app.get(); }
    CMainFrame* Frame() const;
    CContentView* View() const;
    // Switches the mode as the mode bar does (hint 3).
    void SetMode(int mode);
    // Runs the program until it is idle: events processed, idle work done.
    void RunUntilIdle();

    // The folders in use (with '/').
    CString ConfigFolder() const { return m_config; }
    CString ProgramFolder() const { return m_home; }

private:
    void MakeFolders();
    void ApplyTitles();
    void ApplyLocation();

    std::unique_ptr<QApplication> m_qt;
    std::unique_ptr<CRuvokApp> m_app;
    CScopedPlatform* m_scoped = nullptr;
    std::vector<CString> m_removeAtExit;
    CString m_config, m_home;
};

// ---- grid TSV ------------------------------------------------------------------------------------------------

struct GridTsvOptions {
    long from = 1;          // first grid row
    long count = -1;        // rows; -1 all
    bool keys = false;      // leading "Row", "Record", "Line" columns
    long lineColumn = 0;    // the grid column of "Line" (the viewer's key column when 0)
    // The caption of a column from its painted header text (a header spanning columns shows under its
    // first); unset: the painted text.
    std::function<CString(long column, const CString& painted)> caption;
};

// The shown columns of a viewer's grid in grid order (hidden, width 0 and ticked-off columns left out).
std::vector<long> ShownColumns(CViewer& viewer);
// A header cell's text as painted (after the viewer's GetButtonCellStyle).
CString PaintedHeaderText(CViewer& viewer, long column);
// The caption line and one row's cells (display texts as the grid holds them).
std::vector<CString> HeaderCells(CViewer& viewer, const std::vector<long>& columns);
std::vector<CString> RowCells(CViewer& viewer, long row, const std::vector<long>& columns);
// Loads the rows first..last that are not loaded through the viewer's own data request.
void LoadRows(CViewer& viewer, long first, long last);
// Scrolls so that row `from` is the first scrolling row in view (1 leaves the grid at its start), runs
// until idle and writes the TSV.
void WriteGridTsv(CProbe& probe, CViewer& viewer, const GridTsvOptions& options);

// ---- the viewers' line forms ----------------------------------------------------------------------------------

// The grid form's options: --from ROW, --count N and --keys, in this order.
void ReadGridOptions(CArgs& args, GridTsvOptions& tsv);
// A usage error for a --division that is not two digits.
void CheckDivision(const std::optional<std::string>& division);

// The three forms of a viewer command: the grid as TSV, one line (--line KEY [--quantity Q]) or the navigation
// outline (--outline).
struct ViewerForms {
    bool outline = false;
    std::optional<std::string> division;   // --division DD, where the viewer takes one
    std::optional<std::string> line;
    std::optional<std::string> quantity;
    GridTsvOptions tsv;
    // The quantity typed for the line ("1.000" when none is given).
    CString Quantity() const { return CString(quantity ? quantity->c_str() : "1.000"); }
};
// Reads --outline, --division (when withDivision), --line and --quantity, then the grid's options, and ends
// the arguments; usage errors for --outline with --line, a quantity without a line and a malformed division.
ViewerForms ReadViewerForms(CArgs& args, bool withDivision);

CString WindowText(CWnd* window);
// The window exists and is not hidden.
bool IsShown(CWnd* window);
CString Number(long n);
// Picks the division's level-0 entry of the viewer's index outline, as a pick from the index menu does; a
// usage error when the outline has none.
void PickDivision(CProbe& probe, CViewer& viewer, const CString& division);
// The start of every --line form: FindLine(key, no field, TRUE, FALSE) as the window-title command runs it,
// the quantity typed into edit 6050 of the CostCalc bar, then running until idle; and its first key lines:
// "found" (the key column of the active row), "row" (active row and record), "captions" (1043 of the tool
// bar, 1044, 1045), "header" (the captions), "parent" (row 1, when asked), "cells" (the active row) and one
// "bar" line per linked control.
void GoToLine(CProbe& probe, CViewer& viewer, CWnd& costCalc, const CString& key, const CString& quantity);
void WriteLineKeys(CProbe& probe, CViewer& viewer, CWnd& toolBar, long keyColumn, const GridTsvOptions& tsv,
                   bool parent);

// ---- outlines ------------------------------------------------------------------------------------------------

// The caption line "Level Record Key Text Extra" (without Extra when extra is false), then one line per entry.
void WriteOutline(std::ostream& out, const CNavigationOutline& outline, bool extra);

}  // namespace probe
