/*
 * Runs and draws lightning over the board: straight zaps along rows and columns, two flash images,
 * and the spreading electrocution of a hypercube storm. Constructing a storm copies what it needs
 * from the source gem and builds its zaps. Update then advances the curves, the zaps and, for a
 * hypercube, the electrocution, which marks gems, links them with bolts and passes them to the
 * board when their charge is full. Draw only shows the state Update left. Positions are kept in
 * board units and scaled by ArtHeight() / 1200 when drawn.
 */
#include "game/board/LightningStorm.h"

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Gliv {

// The extern declaration in the header gives this table external linkage; without it, a const at
// namespace scope would be local to this file.
const Color kLightningColors[8] = {
    Color(255, 32, 32, 255), Color(255, 255, 255, 255), Color(0, 255, 0, 255),   Color(255, 255, 0, 255),
    Color(255, 0, 255, 255), Color(255, 128, 0, 255),   Color(0, 128, 255, 255), Color(0, 0, 0, 255),
};

Color GetLightningColor(int color)
{
    if (color < 0 || color > 7)
        return Color(255, 255, 255, 255);
    return kLightningColors[color];
}

namespace {

const char kNovaScaleCurve[] = "b+0,1.5,0.013333,1,#4I(         ~~P##";
const char kNovaAlphaCurve[] = "b+0,1,0,1,####    e~###     <####";
const char kNukeScaleCurve[] = "b+0,2,0.006667,1,####   ^X### bX### S~###   /####";
const char kNukeAlphaCurve[] = "b+0,1,0,1,#### o~###     Y}###  V####";

using BoardDraw::ArtHeight;
using BoardDraw::Px;

float Distance(float x1, float y1, float x2, float y2) { return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)); }

// Draws the same triangles times over. Under the additive mode its callers set, each extra pass
// brightens the result. A null image draws nothing.
void DrawTriangles(Graphics* g, Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                   int times)
{
    if (image == nullptr)
        return;
    g->SetColor(color);
    for (int pass = 0; pass < times; ++pass)
        g->DrawTrianglesTex(image, triangles, count);
}

} // namespace

// --- LightningZap ------------------------------------------------------------

LightningZap::LightningZap(Board* board, int x1, int y1, int x2, int y2, int red, int green, int blue, int alpha,
                           float duration)
    : mBoard(board),
      mX1(static_cast<float>(x1)),
      mY1(static_cast<float>(y1)),
      mX2(static_cast<float>(x2)),
      mY2(static_cast<float>(y2)),
      mDuration(duration),
      mLength(Distance(mX1, mY1, mX2, mY2)),
      mColor(red, green, blue, alpha)
{
    // Counts as the first update, so mUpdateCnt leaves the constructor at 1. The edges stay empty
    // until the count reaches 5, or 10 with gentle effects, and Draw skips the zap until then.
    Update();
}

