// CostData.ID and BookCode.tsk: the release's identification and its titles.
#include "Catalog.h"
#include "Context.h"

namespace demo {

// Reads release.txt in file order and fills BookCode.tsk, CostData.ID and ctx.titles. The titles
// must be in place before unit lines are built, since those look up their title codes with
// FindTitle.
void BuildIdentification(Context& ctx)
{
    TableOut& book = ctx.release.Table("BookCode.tsk",
        {"SecurityCode", "BookCode", "Title", "Group", "DataSource", "OtherDataSource", "HasUnits",
         "HasAssemblies", "HasDiv17", "HasModels", "DataYear", "ProductTitle", "LocationPrefix",
         "ReleaseNumber"});
    std::vector<std::pair<std::string, std::string>> ident;
    bool haveId = false;
    for (const CatalogLine& line : ReadCatalog(ctx.Data("release.txt"))) {
        if (line.Kind() == "ID") {
            // An INI file of the release: CR LF line ends, Windows-1252.
            ctx.release.File("CostData.ID", ToCp1252("[CostData]\r\nTitle=" + line.At(1) + "\r\nRelease=" +
                                                     line.At(2) + "\r\n"));
            haveId = true;
        } else if (line.Kind() == "V") {
            // A pair is applied only to the book records after it, so V records belong before the
            // B records they describe. The first part must be a field of BookCode.tsk, or Set
            // throws.
            ident.emplace_back(line.At(1), line.At(2));
        } else if (line.Kind() == "B") {
            TableOut::Row& row = book.Add();
            row.Set("SecurityCode", line.At(2))
                .Set("BookCode", line.At(1))
                .Set("Title", line.At(3))
                .Set("Group", line.At(4))
                .Set("DataSource", line.At(5))
                .Set("OtherDataSource", line.At(6))
                .Set("HasUnits", line.At(7))
                .Set("HasAssemblies", line.At(8))
                .Set("HasDiv17", line.At(9))
                .Set("HasModels", line.At(10));
            for (const auto& [field, value] : ident)
                row.Set(field, value);
            // Book "00" gets its table row but no Title, so FindTitle does not find it.
            if (line.At(1) != "00") {
                Title t;
                t.bookCode = line.At(1);
                t.securityCode = line.At(2);
                t.name = line.At(3);
                t.group = line.At(4);
                t.units = line.At(7) == "Y";
                t.assemblies = line.At(8) == "Y";
                t.div17 = line.At(9) == "Y";
                t.models = line.At(10) == "Y";
                ctx.titles.push_back(t);
            }
        } else {
            line.Fail("unknown record " + line.Kind());
        }
    }
    if (!haveId)
        throw GenError("release.txt: no ID record");
}

// Returns null for an unknown code. The pointer refers into titles and can be invalidated when a
// title is added.
const Title* Context::FindTitle(const std::string& bookCode) const
{
    for (const Title& t : titles)
        if (t.bookCode == bookCode)
            return &t;
    return nullptr;
}

void Context::Pdf(const std::string& path, const std::string& title, std::vector<std::string> lines)
{
    PdfDoc& doc = pdfs[path];
    // The first call for a path decides its title and lines; later calls leave them alone. Callers
    // can therefore name the same document once per line that uses it.
    if (doc.title.empty()) {
        doc.title = title;
        doc.lines = std::move(lines);
    }
}

}  // namespace demo
