// The resource manager: reading a manifest of 5,000 entries (against the XML
// reading alone, the floor under it) and finding records by id (against
// plain hash maps of the same ids). Before the clock, every id is looked up
// on both sides and must find its own record.

#include "bench/main/PeerCheck.h"
#include "foundation/XMLParser.h"
#include "fuzz/FuzzInputFiles.h"
#include "resources/ResourceManager.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Must stay a multiple of 10, since the manifest is built as ten groups of kEntries / 10; with
// 5005 the integer division would still write 5000 entries while the item rates claimed 5005.
constexpr int kEntries = 5000;

// Built once, on the first call, and kept for the rest of the run, so the pointer and size that
// callers take from it stay valid and no benchmark pays for building it in its timed loop.
const std::string& Manifest() {
    static const std::string text = [] {
        std::string body = "<?xml version=\"1.0\"?>\n<ResourceManifest>\n";
        for (int group = 0; group < 10; ++group) {
            body += "<Resources id=\"Group" + std::to_string(group) + "\">\n";
            body += "<SetDefaults path=\"images\\1200\" idprefix=\"RES_\"/>\n";
            for (int i = 0; i < kEntries / 10; ++i) {
                // The number runs on across groups, which keeps ids unique in the whole manifest:
                // group 3 with i = 7 gives 1507, and 7 % 5 = 2 makes it the sound snd1507.
                const std::string n = std::to_string(group * (kEntries / 10) + i);
                switch (i % 5) {
                    case 0:
                    case 1:
                        body += "<Image id=\"img" + n + "\" path=\"gems/gem" + n + ".png\" rows=\"2\" cols=\"4\" "
                                "anim=\"loop\" framedelay=\"3\" alphagrid=\"grid" + n + ".png\"/>\n";
                        break;
                    case 2:
                        body += "<Sound id=\"snd" + n + "\" path=\"sounds/s" + n + ".ogg\" volume=\"0.8\"/>\n";
                        break;
                    case 3:
                        body += "<Font id=\"fnt" + n + "\" path=\"!sys:Sans\" size=\"12\" bold=\"\"/>\n";
                        break;
                    default:
                        body += "<PIEffect id=\"fx" + n + "\" path=\"effects/fx" + n + ".ppf\"/>\n";
                        break;
                }
            }
            body += "</Resources>\n";
        }
        return body + "</ResourceManifest>\n";
    }();
    return text;
}

// Repeats the manifest's own rule for which numbers are images, so the two must change together:
// 500 is the group size kEntries / 10, and remainders 0 and 1 are the image cases. That gives 200
// ids a group, 2000 in all, each with the RES_ prefix the group's defaults set.
std::vector<std::string> ImageIds() {
    std::vector<std::string> ids;
    for (int n = 0; n < kEntries; ++n) {
        if (n % 500 % 5 < 2)
            ids.push_back("RES_img" + std::to_string(n));
    }
    return ids;
}

void BM_ReadManifest5000(benchmark::State& state) {
    const std::string& text = Manifest();
    Gliv::Fuzzing::InputFiles files(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (auto _ : state) {
        // A new manager each time round, so every pass starts without the records of the last;
        // making and destroying it is part of the measured time.
        Gliv::ResourceManager manager(nullptr);
        if (!manager.ReadManifest("properties/resources.xml"))
            state.SkipWithError(manager.GetErrorText().c_str());
        benchmark::DoNotOptimize(manager.mImageMap.size());
    }
    // Counted in manifest entries, not XML items, so that this rate and the one of the XML reading
    // alone can be compared directly.
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReadManifest5000)->Unit(benchmark::kMillisecond);

// The XML items alone: what reading the manifest costs before any record exists.
void BM_XmlItemsOfManifest5000(benchmark::State& state) {
    const std::string& text = Manifest();
    Gliv::Fuzzing::InputFiles files(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (auto _ : state) {
        Gliv::XMLParser parser;
        parser.OpenFile("properties/resources.xml");
        Gliv::XMLElement element;
        size_t items = 0;
        while (parser.NextElement(&element))
            ++items;
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_XmlItemsOfManifest5000)->Unit(benchmark::kMillisecond);

void BM_FindResourceById(benchmark::State& state) {
    const std::string& text = Manifest();
    Gliv::Fuzzing::InputFiles files(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    Gliv::ResourceManager manager(nullptr);
    // The result is not tested here because an image that failed to load shows up in the count of
    // wrong records below.
    manager.ReadManifest("properties/resources.xml");
    const std::vector<std::string> ids = ImageIds();
    long wrong = 0;
    for (const std::string& id : ids) {
        const Gliv::BaseRes* record = manager.FindResource(Gliv::ResType_Image, id);
        // The null test comes first, so a missing record counts as one wrong instead of being
        // read.
        wrong += record == nullptr || record->mId != id;
    }
    Gliv::Bench::RequireWithin(state, "resource records by id", wrong, 0);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.FindResource(Gliv::ResType_Image, ids[i]));
        // Wraps by comparison, which spares the timed loop a division: after index 1999 comes 0.
        i = i + 1 == ids.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_FindResourceById);

// The same ids in a hash map of the peer's kind, looked up as the manager is:
// id in, the record (here the id's own address) or null out.
template <typename Map>
void PeerLookupById(benchmark::State& state) {
    const std::vector<std::string> ids = ImageIds();
    Map map;
    // The map's values point into ids, so ids must outlive the map and must not grow or be
    // reordered after this loop.
    for (const std::string& id : ids)
        map.emplace(id, &id);
    long wrong = 0;
    for (const std::string& id : ids) {
        const auto found = map.find(id);
        wrong += found == map.end() || *found->second != id;
    }
    Gliv::Bench::RequireWithin(state, "peer records by id", wrong, 0);
    size_t i = 0;
    for (auto _ : state) {
        const auto found = map.find(ids[i]);
        benchmark::DoNotOptimize(found == map.end() ? nullptr : found->second);
        // The same order of ids as in the manager's benchmark, so both sides meet the same
        // sequence of lookups.
        i = i + 1 == ids.size() ? 0 : i + 1;
    }
}

void BM_PeerUnorderedMapById(benchmark::State& state) {
    PeerLookupById<std::unordered_map<std::string, const std::string*>>(state);
}
BENCHMARK(BM_PeerUnorderedMapById);

void BM_PeerAbslFlatHashMapById(benchmark::State& state) {
    PeerLookupById<absl::flat_hash_map<std::string, const std::string*>>(state);
}
BENCHMARK(BM_PeerAbslFlatHashMapById);

} // namespace
