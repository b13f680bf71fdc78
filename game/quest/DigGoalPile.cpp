// The treasure pile beside the mine: where a flying unit lands and how it is
// painted in, and the floating values of dug treasure.

#include "game/app/Utils.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigGoalSupport.h"
#include "game/quest/QuestBoard.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Gliv {

using namespace DigSupport;

namespace {

// How far in from each side the pile's rows start as the pile grows.
const char* const kPileWidthCurve = "b+0,1,0.01,1,####      6#'uU=#### ^~fe+ q~R3E";
constexpr int kRowHeight = 9;
constexpr int kSlotGap = 15;

} // namespace

void DigGoal::StampOnPile(double x, double y, double angle, Image* image, Image* smallImage, double scale) {
    if (!IsSecretSetting() || mTreasurePile == nullptr || image == nullptr)
        return;
    Graphics g(mTreasurePile);
    const double ratio =
        image == smallImage || smallImage == nullptr || image->GetWidth() == 0
            ? 1.0
            : static_cast<double>(smallImage->GetWidth()) / image->GetWidth();
    const float art = static_cast<float>(ArtHeight());
    const float s = static_cast<float>(ratio * scale);
    Utils::DrawImageRotated(&g, image, static_cast<float>((x - mPileX) * art / 1200),
                            static_cast<float>((y - mPileY) * art / 1200), angle, s, s);
}

TPoint<int> DigGoal::GetPileLandingPoint(int width, int height, bool artifact) {
    // A pile with no room has nowhere to make slots: everything lands in its
    // corner.
    if (mPileWidth <= 0 || mPileHeight <= 0)
        return TPoint<int>(mPileX, mPileY + (artifact ? 30 : 0));
    // Each full turn of the pile's height makes the level wrap to 0, where
    // the curve leaves room again, so this ends.
    for (int attempts = 0; mPileSlots.empty() && attempts < 1000; ++attempts) {
        CurvedVal fill(kPileWidthCurve);
        const double c = fill.GetOutValue(static_cast<double>(mPileLevel) / mPileHeight);
        if (c < 1) {
            int x = static_cast<int>(mPileWidth * c * 0.5);
            double limit = 0;
            do {
                x += DealRand(10);
                limit = mPileWidth * (1 - c / 2);
                if (x < limit)
                    mPileSlots.push_back(x);
                x += kSlotGap;
            } while (x < limit);
            for (int i = 1; i < static_cast<int>(mPileSlots.size()); ++i)
                std::swap(mPileSlots[static_cast<size_t>(i)], mPileSlots[static_cast<size_t>(DealRand(i + 1))]);
        }
        if (!mPileFirstRow) {
            mPileLevel += kRowHeight;
            if (mPileLevel > mPileHeight - 10)
                mPileLevel = 0;
        }
        mPileFirstRow = false;
    }
    if (mPileSlots.empty())
        return TPoint<int>(mPileX, mPileY + (artifact ? 30 : 0));
    int slot = mPileSlots.back();
    mPileSlots.pop_back();
    const int jitter = DealRand(10);
    const int size = std::max(width, height);
    if (slot > mPileWidth / 2)
        slot = std::min(slot, mPileWidth - size / 2);
    else
        slot = std::max(slot, size / 2);
    const int y = std::min(mPileHeight - size / 2, mPileHeight - mPileLevel - jitter);
    return TPoint<int>(slot + mPileX, y + mPileY + (artifact ? 30 : 0));
}

void DigGoal::DrawCountPopups(Graphics* g) {
    if (mPointsEffects == nullptr)
        return;
    const float alpha = mQuestBoard->GetBoardAlpha();
    if (alpha <= 0)
        return;
    if (alpha >= 1) {
        mPointsEffects->Draw(g);
        return;
    }
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
    g->SetColorizeImages(true);
    g->PushColorMult();
    mPointsEffects->Draw(g);
    g->PopColorMult();
    g->SetColorizeImages(false);
}

} // namespace Gliv
