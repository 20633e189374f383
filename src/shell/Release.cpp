/*
 * Locates the folder of a data release, reads the release's identity from its BookCode table and
 * moves theSettings to it. The readers work on local values, and ApplyIdentity copies a finished
 * identity into theSettings, so a release that fails to identify does not overwrite the values of
 * the one in use. DiscoverDataFolder drives the start of the program: it takes the known folder, a
 * searched one or one the user picks, and passes it to IdentifyRelease. SetDataFolder and
 * OpenReleaseFolder switch to another release through the same reader. Reading temporarily
 * detaches the path hook shared by all tables, so no other table should be opened during that
 * step.
 */
#include "shell/Release.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/FileDialog.h"
#include "framework/WinApp.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "shell/ShellIds.h"
#include "tables/TeskFile.h"
#include "tables/TeskTable.h"

#include <vector>

namespace {

constexpr const char* kIdFileName = "CostData.ID";

// The test for empty matters to DiscoverDataFolder, which passes an empty path when no data folder
// is known.
BOOL Exists(const CString& path) { return !path.IsEmpty() && FileExists(path); }

// 32-bit FNV-1a of a text, for folder names.
DWORD HashText(const CString& text)
{
    DWORD h = 2166136261u;
    for (int i = 0; i < text.GetLength(); ++i) {
        // The cast keeps a byte above 0x7F from being sign-extended where char is signed: 0xE9
        // would otherwise enter the XOR as 0xFFFFFFE9 and change the folder name between
        // platforms.
        h ^= static_cast<BYTE>(text[i]);
        h *= 16777619u;
    }
    return h;
}

}  // namespace

int& DataFolderQuestionCount()
{
    // The count lives as long as the process and is returned by reference, so the caller
    // increments it in place and a later discovery continues with the sterner texts.
    static int count = 0;
    return count;
}

CString ResolveBookCodePath(const CString& dataFolder, const CString& updateFolder, BOOL* fromUpdate)
{
    if (fromUpdate) *fromUpdate = FALSE;
    if (!updateFolder.IsEmpty()) {
        const CString candidate = ResolvePath(AddTrailingSlash(updateFolder) + "BookCode.tsk");
        CFileStatus status;
        // An update folder without its own BookCode table is no error: the result falls through to
        // the data folder's table and fromUpdate stays FALSE. That last path is returned
        // unchecked, so a missing table shows up when it is opened.
        if (CFile::GetStatus(candidate, status)) {
            if (fromUpdate) *fromUpdate = TRUE;
            return candidate;
        }
    }
    return ResolvePath(AddTrailingSlash(dataFolder) + "BookCode.tsk");
}

BOOL ReadReleaseIdentity(const CString& dataFolder, const CString& updateFolder, CReleaseIdentity& identity)
{
    // Filled separately and copied to the caller's identity at the very end, so every FALSE return
    // leaves identity as it was. OpenReleaseFolder and IdentifyRelease can therefore try one
    // update folder after another.
    CReleaseIdentity read;
    if (dataFolder.IsEmpty()) return FALSE;
    read.bookCodePath = ResolveBookCodePath(dataFolder, updateFolder, &read.fromUpdate);
    CTeskTable table;
    // The path is resolved for this update folder already: theSettings' update folder must not replace it.
    CTeskSettings& tables = TeskSettings();
    const auto resolver = std::move(tables.resolveUpdatedPath);
    tables.resolveUpdatedPath = nullptr;
    const bool opened = table.Open(read.bookCodePath.str());
    // Put back before the result is tested, so a failed open also leaves the hook in place for the
    // tables opened later.
    tables.resolveUpdatedPath = resolver;
    if (!opened) return FALSE;
    const int year = table.GetFieldIndex("DataYear");
    const int title = table.GetFieldIndex("ProductTitle");
    const int prefix = table.GetFieldIndex("LocationPrefix");
    const int release = table.GetFieldIndex("ReleaseNumber");
    auto text = [&table](int field) -> CString {
        // A column the table lacks has a negative index and gives empty text rather than a
        // failure, so older or smaller tables still identify.
        const int pos = field < 0 ? -1 : table.GetValuePos(field);
        return pos < 0 ? CString() : CString(table.GetText(table.GetValueAt(pos)));
    };
    table.SelectAll(1);
    // Selected records count from 1 and a negative result ends them. Each record overwrites the
    // values of the one before, so the last one decides; a table without records leaves the texts
    // empty and the release number "0".
    for (int k = 1;; ++k) {
        if (table.GoToSelected(k) < 0) break;
        read.dataYear = text(year);
        read.productTitle = text(title);
        read.locationPrefix = text(prefix);
        read.releaseNumber = text(release);
        if (read.releaseNumber.IsEmpty()) read.releaseNumber = "0";
    }
    table.Close();
    identity = read;
    return TRUE;
}

