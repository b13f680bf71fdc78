// The per-kind loaders: art-resolution folders, alpha images and grids,
// "!ref:" records, fonts, sounds, effects and animations, and paths kept
// inside the data folder.

#include "animation/QuilAnim.h"
#include "graphics/DeviceImage.h"
#include "graphics/RenderEffectDefinition.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/SysFont.h"
#include "graphics/opengl/MacosxRenderEffect.h"
#include "tests/pak/PakTestSupport.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTestSupport.h"
#include "tools/animation/QamWriter.h"
#include "tools/effects/EffectCompiler.h"

#include <gtest/gtest.h>

#include <string>

namespace Gliv {
namespace {

using Testing::BoundVariables;
using Testing::ResourceApp;
using Testing::ResourceFolderTest;

// Pixels lie row by row, so in a 3x2 image (2, 1) is index 1 * 3 + 2 = 5, the last one. The cast
// makes the product a size_t before it can grow past an int. Nothing checks the range: x and y
// must lie inside the image and the pointer must not be null.
uint32_t PixelAt(MemoryImage* image, int x, int y) {
    return image->GetBits()[static_cast<size_t>(y) * image->GetWidth() + x];
}

// Each test writes its files, calls Load with the records it needs and then asks the manager for
// them. Load may run several times in one test, and each run starts with no records, holds or
// errors from the run before.
class ResourceLoaders : public ResourceFolderTest {
protected:
    // Reads a one-group manifest ("G") into a fresh manager.
    void Load(const std::string& body) {
        WriteManifest("res.xml", "<Resources id=\"G\">\n" + body + "</Resources>\n");
        mManager = std::make_unique<ResourceManager>(&mApp);
        // The pair stands for art made for 1200 lines and shown from the 768 set. It is set before
        // the manifest is read, so parsing and later loads see the same values. Expected paths
        // such as images/768 and the scale 768 / 1200 = 0.64 in the tests below follow from it.
        mManager->mSourceArtRes = 1200;
        mManager->mArtRes = 768;
        // A fatal assertion in a helper returns from the helper only. The calling test goes on
        // with a manager that is not null but may lack its records, so the first message printed
        // is the one to look at.
        ASSERT_TRUE(mManager->ReadManifest("res.xml")) << mManager->GetErrorText();
    }

