// Projects: folders "Cost<n>.prj" of the program folder, each with its configuration file "Settings.cfg",
// its CostLists and bookmarks. CProjectDlg lists them (the program folder itself first, as the state
// without a project), makes, copies, erases and renames them, stores their names and notes, and returns
// the one to open. CProjectFolderDlg renames one project folder.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"
#include "framework/core/Collections.h"

#include <functional>

constexpr UINT IDD_SELECT_PROJECT = 152;
constexpr UINT IDD_PROJECT_FOLDER = 7000;

class CProjectDlg : public CColoredDlg {
public:
    explicit CProjectDlg(CWnd* pParent = nullptr);
    ~CProjectDlg() override;

    static constexpr const char* kNewQuestion = "Are you sure you would like to create a new project?";
    static constexpr const char* kCopyQuestion = "Are you sure you would like to copy the selected project?";
    static constexpr const char* kNewName = "New Project";
    static constexpr const char* kNewNotes = "This area is for any project notes...";
    static constexpr const char* kNoNumber = "No project number is free: Cost0.prj to Cost999.prj are all in use or erased.";
    static constexpr const char* kNoFolder = "The new project folder could not be made in %s.";
    static constexpr const char* kEraseFailed = "The project could not be erased: its folder could not be renamed.";
    static constexpr int kMaxProjects = 1000;

    CBitmapListBox m_projectList;   // 6073, item data = entry index
    CString m_strProjectName;       // 1074
    CString m_strNotes;             // 1029
    CString m_strFolder;            // 1089; in: the current project path; out: the chosen project's folder
    int m_nSelected = -1;
    CString m_strProjectsRoot;
    CString m_strSummary;           // in: the current summary; out: the chosen project's
    CString m_strConfigFile;        // in: the current configuration file; out: the chosen project's
    CStringArray m_folders;         // with '/', as spelt on disk
    CStringArray m_summaries;
    CStringArray m_configFiles;

    // The open project (theSettings') was erased or renamed while the dialog ran: theSettings already
    // follows it; the caller opens it again however the dialog ends.
    BOOL m_bCurrentMoved = FALSE;
    // Called before the open project's folder moves (its CostLists are saved and closed), and after the
    // open project's name changed (theSettings has it; the caption follows).
    std::function<void()> m_beforeCurrentMoves;
    std::function<void()> m_afterCurrentRenamed;

    void FillProjectList();
    void AddProjectEntry(const CString& folder, const CString& name, BOOL readSummary);
    BOOL CreateProject(int source);
    // The first n in 0..999 for which neither root + "Cost<n>.prj" nor root + "Cost<n>.era" exists (any
    // letter case, files too); -1 when none is free.
    static int FreeProjectNumber(const CString& root);

    void OnNewProject();
    void OnCopyProject();
    void OnEraseProject();
    void OnFolder();
    void OnProjectSelChange();
    void OnNameKillFocus();
    void OnNotesKillFocus();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Stores a changed name (then refills the list when refill is set) or changed notes for the entry
    // they were typed for.
    void StoreName(BOOL refill);
    void StoreNotes();
    void FocusName();
    BOOL IsProjectFolder(int entry) const;
    BOOL IsCurrentProject(int entry) const;

    DECLARE_MESSAGE_MAP()
};

class CProjectFolderDlg : public CColoredDlg {
public:
    explicit CProjectFolderDlg(CWnd* pParent = nullptr);
    ~CProjectFolderDlg() override;

    static constexpr const char* kPeriods =
        "Do not use any periods or slashes in the project folder name. An extension of .prj will automatically be "
        "added to the folder name.";
    static constexpr const char* kEmpty = "Please enter a name for the project folder.";
    static constexpr const char* kTooLong = "The project folder name is too long. Please enter a shorter name.";
    static constexpr const char* kRenameFailed =
        "The folder name you entered can not be used for this project.\r\nIt is either an invalid folder name for "
        "your computer or it is already being used by another project.\r\n Please enter a different name or select "
        "[CANCEL] to keep the current name.";
    static constexpr int kMaxNameBytes = 251;   // with ".prj" the file system's 255

    CString m_strFolderName;   // 1041
    CString m_strDirectory;    // the parent folder, with '/'
    CString m_strName;         // the old name
    CString m_strExtension;    // from the last '.' of the name on, ".prj"
    CString m_strFolderPath;   // in: the folder to rename (no trailing '/'); out: under its new name

    // The refusal message for a name typed (blanks at both ends already removed); null when it may be tried.
    static const char* CheckName(const CString& name);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void Refuse(const char* message);

    DECLARE_MESSAGE_MAP()
};
