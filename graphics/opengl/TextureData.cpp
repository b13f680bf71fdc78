/*
 * Cuts an image into texture tiles, keeps them in step with the image's pixels, and draws source
 * rectangles from them. CreateImageRenderData attaches a TextureData to the image, whose
 * CheckCreateTextures plans the tiles, has the device make a texture for each and uploads the
 * pixels. The draw methods work on the tiles that left behind, so it has to succeed first; without
 * tiles nothing is drawn. Drawing walks the tiles a rectangle touches, makes each texture current
 * and adds vertices to the device's batch. A pixel format of 0 marks textures as unusable and
 * makes the next check rebuild them.
 */
#include "graphics/opengl/TextureData.h"

#include "foundation/GlivMatrix.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/GLCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Gliv {

namespace {

constexpr unsigned kGLTexture0 = 0x84C0;
constexpr unsigned kGLActiveTexture = 0x84E0;
constexpr unsigned kGLTextureBinding2D = 0x8069;
constexpr unsigned kGLRGB = 0x1907;
constexpr unsigned kGLRGBA = 0x1908;
constexpr unsigned kGLByte = 0x1400;
constexpr unsigned kGLTextureMagFilter = 0x2800;
constexpr unsigned kGLTextureMinFilter = 0x2801;
constexpr unsigned kGLTextureWrapS = 0x2802;
constexpr unsigned kGLTextureWrapT = 0x2803;
constexpr int kGLLinear = 0x2601;
constexpr int kGLClampToEdge = 0x812F;
constexpr unsigned kGLFramebuffer = 0x8D40;
constexpr unsigned kGLFramebufferBinding = 0x8CA6;
constexpr unsigned kGLRenderbuffer = 0x8D41;
constexpr unsigned kGLRenderbufferBinding = 0x8CA7;
constexpr unsigned kGLColorAttachment0 = 0x8CE0;
constexpr unsigned kGLDepthAttachment = 0x8D00;
constexpr unsigned kGLDepthComponent24 = 0x81A6;
constexpr unsigned kGLFramebufferComplete = 0x8CD5;

// Primitive codes for BufferedDrawPrimitive. The count passed with them is in triangles: a strip
// of 4 vertices goes with 2, a list of n triangles with 3n vertices.
constexpr int kTriangleList = 4;
constexpr int kTriangleStrip = 5;

// Gives the smallest power of two not below side: 100 becomes 128, 64 stays 64, and zero or a
// negative side gives 1. The caller passes only sides below the device maximum, which bounds the
// doubling.
int RoundUpPow2(int side)
{
    int pow2 = 1;
    while (pow2 < side)
        pow2 *= 2;
    return pow2;
}

void ResetHolder(GLTexHolder& holder)
{
    holder = GLTexHolder();
}

// Puts alpha in the top byte and red in the lowest. Red 255, green 128, blue 0, alpha 255 gives
// 0xFF0080FF. Each channel is masked to 8 bits, so 256 would wrap to 0 instead of spilling into
// its neighbour.
std::uint32_t PackDiffuse(const Color& color)
{
    return (static_cast<std::uint32_t>(color.mAlpha) & 0xFF) << 24 |
           (static_cast<std::uint32_t>(color.mBlue) & 0xFF) << 16 |
           (static_cast<std::uint32_t>(color.mGreen) & 0xFF) << 8 | (static_cast<std::uint32_t>(color.mRed) & 0xFF);
}

// Multiplies as float, so large dimensions cannot overflow. The result may be 0, which callers
// must test before dividing by it.
float BackBufferArea(TextureDevice* device)
{
    unsigned long width = 0;
    unsigned long height = 0;
    device->GetBackBufferDimensions(width, height);
    return static_cast<float>(width) * static_cast<float>(height);
}

// The part of src inside the uploaded image; piece indices are only valid there.
TRect<int> ClampSource(const TRect<int>& src, int width, int height)
{
    const int left = std::max(src.mX, 0);
    const int top = std::max(src.mY, 0);
    // The far edges are summed in 64 bits because position plus size may exceed int. For x -10 and
    // width 50 on an image 32 wide, left is 0, right is min(40, 32), and the width is 32. A
    // rectangle wholly outside gets size 0, not a negative one.
    const long long right = std::min<long long>(static_cast<long long>(src.mX) + src.mWidth, width);
    const long long bottom = std::min<long long>(static_cast<long long>(src.mY) + src.mHeight, height);
    return TRect<int>(left, top, static_cast<int>(std::max<long long>(right - left, 0)),
                      static_cast<int>(std::max<long long>(bottom - top, 0)));
}

// The triangles of the image's triangle representation that cover the source
// cel, or null when the image is drawn as a quad. Textures drawn without
// their image (the driver's presentation) have no representation.
const MemoryImage::TriRep::Tri* FindRegionTris(MemoryImage* image, int drawMode, float coverage,
                                               const TRect<int>& src, int& count)
{
    count = 0;
    if (!image || (image->mFlags & ImageFlag_NoTriRep))
        return nullptr;
    // Any nonzero draw mode selects the additive representation; coverage, the share of the back
    // buffer being drawn on, then selects the level within it.
    MemoryImage::TriRep& rep = drawMode != 0 ? image->mTriRepAdditive : image->mTriRepNormal;
    const MemoryImage::TriRep::Level* level = rep.GetLevel(coverage);
    if (!level)
        return nullptr;
    const MemoryImage::TriRep::Tri* tris = level->GetRegionTris(count, image, src);
    // A level without triangles for this region also yields null, so the caller falls back to a
    // quad.
    return count >= 1 ? tris : nullptr;
}

} // namespace

