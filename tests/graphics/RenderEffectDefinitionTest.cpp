/*
 * Exercises loading compiled effect data into a RenderEffectDefinition and telling linked caches
 * when that data goes away. LoadFromFile derives the compiled file's name from the path and reads
 * it through the global application, for which the fixture's mApp stands in with files held in
 * memory. LoadFromData replaces the contents directly. Caches are linked and unlinked under a
 * shared lock, and a reload or the destruction of the definition makes the linked ones drop their
 * effect.
 */
#include "foundation/Buffer.h"
#include "graphics/RenderEffectDefinition.h"
#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Bytes = std::vector<unsigned char>;

// Serves files from memory and writes down every name asked for.
class EffectFilesApp : public Testing::RecordingGraphicsApp {
public:
    bool ReadBufferFromFile(const std::string& fileName, Buffer* buffer) override
    {
        // Noted before the look-up, so that requests for missing files are recorded too.
        mRequested.push_back(fileName);
        auto it = mFiles.find(fileName);
        // A missing file returns false with the buffer untouched, while an empty one counts as a
        // successful read of 0 bytes.
        if (it == mFiles.end())
            return false;
        buffer->SetData(it->second.data(), static_cast<int>(it->second.size()));
        return true;
    }

    std::map<std::string, Bytes> mFiles;
    std::vector<std::string> mRequested;
};

class RenderEffectDefinitionTest : public ::testing::Test {
protected:
    EffectFilesApp mApp;
};

TEST_F(RenderEffectDefinitionTest, ReadsTheCompiledFileBesideThePath)
{
    struct Case {
        const char* path;
        const char* compiled;
    };
    // Only an extension of the file name itself is replaced: the dot in "fx.dir/glow" belongs to
    // the directory, so the new extension is appended there. Mixed slashes and backslashes come
    // through unchanged.
    const Case cases[] = {
        {"effects/glow.fx", "effects/glow.quilfx"},
        {"glow", "glow.quilfx"},
        {"glow.fx", "glow.quilfx"},
        {"fx.dir/glow", "fx.dir/glow.quilfx"},
        {"a\\b/c.fx", "a\\b/c.quilfx"},
        {"a/b\\c.fx", "a/b\\c.quilfx"},
    };
    for (const Case& c : cases) {
        const Bytes bytes = {'x', 'f', 'z', 'k', static_cast<unsigned char>(c.path[0])};
        // Only the compiled name exists in each round, so a request for any other name would fail
        // the load.
        mApp.mFiles = {{c.compiled, bytes}};
        mApp.mRequested.clear();
        RenderEffectDefinition definition;
        ASSERT_TRUE(definition.LoadFromFile(c.path, "effects/glow.src")) << c.path;
        EXPECT_EQ(mApp.mRequested, std::vector<std::string>{c.compiled}) << "the source file is never opened";
        EXPECT_EQ(definition.mData, bytes) << c.path;
        EXPECT_EQ(definition.mDataFormat, "quilfx") << c.path;
        EXPECT_EQ(definition.mSrcFileName, "effects/glow.src") << c.path;
    }
}

TEST_F(RenderEffectDefinitionTest, EmptyFileLoadsAndMissingFileLeavesTheDefinition)
{
    mApp.mFiles = {{"empty.quilfx", {}}, {"full.quilfx", {1, 2, 3}}};
    RenderEffectDefinition definition;
    ASSERT_TRUE(definition.LoadFromFile("empty.fx", ""));
    EXPECT_TRUE(definition.mData.empty());
    EXPECT_EQ(definition.mDataFormat, "quilfx");

    ASSERT_TRUE(definition.LoadFromFile("full.fx", "full.src"));
    // A failed load must change nothing: the bytes and the source name from full.fx are still
    // there, and "other.src" is not taken over.
    EXPECT_FALSE(definition.LoadFromFile("missing.fx", "other.src"));
    EXPECT_EQ(definition.mData, (Bytes{1, 2, 3}));
    EXPECT_EQ(definition.mSrcFileName, "full.src");

    // The source file existing does not stand in for the compiled one.
    mApp.mFiles["missing.fx"] = {9};
    EXPECT_FALSE(definition.LoadFromFile("missing.fx", ""));
}

