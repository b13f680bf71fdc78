// A group loaded while the application decodes its image files ahead on other
// threads: the same pictures as a load that decodes each file when its record
// comes, the same error for a file that cannot be read, and every file the
// records decode named ahead.

#include "animation/QuilAnim.h"
#include "foundation/DataFile.h"
#include "graphics/DeviceImage.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTestSupport.h"
#include "tools/animation/QamWriter.h"
#include "graphics/codecs/ImageLib.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::ResourceApp;
using Testing::ResourceFolderTest;

// Records the files named ahead and those decoded; decodes ahead only when asked.
class RecordingApp : public ResourceApp {
public:
    explicit RecordingApp(bool decodeAhead) : mDecodeAheadOn(decodeAhead) {}

    // The name is recorded even when decoding ahead is off, so a file-by-file load also shows what
    // would have been named.
    void DecodeImageAhead(const std::string& fileName, int alphaOnlyColor) override {
        mNamedAhead.insert(fileName);
        if (mDecodeAheadOn)
            ResourceApp::DecodeImageAhead(fileName, alphaOnlyColor);
    }
    DeviceImage* GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) override {
        // Recorded before the base call, so a file that fails to decode is in the set too.
        mDecoded.insert(fileName);
        return ResourceApp::GetImage(fileName, commitBits, allowTriReps);
    }

    const bool mDecodeAheadOn;
    std::set<std::string> mNamedAhead;
    std::set<std::string> mDecoded;
};

using Pixels = std::vector<uint32_t>;

// An empty result stands for no picture: a null image, or one that is not held in memory. Tests
// use this to see that a record was not loaded.
Pixels PixelsOf(Image* image) {
    MemoryImage* memory = image ? image->AsMemoryImage() : nullptr;
    if (!memory)
        return {};
    const uint32_t* bits = memory->GetBits();
    return Pixels(bits, bits + memory->GetPixelCount());
}

class ResourceDecodeAhead : public ResourceFolderTest {
protected:
    // What one load of group G gives: the pictures by record (font layers
    // as "<font>/<layer>"), the error text and the files named and decoded.
    struct Outcome {
        std::map<std::string, Pixels> mPictures;
        bool mLoaded = false;
        std::string mError;
        std::set<std::string> mNamedAhead;
        std::set<std::string> mDecoded;
    };

    // Writes a manifest holding only group G, loads it with a new app and manager, and collects
    // everything before both are destroyed. Repeated calls in one test share just the files on
    // disk.
    Outcome LoadGroup(bool decodeAhead, const std::string& body, bool accelerated = false) {
        WriteManifest("res.xml", "<Resources id=\"G\">\n" + body + "</Resources>\n");
        Outcome outcome;
        // Declared before the manager, which keeps its address, so the manager is destroyed first.
        RecordingApp app(decodeAhead);
        app.mAccelerated = accelerated;
        ResourceManager manager(&app);
        // With these heights, a path in a 1200 folder is normally loaded from the 768 folder
        // beside it. The art record and the art-height test depend on this.
        manager.mSourceArtRes = 1200;
        manager.mArtRes = 768;
        EXPECT_TRUE(manager.ReadManifest("res.xml")) << manager.GetErrorText();
        // As a loading thread does, one record a step.
        manager.StartLoadResources("G");
        // The loop ends both when the group is finished and when a record fails; HadError below
        // tells the two apart.
        while (manager.LoadNextResource()) {
        }
        outcome.mLoaded = !manager.HadError();
        outcome.mError = manager.GetErrorText();
        // The map has an entry for every image record of the manifest, loaded or not. A record
        // that was never reached after a failure therefore appears with empty pixels instead of
        // being absent.
        for (const auto& [id, res] : manager.mImageMap)
            outcome.mPictures[id] = PixelsOf(manager.GetImage(id).GetImage());
        for (const auto& [id, res] : manager.mQuilAnimMap) {
            QuilAnim* anim = manager.GetQuilAnim(id);
            // An animation entry can hold several images, so the key has both indexes: "other/1/0"
            // is the first image of the second entry of other. A null animation adds no pictures.
            for (size_t entry = 0; anim && entry < anim->mImageEntries.size(); ++entry) {
                const auto& images = anim->mImageEntries[entry].mImages;
                for (size_t i = 0; i < images.size(); ++i)
                    outcome.mPictures[id + "/" + std::to_string(entry) + "/" + std::to_string(i)] =
                        PixelsOf(images[i].GetImage());
            }
        }
        for (const auto& [id, res] : manager.mFontMap) {
            auto* font = dynamic_cast<ImageFont*>(manager.GetFont(id));
            if (!font)
                continue;
            // Each layer has its own image, so font two gives "two/Main" and "two/Shadow".
            for (const FontLayer& layer : font->mFontData->mLayerList)
                outcome.mPictures[id + "/" + layer.mLayerName] = PixelsOf(layer.mImage.get());
        }
        outcome.mNamedAhead = app.mNamedAhead;
        outcome.mDecoded = app.mDecoded;
        return outcome;
    }

