#pragma once

// A tapered ray of light that spins about its origin: two textured triangles
// drawn additively, narrow at the near end and wide at the far end.

#include "foundation/CurvedVal.h"
#include "foundation/Rect.h"
#include "graphics/RenderDevice.h"

#include <vector>

namespace Gliv {

class Graphics;
class Image;

// A triangle cut by a box has at most seven corners, so five triangles; a
// ray's two make ten.
constexpr int kMostClippedTriangles = 10;

// The parts of the triangles inside the box, as triangles (out holds
// kMostClippedTriangles); their number.
int ClipStreamerTriangles(const GlivVertex2D (*triangles)[3], int count, const TRect<float>& box,
                          GlivVertex2D (*out)[3]);

class StreamerEffect {
public:
    StreamerEffect();

    // One update's turn: by the spin value, backwards when reversed.
    void Spin();
    // Six vertices (two triangles) in pixels, the near end nearRadius design
    // units from the origin.
    void GetQuad(GlivVertex2D* vertices, double nearRadius);
    // In the caller's translation; pushes no state. With a box (pixels, in
    // the same translation) only the part of the ray inside it is drawn.
    void Draw(Graphics* g, const TRect<float>* within = nullptr);
    // Every ray of the lists, each as Draw draws it; with the 3D device the
    // rays of one texture go to it in one call, their colours carried by
    // their vertices. Light added is the same sum in any order, so the
    // grouping leaves the picture as it was.
    static void DrawAll(Graphics* g, const std::vector<const std::vector<StreamerEffect*>*>& lists,
                        const TRect<float>* within = nullptr);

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

private:
    // The ray's triangles (out holds kMostClippedTriangles) and their number.
    int GetTriangles(Graphics* g, const TRect<float>* within, GlivVertex2D (*out)[3]);
    Color GetColor();
};

} // namespace Gliv
