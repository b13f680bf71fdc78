// orvoicon <theme-folder> <icon-name>: draws the program's icon at every size
// desktops look for, and as vectors, into an icon theme folder.

#include "tools/icon/IconArt.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: orvoicon <theme-folder> <icon-name>\n";
        return 2;
    }
    std::string error;
    if (!Gliv::Tools::WriteIconTheme(argv[1], argv[2], &error)) {
        std::cerr << "orvoicon: " << error << "\n";
        return 1;
    }
    return 0;
}
