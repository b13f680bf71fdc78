#pragma once

// Images as textures of the OpenGL device: an image is cut into pieces no
// larger than the device allows, uploaded, and rebuilt or refreshed when its
// pixels, size, flags or alpha classes change.

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/RenderDevice.h"
#include "graphics/opengl/GLBatch.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

namespace Gliv {

class GlivMatrix3;
class IGraphicsDriver;
class MemoryImage;
class TextureData;
struct TextureDataPiece;

// One OpenGL texture.
struct GLTexHolder {
    // GL_TEXTURE_2D, the target of every texture the device makes.
    static constexpr std::uint32_t kTarget2D = 0x0DE1;

    std::uint32_t mTextureName = 0;
    std::uint32_t mTarget = kTarget2D;
};

// The framebuffer and depth renderbuffer of a render-target image.
struct GLExtraRenderDataInfo {
    std::uint32_t mFramebuffer = 0;
    std::uint32_t mDepthRenderbuffer = 0;
};

// One texture tile of an image. A piece on the right or bottom edge may be
// larger than the image area it covers.
struct TextureDataPiece {
    GLTexHolder mTexture;
    // Never created by this device.
    GLTexHolder mCubeMapTexture;
    GLTexHolder mVolumeMapTexture;
    int mInternalFormat = 0;
    int mWidth = 0;
    int mHeight = 0;
};

// Bytes per texel of a format as the upload counts them.
int GetPixelFormatBytes(int format);

// The texture side of the OpenGL device: its limits, the set of images it
// holds textures for, texture creation and release, and the texture switch of
// stage 0. The device derives from it and supplies the upload and the state
// manager's view of stage 0. Its RenderDevice3D overrides of
// CreateImageRenderData and RemoveImageRenderData forward here.
class TextureDevice : public GLBatch {
public:
    TextureDevice();
    ~TextureDevice() override;

    // True when the image has usable textures afterwards.
    bool CreateImageRenderData(MemoryImage* image);
    // Draws what is batched before the textures go; harmless when repeated.
    void RemoveImageRenderData(MemoryImage* image);

    virtual void GetBestTextureDimensions(int& width, int& height, bool edgePiece, bool pow2,
                                          unsigned imageFlags);
    // {0, GL_TEXTURE_2D} on failure. A render target also gets a framebuffer
    // and a depth renderbuffer, kept in data's mExtraInfo.
    virtual GLTexHolder CreateTextureSurface(int width, int height, PixelFormat format, bool renderTarget,
                                             TextureData* data, TextureDataPiece* piece);
    // Fills the whole width x height texture from the image rectangle at
    // (x, y), padding where the rectangle runs past the image.
    virtual void CopyImageToTexture(GLTexHolder texture, int internalFormat, MemoryImage* image, int x, int y,
                                    int width, int height, PixelFormat format) = 0;
    // The caller resets the holder.
    virtual void ReleaseTexture(TextureData* data, GLTexHolder& texture);
    virtual void ReleaseExtraRenderDataInfo(TextureData* data, GLExtraRenderDataInfo& info);

    // The same operation as RenderDevice3D's: one override serves both.
    virtual void GetBackBufferDimensions(unsigned long& width, unsigned long& height) = 0;
    // The pending value of the state "MISC:BLTDEPTH".
    virtual float GetPendingBltDepth() = 0;
    // The pending value of the state "MISC:TEXTURE[0]".
    virtual std::uint32_t GetPendingTexture() = 0;
    // The state manager's SetTexture(0, name, target), and "MISC:TEXSCALE[0]"
    // set to (1, 1, 1, 1).
    virtual void SetPendingTexture(const GLTexHolder& texture) = 0;

    // Makes the texture current on stage 0, first drawing what is batched
    // with the previous one; nothing when it is already pending.
    void SwitchTexture(const GLTexHolder& texture);
    // Under the image-set lock.
    bool HasImageRenderData(MemoryImage* image);

    int mMinTextureWidth = 16;
    int mMinTextureHeight = 16;
    int mMaxTextureWidth = 2048;
    int mMaxTextureHeight = 2048;
    int mMaxTextureAspect = 65536;
    // 0x1 A8R8G8B8, 0x2 A4R4G4B4.
    unsigned mTextureFormats = 0x1;
    bool mTexturePow2 = false;
    bool mRenderTargetPow2 = false;
    // The images that currently have texture data made by this device.
    std::set<MemoryImage*> mImageSet;
    // Guards mImageSet: images are created and dropped on the loading thread too.
    std::recursive_mutex mImageSetLock;
};

// The device data of one image, reached through Image::mRenderData.
class TextureData {
public:
    explicit TextureData(TextureDevice* device);
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;
    ~TextureData();

    void CreateTextureDimensions(TextureDevice* device, MemoryImage* image);
    // Rebuilds, re-uploads, or does nothing when the image is as uploaded.
    void CheckCreateTextures(MemoryImage* image, TextureDevice* device);
    // Releases every texture and the render-target objects; leaves no pieces.
    void ReleaseTextures();

    // The source rectangle is cut to the image first. image may be null:
    // the textures are then drawn as quads, without a triangle representation.
    void Blt(TextureDevice* device, MemoryImage* image, int drawMode, float x, float y, const TRect<int>& src,
             const Color& color);
    void BltTransformed(TextureDevice* device, MemoryImage* image, int drawMode, const GlivMatrix3& matrix,
                        const TRect<int>& src, const Color& color, const TRect<int>* clip, float x, float y,
                        bool center);
    // Draws only an image that fits one piece; clip is not applied.
    void BltTriangles(TextureDevice* device, const GlivVertex2D (*triangles)[3], int count, unsigned color,
                      float tx, float ty, const TRect<int>* clip);

    TextureDevice* mDevice;
    // Row-major: index = column + row * mPiecesAcross.
    std::vector<TextureDataPiece> mPieces;
    GLExtraRenderDataInfo mExtraInfo;
    int mWidth = 0;
    int mHeight = 0;
    int mPiecesAcross = 0;
    int mPiecesDown = 0;
    int mPieceWidth = 64;
    int mPieceHeight = 64;
    int mUploadedBitsVersion = 0;
    float mMaxU = 0.0f;
    float mMaxV = 0.0f;
    // 0: no usable textures.
    int mPixelFormat = 0;
    std::uint32_t mImageFlags = 0;

private:
    // One step of the walk over the pieces a source rectangle touches.
    struct PieceStep {
        const TextureDataPiece* mPiece;
        int mWidth;
        int mHeight;
        float mLeftU;
        float mTopV;
        float mRightU;
        float mBottomV;
    };
    template <typename Visit>
    void WalkPieces(const TRect<int>& src, Visit&& visit) const;
    // Draws the image's region triangles that fall in one piece; place gives
    // the vertex of a point at fraction (fu, fv) across the piece with
    // texture coordinates (s, t).
    template <typename Tri, typename Place>
    void DrawRegionTris(TextureDevice* device, const Tri* tris, int count, const PieceStep& step, Place&& place) const;
    MacosxGLVertex MakeVertex(float x, float y, float u, float v, std::uint32_t diffuse, float depth) const;
};

} // namespace Gliv
