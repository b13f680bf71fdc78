/*
 * Plays animations without drawing them and checks how updates move frame positions, run frame
 * commands, loop, hold, blend and attach particle effects. Helper functions build file
 * descriptions, Player registers and loads them, and Step runs a number of updates, after which
 * the tests read the live sprite instances or what the listener recorded. Root and Child need a
 * live instance, so Play or EnsureRootInstance comes first. An update lasts 10 ms unless a test
 * changes it, so 30 frames a second move a position by 0.3 and 100 by one whole frame.
 */
#include "AnimTestSupport.h"

#include "foundation/StringUtils.h"
#include "particles/PIEffect.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using namespace Testing;

// A main sprite of count empty frames; frame i carries the command "mark" i.
QamSprite MarkedSprite(int count, float fps)
{
    QamSprite sprite;
    sprite.mName = "main";
    sprite.mFps = fps;
    for (int i = 0; i < count; ++i) {
        QamFrame frame;
        frame.mCommands = {{"mark", std::to_string(i)}};
        sprite.mFrames.push_back(frame);
    }
    return sprite;
}

struct Player {
    explicit Player(const QamFile& file, bool load = true) : mAnim(3, &mListener)
    {
        mApp.AddImage("anims/images/a.png", 4, 4, 0xFFFFFFFFu);
        mApp.AddFile("anims/spark/spark.ip3", LiveEffectFile());
        mApp.AddQam("anims/test.qam", file);
        if (load) {
            // EXPECT is used because the ASSERT macros return from the function and cannot stand
            // in a constructor. The test therefore runs on after a failed load.
            EXPECT_TRUE(mAnim.LoadFile("anims\\test.qam", false)) << "err=" << mAnim.mErrorText;
        }
    }
    QASpriteInst& Root() { return *mAnim.mRootInstance; }
    // The index is the object number from the file, so object 1 sits in slot 1 even where no
    // object 0 was added.
    QASpriteInst& Child(int object) { return *Root().mObjectInstances[static_cast<size_t>(object)].mChildInstance; }
    void Step(int count = 1) { RunUpdates(mAnim, count); }

    // The animation is declared last, so it is destroyed before the listener and the application
    // it works with.
    TestAnimApp mApp;
    RecordingListener mListener;
    QuilAnim mAnim;
};

QamFile FileWithMain(const QamSprite& main)
{
    QamFile file;
    file.mVersion = 5;
    file.mImages = {QamImageEntry()};
    file.mImages[0].mName = "a.png";
    file.mMainSprite = main;
    return file;
}

// Main sprite: one frame showing sprite 0 (two-frame child) as object 1.
QamFile FileWithChild(float childFps, float stretch, int childFrames = 4)
{
    QamSprite child = MarkedSprite(childFrames, childFps);
    child.mName = "child";
    // A single main frame keeps the child on show, so its position depends on its own rate and
    // stretch alone.
    QamSprite main = MarkedSprite(1, 30.0f);
    QamAdd add;
    add.mObject = 1;
    add.mIsSprite = true;
    add.mSource = 0;
    add.mTimeStretch = stretch;
    main.mFrames[0].mAdds = {add};
    QamFile file = FileWithMain(main);
    file.mSprites = {child};
    return file;
}

TEST(QuilAnimPlaybackTest, FrameRateAdvancesAndCommandsRunOnFrameChange)
{
    Player p(FileWithMain(MarkedSprite(5, 30.0f)));
    ASSERT_TRUE(p.mAnim.Play(0, true));
    EXPECT_EQ(p.mListener.mCommands, std::vector<std::string>{"mark:0"});
    p.Step();
    EXPECT_FLOAT_EQ(p.Root().mFramePos, 0.3f);
    p.Step(3);
    // Four updates of 0.3 reach 1.2. Commands run when the frame index changes: the three updates
    // spent inside frame 0 do not repeat its command.
    EXPECT_NEAR(p.Root().mFramePos, 1.2f, 1e-5);
    EXPECT_EQ(p.mListener.mCommands, (std::vector<std::string>{"mark:0", "mark:1"}));

    // A frame time of 20 ms doubles the step.
    p.mApp.mFrameTime = 20;
    p.Step();
    EXPECT_NEAR(p.Root().mFramePos, 1.8f, 1e-5);
}

