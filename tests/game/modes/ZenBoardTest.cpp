// The Zen board, run headless: the game never ends, the level target stops
// growing, the necklace's jewels and chimes, the affirmations and their
// files, the ambient loop and the music volume, the breath sounds, and file
// names from the profile that the data folder's lists do not hold.

#include "audio/SoundManager.h"
#include "foundation/EncodingParser.h"
#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "game/app/BinauralManager.h"
#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/modes/AffirmationReader.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "support/RecordingSoundInstance.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// No run and no move anywhere: colours climb along every row and column.
constexpr std::array<const char*, kBoardRows> kStuckGems = {"01234560", "12345601", "23456012", "34560123",
                                                            "45601234", "56012345", "60123456", "01234560"};

// Hands out instances of any id and loads named sounds from 1000 on.
class FakeSounds : public SoundManager {
public:
    // Logs every request, repeats included, so a test can read the order of loads as well as
    // whether one happened. A name asked for again gets its first id back.
    int LoadSound(const std::string& name) override {
        mLoadedNames.push_back(name);
        const auto found = mIds.find(name);
        if (found != mIds.end())
            return found->second;
        // The id is taken from the map's size before the name goes in: the first name gets 1000,
        // the second 1001. Releasing a sound leaves its entry in the map, so ids stay distinct and
        // a name keeps its id for the whole test.
        const int id = 1000 + static_cast<int>(mIds.size());
        mIds[name] = id;
        return id;
    }
    void ReleaseSound(unsigned id) override { mReleasedIds.push_back(id); }
    // Makes a new instance on each call, even for an id already handed out, and keeps it in
    // mInstances. The caller gets a bare pointer that holds until mInstances is cleared or the
    // fixture goes; growth of the vector does not move the instances themselves.
    SoundInstance* GetSoundInstance(unsigned id) override {
        mInstances.push_back(std::make_unique<Testing::RecordingSoundInstance>(id));
        return mInstances.back().get();
    }
    // Gives the instances of one id in the order they were made, so front() is the earliest.
    std::vector<Testing::RecordingSoundInstance*> Instances(int id) {
        std::vector<Testing::RecordingSoundInstance*> found;
        for (const auto& instance : mInstances)
            if (static_cast<int>(instance->mId) == id)
                found.push_back(instance.get());
        return found;
    }

    std::map<std::string, int> mIds;
    std::vector<std::string> mLoadedNames;
    std::vector<unsigned> mReleasedIds;
    std::vector<std::unique_ptr<Testing::RecordingSoundInstance>> mInstances;
};

// Base of the Zen tests: an application with a player, three ambient files and the recording sound
// manager. Player settings that a board reads while it is constructed have to be set before the
// test makes its ZenBoard.
class ZenTest : public testing::Test {
protected:
    ZenTest() {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
        mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
        mApp.mSoundManager = &mSounds;
        mApp.mAmbientFiles = {L"rain.wav", L"ocean.wav", L"wind.wav"};
        mApp.mArtRes = 1200;
    }
    // Runs before the members are destroyed, so mSounds still exists while a binaural manager
    // built on it is deleted. The manager is null unless a test made one. The application's sound
    // pointer is cleared because mSounds belongs to the fixture.
    ~ZenTest() override {
        delete mApp.mBinauralManager;
        mApp.mBinauralManager = nullptr;
        mApp.mSoundManager = nullptr;
    }

    Profile& Player() { return *mApp.mProfile; }
    std::vector<Testing::RecordingSoundInstance*> BreathSounds() {
        std::vector<Testing::RecordingSoundInstance*> found;
        for (const auto& instance : mSounds.mInstances)
            if (instance->mGroup == OrvoApp::kZenBreathGroup)
                found.push_back(instance.get());
        return found;
    }
    // The mantra bell: its sound at its own soft volume.
    size_t MantraBells() {
        size_t count = 0;
        // The group is not looked at: an instance counts as a bell only while its last volume is
        // exactly 0.3, so changing the bell's volume in the board means changing it here too.
        for (Testing::RecordingSoundInstance* sound : mSounds.Instances(GetSoundById(SOUND_ZEN_MANTRA1)))
            count += sound->mVolume == 0.3 ? 1 : 0;
        return count;
    }

    // The order of these members matters: they are destroyed from the last up, so the application
    // goes before the sound manager and the folders it was set up with.
    Testing::ScopedHostFolders mFolders;
    FakeSounds mSounds;
    OrvoApp mApp;
};