void LightningZap::Update()
{
    const bool gentle = mBoard->WantGentleEffects();
    ++mUpdateCnt;
    mTime += gentle ? 0.05f : 0.1f;

    // (-nx, ny) is a vector 80 units long at right angles to the zap, so the ribbon is 160 wide.
    // For a horizontal zap running right, nx is 0 and ny is 80, which puts edge A at y + 80 and
    // edge B at y - 80. The floor of 1 avoids dividing by zero when both ends coincide.
    const float len = std::max(1.0f, Distance(mX1, mY1, mX2, mY2));
    const float nx = (mY2 - mY1) * 80 / len;
    const float ny = (mX2 - mX1) * 80 / len;

    // The shape is rebuilt only on every fifth or tenth update and held in between, which makes
    // the ribbon jump instead of shimmer.
    if (mUpdateCnt % (gentle ? 10 : 5) == 0) {
        mEdgeA.clear();
        mEdgeB.clear();
        mStrip = Rand() % 5;
        // Without the strip image (nothing loaded) the ribbon keeps its two
        // end points: it is not drawn then anyway.
        int count = 2;
        Image* strip = GetImageById(IMAGE_LIGHTNING);
        if (strip != nullptr && strip->GetCelHeight() > 0) {
            // Spaces the points by half the scaled length over the strip's cel height. With an art
            // height of 1200, a length of 1024 and a cel height of 128, h is 4 and count is 5,
            // giving four segments. Count is at least 2, which the division by count - 1 below
            // relies on.
            const float h = static_cast<float>(ArtHeight()) * mLength / 1200 * 0.5f / strip->GetCelHeight();
            count = h < 1 ? 2 : static_cast<int>(h + 1);
        }
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / (count - 1);
            // A spread of 1 pins both end points, because any number modulo 1 is 0. Inner points
            // start with a spread of 80, which grows only once mTime passes half of mDuration and
            // reaches 160 at the end.
            int spread = (i == 0 || i == count - 1) ? 1 : std::max(80, static_cast<int>(160 * mTime / mDuration));
            int half;
            if (gentle) {
                spread = static_cast<int>(spread * 0.5);
                // Halving an end point's spread of 1 truncates to 0, which would make the modulo
                // below divide by zero, so it is put back to 1 with no offset.
                if (spread <= 0) {
                    spread = 1;
                    half = 0;
                } else {
                    half = spread / 2;
                }
            } else {
                half = spread / 2;
            }
            const float px = mX1 + (mX2 - mX1) * t + half - (Rand() % spread);
            const float py = mY1 + (mY2 - mY1) * t + half - (Rand() % spread);
            mEdgeA.push_back(TPoint<float>(px - nx, py + ny));
            mEdgeB.push_back(TPoint<float>(px + nx, py - ny));
        }
    }

    // Nothing in the storm's Update drops a finished zap; it goes on being updated, and Draw skips
    // it because its fade has reached 0.
    mProgress = mTime / mDuration;
    mDone = mProgress >= 1;
}

void LightningZap::Draw(Graphics* g)
{
    // Fade falls from 1 to 0 over the last eighth of the zap's life. The factor of 800 keeps it
    // opaque for longer: with piece alpha 1, progress 0.95 gives about 320, capped at 255, while
    // 0.98 gives about 128.
    const float fade = std::clamp((1 - mProgress) * 8, 0.0f, 1.0f);
    const float a = fade * mBoard->GetPieceAlpha();
    const int alpha = std::min(255, static_cast<int>(a * 800));
    if (alpha <= 0 || mEdgeA.size() < 2)
        return;

    g->PushState();
    g->Translate(Px(mBoard->GetBoardX()), Px(mBoard->GetBoardY()));
    g->SetColorizeImages(true);
    g->SetDrawMode(DrawMode_Additive);
    if (g->Get3D() != nullptr)
        g->Get3D()->SetTextureWrap(0, true);

    const float scale = static_cast<float>(ArtHeight()) / 1200;
    // Each of the five strips is 0.15625 of the image wide, and 0.02 is cut from both sides to
    // keep clear of the neighbouring strip. Strip 2 runs from 0.3325 to 0.44875.
    const float coreU0 = mStrip * 0.15625f + 0.02f;
    const float coreU1 = mStrip * 0.15625f + 0.15625f - 0.02f;
    const int segments = static_cast<int>(mEdgeA.size()) - 1;
    // Each segment takes six vertices, two triangles with no shared storage, so the flat arrays
    // can be passed on as arrays of three. The corners, onB and v tables must stay in the same
    // order.
    std::vector<GlivVertex2D> glow(static_cast<size_t>(segments) * 6);
    std::vector<GlivVertex2D> core(glow.size());
    for (int k = 0; k < segments; ++k) {
        const TPoint<float>& a0 = mEdgeA[k];
        const TPoint<float>& b0 = mEdgeB[k];
        const TPoint<float>& b1 = mEdgeB[k + 1];
        const TPoint<float>& a1 = mEdgeA[k + 1];
        const TPoint<float> corners[6] = {a0, b0, b1, a0, b1, a1};
        const bool onB[6] = {false, true, true, false, true, false};
        const float v[6] = {0, 0, 1, 0, 1, 1};
        for (int c = 0; c < 6; ++c) {
            const float x = corners[c].mX * scale;
            const float y = corners[c].mY * scale;
            glow[k * 6 + c] = MakeVertex2D(x, y, onB[c] ? 1.0f : 0.0f, v[c]);
            core[k * 6 + c] = MakeVertex2D(x, y, onB[c] ? coreU1 : coreU0, v[c]);
        }
    }
    const auto* glowTriangles = reinterpret_cast<const GlivVertex2D(*)[3]>(glow.data());
    const auto* coreTriangles = reinterpret_cast<const GlivVertex2D(*)[3]>(core.data());
    // The wide glow takes the zap's own colour; the core on top is mixed halfway to white, so a
    // red of 32 becomes 143.
    DrawTriangles(g, GetImageById(IMAGE_GRITTYBLURRY), glowTriangles, segments * 2,
                  Color(mColor.mRed, mColor.mGreen, mColor.mBlue, alpha), 2);
    DrawTriangles(g, GetImageById(IMAGE_LIGHTNING), coreTriangles, segments * 2,
                  Color((255 + mColor.mRed) / 2, (255 + mColor.mGreen) / 2, (255 + mColor.mBlue) / 2, alpha), 2);
    g->PopState();
}