// Unlisted values, 0 included, count as 4 bytes.
int GetPixelFormatBytes(int format)
{
    switch (format) {
        case 8: return 1;
        case 2:
        case 4: return 2;
        default: return 4;
    }
}

// --- TextureDevice ----------------------------------------------------------

TextureDevice::TextureDevice() = default;

TextureDevice::~TextureDevice() = default;

// Adjusts the size in place: power-of-two rounding, then the minimum, then the maximum, then the
// aspect limit. With pow2 and the default limits, 100 x 5 becomes 128 x 8 and then 128 x 16. The
// edge-piece argument has no effect here.
void TextureDevice::GetBestTextureDimensions(int& width, int& height, bool, bool pow2, unsigned imageFlags)
{
    if (pow2) {
        // Sides at or above the maximum take the maximum itself and are not rounded, so 3000 gives
        // 2048 and not 4096.
        width = width >= mMaxTextureWidth ? mMaxTextureWidth : RoundUpPow2(width);
        height = height >= mMaxTextureHeight ? mMaxTextureHeight : RoundUpPow2(height);
    }
    // Render targets skip the upper limit below, but with pow2 set the step above has already
    // capped them.
    const bool unbounded = (imageFlags & ImageFlag_RenderTarget) != 0;
    width = std::max(width, mMinTextureWidth);
    height = std::max(height, mMinTextureHeight);
    if (!unbounded) {
        width = std::min(width, mMaxTextureWidth);
        height = std::min(height, mMaxTextureHeight);
    }
    // Doubles the shorter side until the longer is at most aspect times it. With a limit of 4, 16
    // x 256 grows to 32 x 256 and then 64 x 256. The product is 64-bit because a side of 32768
    // times the default 65536 exceeds int.
    const long long aspect = std::max(mMaxTextureAspect, 1);
    for (;;) {
        int& shorter = width < height ? width : height;
        const int longer = width < height ? height : width;
        if (static_cast<long long>(longer) <= static_cast<long long>(shorter) * aspect)
            break;
        shorter *= 2;
    }
}

void TextureDevice::SwitchTexture(const GLTexHolder& texture)
{
    if (texture.mTextureName == GetPendingTexture())
        return;
    // The flush has to precede the change of texture: the batched vertices belong to the texture
    // still pending.
    FlushBatch();
    SetPendingTexture(texture);
}

