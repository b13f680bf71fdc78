// Match processing: runs of three or more gems of one colour that have come
// to rest are scored and cleared; long and crossing runs leave a special gem
// behind, and the special gems caught in a run are set off.

#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/MatchSounds.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/QuilAnimEffect.h"

#include "game/app/OrvoApp.h"
#include "game/resources/ResourceTable.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace Gliv {

namespace {

// Tutorials of the special gems a run can earn.
constexpr int kTutorialFlame = 1;
// Each number doubles as a bit position: DeferTutorial sets 1 << n in mTutorialFlags, so the star
// tutorial takes the value 4 and the supernova one 64. Two tutorials must not share a number.
constexpr int kTutorialStar = 2;
constexpr int kTutorialHypercube = 3;
constexpr int kTutorialSupernova = 6;

// A completed colour sequence shows for a second before the next is dealt.
constexpr const char* kColorSequenceDoneCurve = "b+0,1,0.01,1,~###         ~####";

// Started on a gem when its first run takes it: this curve if a gem of the run finished its swap
// this tick, otherwise one of the next two, picked by WantMatchPulse.
const char* const kShrinkAfterSwapCurve = "b+1,1.2,0.333333,1,#+Ky         ~~###";
const char* const kShrinkPulseCurve = "b+1,1.22,0.033333,1,#+Kx      uw*7u   ,~###";
const char* const kShrinkCurve = "b+1,1.22,0.066667,1,#+Kx      uw*7t   ,~###";
// Played on runs held back for a tutorial, in place of the shrink.
const char* const kSwellCurve = "b+0,2,0.006667,1,PzL;  >l### ~H### P`### qK### fV###ZP###";
// This curve and the next two start together on a plain gem drawn into a new special gem: its
// size, its path and its fade. They are sped up by the same factor so that they stay in step.
const char* const kSlideScaleCurve = "b+0,1,0.033333,1,~zL>         %]Bt(|#:M@";
const char* const kSlideMoveCurve = "b+0,1,0.033333,1,#.ht         ~~W[d";
const char* const kSlideFadeCurve = "b+0,1,0.033333,1,~r)6         H;?D,X#>3Z";

enum class SpecialKind { Flame, Hypercube, Supernova };

// A special gem earned during the scan but not made until every run has been found. Making it at
// once would change flags that a crossing run has yet to read.
struct PendingSpecial {
    Piece* mGem;
    SpecialKind mKind;
    Piece* mNeighbour;
};

bool HasPiece(const std::vector<Piece*>& pieces, const Piece* piece) {
    return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
}

// Crossing runs share a gem, so the work lists are filled through here; a gem listed twice would
// be armed or destroyed twice. The order of first insertion is kept.
void AddOnce(std::vector<Piece*>& pieces, Piece* piece) {
    if (!HasPiece(pieces, piece))
        pieces.push_back(piece);
}

void PlaySound(int resourceId, int pan, double volume) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(resourceId), pan, volume, 0);
}

// An armed gem goes off in the next detonation pass, remembering what it was.
void Arm(Piece* piece, bool addFlags) {
    // With addFlags the gem's present flags join those already remembered, without it they replace
    // them. Either way they must be copied before ClearFlags, or the explosion would have nothing
    // to go by.
    piece->mExplodeDelay = 1;
    piece->mExplodeSourceId = piece->mId;
    piece->mExplodeSourceFlags = addFlags ? (piece->mExplodeSourceFlags | piece->mFlags) : piece->mFlags;
    piece->ClearFlags();
}

// The flame trail of a gem sliding into a new flame gem, pointing the way it
// moves.
void AddFlameSmear(EffectsManager* fx, Piece* piece, const Piece* target) {
    auto* smear = new QuilAnimEffect(GetQuilAnimById(GetResourceIdByName("QUILANIM_FLAMEGEMCREATION")));
    const bool alongColumn = target->mCol == piece->mCol;
    smear->Play(alongColumn ? "smear vertical" : "smear horizontal");
    // A target to the left or above turns the smear by half a circle; right and down use the
    // animation as it stands.
    if (target->mCol < piece->mCol || target->mRow < piece->mRow)
        smear->mAngle = std::numbers::pi_v<float>;
    piece->BindEffect(smear);
    fx->AddEffect(smear);
}

} // namespace

