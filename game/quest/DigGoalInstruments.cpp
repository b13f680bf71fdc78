// The Diamond Mine instruments beside the board (the drill with its lights
// and glow, the depth counter, the time warning frame, the chest with the
// treasure pile and the units flying into it, the treasure total) and the
// tooltips of the dig tiles.

#include "game/quest/DigGoal.h"

#include "animation/QuilAnim.h"
#include "foundation/StrFormat.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/quest/GoldCollectEffect.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

int ArtRes() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }
int Px(int design) { return design * ArtRes() / 1200; }
float PxF(float design) { return design * static_cast<float>(ArtRes()) / 1200.0f; }

Image* NamedImage(const char* name) { return GetImageById(GetResourceIdByName(name)); }

// Draws the image at its own placement plus (x, y) design units.
void DrawPlaced(Graphics* g, const char* name, int x = 0, int y = 0) {
    const int id = GetResourceIdByName(name);
    if (Image* image = GetImageById(id))
        g->DrawImage(image, Px(GetImageOffsetXById(id) + x), Px(GetImageOffsetYById(id) + y));
}

// The drilling animation is drawn this far left of the board's left edge,
// and its housing's top edge is at kDrillHousingTop.
constexpr int kDrillAnimLeft = 678;
constexpr int kDrillHousingTop = 930;
// The depth counter sits on the drill, its middle this far left of the
// board: over the drill's axis, and midway between the buttons and the
// board once the mine has moved the board to its place, so that it keeps
// clear of both. Its places are kDepthDigitStep apart, in design units.
constexpr int kDepthCounterFromBoard = 84;
constexpr int kDepthDigitStep = 40;
constexpr int kDepthBaselineY = kDrillHousingTop - 10;
// The treasure total's baseline, over the chest.
constexpr int kTreasureTotalBaselineY = 90;
// The counter shows tenths of rows in three places; from here on it reads MAX.
constexpr int kDepthMaxShown = 1000;
// The total blinks orange on every other stretch of this many ticks.
constexpr int kFlashStretchTicks = 20;

// The middle of place i (0 to 2, left to right) of a counter centred at
// centre, in pixels.
float DepthPlaceX(int centre, int place) {
    return Utils::Round(PxF(static_cast<float>(centre + kDepthDigitStep * (place - 1))));
}

// Where text centred at x by Graphics::WriteString starts.
int CentredStart(float x, int width) { return static_cast<int>(x) + (0 - width) / 2; }

struct TooltipRow {
    const wchar_t* mTitle;
    const wchar_t* mText;
};

constexpr TooltipRow kDirtTooltips[] = {
    {L"DIRT", L"Match a Gem adjacent to this block to break it up."},
    {L"ROCKS", L"Match 2 Gems adjacent to this block to break it up."},
    {L"STONES", L"Match 3 Gems adjacent to this block to break it up."},
    {L"DARK ROCK", L"This block can be destroyed only by blasting it with Special Gems."},
    {L"BOULDER", L"Match 4 Gems adjacent to this block to break it up."},
};

} // namespace

std::wstring DigGoal::GetDepthCounterText(double depth) {
    int value = static_cast<int>(depth * 10);
    if (value >= kDepthMaxShown)
        return L"MAX";
    std::wstring text(3, L'0');
    for (int i = 2; i >= 0; --i) {
        text[i] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    }
    return text;
}

int DigGoal::GetDepthCounterCenterX() { return GetBoardX() - kDepthCounterFromBoard; }

TRect<int> DigGoal::GetDepthCounterRect(Font* font, const std::wstring& counter) {
    const int top = static_cast<int>(PxF(kDepthBaselineY)) - font->GetAscent();
    const int centre = GetDepthCounterCenterX();
    if (counter.size() != 3 || counter == L"MAX") {
        const int width = font->StringWidth(counter);
        return TRect<int>(CentredStart(PxF(static_cast<float>(centre)), width), top, width, font->GetHeight());
    }
    const int first = font->StringWidth(counter.substr(0, 1));
    const int last = font->StringWidth(counter.substr(2, 1));
    const int left = CentredStart(DepthPlaceX(centre, 0), first);
    const int right = CentredStart(DepthPlaceX(centre, 2), last) + last;
    return TRect<int>(left, top, right - left, font->GetHeight());
}

TRect<int> DigGoal::GetTreasureTotalRect(Font* font, const std::wstring& total) {
    // Centred over the chest, wherever the data places it.
    const int chestId = GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CHEST_BOTTOM");
    const Image* chest = GetImageById(chestId);
    const float centre =
        PxF(static_cast<float>(GetImageOffsetXById(chestId))) + (chest != nullptr ? chest->GetWidth() / 2.0f : 0.0f);
    const int width = font->StringWidth(total);
    return TRect<int>(static_cast<int>(Utils::Round(centre - width / 2.0f)),
                      static_cast<int>(PxF(kTreasureTotalBaselineY)) - font->GetAscent(), width, font->GetHeight());
}

