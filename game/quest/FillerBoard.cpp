/*
 * Runs a board that is not kept full: gems are owed in mPendingGems by the start count, by swaps,
 * by hypercubes and by a board without a move, and FillInBlanks pays them out once the board has
 * settled. Small drops are also listed in mCreatedPieces, by which Update slides them to their
 * columns and Draw circles them. UpdateMode raises mFillLevel while the top row stays full at
 * rest, and at 1 Burst ends the game. That level also sets the shake, the rumble's volume and the
 * fade of the drop markers, and while it is above zero a swap locks further play.
 */
#include "game/quest/FillerBoard.h"

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"
#include "game/quest/LimitParams.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

constexpr const char* kSlideScaleCurve = "b+0.25,1,0.05,1,####    :####     g~###";
constexpr const char* kSlideMoveCurve = "b+0,1,0.05,1,####         ~~###";
constexpr const char* kSlideAlphaCurve = "b+0,1,0.05,1,~###    [~###     E####";
constexpr const char* kDropIndicatorCurve = "b+0,1,0.01,1,####      j####   7~###";
constexpr const char* kBurstScaleCurve = "b+1,1,0.00125,1,#-{$      E~###   [P###";
constexpr const char* kBurstIndicatorCurve = "b+0,1,0.1,1,~###         ~####";
// Negative is upward, since a fall adds its velocity to mY.
constexpr float kNewGemVelocityStep = -0.55f;
constexpr int kSlotSpacing = 120;
constexpr float kBurstFall = 0.1f;
// A board without a move drops this many more gems; a hypercube this many.
constexpr int kNoMoveGems = 3;
constexpr int kHypercubeGems = 2;

// Pixels per design unit: an mArtRes of 600 gives 0.5. Without an app or a resolution, units are
// taken as pixels.
float ArtScale() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes / 1200.0f : 1.0f; }

// A gem whose scale is still running along a curve. FillInBlanks keeps such a gem in its cell and
// drops nothing until its curve ends.
bool IsResizing(Piece* piece) {
    return piece->mScale.mType == CurvedVal::TYPE_CURVE_DATA && piece->mScale.IsRunning();
}

} // namespace

FillerBoard::FillerBoard() {
    // The rumble is optional: without an app, a sound manager or the sound no instance is asked
    // for, so its users test the pointer first.
    if (gOrvoApp != nullptr && gOrvoApp->mSoundManager != nullptr) {
        const int sound = GetSoundById(SOUND_EARTHQUAKE);
        if (sound >= 0)
            mEarthquakeSound = gOrvoApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(sound));
    }
}

FillerBoard::~FillerBoard() {
    if (mEarthquakeSound != nullptr)
        mEarthquakeSound->Release();
}

// Centres mDropPerMove slots on the board: with 3 of them the offsets from the middle are -180,
// -60 and 60. The factor 0.5 keeps the sum in floating point, so odd counts are not cut to a whole
// slot.
int FillerBoard::GetSlotX(int slot) const {
    return static_cast<int>((slot - mDropPerMove * 0.5) * kSlotSpacing + kBoardSize / 2);
}

int FillerBoard::CountPieces() const {
    int count = 0;
    for (const auto& row : mBoard)
        for (const Piece* piece : row)
            count += piece != nullptr ? 1 : 0;
    return count;
}

void FillerBoard::NewGame() {
    // The start gems are only put on the account here; FillInBlanks places them like any later
    // drop.
    mPendingGems = std::clamp(ReadLimitParam(mParams, "NumStartGems"), 0, kMaxGemsParam);
    mDropPerMove = std::clamp(ReadLimitParam(mParams, "DropPerMove"), 0, kMaxGemsParam);
    // Cleared before the parameter is read, so a game without an assist curve does not inherit the
    // last game's.
    mAssistCurve = CurvedVal();
    const std::string curve = WStringToString(mParams["AssistCurve"]);
    if (!curve.empty())
        mAssistCurve.SetCurve(curve);
    mCanPlay = true;
    mFillLevel = 0;
    mCreatedPieces.clear();
    QuestBoard::NewGame();
}

bool FillerBoard::CanPlay() { return mCanPlay && QuestBoard::CanPlay(); }

// Running out of moves does not end this game: it adds gems and answers false. Burst reaches the
// real ending by calling QuestBoard::GameOver by name.
bool FillerBoard::GameOver(bool) {
    mPendingGems += kNoMoveGems;
    return false;
}

int FillerBoard::GetBoardY() { return mLayoutOffsetY + 125; }