    // Members are destroyed in reverse order, so the manager goes first. On its way out it
    // releases sounds through the application and writes to the bound variables, so mManager has
    // to stay declared after both mApp and mBound.
    ResourceApp mApp;
    BoundVariables mBound;
    std::unique_ptr<ResourceManager> mManager;
};

TEST_F(ResourceLoaders, ArtFolderOfTheManifestRedirectsToTheLoadedResolution) {
    // The three folders hold different colours, so one pixel tells which file was read: blue from
    // 1200, green from 768, red from 12000.
    WriteSolidImage("images/1200/gems/red.tga", 2, 2, 0xFF0000FF);
    WriteSolidImage("images/768/gems/red.tga", 2, 2, 0xFF00FF00);
    WriteSolidImage("images/12000/x.tga", 2, 2, 0xFFFF0000);
    struct Case {
        const char* attributes;
        bool accelerated;
        uint32_t color;
    };
    // The first two cases are redirected to 768, with the extension missing or present and
    // whatever the letter case of the folder. An image marked 2dbig stays in 1200 without
    // acceleration and is redirected with it. The last folder merely begins with the digits 1200,
    // so its path must be left alone.
    const Case cases[] = {
        {"path=\"images\\1200\\gems\\red\"", false, 0xFF00FF00},
        {"path=\"IMAGES\\1200\\gems\\red.tga\"", false, 0xFF00FF00},
        {"path=\"images\\1200\\gems\\red\" 2dbig=\"\"", false, 0xFF0000FF},
        {"path=\"images\\1200\\gems\\red\" 2dbig=\"\"", true, 0xFF00FF00},
        {"path=\"images\\12000\\x.tga\"", false, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        // Acceleration is set before Load, so it already holds while the manifest is read as well
        // as when the image is loaded.
        mApp.mAccelerated = c.accelerated;
        Load(std::string("<Image id=\"img\" ") + c.attributes + " nopal=\"\"/>\n");
        MemoryImage* image = mManager->LoadImage("img").GetMemoryImage();
        ASSERT_NE(image, nullptr) << c.attributes << ": " << mManager->GetErrorText();
        EXPECT_EQ(PixelAt(image, 1, 1), c.color) << c.attributes;
    }
}

TEST_F(ResourceLoaders, LoadedImageTakesTheRecordsOptions) {
    WriteSolidImage("strip.tga", 8, 2, 0xFF808080);
    // The numbers follow from the record: a strip 8 pixels wide in 4 columns gives cels 2 wide,
    // and 4 frames with a delay of 3 give a total animation time of 12.
    Load("<Image id=\"strip\" path=\"strip.tga\" cols=\"4\" anim=\"loop\" framedelay=\"3\" notrirep=\"\" "
         "a8r8g8b8=\"\"/>\n");
    // This is a reference to the pointer kept in the fixture, so its address is that of the
    // fixture's member. The manager writes through that address when the image loads, which is why
    // binding comes before LoadImage.
    Image*& bound = mBound.mImage;
    mManager->BindVariable("strip", &bound);
    MemoryImage* image = mManager->LoadImage("strip").GetMemoryImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(bound, image);
    EXPECT_EQ(image->mNumCols, 4);
    EXPECT_EQ(image->GetCelWidth(), 2);
    // The whole mask is compared, so a stray extra bit fails here just as a missing one does.
    EXPECT_EQ(image->mFlags, 0x80u | 0x08u);
    ASSERT_NE(image->mAnimInfo, nullptr);
    EXPECT_EQ(image->mAnimInfo->mAnimType, AnimType_Loop);
    EXPECT_EQ(image->mAnimInfo->mTotalAnimTime, 12);
    // The image is handed out as a MemoryImage, and the cast looks at the type of the object
    // itself: what the loader creates must be a DeviceImage.
    EXPECT_NE(dynamic_cast<DeviceImage*>(image), nullptr);
}

TEST_F(ResourceLoaders, AlphaImageGivesItsBlueChannelAsAlpha) {
    WriteSolidImage("pic.tga", 3, 2, 0xFF112233);
    // The mask's blue byte is x * 10 + y. At (0, 0) it is 0, so the picture's 0xFF112233 becomes
    // 0x00112233; at (2, 1) it is 21, or 0x15, which gives 0x15112233. The colour bytes stay as
    // they were.
    WriteImage("pic_mask.tga", 3, 2, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 10 + y); });
    WriteImage("narrow_mask.tga", 2, 2, [](int, int) { return 0xFF000000u; });
    // Records with the same path and no variant share one image. The second record therefore gets
    // the first one's picture, and its own mask, which is too narrow, is never applied. The
    // variant of the third record gives it a picture of its own, so there the mask is applied and
    // its size is checked.
    Load("<Image id=\"pic\" path=\"pic.tga\" alphaimage=\"pic_mask.tga\" nopal=\"\"/>\n"
         "<Image id=\"again\" path=\"pic.tga\" alphaimage=\"narrow_mask.tga\"/>\n"
         "<Image id=\"narrow\" path=\"pic.tga\" variant=\"n\" alphaimage=\"narrow_mask.tga\"/>\n");

    MemoryImage* image = mManager->LoadImage("pic").GetMemoryImage();
    ASSERT_NE(image, nullptr) << mManager->GetErrorText();
    EXPECT_EQ(PixelAt(image, 0, 0), 0x00112233u);
    EXPECT_EQ(PixelAt(image, 2, 1), 0x15112233u);

    EXPECT_EQ(mManager->LoadImage("again").GetMemoryImage(), image) << "a shared image is not given its alpha again";
    EXPECT_FALSE(mManager->HadError());
    EXPECT_EQ(PixelAt(image, 2, 1), 0x15112233u);

