#pragma once

// A tapered ray of light that spins about its origin: two textured triangles
// drawn additively, narrow at the near end and wide at the far end.

#include "foundation/CurvedVal.h"
#include "foundation/Rect.h"
#include "game/menus/SeenRows.h"
#include "graphics/RenderDevice.h"

#include <vector>

namespace Gliv {

class Graphics;
class Image;

// The points x, y with mNx * x + mNy * y <= mLimit.
struct StreamerHalfPlane {
    float mNx = 0.0f;
    float mNy = 0.0f;
    float mLimit = 0.0f;
};

// The most half-planes a ray is cut by, besides the four round its seen
// texels.
constexpr int kMostClipPlanes = 20;
constexpr int kTexelPlanes = 4;
// A triangle cut by n half-planes has at most 3 + n corners, so 1 + n
// triangles; a ray's two make twice that.
constexpr int kMostClippedTriangles = 2 * (1 + kTexelPlanes + kMostClipPlanes);

// The texture coordinates (u, v from 0 to 1 across the image) outside which
// a linearly filtered sample of the image reads only clear texels: the box of
// its seen texels, a texel further out each way, and reaching the far edge
// where a texel on the near edge is seen (a repeating texture reads round).
// The whole square when the pixels cannot be read or none is seen.
TRect<float> SeenTexelCoords(Image* image);
// The parts of the triangles whose texture coordinates lie in the box
// texels and whose places lie inside every half-plane (at most
// kMostClipPlanes of them), as triangles (out holds kMostClippedTriangles
// when count is 2); their number.
int ClipStreamerRay(const GlivVertex2D (*triangles)[3], int count, const TRect<float>& texels,
                    const StreamerHalfPlane* planes, int planeCount, GlivVertex2D (*out)[3]);

// A box as the four half-planes it is the inside of.
std::vector<StreamerHalfPlane> BoxHalfPlanes(const TRect<float>& box);

// The parts of the triangles inside every half-plane (at most
// kMostClipPlanes of them), as triangles (out holds kMostClippedTriangles
// when count is 2); their number.
int ClipStreamerTriangles(const GlivVertex2D (*triangles)[3], int count, const StreamerHalfPlane* planes,
                          int planeCount, GlivVertex2D (*out)[3]);
int ClipStreamerTriangles(const GlivVertex2D (*triangles)[3], int count, const TRect<float>& box,
                          GlivVertex2D (*out)[3]);

// A convex region round every texel of the image that is not wholly clear,
// its pixels placed with the image's top-left corner at the origin: the
// half-planes facing every sixteenth of a turn, each through the farthest
// texel corner that way, pushed out by margin pixels. Empty when the image's
// pixels cannot be read or none is seen.
std::vector<StreamerHalfPlane> SeenTexelRegion(Image* image, float margin);
// The same of an image's rows already scanned (SeenRows above alpha 0).
std::vector<StreamerHalfPlane> SeenTexelRegion(const SeenRows& rows, float margin);
// The half-planes moved by dx, dy.
void MoveHalfPlanes(std::vector<StreamerHalfPlane>& planes, float dx, float dy);

class StreamerEffect {
public:
    StreamerEffect();

    // One update's turn: by the spin value, backwards when reversed.
    void Spin();
    // Six vertices (two triangles) in pixels, the near end nearRadius design
    // units from the origin.
    void GetQuad(GlivVertex2D* vertices, double nearRadius);
    // In the caller's translation; pushes no state. With half-planes (pixels,
    // in the same translation) only the part of the ray inside them all is
    // drawn.
    void Draw(Graphics* g, const std::vector<StreamerHalfPlane>* within = nullptr);
    // Every ray of the lists, each as Draw draws it; with the 3D device the
    // rays of one texture go to it in one call, their colours carried by
    // their vertices. Light added is the same sum in any order, so the
    // grouping leaves the picture as it was.
    static void DrawAll(Graphics* g, const std::vector<const std::vector<StreamerEffect*>*>& lists,
                        const std::vector<StreamerHalfPlane>* within = nullptr);

    int mX = 0;
    int mY = 0;
    CurvedVal mSpinCurve;
    CurvedVal mLengthCurve;
    CurvedVal mAlphaCurve;
    CurvedVal mAngleOffsetCurve;
    double mAngle = 0.0;
    double mLengthScale = 1.0;
    double mInnerRadius = 0.0;
    double mInnerWidth = 100.0;
    double mOuterWidth = 1000.0;
    bool mReversed = false;
    // Packed 0xAARRGGBB; a top byte of 0 is opaque.
    int mColor = -1;
    int mColor2 = -1;
    double mColorMix = 0.0;
    Image* mImage = nullptr;
    // SeenTexelCoords of mSeenOf, the image they were found for: the 3D
    // device's rays are cut to them.
    TRect<float> mSeenCoords = TRect<float>(0.0f, 0.0f, 1.0f, 1.0f);
    Image* mSeenOf = nullptr;

private:
    // The ray's triangles (out holds kMostClippedTriangles) and their number.
    int GetTriangles(Graphics* g, const std::vector<StreamerHalfPlane>* within, GlivVertex2D (*out)[3]);
    Color GetColor();
};

} // namespace Gliv
