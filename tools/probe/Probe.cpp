/*
 * Runs the real program without a screen or a person, for the subcommands that register themselves
 * here. ParseCommonOptions fills the session's options and CArgs hands the remaining words to a
 * subcommand, which then calls CProbe::Start to check the release, start the program and apply
 * titles and location. While it runs, the answering platform records message boxes, dialogs and
 * program starts and replies to them from its policy. Work in the program is event driven, so the
 * helpers call RunUntilIdle after an action and before reading results. Output goes out as escaped
 * TSV, and errors leave as a thrown Failure carrying the exit status.
 */
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/Paths.h"
#include "grid/GridControl.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "shell/RuvokApp.h"
#include "tables/TeskTable.h"
#include "viewer/MenuListDlg.h"
#include "viewer/NavigationOutline.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

namespace probe {

// Does not return, so callers need no else after it. The exception unwinds the stack, which lets a
// fully constructed CProbe shut the program down and remove its temporary folders.
void Fail(int status, const std::string& message) { throw Failure{status, message}; }

// ---- text ------------------------------------------------------------------------------------------------------

std::string Escape(const CString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()));
    // A raw tab or line break inside a cell would split the row, so they become two-character
    // codes. The backslash is doubled as well, which keeps a real tab apart from a typed backslash
    // and t.
    for (const char c : text.str()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

// An empty cell still gets its separator, so columns keep their positions: "a", "", "b" gives a,
// two tabs, b.
std::string TsvLine(const std::vector<CString>& cells)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) line += '\t';
        line += Escape(cells[i]);
    }
    return line;
}

// ---- answering platform ------------------------------------------------------------------------------------------

int AnswerFor(AnswerPolicy policy, UINT type)
{
    const UINT buttons = type & MB_TYPEMASK;
    const bool yesNo = buttons == MB_YESNO || buttons == MB_YESNOCANCEL;
    // The Yes and No policies apply just to boxes that have those buttons. Other boxes, and the
    // default-button policy, fall through to the box's own default button.
    if (yesNo && policy == AnswerPolicy::Yes) return IDYES;
    if (yesNo && policy == AnswerPolicy::No) return IDNO;
    const UINT def = type & MB_DEFMASK;
    const int index = def == MB_DEFBUTTON2 ? 1 : def == MB_DEFBUTTON3 ? 2 : 0;
    // The index is clamped to the buttons present: MB_OKCANCEL with MB_DEFBUTTON3 gives index 2,
    // min(2, 1) is 1, and the answer is IDCANCEL.
    auto pick = [index](std::initializer_list<int> choices) {
        const int n = static_cast<int>(choices.size());
        return *(choices.begin() + std::min(index, n - 1));
    };
    switch (buttons) {
    case MB_OKCANCEL: return pick({IDOK, IDCANCEL});
    case MB_ABORTRETRYIGNORE: return pick({IDABORT, IDRETRY, IDIGNORE});
    case MB_YESNOCANCEL: return pick({IDYES, IDNO, IDCANCEL});
    case MB_YESNO: return pick({IDYES, IDNO});
    case MB_RETRYCANCEL: return pick({IDRETRY, IDCANCEL});
    default: return IDOK;
    }
}

CString DialogMessageText(CDialog& dialog)
{
    // Control 6087 is preferred as the message. Without it the first label with a text is taken,
    // and a dialog with neither gives an empty string.
    if (CWnd* message = dialog.GetDlgItem(6087)) {
        CString text;
        message->GetWindowText(text);
        return text;
    }
    if (QWidget* w = dialog.GetSafeHwnd()) {
        for (QLabel* label : w->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) return CString(label->text().toUtf8().constData());
        }
    }
    return CString();
}

// Ends modal dialogs and closes popup menus once they show.
class CAnsweringPlatform::Closer : public QObject {
public:
    // Installed on the application object, the filter sees the events of every object in it, so
    // dialogs need no hook of their own. It returns false throughout and thus holds nothing back.
    explicit Closer(CAnsweringPlatform& owner) : m_owner(owner) { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        // The widget may be destroyed before the timer fires; the QPointer then turns null and the
        // callback does nothing.
        QPointer<QWidget> guard(widget);
        if (qobject_cast<QMenu*>(widget)) {
            // A zero timer postpones the close until control is back in an event loop, after the
            // Show event has been fully delivered, so that the menu is not closed in the middle of
            // being shown.
            QTimer::singleShot(0, widget, [this, guard] {
                if (!guard || !guard->isVisible()) return;
                ++m_owner.menusClosed;
                guard->close();
            });
            return false;
        }
        if (dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(widget)))
            QTimer::singleShot(0, widget, [this, guard] { Answer(guard); });
        return false;
    }

