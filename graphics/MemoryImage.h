#pragma once

#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv {

class IGraphicsApp;
class NativeDisplay;
struct SoftwarePolygonVertex;

// Destination layouts handed to the software triangle rasteriser.
enum RasterFormat : int {
    RasterFormat_ARGB8888 = 0x8888,
    // Forced opaque: no alpha worth keeping.
    RasterFormat_RGB888 = 0x888,
};

// An image whose pixels live in memory, as 0xAARRGGBB words (not
// premultiplied) or as palette indices, with the caches derived from them:
// premultiplied native pixels, run-length tables and triangle representations.
// It is also the render device that draws into itself in software; callers
// clip to the image first (anything outside it is dropped, never written).
class MemoryImage : public Image, public RenderDevice {
public:
    // Per cel, triangles covering the visible pixels, in texture coordinates
    // of the whole image (0 to 1 across its width and height).
    class TriRep {
    public:
        struct Tri {
            float mX0;
            float mY0;
            float mX1;
            float mY1;
            float mX2;
            float mY2;
        };

        class Level {
        public:
            class Region {
            public:
                // The cel's pixel rectangle in the image.
                int mX = 0;
                int mY = 0;
                int mWidth = 0;
                int mHeight = 0;
                // Empty: the cel is drawn whole.
                std::vector<Tri> mTris;
            };

            int mGridWidth = 0;
            int mGridHeight = 0;
            int mColumns = 0;
            int mRows = 0;
            // One per cel, row by row.
            std::vector<Region> mRegions;

            // The triangles of the region of the cel rectangle, or null (count
            // 0) when the level does not match the image's cel grid or the
            // rectangle is not one cel of it.
            const Tri* GetRegionTris(int& count, MemoryImage* image, const TRect<int>& cel) const;
            // Replaces out by the region's triangles; false as above.
            bool CopyRegionTris(std::vector<Tri>& out, MemoryImage* image, const TRect<int>& cel) const;

        private:
            const Region* FindRegion(const MemoryImage* image, const TRect<int>& cel) const;
        };

        std::vector<Level> mLevels;

        // Null when there is no level or the drawn area is a negligible part
        // of the screen (scale not above 0.001).
        Level* GetLevel(float scale);
        bool IsEmpty() const { return mLevels.empty(); }
        void Clear() { mLevels.clear(); }
    };

    // Written after the last pixel of every filled buffer, to show where the
    // pixels end; nothing checks it.
    static constexpr std::uint32_t kGuardWord = 0x4BEEFADE;

    std::unique_ptr<std::uint32_t[]> mBits;
    // Compared by the texture code with the version it uploaded.
    int mBitsVersion = 0;
    std::unique_ptr<std::uint32_t[]> mPalette;
    std::unique_ptr<std::uint8_t[]> mPaletteIndices;
    // SetImageMode was called: CommitBits leaves the two class flags alone.
    bool mModeForced = false;
    bool mHasTransparency = false;
    bool mHasTranslucency = false;
    bool mSkipTriReps = false;
    bool mWantPurge = false;
    bool mWantPalette = false;
    bool mDither16 = false;
    // One word per pixel, or one per palette entry while palettized: alpha in
    // the top byte, colour premultiplied and placed as the display lays it out.
    std::unique_ptr<std::uint32_t[]> mNativeAlphaData;
    // Per pixel: how many pixels, this one included, follow in the same class
    // on its row (at most 255). Classes: alpha 0, 255, other.
    std::unique_ptr<std::uint8_t[]> mRLAlphaData;
    // Asked for the settled table since the pixels last changed.
    int mBlitsSinceChange = 0;
    // As above; classes: native colour black or not.
    std::unique_ptr<std::uint8_t[]> mRLAdditiveData;
    bool mCommitPending = false;
    IGraphicsApp* mApp = nullptr;
    // Kind 0: covers pixels whose alpha is not 0.
    TriRep mTriRepNormal;
    // Kind 1: covers pixels that are neither black nor fully transparent.
    TriRep mTriRepAdditive;

    // Both register the image with the application.
    MemoryImage();
    explicit MemoryImage(IGraphicsApp* app);
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    MemoryImage* AsMemoryImage() override;

    virtual std::uint32_t* GetNativeAlphaData(NativeDisplay* display);
    virtual std::uint8_t* GetRLAlphaData();
    // The run-length table once the pixels have been blitted unchanged a few
    // times, null before: built for a blit or two, it costs more than it saves.
    std::uint8_t* GetSettledRLAlphaData();
    virtual std::uint8_t* GetRLAdditiveData(NativeDisplay* display);
    // Gives up the memory pixels once the device holds the image.
    virtual void PurgeBits();
    virtual void DeleteSWBuffers();
    virtual void Delete3DBuffers();
    virtual void DeleteExtraBuffers();
    virtual void ApplyPendingOptimizations();
    // Every producer of pixels calls this after changing them.
    virtual void BitsChanged();
    // Recomputes the class flags and triangle representations after a change.
    virtual void CommitBits();
    // Every pixel is whole, as far as the class flags know: none is pending.
    bool IsKnownOpaque() const { return !mCommitPending && !mHasTransparency && !mHasTranslucency; }
    virtual void DeleteNativeData();
    virtual void Clear();
    virtual void SetBits(const std::uint32_t* bits, int width, int height, bool commitBits);
    // As SetBits, taking over the array instead of copying it; the array
    // holds width x height pixels and one word more, for the guard word.
    void TakeBits(std::unique_ptr<std::uint32_t[]> bits, int width, int height, bool commitBits);
    // The next GetBits gives a transparent black image of the new size.
    virtual void Create(int width, int height);
    // Never null: materialises the pixels from the palette, the native data or
    // the device, else as transparent black.
    virtual std::uint32_t* GetBits();
    virtual void SetImageMode(bool hasTransparency, bool hasTranslucency);
    virtual void SetSkipTriReps(bool skip);
    // False (image unchanged) for more than 256 distinct colours.
    virtual bool Palettize();
    virtual bool BuildTriRep(TriRep* rep, int kind, bool force);
    virtual bool BuildTriReps(bool force);

