/*
 * Follows texture images from loading to writing. AddCelImage and LoadTextureSheet fill a
 * PITexture and report failures in mError, and PrepareTextureImage later turns the texture into
 * the one image to write. TestParticleApp supplies images by name and lists the requests in
 * mImageRequests, which shows whether a name was refused before it was asked for. Images are
 * shared by name, so what one effect does to an image can be seen through another.
 */
#include "ParticleTestSupport.h"

#include "particles/PITexturePacker.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using namespace Testing;

// Keeps plain pointers in the order the hook is called; the textures hold the images.
class CountingEffect : public PIEffect {
public:
    void TextureLoadedHook(Image* image) override { mLoaded.push_back(image); }
    std::vector<Image*> mLoaded;
};

// The reference is to the heap object and not to the list's slot, so it stays valid when more
// textures are added. The effect must already have its mDef.
PITexture& AddTexture(PIEffect& effect, const std::string& name, int cels)
{
    auto texture = std::make_unique<PITexture>();
    texture->mName = name;
    texture->mCelCount = cels;
    effect.mDef->mTextures.push_back(std::move(texture));
    return *effect.mDef->mTextures.back();
}

// The fill tells cels apart, while the corner pixel decides whether the cel reaches its edge. Both
// sizes must be at least 1, as pixel 0 is written regardless.
SharedImageRef Cel(int width, int height, std::uint32_t fill, std::uint32_t corner)
{
    SharedImageRef image = OwnedImage(width, height);
    std::uint32_t* bits = image.GetMemoryImage()->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = fill;
    bits[0] = corner;
    return image;
}

TEST(PITextureImagesTest, CelPixelsAreStoredAsWhiteAlphaOrWithRedAndBlueExchanged)
{
    TestParticleApp app;
    CountingEffect effect;
    effect.mFileName = "fx/a.txt";
    PITexture& texture = AddTexture(effect, "t", 2);
    // One byte per pixel becomes the alpha over white; the colour stays white even at alpha 0.
    const unsigned char alpha[] = {0x80, 0x00};
    effect.AddCelImage(&texture, 0, 2, 1, true, alpha, sizeof(alpha));
    // Four bytes per pixel, with alpha last. 44 33 22 11 becomes 0x11443322: the first byte lands
    // in red and the third in blue.
    const unsigned char argb[] = {0x44, 0x33, 0x22, 0x11, 0x30, 0x20, 0x10, 0xFF};
    effect.AddCelImage(&texture, 1, 1, 2, false, argb, sizeof(argb));
    ASSERT_TRUE(effect.mError.empty()) << effect.mError;
    ASSERT_EQ(texture.mCelImages.size(), 2u);

    MemoryImage* first = texture.mCelImages[0].GetMemoryImage();
    EXPECT_EQ(first->GetWidth(), 2);
    EXPECT_EQ(first->GetBits()[0], 0x80FFFFFFu);
    EXPECT_EQ(first->GetBits()[1], 0x00FFFFFFu);
    MemoryImage* second = texture.mCelImages[1].GetMemoryImage();
    EXPECT_EQ(second->GetBits()[0], 0x11443322u);
    EXPECT_EQ(second->GetBits()[1], 0xFF302010u);
    EXPECT_EQ(effect.mLoaded, (std::vector<Image*>{first, second}));
    // Cels made from pixel data also go through the app, under a name built from the effect's file
    // name and a number.
    EXPECT_EQ(app.mImageRequests, (std::vector<std::string>{"!fx/a.txt:0", "!fx/a.txt:1"}));
}

