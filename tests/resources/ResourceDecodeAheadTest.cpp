// A group loaded while the application decodes its image files ahead on other
// threads: the same pictures as a load that decodes each file when its record
// comes, the same error for a file that cannot be read, and every file the
// records decode named ahead.

#include "graphics/DeviceImage.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTestSupport.h"
#include "graphics/codecs/ImageLib.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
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

    void DecodeImageAhead(const std::string& fileName, int alphaOnlyColor) override {
        mNamedAhead.insert(fileName);
        if (mDecodeAheadOn)
            ResourceApp::DecodeImageAhead(fileName, alphaOnlyColor);
    }
    DeviceImage* GetImage(const std::string& fileName, bool commitBits, bool allowTriReps) override {
        mDecoded.insert(fileName);
        return ResourceApp::GetImage(fileName, commitBits, allowTriReps);
    }

    const bool mDecodeAheadOn;
    std::set<std::string> mNamedAhead;
    std::set<std::string> mDecoded;
};

using Pixels = std::vector<uint32_t>;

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

    Outcome LoadGroup(bool decodeAhead, const std::string& body, bool accelerated = false) {
        WriteManifest("res.xml", "<Resources id=\"G\">\n" + body + "</Resources>\n");
        Outcome outcome;
        RecordingApp app(decodeAhead);
        app.mAccelerated = accelerated;
        ResourceManager manager(&app);
        manager.mSourceArtRes = 1200;
        manager.mArtRes = 768;
        EXPECT_TRUE(manager.ReadManifest("res.xml")) << manager.GetErrorText();
        // As a loading thread does, one record a step.
        manager.StartLoadResources("G");
        while (manager.LoadNextResource()) {
        }
        outcome.mLoaded = !manager.HadError();
        outcome.mError = manager.GetErrorText();
        for (const auto& [id, res] : manager.mImageMap)
            outcome.mPictures[id] = PixelsOf(manager.GetImage(id).GetImage());
        for (const auto& [id, res] : manager.mFontMap) {
            auto* font = dynamic_cast<ImageFont*>(manager.GetFont(id));
            if (!font)
                continue;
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
        std::filesystem::create_directories(file.parent_path());
        ImageLib::Image image;
        image.mWidth = width;
        image.mHeight = height;
        image.mBits = new uint32_t[static_cast<size_t>(width) * height];
        for (int i = 0; i < width * height; ++i) {
            const uint32_t hash = static_cast<uint32_t>(i) * 2654435761u;
            image.mBits[i] = varyAlpha ? hash : (hash | 0xFF000000u);
        }
        ASSERT_TRUE(ImageLib::WritePNGImage(file.string(), &image, 0)) << path;
    }
};

TEST_F(ResourceDecodeAhead, GroupGivesTheSamePicturesAsLoadingFileByFile) {
    WritePng("pics/plain.png", 31, 17, true);
    WriteImage("pics/tga.tga", 4, 3, [](int x, int y) { return 0x80000000u | static_cast<uint32_t>(x * 40 + y); });
    WritePng("pics/_ghost.png", 6, 6, true);
    WritePng("pics/mixed.png", 9, 5, false);
    WritePng("pics/_mixed.png", 9, 5, true);
    WritePng("images/768/gem.png", 12, 12, true);
    WritePng("fonts/glyphs.png", 11, 7, true);
    WritePng("fonts/shadow.png", 11, 7, false);
    WriteText("fonts/two.txt",
              "Define Glyphs ('H' 'i' 'T');\nCreateHorzSpanRectList Rects (0 0 0 7) (5 1 5);\n"
              "CreateLayer Main;\nLayerSetImage Main glyphs.png;\nLayerSetImageMap Main Glyphs Rects;\n"
              "LayerSetCharWidths Main Glyphs (6 2 6);\nLayerSetAscent Main 7;\n"
              "CreateLayer Shadow;\nLayerSetImage Shadow 'shadow.png';\nLayerSetImageMap Shadow Glyphs Rects;\n"
              "LayerSetCharWidths Shadow Glyphs (6 2 6);\nLayerSetAscent Shadow 7;\n");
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
    EXPECT_EQ(ahead.mPictures.size(), 8u);
    for (const auto& [id, pixels] : byFile.mPictures) {
        EXPECT_FALSE(pixels.empty()) << id;
        EXPECT_EQ(ahead.mPictures.at(id), pixels) << id;
    }
    // Every file a record decoded was named before the records loaded.
    EXPECT_EQ(ahead.mDecoded, byFile.mDecoded);
    for (const std::string& file : ahead.mDecoded)
        EXPECT_EQ(ahead.mNamedAhead.count(file), 1u) << file;
}

// Where the art height changes the file a record loads, the file named ahead
// is that one, and not the manifest's own or the other height's.
TEST_F(ResourceDecodeAhead, NamesTheArtHeightFileTheRecordLoads) {
    WritePng("images/1200/wide.png", 8, 4, true);
    WritePng("images/768/wide.png", 5, 3, true);
    WritePng("fonts/1200/big.png", 11, 7, true);
    WritePng("fonts/768/big.png", 11, 7, true);
    WritePng("fonts/768/small.png", 11, 7, true);
    const auto descriptor = [](const std::string& image) {
        return "Define Glyphs ('H' 'i');\nCreateHorzSpanRectList Rects (0 0 0 7) (5 1);\n"
               "CreateLayer Main;\nLayerSetImage Main " + image + ";\nLayerSetImageMap Main Glyphs Rects;\n"
               "LayerSetCharWidths Main Glyphs (6 2);\nLayerSetAscent Main 7;\n";
    };
    WriteText("fonts/1200/big.txt", descriptor("big.png"));
    WriteText("fonts/768/big.txt", descriptor("big.png"));
    WriteText("fonts/768/small.txt", descriptor("small.png"));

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
        EXPECT_EQ(ahead.mDecoded, std::set<std::string>{c.loaded});
        EXPECT_EQ(ahead.mNamedAhead, std::set<std::string>{c.loaded});
    }
}

TEST_F(ResourceDecodeAhead, FileThatCannotBeReadFailsTheGroupAsBefore) {
    WritePng("pics/a.png", 5, 5, true);
    WritePng("pics/c.png", 5, 5, false);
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
    EXPECT_TRUE(ahead.mPictures.at("c").empty());
    EXPECT_EQ(ahead.mDecoded, byFile.mDecoded);
}

} // namespace
} // namespace Gliv
