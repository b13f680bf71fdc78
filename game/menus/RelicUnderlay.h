#pragma once

// The still layers under a relic: its shadow (the mask in black) and the
// relic tinted twice, and, when nothing is drawn between them and none of
// them is changing, the relic's own layers over them (its picture, its grey
// glows and its green glass). Drawn one over the other each frame they cost
// a pass over the relic's box each; laid together once into a picture of
// their own they cost one. The picture is made again whenever any layer's image,
// size, place or colour differs from what it was made from, and it keeps
// its pixels in memory, so a lost device gets it back from them.

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "game/menus/SeenRows.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv {

class Graphics;
class Image;
class MemoryImage;

class RelicUnderlay {
public:
    // An image placed by its top-left corner (pixels, against the relic
    // image's top-left) and drawn colourised by mColor in the normal mode,
    // or in the additive mode.
    struct Layer {
        Image* mImage = nullptr;
        int mWidth = 0;
        int mHeight = 0;
        int mX = 0;
        int mY = 0;
        Color mColor;
        bool mAdditive = false;

        bool operator==(const Layer& other) const;
    };

    RelicUnderlay();
    ~RelicUnderlay();
    RelicUnderlay(const RelicUnderlay&) = delete;
    RelicUnderlay& operator=(const RelicUnderlay&) = delete;

    // The layers bottom first, as one picture whose layer origin is at
    // (x, y) in the caller's translation. False, having drawn nothing, when
    // an image has no pixels to read, or when an additive layer is asked of
    // a drawing without the 3D device: the caller draws the layers itself.
    // ownIdentity as DrawParts takes it.
    bool Draw(Graphics* g, const std::vector<Layer>& layers, float x, float y, bool ownIdentity = false);
    // The picture now held (null before the first Draw), and how many times
    // it was made.
    const MemoryImage* GetPicture() const { return mPicture.get(); }
    int GetBuildCount() const { return mBuilds; }

    // Each layer over the ones before it, as the device's normal and
    // additive blends lay them over any background: the alpha that covers
    // the background as the layers together do, and the colour straight
    // (not premultiplied), or premultiplied when a layer is additive, whose
    // light needs no coverage (a texel with light and no coverage is given
    // the least, 1, so that dropping clear texels keeps it). The picture's
    // top-left is at (left, top) against the layers' origin; out holds
    // width x height pixels.
    static bool Composite(const std::vector<Layer>& layers, int left, int top, int width, int height,
                          std::uint32_t* out);
    static bool AnyAdditive(const std::vector<Layer>& layers);

    // The rectangles of a width x height picture that hold every texel whose
    // alpha is above alphaAbove, with margin texels round each: in each row
    // of kPartRows texels, the runs of columns such texels reach. Drawn
    // alone, with the test that drops texels at or below alphaAbove, they lay
    // what the whole picture lays, filtered or not, at any placement the
    // margin covers (one texel for linear filtering); the rest of the
    // picture's box, the see-through corners round a relic, is not filled.
    static std::vector<TRect<int>> SeenParts(const std::uint32_t* bits, int width, int height, int alphaAbove,
                                             int margin);
    // The same of a picture's rows already scanned.
    static std::vector<TRect<int>> SeenParts(const SeenRows& rows, int margin);
    // The parts of the image laid where Utils::DrawImageF (no alignment)
    // would lay the whole image with its corner at (x, y). ownIdentity: the
    // device transform on top is an identity the caller pushed over the
    // stack; parts at whole pixels are laid without it, as plain copies
    // where it was alone, rather than filtered.
    static void DrawParts(Graphics* g, Image* image, float x, float y, const std::vector<TRect<int>>& parts,
                          bool ownIdentity = false);
    // The picture laid whole until it is made again (as before any part of
    // it was known).
    void ForgetParts() { mParts.clear(); }
    // Nothing held: the next Draw makes the picture again.
    void Drop();
    const std::vector<TRect<int>>& GetParts() const { return mParts; }

    static constexpr int kPartRows = 16;

private:
    std::unique_ptr<MemoryImage> mPicture;
    std::vector<Layer> mLayers;
    // The picture's parts that hold its seen texels; empty: laid whole.
    std::vector<TRect<int>> mParts;
    int mLeft = 0;
    int mTop = 0;
    int mBuilds = 0;
};

} // namespace Gliv
