// What surrounds the playing field: the frames over and under it with the
// level and time bars, the side panel with the mode, level, score, clock and
// multiplier, the count popups, the board's buttons and the gem tooltips.

#include "foundation/GlivTransform2D.h"
#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/board/BoardButtonIds.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "particles/PIEffect.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace Gliv {

using BoardDraw::AlphaByte;
using BoardDraw::DrawTextCentered;
using BoardDraw::Px;
using BoardDraw::PxF;

namespace {

// Layout in design units, from the layout offset. The bottom frame and its bar
// are placed from the board's top edge instead, so a board a mode draws lower
// keeps the frame under its bottom row instead of over it; the top frame
// stays, leaving the room above a lower board to the mode.
constexpr int kFrameX = 493;
constexpr int kTopFrameY = 17;
constexpr int kBottomFrameY = 1024;
constexpr int kBarX = 541;
constexpr int kBarY = 1056;
constexpr int kBarWidth = 984;
constexpr int kBarHeight = 30;
// The screen's height in design units.
constexpr int kDesignHeight = 1200;
constexpr int kPanelWidth = 420;
// A side panel that stands further left than half a plate from the screen's
// edge (the mine's, beside its drill) gets plates only as wide as fit there,
// still centred on it.
constexpr int kPanelEdgeMargin = 10;
constexpr int kTopPanelY = 75;
constexpr int kTopPanelHeight = 330;
constexpr int kScorePanelY = 425;
constexpr int kScorePanelHeight = 180;
constexpr int kBottomPanelY = 625;
constexpr int kBottomPanelHeight = 150;
constexpr int kButtonTop = 810;
constexpr int kButtonWidth = 300;
constexpr int kButtonHeight = 72;
constexpr int kButtonGap = 96;
// Room left clear between a side button's label and each of its ends.
constexpr int kButtonLabelRoom = 14;

const Color kLevelBarColor(255, 170, 60);
const Color kCountdownBarColor(90, 170, 255);
const Color kLabelColor(235, 200, 225);

std::wstring Widen(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

int PanelWidth(int centre)
{
    return std::clamp(2 * (centre - kPanelEdgeMargin), 0, kPanelWidth);
}

// A panel in the dialogs' framed box.
void DrawPanel(Graphics* g, int x, int y, int width, int height, float alpha)
{
    Image* box = GetImageById(IMAGE_DIALOG_BACKGROUND);
    if (box == nullptr || alpha <= 0)
        return;
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
    g->DrawImageBox(TRect<int>(Px(x), Px(y), Px(x + width) - Px(x), Px(y + height) - Px(y)), box);
    g->PopState();
}

// A bar filled to pct of its rectangle in the colour.
void DrawBarFill(Graphics* g, const TRect<int>& rect, float pct, const Color& color, float alpha)
{
    Image* bar = GetImageById(IMAGE_BOARD_BAR);
    pct = std::clamp(pct, 0.0f, 1.0f);
    if (bar == nullptr || pct <= 0 || alpha <= 0)
        return;
    const int left = Px(rect.mX);
    const int width = Px(rect.mX + rect.mWidth) - left;
    const int shown = static_cast<int>(static_cast<float>(width) * pct);
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(color.mRed, color.mGreen, color.mBlue, AlphaByte(alpha)));
    g->ClipRect(left, Px(rect.mY), shown, Px(rect.mY + rect.mHeight) - Px(rect.mY));
    g->DrawImage(bar, TRect<int>(left, Px(rect.mY), width, Px(rect.mY + rect.mHeight) - Px(rect.mY)),
                 TRect<int>(0, 0, bar->GetWidth(), bar->GetHeight()));
    g->PopState();
}

// The sparks at the level bar's fill end: one shared effect, as the data
// loads it; null when the data has none.
PIEffect* LevelBarSparks()
{
    const int id = GetResourceIdByName("PIEFFECT_LEVELBAR");
    return id >= 0 ? GetPIEffectById(id) : nullptr;
}

} // namespace

// --- Geometry ----------------------------------------------------------------

int Board::GetSidePanelX() { return 250; }

TRect<int> Board::GetLevelBarRect()
{
    return TRect<int>(mLayoutOffsetX + kBarX, GetBoardY() + kBarY, kBarWidth, kBarHeight);
}

