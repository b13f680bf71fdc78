// What the Ice Storm board puts on the screen around its gems: the storm and
// the blowing snow behind everything, the ice columns rising through the
// board, the frost and mountain over a column at the top, the column feet
// and the iceberg under the board, and the frozen-over board after a loss.
// The side panel and the multiplier banner are in InfernoBoardHud.cpp.

#include "animation/QuilAnim.h"
#include "foundation/GlivTransform2D.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/InfernoLook.h"
#include "game/quest/QuestGoal.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "particles/PIEffect.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

using BoardDraw::AlphaByte;
using BoardDraw::ArtHeight;
using BoardDraw::Px;
using InfernoLook::kIcebergOverlayPriority;
using InfernoLook::kPlacementShiftX;

namespace {

constexpr int kColumnWidth = 128;
constexpr int kBoardDepth = 1024;
// The blowing snow is centred left of the storm.
constexpr int kSnowShift = 160;
// Where a column's animation starts relative to its cells, by width.
constexpr int kColumnAnimX[2] = {-40, -24};
constexpr int kColumnAnimY[2] = {-40, -46};
constexpr int kSingleGlowX = 18;
// The frost tops sit under the top frame's placement, their clip a little
// lower, the mountain rising from below.
constexpr int kFrostTopDrop = 45;
constexpr int kFrostClipBelowFrame = 30;
constexpr int kMountainBase = 95;
// The panic overlay grows about its middle and sinks as it shrinks.
constexpr int kPanicX = -30;
constexpr int kPanicY = -70;
constexpr float kPanicPivot = 35;
constexpr float kPanicSinkPerScale = 40;
constexpr float kPanicFullScale = 1.5f;
// The column feet stand just under the board.
constexpr int kFootDepth = 1044;
constexpr int kFootImageX = -4;
constexpr int kFootImageY = -16;
constexpr int kLoseImageX = -30;
constexpr int kLoseImageY = -40;
// How much ApplyDim takes off the storm frame, the columns and the iceberg.
constexpr int kColumnDim = 150;
constexpr int kIcebergDim = 100;

constexpr const char* kFrostFullCurve = "b=0,1,0.01,0.5,####         ~~###";
constexpr const char* kTopSwingCurve = "b;-25,25,0.01,0.25,O###   @j###   iF###  vP###";
constexpr const char* kFrostFallCurve = "b;0,1,0.01,0.5,~###         ~#>&U";
constexpr const char* kTopSlideCurve = "b;0,45,0.01,0.5,####         ~}aql";
constexpr const char* kGlowFallCurve = "b;0,1,0.01,0.5,~###         ~####";

PIEffect* SharedEffect(const char* name)
{
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetPIEffectById(id) : nullptr;
}

// A curve's value at the end of its in-range: where it is heading.
double EndValue(CurvedVal& curve) { return curve.GetOutValue(curve.mInMax); }

int AppWidth() { return gOrvoApp != nullptr ? gOrvoApp->mWidth : 1600; }

// A design-unit term computed in floating point, scaled and truncated once.
int PxOnce(double designUnits) { return static_cast<int>(designUnits * ArtHeight() / 1200.0); }

void DrawCentred(Graphics* g, Image* image, float x, float y, float sx, float sy)
{
    if (image != nullptr)
        Utils::DrawImageF(g, image, x, y, Utils::Align_HCenter | Utils::Align_VCenter, sx, sy);
}

} // namespace

