// Fixtures of the home-page tests: the program started on a fixture release that has a location table and
// web pages, and the small tables and pages those tests read.
#pragma once

#include "ShellTestSupport.h"

#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "shell/RuvokApp.h"

#include <memory>
#include <string>

// location.tsk: Massachusetts (Boston 021, Worcester 016), California (Los Angeles 900 and 901, San Diego
// 919), Ontario (Toronto M5V), New York (New York 100 and 101).
void WriteLocationTable(const CString& folder);
// "HTML/" pages of the internet start page: Tarvex.htm with the placeholder forms "0" and "0 ", CONTACT.HTM
// with " 0", ISPS.HTM with " 0 ", and two of the pictures.
void WriteInternetPages(const CString& folder);
// MF95XRef.tsk with the given pairs of line and MasterFormat number.
void WriteCrossReference(const CString& folder, const std::vector<std::pair<std::string, std::string>>& pairs);

class HomeTest : public ShellTest {
protected:
    ~HomeTest() override { Stop(); }

    // A release in the resource folder's "CostDemo/" with the standard titles, the location table and pages.
    CString MakeHomeRelease();
    CMainFrame* Start();
    void Stop();
    void OpenTitles(std::initializer_list<const char*> codes);
    CString Text(CWnd& wnd, UINT id);
    BOOL Visible(CWnd& wnd, UINT id);
    CString Caption();

    std::unique_ptr<CRuvokApp> m_app;
    CMainFrame* frame = nullptr;
    CContentView* view = nullptr;
};