    // Every pixel different; the alpha varies too when asked.
    void WritePng(const std::string& path, int width, int height, bool varyAlpha) {
        const std::filesystem::path file = mFolders.WorkDir() / path;
        // The image writer is given a plain file path, so the folders are created first.
        std::filesystem::create_directories(file.parent_path());
        ImageLib::Image image;
        image.mWidth = width;
        image.mHeight = height;
        image.mBits = new uint32_t[static_cast<size_t>(width) * height];
        for (int i = 0; i < width * height; ++i) {
            // The multiplier is odd, so different indexes give different values, also in the low
            // 24 bits that remain when the alpha is forced to 255. Pixel 1 is 0x9E3779B1, or
            // 0xFF3779B1 when opaque. A picture that is shifted, swapped or cut would not compare
            // equal.
            const uint32_t hash = static_cast<uint32_t>(i) * 2654435761u;
            image.mBits[i] = varyAlpha ? hash : (hash | 0xFF000000u);
        }
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(ImageLib::WritePNGImage(file.string(), &image, 0)) << path;
    }
};

// Runs one group through both ways of loading, with records that find their files differently:
// with and without an extension, through the underscore files, by art height and through a font
// descriptor.
TEST_F(ResourceDecodeAhead, GroupGivesTheSamePicturesAsLoadingFileByFile) {
    WritePng("pics/plain.png", 31, 17, true);
    WriteImage("pics/tga.tga", 4, 3, [](int x, int y) { return 0x80000000u | static_cast<uint32_t>(x * 40 + y); });
    // There is no ghost.png, only the file with the underscore, so the record for pics/ghost has
    // to be served from this one.
    WritePng("pics/_ghost.png", 6, 6, true);
    // Here both files exist, so the picture for pics/mixed depends on the pair. Their sizes match.
    WritePng("pics/mixed.png", 9, 5, false);
    WritePng("pics/_mixed.png", 9, 5, true);
    // The record asks for images\1200\gem.png, which does not exist; only this file for art height
    // 768 does.
    WritePng("images/768/gem.png", 12, 12, true);
    WritePng("fonts/glyphs.png", 11, 7, true);
    WritePng("fonts/shadow.png", 11, 7, false);
    // One image name is bare and the other quoted, so naming files ahead has to read both forms.
    // They stand without a folder, although the images lie beside the descriptor in fonts.
    WriteText("fonts/two.txt",
              "Define Glyphs ('H' 'i' 'T');\nCreateHorzSpanRectList Rects (0 0 0 7) (5 1 5);\n"
              "CreateLayer Main;\nLayerSetImage Main glyphs.png;\nLayerSetImageMap Main Glyphs Rects;\n"
              "LayerSetCharWidths Main Glyphs (6 2 6);\nLayerSetAscent Main 7;\n"
              "CreateLayer Shadow;\nLayerSetImage Shadow 'shadow.png';\nLayerSetImageMap Shadow Glyphs Rects;\n"
              "LayerSetCharWidths Shadow Glyphs (6 2 6);\nLayerSetAscent Shadow 7;\n");
    // The last record uses plain.png again under another id and a variant, so one file decoded
    // ahead has to serve two records.
    const std::string body = "<Image id=\"plain\" path=\"pics/plain.png\"/>\n"
                             "<Image id=\"tga\" path=\"pics/tga\" nopal=\"\"/>\n"
                             "<Image id=\"ghost\" path=\"pics/ghost\" alphacolor=\"203040\"/>\n"
                             "<Image id=\"mixed\" path=\"pics/mixed\"/>\n"
                             "<Image id=\"art\" path=\"images\\1200\\gem.png\"/>\n"
                             "<Font id=\"two\" path=\"fonts/two.txt\"/>\n"
                             "<Image id=\"again\" path=\"pics/plain.png\" variant=\"v\"/>\n";

    const Outcome byFile = LoadGroup(false, body);
    const Outcome ahead = LoadGroup(true, body);
    ASSERT_TRUE(byFile.mLoaded) << byFile.mError;
    ASSERT_TRUE(ahead.mLoaded) << ahead.mError;
    // Six image records and the two layers of the font.
    EXPECT_EQ(ahead.mPictures.size(), 8u);
    for (const auto& [id, pixels] : byFile.mPictures) {
        // Without this check, two loads that both gave no picture would compare as equal.
        EXPECT_FALSE(pixels.empty()) << id;
        EXPECT_EQ(ahead.mPictures.at(id), pixels) << id;
    }
    // Every file a record decoded was named before the records loaded.
    EXPECT_EQ(ahead.mDecoded, byFile.mDecoded);
    // Checked in one direction only: a name given ahead that no record ends up decoding is allowed
    // here. The art-height test below is stricter and compares the whole sets.
    for (const std::string& file : ahead.mDecoded)
        EXPECT_EQ(ahead.mNamedAhead.count(file), 1u) << file;
}