private:
    void Answer(const QPointer<QWidget>& widget)
    {
        if (!widget) return;
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(widget.data()));
        // Modeless windows are left open, since nothing waits on them and the commands work with
        // them.
        if (!dialog || !dialog->IsModal()) return;
        if (dynamic_cast<CMenuListDlg*>(dialog)) {
            // A list of menu entries: closed without a pick, like a popup menu.
            ++m_owner.menusClosed;
            dialog->EndDialog(IDCANCEL);
            return;
        }
        CString caption;
        dialog->GetWindowText(caption);
        const CString text = DialogMessageText(*dialog);
        // Caption and text are recorded before dialogAction runs, because the action may end the
        // dialog and take its controls along.
        m_owner.dialogs.push_back(caption + ": " + text);
        m_owner.Event("dialog " + Escape(caption) + ": " + Escape(text));
        if (m_owner.dialogAction) m_owner.dialogAction(*dialog);
        // The action may have ended or destroyed the dialog itself. The guarded widget is tested
        // first, as the plain dialog pointer says nothing about whether its window still exists.
        if (!widget || !dialog->IsModal() || !dialog->GetSafeHwnd() || dialog->HasEnded()) return;
        const int result = m_owner.dialogResult;
        // Sent as a click on the button with this id, so the dialog's own handler runs with its
        // checks and saving, which a direct EndDialog would skip.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(result, BN_CLICKED), 0);
        // A dialog that refused the command still ends, so that nothing waits for a person.
        if (widget && dialog->IsModal() && dialog->GetSafeHwnd()) dialog->EndDialog(result);
    }

    CAnsweringPlatform& m_owner;
};

CAnsweringPlatform::CAnsweringPlatform(AnswerPolicy answerPolicy, std::ostream* eventStream)
    : policy(answerPolicy), events(eventStream)
{
    // The same size as the screen that CProbe's constructor describes to Qt's offscreen platform;
    // the two have to be changed together.
    screen.width = 1280;
    screen.height = 800;
    AttachToEventLoop();
}

CAnsweringPlatform::~CAnsweringPlatform() { delete m_closer; }

void CAnsweringPlatform::AttachToEventLoop()
{
    // Called twice: from the constructor, where CProbe has no application object yet and nothing
    // happens, and again after QApplication exists. The m_closer test prevents a second filter,
    // which would answer dialogs twice.
    if (!m_closer && QCoreApplication::instance()) m_closer = new Closer(*this);
}

void CAnsweringPlatform::Event(const std::string& line)
{
    if (!events) return;
    *events << line << '\n';
    // Flushed line by line, so the events up to a crash or hang are still readable.
    events->flush();
}

int CAnsweringPlatform::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    const CString t(text), c(caption);
    int answer = AnswerFor(policy, type);
    // Answers rank from weakest to strongest: the policy, the override if it returns a value, then
    // the front of the queue. With policy Yes, an override of IDNO and a queued IDCANCEL, the
    // result is IDCANCEL. The override is called even when the queue decides.
    if (answerOverride) {
        if (const std::optional<int> own = answerOverride(t, c, type)) answer = *own;
    }
    if (!messageBoxAnswers.empty()) {
        answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
    }
    // The answer is stored with the text, so a command can later tell both what was asked and what
    // was replied.
    messageBoxes.push_back({t, c, type, answer});
    Event("message " + Escape(c) + ": " + Escape(t));
    return answer;
}

void CAnsweringPlatform::MessageBeep(UINT type)
{
    beeps.push_back(type);
    Event("beep");
}

BOOL CAnsweringPlatform::ShellOpen(LPCTSTR path)
{
    // Nothing is opened: the path is recorded, and the caller gets the preset result, so both
    // success and failure can be played.
    shellOpened.emplace_back(path);
    Event("open " + Escape(CString(path)));
    return shellOpenResult;
}

BOOL CAnsweringPlatform::StartProgram(LPCTSTR program, const std::vector<CString>& arguments)
{
    programsStarted.push_back({CString(program), arguments});
    std::string line = "start " + Escape(CString(program));
    for (const CString& a : arguments) line += " " + Escape(a);
    Event(line);
    return startProgramResult;
}

// ---- arguments ---------------------------------------------------------------------------------------------------

bool CArgs::Flag(const char* name)
{
    auto it = std::find(m_args.begin(), m_args.end(), name);
    if (it == m_args.end()) return false;
    // Removes one occurrence. A flag given twice leaves its second copy in the list, where Done
    // reports it.
    m_args.erase(it);
    return true;
}

