#pragma once

// What an effects layer asks of the board it serves. The board implements it;
// layers of menus and dialogs have no board.

namespace Gliv {

class EffectsManager;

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
};

} // namespace Gliv
