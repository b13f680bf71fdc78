// The playing field on screen: the checkerboard, the gems with their shadows,
// spin and light, the cursors and the hint arrow, and what lies over the gems:
// the storm veil and storms, the banners and the pause veil.

#include "foundation/MathConstants.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/LightningStorm.h"
#include "game/board/Messager.h"
#include "game/board/Piece.h"
#include "game/effects/ButterflyEffect.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/Hyperspace.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/Font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gliv {

namespace {

// The priority of the board's overlay among the screen's deferred overlays.
constexpr int kBoardOverlayPriority = 1;

bool IsFrontPiece(const Piece* piece) { return piece->mElectrocutePercent > 0; }

// A piece's cel rectangle in the gem sheet, or an empty one for a piece
// without a gem colour.
bool GemCel(Image* sheet, const Piece* piece, TRect<int>& cel)
{
    if (sheet == nullptr || piece->mColor < 0 || piece->mColor >= kGemColorCount)
        return false;
    cel = sheet->GetCelRect(piece->mColor);
    return true;
}

// The gem's turn: the spin frame narrows and widens the gem as it turns
// about its upright axis.
float SpinWidth(const Piece* piece)
{
    const float angle = static_cast<float>(piece->GetSpinFrame()) / 20.0f * 2 * kPiF;
    return piece->mRotPct > 0 ? 0.3f + 0.7f * std::fabs(std::cos(angle)) : 1.0f;
}

} // namespace

namespace BoardDraw {

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

int Px(int designUnits) { return designUnits * ArtHeight() / 1200; }

float PxF(float designUnits) { return designUnits * static_cast<float>(ArtHeight()) / 1200.0f; }

int AlphaByte(float alpha) { return std::clamp(static_cast<int>(alpha * 255.0f), 0, 255); }

Color FlameGlowColor(int gemColor) { return GemBodyColor(gemColor); }

void DrawTextCentered(Graphics* g, Font* font, const std::wstring& text, float x, float y, float scale,
                      const Color& color)
{
    if (font == nullptr || text.empty() || color.mAlpha <= 0)
        return;
    g->PushState();
    g->SetFont(font);
    g->SetColor(color);
    const bool scaled = scale != 1.0f;
    if (scaled)
        Utils::PushScale(g, scale, scale, x, y);
    // Lines ("LEVEL\nCOMPLETE") stack, the block centred on y.
    std::vector<std::wstring> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    const float spacing = static_cast<float>(font->GetLineSpacing());
    const float first = y + static_cast<float>(font->GetAscent() - font->GetDescent()) / 2.0f -
                        spacing * static_cast<float>(lines.size() - 1) / 2.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = static_cast<float>(font->StringWidth(lines[i]));
        Utils::WriteStringF(g, lines[i], x - width / 2.0f, first + spacing * static_cast<float>(i), -1, -1, true, 0,
                            -1, -1);
    }
    if (scaled)
        Utils::PopScale(g);
    g->PopState();
}

} // namespace BoardDraw

using BoardDraw::AlphaByte;
using BoardDraw::Px;
using BoardDraw::PxF;

bool Board::IsHiddenUnderBackdrop()
{
    IDialogBackdrop* backdrop = gOrvoApp != nullptr ? gOrvoApp->mShownBackdrop : nullptr;
    return backdrop != nullptr && backdrop->HidesBoard(this, mShownChanges);
}

void Board::DrawAll(ModalFlags* flags, Graphics* g)
{
    // Under a full backdrop that keeps the board's picture, drawing it again
    // would be filled and then covered.
    if (IsHiddenUnderBackdrop())
        return;
    if (gOrvoApp != nullptr && gOrvoApp->mShownBackdrop != nullptr)
        gOrvoApp->mShownBackdrop->NoteBoardDrawn(this, mShownChanges);
    // While the level changes, the transition's backdrop lies behind the
    // board, where the transition stands, and what of it covers the board
    // is drawn first, the board laid behind it.
    bool occluded = false;
    Graphics3D* g3d = g->Get3D();
    if (mHyperspace != nullptr) {
        g->PushState();
        g->Translate(mHyperspace->mX, mHyperspace->mY);
        mHyperspace->DrawBackground(g);
        occluded = g3d != nullptr && mHyperspace->DrawOccluder(g);
        g->PopState();
    }
    g->PushState();
    if (occluded) {
        constexpr float kBehindTransition = 0.9999f;
        g3d->SetDepthState(Graphics3D::CompareFunc_Less, false);
        g3d->SetBltDepth(kBehindTransition);
    }
    g->Translate(Px(mShakeX), Px(mShakeY));
    Widget::DrawAll(flags, g);
    g->PopState();
}

