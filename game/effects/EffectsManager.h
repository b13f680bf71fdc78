#pragma once

// A widget that owns a set of effects: moves them once per tick by the rules
// of their type code, draws them in type order and deletes them when they are
// finished. With a board it also bends the screen with shock waves.

#include "foundation/Color.h"
#include "game/effects/Shockwave.h"
#include "graphics/SharedRenderTarget.h"
#include "widgets/Widget.h"

#include <list>
#include <map>

namespace Gliv {

class Effect;
class Graphics;
class IEffectsBoard;
class Image;

class EffectsManager : public Widget {
public:
    explicit EffectsManager(IEffectsBoard* board = nullptr);
    ~EffectsManager() override;
    EffectsManager(const EffectsManager&) = delete;
    EffectsManager& operator=(const EffectsManager&) = delete;

    void AddedToManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;

    // Not yet in any manager.
    Effect* AllocEffect(int type);
    // Takes ownership; the effect goes after every effect of its type.
    void AddEffect(Effect* effect);
    // Deletes every effect whatever its holders: they let go first.
    void Clear();
    // The live effect with that serial, or null once it is gone.
    Effect* FindEffect(unsigned serial);
    // Deletes the effects tagged with the piece id, held or not.
    void FreePieceEffects(int pieceId);

    Shockwave& AddShockwave(float x, float y, float amplitude);
    // Sparks, drips, steam, shards in the colour and, outside level
    // transitions, a short wave. Only for a manager that serves a board.
    void AddExplosion(float x, float y, Color color);
    // Null without 3D acceleration.
    Image* GetHeightImage();
    void CheckHeightImage();
    void ClearHeightImage();
    void DrawShockwaves(Graphics* g);

    IEffectsBoard* mBoard;
    std::multimap<int, Effect*> mEffectMap;
    std::list<Shockwave> mShockwaves;
    bool mIs3D = false;
    SharedRenderTarget mHeightImage;
    bool mHeightImageDirty = false;
    float mAlpha = 1;
    int mUpdateCnt = 0;

private:
    void UpdateEffect(Effect& effect);
    void DrawEffects(Graphics* g, bool overlay);
    void DrawEffect(Effect& effect, Graphics* g, float managerAlpha);
};

} // namespace Gliv