std::optional<std::string> CArgs::Value(const char* name)
{
    // Accepts "--from 5" and "--from=5". In the first form the next word is the value whatever it
    // looks like, so "--line --keys" takes "--keys" as the line; in the second the value may be
    // empty.
    const std::string prefix = std::string(name) + "=";
    for (auto it = m_args.begin(); it != m_args.end(); ++it) {
        if (*it == name) {
            if (it + 1 == m_args.end()) Fail(kExitUsage, std::string(name) + " needs a value");
            // Copied before the erase, which invalidates the iterator and the strings it points
            // to.
            std::string value = *(it + 1);
            m_args.erase(it, it + 2);
            return value;
        }
        if (it->rfind(prefix, 0) == 0) {
            std::string value = it->substr(prefix.size());
            m_args.erase(it);
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> CArgs::Values(const char* name, size_t min, size_t max)
{
    std::vector<std::string> values;
    auto it = std::find(m_args.begin(), m_args.end(), name);
    if (it == m_args.end()) return values;
    // Words are taken up to max, the end or a word starting with "--". With max 2, "--open tips 3
    // x" yields tips and 3 and leaves x in the list. The "name=value" form is not recognised here.
    auto end = it + 1;
    while (end != m_args.end() && values.size() < max && end->rfind("--", 0) != 0) values.push_back(*end++);
    if (values.size() < min) Fail(kExitUsage, std::string(name) + " needs a value");
    m_args.erase(it, end);
    return values;
}

namespace {

std::optional<long> ParseWhole(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol is lenient, so each gap is closed: errno catches values too large for a long, *end
    // catches "12a" and a lone "-", and the isspace test catches the leading blanks it would skip.
    // A sign is accepted, and the callers check the range.
    if (errno != 0 || !end || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    return value;
}

}  // namespace

std::optional<long> CArgs::Number(const char* name, long min, long max)
{
    const std::optional<std::string> text = Value(name);
    if (!text) return std::nullopt;
    const std::optional<long> value = ParseWhole(*text);
    // Both limits are inclusive, and a text that is no number fails like one out of range. An
    // absent option returns nullopt, so the caller keeps its default.
    if (!value || *value < min || *value > max)
        Fail(kExitUsage, std::string(name) + ": not a number from " + std::to_string(min) + " to " + std::to_string(max) +
                             ": " + *text);
    return value;
}

std::vector<std::string> CArgs::Rest()
{
    std::vector<std::string> rest;
    // The swap leaves the list empty, so a later Done passes; options must be read before this
    // call.
    rest.swap(m_args);
    return rest;
}

void CArgs::Done()
{
    if (!m_args.empty()) Fail(kExitUsage, "unknown argument: " + m_args.front());
}

// ---- registry ------------------------------------------------------------------------------------------------------

namespace {

std::map<std::string, const CProbeCommand*>& Registry()
{
    // A function-local static is built on first use. The commands are globals of several source
    // files, whose order of construction is not fixed, so a plain global map might not exist yet
    // when the first one registers.
    static std::map<std::string, const CProbeCommand*> commands;
    return commands;
}

}  // namespace

CProbeCommand::CProbeCommand(const char* commandName, const char* commandUsage, CommandHandler commandHandler)
    : name(commandName), usage(commandUsage), handler(commandHandler)
{
    // Stores the address of the object, so a command must live as long as the registry is used, as
    // the namespace-level constants do. A second command of the same name would replace the first.
    Registry()[name] = this;
}

const CProbeCommand* CProbeCommand::Find(const std::string& commandName)
{
    auto it = Registry().find(commandName);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<const CProbeCommand*> CProbeCommand::All()
{
    std::vector<const CProbeCommand*> all;
    // The map is sorted by name, so the list does not depend on the order in which the commands
    // registered.
    for (const auto& [key, command] : Registry()) all.push_back(command);
    return all;
}

// ---- common options ------------------------------------------------------------------------------------------------

size_t ParseCommonOptions(const std::vector<std::string>& args, CommonOptions& options)
{
    // Stops at the first word that does not start with "-" and returns its index. For "--wage 2
    // units", value moves i to 1, the loop moves it to 2, "units" ends the loop, and 2 is
    // returned.
    size_t i = 0;
    // Takes the text after "=" or else the next word, in which case it advances i so that the loop
    // does not read the value as an option.
    auto value = [&](const std::string& option) -> std::string {
        const size_t eq = option.find('=');
        if (eq != std::string::npos) return option.substr(eq + 1);
        if (i + 1 >= args.size()) Fail(kExitUsage, option + " needs a value");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty() || a[0] != '-') break;
        const std::string name = a.substr(0, a.find('='));
        if (name == "--release") {
            options.release = AddTrailingSlash(CString(value(a).c_str()));
        } else if (name == "--titles") {
            // A repeated --titles replaces the earlier list instead of adding to it.
            options.titles.clear();
            std::string list = value(a);
            size_t start = 0;
            // The test is <= so that a trailing comma is seen: in "A,", start becomes 2, equal to
            // the size, the last code is empty, and the option is refused.
            while (start <= list.size()) {
                const size_t comma = list.find(',', start);
                const std::string code = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (code.empty()) Fail(kExitUsage, "--titles: an empty title code");
                options.titles.emplace_back(code.c_str());
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (name == "--location") {
            options.location = CString(value(a).c_str());
            if (options.location.IsEmpty()) Fail(kExitUsage, "--location needs a zip code prefix");
        } else if (name == "--wage") {
            const std::string text = value(a);
            const std::optional<long> wage = ParseWhole(text);
            if (!wage || *wage < 0 || *wage > 3) Fail(kExitUsage, "--wage: a wage type from 0 to 3, not " + text);
            options.wage = static_cast<int>(*wage);
        } else {
            Fail(kExitUsage, "unknown option: " + a);
        }
    }
    return i;
}

// ---- the session ---------------------------------------------------------------------------------------------------

namespace {

// A folder of its own under the system's temporary folder (with '/'), or empty.
CString MakeTempFolder(const char* what)
{
    std::string pattern = QDir::tempPath().toStdString() + "/tarvex-probe-" + what + "-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with its
    // own terminator. On failure the empty result is left for the caller to handle.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return CString();
    return AddTrailingSlash(CString(buffer.data()));
}

CString EnvFolder(const char* name)
{
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so an empty folder does not turn into "/"
    // or the current folder.
    return v && *v ? AddTrailingSlash(CString(v)) : CString();
}

// The texts of a record's first value per field name.
struct TableReader {
    CTeskTable table;
    CString Text(const char* field)
    {
        // An unknown field and a record without a value both give an empty string, so callers
        // compare texts without a check for missing fields.
        const int f = table.GetFieldIndex(field);
        const int pos = f < 0 ? -1 : table.GetValuePos(f);
        return pos < 0 ? CString() : CString(table.GetText(table.GetValueAt(pos)));
    }
};

}  // namespace

namespace {

// Qt's own diagnostics would mix with the event lines on standard error: only its fatal ones pass.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
}

}  // namespace

CProbe::CProbe(int& argc, char** argv) : platform(AnswerPolicy::DefaultButton, &std::cerr), out(std::cout)
{
    // Installed before QApplication is made, so messages from its start are held back too. Setting
    // the variable, to whatever value, keeps Qt's own output.
    if (!std::getenv("TARVEX_PROBE_QT_MESSAGES")) qInstallMessageHandler(&QuietQtMessages);
    MakeFolders();
    // The probe runs offscreen on a screen of 1280 by 800 whatever the caller's display is.
    const CString tmp = MakeTempFolder("screen");
    if (!tmp.IsEmpty()) {
        m_removeAtExit.push_back(tmp);
        std::ofstream json((tmp + "screen.json").str());
        json << R"({"screens": [{"name": "probe", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        json.close();
        // Qt reads the platform choice while QApplication is constructed, so the variable and the
        // closed, complete JSON file must both be there before that.
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + tmp + "screen.json").GetString());
        // Qt's runtime folder, made when none is set, goes with the others.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            QDir().mkpath(QString::fromUtf8((tmp + "runtime").GetString()));
            QFile::setPermissions(QString::fromUtf8((tmp + "runtime").GetString()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", (tmp + "runtime").GetString());
        }
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    m_qt = std::make_unique<QApplication>(argc, argv);
    // Windows open and close while a command runs, and Qt must not take the closing of the last
    // one as a wish to quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    AfxAddResourceFolder(GetResourceFolder());
    // The answering platform closes dialogs from the event loop, which exists now.
    platform.AttachToEventLoop();
    m_scoped = new CScopedPlatform(platform);
}

CProbe::~CProbe()
{
    if (m_app) {
        // The teardown order matters: main window, pending deletions, application object, then Qt,
        // since widgets must not outlive QApplication. The temporary folders go last, when the
        // program can no longer write to them.
        if (CWnd* main = m_app->m_pMainWnd; main && main->GetSafeHwnd()) main->DestroyWindow();
        // processEvents alone does not carry out deleteLater requests made outside an event loop,
        // so they are sent by hand. Several rounds are made because a deletion can post further
        // events.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        m_app->ExitInstance();
        m_app.reset();
    }
    SetAppProfile(nullptr);
    delete m_scoped;
    m_qt.reset();
    for (const CString& folder : m_removeAtExit) QDir(QString::fromUtf8(folder.GetString())).removeRecursively();
}

void CProbe::MakeFolders()
{
    // Folders named by the caller are used and left in place. Those made here are entered in
    // m_removeAtExit and published in the environment, where code that looks up the variables
    // finds the same folders.
    m_config = EnvFolder("TARVEX_CONFIG_DIR");
    m_home = EnvFolder("TARVEX_HOME");
    if (m_config.IsEmpty()) {
        m_config = MakeTempFolder("config");
        if (m_config.IsEmpty()) Fail(kExitBadInput, "cannot make a temporary folder");
        m_removeAtExit.push_back(m_config);
        setenv("TARVEX_CONFIG_DIR", m_config.GetString(), 1);
    }
    if (m_home.IsEmpty()) {
        m_home = MakeTempFolder("home");
        if (m_home.IsEmpty()) Fail(kExitBadInput, "cannot make a temporary folder");
        m_removeAtExit.push_back(m_home);
        setenv("TARVEX_HOME", m_home.GetString(), 1);
    }
}

// Null until Start has created the application; View passes that on, so callers outside a started
// session have to expect null.
CMainFrame* CProbe::Frame() const { return m_app ? dynamic_cast<CMainFrame*>(m_app->m_pMainWnd) : nullptr; }

CContentView* CProbe::View() const
{
    CMainFrame* frame = Frame();
    return frame ? frame->GetContentView() : nullptr;
}

void CProbe::Start()
{
    // A second call does nothing, so options changed after the first start have no effect.
    if (m_app) return;
    if (options.release.IsEmpty()) options.release = GetExecutableFolder() + "../share/tarvex/CostDemo/";
    // A relative folder on the command line is the caller's, not the program folder's.
    options.release = CString(QDir::current().absoluteFilePath(QString::fromUtf8(options.release.GetString())).toUtf8().constData());
    options.release = ResolvePath(options.release);
    // cleanPath resolves ".." parts but also drops the trailing slash, which is put back because
    // file names are appended directly to this folder.
    options.release = AddTrailingSlash(CString(QDir::cleanPath(QString::fromUtf8(options.release.GetString())).toUtf8().constData()));
    if (!FileExists(options.release + "CostData.ID"))
        Fail(kExitBadInput, "not a release (no CostData.ID): " + options.release.str());
    // Opened and closed just to learn that the table can be read, so a damaged release fails with
    // a clear message before the program starts.
    TableReader books;
    if (!books.table.Open((options.release + "BookCode.tsk").str()))
        Fail(kExitBadInput, "cannot read " + (options.release + "BookCode.tsk").str());
    books.table.Close();

    // The profile and its CostData path must be in place before InitInstance, which starts the
    // program on this release.
    SetAppProfile(GetDefaultAppProfilePath());
    AppWriteProfileString("Paths", "CostData", options.release);
    m_app = std::make_unique<CRuvokApp>();
    m_app->m_argv = {"--no-splash"};
    if (!m_app->InitInstance() || !View()) Fail(kExitBadInput, "the program did not start on " + options.release.str());
    // The start-up work has to settle before titles and location are applied, as both act on the
    // view.
    RunUntilIdle();
    ApplyTitles();
    ApplyLocation();
    RunUntilIdle();
}

void CProbe::ApplyTitles()
{
    TableReader books;
    if (!books.table.Open((theSettings.m_strDataFolder + "BookCode.tsk").str()))
        Fail(kExitBadInput, "cannot read BookCode.tsk of " + theSettings.m_strDataFolder.str());
    struct Title {
        int record;
        CString book, security, group, dataSource, other;
    };
    std::vector<Title> titles;
    CString firstGroup;
    for (int n = 0; n < books.table.GetRecordCount(); ++n) {
        if (!books.table.LoadRecord(n)) continue;
        Title t{n, books.Text("BookCode"), books.Text("SecurityCode"), books.Text("Group"), books.Text("DataSource"),
                books.Text("OtherDataSource")};
        // The group of record 0 defines the default choice: without --titles, the titles of that
        // group are opened, apart from book "00".
        if (n == 0) firstGroup = t.group;
        titles.push_back(t);
    }
    books.table.Close();

    // Holds pointers into titles, so that vector must not grow from here on.
    std::vector<const Title*> chosen;
    if (options.titles.empty()) {
        for (const Title& t : titles)
            if (t.book != "00" && t.group == firstGroup) chosen.push_back(&t);
    } else {
        for (const CString& code : options.titles) {
            // Book "00" is excluded here too, so asking for it is reported as an unknown code.
            auto it = std::find_if(titles.begin(), titles.end(), [&](const Title& t) { return t.book == code && t.book != "00"; });
            if (it == titles.end()) Fail(kExitUsage, "unknown title code: " + code.str());
            chosen.push_back(&*it);
        }
    }
    // The records in table order, as the program reads them.
    std::sort(chosen.begin(), chosen.end(), [](const Title* a, const Title* b) { return a->record < b->record; });
    // Sorting put equal pointers side by side, so a code given twice in --titles is dropped here
    // and adds one letter, not two.
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    CStringArray codes;
    CString letters;
    for (const Title* t : chosen) {
        codes.Add(t->security);
        // The letter comes from the record number in the table, not the position in the choice:
        // records 0 and 3 give "AD". The hash below is made from these letters, so their order
        // counts.
        letters += static_cast<char>('A' + t->record);
    }
    if (options.wage >= 0) {
        const int mask = chosen.empty() ? 0 : std::atoi(chosen.front()->other);
        // OtherDataSource is read as a bit mask of wage types. With mask 5, wage 2 tests 1 << 2 =
        // 4 and passes, while wage 1 tests 2 and is refused. Just the first chosen title decides,
        // and an empty choice has mask 0.
        if (!(mask & (1 << options.wage)))
            Fail(kExitUsage, "--wage " + std::to_string(options.wage) + ": not a wage type of the first title");
        CString key;
        // The setting's name contains the hash of the title letters, so the wage type is kept per
        // combination of titles.
        key.Format("Wage Rate for %u", static_cast<unsigned>(HashTitleMix(letters)));
        CString value;
        value.Format("%d", options.wage);
        WriteIniString("Settings", key, value, theSettings.m_strProjectConfigFile);
    }
    View()->WriteOpenTitleCodes(codes);
    // Comes last, when the wage setting and the open title codes are written, so the refresh works
    // from the new choice.
    View()->RefreshTitles();
}

void CProbe::ApplyLocation()
{
    if (options.location.IsEmpty()) return;
    TableReader places;
    if (!places.table.Open((theSettings.m_strDataFolder + "location.tsk").str()))
        Fail(kExitBadInput, "cannot read location.tsk of " + theSettings.m_strDataFolder.str());
    for (int n = 0; n < places.table.GetRecordCount(); ++n) {
        // The prefix is compared as text, so "10" does not find "010". The first matching record
        // is used, and unreadable records are skipped.
        if (!places.table.LoadRecord(n) || places.Text("ZipCodePrefix") != options.location) continue;
        // Area and city are copied while the record is loaded, because the table is closed before
        // SetLocation is called.
        const CString area = places.Text("Area");
        const CString city = places.Text("City");
        places.table.Close();
        View()->SetLocation(options.location, area, city);
        return;
    }
    Fail(kExitUsage, "--location: no location with zip code prefix " + options.location.str());
}

void CProbe::SetMode(int mode)
{
    if (CMainFrame* frame = Frame()) frame->SetViewerMode(static_cast<UINT>(mode));
    RunUntilIdle();
}

// Alternates between events and idle work until neither has more to do. It does not wait, so a
// timer due later is not covered. Both loops are bounded, which lets a window that keeps posting
// events end the call instead of hanging it.
void CProbe::RunUntilIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    LONG count = 0;
    for (int round = 0; round < 200000; ++round) {
        bool busy = false;
        for (int i = 0; i < 1000 && dispatcher && dispatcher->processEvents(QEventLoop::AllEvents); ++i) busy = true;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (busy) {
            // New events restart the idle count, so OnIdle begins again from its first step after
            // activity. It is then called with 0, 1, 2 and so on until it reports that it needs no
            // more time, or straight away ends when no application exists.
            count = 0;
            continue;
        }
        if (!m_app || !m_app->OnIdle(count++)) break;
    }
}

// ---- grid TSV ------------------------------------------------------------------------------------------------------

std::vector<long> ShownColumns(CViewer& viewer)
{
    std::vector<long> columns;
    CSpreadSheet* grid = viewer.m_pGrid;
    if (!viewer.HasGrid()) return columns;
    const long n = grid->GetMaxCols();
    for (long c = 1; c <= n; ++c) {
        // GetColHidden reads the current cell's column, so single-cell mode and a position in
        // header row 0 are set for each column first. A column of width 0 is treated like a hidden
        // one.
        grid->SetBlockMode(FALSE);
        grid->SetCol(c);
        grid->SetRow(0);
        if (grid->GetColHidden() || grid->GetColWidth(c) <= 0) continue;
        columns.push_back(c);
    }
    return columns;
}

CString PaintedHeaderText(CViewer& viewer, long column)
{
    // Starts with the stored text and lets the viewer replace it through the pointer, as it does
    // when painting the header. The other variables are there because the call takes their
    // addresses; their results are dropped.
    CString text = viewer.GetCellText(column, 0);
    RECT rect{};
    COLORREF back = 0, frame = 0, textColor = 0;
    int inset = 3, pressShift = 2;
    CString fontName;
    float fontSize = 10;
    BOOL bold = FALSE;
    UINT flags = 0;
    viewer.GetButtonCellStyle(column, nullptr, &text, &rect, &back, &frame, &inset, &pressShift, &textColor, &fontName,
                              &fontSize, &bold, &flags);
    return text;
}

std::vector<CString> HeaderCells(CViewer& viewer, const std::vector<long>& columns)
{
    std::vector<CString> cells;
    for (long c : columns) cells.push_back(PaintedHeaderText(viewer, c));
    return cells;
}

std::vector<CString> RowCells(CViewer& viewer, long row, const std::vector<long>& columns)
{
    std::vector<CString> cells;
    for (long c : columns) cells.push_back(viewer.GetCellText(c, row));
    // Reads what the grid holds at the moment, so rows that are fetched on demand must have gone
    // through LoadRows first.
    return cells;
}

void LoadRows(CViewer& viewer, long first, long last)
{
    if (!viewer.HasGrid()) return;
    CSpreadSheet* grid = viewer.m_pGrid;
    // At least 1, or the batch loop could not make sense of a control that reports 0.
    const long atOnce = std::max(1L, grid->GetControl()->GetVirtualRowsAtOnce());
    for (long r = std::max(first, 1L); r <= last;) {
        // The parent-line row is the viewer's own: its data request does not write it.
        if (grid->GetRowData(r) != 0 || (r == 1 && viewer.m_bParentLineRow)) {
            ++r;
            continue;
        }
        // Extends the request over neighbouring unloaded rows up to the batch size. For rows 1 to
        // 10, a batch of 4 and nothing loaded, the requests are 1-4, 5-8 and 9-10; a loaded row
        // ends a batch early.
        long end = r;
        while (end < last && end - r + 1 < atOnce && grid->GetRowData(end + 1) == 0) ++end;
        long loaded = 0;
        BOOL atTop = FALSE, atBottom = FALSE;
        viewer.OnGridQueryData(r, end - r + 1, &loaded, 0, &atTop, &atBottom);
        // Moves past the whole batch whatever the viewer delivered, so the loop ends even when a
        // request loads nothing.
        r = end + 1;
    }
}

void WriteGridTsv(CProbe& probe, CViewer& viewer, const GridTsvOptions& options)
{
    if (!viewer.HasGrid()) Fail(kExitBadInput, "the viewer has no grid");
    CSpreadSheet* grid = viewer.m_pGrid;
    const long rows = grid->GetMaxRows();
    const long from = std::max(1L, options.from);
    if (from > 1 && from <= rows) {
        // Brings the first wanted row to the top and lets the viewer react before columns and
        // cells are read. A start beyond the last row is not scrolled to and yields the header
        // alone.
        grid->GetControl()->SetTopRow(from);
        probe.RunUntilIdle();
    }
    const long lineColumn = options.lineColumn > 0 ? options.lineColumn : viewer.m_nKeyColumn;
    const std::vector<long> columns = ShownColumns(viewer);

    std::vector<CString> caption;
    if (options.keys) caption = {"Row", "Record", "Line"};
    const std::vector<CString> headers = HeaderCells(viewer, columns);
    for (size_t i = 0; i < columns.size(); ++i)
        caption.push_back(options.caption ? options.caption(columns[i], headers[i]) : headers[i]);
    probe.out << TsvLine(caption) << '\n';

    // The range is inclusive: from 5 with count 3 ends at 7, cut off at the last row. Count 0
    // gives 4, below the start, so just the header is printed; a negative count means up to the
    // end.
    const long last = options.count < 0 ? rows : std::min(rows, from + options.count - 1);
    // Half of what the control keeps in memory, at least 1, so that a chunk is still held when its
    // cells are read. With 100 rows in memory and 120 to print, the chunks are 1-50, 51-100 and
    // 101-120.
    const long chunk = std::max(1L, grid->GetControl()->GetVirtualRowsInMemory() / 2);
    for (long start = from; start <= last; start += chunk) {
        const long end = std::min(last, start + chunk - 1);
        LoadRows(viewer, start, end);
        for (long r = start; r <= end; ++r) {
            std::vector<CString> cells;
            if (options.keys) {
                CString row, record;
                row.Format("%ld", r);
                record.Format("%ld", viewer.RecordOfRow(r));
                cells = {row, record, viewer.GetCellText(lineColumn, r)};
            }
            for (const CString& c : RowCells(viewer, r, columns)) cells.push_back(c);
            probe.out << TsvLine(cells) << '\n';
        }
    }
    probe.out.flush();
}

// ---- the viewers' line forms ----------------------------------------------------------------------------------------

void ReadGridOptions(CArgs& args, GridTsvOptions& tsv)
{
    // An absent option leaves the caller's value in tsv untouched. Count may be 0, which asks for
    // the header alone.
    if (const auto from = args.Number("--from", 1, 100000000)) tsv.from = *from;
    if (const auto count = args.Number("--count", 0, 100000000)) tsv.count = *count;
    tsv.keys = args.Flag("--keys");
}

void CheckDivision(const std::optional<std::string>& division)
{
    // The length is tested as well as the digits, so "03" passes and "3" fails; no division at all
    // is accepted.
    if (division && (division->size() != 2 || division->find_first_not_of("0123456789") != std::string::npos))
        Fail(kExitUsage, "--division: two digits, not " + *division);
}

ViewerForms ReadViewerForms(CArgs& args, bool withDivision)
{
    ViewerForms forms;
    forms.outline = args.Flag("--outline");
    // When withDivision is false the option is not taken out of the list, and Done then reports it
    // as unknown.
    if (withDivision) forms.division = args.Value("--division");
    forms.line = args.Value("--line");
    forms.quantity = args.Value("--quantity");
    ReadGridOptions(args, forms.tsv);
    args.Done();
    if (forms.outline && forms.line) Fail(kExitUsage, "--outline and --line exclude each other");
    if (forms.quantity && !forms.line) Fail(kExitUsage, "--quantity goes with --line");
    CheckDivision(forms.division);
    return forms;
}

CString WindowText(CWnd* window)
{
    CString text;
    if (window && window->GetSafeHwnd()) window->GetWindowText(text);
    return text;
}

// Uses isHidden and not isVisible: a control that was not hidden itself counts as shown even if a
// window around it is not on the screen.
bool IsShown(CWnd* window) { return window && window->GetSafeHwnd() && !window->GetSafeHwnd()->isHidden(); }

CString Number(long n)
{
    CString s;
    s.Format("%ld", n);
    return s;
}

void PickDivision(CProbe& probe, CViewer& viewer, const CString& division)
{
    const CNavigationOutline& outline = viewer.m_indexOutline;
    for (int i = 0; i < outline.GetCount(); ++i) {
        // Divisions are the entries of level 0; a deeper entry with the same key is passed over.
        if (outline.GetLevel(i) != 0 || outline.GetKey(i) != division) continue;
        viewer.m_nPaneMode = 0;
        // The command number is built from the position in the whole outline, not from a count of
        // divisions. The pane mode is set first so that the pick is taken as one in the index
        // outline.
        viewer.OnNavigationPick(kOutlineFirstCommand + static_cast<UINT>(i));
        probe.RunUntilIdle();
        return;
    }
    Fail(kExitUsage, "--division: no division " + division.str() + " in the navigation outline");
}

void GoToLine(CProbe& probe, CViewer& viewer, CWnd& costCalc, const CString& key, const CString& quantity)
{
    viewer.FindLine(key, nullptr, TRUE, FALSE);
    probe.RunUntilIdle();
    // The quantity is entered after the search has settled, so it applies to the line just found;
    // the second idle run lets the calculated texts follow. A missing edit is passed over.
    if (CWnd* edit = costCalc.GetDlgItem(6050)) edit->SetWindowText(quantity);
    probe.RunUntilIdle();
}

void WriteLineKeys(CProbe& probe, CViewer& viewer, CWnd& toolBar, long keyColumn, const GridTsvOptions& tsv,
                   bool parent)
{
    std::ostream& out = probe.out;
    // Works on the active row, so GoToLine or another move has to come first. The caller names the
    // key column, because viewers keep the key in different places.
    const long row = viewer.m_pGrid->GetActiveRow();
    out << TsvLine({"found", viewer.GetCellText(keyColumn, row)}) << '\n';
    out << TsvLine({"row", Number(row), Number(viewer.RecordOfRow(row))}) << '\n';
    out << TsvLine({"captions", WindowText(toolBar.GetDlgItem(1043)), WindowText(&viewer.m_titleLabel),
                    WindowText(&viewer.m_statusLabel)})
        << '\n';
    const std::vector<long> columns = ShownColumns(viewer);
    std::vector<CString> header = HeaderCells(viewer, columns);
    if (tsv.caption)
        for (size_t i = 0; i < columns.size(); ++i) header[i] = tsv.caption(columns[i], header[i]);
    out << "header\t" << TsvLine(header) << '\n';
    // Row 1 is written as the parent line, so parent may be true just for a viewer whose first row
    // has that role.
    if (parent) out << "parent\t" << TsvLine(RowCells(viewer, 1, columns)) << '\n';
    out << "cells\t" << TsvLine(RowCells(viewer, row, columns)) << '\n';
    for (int i = 0; i < viewer.m_linkControlIds.GetSize(); ++i)
        out << TsvLine({"bar", Number(viewer.m_linkControlIds[i]), viewer.GetLinkedControlText(i)}) << '\n';
}

// ---- outlines ------------------------------------------------------------------------------------------------------

void WriteOutline(std::ostream& out, const CNavigationOutline& outline, bool extra)
{
    out << (extra ? "Level\tRecord\tKey\tText\tExtra\n" : "Level\tRecord\tKey\tText\n");
    for (int i = 0; i < outline.GetCount(); ++i) {
        CString level, record, more;
        level.Format("%u", static_cast<unsigned>(outline.GetLevel(i)));
        record.Format("%ld", outline.GetRecord(i));
        std::vector<CString> cells = {level, record, outline.GetKey(i), outline.GetText(i)};
        // The header was chosen by the same flag, so the fifth cell and its caption appear
        // together.
        if (extra) {
            more.Format("%ld", outline.GetExtra(i));
            cells.push_back(more);
        }
        out << TsvLine(cells) << '\n';
    }
    out.flush();
}

}  // namespace probe
