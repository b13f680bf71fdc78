// Member lookup in an archive of 10,000 members, against a plain hash map of
// the same names doing the same work (name in, the member's time out).

#include "foundation/IFileDriver.h"
#include "pak/PakFile.h"
#include "pak/PakInterface.h"
#include "tools/pak/PakWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMemberCount = 10000;

struct Archive {
    Archive() {
        Gliv::SetFileDriver(nullptr);
        Gliv::PakWriter writer;
        for (int i = 0; i < kMemberCount; ++i) {
            char name[64];
            std::snprintf(name, sizeof(name), "Images/Set%02d/Gem_%05d.png", i % 37, i);
            names.push_back(name);
            writer.AddMember(name, std::vector<uint8_t>(16, static_cast<uint8_t>(i)), 1000000 + i);
            peer.emplace(name, 1000000 + i);
        }
        char folder[] = "/tmp/gliv-bench-pak-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        path = std::string(folder) + "/main.pak";
        pak.SetScrambleKey(0);
        if (!writer.WriteFile(path) || !pak.AddPakFile(path))
            std::abort();
        unlink(path.c_str());
        rmdir(folder);
    }

    std::vector<std::string> names;
    std::unordered_map<std::string, int64_t> peer;
    std::string path;
    Gliv::PakInterface pak;
};

Archive& GetArchive() {
    static Archive archive;
    return archive;
}

void BM_PakMemberLookup(benchmark::State& state) {
    Archive& archive = GetArchive();
    size_t i = 0;
    for (auto _ : state) {
        int64_t time = 0;
        const bool found = archive.pak.GetFileTime(&time, archive.names[i], 2);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(time);
        i = (i + 7919) % archive.names.size();
    }
}
BENCHMARK(BM_PakMemberLookup);

void BM_PeerUnorderedMapLookup(benchmark::State& state) {
    Archive& archive = GetArchive();
    size_t i = 0;
    for (auto _ : state) {
        auto it = archive.peer.find(archive.names[i]);
        int64_t time = it != archive.peer.end() ? it->second : 0;
        benchmark::DoNotOptimize(time);
        i = (i + 7919) % archive.names.size();
    }
}
BENCHMARK(BM_PeerUnorderedMapLookup);

// Opening and closing a member: the lookup plus the handle.
void BM_PakMemberOpenClose(benchmark::State& state) {
    Archive& archive = GetArchive();
    size_t i = 0;
    for (auto _ : state) {
        Gliv::PFILE* file = archive.pak.FOpen(archive.names[i].c_str(), "rb", 2);
        benchmark::DoNotOptimize(file);
        archive.pak.FClose(file);
        i = (i + 7919) % archive.names.size();
    }
}
BENCHMARK(BM_PakMemberOpenClose);

} // namespace