// --- LightningStorm ----------------------------------------------------------

LightningStorm::LightningStorm(Board* board, Piece* source, int kind) : mBoard(board)
{
    // The source is remembered by id and copied values, not by pointer, since it can leave the
    // board while the storm is still running.
    mPieceIds.push_back(source->mId);
    mSourceColor = source->mColor;
    mSourceFlags = source->mFlags;
    mMoveCreditId = source->mMoveCreditId;
    mMatchPartnerId = source->mMatchPartnerId;

    // A flame gem makes the storm a supernova whatever kind was asked for. The alpha curves are
    // set up with the scale curves as their second argument, and Update steps only the scale
    // curves.
    if (source->IsFlagSet(PIECEFLAG_FLAME)) {
        mNovaScale.SetCurve(kNovaScaleCurve);
        mNovaAlpha.SetCurve(kNovaAlphaCurve, &mNovaScale);
        mNukeScale.SetCurve(kNukeScaleCurve);
        mNukeAlpha.SetCurve(kNukeAlphaCurve, &mNukeScale);
        mKind = kStormSupernova;
    } else {
        mKind = kind;
    }

    mSourceId = source->mId;
    mCenterX = static_cast<int>(source->GetScreenCenterX() - board->GetBoardX());
    mCenterY = static_cast<int>(source->GetScreenCenterY() - board->GetBoardY());
    mCol = source->mCol;
    mRow = source->mRow;

    source->mElectrocuting = true;
    // The ring steps never take the source again.
    if (mKind != kStormHypercube)
        source->mElectrocutePercent = 0.9f;

    // A hypercube storm builds no zaps; its bolts are added one at a time by UpdateElectrocute.
    if (mKind == kStormHypercube) {
        if (source->mColor == -1)
            source->mTriggered = true;
        return;
    }

    const Color color = GetLightningColor(mSourceColor);
    // Seven cells plus half of the source's own: 7 * 128 + 64 = 960. From the centre of column 0,
    // at 64, that ends at 1024, the far edge of the board. The zaps are clamped to the board on
    // both sides.
    const int reach = mMaxDist * kCellSize + kCellSize / 2;
    const int offsets[3] = {-kCellSize, 0, kCellSize};
    // A supernova strikes three rows and three columns, the source's own and its neighbours; other
    // kinds reaching this point strike one of each. Lines that fall outside the board are skipped
    // below.
    const int first = mKind == kStormSupernova ? 0 : 1;
    const int last = mKind == kStormSupernova ? 2 : 1;
    for (int i = first; i <= last; ++i) {
        const int y = static_cast<int>(64 + source->mY + offsets[i]);
        const int row = board->GetRowAt(y);
        if (row >= 0 && row < kBoardRows)
            mZaps.push_back(new LightningZap(board, std::max(0, mCenterX - reach), y,
                                             std::min(board->GetColX(8), mCenterX + reach), y, color.mRed,
                                             color.mGreen, color.mBlue, color.mAlpha, 10));
        const int x = static_cast<int>(64 + source->mX + offsets[i]);
        const int col = board->GetColAt(x);
        if (col >= 0 && col < kBoardCols)
            mZaps.push_back(new LightningZap(board, x, std::max(0, mCenterY - reach), x,
                                             std::min(board->GetRowY(8), mCenterY + reach), color.mRed,
                                             color.mGreen, color.mBlue, color.mAlpha, 10));
    }
}

