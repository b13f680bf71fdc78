// orvofonts <data-folder> <art-height>...: renders the game's image fonts for
// each art height into <data-folder>/fonts/<height>/.

#include "tools/fonts/GameFonts.h"

#include <cstdlib>
#include <iostream>
#include <string>

// Handles the heights in the order given and stops at the first bad one, so earlier heights have
// been written by then. Exit code 2 means bad arguments, 1 a failed render.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: orvofonts <data-folder> <art-height>...\n";
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int height = std::atoi(argv[i]);
        // atoi yields 0 for text without a leading number, so the lower bound rejects that too.
        if (height < 100 || height > 4000) {
            std::cerr << "orvofonts: art height out of range: " << argv[i] << "\n";
            return 2;
        }
        std::string error;
        if (!Gliv::Tools::WriteGameFonts(argv[1], height, &error)) {
            std::cerr << "orvofonts: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
