// Special gems: making flame, star, supernova, hypercube, blast and butterfly
// gems, the point multiplier, firing a special, the tick's detonation pass and
// the reshuffle between levels.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/ColorGrid.h"
#include "game/board/BoardPowerGemsSupport.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/Background.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/ParticleEffect.h"
#include "game/effects/QuilAnimEffect.h"
#include "game/resources/ResourceTable.h"
#include "particles/PILayer.h"

#include <algorithm>
#include <utility>

namespace Gliv {

namespace {

// Ticks of the creation pulse of a new special.
constexpr int kCreatePulseTicks = 25;
// Ticks between the specials a blast sets off one after another.
constexpr int kChainSpacing = 25;

constexpr int kMultiplierVoices[4] = {SOUND_MULTIPLIER_UP2_1, SOUND_MULTIPLIER_UP2_2, SOUND_MULTIPLIER_UP2_3,
                                      SOUND_MULTIPLIER_UP2_4};

constexpr int kArmableFlags = (1 << PIECEFLAG_FLAME) | (1 << PIECEFLAG_HYPERCUBE) | (1 << PIECEFLAG_STAR) |
                              (1 << PIECEFLAG_COIN) | (1 << PIECEFLAG_MULTIPLIER) | (1 << PIECEFLAG_BLAST_GEM);

// Particles bound to a gem, following it for as long as it lives.
ParticleEffect* AddBoundParticles(EffectsManager* fx, Piece* piece, const char* name) {
    auto* effect = new ParticleEffect(GetSpecialParticles(name));
    effect->SetEmitting(true);
    piece->BindEffect(effect);
    fx->AddEffect(effect);
    return effect;
}

// Of a system with one layer per gem colour after its first, shows only the
// layer of the gem's colour.
PILayer* ShowColorLayerOnly(ParticleEffect* effect, int gemColor) {
    PILayer* shown = nullptr;
    for (int i = 0; PILayer* layer = effect->GetLayer(i); ++i) {
        layer->SetVisible(i == gemColor + 1);
        if (i == gemColor + 1)
            shown = layer;
    }
    return shown;
}

void SwitchOffEmitter(PILayer* layer, const char* name) {
    if (PIEmitterInstance* emitter = layer ? layer->GetEmitter(name) : nullptr) {
        emitter->mEmitting = false;
        emitter->mVisible = false;
    }
}

// An animation played at a point, twice the size of its art.
void AddAnim(EffectsManager* fx, const char* name, const char* label, float x, float y) {
    auto* anim = new QuilAnimEffect(GetSpecialAnim(name));
    anim->mX = x;
    anim->mY = y;
    anim->mScale = 2;
    anim->Play(label);
    fx->AddEffect(anim);
}

// A light that swells and fades over a gem, for the gem lighting.
void AddLight(EffectsManager* fx, float x, float y, float z) {
    Effect* light = fx->AllocEffect(TYPE_LIGHT);
    light->mFlags = EFFECT_FLAG_BOUNCE_ALPHA;
    light->mX = x;
    light->mY = y;
    light->mZ = z;
    light->mValue[0] = 16.1f;
    light->mValue[1] = -0.8f;
    light->mAlpha = 0;
    light->mDAlpha = 0.1f;
    light->mScale = 140;
    fx->AddEffect(light);
}

// Exchanges the 2x2 blocks whose top-left cells are (r1, c1) and (r2, c2).
void SwapBlocks(Board& board, int r1, int c1, int r2, int c2) {
    for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc) {
            Piece*& a = board.mBoard[r1 + dr][c1 + dc];
            Piece*& b = board.mBoard[r2 + dr][c2 + dc];
            std::swap(a, b);
            if (a) {
                a->mRow = r1 + dr;
                a->mCol = c1 + dc;
            }
            if (b) {
                b->mRow = r2 + dr;
                b->mCol = c2 + dc;
            }
        }
}

} // namespace

void PlaySpecialSound(int resourceId, int pan, double volume, double pitch) {
    const int sound = GetSoundById(resourceId);
    if (gOrvoApp && sound >= 0)
        gOrvoApp->PlaySample(sound, pan, volume, pitch);
}

