// sysfontgen <glyphs.txt> <SysFontGlyphs.cpp>: draws the system font's glyph
// table from its art.

#include "tools/sysfont/SysFontArt.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Exits with 2 for a wrong argument count and 1 when reading, parsing or writing fails.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: sysfontgen <glyphs.txt> <SysFontGlyphs.cpp>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream art;
    art << in.rdbuf();
    std::vector<std::uint32_t> table;
    std::string error;
    if (!Gliv::Tools::BuildSysFontTable(art.str(), &table, &error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    // Opening truncates the target, so it waits until the table is built; bad art leaves an
    // existing output file as it was.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << Gliv::Tools::WriteSysFontSource(table);
    // One test covers both a failed open and a failed write.
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
