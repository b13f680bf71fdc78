/*
 * Keeps the list of live score popups and owns them. AddPoints turns a score into two sums, a
 * plain one that sets size and life and a weighted one that sets the colours, and puts them on a
 * new popup or on the one found under the merge id. Update steers the popups that tumble, advances
 * the whole list and deletes the dead, so a pointer from AddPoints is good only until its popup
 * dies or Clear runs. Draw merely books an overlay; DrawOverlay does the painting.
 */
#include "game/effects/PointsManager.h"

#include "foundation/CurvedVal.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/effects/IEffectsBoard.h"
#include "game/effects/Points.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// The rainbow that large sums blend into.
constexpr Color kRainbow[6] = {
    Color(255, 0, 0), Color(255, 255, 0), Color(0, 255, 0), Color(0, 255, 255), Color(0, 0, 255), Color(255, 0, 255),
};

// One palette entry: the base colour at brightness k, faded by u towards the
// rainbow colour r.
Color PaletteColor(const Color& base, float k, float u, const Color& r, int alpha)
{
    // The base is dimmed and capped before the rainbow share is added. A base of 200 with k 0.5, u
    // 0.25 and a rainbow value of 255 gives 75 + 63.75, cut to 138.
    auto channel = [&](int c, int rc) {
        return static_cast<int>(std::min(255.0f, k * static_cast<float>(c) * (1 - u)) + static_cast<float>(rc) * u);
    };
    return Color(channel(base.mRed, r.mRed), channel(base.mGreen, r.mGreen), channel(base.mBlue, r.mBlue), alpha);
}

} // namespace

PointsManager::PointsManager(IEffectsBoard* board) : mBoard(board)
{
    mSeeThrough = true;
    mClip = false;
    mAcceptsMouse = false;
}

PointsManager::~PointsManager() { Clear(); }

Points* PointsManager::AddPoints(int x, int y, int points, const Color& color, int id, bool useMultiplier, int tag,
                                 bool allowZero)
{
    if (points <= 0 && !allowZero)
        return nullptr;

    const int boardMultiplier = mBoard != nullptr ? mBoard->GetEffectsScoreMultiplier() : 1;
    const float modeMultiplier = mBoard != nullptr ? mBoard->GetEffectsPointMultiplier() : 1.0f;
    const float mult = useMultiplier ? static_cast<float>(boardMultiplier) * modeMultiplier : 1.0f;

    if (x < 0 || y < 0)
        return nullptr;

    // With 100 points, a board multiplier of 4 and a mode multiplier of 1, the popup shows 400
    // when the multiplier is used, while the weighted score is 100 * 4^0.45, cut to 186.
    const int shown = static_cast<int>(mult * static_cast<float>(points));
    // The board's multiplier always weighs in, whether or not it multiplies
    // the points shown.
    int weighted = static_cast<int>(points * std::pow(static_cast<double>(boardMultiplier), static_cast<double>(0.45f)));

    int sum = points;
    // An id of -1 means "do not merge". Several popups may carry it, so it must not be searched
    // for.
    Points* popup = id != -1 ? FindPoints(id) : nullptr;
    int number = shown;
    if (popup != nullptr) {
        // The popup found may already be fading or tumbling; going back to showing at full alpha
        // revives it before it is deleted.
        popup->mState = Points::STATE_SHOWING;
        popup->mAlpha = 1;
        popup->mTotal += shown;
        popup->mTargetScale = std::min(1.0f, popup->mTargetScale + 0.05f);
        weighted += popup->mWeightedSum;
        sum = points + popup->mPointsSum;
        number = popup->mTotal;
    }

    const std::string text = StrFormat("%d", number);
    // Both sums map 50 to 0 and 1050 to 1. The target scale reaches 1 at half of that: a sum of
    // 300 gives s1 = 0.25 and a target of 0.8, and from 550 on it is 1. That target serves new
    // popups; a merged one grew by 0.05 above.
    const float s1 = Clamp01(static_cast<float>(sum - 50) / 1000.0f);
    const float s2 = Clamp01(static_cast<float>(weighted - 50) / 1000.0f);
    const float target = 2 * s1 > 1 ? 1.0f : 0.6f + 0.39999998f * (2 * s1);
    // Popups never start above this line.
    const int yy = std::max(y, 120);

    if (popup != nullptr) {
        popup->mText = StringToWString(text);
        // Until it has been seen, the popup settles halfway between its place and the new score:
        // 400 and 600 give 500. Later it keeps its place, so that it does not jump before the
        // player's eyes.
        if (!popup->mDrawn) {
            popup->mX = (static_cast<float>(x) + popup->mX) * 0.5f;
            popup->mY = (static_cast<float>(yy) + popup->mY) * 0.5f;
        }
    } else {
        Font* font = GetFontById(FONT_FLOATERS);
        if (font == nullptr)
            return nullptr;
        popup = new Points(gOrvoApp, font, text, x, yy, 1, color);
        popup->mTag = tag;
        popup->mId = id;
        popup->mTargetScale = target;
        popup->mScaleStiffness = 0.15f;
        // A larger factor keeps more of the spring's velocity, so big scores bounce longer: a sum
        // of 100 gives 0.61, and the cap is reached at about 335.
        popup->mScaleDamping = std::min(0.962f, static_cast<float>(sum) * 0.0015f + 0.46f);
        popup->mTotal = shown;
        mPointsList.push_back(popup);
    }

    popup->mColor = color;
    ColorCycle* cycles = popup->mColorCycles;
    cycles[0].mColors.clear();
    cycles[1].mColors.clear();
    // Cycle 2 keeps its list: a merged popup steps through the colours of
    // every score it took in.
    const float u = Clamp01((s2 - 0.3f) * 2);
    // The share u is 0 up to a weighted sum of 350 and 1 from 850 on, where the score's own colour
    // has gone from cycles 0 and 1.
    const Color base(color.mRed, color.mGreen, color.mBlue);
    for (int i = 0; i < 6; ++i) {
        const bool odd = (i & 1) != 0;
        // Even entries stay at half brightness and odd ones grow brighter, so the layer pulses. At
        // s2 = 0.8 the odd entries have 0.8; up to s2 = 0.5 the two are equal.
        const float k0 = odd ? std::max(0.0f, s2 - 0.5f) + 0.5f : 0.5f;
        cycles[0].mColors.push_back(PaletteColor(base, k0, u, kRainbow[i], 255));
        // The glow starts to pulse sooner, from s2 = 0.1, but its alpha is 0 until s2 passes 0.5.
        // At s2 = 0.8 that alpha is 229.
        const float k1 = odd ? std::max(0.0f, s2 - 0.1f) + 0.5f : 0.5f;
        // The glow layer's alpha deliberately runs past 255 for the largest
        // sums; the cycle caps what it outputs.
        const int glowAlpha = static_cast<int>(std::max(0.0f, (s2 - 0.5f) * 3) * 255);
        cycles[1].mColors.push_back(PaletteColor(base, k1, u, kRainbow[i], glowAlpha));
        cycles[2].mColors.push_back(Color(std::min(255, color.mRed), std::min(255, color.mGreen),
                                          std::min(255, color.mBlue), 178));
    }
    // Different starting points keep the two cycles out of step with each other.
    cycles[0].SetPosition(0.25f);
    cycles[1].SetPosition(0.75f);
    // This makes SetupColors take layer 2 from cycle 2 instead of mColor.
    popup->mRainbow = true;
    popup->mWeightedSum = weighted;
    popup->mPointsSum = sum;

    popup->mColor.mAlpha = static_cast<int>(0.75 * 255);
    // The life runs from 0.6 to 2.2, about 60 to 220 ticks. It replaces the 1 given to the
    // constructor, and a merge starts it afresh.
    popup->mLife = s1 * 1.6f + 0.6f;
    // A merged popup shrinks and pops again.
    popup->mScale = 0.1f * popup->mTargetScale;
    return popup;
}