TEST_F(ZenTest, TheLevelTargetStopsGrowingAtThirty) {
    ZenBoard board;
    // Up to level 30 the target is 2500 + 750 * level: level 29 gives 2500 + 21750 = 24250 and
    // level 30 gives 25000. Levels 31 and 500 check that it stays there.
    const std::pair<int, int> targets[] = {{0, 2500}, {1, 3250}, {29, 24250}, {30, 25000}, {31, 25000}, {500, 25000}};
    for (const auto& [level, target] : targets) {
        board.mLevel = level;
        EXPECT_EQ(board.GetLevelPointsTarget(), target) << level;
    }
}

// The necklace is Zen's level display and an endless game keeps no clock:
// neither the level bar nor the play time of the other untimed boards shows.
TEST_F(ZenTest, NeitherAClockNorALevelBarShows) {
    ZenBoard zen;
    // A plain board under the same application is the control: it shows both, so the two false
    // answers below come from the Zen board and not from the setup.
    Board plain;
    EXPECT_TRUE(plain.WantDrawTimer() && plain.WantLevelBar());
    EXPECT_FALSE(zen.WantDrawTimer());
    EXPECT_FALSE(zen.WantLevelBar());
}

TEST_F(ZenTest, NoMoveLeftTurnsAGemIntoAHypercubeAndPlayGoesOn) {
    ZenBoard board;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            board.CreatePiece(row, col)->mColor = kStuckGems[row][col] - '0';
    for (int tick = 0; tick < 5; ++tick)
        board.DoUpdate();
    EXPECT_FALSE(board.mGameOverCalled);
    EXPECT_EQ(board.GetStat(kStatGameOver), 0);
    EXPECT_TRUE(board.mAnnouncements.empty());
    EXPECT_EQ(mApp.mPendingVoiceId, -1);
    int hypercubes = 0;
    for (auto& row : board.mBoard)
        for (Piece* piece : row)
            hypercubes += piece != nullptr && piece->IsFlagSet(PIECEFLAG_HYPERCUBE) ? 1 : 0;
    // Only a lower bound is held, so the test does not depend on how many gems the board changes
    // within the five ticks.
    EXPECT_GE(hypercubes, 1);
    EXPECT_TRUE(board.IsGameInProgress());
}

TEST_F(ZenTest, NecklaceJewelsCountDownInGrowingRuns) {
    // 7 6 | 7 6 5 | 7 6 5 4 | ... then 7 down to 0 for ever.
    const std::vector<int> start = {-1, 7, 6, 7, 6, 5, 7, 6, 5, 4, 7, 6, 5, 4, 3};
    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(ZenBoard::GetJewelCel(static_cast<int>(i)), start[i]) << i;
    // The first full run 7..0 starts after 2+3+4+5+6+7 entries.
    for (int cel = 0; cel < 16; ++cel)
        EXPECT_EQ(ZenBoard::GetJewelCel(1 + 27 + cel), 7 - cel % 8) << cel;
    // An index past the table's end gives the last entry, so levels beyond the necklace still get
    // a valid cel.
    EXPECT_EQ(ZenBoard::GetJewelCel(ZenBoard::kJewelCelCount + 100),
              ZenBoard::GetJewelCel(ZenBoard::kJewelCelCount - 1));
}

TEST_F(ZenTest, LevelChimesFollowTheNecklaceStrings) {
    // Levels 75, 135 and 195 lie sixty apart and share a chime, as do 27 and 87. Level 15 is also
    // sixty below 75 yet has a different one, so the pattern does not reach down to the first
    // levels.
    const std::pair<int, int> chimes[] = {
        {3, SOUND_ZEN_NECKLACE_2},  {4, SOUND_ZEN_NECKLACE_1},   {15, SOUND_ZEN_NECKLACE_3},
        {27, SOUND_ZEN_NECKLACE_3}, {75, SOUND_ZEN_NECKLACE_4},  {135, SOUND_ZEN_NECKLACE_4},
        {195, SOUND_ZEN_NECKLACE_4}, {87, SOUND_ZEN_NECKLACE_3}, {0, SOUND_ZEN_NECKLACE_2},
    };
    for (const auto& [level, chime] : chimes)
        EXPECT_EQ(ZenBoard::GetNecklaceChime(level), chime) << level;
}