// Plays a sound by its resource name. A name with no loaded sound yields -1 and is passed over
// silently, as is a call before the app or its resource manager exists.
void PlayBoardSound(const std::string& name, int pan, double volume, double pitch) {
    if (gOrvoApp == nullptr || gOrvoApp->mResourceManager == nullptr)
        return;
    const int id = gOrvoApp->mResourceManager->GetLoadedSoundId(name);
    if (id != -1)
        gOrvoApp->PlaySample(id, pan, volume, pitch);
}

// Picks from two ladders of sounds. Matches that do not come from a swap, or have no speed chain,
// use the combo ladder: combo 3 gives SOUND_COMBO_4, and anything above 6 stays on the last entry.
// Swaps in a speed chain use the other: length 2 gives SOUND_SPEEDMATCH3, and lengths from 8 up
// give SOUND_SPEEDMATCH9.
int ComboSoundResource(bool fromSwap, int matchChainLength, double chainIntensity, int combo, bool gentle) {
    static constexpr std::array<int, 6> kCombo = {SOUND_COMBO_2, SOUND_COMBO_3, SOUND_COMBO_4,
                                                  SOUND_COMBO_5, SOUND_COMBO_6, SOUND_COMBO_7};
    static constexpr std::array<int, 8> kSpeed = {SOUND_SPEEDMATCH2, SOUND_SPEEDMATCH3, SOUND_SPEEDMATCH4,
                                                  SOUND_SPEEDMATCH5, SOUND_SPEEDMATCH6, SOUND_SPEEDMATCH7,
                                                  SOUND_SPEEDMATCH8, SOUND_SPEEDMATCH9};
    if (!fromSwap || matchChainLength <= 0) {
        combo = std::clamp(combo, 1, 6);
        // Gentle effects replace only the lowest step; higher combos sound the same in either
        // case.
        if (combo == 1 && gentle)
            return SOUND_ZEN_COMBO_2;
        return kCombo[combo - 1];
    }
    // Any noticeable chain intensity overrides the ladder, whatever the chain length.
    if (chainIntensity > 0.01)
        return SOUND_FLAMESPEED1;
    return kSpeed[std::min(matchChainLength, 8) - 1];
}

// Advances the colour sequence by one if the given colour is the next one wanted, and tells
// whether it did. The index is checked against both the sequence length and the array, since the
// length alone would not keep the read inside it.
bool Board::MatchColorSequence(int color) {
    if (!WantColorSequence() || mColorSequenceIdx < 0 || mColorSequenceIdx >= mColorSequenceLen ||
        mColorSequenceIdx >= static_cast<int>(std::size(mColorSequence)))
        return false;
    if (mColorSequence[mColorSequenceIdx] != color)
        return false;
    // On completion the index equals the length, so the check above turns down further colours
    // until the index or the length is changed.
    if (++mColorSequenceIdx == mColorSequenceLen)
        ColorSequenceComplete();
    return true;
}

// Takes back one step of the sequence and stops at the first, so the index cannot go negative.
void Board::BackUpColorSequence() {
    if (mColorSequenceIdx > 0)
        --mColorSequenceIdx;
}

void Board::ColorSequenceComplete() { mColorSequenceCurve.SetCurve(kColorSequenceDoneCurve); }

// Lets other code add the same flame trail that ProcessSets gives to sliding gems. A missing gem
// or effects manager means no trail.
void Board::SmearPieces(Piece* piece, Piece* target) {
    if (mPostFXManager != nullptr && piece != nullptr && target != nullptr)
        AddFlameSmear(mPostFXManager, piece, target);
}

