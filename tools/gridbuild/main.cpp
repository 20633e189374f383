// gridbuild: builds a grid layout or master CostList from its text form (LayoutText.h).
//   gridbuild INPUT.txt OUTPUT
#include "gridbuild/LayoutText.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Reads the whole input, builds the sheet in memory and writes the serialized bytes to OUTPUT.tmp,
// which is renamed to OUTPUT as the last step, so a text that does not build leaves an existing
// OUTPUT untouched. The exit code is 2 for wrong usage, 1 for a file or build failure and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: gridbuild INPUT.txt OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    grid::Sheet sheet;
    std::string error;
    if (!gridtext::Build(text.str(), sheet, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::string bytes = sheet.Serialize();
    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        // The block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.good()) {
            std::cerr << tmp << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << argv[2] << ": cannot replace\n";
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
