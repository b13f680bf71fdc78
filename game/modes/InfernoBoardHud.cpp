// The Ice Storm board's side panel and overlays: in the secret mode the storm
// frame, the ice-fill meter, the big score and the point multiplier with its
// "MULTIPLIER %dx" banner; in either mode the deferred pass that lays the
// iceberg and the column feet over the board's dimming.

#include "animation/QuilAnim.h"
#include "foundation/StringUtils.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/BoardDrawSupport.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/InfernoLook.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <string>

namespace Gliv {

using BoardDraw::ArtHeight;
using BoardDraw::Px;
using InfernoLook::kIcebergOverlayPriority;
using InfernoLook::kPlacementShiftX;

namespace {

constexpr int kStormFrameDim = 200;
constexpr int kFillMeterDim = 200;
// The secret panel stands this far down from the quest layout's top.
constexpr int kPanelShiftY = 80;
// The storm frame's picture is this wide; it stands centred on the side
// panel, round the score, the multiplier and the meter, and inside the
// screen's left edge.
constexpr int kStormFrameWidth = 360;
// The storm frame's picture is this high, from the panel's top.
constexpr int kStormFrameHeight = 520;
// The ice-fill meter: a trough standing in the storm frame under the score
// and the multiplier, as wide as the fill's picture and a rim, its foot
// clear of the frame's bottom bar. The fill rises from the trough's foot
// to its top as the ice is cleared.
constexpr int kFillWidth = 60;
constexpr int kMeterRim = 10;
constexpr int kMeterWidth = kFillWidth + 2 * kMeterRim;
constexpr int kMeterBelowFrameTop = 250;
constexpr int kFrameBottomBar = 30;
constexpr int kMeterY = kPanelShiftY + kMeterBelowFrameTop;
constexpr int kMeterHeight = kPanelShiftY + kStormFrameHeight - kFrameBottomBar - kMeterY;
constexpr int kScoreY = 174;
const Color kScoreGlow(0, 0, 0, 0x9F);
// The multiplier's number and its small "x" at half scale to its left.
constexpr int kMultiplierX = 12;
constexpr int kMultiplierY = 282;
constexpr int kHalfScaleOriginX = 248;
constexpr int kHalfScaleY = 270;
const Color kMultiplierFlash(0xFF, 0xBB, 0xFD);
// The banner: a strip 850 x 70 units, its text's baseline 60 units down,
// 10 units right of the board's middle at its rest.
constexpr int kBannerWidth = 850;
constexpr int kBannerHeight = 70;
constexpr int kBannerBaseline = 60;
constexpr int kBannerRightShift = 10;
constexpr double kStripRowsPerUpdate = 2.0;

QuilAnim* SharedAnim(const char* name)
{
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetQuilAnimById(id) : nullptr;
}

ImageFont* MultiplierFont() { return dynamic_cast<ImageFont*>(GetFontById(FONT_ICE_STORM_MULTIPLIER)); }

void PushLayers(ImageFont* font, const Color& main, const Color& second, const Color& third)
{
    font->PushLayerColor("MAIN", main);
    font->PushLayerColor("LAYER_2", second);
    font->PushLayerColor("LAYER_3", third);
}

void PopLayers(ImageFont* font)
{
    font->PopLayerColor("LAYER_3");
    font->PopLayerColor("LAYER_2");
    font->PopLayerColor("MAIN");
}

void WriteCentred(Graphics* g, const std::wstring& text, int x, int y)
{
    g->WriteString(text, x, y, -1, 0, true, 0, -1, -1);
}

// The showing hint points at a gem: the spotlight then darkens the iceberg.
bool ShowsTutorialPiece(InfernoBoard* board)
{
    if (board->mDeferredTutorials.empty() || gOrvoApp == nullptr || gOrvoApp->GetDialog(kDialogHint) == nullptr)
        return false;
    return board->GetPieceById(board->mDeferredTutorials.front().mPieceId) != nullptr;
}

} // namespace

bool InfernoBoard::WantDrawScore() { return !mSecretMode; }

// The secret panel draws the buttons itself, over its storm frame.
bool InfernoBoard::WantDrawButtons() { return !mSecretMode || mDrawingSecretHud; }

int InfernoBoard::GetBottomWidgetOffset() { return mSecretMode ? -50 : 0; }

void InfernoBoard::DrawSecretHud(Graphics* g)
{
    const float alpha = GetBoardAlpha();
    g->PushState();
    g->SetColor(Color::WhiteWithAlpha(alpha));
    g->SetColorizeImages(alpha < 1);
    g->PushState();
    g->Translate(Px(GetSidePanelX() - kStormFrameWidth / 2), Px(kPanelShiftY));
    ApplyDim(g, kStormFrameDim);
    if (QuilAnim* frame = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMUI"))
        frame->Draw(g);
    g->PopState();
    DrawColumnTops(g);
    DrawScore(g);
    mDrawingSecretHud = true;
    DrawButtons(g);
    mDrawingSecretHud = false;
    g->PopState();
}

void InfernoBoard::DrawTopWidget(Graphics* g)
{
    if (!mSecretMode) {
        QuestBoard::DrawTopWidget(g);
        return;
    }
    g->PushState();
    const int left = Px(GetSidePanelX() - kMeterWidth / 2);
    const int top = Px(kMeterY);
    const TRect<int> window(left, top, Px(GetSidePanelX() + kMeterWidth / 2) - left, Px(kMeterY + kMeterHeight) - top);
    g->PushState();
    g->SetClipRect(window);
    g->SetColor(Color(0, 0, 0, 125));
    g->FillRect(window);
    g->SetColor(Color::White);
    const float full = std::clamp(mLevelBarPct, 0.0f, 1.0f);
    g->Translate(Px(GetSidePanelX() - kFillWidth / 2),
                 top + static_cast<int>(static_cast<float>(window.mHeight) * (1.0f - full)));
    ApplyDim(g, kFillMeterDim);
    QuilAnim* fill = SharedAnim("QUILANIM_QUEST_INFERNO_ICESTORMFILL");
    if (fill != nullptr)
        fill->Draw(g);
    if (mIceGlow > 0 && fill != nullptr) {
        g->SetColor(Color::WhiteWithAlpha(static_cast<float>(std::min(mIceGlow, 1.0))));
        g->SetColorizeImages(true);
        g->SetDrawMode(DrawMode_Additive);
        fill->Draw(g);
        g->SetDrawMode(DrawMode_Normal);
        g->SetColor(Color::White);
        g->SetColorizeImages(false);
    }
    g->ClearClipRect();
    g->PopState();
    g->PopState();
}

void InfernoBoard::DrawBottomWidget(Graphics* g)
{
    // The plaque holds the clock, which the secret mode does not keep: its
    // storm frame shows the meter instead, and an empty plaque would stand
    // under it for nothing.
    if (!mSecretMode)
        QuestBoard::DrawBottomWidget(g);
}

void InfernoBoard::DrawScore(Graphics* g)
{
    if (!mSecretMode) {
        Board::DrawScore(g);
        return;
    }
    Font* font = GetFontById(FONT_SCORE_LARGE);
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetBoardAlpha() * 255)));
    if (auto* layered = dynamic_cast<ImageFont*>(font))
        Utils::SetFontLayerColor(layered, "GLOW", kScoreGlow);
    WriteCentred(g, FormatNumber(mDispPoints), Px(GetSidePanelX()), Px(kScoreY));
}