void Board::Draw(Graphics* g)
{
    DeferOverlay(kBoardOverlayPriority);
    // Down the transition's tube the screen is covered whole; the overlay is
    // drawn over the transition and stays.
    if (mHyperspace != nullptr && mHyperspace->HidesBoard())
        return;
    if (mRewinding) {
        DrawRewindFrame(g);
    } else {
        BeginRewindFrame();
        DrawGameElements(g);
        EndRewindFrame();
    }
    DrawHUD(g);
}

void Board::DrawGameElements(Graphics* g)
{
    DrawFrame(g);
    const float alpha = GetBoardAlpha();
    if (alpha > 0) {
        // The checkerboard under the gems.
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                Color color = (row + col) % 2 == 0 ? mCheckerColor1 : mCheckerColor2;
                color.mAlpha = static_cast<int>(static_cast<float>(color.mAlpha) * alpha);
                g->SetColor(color);
                const int x = GetBoardX() + GetColX(col);
                const int y = GetBoardY() + GetRowY(row) + mDrawShiftY;
                g->FillRect(Px(x), Px(y), Px(x + kCellSize) - Px(x), Px(y + kCellSize) - Px(y));
            }
        }
    }
    if (mPreFXManager != nullptr)
        mPreFXManager->Draw(g);
    DrawPieces(g);
    DrawButtons(g);

    // The hint arrow bobs over the gem to move while its curve runs.
    Image* arrow = GetImageById(IMAGE_BOARD_HINT_ARROW);
    if (arrow == nullptr)
        return;
    for (auto& row : mBoard) {
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->mHintArrow.IsInitialized())
                continue;
            const float show = static_cast<float>(piece->mHintArrow.GetOutValue() * piece->mHintAlpha.GetOutValue());
            if (show <= 0)
                continue;
            const float bob = BoardDraw::kHintArrowBob * std::sin(static_cast<float>(mTickCount) * 0.15f);
            g->PushState();
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, AlphaByte(show * GetPieceAlpha())));
            Utils::DrawImageCentered(g, arrow, PxF(piece->GetScreenCenterX()),
                                     PxF(piece->GetScreenY() - BoardDraw::kHintArrowRise + bob));
            g->PopState();
        }
    }
}

void Board::DrawPieces(Graphics* g)
{
    if (GetPieceAlpha() <= 0)
        return;
    // Gems falling in come from above the board: they show from its top
    // edge down, not over the frame and bar above it.
    g->PushState();
    const int top = Px(GetBoardY() + mDrawShiftY);
    g->ClipRect(0, top, mWidth, mHeight - top);
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && !IsFrontPiece(piece))
                DrawPieceShadow(g, piece);
    Piece* selected = nullptr;
    for (auto& row : mBoard) {
        for (Piece* piece : row) {
            if (piece == nullptr || IsFrontPiece(piece))
                continue;
            DrawPiece(g, piece);
            if (piece->mSelected)
                selected = piece;
        }
    }
    g->PopState();

    Image* selector = GetImageById(IMAGE_BOARD_SELECTOR);
    if (selector == nullptr)
        return;
    g->PushState();
    g->SetColorizeImages(true);
    if (selected != nullptr) {
        const float show = selected->mSelectorAlpha.IsInitialized()
                               ? static_cast<float>(selected->mSelectorAlpha.GetOutValue())
                               : 1.0f;
        g->SetColor(Color(255, 255, 255, AlphaByte(show * GetPieceAlpha())));
        Utils::DrawImageCentered(g, selector, PxF(selected->GetScreenCenterX()),
                                 PxF(selected->GetScreenCenterY()));
    }
    // The keyboard's cursor, fainter than a selection.
    if (mKeyCursorRow >= 0 && mKeyCursorCol >= 0 && mKeyCursorRow < kBoardRows && mKeyCursorCol < kBoardCols) {
        g->SetColor(Color(255, 255, 255, AlphaByte(0.5f * GetPieceAlpha())));
        Utils::DrawImageCentered(g, selector, PxF(GetBoardX() + GetColX(mKeyCursorCol) + kCellSize / 2.0f),
                                 PxF(GetBoardY() + GetRowY(mKeyCursorRow) + kCellSize / 2.0f));
    }
    g->PopState();
}

