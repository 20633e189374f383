/*
 * Runs outside programs on exported files and turns what they print or write into strings and
 * structures that tests can compare. Run starts each of these programs; the converters return its
 * output or a file they wrote to a temporary folder, and ParseCsv then splits such text into rows.
 * ReadXlsx instead has a Python script print the workbook as tab-separated records, which Fields
 * and Unescape take apart. Converters signal failure with an empty string and ReadXlsx with its
 * error text, so callers have to check for these before they look at contents.
 */
#include "Readers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace readers {

// Either output pointer may be null, which drops that stream. When the result is -1 because the
// program did not start or took too long, neither string is touched.
int Run(const std::string& program, const std::vector<std::string>& arguments, std::string* out, std::string* err,
        const std::string& folder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit these from whoever runs the tests, and its results could
    // depend on that machine's setup.
    for (const char* name : {"TARVEX_CONFIG_DIR", "TARVEX_HOME", "TARVEX_RESOURCE_DIR"}) env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    if (!folder.empty()) process.setWorkingDirectory(QString::fromStdString(folder));
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    process.start(QString::fromStdString(program), args);
    if (!process.waitForStarted(10000)) return -1;
    // A program that reads its standard input now meets the end of it instead of waiting until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (out) *out = process.readAllStandardOutput().toStdString();
    if (err) *err = process.readAllStandardError().toStdString();
    // After a crash the exit code means nothing, so a crash also counts as -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool Installed(const std::string& program)
{
    if (program.find('/') != std::string::npos) return QFileInfo(QString::fromStdString(program)).isExecutable();
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

namespace {

// Turns \t, \n and \r back into the characters they stand for. Any other character after a
// backslash stands for itself, so a doubled backslash becomes one; a lone backslash at the end is
// kept.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char n = s[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

// Splits at the real tabs first and unescapes afterwards, so an escaped tab inside a cell does not
// split it. Even an empty line gives one empty field, which is why ReadXlsx may look at f[0]
// unchecked.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        out.push_back(Unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

XlsxBook ReadXlsx(const std::string& path)
{
    XlsxBook book;
    std::string out, err;
    const int rc = Run("/usr/bin/python3", {TARVEX_SOURCE_DIR "/tests/costlist/xlsx_dump.py", path}, &out, &err);
    if (rc != 0) {
        book.error = "openpyxl failed (" + std::to_string(rc) + "): " + err;
        return book;
    }
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Fields(line);
        // The size checks come before any field is used, so a record that is too short or of
        // another kind is skipped.
        if (f[0] == "sheet" && f.size() >= 4) {
            book.sheetTitle = f[1];
            book.maxRow = std::stoi(f[2]);
            book.maxColumn = std::stoi(f[3]);
        } else if (f[0] == "cell" && f.size() >= 9) {
            book.cells[f[1]] = XlsxCell{f[2], f[3], f[4], f[5], f[6] == "1", f[7], f[8]};
        } else if (f[0] == "col" && f.size() >= 4) {
            // Python prints None for a width that is not set; it is kept as 0.
            book.columns[f[1]] = {f[2] == "None" ? 0.0 : std::stod(f[2]), f[3] == "1"};
        } else if (f[0] == "row" && f.size() >= 3) {
            book.rowHeights[std::stoi(f[1])] = std::stod(f[2]);
        }
    }
    return book;
}

// The result is read before the function returns, because the temporary folder and the CSV in it
// go away with dir.
std::string SsconvertCsv(const std::string& path, bool recalc)
{
    QTemporaryDir dir;
    const std::string csv = dir.path().toStdString() + "/out.csv";
    std::vector<std::string> args = {"--export-type=Gnumeric_stf:stf_csv"};
    if (recalc) args.push_back("--recalc");
    args.push_back(path);
    args.push_back(csv);
    if (Run("ssconvert", args) != 0) return std::string();
    return ReadFile(csv);
}

std::string Wks2Csv(const std::string& path)
{
    std::string out;
    return Run("wks2csv", {path}, &out) == 0 ? out : std::string();
}

std::string Wks2Raw(const std::string& path)
{
    std::string out;
    return Run("wks2raw", {path}, &out) == 0 ? out : std::string();
}

std::string SofficeCsv(const std::string& path)
{
    if (!Installed("soffice")) return std::string();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // A profile of its own keeps the user's settings out, and keeps the call from being handed to
    // a LibreOffice that is already running.
    const std::string profile = "-env:UserInstallation=file://" + folder + "/profile";
    if (Run("soffice", {profile, "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                        folder, path}) != 0)
        return std::string();
    // The converter names its result after the input: book.xlsx becomes book.csv in the output
    // folder.
    return ReadFile(folder + "/" + QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString() + ".csv");
}

// Goes through the text once, with quoted telling whether commas and line breaks are data or
// separators. For example, "a ""b"", c",d gives the two fields a "b", c and d.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // A CR LF pair ends one row, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Keeps a last row that has no line break after it. After a closing line break both are empty,
    // so no extra row appears.
    if (!field.empty() || !row.empty()) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace readers
