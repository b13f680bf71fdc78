/*
 * Drives the texture data and the batching of TextureDevice without a GL context. The fixture puts
 * FakeGL into the global call table, and FakeTextureDevice records uploads and draws in place of
 * doing them. A typical test makes a memory image, has the device build its render data, blits
 * from it, then checks the recorded uploads, the deleted names or the vertices with their texture
 * coordinates. Device limits are set before the render data is created, because the layout of
 * pieces is worked out then. The fake GL state is static and shared by the tests, so it is reset
 * before each one.
 */
#include "graphics/opengl/TextureData.h"

#include "graphics/MemoryImage.h"
#include "graphics/opengl/GLCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

// GL entry points that hand out texture and object names and remember what
// was deleted, so texture data can be driven without a context.
struct FakeGL {
    // Starts at 1 because 0 stands for a failed creation. Textures, framebuffers and renderbuffers
    // draw from this one counter, so a name is not repeated across kinds within a test.
    static inline unsigned sNextName = 1;
    static inline std::vector<unsigned> sDeletedTextures;
    static inline std::vector<unsigned> sDeletedFramebuffers;
    // The status reported for any framebuffer. With this value a render target is created; a test
    // sets 0 to make the creation fail.
    static inline unsigned sFramebufferStatus = 0x8CD5;
    static inline bool sFailTextures = false;

    // Resets the counters and lists as well as the calls, since statics outlive the test that
    // changed them. The lambdas capture nothing and reach their state through these statics.
    static void Install()
    {
        sNextName = 1;
        sDeletedTextures.clear();
        sDeletedFramebuffers.clear();
        sFramebufferStatus = 0x8CD5;
        sFailTextures = false;
        gGL.GenTextures = [](int n, unsigned* names) {
            // A failed request hands out 0 and leaves the counter alone, so names continue without
            // a gap once creation works again.
            for (int i = 0; i < n; ++i)
                names[i] = sFailTextures ? 0 : sNextName++;
        };
        gGL.GenFramebuffersEXT = [](int n, unsigned* names) {
            for (int i = 0; i < n; ++i)
                names[i] = sNextName++;
        };
        // Copies the entry set just above, so it has to come after it. Renderbuffer names then
        // come from the same counter.
        gGL.GenRenderbuffersEXT = gGL.GenFramebuffersEXT;
        gGL.DeleteTextures = [](int n, const unsigned* names) {
            sDeletedTextures.insert(sDeletedTextures.end(), names, names + n);
        };
        gGL.DeleteFramebuffersEXT = [](int n, const unsigned* names) {
            sDeletedFramebuffers.insert(sDeletedFramebuffers.end(), names, names + n);
        };
        gGL.DeleteRenderbuffersEXT = [](int, const unsigned*) {};
        gGL.CheckFramebufferStatusEXT = [](unsigned) { return sFramebufferStatus; };
        // Writes a definite 0, so that a caller saving and restoring a binding does not read an
        // unset variable.
        gGL.GetIntegerv = [](unsigned, int* value) { *value = 0; };
        gGL.ActiveTexture = [](unsigned) {};
        gGL.BindTexture = [](unsigned, unsigned) {};
        gGL.BindFramebufferEXT = [](unsigned, unsigned) {};
        gGL.BindRenderbufferEXT = [](unsigned, unsigned) {};
        gGL.TexImage2D = [](unsigned, int, int, int, int, int, unsigned, unsigned, const void*) {};
        gGL.TexParameteri = [](unsigned, unsigned, int) {};
        gGL.FramebufferTexture2DEXT = [](unsigned, unsigned, unsigned, unsigned, int) {};
        gGL.FramebufferRenderbufferEXT = [](unsigned, unsigned, unsigned, unsigned) {};
        gGL.RenderbufferStorageEXT = [](unsigned, unsigned, int, int) {};
    }
};

// One recorded upload. The offset is where the piece starts in the image, while the size is that
// of the piece's texture, which can exceed the pixels left: the last 6 rows of a 70 pixel high
// image go up as a height of 16.
struct Upload {
    unsigned mName;
    int mX;
    int mY;
    int mWidth;
    int mHeight;
    PixelFormat mFormat;
};