void Board::DrawPieceShadow(Graphics* g, Piece* piece)
{
    // The sheet's gems carry their own shadow; a gem lifted above the board
    // (swapping, swelling) casts a second one that falls further off.
    const float lift = static_cast<float>(piece->mScale.GetOutValue()) - 1.0f;
    Image* sheet = GetImageById(IMAGE_GEMS_SHADOWED);
    TRect<int> cel;
    if (lift <= 0.01f || piece->IsFlagSet(PIECEFLAG_HYPERCUBE) || piece->IsFlagSet(PIECEFLAG_BUTTERFLY) ||
        !GemCel(sheet, piece, cel))
        return;
    const float scale = static_cast<float>(piece->mScale.GetOutValue());
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(0, 0, 0, AlphaByte(0.4f * GetPieceAlpha() * static_cast<float>(piece->mAlpha.GetOutValue()))));
    const float offset = 40.0f * lift;
    Utils::DrawImageRotated(g, sheet, cel, PxF(piece->GetScreenCenterX() + offset),
                            PxF(piece->GetScreenCenterY() + offset), 0.0, scale * SpinWidth(piece), scale);
    g->PopState();
}

void Board::DrawPiece(Graphics* g, Piece* piece)
{
    if (piece->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
        DrawHypercube(g, piece);
        return;
    }
    if (piece->IsFlagSet(PIECEFLAG_BUTTERFLY)) {
        DrawButterflyPiece(g, piece);
        return;
    }
    Image* sheet = GetImageById(IMAGE_GEMS_SHADOWED);
    TRect<int> cel;
    if (!GemCel(sheet, piece, cel))
        return;
    const float alpha = GetPieceAlpha() * static_cast<float>(piece->mAlpha.GetOutValue());
    if (alpha <= 0)
        return;
    const float scale = static_cast<float>(piece->mScale.GetOutValue());
    const float sx = scale * SpinWidth(piece);
    const float cx = PxF(piece->GetScreenCenterX() + piece->mShakeOffsetX);
    const float cy = PxF(piece->GetScreenCenterY() + piece->mShakeOffsetY);

    g->PushState();
    g->SetColorizeImages(true);
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(mTickCount + piece->mId * 7) * 0.08f);
    // A flame gem's heat pulses in a halo of its own colour behind it: added
    // over the gem it would drive the gem's strongest channel to its end and
    // turn its hue, an orange gem yellow and a blue one white.
    if (piece->IsFlagSet(PIECEFLAG_FLAME)) {
        const Color heat = BoardDraw::FlameGlowColor(piece->mColor);
        const float amount = 0.25f + (BoardDraw::kFlameGlowPeak - 0.25f) * pulse;
        g->SetDrawMode(DrawMode_Additive);
        g->SetColor(Color(heat.mRed, heat.mGreen, heat.mBlue, AlphaByte(amount * alpha)));
        Utils::DrawImageRotated(g, sheet, cel, cx, cy, 0.0, sx * BoardDraw::kFlameHaloScale,
                                scale * BoardDraw::kFlameHaloScale);
        g->SetDrawMode(DrawMode_Normal);
    }
    g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
    Utils::DrawImageRotated(g, sheet, cel, cx, cy, 0.0, sx, scale);

    // Glows drawn additively over the gem: the hint flash, a star gem's
    // shimmer and a gem filling with a storm's charge.
    g->SetDrawMode(DrawMode_Additive);
    auto glow = [&](const Color& color, float amount) {
        if (amount <= 0)
            return;
        g->SetColor(Color(color.mRed, color.mGreen, color.mBlue, AlphaByte(std::min(1.0f, amount) * alpha)));
        Utils::DrawImageRotated(g, sheet, cel, cx, cy, 0.0, sx, scale);
    };
    if (piece->mHintFlash.IsInitialized())
        glow(Color(255, 255, 255), 0.6f * static_cast<float>(piece->mHintFlash.GetOutValue()));
    if (piece->IsFlagSet(PIECEFLAG_STAR))
        glow(Color(255, 255, 255), 0.2f + 0.4f * pulse);
    glow(Color(200, 220, 255), piece->mElectrocutePercent);

    // Light from the effects over the board, when the board shows in full:
    // point lights that fall off with the square of their reach. The gem is
    // added again in each light's colour, all of them together at most a
    // share of its own brightness, so the lights a flame gem keeps making
    // warm a blue or green gem without washing it out.
    if (mPostFXManager != nullptr && GetBoardAlpha() >= 1.0f) {
        const float pieceX = piece->GetScreenCenterX();
        const float pieceY = piece->GetScreenCenterY();
        auto lightOf = [&](const Effect& effect) {
            if (effect.mLightRadius <= 0 || effect.mLightPieceId == piece->mId)
                return 0.0f;
            const float reach = 1.0f - std::hypot(effect.mX - pieceX, effect.mY - pieceY) / effect.mLightRadius;
            if (reach <= 0)
                return 0.0f;
            return std::min(1.0f, effect.mLightIntensity * reach * reach) *
                   static_cast<float>(effect.mColor.mAlpha) / 255.0f;
        };
        float total = 0;
        for (const auto& [type, effect] : mPostFXManager->mEffectMap)
            total += std::max(0.0f, lightOf(*effect));
        const float share = total > BoardDraw::kLightShare ? BoardDraw::kLightShare / total : 1.0f;
        if (total > 0)
            for (const auto& [type, effect] : mPostFXManager->mEffectMap)
                glow(effect->mColor, lightOf(*effect) * share);
    }
    g->PopState();

    // A countdown gem shows its number.
    if (piece->mCounterImages[0] != nullptr && piece->IsFlagSet(PIECEFLAG_COUNTDOWN)) {
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
        Utils::DrawImageCentered(g, piece->mCounterImages[0], cx, cy);
        g->PopState();
    }

    // A covered gem: even a faint cover shows, so the player sees which gems
    // have started to go grey.
    if (piece->mHideAmount > 0) {
        const float cover = std::min(piece->mHideAmount, 1.0f);
        g->PushState();
        g->SetColor(Color(128, 128, 128, static_cast<int>((cover * 0.85f + 0.15f) * 255)));
        const int side = BoardDraw::ArtHeight() * kCellSize / 1200 - 2;
        g->FillRect(static_cast<int>(PxF(piece->GetScreenX())) + 1, static_cast<int>(PxF(piece->GetScreenY())) + 1,
                    side, side);
        g->PopState();
    }
}

