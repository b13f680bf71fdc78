#pragma once

// The 3D level transition: the finished level's gems lift off as models, the
// camera dives into a textured tube while the old background zooms away and
// the board shatters, and the gems fly prerecorded paths to land one by one
// on the next level's board. Phases 0 to 9; the board is told its steps
// (codes 0 to 5) on entering phases 1, 3, 6, 7, 8 and 9.

#include "foundation/CurvedVal.h"
#include "foundation/GlivCoords3.h"
#include "game/effects/Hyperspace.h"
#include "graphics/Graphics3D.h"
#include "graphics/SharedImage.h"

#include <vector>

namespace Gliv {

class GlivMatrix4;
class HyperspaceAnimData;
class IEffectsBoard;
class QuilAnim;

class HyperspaceUltra : public Hyperspace {
public:
    // One gem in flight, standing for the piece of its cell.
    struct GemInfo {
        // Placement this update; the scale includes the colour's factor.
        GlivCoords3 mCoords;
        // Normalised device coordinates: x and y in -1..1, z in 0..1 in
        // front of the far plane.
        float mScreenX = 0;
        float mScreenY = 0;
        float mScreenZ = 0;
        // Scale of the effects riding on the gem.
        float mSize = 3;
        int mPieceId = -1;
        float mDistance = 0;
        // The animation frame at which the gem lands.
        int mStartFrame = 0;
        bool mActive = false;
    };

    enum Phase {
        Phase_None = -1,
        Phase_Reset = 0,
        Phase_Launch,
        Phase_GemsIn,
        Phase_TubeEntry,
        Phase_Tube,
        Phase_Shatter,
        Phase_Flight,
        Phase_Landing,
        Phase_Landed,
        Phase_Done,
    };

    // The animation is the application's record of the kind the board asks
    // for; anim may be given directly (tests, tools), else it is taken from
    // the application. The board must be full.
    explicit HyperspaceUltra(IEffectsBoard* board, HyperspaceAnimData* anim = nullptr);
    // True when the application can fly this board's kind of transition: a
    // 3D device with pixel shaders, the models and the animations loaded.
    static bool CanRun(IEffectsBoard* board);
    ~HyperspaceUltra() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawBackground(Graphics* g) override;
    // In the flight, the tube.
    bool DrawOccluder(Graphics* g) override;
    // The tube was drawn first this frame and the camera looks down it from
    // inside.
    bool HidesBoard() const override;
    // Keys go nowhere while the transition holds the focus.
    void KeyDown(KeyCode) override {}
    float GetPieceAlpha() override;
    bool IsUsing3DTransition() override { return true; }
    void SetBGImage(SharedImageRef image) override;

    // Projection entries of the camera for a screen of the given shape, and
    // the view matrix of its placement (z scale negated).
    static void ComputeProjection(Graphics3D::PerspectiveCamera& camera, float aspect, float farPlane);
    void GetViewMatrix(GlivMatrix4* view) const;
    int GetFrame() const;
    // Every ray of the view runs on down the tube, from a point far enough
    // inside it that the near plane cuts none of the tube away in front.
    bool IsCameraInsideTube() const;

    int mTicks = 0;
    int mTubeTicks = 0;
    int mPhaseStart = 0;
    int mPhase = Phase_None;
    GemInfo mGems[8][8];
    GlivCoords3 mBoardCoords;
    IEffectsBoard* mBoard;
    // Active gems of this update, far to near.
    std::vector<GemInfo*> mGemList;
    Graphics3D::PerspectiveCamera mCamera;
    GlivCoords3 mCameraCoords;
    CurvedVal mBGZoomCurve;
    SharedImageRef mBGImage;
    // Owned by the application (or the caller that gave it).
    HyperspaceAnimData* mAnim;
    CurvedVal mCamSlideCurve;
    CurvedVal mTubeAlphaCurveA;
    CurvedVal mShatterScaleCurve;
    CurvedVal mTubeAlphaCurveB;
    CurvedVal mFadeCurve;
    CurvedVal mPieceAlphaCurve;
    float mGemFade = 1;
    int mLandSoundCount = 0;
    int mLastLandSoundTick = 0;
    // The board's shattering picture; owned, null without resources.
    QuilAnim* mShatter = nullptr;
    // The tube was drawn before the board this frame; the flight's own
    // drawing takes it.
    bool mTubeDrawnFirst = false;

private:
    void SetPhase(int phase);
    void RunPhaseChanges();
    void UpdateCamera();
    void UpdateGems();
    void LandGem(GemInfo& gem);
    void SetTubeTextures(int warpImage, int hyperspaceImage);
    bool IsZen() const;
    int FrameCount() const;
    float ScreenAspect() const;

    void DrawGemPass(Graphics* g);
    void DrawGem(Graphics* g, const GemInfo& gem, int color);
    void DrawAttachedEffects(Graphics* g, const GemInfo& gem, bool postPass);
    void DrawBoardPass(Graphics* g);
    void DrawTubePass(Graphics* g);
    void DrawTubeCapPass(Graphics* g);
    void DrawEntryFade(Graphics* g);
    void DrawShatter(Graphics* g);
    void SetCameraTransforms(Graphics3D* g3d) const;
};

} // namespace Gliv