TEST(PITextureImagesTest, EffectsLoadingOneFileShareTheCelImages)
{
    TestParticleApp app;
    PIEffect first;
    PIEffect second;
    // One file name gives both effects the same image name, and that is what makes them share.
    first.mFileName = second.mFileName = "fx/b.txt";
    PITexture& firstTexture = AddTexture(first, "t", 1);
    PITexture& secondTexture = AddTexture(second, "t", 1);
    const unsigned char before[] = {0x10};
    const unsigned char after[] = {0x20};
    first.AddCelImage(&firstTexture, 0, 1, 1, true, before, 1);
    second.AddCelImage(&secondTexture, 0, 1, 1, true, after, 1);
    EXPECT_EQ(firstTexture.mCelImages[0].GetImage(), secondTexture.mCelImages[0].GetImage());
    // The second load writes into the shared image, so the first effect sees 0x20 in place of its
    // own 0x10.
    EXPECT_EQ(firstTexture.mCelImages[0].GetMemoryImage()->GetBits()[0], 0x20FFFFFFu);
}

TEST(PITextureImagesTest, CelDataShorterThanTheCelIsRefused)
{
    TestParticleApp app;
    PIEffect effect;
    PITexture& texture = AddTexture(effect, "t", 1);
    // A 1 x 2 cel at four bytes per pixel needs 8 bytes, one more than given. The length is
    // checked before an image is requested, so the request list stays empty.
    const unsigned char pixels[7] = {};
    effect.AddCelImage(&texture, 0, 1, 2, false, pixels, sizeof(pixels));
    EXPECT_FALSE(effect.mError.empty());
    EXPECT_TRUE(texture.mCelImages.empty());
    EXPECT_TRUE(app.mImageRequests.empty());
}

TEST(PITextureImagesTest, ASheetTakesItsCelGridOnce)
{
    TestParticleApp app;
    app.AddImage("fx/sheet", 40, 20, 0xFFFFFFFFu);
    CountingEffect effect;
    effect.mFileName = "fx/sparks.ppf";
    PITexture& texture = AddTexture(effect, "glow", 6);
    // Six cels in 2 rows give 6 / 2 = 3 columns. The 40 pixel width does not divide evenly by 3,
    // and this is accepted.
    effect.LoadTextureSheet(&texture, "sheet", 2);
    ASSERT_TRUE(effect.mError.empty()) << effect.mError;
    ASSERT_NE(texture.mSheet.GetImage(), nullptr);
    EXPECT_EQ(texture.mSheet.GetImage()->mNumCols, 3);
    EXPECT_EQ(texture.mSheet.GetImage()->mNumRows, 2);
    EXPECT_EQ(effect.mLoaded, std::vector<Image*>{texture.mSheet.GetImage()});

    PIEffect other;
    other.mFileName = "fx/other.ppf";
    PITexture& otherTexture = AddTexture(other, "glow", 6);
    // Three rows would mean 2 columns, but the image already carries a grid from the first effect
    // and keeps it. Changing it would move the cels under that effect.
    other.LoadTextureSheet(&otherTexture, "sheet", 3);
    EXPECT_EQ(otherTexture.mSheet.GetImage(), texture.mSheet.GetImage());
    EXPECT_EQ(texture.mSheet.GetImage()->mNumCols, 3);
}

TEST(PITextureImagesTest, SheetFailuresAreReported)
{
    struct Case {
        int cels;
        int rows;
        std::string error;
    };
    // No case has an image to load, yet only the first reports that, so the grid is checked before
    // loading. In the last case 2 cels over 3 rows leave 2 / 3 = 0 columns in whole numbers.
    const Case cases[] = {
        {4, 1, "Unable to load image: missing"},
        {0, 1, "Texture without a cel grid: t"},
        {4, 0, "Texture without a cel grid: t"},
        {2, 3, "Texture without a cel grid: t"},
    };
    for (const Case& c : cases) {
        TestParticleApp app;
        PIEffect effect;
        PITexture& texture = AddTexture(effect, "t", c.cels);
        effect.LoadTextureSheet(&texture, "missing", c.rows);
        EXPECT_EQ(effect.mError, c.error);
        EXPECT_EQ(texture.mSheet.GetImage(), nullptr);
    }
}