void InfernoBoard::DrawOverlay(Graphics* g, int priority)
{
    if (IsHiddenUnderBackdrop())
        return;
    g->PushState();
    g->SetColor(Color::WhiteWithAlpha(GetBoardAlpha()));
    g->SetColorizeImages(true);
    if (priority != kIcebergOverlayPriority) {
        if (mSecretMode)
            DrawMultiplierHud(g);
        QuestBoard::DrawOverlay(g, priority);
        g->PopState();
        return;
    }
    DrawIceberg(g);
    DrawColumnBottoms(g);
    // Under a hint's spotlight or the board's dimming the iceberg and the
    // column feet darken with the gems.
    const bool tutorial = ShowsTutorialPiece(this);
    if (mDarkness > 0 || tutorial) {
        const float highlight = static_cast<float>(mTutorialCurve.GetOutValue());
        const int shade = tutorial ? static_cast<int>(highlight * 200) : static_cast<int>(mDarkness * 125);
        const int id = IMAGE_QUEST_INFERNO_LAVA_ICEBERG;
        if (Image* iceberg = GetImageById(id)) {
            g->SetColor(Color(0, 0, 0, shade));
            g->DrawImage(iceberg, Px(GetImageOffsetXById(id) - kPlacementShiftX), Px(GetImageOffsetYById(id)));
        }
        const int feet = tutorial ? static_cast<int>(highlight * 255) : static_cast<int>(mDarkness * 125);
        g->SetColor(Color(0x33, 0x33, 0x33, feet));
        g->PushColorMult();
        DrawColumnBottoms(g);
        g->PopColorMult();
        g->SetColor(Color::WhiteWithAlpha(GetBoardAlpha()));
    }
    g->PopState();
}

