#pragma once

// A board stand-in for effects layers: it knows the pieces a test lays out
// and answers the pause fade, slide and transition questions as set.

#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/IEffectsBoard.h"

#include <map>
#include <string>
#include <vector>

namespace Gliv::Testing {

struct FakePiece {
    float mX = 0;
    float mY = 0;
    float mAlpha = 1;
};

class FakeEffectsBoard : public IEffectsBoard {
public:
    float GetEffectsPauseFade() override { return mPauseFade; }
    bool GetEffectsPiece(int pieceId, float& screenX, float& screenY, float& alpha) override {
        auto it = mPieces.find(pieceId);
        if (it == mPieces.end())
            return false;
        screenX = it->second.mX;
        screenY = it->second.mY;
        alpha = it->second.mAlpha;
        return true;
    }
    bool IsGameOverSlideDone() override { return mSlideDone; }
    float GetHudSlideOffset() override { return mHudSlide; }
    EffectsManager* GetPostEffectsManager() override { return mPost; }
    bool IsLevelTransitionRunning() override { return mTransition; }
    bool IsBoardExiting() override { return false; }
    void GetEffectsDistortionQuads(std::vector<EffectsDistortionQuad>& quads) override { quads.clear(); }
    int GetEffectsScoreMultiplier() override { return 1; }
    float GetEffectsPointMultiplier() override { return 1; }
    float GetEffectsPieceAlpha() override { return 1; }
    float GetEffectsBoardAlpha() override { return 1; }
    float GetEffectsGameOverSlide() override { return 0; }
    bool GetEffectsPieceLook(int, int&, float&) override { return false; }

    std::map<int, FakePiece> mPieces;
    float mPauseFade = 0;
    bool mSlideDone = false;
    float mHudSlide = 0;
    EffectsManager* mPost = nullptr;
    bool mTransition = false;
};

// An effect that writes its name to a log when it is updated, drawn or
// deleted; the position and manager alpha it was drawn with are kept.
class LoggingEffect : public Effect {
public:
    LoggingEffect(int type, std::string name, std::vector<std::string>* log)
        : Effect(type), mName(std::move(name)), mLog(log) {}
    ~LoggingEffect() override { mLog->push_back("delete " + mName); }
    void Update() override {
        Effect::Update();
        mLog->push_back("update " + mName);
    }
    void Draw(Graphics*) override {
        mLog->push_back("draw " + mName);
        mDrawnX = mX;
        mDrawnY = mY;
        mDrawnManagerAlpha = mFXManager->mAlpha;
    }

    std::string mName;
    std::vector<std::string>* mLog;
    float mDrawnX = -1;
    float mDrawnY = -1;
    float mDrawnManagerAlpha = -1;
};

} // namespace Gliv::Testing