// One recorded draw. The count is in triangles, so a quad has a count of 2 and 6 vertices.
struct Draw {
    int mType;
    unsigned long mCount;
    std::vector<MacosxGLVertex> mVertices;
};

class FakeTextureDevice : public TextureDevice {
public:
    // Set directly, as no test here begins a scene.
    FakeTextureDevice() { mSceneBegun = true; }

    void CopyImageToTexture(GLTexHolder texture, int, MemoryImage* image, int x, int y, int width, int height,
                            PixelFormat format) override
    {
        image->GetBits();
        mUploads.push_back({texture.mTextureName, x, y, width, height, format});
    }
    void GetBackBufferDimensions(unsigned long& width, unsigned long& height) override
    {
        width = mBackWidth;
        height = mBackHeight;
    }
    // A fixed depth that the tests can look for in each batched vertex.
    float GetPendingBltDepth() override { return 0.25f; }
    std::uint32_t GetPendingTexture() override { return mPendingTexture; }
    // Remembers the name for GetPendingTexture, so the device sees a change of texture exactly
    // when a blit moves to another piece or image.
    void SetPendingTexture(const GLTexHolder& texture) override
    {
        mPendingTexture = texture.mTextureName;
        ++mTextureSwitches;
    }
    // Copies the vertices, because the pointer belongs to the caller and the batch is filled again
    // later. Three per primitive is right for separate triangles; a strip or fan would need
    // another count.
    void DrawPrimitiveInternal(int type, unsigned long count, const void* vertices, int, unsigned long) override
    {
        const auto* v = static_cast<const MacosxGLVertex*>(vertices);
        mDraws.push_back({type, count, std::vector<MacosxGLVertex>(v, v + 3 * count)});
    }

    // Every vertex batched so far, drawn or not.
    std::vector<MacosxGLVertex> AllVertices() const
    {
        std::vector<MacosxGLVertex> out;
        for (const Draw& draw : mDraws)
            out.insert(out.end(), draw.mVertices.begin(), draw.mVertices.end());
        // The drawn vertices come first and the waiting ones last, which keeps the order of the
        // blits. The batch count is in vertices, not triangles, so setting it to 0 in a test
        // discards whatever is still waiting.
        out.insert(out.end(), mBatchVertices.get(), mBatchVertices.get() + mBatchCount);
        return out;
    }

    std::vector<Upload> mUploads;
    std::vector<Draw> mDraws;
    unsigned mPendingTexture = 0;
    int mTextureSwitches = 0;
    unsigned long mBackWidth = 640;
    unsigned long mBackHeight = 480;
};

class TextureDataTest : public testing::Test {
protected:
    void SetUp() override { FakeGL::Install(); }
    // Render data goes first, while the device and the fake calls still exist; restoring the real
    // table earlier would send the deletions to it. Images a test has already released are passed
    // again, which does nothing.
    void TearDown() override
    {
        for (auto& image : mImages)
            mDevice.RemoveImageRenderData(image.get());
        gGL = GetDefaultGLCalls();
    }

    // A memory image without an application, filled with one colour; its
    // texture data goes when the test ends.
    MemoryImage& MakeImage(int width, int height, std::uint32_t color)
    {
        mImages.push_back(std::make_unique<MemoryImage>(nullptr));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), color);
        mImages.back()->SetBits(pixels.data(), width, height, true);
        return *mImages.back();
    }

    FakeTextureDevice mDevice;
    // Held by pointer so that the references MakeImage returns stay valid when a later image makes
    // the vector grow.
    std::vector<std::unique_ptr<MemoryImage>> mImages;
};

// One image size with its limits and the expected layout. The piece size applies to the regular
// pieces; the last piece is listed apart because it holds the remainder.
struct DimensionCase {
    const char* mName;
    int mWidth;
    int mHeight;
    bool mPow2;
    std::uint32_t mFlags;
    int mPieceWidth;
    int mPieceHeight;
    int mAcross;
    int mDown;
    // Size of the last piece.
    int mLastWidth;
    int mLastHeight;
};

