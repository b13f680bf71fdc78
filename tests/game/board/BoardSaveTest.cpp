// Saved games: a game saved and loaded into a fresh board plays on exactly as
// the uninterrupted one, the bytes settle after one load, damaged or cut-off
// files are no saved game, and the files sit in the player's folder.

#include "foundation/Buffer.h"
#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/Profile.h"
#include "tests/game/board/BoardTickTestSupport.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::HeadlessBoardTest;
namespace fs = std::filesystem;

// Every 25 ticks, when the board takes a move, swaps one of the first few
// that make a run: the game keeps matching, cascading and scoring.
void Play(Board& board, int ticks) {
    // Both the moment of a swap and the choice of move come from the board's own tick count, not
    // from the loop counter. A loaded board that goes on at the saved count therefore makes the
    // same moves as the live one, however the ticks are split between calls.
    for (int i = 0; i < ticks; ++i) {
        if (board.mTickCount % 25 == 0 && board.FindSets()) {
            int move[4];
            // At tick 25 the index is 1, at 50 it is 2 and at 75 it is 0. When the board holds too
            // few moves for that index, the second call falls back to the first one. The first two
            // numbers found are the gem's cell, the last two the cell it goes to.
            if (board.FindMove(move, board.mTickCount % 3, true, true, nullptr, false) ||
                board.FindMove(move, 0, true, true, nullptr, false))
                board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        }
        board.DoUpdate();
    }
}

// What an observer can tell apart about two games.
std::string Snapshot(Board& board) {
    // The text is compared as a whole, so a failed check prints both games. Floats go out at the
    // stream's default six significant digits; finer differences are left to the tests that
    // compare bytes.
    std::ostringstream out;
    out << "tick " << board.mTickCount << " points " << board.mPoints << " level " << board.mLevel << " "
        << board.mLevelPoints << " next id " << board.mNextPieceId << "\n";
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board.GetPieceAt(row, col);
            if (piece == nullptr) {
                out << " .";
                continue;
            }
            out << " " << piece->mId << ":" << piece->mColor << ":" << piece->mFlags << "@" << piece->mX << ","
                << piece->mY << "v" << piece->mFallVelocity;
        }
        out << "\n";
    }
    for (int stat = 0; stat < kBoardStatCount; ++stat)
        out << board.GetStat(stat) << " ";
    out << "\nswaps " << board.mSwapDataVector.size() << " moves " << board.mMoveDataVector.size() << " queued "
        << board.mQueuedMoves.size() << "\n";
    return out.str();
}

// A buffer without data gives an empty vector rather than a range built on a null pointer.
std::vector<uchar> Bytes(const Buffer& buffer) {
    const uchar* data = buffer.GetDataPtr();
    return data == nullptr ? std::vector<uchar>() : std::vector<uchar>(data, data + buffer.GetDataLen());
}

// A length below the vector's size makes a cut-off file; it must not exceed that size, since the
// bytes are read straight from the vector.
Buffer FromBytes(const std::vector<uchar>& bytes, size_t length) {
    Buffer buffer;
    buffer.SetData(bytes.data(), static_cast<int>(length));
    return buffer;
}

// Empty means more than a bare grid: no swap, move or queued move may remain, and the piece map
// must have no entry left for a gem that has gone from its cell.
bool IsEmpty(Board& board) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (board.GetPieceAt(row, col) != nullptr)
                return false;
    return board.mSwapDataVector.empty() && board.mMoveDataVector.empty() && board.mQueuedMoves.empty() &&
           board.mPieceMap.empty();
}

class BoardSave : public HeadlessBoardTest {
protected:
    // Tutorials would open dialogs that hold every board of the application.
    BoardSave() { mApp.mProfile->mFlags |= 1u << FLAG_HINTS_OFF; }

    // The seed goes in before Reset and NewGame, so what either draws comes from it and the same
    // seed deals the same game.
    std::unique_ptr<Board> NewGame(unsigned seed) {
        auto board = std::make_unique<Board>();
        board->mRand.Seed(seed);
        board->Reset();
        board->NewGame();
        return board;
    }

