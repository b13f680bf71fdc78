#pragma once

// What an effects layer asks of the board it serves. The board implements it;
// layers of menus and dialogs have no board.

#include <vector>

namespace Gliv {

class Background;
class Effect;
class EffectsManager;
class Graphics;
class Widget;

// A screen area the board's heat shimmer bends, in pixels.
struct EffectsDistortionQuad {
    float mLeft = 0;
    float mTop = 0;
    float mRight = 0;
    float mBottom = 0;
};

// A live time gem as its crackle sees it. Positions are design units: the
// screen centre, and the top-left corner on the board.
struct EffectsTimeGem {
    float mCenterX = 0;
    float mCenterY = 0;
    int mColor = -1;
    int mSeconds = 0;
    float mRotPct = 0;
    float mScale = 1;
    bool mIsTimeGem = false;
    // A hypercube storm of the gem's colour runs: the crackle goes over it.
    bool mUnderStorm = false;
};

class IEffectsBoard {
public:
    virtual ~IEffectsBoard() = default;
    // The board's pause fade: 1 when fully paused.
    virtual float GetEffectsPauseFade() = 0;
    // Screen position (design units, top-left corner) and draw alpha of a
    // live piece; false when the board knows no such piece.
    virtual bool GetEffectsPiece(int pieceId, float& screenX, float& screenY, float& alpha) = 0;
    // True when the game is over and the board has slid off the screen.
    virtual bool IsGameOverSlideDone() = 0;
    // Horizontal slide of the interface, added to the post-effects layer.
    virtual float GetHudSlideOffset() = 0;
    virtual EffectsManager* GetPostEffectsManager() = 0;
    // True while a level transition runs (explosions then make no wave).
    virtual bool IsLevelTransitionRunning() = 0;
    // What a level transition asks: the board's step of the level change
    // (codes 0 to 5), the new deal for the next level, and the board's
    // background. A board without levels ignores the steps.
    virtual void EffectsHyperspaceEvent(int) {}
    virtual void EffectsScrambleForNextLevel() {}
    virtual Background* GetEffectsBackground() { return nullptr; }
    // True once the board is leaving the screen for good; no distortion then.
    virtual bool IsBoardExiting() = 0;
    // The board's shimmer areas, drawn when no shock wave runs.
    virtual void GetEffectsDistortionQuads(std::vector<EffectsDistortionQuad>& quads) = 0;
    // What score popups and gem-following effects ask. The board's own
    // score multiplier count (the "x%d" badge) and the mode's point
    // multiplier: a popup's weighted sum and shown points use both.
    virtual int GetEffectsScoreMultiplier() = 0;
    virtual float GetEffectsPointMultiplier() = 0;
    // The alpha the gems are drawn with (popups fade with them) and the
    // board's own fade.
    virtual float GetEffectsPieceAlpha() = 0;
    virtual float GetEffectsBoardAlpha() = 0;
    // How far the game-over slide has gone, 0 to 1; at 1 the board lies
    // 1260 design units to the right.
    virtual float GetEffectsGameOverSlide() = 0;
    // Gem colour (0-6, -1 for none) and overlay amount of a live piece;
    // false when the board knows no such piece.
    virtual bool GetEffectsPieceLook(int pieceId, int& color, float& overlayAmount) = 0;
    // What the 3D level transition asks besides: the kind of flight (1 for
    // Zen), the id of the piece in a cell (-1 for none), setting a piece's own
    // opacity, binding an effect to a piece and listing the effects bound to
    // it, drawing a piece scaled about its centre at full opacity, the layer
    // drawn under the gems, and the board's widget, which gets the focus back.
    virtual int GetEffectsHyperspaceType() { return 0; }
    virtual int GetEffectsCellPieceId(int, int) { return -1; }
    virtual void SetEffectsPieceOwnAlpha(int, float) {}
    virtual void BindEffectsPieceEffect(int, Effect*) {}
    virtual void GetEffectsBoundEffects(int, std::vector<Effect*>&) {}
    virtual void DrawEffectsPiece(Graphics*, int, float) {}
    virtual EffectsManager* GetPreEffectsManager() { return nullptr; }
    virtual Widget* GetEffectsBoardWidget() { return nullptr; }
    // What a time gem's crackle asks: the gem's state, the gem under a point
    // (design units on the screen; -1 for none), its outline, the board's
    // clock. A board without time gems keeps
    // the defaults.
    virtual bool GetEffectsTimeGem(int, EffectsTimeGem&) { return false; }
    virtual int GetEffectsPieceIdAt(int, int) { return -1; }
    virtual float GetEffectsGemOutlineRadius(float, int, int) { return 0; }
    virtual int GetEffectsTicksLeft() { return -1; }
    virtual int GetEffectsGameTicks() { return 0; }
    // The level bar's shown fill (0..1) and the board's update count, for
    // the bolt that strikes the bar.
    virtual float GetEffectsLevelBarPct() { return 0; }
    virtual int GetEffectsUpdateCount() { return 0; }
};

} // namespace Gliv
