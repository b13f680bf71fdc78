/*
 * Writes small particle effects to disk and loads them again, checking what survives the trip.
 * FileScene fills a PIEffect with known values, WriteTaggedEffectFile or SaveCompact turns an
 * effect into a file in a per-process temporary folder, and a fresh PIEffect reads it through
 * LoadEffect. Many expected numbers in the tests come straight from FileScene, so the two must
 * change together. Other tests load hand-made or shortened bytes to pin down how a failed load
 * reports itself, and one reloads an effect while a duplicate still holds its old definition.
 */
#include "ParticleTestSupport.h"

#include "tools/particles/TaggedEffectWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Gliv {
namespace {

using namespace Testing;

// The process id in the folder name keeps test processes that run at the same time apart. Within
// one process a name gives the same path on each call, so a test can ask for a path again instead
// of keeping it.
std::string TempPath(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("pieffect_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Opening the stream truncates an existing file, so a reused name keeps no tail from a longer
// earlier write. Binary mode stops newline translation from changing the bytes, and the stream
// closes on return, so the file is complete before a test loads it.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take the raw bytes, whitespace included. A file that cannot be opened
// gives an empty vector, so callers need to check the size before comparing contents.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each pixel is the base colour plus its index, so a shifted or reordered image shows up when one
// pixel is checked. In the 4 by 2 cel the low byte runs from 0x30 to 0x37, so the sum does not
// carry into another channel. The pixels are filled as one run, with no gap between rows.
void GiveCel(PITexture& texture, int width, int height)
{
    SharedImageRef cel = OwnedImage(width, height);
    for (int i = 0; i < width * height; ++i)
        cel.GetMemoryImage()->GetBits()[i] = 0xFF102030u + static_cast<std::uint32_t>(i);
    texture.mCelImages.push_back(std::move(cel));
}

// A scene of two used emitter types (one only as a sub-emitter), one unused
// type between them, and an unused texture named only by the unused type.
struct FileScene {
    explicit FileScene(PIEffect& effect) : mScene(effect)
    {
        PIDefinition& def = *effect.mDef;
        GiveCel(*def.mTextures[0], 4, 2);
        auto unusedTexture = std::make_unique<PITexture>();
        unusedTexture->mName = "unused";
        unusedTexture->mCelCount = 1;
        def.mTextures.push_back(std::move(unusedTexture));
        // Index 1 is the texture appended just above, so the push has to come first. The unused
        // particle type below refers to it by the same index.
        GiveCel(*def.mTextures[1], 1, 1);

        mScene.mType->mImageAnchor = TPoint<double>(0.5, 0.25);
        mScene.mType->mColorKeys = {{0xFF112233u, 0.0f}, {0xFF445566u, 1.0f}};
        mScene.mType->mAlphaKeys = {{255u, 0.0f}};
        mScene.mType->mValues[ParticleValue_Velocity] = Keys({{0.0f, 5.0f}, {0.5f, 2.0f}, {1.0f, 7.0f}});
        PIEmitter& unused = mScene.mBuilder.AddEmitterType();
        mScene.mBuilder.AddParticleType(unused).mTextureIndex = 1;
        PIEmitter& sub = mScene.mBuilder.AddEmitterType();
        mScene.mBuilder.AddParticleType(sub).mName = "spark";
        // Index 2 is the "spark" emitter type, because the unused type was added before it at
        // index 1. When the unused type is dropped on the way through a file, this reference has
        // to become 1.
        mScene.mInstanceDef->mSubEmitterTypes = {2};
        mScene.mInstanceDef->mWarmUpFrames = 3;
        mScene.mLayerDef->mBlockers.push_back(PIBlocker{"wall", Point(1, 2), Constant(1), Constant(0),
                                                        {Point(0, 0), Point(10, 0), Point(0, 10)}});
        effect.mNotesText = "Rand: 5 , 7,9 ,\nEmitAfter: yes\nAuthor: me";
        mScene.Finish();
        effect.mWidth = 320;
        effect.mHeight = 200;
        // The tint is set on the running emitter instance, not on its definition, and the round
        // trip expects it back in the same place.
        effect.mLayers[0].mEmitterInstances[0].mTint = Color(10, 20, 30, 255);
    }
    SimpleScene mScene;
};

TEST(PIEffectFileTest, TaggedFileLoadsBackDroppingUnusedTypesAndTextures)
{
    TestParticleApp app;
    PIEffect source;
    FileScene scene(source);
    const std::string path = TempPath("roundtrip.pie");
    ASSERT_TRUE(WriteTaggedEffectFile(source, path));

    PIEffect loaded;
    ASSERT_TRUE(loaded.LoadEffect(path)) << loaded.mError;
    const PIDefinition& def = *loaded.mDef;
    ASSERT_EQ(def.mEmitters.size(), 2u);
    // The entry now at index 1 carries the name of the type that stood at index 2, which shows
    // that the middle one was dropped and not the last.
    EXPECT_EQ(def.mEmitters[1]->mName, "type2");
    ASSERT_EQ(def.mTextures.size(), 1u);
    EXPECT_EQ(def.mTextures[0]->mName, "dot");
    ASSERT_EQ(def.mTextures[0]->mCelImages.size(), 1u);
    // Pixel 5 lies in the second row of the 4 by 2 cel and was filled with 0xFF102030 + 5, so this
    // also checks that rows stay in order.
    EXPECT_EQ(def.mTextures[0]->mCelImages[0].GetMemoryImage()->GetBits()[5], 0xFF102035u);

    const PIEmitterInstanceDef& instance = def.mLayerDefs.at(0).mEmitterInstanceDefs.at(0);
    EXPECT_EQ(instance.mSubEmitterTypes, std::vector<int>{1});
    EXPECT_EQ(instance.mWarmUpFrames, 3);
    EXPECT_EQ(loaded.mLayers[0].mEmitterInstances[0].mTint, Color(10, 20, 30, 255));
    const PIParticleDef& type = def.mEmitters[0]->mParticleDefs.at(0);
    EXPECT_DOUBLE_EQ(type.mImageAnchor.mX, 0.5);
    EXPECT_DOUBLE_EQ(type.mImageAnchor.mY, 0.25);
    EXPECT_EQ(type.mColorKeys.at(1).mValue, 0xFF445566u);
    ASSERT_EQ(type.mValues[ParticleValue_Velocity].mKeys.size(), 3u);
    EXPECT_FLOAT_EQ(type.mValues[ParticleValue_Velocity].mKeys[2].mValue, 7.0f);
    ASSERT_EQ(def.mLayerDefs[0].mBlockers.size(), 1u);
    EXPECT_EQ(def.mLayerDefs[0].mBlockers[0].mPoints.size(), 3u);
    EXPECT_EQ(loaded.mWidth, 320);
    EXPECT_EQ(loaded.mFrameRate, 30);

    // The notes read "Rand: 5 , 7,9 ,". Spaces around the numbers are ignored, and the comma after
    // 9 adds no fourth seed.
    EXPECT_EQ(loaded.mSeeds, (std::vector<int>{5, 7, 9}));
    EXPECT_TRUE(loaded.mEmitPastEnd);
    EXPECT_EQ(loaded.FindNote("author", ""), "me");
}

TEST(PIEffectFileTest, NotesGiveSeedsAndEmitAfterAsWritten)
{
    struct Case {
        const char* mNotes;
        std::vector<int> mSeeds;
        bool mEmitPastEnd;
    };
    // An empty item between commas counts as seed 0, while an empty list gives no seeds. EmitAfter
    // is on when it has no value, and only the exact value "no" among these cases turns it off.
    // The key matches in any of the cases shown here, but the value is case-sensitive, so
    // "emitafter: No" leaves it on.
    const Case cases[] = {
        {"Rand:", {}, false},
        {"Rand: 1,,2", {1, 0, 2}, false},
        {"EmitAfter", {}, true},
        {"EmitAfter: no", {}, false},
        {"emitafter: No", {}, true},
    };
    TestParticleApp app;
    for (const Case& c : cases) {
        PIEffect source;
        FileScene scene(source);
        source.mNotesText = c.mNotes;
        const std::string path = TempPath("notes.pie");
        ASSERT_TRUE(WriteTaggedEffectFile(source, path));
        PIEffect loaded;
        ASSERT_TRUE(loaded.LoadEffect(path)) << loaded.mError;
        EXPECT_EQ(loaded.mSeeds, c.mSeeds) << c.mNotes;
        EXPECT_EQ(loaded.mEmitPastEnd, c.mEmitPastEnd) << c.mNotes;
    }
}

TEST(PIEffectFileTest, ChecksumSumsWholeWordsOfEachBlockReached)
{
    TestParticleApp app;
    const std::string path = TempPath("eleven.pie");
    // Eight bytes form the little-endian words 1 and 2, and the three 9s are too few for another
    // word. The load fails, but the checksum stays readable afterwards, and a total of 4 leaves no
    // room for the 9s.
    WriteBytes(path, {1, 0, 0, 0, 2, 0, 0, 0, 9, 9, 9});
    PIEffect effect;
    EXPECT_FALSE(effect.LoadEffect(path));
    EXPECT_EQ(effect.mChecksum, 4u);
}

TEST(PIEffectFileTest, DamagedFilesFailWithoutCrashing)
{
    TestParticleApp app;
    PIEffect source;
    FileScene scene(source);
    const std::vector<unsigned char> good = WriteTaggedEffect(source);
    // The cuts cover an empty file, one shorter than a 32-bit word, one stopped midway and one
    // lacking just its last byte. Even that last case must fail and set an error message.
    for (size_t cut : {size_t{0}, size_t{3}, good.size() / 2, good.size() - 1}) {
        const std::string path = TempPath("cut.pie");
        WriteBytes(path, std::vector<unsigned char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        PIEffect effect;
        EXPECT_FALSE(effect.LoadEffect(path)) << cut;
        EXPECT_FALSE(effect.mError.empty());
    }
    PIEffect missing;
    EXPECT_FALSE(missing.LoadEffect(TempPath("absent.pie")));
    EXPECT_EQ(missing.mError, "Unable to open file: " + TempPath("absent.pie"));
}

TEST(PIEffectFileTest, ReloadingLeavesDuplicatesWithTheOldDefinition)
{
    TestParticleApp app;
    PIEffect source;
    FileScene scene(source);
    const std::string path = TempPath("reload.pie");
    ASSERT_TRUE(WriteTaggedEffectFile(source, path));
    PIEffect effect;
    ASSERT_TRUE(effect.LoadEffect(path));
    // The duplicate raises the share count of the first definition to 2, and the reload gives up
    // one share. Because the copy still holds the other, the old pointer stays valid to read, and
    // its address cannot be reused for the new definition.
    std::unique_ptr<PIEffect> copy(effect.Duplicate());
    PIDefinition* old = effect.mDef;
    ASSERT_TRUE(effect.LoadEffect(path));
    EXPECT_NE(effect.mDef, old);
    EXPECT_EQ(copy->mDef, old);
    EXPECT_EQ(old->mShareCount, 1);
}

TEST(PIEffectFileTest, CompactFileMatchesTheTaggedLoadAndItsHeaderBytes)
{
    TestParticleApp app;
    PIEffect source;
    FileScene scene(source);
    const std::string tagged = TempPath("chain.pie");
    ASSERT_TRUE(WriteTaggedEffectFile(source, tagged));
    PIEffect fromTagged;
    ASSERT_TRUE(fromTagged.LoadEffect(tagged));
    const std::string compact = TempPath("chain.PPF");
    // Saving starts from the loaded effect, not from the source, so the unused type is already
    // gone and both sides of the later comparisons use the same indices.
    ASSERT_TRUE(fromTagged.SaveCompact(compact, false));

    const std::vector<unsigned char> bytes = ReadBytes(compact);
    // The leading 4 equals the number of characters after it, and the last four bytes are a
    // little-endian 1, the value mVersion has after loading.
    const std::vector<unsigned char> header = {4, 'P', 'P', 'F', '1', 1, 0, 0, 0};
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_EQ(bytes.back(), 0);

    // The sheet written beside the file is what the compact reader asks the
    // application for.
    EXPECT_TRUE(std::filesystem::exists(TempPath("chain_0_dot.png")));
    // The image is registered under the sheet's name without its extension, and before the load
    // that asks for it. Its size matches the 4 by 2 cel.
    app.AddImage(TempPath("chain_0_dot"), 4, 2, 0xFFFFFFFF);
    PIEffect again;
    ASSERT_TRUE(again.LoadEffect(compact)) << again.mError;
    EXPECT_TRUE(again.mIsPPF);
    EXPECT_EQ(again.mVersion, 1);
    ASSERT_EQ(again.mDef->mEmitters.size(), fromTagged.mDef->mEmitters.size());
    const PIParticleDef& a = fromTagged.mDef->mEmitters[0]->mParticleDefs[0];
    const PIParticleDef& b = again.mDef->mEmitters[0]->mParticleDefs[0];
    EXPECT_EQ(a.mName, b.mName);
    EXPECT_EQ(a.mImageAnchor, b.mImageAnchor);
    EXPECT_EQ(a.mValues[ParticleValue_Velocity].mKeys.size(), b.mValues[ParticleValue_Velocity].mKeys.size());
    EXPECT_EQ(again.mDef->mLayerDefs[0].mEmitterInstanceDefs[0].mSubEmitterTypes, std::vector<int>{1});
    EXPECT_EQ(again.mSeeds, fromTagged.mSeeds);
}

TEST(PIEffectFileTest, NewestFirstTypesKeepTheirOrderThroughBothForms)
{
    TestParticleApp app;
    PIEffect source;
    FileScene scene(source);
    PIEmitter& emitter = *source.mDef->mEmitters[0];
    emitter.mNewestFirst = true;
    SceneBuilder& builder = scene.mScene.mBuilder;
    builder.AddParticleType(emitter).mName = "B";
    builder.AddParticleType(emitter).mName = "C";
    emitter.mParticleDefs[0].mName = "A";
    // The two extra types were added after the scene was finished, so the running layers are
    // rebuilt before the effect is written.
    source.BuildLayers(nullptr);
    const std::string path = TempPath("order.pie");
    ASSERT_TRUE(WriteTaggedEffectFile(source, path));
    PIEffect loaded;
    ASSERT_TRUE(loaded.LoadEffect(path)) << loaded.mError;
    const auto& types = loaded.mDef->mEmitters[0]->mParticleDefs;
    // With mNewestFirst set, the list must still come back as A, B, C. Checking both ends would
    // expose a reversal made by only one side, the writer or the reader.
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].mName, "A");
    EXPECT_EQ(types[2].mName, "C");
}

} // namespace
} // namespace Gliv