    // A failed load is reported with EXPECT because a fatal ASSERT cannot be used in a function
    // that returns a value; the caller gets the board either way.
    std::unique_ptr<Board> Loaded(Buffer& bytes) {
        auto board = std::make_unique<Board>();
        board->Reset();
        EXPECT_TRUE(board->LoadGameState(bytes, true));
        return board;
    }
};

// Two comparisons are made for each seed. The one right after loading shows that the visible state
// came back; the one after 1500 more ticks on both boards shows that the state which decides later
// play came back too.
TEST_F(BoardSave, LoadedGamePlaysOnLikeTheUninterruptedOne) {
    struct Case {
        unsigned mSeed;
        int mSaveTick;
    };
    // Tick 0 saves a game just dealt, before any move; the others stop at different depths of
    // play.
    for (const Case& c : {Case{1, 0}, Case{2, 313}, Case{3, 777}, Case{4, 1490}}) {
        auto live = NewGame(c.mSeed);
        Play(*live, c.mSaveTick);
        Buffer saved;
        ASSERT_TRUE(live->SaveGameState(saved)) << "seed " << c.mSeed;
        auto resumed = Loaded(saved);
        EXPECT_EQ(Snapshot(*resumed), Snapshot(*live)) << "seed " << c.mSeed;

        Play(*live, 1500);
        Play(*resumed, 1500);
        EXPECT_EQ(Snapshot(*resumed), Snapshot(*live)) << "seed " << c.mSeed;
        // Two games in which nothing happened would also compare equal, so points must have been
        // scored.
        EXPECT_GT(live->mPoints, 0) << "seed " << c.mSeed;
        // The snapshot does not show the generator. Equal states mean that both games can go on
        // drawing the same numbers after the last tick compared.
        EXPECT_TRUE(resumed->mRand.GetState() == live->mRand.GetState()) << "seed " << c.mSeed;
    }
}

// The first save is compared with the second by length only, the second with the third byte by
// byte. A double once narrowed to single precision passes through another save and load unchanged,
// so the bytes must be settled from the second save on.
TEST_F(BoardSave, SecondSaveIsByteIdentical) {
    auto live = NewGame(5);
    Play(*live, 640);
    Buffer first;
    ASSERT_TRUE(live->SaveGameState(first));
    auto once = Loaded(first);
    Buffer second;
    ASSERT_TRUE(once->SaveGameState(second));
    auto twice = Loaded(second);
    Buffer third;
    ASSERT_TRUE(twice->SaveGameState(third));
    EXPECT_EQ(Bytes(second), Bytes(third));
    // Nothing but curve doubles narrowed to single precision may change on
    // the first load, and they do not change the length.
    EXPECT_EQ(first.GetDataLen(), second.GetDataLen());
}