// The storm owns its zaps and bolts through raw pointers, which is why the class cannot be copied:
// two copies would delete the same objects.
LightningStorm::~LightningStorm()
{
    for (LightningZap* zap : mZaps)
        delete zap;
    for (Lightning* bolt : mLightnings)
        delete bolt;
}

void LightningStorm::Update()
{
    ++mUpdateCnt;
    mNovaScale.IncInValue();
    mNukeScale.IncInValue();
    for (LightningZap* zap : mZaps)
        zap->Update();
    if (mKind == kStormHypercube)
        UpdateElectrocute();
}

void LightningStorm::Draw(Graphics* g)
{
    struct Flash {
        CurvedVal* alpha;
        CurvedVal* scale;
        int image;
    };
    const Flash flashes[2] = {{&mNovaAlpha, &mNovaScale, IMAGE_BOOM_NOVA}, {&mNukeAlpha, &mNukeScale, IMAGE_BOOM_NUKE}};
    // The flashes are drawn first, so zaps and bolts lie over them.
    for (const Flash& flash : flashes) {
        const double alpha = flash.alpha->GetOutValue();
        Image* image = GetImageById(flash.image);
        if (alpha == 0 || image == nullptr)
            continue;
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
        const float scale = static_cast<float>(flash.scale->GetOutValue());
        Utils::DrawImageCentered(g, image, static_cast<float>(Px(mBoard->GetBoardX() + mCenterX)),
                                 static_cast<float>(Px(mBoard->GetBoardY() + mCenterY)), scale, scale);
        g->PopState();
    }
    for (LightningZap* zap : mZaps)
        zap->Draw(g);
    if (mKind == kStormHypercube)
        DrawLightning(g);
}

// --- Hypercube lightning -----------------------------------------------------

void LightningStorm::AddLightning(int x1, int y1, int x2, int y2)
{
    // The bend is at right angles to the bolt and 0.4 of its length. A bolt from (64, 64) to (564,
    // 64) bends by 200 towards smaller y.
    const float angle = std::atan2(static_cast<float>(y2 - y1), static_cast<float>(x2 - x1));
    const float len = Distance(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                               static_cast<float>(y2));
    auto* bolt = new Lightning;
    bolt->mBendX = std::cos(angle - 1.570795f) * len * 0.4f;
    bolt->mBendY = std::sin(angle - 1.570795f) * len * 0.4f;
    for (int k = 0; k < 8; ++k) {
        const float x = x1 + (x2 - x1) * k / 7.0f;
        const float y = y1 + (y2 - y1) * k / 7.0f;
        // Both edges start on the same line, so the bolt has no width until its first jitter step.
        bolt->mPoints[k] = {x, y, x, y};
    }
    bolt->mAge = 0;
    mLightnings.push_back(bolt);
}