TEST(PITextureImagesTest, TexturesWithoutCelsOrParticleTypesWithoutTexturesAreRefused)
{
    PIEffect effect;
    AddTexture(effect, "t", 1);
    auto emitter = std::make_unique<PIEmitter>();
    emitter->mParticleDefs.resize(1);
    emitter->mParticleDefs[0].mName = "spark";
    effect.mDef->mEmitters.push_back(std::move(emitter));
    EXPECT_TRUE(effect.CheckTextures());

    // With one texture, 0 is the only index in range, so 1 is the first past the end.
    effect.mDef->mEmitters[0]->mParticleDefs[0].mTextureIndex = 1;
    EXPECT_FALSE(effect.CheckTextures());
    EXPECT_EQ(effect.mError, "Particle type without a texture: spark");

    // A texture without cels is refused even though no particle type has been added that uses it.
    PIEffect empty;
    AddTexture(empty, "blank", 0);
    EXPECT_FALSE(empty.CheckTextures());
    EXPECT_EQ(empty.mError, "Texture without cels: blank");
}

TEST(PITextureImagesTest, ImageNamesResolveWithinTheEffectsFolder)
{
    TestParticleApp app;
    app.AddImage("fx/sparks_2_glow", 4, 4, 0xFFFFFFFFu);
    PIEffect effect;
    effect.mFileName = "fx/sparks.ppf";
    EXPECT_NE(effect.LoadImageHook("glow", "sparks_2_glow").GetImage(), nullptr);
    EXPECT_EQ(effect.LoadImageHook("x", "../secret").GetImage(), nullptr);
    EXPECT_EQ(effect.LoadImageHook("x", "/etc/passwd").GetImage(), nullptr);
    // Only the plain name reached the app; the climbing and the absolute path were turned down
    // before a request was made.
    EXPECT_EQ(app.mImageRequests, std::vector<std::string>{"fx/sparks_2_glow"});

    PIEmitterInstance instance;
    effect.LoadMask(&instance, "mask", "sparks_2_glow");
    EXPECT_NE(instance.mMask.GetImage(), nullptr);
    // A mask that cannot be found clears the earlier one and, unlike a texture sheet, leaves
    // mError empty.
    effect.LoadMask(&instance, "mask", "nothing");
    EXPECT_EQ(instance.mMask.GetImage(), nullptr);
    EXPECT_TRUE(effect.mError.empty());
}

TEST(PITextureImagesTest, PackingChoosesTheSquarestGridWithFewerRowsOnTies)
{
    struct Case {
        int cels;
        int width;
        int height;
        int columns;
        int rows;
    };
    // Six 10 x 10 cels fit as 30 x 20 or 20 x 30, equally far from square, so the layout with 2
    // rows wins. Eight 10 x 40 cels tie between 80 x 40 and 40 x 80, and one row wins. Seven cels
    // can only form a single line, as every grid here is filled completely.
    const Case cases[] = {
        {6, 10, 10, 3, 2}, {4, 12, 12, 2, 2}, {7, 10, 10, 7, 1}, {8, 10, 40, 8, 1}, {12, 10, 10, 4, 3}, {1, 5, 5, 1, 1},
    };
    for (const Case& c : cases) {
        const CelGrid grid = ChooseCelGrid(c.cels, c.width, c.height);
        EXPECT_EQ(grid.mColumns, c.columns) << c.cels;
        EXPECT_EQ(grid.mRows, c.rows) << c.cels;
    }
}

