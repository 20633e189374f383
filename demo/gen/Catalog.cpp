/*
 * Turns a catalogue file into records whose errors can be traced to their line. ReadCatalog loads
 * the whole file, splits it into lines and trimmed fields, and stores the file name and line
 * number with each record. The accessors then hand out fields, and Fail puts that place in front
 * of the GenError message.
 */
#include "Catalog.h"

#include <fstream>
#include <sstream>

namespace demo {

const std::string& CatalogLine::At(std::size_t i) const
{
    if (i >= fields.size())
        Fail("field " + std::to_string(i + 1) + " is missing");
    return fields[i];
}

double CatalogLine::Number(std::size_t i) const
{
    try {
        return ParseDouble(At(i));
    } catch (const GenError& e) {
        Fail(e.what());
    }
}

std::string CatalogLine::Option(const std::string& name, std::size_t first, const std::string& fallback) const
{
    // The first match wins, and "ref=" returns an empty text, not the fallback.
    for (std::size_t i = first; i < fields.size(); ++i)
        if (StartsWith(fields[i], name + "="))
            return fields[i].substr(name.size() + 1);
    return fallback;
}

bool CatalogLine::Flag(const std::string& name, std::size_t first) const
{
    for (std::size_t i = first; i < fields.size(); ++i)
        if (fields[i] == name)
            return true;
    return false;
}

void CatalogLine::Fail(const std::string& message) const
{
    throw GenError(Where() + ": " + message);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw GenError("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<CatalogLine> ReadCatalog(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    std::vector<CatalogLine> lines;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    int number = 0;
    for (const std::string& raw : Split(text, '\n')) {
        // Counted before the skip below, so the number stays that of the line in the file.
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        CatalogLine c;
        c.file = name;
        c.number = number;
        for (const std::string& f : Split(line, '|'))
            c.fields.push_back(Trim(f));
        lines.push_back(std::move(c));
    }
    return lines;
}

}  // namespace demo