Points* PointsManager::FindPoints(int id)
{
    for (Points* popup : mPointsList)
        if (popup->mId == id)
            return popup;
    return nullptr;
}

void PointsManager::Clear()
{
    while (!mPointsList.empty()) {
        delete mPointsList.back();
        mPointsList.pop_back();
    }
}

void PointsManager::Update()
{
    // The tumble: a quarter turn while the popup bobs down and up again.
    static CurvedVal sRotation("b+0,1.57,0.01,1,~###   3####      n####");
    // The curves are read at a popup's own time and hold nothing about it, so one static pair
    // serves the whole list.
    static CurvedVal sRise("b+-12,8,0.01,0.4,####   M####   W~###  z]###");

    for (size_t i = 0; i < mPointsList.size();) {
        Points* popup = mPointsList[i];
        if (popup->mState == Points::STATE_TUMBLING) {
            const double t = popup->mUpdateCount / 100.0;
            popup->mRotation = static_cast<float>(sRotation.GetOutValue(t));
            // The curve's value is added on each tick, so it acts as a speed and not as an offset
            // from a fixed height.
            popup->mY += static_cast<float>(sRise.GetOutValue(t));
            if (t >= sRotation.mInMax && t >= sRise.mInMax)
                popup->mState = Points::STATE_FADING;
        }
        popup->Update();
        if (popup->mDead) {
            delete popup;
            // The next popup slides into slot i, which is why i moves on only when nothing was
            // erased.
            mPointsList.erase(mPointsList.begin() + static_cast<std::ptrdiff_t>(i));
            MarkDirty();
        } else {
            ++i;
        }
    }
}

// Painting is put off to the overlay stage, so that the popups lie above widgets drawn after this
// one.
void PointsManager::Draw(Graphics*) { DeferOverlay(mOverlayPriority); }

void PointsManager::DrawOverlay(Graphics* g)
{
    g->SetDrawMode(0);
    g->SetColor(Color::White);
    const float pieceAlpha = mBoard != nullptr ? mBoard->GetEffectsPieceAlpha() : 1.0f;
    for (Points* popup : mPointsList) {
        g->SetColor(Color::WhiteWithAlpha(pieceAlpha));
        // The popup sets its own colours while drawing, so the board's alpha has to come in as a
        // multiplier. It is popped after each popup; otherwise an alpha of 0.5 would become 0.25
        // for the second.
        g->PushColorMult();
        popup->Draw(g);
        g->PopColorMult();
    }
}

} // namespace Gliv
