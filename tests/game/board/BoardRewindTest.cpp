// The rewind before a replay of the last move, drawn through OpenGL on the
// built 600-line data: the screen winds back through the frames the board
// kept while the move played, newest first, with its whir, and then the move
// plays again; the player can click, ask again and save meanwhile, and the
// live game comes back exactly as it stood.

#include "BoardTickTestSupport.h"

#include "game/app/DialogIds.h"
#include "game/app/GraphicsRecorder.h"
#include "game/board/BoardDrawSupport.h"
#include "game/GameGLScene.h"
#include "game/quest/ChallengeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

constexpr int kReplayButton = 3;
constexpr int kOptionsButton = 1;

class RewindBoard : public Board {
public:
    bool WantsReplays() override { return true; }
};

std::string StateOf(Board& board) {
    Buffer state;
    EXPECT_TRUE(board.SaveGameState(state));
    return std::string(reinterpret_cast<const char*>(state.GetDataPtr()), static_cast<size_t>(state.GetDataLen()));
}

std::string BytesOf(const Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), static_cast<size_t>(buffer.GetDataLen()));
}

// Where two saves part, for a message shorter than the saves.
testing::AssertionResult SameState(const std::string& a, const std::string& b) {
    if (a == b)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return testing::AssertionFailure() << "the states part at byte " << at << " of " << a.size() << " and "
                                       << b.size();
}

class RewindTest : public Testing::GLSceneSuite<800, 800> {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

protected:
    void PrepareApp() override { mApp.mSoundManager = &mLoops; }

    void SetUp() override {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 600});
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = std::make_unique<RewindBoard>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->mRand.Seed(5);
        mBoard->Reset();
        mBoard->mTutorialFlags = 1 << FLAG_HINTS_OFF;
        mBoard->mHasSettled = true;
        mBoard->mGoTicks = -1;
        LayOutGems(*mBoard, kOneMoveGems);
    }

    void TearDown() override {
        mBoard.reset();
        TearDownScene();
    }

    // The board's gems, a quarter of the size, grey.
    std::vector<int> BoardArea(const ScenePicture& picture) const {
        const int left = BoardDraw::Px(mBoard->GetBoardX());
        const int top = BoardDraw::Px(mBoard->GetBoardY());
        const int size = BoardDraw::Px(kBoardCols * kCellSize);
        std::vector<int> grey;
        for (int y = top; y + 4 <= top + size; y += 4)
            for (int x = left; x + 4 <= left + size; x += 4) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) {
                        const std::uint32_t p = picture.At(x + dx, y + dy);
                        sum += static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
                    }
                grey.push_back(sum / 48);
            }
        return grey;
    }

    static double Difference(const std::vector<int>& a, const std::vector<int>& b) {
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += std::abs(a[i] - b[i]);
        return sum / static_cast<double>(a.size());
    }

    // A frame drawn as RenderWidget draws it, without reading it back: most
    // frames are drawn only for the recorder and the replay, and reading one
    // back, with the sanitizer's allocations and the copies of the frame,
    // costs more than drawing it.
    void Draw() {
        Graphics g(mTarget.get());
        EXPECT_NE(g.Get3D(), nullptr);
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, mSceneWidth, mSceneHeight);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        mBoard->DrawAll(&flags, &g);
        mDevice->Flush(2);
    }

    // The frame drawn last.
    ScenePicture ReadBack() {
        ScenePicture picture{{}, mSceneWidth, mSceneHeight};
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        Opaque(mTarget->mBits.get(), static_cast<size_t>(mSceneWidth) * static_cast<size_t>(mSceneHeight),
               picture.mPixels);
        return picture;
    }

    // One tick of the board, then a frame drawn as the screen draws it.
    void Tick() {
        mBoard->DoUpdate();
        Draw();
    }

    // The one move of the layout, played with a frame drawn each tick until
    // the board rests and offers it again; the picture of every frame the
    // recorder kept, the only frames a rewind can show, kept too.
    void PlayTheMove() {
        ASSERT_TRUE(mBoard->QueueSwap(mBoard->GetPieceAt(1, 0), 0, 0, false, true, false));
        mMoveTick = mBoard->mTickCount;
        for (int tick = 0; tick < 3000 && !(mBoard->mReplayOffered && mBoard->IsBoardStill()); ++tick) {
            Tick();
            KeepIfRecorded();
        }
        ASSERT_TRUE(mBoard->mReplayOffered);
        mRestTick = mBoard->mTickCount;
        // Five seconds at rest before the player presses REPLAY.
        for (int tick = 0; tick < 500; ++tick) {
            if (tick % 50 == 0) {
                Draw();
                KeepIfRecorded();
            }
            mBoard->DoUpdate();
        }
        Draw();
        KeepIfRecorded();
    }

    // The picture of the frame drawn last, at the board's tick, when the
    // recorder kept that frame.
    void KeepIfRecorded() {
        if (gGraphicsRecorder->GetLastTick() == mBoard->mTickCount && !mLive.contains(mBoard->mTickCount))
            mLive[mBoard->mTickCount] = BoardArea(ReadBack());
    }

    // Ticks of the frames the recorder holds, oldest first.
    static std::vector<int> KeptFrames() {
        std::vector<int> ticks;
        for (const GraphicsOperation& op : gGraphicsRecorder->mOperations)
            if (ticks.empty() || ticks.back() != op.mTick)
                ticks.push_back(op.mTick);
        return ticks;
    }

    RecordingSounds mLoops;
    std::unique_ptr<RewindBoard> mBoard;
    std::map<int, std::vector<int>> mLive;
    int mMoveTick = 0;
    int mRestTick = 0;
};