TRect<int> Board::GetCountdownBarRect()
{
    return TRect<int>(mLayoutOffsetX + kBarX, GetBoardY() + kBarY, kBarWidth, kBarHeight);
}

bool Board::WantDrawButtons() { return true; }
bool Board::WantDrawScore() { return true; }
bool Board::WantDrawBackground() { return true; }
int Board::GetGoalWidgetOffset() { return 320; }

// --- Frames and bars ------------------------------------------------------------

void Board::DrawFrame(Graphics* g)
{
    if (WantTopFrame())
        DrawTopFrame(g);
    // A board a mode draws lower than most (the secret games') leaves no
    // room under it for the frame, which would hang off the screen's bottom
    // edge: without a bar to show, it is left out.
    if (WantBottomFrame() && (BottomFrameFits() || WantLevelBar() || WantCountdownBar()))
        DrawBottomFrame(g);
}

bool Board::BottomFrameFits()
{
    Image* frame = GetImageById(IMAGE_BOARD_FRAME_BOTTOM);
    return frame == nullptr || Px(GetBoardY() + kBottomFrameY) + frame->GetHeight() <= Px(kDesignHeight);
}

void Board::DrawTopFrame(Graphics* g)
{
    Image* frame = GetImageById(IMAGE_BOARD_FRAME_TOP);
    const float alpha = GetHudAlpha();
    if (frame == nullptr || alpha <= 0)
        return;
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
    g->DrawImage(frame, Px(mLayoutOffsetX + kFrameX), Px(mLayoutOffsetY + kTopFrameY) - Px(GetHudSlideOffset()));
    g->PopState();
}

void Board::DrawBottomFrame(Graphics* g)
{
    Image* frame = GetImageById(IMAGE_BOARD_FRAME_BOTTOM);
    const float alpha = GetHudAlpha();
    if (frame != nullptr && alpha > 0) {
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
        g->DrawImage(frame, Px(mLayoutOffsetX + kFrameX),
                     Px(GetBoardY() + kBottomFrameY) + Px(GetHudSlideOffset()));
        g->PopState();
    }
    if (WantLevelBar())
        DrawLevelBar(g);
    if (WantCountdownBar())
        DrawCountdownBar(g);
}

void Board::DrawLevelBar(Graphics* g)
{
    TRect<int> rect = GetLevelBarRect();
    rect.mY += static_cast<int>(GetHudSlideOffset());
    DrawBarFill(g, rect, mLevelBarPct, kLevelBarColor, GetHudAlpha());
    PIEffect* sparks = LevelBarSparks();
    const float alpha = GetHudAlpha();
    if (sparks == nullptr || mLevelBarPct <= 0 || alpha <= 0)
        return;
    // The sparks are placed on the bar at rest; the bar slides with the HUD.
    g->PushState();
    g->TranslateF(0, PxF(GetHudSlideOffset()));
    sparks->mTint = Color(255, 255, 255, AlphaByte(alpha));
    sparks->Draw(g);
    g->PopState();
}

void Board::UpdateLevelBarEffect()
{
    PIEffect* sparks = LevelBarSparks();
    if (sparks == nullptr || !WantLevelBar())
        return;
    const TRect<int> rect = GetLevelBarRect();
    const int left = Px(rect.mX);
    const int width = Px(rect.mX + rect.mWidth) - left;
    const float scale = PxF(1.0f);
    GlivTransform2D place;
    place.Scale(scale, scale);
    place.Translate(static_cast<float>(left) + static_cast<float>(width) * std::clamp(mLevelBarPct, 0.0f, 1.0f),
                    PxF(static_cast<float>(rect.mY) + static_cast<float>(rect.mHeight) / 2));
    sparks->mDrawTransform = place;
}

void Board::UpdateBarEffectPositions()
{
    UpdateLevelBarEffect();
}

void Board::DrawCountdownBar(Graphics* g)
{
    TRect<int> rect = GetCountdownBarRect();
    rect.mY += static_cast<int>(GetHudSlideOffset());
    // The bar warms towards red as time runs out.
    Color color = kCountdownBarColor;
    if (IsTimeRunningOut()) {
        const float warn = GetTimeWarningColor().mAlpha / 255.0f;
        color = Utils::LerpColor(kCountdownBarColor, Color(255, 80, 60), warn);
    }
    DrawBarFill(g, rect, mCountdownBarPct, color, GetHudAlpha());
}