void Board::DrawButterflyPiece(Graphics* g, Piece* piece)
{
    // A butterfly sits where its gem was, in the gem's colour, so that the
    // player sees which gems climb; its wings beat now and then.
    const float alpha = GetPieceAlpha() * static_cast<float>(piece->mAlpha.GetOutValue());
    if (alpha <= 0)
        return;
    const float fold = std::clamp(static_cast<float>(piece->mWingFlap.GetOutValue()), 0.0f, 0.9f);
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
    DrawButterfly(g, piece->GetScreenX() + piece->mShakeOffsetX, piece->GetScreenY() + piece->mShakeOffsetY,
                  piece->mColor, 1 - fold, static_cast<float>(piece->mScale.GetOutValue()));
    g->PopState();
}

void Board::DrawHypercube(Graphics* g, Piece* piece)
{
    // A dark pearl with a small gem of every colour circling inside it and a
    // light at its heart.
    Image* sheet = GetImageById(IMAGE_GEMS_SHADOWED);
    if (sheet == nullptr)
        return;
    const float alpha = GetPieceAlpha() * static_cast<float>(piece->mAlpha.GetOutValue());
    if (alpha <= 0)
        return;
    const float scale = static_cast<float>(piece->mScale.GetOutValue());
    const float centerX = piece->GetScreenCenterX() + piece->mShakeOffsetX;
    const float centerY = piece->GetScreenCenterY() + piece->mShakeOffsetY;
    const float phase = static_cast<float>(mTickCount) * 0.03f;
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(70, 60, 110, AlphaByte(alpha)));
    Utils::DrawImageRotated(g, sheet, sheet->GetCelRect(1), PxF(centerX), PxF(centerY), 0.0, 1.1f * scale,
                            1.1f * scale);
    g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
    for (int color = 0; color < kGemColorCount; ++color) {
        const float angle = phase + static_cast<float>(color) * 2 * kPiF / kGemColorCount;
        Utils::DrawImageRotated(g, sheet, sheet->GetCelRect(color), PxF(centerX + 30 * scale * std::cos(angle)),
                                PxF(centerY + 30 * scale * std::sin(angle)), 0.0, 0.3f * scale, 0.3f * scale);
    }
    g->SetDrawMode(DrawMode_Additive);
    const float glow = 0.5f + 0.3f * std::sin(phase * 3);
    g->SetColor(Color(255, 255, 255, AlphaByte(glow * alpha)));
    Utils::DrawImageRotated(g, sheet, sheet->GetCelRect(1), PxF(centerX), PxF(centerY), 0.0, 0.35f * scale,
                            0.35f * scale);
    g->PopState();
}