TEST_F(ZenTest, AffirmationFilesSplitIntoTwoListsAndADescription) {
    struct Case {
        const wchar_t* mText;
        bool mHasDescription;
        const wchar_t* mDescription;
        std::vector<std::wstring> mFirst;
        std::vector<std::wstring> mSecond;
    };
    // A description line does not change lists, as "a" in the second row stays in the first list.
    // Any other line starting with # moves on to the second list, and a further one stays there: x
    // and y of the third row end up together. The prefix is matched without regard to case and
    // without a word end, so "#Descriptive" leaves "riptive". Spaces, carriage returns and blank
    // lines are dropped.
    const Case cases[] = {
        {L"a\nb\n#\nc\nd\n", false, L"", {L"a", L"b"}, {L"c", L"d"}},
        {L"#desc: Quiet words \r\n  a  \r\n\r\nb", true, L"Quiet words", {L"a"}, {}},
        {L"#DESC\n# more\nx\n# again\ny\n", true, L"", {}, {L"x", L"y"}},
        {L"#Descriptive\n", true, L"riptive", {}, {}},
        {L"", false, L"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
        EncodingParser parser;
        parser.SetStringSource(std::wstring(c.mText));
        AffirmationFile file;
        ReadAffirmations(parser, &file);
        EXPECT_EQ(file.mHasDescription, c.mHasDescription);
        EXPECT_EQ(file.mDescription, c.mDescription);
        EXPECT_EQ(file.mAffirmations, c.mFirst);
        EXPECT_EQ(file.mSubliminalAffirmations, c.mSecond);
    }
}

// Runs the board's frame with the interface fully shown.
class ZenAffirmations : public ZenTest {
protected:
    // mBoard is already constructed when this body runs, so it was built with the player's mantra
    // setting as ZenTest left it. The two lists are then filled by hand, with different lengths so
    // that an index can tell them apart.
    ZenAffirmations() {
        Player().MantraOn = true;
        mBoard.mBoardFadeCurve.SetConstant(1);
        mBoard.mAffirmations = {L"a", L"b"};
        mBoard.mSubliminalAffirmations = {L"c", L"d", L"e"};
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            mBoard.Update();
    }
    // Swaps a gem of the board and reports the swap as a success.
    void SucceedSwap() {
        // Uses the gem in the corner if there is one, since a test may call this several times on
        // the same board. Only the first piece of the swap is filled in.
        Piece* piece = mBoard.mBoard[0][0] != nullptr ? mBoard.mBoard[0][0] : mBoard.CreatePiece(0, 0);
        SwapData swap;
        swap.mPieceA = piece;
        mBoard.SwapSucceeded(swap);
    }

    ZenBoard mBoard;
};

TEST_F(ZenAffirmations, ALineWaitsInTheHoldWindowUntilASuccessfulSwap) {
    Player().MantraSpeed = 1.0f;
    // Progress at its end makes the next frame begin a new cycle, which picks the first line and
    // rings the bell.
    mBoard.mAffirmationProgress = 1.0f;
    Frames(1);
    ASSERT_EQ(mBoard.mAffirmationText, L"a");
    EXPECT_EQ(MantraBells(), 1u);
    // 0.00105 a frame reaches the window in about 715 frames and stays.
    Frames(2000);
    // The window runs from 0.75 up to 0.76. After 2000 frames, far more than the 715 needed to get
    // there, the progress is still inside and the line has not changed.
    EXPECT_GE(mBoard.mAffirmationProgress, 0.75f);
    EXPECT_LT(mBoard.mAffirmationProgress, 0.76f);
    EXPECT_EQ(mBoard.mAffirmationText, L"a");
    SucceedSwap();
    // The swap lifts the progress just past the window's end, which lets it run on. The remaining
    // 0.2399 takes about 229 frames at 0.00105 each, so the 240 below reach the next line.
    EXPECT_FLOAT_EQ(mBoard.mAffirmationProgress, 0.7601f);
    Frames(240);
    EXPECT_EQ(mBoard.mAffirmationText, L"b");
    Frames(2000);
    SucceedSwap();
    Frames(240);
    // The list has two lines, so the one after "b" is "a" again.
    EXPECT_EQ(mBoard.mAffirmationText, L"a");
}

TEST_F(ZenAffirmations, ASwapOutsideTheWindowReleasesNothing) {
    mBoard.mAffirmationProgress = 0.5f;
    SucceedSwap();
    EXPECT_FLOAT_EQ(mBoard.mAffirmationProgress, 0.5f);
}

TEST_F(ZenAffirmations, SubliminalLinesComeFromTheSecondListWithinItsLength) {
    Player().MantraSubliminal = true;
    Player().MantraSubliminality = 1.0f;
    for (int swap = 0; swap < 7; ++swap) {
        // Inside the hold window, so that every swap counts as a release. No frame runs before the
        // index is checked: in subliminal mode the swap itself has to pick the line. Seven swaps
        // are more than twice the list's length.
        mBoard.mAffirmationProgress = 0.755f;
        SucceedSwap();
        ASSERT_GE(mBoard.mAffirmationIdx, 0);
        EXPECT_LT(mBoard.mAffirmationIdx, 3);
    }
    // The faint text is at most 2.5 times the curve's usual maximum.
    EXPECT_DOUBLE_EQ(mBoard.mSubliminalAlphaCurve.mOutMax, 2.5);
    Player().MantraSubliminality = 0.2f;
    mBoard.mAffirmationProgress = 0.755f;
    SucceedSwap();
    // The maximum follows the player's setting at the next swap: 2.5 * 0.2 = 0.5.
    EXPECT_DOUBLE_EQ(mBoard.mSubliminalAlphaCurve.mOutMax, 0.5);
    // No mantra bell in subliminal mode.
    mBoard.mAffirmationProgress = 1.0f;
    Frames(1);
    EXPECT_EQ(MantraBells(), 0u);
}

TEST_F(ZenAffirmations, NothingAdvancesWhileTheOptionsAreOpen) {
    mBoard.mAffirmationProgress = 0.2f;
    mBoard.mOptionsOpen = true;
    const int ticks = mBoard.mGameTicks;
    Frames(50);
    EXPECT_FLOAT_EQ(mBoard.mAffirmationProgress, 0.2f);
    EXPECT_EQ(mBoard.mGameTicks, ticks);
    // The board's fade curve is held at 1, yet the HUD is fully faded out after fifty frames with
    // the options open.
    EXPECT_FLOAT_EQ(mBoard.mHudFade, 0.0f);
}

TEST_F(ZenTest, RandomAmbientFilesNeverRepeatOneAfterTheOther) {
    Player().NoiseOn = true;
    Player().NoiseFileName = "*";
    ZenBoard board;
    std::set<std::string> heard;
    for (int pick = 0; pick < 60; ++pick) {
        // The board's constructor has already started a loop, so even the first pick here is
        // compared with a real name.
        const std::string before = mSounds.mLoadedNames.empty() ? "" : mSounds.mLoadedNames.back();
        board.StartAmbientSound();
        ASSERT_NE(mSounds.mLoadedNames.back(), before);
        heard.insert(mSounds.mLoadedNames.back());
    }
    // Loaded names carry the ambient folder and lose the extension. Sixty picks make it
    // practically certain that each of the three files turns up.
    EXPECT_EQ(heard, (std::set<std::string>{"ambient\\rain", "ambient\\ocean", "ambient\\wind"}));
}

TEST_F(ZenTest, TheAmbientLoopLowersTheMusicAndGivesItBack) {
    Player().NoiseOn = true;
    Player().NoiseFileName = "ocean.wav";
    mApp.SetMusicVolume(0.8);
    mApp.mZenAmbientMusicVolume = 0.2;
    {
        // The board lives in its own scope so that its destructor has run by the time the last
        // checks are made.
        ZenBoard board;
        ASSERT_NE(board.mAmbientSound, nullptr);
        // The cast holds because FakeSounds hands out nothing but recording instances.
        auto* loop = static_cast<Testing::RecordingSoundInstance*>(board.mAmbientSound);
        EXPECT_EQ(loop->mGroup, OrvoApp::kZenAmbientGroup);
        EXPECT_TRUE(loop->mLooping);
        EXPECT_FALSE(loop->mAutoRelease);
        EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.2);

        // The player turns the music up while the loop plays, then the loop off.
        mApp.SetMusicVolume(0.35);
        // Switching the loop off stores the current 0.35 as the volume to use under the loop and
        // brings back the 0.8 from before it. Switching it on again applies the stored 0.35, not
        // the first 0.2.
        Player().NoiseOn = false;
        board.ApplyAmbientMusicVolume();
        EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.8);
        EXPECT_DOUBLE_EQ(mApp.mZenAmbientMusicVolume, 0.35);
        Player().NoiseOn = true;
        board.ApplyAmbientMusicVolume();
        EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.35);
    }
    // Leaving the board releases the loop and restores the music.
    EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.8);
    // The loop does not release itself, so the board has to do it, and exactly once.
    EXPECT_EQ(mSounds.Instances(mSounds.mIds["ambient\\ocean"]).front()->mReleases, 1);
    EXPECT_FALSE(mSounds.mReleasedIds.empty());
}