Color Board::GetTimeWarningColor()
{
    const int ticksLeft = GetTicksLeft();
    const int span = GetTimeLimit() > 60 ? 1500 : 1000;
    if (ticksLeft < 0 || ticksLeft >= span)
        return Color(255, 255, 255, 0);
    const float urgency = 1.0f - static_cast<float>(ticksLeft) / static_cast<float>(span);
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(mTickCount) * 0.15f);
    return Color(255, 255, 255, AlphaByte(pulse * urgency * GetPieceAlpha()));
}

// --- The side panel ----------------------------------------------------------

void Board::DrawHUD(Graphics* g)
{
    if (GetHudAlpha() <= 0)
        return;
    DrawTopWidget(g);
    if (WantDrawScore())
        DrawScore(g);
    DrawBottomWidget(g);
}

void Board::DrawTopWidget(Graphics* g)
{
    const float alpha = GetHudAlpha();
    const int width = PanelWidth(mLayoutOffsetX + GetSidePanelX());
    const int left = mLayoutOffsetX + GetSidePanelX() - width / 2;
    const int top = mLayoutOffsetY + kTopPanelY - static_cast<int>(GetHudSlideOffset());
    DrawPanel(g, left, top, width, kTopPanelHeight, alpha);
    const float cx = PxF(static_cast<float>(mLayoutOffsetX + GetSidePanelX()));
    DrawTextCentered(g, GetFontById(FONT_DIALOG_BUTTONS), GetTitle(), cx, PxF(static_cast<float>(top + 62)), 1.0f,
                     Color(kLabelColor.mRed, kLabelColor.mGreen, kLabelColor.mBlue, AlphaByte(alpha)));
    DrawTopWidgetIcon(g);
    wchar_t level[32];
    std::swprintf(level, 32, L"LEVEL %d", mLevel + 1);
    DrawTextCentered(g, GetFontById(FONT_DIALOG_HEADER), level, cx, PxF(static_cast<float>(top + 250)), 1.0f,
                     Color(255, 255, 255, AlphaByte(alpha)));
    const std::wstring modeText = GetHudModeText();
    if (!modeText.empty()) {
        const std::wstring line = modeText + L" " + std::to_wstring(GetHudModeValue());
        DrawTextCentered(g, GetFontById(FONT_DIALOG_SMALL_TEXT), line, cx, PxF(static_cast<float>(top + 296)), 1.0f,
                         Color(kLabelColor.mRed, kLabelColor.mGreen, kLabelColor.mBlue, AlphaByte(alpha)));
    }
}

void Board::DrawTopWidgetIcon(Graphics* g)
{
    // The level's gem, breathing with the board's pulse.
    Image* sheet = GetImageById(IMAGE_GEMS_SHADOWED);
    if (sheet == nullptr)
        return;
    const float pulse = mPulseCurves[0].IsInitialized() ? static_cast<float>(mPulseCurves[0].GetOutValue()) : 0.0f;
    const float scale = 1.0f + 0.15f * pulse;
    const int top = mLayoutOffsetY + kTopPanelY - static_cast<int>(GetHudSlideOffset());
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(GetHudAlpha())));
    Utils::DrawImageRotated(g, sheet, sheet->GetCelRect(mLevel % kGemColorCount),
                            PxF(static_cast<float>(mLayoutOffsetX + GetSidePanelX())),
                            PxF(static_cast<float>(top + 150)), 0.0, scale, scale);
    g->PopState();
}

void Board::DrawScore(Graphics* g)
{
    const float alpha = GetHudAlpha();
    const int width = PanelWidth(mLayoutOffsetX + GetSidePanelX());
    const int left = mLayoutOffsetX + GetSidePanelX() - width / 2;
    const int top = mLayoutOffsetY + kScorePanelY - static_cast<int>(GetHudSlideOffset());
    DrawPanel(g, left, top, width, kScorePanelHeight, alpha);
    const float cx = PxF(static_cast<float>(mLayoutOffsetX + GetSidePanelX()));
    DrawTextCentered(g, GetFontById(FONT_DIALOG_SMALL_TEXT), L"SCORE", cx, PxF(static_cast<float>(top + 50)), 1.0f,
                     Color(kLabelColor.mRed, kLabelColor.mGreen, kLabelColor.mBlue, AlphaByte(alpha)));
    DrawTextCentered(g, GetFontById(FONT_DIALOG_HEADER), GetScoreText(), cx, PxF(static_cast<float>(top + 112)), 1.0f,
                     Color(255, 255, 255, AlphaByte(alpha)));
}