// An ordinary texture gets only a name here; CheckCreateTextures then hands it to
// CopyImageToTexture for its pixels. A render target gets its storage, framebuffer and depth
// buffer at once, since nothing is uploaded to it.
GLTexHolder TextureDevice::CreateTextureSurface(int width, int height, PixelFormat format, bool renderTarget,
                                                TextureData* data, TextureDataPiece* piece)
{
    GLTexHolder holder;
    unsigned name = 0;
    gGL.GenTextures(1, &name);
    holder.mTextureName = name;
    // Only X8R8G8B8 drops the alpha channel; every other format, A4R4G4B4 included, is stored as
    // RGBA.
    const int internalFormat = format == PixelFormat_X8R8G8B8 ? static_cast<int>(kGLRGB) : static_cast<int>(kGLRGBA);
    if (piece)
        piece->mInternalFormat = internalFormat;
    // The name may be 0 here, so the caller has to test it.
    if (!renderTarget)
        return holder;
    // A render target needs data, because its framebuffer and depth buffer are recorded there for
    // later release.
    if (!data || name == 0) {
        if (name != 0)
            gGL.DeleteTextures(1, &name);
        return GLTexHolder();
    }

    // Whatever is bound now (a render target being drawn into, a mesh's
    // textures on other units) stays bound afterwards, so the state the
    // state manager believes committed remains true.
    int savedFramebuffer = 0;
    int savedRenderbuffer = 0;
    int savedActiveTexture = static_cast<int>(kGLTexture0);
    int savedTexture = 0;
    gGL.GetIntegerv(kGLFramebufferBinding, &savedFramebuffer);
    gGL.GetIntegerv(kGLRenderbufferBinding, &savedRenderbuffer);
    gGL.GetIntegerv(kGLActiveTexture, &savedActiveTexture);
    // The active unit is saved before this switch, and unit 0's binding is read after it, because
    // the binding query reports on the active unit and the bind below replaces unit 0's texture.
    gGL.ActiveTexture(kGLTexture0);
    gGL.GetIntegerv(kGLTextureBinding2D, &savedTexture);

    // Only the last pair of a render target cut into pieces is kept.
    ReleaseExtraRenderDataInfo(data, data->mExtraInfo);
    gGL.GenFramebuffersEXT(1, &data->mExtraInfo.mFramebuffer);
    gGL.BindFramebufferEXT(kGLFramebuffer, data->mExtraInfo.mFramebuffer);
    gGL.BindTexture(GLTexHolder::kTarget2D, name);
    // A null pixel pointer allocates storage without filling it, so the contents are undefined
    // until something is drawn.
    gGL.TexImage2D(GLTexHolder::kTarget2D, 0, internalFormat, width, height, 0, kGLRGBA, kGLByte, nullptr);
    // The default minifying filter expects mipmaps. With only level 0 defined, the texture would
    // be incomplete without this setting.
    gGL.TexParameteri(GLTexHolder::kTarget2D, kGLTextureMinFilter, kGLLinear);
    gGL.TexParameteri(GLTexHolder::kTarget2D, kGLTextureMagFilter, kGLLinear);
    gGL.TexParameteri(GLTexHolder::kTarget2D, kGLTextureWrapS, kGLClampToEdge);
    gGL.TexParameteri(GLTexHolder::kTarget2D, kGLTextureWrapT, kGLClampToEdge);
    gGL.FramebufferTexture2DEXT(kGLFramebuffer, kGLColorAttachment0, GLTexHolder::kTarget2D, name, 0);
    gGL.GenRenderbuffersEXT(1, &data->mExtraInfo.mDepthRenderbuffer);
    gGL.BindRenderbufferEXT(kGLRenderbuffer, data->mExtraInfo.mDepthRenderbuffer);
    // The depth storage takes the colour texture's size, as the EXT framebuffer rules require
    // equal dimensions for all attachments.
    gGL.RenderbufferStorageEXT(kGLRenderbuffer, kGLDepthComponent24, width, height);
    gGL.FramebufferRenderbufferEXT(kGLFramebuffer, kGLDepthAttachment, kGLRenderbuffer,
                                   data->mExtraInfo.mDepthRenderbuffer);
    // The status is that of the bound framebuffer, so it has to be read before the saved one is
    // bound again.
    const bool complete = gGL.CheckFramebufferStatusEXT(kGLFramebuffer) == kGLFramebufferComplete;

    gGL.BindFramebufferEXT(kGLFramebuffer, static_cast<unsigned>(savedFramebuffer));
    gGL.BindRenderbufferEXT(kGLRenderbuffer, static_cast<unsigned>(savedRenderbuffer));
    // The texture is restored while unit 0 is still active; selecting the saved unit first would
    // bind it to the wrong unit.
    gGL.BindTexture(GLTexHolder::kTarget2D, static_cast<unsigned>(savedTexture));
    gGL.ActiveTexture(static_cast<unsigned>(savedActiveTexture));
    if (complete)
        return holder;
    // Only the texture is deleted on failure. The framebuffer and depth buffer stay in mExtraInfo
    // until ReleaseExtraRenderDataInfo next runs on it.
    gGL.DeleteTextures(1, &name);
    return GLTexHolder();
}

void TextureDevice::ReleaseTexture(TextureData*, GLTexHolder& texture)
{
    gGL.DeleteTextures(1, &texture.mTextureName);
}

// Each name is zeroed once deleted, so repeating the call, or calling it for an image that never
// was a render target, does nothing.
void TextureDevice::ReleaseExtraRenderDataInfo(TextureData*, GLExtraRenderDataInfo& info)
{
    if (info.mFramebuffer != 0) {
        gGL.DeleteFramebuffersEXT(1, &info.mFramebuffer);
        info.mFramebuffer = 0;
    }
    if (info.mDepthRenderbuffer != 0) {
        gGL.DeleteRenderbuffersEXT(1, &info.mDepthRenderbuffer);
        info.mDepthRenderbuffer = 0;
    }
}