class TextureDataDimensions : public TextureDataTest, public testing::WithParamInterface<DimensionCase> {};

// Calls the layout step by itself, without creating textures, which is why the flags are copied
// into the data by hand. The largest u and v are measured in whole pieces: 300 pixels in a 512
// wide piece give about 0.59, and 3000 pixels over 2048 wide pieces give about 1.46.
TEST_P(TextureDataDimensions, LaysOutPiecesWithinTheDeviceLimits)
{
    const DimensionCase& c = GetParam();
    mDevice.mTexturePow2 = c.mPow2;
    mDevice.mRenderTargetPow2 = c.mPow2;
    MemoryImage& image = MakeImage(c.mWidth, c.mHeight, 0xFF808080u);
    image.mFlags = c.mFlags;
    TextureData data(&mDevice);
    data.mImageFlags = c.mFlags;
    data.CreateTextureDimensions(&mDevice, &image);
    EXPECT_EQ(data.mPieceWidth, c.mPieceWidth);
    EXPECT_EQ(data.mPieceHeight, c.mPieceHeight);
    EXPECT_EQ(data.mPiecesAcross, c.mAcross);
    EXPECT_EQ(data.mPiecesDown, c.mDown);
    ASSERT_EQ(data.mPieces.size(), static_cast<std::size_t>(c.mAcross * c.mDown));
    EXPECT_EQ(data.mPieces.back().mWidth, c.mLastWidth);
    EXPECT_EQ(data.mPieces.back().mHeight, c.mLastHeight);
    EXPECT_FLOAT_EQ(data.mMaxU, static_cast<float>(c.mWidth) / static_cast<float>(c.mPieceWidth));
    EXPECT_FLOAT_EQ(data.mMaxV, static_cast<float>(c.mHeight) / static_cast<float>(c.mPieceHeight));
}

// Pieces are split at 2048 here. A width of 3000 leaves 952, kept as it is or raised to 1024 when
// powers of two are required; a height of 5000 leaves 904 after two full pieces. A side of 5
// becomes 16 in both modes, so there is a least size. A render target stays whole at 3000 unless
// powers of two are required.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TextureDataDimensions,
    testing::Values(DimensionCase{"PowerOfTwo", 300, 200, true, 0, 512, 256, 1, 1, 512, 256},
                    DimensionCase{"AnySize", 300, 200, false, 0, 300, 200, 1, 1, 300, 200},
                    DimensionCase{"WideSplit", 3000, 100, true, 0, 2048, 128, 2, 1, 1024, 128},
                    DimensionCase{"WideSplitAnySize", 3000, 100, false, 0, 2048, 100, 2, 1, 952, 100},
                    DimensionCase{"TinyPowerOfTwo", 5, 5, true, 0, 16, 16, 1, 1, 16, 16},
                    DimensionCase{"TinyAnySize", 5, 5, false, 0, 16, 16, 1, 1, 16, 16},
                    DimensionCase{"WideRenderTarget", 3000, 100, false, ImageFlag_RenderTarget, 3000, 100, 1, 1,
                                  3000, 100},
                    DimensionCase{"WideRenderTargetPowerOfTwo", 3000, 100, true, ImageFlag_RenderTarget, 2048, 128,
                                  2, 1, 1024, 128},
                    DimensionCase{"TallGrid", 100, 5000, false, 0, 100, 2048, 1, 3, 100, 904}),
    [](const testing::TestParamInfo<DimensionCase>& info) { return info.param.mName; });

// A width of 1024 allows a height of at least 128 at an aspect of 8. Doubling 20 gives 40, 80 and
// then 160, the first to pass, so the result is 160 and not 128.
TEST_F(TextureDataTest, DoublesTheShorterSideBeyondTheAspectLimit)
{
    mDevice.mMaxTextureAspect = 8;
    int width = 1024;
    int height = 20;
    mDevice.GetBestTextureDimensions(width, height, false, false, 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 160);
}