std::wstring Board::GetScoreText()
{
    if (!mShowPointGoal)
        return std::to_wstring(mDispPoints);
    // A count past its target reads as the target met, never as "45 of 40".
    const int target = GetLevelPointsTarget();
    const int shown = target > 0 ? std::min(mDispPoints, target) : mDispPoints;
    return std::to_wstring(shown) + L" of " + std::to_wstring(target);
}

void Board::DrawBottomWidget(Graphics* g)
{
    const float alpha = GetHudAlpha();
    const int width = PanelWidth(mLayoutOffsetX + GetSidePanelX());
    const int left = mLayoutOffsetX + GetSidePanelX() - width / 2;
    const int top = mLayoutOffsetY + kBottomPanelY + GetBottomWidgetOffset() - static_cast<int>(GetHudSlideOffset());
    DrawPanel(g, left, top, width, kBottomPanelHeight, alpha);
    if (WantDrawTimer())
        DrawTimer(g);
}

TRect<int> Board::GetClockArea()
{
    // Under a dialog's backdrop the board's picture is kept whole; a kept
    // picture takes a whole redraw. The backdrop last shown stays named once
    // it has fallen and hidden, when it keeps nothing.
    IDialogBackdrop* backdrop = gOrvoApp != nullptr ? gOrvoApp->mShownBackdrop : nullptr;
    if (IsTimedMode() || !WantDrawTimer() || (backdrop != nullptr && backdrop->GetWidget()->mVisible))
        return {};
    // The panel the clock sits on, and a margin for the text's edges.
    constexpr int kMargin = 16;
    const int left = mLayoutOffsetX + GetSidePanelX() - kPanelWidth / 2 - kMargin;
    const int top = mLayoutOffsetY + kBottomPanelY + GetBottomWidgetOffset() - static_cast<int>(GetHudSlideOffset()) -
                    kMargin;
    const int right = left + kPanelWidth + 2 * kMargin;
    const int bottom = top + kBottomPanelHeight + 2 * kMargin;
    return TRect<int>(Px(left) + Px(mShakeX), Px(top) + Px(mShakeY), Px(right) - Px(left), Px(bottom) - Px(top));
}

void Board::DrawTimer(Graphics* g)
{
    // A timed game counts down what is left; any other counts up its play.
    const int ticks = IsTimedMode() ? std::max(0, GetTicksLeft()) : mGameTicks;
    const int seconds = IsTimedMode() ? (ticks + 99) / 100 : ticks / 100;
    wchar_t clock[32];
    std::swprintf(clock, 32, L"%d:%02d", seconds / 60, seconds % 60);
    const float alpha = GetHudAlpha();
    const int top = mLayoutOffsetY + kBottomPanelY + GetBottomWidgetOffset() - static_cast<int>(GetHudSlideOffset());
    const float cx = PxF(static_cast<float>(mLayoutOffsetX + GetSidePanelX()));
    DrawTextCentered(g, GetFontById(FONT_DIALOG_SMALL_TEXT), IsTimedMode() ? L"TIME LEFT" : L"TIME", cx,
                     PxF(static_cast<float>(top + 45)), 1.0f,
                     Color(kLabelColor.mRed, kLabelColor.mGreen, kLabelColor.mBlue, AlphaByte(alpha)));
    DrawTextCentered(g, GetFontById(FONT_DIALOG_HEADER), clock, cx, PxF(static_cast<float>(top + 100)), 1.0f,
                     Color(255, 255, 255, AlphaByte(alpha)));
    const Color warning = GetTimeWarningColor();
    if (warning.mAlpha > 0)
        DrawTextCentered(g, GetFontById(FONT_DIALOG_HEADER), clock, cx, PxF(static_cast<float>(top + 100)), 1.0f,
                         Color(255, 60, 40, warning.mAlpha));
}