    // A mask of 2x2 does not fit a picture of 3x2. The failure must leave the record unloaded, not
    // holding a picture without its alpha.
    EXPECT_EQ(mManager->LoadImage("narrow").GetImage(), nullptr);
    EXPECT_EQ(mManager->GetErrorText(), "AlphaImage size mismatch between pic.tga and narrow_mask.tga");
    EXPECT_FALSE(mManager->IsResourceLoaded("narrow"));
}

TEST_F(ResourceLoaders, AlphaGridRepeatsOneCelOverEveryCel) {
    // A sheet of 256x128 in 4 columns and 2 rows has cels of 64x64, and the grid must have exactly
    // that size. One pixel less, as in the 63 wide file, is already refused.
    WriteSolidImage("sheet.tga", 256, 128, 0xFFFFFFFF);
    WriteImage("grid.tga", 64, 64, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>((x + y) & 0xFF); });
    WriteImage("small.tga", 63, 64, [](int, int) { return 0xFF000000u; });
    Load("<Image id=\"sheet\" path=\"sheet.tga\" cols=\"4\" rows=\"2\" alphagrid=\"grid.tga\" nopal=\"\"/>\n"
         "<Image id=\"bad\" path=\"sheet.tga\" variant=\"b\" cols=\"4\" rows=\"2\" alphagrid=\"small.tga\"/>\n"
         "<Image id=\"zero\" path=\"sheet.tga\" variant=\"z\" cols=\"0\" alphagrid=\"grid.tga\"/>\n"
         "<Image id=\"lost\" path=\"sheet.tga\" variant=\"l\" alphagrid=\"none.tga\"/>\n");

    MemoryImage* sheet = mManager->LoadImage("sheet").GetMemoryImage();
    ASSERT_NE(sheet, nullptr) << mManager->GetErrorText();
    for (int cel = 0; cel < 8; ++cel) {
        // Cel 5 is in column 5 % 4 = 1 and row 5 / 4 = 1, so it starts at (64, 64). Its point (5,
        // 9) is sheet pixel (69, 73), and the alpha there must be the grid's 5 + 9 = 14.
        const int left = (cel % 4) * 64;
        const int top = (cel / 4) * 64;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 9}, std::pair{63, 63}})
            EXPECT_EQ(PixelAt(sheet, left + x, top + y) >> 24, static_cast<uint32_t>((x + y) & 0xFF)) << cel;
    }

    struct Case {
        const char* id;
        const char* error;
    };
    // A column count of zero is reported as a size mismatch like the wrong grid, with both file
    // names. A grid that cannot be read is reported under its own name, not under that of the
    // sheet.
    const Case cases[] = {
        {"bad", "GridAlphaImage size mismatch between sheet.tga and small.tga"},
        {"zero", "GridAlphaImage size mismatch between sheet.tga and grid.tga"},
        {"lost", "Failed to load image: none.tga"},
    };
    for (const Case& c : cases) {
        // The manager keeps the first failure until a group load is started. The manifest has no
        // group of this name, so the call loads nothing and serves to clear the error; without it
        // each later case would still see the message of the first one.
        mManager->StartLoadResources("Empty");
        EXPECT_EQ(mManager->LoadImage(c.id).GetImage(), nullptr) << c.id;
        EXPECT_EQ(mManager->GetErrorText(), c.error);
    }
}

