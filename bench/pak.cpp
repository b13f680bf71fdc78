// Member lookup in an archive of 10,000 members, against hash maps of the
// same names doing the same work: name in, turned into the stored form (upper
// case, backslashes), the member's time out. Every name's time is checked on
// both sides before the clock runs. The archive's key also resolves ".." and
// doubled separators, which these names do not have and the peers skip.

#include "bench/main/PeerCheck.h"
#include "foundation/IFileDriver.h"
#include "pak/PakFile.h"
#include "pak/PakInterface.h"
#include "tools/pak/PakWriter.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMemberCount = 10000;

// Lets std::unordered_map find a key by view (C++20's heterogeneous lookup),
// as the other two sides do, instead of building a std::string a lookup.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using UnorderedPeer = std::unordered_map<std::string, int64_t, ViewHash, std::equal_to<>>;
using AbslPeer = absl::flat_hash_map<std::string, int64_t>;

// Each peer's lookup by view: Abseil takes its own string_view type.
UnorderedPeer::const_iterator Find(const UnorderedPeer& map, std::string_view key) {
    return map.find(key);
}

AbslPeer::const_iterator Find(const AbslPeer& map, std::string_view key) {
    return map.find(absl::string_view(key.data(), key.size()));
}

struct Archive {
    Archive() {
        Gliv::SetFileDriver(nullptr);
        Gliv::PakWriter writer;
        for (int i = 0; i < kMemberCount; ++i) {
            char name[64];
            std::snprintf(name, sizeof(name), "Images/Set%02d/Gem_%05d.png", i % 37, i);
            names.push_back(name);
            writer.AddMember(name, std::vector<uint8_t>(16, static_cast<uint8_t>(i)), 1000000 + i);
            const std::string key = Normalised(name);
            unorderedPeer.emplace(key, 1000000 + i);
            abslPeer.emplace(key, 1000000 + i);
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

    static std::string Normalised(const std::string& name) {
        char buffer[256];
        return std::string(Normalise(name, buffer));
    }

    // What a peer does to a name before hashing it: ASCII upper case and one
    // kind of separator, into a buffer on the stack.
    static std::string_view Normalise(const std::string& name, char (&buffer)[256]) {
        const size_t n = std::min(name.size(), sizeof(buffer));
        for (size_t i = 0; i < n; ++i) {
            const char c = name[i];
            buffer[i] = c == '/' ? '\\' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return {buffer, n};
    }

    std::vector<std::string> names;
    UnorderedPeer unorderedPeer;
    AbslPeer abslPeer;
    std::string path;
    Gliv::PakInterface pak;
};

Archive& GetArchive() {
    static Archive archive;
    return archive;
}

// The names whose time a lookup gets wrong: ours against the stored times,
// and a peer against ours.
long PakWrongTimes(Archive& archive) {
    long wrong = 0;
    for (size_t i = 0; i < archive.names.size(); ++i) {
        int64_t time = 0;
        if (!archive.pak.GetFileTime(&time, archive.names[i], 2) || time != 1000000 + static_cast<int64_t>(i))
            ++wrong;
    }
    return wrong;
}

template <typename Map>
long PeerWrongTimes(Archive& archive, const Map& map) {
    long wrong = 0;
    for (size_t i = 0; i < archive.names.size(); ++i) {
        char buffer[256];
        const std::string_view key = Archive::Normalise(archive.names[i], buffer);
        const auto it = Find(map, key);
        int64_t time = 0;
        archive.pak.GetFileTime(&time, archive.names[i], 2);
        if (it == map.end() || it->second != time)
            ++wrong;
    }
    return wrong;
}

void BM_PakMemberLookup(benchmark::State& state) {
    Archive& archive = GetArchive();
    Gliv::Bench::RequireWithin(state, "archive member times", PakWrongTimes(archive), 0);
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
    Gliv::Bench::RequireWithin(state, "std::unordered_map member times", PeerWrongTimes(archive, archive.unorderedPeer),
                               0);
    size_t i = 0;
    for (auto _ : state) {
        char buffer[256];
        auto it = Find(archive.unorderedPeer, Archive::Normalise(archive.names[i], buffer));
        int64_t time = it != archive.unorderedPeer.end() ? it->second : 0;
        benchmark::DoNotOptimize(time);
        i = (i + 7919) % archive.names.size();
    }
}
BENCHMARK(BM_PeerUnorderedMapLookup);

void BM_PeerAbslFlatHashMapLookup(benchmark::State& state) {
    Archive& archive = GetArchive();
    Gliv::Bench::RequireWithin(state, "absl::flat_hash_map member times", PeerWrongTimes(archive, archive.abslPeer), 0);
    size_t i = 0;
    for (auto _ : state) {
        char buffer[256];
        auto it = Find(archive.abslPeer, Archive::Normalise(archive.names[i], buffer));
        int64_t time = it != archive.abslPeer.end() ? it->second : 0;
        benchmark::DoNotOptimize(time);
        i = (i + 7919) % archive.names.size();
    }
}
BENCHMARK(BM_PeerAbslFlatHashMapLookup);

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