// One tick of the electrocution: charge the gems already struck and release the full ones, perhaps
// strike one more, age the bolts, then test whether the storm is over. The lists are gathered in
// the first pass and looked up again by id afterwards.
void LightningStorm::UpdateElectrocute()
{
    if (mDeleteCountdown > 0)
        return;
    const bool gentle = mBoard->WantGentleEffects();

    // Ids, not pointers: firing a special may take gems off the board.
    bool explodePending = false;
    std::vector<int> candidates;
    std::vector<int> active;
    std::vector<int> young;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* gem = mBoard->mBoard[row][col];
            if (gem == nullptr)
                continue;
            if (gem->mExplodeDelay > 0)
                explodePending = true;
            // Gems not yet struck are candidates if their colour matches, or with target -1
            // whatever their colour. Those 128 or more above the top of the screen, detonators and
            // scramblers are left out.
            if (!gem->mElectrocuting) {
                if ((gem->mColor == mTargetColor || mTargetColor == -1) && gem->GetScreenY() > -128 &&
                    !gem->IsFlagSet(PIECEFLAG_DETONATOR) && !gem->IsFlagSet(PIECEFLAG_SCRAMBLER))
                    candidates.push_back(gem->mId);
                continue;
            }
            // From 0, an ordinary gem passes 1 after about 67 ticks and a hypercube after about
            // 100; gentle effects stretch this to about 100 and 134.
            if (gem->IsFlagSet(PIECEFLAG_HYPERCUBE))
                gem->mElectrocutePercent += gentle ? 0.0075f : 0.01f;
            else
                gem->mElectrocutePercent += gentle ? 0.01f : 0.015f;
            if (gem->mElectrocutePercent > 1) {
                // The id is saved first because TriggerSpecial may remove the gem, after which the
                // pointer must not be used. A gem that did not fire and is still on the board gets
                // an explode delay instead.
                const int id = gem->mId;
                mBoard->UpdatePieceMoveId(gem, mMoveCreditId);
                gem->mExplodeSourceId = mSourceId;
                gem->mExplodeSourceFlags |= mSourceFlags;
                const bool fired = mBoard->TriggerSpecial(gem, mBoard->GetPieceById(mSourceId));
                Piece* still = mBoard->GetPieceById(id);
                if (!fired && still != nullptr)
                    still->mExplodeDelay = 1;
            } else {
                active.push_back(gem->mId);
                // At 0.015 a tick, a gem charged from 0 is young for its first two ticks, at 0.015
                // and 0.03. The strike below prefers such gems as its source, so the lightning
                // tends to run on from the latest one.
                if (gem->mElectrocutePercent < 0.04f)
                    young.push_back(gem->mId);
            }
        }
    }

    // More charging gems mean faster strikes: none gives 25, three give 10, twenty or more give 5.
    // Gentle effects turn 10 into 14, and target -1 halves the result. It never drops below 2, so
    // the modulo below cannot divide by zero.
    int period = 20 / (static_cast<int>(active.size()) + 1) + 5;
    if (gentle)
        period = static_cast<int>(period * 1.4);
    if (mTargetColor == -1)
        period /= 2;

    // With no bolt alive the strike comes at once and no random number is drawn for the timing.
    // Gem choices use the board's own generator, while the bolt jitter uses Utils, so adding or
    // reordering draws here shifts the board's later ones.
    if (!candidates.empty() && (mLightnings.empty() || mBoard->mRand.Next() % period == 0)) {
        Piece* source = nullptr;
        if (!young.empty())
            source = mBoard->GetPieceById(young[mBoard->mRand.Next() % young.size()]);
        else if (!active.empty())
            source = mBoard->GetPieceById(active[mBoard->mRand.Next() % active.size()]);

        Piece* target = nullptr;
        if (source != nullptr) {
            int best = 0;
            for (int id : candidates) {
                Piece* gem = mBoard->GetPieceById(id);
                if (gem == nullptr)
                    continue;
                // Takes the smaller of the two differences, so a gem in the source's row or column
                // counts as 0 however far away it is, while a diagonal neighbour counts as 1. On a
                // tie the first in row order wins.
                const int distance = std::min(std::abs(gem->mCol - source->mCol), std::abs(gem->mRow - source->mRow));
                if (target == nullptr || distance < best) {
                    target = gem;
                    best = distance;
                }
            }
            if (target != nullptr) {
                AddLightning(static_cast<int>(target->mX + 64), static_cast<int>(target->mY + 64),
                             static_cast<int>(source->mX + 64), static_cast<int>(source->mY + 64));
                if (EffectsManager* post = mBoard->mPostFXManager) {
                    Effect* light = post->AllocEffect(TYPE_LIGHT);
                    light->mFlags = EFFECT_FLAG_BOUNCE_ALPHA;
                    light->mX = target->GetScreenCenterX();
                    light->mY = target->GetScreenCenterY();
                    light->mZ = 0.08f;
                    light->mValue[0] = 16.1f;
                    light->mValue[1] = -0.8f;
                    light->mAlpha = 0;
                    light->mDAlpha = 0.1f;
                    light->mScale = 140;
                    post->AddEffect(light);
                }
                // Strikes closer together than 20 updates share one sound; 0 means none has been
                // played yet.
                if (mLastZapSoundTick == 0 || mUpdateCnt - mLastZapSoundTick > 19) {
                    if (gOrvoApp != nullptr) {
                        const double s = ArtHeight() / 1200.0;
                        gOrvoApp->PlaySample(GetSoundById(SOUND_ELECTRO_PATH2), 0, gentle ? 0.67 * s : 1.0,
                                             gentle ? -s : 0.0);
                    }
                    mLastZapSoundTick = mUpdateCnt;
                }
            }
        } else {
            // With no charging gem to strike from, a random candidate is marked without a bolt, a
            // light or a sound.
            target = mBoard->GetPieceById(candidates[mBoard->mRand.Next() % candidates.size()]);
        }
        // Marking is enough: the scan at the top starts charging the gem on the next tick.
        if (target != nullptr)
            target->mElectrocuting = true;
    }

    const int jitterEvery = gentle ? 8 : 4;
    const float reach = gentle ? 15.0f : 40.0f;
    for (size_t i = 0; i < mLightnings.size();) {
        Lightning* bolt = mLightnings[i];
        // A bolt lives about 84 ticks. Erasing moves the next bolt into slot i, so the index is
        // not advanced in that case.
        bolt->mAge += 0.012f;
        if (bolt->mAge > 1) {
            delete bolt;
            mLightnings.erase(mLightnings.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Stays 0 for the first two thirds of the bolt's life, then rises to 1; at age 0.9 it is
        // 0.7. The bolt therefore jitters about a straight line first and bows out towards its
        // end.
        const float e = std::max(0.0f, 1 - 3 * (1 - bolt->mAge));
        if (mUpdateCnt % jitterEvery == 0) {
            const float startX = bolt->mPoints[0].mAX;
            const float startY = bolt->mPoints[0].mAY;
            const float endX = bolt->mPoints[7].mAX;
            const float endY = bolt->mPoints[7].mAY;
            for (int k = 0; k < 8; ++k) {
                const float t = k / 7.0f;
                // The weight is 0 at both ends and largest in the middle, so points 0 and 7 stay
                // put through every rebuild. That matters because the next rebuild reads its line
                // from them.
                const float w = 1 - std::fabs(1 - 2 * t);
                const float baseX = startX * (1 - t) + endX * t;
                const float baseY = startY * (1 - t) + endY * t;
                const float rx = Utils::RandFloatSigned();
                const float ry = Utils::RandFloatSigned();
                const float x = (rx * reach + e * bolt->mBendX) * w + baseX;
                const float y = (ry * reach + e * bolt->mBendY) * w + baseY;
                if (k == 0 || k == 7) {
                    bolt->mPoints[k] = {x, y, x, y};
                } else {
                    const float r1 = Utils::RandFloatSigned();
                    const float r2 = Utils::RandFloatSigned();
                    const float r3 = Utils::RandFloatSigned();
                    const float r4 = Utils::RandFloatSigned();
                    bolt->mPoints[k] = {x + 32 * r1, y + 32 * r2, x + 32 * r3, y + 32 * r4};
                }
            }
        }
        ++i;
    }

    // The storm ends only when no explosion was pending in the scan and no candidate, charging gem
    // or bolt remains. The fall speed of the gems on the board is cleared, and the countdown set
    // here turns later calls into no-ops.
    if (!explodePending && candidates.empty() && active.empty() && mLightnings.empty()) {
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* gem = mBoard->mBoard[row][col])
                    gem->mFallVelocity = 0;
        mDeleteCountdown = 50;
    }
}

