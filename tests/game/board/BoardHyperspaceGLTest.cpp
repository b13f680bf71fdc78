// The 3D level transition flown over a dealt board through OpenGL on the
// built 600-line data: the models, the recorded flights and the effects are
// the game's own, and frames mid-flight are read back. GLIV_HYPERSPACE_PNG=<prefix>
// also writes each frame looked at as <prefix><frame>.png.

#include "foundation/StringUtils.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/OrvoApp.h"
#include "game/GameGLScene.h"
#include "game/MeshGraphicsDriver.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/effects/HyperspaceUltra.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Mesh.h"
#include "graphics/RenderEffectDefinition.h"
#include "graphics/opengl/GLStats.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"
#include "tools/effects/EffectCompiler.h"

#include "game/effects/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// The flight that may be told to draw as if the tube covered nothing of the
// board: the board whole, the tube over it.
class PlainOrderFlight : public HyperspaceUltra {
public:
    using HyperspaceUltra::HyperspaceUltra;
    bool DrawOccluder(Graphics* g) override { return !mPlain && HyperspaceUltra::DrawOccluder(g); }
    bool mPlain = false;
};

class BoardHyperspaceGLTest : public Testing::GLSceneSuite<800, 800> {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

protected:
    BoardHyperspaceGLTest() : GLSceneSuite(std::make_unique<Testing::MeshGraphicsDriver>()) {}

    void SetUp() override
    {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 600});
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = std::make_unique<Board>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->mRand.Seed(5);
        mBoard->Reset();
        mBoard->mParams["Title"] = L"Classic";
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mBoard->IsBoardStill(); ++tick)
            mBoard->DoUpdate();
        ASSERT_TRUE(mBoard->IsBoardStill());
    }

    void PrepareDevice() override
    {
        mDevice->mHasFragmentShader = true;
        mDevice->mHasVertexShader = true;
    }

    void PrepareDriver() override
    {
        ASSERT_TRUE(mApp.LoadHyperspaceMeshes());
        ASSERT_TRUE(mApp.LoadHyperspaceAnims());
    }

    void TearDown() override
    {
        mBoard.reset();
        if (mDevice)
            mApp.DeleteMeshes();
        TearDownScene();
    }

    // The board hands the transition its picture and owns it from then on.
    HyperspaceUltra* StartFlight(int slot)
    {
        // The tube's warp lines are picked by the global generator, which the
        // board's effects draw from while it settles.
        SeedRandom(1);
        auto* flight = new HyperspaceUltra(mBoard.get(), mApp.mHyperspaceAnims[slot]);
        flight->Resize(-160 * 600 / 1200, 0, 1920 * 600 / 1200, 600);
        mBoard->mHyperspace = flight;
        return flight;
    }

    // The board, then the transition in front of it, as the screen has them;
    // written, when given, counts the pixels they write.
    std::vector<std::uint32_t> Render(HyperspaceUltra* flight, uint64_t* written = nullptr)
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        mDevice->Flush(1);
        GLSampleCounter samples;
        if (written != nullptr)
            samples.Begin();
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        mBoard->DrawAll(&flags, &g);
        g.PushState();
        g.Translate(flight->mX, flight->mY);
        flight->Draw(&g);
        g.PopState();
        mDevice->Flush(2);
        if (written != nullptr)
            *written = samples.End();
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        std::vector<std::uint32_t> pixels(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
        if (const char* prefix = std::getenv("GLIV_HYPERSPACE_PNG"))
            Testing::WritePicturePng(pixels, kWidth, kHeight,
                                     prefix + std::to_string(flight->mPhase) + "_" + std::to_string(flight->GetFrame()) +
                                         ".png");
        return pixels;
    }

    struct MidFlightFrames {
        bool mInFlight = false;
        uint64_t mWritten = 0;
        uint64_t mPlainWritten = 0;
        int mDiffering = 0;
    };

    // Flight 0 at frame 150, drawn as the game draws it and then with the
    // board drawn whole under the transition: the pixels each writes and how
    // many of the two pictures differ.
    MidFlightFrames RenderMidFlight()
    {
        SeedRandom(1);
        auto* flight = new PlainOrderFlight(mBoard.get(), mApp.mHyperspaceAnims[0]);
        flight->Resize(-160 * 600 / 1200, 0, 1920 * 600 / 1200, 600);
        mBoard->mHyperspace = flight;
        UpdateUntilFrame(flight, 150);
        MidFlightFrames frames;
        frames.mInFlight = flight->mPhase == HyperspaceUltra::Phase_Flight;
        if (!frames.mInFlight)
            return frames;
        // The first frame the device draws here stands apart, whatever the
        // order: the pictures compared come after it.
        Render(flight);
        const std::vector<std::uint32_t> shown = Render(flight, &frames.mWritten);
        flight->mPlain = true;
        const std::vector<std::uint32_t> plain = Render(flight, &frames.mPlainWritten);
        for (size_t i = 0; i < shown.size(); ++i)
            frames.mDiffering += shown[i] != plain[i] ? 1 : 0;
        return frames;
    }

    // The transition alone, its tube drawn first as over the board, over a
    // screen of one colour.
    std::vector<std::uint32_t> RenderTransitionOver(HyperspaceUltra* flight, const Color& under,
                                                    bool* hidesBoard = nullptr)
    {
        Graphics g(mTarget.get());
        g.SetColor(under);
        g.FillRect(0, 0, kWidth, kHeight);
        g.PushState();
        g.Translate(flight->mX, flight->mY);
        flight->DrawOccluder(&g);
        if (hidesBoard != nullptr)
            *hidesBoard = flight->HidesBoard();
        flight->Draw(&g);
        g.PopState();
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        return std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    }

    static void UpdateUntilFrame(HyperspaceUltra* flight, int frame)
    {
        for (int i = 0; i < 2000 && (flight->mPhase < HyperspaceUltra::Phase_TubeEntry || flight->GetFrame() < frame);
             ++i)
            flight->Update();
    }

    static double Brightness(const std::vector<std::uint32_t>& pixels)
    {
        double sum = 0;
        for (const std::uint32_t pixel : pixels)
            sum += ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3.0;
        return sum / static_cast<double>(pixels.size());
    }

    std::unique_ptr<Board> mBoard;
    HyperspaceAnimData* mMissing = nullptr;
};

