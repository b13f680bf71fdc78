// The prepared-font cache: where it is sought and written, its size and
// digest, restoring an identical font, and rebuilding from the descriptor
// whenever a cache is stale or fails a check.

#include "FontTestSupport.h"
#include "GoldenImage.h"

#include "foundation/Md5.h"
#include "foundation/PathUtils.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "resources/ResStreamsManager.h"
#include "support/GLDriverTestSupport.h"
#include "tests/resources/ResStreamsTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace Gliv {
namespace {

using Testing::FontFolderTest;

using Bytes = std::vector<unsigned char>;

// These tests load fonts from a descriptor with the font cache on or off, then plant, damage or
// replace cache files and watch whether the next load restores or rebuilds. The fixture writes a
// descriptor and its glyph image before each test, and every test goes through the same layout: 16
// digest bytes, then the serialised font. The cache never stores a layer's extra info, so
// BuiltFromScript tells the two kinds of load apart, while an odd ascent tells which of several
// cache files was taken. Loading is itself a step with side effects, since with the cache on a
// rebuild writes a file into the save folder.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // A bare file name such as "font.txt.cfw2" has an empty parent path, and create_directories
    // must not be called with that.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // font may read the file straight after the call.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Digest(const Bytes& bytes)
{
    // The result is always 16 bytes, the size of the block that stands before the serialised font
    // in a cache.
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, bytes.data(), static_cast<unsigned>(bytes.size()));
    Bytes digest(16);
    MD5Final(digest.data(), &context);
    return digest;
}

const char* const kScript = "SetDefaultPointSize 12;\n"
                            "Define Letters ('o' 'x');\n"
                            "SetCharMap ('O' 'X') ('o' 'x');\n"
                            "CreateLayer Main;\n"
                            "LayerSetImage Main glyphs.png;\n"
                            "LayerSetImageMap Main Letters ((0 0 3 4) (3 0 3 4));\n"
                            "LayerSetCharWidths Main Letters (4 4);\n"
                            "LayerSetCharOffsets Main ('x') ((0 -1));\n"
                            "LayerSetCharOrders Main ('x') (2);\n"
                            "LayerSetAscent Main 4;\n"
                            "LayerSetKerningPairs Main ('ox' 'xo') (-1 1);\n"
                            "LayerRequireTags Main ('Big');\n"
                            "LayerExcludeTags Main ('tiny' 'small');\n"
                            "LayerSetExInfo Main ('kind') ('body');\n"
                            "LayerSetAlphaCorrection Main 0;\n"
                            "LayerPointRange Main 8 40;\n"
                            "CreateLayerFrom Outline Main;\n"
                            "LayerSetImage Outline glyphs.png;\n"
                            "LayerSetColorMult Outline 0x80102030;\n"
                            "LayerSetColorAdd Outline (0 0 0.5 0);\n"
                            "LayerSetDrawMode Outline 1;\n"
                            "LayerSetOffset Outline (-1 2);\n"
                            "LayerSetSpacing Outline 1;\n"
                            "LayerSetHeight Outline 9;\n"
                            "LayerSetAscentPadding Outline 1;\n"
                            "LayerSetLineSpacingOffset Outline 2;\n"
                            "LayerSetBaseOrder Outline -3;\n"
                            "LayerSetPointSize Outline 12;\n";

class ImageFontCacheTest : public FontFolderTest {
protected:
    ImageFontCacheTest()
    {
        // Two 3 x 4 glyphs side by side, a ring in columns 0 to 2 for 'o' and a cross in columns 3
        // to 5 for 'x', matching the rectangles in LayerSetImageMap.
        WriteImage("glyphs.png", 6, 4,
                   {0, ~0u, 0, ~0u, 0, ~0u, ~0u, 0, ~0u, 0, ~0u, 0, ~0u, 0, ~0u, 0, ~0u, 0, 0, ~0u, 0, ~0u, 0, ~0u});
        WriteFile("font.txt", kScript);
    }

    // Where the cache of a descriptor is written: under the save folder.
    static std::string SavedCache(const std::string& descriptor)
    {
        // The descriptor's whole relative path is kept, folders included, and the extension is
        // added to it: "font.txt" ends in "cached/font.txt.cfw2".
        std::string path = GetSaveDataPath() + "cached/" + descriptor + ".cfw2";
        for (char& c : path) {
            if (c == '\\')
                c = '/';
        }
        return path;
    }