PIEffect* GetSpecialParticles(const char* name) {
    return GetPIEffectById(GetResourceIdByName(name));
}

QuilAnim* GetSpecialAnim(const char* name) {
    return GetQuilAnimById(GetResourceIdByName(name));
}

Color GetGemEffectColor(int gemColor) {
    static constexpr Color kColors[kGemColorCount] = {{255, 0, 0},   {255, 255, 255}, {0, 255, 0},  {255, 255, 0},
                                                      {255, 0, 255}, {255, 128, 0},   {0, 128, 255}};
    return gemColor >= 0 && gemColor < kGemColorCount ? kColors[gemColor] : Color(255, 255, 255);
}

void Board::MakeFlameGem(Piece* piece, bool) {
    if (!piece || piece->mColor == -1 || !piece->SetFlag(PIECEFLAG_FLAME))
        return;
    const bool gentle = WantGentleEffects();
    PlaySpecialSound(SOUND_POWERGEM_CREATED, 0, gentle ? 0.5 : 1.0, gentle ? -2 : 0);
    piece->ClearDisallowedFlags();
    for (int flag : {PIECEFLAG_COUNTDOWN, PIECEFLAG_MOVE_BOMB, PIECEFLAG_REALTIME_BOMB, PIECEFLAG_BUTTERFLY})
        piece->ClearFlag(flag);
    piece->mSpecialCreateTicks = kCreatePulseTicks;
    const float x = piece->GetScreenCenterX();
    const float y = piece->GetScreenCenterY();
    if (mPreFXManager)
        AddAnim(mPreFXManager, "QUILANIM_FLAMEGEMCREATION", "Creation_Below Gem_Horizontal", x, y);
    if (mPostFXManager)
        AddAnim(mPostFXManager, "QUILANIM_FLAMEGEMCREATION", "Creation_Above Gem", x, y);
}

void Board::MakeStarGem(Piece* piece, bool) {
    if (!piece || piece->mColor == -1 || !piece->SetFlag(PIECEFLAG_STAR))
        return;
    const bool gentle = WantGentleEffects();
    PlaySpecialSound(SOUND_LASERGEM_CREATED, 0, gentle ? 0.5 : 1.0, gentle ? -2 : 0);
    piece->ClearDisallowedFlags();
    for (int flag : {PIECEFLAG_COUNTDOWN, PIECEFLAG_MOVE_BOMB, PIECEFLAG_REALTIME_BOMB, PIECEFLAG_BUTTERFLY})
        piece->ClearFlag(flag);
    piece->mSpecialCreateTicks = kCreatePulseTicks;
    AddStarGemEffects(piece);
}

void Board::MakeHypercube(Piece* piece, bool fromMatch) {
    if (!piece || !piece->CanSetFlag(PIECEFLAG_HYPERCUBE))
        return;
    // A hypercube has no colour of its own; it keeps the one it had, which a
    // blast that sets it off without a source colour clears.
    if (piece->mColor != -1)
        piece->mSpareColor = piece->mColor;
    piece->ClearBoundEffects();
    piece->ClearFlags();
    piece->SetFlag(PIECEFLAG_HYPERCUBE);
    piece->mColor = -1;
    piece->mChangedTick = mTickCount;
    if (fromMatch)
        piece->mSpecialCreateTicks = kCreatePulseTicks;
    StartPieceEffect(piece);
}

void Board::MakeBlastGem(Piece* piece) {
    if (piece && piece->SetFlag(PIECEFLAG_BLAST_GEM))
        StartPieceEffect(piece);
}

void Board::MakeButterfly(Piece* piece) {
    if (!piece || !piece->CanSetFlag(PIECEFLAG_BUTTERFLY))
        return;
    piece->ClearFlags();
    piece->ClearBoundEffects();
    piece->SetFlag(PIECEFLAG_BUTTERFLY);
    StartPieceEffect(piece);
    if (mPostFXManager) {
        ParticleEffect* effect = AddBoundParticles(mPostFXManager, piece, "PIEFFECT_BUTTERFLY_CREATE");
        for (int emitter = 0; emitter < 3; ++emitter)
            effect->SetEmitterColor(0, emitter, GetGemEffectColor(piece->mColor));
    }
}