// Where the art height changes the file a record loads, the file named ahead
// is that one, and not the manifest's own or the other height's.
TEST_F(ResourceDecodeAhead, NamesTheArtHeightFileTheRecordLoads) {
    // The two heights have different sizes and thus different pictures, and both files exist, so a
    // wrong choice would still load and only the recorded name gives it away.
    WritePng("images/1200/wide.png", 8, 4, true);
    WritePng("images/768/wide.png", 5, 3, true);
    WritePng("fonts/1200/big.png", 11, 7, true);
    WritePng("fonts/768/big.png", 11, 7, true);
    WritePng("fonts/768/small.png", 11, 7, true);
    // Both big.txt files name big.png, so the folder in the recorded path shows which descriptor
    // was used.
    const auto descriptor = [](const std::string& image) {
        return "Define Glyphs ('H' 'i');\nCreateHorzSpanRectList Rects (0 0 0 7) (5 1);\n"
               "CreateLayer Main;\nLayerSetImage Main " + image + ";\nLayerSetImageMap Main Glyphs Rects;\n"
               "LayerSetCharWidths Main Glyphs (6 2);\nLayerSetAscent Main 7;\n";
    };
    WriteText("fonts/1200/big.txt", descriptor("big.png"));
    WriteText("fonts/768/big.txt", descriptor("big.png"));
    WriteText("fonts/768/small.txt", descriptor("small.png"));

    // Each case gives the record, the value for mAccelerated and the one file expected. The first
    // two differ only in mAccelerated: with 2dbig the 1200 file is kept without acceleration and
    // the 768 file is taken with it. The last shows path768 taking precedence over the folder
    // change. Names are compared as exact text, so the slashes follow the record's own path.
    const struct {
        const char* record;
        bool accelerated;
        const char* loaded;
    } cases[] = {
        {"<Image id=\"big\" path=\"images\\1200\\wide.png\" 2dbig=\"\"/>", false, "images\\1200\\wide.png"},
        {"<Image id=\"big\" path=\"images\\1200\\wide.png\" 2dbig=\"\"/>", true, "images\\768\\wide.png"},
        {"<Image id=\"art\" path=\"images\\1200\\wide.png\"/>", false, "images\\768\\wide.png"},
        {"<Font id=\"f\" path=\"fonts\\1200\\big.txt\"/>", false, "fonts\\768\\big.png"},
        {"<Font id=\"f\" path=\"fonts\\1200\\big.txt\" path768=\"fonts/768/small.txt\"/>", false,
         "fonts/768/small.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const Outcome ahead = LoadGroup(true, std::string(c.record) + "\n", c.accelerated);
        ASSERT_TRUE(ahead.mLoaded) << ahead.mError;
        // Both sets must hold exactly this file, so naming the other height as a precaution would
        // fail the test.
        EXPECT_EQ(ahead.mDecoded, std::set<std::string>{c.loaded});
        EXPECT_EQ(ahead.mNamedAhead, std::set<std::string>{c.loaded});
    }
}

// The images of animation files are named ahead as well: they load the same,
// an animation whose image is missing fails as before, and every image file
// the records decode was named first.
TEST_F(ResourceDecodeAhead, AnimationImagesAreNamedAheadAndLoadAsBefore) {
    WritePng("anims/red.png", 6, 4, true);
    WritePng("anims/glow.png", 8, 3, false);
    WriteImage("anims/blue.tga", 3, 3, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 7 + y); });
    // Writes a small animation whose main sprite has one default frame; what varies between the
    // files is the list of image names.
    const auto writeAnim = [&](const std::string& path, const std::vector<std::string>& names) {
        QamFile file;
        file.mVersion = 4;
        for (const std::string& name : names) {
            QamImageEntry entry;
            entry.mName = name;
            file.mImages.push_back(entry);
        }
        file.mMainSprite.mName = "main";
        file.mMainSprite.mFrames = {QamFrame()};
        const std::vector<unsigned char> bytes = WriteQam(file);
        // Building the string from the byte range keeps zero bytes, which a conversion from a C
        // string would stop at.
        WriteText(path, std::string(bytes.begin(), bytes.end()));
    };
    // The names cover the forms an entry can take: a plain file, one with a prefix and a bracketed
    // suffix, an empty name, one without extension, and two files joined by a comma.
    writeAnim("anims/walk.qam", {"red.png", "(add)glow.png[2,1]", ""});
    writeAnim("anims/other.qam", {"blue", "red.png,glow.png"});
    writeAnim("anims/broken.qam", {"red.png", "missing.png"});
    // red.png is used by the image record and by both animations, and the path of other.qam has a
    // backslash.
    const std::string body = "<Image id=\"plain\" path=\"anims/red.png\"/>\n"
                             "<QuilAnim id=\"walk\" path=\"anims/walk.qam\"/>\n"
                             "<QuilAnim id=\"other\" path=\"anims\\other.qam\"/>\n";

    const Outcome byFile = LoadGroup(false, body);
    const Outcome ahead = LoadGroup(true, body);
    ASSERT_TRUE(byFile.mLoaded) << byFile.mError;
    ASSERT_TRUE(ahead.mLoaded) << ahead.mError;
    EXPECT_EQ(ahead.mPictures.size(), 7u);
    // Comparing the whole maps also compares the keys, so both loads must give the same number of
    // images for each entry.
    EXPECT_EQ(ahead.mPictures, byFile.mPictures);
    EXPECT_EQ(ahead.mDecoded, byFile.mDecoded);
    for (const std::string& file : ahead.mDecoded)
        EXPECT_EQ(ahead.mNamedAhead.count(file), 1u) << file;

    // The broken animation comes last, so the records before it have loaded in both runs when the
    // error stops the group. Its first image exists and only the second is missing.
    const std::string failing = body + "<QuilAnim id=\"broken\" path=\"anims/broken.qam\"/>\n";
    const Outcome failedByFile = LoadGroup(false, failing);
    const Outcome failedAhead = LoadGroup(true, failing);
    EXPECT_FALSE(failedAhead.mLoaded);
    EXPECT_EQ(failedAhead.mError,
              "QuilAnim loading error: Unable to load image: missing.png (missing.png) on file anims/broken.qam");
    EXPECT_EQ(failedAhead.mError, failedByFile.mError);
    // A failure must leave the same pictures behind whether or not files were decoded ahead.
    EXPECT_EQ(failedAhead.mPictures, failedByFile.mPictures);
}