void Board::DrawMultiplier(Graphics* g)
{
    if (mPointMultiplier <= 1)
        return;
    Font* font = GetFontById(FONT_MULTIPLIER);
    wchar_t text[16];
    std::swprintf(text, 16, L"x%d", mPointMultiplier);
    const Color color = mCascadeColor;
    if (mMultiplierCurve.IsInitialized() && mMultiplierCurve.IsRunning()) {
        // Rising from the gem that raised it.
        const float scale = static_cast<float>(mMultiplierLinked[0].GetOutValue());
        const float alpha = static_cast<float>(mMultiplierLinked[1].GetOutValue()) * GetHudAlpha();
        const float rise = static_cast<float>(mMultiplierLinked[2].GetOutValue());
        DrawTextCentered(g, font, text, PxF(static_cast<float>(mCascadeX)),
                         PxF(static_cast<float>(mCascadeY) + rise), std::max(0.01f, 1.5f * scale),
                         Color(color.mRed, color.mGreen, color.mBlue, AlphaByte(alpha)));
        return;
    }
    // At rest it sits beside the score.
    const float alpha = (mMultiplierFadeIn.IsInitialized() ? static_cast<float>(mMultiplierFadeIn.GetOutValue()) : 1.0f) *
                        GetHudAlpha();
    const int top = mLayoutOffsetY + kScorePanelY - static_cast<int>(GetHudSlideOffset());
    DrawTextCentered(g, font, text, PxF(static_cast<float>(mLayoutOffsetX + GetSidePanelX() + 160)),
                     PxF(static_cast<float>(top + 50)), 1.0f,
                     Color(color.mRed, color.mGreen, color.mBlue, AlphaByte(alpha)));
}

void Board::DrawCountPopups(Graphics* g)
{
    struct Popup {
        CurvedVal* curves;
        int count;
        const wchar_t* word;
        int y;
    };
    const Popup popups[] = {{mGemsPopupCurves, mGemsPopupCount, L"GEMS", 380},
                            {mCascadesPopupCurves, mCascadesPopupCount, L"CASCADES", 640}};
    Font* font = GetFontById(FONT_DIALOG_HEADER);
    for (const Popup& popup : popups) {
        if (!popup.curves[0].IsInitialized())
            continue;
        const float alpha = static_cast<float>(popup.curves[0].GetOutValue()) * GetHudAlpha();
        if (alpha <= 0)
            continue;
        const float zoom = popup.curves[1].IsInitialized() ? static_cast<float>(popup.curves[1].GetOutValue()) : 1.0f;
        const float pop = popup.curves[2].IsInitialized() ? static_cast<float>(popup.curves[2].GetOutValue()) : 0.0f;
        const std::wstring text = std::to_wstring(popup.count) + L" " + popup.word;
        DrawTextCentered(g, font, text, PxF(static_cast<float>(GetBoardMidX())),
                         PxF(static_cast<float>(GetBoardY() + popup.y)), std::max(0.01f, zoom * (1.0f + 0.3f * pop)),
                         Color(255, 230, 160, AlphaByte(alpha)));
    }
    // The praise a running move set earned, in the board's middle between
    // the two counts; it swells a little as it fades. The words follow the
    // complement levels, the last being Blazing Speed's.
    static const wchar_t* const kComplementWords[] = {L"Good",          L"Excellent",    L"Awesome",
                                                       L"Spectacular",   L"Extraordinary", L"Unbelievable",
                                                       L"Blazing Speed"};
    if (mComplementIdx < 0 || mComplementIdx >= static_cast<int>(std::size(kComplementWords)) ||
        !mComplementCurve.IsInitialized())
        return;
    const float fade = static_cast<float>(mComplementCurve.GetOutValue());
    const float alpha = fade * GetHudAlpha();
    if (alpha <= 0)
        return;
    DrawTextCentered(g, font, kComplementWords[mComplementIdx], PxF(static_cast<float>(GetBoardMidX())),
                     PxF(static_cast<float>(GetBoardY() + 512)), 1.3f + 0.4f * (1.0f - fade),
                     Color(255, 210, 90, AlphaByte(alpha)));
}

// --- Buttons -------------------------------------------------------------------