// A reset ends the game in play whatever state it was in: the new game then
// dealt saves byte for byte as the first game of a board that never played,
// dealt from the same random state. Only what a reset keeps may differ: the
// piece ids go on, so that no id of the old game returns.
TEST_F(BoardSave, AResetBoardSavesAsAFreshBoardOfTheSameSeed) {
    for (int ticks : {0, 313, 777, 1490}) {
        auto played = NewGame(7);
        Play(*played, ticks);
        // These leftovers are set by hand, so that Reset has something to end even in the round of
        // 0 ticks.
        new Announcement(played.get(), L"LEVEL 2");
        played->mTimeUpPending = true;
        played->mShowBadges = true;
        played->mSpeedCurve.SetConstant(1.8);
        // Taken before the reset and handed to the fresh board below; with different starting ids
        // the gems of the two saves would differ although the deal is the same.
        const int nextId = played->mNextPieceId;
        // Raised after the last tick played, so the level 2 expected below shows that the badges
        // follow the profile and not the game that ended.
        mApp.mProfile->mBadgeLevels[4] = 2;
        // Seeded before Reset, in the same order as the fresh board, so that numbers drawn during
        // Reset match as well as those of the deal.
        played->mRand.Seed(11);
        played->Reset();
        EXPECT_TRUE(IsEmpty(*played)) << ticks << " ticks";
        EXPECT_EQ(played->mNextPieceId, nextId);
        EXPECT_TRUE(played->mNewBadges.empty());
        // The badges are the player's, read afresh.
        ASSERT_NE(played->mBadgeManager, nullptr);
        EXPECT_EQ(played->mBadgeManager->mBadges[4]->mLevel, 2);
        played->NewGame();

        Board fresh;
        fresh.mRand.Seed(11);
        // Set before Reset, which keeps it, so NewGame numbers its gems from the same id as on the
        // played board.
        fresh.mNextPieceId = nextId;
        fresh.Reset();
        fresh.NewGame();

        Buffer reset;
        Buffer never;
        ASSERT_TRUE(played->SaveGameState(reset)) << ticks << " ticks";
        ASSERT_TRUE(fresh.SaveGameState(never)) << ticks << " ticks";
        const std::vector<uchar> resetBytes = Bytes(reset);
        const std::vector<uchar> neverBytes = Bytes(never);
        // The four-iterator form stops at the end of the shorter save, so the position reported is
        // valid even when the lengths differ.
        const auto differ = std::mismatch(resetBytes.begin(), resetBytes.end(), neverBytes.begin(), neverBytes.end());
        EXPECT_TRUE(resetBytes == neverBytes)
            << "after " << ticks << " ticks the saves part at byte " << (differ.first - resetBytes.begin()) << " of "
            << resetBytes.size() << " and " << neverBytes.size();
    }
}

// One board takes all the refused loads in turn. Each must leave it empty and no longer loading,
// or the next attempt would start from the remains of the last.
TEST_F(BoardSave, CutOffFilesAreNoSavedGame) {
    auto live = NewGame(6);
    Play(*live, 400);
    Buffer saved;
    ASSERT_TRUE(live->SaveGameState(saved));
    const std::vector<uchar> bytes = Bytes(saved);
    auto board = NewGame(7);
    // Up to 64 bytes every length is tried, which covers cuts inside the header; then the step
    // grows with the length, to 2 at 64 and 101 at 6400, which keeps the number of loads small.
    for (size_t length = 0; length < bytes.size(); length += 1 + length / 64) {
        Buffer cut = FromBytes(bytes, length);
        EXPECT_FALSE(board->LoadGameState(cut, true)) << "length " << length;
        EXPECT_TRUE(IsEmpty(*board)) << "length " << length;
        EXPECT_FALSE(board->mIsLoading);
    }
    // The full bytes, through the same helper, must load: the refusals above came from the cut
    // alone, and they left the board able to take a game.
    Buffer whole = FromBytes(bytes, bytes.size());
    EXPECT_TRUE(board->LoadGameState(whole, true));
}