bool DigGoal::IsTreasureTotalFlashing(int flashTicks) {
    return flashTicks > 0 && (flashTicks / kFlashStretchTicks) % 2 == 1;
}

void DigGoal::DrawOverlayPre(Graphics* g) {
    const float alpha = mQuestBoard->GetBoardAlpha();
    if (alpha <= 0)
        return;
    const bool faded = alpha < 1;
    if (faded) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
        g->SetColorizeImages(true);
        g->PushColorMult();
    }
    const bool secret = IsSecretSetting();

    if (secret) {
        g->PushState();
        g->Translate(Px(GetBoardX() - kDrillAnimLeft), 0);
        if (QuilAnim* digging = GetQuilAnimById(GetResourceIdByName("QUILANIM_QUEST_DIG_DIAMONDMINEUI")))
            digging->Draw(g);
        DrawDigBarGlow(g);

        const float markerX = PxF(static_cast<float>(GetBoardCenterX() + 180));
        const float markerY = PxF(76);
        const int centre = Utils::Align_HCenter | Utils::Align_VCenter;
        if (Image* timer = NamedImage("IMAGE_INGAMEUI_TIMER_LIGHTNING"))
            Utils::DrawImageF(g, timer, markerX, markerY, centre);
        const double flash = mDrillFlash.IsInitialized() ? mDrillFlash.GetOutValue() : 0.0;
        if (flash != 0) {
            g->SetColor(Color(255, 255, 255, static_cast<int>(std::clamp(flash, 0.0, 1.0) * 255)));
            if (Image* gold = NamedImage("IMAGE_INGAMEUI_TIMER_GOLD_LIGHTNING"))
                Utils::DrawImageF(g, gold, markerX, markerY, centre);
        }
        if (mQuestBoard->IsTimeRunningOut()) {
            g->PushState();
            g->SetColor(mQuestBoard->GetTimeWarningColor());
            g->SetDrawMode(DrawMode_Additive);
            if (Image* red = NamedImage("IMAGE_INGAMEUI_TIMER_RED_LIGHTNING"))
                Utils::DrawImageF(g, red, markerX, markerY, centre);
            g->PopState();
        }

        g->PopState();

        if (Font* depthFont = GetFontById(GetResourceIdByName("FONT_DIALOG_QUEST_DIG_DEPTH_TEXT"))) {
            g->PushState();
            g->SetFont(depthFont);
            g->SetColor(Color(0, 0, 0, 255));
            const std::wstring counter = GetDepthCounterText(GetCurrentDepth());
            const float baseline = PxF(kDepthBaselineY);
            if (counter == L"MAX") {
                // A word, not places: written whole, as the font spaces it.
                Utils::WriteStringF(g, counter, static_cast<float>(GetDepthCounterRect(depthFont, counter).mX),
                                    baseline, -1, -1, true, 0, -1, -1);
            } else {
                // Each digit centred on its place: the counter never shifts as it turns.
                for (int i = 0; i < 3; ++i)
                    Utils::WriteStringF(g, std::wstring(1, counter[i]), DepthPlaceX(GetDepthCounterCenterX(), i),
                                        baseline, 0, 0, true, 0, -1, -1);
            }
            g->PopState();
        }

        if (mQuestBoard->IsTimeRunningOut()) {
            g->PushState();
            g->SetDrawMode(DrawMode_Additive);
            g->SetColorizeImages(true);
            g->SetColor(mQuestBoard->GetTimeWarningColor());
            const int topId = GetResourceIdByName("IMAGE_QUEST_DIG_WARNING_TOP");
            Image* top = GetImageById(topId);
            if (top != nullptr)
                g->DrawImage(top, Px(378 + GetImageOffsetXById(topId)), 0);
            const int topHeight = top != nullptr ? top->GetHeight() : 0;
            for (const char* side : {"IMAGE_QUEST_DIG_WARNING_LEFT", "IMAGE_QUEST_DIG_WARNING_RIGHT"}) {
                const int id = GetResourceIdByName(side);
                if (Image* image = GetImageById(id))
                    g->DrawImage(image, Px(378 + GetImageOffsetXById(id)), topHeight);
            }
            g->PopState();
        }

        DrawPlaced(g, "IMAGE_QUEST_DIG_BOARD_CHEST_BOTTOM");
        if (mTreasurePile != nullptr)
            g->DrawImage(mTreasurePile, Px(mPileX), Px(mPileY));
        for (GoldCollectEffect* effect : mCollectEffects) {
            if (!effect->mInFront)
                effect->Draw(g);
        }
        g->SetDrawMode(DrawMode_Additive);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(0.3f * 255)));
        DrawPlaced(g, "IMAGE_QUEST_DIG_BOARD_CHEST_MASK");
        g->SetColorizeImages(faded);
        g->SetColor(Color(255, 255, 255, 255));
        g->SetDrawMode(DrawMode_Normal);
        DrawPlaced(g, "IMAGE_QUEST_DIG_BOARD_CHEST_TOP");
    }

    g->SetFont(GetFontById(FONT_DIALOG_HEADER));

    if (secret) {
        Font* totalFont = GetFontById(FONT_SCORE_LARGE);
        auto* layered = dynamic_cast<ImageFont*>(totalFont);
        g->SetFont(totalFont);
        if (layered != nullptr)
            layered->PushLayerColor("GLOW", Color(0, 0, 0, 0x9F));
        const std::wstring total = WStrFormat(L"$%,d", mQuestBoard->GetLevelPoints());
        const TRect<int> box = GetTreasureTotalRect(totalFont, total);
        const float x = static_cast<float>(box.mX);
        g->SetColor(Color(0xFF, 0xFF, 0x00, 255));
        Utils::WriteStringF(g, total, x, PxF(kTreasureTotalBaselineY), -1, -1, true, 0, -1, -1);
        if (IsTreasureTotalFlashing(mTreasureFlashTicks)) {
            g->SetColor(Color(0xFF, 0xAA, 0x00, 255));
            Utils::WriteStringF(g, total, x, PxF(kTreasureTotalBaselineY), -1, -1, true, 0, -1, -1);
        }
        if (layered != nullptr)
            layered->PopLayerColor("GLOW");
        g->SetColor(Color(255, 255, 255, 255));

        for (GoldCollectEffect* effect : mCollectEffects) {
            if (effect->mInFront)
                effect->Draw(g);
        }
        DrawClearedBanner(g, false);
    }

    if (mOverlayEffects != nullptr)
        mOverlayEffects->Draw(g);

    if (faded) {
        g->PopColorMult();
        g->SetColorizeImages(false);
    }
}

