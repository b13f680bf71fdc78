// Our XML reader against expat and pugixml on one manifest. "Expat" only
// counts what it reads; "ExpatSameWork" does the work our reader does with
// each item, and is the one to hold ours against.

#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"
#include "foundation/XMLParser.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// Counts only: less than our reader does.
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

// expat doing what our reader does with each item: names, values and text
// turned into wide strings, and each start tag's attributes put into two
// attribute maps of the reader's own kind (expat hands out only decoded
// values, so both get those). Map entries are recycled from element to
// element, as our reader recycles them, so no side pays an allocation per
// attribute that the other saves.
class ExpatMaps {
public:
    void Start(const XML_Char* name, const XML_Char** attributes) {
        ++mCounts.starts;
        Widen(name, std::strlen(name), mName);
        Recycle(mDecoded);
        Recycle(mRaw);
        for (; *attributes; attributes += 2) {
            ++mCounts.attributes;
            Widen(attributes[0], std::strlen(attributes[0]), mAttrName);
            Widen(attributes[1], std::strlen(attributes[1]), mAttrValue);
            Store(mDecoded);
            Store(mRaw);
        }
        mText.clear();
    }
    void Text(const XML_Char* text, int length) {
        mCounts.textBytes += static_cast<size_t>(length);
        Append(text, static_cast<size_t>(length), mText);
    }
    const ExpatCounts& Counts() const { return mCounts; }
    void Reset() { mCounts = {}; }

private:
    static void Widen(const char* text, size_t length, std::wstring& out) {
        out.clear();
        Append(text, length, out);
    }
    // UTF-8 as the reader's decoder takes it.
    static void Append(const char* text, size_t length, std::wstring& out) {
        const auto* cursor = reinterpret_cast<const Gliv::uchar*>(text);
        const auto* end = cursor + length;
        while (cursor < end) {
            if (*cursor < 0x80) {
                out.push_back(static_cast<wchar_t>(*cursor++));
                continue;
            }
            unsigned codePoint = 0;
            if (Gliv::DecodeUTF8Char(&cursor, static_cast<int>(end - cursor), &codePoint) == 0)
                break;
            out.push_back(static_cast<wchar_t>(codePoint));
        }
    }
    void Recycle(Gliv::XMLElement::AttributeMap& map) {
        while (!map.empty())
            mSpare.push_back(map.extract(map.begin()));
    }
    void Store(Gliv::XMLElement::AttributeMap& map) {
        const auto at = map.lower_bound(mAttrName);
        if (at != map.end() && at->first == mAttrName) {
            at->second = mAttrValue;
            return;
        }
        if (mSpare.empty()) {
            map.emplace_hint(at, mAttrName, mAttrValue);
            return;
        }
        Gliv::XMLElement::AttributeMap::node_type node = std::move(mSpare.back());
        mSpare.pop_back();
        node.key() = mAttrName;
        node.mapped() = mAttrValue;
        map.insert(at, std::move(node));
    }

    ExpatCounts mCounts;
    std::wstring mName;
    std::wstring mAttrName;
    std::wstring mAttrValue;
    std::wstring mText;
    Gliv::XMLElement::AttributeMap mDecoded;
    Gliv::XMLElement::AttributeMap mRaw;
    std::vector<Gliv::XMLElement::AttributeMap::node_type> mSpare;
};

void BM_ExpatSameWork(benchmark::State& state) {
    ExpatMaps maps;
    for (auto _ : state) {
        maps.Reset();
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &maps);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char* name, const XML_Char** attributes) {
                static_cast<ExpatMaps*>(data)->Start(name, attributes);
            },
            [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
            static_cast<ExpatMaps*>(data)->Text(text, length);
        });
        if (XML_Parse(parser, Document().data(), static_cast<int>(Document().size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(maps.Counts());
    }
    state.counters["elements"] = static_cast<double>(maps.Counts().starts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Document().size()));
}
BENCHMARK(BM_ExpatSameWork);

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
