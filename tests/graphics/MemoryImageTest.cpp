/*
 * Checks how an image keeps its pixels as they move between plain 32-bit bits, a palette with
 * indices, premultiplied native words and data held by the render device. The fixture wires a
 * recording app to a test driver and a display layout; a test sets the acceleration flag and fakes
 * device data, calls the image and looks straight at its members. A typical case fills an image,
 * converts or purges it, and reads it back through GetBits, which rebuilds the bits from whichever
 * store is left.
 */
#include "graphics/MemoryImage.h"

#include "support/GraphicsTestDoubles.h"
#include "graphics/NativeDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Gliv {
namespace {

using Testing::RecordingGraphicsApp;
using Testing::RecordingRenderDevice;
using Testing::TestGraphicsDriver;

// The three channels take the low 16 bits of a word, which leaves the top byte free for alpha:
// opaque white becomes 0xFF00FFFF in the tests below.
NativeDisplay Display565()
{
    NativeDisplay d;
    d.mRedMask = 0xF800;
    d.mGreenMask = 0x07E0;
    d.mBlueMask = 0x001F;
    d.mRedBits = 5;
    d.mGreenBits = 6;
    d.mBlueBits = 5;
    d.mRedShift = 11;
    d.mGreenShift = 5;
    return d;
}

NativeDisplay Display888()
{
    NativeDisplay d;
    d.mRedMask = 0xFF0000;
    d.mGreenMask = 0x00FF00;
    d.mBlueMask = 0x0000FF;
    d.mRedBits = d.mGreenBits = d.mBlueBits = 8;
    d.mRedShift = 16;
    d.mGreenShift = 8;
    return d;
}

// A device whose textures hold known pixels.
class RecoveringDevice : public RecordingRenderDevice {
public:
    std::uint32_t mFill = 0;
    bool mSucceeds = true;

    // Writes straight into mBits, so room for GetPixelCount() words must be allocated beforehand.
    // On failure it returns before touching a pixel, which lets a test see what the image itself
    // puts there.
    bool RecoverImageBitsFromRenderData(MemoryImage* image) override
    {
        if (!mSucceeds)
            return false;
        for (std::size_t i = 0; i < image->GetPixelCount(); ++i)
            image->mBits[i] = mFill;
        return true;
    }
};

// The address of a static int serves as a non-null marker that the device holds the image. No
// TextureData lies behind it, so the tests set mRenderData back to null before the image is
// destroyed.
TextureData* FakeRenderData()
{
    static int token;
    return reinterpret_cast<TextureData*>(&token);
}

class MemoryImageTest : public testing::Test {
protected:
    RecordingGraphicsApp mApp;
    TestGraphicsDriver mDriver;
    // The driver gets this member's address, so assigning another layout to mDisplay takes effect
    // without wiring the driver again.
    NativeDisplay mDisplay = Display888();

    MemoryImageTest()
    {
        mApp.mDriver = &mDriver;
        mDriver.mNativeDisplay = &mDisplay;
    }

    static void Fill(MemoryImage& image, const std::vector<std::uint32_t>& pixels, int width, int height)
    {
        image.SetBits(pixels.data(), width, height, false);
    }

    // Not a passive look: GetBits rebuilds mBits on a palettized or purged image, and drops the
    // palette in doing so. Pass 1 as extra to read the guard word behind the last pixel.
    static std::vector<std::uint32_t> Pixels(MemoryImage& image, std::size_t extra = 0)
    {
        const std::uint32_t* bits = image.GetBits();
        return std::vector<std::uint32_t>(bits, bits + image.GetPixelCount() + extra);
    }