CString MakeMenuFolderFor(const CString& programFolder, const CReleaseIdentity& identity, const CString& updateFolder)
{
    CString folder = programFolder;
    CFileStatus status;
    if (!identity.bookCodePath.IsEmpty() && CFile::GetStatus(identity.bookCodePath, status)) {
        folder = AddTrailingSlash(programFolder) + "Menus";
        CreateDirectory(folder, nullptr);
        // The date is the table's modification date, so a table with another date gets another
        // cache folder. One modified on 5 March 2024 gives "Menus/03052024/".
        folder += "/" + status.m_mtime.Format("%m%d%Y");
        if (identity.fromUpdate) {
            CString suffix;
            // Two update folders may hold tables of the same date; the hash of the folder's path
            // keeps their caches apart, as in "03052024-" and eight hex digits. The trailing slash
            // is added first so that both spellings of a folder hash alike.
            suffix.Format("-%08x", static_cast<unsigned>(HashText(AddTrailingSlash(updateFolder))));
            folder += suffix;
        }
        CreateDirectory(folder, nullptr);
        folder += "/";
    }
    MakeShortPath(folder);
    return folder;
}

void MakeMenuFolder()
{
    // Only the path and fromUpdate are filled in, because MakeMenuFolderFor reads no other member;
    // the table need not be opened here.
    CReleaseIdentity where;
    where.bookCodePath = ResolveBookCodePath(theSettings.m_strDataFolder, theSettings.m_strUpdateFolder, &where.fromUpdate);
    theSettings.m_strMenuFolder = theSettings.m_strDataFolder.IsEmpty()
                                      ? theSettings.m_strProgramFolder
                                      : MakeMenuFolderFor(theSettings.m_strProgramFolder, where, theSettings.m_strUpdateFolder);
}

namespace {

void ApplyIdentity(const CReleaseIdentity& identity, const CString& updateFolder)
{
    // Expects an identity that was read successfully, and theSettings' program folder to be set,
    // since the menu folder is built (and created on disk) below it. Saving is left to the caller.
    theSettings.m_strDataYear = identity.dataYear;
    theSettings.m_strProductTitle = identity.productTitle;
    theSettings.m_strLocationPrefix = identity.locationPrefix;
    theSettings.m_strReleaseNumber = identity.releaseNumber;
    theSettings.m_strMenuFolder = MakeMenuFolderFor(theSettings.m_strProgramFolder, identity, updateFolder);
}

void ShowInvalidData()
{
    CToggleMessageDlg dlg(IDS_DATA_INVALID, nullptr, TRUE);
    dlg.DoModal();
}

}  // namespace

BOOL IdentifyRelease()
{
    CReleaseIdentity identity;
    if (!ReadReleaseIdentity(theSettings.m_strDataFolder, theSettings.m_strUpdateFolder, identity)) {
        // A broken update does not cost the release: it is used without the update.
        if (theSettings.m_strUpdateFolder.IsEmpty() || !ReadReleaseIdentity(theSettings.m_strDataFolder, "", identity)) {
            ShowInvalidData();
            return FALSE;
        }
        theSettings.m_strUpdateFolder.Empty();
        theSettings.SaveSettings();
    }
    ApplyIdentity(identity, theSettings.m_strUpdateFolder);
    return TRUE;
}

CString SearchDataFolder()
{
    std::vector<CString> bases;
    bases.push_back(AddTrailingSlash(theSettings.m_strProgramFolder));
    const CString resources = AddTrailingSlash(GetResourceFolder());
    // Skipped when both folders are the same, so that one place is not searched twice.
    if (resources != bases.front()) bases.push_back(resources);
    const std::vector<CVolume> volumes = Platform().GetVolumes();

    const int year = Platform().Now().GetYear();
    // With 2025 as the current year, y runs 2026, 2025, 2024 and then 2023, which stands for
    // "CostDemo/" instead of a year. The year is the outer loop, so a newer release on any volume
    // wins over an older one in the program folder.
    for (int y = year + 1; y >= year - 2; --y) {
        CString name;
        if (y == year - 2)
            name = "CostDemo/";
        else
            name.Format("Cost%d/", y);
        for (const CString& base : bases)
            if (Exists(base + name + kIdFileName)) return NormalizePath(base + name);
        for (int pass = 0; pass < 2; ++pass) {
            for (const CVolume& v : volumes) {
                // Pass 0 keeps the optical volumes and pass 1 the others: the volume is skipped
                // when the two comparisons differ.
                if ((v.kind == VolumeKind::Optical) != (pass == 0)) continue;
                const CString root = AddTrailingSlash(v.root);
                if (Exists(root + name + kIdFileName)) return NormalizePath(root + name);
            }
        }
    }
    return CString();
}

BOOL SetDataFolder(const CString& folderIn) { return SetDataFolder(folderIn, theSettings.m_strUpdateFolder); }