bool TextureDevice::CreateImageRenderData(MemoryImage* image)
{
    auto* data = image->mRenderData;
    if (data) {
        // Existing data is checked again on every call. This also retries an earlier failure,
        // which leaves the data attached with format 0.
        data->CheckCreateTextures(image, this);
        if (image->mFlags & ImageFlag_RenderTarget)
            image->PurgeBits();
        return data->mPixelFormat != 0;
    }
    data = new TextureData(this);
    image->mRenderData = data;
    // Read before CheckCreateTextures works on the image, so nothing done there can alter this
    // decision.
    const bool wantPurge = image->mWantPurge;
    {
        // The lock covers only the insertion and is released before the textures are created and
        // uploaded.
        std::lock_guard<std::recursive_mutex> lock(mImageSetLock);
        mImageSet.insert(image);
    }
    data->CheckCreateTextures(image, this);
    if (wantPurge || (image->mFlags & ImageFlag_RenderTarget))
        image->PurgeBits();
    return data->mPixelFormat != 0;
}

void TextureDevice::RemoveImageRenderData(MemoryImage* image)
{
    TextureData* data = image->mRenderData;
    if (!data)
        return;
    FlushBatch();
    data->ReleaseTextures();
    delete data;
    image->mRenderData = nullptr;
    std::lock_guard<std::recursive_mutex> lock(mImageSetLock);
    mImageSet.erase(image);
}

bool TextureDevice::HasImageRenderData(MemoryImage* image)
{
    std::lock_guard<std::recursive_mutex> lock(mImageSetLock);
    return mImageSet.count(image) != 0;
}

// --- TextureData ------------------------------------------------------------

TextureData::TextureData(TextureDevice* device) : mDevice(device) {}

// Frees no OpenGL objects: ReleaseTextures has to run first, as it does in RemoveImageRenderData.
TextureData::~TextureData() = default;

// Leaves the recorded size, flags and pixel format as they were; a caller that goes on using the
// object has to set them again, as CheckCreateTextures does.
void TextureData::ReleaseTextures()
{
    for (TextureDataPiece& piece : mPieces) {
        for (GLTexHolder* holder : {&piece.mTexture, &piece.mCubeMapTexture, &piece.mVolumeMapTexture}) {
            if (holder->mTextureName != 0)
                mDevice->ReleaseTexture(this, *holder);
            // ReleaseTexture deletes the texture but leaves its name in the holder, so it is
            // cleared here.
            ResetHolder(*holder);
        }
    }
    mPieces.clear();
    mDevice->ReleaseExtraRenderDataInfo(this, mExtraInfo);
}

// Plans the tiles without creating textures. Reads mImageFlags, not the image's own flags, so the
// caller has to store those first. An image 2500 x 100 with pow2 and the default limits gets tiles
// of 2048 x 128, and the remaining 452 columns get a tile 512 x 128.
void TextureData::CreateTextureDimensions(TextureDevice* device, MemoryImage* image)
{
    // Cube and volume images are laid out as one piece the size of a single cel, outside the
    // device's size limits.
    if (mImageFlags & (ImageFlag_CubeMap | ImageFlag_VolumeMap)) {
        const int celWidth = image->GetCelWidth();
        const int celHeight = image->GetCelHeight();
        mWidth = mPieceWidth = celWidth;
        mHeight = mPieceHeight = celHeight;
        mPiecesAcross = mPiecesDown = 1;
        mMaxU = mMaxV = 1.0f;
        mPieces.assign(1, TextureDataPiece());
        mPieces[0].mWidth = celWidth;
        mPieces[0].mHeight = celHeight;
        return;
    }

    const int w = image->mWidth;
    const int h = image->mHeight;
    const bool pow2 = (mImageFlags & ImageFlag_RenderTarget) ? device->mRenderTargetPow2 : device->mTexturePow2;

    mPieceWidth = w;
    mPieceHeight = h;
    device->GetBestTextureDimensions(mPieceWidth, mPieceHeight, false, pow2, mImageFlags);

    // The remainder is what the last column has to hold; 0 means the image ends exactly on a tile
    // boundary and the last tile is full size. The bottom row is handled likewise.
    int rightW = w % mPieceWidth;
    int rightH = mPieceHeight;
    if (rightW > 0)
        device->GetBestTextureDimensions(rightW, rightH, true, pow2, mImageFlags);
    else
        rightW = mPieceWidth;

    int bottomW = mPieceWidth;
    int bottomH = h % mPieceHeight;
    if (bottomH > 0)
        device->GetBestTextureDimensions(bottomW, bottomH, true, pow2, mImageFlags);
    else
        bottomH = mPieceHeight;

    int cornerW = rightW;
    int cornerH = bottomH;
    device->GetBestTextureDimensions(cornerW, cornerH, true, pow2, mImageFlags);

    // Division rounding up, with at least one tile even for an empty image: 2500 over 2048 gives
    // 4547 / 2048 = 2.
    mPiecesAcross = std::max((mPieceWidth + w - 1) / mPieceWidth, 1);
    mPiecesDown = std::max((mPieceHeight + h - 1) / mPieceHeight, 1);

    mPieces.assign(static_cast<std::size_t>(mPiecesAcross) * static_cast<std::size_t>(mPiecesDown),
                   TextureDataPiece());
    for (TextureDataPiece& piece : mPieces) {
        piece.mWidth = mPieceWidth;
        piece.mHeight = mPieceHeight;
    }
    // The right column is written first, then the bottom row, then the corner. The order matters
    // because the last tile belongs to all three and must end up with the corner size.
    for (std::size_t i = static_cast<std::size_t>(mPiecesAcross) - 1; i < mPieces.size(); i += mPiecesAcross) {
        mPieces[i].mWidth = rightW;
        mPieces[i].mHeight = rightH;
    }
    for (std::size_t i = mPieces.size() - static_cast<std::size_t>(mPiecesAcross); i < mPieces.size(); ++i) {
        mPieces[i].mWidth = bottomW;
        mPieces[i].mHeight = bottomH;
    }
    mPieces.back().mWidth = cornerW;
    mPieces.back().mHeight = cornerH;

    // The image's extent measured in full tiles. 100 pixels in a tile of 128 give 0.78125; a value
    // above 1 means more than one tile in that direction, which BltTriangles tests for.
    mMaxU = static_cast<float>(w) / static_cast<float>(mPieceWidth);
    mMaxV = static_cast<float>(h) / static_cast<float>(mPieceHeight);
}

