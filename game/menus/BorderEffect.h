#pragma once

// A textured band that runs round a relic's outline, between edge A (texture
// v = 1) and edge B (v = 0), with a particle effect spawned along edge A. The
// band can swell (spread), move edge A (shift), wave and scroll; its texture
// repeats a whole number of times round the closed loop. A band that stands
// still (as a ghost relic's upper one does) is drawn once into a kept
// picture and laid from it in one draw, where its hundreds of thin triangles
// cost the renderer far more than their area.

#include "foundation/CurvedVal.h"
#include "game/dialogs/KeptPicture.h"
#include "graphics/RenderDevice.h"

#include <array>
#include <vector>

namespace Gliv {

class Graphics;
class Image;
class PIEffect;

using BandTriangle = std::array<GlivVertex2D, 3>;

class BorderEffect {
public:
    // Two tracks of count (x, y) pairs in design units; nothing is read when
    // count is not positive.
    BorderEffect(const float* edgeA, const float* edgeB, int count);
    // The particle effect belongs to the application and is left alone.
    ~BorderEffect();
    BorderEffect(const BorderEffect&) = delete;
    BorderEffect& operator=(const BorderEffect&) = delete;

    // Once, right after construction: resets the effect, scales it to the art
    // height and spreads its emitters along edge A.
    void SetEffect(PIEffect* effect);
    // Every emitter of the effect gets one shape point per point of edge A.
    void SetEmitterPoints();
    void Update();
    // With wholePixels (the caller's translation lands on whole pixels), a
    // band kept by KeepStillBand and unchanged since is laid from its
    // picture.
    void Draw(Graphics* g, bool wholePixels = false);
    void DrawParticles(Graphics* g);

    // Edge B from its base, spread by t (and the wave, while it runs).
    void Morph(double t);
    // Edge A moved relative to its base; at s = 1 it lies on its base.
    void Shift(double s);
    // tiles = loop length / texture width; repeats = tiles rounded half up
    // (at least 1); tileLength = loop length / repeats; scrollOffset = scroll
    // value x tileLength. A texture without width gives 0 repeats.
    void GetTiling(double* tiles, double* repeats, double* tileLength, double* scrollOffset);

    static bool CompareSortKey(const BorderEffect* a, const BorderEffect* b);

    // Edges A and B brought to their curves' shift and spread, as a draw
    // brings them.
    void Settle();
    // Nothing of the band moves from one update to the next: no curve runs,
    // no delay is left, and it is drawn opaque.
    bool IsStill();
    // The band's triangles in pixels against the border's origin, its
    // texture laid along them.
    std::vector<BandTriangle> BandTriangles();
    // A still band drawn into mKeptBand when it is not held there already;
    // any other band's picture dropped. Not from inside a frame's drawing.
    void KeepStillBand();

    std::vector<float> mSegLengths;
    double mTotalLength = 0.0;
    int mX = 0;
    int mY = 0;
    int mParticleOffsetX = 0;
    int mParticleOffsetY = 0;
    PIEffect* mParticles = nullptr;
    Image* mTexture = nullptr;
    int mSortKey = 0;
    bool mParticlesOnTop = false;
    CurvedVal mScrollCurve;
    CurvedVal mWaveCurve;
    CurvedVal mWaveAmpCurve;
    CurvedVal mSpreadCurve;
    CurvedVal mShiftCurve;
    CurvedVal mAlphaCurve;
    std::vector<float> mEdgeA;
    std::vector<float> mBaseEdgeA;
    std::vector<float> mEdgeB;
    std::vector<float> mBaseEdgeB;
    int mCount = 0;
    int mDelay = 0;
    bool mCounted = false;
    double mLastSpread = 1.0;
    double mLastShift = 1.0;
    // The still band's picture, its top-left corner at (mKeptLeft, mKeptTop)
    // against the border's origin, and the triangles and filtering it was
    // drawn from: laid only while the band's are the same.
    KeptPicture mKeptBand;
    // The rectangles of the picture that hold the band, laid alone: the
    // runs of columns its triangles reach in each row of kKeptCell pixels.
    std::vector<TRect<int>> mKeptParts;
    std::vector<BandTriangle> mKeptFrom;
    // The kept picture is of the band as it stands: set when it is kept or
    // found the same, cleared whenever an edge moves or the band stops
    // standing still, so that a band standing still builds and compares its
    // triangles neither to keep nor to lay its picture. With it, the inputs
    // of the triangles besides the edges: the texture, its width, the scroll
    // and the art height.
    bool mKeptCurrent = false;
    Image* mKeptTexture = nullptr;
    int mKeptTextureWidth = 0;
    double mKeptScroll = 0.0;
    int mKeptArtHeight = 0;
    // How many times the band's triangles were built.
    int mBandBuilds = 0;
    bool mKeptSmooth = false;
    int mKeptLeft = 0;
    int mKeptTop = 0;
    // The filtering the band was last drawn with.
    bool mSmooth = true;
    // The height of the rows the laid parts are made of, pixels.
    static constexpr int kKeptCell = 16;

private:
    void TakeBaseEdges();
    // The kept picture is of the band as it stands now, in this filtering.
    bool KeptIsCurrent();
    void NoteKeptInputs();
    void DrawBand(Graphics* g, bool wholePixels);
};

} // namespace Gliv