TEST_F(TextureDataTest, UploadsEveryPieceAndReuploadsChangedPixelsIntoTheSameTextures)
{
    // Limits of 64 cut the 100 by 70 image into two by two pieces, with 36 columns and 6 rows left
    // over. The 36 stays, and the 6 is raised to 16.
    mDevice.mMaxTextureWidth = 64;
    mDevice.mMaxTextureHeight = 64;
    MemoryImage& image = MakeImage(100, 70, 0xFF102030u);
    ASSERT_TRUE(mDevice.CreateImageRenderData(&image));
    TextureData* data = image.mRenderData;
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(mDevice.HasImageRenderData(&image));
    // All pixels are opaque, so a format without alpha is enough.
    EXPECT_EQ(data->mPixelFormat, PixelFormat_X8R8G8B8);
    ASSERT_EQ(mDevice.mUploads.size(), 4u);
    // Row by row, each at its own offset with its own texture size.
    const int expected[4][4] = {{0, 0, 64, 64}, {64, 0, 36, 64}, {0, 64, 64, 16}, {64, 64, 36, 16}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mDevice.mUploads[i].mX, expected[i][0]);
        EXPECT_EQ(mDevice.mUploads[i].mY, expected[i][1]);
        EXPECT_EQ(mDevice.mUploads[i].mWidth, expected[i][2]);
        EXPECT_EQ(mDevice.mUploads[i].mHeight, expected[i][3]);
    }
    std::vector<unsigned> names;
    for (const TextureDataPiece& piece : data->mPieces)
        names.push_back(piece.mTexture.mTextureName);

    // Nothing changed: nothing to do.
    mDevice.mUploads.clear();
    EXPECT_TRUE(mDevice.CreateImageRenderData(&image));
    EXPECT_TRUE(mDevice.mUploads.empty());

    // Marks the pixels as changed, which makes the next call upload again. Size and format are the
    // same, so the names must match and nothing may be deleted.
    image.BitsChanged();
    EXPECT_TRUE(mDevice.CreateImageRenderData(&image));
    ASSERT_EQ(mDevice.mUploads.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mDevice.mUploads[i].mName, names[i]);
    EXPECT_TRUE(FakeGL::sDeletedTextures.empty());

    // A translucent pixel changes the format: new textures, the old ones released.
    image.GetBits()[0] = 0x80FFFFFFu;
    image.BitsChanged();
    EXPECT_TRUE(mDevice.CreateImageRenderData(&image));
    EXPECT_EQ(image.mRenderData->mPixelFormat, PixelFormat_A8R8G8B8);
    // Compares the lists in order, so the old textures must be released piece by piece, each once.
    EXPECT_EQ(FakeGL::sDeletedTextures, names);
    for (const TextureDataPiece& piece : image.mRenderData->mPieces)
        EXPECT_EQ(std::count(names.begin(), names.end(), piece.mTexture.mTextureName), 0);

    mDevice.RemoveImageRenderData(&image);
    EXPECT_EQ(image.mRenderData, nullptr);
    EXPECT_FALSE(mDevice.HasImageRenderData(&image));
    // The four replaced textures and the four current ones. The second removal below finds no
    // render data and must not delete a name again.
    EXPECT_EQ(FakeGL::sDeletedTextures.size(), 8u);
    mDevice.RemoveImageRenderData(&image);
    EXPECT_EQ(FakeGL::sDeletedTextures.size(), 8u);
}