    static std::vector<int> Bytes(const std::uint8_t* data, std::size_t count)
    {
        return std::vector<int>(data, data + count);
    }
};

// The image built without an app lands in the list of `other`, the app constructed last. The one
// given an app, and the copy made from it, go to that app instead.
TEST_F(MemoryImageTest, RegistersWithItsApplicationForItsLifetime)
{
    RecordingGraphicsApp other;
    other.mDriver = &mDriver;
    // Kept as a number: the image is gone when its removal is checked.
    std::uintptr_t global = 0;
    {
        MemoryImage image;
        global = reinterpret_cast<std::uintptr_t>(&image);
        MemoryImage bound(&mApp);
        Fill(bound, {1, 2}, 2, 1);
        MemoryImage copy(bound);
        EXPECT_EQ(other.mAddedImages, (std::vector<MemoryImage*>{&image}));
        EXPECT_EQ(mApp.mAddedImages, (std::vector<MemoryImage*>{&bound, &copy}));
        EXPECT_TRUE(mApp.mRemovedImages.empty());
        EXPECT_EQ(copy.mApp, &mApp);
    }
    ASSERT_EQ(other.mRemovedImages.size(), 1u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(other.mRemovedImages[0]), global);
    EXPECT_EQ(mApp.mRemovedImages.size(), 2u);
}

// The guard word sits one past the last pixel, so even an image without pixels yields a readable
// buffer of one word. A negative width counts as no pixels.
TEST_F(MemoryImageTest, NewPixelsAreTransparentBlackFollowedByGuardWord)
{
    MemoryImage empty(&mApp);
    EXPECT_EQ(Pixels(empty, 1), (std::vector<std::uint32_t>{MemoryImage::kGuardWord}));

    MemoryImage image(&mApp);
    image.Create(4, 4);
    std::vector<std::uint32_t> expected(16, 0u);
    expected.push_back(0x4BEEFADE);
    EXPECT_EQ(Pixels(image, 1), expected);
    EXPECT_TRUE(image.mHasTransparency);
    EXPECT_TRUE(image.mHasTranslucency);

    MemoryImage negative(&mApp);
    negative.Create(-3, 5);
    EXPECT_EQ(Pixels(negative, 1), (std::vector<std::uint32_t>{MemoryImage::kGuardWord}));
}

// Alpha 0 makes an image transparent, 1 to 254 make it translucent, and 255 sets neither flag. The
// last case includes 0x01 and 0xFE, the two ends of the translucent range.
TEST_F(MemoryImageTest, CommitClassifiesAlphaOfEveryPixel)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> pixels;
        bool transparency;
        bool translucency;
    } const cases[] = {
        {"transparent and opaque", {0x00000000, 0xFF123456}, true, false},
        {"one half-transparent pixel", {0x80FFFFFF}, false, true},
        {"all opaque", {0xFF000000, 0xFFFFFFFF, 0xFF808080}, false, false},
        {"every class present", {0x01000000, 0x00FFFFFF, 0xFEFFFFFF, 0xFF000000}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image(&mApp);
        // Both flags start out wrong, so a commit that skipped one of them would fail the check.
        image.mHasTransparency = !c.transparency;
        image.mHasTranslucency = !c.translucency;
        Fill(image, c.pixels, static_cast<int>(c.pixels.size()), 1);
        image.CommitBits();
        EXPECT_EQ(image.mHasTransparency, c.transparency);
        EXPECT_EQ(image.mHasTranslucency, c.translucency);
        EXPECT_FALSE(image.mCommitPending);
    }
}

// CommitBits goes by mCommitPending, not by the pixels: code that writes mBits directly must call
// BitsChanged, or the flags stay stale. Values forced by SetImageMode are left alone by later
// commits.
TEST_F(MemoryImageTest, CommitRunsOnlyAfterAChangeAndKeepsForcedMode)
{
    MemoryImage image(&mApp);
    Fill(image, {0x00000000, 0x80000000}, 2, 1);
    image.CommitBits();
    ASSERT_TRUE(image.mHasTransparency);

    image.mBits[0] = 0xFF000000;
    image.mBits[1] = 0xFF000000;
    image.CommitBits();
    EXPECT_TRUE(image.mHasTransparency) << "no BitsChanged, nothing recomputed";

    image.SetImageMode(false, true);
    image.CommitBits();
    EXPECT_FALSE(image.mHasTransparency);
    EXPECT_TRUE(image.mHasTranslucency);

    image.BitsChanged();
    image.CommitBits();
    EXPECT_FALSE(image.mHasTransparency) << "a forced mode outlives pixel changes";
    EXPECT_TRUE(image.mHasTranslucency);
}