void FillerBoard::DoHypercube(Piece* hypercube, int color) {
    mPendingGems += kHypercubeGems;
    Board::DoHypercube(hypercube, color);
}

void FillerBoard::SwapSucceeded(SwapData&) {
    // While the level is above zero the top row was last found full, so this swap is the last
    // until UpdateMode finds the board at rest with a gap up there.
    if (mFillLevel > 0)
        mCanPlay = false;
    mPendingGems += mDropPerMove;
}

// Looks one move ahead: with mDropPerMove at 3, it turns true from kDangerGems - 2 gems on the
// board. Gems already owed in mPendingGems are not counted.
bool FillerBoard::IsTimeRunningOut() {
    return CountPieces() + mDropPerMove > kDangerGems && mGameStats[kStatGameOver] == 0;
}

void FillerBoard::DrawCountPopups(Graphics* g) { Board::DrawCountPopups(g); }

// True only for a run that holds a gem created this tick, so FillInBlanks can tell whether its
// trial arrangement made one. Runs wholly of older gems are passed over.
bool FillerBoard::HasSets() {
    const ColorGrid grid(*this);
    const auto isNew = [this](int row, int col) {
        const Piece* piece = mBoard[row][col];
        return piece != nullptr && piece->mCreationTick == mTickCount;
    };
    // Every run of three or more of one colour, along rows and then columns.
    for (int horizontal = 0; horizontal < 2; ++horizontal)
        for (int line = 0; line < kBoardRows; ++line) {
            // Colours 2, 2, 2, 5 give a run from 0 to 3, and the search goes on at 3. A negative
            // colour never makes a run. Both directions share the same bounds, which relies on the
            // board being square.
            int start = 0;
            while (start < kBoardCols) {
                const auto at = [&](int n) { return horizontal ? grid.At(line, n) : grid.At(n, line); };
                const int color = at(start);
                int end = start + 1;
                while (end < kBoardCols && at(end) == color)
                    ++end;
                if (color >= 0 && end - start >= 3)
                    for (int n = start; n < end; ++n)
                        if (horizontal ? isNew(line, n) : isNew(n, line))
                            return true;
                start = end;
            }
        }
    return false;
}