void InfernoBoard::DrawMultiplierHud(Graphics* g)
{
    ImageFont* font = MultiplierFont();
    if (font != nullptr) {
        const float flash = static_cast<float>(mMultiplierFlashCurve.GetOutValue());
        PushLayers(font, Utils::LerpColor(Color::White, kMultiplierFlash, flash), Color(0, 0, 0, 100),
                   Color(0, 0, 0, 0));
        g->SetFont(font);
        const int panelX = GetSidePanelX();
        WriteCentred(g, std::to_wstring(mPointMultiplier), Px(panelX + kMultiplierX), Px(kMultiplierY));
        const float originX = static_cast<float>(Px(panelX) + Px(kHalfScaleOriginX));
        const float originY = static_cast<float>(Px(kHalfScaleY));
        g->SetScale(0.5f, 0.5f, originX, originY);
        WriteCentred(g, L"x", InfernoLook::MultiplierXPixels(panelX, mPointMultiplier, ArtHeight()), Px(kHalfScaleY));
        g->SetScale(1.0f, 1.0f, originX, originY);
        PopLayers(font);
    }

    const float v = static_cast<float>(mBannerAlphaCurve.GetOutValue());
    if (v <= 0)
        return;
    g->PushState();
    g->SetColor(Color::WhiteWithAlpha(v));
    g->SetColorizeImages(v < 1);
    const float s = static_cast<float>(ArtHeight()) / 1200.0f;
    const float fromMiddle = static_cast<float>(mBannerXCurve.GetOutValue());
    const int x = static_cast<int>(kBannerRightShift * s + (static_cast<float>(GetBoardMidX()) + fromMiddle) * s);
    const int y = static_cast<int>(static_cast<float>(mBannerYCurve.GetOutValue()) * s);
    RenderMultiplierBanner();
    if (mBannerImage != nullptr) {
        const float scale = static_cast<float>(mBannerScaleCurve.GetOutValue());
        Utils::DrawImageRotated(g, mBannerImage.get(), static_cast<float>(x), static_cast<float>(y), 0.0, scale, scale);
    }
    g->PopState();
}

void InfernoBoard::RenderMultiplierBanner()
{
    if (!mReprieve)
        return;
    if (mBannerImage == nullptr) {
        mBannerImage = gOrvoApp != nullptr ? std::make_unique<MemoryImage>(gOrvoApp) : std::make_unique<MemoryImage>();
        mBannerImage->Create(Px(kBannerWidth), Px(kBannerHeight));
        // Redrawn every frame: no triangles are worth building for it, and
        // its pixels stay in memory for the next pass.
        mBannerImage->SetSkipTriReps(true);
        mBannerImage->mWantPurge = false;
        mBannerImage->SetImageMode(true, true);
    }
    MemoryImage* banner = mBannerImage.get();
    banner->Clear();
    {
        Graphics g(banner);
        if (ImageFont* font = MultiplierFont()) {
            g.SetFont(font);
            g.SetColor(Color::White);
            PushLayers(font, Color::White, Color(0, 0, 0, 150), Color(0, 0, 0, 0));
            WriteCentred(&g, L"MULTIPLIER " + std::to_wstring(mPointMultiplier) + L"x", banner->mWidth / 2,
                         Px(kBannerBaseline));
            PopLayers(font);
        }
    }
    // The text takes the strip's colour of its row, scrolling two rows per
    // update; a strip that did not load leaves it white.
    Image* strip = GetImageById(IMAGE_INFERNO_TEXT_CYCLE);
    MemoryImage* stripBits = strip != nullptr ? strip->AsMemoryImage() : nullptr;
    if (stripBits != nullptr && stripBits->mHeight > 0) {
        const int offset = static_cast<int>(mUpdateCount * kStripRowsPerUpdate);
        InfernoLook::TintWithStrip(banner->GetBits(), banner->mWidth, banner->mHeight, stripBits->GetBits(),
                                   stripBits->mHeight, offset);
    }
    banner->BitsChanged();
}

} // namespace Gliv
