// The resource registry: strings, menus and accelerators as C++ tables; templates, bitmaps, icons and sounds
// as files, looked up by type and number.
//
// Files: "<root>/<type>/<id>.<ext>" (or "<root>/bitmap/<NAME>.<ext>" for bitmaps named by text), where the
// roots are the folders given to AfxAddResourceFolder (searched first, newest first) and then the Qt
// resource prefix ":/res". Types and extensions:
//   ui      .ui           dialog templates, dialog bars and form views (Qt Designer files)
//   bitmap  .bmp, .png    bitmaps (FindResource(RT_BITMAP) gives the packed DIB: a .bmp without its file
//                         header; other image files are converted to a 24-bit DIB)
//   icon    .png, .ico, .svg
//   wave    .wav
// Ids may repeat across types (menu 7021 and dialog 7021 are different resources).
#pragma once

#include "framework/WinDef.h"
#include "framework/core/CString.h"

#include <initializer_list>
#include <utility>
#include <vector>

class QImage;
class QString;

// ---- string table ------------------------------------------------------------------------------------------
struct StringResource {
    UINT id;
    const char* text;
};
// Adds entries (a later entry for an id replaces the earlier one) and makes CString::LoadString use them.
void AfxRegisterStrings(std::initializer_list<StringResource> strings);
void AfxRegisterStrings(const StringResource* strings, size_t count);
const char* AfxFindString(UINT nID);                    // null when there is no such string
int AfxLoadString(UINT nID, LPTSTR lpszBuf, int nMaxBuf);   // LoadString: copies, cut to nMaxBuf - 1 bytes

// ---- menus and accelerators ----------------------------------------------------------------------------------
// {"&New", 32781}, {nullptr, 0, MF_SEPARATOR}, {"&File", {items...}} (a popup).
struct MenuTemplateItem {
    MenuTemplateItem(const char* itemText, UINT itemId, UINT itemFlags = MF_STRING)
        : text(itemText), id(itemId), flags(itemFlags) {}
    MenuTemplateItem(const char* popupText, std::initializer_list<MenuTemplateItem> popupItems, UINT itemFlags = 0)
        : text(popupText), flags(itemFlags | MF_POPUP), items(popupItems) {}
    const char* text = nullptr;   // null with MF_SEPARATOR
    UINT id = 0;
    UINT flags = MF_STRING;       // MF_POPUP (with items), MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_MENUBARBREAK
    std::vector<MenuTemplateItem> items;
};
void AfxRegisterMenu(UINT nID, std::vector<MenuTemplateItem> items);
const std::vector<MenuTemplateItem>* AfxFindMenu(UINT nID);
void AfxRegisterAccelerators(UINT nID, std::vector<ACCEL> table);
HACCEL LoadAccelerators(HINSTANCE hInstance, UINT nID);  // null when there is no such table
const std::vector<ACCEL>* AcceleratorsOf(HACCEL hAccel);

// ---- files ---------------------------------------------------------------------------------------------------
void AfxAddResourceFolder(const CString& folder);
void AfxRemoveResourceFolder(const CString& folder);
// Path of a resource file, empty when none exists. type: "ui", "bitmap", "icon", "wave".
QString AfxFindResourceFile(const char* type, UINT nID);
QString AfxFindResourceFile(const char* type, const char* name);
QImage AfxLoadBitmapImage(UINT nID);
QImage AfxLoadBitmapImage(const char* name);

// Raw resources: the bytes stay valid for the program's lifetime.
HRSRC FindResource(HMODULE hModule, LPCTSTR lpName, LPCTSTR lpType);   // lpName: MAKEINTRESOURCE(id) or a name
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);

// Icons.
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);  // MAKEINTRESOURCE(id); null when missing
HICON AfxLoadIcon(UINT nID);
BOOL DestroyIcon(HICON hIcon);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);   // the standard cursors: a placeholder
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)

// Sound. SND_MEMORY: lpszSound is a WAVE image in memory (its RIFF header gives the length); otherwise a
// file path. Plays synchronously through the platform; FALSE when nothing was played.
constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;
constexpr UINT SND_NOSTOP = 0x0010;
BOOL sndPlaySound(LPCSTR lpszSound, UINT fuSound);

// The application instance handle (a non-null token; resources are process-wide).
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
