// hyperspace_anim: turns the text description of a hyperspace animation into
// the ".p3danim" file the game reads.

#include "tools/hyperspace/HyperspaceAnimWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Exits with 2 on a wrong argument count, 1 when reading, parsing or writing fails, and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <description.txt> <output.p3danim>\n", argv[0]);
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::ostringstream text;
    // An empty input inserts nothing, so the parser receives an empty string.
    text << input.rdbuf();

    Gliv::HyperspaceAnimFile anim;
    std::string error;
    // Parsing comes before the output is touched, so a faulty description leaves an existing
    // animation unchanged.
    if (!Gliv::ParseHyperspaceAnimText(text.str(), anim, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    if (!Gliv::WriteHyperspaceAnim(anim, argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