TEST(QuilAnimPlaybackTest, TimeStretchSlowsChildrenAndIsSanitised)
{
    struct Case {
        float mStretch;
        float mExpected;
    };
    // 0 from a file plays at the child's own rate.
    for (const Case& c : {Case{2.0f, 0.15f}, Case{0.5f, 0.6f}, Case{0.0f, 0.3f}, Case{-1.0f, 0.3f}}) {
        // The step of 0.3 is divided by the stretch, so 2 gives 0.15 and 0.5 gives 0.6. Zero and
        // negative values count as 1.
        Player p(FileWithChild(30.0f, c.mStretch));
        ASSERT_TRUE(p.mAnim.Play(0, true));
        // The first update starts the newly shown child at its frame 0.
        p.Step(2);
        EXPECT_NEAR(p.Child(1).mFramePos, c.mExpected, 1e-5) << c.mStretch;
    }
}

TEST(QuilAnimPlaybackTest, FramePositionWrapsHoweverFarOneStepGoes)
{
    // 3000 frames per second over 4 frames: 30 frames, 7.5 wraps, per update.
    Player p(FileWithChild(3000.0f, 1.0f));
    ASSERT_TRUE(p.mAnim.Play(0, true));
    for (int i = 0; i < 6; ++i) {
        p.Step();
        ASSERT_LT(p.Child(1).mFramePos, 4.0f);
        ASSERT_GE(p.Child(1).mFramePos, 0.0f);
    }
    // The first of the six updates only starts the child; the other five move it 150 frames, which
    // is 37 wraps of 4 and a rest of 2.
    EXPECT_NEAR(p.Child(1).mFramePos, 2.0f, 1e-3);
    EXPECT_EQ(p.Child(1).mWrapCount, 37);

    // The main sprite wraps into its loop range the same way.
    QamSprite main = MarkedSprite(20, 3000.0f);
    main.mLoopStart = 10;
    Player q(FileWithMain(main));
    ASSERT_TRUE(q.mAnim.Play(10, true));
    q.Step();
    // One step takes the position from 10 to 40, several loop lengths past the end, and it still
    // has to come back between 10 and 20 rather than to frame 0.
    EXPECT_GE(q.Root().mFramePos, 10.0f);
    EXPECT_LT(q.Root().mFramePos, 20.0f);
}

TEST(QuilAnimPlaybackTest, LoopRangeRepeatsOrStopsAtItsEnd)
{
    QamSprite main = MarkedSprite(20, 30.0f);
    main.mLoopStart = 10;
    {
        Player p(FileWithMain(main));
        // Binding ran the frames before the loop.
        ASSERT_TRUE(p.mAnim.EnsureRootInstance(""));
        // Ten commands ran, the last of them from the first frame of the loop.
        ASSERT_EQ(p.mListener.mCommands.size(), 10u);
        EXPECT_EQ(p.mListener.mCommands.back(), "mark:10");
        ASSERT_TRUE(p.mAnim.Play(19, false));
        // Set by hand just short of the end: 19.9 + 0.3 is 20.2, and taking off the loop length of
        // 10 gives 10.2 after one wrap.
        p.Root().mFramePos = 19.9f;
        p.mListener.mCommands.clear();
        p.Step();
        EXPECT_NEAR(p.Root().mFramePos, 10.2f, 1e-4);
        EXPECT_EQ(p.Root().mWrapCount, 1);
        EXPECT_EQ(p.mListener.mCommands, std::vector<std::string>{"mark:10"});
        EXPECT_TRUE(p.mAnim.mPlaying);
    }
    main.mFrames.back().mStop = true;
    {
        Player p(FileWithMain(main));
        ASSERT_TRUE(p.mAnim.Play(18, false));
        p.Step(10);
        // Ten updates would carry 18 to 21, but the stop frame holds the position at 19. The
        // listener hears of the stop once, with the animation's id 3, although updates go on after
        // it.
        EXPECT_FLOAT_EQ(p.Root().mFramePos, 19.0f);
        EXPECT_FALSE(p.mAnim.mPlaying);
        EXPECT_EQ(p.mListener.mStopped, std::vector<int>{3});
        EXPECT_FALSE(p.mAnim.IsActive());
    }
}