void Board::DrawOverlay(Graphics* g, int priority)
{
    if (priority != kBoardOverlayPriority || IsHiddenUnderBackdrop())
        return;
    const int screenW = gOrvoApp != nullptr ? gOrvoApp->mWidth : mWidth;
    const int screenH = gOrvoApp != nullptr ? gOrvoApp->mHeight : mHeight;

    // The storm veil, the gems the storms are taking, then the storms.
    if (mDarkness > 0) {
        g->SetColor(Color(0, 0, 0, std::clamp(static_cast<int>(GetHudAlpha() * mDarkness * 128), 0, 255)));
        g->FillRect(0, 0, screenW, screenH);
    }
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr && IsFrontPiece(piece))
                DrawPiece(g, piece);
    for (LightningStorm* storm : mLightningStorms)
        storm->Draw(g);

    DrawMultiplier(g);
    // A dialog over the board lets the board show through it: the counts and
    // the praise would read as words printed over the dialog's own, so they
    // wait under it.
    if (gOrvoApp == nullptr || gOrvoApp->GetDialogCount() == 0)
        DrawCountPopups(g);

    // Banners, each dimming the board under it when it asks to.
    for (Announcement* banner : mAnnouncements)
        banner->Draw(g);

    Font* font = GetFontById(FONT_DIALOG_HEADER);
    // The pause veil hides the gems; the word says why.
    if (mPauseFade > 0) {
        g->SetColor(Color(0, 0, 0, AlphaByte(0.6f * mPauseFade * GetHudAlpha())));
        g->FillRect(Px(GetBoardX()), Px(GetBoardY()), Px(GetBoardX() + kBoardSize) - Px(GetBoardX()),
                    Px(GetBoardY() + kBoardSize) - Px(GetBoardY()));
    }
    if (mPauseTextAlpha > 0)
        BoardDraw::DrawTextCentered(g, font, L"PAUSED", PxF(GetBoardMidX()), PxF(GetBoardY() + kBoardSize / 2.0f),
                                    1.5f, Color(255, 255, 255, AlphaByte(mPauseTextAlpha * GetHudAlpha())));

    // Messages stack upwards from the bottom-left corner of the screen.
    if (mMessager != nullptr)
        mMessager->Draw(g, Px(10), Px(10) + screenH);
}

} // namespace Gliv