void Board::StartPieceEffect(Piece* piece) {
    if (!piece || !mPreFXManager || !mPostFXManager)
        return;
    if (piece->IsFlagSet(PIECEFLAG_MULTIPLIER)) {
        AddMultiplierEffect(piece);
    } else if (piece->IsFlagSet(PIECEFLAG_STAR)) {
        AddStarGemEffects(piece);
    } else if (piece->IsFlagSet(PIECEFLAG_BUTTERFLY)) {
        ParticleEffect* effect = AddBoundParticles(mPostFXManager, piece, "PIEFFECT_BUTTERFLY");
        for (int emitter = 0; emitter < 2; ++emitter)
            effect->SetEmitterColor(0, emitter, GetGemEffectColor(piece->mColor));
    } else if (piece->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
        AddBoundParticles(mPreFXManager, piece, "PIEFFECT_HYPERCUBE");
    } else if (piece->IsBoostGem()) {
        return;
    } else if (piece->IsFlagSet(PIECEFLAG_BLAST_GEM)) {
        AddBoundParticles(mPreFXManager, piece, "PIEFFECT_BLASTGEM");
    } else if (piece->IsFlagSet(PIECEFLAG_TIME_GEM)) {
        AddTimeBonusEffect(piece);
    }
}

void Board::AddMultiplierEffect(Piece* piece) {
    piece->mWingFlap.SetCurve("b390,-90,0.005,1,~         ~#");
    piece->mWingFlap.SetMode(CurvedVal::MODE_WRAP);
    if (mPostFXManager)
        ShowColorLayerOnly(AddBoundParticles(mPostFXManager, piece, "PIEFFECT_MULTIPLIER"), piece->mColor);
}

void Board::AddStarGemEffects(Piece* piece) {
    if (!mPreFXManager || !mPostFXManager)
        return;
    ParticleEffect* under = AddBoundParticles(mPreFXManager, piece, "PIEFFECT_STARGEM");
    PILayer* underColor = ShowColorLayerOnly(under, piece->mColor);
    if (PILayer* top = under->GetLayer("Top"))
        top->SetVisible(false);
    SwitchOffEmitter(underColor, "Stars");
    ParticleEffect* over = AddBoundParticles(mPostFXManager, piece, "PIEFFECT_STARGEM");
    SwitchOffEmitter(ShowColorLayerOnly(over, piece->mColor), "Glow");
}

void Board::IncrementCascade(Piece* gem) {
    const int oldMultiplier = mPointMultiplier;
    if (!mTimeUpPending) {
        // The background's animation may pass one more of its score marks.
        if (mBackground)
            mBackground->mScoreWaitLimit = mPointMultiplier;
        // The first voice of an empty queue plays at once.
        if (mQueuedVoices.empty())
            mVoiceGap = 0;
        mQueuedVoices.push_back(kMultiplierVoices[std::clamp(oldMultiplier, 1, 4) - 1]);
        ++mPointMultiplier;

        mMultiplierZoom.SetCurve("b+0,1,0.01,1,~###         ~####");
        if (gem) {
            mCascadeX = static_cast<int>(gem->GetScreenCenterX());
            mCascadeY = static_cast<int>(gem->GetScreenCenterY());
            if (gem->mColor == 6)
                mCascadeY -= 10;
            else if (gem->mColor == 4)
                mCascadeY += 12;
        } else {
            mCascadeX = GetBoardMidX();
            mCascadeY = GetBoardY() + kBoardSize / 2;
        }
        mMultiplierCurve.SetCurve("b+0,1,0.006667,1,####M&0:N uP###   OP###   Nz-xH`~P##");
        mMultiplierLinked[0].SetCurve("b+0,1.25,0,1,F### q[/8@sPXY5  d~###    U8=f}", &mMultiplierCurve);
        mMultiplierLinked[1].SetCurve("b+0,1,0,1,####     6~###    k~###", &mMultiplierCurve);
        mMultiplierLinked[2].SetCurve("b+0,-80,0,1,####     g####  7~|4(  &#;-0", &mMultiplierCurve);
        mMultiplierFlash.SetCurve("b+0,1,0,1,####     $~###    }####", &mMultiplierCurve);
        mMultiplierFadeIn.SetConstant(0);
        // The badge takes the colour of the gem that raised it.
        mCascadeColor = GetPointsColor(gem ? gem->mColor : -1);
    }
    if (gem)
        AddPoints(static_cast<int>(gem->GetScreenCenterX()), static_cast<int>(gem->GetScreenCenterY()),
                  (oldMultiplier + 1) * 1000, GetPointsColor(gem->mColor), -1, true, false, gem->mMoveCreditId);
}