TEST(QuilAnimPlaybackTest, StopBeforeLoopStartEndsTheRunUp)
{
    QamSprite main = MarkedSprite(6, 30.0f);
    main.mLoopStart = 4;
    main.mFrames[1].mStop = true;
    Player p(FileWithMain(main));
    ASSERT_TRUE(p.mAnim.EnsureRootInstance(""));
    // The run-up towards frame 4 ends at the stop in frame 1. In the second file the rate is 0, so
    // the run-up does not move and the instance stays at frame 0.
    EXPECT_EQ(p.Root().GetFrameIndex(), 1);
    QamSprite still = MarkedSprite(6, 0.0f);
    still.mLoopStart = 4;
    Player q(FileWithMain(still));
    ASSERT_TRUE(q.mAnim.EnsureRootInstance(""));
    EXPECT_EQ(q.Root().GetFrameIndex(), 0);
}

TEST(QuilAnimPlaybackTest, DelayHoldsFramesAndChildren)
{
    QamFile file = FileWithChild(30.0f, 1.0f);
    QamSprite& main = file.mMainSprite;
    // The copies are made before the delay is set, so frames 1 and 2 keep the mark command and do
    // not hold again.
    main.mFrames.resize(3, main.mFrames[0]);
    main.mFrames[0].mCommands = {{"delay", "3"}};
    main.mFps = 100.0f;
    Player p(file);
    ASSERT_TRUE(p.mAnim.Play(0, true));
    EXPECT_EQ(p.Root().mHoldFrames, 3);
    for (int i = 0; i < 3; ++i) {
        p.Step();
        EXPECT_FLOAT_EQ(p.Root().mFramePos, 0.0f);
        EXPECT_FLOAT_EQ(p.Child(1).mFramePos, 0.0f);
    }
    // The hold used up three updates; the fourth moves the main sprite by one whole frame.
    p.Step();
    EXPECT_FLOAT_EQ(p.Root().mFramePos, 1.0f);

    struct Case {
        const char* mParam;
        int mLow;
        int mHigh;
    };
    // Two numbers give a range whose upper end is left out, so " 2 , 5" allows 2 to 4. An upper
    // end that is not above the lower one yields the lower one, and text that is no number yields
    // 0.
    for (const Case& c : {Case{"5,5", 5, 5}, Case{"7,4", 7, 7}, Case{" 2 , 5", 2, 4}, Case{"x", 0, 0}}) {
        QamSprite held = MarkedSprite(2, 30.0f);
        held.mFrames[0].mCommands = {{"DELAY", c.mParam}};
        // The hold may differ from one play to the next within its range, so the case is repeated
        // with a new player each time.
        for (int i = 0; i < 8; ++i) {
            Player d(FileWithMain(held));
            ASSERT_TRUE(d.mAnim.Play(0, true));
            EXPECT_GE(d.Root().mHoldFrames, c.mLow) << c.mParam;
            EXPECT_LE(d.Root().mHoldFrames, c.mHigh) << c.mParam;
        }
    }
}