// Two colours use two of the palette's 256 entries, so the unused ones must not influence the
// flags. With no pixels in any store, the commit falls back to transparent and not translucent.
TEST_F(MemoryImageTest, CommitOfPaletteOrOfNoPixels)
{
    MemoryImage image(&mApp);
    Fill(image, {0xFF102030, 0xFF405060, 0xFF102030}, 3, 1);
    ASSERT_TRUE(image.Palettize());
    image.mHasTransparency = true;
    image.BitsChanged();
    image.CommitBits();
    EXPECT_FALSE(image.mHasTransparency) << "unused palette entries must not count as transparent";
    EXPECT_FALSE(image.mHasTranslucency);

    mApp.mIs3DAccelerated = true;
    image.mRenderData = FakeRenderData();
    image.PurgeBits();
    image.mRenderData = nullptr;
    ASSERT_FALSE(image.mPalette);
    image.BitsChanged();
    image.CommitBits();
    EXPECT_TRUE(image.mHasTransparency);
    EXPECT_FALSE(image.mHasTranslucency);
}

// Native and run-length data can be rebuilt on demand, so a change drops them, but the palette and
// indices hold the pixels themselves and must survive. The alpha flags keep their old values until
// the next commit.
TEST_F(MemoryImageTest, BitsChangedDropsDerivedDataButKeepsPaletteAndFlags)
{
    MemoryImage image(&mApp);
    Fill(image, {0xFF000000, 0x00000000}, 2, 1);
    image.CommitBits();
    ASSERT_TRUE(image.Palettize());
    image.GetNativeAlphaData(&mDisplay);
    image.GetRLAlphaData();
    image.GetRLAdditiveData(&mDisplay);
    const int version = image.mBitsVersion;

    image.BitsChanged();
    EXPECT_EQ(image.mBitsVersion, version + 1);
    EXPECT_TRUE(image.mCommitPending);
    EXPECT_FALSE(image.mNativeAlphaData);
    EXPECT_FALSE(image.mRLAlphaData);
    EXPECT_FALSE(image.mRLAdditiveData);
    EXPECT_TRUE(image.mPalette);
    EXPECT_TRUE(image.mPaletteIndices);
    EXPECT_TRUE(image.mHasTransparency);
}

// Each byte tells how many pixels, itself included, are left in the run of one alpha class within
// its row: alphas 0, 0, 0, 255, 128, 128 give 3, 2, 1, 1, 2, 1. The classes are 0, 255 and
// everything between, so 1, 254 and 77 form one run of three.
TEST_F(MemoryImageTest, RunLengthAlphaCountsRunsWithinEachRow)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> alphas;
        int width;
        std::vector<int> expected;
    } cases[] = {
        {"three classes", {0, 0, 0, 255, 128, 128}, 6, {3, 2, 1, 1, 2, 1}},
        {"runs stop at the row's end", {255, 255, 255, 255, 0, 0}, 3, {3, 2, 1, 1, 2, 1}},
        {"one pixel wide", {0, 0, 255, 7}, 1, {1, 1, 1, 1}},
        {"other alphas form one class", {1, 254, 77, 0}, 4, {3, 2, 1, 1}},
    };
    std::vector<std::uint32_t> wide(300, 255);
    // A count must fit a byte, so it is capped at 255. In a row of 300 the first 46 pixels have
    // 300 down to 255 left and all read 255; the other 254 count down to 1.
    std::vector<int> wideExpected(46, 255);
    for (int i = 254; i >= 1; --i)
        wideExpected.push_back(i);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"run longer than 255", wide, 300, wideExpected});

    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> pixels;
        for (std::uint32_t a : c.alphas)
            pixels.push_back(a << 24 | 0x336699);
        const int height = static_cast<int>(pixels.size()) / c.width;

        MemoryImage plain(&mApp);
        Fill(plain, pixels, c.width, height);
        EXPECT_EQ(Bytes(plain.GetRLAlphaData(), pixels.size()), c.expected);

        MemoryImage palettized(&mApp);
        Fill(palettized, pixels, c.width, height);
        ASSERT_TRUE(palettized.Palettize());
        EXPECT_EQ(Bytes(palettized.GetRLAlphaData(), pixels.size()), c.expected);
        EXPECT_TRUE(palettized.mPalette) << "built from the palette, not by unpacking it";

        MemoryImage purged(&mApp);
        Fill(purged, pixels, c.width, height);
        mApp.mIs3DAccelerated = false;
        purged.PurgeBits();
        ASSERT_FALSE(purged.mBits);
        EXPECT_EQ(Bytes(purged.GetRLAlphaData(), pixels.size()), c.expected);
        EXPECT_FALSE(purged.mBits) << "built from the native data";
    }
}

