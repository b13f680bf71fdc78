// orvoart <data-folder> <art-height>...: draws the game's images for each art
// height into <data-folder>/images/<height>/.

#include "tools/art/GameArt.h"

#include <cstdlib>
#include <iostream>
#include <string>

// Draws one set of images per art height, in argument order, and stops at the first problem. Exit
// code 2 marks bad arguments and 1 a failed write; heights ahead of a refused one have already
// been drawn by then.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: orvoart <data-folder> <art-height>...\n";
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int height = std::atoi(argv[i]);
        if (height < 100 || height > 4000) {
            std::cerr << "orvoart: art height out of range: " << argv[i] << "\n";
            return 2;
        }
        std::string error;
        if (!Gliv::Tools::WriteGameArt(argv[1], height, &error)) {
            std::cerr << "orvoart: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
