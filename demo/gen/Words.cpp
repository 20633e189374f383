// The word files of the release: plain text in Windows-1252, "word|definition" lines ending in LF,
// sorted by the lower-case letters and digits of the word (the order the dictionary's search
// bisects in), under the table extension the program opens them by.
#include <algorithm>

#include "Catalog.h"
#include "Context.h"

namespace demo {

namespace {

std::string WordFile(const std::string& path, std::vector<std::string>* words)
{
    struct Entry {
        std::string key, line;
    };
    std::vector<Entry> entries;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    int number = 0;
    for (const std::string& raw : Split(ReadWholeFile(path), '\n')) {
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos || bar == 0 || bar + 1 == line.size())
            throw GenError(name + ":" + std::to_string(number) + ": a line is word|definition");
        const std::string word = line.substr(0, bar);
        entries.push_back({Lower(KeepAlnum(word)), line});
        if (words)
            words->push_back(word);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].key == entries[i - 1].key)
            throw GenError(name + ": two words compare alike: " + entries[i - 1].line + " / " + entries[i].line);
        out += ToCp1252(entries[i].line) + "\n";
    }
    return out;
}

}  // namespace

void BuildWords(Context& ctx)
{
    ctx.release.File("Dictnary.tsk", WordFile(ctx.Data("words/Dictnary.txt"), nullptr));
    ctx.release.File("Abbrev.tsk", WordFile(ctx.Data("words/Abbrev.txt"), nullptr));
    std::vector<std::string> measures;
    ctx.release.File("Measure.tsk", WordFile(ctx.Data("words/Measure.txt"), &measures));
    // A unit whose word is missing makes the viewer's unit-of-measure lookup beep.
    for (const std::string& unit : ctx.unitTexts)
        if (std::find(measures.begin(), measures.end(), unit) == measures.end())
            throw GenError("Measure.txt lacks the unit " + unit);
}

}  // namespace demo