TEST_F(RewindTest, TheScreenWindsBackThroughTheKeptFramesNewestFirstThenTheMovePlaysAndTheGameReturns) {
    PlayTheMove();
    ASSERT_FALSE(HasFatalFailure());
    const std::string live = StateOf(*mBoard);
    // A frame kept every few ticks while the move played, from its start
    // until the board came to rest, and none of the board at rest.
    const std::vector<int> kept = KeptFrames();
    ASSERT_GE(kept.size(), 10u);
    EXPECT_LE(kept.front(), mMoveTick + 3);
    EXPECT_GE(kept.back(), mRestTick - 3);
    EXPECT_LE(kept.back(), mRestTick);
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_GE(kept[i] - kept[i - 1], 3) << "frames at " << kept[i - 1] << " and " << kept[i];

    mBoard->ButtonDepress(kReplayButton);
    ASSERT_TRUE(mBoard->mInReplay);
    ASSERT_TRUE(mBoard->mRewinding);
    ASSERT_EQ(mLoops.Of(SOUND_REWIND).size(), 1u);
    RecordingSoundInstance* whir = mLoops.Of(SOUND_REWIND).front();
    EXPECT_TRUE(whir->mPlaying);
    EXPECT_TRUE(whir->mLooping);

    // Each step of the rewind shows the live picture of a kept frame: the
    // nearest of them looks like the one due, and they come newest first,
    // from the last one kept to the first at or after the replay's start.
    std::vector<int> due;
    for (auto it = kept.rbegin(); it != kept.rend() && *it >= mBoard->mTickCount; ++it)
        due.push_back(*it);
    ASSERT_GE(due.size(), 5u);
    std::set<std::vector<int>> seen;
    size_t step = 0;
    for (Draw(); mBoard->mRewinding; Tick(), ++step) {
        ASSERT_LT(step, due.size()) << "the rewind runs past its frames";
        const std::vector<int> area = BoardArea(ReadBack());
        seen.insert(area);
        int nearest = -1;
        double best = 1e9;
        for (int tick : kept) {
            const double d = Difference(area, mLive.at(tick));
            if (d < best) {
                best = d;
                nearest = tick;
            }
        }
        EXPECT_LT(Difference(mLive.at(nearest), mLive.at(due[step])), 1.0)
            << "step " << step << " shows the frame of tick " << nearest << ", not of tick " << due[step];
    }
    EXPECT_EQ(step, due.size());
    EXPECT_GE(seen.size(), 3u) << "the rewind's picture stood still";
    EXPECT_FALSE(whir->mPlaying);
    EXPECT_GT(whir->mReleases, 0);

    // The move plays again from its start, and the live game comes back as
    // it was: gems, score, generator, clock.
    ASSERT_TRUE(mBoard->mInReplay);
    for (int tick = 0; tick < 3000 && mBoard->mInReplay; ++tick)
        Tick();
    ASSERT_FALSE(mBoard->mInReplay);
    EXPECT_TRUE(SameState(StateOf(*mBoard), live));
    EXPECT_TRUE(mBoard->CanPlay());
}