void InfernoBoard::Draw(Graphics* g)
{
    const float a = GetBoardAlpha();
    if (a <= 0)
        return;
    const bool faded = a < 1;
    if (faded) {
        g->SetColor(Color::WhiteWithAlpha(a));
        g->SetColorizeImages(true);
        g->PushColorMult();
    }
    if (PIEffect* storm = SharedEffect("PIEFFECT_ICE_STORMY"))
        storm->Draw(g);
    const float snow = static_cast<float>(mSnowCurve.GetOutValue());
    if (snow > 0) {
        if (snow < 1) {
            g->SetColor(Color::WhiteWithAlpha(snow));
            g->PushColorMult();
            g->SetColorizeImages(true);
        }
        g->Translate(-Px(kSnowShift), 0);
        if (PIEffect* blowing = SharedEffect("PIEFFECT_BLOWING_SNOW"))
            blowing->Draw(g);
        g->Translate(Px(kSnowShift), 0);
        if (snow < 1) {
            g->PopColorMult();
            g->SetColorizeImages(faded);
        }
    }

    // The columns rise between the quest board's picture and the gems, so
    // the quest board draws no gems of its own here.
    const bool questDrawsGems = mDrawGameElements;
    mDrawGameElements = false;
    QuestBoard::Draw(g);
    mDrawGameElements = questDrawsGems;
    DrawColumns(g, 0);
    DrawColumns(g, 1);
    Board::DrawGameElements(g);
    if (mGoal != nullptr)
        mGoal->DrawGameElementsPre(g);

    // The frost over each column follows its height from frame to frame; a
    // curve restarts only when where it is heading changes.
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[i];
        if (column.mLeader != i)
            continue;
        if (column.mHeight >= IceColumn::kTopHeight && !column.mCrushing) {
            if (EndValue(column.mFrostCurve) != 1) {
                column.mFrostCurve.SetCurve(kFrostFullCurve);
                column.mTopOffsetCurve.SetCurve(kTopSwingCurve);
            }
        } else if (EndValue(column.mFrostCurve) != 0) {
            column.mFrostCurve.SetCurve(kFrostFallCurve);
            column.mTopOffsetCurve.SetCurve(kTopSlideCurve);
        }
    }

    if (mDeathUpdate > 0) {
        const float frozen = InfernoLook::LoseImageAlpha(mUpdateCount - mDeathUpdate);
        g->PushState();
        g->SetColorizeImages(true);
        if (frozen > 0)
            if (Image* lose = GetImageById(IMAGE_QUEST_INFERNO_LAVA_FROST_LOSE)) {
                g->SetColor(Color(255, 255, 255, static_cast<int>(frozen * 255)));
                g->DrawImage(lose, Px(GetBoardX() + kLoseImageX), Px(GetBoardY() + kLoseImageY));
            }
        g->PopState();
    }

    if (mSecretMode)
        DrawSecretHud(g);
    if (faded) {
        g->PopColorMult();
        g->SetColorizeImages(false);
    }
    DeferOverlay(kIcebergOverlayPriority);
}

void InfernoBoard::ApplyDim(Graphics* g, int amount)
{
    const double v = mDimCurve.GetOutValue();
    if (v >= 1)
        return;
    const int level = static_cast<int>(255 - amount + amount * v);
    g->SetColor(Color(level, level, level, 255));
    g->PushColorMult();
    g->SetColorizeImages(true);
}

void InfernoBoard::DrawColumns(Graphics* g, int pass)
{
    g->PushState();
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[i];
        // The crushing columns come last, over their neighbours, and are not
        // cut off at the board's bottom edge.
        if (column.mLeader != i || column.mCrushing != (pass != 0))
            continue;
        g->PushState();
        g->Translate(Px(GetBoardX()) + Px(kColumnWidth * i), Px(GetBoardY()));
        if (pass == 0)
            g->SetClipRect(-GetBoardX(), 0, AppWidth(), Px(kBoardDepth));
        const int wide = column.mWidth == 2 ? 1 : 0;
        g->Translate(Px(kColumnAnimX[wide]), Px(kColumnAnimY[wide]));
        const float depth =
            InfernoLook::ColumnDepth(column.mActive, column.mHalfRisen, column.mCrushing, column.mHeight);
        g->Translate(0, PxOnce(column.mOffsetCurve.GetOutValue() + depth));

        if (EndValue(column.mGlowCurve) == 1)
            column.mGlowCurve.SetCurveMatched(kGlowFallCurve, nullptr, 0.01);
        const double glow = column.mGlowCurve.GetOutValue();
        if (glow > 0) {
            g->PushState();
            const float turn = static_cast<float>(mUpdateCount % 101) * 6.2831855f;
            const double pulse = (std::sin(static_cast<double>(turn) / 100.0) + 1) * 0.5;
            g->SetColor(Color::WhiteWithAlpha(static_cast<float>(pulse * glow)));
            g->SetColorizeImages(true);
            if (wide != 0) {
                if (Image* image = GetImageById(IMAGE_QUEST_INFERNO_COLUMN2_GLOW))
                    g->DrawImage(image, 0, 0);
            } else if (Image* image = GetImageById(IMAGE_QUEST_INFERNO_COLUMN1_GLOW)) {
                g->DrawImage(image, Px(kSingleGlowX), 0);
            }
            g->PopState();
        }

        ApplyDim(g, kColumnDim);
        if (QuilAnim* anim = column.GetWidthAnim())
            anim->Draw(g);
        g->PopState();
    }
    g->PopState();
}