TEST_F(ZenTest, TheLoopFollowsItsFadeOnlyWhileNoiseIsOn) {
    Player().NoiseOn = true;
    Player().NoiseFileName = "wind.wav";
    ZenBoard board;
    board.mBoardFadeCurve.SetConstant(1);
    auto* loop = static_cast<Testing::RecordingSoundInstance*>(board.mAmbientSound);
    ASSERT_NE(loop, nullptr);
    // The fade-in waits a little, then rises over the rest of its 300 frames.
    for (int frame = 0; frame < 200; ++frame)
        board.Update();
    const double faded = loop->mVolume;
    EXPECT_GT(faded, 0.0);
    EXPECT_DOUBLE_EQ(faded, board.mAmbientVolumeCurve.GetOutValue());
    // With noise off the instance keeps its last volume while the curve runs on. Sixty more frames
    // make 260 of the fade's 300, so the curve is still rising and the two values must differ.
    Player().NoiseOn = false;
    for (int frame = 0; frame < 60; ++frame)
        board.Update();
    EXPECT_DOUBLE_EQ(loop->mVolume, faded);
    EXPECT_GT(board.mAmbientVolumeCurve.GetOutValue(), faded);
}

TEST_F(ZenTest, NamesTheDataFolderDoesNotListAreNotOpened) {
    mApp.mBinauralManager = new BinauralManager(&mSounds, 7);
    mApp.mBinauralFiles = {L"relax.sbg"};
    mApp.mAffirmationFiles = {L"calm.txt"};
    Player().NoiseOn = Player().BinauralOn = Player().MantraOn = true;
    Player().NoiseFileName = "../../secret";
    Player().BinauralFileName = "/etc/passwd";
    Player().MantraFileName = "..\\..\\notes.txt";
    // The manager is given a sequence first, so finding it empty below shows that the board
    // cleared it, not that there never was one.
    mApp.mBinauralManager->LoadSequenceText(L"t: 100+5/10\nNOW t\n");
    ZenBoard board;
    EXPECT_TRUE(mSounds.mLoadedNames.empty());
    EXPECT_EQ(board.mAmbientSound, nullptr);
    EXPECT_TRUE(mApp.mBinauralManager->mSequence.empty());
    EXPECT_TRUE(board.mAffirmations.empty());
    EXPECT_EQ(board.mAffirmationIdx, -1);
    // Empty names take the first file of their list.
    Player().BinauralFileName.clear();
    Player().MantraFileName.clear();
    Player().NoiseFileName.clear();
    ZenBoard filled;
    EXPECT_EQ(Player().BinauralFileName, "relax.sbg");
    EXPECT_EQ(Player().MantraFileName, "calm.txt");
    EXPECT_EQ(Player().NoiseFileName, "rain.wav");
    // The list covers both boards: its single entry is the second board's, which confirms again
    // that the first loaded nothing.
    EXPECT_EQ(mSounds.mLoadedNames, (std::vector<std::string>{"ambient\\rain"}));
}