TEST_F(TextureDataTest, FailedTextureCreationLeavesNothingDrawableAndIsRetried)
{
    MemoryImage& image = MakeImage(20, 20, 0xFF000000u);
    FakeGL::sFailTextures = true;
    EXPECT_FALSE(mDevice.CreateImageRenderData(&image));
    // The render data object exists even after the failure, so its presence does not mean that it
    // can be drawn. The format left at 0 tells the two apart and lets the next call try again.
    EXPECT_EQ(image.mRenderData->mPixelFormat, 0);
    EXPECT_TRUE(mDevice.mUploads.empty());

    FakeGL::sFailTextures = false;
    EXPECT_TRUE(mDevice.CreateImageRenderData(&image));
    EXPECT_EQ(mDevice.mUploads.size(), 1u);

    // An incomplete framebuffer fails a render target the same way.
    MemoryImage& target = MakeImage(20, 20, 0xFF000000u);
    target.mFlags = ImageFlag_RenderTarget;
    FakeGL::sFramebufferStatus = 0;
    EXPECT_FALSE(mDevice.CreateImageRenderData(&target));
    FakeGL::sFramebufferStatus = 0x8CD5;
    // Drops the upload of the first image, so the check below shows that a render target is
    // created without sending any pixels.
    mDevice.mUploads.clear();
    EXPECT_TRUE(mDevice.CreateImageRenderData(&target));
    EXPECT_NE(target.mRenderData->mExtraInfo.mFramebuffer, 0u);
    EXPECT_TRUE(mDevice.mUploads.empty());
    // Read before the removal, which clears the pointer to the render data.
    const unsigned framebuffer = target.mRenderData->mExtraInfo.mFramebuffer;
    mDevice.RemoveImageRenderData(&target);
    EXPECT_EQ(std::count(FakeGL::sDeletedFramebuffers.begin(), FakeGL::sDeletedFramebuffers.end(), framebuffer), 1);
    mDevice.RemoveImageRenderData(&image);
}

// The second call for each image shows that a refused image stays refused and that trying again
// does not add another piece.
TEST_F(TextureDataTest, CubeAndVolumeMapsAreNeverDrawable)
{
    for (std::uint32_t flag : {ImageFlag_CubeMap, ImageFlag_VolumeMap}) {
        MemoryImage& image = MakeImage(32, 32, 0xFF000000u);
        image.mFlags = flag;
        EXPECT_FALSE(mDevice.CreateImageRenderData(&image));
        EXPECT_FALSE(mDevice.CreateImageRenderData(&image));
        EXPECT_EQ(image.mRenderData->mPieces.size(), 1u);
        mDevice.RemoveImageRenderData(&image);
    }
    EXPECT_TRUE(mDevice.mUploads.empty());
}