TEST(QuilAnimPlaybackTest, PlaySampleParsesItsTokens)
{
    struct Case {
        const char* mParam;
        const char* mName;
        int mPan;
        double mVolume;
        double mSteps;
    };
    // The first token is the name and keeps its leading blank. In the others, blanks around the
    // equals sign and the case of the key do not matter, an unknown token is passed over, and a
    // value that is no number leaves the default: volume 1, pan 0, steps 0.
    const Case cases[] = {
        {"boom, volume=0.5, pan=-20", "boom", -20, 0.5, 0.0},
        {" boom,STEPS = 2.5,other", " boom", 0, 1.0, 2.5},
        {"boom,volume=loud,pan=x", "boom", 0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        QamSprite main = MarkedSprite(1, 30.0f);
        main.mFrames[0].mCommands = {{"PlaySample", c.mParam}};
        Player p(FileWithMain(main));
        p.mAnim.Play(0, true);
        ASSERT_FALSE(p.mListener.mSamples.empty()) << c.mParam;
        const RecordingListener::Sample& s = p.mListener.mSamples.back();
        EXPECT_EQ(s.mName, c.mName);
        EXPECT_EQ(s.mPan, c.mPan);
        EXPECT_DOUBLE_EQ(s.mVolume, c.mVolume);
        EXPECT_DOUBLE_EQ(s.mSteps, c.mSteps);
    }
}

// A listener that takes over one command word.
struct ClaimingListener : RecordingListener {
    // Returning true claims the command, so the usual handling is left out and no sample reaches
    // the listener.
    bool QuilAnimCommand(int id, QASpriteInst* instance, const std::string& command, const std::string& param) override
    {
        if (command == "playsample")
            return true;
        // Calling the base class by name keeps the default handling for other commands; "custom"
        // still ends up in mCommands this way.
        return QuilAnimListener::QuilAnimCommand(id, instance, command, param);
    }
    using RecordingListener::QuilAnimCommand;
};

TEST(QuilAnimPlaybackTest, ListenerCanTakeOverCommands)
{
    QamSprite main = MarkedSprite(1, 30.0f);
    main.mFrames[0].mCommands = {{"playsample", "boom"}, {"custom", "x"}};
    TestAnimApp app;
    app.AddQam("a.qam", FileWithMain(main));
    // The file lies at the root here, so its image is found under images and not under
    // anims/images.
    app.AddImage("images/a.png", 1, 1, 0xFFFFFFFFu);
    ClaimingListener listener;
    QuilAnim anim(0, &listener);
    ASSERT_TRUE(anim.LoadQam("a.qam"));
    anim.Play(0, true);
    EXPECT_TRUE(listener.mSamples.empty());
    EXPECT_EQ(listener.mCommands, std::vector<std::string>{"custom:x"});
}

TEST(QuilAnimPlaybackTest, ParticleEffectCommandsAttachEffects)
{
    QamSprite main = MarkedSprite(2, 30.0f);
    // Five commands leave two effects: "spark,once" adds nothing because a spark is already
    // attached, and the last two names yield no effect. Blanks around the name and the keys are
    // dropped, and keys ignore case.
    main.mFrames[0].mCommands = {{"addparticleeffect", " spark , x=5, Y = -2, once, behind, attachemitter, transform"},
                                 {"addparticleeffect", "spark,once"},
                                 {"addparticleeffect", "mine"},
                                 {"addparticleeffect", "..\\escape"},
                                 {"addparticleeffect", "nothing"}};
    Player p(FileWithMain(main));
    p.mListener.mSuppliedEffects = {"mine"};
    // Forgets the lookups made while loading, so the list begins with those for the first effect.
    p.mApp.mFileRequests.clear();
    ASSERT_TRUE(p.mAnim.Play(0, true));
    auto& effects = p.Root().mEffects;
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].mName, "spark");
    EXPECT_DOUBLE_EQ(effects[0].mOffsetX, 5.0);
    EXPECT_DOUBLE_EQ(effects[0].mOffsetY, -2.0);
    EXPECT_TRUE(effects[0].mDrawBehind);
    EXPECT_TRUE(effects[0].mFollowSprite);
    EXPECT_TRUE(effects[0].mUseSpriteTransform);
    // The .ppf lookups come first and find nothing, so the .ip3 file is the one loaded.
    EXPECT_EQ(effects[0].mEffect->mFileName, "anims\\spark\\spark.ip3");
    EXPECT_EQ(effects[1].mName, "mine");
    EXPECT_FALSE(effects[1].mEffect->mReseedPending);

    // Sources in order: the listener, resources by path here and one folder
    // up, the resource id, then files.
    const std::vector<std::string> sparkLookups(p.mApp.mFileRequests.begin(), p.mApp.mFileRequests.begin() + 5);
    EXPECT_EQ(sparkLookups, (std::vector<std::string>{"resource:anims\\spark\\spark.ppf", "resource:spark\\spark.ppf",
                                                      "id:PIEFFECT_SPARK", "anims\\spark\\spark.ppf",
                                                      "spark\\spark.ppf"}));
    // A name that climbs out of the data folder never reaches a file or path lookup.
    for (const std::string& request : p.mApp.mFileRequests)
        EXPECT_EQ(request.find("escape\\"), std::string::npos) << request;
    // Spark appears once because the second command is dropped before a lookup. The listener is
    // still asked about the name that climbs out of the folder.
    EXPECT_EQ(p.mListener.mEffectRequests,
              (std::vector<std::string>{"spark", "mine", "..\\escape", "nothing"}));

    // The effects live on while the animation has stopped.
    EXPECT_TRUE(p.mAnim.IsActive());
    // Clearing the flag by hand ends play but keeps the effects, which Rewind would drop.
    p.mAnim.mPlaying = false;
    p.Step();
    EXPECT_TRUE(p.mAnim.IsActive());
}