// Each case puts a value out of its range into an otherwise sound game; the
// file it saves must not load, and must leave nothing of itself behind.
TEST_F(BoardSave, OutOfRangeValuesMakeTheFileDamaged) {
    struct Case {
        const char* mName;
        std::function<void(Board&)> mDamage;
    };
    const Case cases[] = {
        {"gem colour", [](Board& b) { b.GetPieceAt(3, 3)->mColor = 9; }},
        {"position not finite", [](Board& b) { b.GetPieceAt(2, 5)->mY = std::numeric_limits<float>::quiet_NaN(); }},
        {"position far off", [](Board& b) { b.GetPieceAt(2, 5)->mX = 3.0e9f; }},
        {"two gems, one id", [](Board& b) { b.GetPieceAt(7, 7)->mId = b.GetPieceAt(0, 0)->mId; }},
        {"curve type", [](Board& b) { b.GetPieceAt(4, 1)->mScale.mType = 9; }},
        {"curve mode",
         [](Board& b) {
             // The curve is set first and its mode spoiled afterwards, so the mode is what is
             // wrong with it.
             b.mSpeedCurve.SetCurve("b+0,1,0.01,1,####  ~~###");
             b.mSpeedCurve.mMode = 7;
         }},
        {"swap off the board",
         [](Board& b) {
             // The gem stands in column 7, the last of eight, so a step of 1 points at column 8.
             SwapData swap;
             swap.mPieceA = b.GetPieceAt(0, 7);
             swap.mDeltaCol = 1;
             b.mSwapDataVector.push_back(swap);
         }},
        {"swap without a gem",
         [](Board& b) {
             // The step is a proper one, a single row down, but no gem is named to make it.
             SwapData swap;
             swap.mDeltaRow = 1;
             b.mSwapDataVector.push_back(swap);
         }},
        {"diagonal swap",
         [](Board& b) {
             // Gems and step agree, since (3, 3) plus (1, 1) is (4, 4), and both cells are on the
             // board. What is wrong is that the step changes row and column at once.
             SwapData swap;
             swap.mPieceA = b.GetPieceAt(3, 3);
             swap.mPieceB = b.GetPieceAt(4, 4);
             swap.mDeltaRow = swap.mDeltaCol = 1;
             b.mSwapDataVector.push_back(swap);
         }},
        {"move target",
         [](Board& b) {
             // Rows run from 0 to 7, so 8 is the first value past the end.
             MoveData move;
             move.mTargetRow = 8;
             b.mMoveDataVector.push_back(move);
         }},
        {"queued move cell", [](Board& b) { b.mQueuedMoves.push_back(QueuedMove{.mRow = 3, .mCol = 200}); }},
        {"level", [](Board& b) { b.mLevel = -2; }},
        {"colour order", [](Board& b) { b.mColorSequenceLen = 6; }},
        {"last swap colour", [](Board& b) { b.mLastSwapColor = 40; }},
        {"speed factor", [](Board& b) { b.mSpeedFactor = std::numeric_limits<float>::infinity(); }},
        {"next id", [](Board& b) { b.mNextPieceId = std::numeric_limits<int>::max(); }},
    };
    for (const Case& c : cases) {
        auto live = NewGame(8);
        Play(*live, 30);
        // The ids are noted before the damage because one case gives two gems the same id, and the
        // original could not be told afterwards. The loop needs a gem in every cell; cell 61, for
        // instance, is row 7, column 5.
        std::vector<int> ids;
        for (int cell = 0; cell < kBoardRows * kBoardCols; ++cell)
            ids.push_back(live->GetPieceAt(cell / kBoardCols, cell % kBoardCols)->mId);
        c.mDamage(*live);
        Buffer saved;
        // Saving succeeds even with the bad value in place: the ranges are checked when the file
        // is loaded.
        ASSERT_TRUE(live->SaveGameState(saved)) << c.mName;
        // The loading board has a game of its own, so finding it empty shows that neither the old
        // game nor part of the damaged one stayed.
        auto board = NewGame(9);
        EXPECT_FALSE(board->LoadGameState(saved, true)) << c.mName;
        EXPECT_TRUE(IsEmpty(*board)) << c.mName;
        // Leave the live board sound for its own teardown.
        live->mSwapDataVector.clear();
        for (int cell = 0; cell < kBoardRows * kBoardCols; ++cell)
            live->GetPieceAt(cell / kBoardCols, cell % kBoardCols)->mId = ids[static_cast<size_t>(cell)];
    }
}

TEST_F(BoardSave, WrongHeaderLeavesAnEmptyBoard) {
    auto live = NewGame(10);
    Play(*live, 100);
    Buffer saved;
    ASSERT_TRUE(live->SaveGameState(saved));
    const std::vector<uchar> bytes = Bytes(saved);
    // Offsets of the magic, the version and the format mark.
    for (size_t offset : {size_t{0}, size_t{4}, size_t{8}}) {
        // A new copy for each offset, so that one field at a time is wrong; flipping the lowest
        // bit is the smallest change it can have.
        std::vector<uchar> damaged = bytes;
        damaged[offset] ^= 0x01;
        Buffer buffer = FromBytes(damaged, damaged.size());
        auto board = NewGame(11);
        EXPECT_FALSE(board->LoadGameState(buffer, true)) << "offset " << offset;
        EXPECT_TRUE(IsEmpty(*board)) << "offset " << offset;
    }
}