// Counts the data files opened, by name, and opens them as the layer below would.
class CountingFiles : public IDataFileSystem {
public:
    // Puts itself in front of the current file system for as long as it lives. Nested objects must
    // be destroyed in reverse order, or the global would be set back to the wrong layer.
    CountingFiles() : mBelow(gDataFileSystem) { gDataFileSystem = this; }
    ~CountingFiles() override { gDataFileSystem = mBelow; }
    // The global holds this object's address, so a copy would restore the global a second time.
    CountingFiles(const CountingFiles&) = delete;
    CountingFiles& operator=(const CountingFiles&) = delete;

    std::unique_ptr<DataFile> FOpen(const std::string& path, const char* mode, int lookupMode) override {
        {
            // The lock covers only the count, since files may be opened from several threads at
            // once. The open itself runs outside it, so threads do not wait for each other's
            // files.
            std::lock_guard<std::mutex> lock(mLock);
            ++mOpens[path];
        }
        // With no layer below, the file is opened straight from disk, and mode and lookupMode are
        // not used.
        return mBelow ? mBelow->FOpen(path, mode, lookupMode) : OpenDiskFile(path);
    }
    // Counts requests by the exact path text, including opens that failed. A path that was never
    // asked for gives 0.
    int Opens(const std::string& path) {
        std::lock_guard<std::mutex> lock(mLock);
        return mOpens[path];
    }

private:
    IDataFileSystem* const mBelow;
    std::mutex mLock;
    std::map<std::string, int> mOpens;
};