TEST(QuilAnimPlaybackTest, EffectSeedsFollowTheAnimationsGenerator)
{
    QamSprite main = MarkedSprite(1, 30.0f);
    // Without "once" the same name attaches a second effect.
    main.mFrames[0].mCommands = {{"addparticleeffect", "mine"}, {"addparticleeffect", "mine"}};
    Player p(FileWithMain(main));
    p.mListener.mSuppliedEffects = {"mine"};
    // Seeded before Play, because the commands of frame 0 attach the effects during that call.
    p.mAnim.mEffectRandomSeeded = true;
    p.mAnim.mEffectRandom.Seed(99);
    ASSERT_TRUE(p.mAnim.Play(0, true));
    MersenneTwister expected;
    expected.Seed(99);
    MersenneTwister first;
    // An effect is seeded with the next number from the animation's generator, so the order of
    // attachment decides which state it gets.
    first.Seed(expected.Next());
    MersenneTwister second;
    second.Seed(expected.Next());
    ASSERT_EQ(p.Root().mEffects.size(), 2u);
    EXPECT_EQ(p.Root().mEffects[0].mEffect->mRandom.GetState(), first.GetState());
    EXPECT_EQ(p.Root().mEffects[1].mEffect->mRandom.GetState(), second.GetState());
}

TEST(QuilAnimPlaybackTest, EffectsOfSpritesLeavingTheFrameArePruned)
{
    QamFile file = FileWithChild(30.0f, 1.0f, 1);
    file.mSprites[0].mFrames[0].mCommands = {{"addparticleeffect", "mine"}};
    QamSprite& main = file.mMainSprite;
    main.mFps = 100.0f;
    main.mFrames.push_back(QamFrame());
    main.mFrames[1].mRemoves = {1};
    main.mFrames[0].mCommands = {{"addparticleeffect", "mine"}};
    Player p(file);
    p.mListener.mSuppliedEffects = {"mine"};
    ASSERT_TRUE(p.mAnim.Play(0, true));
    // Play already runs the commands in the child's frame 0, so its effect exists before the first
    // update.
    EXPECT_EQ(p.Child(1).mEffects.size(), 1u);
    p.Step();
    EXPECT_EQ(p.Root().GetFrameIndex(), 1);
    // Frame 1 removes object 1 and the child's effects go with it, though its instance can still
    // be read. The main sprite's own effect stays.
    EXPECT_TRUE(p.Child(1).mEffects.empty());
    EXPECT_EQ(p.Root().mEffects.size(), 1u);
}

TEST(QuilAnimPlaybackTest, ChildRestartsWhenItReappears)
{
    QamFile file = FileWithChild(30.0f, 1.0f);
    QamSprite& main = file.mMainSprite;
    main.mFps = 100.0f;
    const QamFrame shown = main.mFrames[0];
    QamFrame hidden;
    hidden.mRemoves = {1};
    // An empty frame changes nothing, so the child stays on show in frames 1 and 2. At 100 frames
    // a second one update is one main frame.
    main.mFrames = {shown, QamFrame(), QamFrame(), hidden, shown};
    Player p(file);
    ASSERT_TRUE(p.mAnim.Play(0, true));
    // First seen after the play: starts at 0; then it keeps playing.
    p.Step();
    EXPECT_FLOAT_EQ(p.Child(1).mFramePos, 0.0f);
    p.Step();
    EXPECT_NEAR(p.Child(1).mFramePos, 0.3f, 1e-5);
    // Absent from frame 3, shown again in frame 4: back to its frame 0.
    p.Step(2);
    // Two updates pass the hidden frame 3 and land on frame 4; without a restart the child would
    // not be back at 0.
    EXPECT_EQ(p.Root().GetFrameIndex(), 4);
    EXPECT_FLOAT_EQ(p.Child(1).mFramePos, 0.0f);
}

