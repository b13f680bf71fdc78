#pragma once

// One line of large text that pops up over the board, holds for two seconds
// and pops away: the notices of timed quests (time bonus, penalty) and the
// digging mode. The text is rendered once into an image on its first counted
// update, so the font is not used per frame.

#include "game/effects/Effect.h"

#include <string>

namespace Gliv {

class Font;

class TextNotifyEffect : public Effect {
public:
    // Updates a notice lives by default, and the updates its pop-out takes.
    static constexpr int kDefaultLifetime = 200;
    static constexpr int kPopOutTicks = 20;

    TextNotifyEffect();

    void Update() override;
    void Draw(Graphics* g) override;

    // The scale a notice is drawn at after ticks counted updates of its
    // lifetime; false while it is drawn at its own size.
    static bool ScaleAt(int ticks, int lifetime, float* scale);

    std::wstring mText;
    // Updates counted since the delay ran out.
    int mTicks = 0;
    int mLifetime = kDefaultLifetime;
    // Not owned; the huge font unless the maker picks another.
    Font* mFont = nullptr;
    // The rendered text lives in the effect's own image (mImage, owned),
    // null until the first counted update.

private:
    void RenderText();
};

} // namespace Gliv