// Queues a tutorial about a gem for later. If the move credited to the gem is still recorded with
// a saved state, a replay is packed with it; otherwise the tutorial is queued without one.
void Board::DeferTutorial(int n, Piece* piece) {
    // Marked as seen at once: the held run is matched normally after its
    // swell and must not be held again.
    mTutorialFlags |= 1 << n;
    DeferredTutorial tutorial;
    tutorial.mTutorialId = n;
    tutorial.mPieceId = piece != nullptr ? piece->mId : -1;
    // The move that made the gem can be watched again from the state before
    // it.
    if (piece != nullptr && WantsTutorialReplays() && !mInReplay) {
        const int moveId = piece->mMoveCreditId;
        const auto move = std::find_if(mMoveDataVector.begin(), mMoveDataVector.end(),
                                       [moveId](const MoveData& m) { return m.mMoveId == moveId; });
        // A move without saved data has no state to start a replay from.
        if (move != mMoveDataVector.end() && move->mStateBuffer.GetDataLen() > 0) {
            tutorial.mReplay.mSaveBuffer = move->mStateBuffer;
            // Copied after the bit was set above, so the replay starts with this tutorial already
            // marked as seen.
            tutorial.mReplay.mTutorialFlags = mTutorialFlags;
            // Moves queued at or after the update of the credited move are taken along, itself
            // included; earlier ones are already part of the saved state.
            for (const QueuedMove& queued : mQueuedMoves)
                if (queued.mUpdateCount >= move->mUpdateCount)
                    tutorial.mReplay.mQueuedMoves.push_back(queued);
        }
    }
    mDeferredTutorials.push_back(tutorial);
}