// Runs split where native pixels change between black and non-black, whatever their alpha. The
// first three pixels have alphas 255, 0 and 2 yet form one run of three; counted by alpha class,
// every entry here would be 1.
TEST_F(MemoryImageTest, RunLengthAdditiveSeparatesBlackNativePixels)
{
    mDisplay = Display565();
    // Alpha 0 premultiplies to black; a dim colour at low alpha rounds to black too.
    const std::vector<std::uint32_t> pixels = {0xFF000000, 0x00FFFFFF, 0x02202020, 0xFFFFFFFF, 0x80FF0000, 0xFF000000};
    const std::vector<int> expected = {3, 2, 1, 2, 1, 1};

    MemoryImage image(&mApp);
    Fill(image, pixels, 6, 1);
    EXPECT_EQ(Bytes(image.GetRLAdditiveData(&mDisplay), 6), expected);

    MemoryImage palettized(&mApp);
    Fill(palettized, pixels, 6, 1);
    ASSERT_TRUE(palettized.Palettize());
    EXPECT_EQ(Bytes(palettized.GetRLAdditiveData(&mDisplay), 6), expected);
}

// A native word has alpha in its top byte and the premultiplied colour below it in the display's
// layout. For 0x80F8F8F8 the channels are 16, 31, 16 from the pixel and 15, 31, 15 from the
// palette. A palettized image holds one native word per palette entry, so a pixel is looked up
// through its index.
TEST_F(MemoryImageTest, NativeDataPremultipliesIntoTheDisplayLayout)
{
    mDisplay = Display565();
    struct Case {
        std::uint32_t pixel;
        std::uint32_t fromPixel;
        std::uint32_t fromPalette;
    } const cases[] = {
        {0xFFFFFFFF, 0xFF00FFFF, 0xFF00FFFF},
        {0x00FFFFFF, 0x00000000, 0x00000000},
        // The two formulas round apart: red 248 at alpha 128 is 16 from a
        // pixel, 15 from a palette entry.
        {0x80F8F8F8, 0x800083F0, 0x80007BEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        MemoryImage image(&mApp);
        Fill(image, {c.pixel}, 1, 1);
        EXPECT_EQ(image.GetNativeAlphaData(&mDisplay)[0], c.fromPixel);

        MemoryImage palettized(&mApp);
        Fill(palettized, {c.pixel}, 1, 1);
        ASSERT_TRUE(palettized.Palettize());
        EXPECT_EQ(palettized.GetNativeAlphaData(&mDisplay)[palettized.mPaletteIndices[0]], c.fromPalette);
    }
}

// Exactly 256 colours still fit. Reading the pixels back drops the palette and indices, but
// mWantPalette stays set as a request that ApplyPendingOptimizations carries out.
TEST_F(MemoryImageTest, PalettizeRoundTripsUpTo256Colours)
{
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 256; ++i)
        pixels.push_back(0xFF000000 | i << 8 | (255 - i));
    // The repeats bring the count to 260, or 26 by 10, and make the search find colours already
    // stored, among them the first and the last.
    pixels.push_back(pixels[5]);
    pixels.push_back(pixels[0]);
    pixels.push_back(pixels[255]);
    pixels.push_back(pixels[128]);

    MemoryImage image(&mApp);
    Fill(image, pixels, 26, 10);
    image.GetNativeAlphaData(&mDisplay);
    ASSERT_TRUE(image.Palettize());
    EXPECT_FALSE(image.mBits);
    EXPECT_FALSE(image.mNativeAlphaData);
    EXPECT_TRUE(image.mWantPalette);
    const std::uint32_t* palette = image.mPalette.get();
    EXPECT_TRUE(image.Palettize());
    EXPECT_EQ(image.mPalette.get(), palette) << "a second call does no work";

    EXPECT_EQ(Pixels(image), pixels);
    EXPECT_FALSE(image.mPalette);
    EXPECT_FALSE(image.mPaletteIndices);
    EXPECT_TRUE(image.mWantPalette) << "a later optimisation pass palettizes again";

    image.ApplyPendingOptimizations();
    EXPECT_TRUE(image.mPalette);
}