void Board::CreateButtons()
{
    struct Wanted {
        OrvoButton** button;
        int id;
        const wchar_t* label;
    };
    std::vector<Wanted> wanted = {{&mHintButton, kBoardHintButtonId, L"HINT"},
                                  {&mMenuButton, kBoardMenuButtonId, L"OPTIONS"},
                                  {&mResetButton, kBoardResetButtonId, L"RESET"}};
    if (WantsReplays())
        wanted.push_back({&mReplayButton, kBoardReplayButtonId, L"REPLAY"});
    for (const Wanted& want : wanted) {
        if (*want.button != nullptr)
            continue;
        auto* button = new OrvoButton(want.id, this);
        button->mLabel = want.label;
        // The board draws its buttons itself, in its HUD's fade and slide.
        button->mSkipDraw = true;
        button->mHoverFadeInStep = 0.2;
        button->mHoverFadeOutStep = 0.1;
        *want.button = button;
        AddWidget(button);
    }
    LayoutButtons();
}

void Board::DeleteButtons()
{
    for (OrvoButton** button : {&mHintButton, &mMenuButton, &mReplayButton, &mResetButton, &mModeButton}) {
        if (*button == nullptr)
            continue;
        RemoveWidget(*button);
        // The mouse may be over it in this very update.
        if (gOrvoApp != nullptr)
            gOrvoApp->SafeDeleteWidget(*button);
        else
            delete *button;
        *button = nullptr;
    }
}

namespace {

// A side button's face placed on the screen at the given top: the usual
// width, wider where its label would otherwise run into the face's rounded
// ends (the glyphs of the smaller heights are a little wider for their
// size).
void PlaceSideButton(OrvoButton* button, int centreX, int top)
{
    const int x = centreX - kButtonWidth / 2;
    int left = Px(x);
    int width = Px(x + kButtonWidth) - left;
    if (Font* font = GetFontById(FONT_DIALOG_BUTTONS); font != nullptr) {
        const int wanted = font->StringWidth(button->mLabel) + 2 * Px(kButtonLabelRoom);
        if (wanted > width) {
            left -= (wanted - width) / 2;
            width = wanted;
        }
    }
    button->Resize(left, Px(top), width, Px(top + kButtonHeight) - Px(top));
}

} // namespace

void Board::LayoutButtons()
{
    Image* face = GetImageById(IMAGE_DIALOG_BUTTON);
    int index = 0;
    for (OrvoButton* button : {mHintButton, mMenuButton, mResetButton, mModeButton}) {
        if (button == nullptr)
            continue;
        button->mFaceImage = face;
        PlaceSideButton(button, mLayoutOffsetX + GetSidePanelX(), mLayoutOffsetY + kButtonTop + index * kButtonGap);
        ++index;
    }
    LayoutReplayWidget();
}

void Board::LayoutReplayWidget()
{
    if (!WantsReplays() || mReplayButton == nullptr)
        return;
    // Below the other buttons; it shows, and takes clicks, while the last
    // move is on offer or its highlight fades.
    int index = 0;
    for (OrvoButton* button : {mHintButton, mMenuButton, mResetButton, mModeButton})
        index += button != nullptr ? 1 : 0;
    mReplayButton->mFaceImage = GetImageById(IMAGE_DIALOG_BUTTON);
    PlaceSideButton(mReplayButton, mLayoutOffsetX + GetSidePanelX(), mLayoutOffsetY + kButtonTop + index * kButtonGap);
    const bool shown = mReplayOffered || mReplayOfferCurve.GetOutValue() > 0;
    if (mReplayButton->mVisible != shown)
        mReplayButton->SetVisible(shown);
}