TEST_F(ZenTest, RandomAmbientWithoutFilesPlaysNothing) {
    mApp.mAmbientFiles.clear();
    Player().NoiseOn = true;
    Player().NoiseFileName = "*";
    ZenBoard board;
    // The constructor has already tried once; this second, direct call has to cope with the empty
    // list as well.
    board.StartAmbientSound();
    EXPECT_EQ(board.mAmbientSound, nullptr);
    EXPECT_EQ(board.mAmbientSoundId, -1);
    EXPECT_TRUE(mSounds.mLoadedNames.empty());
}

TEST_F(ZenTest, BreathSoundsStartEachCycleAndFollowTheArtHeight) {
    Player().BreathOn = true;
    Player().BreathSpeed = 0.42f;
    struct Case {
        int mArtRes;
        double mPitch;
    };
    // The pitch is 20 * scale * speed - 6, with the scale being the art height over 1200. At 1200
    // that is 8.4 - 6 = 2.4; at 768 the scale is 0.64 and it is 5.376 - 6 = -0.624.
    const Case cases[] = {{1200, 20 * 0.42 - 6}, {768, 20 * 0.64 * 0.42 - 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mArtRes);
        mApp.mArtRes = c.mArtRes;
        // Done between boards: the previous one went at the end of its loop pass, so no board
        // still points at the instances dropped here.
        mSounds.mInstances.clear();
        ZenBoard board;
        board.mBoardFadeCurve.SetConstant(1);
        // 1 / (0.0015 * 0.42 + 0.00057) frames a cycle: about 833. Breath
        // sounds are the instances in the breath group: in, out, in, out.
        std::vector<int> starts;
        // 1600 frames hold two breaths in and two out but end before the third cycle's first
        // sound, due near frame 1675.
        for (int frame = 1; frame <= 1600; ++frame) {
            const size_t before = BreathSounds().size();
            board.Update();
            if (BreathSounds().size() > before)
                starts.push_back(frame);
        }
        ASSERT_EQ(starts.size(), 4u);
        EXPECT_NEAR(starts[0], 9, 1);
        // The breath out comes about 0.4 of the way through the cycle: 334 * 0.0012 is just over
        // 0.4.
        EXPECT_NEAR(starts[1], 334, 2);
        EXPECT_NEAR(starts[2] - starts[0], 834, 2);
        EXPECT_NEAR(starts[3] - starts[1], 834, 2);
        const std::vector<Testing::RecordingSoundInstance*> sounds = BreathSounds();
        EXPECT_EQ(sounds[0]->mId, static_cast<unsigned>(GetSoundById(SOUND_BREATH_IN)));
        EXPECT_EQ(sounds[1]->mId, static_cast<unsigned>(GetSoundById(SOUND_BREATH_OUT)));
        Testing::RecordingSoundInstance* breath = sounds.back();
        EXPECT_EQ(breath->mGroup, OrvoApp::kZenBreathGroup);
        EXPECT_TRUE(breath->mAutoRelease);
        EXPECT_FALSE(breath->mLooping);
        // The tolerance is needed because the player's speed is a float, and 0.42f is not quite
        // the 0.42 of the table.
        EXPECT_NEAR(breath->mPitch, c.mPitch, 1e-4);
    }
}

