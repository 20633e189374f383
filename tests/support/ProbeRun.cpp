/*
 * Runs the probe program as a child process and splits what it prints. RunProbe prepares the
 * environment, feeds standard input, waits for the end and collects both outputs; Lines and Fields
 * then cut the captured text without changing it.
 */
#include "support/ProbeRun.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <sstream>

std::vector<std::string> ProbeRun::Lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ProbeRun::Fields(size_t n) const
{
    const std::vector<std::string> lines = Lines();
    return n < lines.size() ? SplitTabs(lines[n]) : std::vector<std::string>{};
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    // Consecutive tabs give empty fields: "a", tab, tab, "b" yields "a", "" and "b". An empty line
    // yields one empty field.
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

ProbeRun RunProbe(const std::string& tempFolder, const std::vector<std::string>& args, const ProbeOptions& options)
{
    const QString tmp = QString::fromStdString(tempFolder) + "/probe-tmp";
    QDir().mkpath(tmp);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TARVEX_CONFIG_DIR");
    env.remove("TARVEX_HOME");
    env.insert("TMPDIR", tmp);
    // Applied after the removals and TMPDIR, so a test can set any of these itself.
    for (const std::string& assignment : options.env) {
        // Only the first '=' separates, so "A=b=c" sets A to "b=c".
        const size_t eq = assignment.find('=');
        env.insert(QString::fromStdString(assignment.substr(0, eq)),
                   eq == std::string::npos ? QString() : QString::fromStdString(assignment.substr(eq + 1)));
    }
    QStringList arguments;
    for (const std::string& a : args) arguments << QString::fromStdString(a);

    QProcess process;
    process.setProcessEnvironment(env);
    if (!options.workingFolder.empty()) process.setWorkingDirectory(QString::fromStdString(options.workingFolder));
    process.start(QStringLiteral(TARVEX_BINARY_DIR "/bin/tarvex-probe"), arguments);
    process.write(options.input.data(), static_cast<qint64>(options.input.size()));
    // Without the end of input, a probe reading to the end would wait until the time limit.
    process.closeWriteChannel();
    ProbeRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to end before its output is read; status keeps its -1.
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.status = process.exitCode();
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

ProbeRun RunProbe(const QString& tempFolder, const QStringList& args, const ProbeOptions& options)
{
    std::vector<std::string> arguments;
    for (const QString& a : args) arguments.push_back(a.toStdString());
    return RunProbe(tempFolder.toStdString(), arguments, options);
}