void Board::DoHypercube(Piece* hypercube, int color) {
    if (!hypercube)
        return;
    const int moveId = hypercube->mMoveCreditId;
    if (color == -1)
        AddStat(kStatAnnihilations, 1, moveId, true);
    AddStat(kStatHypercubeDetonated, 1, moveId, true);
    MatchColorSequence(color);

    hypercube->mTriggered = true;
    auto* storm = new LightningStorm(this, hypercube, kStormHypercube);
    storm->mTargetColor = color;
    mLightningStorms.push_back(storm);

    if (mPostFXManager) {
        Effect* flash = mPostFXManager->AllocEffect(TYPE_HYPERCUBE_FLARE);
        flash->mX = hypercube->GetScreenCenterX();
        flash->mY = hypercube->GetScreenCenterY();
        flash->mCurve1.SetCurve("b+0,255,0.006667,1,#6=B     $~###    }####");
        flash->mCurve2.SetCurve("b+0,4,0.006667,1,#6tu kP###    :M%fw   z~###");
        mPostFXManager->AddEffect(flash);
    }
}

void Board::StartHypercube(Piece* hypercube, Piece* other) {
    if (!hypercube || !other)
        return;
    DoHypercube(hypercube, other->mColor);
    PlaySpecialSound(SOUND_ELECTRO_PATH, 0, 1.0, 0);
    if (!mLightningStorms.empty())
        mLightningStorms.back()->AddLightning(static_cast<int>(hypercube->mX + 64), static_cast<int>(hypercube->mY + 64),
                                              static_cast<int>(other->mX + 64), static_cast<int>(other->mY + 64));
    if (mPostFXManager)
        AddLight(mPostFXManager, other->GetScreenCenterX(), other->GetScreenCenterY(), 0.04f);
}

bool Board::TriggerSpecial(Piece* gem, Piece* source) {
    if (!gem || gem->mDestroyed)
        return false;

    if (gem->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
        if (gem->mTriggered)
            return false;
        // Without a source it clears the colour it had, or a colour of the
        // board's choosing.
        int color = source ? source->mColor : gem->mSpareColor;
        if (!source && (color < 0 || color >= kGemColorCount))
            color = static_cast<int>(mRand.Next(kGemColorCount));
        DoHypercube(gem, color);
        return true;
    }

    if (gem->IsFlagSet(PIECEFLAG_STAR)) {
        for (LightningStorm* storm : mLightningStorms)
            if (storm->mSourceId == gem->mId)
                return false;
        AddStat(kStatStarDetonated, 1, gem->mMoveCreditId, true);
        mLightningStorms.push_back(new LightningStorm(this, gem, kStormStar));
        return true;
    }

    if (gem->IsFlagSet(PIECEFLAG_FLAME) || gem->IsFlagSet(PIECEFLAG_BLAST_GEM)) {
        if (gem->mExplodeDelay <= 0) {
            gem->mExplodeDelay = kChainSpacing;
            gem->mSpecialCreateTicks = 0;
        }
        return true;
    }

    // A multiplier caught by a special raises the multiplier and a coin is
    // picked up; either then goes like a plain gem.
    if (gem->IsFlagSet(PIECEFLAG_MULTIPLIER)) {
        IncrementCascade(gem);
        gem->ClearFlag(PIECEFLAG_MULTIPLIER);
        gem->ClearBoundEffects();
        if (mPostFXManager)
            mPostFXManager->FreePieceEffects(gem->mId);
    } else if (gem->IsFlagSet(PIECEFLAG_COIN)) {
        gem->ClearFlag(PIECEFLAG_COIN);
        CollectCoin(gem);
    }
    return false;
}