TEST_F(ZenTest, ButtonsAreIgnoredLongAfterAGameEnded) {
    ZenBoard board;
    // The stat is written directly, so the board is past its end without a game over having been
    // played out.
    board.mGameStats[kStatGameOver] = 201;
    board.ButtonDepress(5);
    EXPECT_FALSE(board.mOptionsOpen);
    EXPECT_EQ(board.mOptionsDialog, nullptr);
}


// A board at rest, played by a new player (no mantra, no breath: their fades
// are motion), asks for no redraw until the idle hint makes a gem glow, but
// while the shine sweeps over it: the shine comes at random, so the board's
// draws are held to it rather than to a seed that keeps it away.
TEST_F(ZenTest, ARestingBoardAsksNoRedrawUntilTheHintGlows) {
    ASSERT_FALSE(Player().MantraOn);
    ASSERT_FALSE(Player().BreathOn);
    ZenBoard board;
    board.Reset();
    board.mHasSettled = true;
    // The stuck layout with one gem changed: the third of the top row is 1 instead of 2. Swapping
    // the top left 0 with the 1 below it makes three 1s in the top row, so the board has a move to
    // hint at and does not turn a gem into a hypercube.
    constexpr std::array<const char*, kBoardRows> oneMove = {"01134560", "12345601", "23456012", "34560123",
                                                             "45601234", "56012345", "60123456", "01234560"};
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            board.CreatePiece(row, col)->mColor = oneMove[row][col] - '0';
    // The HUD comes in over the first three seconds.
    for (int frame = 0; frame < 400; ++frame)
        board.Update();
    // The hint comes after 15 s with no move: 1500 updates.
    for (int frame = 400; frame < 1490; ++frame) {
        const int before = board.mShownChanges;
        // Read on both sides of the update: a redraw is accepted only if the shine's value moved
        // in that same update.
        const double shine = board.mShineCurve.GetOutValue();
        board.Update();
        if (board.mShownChanges != before) {
            EXPECT_NE(board.mShineCurve.GetOutValue(), shine) << "a redraw asked with nothing moving, update " << frame;
        }
    }
    const int beforeHint = board.mShownChanges;
    // Carries on to update 1600, well past the 1500 at which the hint is due.
    for (int frame = 1490; frame < 1600; ++frame)
        board.Update();
    EXPECT_GT(board.mShownChanges, beforeHint) << "the hint's glow is drawn";
}

} // namespace
} // namespace Gliv
