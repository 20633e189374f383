// A platform for tests: scripted answers, recorded calls, no person and no desktop involved.
#pragma once

#include "framework/core/Platform.h"

#include <deque>
#include <set>
#include <utility>

class CRecordingPlatform : public CPlatform {
public:
    struct MessageBoxCall {
        CString text;
        CString caption;
        UINT type = 0;
        int answer = 0;
    };
    struct ProgramCall {
        CString program;
        std::vector<CString> arguments;
    };

    // Scripted answers, used first in first out; when none is left a message box is cancelled
    // (CancelAnswerFor) and a file dialog returns empty.
    std::deque<int> messageBoxAnswers;
    std::deque<CString> fileDialogAnswers;
    BOOL shellOpenResult = TRUE;
    BOOL startProgramResult = TRUE;
    BOOL playSoundResult = TRUE;

    // State the fake reports.
    std::vector<CString> printers;
    CString defaultPrinter;
    // Locations by printer name (none: no location) and the PDF file each printer's jobs go to (none: the
    // job finds no printer).
    std::vector<std::pair<CString, CString>> printerLocations;
    std::vector<std::pair<CString, CString>> printOutputFiles;
    std::vector<CString> windowTitles;
    CTime now = CTime(2000, 1, 15, 12, 0, 0);
    POINT cursor{};
    std::set<int> keysDown;
    std::vector<CVolume> volumes;
    CScreenMetrics screen;

    // Recorded calls.
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<UINT> beeps;
    std::vector<size_t> soundsPlayed;      // sizes of the WAVE images
    std::vector<CString> shellOpened;
    std::vector<ProgramCall> programsStarted;
    std::vector<CFileDialogRequest> fileDialogs;

    int MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) override
    {
        int answer = CancelAnswerFor(type);
        if (!messageBoxAnswers.empty()) {
            answer = messageBoxAnswers.front();
            messageBoxAnswers.pop_front();
        }
        messageBoxes.push_back({CString(text), CString(caption), type, answer});
        return answer;
    }
    void MessageBeep(UINT type) override { beeps.push_back(type); }
    BOOL PlaySound(const void* wave, size_t size) override
    {
        soundsPlayed.push_back(size);
        return playSoundResult;
    }
    BOOL ShellOpen(LPCTSTR path) override
    {
        shellOpened.emplace_back(path);
        return shellOpenResult;
    }
    BOOL StartProgram(LPCTSTR program, const std::vector<CString>& arguments) override
    {
        programsStarted.push_back({CString(program), arguments});
        return startProgramResult;
    }
    CString FileDialog(const CFileDialogRequest& request) override
    {
        fileDialogs.push_back(request);
        if (fileDialogAnswers.empty()) return CString();
        CString answer = fileDialogAnswers.front();
        fileDialogAnswers.pop_front();
        return answer;
    }
    std::vector<CString> GetPrinters() override { return printers; }
    CString GetDefaultPrinter() override { return defaultPrinter; }
    std::vector<CPrinterInfo> GetPrinterInfos() override
    {
        std::vector<CPrinterInfo> out;
        for (const CString& name : printers) out.push_back({name, Lookup(printerLocations, name)});
        return out;
    }
    CString GetPrintOutputFile(LPCTSTR printerName) override { return Lookup(printOutputFiles, printerName); }
    std::vector<CString> GetTopLevelWindowTitles() override { return windowTitles; }
    CTime Now() override { return now; }
    POINT GetCursorPos() override { return cursor; }
    static CString Lookup(const std::vector<std::pair<CString, CString>>& table, LPCTSTR key)
    {
        for (const auto& [k, v] : table)
            if (k == key) return v;
        return CString();
    }
    SHORT GetKeyState(int virtualKey) override { return keysDown.count(virtualKey) ? SHORT(0x8000 | 1) : 0; }
    SHORT GetAsyncKeyState(int virtualKey) override { return keysDown.count(virtualKey) ? SHORT(0x8000) : 0; }
    std::vector<CVolume> GetVolumes() override { return volumes; }
    CScreenMetrics GetScreenMetrics() override { return screen; }
};

// Installs a platform for the life of a scope (a test), restoring the previous one afterwards.
class CScopedPlatform {
public:
    explicit CScopedPlatform(CPlatform& platform) : m_previous(SetPlatform(&platform)) {}
    ~CScopedPlatform() { SetPlatform(m_previous); }
    CScopedPlatform(const CScopedPlatform&) = delete;
    CScopedPlatform& operator=(const CScopedPlatform&) = delete;

private:
    CPlatform* m_previous;
};
