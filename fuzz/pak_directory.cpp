// Arbitrary bytes as an archive: add it, list every record, read each one
// through the layer's operations. The first byte chooses how the archive is
// loaded (host read or mapped by the platform driver) and its scramble key.

#include "foundation/IFileDriver.h"
#include "pak/PakFile.h"
#include "pak/PakInterface.h"
#include "platform/macos/MacosxFileDriver.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Reads one record by two routes: the PFILE calls first, then LoadFileData. A record that FOpen
// can't open is skipped for both.
void ReadMember(Gliv::PakInterface& pak, const std::string& key) {
    Gliv::PFILE* file = pak.FOpen(key.c_str(), "rb", 2);
    if (!file)
        return;
    unsigned char chunk[64];
    // sizeof(chunk) / 3 is 21, so a call asks for at most 63 of the 64 bytes. Elements of 3 bytes
    // let a record end partway through an element.
    while (pak.FRead(chunk, 3, sizeof(chunk) / 3, file) > 0) {
    }
    pak.FSeek(file, -5, 2);
    pak.UnGetC('x', file);
    while (pak.FGetC(file) >= 0) {
    }
    pak.FSeek(file, 0, 0);
    char line[32];
    while (pak.FGetS(line, sizeof(line), file)) {
    }
    pak.FEof(file);
    pak.FClose(file);

    const unsigned char* data = nullptr;
    int size = 0;
    Gliv::PFILE* copy = nullptr;
    if (pak.LoadFileData(key, &data, &size, &copy, 2)) {
        // The sum touches each byte from 0 to size - 1, so a size that is larger than the block
        // behind data leads to a read outside it.
        unsigned sum = 0;
        for (int i = 0; i < size; ++i)
            sum += data[i];
        (void)sum;
    }
    // Reached on both outcomes of LoadFileData, so copy has to start as null rather than
    // uninitialised.
    Gliv::PakFClose(copy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The process id keeps fuzzing processes that run side by side from overwriting each other's
    // archive.
    static const std::string path = "/tmp/gliv-fuzz-pak-" + std::to_string(getpid()) + ".pak";
    static Gliv::MacosxFileDriver mappingDriver;

    // Bit 0 picks the driver and bit 1 the key: 3 means mapped with key 0x5A, 0 means the null
    // driver with key 0.
    const uint8_t selector = data[0];
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (!stream)
        return 0;
    std::fwrite(data + 1, 1, size - 1, stream);
    std::fclose(stream);

    Gliv::IFileDriver* previous = Gliv::GetFileDriver();
    Gliv::SetFileDriver(selector & 1 ? &mappingDriver : nullptr);
    {
        // The inner scope destroys pak while the driver it was loaded through is still installed.
        Gliv::PakInterface pak;
        pak.SetScrambleKey(selector & 2 ? 0x5A : 0);
        pak.AddPakFile(path);
        // The name goes as soon as the archive is added, so a crash later on leaves nothing in
        // /tmp. On POSIX systems an open descriptor or a mapping outlives the name.
        unlink(path.c_str());

        std::vector<std::string> keys;
        Gliv::FileSearchInfo info;
        Gliv::IFileSearch* search = pak.FindFirstFile("", &info);
        // FindFirstFile already fills info, so the first name is stored before FindNextFile runs.
        // Names are gathered first so that no record is opened during the search.
        for (bool more = search != nullptr; more; more = pak.FindNextFile(search, &info))
            keys.push_back(info.mName);
        pak.FindClose(search);
        for (const std::string& key : keys)
            ReadMember(pak, key);

        search = pak.FindFirstFile("*.*", &info);
        while (search && pak.FindNextFile(search, &info)) {
        }
        pak.FindClose(search);
    }
    Gliv::SetFileDriver(previous);
    return 0;
}