TEST_F(ResourceLoaders, RefRecordsShareTheTargetsData) {
    WriteSolidImage("base.tga", 2, 2, 0xFF123456);
    Load("<Image id=\"base\" path=\"base.tga\"/>\n"
         "<Image id=\"alias\" path=\"!ref:base\"/>\n"
         "<Sound id=\"boom\" path=\"boom.wav\"/>\n"
         "<Sound id=\"echo\" path=\"!ref:boom\"/>\n"
         "<Font id=\"face\" path=\"!sys:Sans\" size=\"10\"/>\n"
         "<Font id=\"copy\" path=\"!ref:face\"/>\n");

    // Loading the alias loads its target and takes one count on it. The count of 1 on the base
    // record is thus the alias's alone: looking the base up with GetImage adds none.
    ResourceRef alias = mManager->GetImageRef("alias");
    ASSERT_NE(alias.GetImage(), nullptr) << mManager->GetErrorText();
    EXPECT_EQ(alias.GetSharedImageRef().GetImage(), mManager->GetImage("base").GetImage());
    EXPECT_EQ(mManager->FindResource(ResType_Image, "base")->mRefCount, 1);

    ResourceRef echo = mManager->GetSoundRef("echo");
    // Both records answer with the same sound id, so the sound is loaded once and the referring
    // record borrows the id.
    EXPECT_EQ(echo.GetSoundId(), mManager->GetLoadedSoundId("boom"));

    ResourceRef copy = mManager->GetFontRef("copy");
    ASSERT_NE(copy.GetFont(), nullptr);
    EXPECT_NE(copy.GetFont(), mManager->GetFont("face")) << "a referring font keeps its own duplicate";

    // Releasing the only handle takes the alias from 1 to 0, and letting the alias go returns its
    // count on the base, which then also falls from 1 to 0 and is freed.
    alias.Release();
    EXPECT_FALSE(mManager->IsResourceLoaded("base")) << "the last handle frees the referenced record too";
    echo.Release();
    // Both sound records held id 0. A second release by the referring record would add another 0
    // to the list, and the comparison of the whole list would fail.
    EXPECT_EQ(mApp.mSounds->mReleased, std::vector<unsigned>{0}) << "the sound is released once, by its owner";
}

TEST_F(ResourceLoaders, RefChainsThatLoopOrMissAreRefused) {
    Load("<Image id=\"self\" path=\"!ref:self\"/>\n"
         "<Image id=\"ping\" path=\"!ref:pong\"/>\n"
         "<Image id=\"pong\" path=\"!ref:ping\"/>\n"
         "<Font id=\"font\" path=\"!ref:nobody\"/>\n"
         "<Font id=\"fontA\" path=\"!ref:fontB\"/>\n"
         "<Font id=\"fontB\" path=\"!ref:fontA\"/>\n"
         "<Sound id=\"sound\" path=\"!ref:nobody\"/>\n"
         "<Sound id=\"loud\" path=\"!ref:quiet\"/>\n"
         "<Sound id=\"quiet\" path=\"!ref:loud\"/>\n");
    struct Case {
        ResType type;
        const char* id;
        const char* error;
    };
    // A chain that comes back to its start is reported under the id that was asked for: ping leads
    // to pong and back to ping, so ping is named. A chain that ends at an undefined id names that
    // id instead, here nobody.
    const Case cases[] = {
        {ResType_Image, "self", "Ref Image not found: self"},
        {ResType_Image, "ping", "Ref Image not found: ping"},
        {ResType_Font, "font", "Ref Font not found: nobody"},
        {ResType_Font, "fontA", "Ref Font not found: fontA"},
        {ResType_Sound, "sound", "Ref sound not found: nobody"},
        {ResType_Sound, "loud", "Ref sound not found: loud"},
    };
    for (const Case& c : cases) {
        mManager->StartLoadResources("Empty");
        {
            // The handle refers to its record even though the load failed, so it holds a count.
            // The inner block releases it before the counts are looked at.
            ResourceRef ref = mManager->GetResourceRef(c.type, c.id);
            EXPECT_TRUE(ref.HasResource()) << c.id;
            EXPECT_EQ(mManager->GetErrorText(), c.error);
        }
        // The chain ends in the sound map, so a case of another type added to the table needs its
        // own branch here, or the wrong records are checked. Every record of the kind must be back
        // at 0: counts taken while following a refused chain have to be returned, on pong as well
        // as on ping.
        const ResMap& map = c.type == ResType_Image ? mManager->mImageMap
                            : c.type == ResType_Font ? mManager->mFontMap
                                                     : mManager->mSoundMap;
        for (const auto& [id, res] : map)
            EXPECT_EQ(res->mRefCount, 0) << c.id << " left a count on " << id;
    }
}

