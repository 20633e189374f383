// What the parts of the generator share while one release is built.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Costing.h"
#include "Release.h"

namespace demo {

struct PdfDoc {
    std::string title;
    std::vector<std::string> lines;
};

// A title of the release (a BookCode record that is not a group heading).
struct Title {
    std::string bookCode;
    std::string securityCode;
    std::string name;
    std::string group;
    bool units = false, assemblies = false, div17 = false, models = false;
};

// A priced unit cost line that other tables point to (assembly components, additives).
struct UnitRef {
    std::string line;  // CsiLineNum
    std::string unit, metricUnit;
    std::string desc;  // GeneralDesc
    // Costs including O&P per wage type 0..3 (material, labour, equipment) and bare manhours.
    double matOp[4] = {}, laborOp[4] = {}, equipOp[4] = {}, totalOp[4] = {};
    double manhours[4] = {};
};

// A priced assembly line that the models point to.
struct AssmRef {
    std::string bookNum;
    std::string unit;
    std::string desc;
    double mat = 0, total = 0, matOpn = 0, totalOpn = 0;
};

struct Options {
    std::string dataDir;
    // Large release: every unit item gets this many times its variants.
    int unitScale = 1;
};

struct Context {
    Options options;
    Release release;    // the CostDemo folder
    Release resources;  // files of the resource folder beside it
    Costing costing;
    std::vector<Title> titles;
    std::map<std::string, UnitRef> units;   // by catalogue id "item.variant"
    std::map<std::string, AssmRef> assemblies;  // by catalogue id "section.line"
    std::map<std::string, PdfDoc> pdfs;     // by path below the release
    std::set<std::string> unitTexts;        // every unit of measure the tables use

    std::string Data(const std::string& name) const { return options.dataDir + "/" + name; }
    void Pdf(const std::string& path, const std::string& title, std::vector<std::string> lines = {});
    const Title* FindTitle(const std::string& bookCode) const;
};

// The parts, in the order the release is built.
void BuildIdentification(Context& ctx);
void BuildLocations(Context& ctx);
void BuildCrews(Context& ctx);
void BuildUnits(Context& ctx);
void BuildDiv17(Context& ctx);
void BuildAssemblies(Context& ctx);
void BuildModels(Context& ctx);
void BuildWords(Context& ctx);
void BuildPages(Context& ctx);
void BuildPdfs(Context& ctx);

// The whole release and the resource files.
void BuildAll(Context& ctx);

}  // namespace demo
