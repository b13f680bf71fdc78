#pragma once

#include "foundation/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class MemoryImage;
class TextureData;

// Bits of Image::mFlags: how a render device treats the image.
enum ImageFlag : std::uint32_t {
    ImageFlag_MinSubdivide = 0x01,
    ImageFlag_A4R4G4B4 = 0x04,
    ImageFlag_A8R8G8B8 = 0x08,
    ImageFlag_RenderTarget = 0x10,
    ImageFlag_CubeMap = 0x20,
    ImageFlag_VolumeMap = 0x40,
    ImageFlag_NoTriRep = 0x80,
};

enum AnimType {
    AnimType_None = 0,
    AnimType_Once = 1,
    AnimType_PingPong = 2,
    AnimType_Loop = 3,
};

// A frame animation over the cels of an image. Times are in whatever unit the
// caller uses consistently for the delays.
struct AnimInfo {
    int mAnimType = AnimType_None;
    int mFrameDelay = 1;
    int mNumCels = 1;
    // Empty: every frame lasts mFrameDelay.
    std::vector<int> mPerFrameDelay;
    // Frame number -> cel number; empty: frame n shows cel n.
    std::vector<int> mFrameMap;
    int mTotalAnimTime = 0;

    void SetPerFrameDelay(int frame, int delay);
    // Finishes an animation once its fields are filled; leaves mTotalAnimTime >= 1.
    void Compute(int numCels, int beginFrameTime, int endFrameTime);
    int GetCel(int time) const;
    // Frame number within one cycle when per-frame delays are in use.
    int GetPerFrameCel(int time) const;
};

// Root of the image hierarchy: size, a grid of equal cels, an optional cel
// animation and the flags that tell render devices how to treat the image.
class Image {
public:
    std::uint32_t mFlags = 0;
    // Owned by the 3D render device; never copied.
    TextureData* mRenderData = nullptr;
    // Set by software blits that read this image; nothing reads it back.
    bool mDrawn = false;
    std::string mFilePath;
    int mWidth = 0;
    int mHeight = 0;
    int mNumRows = 1;
    int mNumCols = 1;
    std::unique_ptr<AnimInfo> mAnimInfo;

    Image();
    // Copies size, flags, cel grid and animation; not the path, render data or drawn flag.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual MemoryImage* AsMemoryImage();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const;
    int GetCelHeight() const;
    int GetCelCount() const;
    TRect<int> GetCelRect(int column, int row) const;
    // Cels are numbered row by row.
    TRect<int> GetCelRect(int cel) const;
    int GetAnimCel(int time) const;
    // Takes the cels as a vertical strip when there is one column, else as a
    // horizontal strip.
    TRect<int> GetAnimCelRect(int time) const;
    // Takes over the cel grid and animation of another image (not its flags,
    // size or path).
    void CopyAttributes(Image* from);
    // Builds the device texture data now rather than at first draw.
    void CreateRenderData();
};

} // namespace Gliv