// A failed attempt must leave nothing half done. mWantPalette starts out true to show that it is
// cleared, so no request is left for a later pass.
TEST_F(MemoryImageTest, PalettizeFailsOnTheColour257AndKeepsPixels)
{
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 257; ++i)
        pixels.push_back(0xFF000000 | i);
    MemoryImage image(&mApp);
    Fill(image, pixels, 257, 1);
    image.mWantPalette = true;
    EXPECT_FALSE(image.Palettize());
    EXPECT_FALSE(image.mPalette);
    EXPECT_FALSE(image.mPaletteIndices);
    EXPECT_FALSE(image.mWantPalette);
    EXPECT_EQ(Pixels(image), pixels);
}

TEST_F(MemoryImageTest, SetBitsCopiesUnlessGivenItsOwnBuffer)
{
    MemoryImage image(&mApp);
    Fill(image, {1, 2, 3, 4}, 2, 2);
    const int version = image.mBitsVersion;
    // Handing the image its own buffer is no change, so the version stays put even though the last
    // argument asks for a commit.
    image.SetBits(image.mBits.get(), 2, 2, true);
    EXPECT_EQ(image.mBitsVersion, version);

    ASSERT_TRUE(image.Palettize());
    const std::uint32_t other[] = {0xFF000000, 0x00000000, 0x80000000};
    image.SetBits(other, 3, 1, true);
    EXPECT_EQ(image.mBitsVersion, version + 1);
    EXPECT_FALSE(image.mPalette);
    EXPECT_FALSE(image.mPaletteIndices);
    EXPECT_EQ(Pixels(image, 1), (std::vector<std::uint32_t>{0xFF000000, 0, 0x80000000, MemoryImage::kGuardWord}));
    EXPECT_TRUE(image.mHasTransparency);
    EXPECT_TRUE(image.mHasTranslucency);
    EXPECT_FALSE(image.mCommitPending);
}

TEST_F(MemoryImageTest, CreateOnPalettizedImageDropsTheOldPalette)
{
    MemoryImage image(&mApp);
    Fill(image, {0xFF0000FF, 0xFF00FF00}, 2, 1);
    ASSERT_TRUE(image.Palettize());
    image.Create(8, 8);
    EXPECT_FALSE(image.mPalette);
    EXPECT_FALSE(image.mPaletteIndices);
    EXPECT_EQ(Pixels(image), std::vector<std::uint32_t>(64, 0u));
}

TEST_F(MemoryImageTest, ClearZeroesPixelsAndCountsAsChange)
{
    MemoryImage image(&mApp);
    Fill(image, {0xFFFFFFFF, 0xFF123456}, 2, 1);
    const int version = image.mBitsVersion;
    image.Clear();
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(image.mBitsVersion, version + 1);
}