// The three kinds of curve, constant, running and unset, go through one buffer in a row, so a
// reader that took too much or too little of one would spoil the next.
TEST_F(BoardSave, CurvesComeBackAtSinglePrecision) {
    CurvedVal constant;
    // 0.1 has no exact binary form, and its single and double precision values differ, so the
    // exact comparison below tells whether the value was narrowed.
    constant.SetConstant(0.1);
    CurvedVal running("b+0,2,0.013,1,#### F####  (~###", nullptr);
    running.mMode = CurvedVal::MODE_WRAP;
    // Two steps move the input off its start, so the position along the curve has to be restored
    // as well as its shape.
    running.IncInValue();
    running.IncInValue();
    CurvedVal unset;

    Buffer buffer;
    Board::WriteCurvedVal(buffer, constant);
    Board::WriteCurvedVal(buffer, running);
    Board::WriteCurvedVal(buffer, unset);

    CurvedVal readConstant;
    CurvedVal readRunning;
    CurvedVal readUnset;
    // The target starts out set, to show that reading an unset curve clears it instead of leaving
    // the old value.
    readUnset.SetConstant(4);
    ASSERT_TRUE(Board::ReadCurvedVal(buffer, readConstant));
    ASSERT_TRUE(Board::ReadCurvedVal(buffer, readRunning));
    ASSERT_TRUE(Board::ReadCurvedVal(buffer, readUnset));
    EXPECT_TRUE(buffer.AtEnd());

    EXPECT_EQ(readConstant.GetOutValue(), static_cast<double>(0.1f));
    EXPECT_EQ(readRunning.mMode, CurvedVal::MODE_WRAP);
    EXPECT_EQ(readRunning.mIncrement, static_cast<double>(0.013f));
    EXPECT_EQ(readRunning.mInValue, static_cast<double>(static_cast<float>(running.mInValue)));
    // The output is worked out from narrowed inputs, so it can only be expected to be close, not
    // equal to the last bit.
    EXPECT_FLOAT_EQ(static_cast<float>(readRunning.GetOutValue()), static_cast<float>(running.GetOutValue()));
    EXPECT_FALSE(readUnset.IsInitialized());

    Buffer badKind;
    badKind.WriteByte(3);
    badKind.SeekFront();
    // A refused curve must leave its target alone: the constant 2 has to survive the failed read.
    CurvedVal untouched;
    untouched.SetConstant(2);
    EXPECT_FALSE(Board::ReadCurvedVal(badKind, untouched));
    EXPECT_EQ(untouched.GetOutValue(), 2.0);
}