void InfernoBoard::DrawColumnTops(Graphics* g)
{
    const int frameY = GetImageOffsetYById(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME);
    const int topId = IMAGE_QUEST_INFERNO_LAVA_FROST_TOP;
    const int underId = IMAGE_QUEST_INFERNO_LAVA_FROST_TOP_UNDER;
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[i];
        if (column.mLeader != i)
            continue;
        const float v = static_cast<float>(column.mFrostCurve.GetOutValue());
        if (v <= 0)
            continue;
        g->PushState();
        g->SetClipRect(0, 0, AppWidth(), Px(frameY + kFrostClipBelowFrame));
        g->Translate(PxOnce(GetBoardX() + (i + column.mWidth * 0.5) * kColumnWidth), Px(frameY));
        if (v < 1) {
            g->SetColor(Color::WhiteWithAlpha(v));
            g->SetColorizeImages(true);
        }

        // The mountain rises behind a full column as its time runs out.
        g->PushState();
        g->Translate(0, PxOnce(column.mTopOffsetCurve.GetOutValue()));
        if (column.mTopTicks >= 0) {
            const float rise = InfernoLook::MountainRise(GetLoseFraction(column, 0));
            Image* mountain = GetImageById(column.mWidth == 1 ? IMAGE_QUEST_INFERNO_LAVA_MOUNTAINSINGLE
                                                               : IMAGE_QUEST_INFERNO_LAVA_MOUNTAINDOUBLE);
            if (rise > 0 && mountain != nullptr)
                DrawCentred(g, mountain, 0,
                            static_cast<float>(Px(kMountainBase)) - static_cast<float>(mountain->GetCelHeight()) * rise,
                            1.0f, 1.0f);
        }
        g->PopState();
        g->ClearClipRect();

        const float scaleY = v * 0.5f + 0.5f;
        const float scaleX = scaleY * static_cast<float>(column.mWidth);
        g->PushState();
        g->Translate(0, Px(kFrostTopDrop));
        DrawCentred(g, GetImageById(underId), 0,
                    static_cast<float>(Px(GetImageOffsetYById(underId) - GetImageOffsetYById(topId))), scaleX, scaleY);
        g->PopState();

        g->PushState();
        g->Translate(0, Px(kFrostTopDrop));
        g->PushColorMult();
        if (column.mHardTopSnow != nullptr)
            column.mHardTopSnow->Draw(g);
        g->PopColorMult();
        DrawCentred(g, GetImageById(topId), 0, 0, scaleX, scaleY);
        g->PopState();

        g->PushState();
        g->Translate(Px(kPanicX), PxOnce(column.mTopOffsetCurve.GetOutValue() + kPanicY));
        g->SetColor(Color::WhiteWithAlpha(v));
        g->SetColorizeImages(true);
        g->PushColorMult();
        if (QuilAnim* panic = column.mOverlayAnim) {
            const float s = static_cast<float>(ArtHeight()) / 1200.0f;
            const float scale = static_cast<float>(column.mScale);
            GlivTransform2D placement;
            placement.Translate(-kPanicPivot * s, -kPanicPivot * s);
            placement.Scale(scale, scale);
            placement.Translate(kPanicPivot * s, kPanicPivot * s + (kPanicFullScale - scale) * kPanicSinkPerScale);
            panic->mPlacement = placement;
            panic->Draw(g);
        }
        g->PopColorMult();
        g->PopState();
        g->PopState();
    }
}

