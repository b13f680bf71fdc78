// Our XML reader against expat and pugixml on one manifest. "Expat" only
// counts what it reads; "ExpatSameWork" does the work our reader does with
// each item, with the same reuse of its attribute maps, and is the one to
// hold ours against: before its clock runs it checks that both hand out the
// same items (names, decoded attribute maps, folded text), and stops the
// program if they differ.

#include "bench/main/PeerCheck.h"
#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"
#include "foundation/XMLParser.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// A digest of the items a reader hands out, in order.
struct ItemDigest {
    std::uint64_t mHash = 14695981039346656037ull;
    size_t mItems = 0;

    void Add(const std::wstring& text) {
        for (wchar_t c : text)
            Mix(static_cast<std::uint64_t>(c));
        Mix(0x10000000ull);
    }
    void Mix(std::uint64_t value) { mHash = (mHash ^ value) * 1099511628211ull; }
    void Start(const std::wstring& name, const Gliv::XMLElement::AttributeMap& attributes) {
        ++mItems;
        Mix(1);
        Add(name);
        for (const auto& [key, value] : attributes) {
            Add(key);
            Add(value);
        }
    }
    void Text(const std::wstring& text) {
        ++mItems;
        Mix(2);
        Add(text);
    }
};

using Spares = std::vector<Gliv::XMLElement::AttributeMap::node_type>;

// One pass of our reader over the document; the count of start tags.
size_t OurItems(ItemDigest* check) {
    Gliv::XMLParser parser;
    if (!parser.OpenFile("manifest.xml")) {
        std::fprintf(stderr, "open failed\n");
        std::abort();
    }
    Gliv::XMLElement element;
    size_t starts = 0;
    while (parser.NextElement(&element)) {
        starts += element.mType == Gliv::XMLElement::ITEM_START;
        if (!check)
            continue;
        if (element.mType == Gliv::XMLElement::ITEM_START)
            check->Start(element.mValue, element.mDecodedAttributes);
        else if (element.mType == Gliv::XMLElement::ITEM_TEXT)
            check->Text(element.mValue);
    }
    if (parser.HasFailed()) {
        std::fprintf(stderr, "parse failed\n");
        std::abort();
    }
    return starts;
}

