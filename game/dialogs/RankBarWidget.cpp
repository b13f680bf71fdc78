/*
 * Shows a player's rank and its progress on a plate. When made with a board, the constructor first
 * copies the profile's rank and points as the shown values and then credits the game to the
 * profile in one go. Update moves the shown points towards the profile's total and stops for a
 * hold at a rank it crosses, while Draw derives the fill, glow and text from the shown values and
 * the hold counter. Without a board nothing counts up and the getters read the profile directly.
 */
#include "game/dialogs/RankBarWidget.h"

#include "foundation/StringUtils.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButtonListener.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankUpDialog.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Gliv {

namespace {

// Full at once, back to nothing, then three smaller flashes.
const char* const kGlowCurve = "b+0,1,0.004167,1,#### 9~### (#### 5g### .#### 3W### ;#### BJ### X####";

Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

void PlaySound(int soundResource) { OrvoButtonListener::PlayButtonSound(soundResource); }

// The title screen tells whether it is on display; without one the bar
// always draws.
bool MainMenuOnDisplay()
{
    return gOrvoApp == nullptr || gOrvoApp->mMainMenu == nullptr || gOrvoApp->mMainMenu->IsOnDisplay();
}

} // namespace

RankBarWidget::RankBarWidget(int width, Board* board, Dialog* dialog, bool showText)
    : mDialog(dialog), mShowText(showText), mHasBoard(board != nullptr)
{
    if (Profile* profile = CurrentProfile()) {
        // Copied before CreditGame raises the profile: the gap between the shown points and the
        // profile's is what Update counts up.
        mDispRank = profile->mRank;
        mDispRankPoints = profile->mRankPoints;
    }
    if (board != nullptr)
        CreditGame(board);
    Resize(0, 0, Units(width), Units(kHeightUnits));
}

RankBarWidget::~RankBarWidget() = default;

void RankBarWidget::CreditGame(Board* board)
{
    // A divisor of zero, below zero or not a number would turn the credit
    // into a division by zero or an out-of-range conversion.
    const float multiplier = board->GetRankPointMultiplier();
    // A NaN fails the comparison too, so it also falls back to 1.
    mRankPointMultiplier = multiplier > 0.0f ? multiplier : 1.0f;
    Profile* profile = CurrentProfile();
    if (profile == nullptr)
        return;
    // Drops the fraction: 12,345 game points at a multiplier of 10 are worth 1,234 rank points.
    const double quotient = std::trunc(static_cast<double>(board->GetStat(kStatPoints)) / mRankPointMultiplier);
    // The most that can be added, for a stored total of zero or more, before the 64-bit sum would
    // overflow.
    const int64_t headroom = std::numeric_limits<int64_t>::max() - profile->mRankPoints;
    int64_t credit = 0;
    // The comparison is made in double because casting a double beyond the int64 range is
    // undefined. A large headroom may round up when it becomes a double, so the cast below is
    // still limited with std::min. A zero or negative quotient credits nothing.
    if (quotient >= static_cast<double>(headroom))
        credit = headroom;
    else if (quotient > 0.0)
        credit = std::min(static_cast<int64_t>(quotient), headroom);
    profile->mRankPoints += credit;
    profile->mRank = static_cast<int>(Profile::GetRankAtPoints(profile->mRankPoints));
    // mDispRank still holds the rank from before the credit, so the event is logged only if this
    // game raised it.
    if (profile->mRank > mDispRank && gOrvoApp != nullptr)
        gOrvoApp->LogEvent(L"RankUp Rank=%d RankPoints=%d Seconds=%d", profile->mRank,
                           static_cast<int>(profile->mRankPoints), profile->mStats[kStatSecondsPlayed]);
}

void RankBarWidget::Resize(int x, int y, int width, int)
{
    Widget::Resize(x, y, width, Units(kHeightUnits));
}