TEST(PITextureImagesTest, CelsArePackedWithBordersWhenTheyReachTheirEdges)
{
    struct Case {
        int cels;
        std::uint32_t corner;
        bool padCels;
        int width;
        int height;
        bool bordered;
    };
    // A border needs both padCels and a cel with a visible edge pixel. It adds one pixel on each
    // side: four 10 x 10 cels become 12 x 12 each and the image 24 x 24, against 20 x 20 without
    // it.
    const Case cases[] = {
        {6, 0x00000000u, true, 30, 20, false},
        {4, 0xFF0000FFu, true, 24, 24, true},
        {4, 0xFF0000FFu, false, 20, 20, false},
        {7, 0x00000000u, true, 70, 10, false},
    };
    for (const Case& c : cases) {
        PITexture texture;
        texture.mCelCount = c.cels;
        // The fill k has alpha 0, so the corner alone decides whether a cel reaches its edge.
        for (int k = 0; k < c.cels; ++k)
            texture.mCelImages.push_back(Cel(10, 10, static_cast<std::uint32_t>(k), c.corner));
        TextureImageToWrite written = PrepareTextureImage(texture, c.padCels);
        ASSERT_NE(written.mPacked, nullptr);
        // mPacked owns the new image and mImage only points at it, so the result must outlive any
        // use of mImage.
        EXPECT_EQ(written.mImage, written.mPacked.get());
        EXPECT_EQ(written.mImage->GetWidth(), c.width);
        EXPECT_EQ(written.mImage->GetHeight(), c.height);
        EXPECT_EQ(written.mBordered, c.bordered);
        EXPECT_EQ(written.mRows, written.mImage->mNumRows);
        EXPECT_EQ(written.mImage->mNumCols * written.mImage->mNumRows, c.cels);
    }

    // Four bordered 10 x 10 cels: cel 3 starts at (13, 13), its border is clear.
    PITexture texture;
    texture.mCelCount = 4;
    for (int k = 0; k < 4; ++k)
        texture.mCelImages.push_back(Cel(10, 10, 0x20000000u + static_cast<std::uint32_t>(k), 0xFF0000FFu));
    TextureImageToWrite written = PrepareTextureImage(texture, true);
    const std::uint32_t* bits = written.mPacked->GetBits();
    // With 24 pixels per row, 13 * 24 + 13 is the first pixel of cel 3, since its 12 pixel cell
    // starts at 12 and the border takes one more. The next check reads its fill, which ends in 3
    // and so proves the cel order; the third reads the border row just above.
    EXPECT_EQ(bits[13 * 24 + 13], 0xFF0000FFu);
    EXPECT_EQ(bits[14 * 24 + 14], 0x20000003u);
    EXPECT_EQ(bits[12 * 24 + 13], 0u);
    EXPECT_EQ(bits[1 * 24 + 1], 0xFF0000FFu);
}

TEST(PITextureImagesTest, OneCelOrASheetIsWrittenAsItIs)
{
    PITexture single;
    single.mCelCount = 1;
    single.mCelImages.push_back(Cel(3, 3, 0, 0));
    TextureImageToWrite one = PrepareTextureImage(single, true);
    // Nothing is packed here, so mImage is the texture's own image and the texture must keep it
    // while it is used.
    EXPECT_EQ(one.mImage, single.mCelImages[0].GetImage());
    EXPECT_EQ(one.mPacked, nullptr);
    EXPECT_EQ(one.mRows, 1);
    EXPECT_FALSE(one.mBordered);

    PITexture sheet;
    sheet.mCelCount = 6;
    // For a sheet, the border flag comes from the texture and the row count from the image, and
    // neither is worked out again.
    sheet.mBordered = true;
    sheet.mSheet = Cel(36, 24, 0, 0);
    sheet.mSheet.GetImage()->mNumCols = 3;
    sheet.mSheet.GetImage()->mNumRows = 2;
    TextureImageToWrite fromSheet = PrepareTextureImage(sheet, true);
    EXPECT_EQ(fromSheet.mImage, sheet.mSheet.GetImage());
    EXPECT_EQ(fromSheet.mRows, 2);
    EXPECT_TRUE(fromSheet.mBordered);
}

TEST(PITextureImagesTest, WrittenImageNamesComeFromTheEffectsPath)
{
    // The name is cut at the first dot after the folder part, so b.c.ppf leaves b, while the dot
    // in the folder my.fx is kept. A name without a dot is used whole.
    EXPECT_EQ(MakeImageWriteBase("fx/sparks.ppf", 2, "glow"), "fx/sparks_2_glow");
    EXPECT_EQ(MakeImageWriteBase("my.fx/a.ppf", 0, "t"), "my.fx/a_0_t");
    EXPECT_EQ(MakeImageWriteBase("fx\\b.c.ppf", 1, "m"), "fx\\b_1_m");
    EXPECT_EQ(MakeImageWriteBase("fx/plain", 3, "x"), "fx/plain_3_x");
}

} // namespace
} // namespace Gliv
