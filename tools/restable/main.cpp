// restable MANIFEST HEADER SOURCE INCLUDE NAMESPACE: writes the resource table
// of a manifest. A manifest the game would refuse ends the build with the
// reader's message and line.

#include "tools/restable/ResourceTableWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Leaves an unchanged file alone, so that what includes it does not rebuild.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& text) {
    {
        std::ifstream existing(path, std::ios::binary);
        std::ostringstream old;
        old << existing.rdbuf();
        if (existing && old.str() == text)
            return true;
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: restable MANIFEST HEADER SOURCE INCLUDE NAMESPACE\n");
        return 2;
    }
    using namespace Gliv::ResTable;
    ResourceTable table;
    std::string error;
    if (!ReadResourceTable(argv[1], &table, &error)) {
        std::fprintf(stderr, "restable: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    TableNames names;
    names.mInclude = argv[4];
    names.mNamespace = argv[5];
    names.mManifestName = std::filesystem::path(argv[1]).filename().string();
    for (const auto& [path, text] : {std::pair<const char*, std::string>{argv[2], WriteTableHeader(table, names)},
                                     std::pair<const char*, std::string>{argv[3], WriteTableSource(table, names)}}) {
        if (!WriteIfChanged(path, text)) {
            std::fprintf(stderr, "restable: cannot write %s\n", path);
            return 1;
        }
    }
    return 0;
}