TEST_F(ResourceLoaders, FontsLoadByKind) {
    Load("<Font id=\"sys\" path=\"!sys:Sans\" size=\"16\" bold=\"\"/>\n"
         "<Font id=\"art\" path=\"fonts\\1200\\main.txt\" path768=\"fonts/alt768.txt\"/>\n"
         "<Font id=\"plain\" path=\"fonts\\1200\\main.txt\"/>\n"
         "<Font id=\"strip\" path=\"widths.txt\" image=\"nostrip.png\"/>\n");
    Font*& bound = mBound.mFont;
    mManager->BindVariable("sys", &bound);
    Font* font = mManager->LoadFont("sys");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(dynamic_cast<SysFont*>(font), nullptr);
    EXPECT_EQ(bound, font);

    struct Case {
        const char* id;
        const char* error;
    };
    // With art for 768 lines, path768 takes the place of path, and a path without it has its
    // folder changed from 1200 to 768 with the backslashes kept. The last font has neither its
    // width file nor its picture written by this test, and the message shows that the picture is
    // looked for first.
    const Case cases[] = {
        {"art", "Failed to load font: fonts/alt768.txt"},
        {"plain", "Failed to load font: fonts\\768\\main.txt"},
        {"strip", "Failed to load image: nostrip.png"},
    };
    for (const Case& c : cases) {
        mManager->StartLoadResources("Empty");
        EXPECT_EQ(mManager->LoadFont(c.id), nullptr) << c.id;
        EXPECT_EQ(mManager->GetErrorText(), c.error);
    }
}

TEST_F(ResourceLoaders, WidthFileFontsReadTheirFileFromTheDataFolder) {
    // The data lies in the load-data folder, away from the working folder,
    // with a name whose case differs from the manifest's.
    const std::filesystem::path data = mFolders.Data() / "game";
    // The driver is declared before the object that points to it, so it is destroyed after it and
    // is still alive when the scope ends.
    PakTest::TestFileDriver driver(data.string() + "/", false);
    PakTest::ScopedFileDriver scoped(&driver);
    // A is 4 wide and B is 2, which together fill the strip's 6 pixels. B therefore starts at x =
    // 4, and its rectangle is (4, 0, 2, 5), with the strip's height of 5.
    WriteText("../data/game/fonts/Widths.txt", "3 5\nA 4\nB 2\n");
    WriteSolidImage("../data/game/fonts/strip.tga", 6, 5, 0xFFFFFFFF);
    // A name that leaves the data folder is refused, though the file exists.
    WriteText("outside.txt", "3 5\nA 4\n");
    // This absolute name goes into path768, which wins over path at this art resolution. The
    // font's ordinary path is valid, yet it must not be used as a fallback when the chosen one is
    // refused.
    const std::string outside = (mFolders.WorkDir() / "outside.txt").string();
    Load("<Font id=\"strip\" path=\"fonts\\widths.txt\" image=\"fonts\\strip.tga\"/>\n"
         "<Font id=\"up\" path=\"fonts\\widths.txt\" path768=\"" + outside +
         "\" image=\"fonts\\strip.tga\"/>\n");

    // A cast of a null pointer gives null, so a failed load and a font of another class both end
    // at the assertion that follows.
    auto* font = dynamic_cast<ImageFont*>(mManager->LoadFont("strip"));
    ASSERT_NE(font, nullptr) << mManager->GetErrorText();
    FontLayer& layer = font->mFontData->mLayerList.front();
    EXPECT_EQ(layer.mCharTable.GetCharData(L'B', false)->mImageRect, TRect<int>(4, 0, 2, 5));

    EXPECT_EQ(mManager->LoadFont("up"), nullptr);
    EXPECT_EQ(mManager->GetErrorText(), "Failed to load font: " + outside);
}