BOOL SetDataFolder(const CString& folderIn, const CString& updateFolder)
{
    if (folderIn.IsEmpty()) return FALSE;
    const CString folder = AddTrailingSlash(folderIn);
    const CString idFile = folder + kIdFileName;
    if (!Exists(idFile)) return FALSE;
    CReleaseIdentity identity;
    // All checks come before the first assignment below, so each FALSE return leaves theSettings
    // untouched.
    if (!ReadReleaseIdentity(folder, updateFolder, identity)) {
        ShowInvalidData();
        return FALSE;
    }
    theSettings.m_strDataFolder = AddTrailingSlash(NormalizePath(folder));
    theSettings.m_strDataIdFile = ResolvePath(theSettings.m_strDataFolder + kIdFileName);
    theSettings.m_strUpdateFolder = updateFolder;
    ApplyIdentity(identity, updateFolder);
    theSettings.SaveSettings();
    return TRUE;
}

CString CurrentUpdateKey(const CString& dataYear) { return dataYear + " CurrentUpdatePath"; }

BOOL OpenReleaseFolder(const CString& folderIn)
{
    if (folderIn.IsEmpty()) return FALSE;
    const CString folder = AddTrailingSlash(folderIn);
    if (!Exists(folder + kIdFileName)) return FALSE;
    CReleaseIdentity plain;
    if (!ReadReleaseIdentity(folder, "", plain)) {
        ShowInvalidData();
        return FALSE;
    }
    // The update stored for the release's own data year, when it is there and the release identifies with it.
    CString update = GetGlobalSetting(CurrentUpdateKey(plain.dataYear), "");
    CReleaseIdentity updated;
    // The tests run from cheap to costly, and the last one opens the table. What it reads into
    // updated is not used further; it only proves that the update works, and SetDataFolder reads
    // the identity again.
    if (update.IsEmpty() || !FileExists(update) || !ReadReleaseIdentity(folder, update, updated)) update.Empty();
    if (!SetDataFolder(folder, update)) return FALSE;
    // Runs only after the switch succeeded. A stored update that was dropped above is replaced by
    // the empty text, so it is not tried again for that year.
    WriteGlobalSetting(CurrentUpdateKey(theSettings.m_strDataYear), theSettings.m_strUpdateFolder);
    return TRUE;
}

BOOL DiscoverDataFolder()
{
    const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (shift) theSettings.m_strDataFolder.Empty();
    // Holding Shift discards the known folder and the search, which leads straight to the
    // question.
    BOOL searchAllowed = !shift;
    static const char* const kQuestions[] = {
        "Tarvex needs to know location of the Tarvex data. Do you wish to continue?",
        "You must select the proper Tarvex data path to continue. Do you want to continue?",
        "Find the Tarvex.ID file and select it. Do you want to continue?",
    };
    while (theSettings.m_strDataIdFile.IsEmpty()) {
        CString data = theSettings.m_strDataFolder;
        CString idFile = data.IsEmpty() ? CString() : AddTrailingSlash(data) + kIdFileName;
        if (!Exists(idFile) && searchAllowed) {
            const CString found = SearchDataFolder();
            if (!found.IsEmpty() && Exists(found + kIdFileName)) {
                theSettings.m_strDataFolder = found;
                idFile = found + kIdFileName;
                theSettings.SaveSettings();
            }
        }
        // The search gets one chance, in the first round. If its folder then fails to identify,
        // the next round asks the user instead of finding the same folder again.
        searchAllowed = FALSE;
        if (!Exists(idFile)) {
            int& asked = DataFolderQuestionCount();
            // The first two questions use texts 0 and 1, and all later ones repeat text 2.
            const char* question = kQuestions[asked < 2 ? asked : 2];
            ++asked;
            if (Platform().MessageBox(question, "Tarvex", MB_YESNO) == IDNO) return FALSE;
            CFileDialog dialog(TRUE, "ID", idFile, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
                               "Tarvex Data Identifier Files (*.ID)|*.ID||");
            if (dialog.DoModal() == IDOK && !dialog.GetPathName().IsEmpty()) {
                // Only the folder of the picked file counts; the identification file's name is
                // added again below.
                theSettings.m_strDataFolder = GetFolderPart(dialog.GetPathName());
                theSettings.SaveSettings();
                idFile = theSettings.m_strDataFolder + kIdFileName;
            } else {
                // Cancelled: nothing to identify; the question comes again.
                theSettings.m_strDataFolder.Empty();
                theSettings.SaveSettings();
                continue;
            }
        }
        // Set before identification, which would end the loop; on failure it is emptied again
        // below, together with the data folder, so that another round follows.
        theSettings.m_strDataIdFile = ResolvePath(idFile);
        if (!IdentifyRelease()) {
            theSettings.m_strDataFolder.Empty();
            theSettings.SaveSettings();
            theSettings.m_strDataIdFile.Empty();
        }
    }
    theSettings.m_strDataFolder = AddTrailingSlash(theSettings.m_strDataFolder);
    // A profile without a data folder gave no PDF folder either: the PDF files are the release's own.
    if (theSettings.m_strPdfFolder.IsEmpty()) theSettings.m_strPdfFolder = theSettings.m_strDataFolder;
    theSettings.SaveSettings();
    return TRUE;
}