// Finds and scores the runs of this tick. The scan only collects: processRun starts the shrinking
// and fills the lists, then special gems are made, caught ones armed, each set scored and
// animated, and last the matched gems destroyed. Returns 0 when nothing matched, 1 when something
// did, and 2 when a gem of the swap is in a run held for a tutorial.
int Board::ProcessSets(bool fromSwap, Piece* swapA, Piece* swapB) {
    // Gems whose first run was found in this call. The last loop destroys them unless they swell
    // or have become special.
    std::vector<Piece*> matched;
    std::vector<Piece*> special;
    std::vector<Piece*> held;
    // Gems found in a second run of the same tick, where a column and a row cross.
    std::vector<Piece*> starCandidates;
    std::vector<Piece*> toArm;
    std::vector<PendingSpecial> pending;
    std::vector<MatchSet> sets;
    // This list and the next run parallel to sets: entry s describes sets[s], so processRun must
    // push to the three together.
    std::vector<bool> setBySwap;
    std::vector<bool> setFroze;
    bool colorSequenceStepped = false;
    bool swapGemHeld = false;

    // While a forced swap is still moving, or is on its way back, runs are found but not taken.
    const bool forced = std::any_of(mSwapDataVector.begin(), mSwapDataVector.end(), [](SwapData& swap) {
        return swap.mForceSwap && (swap.mMoveCurve.IsRunning() || !swap.mForward);
    });
    // True once a run has claimed the gem in this tick. processRun writes both fields, which is
    // how the row pass recognises a gem already taken by a column.
    auto matchedThisTick = [&](const Piece* piece) {
        return piece->mChangedTick == mTickCount && piece->mLastColor != -1;
    };
    // A claimed gem keeps the colour it was matched with, even if becoming a special gem changes
    // mColor afterwards. The scoring below depends on this.
    auto scanColor = [&](const Piece* piece) {
        return matchedThisTick(piece) ? piece->mLastColor : piece->mColor;
    };
    // A destroyed gem waits to be taken off the board; it is matched once.
    auto usable = [&](Piece* piece) {
        // Held gems are closed to later runs. Already matched ones are let through before the test
        // for rest, so that a crossing run can still count them.
        if (piece == nullptr || HasPiece(held, piece))
            return false;
        if (HasPiece(matched, piece))
            return true;
        return !piece->mDestroyed && IsPieceStill(piece);
    };
    auto colorAt = [&](int row, int col) {
        Piece* piece = GetPieceAt(row, col);
        return piece != nullptr ? scanColor(piece) : -1;
    };
    auto stillMoving = [&](Piece* piece) { return !usable(piece) && IsPieceMovable(piece); };

    // Takes one complete run of at least three gems, in board order. It may be called twice for a
    // gem at a crossing, so each step here must bear a second visit.
    auto processRun = [&](std::vector<Piece*>& run, bool horizontal) {
        const int n = static_cast<int>(run.size());
        MatchSet set;
        set.mSetId = mMoveCounter++;
        // The run is credited to the newest move among its gems, meaning the highest id: credits
        // of 4, 7 and 4 make the whole run count for move 7.
        for (Piece* piece : run)
            set.mMoveId = std::max(set.mMoveId, piece->mMoveCreditId);
        const int moveId = set.mMoveId;
        const bool bySwap =
            std::any_of(run.begin(), run.end(), [&](const Piece* piece) { return piece->mSwapEndTick == mTickCount; });
        bool runHeld = false;
        bool starFired = false;

        // Done before the gems are examined: clearing the flag lets a gem that carried only a
        // multiplier count as plain below, and keeps a crossing run from raising the cascade
        // again.
        for (Piece* piece : run)
            if (piece->IsFlagSet(PIECEFLAG_MULTIPLIER)) {
                IncrementCascade(piece);
                piece->ClearFlag(PIECEFLAG_MULTIPLIER);
                piece->ClearBoundEffects();
            }

        // At most one run per call advances the sequence; after the first success the rest are not
        // tried.
        if (!colorSequenceStepped)
            colorSequenceStepped = MatchColorSequence(scanColor(run.front()));

        std::vector<Piece*> candidates;
        for (Piece* piece : run) {
            piece->mMatchPartnerId = set.mSetId;
            piece->mMoveCreditId = moveId;
            if (piece->IsFlagSet(PIECEFLAG_COIN)) {
                CollectCoin(piece);
                piece->ClearFlag(PIECEFLAG_COIN);
            }
            if (piece->IsFlagSet(PIECEFLAG_FLAME))
                ++set.mFlameCount;
            if (piece->IsFlagSet(PIECEFLAG_BLAST_GEM))
                ++set.mBlastCount;
            // Only noted for now. Arm clears the flags, and a crossing run still has to see them.
            if (piece->IsFlagSet(PIECEFLAG_FLAME) || piece->IsFlagSet(PIECEFLAG_BLAST_GEM))
                AddOnce(toArm, piece);

            // Read before the gem is stamped below. Afterwards the test would be true in its very
            // first run and take the gem for a crossing.
            const bool already = matchedThisTick(piece);
            if (!piece->IsFlagSet(PIECEFLAG_STAR) && !already) {
                const char* curve = bySwap ? kShrinkAfterSwapCurve
                                           : (WantMatchPulse() ? kShrinkPulseCurve : kShrinkCurve);
                piece->mScale.SetCurve(curve);
                // SetCurve comes first, as the factor scales the increment belonging to the new
                // curve.
                piece->mScale.mIncrement *= GetMatchSpeedFactor();
                if (gOrvoApp == nullptr || !gOrvoApp->Is3DAccelerated())
                    piece->mRotPct = 0;
                // These two stamps make matchedThisTick true for the gem and fix its colour for
                // the rest of the tick.
                piece->mChangedTick = mTickCount;
                piece->mLastColor = piece->mColor;
                AddOnce(matched, piece);
                // Only a gem without flags, on its first run, can be picked by activity for the
                // special gem.
                if (piece->mFlags == 0)
                    candidates.push_back(piece);
            }
            if (piece->IsFlagSet(PIECEFLAG_STAR) && !already) {
                const bool running = std::any_of(mLightningStorms.begin(), mLightningStorms.end(),
                                                 [&](const LightningStorm* storm) { return storm->mSourceId == piece->mId; });
                // A star already storming has passed this line: freezing the
                // run again would leave it for lightning that never comes.
                if (!running) {
                    AddStat(kStatStarDetonated, 1, moveId);
                    // The board's list holds the storm from here on. If the run turns out to be
                    // held, the storm is deleted again further down.
                    mLightningStorms.push_back(new LightningStorm(this, piece, kStormStar));
                    starFired = true;
                }
            }
            // A second run through the same gem makes it a star candidate, provided it is plain or
            // carries the flame flag alone and has an ordinary gem colour.
            if (already && piece->mColor >= 0 && piece->mColor < kGemColorCount &&
                (piece->mFlags == 0 || piece->mFlags == (1 << PIECEFLAG_FLAME)) && WantSpecialGemCreation()) {
                if (WantTutorial(kTutorialStar)) {
                    DeferTutorial(kTutorialStar, piece);
                    runHeld = true;
                } else {
                    // Stops the shrink that the first run began, since this gem stays on the
                    // board.
                    piece->mScale.SetConstant(1);
                    AddOnce(special, piece);
                    AddOnce(starCandidates, piece);
                    piece->mMoveCreditId = moveId;
                }
            }
        }

        // Four or more gems earn a special gem, but only if at least one of them is plain and
        // newly matched.
        if (WantSpecialGemCreation() && n >= 4 && !candidates.empty()) {
            int latest = candidates.front()->mLastActiveTick;
            for (const Piece* piece : candidates)
                latest = std::max(latest, piece->mLastActiveTick);
            std::vector<Piece*> preferred;
            for (Piece* piece : candidates)
                if (piece->mLastActiveTick == latest)
                    preferred.push_back(piece);
            // Of the gems that were active last, the middle one is taken, leaning to the later
            // end: with four equal gems it is index 2, the third. A single most recent gem is
            // always the one.
            Piece* chosen = preferred[preferred.size() / 2];
            const int runColor = scanColor(run.front());
            for (Piece* piece : run) {
                if (piece->mFlags != 0)
                    continue;
                const int r = piece->mRow;
                const int c = piece->mCol;
                // A plain gem with its colour on both sides across the run takes precedence over
                // the most recent one. If several qualify, the last along the run wins.
                const bool flanked = horizontal ? (colorAt(r - 1, c) == runColor && colorAt(r + 1, c) == runColor)
                                                : (colorAt(r, c - 1) == runColor && colorAt(r, c + 1) == runColor);
                if (flanked)
                    chosen = piece;
            }
            const int at = static_cast<int>(std::find(run.begin(), run.end(), chosen) - run.begin());
            const int step = (n - 1 - at > at) ? 1 : -1;
            int neighbourAt = at + step;
            if (neighbourAt >= 0 && neighbourAt < n && run[neighbourAt]->mFlags != 0)
                neighbourAt += step;
            Piece* neighbour = (neighbourAt >= 0 && neighbourAt < n) ? run[neighbourAt] : nullptr;

            SpecialKind kind = SpecialKind::Flame;
            int tutorial = kTutorialFlame;
            // Tested from the longest run down. Six gems whose chosen one cannot take both flags
            // fall through to the hypercube test, as five do; four, or a chosen gem that is
            // already a star, give a flame gem.
            if (n >= 6 && chosen->CanSetFlag(PIECEFLAG_STAR) && chosen->CanSetFlag(PIECEFLAG_FLAME)) {
                kind = SpecialKind::Supernova;
                tutorial = kTutorialSupernova;
            } else if (n >= 5 && !chosen->IsFlagSet(PIECEFLAG_STAR)) {
                kind = SpecialKind::Hypercube;
                tutorial = kTutorialHypercube;
            }
            if (WantTutorial(tutorial)) {
                DeferTutorial(tutorial, chosen);
                runHeld = true;
            } else if (!runHeld) {
                chosen->mMoveCreditId = moveId;
                if (neighbour != nullptr)
                    neighbour->mMoveCreditId = moveId;
                // Reached only if no tutorial holds the run. The gem may still turn into a star
                // candidate in a later run, which then takes precedence.
                pending.push_back({chosen, kind, neighbour});
            }
            if (LegacySwapQuery(n, chosen, matched))
                chosen->mScale.SetConstant(1);
        }

        // Holding applies to the whole run: every gem in it becomes unusable for the runs scanned
        // after this one.
        if (runHeld) {
            for (Piece* piece : run) {
                piece->mMoveCreditId = moveId;
                AddOnce(held, piece);
            }
            if (fromSwap && (HasPiece(run, swapA) || HasPiece(run, swapB)))
                swapGemHeld = true;
        }
        set.mPieces = run;
        sets.push_back(std::move(set));
        setBySwap.push_back(bySwap);
        setFroze.push_back(starFired);
    };

    // Columns first, then rows; a run is only taken once all of it is at rest.
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 1;
        for (int line = 0; line < kBoardRows; ++line) {
            auto cell = [&](int i) { return horizontal ? GetPieceAt(line, i) : GetPieceAt(i, line); };
            int i = 0;
            while (i < kBoardCols) {
                Piece* first = cell(i);
                // Empty cells, gems not at rest and gems without a colour end a run and cannot
                // start one.
                if (!usable(first) || scanColor(first) < 0) {
                    ++i;
                    continue;
                }
                const int color = scanColor(first);
                int end = i + 1;
                // usable must be asked first: it rejects an empty cell, which scanColor would
                // dereference.
                while (end < kBoardCols && usable(cell(end)) && scanColor(cell(end)) == color)
                    ++end;
                const int start = i;
                // Moved on before the tests below, so a run that is skipped is not scanned again
                // from its second gem.
                i = end;
                if (end - start < 3 || forced)
                    continue;

                // A gem of the same colour still moving just past either end makes the run wait.
                // Three resting gems with a fourth falling onto them are thus matched later as
                // four and can earn a special gem.
                auto continuesMoving = [&](Piece* piece) {
                    return piece != nullptr && scanColor(piece) == color && stillMoving(piece);
                };
                bool postpone = continuesMoving(cell(start - 1)) || continuesMoving(cell(end));
                std::vector<Piece*> run;
                for (int k = start; k < end && !postpone; ++k) {
                    Piece* piece = cell(k);
                    run.push_back(piece);
                    // The gems of its colour across the run, on both sides.
                    int across = 0;
                    bool moving = false;
                    // Walks outwards from the run in both directions until the colour changes,
                    // counting gems whether or not they are at rest.
                    for (int dir = -1; dir <= 1; dir += 2)
                        for (int d = dir;; d += dir) {
                            Piece* other = horizontal ? GetPieceAt(line + d, k) : GetPieceAt(k, line + d);
                            if (other == nullptr || scanColor(other) != color)
                                break;
                            ++across;
                            moving = moving || stillMoving(other);
                        }
                    // Two or more gems across would form a crossing run together with this one. If
                    // any of them is still moving, the run waits, so that the crossing is not
                    // lost.
                    postpone = across >= 2 && moving;
                }
                if (!postpone)
                    processRun(run, horizontal);
            }
        }
    }

    for (Piece* piece : starCandidates) {
        // Must come before MakeStarGem: the old flame or blast is remembered for the explosion and
        // its flag cleared, so the new star does not inherit it.
        if (piece->IsFlagSet(PIECEFLAG_FLAME) || piece->IsFlagSet(PIECEFLAG_BLAST_GEM))
            Arm(piece, false);
        AddStat(kStatGemsDestroyed, 1, piece->mMoveCreditId);
        if (WantStarGems()) {
            MakeStarGem(piece, true);
            AddStat(kStatStarGemsMade, 1, piece->mMoveCreditId);
        } else {
            MakeFlameGem(piece, true);
            AddStat(kStatFlameGemsMade, 1, piece->mMoveCreditId);
        }
    }

    for (const PendingSpecial& entry : pending) {
        Piece* gem = entry.mGem;
        // A crossing wins over length. A gem chosen in a column of four and then crossed by a row
        // is already listed as a star candidate, so its pending flame gem is dropped.
        if (HasPiece(special, gem))
            continue;
        special.push_back(gem);
        const int moveId = gem->mMoveCreditId;
        switch (entry.mKind) {
        case SpecialKind::Hypercube:
            AddStat(kStatGemsDestroyed, 1, moveId);
            AddStat(kStatHypercubesMade, 1, moveId);
            MakeHypercube(gem, true);
            break;
        case SpecialKind::Flame:
            MakeFlameGem(gem, true);
            AddStat(kStatGemsDestroyed, 1, moveId);
            AddStat(kStatFlameGemsMade, 1, moveId);
            break;
        case SpecialKind::Supernova:
            // A supernova counts as a flame gem and a star gem as well as under its own name.
            for (int stat : {kStatGemsDestroyed, kStatFlameGemsMade, kStatStarGemsMade, kStatSupernovasMade})
                AddStat(stat, 1, moveId);
            MakeStarGem(gem, true);
            MakeFlameGem(gem, true);
            break;
        }
        gem->mScale.SetConstant(1);
        gem->mChangedTick = mTickCount;
        // A gem left without a colour keeps the one it was matched with, which scanColor then
        // returns when the set is scored.
        if (gem->mColor != -1)
            gem->mLastColor = gem->mColor;
    }

    // A flame gem that became a star gem at a crossing was armed above.
    for (Piece* piece : toArm)
        if (!HasPiece(starCandidates, piece))
            Arm(piece, true);

    if (!sets.empty())
        SetsMatched(sets, matched, fromSwap);

    double panSum = 0;
    for (size_t s = 0; s < sets.size(); ++s) {
        MatchSet& set = sets[s];
        const int size = static_cast<int>(set.mPieces.size());
        // With blazing speed each set from a swap also sets off a blast at the gem that finished
        // swapping last; on a tie, the first along the run.
        if (fromSwap && mBlazingSpeed > 0) {
            Piece* last = set.mPieces.front();
            for (Piece* piece : set.mPieces)
                if (piece->mSwapEndTick > last->mSwapEndTick)
                    last = piece;
            last->SetFlag(PIECEFLAG_BLAST_TRIGGER);
            last->mExplodeDelay = 1;
            AddStat(kStatBlazingBlasts, 1, set.mMoveId);
        }

        // Asked only now that every run is known: an earlier set that shares a gem with a held one
        // is then held too. The cases below are in order of precedence: held, frozen by a star,
        // drawn into a special gem.
        const bool anyHeld =
            std::any_of(set.mPieces.begin(), set.mPieces.end(), [&](const Piece* piece) { return HasPiece(held, piece); });
        const bool anySpecial = std::any_of(set.mPieces.begin(), set.mPieces.end(),
                                            [&](const Piece* piece) { return HasPiece(special, piece); });
        if (anyHeld) {
            for (Piece* piece : set.mPieces) {
                piece->mScale.SetCurve(kSwellCurve);
                piece->mSwelling = true;
                // Undoes any arming done above, so that the gem does not go off while it swells.
                piece->mExplodeDelay = 0;
                piece->mExplodeSourceId = piece->mId;
                piece->mExplodeSourceFlags = piece->mFlags;
                for (auto it = mLightningStorms.begin(); it != mLightningStorms.end();)
                    if ((*it)->mSourceId == piece->mId) {
                        // The storm is freed before its entry is erased, and the loop goes on from
                        // the iterator that erase returns.
                        delete *it;
                        it = mLightningStorms.erase(it);
                    } else {
                        ++it;
                    }
                AddOnce(special, piece);
            }
        } else if (setFroze[s]) {
            for (Piece* piece : set.mPieces) {
                // Ends the shrink begun in processRun and pins the gems in place.
                piece->mScale.SetConstant(1);
                piece->mCanMove = false;
            }
        } else if (anySpecial) {
            Piece* target = nullptr;
            for (Piece* piece : set.mPieces)
                if (HasPiece(special, piece) && target == nullptr)
                    target = piece;
            const float speed = GetMatchSpeedFactor();
            for (Piece* piece : set.mPieces) {
                if (piece == target || HasPiece(special, piece))
                    continue;
                // Gems with a power of their own do not slide; a butterfly flag alone does not
                // prevent it.
                if (piece->mFlags != 0 && piece->mFlags != (1 << PIECEFLAG_BUTTERFLY))
                    continue;
                piece->mScale.SetCurve(kSlideScaleCurve);
                piece->mScale.mIncrement *= speed;
                piece->mSlidePct.SetCurve(kSlideMoveCurve);
                piece->mSlidePct.mIncrement *= speed;
                piece->mAlpha.SetCurve(kSlideFadeCurve);
                piece->mAlpha.mIncrement *= speed;
                // The slide's other end is the cell of the special gem, so the piece is drawn
                // towards it.
                piece->mSrcCol = target->mCol;
                piece->mSrcRow = target->mRow;
                if (target->IsFlagSet(PIECEFLAG_FLAME) && mPostFXManager != nullptr)
                    AddFlameSmear(mPostFXManager, piece, target);
            }
        }

        // Counted before it is read back, so the first set of a move has a chain of 1.
        AddStat(kStatSetsMatched, 1, set.mMoveId);
        const int chain = GetMoveStat(set.mMoveId, kStatSetsMatched, 1);
        // A first set of three gives (1 + 3) * 50 - 150 = 50 points, and one of four gives 100.
        // Above four, each extra gem adds another 350: a first set of five earns 150 + 350 = 500.
        int points = (chain + size) * 50 - 150;
        if (size > 4)
            points += 350 * size - 1400;
        float sumX = 0;
        float sumY = 0;
        for (Piece* piece : set.mPieces) {
            sumX += piece->GetScreenX();
            sumY += piece->GetScreenY();
        }
        const float avgX = sumX / static_cast<float>(size);
        const float avgY = sumY / static_cast<float>(size);
        const int color = scanColor(set.mPieces.front());
        AddPoints(static_cast<int>(avgX) + 64, static_cast<int>(avgY) + 56, points, GetPointsColor(color),
                  set.mSetId, true, true, set.mMoveId);
        MaxStat(kStatLargestSet, size, set.mMoveId);
        panSum += avgX;
    }

    const int scored = static_cast<int>(sets.size());
    if (scored > 0) {
        const bool gentle = WantGentleEffects();
        // Turns the mean position of the sets into a stereo pan. A mean 448 units right of the
        // board's edge is the centre; at 960 units it is (960 - 448) / 1024 * 1600 = 800.
        const int pan = static_cast<int>((panSum / scored - 448 - GetBoardX()) / 1024 * 1600);
        if (scored > 1)
            PlaySound(SOUND_DOUBLESET, pan, gentle ? 0.6 : 1.0);
        // Read before this pass adds its own cascade step below, so a move with no cascades yet
        // starts at 1.
        int combo = std::min(1 + GetMaxMoveStat(kStatCascades), 6);
        bool allBySwap = true;
        for (size_t s = 0; s < sets.size(); ++s)
            if (!setBySwap[s])
                allBySwap = false;
        // If every set was completed by a swap, nothing has cascaded in this pass, and the sound
        // starts from the bottom again.
        if (allBySwap)
            combo = 1;
        PlaySound(ComboSoundResource(fromSwap, mMatchChainLength, mChainIntensity, combo, gentle), pan, 1.0);

        // One cascade step for every move this pass carried on.
        std::vector<int> moves;
        for (size_t s = 0; s < sets.size(); ++s)
            if (std::find(moves.begin(), moves.end(), sets[s].mMoveId) == moves.end())
                moves.push_back(sets[s].mMoveId);
        for (int moveId : moves)
            AddStat(kStatCascades, 1, moveId);
    }

    for (Piece* piece : matched) {
        // Swelling gems stay for their tutorial and are matched again afterwards.
        if (piece->mSwelling)
            continue;
        const bool becameSpecial = HasPiece(special, piece);
        // A gem that became a special gem stays on the board.
        if (becameSpecial && piece->mFlags != 0)
            continue;
        // The second argument is false for a gem listed as special that ended up with no flags; it
        // is still destroyed.
        DestroyPiece(piece, !becameSpecial);
    }

    if (sets.empty())
        return 0;
    return swapGemHeld ? 2 : 1;
}

} // namespace Gliv