// What a font gives to draw with: per layer its pixels and, per character,
// the glyph rectangle, offset and advance; the advance of a whole string.
std::map<std::string, std::vector<int>> GlyphsOf(Font* font, Pixels* pixels) {
    // Stays empty for a null font or one that is not an ImageFont; the test takes that as a font
    // that did not load.
    std::map<std::string, std::vector<int>> glyphs;
    auto* imageFont = dynamic_cast<ImageFont*>(font);
    if (!imageFont)
        return glyphs;
    // Kept under its own key next to the layer names: the width of the string, the ascent and the
    // height.
    glyphs["width"] = {imageFont->StringWidth(L"HiTH"), imageFont->GetAscent(), imageFont->GetHeight()};
    for (FontLayer& layer : imageFont->mFontData->mLayerList) {
        std::vector<int>& values = glyphs[layer.mLayerName];
        for (const wchar_t ch : std::wstring(L"HiT")) {
            // A character the layer lacks is skipped, so each character that is present adds seven
            // numbers.
            const CharData* data = layer.mCharTable.GetCharData(ch, false);
            if (!data)
                continue;
            values.insert(values.end(), {data->mImageRect.mX, data->mImageRect.mY, data->mImageRect.mWidth,
                                         data->mImageRect.mHeight, data->mOffset.mX, data->mOffset.mY, data->mWidth});
        }
        // The pixels of all layers are appended in layer order to the caller's vector, which is
        // expected to start out empty.
        const Pixels layerPixels = PixelsOf(layer.mImage.get());
        pixels->insert(pixels->end(), layerPixels.begin(), layerPixels.end());
    }
    return glyphs;
}