TEST(QuilAnimPlaybackTest, PlayByFrameAndLabel)
{
    QamSprite main = MarkedSprite(4, 30.0f);
    main.mFrames[2].mHasLabel = true;
    main.mFrames[2].mLabel = "Jump";
    Player p(FileWithMain(main));
    // Four frames make 0 to 3 the valid range, and a refused call does not start the animation.
    EXPECT_FALSE(p.mAnim.Play(4, true));
    EXPECT_FALSE(p.mAnim.Play(-1, true));
    EXPECT_FALSE(p.mAnim.mPlaying);
    EXPECT_FALSE(p.mAnim.Play("nowhere", true));
    EXPECT_TRUE(p.mAnim.Play("jump", true));
    // Labels match whatever their case, and the current label keeps the caller's spelling instead
    // of the file's "Jump".
    EXPECT_EQ(p.mAnim.mCurrentLabel, "jump");
    EXPECT_EQ(p.Root().GetFrameIndex(), 2);
    p.mListener.mCommands.clear();
    // The current frame again, without reset, runs its commands again.
    EXPECT_TRUE(p.mAnim.Play(2, false));
    EXPECT_EQ(p.mListener.mCommands, std::vector<std::string>{"mark:2"});
    int start = 0, end = 0;
    QuilAnim::FindLabelSpan(p.mAnim.mDefinition->mRootSprite.get(), "JUMP", start, end);
    EXPECT_EQ(start, 2);
    // With no later label the span runs up to and including the last frame, 3.
    EXPECT_EQ(end, 3);

    // Without a main sprite a label picks a sprite by name, else the first one.
    QamFile file;
    file.mHasMainSprite = false;
    QamSprite first = MarkedSprite(3, 30.0f);
    first.mName = "first";
    QamSprite second = MarkedSprite(3, 30.0f);
    second.mName = "Second";
    second.mLoopStart = 1;
    file.mSprites = {first, second};
    Player q(file);
    ASSERT_TRUE(q.mAnim.Play("SECOND", true));
    EXPECT_EQ(q.Root().mSprite, &q.mAnim.mDefinition->mSprites[1]);
    // A sprite picked by name begins at its loop start, here 1.
    EXPECT_EQ(q.Root().GetFrameIndex(), 1);
    ASSERT_TRUE(q.mAnim.Play("unknown", true));
    EXPECT_EQ(q.Root().mSprite, &q.mAnim.mDefinition->mSprites[0]);
}

TEST(QuilAnimPlaybackTest, BlendToHoldsTheTargetAndFadesThePose)
{
    QamSprite main;
    main.mName = "main";
    // Frames move only by play and blend here.
    main.mFps = 0.0f;
    QamFrame a = AddImageFrame(0, 0, 0.0f, 0.0f);
    a.mAdds[0].mHasName = true;
    a.mAdds[0].mName = "hero";
    a.mHasLabel = true;
    a.mLabel = "a";
    QamFrame b;
    QamMove move;
    move.mX = 100.0f;
    b.mMoves = {move};
    b.mHasLabel = true;
    b.mLabel = "b";
    b.mCommands = {{"mark", "b"}};
    main.mFrames = {a, b};
    Player p(FileWithMain(main));
    ASSERT_TRUE(p.mAnim.Play("a", true));
    p.Step();
    p.mListener.mCommands.clear();
    EXPECT_FALSE(p.mAnim.BlendTo("nowhere", 30, 20));
    // The pose fades over 30 updates, and the target frame is held for the first 20 of them.
    ASSERT_TRUE(p.mAnim.BlendTo("b", 30, 20));
    EXPECT_TRUE(p.Root().mObjectInstances[0].mBlending);
    for (int i = 1; i <= 20; ++i) {
        p.Step();
        // The command of frame b waits for the end of the hold: it runs on update 20 and not when
        // BlendTo is called.
        EXPECT_EQ(p.mListener.mCommands.size(), i == 20 ? 1u : 0u) << i;
    }
    QATransform pose;
    Color color;
    p.mAnim.ComputeObjectPose(p.mAnim.mRootInstance, 0, false, pose, color);
    // The fade goes on during the hold, so 20 of 30 updates cover two thirds of the way from 0 to
    // 100, about 66.7.
    EXPECT_NEAR(pose.mMatrix.m[0][2], 100.0f * 20.0f / 30.0f, 1e-3);
    p.Step(10);
    p.mAnim.ComputeObjectPose(p.mAnim.mRootInstance, 0, false, pose, color);
    EXPECT_FLOAT_EQ(pose.mMatrix.m[0][2], 100.0f);
}