    // Built from the script: the layer keeps what the cache never stores.
    static bool BuiltFromScript(ImageFont& font) { return !font.mFontData->mLayerList.front().mExInfo.empty(); }

    // A cache of the current script whose font differs from it in its ascent.
    Bytes MarkedCache(int ascent)
    {
        // With the cache on, this load may restore from whatever cache is in place, and if it
        // finds none it writes one to the save folder. Tests that need that file absent must
        // remove it after calling this.
        ImageFont font(&mApp, "font.txt");
        font.mAscent = ascent;
        // SerializeTo with a null buffer only returns the size needed, so the buffer can be made
        // exactly 16 bytes larger before the real write.
        Bytes bytes(16 + static_cast<size_t>(font.SerializeTo(nullptr, 0)));
        // The digest covers the descriptor's text, not the font, so the changed ascent does not
        // make the cache stale.
        const Bytes digest = Digest(ReadBytes("font.txt"));
        std::copy(digest.begin(), digest.end(), bytes.begin());
        font.SerializeTo(bytes.data() + 16, static_cast<int>(bytes.size()) - 16);
        return bytes;
    }

    static Bytes Serialized(ImageFont& font)
    {
        Bytes bytes(static_cast<size_t>(font.SerializeTo(nullptr, 0)));
        font.SerializeTo(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }
};

TEST_F(ImageFontCacheTest, FirstLoadWritesTheDigestAndTheFontAtTheFormulaSize)
{
    ImageFont font(&mApp, "font.txt");
    ASSERT_TRUE(font.mFontData->mLoaded) << (mApp.mReports.empty() ? L"" : mApp.mReports[0]);
    EXPECT_TRUE(BuiltFromScript(font));
    const Bytes cache = ReadBytes(SavedCache("font.txt"));
    ASSERT_GE(cache.size(), 16u);
    // The descriptor's digest leads the file, which lets a load compare it before reading the font
    // itself.
    EXPECT_EQ(Bytes(cache.begin(), cache.begin() + 16), Digest(ReadBytes("font.txt")));

    const FontData& data = *font.mFontData;
    // The fixed 29 bytes are four 4-byte metrics, the loaded flag of 1 byte, the default size, the
    // map count and the layer count. With the two map entries of this script that makes 29 + 8 =
    // 37 bytes before and apart from the layers.
    size_t size = 29 + 4 * data.mCharMap.size();
    for (const FontLayer& layer : data.mLayerList) {
        // Names, tags, kerning pairs and character records vary in number, so each adds its own
        // length to the fixed part of the layer.
        size += 108 + layer.mLayerName.size() + 4 * layer.mKerningPairs.size() +
                38 * layer.mCharTable.mCharData.size() + layer.mImageFileName.size();
        for (const std::string& tag : layer.mRequiredTags)
            size += 4 + tag.size();
        for (const std::string& tag : layer.mExcludedTags)
            size += 4 + tag.size();
    }
    size += 16 + data.mDescriptorPath.size() + data.mErrorHeader.size() + 10;
    for (const std::string& tag : font.mTags)
        size += 4 + tag.size();
    EXPECT_EQ(cache.size(), 16 + size);
    // SerializeTo counts the font alone; the 16 digest bytes belong to the file and are added by
    // whoever writes it.
    EXPECT_EQ(font.SerializeTo(nullptr, 0), static_cast<int>(size));
}

TEST_F(ImageFontCacheTest, SecondLoadRestoresAnIdenticalFont)
{
    // The order of these two matters: the first load builds from the script and leaves the cache
    // that the second one restores.
    ImageFont built(&mApp, "font.txt");
    ImageFont restored(&mApp, "font.txt");
    ASSERT_FALSE(BuiltFromScript(restored));
    EXPECT_EQ(Serialized(restored), Serialized(built));

    FontLayer& main = restored.mFontData->mLayerList.front();
    // The script passes 0 to LayerSetAlphaCorrection for this layer, yet the flag is expected to
    // be on after a restore.
    EXPECT_TRUE(main.mUseAlphaCorrection);
    EXPECT_EQ(main.mImageFileName, "glyphs.png");
    ASSERT_TRUE(main.mImage);
    // The map holds pointers into the layer list, so a restored font must have them pointing at
    // its own layers. The keys are upper-cased names.
    EXPECT_EQ(restored.mFontData->mLayerMap.at("OUTLINE"), &restored.mFontData->mLayerList.back());
    // Defines are not restored, so a name the script did define reads back as empty text.
    EXPECT_EQ(restored.GetDefine(L"Letters"), L"");
    for (const wchar_t ch : {L'o', L'x'}) {
        const CharData* a = built.mFontData->mLayerList.front().mCharTable.GetCharData(ch, false);
        const CharData* b = main.mCharTable.GetCharData(ch, false);
        ASSERT_TRUE(a && b);
        // These two fields select a character's run in the layer's kerning pairs, so if they
        // differed the restored font would kern wrongly.
        EXPECT_EQ(a->mKerningFirst, b->mKerningFirst);
        EXPECT_EQ(a->mKerningCount, b->mKerningCount);
    }

    for (ImageFont* font : {&built, &restored}) {
        // Main requires the tag 'Big' and would stay inactive without it. The size 24 lies within
        // its 8 to 40 range and makes both fonts go through scaling as well.
        font->AddTag("big");
        font->SetPointSize(24);
    }
    EXPECT_EQ(restored.GetAscent(), built.GetAscent());
    EXPECT_EQ(restored.StringWidth(L"oxOXo"), built.StringWidth(L"oxOXo"));
    MemoryImage a;
    MemoryImage b;
    for (auto [font, canvas] : {std::pair{&built, &a}, std::pair{&restored, &b}}) {
        canvas->Create(40, 16);
        Graphics g(canvas);
        font->DrawString(&g, 2, 10, L"oxOXo", Color::White, TRect<int>());
    }
    EXPECT_EQ(Testing::ImageToGoldenText(b), Testing::ImageToGoldenText(a));
}

TEST_F(ImageFontCacheTest, ChangedDescriptorRebuildsAndRewritesTheCache)
{
    ImageFont first(&mApp, "font.txt");
    // The appended command changes the digest, which makes the cache from the first load stale. It
    // also overrides the earlier ascent of 4, so 6 proves that the new text was run.
    WriteFile("font.txt", std::string(kScript) + "LayerSetAscent Main 6;\n");
    ImageFont second(&mApp, "font.txt");
    EXPECT_TRUE(BuiltFromScript(second));
    EXPECT_EQ(second.mFontData->mLayerList.front().mAscent, 6);
    const Bytes cache = ReadBytes(SavedCache("font.txt"));
    EXPECT_EQ(Bytes(cache.begin(), cache.begin() + 16), Digest(ReadBytes("font.txt")));
    // The third load restores, and with the new ascent, so the second one must have replaced the
    // stale file.
    ImageFont third(&mApp, "font.txt");
    EXPECT_FALSE(BuiltFromScript(third));
    EXPECT_EQ(third.mFontData->mLayerList.front().mAscent, 6);
}

TEST_F(ImageFontCacheTest, CacheThatFailsACheckIsRebuiltFromTheDescriptor)
{
    // The font lives only inside the lambda; what counts is the valid cache file its load leaves
    // behind.
    const Bytes good = [&] {
        ImageFont font(&mApp, "font.txt");
        return ReadBytes(SavedCache("font.txt"));
    }();
    struct Case {
        const char* mWhat;
        std::function<void(ImageFont&)> mChangeFont; // before serialising
        std::function<void(Bytes&)> mChangeBytes;    // after
    };
    // In the serialised part: four metrics, loaded, default size, map count,
    // the two map entries, then the layer count.
    const size_t layerCount = 16 + 4 * 4 + 1 + 4 + 4 + 2 * 4;
    const Case cases[] = {
        {"cut short", nullptr, [](Bytes& b) { b.pop_back(); }},
        {"a byte too many", nullptr, [](Bytes& b) { b.push_back(0); }},
        {"huge layer count", nullptr, [&](Bytes& b) { Testing::PutWord(b, layerCount, 0x7FFFFFFF); }},
        {"negative layer count", nullptr, [&](Bytes& b) { Testing::PutWord(b, layerCount, 0xFFFFFFFF); }},
        {"name longer than the file", nullptr, [&](Bytes& b) { Testing::PutWord(b, layerCount + 4, 0x10000); }},
        {"loaded flag not a bool", nullptr, [](Bytes& b) { b[16 + 16] = 2; }},
        {"image above the data folder",
         [](ImageFont& f) { f.mFontData->mLayerList.front().mImageFileName = "../glyphs.png"; }, nullptr},
        {"absolute image path",
         [](ImageFont& f) { f.mFontData->mLayerList.front().mImageFileName = "/etc/glyphs.png"; }, nullptr},
        {"kerning past the table",
         [](ImageFont& f) { f.mFontData->mLayerList.front().mCharTable.GetCharData(L'x', false)->mKerningCount = 9; },
         nullptr},
        {"unknown draw mode", [](ImageFont& f) { f.mFontData->mLayerList.back().mDrawMode = 7; }, nullptr},
        {"scale not a number", [](ImageFont& f) { f.mScale = std::numeric_limits<double>::quiet_NaN(); }, nullptr},
        {"zero scale", [](ImageFont& f) { f.mScale = 0.0; }, nullptr},
        {"character stored twice",
         [](ImageFont& f) {
             CharDataHashTable& table = f.mFontData->mLayerList.front().mCharTable;
             // The entry of 'x' now claims to be 'o', so the serialised table holds 'o' twice and
             // 'x' not at all.
             table.mHashEntries[table.GetCharData(L'x', false)->mHashEntryIndex].mChar = L'o';
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // Starting from the good bytes keeps a matching digest in front, so a rejection must come
        // from checks on the contents and not from staleness.
        Bytes bytes = good;
        if (c.mChangeFont) {
            ImageFont font(&mApp, "font.txt");
            c.mChangeFont(font);
            // A changed file name changes the serialised length, so the buffer is resized to fit;
            // otherwise the size alone could spoil the case.
            bytes.resize(16 + static_cast<size_t>(font.SerializeTo(nullptr, 0)));
            font.SerializeTo(bytes.data() + 16, static_cast<int>(bytes.size()) - 16);
        }
        if (c.mChangeBytes)
            c.mChangeBytes(bytes);
        WriteBytes(SavedCache("font.txt"), bytes);
        ImageFont font(&mApp, "font.txt");
        EXPECT_TRUE(BuiltFromScript(font)) << c.mWhat;
        EXPECT_TRUE(font.mFontData->mLoaded) << c.mWhat;
        // The rebuild must write exactly the good file again. That also gives the next case a
        // valid cache to restore and alter.
        EXPECT_EQ(ReadBytes(SavedCache("font.txt")), good) << c.mWhat;
    }
}

TEST_F(ImageFontCacheTest, CandidatesAreTriedBesideTheScriptThenInDataThenInSaveFolders)
{
    // Both marked files are made before either is planted, and the one in the save folder
    // overwrites what these loads wrote there.
    const Bytes inData = MarkedCache(77);
    const Bytes inSave = MarkedCache(88);
    WriteBytes(SavedCache("font.txt"), inSave);
    EXPECT_EQ(ImageFont(&mApp, "font.txt").mAscent, 88);

    WriteBytes("cached/font.txt.cfw2", inData);
    EXPECT_EQ(ImageFont(&mApp, "font.txt").mAscent, 77);

    // Fewer than 16 bytes beside the script: skipped.
    WriteBytes("font.txt.cfw2", Bytes(15, 0));
    // Too short to hold a digest, this file counts as no candidate at all, so the search goes on
    // to the data folder and finds 77 again.
    EXPECT_EQ(ImageFont(&mApp, "font.txt").mAscent, 77);
    WriteBytes("font.txt.cfw2", MarkedCache(66));
    EXPECT_EQ(ImageFont(&mApp, "font.txt").mAscent, 66);
}

TEST_F(ImageFontCacheTest, StaleCacheBesideTheScriptMeansRebuildingEveryTime)
{
    Bytes stale = MarkedCache(66);
    // One flipped digest byte makes the cache stale while its contents stay intact.
    stale[0] ^= 0xFF;
    WriteBytes("font.txt.cfw2", stale);
    for (int i = 0; i < 2; ++i) {
        ImageFont font(&mApp, "font.txt");
        // MarkedCache has already left a valid cache in the save folder, yet the font is rebuilt
        // both times. A stale candidate with a full digest ends the search, unlike one that is too
        // short.
        EXPECT_TRUE(BuiltFromScript(font)) << i;
        EXPECT_TRUE(std::filesystem::exists(SavedCache("font.txt")));
    }
}

TEST_F(ImageFontCacheTest, ActivePackageSkipsTheDigestCheck)
{
    Bytes stale = MarkedCache(66);
    stale[0] ^= 0xFF;
    WriteBytes("font.txt.cfw2", stale);

    Testing::MemoryFileDriver files;
    files.mFiles["data/empty.rsp"] = Testing::WritePackage({});
    IFileDriver* driver = mApp.mFileDriver;
    IResStreamsDriver* appStreams = mApp.mResStreamsDriver;
    ResStreamsManager* appManager = mApp.mResStreamsManager;
    MacosxResStreamsDriver streams;
    // The drivers are swapped only while the manager reads the package from memory. They go back
    // before the font loads, because the font's files are real ones on disk.
    mApp.mFileDriver = &files;
    mApp.mResStreamsDriver = &streams;
    ResStreamsManager manager(&mApp);
    ASSERT_TRUE(manager.LoadResStreamPackage("empty.rsp"));
    mApp.mFileDriver = driver;
    mApp.mResStreamsDriver = appStreams;

    // The manager is a local object, so the application's own pointer is put back as soon as the
    // font has loaded.
    mApp.mResStreamsManager = &manager;
    ImageFont font(&mApp, "font.txt");
    mApp.mResStreamsManager = appManager;
    // The same kind of stale file forces a rebuild without a package, so 66 shows that its digest
    // was not compared.
    EXPECT_EQ(font.mAscent, 66);
}

TEST_F(ImageFontCacheTest, FailedScriptIsCachedAndRestoredUnloaded)
{
    WriteFile("broken.txt", "CreateLayer L;\nLayerSetAscent L 3;\nNoSuchCommand;\n");
    ImageFont built(&mApp, "broken.txt");
    EXPECT_FALSE(built.mFontData->mLoaded);
    ASSERT_EQ(mApp.mReports.size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(SavedCache("broken.txt")));
    ImageFont restored(&mApp, "broken.txt");
    EXPECT_FALSE(restored.mFontData->mLoaded);
    // The count stays at 1: restoring a failed font repeats neither the script nor its error
    // report.
    EXPECT_EQ(mApp.mReports.size(), 1u);
    // Commands before the failing one have taken effect, and their results are cached with the
    // unloaded flag.
    EXPECT_EQ(restored.mFontData->mLayerList.front().mAscent, 3);
    EXPECT_EQ(restored.mFontData->mErrorHeader, L"Font Descriptor Error in broken.txt\r\n");
}

TEST_F(ImageFontCacheTest, CopiedLayerWithoutItsOwnImageComesBackWithoutOne)
{
    WriteFile("copy.txt", "CreateLayer Main;\nLayerSetImage Main glyphs.png;\nCreateLayerFrom Glow Main;\n");
    ImageFont built(&mApp, "copy.txt");
    ASSERT_TRUE(built.mFontData->mLayerList.back().mImage);
    const Bytes cache = ReadBytes(SavedCache("copy.txt"));
    ImageFont restored(&mApp, "copy.txt");
    EXPECT_TRUE(restored.mFontData->mLayerList.front().mImage);
    // Glow got its image only by copying Main, and the restored layer has none. The built font
    // still had it, so this load did use the cache.
    EXPECT_FALSE(restored.mFontData->mLayerList.back().mImage);

    ImageFont other(nullptr);
    // False here does not mean the bytes were damaged: both layers are read, but one ends without
    // an image. Callers can't take the result alone as a sign that the font is unchanged.
    EXPECT_FALSE(other.DeserializeFrom(cache.data() + 16, static_cast<int>(cache.size()) - 16));
    EXPECT_EQ(other.mFontData->mLayerList.size(), 2u);
    EXPECT_FALSE(other.DeserializeFrom(nullptr, 0));
}

TEST_F(ImageFontCacheTest, DamagedBytesLeaveTheFontAsItWas)
{
    ImageFont font(&mApp, "font.txt");
    Bytes bytes = Serialized(font);
    bytes.resize(bytes.size() / 2);
    ImageFont target(&mApp, "font.txt");
    FontData* before = target.mFontData;
    EXPECT_FALSE(target.DeserializeFrom(bytes.data(), static_cast<int>(bytes.size())));
    // The same pointer means the half-read data never replaced what the font held before the call.
    EXPECT_EQ(target.mFontData, before);
    const Bytes whole = Serialized(font);
    EXPECT_TRUE(target.DeserializeFrom(whole.data(), static_cast<int>(whole.size())));
    EXPECT_EQ(Serialized(target), whole);
}

TEST_F(ImageFontCacheTest, FoldersOfTheDescriptorAreMirroredUnderTheCacheFolder)
{
    WriteImage("fonts/ui/glyphs.png", 6, 4, std::vector<std::uint32_t>(24, ~0u));
    WriteFile("fonts/ui/body.txt", "CreateLayer Main;\nLayerSetImage Main glyphs.png;\n");
    ImageFont font(&mApp, "fonts/ui/body.txt");
    EXPECT_TRUE(std::filesystem::exists(SavedCache("fonts/ui/body.txt")));
    ImageFont again(&mApp, "fonts/ui/body.txt");
    // The script names the image relative to its own folder, while the layer keeps the path with
    // the folders in front, so a restore needs no knowledge of where the descriptor stood.
    EXPECT_EQ(again.mFontData->mLayerList.front().mImageFileName, "fonts/ui/glyphs.png");
    EXPECT_TRUE(again.mFontData->mLayerList.front().mImage);
}

TEST_F(ImageFontCacheTest, LayerImagesAreTheApplicationsSharedImages)
{
    // With the cache off, the first font surely comes from the script and the second only from the
    // bytes, so both ways of getting an image are compared.
    mApp.mUseFontCache = false;
    ImageFont built(&mApp, "font.txt");
    const Bytes cache = MarkedCache(5);
    ImageFont restored(nullptr);
    ASSERT_TRUE(restored.DeserializeFrom(cache.data() + 16, static_cast<int>(cache.size()) - 16));
    const SharedImageRef shared = mApp.GetSharedImage("glyphs.png", "", nullptr, true);
    ASSERT_NE(shared.GetDeviceImage(), nullptr);
    for (ImageFont* font : {&built, &restored}) {
        for (const FontLayer& layer : font->mFontData->mLayerList)
            EXPECT_EQ(layer.mImage.get(), shared.GetImage()) << layer.mLayerName;
    }
}

// Shared images that are plain memory images, not device images.
class PlainSharedImages : public Testing::DriverGraphicsApp {
public:
    SharedImageRef GetSharedImage(const std::string&, const std::string&, bool*, bool) override
    {
        SharedImageRef reference;
        // The arguments are ignored and each call refers to the one member image, so this object
        // must outlive the fonts using it.
        reference = &mImage;
        return reference;
    }

    MemoryImage mImage;
};

TEST_F(ImageFontCacheTest, ReaderFailsWhenTheLayerImageIsNoDeviceImage)
{
    // The bytes are made first, while mApp's own images are the ones in use.
    const Bytes cache = MarkedCache(5);
    PlainSharedImages images;
    images.mImage.Create(6, 4);
    ImageFont restored(nullptr);
    EXPECT_FALSE(restored.DeserializeFrom(cache.data() + 16, static_cast<int>(cache.size()) - 16));
    EXPECT_EQ(restored.mAscent, 5) << "reading goes on";
}

TEST_F(ImageFontCacheTest, NothingIsReadOrWrittenWhenTheCacheIsOff)
{
    WriteBytes("font.txt.cfw2", MarkedCache(66));
    // MarkedCache has just loaded a font with the cache still on, which leaves a file here.
    // Without removing it, the last check could not tell whether the final load wrote one.
    std::filesystem::remove(SavedCache("font.txt"));
    mApp.mUseFontCache = false;
    ImageFont font(&mApp, "font.txt");
    EXPECT_TRUE(font.mFontData->mLoaded);
    EXPECT_TRUE(BuiltFromScript(font)) << "a fresh cache beside the script is not read";
    EXPECT_NE(font.mAscent, 66);
    EXPECT_FALSE(std::filesystem::exists(SavedCache("font.txt")));
}

TEST_F(ImageFontCacheTest, ResourceStreamHooksHaveNothingToGive)
{
    // The fixture has written font.txt, so the null result is not due to a missing descriptor.
    EXPECT_EQ(ImageFont::ReadFromCache("font.txt", "ResMan"), nullptr);
}

} // namespace
} // namespace Gliv