// Settles the grid, then drops owed gems in an arrangement that leaves a move and no finished run.
// Each early return leaves mPendingGems as it was, so the drop is only put off to a later call.
void FillerBoard::FillInBlanks(bool allowSets) {
    for (const auto& row : mBoard)
        for (const Piece* piece : row)
            if (piece != nullptr && piece->mExplodeDelay > 0)
                return;

    // Settle what stands over gaps, a cell per pass; a gem that is swapping
    // or resizing holds up what stands on it.
    const auto isHeld = [this](Piece* piece) {
        for (const SwapData& swap : mSwapDataVector)
            if (swap.mPieceA == piece || swap.mPieceB == piece)
                return true;
        return IsResizing(piece);
    };
    // The highest taken row of each column, or kBoardRows for an empty one, as the last pass
    // leaves it. It is also the number of free cells above, and gaps under a held gem are not
    // among them.
    int top[kBoardCols];
    for (bool moved = true; moved;) {
        moved = false;
        for (int col = 0; col < kBoardCols; ++col) {
            mNextColumnCredit[col] = -1;
            top[col] = kBoardRows;
            // A gap a gem is swapping into stands like that gem.
            const auto taken = [this, col](int row) {
                return mBoard[row][col] != nullptr || IsGapAwaitingSwap(row, col);
            };
            if (taken(kBoardRows - 1))
                top[col] = kBoardRows - 1;
            // Going upward lets a whole stack drop together: over a gap at row 5, the gem at 4
            // moves to 5 and the one at 3 then moves into 4 in the same pass.
            for (int row = kBoardRows - 2; row >= 0; --row) {
                Piece* piece = mBoard[row][col];
                if (piece == nullptr) {
                    if (taken(row))
                        top[col] = row;
                    continue;
                }
                if (!taken(row + 1) && !isHeld(piece)) {
                    mBoard[row + 1][col] = piece;
                    mBoard[row][col] = nullptr;
                    piece->mRow = row + 1;
                    // Only a gem at rest gets a starting speed; one already falling keeps its own.
                    // Its mY is left alone, so the grid runs ahead of what is seen.
                    if (piece->mFallVelocity == 0) {
                        piece->mFallVelocity = 1 + mBumpVelocities[col];
                        piece->mLastActiveTick = mTickCount;
                    }
                    moved = true;
                    top[col] = row + 1;
                } else {
                    top[col] = row;
                }
            }
        }
    }

    int empty = 0;
    for (const auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr)
                ++empty;
            else if (IsResizing(piece))
                return;
        }
    // A run still on the board is to be cleared first, and the drop waits for it.
    if (ColorGrid(*this).HasRun())
        return;

    // Gems beyond the empty cells stay owed. The assist input rises as the board fills: 3 owed and
    // 20 empty cells put it 17 below kMaxGemsParam.
    const int count = std::min(mPendingGems, empty);
    mAssistCurve.SetInValue(std::min(kMaxGemsParam, mPendingGems + kMaxGemsParam - empty));
    if (count <= 0)
        return;
    std::vector<Piece*> newPieces;
    for (int n = 0; n < count; ++n) {
        auto* piece = new Piece(this);
        // HasSets knows the new gems by this tick.
        piece->mCreationTick = mTickCount;
        piece->mLastActiveTick = mTickCount;
        newPieces.push_back(piece);
    }

    // Asked once, ahead of the tries, so that every try works from the same answer.
    const bool wantSpecial = WantSpecialDrop(newPieces);
    const std::vector<int> colors = GetNewGemColors();
    std::vector<bool> placed(newPieces.size(), false);
    for (int tries = 0;; ) {
        for (Piece* piece : newPieces) {
            // The same pieces serve every try, so whatever the last one gave them is wiped first.
            piece->ClearFlags();
            piece->mColor = -1;
            piece->mCounter = 0;
            piece->mCanDestroy = true;
            piece->mCanMove = true;
        }
        if (wantSpecial)
            DropSpecialPieces(newPieces);

        int avail[kBoardCols];
        std::copy(std::begin(top), std::end(top), avail);
        std::vector<int> candidates;
        placed.assign(newPieces.size(), false);
        for (size_t index = 0; index < newPieces.size(); ++index) {
            Piece* piece = newPieces[index];
            // A piece that DropSpecialPieces gave flags keeps the colour it has.
            if (piece->mFlags == 0 && !colors.empty())
                piece->mColor = colors[mRand.Next(static_cast<unsigned>(colors.size()))];
            // Columns with more room are likelier, by the fourth power of
            // their free rows; each column takes one gem per round.
            int col = -1;
            for (;;) {
                if (candidates.empty())
                    for (int c = 0; c < kBoardCols; ++c)
                        candidates.push_back(c);
                unsigned total = 0;
                for (int c : candidates)
                    total += static_cast<unsigned>(avail[c] * avail[c] * avail[c] * avail[c]);
                // No listed column has room. If the list held every column, the gem stays
                // unplaced; otherwise the round is over and all columns come back for another.
                if (total == 0) {
                    const bool allTried = candidates.size() == kBoardCols;
                    candidates.clear();
                    if (allTried)
                        break;
                    continue;
                }
                // With 5 and 2 free rows the weights are 625 and 16. A pick below 625 takes the
                // first column; 625 to 640 leaves 0 to 15 after the subtraction and takes the
                // second.
                unsigned pick = mRand.Next(total);
                for (int c : candidates) {
                    const unsigned weight = static_cast<unsigned>(avail[c] * avail[c] * avail[c] * avail[c]);
                    if (pick < weight) {
                        col = c;
                        break;
                    }
                    pick -= weight;
                }
                break;
            }
            if (col < 0)
                continue;
            // With 5 rows free this gives row 4, the lowest free cell.
            const int row = --avail[col];
            // This is the gem in the next row down, the one the new gem will rest on. Speed,
            // credit and height are carried on from it, so gems stacked in one drop start in step.
            const Piece* above = row + 1 < kBoardRows ? mBoard[row + 1][col] : nullptr;
            const float speed = above != nullptr ? above->mFallVelocity : mBumpVelocities[col];
            const int moveId = above != nullptr ? above->mMoveCreditId : mNextColumnCredit[col];
            // Each gem higher in the drop starts more slowly downward. With no speed to carry
            // over, the first gets -0.55 and the second -1.10 - 0.55 = -1.65.
            piece->mFallVelocity = static_cast<float>(top[col] - row) * kNewGemVelocityStep + speed;
            piece->mMoveCreditId = moveId;
            piece->mX = static_cast<float>(GetColX(col));
            // One cell above the gem below, or two above the board's top for an empty column, and
            // 10 to 29 units higher still, so that the gems do not fall in a rigid line.
            piece->mY = (above != nullptr ? above->mY - kCellSize : -2.0f * kCellSize) -
                        static_cast<float>(mRand.Next() % 20) - 10;
            piece->mRow = row;
            piece->mCol = col;
            mBoard[row][col] = piece;
            placed[index] = true;
            std::erase(candidates, col);
        }

        const double assist = mAssistCurve.IsInitialized() ? mAssistCurve.GetOutValue() : 0.0;
        // An assist of 2.5 asks FindMove for a strong move on tries 0, 1 and 2 and settles for
        // less from try 3. Drops of more than 9 gems do not ask.
        const bool strongMove = assist > tries && count <= 9;
        bool pass = FindMove(nullptr, 0, true, true, nullptr, strongMove);
        if (pass && !allowSets && ColorGrid(*this).HasRun())
            pass = false;
        // Checked whatever allowSets says, so a run that includes a new gem is rolled again either
        // way.
        if (pass && HasSets())
            pass = false;
        if (pass)
            break;
        ++tries;
        const bool room = empty > static_cast<int>(newPieces.size());
        // Past the bound nothing better is coming: the last arrangement
        // stands, so the tick cannot hang on a board where nothing passes.
        if ((tries == kExtraGemTries && !room) || tries >= kHardTries)
            break;
        // Halfway help, given once: another gem joins the drop if a cell is free for it, and the
        // tries go on up to kHardTries.
        if (tries == kExtraGemTries) {
            auto* piece = new Piece(this);
            piece->mCreationTick = mTickCount;
            piece->mLastActiveTick = mTickCount;
            newPieces.push_back(piece);
        }
        // Takes the rejected arrangement off the board. A gem just added has no entry in placed
        // yet, hence the size test.
        for (size_t index = 0; index < newPieces.size(); ++index)
            if (index < placed.size() && placed[index])
                mBoard[newPieces[index]->mRow][newPieces[index]->mCol] = nullptr;
    }

    // A gem no column could take is not part of the drop.
    std::vector<Piece*> dropped;
    for (size_t index = 0; index < newPieces.size(); ++index) {
        if (index < placed.size() && placed[index])
            dropped.push_back(newPieces[index]);
        else
            delete newPieces[index];
    }
    // The account is charged with count alone: the extra gem is free, and a gem that found no
    // column is not owed again.
    mPendingGems = std::max(0, mPendingGems - count);
    if (static_cast<int>(dropped.size()) <= kMaxSlidingGems) {
        // Slots are handed out from left to right in column order, so the sliding gems do not
        // cross one another.
        std::stable_sort(dropped.begin(), dropped.end(), [](const Piece* a, const Piece* b) { return a->mCol < b->mCol; });
        for (size_t slot = 0; slot < dropped.size(); ++slot) {
            Piece* piece = dropped[slot];
            // The running scale curve also makes IsResizing true, which holds back the next drop
            // until these gems have arrived.
            piece->mScale.SetCurve(kSlideScaleCurve);
            CreatedPieceData data;
            data.mSlot = static_cast<int>(slot);
            data.mPieceId = piece->mId;
            data.mMoveCurve.SetCurve(kSlideMoveCurve);
            data.mAlphaCurve.SetCurve(kSlideAlphaCurve);
            mCreatedPieces.push_back(std::move(data));
        }
    }
    mDropIndicatorCurve.SetCurve(kDropIndicatorCurve);
}