// A record holds a save, the moves made from it, the tutorial flags, the state values and an extra
// number. After the round trip come records that must be refused.
TEST_F(BoardSave, ReplayRecordRoundTripsAndRefusesForeignOnes) {
    auto live = NewGame(12);
    Play(*live, 60);
    ReplayData replay;
    // The start has to be a genuine save, since the reader refuses a record whose buffer holds
    // something else, as the last case here shows.
    ASSERT_TRUE(live->SaveGameState(replay.mSaveBuffer));
    replay.mQueuedMoves.push_back(QueuedMove{.mUpdateCount = 70, .mPieceId = 12, .mRow = 2, .mCol = 3,
                                             .mOption2 = true});
    replay.mTutorialFlags = 0x55;
    replay.mStateInfoVector.push_back(StateInfo{{1, 2, 3, 4, 5}});
    replay.mExtra = 9;

    Buffer out;
    Board::WriteReplayData(out, replay);
    ReplayData read;
    ASSERT_TRUE(Board::ReadReplayData(out, read));
    EXPECT_EQ(Bytes(read.mSaveBuffer), Bytes(replay.mSaveBuffer));
    ASSERT_EQ(read.mQueuedMoves.size(), 1u);
    EXPECT_EQ(read.mQueuedMoves[0].mPieceId, 12);
    EXPECT_EQ(read.mQueuedMoves[0].mCol, 3);
    EXPECT_TRUE(read.mQueuedMoves[0].mOption2);
    EXPECT_EQ(read.mTutorialFlags, 0x55);
    ASSERT_EQ(read.mStateInfoVector.size(), 1u);
    EXPECT_EQ(read.mStateInfoVector[0].mValues[4], 5);
    EXPECT_EQ(read.mExtra, 9);

    // An empty record is the version, the name and an empty buffer, and reads as none.
    Buffer empty;
    Board::WriteReplayData(empty, ReplayData());
    // Four bytes of version, two for the name's length, eleven characters and four for a buffer
    // length of zero: 21 bytes.
    EXPECT_EQ(empty.GetDataLen(), 4 + 2 + 11 + 4);
    EXPECT_FALSE(Board::ReadReplayData(empty, read));
    // The target still held the queued move of the round trip; a refused read empties it.
    EXPECT_TRUE(read.mQueuedMoves.empty());

    Buffer foreign;
    foreign.WriteLong(2);
    foreign.WriteString("SurgeDeluxe");
    foreign.WriteBuffer(replay.mSaveBuffer);
    EXPECT_FALSE(Board::ReadReplayData(foreign, read));

    // A start that is not a save fails the record but not what follows it.
    ReplayData notSave = replay;
    notSave.mSaveBuffer.Clear();
    notSave.mSaveBuffer.WriteLong(12345);
    Buffer followed;
    Board::WriteReplayData(followed, notSave);
    // The marker stands where other data of a file would follow. Reading it back below shows that
    // the failed read still went past the whole record, moves and state values included.
    followed.WriteLong(0x600D);
    EXPECT_FALSE(Board::ReadReplayData(followed, read));
    EXPECT_TRUE(read.mQueuedMoves.empty());
    EXPECT_EQ(followed.ReadLong(), 0x600D);
}

TEST_F(BoardSave, NextIdStaysAboveEveryLoadedGem) {
    auto live = NewGame(13);
    Play(*live, 50);
    int largest = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            largest = std::max(largest, live->GetPieceAt(row, col)->mId);
    // Sixty-four gems with ids of their own reach well past 2, so the file names a next id that is
    // already in use or passed. Loading raises it to one above the largest gem: with 80 as the
    // largest, to 81.
    live->mNextPieceId = 2;
    Buffer saved;
    ASSERT_TRUE(live->SaveGameState(saved));
    auto board = Loaded(saved);
    EXPECT_EQ(board->mNextPieceId, largest + 1);
    // The live board gets a free next id again, so it cannot hand out one that a gem still has.
    live->mNextPieceId = largest + 1;
}

TEST_F(BoardSave, LoadingLeavesNoBannerPopupTutorialOrPendingLevelUp) {
    auto live = NewGame(18);
    Play(*live, 120);
    Buffer saved;
    ASSERT_TRUE(live->SaveGameState(saved));

    // The board is given the passing state of another game, set by hand, before it loads. None of
    // that is to show over the loaded game or act on it.
    auto board = NewGame(19);
    new Announcement(board.get(), L"LEVEL COMPLETE");
    board->mGemsPopupCount = board->mCascadesPopupBest = 6;
    board->mGemsPopupCurves[0].SetConstant(1);
    board->mComplementIdx = 2;
    board->mDeferredTutorials.push_back(DeferredTutorial());
    board->mLevelUpPending = true;
    board->mReplayOffered = true;
    board->mReplayOfferCurve.SetConstant(1);
    board->mIdleTicks = 300;
    board->mHudAlpha.SetConstant(0.5);
    ASSERT_TRUE(board->LoadGameState(saved, true));
    EXPECT_TRUE(board->mAnnouncements.empty());
    EXPECT_EQ(board->mGemsPopupCount, 0);
    EXPECT_EQ(board->mCascadesPopupBest, 0);
    EXPECT_EQ(board->mGemsPopupCurves[0].GetOutValue(), 0.0);
    // An index of 0 or more names an entry, so none is -1.
    EXPECT_EQ(board->mComplementIdx, -1);
    EXPECT_TRUE(board->mDeferredTutorials.empty());
    EXPECT_FALSE(board->IsLevelUpPending());
    EXPECT_FALSE(board->mReplayOffered);
    EXPECT_EQ(board->mReplayOfferCurve.GetOutValue(), 0.0);
    EXPECT_EQ(board->mIdleTicks, 0);
    EXPECT_EQ(board->mHudAlpha.GetOutValue(), 1.0);
    // The score on display starts at the loaded score instead of counting up from that of the game
    // before.
    EXPECT_EQ(board->mDispPoints, live->mPoints);
}

