/*
 * Draws a popup amount whose opacity, size and height each follow a curve. The constructor sets
 * the curves, and Draw samples them anew on each call and places the text from GetText.
 */
#include "game/quest/PointsEffect.h"

#include "foundation/MemoryCursor.h"
#include "game/app/Utils.h"
#include "game/quest/DigGoalSupport.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"

namespace Gliv {

using namespace DigSupport;

PointsEffect::PointsEffect(int amount, int pieceId, bool goldLabel)
    : Effect(1), mGoldLabel(goldLabel), mAmount(amount), mPieceId(pieceId) {
    mCurve1.SetCurve("b;0,1,0.01,1,#### *~###      L~###  M####");
    mCurve2.SetCurve("b;0,1,0,1,~###q~###        =~###q####");
    mRiseCurve.SetCurve("b3-100,0,0.01,1,~         ~#");
}

PointsEffect::~PointsEffect() = default;

std::wstring PointsEffect::GetText() const {
    const std::wstring amount = GroupDigits(mAmount);
    return mGoldLabel ? L"+" + amount + L" GOLD" : L"+$" + amount;
}

void PointsEffect::Draw(Graphics* g) {
    const float art = static_cast<float>(ArtHeight());
    g->PushState();
    const float scale = static_cast<float>(mCurve2.GetOutValue());
    // Scales about the popup's own point, so it grows in place. Positions are in units of 1200 to
    // the art height: at a height of 600, an mX of 400 lands on pixel 200.
    g->SetScale(scale, scale, art * mX / 1200.0f, art * mY / 1200.0f);
    Font* font = GetFontById(GetResourceIdByName("FONT_DIG_POINTS"));
    auto* layered = dynamic_cast<ImageFont*>(font);
    g->SetFont(font);
    if (layered != nullptr) {
        layered->PushLayerColor("MAIN", Color(0xFE, 0xA0, 0x55, 255));
        layered->PushLayerColor("OUTLINE", Color(0, 0, 0, 255));
        layered->PushLayerColor("GLOW", Color(0, 0, 0, 255));
    }
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(mCurve1.GetOutValue() * 255)));
    const int x = static_cast<int>(art * mX / 1200.0f);
    // The rise is added in design units before the conversion, so it covers the same share of the
    // screen at any art height.
    const int y = static_cast<int>((mY + mRiseCurve.GetOutValue()) * ArtHeight() / 1200.0);
    if (font != nullptr)
        g->WriteString(GetText(), x, y, -1, 0, true, 0, -1, -1);
    // Undoes the three pushes above under the same test, so that pushes and pops stay paired.
    if (layered != nullptr) {
        layered->PopLayerColor("MAIN");
        layered->PopLayerColor("OUTLINE");
        layered->PopLayerColor("GLOW");
    }
    g->PopState();
}

} // namespace Gliv
