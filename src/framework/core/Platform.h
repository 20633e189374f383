// Platform services the program needs from the desktop, as an interface.
//
// Platform() is the installed implementation. Until one is installed it is the default one of this
// library, which needs no GUI: the clock, the mounted volumes (from /proc/self/mounts), program start with an
// argument list (posix_spawnp, never a shell), shell open through "xdg-open"; its GUI services answer like a
// person who cancels (message box: IDOK for MB_OK, IDNO for MB_YESNO, IDCANCEL otherwise; dialogs: empty) and
// do nothing else. The Qt implementation of the GUI services is installed by the framework library; tests
// install a CRecordingPlatform (RecordingPlatform.h).
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Time.h"

#include <cstddef>
#include <vector>

enum class VolumeKind { Fixed, Removable, Optical, Remote };

struct CVolume {
    CString root;           // mount point, with a trailing '/'
    VolumeKind kind = VolumeKind::Fixed;
    CString device;         // e.g. "/dev/sr0"
    CString fileSystem;     // e.g. "ext4", "iso9660"
};

struct CScreenMetrics {
    int width = 1024;
    int height = 768;
    int colorBits = 24;
    int dpiX = 96;
    int dpiY = 96;
};

// What a file dialog is asked for. filter in the framework's form "Text (*.txt)|*.txt|All|*.*||".
struct CFileDialogRequest {
    BOOL open = TRUE;       // FALSE: a save dialog
    CString title;
    CString filter;
    CString defaultExt;     // without the dot
    CString initialName;    // a file name or a path
    DWORD flags = 0;        // OFN_* flags of the caller
};

// One installed printer as the printer service lists it.
struct CPrinterInfo {
    CString name;
    CString location;       // empty when the service gives none
};

class CPlatform {
public:
    virtual ~CPlatform() = default;

    // MB_* type bits in, IDOK/IDCANCEL/IDYES/IDNO... out.
    virtual int MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) = 0;
    virtual void MessageBeep(UINT type) = 0;
    // Plays a WAVE file image synchronously; FALSE when nothing could be played (never an error).
    virtual BOOL PlaySound(const void* wave, size_t size) = 0;
    // Opens a local file with the desktop's default program; FALSE on failure. The path always names a file
    // (a relative one lies in the program folder), never an address, whatever it contains.
    virtual BOOL ShellOpen(LPCTSTR path) = 0;
    // Starts a program with its arguments (no shell, no command line); FALSE when it cannot start.
    virtual BOOL StartProgram(LPCTSTR program, const std::vector<CString>& arguments) = 0;
    // The chosen path, empty when cancelled.
    virtual CString FileDialog(const CFileDialogRequest& request) = 0;
    virtual std::vector<CString> GetPrinters() = 0;
    virtual CString GetDefaultPrinter() = 0;
    // The installed printers with their locations, in the service's order (by default the names of
    // GetPrinters without locations).
    virtual std::vector<CPrinterInfo> GetPrinterInfos();
    // Where a job for the named printer goes: empty for the printer's own queue, else the PDF file that a
    // platform without real printers writes instead.
    virtual CString GetPrintOutputFile(LPCTSTR printerName) { return CString(); }
    // Titles of the other top-level windows, top of the stacking order first; empty where not available.
    virtual std::vector<CString> GetTopLevelWindowTitles() = 0;
    virtual CTime Now() = 0;
    virtual POINT GetCursorPos() = 0;
    // Windows convention: the high bit (0x8000) set while the key is down.
    virtual SHORT GetKeyState(int virtualKey) = 0;
    virtual SHORT GetAsyncKeyState(int virtualKey) = 0;
    // Mounted volumes in mount order, pseudo file systems left out.
    virtual std::vector<CVolume> GetVolumes() = 0;
    virtual CScreenMetrics GetScreenMetrics() = 0;
};

// The non-GUI implementation described above; the Qt one derives from it.
class CDefaultPlatform : public CPlatform {
public:
    int MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) override;
    void MessageBeep(UINT type) override {}
    BOOL PlaySound(const void* wave, size_t size) override { return FALSE; }
    BOOL ShellOpen(LPCTSTR path) override;
    BOOL StartProgram(LPCTSTR program, const std::vector<CString>& arguments) override;
    CString FileDialog(const CFileDialogRequest& request) override { return CString(); }
    std::vector<CString> GetPrinters() override { return {}; }
    CString GetDefaultPrinter() override { return CString(); }
    std::vector<CString> GetTopLevelWindowTitles() override { return {}; }
    CTime Now() override;
    POINT GetCursorPos() override { return POINT{}; }
    SHORT GetKeyState(int virtualKey) override { return 0; }
    SHORT GetAsyncKeyState(int virtualKey) override { return 0; }
    std::vector<CVolume> GetVolumes() override;
    CScreenMetrics GetScreenMetrics() override { return CScreenMetrics(); }
};

// The answer of a person who cancels a message box of this type.
int CancelAnswerFor(UINT type);

// Parses the text of a mounts table (the format of /proc/self/mounts); pseudo file systems are left out.
std::vector<CVolume> ParseMounts(const std::string& mountsText);

CPlatform& Platform();
// Installs a platform (null: the default one); returns the one installed before. Not owned.
CPlatform* SetPlatform(CPlatform* platform);

// Win32-style wrappers over Platform().
inline void MessageBeep(UINT type) { Platform().MessageBeep(type); }
inline SHORT GetKeyState(int virtualKey) { return Platform().GetKeyState(virtualKey); }
inline SHORT GetAsyncKeyState(int virtualKey) { return Platform().GetAsyncKeyState(virtualKey); }
inline BOOL GetCursorPos(LPPOINT point)
{
    if (!point) return FALSE;
    *point = Platform().GetCursorPos();
    return TRUE;
}