TEST_F(BoardHyperspaceGLTest, OnlyADeviceWithPixelShadersAndAllTheFlightsFliesIn3D)
{
    EXPECT_TRUE(HyperspaceUltra::CanRun(mBoard.get()));
    mDevice->mHasFragmentShader = false;
    EXPECT_FALSE(HyperspaceUltra::CanRun(mBoard.get()));
    mDevice->mHasFragmentShader = true;
    // A flight that failed to load leaves the 2D transition.
    std::swap(mApp.mHyperspaceAnims[2], mMissing);
    EXPECT_FALSE(HyperspaceUltra::CanRun(mBoard.get()));
    std::swap(mApp.mHyperspaceAnims[2], mMissing);
}

TEST_F(BoardHyperspaceGLTest, MidFlightTheGemsFlyInDepthDownTheTube)
{
    HyperspaceUltra* flight = StartFlight(0);
    UpdateUntilFrame(flight, 150);
    ASSERT_EQ(flight->mPhase, HyperspaceUltra::Phase_Flight);
    const std::vector<std::uint32_t> frame = Render(flight);
    // The tube fills the screen: nothing is left black.
    EXPECT_GT(Brightness(frame), 20.0);
    EXPECT_TRUE(
        Testing::MatchesGoldenPicture(Testing::ShrinkPicture(frame, kWidth, kHeight, 4), kWidth / 4, kHeight / 4, "board/hyperspace_flight_150.png"));
}

// Mid-flight the tube's opaque walls cover most of the board: the board is
// laid only where they leave it seen, so the frame fills at least a third of
// a screen less, and the picture is the very one of the board drawn whole
// with the tube over it.
TEST_F(BoardHyperspaceGLTest, MidFlightTheBoardIsLaidOnlyWhereTheTubeLeavesItSeen)
{
    const MidFlightFrames frames = RenderMidFlight();
    ASSERT_TRUE(frames.mInFlight);
    EXPECT_LT(static_cast<double>(frames.mWritten),
              static_cast<double>(frames.mPlainWritten) - kWidth * kHeight / 3.0);
    EXPECT_EQ(frames.mDiffering, 0);
}

// Down the tube the transition alone covers every pixel: drawn over magenta
// and over black it gives the same picture. Every recorded flight is flown
// through its flight phase, the camera inside the tube and out past its end;
// the board is left out only where the frames agree.
TEST_F(BoardHyperspaceGLTest, DownTheTubeTheTransitionCoversTheWholeScreen)
{
    constexpr int kFlights = 5;
    constexpr int kFrameStep = 12;
    for (int slot = 0; slot < kFlights; ++slot) {
        HyperspaceUltra* flight = StartFlight(slot);
        for (int i = 0; i < 3000 && flight->mPhase < HyperspaceUltra::Phase_Flight; ++i)
            flight->Update();
        // The device's first picture of the tube stands apart.
        RenderTransitionOver(flight, Color(0, 0, 0, 255));
        int inside = 0;
        int outside = 0;
        while (flight->mPhase == HyperspaceUltra::Phase_Flight) {
            bool hides = false;
            const std::vector<std::uint32_t> overMagenta =
                RenderTransitionOver(flight, Color(255, 0, 255, 255), &hides);
            const std::vector<std::uint32_t> overBlack = RenderTransitionOver(flight, Color(0, 0, 0, 255));
            int differing = 0;
            for (size_t i = 0; i < overMagenta.size(); ++i)
                differing += overMagenta[i] != overBlack[i] ? 1 : 0;
            if (hides) {
                ++inside;
                EXPECT_EQ(differing, 0) << "flight " << slot << " frame " << flight->GetFrame();
            } else {
                ++outside;
            }
            for (int step = 0; step < kFrameStep && flight->mPhase == HyperspaceUltra::Phase_Flight; ++step)
                flight->Update();
        }
        // Most of the flight is down the tube; its end leaves it.
        EXPECT_GT(inside, 2 * outside) << "flight " << slot;
        EXPECT_GT(outside, 0) << "flight " << slot;
        mBoard->mHyperspace = nullptr;
        delete flight;
    }
}

