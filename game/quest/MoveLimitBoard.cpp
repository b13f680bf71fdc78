/*
 * Gives the player a fixed number of moves and ends the game when they are spent. NewGame reads
 * the limit into mMoveLimit and mMovesLeft; successful swaps and coloured hypercubes lower
 * mMovesLeft, and CanPlay refuses play at 0. Update eases the bar, moves the glow and calls
 * GameOver once the count is 0 and the board still. The drawing methods only read this state, and
 * ListShown reports what they show of it.
 */
#include "game/quest/MoveLimitBoard.h"

#include "game/app/Utils.h"
#include "game/board/BoardDrawSupport.h"
#include "game/quest/LimitParams.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace Gliv {

using BoardDraw::AlphaByte;
using BoardDraw::Px;
using BoardDraw::PxF;

namespace {

// The glow runs over the ticks from this far before the first to as far
// after the last, then starts again.
constexpr float kSweepStart = -10.0f;
// With 5 moves left the sweep wraps once its whole part passes 15, so the glow has fully left the
// last tick before it starts again.
constexpr int kSweepOverrun = 10;
// Ten updates carry the glow from one tick to the next.
constexpr float kSweepStep = 0.1f;
// Ticks lit on each side of the glow's position.
constexpr float kSweepReach = 7.0f;
// The warning starts with this many moves left.
constexpr int kWarningMoves = 3;
// How fast the bar eases toward the share of moves left.
constexpr float kBarEase = 0.05f;

// Where the bottom frame's pictures stand under the board.
constexpr int kFrameBackY = 1054;
constexpr int kFrameY = 1057;
constexpr int kTextBelowBarTop = 35;

const Color kBarFillColor(128, 64, 16);
const Color kTickColor(224, 128, 32);

// The picture centred on a point given in design units.
void DrawCentred(Graphics* g, Image* image, int x, int y) {
    if (image != nullptr)
        Utils::DrawImageF(g, image, PxF(static_cast<float>(x)), PxF(static_cast<float>(y)),
                          Utils::Align_HCenter | Utils::Align_VCenter);
}

// Converts both edges and takes the size as their difference, so that rounding cannot pull apart
// rectangles that share an edge.
TRect<int> ToPixels(const TRect<int>& rect) {
    const int left = Px(rect.mX);
    const int top = Px(rect.mY);
    return TRect<int>(left, top, Px(rect.mX + rect.mWidth) - left, Px(rect.mY + rect.mHeight) - top);
}

} // namespace

MoveLimitBoard::MoveLimitBoard() = default;
MoveLimitBoard::~MoveLimitBoard() = default;

// 5 moves left of 20 give 0.25. A limit of 0 or less gives 0 instead of a division by zero.
float MoveLimitBoard::GetMovesFraction() {
    if (mMoveLimit <= 0)
        return 0.0f;
    return static_cast<float>(mMovesLeft) / static_cast<float>(mMoveLimit);
}

Color MoveLimitBoard::GetMoveWarningColor() {
    if (!IsTimeRunningOut())
        return Color(255, 255, 255, 0);
    // Fewer moves pulse more strongly: urgency is 0.55 with 3 left, 0.85 with 1 and 1.0 with none.
    // The sine is shifted into 0 to 1, so the alpha never turns negative.
    const float urgency = 1.0f - 0.15f * static_cast<float>(std::max(0, mMovesLeft));
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(mTickCount) * 0.15f);
    return Color(255, 255, 255, AlphaByte(pulse * urgency * GetPieceAlpha()));
}

