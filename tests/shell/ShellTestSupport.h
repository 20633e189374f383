// Fixtures of the shell tests: folders of the test's own (program, configuration and resource folders and
// releases in them), BookCode tables written by the table writer, and the tests' answering platform (it ends
// every modal dialog of the program, with OK unless a CDialogAnswer says otherwise).
#pragma once

#include "common/AppSettings.h"
#include "framework/Afx.h"
#include "framework/core/RecordingPlatform.h"
#include "support/DialogAnswer.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One title of a fixture release.
struct TitleSpec {
    std::string bookCode;      // "00" for a group heading
    std::string code;          // SecurityCode
    std::string title;
    std::string group;
    std::string dataSource = "0";
    std::string otherDataSource = "15";
    std::string hasUnits = "N", hasAssemblies = "N", hasDiv17 = "N", hasModels = "N";
};

struct ReleaseSpec {
    std::string dataYear = "1999";
    std::string productTitle = "Fixture Cost Data";
    std::string locationPrefix = "1999 Q1";
    std::string releaseNumber = "3";
    std::vector<TitleSpec> titles;
};

// The titles most tests use: two groups, the first with two titles, the second with one.
ReleaseSpec StandardRelease();

// Writes folder/BookCode.tsk (every record carries the identification values).
void WriteBookCode(const CString& folder, const ReleaseSpec& release);
// A release folder: the identification file (named idName) and its BookCode table.
void MakeRelease(const CString& folder, const ReleaseSpec& release = StandardRelease(), const char* idName = "CostData.ID");
void WriteTextFile(const CString& path, const std::string& text);
std::string ReadTextFile(const CString& path);

class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    CString Folder(const char* name) const;   // a folder of the test with '/'
    CString ProgramFolder() const { return Folder("home"); }
    CString ResourceFolder() const { return Folder("resources"); }
    CString ProfilePath() const;

    QTemporaryDir m_dir;
    CTestPlatform platform;

private:
    CScopedPlatform m_scoped{platform};
    std::string m_oldHome, m_oldConfig, m_oldResources;
};
