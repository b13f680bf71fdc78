#pragma once

// The crackle of a Lightning time gem: bolts crawl around the gem's outline
// (more and livelier the more seconds it carries), some arc over to a
// neighbour, sparks leak from it, small lights flicker on the gems around and
// the seconds are shown on the gem. It follows its gem and ends with it; once
// a holder takes it over (no gem any more) it keeps its last look.

#include "game/effects/Effect.h"

#include <vector>

namespace Gliv {

class IEffectsBoard;

struct ElectroBolt {
    static constexpr int kMaxPoints = 8;
    float mStartAngle = 0;
    float mStartSpeed = 0;
    float mEndAngle = 0;
    float mEndSpeed = 0;
    bool mWide = false;
    bool mToNeighbour = false;
    int mNeighbourId = -1;
    float mOffsets[kMaxPoints] = {};
    float mOffsetSpeeds[kMaxPoints] = {};
    int mNumPoints = 0;
};

class TimeBonusEffect : public Effect {
public:
    TimeBonusEffect(int pieceId, int gemColor, int bonus);

    void Update() override;
    void Draw(Graphics* g) override;

    // The bolt caps and chances of a bonus, exposed for their tests.
    static int BoltCap(int bonus);
    static int SparkLevel(int bonus);
    static float ExtraBoltChance(int bonus, bool accelerated);
    // The cel of the number strip a bonus shows.
    static int NumberCel(int bonus) { return bonus / 5 - 1; }

    std::vector<ElectroBolt> mBolts;
    int mGemColor;
    int mBonus;
    CurvedVal mExpand;
    CurvedVal mRadiusScale;

private:
    IEffectsBoard* Board() const;
    float Outline(float angle) const;
    void MakeSpark();
    void MakeBolt(bool accelerated);
    // False when the bolt dies in this step.
    bool StepBolt(ElectroBolt& bolt);
    void MakeLight();
    void DrawBolt(Graphics* g, const ElectroBolt& bolt, float alpha);

    int mSpinFrame = 0;
    bool mHasGem = false;
};

} // namespace Gliv