void LightningStorm::DrawLightning(Graphics* g)
{
    if (mLightnings.empty())
        return;
    g->PushState();
    g->Translate(Px(mBoard->GetBoardX()), Px(mBoard->GetBoardY()));
    g->SetColorizeImages(true);
    g->SetDrawMode(DrawMode_Additive);
    const float scale = static_cast<float>(ArtHeight()) / 1200;
    // An every-colour storm has no entry in the table: its bolts are white.
    const Color base = GetLightningColor(mTargetColor);
    Image* glowImage = GetImageById(IMAGE_LIGHTNING_TEX);
    Image* coreImage = GetImageById(IMAGE_LIGHTNING_CENTER);

    for (const Lightning* bolt : mLightnings) {
        // Full strength until age 0.875, then down to 0 at age 1. The colour is darkened and alpha
        // left at 255, which works as a fade because black adds nothing in additive mode.
        const float f = std::min(1.0f, (1 - bolt->mAge) * 8);
        const float d = f * mBoard->GetPieceAlpha();
        const int grey = static_cast<int>(d * 255);
        const Color color(static_cast<int>(base.mRed * d), static_cast<int>(base.mGreen * d),
                          static_cast<int>(base.mBlue * d), 255);
        const Lightning::Point* p = bolt->mPoints;

        if (g->Get3D() != nullptr) {
            auto a = [&](int k, float u) { return MakeVertex2D(p[k].mAX * scale, p[k].mAY * scale, u, k / 7.0f); };
            auto b = [&](int k) { return MakeVertex2D(p[k].mBX * scale, p[k].mBY * scale, 1.0f, k / 7.0f); };
            // One triangle for each pointed tip and two for each of the five segments between them
            // make 12. Another number of bolt points would need a different array size and loop
            // bound.
            GlivVertex2D triangles[12][3];
            int n = 0;
            triangles[n][0] = a(0, 0.5f);
            triangles[n][1] = b(1);
            triangles[n++][2] = a(1, 0);
            for (int k = 1; k <= 5; ++k) {
                triangles[n][0] = a(k, 0);
                triangles[n][1] = b(k + 1);
                triangles[n++][2] = a(k + 1, 0);
                triangles[n][0] = a(k, 0);
                triangles[n][1] = b(k);
                triangles[n++][2] = b(k + 1);
            }
            triangles[n][0] = a(6, 0);
            triangles[n][1] = b(6);
            triangles[n++][2] = a(7, 0.5f);
            DrawTriangles(g, glowImage, triangles, n, color, 1);
            DrawTriangles(g, coreImage, triangles, n, Color(grey, grey, grey, 255), 1);
            continue;
        }

        auto point = [&](float x, float y) {
            return TPoint<int>(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        // Without 3D each segment is a filled quad in the storm's colour with a grey one inside
        // it. The inner quad covers the middle of the width: with edge A at 0 and edge B at 10, it
        // runs from 3 to 7.
        for (int k = 0; k < 7; ++k) {
            const Lightning::Point& p0 = p[k];
            const Lightning::Point& p1 = p[k + 1];
            g->SetColor(color);
            const TPoint<int> first[3] = {point(p0.mAX, p0.mAY), point(p1.mBX, p1.mBY), point(p1.mAX, p1.mAY)};
            const TPoint<int> second[3] = {point(p0.mAX, p0.mAY), point(p0.mBX, p0.mBY), point(p1.mBX, p1.mBY)};
            g->PolyFill(first, 3);
            g->PolyFill(second, 3);
            g->SetColor(Color(grey, grey, grey, 255));
            const TPoint<int> core1[3] = {
                point(0.7f * p0.mBX + 0.3f * p0.mAX, 0.7f * p0.mBY + 0.3f * p0.mAY),
                point(0.7f * p1.mAX + 0.3f * p1.mBX, 0.7f * p1.mAY + 0.3f * p1.mBY),
                point(0.3f * p1.mAX + 0.7f * p1.mBX, 0.3f * p1.mAY + 0.7f * p1.mBY)};
            const TPoint<int> core2[3] = {
                point(0.7f * p0.mBX + 0.3f * p0.mAX, 0.7f * p0.mBY + 0.3f * p0.mAY),
                point(0.3f * p0.mBX + 0.7f * p0.mAX, 0.3f * p0.mBY + 0.7f * p0.mAY),
                point(0.7f * p1.mAX + 0.3f * p1.mBX, 0.7f * p1.mAY + 0.3f * p1.mBY)};
            g->PolyFill(core1, 3);
            g->PolyFill(core2, 3);
        }
    }
    g->PopState();
}

} // namespace Gliv