// Dropping bits that the device does not hold would lose the picture, so the first purge merely
// records the wish in mWantPurge. Once mRenderData is set the bits go, and GetBits fetches them
// from the device.
TEST_F(MemoryImageTest, AcceleratedPurgeWaitsForTheDevice)
{
    RecoveringDevice device;
    mDriver.mDevice3D = &device;
    mApp.mIs3DAccelerated = true;

    MemoryImage image(&mApp);
    Fill(image, {0xFF112233, 0xFF445566}, 2, 1);
    image.PurgeBits();
    EXPECT_TRUE(image.mWantPurge);
    EXPECT_TRUE(image.mBits) << "the device does not hold the image yet";

    image.mRenderData = FakeRenderData();
    image.PurgeBits();
    EXPECT_FALSE(image.mBits);
    EXPECT_FALSE(image.mNativeAlphaData);

    device.mFill = 0xFFABCDEF;
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0xFFABCDEF, 0xFFABCDEF}));

    image.mBits.reset();
    device.mSucceeds = false;
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0, 0})) << "nothing left to recover from";
    image.mRenderData = nullptr;
}

// The native data of a palettized image has 256 words, one per entry. Kept after the palette is
// gone, they would be taken for one word per pixel.
TEST_F(MemoryImageTest, AcceleratedPurgeOfPalettizedImageDropsItsPaletteSizedNativeData)
{
    mApp.mIs3DAccelerated = true;
    std::vector<std::uint32_t> pixels(64 * 64, 0xFF00FF00);
    MemoryImage image(&mApp);
    Fill(image, pixels, 64, 64);
    ASSERT_TRUE(image.Palettize());
    image.GetNativeAlphaData(&mDisplay);
    image.mRenderData = FakeRenderData();
    image.PurgeBits();
    image.mRenderData = nullptr;
    EXPECT_FALSE(image.mPalette);
    EXPECT_FALSE(image.mNativeAlphaData) << "256 words cannot stand for 4096 pixels";
    EXPECT_EQ(Pixels(image), std::vector<std::uint32_t>(64 * 64, 0u));
}

// In software mode the native words become the remaining copy, and DeleteSWBuffers turns them back
// into bits before dropping them. At alpha 128, green 0x80 is stored as 0x40 and returns as 64 x
// 255 / 128 = 127, or 0x7F. At alpha 0 the colour is lost: 0x00FFFFFF returns as 0.
TEST_F(MemoryImageTest, SoftwarePurgeKeepsPixelsInNativeData)
{
    mApp.mIs3DAccelerated = false;
    MemoryImage image(&mApp);
    Fill(image, {0x80FF8040, 0x00FFFFFF, 0xFF102030}, 3, 1);
    image.PurgeBits();
    EXPECT_FALSE(image.mBits);
    ASSERT_TRUE(image.mNativeAlphaData);
    EXPECT_EQ(image.mNativeAlphaData[0], 0x80804020u);

    // Un-premultiplying loses low bits at partial alpha; opaque pixels come back whole.
    image.DeleteSWBuffers();
    EXPECT_FALSE(image.mNativeAlphaData);
    EXPECT_FALSE(image.mRLAlphaData);
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0x80FF7F3F, 0x00000000, 0xFF102030}));
}

// Palette-sized native data means nothing without the indices, so a software purge keeps them.
// Once device data exists both can go, even with acceleration off.
TEST_F(MemoryImageTest, SoftwarePurgeOfPalettizedImageKeepsIndicesUntilTheDeviceHoldsIt)
{
    mApp.mIs3DAccelerated = false;
    MemoryImage image(&mApp);
    Fill(image, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000}, 3, 1);
    ASSERT_TRUE(image.Palettize());
    image.PurgeBits();
    EXPECT_TRUE(image.mPalette);
    EXPECT_TRUE(image.mPaletteIndices);
    EXPECT_TRUE(image.mNativeAlphaData);

    image.mRenderData = FakeRenderData();
    image.PurgeBits();
    image.mRenderData = nullptr;
    EXPECT_FALSE(image.mPalette);
    EXPECT_FALSE(image.mPaletteIndices);
}