// Several records on one descriptor: the group reads it once for the files
// named ahead and every font, and the fonts are those built one by one from
// the file; a descriptor with a fault is reported as it is from the file.
TEST_F(ResourceDecodeAhead, GroupReadsEachFontDescriptorOnceForTheSameFonts) {
    WritePng("fonts/glyphs.png", 11, 7, true);
    WritePng("fonts/shadow.png", 11, 7, false);
    // In Shadow the i is 3 wide instead of 2 and the glyphs have offsets, so the layer changes the
    // measured values. It requires a tag written in upper case here, while the manifest gives it
    // in lower case.
    WriteText("fonts/shared.txt",
              "Define Glyphs ('H' 'i' 'T');\nCreateHorzSpanRectList Rects (0 0 0 7) (5 1 5);\n"
              "CreateLayer Main;\nLayerSetImage Main glyphs.png;\nLayerSetImageMap Main Glyphs Rects;\n"
              "LayerSetCharWidths Main Glyphs (6 2 6);\nLayerSetAscent Main 7;\n"
              "CreateLayer Shadow;\nLayerSetImage Shadow 'shadow.png';\nLayerSetImageMap Shadow Glyphs Rects;\n"
              "LayerSetCharWidths Shadow Glyphs (6 3 6);\nLayerSetCharOffsets Shadow Glyphs ((1 1) (1 1) (2 1));\n"
              "LayerSetAscent Shadow 7;\nLayerRequireTags Shadow ('SHADOWED');\n");
    // The fault is the ascent set on Other, a layer that is never created.
    WriteText("fonts/broken.txt", "Define Glyphs ('H' 'i');\nCreateLayer Main;\nLayerSetAscent Other 7;\n");
    WriteManifest("res.xml", "<Resources id=\"G\">\n"
                             "<Font id=\"plain\" path=\"fonts/shared.txt\"/>\n"
                             "<Font id=\"tagged\" path=\"fonts/shared.txt\" tags=\"shadowed\"/>\n"
                             "<Font id=\"again\" path=\"fonts/shared.txt\"/>\n"
                             "<Font id=\"broken\" path=\"fonts/broken.txt\"/>\n"
                             "</Resources>\n");
    // In manifest order, with the faulty font last so that the group loads the three good ones
    // before it fails.
    const char* const ids[] = {"plain", "tagged", "again", "broken"};

    struct Fonts {
        std::map<std::string, std::map<std::string, std::vector<int>>> mGlyphs;
        std::map<std::string, Pixels> mPixels;
        std::string mError;
        std::vector<std::wstring> mFatalErrors;
    };
    // The group loaded as a loading thread does, or each font on its own
    // with no group started.
    const auto load = [&](bool asGroup, bool fontCache, CountingFiles* files) {
        Fonts fonts;
        // Decoding ahead is on in both ways of loading; only starting the group makes the
        // difference.
        RecordingApp app(true);
        app.mUseFontCache = fontCache;
        ResourceManager manager(&app);
        EXPECT_TRUE(manager.ReadManifest("res.xml")) << manager.GetErrorText();
        if (asGroup) {
            manager.StartLoadResources("G");
            while (manager.LoadNextResource()) {
            }
            // Checked before the fonts are fetched, so the one open covers naming the files ahead
            // and building all three fonts.
            if (files) {
                EXPECT_EQ(files->Opens("fonts/shared.txt"), 1);
            }
        }
        for (const char* id : ids) {
            // GetFont fetches what the group has loaded, while LoadFont builds each font on
            // request. Only the broken font may come out empty.
            fonts.mGlyphs[id] = GlyphsOf(asGroup ? manager.GetFont(id) : manager.LoadFont(id), &fonts.mPixels[id]);
            EXPECT_FALSE(fonts.mGlyphs[id].empty() && std::string(id) != "broken") << id;
        }
        fonts.mError = manager.GetErrorText();
        fonts.mFatalErrors = app.mFatalErrors;
        return fonts;
    };
    // With the prepared-font cache the descriptor is read for its digest
    // instead, and the fonts come from the cache the first load wrote (the
    // faulty one too, which is then not reported again).
    for (const bool fontCache : {false, true}) {
        SCOPED_TRACE(fontCache ? "font cache on" : "font cache off");
        // The result is dropped on purpose. With the cache on, this load writes it, so both loads
        // compared below read from the same prepared fonts.
        load(false, fontCache, nullptr);
        const Fonts alone = load(false, fontCache, nullptr);
        // Created after the single loads, so it counts only the opens of the grouped one.
        CountingFiles files;
        const Fonts grouped = load(true, fontCache, &files);
        EXPECT_EQ(files.Opens("fonts/broken.txt"), 1);
        EXPECT_EQ(grouped.mGlyphs, alone.mGlyphs);
        EXPECT_EQ(grouped.mPixels, alone.mPixels);
        EXPECT_NE(grouped.mGlyphs.at("plain"), grouped.mGlyphs.at("tagged")) << "the tag brings in the shadow layer";
        EXPECT_EQ(grouped.mError, "Failed to load font: fonts/broken.txt");
        EXPECT_EQ(grouped.mError, alone.mError);
        // The fatal error is expected only in the round without the cache. The manager's error
        // text, checked above, is the same in both rounds.
        EXPECT_EQ(grouped.mFatalErrors.empty(), fontCache);
        EXPECT_EQ(grouped.mFatalErrors, alone.mFatalErrors);
    }
}

// The broken file stands between two good ones, which shows both what is kept from before the
// failure and what is left out after it.
TEST_F(ResourceDecodeAhead, FileThatCannotBeReadFailsTheGroupAsBefore) {
    WritePng("pics/a.png", 5, 5, true);
    WritePng("pics/c.png", 5, 5, false);
    // The file begins with the PNG signature, so it is the content behind it that cannot be
    // decoded.
    WriteText("pics/broken.png", "\x89PNG\r\n\x1a\n not an image");
    const std::string body = "<Image id=\"a\" path=\"pics/a.png\"/>\n"
                             "<Image id=\"broken\" path=\"pics/broken.png\"/>\n"
                             "<Image id=\"c\" path=\"pics/c.png\"/>\n";
    const Outcome byFile = LoadGroup(false, body);
    const Outcome ahead = LoadGroup(true, body);
    EXPECT_FALSE(ahead.mLoaded);
    EXPECT_EQ(ahead.mError, "Failed to load image: pics/broken.png");
    EXPECT_EQ(ahead.mError, byFile.mError);
    // The record after the failure is not loaded, though its file was decoded ahead.
    EXPECT_FALSE(ahead.mPictures.at("a").empty());
    // at() finds the record because every image record of the manifest has an entry; its empty
    // pixels show that it was not loaded.
    EXPECT_TRUE(ahead.mPictures.at("c").empty());
    // Reading c.png early must not show up as a decode by a record, so the set has to match the
    // load without decoding ahead.
    EXPECT_EQ(ahead.mDecoded, byFile.mDecoded);
}

} // namespace
} // namespace Gliv