void TextureData::CheckCreateTextures(MemoryImage* image, TextureDevice* device)
{
    if (mPixelFormat != 0 && image->mWidth == mWidth && image->mHeight == mHeight &&
        image->mBitsVersion == mUploadedBitsVersion && image->mFlags == mImageFlags)
        return;

    // Both calls come before the alpha flags and pixel pointers are read below, so whatever they
    // change there is taken into account.
    image->DeleteSWBuffers();
    image->CommitBits();

    // Opaque images take X8R8G8B8 whatever their flags. For others the device mask decides: with
    // 0x1 alone, an image asking for A4R4G4B4 still gets A8R8G8B8; with 0x3 it gets A4R4G4B4.
    int format = PixelFormat_X8R8G8B8;
    if (image->mHasTranslucency || image->mHasTransparency) {
        const unsigned formats = device->mTextureFormats;
        if (image->mFlags & ImageFlag_A4R4G4B4)
            format = (formats & 0x2) ? PixelFormat_A4R4G4B4
                                     : ((formats & 0x1) ? PixelFormat_A8R8G8B8 : PixelFormat_A4R4G4B4);
        else
            format = (formats & 0x1) ? PixelFormat_A8R8G8B8 : PixelFormat_A4R4G4B4;
    }

    // When only the bits version differs, this is false: the existing textures are kept and merely
    // filled again.
    const bool rebuild = image->mWidth != mWidth || image->mHeight != mHeight || format != mPixelFormat ||
                         image->mFlags != mImageFlags;
    if (rebuild) {
        // An image that gave up its memory pixels keeps them only in these
        // textures: read them back before the textures go.
        const bool purged = !image->mBits && !image->mPaletteIndices && !image->mNativeAlphaData;
        if (purged && mPixelFormat != 0 && !mPieces.empty() && image->mWidth == mWidth &&
            image->mHeight == mHeight)
            image->GetBits();
        ReleaseTextures();
        mPixelFormat = format;
        // Has to be stored before CreateTextureDimensions, which chooses the layout and size
        // limits from it.
        mImageFlags = image->mFlags;
        CreateTextureDimensions(device, image);
    }

    // Nothing here fills the cube or volume holders, so after a rebuild such an image ends with
    // format 0 and CreateImageRenderData reports false.
    if (mImageFlags & (ImageFlag_CubeMap | ImageFlag_VolumeMap)) {
        const TextureDataPiece& first = mPieces.front();
        const bool hasTexture = (mImageFlags & ImageFlag_CubeMap) ? first.mCubeMapTexture.mTextureName != 0
                                                                  : first.mVolumeMapTexture.mTextureName != 0;
        if (!hasTexture) {
            mPixelFormat = 0;
            return;
        }
    }

    const bool renderTarget = (image->mFlags & ImageFlag_RenderTarget) != 0;
    for (int row = 0; row < mPiecesDown; ++row) {
        for (int column = 0; column < mPiecesAcross; ++column) {
            TextureDataPiece& piece = mPieces[static_cast<std::size_t>(column + row * mPiecesAcross)];
            if (rebuild) {
                piece.mTexture = device->CreateTextureSurface(piece.mWidth, piece.mHeight,
                                                              static_cast<PixelFormat>(format), renderTarget, this,
                                                              &piece);
                // Pieces made before the failure stay in mPieces. Format 0 forces a rebuild next
                // time, and that releases them first.
                if (piece.mTexture.mTextureName == 0) {
                    mPixelFormat = 0;
                    return;
                }
            }
            // A render target's pixels are drawn on the device, so copying from memory would
            // overwrite them.
            if (!renderTarget)
                mDevice->CopyImageToTexture(piece.mTexture, piece.mInternalFormat, image, column * mPieceWidth,
                                            row * mPieceHeight, piece.mWidth, piece.mHeight,
                                            static_cast<PixelFormat>(format));
        }
    }

    // Recorded only once every piece has succeeded, so the early return at the top cannot accept a
    // partial upload.
    mWidth = image->mWidth;
    mHeight = image->mHeight;
    mUploadedBitsVersion = image->mBitsVersion;
    mPixelFormat = format;
}