TEST_F(ResourceLoaders, SoundsReportEachFailure) {
    Load("<Sound id=\"ok\" path=\"ok.wav\" volume=\"0.3\"/>\n"
         "<Sound id=\"bad\" path=\"bad.wav\"/>\n"
         "<Sound id=\"full\" path=\"full.wav\"/>\n");
    int& bound = mBound.mSound;
    // Sound id 0 is valid and -1 means no sound, so the variable starts at 5: neither later value
    // can be there unless the manager wrote it.
    bound = 5;
    mManager->BindVariable("ok", &bound);
    EXPECT_EQ(mManager->LoadSound("ok"), 0);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(mApp.mSounds->mLoaded.at(0), "ok.wav");
    EXPECT_DOUBLE_EQ(mApp.mSounds->mVolumes.at(0), 0.3);
    EXPECT_TRUE(mApp.mSounds->mPans.empty()) << "no pan was given";

    mApp.mSounds->mFailingNames.insert("bad.wav");
    EXPECT_EQ(mManager->LoadSound("bad"), -1);
    EXPECT_EQ(mManager->GetErrorText(), "Failed to load sound: bad.wav");

    // The failure of the previous sound is still pending and would hide the next message, so it is
    // cleared first.
    mManager->StartLoadResources("Empty");
    mApp.mSounds->mNoFreeIds = true;
    EXPECT_EQ(mManager->LoadSound("full"), -1);
    EXPECT_EQ(mManager->GetErrorText(), "Out of free sound ids");
    EXPECT_EQ(mManager->GetLoadedSoundId("full"), -1);
    // Letting the sound go writes -1 to the bound variable, which lives only
    // as long as this body.
    mManager.reset();
    EXPECT_EQ(bound, -1);
}

TEST_F(ResourceLoaders, EffectAndAnimationFailuresNameTheFile) {
    Load("<PIEffect id=\"fx\" path=\"missing.ppf\"/>\n"
         "<QuilAnim id=\"anim\" path=\"missing.qam\"/>\n"
         "<RenderEffect id=\"glow\" path=\"glow.quilfx\"/>\n");
    struct Case {
        ResType type;
        const char* id;
        const char* prefix;
        const char* suffix;
        // The loader's own message stands between the two.
        bool detail;
    };
    // The first two messages carry the loader's own text between prefix and suffix. The render
    // effect has none: its prefix is the whole message and its suffix is empty, so the length must
    // be exactly that of the prefix.
    const Case cases[] = {
        {ResType_PIEffect, "fx", "PIEffect loading error: ", " on file missing.ppf", true},
        {ResType_QuilAnim, "anim", "QuilAnim loading error: ", " on file missing.qam", true},
        {ResType_RenderEffect, "glow", "RenderEffect loading error on file glow.quilfx", "", false},
    };
    for (const Case& c : cases) {
        mManager->StartLoadResources("Empty");
        ResourceRef ref = mManager->GetResourceRef(c.type, c.id);
        const std::string error = mManager->GetErrorText();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the prefix.
        EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << error;
        EXPECT_EQ(error.size() > std::string(c.prefix).size() + std::string(c.suffix).size(), c.detail) << error;
        EXPECT_EQ(error.substr(error.size() - std::string(c.suffix).size()), c.suffix) << error;
        EXPECT_FALSE(mManager->IsResourceLoaded(c.id));
    }
}

