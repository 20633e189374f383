// COpenReleaseDlg: the releases the program has seen (a list kept in the application profile, sorted by
// path), the choice of the one to work with, and the searches that add releases: over every mounted volume,
// or the folder of a "CostData.ID" file the user picks.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"
#include "framework/core/Collections.h"

#include <chrono>
#include <set>
#include <utility>

constexpr UINT IDD_OPEN_RELEASE = 8931;

class COpenReleaseDlg : public CColoredDlg {
public:
    explicit COpenReleaseDlg(CWnd* pParent = nullptr);
    ~COpenReleaseDlg() override;

    static constexpr const char* kSearching = "Searching for Tarvex Data. Press ESC to stop searching.";
    static constexpr const char* kStopQuestion = "Are you sure you want to stop searching?";
    static constexpr const char* kNoIdFile = "The folder of the selected file holds no CostData.ID. No release was added.";
    static constexpr int kMaxDepth = 99;

    // The list, four parallel arrays sorted by path (byte-wise); paths normalised, ending with '/'.
    CStringArray m_paths;
    CStringArray m_titles;
    CWordArray m_releases;
    CWordArray m_scanned;       // 1 found by the automatic search, 0 added by hand or by the program
    CString m_strDataFolder;    // in: the current data folder; out: the chosen one
    CBitmapListBox m_releaseList;   // 1119, item i is entry i

    BOOL AddRelease(const CString& path, const CString& title, int release, int scanned);
    // Adds folder when it holds "CostData.ID" (found ignoring case) with that file's title and release.
    BOOL AddReleaseFolder(const CString& folder, int scanned);
    // Reads the profile's list (entries without a path dropped), adds the data folder when it is missing,
    // writes the clean list back and refills the list box with the data folder's entry selected.
    void LoadReleaseList();
    void SaveReleaseList();
    // Appends every file of folder named fileName (ignoring case) to found, then searches the folder's
    // subfolders while depth + 1 < maxDepth: on the folder's own file system, no symbolic link followed,
    // no folder twice in one search, unreadable ones skipped. stop is set when the user stops the search.
    void SearchFolder(const CString& fileName, const CString& folder, int depth, int maxDepth, CStringArray& found,
                      CWnd* status, BOOL& stop);
    // The search over every mounted volume and its outcome (a stopped search changes nothing).
    void OnAutoSearch();
    void OnManualSearch();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancelButton();
    void FillList();
    // The stop check of the search: Escape held down, then the question (TRUE: stop).
    BOOL StopRequested();

    struct SearchState {
        unsigned long long device = 0;
        std::set<std::pair<unsigned long long, unsigned long long>> visited;
        std::chrono::steady_clock::time_point lastCheck{};
        std::chrono::steady_clock::time_point lastPaint{};
    } m_search;

    DECLARE_MESSAGE_MAP()
};

// Key and mouse input waiting in the queue is dropped (pending paints and timers still run).
void DiscardPendingInput();