// Clicks on gems, REPLAY again, the options and saves during the rewind and
// the replay change nothing of the live game; every save is of the live game.
TEST_F(RewindTest, ClicksAndSavesDuringTheRewindHoldTheLiveGame) {
    PlayTheMove();
    ASSERT_FALSE(HasFatalFailure());
    const std::string live = StateOf(*mBoard);
    const std::string liveColors = GemColors(*mBoard);

    MersenneTwister timing;
    timing.Seed(76);
    mBoard->ButtonDepress(kReplayButton);
    ASSERT_TRUE(mBoard->mRewinding);
    int rewindTicks = 0;
    for (int tick = 0; tick < 3000 && mBoard->mInReplay; ++tick) {
        rewindTicks += mBoard->mRewinding ? 1 : 0;
        switch (timing.Next(6)) {
        case 0: {
            const int row = static_cast<int>(timing.Next(kBoardRows));
            const int col = static_cast<int>(timing.Next(kBoardCols - 1));
            for (int c : {col, col + 1}) {
                const int x = BoardDraw::Px(mBoard->GetBoardX() + mBoard->GetColX(c) + 64);
                const int y = BoardDraw::Px(mBoard->GetBoardY() + mBoard->GetRowY(row) + 64);
                mBoard->MouseDown(x, y, 0, 1);
                mBoard->MouseUp(x, y);
            }
            break;
        }
        case 1:
            mBoard->ButtonDepress(kReplayButton);
            break;
        case 2: {
            Buffer saved;
            ASSERT_TRUE(mBoard->GetSaveState(saved));
            EXPECT_TRUE(SameState(BytesOf(saved), live)) << "a save at tick " << tick << " is not of the live game";
            break;
        }
        case 3:
            if (timing.Next(8) == 0)
                mBoard->ButtonDepress(kOptionsButton);
            break;
        default:
            break;
        }
        Tick();
    }
    EXPECT_GT(rewindTicks, 3);
    ASSERT_FALSE(mBoard->mInReplay) << "the replay never ended";
    EXPECT_FALSE(mBoard->mRewinding);
    EXPECT_TRUE(SameState(StateOf(*mBoard), live));
    EXPECT_EQ(GemColors(*mBoard), liveColors);
    while (mApp.GetDialog(kDialogOptions) != nullptr)
        mApp.KillDialog(kDialogOptions);
    // Gone before the fonts it draws with.
    mApp.ProcessSafeDeleteWidgets();

    // Leaving the game mid-rewind silences the whir and leaves the recorder
    // drawing for whatever comes next.
    mBoard->ButtonDepress(kReplayButton);
    ASSERT_TRUE(mBoard->mRewinding);
    RecordingSoundInstance* whir = mLoops.Of(SOUND_REWIND).back();
    ASSERT_TRUE(whir->mPlaying);
    Draw();
    mBoard.reset();
    EXPECT_GT(whir->mReleases, 0);
    EXPECT_FALSE(gGraphicsRecorder->mSuppressDrawing);
    EXPECT_FALSE(gGraphicsRecorder->mRecording);
}

} // namespace
} // namespace Gliv::Testing
