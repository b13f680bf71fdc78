// The Ice Storm board's popups: the pair of combo texts (the rank with
// "COMBO" and the count with "x") that grow, tilt, sink and fade over a
// combo's cool-down, and the points of each crushed column in icy or combo
// colours. Both are ordinary score popups whose look is set here.

#include "foundation/CurvedVal.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/effects/Points.h"
#include "game/effects/PointsManager.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/InfernoLook.h"

#include <algorithm>
#include <string>

namespace Gliv {

namespace {

constexpr int kComboPopupCount = 2;
constexpr float kComboPopupLife = 20.0f;
constexpr float kComboPopupStartScale = 0.01f;
// The count sits under the rank, larger.
constexpr float kSecondPopupScale = 1.25f;
constexpr float kSecondPopupDrop = 80.0f;
// How far the texts sink as they fade.
constexpr float kFadeDrop = 100.0f;
constexpr int kComboTextRightmost = 724;
constexpr int kComboTextIndent = 100;
constexpr int kComboTextLowestRow = 4;
constexpr float kColourCycleRate = 2.0f;
const Color kColumnPointsColour(0xFF, 0xAA, 0x44);
// A crushed column's points outside a combo: pale blue over deep blue.
const Color kIcyPale(0xB8, 0xCD, 0xE8);
const Color kIcyBright(0x76, 0xD1, 0xF7);
const Color kIcyDeep(0x18, 0x00, 0xFF);
constexpr int kColumnPointsStatsEntry = 3;

bool RenderPopupsAsImages() { return gOrvoApp == nullptr || !gOrvoApp->Is3DAccelerated(); }

void ClearColourCycles(Points* popup)
{
    for (ColorCycle& cycle : popup->mColorCycles) {
        cycle.mColors.clear();
        cycle.mPosition = 0;
    }
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

void InfernoBoard::ShowComboTexts(int col, int row)
{
    // The old pair fades and the id moves past it, so the new pair never
    // merges into a fading one.
    for (int i = 0; i < kComboPopupCount; ++i) {
        if (mPointsManager == nullptr)
            break;
        if (Points* old = mPointsManager->FindPoints(mPointsPopupId)) {
            old->mState = Points::STATE_FADING;
            ++mPointsPopupId;
        }
    }
    mComboTextSeed = Rand();
    mComboTextY = GetBoardY() + kCellSize * std::min(row, kComboTextLowestRow) + Rand() % kCellSize;
    const int x = GetBoardX() + std::min(Rand() % kCellSize + kCellSize * col, kComboTextRightmost) + kComboTextIndent;
    if (mPointsManager == nullptr)
        return;
    for (int i = 0; i < kComboPopupCount; ++i) {
        Points* popup =
            mPointsManager->AddPoints(x, mComboTextY, 0, Color::White, mPointsPopupId + i, false, -1, true);
        if (popup == nullptr)
            continue;
        popup->mText = i == 0 ? std::wstring(InfernoLook::ComboRankPrefix(mComboCount)) + L"COMBO"
                              : std::to_wstring(mComboCount) + L"x";
        popup->mRiseSpeed = 0;
        popup->mLife = kComboPopupLife;
        popup->mScale = popup->mTargetScale = kComboPopupStartScale;
        popup->mRenderToImage = RenderPopupsAsImages();
        SetPopupColours(popup, true);
    }
}

void InfernoBoard::SetPopupColours(Points* popup, bool flash)
{
    if (popup == nullptr)
        return;
    ClearColourCycles(popup);
    const std::array<Color, 3> palette = InfernoLook::ComboPalette(mComboCount);
    for (int k = 0; k < 3; ++k) {
        ColorCycle& cycle = popup->mColorCycles[k];
        cycle.mSpeed = kColourCycleRate;
        // A flashing layer runs from its colour to the next one's.
        cycle.mColors = {palette[k], flash ? palette[(k + 1) % 3] : palette[k]};
    }
}

void InfernoBoard::AddColumnPoints(int points, int x, int y, float targetScale)
{
    const int bonus = IsComboRunning() ? mComboBonus : 0;
    Points* popup = AddPoints(x, y, points, kColumnPointsColour, -1, true, true, -1, false, kColumnPointsStatsEntry);
    if (popup == nullptr)
        return;
    popup->mTotal += bonus;
    popup->mText = std::to_wstring(popup->mTotal);
    popup->mState = Points::STATE_TUMBLING;
    popup->mRenderToImage = RenderPopupsAsImages();
    popup->mTargetScale = targetScale;
    popup->mScale = 1.0f;
    popup->mLife = 1.0f;
    if (bonus > 0) {
        SetPopupColours(popup, false);
        return;
    }
    ClearColourCycles(popup);
    popup->mColorCycles[0].mColors = {kIcyPale, kIcyPale};
    popup->mColorCycles[1].mColors = {kIcyBright, kIcyPale};
    popup->mColorCycles[2].mColors = {kIcyDeep, kIcyDeep};
}

void InfernoBoard::UpdateComboTexts(int step)
{
    if (mPointsManager == nullptr)
        return;
    if (step == 1) {
        // The count follows the rank wherever the rank was put.
        Points* first = mPointsManager->FindPoints(mPointsPopupId);
        Points* second = first != nullptr ? mPointsManager->FindPoints(mPointsPopupId + 1) : nullptr;
        if (second != nullptr)
            second->mX = first->mX;
        return;
    }
    if (!mSecretMode)
        return;
    static CurvedVal fade("b+0,1,0.01,1,####         ~~b2M");
    static CurvedVal size("b+0,0.5,0.01,0.1,#5S8         ~~T`9");
    static CurvedVal tilt("b+-0.5,0.5,0.01,0.2,P/P3  (o###   /K###  ST###  <PP##");
    const int now = mTickCount;
    const bool lapsed = mComboCount < 1 || mComboStartTick + mComboCoolDown < now || mComboCoolDown == 0;
    for (int i = 0; i < kComboPopupCount; ++i) {
        Points* popup = mPointsManager->FindPoints(mPointsPopupId + i);
        if (popup == nullptr)
            continue;
        if (lapsed) {
            popup->mState = Points::STATE_FADING;
            continue;
        }
        if (popup->mState == Points::STATE_FADING)
            continue;
        const float coolDown = static_cast<float>(mComboCoolDown);
        const float t = Clamp01(static_cast<float>(now - mComboStartTick) / coolDown);
        const float u = Clamp01(static_cast<float>(mUpdateCount - mComboStartUpdate) / coolDown);
        const float a = static_cast<float>(fade.GetOutValue(t));
        popup->mAlpha = 1.0f - a;
        const float scale = (static_cast<float>(size.GetOutValue(u)) +
                             InfernoLook::ComboSizeBonus(mComboCount, mColCountBonus.size())) *
                            (i == 1 ? kSecondPopupScale : 1.0f);
        popup->mScale = popup->mTargetScale = scale;
        popup->mY = static_cast<float>(mComboTextY) + kSecondPopupDrop * static_cast<float>(i) * popup->mScale +
                    kFadeDrop * a;
        const float sign = (mComboTextSeed & 1) != 0 ? 1.0f : -1.0f;
        const float swing = static_cast<float>(mComboTextSeed % 1000000) / 1000000.0f * 0.75f + 0.75f;
        popup->mRotation = sign * static_cast<float>(tilt.GetOutValue(u)) * swing;
    }
}

} // namespace Gliv
