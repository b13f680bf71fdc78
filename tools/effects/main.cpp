// effectc: compiles an effect source file into the ".quilfx" blob the game loads.

#include "tools/effects/EffectCompiler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: effectc SOURCE OUTPUT\n"
                   "Compiles the effect SOURCE text into the blob OUTPUT (normally a .quilfx file).\n",
                   stderr);
        // Wrong usage exits 2; failures to read, compile or write exit 1.
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "effectc: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Gliv::EffectCompiler compiler;
    std::vector<unsigned char> blob;
    if (!compiler.Compile(text, blob)) {
        std::fprintf(stderr, "effectc: %s: %s\n", argv[1], compiler.GetError().c_str());
        return 1;
    }
    const std::string output = argv[2];
    // Written beside the output and renamed over it at the end, so a failed compile or write
    // leaves an earlier output as it was.
    const std::string temporary = output + ".tmp";
    {
        // The enclosing block closes this stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        // Pushes buffered bytes out now, so the test below also sees errors that appear only when
        // they reach the file.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "effectc: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    // Needs both names on one filesystem, which the shared folder normally ensures.
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "effectc: cannot write %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