void MoveLimitBoard::Update() {
    QuestBoard::Update();
    // Closes a twentieth of the gap on each update: a bar at 1.0 heading for 0.5 goes to 0.975
    // first.
    mCountdownBarPct += (GetMovesFraction() - mCountdownBarPct) * kBarEase;
    if (!IsRealTimeActive() && mMovesLeft > 0) {
        mTickSweep += kSweepStep;
        if (static_cast<int>(mTickSweep) > mMovesLeft + kSweepOverrun)
            mTickSweep = kSweepStart;
    }
    // Waiting for a still board lets the cascades of the last move finish and count toward the
    // goal before the game ends.
    if (IsBoardStill() && mMovesLeft == 0 && !mGameOverCalled)
        GameOver(true);
    MarkDirtyIfChanged();
}

void MoveLimitBoard::ListShown(std::vector<double>& shown) {
    QuestBoard::ListShown(shown);
    shown.push_back(mMovesLeft);
    shown.push_back(GetMoveWarningColor().mAlpha);
    // The sweep's glow shows only while it lights one of the ticks left.
    const bool lit = mTickSweep > -kSweepReach && mTickSweep < static_cast<float>(mMovesLeft - 1) + kSweepReach;
    // Outside the lit range a constant stands in for the sweep, so a glow nobody can see does not
    // count as a change. With 5 moves left the range is -7 to 11.
    shown.push_back(lit && mMoveLimit > 0 ? mTickSweep : kSweepStart);
}

void MoveLimitBoard::KeyChar(wchar_t ch) { QuestBoard::KeyChar(ch); }

bool MoveLimitBoard::CanPlay() {
    if (mMovesLeft == 0)
        return false;
    return Board::CanPlay();
}

// The count is set before the base call, so hooks that run during it see the new game's moves. A
// missing or negative "Moves" leaves 0 to play.
void MoveLimitBoard::NewGame() {
    mMoveLimit = ReadLimitParam(mParams, "Moves");
    mMovesLeft = std::max(0, mMoveLimit);
    mTickSweep = kSweepStart;
    QuestBoard::NewGame();
}

// Moves never go below 0: a hypercube a cascade fires after the last move
// would otherwise leave a count that never reads 0 again, and no end.
void MoveLimitBoard::DoHypercube(Piece* hypercube, int color) {
    // A colour of -1 costs no move, but the goal and the board still hear of the hypercube.
    if (color != -1)
        mMovesLeft = std::max(0, mMovesLeft - 1);
    QuestBoard::DoHypercube(hypercube, color);
}

void MoveLimitBoard::SwapSucceeded(SwapData& swap) {
    // Taken before the base call, so the goal is told of the swap with the count already lowered.
    mMovesLeft = std::max(0, mMovesLeft - 1);
    QuestBoard::SwapSucceeded(swap);
}

bool MoveLimitBoard::IsTimeRunningOut() { return mMovesLeft <= kWarningMoves; }

bool MoveLimitBoard::WantLevelBar() { return false; }