void RankBarWidget::Update()
{
    Widget::Update();
    // The glow, the hold and the count-up all pause while this dialog is open and carry on from
    // where they stopped.
    if (gOrvoApp != nullptr && gOrvoApp->GetDialog(kDialogUnlock) != nullptr)
        return;
    if (!mHasBoard)
        return;
    // Advanced ahead of the hold check, so the glow keeps playing while the bar stands full.
    mGlowCurve.IncInValue();
    if (mHoldTicks > 0) {
        --mHoldTicks;
        MarkDirty();
        return;
    }
    Profile* profile = CurrentProfile();
    const int64_t total = profile != nullptr ? profile->mRankPoints : mDispRankPoints;
    if (mDispRankPoints >= total || mTickCount < kWaitUpdates) {
        MarkDirty();
        return;
    }
    if (mTickCount % kCountUpSoundPeriod == 0)
        PlaySound(SOUND_RANK_COUNTUP);
    // Each step is 100 points plus a hundredth of what is left, so a long count starts fast and
    // slows down: 50,000 left gives a step of 600. Once the step covers the rest, the total is
    // taken exactly and never overshot.
    const int64_t left = total - mDispRankPoints;
    const int64_t step = 100 + left / 100;
    mDispRankPoints = step >= left ? total : mDispRankPoints + step;

    const int rank = static_cast<int>(Profile::GetRankAtPoints(mDispRankPoints));
    // The shown points go back to the new rank's threshold, so the bar holds exactly there.
    // Nothing is lost, as the profile keeps the full total and the count resumes after the hold. A
    // step that crosses several ranks stops only at the last of them.
    if (rank > mDispRank) {
        PlaySound(SOUND_RANKUP);
        mDispRank = rank;
        mDispRankPoints = Profile::GetPointsForRank(rank);
        mHoldTicks = kHoldUpdates;
        mGlowCurve.SetCurve(kGlowCurve);
        // The cast gives null for no dialog or one of another type, and then only the bar itself
        // glows.
        if (auto* rankUp = dynamic_cast<RankUpDialog*>(mDialog))
            rankUp->StartFlash();
    }
    MarkDirty();
}

int RankBarWidget::GetDispRank()
{
    // Only a bar with a board updates its own copy; otherwise the profile is read on each call, so
    // a changed rank or player shows at once.
    if (mHasBoard)
        return mDispRank;
    Profile* profile = CurrentProfile();
    return profile != nullptr ? profile->mRank : mDispRank;
}

int64_t RankBarWidget::GetDispRankPoints()
{
    if (mHasBoard)
        return mDispRankPoints;
    Profile* profile = CurrentProfile();
    return profile != nullptr ? profile->mRankPoints : mDispRankPoints;
}

std::wstring RankBarWidget::GetRankTitle(int rank)
{
    if (gOrvoApp == nullptr || gOrvoApp->mRankNames.empty())
        return std::wstring();
    const std::vector<std::wstring>& titles = gOrvoApp->mRankNames;
    const int last = static_cast<int>(titles.size()) - 1;
    return titles[static_cast<size_t>(std::clamp(rank, 0, last))];
}

int64_t RankBarWidget::GetNextRankPoints()
{
    const int rank = GetDispRank();
    // During a hold the shown points equal the current rank's threshold, which stays the target.
    // GetThousandsToGo then returns 0, and RankUpDialog leaves out its points line.
    return Profile::GetPointsForRank(mHoldTicks > 0 ? rank : rank + 1);
}

int RankBarWidget::GetThousandsToGo()
{
    const int64_t remaining = GetNextRankPoints() - GetDispRankPoints();
    // Multiplying turns rank points back into game points, and adding 999 rounds up: 1,500 rank
    // points at a multiplier of 1 give 2,499 / 1,000, cut to 2.
    const float thousands = (static_cast<float>(remaining) * mRankPointMultiplier + 999.0f) / 1000.0f;
    return static_cast<int>(thousands);
}

