// tarvex-probe run as a program, as from a shell, for the tests that check what it prints.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct ProbeRun {
    int status = -1;   // the exit status; -1 when the probe crashed or did not end within two minutes
    std::string out, err;
    // Standard output's lines, and the tab-separated fields of line n (none past the last line).
    std::vector<std::string> Lines() const;
    std::vector<std::string> Fields(size_t n) const;
};

struct ProbeOptions {
    std::vector<std::string> env;   // "NAME=value" set for the run, as TARVEX_HOME or TARVEX_CONFIG_DIR
    std::string workingFolder;      // empty: the test's own
    std::string input;              // standard input
};

// Runs the probe without the program's folder variables (unless env sets them): it then makes its folders under
// TMPDIR, which is tempFolder + "/probe-tmp", and removes them again.
ProbeRun RunProbe(const std::string& tempFolder, const std::vector<std::string>& args, const ProbeOptions& options = {});
ProbeRun RunProbe(const QString& tempFolder, const QStringList& args, const ProbeOptions& options = {});

// The tab-separated fields of a line (a trailing tab gives an empty last field).
std::vector<std::string> SplitTabs(const std::string& line);