// Down the tube the board is not drawn at all; the frame is the very one of
// the board drawn whole with the transition over it, less at least the
// board's checkerboard in pixels written.
TEST_F(BoardHyperspaceGLTest, DownTheTubeTheBoardIsNotDrawn)
{
    const MidFlightFrames frames = RenderMidFlight();
    ASSERT_TRUE(frames.mInFlight);
    // The checkerboard alone is 8 by 8 cells of 50 pixels at this art.
    constexpr double kCheckerboardPixels = 400.0 * 400.0;
    EXPECT_LT(static_cast<double>(frames.mWritten),
              static_cast<double>(frames.mPlainWritten) - kWidth * kHeight / 3.0 - kCheckerboardPixels);
    EXPECT_EQ(frames.mDiffering, 0);
}

// A gem effect with an outline pass of one colour and a gem pass of another:
// the outline is the gem grown by 4 to 9 per cent (by its distance), drawn
// first without writing depth, so the gem covers all of it but a rim of
// between (1.04^2 - 1) and (1.09^2 - 1) of the gem's own area, less where
// gems overlap.
TEST_F(BoardHyperspaceGLTest, AGemEffectsOutlinePassShowsAsARimAroundEachGem)
{
    RenderEffectDefinition* definition = GetRenderEffectById(EFFECT_GEM_3D);
    ASSERT_NE(definition, nullptr);
    const std::vector<unsigned char> shipped = definition->mData;
    const std::string shippedSource = definition->mSrcFileName;
    const std::string shippedFormat = definition->mDataFormat;
    EffectCompiler compiler;
    std::vector<unsigned char> blob;
    ASSERT_TRUE(compiler.Compile("technique Gem3D\n"
                                 "pass\npixel\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\nend\n"
                                 "pass\npixel\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\nend\n",
                                 blob))
        << compiler.GetError();
    definition->LoadFromData(static_cast<unsigned>(blob.size()), blob.data(), "", "quilfx");

    HyperspaceUltra* flight = StartFlight(0);
    UpdateUntilFrame(flight, 150);
    ASSERT_EQ(flight->mPhase, HyperspaceUltra::Phase_Flight);
    Render(flight);
    const std::vector<std::uint32_t> frame = Render(flight);
    definition->LoadFromData(static_cast<unsigned>(shipped.size()), shipped.data(), shippedSource.c_str(),
                             shippedFormat.c_str());
    // Drawn once more with the shipped effect, the context is handed on
    // with no program of the test's in use.
    Render(flight);

    int rim = 0;
    int gem = 0;
    for (const std::uint32_t pixel : frame) {
        rim += (pixel & 0xFFFFFF) == 0x00FF00 ? 1 : 0;
        gem += (pixel & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
    }
    ASSERT_GT(gem, 2000) << "the gems are drawn by their own pass";
    EXPECT_GT(rim, gem * 0.04) << rim << " rim pixels, " << gem << " gem pixels";
    EXPECT_LT(rim, gem * 0.2) << rim << " rim pixels, " << gem << " gem pixels";
}

TEST_F(BoardHyperspaceGLTest, GemsLiftOffTheBoardBeforeTheTube)
{
    HyperspaceUltra* flight = StartFlight(1);
    for (int i = 0; i < 400 && flight->mPhase != HyperspaceUltra::Phase_Tube; ++i)
        flight->Update();
    ASSERT_EQ(flight->mPhase, HyperspaceUltra::Phase_Tube);
    const std::vector<std::uint32_t> tube = Render(flight);
    UpdateUntilFrame(flight, 290);
    ASSERT_EQ(flight->mPhase, HyperspaceUltra::Phase_Landing);
    const std::vector<std::uint32_t> landing = Render(flight);
    // Different pictures in different phases: the tube's entry and the
    // landing over the next level's board.
    int differing = 0;
    for (size_t i = 0; i < tube.size(); ++i)
        differing += tube[i] != landing[i] ? 1 : 0;
    EXPECT_GT(differing, static_cast<int>(tube.size() / 4));
}

} // namespace
} // namespace Gliv