// Paints from back to front: backing picture, warning pulse, fill, flash, then ticks with their
// glow.
void MoveLimitBoard::DrawCountdownBar(Graphics* g) {
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(GetHudAlpha())));
    Image* back = GetImageById(IMAGE_INGAMEUI_BOTTOM_FRAME_BACK);
    DrawCentred(g, back, GetBoardMidX(), GetBoardY() + kFrameBackY);
    if (IsTimeRunningOut()) {
        const Color warning = GetMoveWarningColor();
        if (warning.mAlpha > 0) {
            g->PushState();
            g->SetDrawMode(DrawMode_Additive);
            g->SetColor(warning);
            DrawCentred(g, back, GetBoardMidX(), GetBoardY() + kFrameBackY);
            g->PopState();
        }
    }

    const TRect<int> bar = ToPixels(GetCountdownBarRect());
    g->SetColor(kBarFillColor);
    // Uses the eased share, so the fill glides after a move while the ticks drop at once.
    g->FillRect(bar.mX, bar.mY, static_cast<int>(static_cast<float>(bar.mWidth) * mCountdownBarPct), bar.mHeight);
    const float flash = mCountdownBarCurve.IsInitialized() ? static_cast<float>(mCountdownBarCurve.GetOutValue()) : 0;
    if (flash > 0) {
        g->SetColor(Color(240, 255, 200, AlphaByte(flash)));
        // The flash spans the level's progress, not the share of moves left.
        g->FillRect(bar.mX, bar.mY, static_cast<int>(static_cast<float>(bar.mWidth) * GetLevelPct()), bar.mHeight);
    }

    Image* tick = GetImageById(IMAGE_INGAMEUI_TICK);
    Image* glow = GetImageById(IMAGE_INGAMEUI_TICK_GLOW);
    if (tick == nullptr || mMoveLimit <= 0)
        return;
    const int left = bar.mX + Px(5);
    const int width = bar.mWidth - Px(8);
    // Kept as a fraction so that rounding does not add up: 400 pixels for 30 moves give 13.33
    // each, which puts tick 29 at 386 rather than 377.
    const float seg = static_cast<float>(width) / static_cast<float>(mMoveLimit);
    g->SetColor(kTickColor);
    for (int i = 0; i < mMovesLeft; ++i) {
        const int x = left + static_cast<int>(seg * static_cast<float>(i));
        g->DrawImageBox(TRect<int>(x, bar.mY + Px(2), static_cast<int>(seg) - Px(2), tick->GetHeight()), tick);
        // Brightness falls off evenly from the sweep: full on it, half at 3.5 ticks away, nothing
        // from 7 on.
        const float a = 1.0f - std::fabs(static_cast<float>(i) - mTickSweep) / kSweepReach;
        if (a > 0 && glow != nullptr) {
            g->PushState();
            g->SetDrawMode(DrawMode_Additive);
            g->SetColor(Color(255, 224, 160, static_cast<int>(160 * a)));
            g->DrawImageBox(TRect<int>(x - Px(8), bar.mY - Px(6), static_cast<int>(seg) + Px(14), glow->GetHeight()),
                            glow);
            g->PopState();
            g->SetColor(kTickColor);
        }
    }
}

// The frame is drawn over the bar, so its picture covers the bar's edges; the warning glow and the
// text come last.
void MoveLimitBoard::DrawBottomFrame(Graphics* g) {
    g->PushState();
    g->SetColorizeImages(true);
    DrawCountdownBar(g);

    g->SetColor(Color(255, 255, 255, AlphaByte(GetHudAlpha())));
    Image* frame = GetImageById(IMAGE_INGAMEUI_BOTTOM_FRAME);
    DrawCentred(g, frame, GetBoardMidX(), GetBoardY() + kFrameY);
    if (IsTimeRunningOut()) {
        g->PushState();
        g->SetDrawMode(DrawMode_Additive);
        g->SetColor(GetMoveWarningColor());
        DrawCentred(g, GetImageById(IMAGE_INGAMEUI_BOTTOM_FRAME_GLOW), GetBoardMidX(), GetBoardY() + kFrameY);
        g->PopState();
    }

    auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_TIMER_SMALL));
    if (font != nullptr) {
        const TRect<int> bar = ToPixels(GetCountdownBarRect());
        // The font is looked up by id and may be used elsewhere, so this colour has to be popped
        // after the text.
        font->PushLayerColor("GLOW", Color(0, 0, 0));
        g->SetFont(font);
        g->SetColor(Color(255, 255, 255, AlphaByte(GetBoardAlpha())));
        wchar_t text[48];
        std::swprintf(text, sizeof(text) / sizeof(text[0]), L"Moves Left: %i", mMovesLeft);
        g->WriteString(text, bar.mX + bar.mWidth / 2, bar.mY + Px(kTextBelowBarTop), -1, 0, true, 0, -1, -1);
        font->PopLayerColor("GLOW");
    }
    g->PopState();
}

void MoveLimitBoard::DrawHUD(Graphics* g) { QuestBoard::DrawHUD(g); }

} // namespace Gliv
