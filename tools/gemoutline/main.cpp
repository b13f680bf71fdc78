// orvogemoutline <output.cpp>: writes the gem outline table of the board from
// the gem sheet the art tool draws.

#include "tools/gemoutline/GemOutlineMeasure.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvogemoutline <output.cpp>\n");
        return 2;
    }
    const std::vector<float> radii = Gliv::Tools::MeasureGemOutlines();
    if (radii.empty()) {
        std::fprintf(stderr, "orvogemoutline: the art tool draws no gem sheet\n");
        return 1;
    }
    std::string error;
    if (!Gliv::Tools::WriteGemOutlineSource(argv[1], "kGemOutlineRadii", radii, &error)) {
        std::fprintf(stderr, "orvogemoutline: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
