// Path resolution and the program's folders.
//
// Folders (each returned with a trailing '/'):
// - config folder (stands in for the Windows folder: the profile "tarvex.ini" and other INI files):
//   $TARVEX_CONFIG_DIR, else $XDG_CONFIG_HOME/tarvex/, else ~/.config/tarvex/; created on first use.
// - per-user program folder (projects, menu caches, settings, files opened by bare name):
//   $TARVEX_HOME, else $XDG_DATA_HOME/tarvex/, else ~/.local/share/tarvex/; created on first use.
// - resource folder (read-only program files: layouts, master CostLists, templates, tips, the demo release):
//   $TARVEX_RESOURCE_DIR when set; else <folder of the executable>/../share/tarvex/ when it exists (the build
//   tree fills build/share/tarvex/ and the executables are in build/bin/; an installed program has
//   <prefix>/bin and <prefix>/share/tarvex); else <folder of the executable>/resources/ when it exists;
//   else <folder of the executable>/../share/tarvex/.
//   FindResourceFile(name) prefers a copy of the same name in the per-user program folder.
//
// ResolvePath is applied by every file function of the framework (CFile, CFileFind, CopyFile, ...):
// - a relative path means the per-user program folder (the program never depends on the current folder);
// - an existing file or folder is found case-insensitively: the exact name first, then, per path component,
//   a name that matches with ASCII letters folded (the first such name in byte order when there are several);
// - components that do not exist keep the name as given (a new file keeps the name the program gives it).
#pragma once

#include "framework/core/CString.h"

CString ResolvePath(LPCTSTR path);

CString GetConfigFolder();
CString GetUserProgramFolder();
CString GetResourceFolder();
CString FindResourceFile(LPCTSTR name);

CString GetExecutablePath();     // "/proc/self/exe"
CString GetExecutableFolder();   // with a trailing '/'

// Helpers.
CString AddTrailingSlash(const CString& folder);
CString GetFolderPart(const CString& path);   // up to and including the last '/', empty when none
CString GetNamePart(const CString& path);     // after the last '/'
BOOL CreateFolderTree(LPCTSTR folder);         // creates missing parents too
// Windows wildcard match, ASCII case-insensitive: '*' any run, '?' one byte; "*.*" matches every name.
BOOL MatchFileWildcard(LPCTSTR pattern, LPCTSTR name);
