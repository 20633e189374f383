// CPdfViewer: hands one PDF document to the desktop's PDF viewer. The desktop's handler for the file comes
// first (xdg-open with the path), the configured "PDF Application" second (started with the path as its one
// argument, never through a shell); the program never waits for either.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Object.h"

class CPdfViewer : public CObject {
public:
    // The reader's settings file, written on every opening: "acroread.ini" in the config folder.
    static CString SettingsFile();

    // TRUE when the desktop or the configured program took the document; FALSE (after a message) when
    // neither could, and FALSE without a main window (nothing shown).
    BOOL OpenFile(LPCTSTR path);
};
