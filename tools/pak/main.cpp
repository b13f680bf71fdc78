// pakwriter: packs a folder into an archive the game's data layer reads.

#include "tools/pak/PakWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns the exit status for a bad command line, 2, so main can return the call itself; failures
// while packing or writing give 1.
int Usage() {
    std::fputs("usage: pakwriter [-k KEY] ARCHIVE FOLDER\n"
               "Packs every file below FOLDER into ARCHIVE, each named by its path relative\n"
               "to FOLDER. KEY (0-255, default 0: plain) scrambles the whole archive.\n",
               stderr);
    return 2;
}

// Base 0 lets the key be decimal, hexadecimal or octal: "31", "0x1F" and "037" all give 31. Empty
// text, trailing characters as in "12x", and values beyond a byte are refused, and the key is then
// left alone.
bool ParseKey(const char* text, int* key) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || value < 0 || value > 255)
        return false;
    *key = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int key = 0;
    int next = 1;
    // The option is recognised only in first place; it moves the start of the two required
    // arguments from 1 to 3.
    if (next < argc && std::strcmp(argv[next], "-k") == 0) {
        if (next + 1 >= argc || !ParseKey(argv[next + 1], &key))
            return Usage();
        next += 2;
    }
    if (argc - next != 2)
        return Usage();
    const std::string archive = argv[next];
    const std::string folder = argv[next + 1];

    Gliv::PakWriter writer;
    writer.SetScrambleKey(static_cast<uint8_t>(key));
    // The folder is read completely before the archive is touched, so a failure here leaves an
    // earlier archive as it was.
    if (!writer.AddFolder(folder)) {
        std::fprintf(stderr, "pakwriter: cannot pack %s (unreadable file, unusable name or over 2 GiB)\n",
                     folder.c_str());
        return 1;
    }
    if (!writer.WriteFile(archive)) {
        std::fprintf(stderr, "pakwriter: cannot write %s\n", archive.c_str());
        return 1;
    }
    return 0;
}