void Board::UpdateDetonations() {
    // Gems are looked up by id as they go off: an explosion takes others off
    // the board.
    std::vector<int> due;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (Piece* piece = mBoard[r][c]; piece && piece->mExplodeDelay > 0 && --piece->mExplodeDelay == 0)
                due.push_back(piece->mId);

    int exploded = 0;
    int counted = 0;
    float explodedX = 0;
    bool hurrahed = false;
    bool smashedPlain = false;
    const Color white(255, 255, 255);

    for (int id : due) {
        Piece* piece = GetPieceById(id);
        if (!piece)
            continue;
        const int cx = static_cast<int>(piece->GetScreenCenterX());
        const int cy = static_cast<int>(piece->GetScreenCenterY());
        const int moveId = piece->mMoveCreditId;

        if (piece->IsFlagSet(PIECEFLAG_BLAST_TRIGGER)) {
            // The gem itself outlasts its blast: it is a matched gem on its way.
            const int createTicks = piece->mSpecialCreateTicks;
            piece->mSpecialCreateTicks = 1;
            ExplodeAt(cx, cy, piece);
            if ((piece = GetPieceById(id))) {
                piece->mSpecialCreateTicks = createTicks;
                piece->ClearFlag(PIECEFLAG_BLAST_TRIGGER);
            }
            ++exploded;
            explodedX += cx;
            continue;
        }

        // An armed gem keeps the kinds it had in its saved flags.
        int flags = piece->mFlags;
        if (piece->mExplodeSourceId == piece->mId)
            flags |= piece->mExplodeSourceFlags;
        const bool flame = flags & (1 << PIECEFLAG_FLAME);
        const bool blast = flags & (1 << PIECEFLAG_BLAST_GEM);
        const bool star = flags & (1 << PIECEFLAG_STAR);

        if (flame || blast || (star && piece->mSpecialCreateTicks >= 1)) {
            // A star gem just made where the gem went off stays; anything else
            // gives up its kinds and goes with its own blast.
            if (!(piece->IsFlagSet(PIECEFLAG_STAR) && piece->mSpecialCreateTicks >= 1)) {
                piece->mExplodeSourceId = piece->mId;
                piece->mExplodeSourceFlags |= piece->mFlags;
                piece->ClearFlags();
                piece->mSpecialCreateTicks = 0;
            }
            if (blast) {
                AddPoints(cx, cy, mGameStats[kStatBlastDetonated] * 1000, GetPointsColor(piece->mColor), -1, true,
                          true, moveId);
                AddStat(kStatBlastDetonated, 1, moveId, true);
                int k = 0;
                for (int r = 0; r < kBoardRows; ++r)
                    for (int c = 0; c < kBoardCols; ++c) {
                        Piece* other = mBoard[r][c];
                        if (!other || other == piece || other->mDestroyed || other->mExplodeDelay > 0 ||
                            !(other->mFlags & kArmableFlags))
                            continue;
                        if (other->IsFlagSet(PIECEFLAG_COIN)) {
                            other->ClearFlag(PIECEFLAG_COIN);
                            CollectCoin(other);
                            if (k == 0)
                                k = 1;
                            continue;
                        }
                        other->mMoveCreditId = moveId;
                        other->mExplodeDelay = k * kChainSpacing + 1;
                        other->mSpecialCreateTicks = 0;
                        ++k;
                    }
            }
            if (flame || star)
                AddStat(kStatFlameDetonated, 1, moveId, true);
            ++counted;
            AddPoints(cx, cy, 20, white, -1, true, true, moveId);
            // The blast is centred where the gem is seen. A gem set off in
            // flight belongs to a cell lower down: the blast is still its
            // own, not that of whichever gem owns the cell under its centre,
            // which is only caught by it. The blast may miss the gem's own
            // cell: it would stay behind as a plain gem, and one that led a
            // storm still carries that storm's charge, which no later storm
            // will strike, so a run it joins would wait for it for good. It
            // goes with its own blast wherever its cell is.
            ExplodeAt(cx, cy, piece);
            if (Piece* left = GetPieceById(id); left != nullptr && left->CanBeBlasted()) {
                left->mExploding = true;
                SmashPiece(left, cx, cy, true, true);
            }
            ++exploded;
            explodedX += cx;
            continue;
        }

        const bool multiplier = piece->IsFlagSet(PIECEFLAG_MULTIPLIER);
        if ((piece->IsFlagSet(PIECEFLAG_HYPERCUBE) || piece->IsFlagSet(PIECEFLAG_STAR) ||
             piece->IsFlagSet(PIECEFLAG_COIN) || multiplier) &&
            TriggerSpecial(piece, nullptr))
            continue;
        if (piece->IsFlagSet(PIECEFLAG_BUTTERFLY)) {
            DestroyPiece(piece, true);
            RemovePiece(piece);
            continue;
        }
        if (multiplier) {
            if (!hurrahed)
                PlaySpecialSound(SOUND_MULTIPLIER_HURRAHED, 0, 1.0);
            hurrahed = true;
        } else {
            smashedPlain = true;
        }
        if (piece->IsBoostGem())
            AddPoints(cx, cy, 300, white, -1, true, true, moveId);
        SmashPiece(piece, cx, cy, true, false);
    }

    const bool gentle = WantGentleEffects();
    const double volume = gentle ? 0.5 : 1.0;
    const double pitch = gentle ? -1 : 0;
    if (exploded > 0) {
        if (counted > 0) {
            PlaySpecialSound(SOUND_PREBLAST, 0, volume, pitch);
            const float x = explodedX / exploded;
            PlaySpecialSound(SOUND_GEM_SHATTERS, static_cast<int>((x - 512 - GetBoardX()) / 1024 * 1600), volume, pitch);
        }
        // Softened like its companions on a gentle board.
        PlaySpecialSound(SOUND_BOMB_EXPLODE, 0, volume, 0);
    } else if (smashedPlain) {
        PlaySpecialSound(SOUND_SMALL_EXPLODE, 0, volume, pitch);
    }
}