// --- Drawing ----------------------------------------------------------------

template <typename Tri, typename Place>
void TextureData::DrawRegionTris(TextureDevice* device, const Tri* tris, int count, const PieceStep& step,
                                 Place&& place) const
{
    std::vector<MacosxGLVertex> vertices;
    vertices.reserve(static_cast<std::size_t>(count) * 3);
    // Triangle points are fractions of the whole image. With 100 pixels in a tile of 128, point
    // 0.5 becomes s = 0.390625, and dividing by the step's span of 0.78125 gives back 0.5 across
    // the drawn area. The spans are nonzero because WalkPieces stops at empty steps.
    const float spanU = step.mRightU - step.mLeftU;
    const float spanV = step.mBottomV - step.mTopV;
    for (int i = 0; i < count; ++i) {
        const float points[3][2] = {{tris[i].mX0, tris[i].mY0}, {tris[i].mX1, tris[i].mY1}, {tris[i].mX2, tris[i].mY2}};
        for (const auto& point : points) {
            const float s = point[0] * mMaxU;
            const float t = point[1] * mMaxV;
            vertices.push_back(place((s - step.mLeftU) / spanU, (t - step.mTopV) / spanV, s, t));
        }
    }
    device->BufferedDrawPrimitive(kTriangleList, static_cast<unsigned long>(count), vertices.data(),
                                  kMacosxGLVertexSize, device->mBatchVertexFormat);
}

MacosxGLVertex TextureData::MakeVertex(float x, float y, float u, float v, std::uint32_t diffuse, float depth) const
{
    MacosxGLVertex vertex;
    vertex.mX = x;
    vertex.mY = y;
    vertex.mZ = depth;
    vertex.mU = u;
    vertex.mV = v;
    vertex.mDiffuse = diffuse;
    return vertex;
}

// Visits the touched tiles row by row, passing each part's offset from the source origin. From x
// 2000 to 2100 with tiles of 2048, the first step is 48 wide at offset 0 and the second 52 wide at
// offset 48. The source must already be clamped, since division and remainder would go wrong for
// negative positions.
template <typename Visit>
void TextureData::WalkPieces(const TRect<int>& src, Visit&& visit) const
{
    if (mPieces.empty() || mPieceWidth <= 0 || mPieceHeight <= 0)
        return;
    const int right = src.mX + src.mWidth;
    const int bottom = src.mY + src.mHeight;
    int dy = 0;
    for (int sy = src.mY; sy < bottom;) {
        int dx = 0;
        int stepHeight = 0;
        for (int sx = src.mX; sx < right;) {
            const int column = sx / mPieceWidth;
            const int row = sy / mPieceHeight;
            // Ends the whole walk, not just this row.
            if (column >= mPiecesAcross || row >= mPiecesDown)
                return;
            const TextureDataPiece& piece = mPieces[static_cast<std::size_t>(column + row * mPiecesAcross)];
            const int ox = sx % mPieceWidth;
            const int oy = sy % mPieceHeight;
            // Uses the piece's own size, because an edge tile can be smaller than mPieceWidth x
            // mPieceHeight.
            const int pieceRight = std::min(ox + (right - sx), piece.mWidth);
            const int pieceBottom = std::min(oy + (bottom - sy), piece.mHeight);
            const int w = pieceRight - ox;
            stepHeight = pieceBottom - oy;
            // Without progress in either direction the loops would never end.
            if (w <= 0 || stepHeight <= 0)
                return;
            const float pieceWidth = static_cast<float>(piece.mWidth);
            const float pieceHeight = static_cast<float>(piece.mHeight);
            const PieceStep step{&piece,
                                 w,
                                 stepHeight,
                                 static_cast<float>(ox) / pieceWidth,
                                 static_cast<float>(oy) / pieceHeight,
                                 static_cast<float>(pieceRight) / pieceWidth,
                                 static_cast<float>(pieceBottom) / pieceHeight};
            visit(step, dx, dy);
            sx += w;
            dx += w;
        }
        sy += stepHeight;
        dy += stepHeight;
    }
}

