// The settings object: the process-wide store of the program's environment and settings. Every subsystem
// reads the members of theSettings directly.
#pragma once

#include "framework/WinDef.h"
#include "framework/core/CString.h"
#include "framework/core/Object.h"

#include <functional>

class CWnd;

class CAppSettings : public CObject {
public:
    // What LoadSettings leaves to the data-folder code of the shell.
    struct LoadHooks {
        std::function<void()> makeMenuFolder;      // step 8: sets m_strMenuFolder (default: the program folder)
        std::function<void()> discoverDataFolder;  // step 22: settles m_strDataFolder and identifies the release
    };

    CAppSettings();
    ~CAppSettings() override;

    // Screen size, colour count, the home-edit colour and the column-width section from the display. The
    // constructor asks the platform installed at static-construction time; the application calls this again
    // once its platform (the display) is there. LoadSettings calls it first.
    void UpdateDisplaySettings();

    // Reads the application profile into the members and settles the data folder; does nothing without an
    // application profile (HasAppProfile).
    void LoadSettings(const LoadHooks& hooks = LoadHooks());
    // Writes the path and project members to the application profile; FALSE when that failed or there is
    // no profile.
    BOOL SaveSettings();

    // Gives the window the program icon (icon 7023, loaded on first use) as its big or small icon
    // (iconKind ICON_BIG or ICON_SMALL); nothing for a missing window.
    static void SetDialogIcon(CWnd* window, WPARAM iconKind);

    // ---- platform --------------------------------------------------------------------------------------
    BOOL m_bWin32 = TRUE;           // from GetVersion: never Win32s here
    int m_nWinMajor = 0;
    int m_nWinMinor = 0;
    int m_nWinBuild = 0;

    CString m_strReleaseNumber = "0";

    // ---- colours by role -------------------------------------------------------------------------------
    COLORREF m_crTheme;
    COLORREF m_crThemeText;
    COLORREF m_crToggleButton;
    COLORREF m_crButtonText;
    COLORREF m_crHighlight;
    COLORREF m_crGridLine;
    COLORREF m_crNumberBand;
    COLORREF m_crNumberBandText;
    COLORREF m_crButtonCell;
    COLORREF m_crBarBack;
    COLORREF m_crBarText;
    COLORREF m_crViewBack;
    COLORREF m_crHomeEditBack;
    COLORREF m_crNormalText;
    COLORREF m_crControlText;
    COLORREF m_crCaptionButton;
    COLORREF m_crControlBack;
    COLORREF m_crCaption1Text;
    COLORREF m_crCaption2Text;
    COLORREF m_crCaption1Back;
    COLORREF m_crCaption2Back;
    COLORREF m_crUnused;            // kept in its place; nothing reads it
    COLORREF m_crHeadingDescBack;
    COLORREF m_crCellText;
    COLORREF m_crCellBack;
    COLORREF m_crGraphicMark;       // the system button-face colour (taken once the application runs)
    COLORREF m_crStaleText;

    // ---- display ---------------------------------------------------------------------------------------
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    int m_nColors = 16;
    int m_nMinWidth = 500;
    int m_nMinHeight = 400;

    // ---- folders and files (folders end with '/') -------------------------------------------------------
    // The folders that default to the program folder stay empty until LoadSettings: construction never
    // touches the file system.
    CString m_strProgramFolder;
    CString m_strDataFolder;
    CString m_strUpdateFolder;
    CString m_strProjectFolders;
    CString m_strPdfFolder;
    CString m_strMenuFolder;
    CString m_strPdfApplication;
    CString m_strVdxData;
    CString m_strDataIdFile;
    CString m_strNoProject;
    CString m_strConfigFileName;
    CString m_strProjectPath;
    CString m_strProjectSummary;
    CString m_strProjectConfigFile;

    // ---- grid loading, caches --------------------------------------------------------------------------
    int m_nRowsAtOnce = 24;
    int m_nRowsInMemory = 72;
    BOOL m_bPendingTopRow = FALSE;
    BOOL m_bPendingCurrentRow = FALSE;
    int m_nStoredFilters = 0;
    int m_nStoredMenus = 1;
    BOOL m_bReadCache = TRUE;
    int m_nMinCacheSize = 4000;
    int m_nMaxCacheSize = 0;
    BOOL m_bLoadVisibleOnly = FALSE;

    // ---- release ---------------------------------------------------------------------------------------
    CString m_strDataYear;
    CString m_strProductTitle;
    CString m_strLocationPrefix;

    CString m_strColumnWidthsSection;

    HICON m_hIcon = nullptr;        // the program icon once SetDialogIcon loaded it

    // Defaults of the texts and programs (native forms).
    static constexpr const char* kNoProject = " [No Active Project]";
    static constexpr const char* kConfigFileName = "Settings.cfg";
    static constexpr const char* kDefaultPdfApplication = "/usr/bin/xdg-open";
    static constexpr const char* kDefaultVdxData = "/media/cdrom/";
};

extern CAppSettings theSettings;