// A mode that wants its saved game kept under a name, and may decline to save.
class NamedBoard : public Board {
public:
    // The name is what makes the file operations work: a plain Board without one refuses to save,
    // find, load or delete. SavePath in the file tests has to use the same name.
    std::string GetSavedGameName() override { return "named.sav"; }
    // The value is written before the answer is given, so a mode that declines has already put
    // bytes into the buffer it was handed.
    bool SaveModeState(Buffer& buffer) override {
        buffer.WriteLong(mModeValue);
        return mSaves;
    }
    // A negative value fails the load, while saving one succeeds; a test can thus write a complete
    // file that is refused for the mode's part alone.
    bool LoadModeState(Buffer& buffer) override {
        mModeValue = buffer.ReadLong();
        return mModeValue >= 0;
    }
    bool mSaves = true;
    int mModeValue = 0;
};

TEST_F(BoardSave, BusyBoardKeepsTheStateBeforeTheMoveButADecliningModeKeepsNothing) {
    NamedBoard board;
    board.mRand.Seed(14);
    board.Reset();
    board.NewGame();
    Play(board, 40);
    Buffer live;
    ASSERT_TRUE(board.SaveGameState(live));
    // Stands for the state kept from before a move, which GetSaveState falls back on when the
    // board cannot be saved as it is.
    board.mUndoBuffer = live;

    Buffer state;
    EXPECT_TRUE(board.GetSaveState(state));
    // A pending level-up is enough to make SaveGameState refuse, while GetSaveState still succeeds
    // with the undo state.
    board.mLevelUpPending = true;
    Buffer busy;
    EXPECT_FALSE(board.SaveGameState(busy));
    EXPECT_TRUE(board.GetSaveState(busy));
    EXPECT_EQ(Bytes(busy), Bytes(live));
    MoveData move;
    // A move in flight carries its own earlier state, and that goes before the undo buffer. The 77
    // is no real save: GetSaveState passes the kept bytes on without loading them.
    move.mStateBuffer.WriteLong(77);
    board.mMoveDataVector.push_back(move);
    EXPECT_TRUE(board.GetSaveState(busy));
    EXPECT_EQ(Bytes(busy), Bytes(move.mStateBuffer));
    board.mMoveDataVector.clear();
    board.mLevelUpPending = false;

    // The undo buffer still holds a good state and the board is no longer busy, so the refusal is
    // the mode's, and it must not be answered with the older state.
    board.mSaves = false;
    Buffer declined;
    // Four bytes are already in the buffer; they must be all it holds after the refusal, although
    // the mode wrote its value before declining.
    declined.WriteLong(1);
    EXPECT_FALSE(board.GetSaveState(declined));
    EXPECT_EQ(declined.GetDataLen(), 4);
}

class BoardSaveFiles : public BoardSave {
protected:
    // The folders member is built before this body runs, so it is in place when the save folder is
    // set up. The user name settles which player's folder the saves go to.
    BoardSaveFiles() {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mProfile->mUserName = L"SaveTester";
    }

