// The program's folders and the file-system services the common library builds on.
// Folder paths end with '/'.
#pragma once

#include <string>
#include <string_view>

// Config folder (the application profile and bare INI names): $TARVEX_CONFIG_DIR, else
// $XDG_CONFIG_HOME/tarvex/, else ~/.config/tarvex/. Created on first use.
std::string ConfigFolderPath();

// Per-user program folder (projects, menu caches, files opened by bare name): $TARVEX_HOME, else
// $XDG_DATA_HOME/tarvex/, else ~/.local/share/tarvex/. Created on first use.
std::string ProgramFolderPath();

// An existing file or folder found case-insensitively: each component is taken as written when it
// exists, else the first entry of its folder that matches it ignoring ASCII case. Components from the
// first one that matches nothing on are kept as given.
std::string ResolveExistingPath(std::string_view path);

// Writes bytes to path through a temporary file in the same folder and a rename. mode < 0: a new file
// with the default permissions; else the permission bits to give it. False when any step fails (the
// temporary file is removed then).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, int mode);
