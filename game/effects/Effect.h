#pragma once

// A short-lived visual object: a spark, shard, puff, light, flying gem,
// particle system or animation. Its manager moves it once per tick by the
// rules of its type code, draws it and deletes it when it is finished.

#include "foundation/Color.h"
#include "foundation/CurvedVal.h"

namespace Gliv {

class EffectsManager;
class Graphics;
class IEffectsBoard;
class Image;

enum EffectFlag {
    EFFECT_FLAG_BOUNCE_SCALE = 1,
    EFFECT_FLAG_BOUNCE_ALPHA = 2,
    EFFECT_FLAG_DELAY = 4,
    EFFECT_FLAG_UNBIND = 8,
};

class Effect {
public:
    explicit Effect(int type);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    virtual void Update();
    virtual void Draw(Graphics* g);
    // For an effect riding on a gem: moves it to the gem's centre (carried
    // along by the game-over slide) and gives the board that knows the gem;
    // null, with mPieceId cleared, once the gem is gone.
    IEffectsBoard* FollowPiece();

    int mType;
    bool mOverlay = false;
    float mX = 0;
    float mY = 0;
    float mZ = 0;
    float mDX = 0;
    float mDY = 0;
    float mDZ = 0;
    int mPieceId = -1;
    float mDXScale = 1;
    float mDYScale = 1;
    float mDZScale = 1;
    float mGravity = 0;
    int mFrame = 0;
    float mDelay = 0;
    float mFriction = 0;
    float mAlpha = 1;
    float mDAlpha = -0.01f;
    float mMaxAlpha = 1;
    float mScale = 1;
    float mDScale = 0;
    float mLightRadius = 0;
    float mLightIntensity = 0;
    float mMinScale = 0;
    float mMaxScale = 10000;
    Color mColor{255, 255, 255, 255};
    Color mColor2{0, 0, 0, 255};
    float mAngle = 0;
    float mDAngle = 0;
    CurvedVal mCurve1;
    CurvedVal mCurve2;
    Image* mImage = nullptr;
    bool mDoubleUpdate = false;
    int mStepInterval = 1;
    bool mCycleHue = false;
    int mHue = 0;
    bool mAdditive = false;
    float mValue[4] = {};
    // Fixed per effect and drawn at random: picks the shard's cel column.
    unsigned mShardSeed = 0;
    int mLightPieceId = -1;
    int mFlags = 0;
    bool mDeleteMe = false;
    int mRefCount = 0;
    EffectsManager* mFXManager = nullptr;
    bool mOwnsImage = false;
    // Unique for the life of the program: a holder that must survive its
    // manager being cleared keeps this and asks the manager for the effect.
    const unsigned mSerial;
};

} // namespace Gliv