void TextureData::Blt(TextureDevice* device, MemoryImage* image, int drawMode, float x, float y,
                      const TRect<int>& src, const Color& color)
{
    const TRect<int> clamped = ClampSource(src, mWidth, mHeight);
    if (clamped.mWidth <= 0 || clamped.mHeight <= 0)
        return;
    // Moves the destination by what was cut off at the left and top, so the remaining pixels land
    // where they would have anyway. A source starting at -10 shifts x by 10.
    x += static_cast<float>(clamped.mX - src.mX);
    y += static_cast<float>(clamped.mY - src.mY);

    const std::uint32_t diffuse = PackDiffuse(color);
    const float depth = device->GetPendingBltDepth();
    const bool onePiece = mPieces.size() == 1;
    const float area = BackBufferArea(device);

    WalkPieces(clamped, [&](const PieceStep& step, int dx, int dy) {
        const float left = x + static_cast<float>(dx);
        const float top = y + static_cast<float>(dy);
        const float w = static_cast<float>(step.mWidth);
        const float h = static_cast<float>(step.mHeight);
        // Has to come before any vertices are buffered: the switch flushes the batch, and vertices
        // added earlier would be drawn with the previous texture.
        device->SwitchTexture(step.mPiece->mTexture);

        // The triangles are given in fractions of the whole image, so they can be mapped only when
        // one texture holds all of it.
        if (onePiece) {
            int count = 0;
            // A part of 100 x 100 on an 800 x 600 back buffer covers about 0.021.
            const float coverage = area > 0.0f ? (h * w) / area : 0.0f;
            if (const auto* tris = FindRegionTris(image, drawMode, coverage, clamped, count)) {
                DrawRegionTris(device, tris, count, step, [&](float fu, float fv, float s, float t) {
                    return MakeVertex(left + fu * w, top + fv * h, s, t, diffuse, depth);
                });
                return;
            }
        }

        const MacosxGLVertex quad[4] = {
            MakeVertex(left, top, step.mLeftU, step.mTopV, diffuse, depth),
            MakeVertex(left + w, top, step.mRightU, step.mTopV, diffuse, depth),
            MakeVertex(left, top + h, step.mLeftU, step.mBottomV, diffuse, depth),
            MakeVertex(left + w, top + h, step.mRightU, step.mBottomV, diffuse, depth),
        };
        device->BufferedDrawPrimitive(kTriangleStrip, 2, quad, kMacosxGLVertexSize, device->mBatchVertexFormat);
    });
}