void RankBarWidget::Draw(Graphics* g)
{
    if (!mHasBoard && !MainMenuOnDisplay())
        return;
    auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_GAMEOVER_DIALOG));
    if (font != nullptr) {
        Utils::SetFontLayerColor(font, "Main", Color(255, 255, 255, 255));
        Utils::SetFontLayerColor(font, "OUTLINE", Color(0, 0, 0, 255));
        Utils::SetFontLayerColor(font, "GLOW", Color(0, 0, 0, 0));
    }
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, 255));

    const int rank = GetDispRank();
    const int64_t points = GetDispRankPoints();
    const bool holding = mHoldTicks > 0;
    // A hold measures against the rank just completed. The points then equal the target, and the
    // bar shows full instead of empty.
    const int64_t base = Profile::GetPointsForRank(holding ? rank - 1 : rank);
    const int64_t target = Profile::GetPointsForRank(holding ? rank : rank + 1);
    auto fraction = static_cast<float>(static_cast<double>(points - base) / static_cast<double>(target - base));
    // Two equal thresholds with the points on them divide zero by zero; the resulting NaN counts
    // as a full bar.
    if (fraction >= 1.0f || std::isnan(fraction))
        fraction = 1.0f;

    Image* plate = GetImageById(IMAGE_RECORDS_RANK_PLATE);
    if (plate != nullptr)
        g->DrawImageBox(TRect<int>(0, 0, mWidth, mHeight), plate);
    g->PushState();
    // How much wider the bar is than the plate image. The fill and glow are stretched by the same
    // amount to keep matching the plate.
    const int extra = mWidth - (plate != nullptr ? plate->GetWidth() : mWidth);
    if (Image* fill = GetImageById(IMAGE_RECORDS_RANK_FILL)) {
        const int fx = Units(GetImageOffsetXById(IMAGE_RECORDS_RANK_FILL));
        const int fy = Units(GetImageOffsetYById(IMAGE_RECORDS_RANK_FILL));
        const TRect<int> savedClip = g->mClipRect;
        // The fill is drawn at full length and cut off by the clip, so its picture isn't squeezed
        // at low progress. The old clip is put back before the glow, which must cover the whole
        // bar.
        g->ClipRect(0, 0, fx + static_cast<int>(static_cast<float>(extra + fill->GetWidth()) * fraction), mHeight);
        g->DrawImageBox(TRect<int>(fx, fy, fill->GetCelWidth() + extra, fill->GetCelHeight()), fill);
        g->mClipRect = savedClip;
    }
    const double glow = mGlowCurve.GetOutValue();
    Image* glowImage = GetImageById(IMAGE_RECORDS_RANK_GLOW);
    if (glow != 0.0 && glowImage != nullptr) {
        g->SetDrawMode(DrawMode_Additive);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(glow * 255)));
        g->DrawImageBox(TRect<int>(Units(GetImageOffsetXById(IMAGE_RECORDS_RANK_GLOW)),
                                   Units(GetImageOffsetYById(IMAGE_RECORDS_RANK_GLOW)),
                                   glowImage->GetCelWidth() + extra, glowImage->GetCelHeight()),
                        glowImage);
    }
    g->PopState();

    if (!mShowText)
        return;
    // Below the bar's frame, clear of its rim.
    const int baseline = Units(110);
    // Ranks count from 0 inside the program and from 1 on screen; the title lookup takes the
    // uncorrected number.
    g->WriteString(L"Rank: " + std::to_wstring(rank + 1), Units(170), baseline, -1, -1, true, 0, -1, -1);
    if (mHasBoard) {
        g->WriteString(GetRankTitle(rank), Units(40) + mWidth / 2, baseline, -1, 0, true, 0, -1, -1);
        g->WriteString(FormatNumber(GetThousandsToGo()) + L"k to go", mWidth - Units(40), baseline, -1, 1, true, 0,
                       -1, -1);
    } else {
        g->WriteString(GetRankTitle(rank), mWidth - Units(40), baseline, -1, 1, true, 0, -1, -1);
    }
}

} // namespace Gliv