void DigGoal::DrawDigBarGlow(Graphics* g) {
    const double pulse = mDrillPulse.IsInitialized() ? mDrillPulse.GetOutValue() : 0.0;
    if (pulse <= 0)
        return;
    Image* glow = NamedImage("IMAGE_QUEST_DIG_BOARD_DIGBARGLOW");
    if (glow == nullptr)
        return;
    g->PushState();
    g->SetColor(Color(255, 180, 40, static_cast<int>(std::min(pulse, 1.0) * 255)));
    g->SetColorizeImages(true);
    g->SetDrawMode(DrawMode_Additive);
    const int height = static_cast<int>(1.5 * glow->GetHeight());
    g->DrawImage(glow, TRect<int>(Px(690), Px(894), Px(1010), height),
                 TRect<int>(0, 0, glow->GetWidth(), glow->GetHeight()));
    g->PopState();
}

bool DigGoal::GetPieceTooltip(Piece* piece, std::wstring& title, std::wstring& text) {
    if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_DIG_TILE))
        return false;
    // A tile without a record reads as the default one; hovering must not
    // make a record, which would turn the tile into gold.
    const auto found = mTiles.find(piece->mId);
    const TileData tile = found != mTiles.end() ? found->second : TileData();
    const TooltipRow* row = nullptr;
    static constexpr TooltipRow kArtifact = {L"ARTIFACT", L"Uncover this object for bonus points."};
    static constexpr TooltipRow kGold = {L"GOLD", L"Dig up gold to score points."};
    static constexpr TooltipRow kDiamonds = {L"DIAMONDS", L"Dig up diamonds to score points."};
    static constexpr TooltipRow kHypercube = {L"HYPERCUBE", L"Uncover this buried Hypercube in order to use it."};
    static constexpr TooltipRow kBoulder = {L"BOULDER", L"Match Multiple Gems adjacent to this block to break it up."};
    switch (tile.mKind) {
    case kKindArtifact:
        row = &kArtifact;
        break;
    case kKindTreasure:
        row = tile.mValue <= 3 ? &kGold : &kDiamonds;
        break;
    case kKindDirt:
        if (std::find(mHypercubeTileIds.begin(), mHypercubeTileIds.end(), piece->mId) != mHypercubeTileIds.end())
            row = &kHypercube;
        else if (tile.mValue >= 1 && tile.mValue <= 5)
            row = &kDirtTooltips[tile.mValue - 1];
        else
            row = &kBoulder;
        break;
    default:
        return false;
    }
    title = row->mTitle;
    text = row->mText;
    return true;
}

} // namespace Gliv