// After a purge the native data is the last copy of the pixels, so the bits are rebuilt from it
// before it is dropped. Opaque and all-zero pixels are used because they survive the round trip
// exactly.
TEST_F(MemoryImageTest, DeleteNativeDataRescuesPixelsFirst)
{
    mApp.mIs3DAccelerated = false;
    MemoryImage image(&mApp);
    Fill(image, {0xFF0000FF, 0x00000000}, 2, 1);
    image.GetRLAlphaData();
    image.PurgeBits();
    image.GetRLAdditiveData(&mDisplay);
    image.DeleteNativeData();
    EXPECT_FALSE(image.mNativeAlphaData);
    EXPECT_FALSE(image.mRLAdditiveData);
    EXPECT_TRUE(image.mRLAlphaData) << "independent of the display";
    ASSERT_TRUE(image.mBits);
    EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0xFF0000FF, 0x00000000}));
}

// The removal request reaches the app even though this image has no device data set.
TEST_F(MemoryImageTest, DeleteExtraBuffersAlsoDropsDeviceData)
{
    MemoryImage image(&mApp);
    Fill(image, {0xFF000000}, 1, 1);
    image.GetRLAlphaData();
    image.DeleteExtraBuffers();
    EXPECT_FALSE(image.mRLAlphaData);
    EXPECT_EQ(mApp.mRenderDataRemoved, (std::vector<MemoryImage*>{&image}));
}

TEST_F(MemoryImageTest, CopyTakesPixelsCachesAndFlagsButNotTriangles)
{
    MemoryImage source(&mApp);
    std::vector<std::uint32_t> pixels(40 * 40, 0xFF00FF00);
    for (int i = 0; i < 40 * 20; ++i)
        pixels[static_cast<std::size_t>(i)] = 0;
    Fill(source, pixels, 40, 40);
    source.mFilePath = "images/source.png";
    source.mWantPurge = true;
    source.CommitBits();
    source.GetRLAlphaData();
    // Without triangles in the source, finding none in the copy would prove nothing.
    ASSERT_FALSE(source.mTriRepNormal.IsEmpty());

    MemoryImage copy(source);
    EXPECT_NE(copy.mBits.get(), source.mBits.get());
    EXPECT_EQ(Pixels(copy, 1), Pixels(source, 1));
    EXPECT_EQ(Bytes(copy.mRLAlphaData.get(), pixels.size()), Bytes(source.mRLAlphaData.get(), pixels.size()));
    EXPECT_EQ(copy.mBitsVersion, source.mBitsVersion);
    EXPECT_TRUE(copy.mHasTransparency);
    EXPECT_TRUE(copy.mWantPurge);
    EXPECT_TRUE(copy.mFilePath.empty());
    EXPECT_TRUE(copy.mTriRepNormal.IsEmpty());
    EXPECT_TRUE(copy.mTriRepAdditive.IsEmpty());
}

// A palettized source is copied in its palettized form. A purged one gets its bits rebuilt in the
// copy, while the source itself is left as it was.
TEST_F(MemoryImageTest, CopyOfPalettizedOrPurgedImage)
{
    MemoryImage palettized(&mApp);
    Fill(palettized, {0xFF0000FF, 0x80FF0000}, 2, 1);
    ASSERT_TRUE(palettized.Palettize());
    palettized.GetNativeAlphaData(&mDisplay);
    MemoryImage palettizedCopy(palettized);
    EXPECT_FALSE(palettizedCopy.mBits);
    ASSERT_TRUE(palettizedCopy.mPalette);
    // Entry 255 is the last palette slot; a buffer sized by the two pixels would be too short to
    // hold it.
    EXPECT_EQ(palettizedCopy.mNativeAlphaData[255], palettized.mNativeAlphaData[255]);
    EXPECT_EQ(Pixels(palettizedCopy), (std::vector<std::uint32_t>{0xFF0000FF, 0x80FF0000}));

    mApp.mIs3DAccelerated = false;
    MemoryImage purged(&mApp);
    Fill(purged, {0xFF0000FF, 0xFFFF0000}, 2, 1);
    purged.PurgeBits();
    ASSERT_FALSE(purged.mBits);
    MemoryImage purgedCopy(purged);
    EXPECT_FALSE(purged.mBits) << "the source stays purged";
    ASSERT_TRUE(purgedCopy.mBits);
    EXPECT_EQ(Pixels(purgedCopy, 1),
              (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFF0000, MemoryImage::kGuardWord}));
}

} // namespace
} // namespace Gliv