// Lays the source out in its own pixels, at the origin or centred on it, maps the corners through
// the matrix and then adds x and y, which are therefore neither rotated nor scaled.
void TextureData::BltTransformed(TextureDevice* device, MemoryImage* image, int drawMode, const GlivMatrix3& matrix,
                                 const TRect<int>& src, const Color& color, const TRect<int>* clip, float x, float y,
                                 bool center)
{
    const TRect<int> clamped = ClampSource(src, mWidth, mHeight);
    if (src.mWidth <= 0 || src.mHeight <= 0 || clamped.mWidth <= 0 || clamped.mHeight <= 0)
        return;
    // The origin stays where the whole source rectangle would have put it.
    const float originX = (center ? -static_cast<float>(src.mWidth) * 0.5f : 0.0f) +
                          static_cast<float>(clamped.mX - src.mX);
    // Centred, with a height of 100 of which the top 10 rows were cut off, the origin is -50 + 10
    // = -40.
    const float originY = (center ? -static_cast<float>(src.mHeight) * 0.5f : 0.0f) +
                          static_cast<float>(clamped.mY - src.mY);

    unsigned long backWidth = 0;
    unsigned long backHeight = 0;
    device->GetBackBufferDimensions(backWidth, backHeight);
    // A clip equal to the whole back buffer counts as none, so images reaching past the edge can
    // still use their triangle representation.
    const bool clipping = clip && !(clip->mX == 0 && clip->mY == 0 &&
                                    static_cast<unsigned long>(clip->mWidth) == backWidth &&
                                    static_cast<unsigned long>(clip->mHeight) == backHeight);
    const std::uint32_t diffuse = PackDiffuse(color);
    const float depth = device->GetPendingBltDepth();
    const bool onePiece = mPieces.size() == 1;
    const float area = static_cast<float>(backWidth) * static_cast<float>(backHeight);
    const auto& m = matrix.m;

    WalkPieces(clamped, [&](const PieceStep& step, int dx, int dy) {
        const float lx = originX + static_cast<float>(dx);
        const float ly = originY + static_cast<float>(dy);
        const float w = static_cast<float>(step.mWidth);
        const float h = static_cast<float>(step.mHeight);
        auto map = [&](float px, float py, float u, float v) {
            return MakeVertex(m[0][0] * px + m[0][1] * py + m[0][2] + x, m[1][0] * px + m[1][1] * py + m[1][2] + y,
                              u, v, diffuse, depth);
        };
        const MacosxGLVertex a = map(lx, ly, step.mLeftU, step.mTopV);
        const MacosxGLVertex b = map(lx + w, ly, step.mRightU, step.mTopV);
        const MacosxGLVertex c = map(lx, ly + h, step.mLeftU, step.mBottomV);
        const MacosxGLVertex d = map(lx + w, ly + h, step.mRightU, step.mBottomV);
        device->SwitchTexture(step.mPiece->mTexture);

        if (clipping) {
            auto inside = [&](const MacosxGLVertex& v) {
                // The right and bottom edges are exclusive, so a corner exactly on them sends the
                // piece through the clipped path.
                return static_cast<float>(clip->mX) <= v.mX &&
                       v.mX < static_cast<float>(clip->mX + clip->mWidth) &&
                       static_cast<float>(clip->mY) <= v.mY && v.mY < static_cast<float>(clip->mY + clip->mHeight);
            };
            // The clip is convex, so a quad with all four corners inside lies wholly inside and
            // needs no cutting.
            if (!inside(a) || !inside(b) || !inside(c) || !inside(d)) {
                VertexTList polygon;
                // The polygon follows the outline a, b, d, c, while the strip below needs a, b, c,
                // d.
                polygon.push_back(a);
                polygon.push_back(b);
                polygon.push_back(d);
                polygon.push_back(c);
                device->DrawPolyClipped(clip, polygon);
                return;
            }
        }

        // The top and left edges as vectors. The mapping is affine, so any point of the piece is a
        // plus fu times the first and fv times the second.
        const float ex = b.mX - a.mX;
        const float ey = b.mY - a.mY;
        const float fx = c.mX - a.mX;
        const float fy = c.mY - a.mY;
        if (onePiece) {
            int count = 0;
            // The product of the edge lengths is the exact area unless the matrix shears, and then
            // it is an overestimate.
            const float coverage =
                area > 0.0f ? std::sqrt(ex * ex + ey * ey) * std::sqrt(fx * fx + fy * fy) / area : 0.0f;
            if (const auto* tris = FindRegionTris(image, drawMode, coverage, clamped, count)) {
                DrawRegionTris(device, tris, count, step, [&](float fu, float fv, float s, float t) {
                    return MakeVertex(a.mX + fu * ex + fv * fx, a.mY + fu * ey + fv * fy, s, t, diffuse, depth);
                });
                return;
            }
        }
        const MacosxGLVertex quad[4] = {a, b, c, d};
        device->BufferedDrawPrimitive(kTriangleStrip, 2, quad, kMacosxGLVertexSize, device->mBatchVertexFormat);
    });
}

// Writes straight into the batch instead of calling BufferedDrawPrimitive, so it has to keep the
// vertex count and capacity right itself.
void TextureData::BltTriangles(TextureDevice* device, const GlivVertex2D (*triangles)[3], int count,
                               unsigned color, float tx, float ty, const TRect<int>*)
{
    if (mPieces.empty() || mMaxU > 1.0f || mMaxV > 1.0f)
        return;
    device->SwitchTexture(mPieces.front().mTexture);
    const float depth = device->GetPendingBltDepth();
    const GlivMatrix3* transform = device->GetTopTransform();
    for (int i = 0; i < count; ++i) {
        if (device->mBatchCount > device->mBatchCapacity - 3)
            device->FlushBatch();
        // Outside a begun scene the batch cannot be emptied.
        if (device->mBatchCount > device->mBatchCapacity - 3)
            return;
        // Taken after the possible flush, which changes mBatchCount.
        MacosxGLVertex* slot = device->mBatchVertices.get() + device->mBatchCount;
        for (int k = 0; k < 3; ++k) {
            const GlivVertex2D& source = triangles[i][k];
            float px = source.mX + tx;
            float py = source.mY + ty;
            // The offset is added before the transform and so is itself transformed, unlike x and
            // y in BltTransformed.
            if (transform) {
                const auto& m = transform->m;
                // The new x is held aside because the next line still needs the old one.
                const float mapped = m[0][0] * px + m[0][1] * py + m[0][2];
                py = m[1][0] * px + m[1][1] * py + m[1][2];
                px = mapped;
            }
            // A vertex colour of 0 means the shared colour applies. That one is used as given,
            // while vertex colours are converted first.
            const std::uint32_t diffuse = source.mDiffuse != 0 ? ToGLVertexColor(source.mDiffuse) : color;
            // The incoming coordinates span the image from 0 to 1; scaling keeps them off the
            // padding of a larger texture.
            slot[k] = MakeVertex(px, py, source.mU * mMaxU, source.mV * mMaxV, diffuse, depth);
        }
        device->mBatchCount += 3;
    }
}

} // namespace Gliv
