// The platform services over Qt: the GUI half of CPlatform; the rest is CDefaultPlatform's.
#include "framework/WinApp.h"
#include "framework/core/Paths.h"
#include "framework/detail/Hook.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>

#ifdef TARVEX_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

using namespace fw::detail;

namespace {

// qobject_cast gives null both when no application object exists and when the program runs on a
// plain QCoreApplication, so callers can test this before they create a widget.
bool HaveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// How long a WAVE image plays: its data chunk over the byte rate of its format chunk; 1000 ms when the
// image does not say.
int WaveDurationMs(const void* wave, size_t size)
{
    // The cast reads nothing, so it may stand before the null check; u32 is first called once the
    // header test has passed.
    const auto* b = static_cast<const unsigned char*>(wave);
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
               (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    };
    // Twelve bytes hold "RIFF", the length and "WAVE"; the size test comes first so that the
    // second memcmp stays inside the image.
    if (!wave || size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return 1000;
    std::uint32_t byteRate = 0, dataSize = 0;
    // Steps from chunk to chunk: a four-byte name, a little-endian length, then the body. The loop
    // needs eight readable bytes for each chunk header.
    for (size_t at = 12; at + 8 <= size;) {
        const std::uint32_t length = u32(at + 4);
        // The byte rate lies 8 bytes into the format chunk's body, at offsets 16 to 19 from the
        // chunk's start, hence the check that at + 20 fits.
        if (std::memcmp(b + at, "fmt ", 4) == 0 && length >= 12 && at + 20 <= size) byteRate = u32(at + 16);
        // Taken before the length check below, so a data chunk cut short at the end of the image
        // still counts with its declared length.
        if (std::memcmp(b + at, "data", 4) == 0) dataSize = length;
        // A body that runs past the image ends the walk. The subtraction can't wrap, because the
        // loop condition holds at + 8 <= size, and the bound keeps the step below from
        // overshooting by more than the pad byte.
        if (length > size - at - 8) break;
        // Chunk bodies are padded to an even length: a 5-byte body moves at by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    if (byteRate == 0 || dataSize == 0) return 1000;
    // With 176400 data bytes at 88200 bytes per second this gives 2000 ms. The product is taken in
    // 64 bits, as a 32-bit one would overflow above about 4 MB of data, and the result is capped
    // at one minute.
    return static_cast<int>(std::min<std::uint64_t>(std::uint64_t{dataSize} * 1000 / byteRate, 60000));
}

// The active modal widget goes first, so a dialog opened from another dialog belongs to that one
// and not to a window it blocks. A null result gives a dialog without a parent.
QWidget* DialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && main->m_hWnd->isVisible()) return main->m_hWnd;
    return nullptr;
}

// "Text (*.txt)|*.txt|All|*.*||" -> "Text (*.txt);;All (*.*)"
QString QtFilter(const CString& filter)
{
    const QStringList parts = QString::fromUtf8(filter.GetString()).split(QLatin1Char('|'));
    QStringList out;
    // Labels and patterns come in pairs; a last label without a pattern is dropped, and the empty
    // part made by the closing "||" ends the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses, separated by spaces: "Images|*.bmp;*.png"
        // becomes "Images (*.bmp *.png)". A label that already has a parenthesis is passed on
        // unchanged and its separate pattern part is not used.
        out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : QString(parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')')));
    }
    return out.join(QLatin1String(";;"));
}

#ifdef TARVEX_HAVE_XCB
// Waits for the server's reply. The 0 (only_if_exists) lets the server create an unknown atom, so
// XCB_ATOM_NONE comes back only when the request fails. The reply is malloc memory that the caller
// must free.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(r);
    return a;
}

// Tries the UTF-8 _NET_WM_NAME first and the older WM_NAME when that is missing or empty. A window
// that has gone in the meantime yields an error instead of a reply, which ends as an empty title.
QString WindowTitle(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netName, xcb_atom_t utf8)
{
    auto get = [&](xcb_atom_t prop, xcb_atom_t type) -> QString {
        // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes of title.
        xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), nullptr);
        QString s;
        if (r && xcb_get_property_value_length(r) > 0)
            s = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return s;
    };
    QString t = netName != XCB_ATOM_NONE ? get(netName, utf8) : QString();
    if (t.isEmpty()) t = get(XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return t;
}
#endif

}  // namespace