    // mWidth x mHeight, 0 for an empty or negative size.
    std::size_t GetPixelCount() const;

    // --- Render device: every context is 1 and carries no state.
    RenderDevice3D* Get3D() override;
    bool CanFillPoly() override;
    HRenderContext CreateContext(Image* target, const HRenderContext& parent) override;
    void DeleteContext(const HRenderContext& context) override;
    void SetCurrentContext(const HRenderContext& context) override;
    HRenderContext GetCurrentContext() const override;
    void PushState() override;
    void PopState() override;
    // Clears to transparent black.
    void ClearRect(const TRect<int>& rect) override;
    // Always blends normally.
    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    // Draws nothing: CanFillPoly says so.
    void FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color, int drawMode,
                  int tx, int ty) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    void BltF(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* image, float x, float y, const TRect<int>& src, const TRect<int>& clip, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const GlivMatrix3& matrix, const TRect<int>& clip,
                   const Color& color, int drawMode, const TRect<int>& src, bool smooth) override;
    void BltTriangles(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float tx, float ty, bool smooth, const TRect<int>* clip) override;
    // Draws nothing into a memory image.
    void BltMirror(Image* image, int x, int y, const TRect<int>& src, const Color& color, int drawMode) override;
    // A mirrored stretch draws nothing into a memory image.
    void BltStretched(Image* image, const TRect<int>& dest, const TRect<int>& src, const TRect<int>& clip,
                      const Color& color, int drawMode, bool fast, bool mirror) override;

    // The destination box of a rotated blit, cut to clip; false when empty.
    static bool GetRotatedBounds(float x, float y, const TRect<int>& src, const TRect<int>& clip, double angle,
                                 float centerX, float centerY, TRect<double>& bounds);
    // Cuts dest to clip and src in proportion; false when no source is left.
    static bool ClipStretch(const TRect<int>& src, const TRect<int>& clip, const TRect<int>& dest,
                            TRect<int>& clippedDest, TRect<double>& clippedSrc);
    // As ClipStretch for a blit that mirrors left to right: the part cut off
    // on the right of dest comes off the left of src.
    static bool ClipStretchMirrored(const TRect<int>& src, const TRect<int>& clip, const TRect<int>& dest,
                                    TRect<int>& clippedDest, TRect<double>& clippedSrc);
    // Hands the source rectangle, centred on the origin and transformed, to the
    // triangle rasteriser as one quad. clip must lie inside the destination.
    static void SubmitMatrixQuad(MemoryImage* src, float x, float y, const GlivMatrix3& matrix,
                                 const TRect<int>& clip, const Color& color, int drawMode, const TRect<int>& srcRect,
                                 bool smooth, void* pixels, int pitch, int format);
    // Hands each triangle, moved by (tx, ty), to the triangle rasteriser. src
    // may be null (untextured); clip must lie inside the destination.
    static void SubmitTriangles(MemoryImage* src, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                                int drawMode, float tx, float ty, bool smooth, const TRect<int>& clip, void* pixels,
                                int pitch, int format);
    // The layout code this image offers the triangle rasteriser.
    int GetRasterFormat() const;

protected:
    void DrawLineNormal(double x1, double y1, double x2, double y2, const Color& color);
    void DrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    void NormalBlt(Image* image, int x, int y, const TRect<int>& src, const Color& color);
    void AdditiveBlt(Image* image, int x, int y, const TRect<int>& src, const Color& color);
    void StretchBltFast(Image* image, const TRect<int>& dest, const TRect<double>& src, const Color& color);
    void StretchBltSmooth(Image* image, const TRect<int>& dest, const TRect<double>& src);

private:
    void Register();
    void FreePalettized();
    NativeDisplay* GetDriverDisplay() const;
    void RebuildBitsFromNative(const NativeDisplay& display);
};

// Draws through the software triangle rasteriser with the image's pixels as
// the texture (null draws untextured), into the destination whose pixel (0, 0)
// is at destination and whose rows lie pitch bytes apart. The image's bits are
// committed first.
void DrawSoftwareTriangles(const SoftwarePolygonVertex* vertices, int count, MemoryImage* texture, const Color& colour,
                           int drawMode, const TRect<int>& clip, void* destination, int pitch, int pixelFormat,
                           bool smoothing, bool vertexColours);

} // namespace Gliv
