// Helpers of the tool-window subcommands (search, goto, bookmarks, crew, dictionary, factors): the viewer
// chosen with --viewer and a user's clicks and typing on a window's controls.
#pragma once

#include "probe/Probe.h"

#include <string>

class CViewer;

namespace probe {

struct ViewerChoice {
    int mode = 1;   // the mode bar's number
    std::string name = "units";
};

// --viewer units|assemblies|div17|models (default units); others a usage error. allowed limits the names
// (a space-separated list; empty: all four).
ViewerChoice ChooseViewer(CArgs& args, const std::string& allowed = "");
// The viewer of a mode of the probe's content view.
CViewer& ViewerOf(CProbe& probe, int mode);

// A click on an enabled push button of a window (nothing for a disabled or missing one).
void ClickButton(CWnd* window, int id);
// The text a user leaves in an edit: the whole text replaced, the change notified as typing does.
void TypeText(CWnd* window, int id, const CString& text);
// The texts of a list box's entries, in list order.
std::vector<CString> ListEntries(CWnd* window, int id);
// Words joined by single blanks.
std::string JoinWords(const std::vector<std::string>& words);
// One line of standard output, ending in a line feed.
void WriteLine(CProbe& probe, const std::string& line);

}  // namespace probe