// Holds no data of its own: calls ask Qt or the X server afresh. Without a QApplication,
// MessageBox and ShellOpen go to the base class, while FileDialog answers as if it had been
// cancelled.
class CQtPlatform : public CDefaultPlatform {
public:
    // Turns the MB_ flags into a list of choices, adds one button for each in the same order, and
    // maps the clicked button back to its id by index. The two vectors must therefore stay
    // parallel.
    int MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) override
    {
        if (!HaveGui()) return CDefaultPlatform::MessageBox(text, caption, type);
        QMessageBox box(DialogParent());
        box.setWindowTitle(QString::fromUtf8(caption ? caption : ""));
        box.setText(QString::fromUtf8(text ? text : ""));
        switch (type & MB_ICONMASK) {
        case static_cast<UINT>(MB_ICONHAND): box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct Choice {
            int id;
            const char* label;
            QMessageBox::ButtonRole role;
        };
        std::vector<Choice> choices;
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: choices = {{IDOK, "OK", QMessageBox::AcceptRole}, {IDCANCEL, "Cancel", QMessageBox::RejectRole}}; break;
        case MB_YESNO: choices = {{IDYES, "&Yes", QMessageBox::YesRole}, {IDNO, "&No", QMessageBox::NoRole}}; break;
        case MB_YESNOCANCEL:
            choices = {{IDYES, "&Yes", QMessageBox::YesRole}, {IDNO, "&No", QMessageBox::NoRole}, {IDCANCEL, "Cancel", QMessageBox::RejectRole}};
            break;
        case MB_RETRYCANCEL: choices = {{IDRETRY, "&Retry", QMessageBox::AcceptRole}, {IDCANCEL, "Cancel", QMessageBox::RejectRole}}; break;
        case MB_ABORTRETRYIGNORE:
            choices = {{IDABORT, "&Abort", QMessageBox::RejectRole}, {IDRETRY, "&Retry", QMessageBox::AcceptRole}, {IDIGNORE, "&Ignore", QMessageBox::AcceptRole}};
            break;
        default: choices = {{IDOK, "OK", QMessageBox::AcceptRole}}; break;
        }
        std::vector<QPushButton*> buttons;
        for (const Choice& c : choices) buttons.push_back(box.addButton(QString::fromUtf8(c.label), c.role));
        // The default button's number sits in bits 8 and up: MB_DEFBUTTON2 is 0x100 and gives
        // index 1. An index past the last choice, such as 2 with MB_YESNO, falls back to the first
        // button.
        const size_t def = ((type & MB_DEFMASK) >> 8) < choices.size() ? (type & MB_DEFMASK) >> 8 : 0;
        box.setDefaultButton(buttons[def]);
        // Escape and the window's close button pick the last choice: Cancel where MB_OKCANCEL or
        // MB_YESNOCANCEL offer it, No for MB_YESNO, OK when it stands alone. Each case above fills
        // at least one choice, so back() has an element.
        box.setEscapeButton(buttons.back());
        {
            // The scope covers exec() alone, so it has ended by the time the answer is worked out.
            ModalScope modal;
            box.exec();
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i]) return choices[i].id;
        // Reached when the box ended without a click on one of the buttons added above.
        return CancelAnswerFor(type);
    }

    void MessageBeep(UINT) override
    {
        if (HaveGui()) QApplication::beep();
    }

    // Writes the image to a temporary file and runs the first command-line player found on it,
    // blocking until the player ends. TRUE needs a normal exit with code 0. No GUI is needed.
    BOOL PlaySound(const void* wave, size_t size) override
    {
        if (!wave || size < 12) return FALSE;
        QString player;
        for (const char* name : {"paplay", "pw-play", "aplay"}) {
            player = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!player.isEmpty()) break;
        }
        if (player.isEmpty()) return FALSE;
        // The X's are replaced to make a unique name. The file is removed when this object goes
        // out of scope, so the function must not return while the player still needs it.
        QTemporaryFile file(QDir::tempPath() + QLatin1String("/tarvex-XXXXXX.wav"));
        // A short write, for instance on a full disk, counts as failure, so no truncated sound is
        // played.
        if (!file.open() || file.write(static_cast<const char*>(wave), static_cast<qint64>(size)) != static_cast<qint64>(size))
            return FALSE;
        // The file stays open here while the player reads it by name; without the flush, bytes
        // still in the buffer would be missing from what it reads.
        file.flush();
        QProcess process;
        QStringList args;
        if (player.endsWith(QLatin1String("aplay"))) args << QStringLiteral("-q");
        args << file.fileName();
        process.start(player, args);
        if (!process.waitForStarted(2000)) return FALSE;
        // A player that hangs (a sound server that does not answer) holds the program no longer than the
        // sound lasts and one second more.
        if (!process.waitForFinished(WaveDurationMs(wave, size) + 1000)) {
            // The second wait collects the killed process before the QProcess and the temporary
            // file are destroyed.
            process.kill();
            process.waitForFinished(1000);
            return FALSE;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // TRUE means that the desktop accepted the request, not that the file's program has opened it.
    BOOL ShellOpen(LPCTSTR path) override
    {
        if (!path || !*path) return FALSE;
        if (!HaveGui()) return CDefaultPlatform::ShellOpen(path);
        // Always a file: a name that looks like an address ("a://b") is still the file of that name.
        const QString p = QFileInfo(QString::fromUtf8(ResolvePath(path).GetString())).absoluteFilePath();
        return QDesktopServices::openUrl(QUrl::fromLocalFile(p));
    }

    // Returns the chosen path in UTF-8. An empty string stands for a cancelled dialog as well as
    // for a missing GUI.
    CString FileDialog(const CFileDialogRequest& request) override
    {
        if (!HaveGui()) return CString();
        QFileDialog dialog(DialogParent(), QString::fromUtf8(request.title.GetString()));
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const QString filter = QtFilter(request.filter);
        if (!filter.isEmpty()) dialog.setNameFilter(filter);
        // Qt adds this suffix to a typed name that has none.
        if (!request.defaultExt.IsEmpty()) dialog.setDefaultSuffix(QString::fromUtf8(request.defaultExt.GetString()));
        if (!request.initialName.IsEmpty()) dialog.selectFile(QString::fromUtf8(request.initialName.GetString()));
        constexpr DWORD kOverwritePrompt = 0x00000002;
        // Qt asks before overwriting unless told otherwise, so the question is switched off when a
        // save request comes without the flag.
        if (!request.open && !(request.flags & kOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        int rc = 0;
        {
            ModalScope modal;
            rc = dialog.exec();
        }
        if (rc != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
        return CString(dialog.selectedFiles().front().toUtf8().toStdString());
    }

    // Asks for names only; GetPrinterInfos goes through the full printer objects because it needs
    // the location too.
    std::vector<CString> GetPrinters() override
    {
        std::vector<CString> out;
        for (const QString& name : QPrinterInfo::availablePrinterNames()) out.emplace_back(name.toUtf8().toStdString());
        return out;
    }

    CString GetDefaultPrinter() override { return CString(QPrinterInfo::defaultPrinterName().toUtf8().toStdString()); }

    std::vector<CPrinterInfo> GetPrinterInfos() override
    {
        std::vector<CPrinterInfo> out;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            out.push_back({CString(info.printerName().toUtf8().toStdString()), CString(info.location().toUtf8().toStdString())});
        return out;
    }

    // Lists the titles of other programs' windows, topmost first, from the list the window manager
    // keeps on each root window. The result is empty in builds without XCB and on platforms other
    // than xcb.
    std::vector<CString> GetTopLevelWindowTitles() override
    {
        std::vector<CString> titles;
#ifdef TARVEX_HAVE_XCB
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return titles;
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        // xcb_connect reports failure through the error state of the connection it returns, and
        // such a connection still has to be disconnected.
        if (!c || xcb_connection_has_error(c)) {
            if (c) xcb_disconnect(c);
            return titles;
        }
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        std::set<xcb_window_t> own;
        // winId() would create a native window for a widget that has none yet; testing the
        // attribute first avoids that side effect.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_WState_Created)) own.insert(static_cast<xcb_window_t>(w->winId()));
        const xcb_atom_t stacking = Atom(c, "_NET_CLIENT_LIST_STACKING");
        const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
        const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
        for (; it.rem; xcb_screen_next(&it)) {
            // Reads up to 4096 window ids, as the length counts 32-bit units. The value length
            // below is in bytes, so 12 bytes make 3 windows.
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c, xcb_get_property(c, 0, it.data->root, stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr);
            if (!r) continue;
            const int n = xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_window_t));
            const auto* wins = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
            for (int i = n - 1; i >= 0; --i) {   // top of the stacking order first
                if (own.count(wins[i])) continue;
                const QString t = WindowTitle(c, wins[i], netName, utf8);
                if (!t.isEmpty()) titles.emplace_back(t.toUtf8().toStdString());
            }
            free(r);
        }
        xcb_disconnect(c);
#endif
        return titles;
    }

    POINT GetCursorPos() override
    {
        if (!HaveGui()) return POINT{};
        const QPoint p = QCursor::pos();
        return POINT{p.x(), p.y()};
    }

    // Answers for Shift, Ctrl, Alt and the left and right mouse buttons; other keys read as up.
    SHORT GetKeyState(int virtualKey) override
    {
        if (!HaveGui()) return 0;
        // Asks the window system for the keys held right now, whereas mouseButtons() follows the
        // events Qt has processed so far.
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        bool down = false;
        switch (virtualKey) {
        case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
        case VK_CONTROL: down = mods & Qt::ControlModifier; break;
        case VK_MENU: down = mods & Qt::AltModifier; break;
        case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
        case VK_RBUTTON: down = buttons & Qt::RightButton; break;
        default: break;
        }
        // As a SHORT this is -32767, so callers see a held key with a test for < 0 as well as with
        // & 0x8000.
        return down ? static_cast<SHORT>(0x8000 | 1) : 0;
    }

    SHORT GetAsyncKeyState(int virtualKey) override
    {
#ifdef TARVEX_HAVE_XCB
        // Asking the X server directly sees Escape even while a long operation keeps Qt from
        // processing events. Each such call opens and closes its own connection.
        if (virtualKey == VK_ESCAPE && HaveGui() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            // the Escape key's code on evdev keyboards
            constexpr int kEscapeKeycode = 9;
            xcb_connection_t* c = xcb_connect(nullptr, nullptr);
            SHORT result = 0;
            if (c && !xcb_connection_has_error(c)) {
                if (xcb_query_keymap_reply_t* r = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr)) {
                    // The reply is a bit map with one bit per keycode: keycode 9 is byte 1, bit 1,
                    // mask 0x02.
                    if (r->keys[kEscapeKeycode / 8] & (1 << (kEscapeKeycode % 8))) result = static_cast<SHORT>(0x8000);
                    free(r);
                }
            }
            if (c) xcb_disconnect(c);
            return result;
        }
#endif
        return (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) ? GetKeyState(virtualKey) : 0;
    }

    // Without a GUI or a primary screen the values stay as CScreenMetrics sets them. Sizes are
    // Qt's logical pixels, and fractions of the DPI are cut off.
    CScreenMetrics GetScreenMetrics() override
    {
        CScreenMetrics m;
        if (!HaveGui()) return m;
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            m.width = s->geometry().width();
            m.height = s->geometry().height();
            m.colorBits = s->depth() > 0 ? s->depth() : 24;
            m.dpiX = static_cast<int>(s->logicalDotsPerInchX());
            m.dpiY = static_cast<int>(s->logicalDotsPerInchY());
        }
        return m;
    }
};

// Made on the first call and shared afterwards. HaveGui is tested inside the methods, not here, so
// a QApplication created later is still noticed.
CPlatform& AfxQtPlatform()
{
    static auto* platform = new CQtPlatform;   // lives as long as the process
    return *platform;
}
