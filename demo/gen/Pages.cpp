// The release's HTML pages and their pictures, and the files of the resource folder beside the
// release: tips.txt, Convert.dat and a small building-product directory (Vendrix/).
#include <algorithm>
#include <filesystem>
#include <set>

#include "Catalog.h"
#include "Context.h"
#include "Images.h"

namespace demo {

namespace {

// Writes the HTML pages with their pictures into the release, and the tips, conversion data and
// product directory into the resource folder. BuildPages draws the listed pictures first, because
// each page is then checked against the set of their names. ProductDirectory builds its pages from
// the rows of MF95XRef.tsk, so that table must be filled before this step. Crlf gives text uniform
// line ends by dropping each carriage return and putting one before each line feed.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Title and body go in as they are, so callers must pass text that is already valid HTML.
std::string Page(const std::string& title, const std::string& body)
{
    return "<html>\n<head><title>" + title + "</title></head>\n<body>\n<h2>" + title + "</h2>\n" + body +
           "</body>\n</html>\n";
}

// Builds a tree of start page, divisions and sections. Without the cross-reference table it still
// writes the start page, with an empty list, and the marker page.
void ProductDirectory(Context& ctx)
{
    // Division and section pages of the MasterFormat numbers the cross-reference names.
    std::map<std::string, std::set<std::string>> sections;  // "03" -> {"031", ...}
    std::map<std::string, std::string> titles;              // "031" -> first subsection title
    if (TableOut* mf = ctx.release.Find("MF95XRef.tsk"))
        for (const TableOut::Row& r : mf->Rows()) {
            // The first two characters name the division and the first three the section: "03150"
            // falls under "03" and "031", whose page lies in 03000/03100. The sets merge repeated
            // numbers and keep the links sorted.
            const std::string n = r.Get("MFLineNum");
            sections[n.substr(0, 2)].insert(n.substr(0, 3));
            // emplace keeps the first H3 title of a section and ignores later ones.
            if (r.Get("FormatCode") == "H3")
                titles.emplace(n.substr(0, 3), r.Get("BookDesc"));
        }
    std::string index = "<p>Building products by MasterFormat division.</p>\n<ul>\n";
    for (const auto& [dd, secs] : sections) {
        index += "<li><a href=\"products/" + dd + "000/index.html\">Division " + dd + "</a></li>\n";
        std::string body = "<p>Manufacturers and products of division " + dd + ".</p>\n<ul>\n";
        for (const std::string& s : secs) {
            body += "<li><a href=\"" + s + "00/index.html\">Section " + s + "00</a></li>\n";
            // For a section without an H3 row, titles[s] yields an empty string, so the page is
            // written with no subject in its sentence.
            ctx.resources.File("Vendrix/products/" + dd + "000/" + s + "00/index.html",
                               Page("Section " + s + "00", "<p>Products for " + titles[s] +
                                                               " and related work: data sheets, sizes and finishes "
                                                               "of the demo directory's sample makers.</p>\n"));
        }
        // Two levels up from products/03000/ is the Vendrix folder with the start page.
        body += "</ul>\n<p><a href=\"../../index.html\">All divisions</a></p>\n";
        ctx.resources.File("Vendrix/products/" + dd + "000/index.html", Page("Division " + dd, body));
    }
    index += "</ul>\n";
    ctx.resources.File("Vendrix/index.html", Page("Vendrix Building Product Directory (demo)", index));
    ctx.resources.File("Vendrix/homes/index.html",
                       Page("Vendrix Directory", "<p>This folder marks a building-product directory.</p>\n"
                                                 "<p><a href=\"../index.html\">Start page</a></p>\n"));
}

}  // namespace

void BuildPages(Context& ctx)
{
    namespace fs = std::filesystem;
    const std::string folder = ctx.Data("html");
    std::set<std::string> pictures;
    for (const CatalogLine& c : ReadCatalog(folder + "/pictures.txt")) {
        // The first field of a picture record is its file name, so Kind() returns the name here.
        const std::string name = c.Kind();
        const std::string kind = c.At(1), style = c.Get(2), form = c.At(3);
        // The seed comes from the name alone, so renaming a picture can change its drawing.
        const uint64_t seed = Hash(name);
        Canvas canvas = kind == "cover"   ? CoverPicture(style, seed)
                        : kind == "model" ? ModelPicture(style, seed)
                        : kind == "banner" ? Banner(seed)
                                           : throw GenError(c.Where() + ": unknown picture kind " + kind);
        const std::string bytes = form == "bmp8"    ? canvas.Bmp8()
                                  : form == "bmp4"  ? canvas.Bmp4()
                                  : form == "bmp24" ? canvas.Bmp24()
                                  : form == "gif"   ? canvas.Gif()
                                                    : throw GenError(c.Where() + ": unknown picture form " + form);
        ctx.release.File("HTML/" + name, bytes);
        pictures.insert(name);
    }
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = Lower(entry.path().extension().string());
        // The extension was lowered first, so files ending in .HTM count as pages too.
        if (ext == ".htm" || ext == ".html")
            pages.push_back(name);
    }
    // Directory iteration has no specified order; sorting makes the order of writing repeatable.
    std::sort(pages.begin(), pages.end());
    for (const std::string& name : pages) {
        const std::string text = ReadWholeFile(folder + "/" + name);
        if (text.find("<BODY") == std::string::npos)
            throw GenError(name + ": the page text starts at an upper-case <BODY> tag");
        // Every picture a page names must be in the release.
        for (std::size_t at = text.find("SRC=\""); at != std::string::npos; at = text.find("SRC=\"", at + 5)) {
            // The 5 is the length of SRC=" with its quote. For SRC="a.gif" at position 0 the
            // closing quote is at 10, and 10 - 0 - 5 gives the 5 characters of the name.
            const std::size_t end = text.find('"', at + 5);
            const std::string src = text.substr(at + 5, end - at - 5);
            // The match is exact, so the case of the name must agree with pictures.txt.
            if (!pictures.count(src))
                throw GenError(name + ": no picture " + src);
        }
        ctx.release.File("HTML/" + name, Crlf(ToCp1252(text)));
    }

    ctx.resources.File("tips.txt", ReadWholeFile(ctx.Data("resources/tips.txt")));
    // Unlike tips.txt, which is passed on as read, this file gets its line ends normalised.
    ctx.resources.File("Convert.dat", Crlf(ReadWholeFile(ctx.Data("resources/Convert.dat"))));
    ProductDirectory(ctx);
}

}  // namespace demo