void InfernoBoard::DrawColumnBottoms(Graphics* g)
{
    Image* foot = GetImageById(IMAGE_QUEST_INFERNO_LAVA_FROST_BOTTOM);
    for (int i = 0; i < kColumnCount; ++i) {
        IceColumn& column = *mColumns[i];
        if (column.mLeader != i)
            continue;
        g->PushState();
        g->Translate(PxOnce(GetBoardX() + (i + column.mWidth * 0.5) * kColumnWidth), Px(GetBoardY() + kFootDepth));
        const float v = static_cast<float>(column.mBottomFrostCurve.GetOutValue());
        if (column.mSoftSnow != nullptr)
            column.mSoftSnow->Draw(g);
        if (v > 0) {
            g->SetColor(Color::WhiteWithAlpha(GetBoardAlpha() * v));
            g->SetColorizeImages(true);
            DrawCentred(g, foot, static_cast<float>(Px(kFootImageX)), static_cast<float>(Px(kFootImageY)),
                        static_cast<float>(column.mWidth) * (0.5f * v + 0.3f), 0.5f + 0.5f * v);
            g->SetColor(Color::White);
            g->SetColorizeImages(false);
        }
        g->PopState();
    }
}

void InfernoBoard::DrawIceberg(Graphics* g)
{
    g->PushState();
    ApplyDim(g, kIcebergDim);
    if (Image* iceberg = GetImageById(IMAGE_QUEST_INFERNO_LAVA_ICEBERG)) {
        // The iceberg lies on the screen's foot. Its art for a smaller height
        // is rounded to whole pixels on its own, so its top, truncated as
        // well, could leave a line of the backdrop under it: it is placed by
        // its foot, where the design puts that.
        const int top = GetImageOffsetYById(IMAGE_QUEST_INFERNO_LAVA_ICEBERG);
        const int designHeight =
            static_cast<int>(std::lround(iceberg->GetHeight() * 1200.0 / std::max(1, ArtHeight())));
        g->DrawImage(iceberg, Px(GetImageOffsetXById(IMAGE_QUEST_INFERNO_LAVA_ICEBERG) - kPlacementShiftX),
                     Px(top + designHeight) - iceberg->GetHeight());
    }
    g->PopState();
}

void InfernoBoard::DrawTopFrame(Graphics* g)
{
    if (mSecretMode)
        return;
    const int id = IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME;
    if (Image* frame = GetImageById(id))
        g->DrawImage(frame, Px(GetImageOffsetXById(id) - kPlacementShiftX), Px(GetImageOffsetYById(id) + 10));
    DrawColumnTops(g);
}

void InfernoBoard::DrawBottomFrame(Graphics*) {}

void InfernoBoard::DoEndLevelDialog()
{
    // The goal's own dialog is not asked for: the mode always shows its own.
    if (gOrvoApp == nullptr || !gOrvoApp->mFactories.mCreateEndLevelDialog) {
        if (gOrvoApp != nullptr && mSecretMode)
            gOrvoApp->ShowSecretMenu();
        else
            ExitToMenu();
        return;
    }
    mEndLevelDialog = gOrvoApp->mFactories.mCreateEndLevelDialog(this, GetQuestTitle());
    if (mEndLevelDialog == nullptr)
        return;
    gOrvoApp->AddDialog(kDialogEndLevel, mEndLevelDialog);
    if (gOrvoApp->mWidgetManager != nullptr)
        gOrvoApp->mWidgetManager->BringToFront(mEndLevelDialog);
}

void InfernoBoard::KeyChar(wchar_t ch) { QuestBoard::KeyChar(ch); }

} // namespace Gliv
