#pragma once

// An effect that plays its own copy of an animation at its place, or on a
// gem it follows, until the animation has run out.

#include "game/effects/Effect.h"

#include <string>

namespace Gliv {

class QuilAnim;

class QuilAnimEffect : public Effect {
public:
    // Without an animation (resources not loaded) the effect shows nothing
    // and is finished at its first update.
    explicit QuilAnimEffect(QuilAnim* anim);
    ~QuilAnimEffect() override;

    void Update() override;
    void Draw(Graphics* g) override;
    // From frame 0, or from a frame label.
    virtual void Play();
    virtual void Play(const std::string& label);

    QuilAnim* mQuilAnim = nullptr;
    // The animation advances twice per tick.
    bool mDoubleSpeed = true;
};

} // namespace Gliv
