#include "foundation/DataFile.h"
#include "foundation/XMLParser.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A resource manifest of the usual shape: groups of self-closing entries with
// a few attributes, some entities, comments and text.
std::string MakeDocument() {
    std::string doc = "<?xml version=\"1.0\"?>\n<!-- generated resources -->\n<ResourceManifest>\n";
    for (int g = 0; g < 200; ++g) {
        doc += "  <Resources id=\"Group" + std::to_string(g) + "\">\n";
        doc += "    <SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>\n";
        for (int i = 0; i < 40; ++i) {
            std::string n = std::to_string(g * 40 + i);
            doc += "    <Image id=\"GEM_" + n + "\" path=\"gems/gem_" + n + "\" rows=\"4\" cols=\"8\" a8r8g8b8=\"true\" />\n";
        }
        doc += "    <Font id=\"FONT_" + std::to_string(g) + "\" path=\"fonts/main.txt\" tags=\"bold &amp; big\"/>\n";
        doc += "    <Text>  Tips &lt;for&gt; group " + std::to_string(g) + "\n      spread over lines  </Text>\n";
        doc += "  </Resources>\n";
    }
    doc += "</ResourceManifest>\n";
    return doc;
}

const std::string& Document() {
    static const std::string doc = MakeDocument();
    return doc;
}

class DocumentFiles : public Gliv::IDataFileSystem {
public:
    std::unique_ptr<Gliv::DataFile> FOpen(const std::string&, const char*, int) override {
        return std::make_unique<Gliv::MemoryDataFile>(Document().data(), Document().size());
    }
};

void BM_GlivXMLParser(benchmark::State& state) {
    DocumentFiles files;
    Gliv::gDataFileSystem = &files;
    size_t starts = 0;
    for (auto _ : state) {
        Gliv::XMLParser parser;
        if (!parser.OpenFile("manifest.xml"))
            state.SkipWithError("open failed");
        Gliv::XMLElement element;
        starts = 0;
        while (parser.NextElement(&element))
            starts += element.mType == Gliv::XMLElement::ITEM_START;
        if (parser.HasFailed())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(starts);
    }
    Gliv::gDataFileSystem = nullptr;
    state.counters["elements"] = static_cast<double>(starts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}
BENCHMARK(BM_GlivXMLParser);

struct ExpatCounts {
    size_t starts = 0;
    size_t attributes = 0;
    size_t textBytes = 0;
};

void BM_Expat(benchmark::State& state) {
    ExpatCounts counts;
    for (auto _ : state) {
        counts = {};
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char*, const XML_Char** attributes) {
                auto* c = static_cast<ExpatCounts*>(data);
                ++c->starts;
                for (; *attributes; attributes += 2)
                    ++c->attributes;
            },
            [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
            static_cast<ExpatCounts*>(data)->textBytes += static_cast<size_t>(length);
        });
        if (XML_Parse(parser, Document().data(), static_cast<int>(Document().size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts);
    }
    state.counters["elements"] = static_cast<double>(counts.starts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}
BENCHMARK(BM_Expat);

// pugixml builds a whole tree in place; the walk then counts what the others count.
void BM_Pugixml(benchmark::State& state) {
    ExpatCounts counts;
    std::string buffer;
    for (auto _ : state) {
        counts = {};
        buffer = Document();
        pugi::xml_document document;
        if (!document.load_buffer_inplace(buffer.data(), buffer.size()))
            state.SkipWithError("pugixml failed");
        struct Walker : pugi::xml_tree_walker {
            ExpatCounts* mCounts;
            bool for_each(pugi::xml_node& node) override {
                if (node.type() == pugi::node_element) {
                    ++mCounts->starts;
                    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                         attribute = attribute.next_attribute())
                        ++mCounts->attributes;
                } else if (node.type() == pugi::node_pcdata) {
                    mCounts->textBytes += std::strlen(node.value());
                }
                return true;
            }
        } walker;
        walker.mCounts = &counts;
        document.traverse(walker);
        benchmark::DoNotOptimize(counts);
    }
    state.counters["elements"] = static_cast<double>(counts.starts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}
BENCHMARK(BM_Pugixml);

}  // namespace