TEST_F(RenderEffectDefinitionTest, ReloadKeepsExactlyTheNewBytes)
{
    RenderEffectDefinition definition;
    const Bytes longer = {1, 2, 3, 4, 5, 6};
    const Bytes shorter = {7, 8};
    ASSERT_TRUE(definition.LoadFromData(6, longer.data(), "a", "one"));
    // Going from 6 bytes to 2 shows that the old contents are replaced, with no tail left behind
    // and nothing appended.
    ASSERT_TRUE(definition.LoadFromData(2, shorter.data(), "b", "two"));
    EXPECT_EQ(definition.mData, shorter);
    EXPECT_EQ(definition.mSrcFileName, "b");
    EXPECT_EQ(definition.mDataFormat, "two");
    // A null pointer is accepted together with a length of 0, and clears the data.
    ASSERT_TRUE(definition.LoadFromData(0, nullptr, "", ""));
    EXPECT_TRUE(definition.mData.empty());
}

TEST_F(RenderEffectDefinitionTest, WithoutAnApplicationNothingLoads)
{
    Testing::RecordingGraphicsApp* saved = &mApp;
    // LoadFromFile finds its application through this global, so with null there it has to return
    // false. The pointer is put back before the test ends, so that the fixture is torn down in the
    // state it was set up in.
    gGraphicsApp = nullptr;
    RenderEffectDefinition definition;
    EXPECT_FALSE(definition.LoadFromFile("glow.fx", ""));
    gGraphicsApp = saved;
}

// Notes which definition each drop call names. The pointers are kept for comparison only and must
// not be dereferenced, since a definition may already be destroyed by then.
class RecordingEffectCache : public RenderEffectDefinition::IEffectCache {
public:
    void DropEffect(RenderEffectDefinition* definition) override { mDropped.push_back(definition); }

    std::vector<RenderEffectDefinition*> mDropped;
};

TEST_F(RenderEffectDefinitionTest, LinkedCachesDropTheirEffectOnReloadAndDestruction)
{
    // Both caches are declared before the definition, so they outlive it even if the test returns
    // early: its destructor still calls into caches that are linked.
    RecordingEffectCache linked;
    RecordingEffectCache unlinked;
    auto definition = std::make_unique<RenderEffectDefinition>();
    RenderEffectDefinition* address = definition.get();
    {
        // The caller holds the link lock around link and unlink calls. The scope ends before the
        // reload, so the lock is free again by then.
        std::lock_guard<std::mutex> lock(RenderEffectDefinition::GetEffectLinkLock());
        definition->LinkEffectCache(&linked);
        // Linking the same cache twice must still lead to one drop, as the single address expected
        // after the reload shows.
        definition->LinkEffectCache(&linked);
        definition->LinkEffectCache(&unlinked);
        definition->UnlinkEffectCache(&unlinked);
    }
    const unsigned char byte = 1;
    definition->LoadFromData(1, &byte, "", "");
    EXPECT_EQ(linked.mDropped, std::vector<RenderEffectDefinition*>{address});

    // The reload unlinked the cache: only a fresh link hears of the destruction.
    {
        std::lock_guard<std::mutex> lock(RenderEffectDefinition::GetEffectLinkLock());
        definition->LinkEffectCache(&linked);
    }
    definition.reset();
    // One drop came from the reload and one from the destruction. The address now points at a
    // destroyed object and serves only as a value to compare.
    EXPECT_EQ(linked.mDropped, (std::vector<RenderEffectDefinition*>{address, address}));
    EXPECT_TRUE(unlinked.mDropped.empty());
}

} // namespace
} // namespace Gliv