TEST_F(ResourceLoaders, AnimationsLoadWithTheirImagesAndArtScale) {
    // One red image placed at frame 0 of a sprite labelled "idle".
    QamFile file;
    file.mBounds = TRect<int>(0, 0, 8, 8);
    file.mImages = {QamImageEntry()};
    file.mImages[0].mName = "red";
    // Authored at the picture's own size: the picture fits its place as made.
    file.mImages[0].mAuthoredWidth = 2;
    file.mImages[0].mAuthoredHeight = 2;
    QamFrame frame;
    QamAdd add;
    frame.mAdds = {add};
    frame.mMoves = {QamMove()};
    frame.mHasLabel = true;
    frame.mLabel = "idle";
    file.mMainSprite.mName = "main";
    file.mMainSprite.mFrames = {frame};
    const std::vector<unsigned char> bytes = WriteQam(file);
    // The string is built from the byte range, not from a C string, so zero bytes inside the
    // binary file are kept.
    const std::string text(bytes.begin(), bytes.end());
    // The animation and its picture are written at the root and under images/1200, with nothing
    // under images/768. A load that looked only in the 768 folder would find no file.
    for (const char* folder : {"", "images/1200/"}) {
        WriteText(std::string(folder) + "walk.qam", text);
        WriteSolidImage(std::string(folder) + "red.tga", 2, 2, 0xFFFF0000);
    }
    WriteText("bad.qam", "not an animation");

    Load("<QuilAnim id=\"walk\" path=\"walk.qam\"/>\n"
         "<QuilAnim id=\"big\" path=\"images\\1200\\walk.qam\"/>\n"
         "<QuilAnim id=\"bad\" path=\"bad.qam\"/>\n");
    // The pictures come from beside the animation's file: one under the
    // 1200-line folder brings 1200-line pictures, which the 768-line screen
    // shows scaled with their placements and in the places they were made for.
    struct Case {
        const char* id;
        float scale;
    };
    // An animation outside the art folders is shown at scale 1. The one under images/1200 is
    // scaled by 768 / 1200 = 0.64, and that goes into mSceneScale while mArtScale stays 1 for
    // both.
    const Case cases[] = {{"walk", 1.0f}, {"big", 0.64f}};
    for (const Case& c : cases) {
        QuilAnim* anim = mManager->LoadQuilAnim(c.id);
        ASSERT_NE(anim, nullptr) << c.id << ": " << mManager->GetErrorText();
        EXPECT_TRUE(anim->mIsLoaded) << c.id;
        EXPECT_EQ(anim->FindLabelFrame("idle"), 0) << c.id;
        EXPECT_FLOAT_EQ(anim->mArtScale, 1.0f) << c.id;
        EXPECT_FLOAT_EQ(anim->mSceneScale, c.scale) << c.id;
        ASSERT_EQ(anim->mImageEntries.size(), 1u) << c.id;
        // These two matrix elements are the shift in x and y. They must stay 0, so the scaling
        // does not move the picture within its placement.
        EXPECT_FLOAT_EQ(anim->mImageEntries[0].mTransform.m[0][2], 0.0f) << c.id;
        EXPECT_FLOAT_EQ(anim->mImageEntries[0].mTransform.m[1][2], 0.0f) << c.id;
        ASSERT_FALSE(anim->mImageEntries[0].mImages.empty()) << c.id;
        MemoryImage* image = anim->mImageEntries[0].mImages[0].GetMemoryImage();
        ASSERT_NE(image, nullptr) << c.id;
        EXPECT_EQ(PixelAt(image, 1, 1), 0xFFFF0000u) << c.id;
    }
    // No error may be pending at this point, or the message of the broken file below would not be
    // recorded.
    EXPECT_EQ(mManager->GetErrorText(), "");

    EXPECT_EQ(mManager->LoadQuilAnim("bad"), nullptr);
    EXPECT_EQ(mManager->GetErrorText(), "QuilAnim loading error: Invalid header on file bad.qam");
    EXPECT_FALSE(mManager->IsResourceLoaded("bad"));

    // Unloading by name frees the animation, and GetQuilAnim then gives null: it looks up what is
    // loaded and does not load the file again.
    mManager->UnloadQuilAnim("walk");
    EXPECT_EQ(mManager->GetQuilAnim("walk"), nullptr);
}