TEST(QuilAnimPlaybackTest, BlendedColourMixesPerChannel)
{
    Player p(FileWithMain(StillSprite(0, 0)));
    ASSERT_TRUE(p.mAnim.Play(0, true));
    QAObjectInst& object = p.Root().mObjectInstances[0];
    // The blend is set up by hand at half way, 5 of 10. Red falling from 255 and blue rising to
    // 255 both come to 127.5, which rounds to 128.
    object.mBlending = true;
    object.mBlendFromColor = Color(255, 0, 0, 255);
    p.mAnim.mBlendLength = 10.0f;
    p.mAnim.mBlendElapsed = 5.0f;
    // The cast lets the test change the placement inside the loaded definition, which supplies the
    // colour being blended to.
    const_cast<QAObjectPos&>(p.mAnim.mDefinition->mRootSprite->mFrames[0].mPlacements[0]).mColor =
        Color(0, 0, 255, 255);
    QATransform pose;
    Color color;
    p.mAnim.ComputeObjectPose(p.mAnim.mRootInstance, 0, false, pose, color);
    EXPECT_EQ(color, Color(128, 0, 128, 255));
}

TEST(QuilAnimPlaybackTest, InterpolatesBetweenFramesAndDetectsJumps)
{
    QamSprite main;
    main.mName = "main";
    main.mFps = 30.0f;
    // Small moves of 2 surround one jump of 100 between frames 1 and 2.
    const float xs[] = {0, 2, 102, 104, 106};
    for (float x : xs) {
        QamFrame frame;
        QamMove move;
        move.mX = x;
        frame.mMoves = {move};
        main.mFrames.push_back(frame);
    }
    // The object has to be added before later frames can move it, so the bare move that the loop
    // made for frame 0 is replaced.
    main.mFrames[0] = AddImageFrame(0, 0, 0, 0);
    Player p(FileWithMain(main));
    ASSERT_TRUE(p.mAnim.Play(0, true));
    QATransform pose;
    Color color;
    struct Case {
        float mPos;
        float mX;
    };
    // Small moves are interpolated: 0.5 gives 1 and 2.5 gives 103. Across the jump no place in
    // between appears; 1.4 stays at frame 1's 2 and 1.6 takes frame 2's 102.
    for (const Case& c : {Case{0.5f, 1.0f}, Case{1.4f, 2.0f}, Case{1.6f, 102.0f}, Case{2.5f, 103.0f}}) {
        p.Root().mFramePos = c.mPos;
        p.mAnim.ComputeObjectPose(p.mAnim.mRootInstance, 0, false, pose, color);
        EXPECT_NEAR(pose.mMatrix.m[0][2], c.mX, 1e-4) << c.mPos;
    }
    // The position is still 2.5 from the last case; with true passed, the fraction is ignored and
    // frame 2's own place comes back.
    p.mAnim.ComputeObjectPose(p.mAnim.mRootInstance, 0, true, pose, color);
    EXPECT_FLOAT_EQ(pose.mMatrix.m[0][2], 102.0f);
}

TEST(QuilAnimPlaybackTest, PausedAnimationsNeitherAdvanceNorUpdateEffects)
{
    QamSprite main = MarkedSprite(3, 30.0f);
    main.mFrames[0].mCommands = {{"addparticleeffect", "mine"}};
    Player p(FileWithMain(main));
    p.mListener.mSuppliedEffects = {"mine"};
    ASSERT_TRUE(p.mAnim.Play(0, true));
    p.mAnim.mPaused = true;
    const float frame = p.Root().mEffects[0].mEffect->mFrame;
    p.Step(5);
    EXPECT_FLOAT_EQ(p.Root().mFramePos, 0.0f);
    EXPECT_FLOAT_EQ(p.Root().mEffects[0].mEffect->mFrame, frame);
    // Unlike pausing, Rewind ends play and drops the attached effects.
    p.mAnim.Rewind();
    EXPECT_FALSE(p.mAnim.mPlaying);
    EXPECT_TRUE(p.Root().mEffects.empty());
}

} // namespace
} // namespace Gliv
