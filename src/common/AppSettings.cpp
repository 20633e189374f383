/*
 * Holds the program-wide settings in one global object, theSettings, and moves part of them to and
 * from the application's profile. The constructor fills in defaults that need no profile,
 * LoadSettings then replaces them with stored values, and SaveSettings writes back the path and
 * project entries. Loading runs in a fixed order because later folders fall back on earlier ones.
 * Values that depend on the screen are worked out separately, once at construction and again at
 * each load that finds a profile.
 */
#include "common/AppSettings.h"

#include "common/Helpers.h"
#include "common/IniFile.h"
#include "common/Profile.h"
#include "framework/Gdi.h"
#include "framework/Resources.h"
#include "framework/Wnd.h"
#include "framework/core/Platform.h"
#include "framework/core/Win32.h"

#include <QApplication>

#include <climits>
#include <string>
#include <utility>
#include <vector>


CAppSettings theSettings;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kButtonFace = RGB(192, 192, 192);
constexpr UINT kProgramIconId = 7023;

// The upper test comes before the shift because 1 << 31 does not fit an int. 8 bits give 256 and
// 24 bits give 16777216.
int ColorCount(int bitsPerPixel)
{
    if (bitsPerPixel <= 0) return 16;                 // no display to ask
    if (bitsPerPixel >= 31) return INT_MAX;           // 32 bits and more: far more than 256
    return 1 << bitsPerPixel;
}

} // namespace

CAppSettings::CAppSettings()
{
    // Platform and version.
    const DWORD version = GetVersion();
    // GetVersion sets the top bit on platforms outside the NT line. With that bit, major version 3
    // gives false and 4 gives true; without it the result is true for every version.
    m_bWin32 = !((version & 0x80000000u) && LOBYTE(version) < 4);
    m_nWinMajor = LOBYTE(version);
    m_nWinMinor = HIBYTE(LOWORD(version));
    // The mask strips the platform bit, which would otherwise add 32768 to the build number.
    m_nWinBuild = (version & 0x80000000u) ? (HIWORD(version) & 0x7FFF) : HIWORD(version);
    m_strReleaseNumber = "0";

    // Colours.
    m_crTheme = RGB(0, 128, 128);
    m_crThemeText = kWhite;
    m_crToggleButton = kWhite;
    m_crButtonText = RGB(64, 64, 64);
    m_crHighlight = RGB(0, 0, 255);
    m_crGridLine = kBlack;
    m_crNumberBand = RGB(0, 128, 128);
    m_crNumberBandText = kWhite;
    m_crButtonCell = RGB(192, 192, 192);
    m_crBarBack = kWhite;
    m_crBarText = kBlack;
    m_crViewBack = kWhite;
    m_crHomeEditBack = kWhite;
    m_crNormalText = kBlack;
    m_crControlText = kBlack;
    m_crCaptionButton = RGB(0, 0, 255);
    m_crControlBack = kWhite;
    m_crCaption1Text = kBlack;
    m_crCaption2Text = kBlack;
    m_crCaption1Back = kWhite;
    m_crCaption2Back = kWhite;
    m_crUnused = kBlack;
    m_crHeadingDescBack = kWhite;
    m_crCellText = kBlack;
    m_crCellBack = kWhite;
    // Fallback for the time before a QApplication exists. It must be set ahead of the
    // UpdateDisplaySettings call below, which may replace it with the system colour.
    m_crGraphicMark = kButtonFace;
    m_crStaleText = RGB(127, 127, 127);

    // Display, minimum size, rows by platform.
    UpdateDisplaySettings();
    m_nMinWidth = 500;
    m_nMinHeight = 400;
    m_nRowsAtOnce = m_bWin32 ? 24 : 12;
    m_nRowsInMemory = m_bWin32 ? 72 : 12;

    // Flags, caches, switches.
    m_bPendingTopRow = FALSE;
    m_bPendingCurrentRow = FALSE;
    m_nStoredFilters = 0;
    m_nStoredMenus = 1;
    m_bReadCache = TRUE;
    m_nMinCacheSize = 4000;
    m_nMaxCacheSize = 0;
    m_bLoadVisibleOnly = FALSE;

    // Texts that need no folder.
    m_strPdfApplication = kDefaultPdfApplication;
    m_strVdxData = kDefaultVdxData;
    m_strNoProject = kNoProject;
    m_strConfigFileName = kConfigFileName;
    m_strProjectSummary = kNoProject;
}

CAppSettings::~CAppSettings()
{
    // The icon is loaded at most once and shared by the windows that received it, so it is
    // released here and not by them.
    if (m_hIcon) DestroyIcon(m_hIcon);
}

void CAppSettings::SetDialogIcon(CWnd* window, WPARAM iconKind)
{
    if (!window || !window->GetSafeHwnd()) return;
    // Loaded on first use and kept; a handle that is still null is tried again at the next call.
    if (!theSettings.m_hIcon) theSettings.m_hIcon = AfxLoadIcon(kProgramIconId);
    window->SendMessage(WM_SETICON, iconKind, reinterpret_cast<LPARAM>(theSettings.m_hIcon));
}

void CAppSettings::UpdateDisplaySettings()
{
    const CScreenMetrics m = Platform().GetScreenMetrics();
    m_nScreenWidth = m.width;
    m_nScreenHeight = m.height;
    m_nColors = ColorCount(m.colorBits);
    // Exactly 256 colours still gets white; the pale yellow needs more than that.
    m_crHomeEditBack = m_nColors > 256 ? RGB(255, 255, 128) : kWhite;
    // The section name carries the resolution, such as "Column Widths for 1024 by 768", so each
    // screen size has its own stored widths.
    m_strColumnWidthsSection.Format("Column Widths for %d by %d", m_nScreenWidth, m_nScreenHeight);
    // The system colours exist once the application does.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) m_crGraphicMark = GetSysColor(COLOR_BTNFACE);
}