// The source spans columns 50 to 80 and the pieces meet at column 64. That gives 14 pixels from
// the first piece, x 5 to 19, and 16 from the second, x 19 to 35. Both quads use the same x at the
// seam, so no gap or overlap appears.
TEST_F(TextureDataTest, BltCrossingAPieceBoundaryDrawsOneQuadPerPieceMeetingAtTheTexelEdge)
{
    mDevice.mTexturePow2 = true;
    mDevice.mMaxTextureWidth = 64;
    MemoryImage& image = MakeImage(100, 10, 0xFF000000u);
    // Keeps the blit to plain quads, which makes six vertices per piece a fixed count.
    image.mFlags = ImageFlag_NoTriRep;
    ASSERT_TRUE(mDevice.CreateImageRenderData(&image));
    TextureData* data = image.mRenderData;

    data->Blt(&mDevice, &image, 0, 5.0f, 7.0f, TRect<int>(50, 2, 30, 6), Color(255, 0, 0, 128));
    const auto vertices = mDevice.AllVertices();
    ASSERT_EQ(vertices.size(), 12u);
    // First piece: 14 pixels up to its right edge (u 1); second: from its left edge (u 0).
    EXPECT_FLOAT_EQ(vertices[0].mX, 5.0f);
    EXPECT_FLOAT_EQ(vertices[0].mU, 50.0f / 64.0f);
    EXPECT_FLOAT_EQ(vertices[1].mX, 19.0f);
    EXPECT_FLOAT_EQ(vertices[1].mU, 1.0f);
    EXPECT_FLOAT_EQ(vertices[6].mX, 19.0f);
    EXPECT_FLOAT_EQ(vertices[6].mU, 0.0f);
    EXPECT_FLOAT_EQ(vertices[7].mX, 35.0f);
    EXPECT_FLOAT_EQ(vertices[7].mU, 16.0f / 64.0f);
    EXPECT_FLOAT_EQ(vertices[0].mV, 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(vertices[2].mY, 13.0f);
    for (const MacosxGLVertex& v : vertices) {
        // The device order has red in the lowest byte and alpha in the highest, so red 255 with
        // alpha 128 becomes this value.
        EXPECT_EQ(v.mDiffuse, 0x800000FFu);
        EXPECT_EQ(v.mZ, 0.25f);
    }
    // The batch was drawn before the texture changed.
    ASSERT_EQ(mDevice.mDraws.size(), 1u);
    EXPECT_EQ(mDevice.mPendingTexture, data->mPieces[1].mTexture.mTextureName);
}

TEST_F(TextureDataTest, StretchedSourceRectangleIsClampedToTheImageBeforeChoosingPieces)
{
    mDevice.mMaxTextureWidth = 64;
    mDevice.mMaxTextureHeight = 64;
    MemoryImage& image = MakeImage(100, 100, 0xFF000000u);
    image.mFlags = ImageFlag_NoTriRep;
    ASSERT_TRUE(mDevice.CreateImageRenderData(&image));
    TextureData* data = image.mRenderData;

    // Clamping cuts 10 columns and 20 rows off the left and top, and the destination moves by the
    // same amounts. The 100 by 100 image then covers x 10 to 110 and y 20 to 120, from four pieces
    // of six vertices.
    data->Blt(&mDevice, &image, 0, 0.0f, 0.0f, TRect<int>(-10, -20, 500, 500), Color::White);
    auto vertices = mDevice.AllVertices();
    ASSERT_EQ(vertices.size(), 24u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const MacosxGLVertex& v : vertices) {
        minX = std::min(minX, v.mX);
        maxX = std::max(maxX, v.mX);
        minY = std::min(minY, v.mY);
        maxY = std::max(maxY, v.mY);
        EXPECT_LE(v.mU, 1.0f);
        EXPECT_LE(v.mV, 1.0f);
    }
    // The image stays where the whole rectangle would have put it.
    EXPECT_EQ(minX, 10.0f);
    EXPECT_EQ(maxX, 110.0f);
    EXPECT_EQ(minY, 20.0f);
    EXPECT_EQ(maxY, 120.0f);

    // Entirely outside, and empty: nothing.
    const std::size_t before = mDevice.AllVertices().size();
    GlivMatrix3 identity(true);
    // Starts at column 200, past the right edge at 100. The next rectangle has no width, and the
    // last one ends at column -40 and starts just below the image.
    data->Blt(&mDevice, &image, 0, 0.0f, 0.0f, TRect<int>(200, 0, 10, 10), Color::White);
    data->BltTransformed(&mDevice, &image, 0, identity, TRect<int>(0, 0, 0, 10), Color::White, nullptr, 0.0f, 0.0f,
                         false);
    data->BltTransformed(&mDevice, &image, 0, identity, TRect<int>(-50, 100, 10, 10), Color::White, nullptr, 0.0f,
                         0.0f, true);
    EXPECT_EQ(mDevice.AllVertices().size(), before);
}

TEST_F(TextureDataTest, TriangleRepresentationCoversOnlyTheVisiblePixelsWithinThePaddedTexture)
{
    // The 100 pixel image is padded to 128, so texture coordinates must stop at 100/128, about
    // 0.78. Anything beyond would show padding.
    mDevice.mTexturePow2 = true;
    mDevice.mBackWidth = 200;
    mDevice.mBackHeight = 200;
    MemoryImage& image = MakeImage(100, 100, 0u);
    // Opaque left half, transparent right half.
    std::vector<std::uint32_t> pixels(100 * 100, 0u);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            pixels[static_cast<std::size_t>(y * 100 + x)] = 0xFFFFFFFFu;
    image.SetBits(pixels.data(), 100, 100, true);
    // Has to follow SetBits, since the triangles are built from the pixels, and has to come before
    // the blit that uses them.
    image.BuildTriReps(false);
    ASSERT_NE(image.mTriRepNormal.GetLevel(1.0f), nullptr);
    ASSERT_TRUE(mDevice.CreateImageRenderData(&image));
    TextureData* data = image.mRenderData;
    ASSERT_EQ(data->mPieces[0].mWidth, 128);

    data->Blt(&mDevice, &image, 0, 30.0f, 40.0f, TRect<int>(0, 0, 100, 100), Color::White);
    const auto vertices = mDevice.AllVertices();
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(vertices.size() % 3, 0u);
    float maxX = 0.0f;
    for (const MacosxGLVertex& v : vertices) {
        EXPECT_GE(v.mX, 30.0f - 1e-3f);
        EXPECT_LE(v.mX, 130.0f + 1e-3f);
        EXPECT_GE(v.mY, 40.0f - 1e-3f);
        EXPECT_LE(v.mY, 140.0f + 1e-3f);
        EXPECT_LE(v.mU, 100.0f / 128.0f + 1e-6f);
        EXPECT_LE(v.mV, 100.0f / 128.0f + 1e-6f);
        // The position follows the texture coordinate exactly.
        EXPECT_NEAR(v.mX, 30.0f + v.mU * 128.0f, 1e-3f);
        maxX = std::max(maxX, v.mX);
    }
    // The transparent half is left out.
    EXPECT_LT(maxX, 100.0f);
}

TEST_F(TextureDataTest, TransformedBltClipsOnlyAgainstAClipSmallerThanTheBackBuffer)
{
    MemoryImage& image = MakeImage(40, 40, 0xFF000000u);
    image.mFlags = ImageFlag_NoTriRep;
    ASSERT_TRUE(mDevice.CreateImageRenderData(&image));
    TextureData* data = image.mRenderData;
    GlivMatrix3 matrix(true);

    // Centred on the origin: corners from -20 to 20, partly off the back buffer.
    const TRect<int> full(0, 0, 640, 480);
    data->BltTransformed(&mDevice, &image, 0, matrix, TRect<int>(0, 0, 40, 40), Color::White, &full, 0.0f, 0.0f,
                         true);
    auto vertices = mDevice.AllVertices();
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_FLOAT_EQ(vertices[0].mX, -20.0f);
    EXPECT_FLOAT_EQ(vertices[0].mY, -20.0f);

    // Throws away the waiting quad, so that the vertices read next belong to the next blit alone.
    mDevice.mBatchCount = 0;
    const TRect<int> clip(0, 0, 100, 100);
    data->BltTransformed(&mDevice, &image, 0, matrix, TRect<int>(0, 0, 40, 40), Color::White, &clip, 0.0f, 0.0f,
                         true);
    vertices = mDevice.AllVertices();
    ASSERT_FALSE(vertices.empty());
    for (const MacosxGLVertex& v : vertices) {
        EXPECT_GE(v.mX, 0.0f);
        EXPECT_LE(v.mX, 20.0f);
        EXPECT_GE(v.mY, 0.0f);
        EXPECT_LE(v.mY, 20.0f);
        // The cut corner keeps the texture coordinate of its position.
        EXPECT_NEAR(v.mU, (v.mX + 20.0f) / 40.0f, 1e-5f);
    }

    // A scale by 2 moved by (100, 50), not centred.
    mDevice.mBatchCount = 0;
    matrix.m[0][0] = 2.0f;
    matrix.m[1][1] = 2.0f;
    // The 20 by 20 source is scaled to 40 by 40 and its corner is placed at the offset, giving x
    // 100 to 140 and y 50 to 90. The scale does not touch the offset.
    data->BltTransformed(&mDevice, &image, 0, matrix, TRect<int>(10, 10, 20, 20), Color::White, nullptr, 100.0f,
                         50.0f, false);
    vertices = mDevice.AllVertices();
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_FLOAT_EQ(vertices[0].mX, 100.0f);
    EXPECT_FLOAT_EQ(vertices[0].mU, 10.0f / 40.0f);
    EXPECT_FLOAT_EQ(vertices[5].mX, 140.0f);
    EXPECT_FLOAT_EQ(vertices[5].mY, 90.0f);
}

TEST_F(TextureDataTest, TrianglesAreDrawnOnlyFromASinglePieceThroughTheTransformStack)
{
    GlivVertex2D triangle[1][3];
    const float points[3][2] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}};
    for (int k = 0; k < 3; ++k) {
        triangle[0][k].mX = points[k][0];
        triangle[0][k].mY = points[k][1];
        triangle[0][k].mU = points[k][0] / 10.0f;
        triangle[0][k].mV = points[k][1] / 10.0f;
    }
    // The one vertex with a colour of its own; the other two take the colour passed to the call.
    triangle[0][1].mDiffuse = 0xFF112233u;

    mDevice.mTexturePow2 = true;
    MemoryImage& image = MakeImage(20, 40, 0xFF000000u);
    ASSERT_TRUE(mDevice.CreateImageRenderData(&image));
    GlivMatrix3 scale(true);
    scale.m[0][0] = 2.0f;
    // The stack applies after the offset is added: x becomes (0 + 5) * 2 = 10 and (10 + 5) * 2 =
    // 30, while y is just 10 + 1 = 11.
    mDevice.PushTransform(scale, false);
    image.mRenderData->BltTriangles(&mDevice, triangle, 1, 0xFFAABBCCu, 5.0f, 1.0f, nullptr);
    ASSERT_EQ(mDevice.mBatchCount, 3);
    EXPECT_FLOAT_EQ(mDevice.mBatchVertices[0].mX, 10.0f);
    EXPECT_FLOAT_EQ(mDevice.mBatchVertices[1].mX, 30.0f);
    EXPECT_FLOAT_EQ(mDevice.mBatchVertices[2].mY, 11.0f);
    // A u of 1 means the image's right edge, and 20 pixels sit in a 32 wide texture, so it is
    // scaled to 0.625.
    EXPECT_FLOAT_EQ(mDevice.mBatchVertices[1].mU, 20.0f / 32.0f);
    // The colour of the call is already in device order and passes through as it is, whereas the
    // vertex's own colour has red and blue swapped.
    EXPECT_EQ(mDevice.mBatchVertices[0].mDiffuse, 0xFFAABBCCu);
    EXPECT_EQ(mDevice.mBatchVertices[1].mDiffuse, 0xFF332211u);

    mDevice.mMaxTextureWidth = 16;
    MemoryImage& split = MakeImage(40, 10, 0xFF000000u);
    ASSERT_TRUE(mDevice.CreateImageRenderData(&split));
    ASSERT_GT(split.mRenderData->mPieces.size(), 1u);
    split.mRenderData->BltTriangles(&mDevice, triangle, 1, 0xFFFFFFFFu, 0.0f, 0.0f, nullptr);
    // Still the three vertices of the first image: the split image adds none, because one triangle
    // cannot take its texels from several textures.
    EXPECT_EQ(mDevice.AllVertices().size(), 3u);
    mDevice.RemoveImageRenderData(&image);
    mDevice.RemoveImageRenderData(&split);
}

// Batched vertices still need the texture they were queued with, so they have to be drawn before
// it is deleted. The quad waits as 6 vertices until the removal turns it into one draw and empties
// the batch.
TEST_F(TextureDataTest, RemovingTextureDataDrawsWhatIsBatchedFirst)
{
    MemoryImage& image = MakeImage(16, 16, 0xFF000000u);
    ASSERT_TRUE(mDevice.CreateImageRenderData(&image));
    image.mRenderData->Blt(&mDevice, &image, 0, 0.0f, 0.0f, TRect<int>(0, 0, 16, 16), Color::White);
    ASSERT_EQ(mDevice.mBatchCount, 6);
    ASSERT_TRUE(mDevice.mDraws.empty());
    mDevice.RemoveImageRenderData(&image);
    EXPECT_EQ(mDevice.mDraws.size(), 1u);
    EXPECT_EQ(mDevice.mBatchCount, 0);
    EXPECT_EQ(FakeGL::sDeletedTextures.size(), 1u);
}

} // namespace
} // namespace Gliv