void Board::ScrambleForNextLevel(bool animate) {
    // The level changes at rest and takes no move meanwhile. A swap still
    // under way here would arrive by its old bearing into a mirrored grid,
    // so it ends first: its gems keep the cells the grid gives them, and
    // every gem lands in its new cell below.
    mSwapDataVector.clear();
    Piece* before[kBoardRows][kBoardCols];
    std::copy(&mBoard[0][0], &mBoard[0][0] + kBoardRows * kBoardCols, &before[0][0]);
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            Piece* piece = before[r][c];
            // Mirrored across the diagonal from the bottom left to the top
            // right: the gem's column gives its new row and its row the column.
            const int row = kBoardRows - 1 - c;
            const int col = kBoardCols - 1 - r;
            mBoard[row][col] = piece;
            if (piece) {
                if (animate) {
                    piece->mSrcRow = piece->mRow;
                    piece->mSrcCol = piece->mCol;
                }
                piece->mRow = row;
                piece->mCol = col;
            }
        }

    // Exchanges of aligned 2x2 blocks: at least 16, and up to 20 while the
    // board offers no move. An exchange that lines up three is taken back.
    constexpr int kBlocks = (kBoardRows / 2) * (kBoardCols / 2);
    for (int round = 0; round < 20; ++round) {
        if (round >= 16 && FindMove(nullptr, 0, 1, 1, nullptr, false))
            break;
        const int a = static_cast<int>(mRand.Next(kBlocks));
        const int b = static_cast<int>(mRand.Next(kBlocks));
        if (a == b)
            continue;
        const int r1 = a / 4 * 2, c1 = a % 4 * 2, r2 = b / 4 * 2, c2 = b % 4 * 2;
        SwapBlocks(*this, r1, c1, r2, c2);
        if (ColorGrid(*this).HasRun())
            SwapBlocks(*this, r1, c1, r2, c2);
    }

    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (Piece* piece = mBoard[r][c]) {
                piece->mX = static_cast<float>(GetColX(c));
                piece->mY = static_cast<float>(GetRowY(r));
                piece->mFallVelocity = 0;
                if (animate)
                    piece->mSlidePct.SetCurve("b+0,1,0.02,1,~###         ~####");
            }
}

} // namespace Gliv