// Without a profile, everything keeps its present value. Otherwise the program folder has to be
// settled first, as the project folders, the menu folder and the default configuration file derive
// from it.
void CAppSettings::LoadSettings(const LoadHooks& hooks)
{
    if (!HasAppProfile()) return;
    UpdateDisplaySettings();

    // The current member serves as the fallback, so a missing key keeps the constructor's 500 on
    // the first load.
    m_nMinWidth = AppGetProfileInt("Settings", "Minimum Width", m_nMinWidth);
    m_nMinHeight = AppGetProfileInt("Settings", "Minimum Height", m_nMinHeight);

    m_strProgramFolder = GetProgramFolder(m_strProgramFolder);
    MakeShortPath(m_strProgramFolder);

    m_strDataFolder = AppGetProfileString("Paths", "CostData", "");
    MakeShortPath(m_strDataFolder);
    m_strUpdateFolder = AppGetProfileString("Paths", "CurrentUpdatePath", "");
    MakeShortPath(m_strUpdateFolder);
    m_strProjectFolders = AppGetProfileString("Paths", "Project Folders", m_strProgramFolder);
    MakeShortPath(m_strProjectFolders);
    // Falls back on the data folder, which must therefore be read before this.
    m_strPdfFolder = AppGetProfileString("Paths", "PDF Files", m_strDataFolder);
    MakeShortPath(m_strPdfFolder);

    // With a hook, setting the menu folder is left to it; the program folder is used only when
    // there is none.
    if (hooks.makeMenuFolder)
        hooks.makeMenuFolder();
    else
        m_strMenuFolder = m_strProgramFolder;

    m_strPdfApplication = AppGetProfileString("Paths", "PDF Application", kDefaultPdfApplication);
    MakeShortPath(m_strPdfApplication);
    // SaveSettings does not write this key, so it is stored here, and only when no file exists at
    // the path.
    if (!FileExists(m_strPdfApplication)) AppWriteProfileString("Paths", "PDF Application", m_strPdfApplication);
    m_strVdxData = AppGetProfileString("Paths", "VDX Data", kDefaultVdxData);

    m_strNoProject = kNoProject;
    m_strConfigFileName = kConfigFileName;

    // Joined without a separator, so the program folder has to end with one.
    const CString defaultConfigFile = m_strProgramFolder + m_strConfigFileName;
    m_strProjectPath = AppGetProfileString("Project", "Project Path", m_strProgramFolder);
    MakeShortPath(m_strProjectPath);
    m_strProjectSummary = AppGetProfileString("Project", "Project Summary", kNoProject);
    m_strProjectConfigFile = AppGetProfileString("Project", "Project Configuration File", defaultConfigFile);
    // Path, summary and configuration file describe one project, so a missing file resets all
    // three together. Saving at once keeps the profile from naming the lost project again at the
    // next start.
    if (!FileExists(m_strProjectConfigFile)) {
        m_strProjectPath = m_strProgramFolder;
        m_strProjectSummary = kNoProject;
        m_strProjectConfigFile = defaultConfigFile;
        SaveSettings();
    }

    m_nRowsAtOnce = AppGetProfileInt("Settings", "Rows At Once", m_nRowsAtOnce);
    m_nRowsInMemory = AppGetProfileInt("Settings", "Rows In Memory", m_nRowsInMemory);
    m_nStoredFilters = AppGetProfileInt("Settings", "Stored Filters", 0);
    m_nStoredMenus = AppGetProfileInt("Settings", "Stored Menus", 1);
    m_nMinCacheSize = AppGetProfileInt("Settings", "Minimum Cache Size", 4000);
    m_nMaxCacheSize = AppGetProfileInt("Settings", "Maximum Cache Size", 0);
    m_bLoadVisibleOnly = AppGetProfileInt("Settings", "Load Visible Only", 0);

    // Runs before the save so that a folder the hook puts into the settings reaches the profile
    // too.
    if (hooks.discoverDataFolder) hooks.discoverDataFolder();
    SaveSettings();
}

// Covers only the "Paths" and "Project" sections; the numbers read from "Settings" are not written
// back. Returns FALSE when there is no profile or either section fails.
BOOL CAppSettings::SaveSettings()
{
    if (!HasAppProfile()) return FALSE;
    const CString profile = GetAppProfilePath();
    // One write per section, with the result of writing the keys one by one in this order.
    const std::vector<std::pair<std::string, std::string>> paths = {
        {"CostData", m_strDataFolder.str()},
        {"CurrentUpdatePath", m_strUpdateFolder.str()},
        {"Project Folders", m_strProjectFolders.str()},
        {"PDF Files", m_strPdfFolder.str()},
        {"VDX Data", m_strVdxData.str()},
    };
    const std::vector<std::pair<std::string, std::string>> project = {
        {"Project Path", m_strProjectPath.str()},
        {"Project Summary", m_strProjectSummary.str()},
        {"Project Configuration File", m_strProjectConfigFile.str()},
    };
    const BOOL okPaths = IniWriteValues(profile.view(), "Paths", paths);
    // Both results are taken before they are combined, so a failed "Paths" write does not skip
    // this one.
    const BOOL okProject = IniWriteValues(profile.view(), "Project", project);
    return okPaths && okProject;
}