    fs::path SavePath() { return fs::path(mApp.mProfile->GetUserDir()) / "named.sav"; }

    Testing::ScopedHostFolders mFolders;
};

// The unnamed board shows the four refusals; the named ones then go through save, load and delete.
// Both named boards use the same file, so once one deletes it the other has nothing to load.
TEST_F(BoardSaveFiles, SavedGameLivesInThePlayersFolder) {
    Board unnamed;
    unnamed.Reset();
    EXPECT_FALSE(unnamed.SaveGame());
    EXPECT_FALSE(unnamed.SavedGameExists());
    EXPECT_FALSE(unnamed.LoadGame());
    EXPECT_FALSE(unnamed.DeleteSavedGame());

    NamedBoard board;
    board.mRand.Seed(15);
    board.Reset();
    board.NewGame();
    Play(board, 200);
    board.mModeValue = 31;
    ASSERT_TRUE(board.SaveGame());
    EXPECT_FALSE(board.mIsLoading);
    EXPECT_TRUE(fs::is_regular_file(SavePath()));
    EXPECT_TRUE(board.SavedGameExists());

    NamedBoard loaded;
    loaded.Reset();
    ASSERT_TRUE(loaded.LoadGame());
    EXPECT_EQ(loaded.mModeValue, 31);
    EXPECT_EQ(Snapshot(loaded), Snapshot(board));
    EXPECT_NE(mApp.GetEventLogText().find("GameLoaded"), std::string::npos);

    EXPECT_TRUE(board.DeleteSavedGame());
    EXPECT_FALSE(board.SavedGameExists());
    EXPECT_FALSE(loaded.LoadGame());
}

TEST_F(BoardSaveFiles, DamagedFileIsSetAsideAndIsNoSavedGame) {
    NamedBoard board;
    board.mRand.Seed(16);
    board.Reset();
    board.NewGame();
    Play(board, 100);
    ASSERT_TRUE(board.SaveGame());
    const uintmax_t size = fs::file_size(SavePath());
    fs::resize_file(SavePath(), size / 2);

    NamedBoard loaded;
    loaded.Reset();
    EXPECT_FALSE(loaded.LoadGame());
    EXPECT_TRUE(IsEmpty(loaded));
    EXPECT_FALSE(loaded.SavedGameExists());
    // The file keeps its full name with the ending added, named.sav.bad. Its size, half of the
    // original, shows that the damaged file itself was kept.
    const fs::path aside = SavePath().string() + ".bad";
    ASSERT_TRUE(fs::is_regular_file(aside));
    EXPECT_EQ(fs::file_size(aside), size / 2);

    // A mode's own state that fails its check damages the file as well.
    board.mModeValue = -1;
    // The mode writes -1 without complaint and the rest of the file is sound, so only
    // LoadModeState refuses it. The earlier .bad file is still there and must not keep this one
    // from being moved out of the way.
    ASSERT_TRUE(board.SaveGame());
    EXPECT_FALSE(loaded.LoadGame());
    EXPECT_FALSE(loaded.SavedGameExists());
}

// Removing the board from the widget manager is what saves the game. A finished game must leave no
// file, or the player would be offered a game that is already over.
TEST_F(BoardSaveFiles, LeavingTheWidgetTreeSavesAGameInProgressOnly) {
    for (bool over : {false, true}) {
        NamedBoard board;
        board.mRand.Seed(17);
        board.Reset();
        board.NewGame();
        Play(board, 50);
        board.mGameStats[kStatGameOver] = over ? 1 : 0;
        mApp.mWidgetManager->AddWidget(&board);
        // The board is a local, so it also has to leave the manager before the end of the round
        // destroys it.
        mApp.mWidgetManager->RemoveWidget(&board);
        EXPECT_EQ(board.SavedGameExists(), !over) << "game over " << over;
        // The first round leaves a file under the same name; if it stayed, the finished game of
        // the second round would seem to have been saved.
        board.DeleteSavedGame();
    }
}

} // namespace
} // namespace Gliv
