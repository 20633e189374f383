// Finding the data release and identifying it: the data-folder search, the question to the user, the
// identification from the release's "BookCode" table and the dated menu-cache folder.
//
// Identification works on temporaries: theSettings changes only when a release was identified, so a failed
// switch keeps the release in use.
#pragma once

#include "framework/core/CString.h"

// What identifying a release reads.
struct CReleaseIdentity {
    CString dataYear;
    CString productTitle;
    CString locationPrefix;
    CString releaseNumber = "0";
    CString bookCodePath;       // the BookCode table that was read (the update copy when there is one)
    BOOL fromUpdate = FALSE;    // it came from the update folder
};

// The BookCode table of a data folder as it is opened: the update folder's copy when it has one.
CString ResolveBookCodePath(const CString& dataFolder, const CString& updateFolder, BOOL* fromUpdate = nullptr);

// Reads the identification of the release in dataFolder (with updateFolder's copies winning). FALSE when
// its BookCode table cannot be opened; says nothing to the user.
BOOL ReadReleaseIdentity(const CString& dataFolder, const CString& updateFolder, CReleaseIdentity& identity);

// The menu-cache folder of an identified release: program folder + "Menus/" + the date of the BookCode
// table that was read ("%m%d%Y"), followed by "-" and a hash of the update folder when the table came from
// it; the program folder when the table has no status. Creates the folders.
CString MakeMenuFolderFor(const CString& programFolder, const CReleaseIdentity& identity, const CString& updateFolder);

// theSettings' menu-cache folder for its data and update folders (what LoadSettings calls at its step 8).
void MakeMenuFolder();

// Identifies the release of theSettings' data folder and takes the values; message 5000 when its BookCode
// table does not open (theSettings unchanged then). When it opens only without the update folder, the
// update folder is cleared and saved and the release is used.
BOOL IdentifyRelease();

// The first folder under the program folder, the resource folder, the optical volumes and then the other
// volumes that holds a "CostData.ID" (found ignoring case), for "Cost<Y+1>/", "Cost<Y>/", "Cost<Y-1>/" and
// "CostDemo/" in that order (Y the current year). Empty when none does.
CString SearchDataFolder();

// Makes folder the data folder when it holds "CostData.ID" and its release can be identified with the
// update folder (its copies winning); then the data folder, identification file, update folder, release
// values and menu folder are taken together and saved. Otherwise FALSE (message 5000 when the BookCode
// table does not open) and theSettings keeps its release. The one-argument form keeps theSettings' update
// folder.
BOOL SetDataFolder(const CString& folder);
BOOL SetDataFolder(const CString& folder, const CString& updateFolder);

// "<data year> CurrentUpdatePath": the "Global Settings" key of the update in use for a data year.
CString CurrentUpdateKey(const CString& dataYear);

// Switches to the release in folder: identified without an update first (which gives its data year),
// then with the update stored for that year when it exists and the release identifies with it (otherwise
// without); SetDataFolder takes the result and the update used is stored for the year. FALSE, with
// theSettings unchanged, when the folder holds no release that identifies.
BOOL OpenReleaseFolder(const CString& folder);

// The data-folder discovery at the end of LoadSettings: the profile's folder, else the search (not with
// Shift held), else the user is asked until a release is identified. FALSE when the user declined: the
// program ends with exit code 1.
BOOL DiscoverDataFolder();

// Times the user was asked for the data folder in this run (for the texts of the question).
int& DataFolderQuestionCount();