void BM_GlivXMLParser(benchmark::State& state) {
    DocumentFiles files;
    Gliv::gDataFileSystem = &files;
    size_t starts = 0;
    for (auto _ : state) {
        starts = OurItems(nullptr);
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
// turned into wide strings, runs of whitespace in text folded to one space,
// and each start tag's attributes put into two attribute maps of the reader's
// own kind (expat hands out only decoded values, so both get those). The maps
// are kept from start tag to start tag and refilled as our reader refills
// its own: while the names come in the previous tag's order each entry's
// value is replaced in place, and from the first difference on the entries
// left over are recycled and the rest inserted, so that neither side pays an
// allocation or a tree rebalance the other saves.
class ExpatMaps {
public:
    void Start(const XML_Char* name, const XML_Char** attributes) {
        EndText();
        ++mCounts.starts;
        Widen(name, std::strlen(name), mName);
        mDecoded.Begin();
        mRaw.Begin();
        for (; *attributes; attributes += 2) {
            ++mCounts.attributes;
            Widen(attributes[0], std::strlen(attributes[0]), mAttrName);
            Widen(attributes[1], std::strlen(attributes[1]), mAttrValue);
            mDecoded.Store(mAttrName, mAttrValue, mSpare);
            mRaw.Store(mAttrName, mAttrValue, mSpare);
        }
        mDecoded.End(mSpare);
        mRaw.End(mSpare);
        if (mCheck)
            mCheck->Start(mName, mDecoded.mMap);
    }
    void End() { EndText(); }
    void Text(const XML_Char* text, int length) {
        mCounts.textBytes += static_cast<size_t>(length);
        Append(text, static_cast<size_t>(length));
    }
    const ExpatCounts& Counts() const { return mCounts; }
    void Reset(ItemDigest* check) {
        mCounts = {};
        mCheck = check;
        mText.clear();
        mSpace = false;
    }

private:
    // One of the two maps with the order its names last came in.
    struct RefilledMap {
        void Begin() {
            mPrevious.swap(mOrder);
            mOrder.clear();
            mMatched = 0;
            mMatching = !mPrevious.empty();
        }
        void Store(const std::wstring& name, const std::wstring& value, Spares& spare) {
            if (mMatching) {
                if (mMatched < mPrevious.size() && mPrevious[mMatched]->first == name) {
                    const auto at = mPrevious[mMatched++];
                    at->second = value;
                    mOrder.push_back(at);
                    return;
                }
                DropUnmatched(spare);
            }
            auto at = mMap.lower_bound(name);
            if (at != mMap.end() && at->first == name) {
                at->second = value;
                return;
            }
            if (spare.empty()) {
                at = mMap.emplace_hint(at, name, value);
            } else {
                Gliv::XMLElement::AttributeMap::node_type node = std::move(spare.back());
                spare.pop_back();
                node.key() = name;
                node.mapped() = value;
                at = mMap.insert(at, std::move(node));
            }
            mOrder.push_back(at);
        }
        void End(Spares& spare) {
            if (mMatching)
                DropUnmatched(spare);
        }
        void DropUnmatched(Spares& spare) {
            mMatching = false;
            for (size_t i = mMatched; i < mPrevious.size(); ++i)
                spare.push_back(mMap.extract(mPrevious[i]));
        }

        Gliv::XMLElement::AttributeMap mMap;
        Gliv::XMLElement::AttributeOrder mOrder;
        Gliv::XMLElement::AttributeOrder mPrevious;
        size_t mMatched = 0;
        bool mMatching = false;
    };

    // Calls take(codePoint) for each character of the UTF-8 text, decoded as
    // the reader's decoder takes it, up to the end or a malformed sequence.
    template <typename Take>
    static void ForEachCodePoint(const char* text, size_t length, Take&& take) {
        const auto* cursor = reinterpret_cast<const Gliv::uchar*>(text);
        const auto* end = cursor + length;
        while (cursor < end) {
            unsigned codePoint = 0;
            if (*cursor < 0x80)
                codePoint = *cursor++;
            else if (Gliv::DecodeUTF8Char(&cursor, static_cast<int>(end - cursor), &codePoint) == 0)
                break;
            take(codePoint);
        }
    }
    static void Widen(const char* text, size_t length, std::wstring& out) {
        out.clear();
        ForEachCodePoint(text, length, [&](unsigned codePoint) { out.push_back(static_cast<wchar_t>(codePoint)); });
    }
    // Text as the reader keeps it: leading whitespace dropped, each inner run
    // of it one space, trailing whitespace dropped at the tag that ends it.
    void Append(const char* text, size_t length) {
        ForEachCodePoint(text, length, [&](unsigned codePoint) {
            if (codePoint == ' ' || (codePoint >= '\t' && codePoint <= '\r')) {
                mSpace = !mText.empty();
                return;
            }
            if (mSpace)
                mText.push_back(L' ');
            mSpace = false;
            mText.push_back(static_cast<wchar_t>(codePoint));
        });
    }
    void EndText() {
        if (!mText.empty() && mCheck)
            mCheck->Text(mText);
        mText.clear();
        mSpace = false;
    }

    ExpatCounts mCounts;
    ItemDigest* mCheck = nullptr;
    std::wstring mName;
    std::wstring mAttrName;
    std::wstring mAttrValue;
    std::wstring mText;
    bool mSpace = false;
    RefilledMap mDecoded;
    RefilledMap mRaw;
    Spares mSpare;
};

// One pass of expat over the document, digesting its items when check is given.
void RunExpatSameWork(ExpatMaps& maps, ItemDigest* check) {
    maps.Reset(check);
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &maps);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            static_cast<ExpatMaps*>(data)->Start(name, attributes);
        },
        [](void* data, const XML_Char*) { static_cast<ExpatMaps*>(data)->End(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        static_cast<ExpatMaps*>(data)->Text(text, length);
    });
    const bool parsed = XML_Parse(parser, Document().data(), static_cast<int>(Document().size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed) {
        std::fprintf(stderr, "expat failed\n");
        std::abort();
    }
}

// The items both sides hand out must be the same: element names, decoded
// attribute maps and folded text, item for item.
void CheckSameItems(benchmark::State& state) {
    DocumentFiles files;
    Gliv::gDataFileSystem = &files;
    ItemDigest ours;
    OurItems(&ours);
    Gliv::gDataFileSystem = nullptr;
    ExpatMaps maps;
    ItemDigest theirs;
    RunExpatSameWork(maps, &theirs);
    Gliv::Bench::RequireWithin(state, "XML items", ours.mHash == theirs.mHash && ours.mItems == theirs.mItems ? 0 : 1, 0);
}

void BM_ExpatSameWork(benchmark::State& state) {
    CheckSameItems(state);
    ExpatMaps maps;
    for (auto _ : state) {
        RunExpatSameWork(maps, nullptr);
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