void FillerBoard::Update() {
    if (CheckLevelUp())
        mPendingGems = 0;
    QuestBoard::Update();
    for (size_t index = 0; index < mCreatedPieces.size();) {
        CreatedPieceData& data = mCreatedPieces[index];
        // Looked up by id because the gem may be gone before its slide ends.
        Piece* piece = GetPieceById(data.mPieceId);
        if (piece == nullptr) {
            mCreatedPieces.erase(mCreatedPieces.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        data.mAlphaCurve.IncInValue();
        data.mMoveCurve.IncInValue();
        const bool ended = !data.mMoveCurve.IsRunning();
        const float v = static_cast<float>(data.mMoveCurve.GetOutValue());
        // Blends from the slot to the column as v goes from 0 to 1: slot 100 and column 500 at v
        // 0.25 give 125 + 75 = 200.
        piece->mX = static_cast<float>(GetColX(piece->mCol)) * v + static_cast<float>(GetSlotX(data.mSlot)) * (1 - v);
        // Set after the base update on every step, so the gem keeps to the slide's height and
        // falls only once its entry is gone.
        piece->mY = kSlideY;
        if (ended) {
            piece->mScale.SetConstant(1.0);
            mCreatedPieces.erase(mCreatedPieces.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        ++index;
    }
    mDropIndicatorCurve.IncInValue();
}

void FillerBoard::Burst() {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(SOUND_BOMB_EXPLODE), 0, 1.0, 0);
    // UpdateMode goes on after this call, and the zero makes it silence the rumble and stop the
    // shake in the same update.
    mFillLevel = 0;
    for (auto& row : mBoard)
        for (Piece* piece : row) {
            if (piece == nullptr)
                continue;
            piece->mFlyVX = Utils::RandFloatSigned() * 1.2f;
            piece->mFlyVY = Utils::RandFloatSigned() * 3 - 3;
            piece->mScale.SetCurve(kBurstScaleCurve);
            // Varied after the curve is set, so that each gem swells at its own pace and to its
            // own size.
            piece->mScale.mIncrement *= 1 + Utils::RandFloatSigned() * 0.3;
            piece->mScale.mOutMax = 0.7 + Utils::RandFloat();
        }
    mDropIndicatorCurve.SetCurve(kBurstIndicatorCurve);
    QuestBoard::GameOver(true);
}

void FillerBoard::UpdateMode() {
    // The board core's own settled test also wants every cell filled, which
    // a filler board rarely is: at rest here means nothing moves, no run lies
    // on the board and no storm runs.
    if (mGameStats[kStatGameOver] > 0 || !IsBoardStill())
        return;
    bool topFull = true;
    for (const Piece* piece : mBoard[0])
        topFull = topFull && piece != nullptr;
    // The level climbs only in updates where the board is still and holds while gems move. One gap
    // in the top row, or a game that is ending, sends it straight back to 0 and allows play again.
    if (topFull && mGameStats[kStatGameEnding] == 0) {
        mFillLevel = std::min(1.0f, mFillLevel + kRumbleStep);
        if (mFillLevel >= 1.0f)
            Burst();
    } else {
        mCanPlay = true;
        mFillLevel = 0;
    }
    if (mEarthquakeSound != nullptr) {
        // The sound is kept playing even at level 0, so a rising rumble needs only a change of
        // volume.
        if (!mEarthquakeSound->IsPlaying())
            mEarthquakeSound->Play(true, false);
        mEarthquakeSound->SetVolume(mFillLevel);
    }
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr)
                piece->mShakeAmount = mFillLevel;
    QuestBoard::UpdateMode();
}

void FillerBoard::UpdateFalling() {
    if (mGameStats[kStatGameOver] <= 0) {
        QuestBoard::UpdateFalling();
        return;
    }
    // After the burst the gems fall through the bottom and never land.
    for (auto& row : mBoard)
        for (Piece* piece : row)
            if (piece != nullptr) {
                // Speed grows before the move: from rest, three updates move a gem 0.1 + 0.2 + 0.3
                // = 0.6 units.
                piece->mFallVelocity += kBurstFall;
                piece->mY += piece->mFallVelocity;
            }
}

void FillerBoard::Draw(Graphics* g) {
    QuestBoard::Draw(g);
    Image* circle = GetImageById(IMAGE_MYSTERY_CIRCLE);
    if (circle == nullptr)
        return;
    const float s = ArtScale();
    g->SetColorizeImages(true);
    for (CreatedPieceData& data : mCreatedPieces) {
        Piece* piece = GetPieceById(data.mPieceId);
        if (piece == nullptr)
            continue;
        // Clamped because a curve's output may leave the range 0 to 1.
        const int alpha = std::clamp(static_cast<int>(255 * data.mAlphaCurve.GetOutValue()), 0, 255);
        g->SetColor(Color(255, 255, 255, alpha));
        g->DrawImageF(circle, (piece->GetScreenCenterX() - 32) * s, (piece->GetScreenCenterY() - 32) * s);
    }
    // The markers fade as the board nears bursting: level 0.25 with the curve at 1 gives 0.75, an
    // alpha of 191.
    const double fade = std::max(0.0, 1.0 - mFillLevel) *
                        (mDropIndicatorCurve.IsInitialized() ? mDropIndicatorCurve.GetOutValue() : 0.0);
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(255 * fade), 0, 255)));
    // One circle above the board for each gem the next move will drop, set out by the same slots
    // the gems slide from.
    for (int slot = 0; slot < mDropPerMove; ++slot)
        g->DrawImageF(circle, static_cast<float>(GetSlotX(slot) + GetBoardX() + 32) * s,
                      static_cast<float>(GetBoardY() - 88) * s);
    g->SetColorizeImages(false);
    g->SetColor(Color(255, 255, 255));
}

} // namespace Gliv