TEST_F(ResourceLoaders, PathsOutsideTheDataFolderAreRefused) {
    WriteSolidImage("inside.tga", 2, 2, 0xFFFFFFFF);
    // The absolute name leads to the picture just written, so that case is refused for the form of
    // its path and not because the file is missing.
    const std::string outside = (mFolders.WorkDir() / "inside.tga").string();
    Load("<Image id=\"up\" path=\"../cwd/inside.tga\"/>\n"
         "<Image id=\"abs\" path=\"" + outside + "\"/>\n"
         "<Image id=\"mask\" path=\"inside.tga\" alphaimage=\"../cwd/inside.tga\"/>\n"
         "<Sound id=\"snd\" path=\"../x.wav\"/>\n"
         "<PIEffect id=\"fx\" path=\"/etc/fx.ppf\"/>\n"
         "<QuilAnim id=\"anim\" path=\"../walk.qam\"/>\n");
    struct Case {
        ResType type;
        const char* id;
        // The message is a string of its own because one of the cases is put together at run time
        // from the absolute path.
        std::string error;
    };
    // Images and sounds report a refused path with their usual failure message, while effects and
    // animations also give the reason. In the mask case the picture itself is allowed and only its
    // alpha image is refused, so the message names the latter.
    const Case cases[] = {
        {ResType_Image, "up", "Failed to load image: ../cwd/inside.tga"},
        {ResType_Image, "abs", "Failed to load image: " + outside},
        {ResType_Image, "mask", "Failed to load image: ../cwd/inside.tga"},
        {ResType_Sound, "snd", "Failed to load sound: ../x.wav"},
        {ResType_PIEffect, "fx", "PIEffect loading error: path outside the data folder on file /etc/fx.ppf"},
        {ResType_QuilAnim, "anim", "QuilAnim loading error: path outside the data folder on file ../walk.qam"},
    };
    for (const Case& c : cases) {
        mManager->StartLoadResources("Empty");
        ResourceRef ref = mManager->GetResourceRef(c.type, c.id);
        EXPECT_EQ(mManager->GetErrorText(), c.error);
    }
    // The refused name must not even reach the sound manager, which records what it is asked to
    // load.
    EXPECT_TRUE(mApp.mSounds->mLoaded.empty());
}

TEST_F(ResourceLoaders, RenderEffectsLoadTheCompiledFileBesideTheirPath) {
    EffectCompiler compiler;
    std::vector<unsigned char> blob;
    ASSERT_TRUE(compiler.Compile("technique Default\npass\npixel\nvoid main() {}\nend\n", blob));
    // Just the compiled file is written, while the record names glow.fx. The load succeeds only if
    // the loader replaces the extension before it opens the file.
    WriteText("effects/glow.quilfx", std::string(blob.begin(), blob.end()));
    // Only the compiled file counts: a source beside a missing one loads nothing.
    WriteText("effects/lost.fx", "technique Default\n");
    WriteText("outside.quilfx", std::string(blob.begin(), blob.end()));
    Load("<SetDefaults path=\"effects\"/>\n"
         "<RenderEffect id=\"glow\" path=\"glow.fx\" srcpath=\"glow.fx\"/>\n"
         "<RenderEffect id=\"lost\" path=\"lost.fx\"/>\n"
         "<RenderEffect id=\"up\" path=\"../cwd/outside.fx\"/>\n");
    RenderEffectDefinition*& bound = mBound.mRenderEffect;
    mManager->BindVariable("glow", &bound);

    RenderEffectDefinition* definition = mManager->LoadRenderEffect("glow");
    ASSERT_NE(definition, nullptr) << mManager->GetErrorText();
    EXPECT_EQ(bound, definition);
    EXPECT_EQ(definition->mData, blob);
    EXPECT_EQ(definition->mDataFormat, "quilfx");
    // The default folder is put in front of srcpath as well as path, so glow.fx is kept as
    // effects/glow.fx.
    EXPECT_EQ(definition->mSrcFileName, "effects/glow.fx");
    EffectBlob reader;
    ASSERT_TRUE(reader.Read(definition->mData.data(), definition->mData.size()));
    ASSERT_EQ(reader.GetTechniques().size(), 1u);
    EXPECT_STREQ(reader.GetTechniques()[0].mName, "Default");

    struct Case {
        const char* id;
        const char* error;
    };
    // The messages quote the path with the default folder in front and the extension of the
    // manifest, not the name of the compiled file that was tried.
    const Case cases[] = {
        {"lost", "RenderEffect loading error on file effects/lost.fx"},
        {"up", "RenderEffect loading error on file effects/../cwd/outside.fx"},
    };
    for (const Case& c : cases) {
        mManager->StartLoadResources("Empty");
        EXPECT_EQ(mManager->LoadRenderEffect(c.id), nullptr) << c.id;
        EXPECT_EQ(mManager->GetErrorText(), c.error);
        EXPECT_FALSE(mManager->IsResourceLoaded(c.id));
    }

    mManager->UnloadRenderEffect("glow");
    EXPECT_EQ(mManager->GetRenderEffect("glow"), nullptr);
    EXPECT_EQ(bound, nullptr);
}

} // namespace
} // namespace Gliv