void Board::DrawButtons(Graphics* g)
{
    if (!WantDrawButtons())
        return;
    Image* face = GetImageById(IMAGE_DIALOG_BUTTON);
    Font* font = GetFontById(FONT_DIALOG_BUTTONS);
    const float alpha = GetHudAlpha();
    for (OrvoButton* button : {mHintButton, mMenuButton, mResetButton, mModeButton, mReplayButton}) {
        // Buttons a mode made to draw themselves are left to the widget tree.
        if (button == nullptr || !button->mVisible || !button->mSkipDraw)
            continue;
        const float offer = button == mReplayButton ? static_cast<float>(mReplayOfferCurve.GetOutValue()) : 1.0f;
        const float shown = alpha * offer * button->mAlpha * (button->mDisabled ? 0.5f : 1.0f);
        if (shown <= 0)
            continue;
        const int slide = Px(static_cast<int>(GetHudSlideOffset()));
        const TRect<int> dest(button->mX, button->mY + slide, button->mWidth, button->mHeight);
        if (face != nullptr) {
            // Cels stacked: normal, under the mouse, pressed; the hover cel
            // fades in over the normal one.
            const bool pressed = !button->mDisabled && button->mIsDown && button->mIsOver;
            g->PushState();
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, AlphaByte(shown)));
            g->DrawImageBox(face->GetCelRect(0, pressed ? 2 : 0), dest, face);
            const float hover = pressed || button->mDisabled ? 0.0f : static_cast<float>(button->mHoverAlpha);
            if (hover > 0) {
                g->SetColor(Color(255, 255, 255, AlphaByte(shown * hover)));
                g->DrawImageBox(face->GetCelRect(0, 1), dest, face);
            }
            g->PopState();
        }
        DrawTextCentered(g, font, button->mLabel, static_cast<float>(dest.mX) + dest.mWidth / 2.0f,
                         static_cast<float>(dest.mY) + dest.mHeight / 2.0f, 1.0f,
                         Color(255, 255, 255, AlphaByte(shown)));
    }
}

// --- Tooltips ------------------------------------------------------------------

bool Board::CanShowTooltip()
{
    if (mManager == nullptr || mHyperspace != nullptr)
        return false;
    if (GetHudAlpha() < 1.0f || GetPieceAlpha() < 1.0f)
        return false;
    if (AnyGameDialogOpen())
        return false;
    return IsBoardStill();
}

bool Board::GetPieceTooltip(Piece* piece, std::wstring& title, std::wstring& text)
{
    if (piece == nullptr)
        return false;
    title = piece->GetTooltipTitle();
    if (title.empty())
        return false;
    struct Line {
        int flag;
        const char* text;
    };
    // The first kind that applies explains the gem; a flame star reads as its
    // own kind.
    static const Line kLines[] = {
        {PIECEFLAG_HYPERCUBE, "Swap it with a gem to clear every gem of that colour."},
        {PIECEFLAG_STAR, "Match it to send lightning along its row and column."},
        {PIECEFLAG_FLAME, "Match it to blast the gems around it."},
        {PIECEFLAG_MULTIPLIER, "Match it to raise the score multiplier."},
        {PIECEFLAG_COIN, "Clear it to collect the coin."},
        {PIECEFLAG_MOVE_BOMB, "Clear it before its counter reaches zero."},
        {PIECEFLAG_REALTIME_BOMB, "Clear it before its counter reaches zero."},
        {PIECEFLAG_COUNTDOWN, "Clear it before its counter reaches zero."},
        {PIECEFLAG_TIME_GEM, "Match it to win more time."},
    };
    if (piece->IsFlagSet(PIECEFLAG_FLAME) && piece->IsFlagSet(PIECEFLAG_STAR)) {
        text = Widen("Match it to blast lightning over a wide cross of rows and columns.");
        return true;
    }
    text.clear();
    for (const Line& line : kLines) {
        if (piece->IsFlagSet(line.flag)) {
            text = Widen(line.text);
            break;
        }
    }
    return true;
}

void Board::UpdateTooltip()
{
    if (gOrvoApp == nullptr || !gOrvoApp->mFactories.mRequestTooltip || mManager == nullptr ||
        !mManager->mMouseInside || !CanShowTooltip())
        return;
    const int art = BoardDraw::ArtHeight();
    const int x = (mManager->mLastMouseX - mX) * 1200 / art - GetBoardX();
    const int y = (mManager->mLastMouseY - mY) * 1200 / art - GetBoardY();
    Piece* piece = GetPieceAtPoint(x, y);
    std::wstring title;
    std::wstring text;
    if (!GetPieceTooltip(piece, title, text))
        return;
    // Above the gem, pointing down at its middle.
    const TPoint<int> anchor(mX + Px(GetBoardX() + piece->mX + kCellSize / 2), mY + Px(GetBoardY() + piece->mY));
    gOrvoApp->mFactories.mRequestTooltip(this, title, L"^FFAACC^" + text, anchor, Px(400), 1, 10, 0, -1);
}

} // namespace Gliv
