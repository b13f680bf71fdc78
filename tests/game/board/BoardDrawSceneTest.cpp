// A dealt board drawn whole through OpenGL on the built 600-line data: the
// frame, the checkerboard, the gems, the HUD and the overlays, read back and
// held against a coarse golden picture; and the parts of the picture that
// follow the board's state (selection, pause, storm veil, bars, banners).
// GLIV_BOARD_DRAW_PNG=<file> also writes the frame as a PNG to look at.

#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/GameGLScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/codecs/ImageLib.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// The application on the built data at 600 lines, an OpenGL device drawing
// into an 800 x 600 target, and a board.
class BoardDrawScene : public Testing::GLSceneSuite<800, 800> {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    std::uint32_t Pixel(int x, int y) const { return mPixels[static_cast<size_t>(y * kWidth + x)]; }

protected:
    void SetUp() override
    {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 600});
        if (IsSkipped() || HasFatalFailure())
            return;
        mBoard = std::make_unique<Board>();
        mBoard->Resize(0, 0, kWidth, kHeight);
    }

    // The font colours the application gives at the end of its loading.
    void PrepareResources() override
    {
        for (const int fontId : {FONT_MULTIPLIER, FONT_DIALOG_BUTTONS, FONT_DIALOG_HEADER}) {
            if (auto* font = dynamic_cast<ImageFont*>(GetFontById(fontId))) {
                Utils::SetFontLayerColor(font, "Main", Color(255, 255, 255, 230));
                Utils::SetFontLayerColor(font, "Outline", Color(128, 0, 80, 255));
                Utils::SetFontLayerColor(font, "Glow", Color(255, 0, 160, 128));
            }
        }
    }

    void TearDown() override
    {
        mBoard.reset();
        TearDownScene();
    }

    // One frame of the board as the screen draws it: the board and its
    // children, then its overlay, on black.
    void RenderBoard()
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        mBoard->DrawAll(&flags, &g);
        mBoard->DrawOverlay(&g, 1);
        mDevice->Flush(2);
        ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        mPixels.assign(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    }

    void WritePng(const std::string& path)
    {
        ImageLib::Image image;
        image.mWidth = kWidth;
        image.mHeight = kHeight;
        image.mBits = new std::uint32_t[mPixels.size()];
        for (size_t i = 0; i < mPixels.size(); ++i)
            image.mBits[i] = mPixels[i] | 0xFF000000u;
        EXPECT_TRUE(ImageLib::WritePNGImage(path, &image, 72)) << path;
    }

    std::unique_ptr<Board> mBoard;
    std::vector<std::uint32_t> mPixels;
};

class BoardDrawSceneTest : public BoardDrawScene {
protected:
    // A new board dealt from a fixed seed and left to come to rest.
    void DealBoard(unsigned seed)
    {
        mBoard = std::make_unique<Board>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->mRand.Seed(seed);
        mBoard->Reset();
        mBoard->mParams["Title"] = L"Classic";
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mBoard->IsBoardStill(); ++tick)
            mBoard->DoUpdate();
        ASSERT_TRUE(mBoard->IsBoardStill());
        mBoard->CreateButtons();
    }

    // Mean brightness of a rectangle of a frame, 0..255.
    static double Brightness(const std::vector<std::uint32_t>& pixels, int x, int y, int width, int height)
    {
        double sum = 0;
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px) {
                const std::uint32_t pixel = pixels[static_cast<size_t>(py * kWidth + px)];
                sum += ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3.0;
            }
        return sum / (width * height);
    }

    // The board's cell (row, col) in pixels of the 600-line frame.
    static int CellX(int col) { return (523 + col * 128) / 2; }
    static int CellY(int row) { return (75 + row * 128) / 2; }
};

TEST_F(BoardDrawSceneTest, ADealtBoardMatchesItsGoldenPictureWithinTolerance)
{
    DealBoard(7);
    RenderBoard();
    if (const char* png = std::getenv("GLIV_BOARD_DRAW_PNG"))
        WritePng(png);

    EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(mPixels, kWidth, kHeight, 10), kWidth / 10,
                                              kHeight / 10, "board/dealt_board_seed7.png"));
}

// A backdrop that keeps the board's picture at one count of its changes, as
// the dialog backdrop does once it has fully risen over a still board.
class KeepingBackdrop : public IDialogBackdrop {
public:
    Widget* GetWidget() override { return nullptr; }
    void CreateBuffers() override {}
    void UpdateLevel(float*) override {}
    bool HidesBoard(const Widget* board, int changes) override { return board == mKept && changes == mKeptChanges; }
    void NoteBoardDrawn(const Widget* board, int changes) override
    {
        mDrawn = board;
        mDrawnChanges = changes;
    }
    bool HidesStill(const Widget*) override { return false; }

    const Widget* mKept = nullptr;
    int mKeptChanges = 0;
    const Widget* mDrawn = nullptr;
    int mDrawnChanges = -1;
};

TEST_F(BoardDrawSceneTest, ABoardHiddenUnderTheBackdropDrawsNothingUntilItChanges)
{
    DealBoard(7);
    KeepingBackdrop backdrop;
    mApp.mShownBackdrop = &backdrop;
    RenderBoard();
    ASSERT_EQ(backdrop.mDrawn, mBoard.get()) << "a board the backdrop keeps no picture of draws, and says so";
    const std::vector<std::uint32_t> drawn = mPixels;
    EXPECT_GT(Brightness(drawn, 0, 0, kWidth, kHeight), 10.0);

    // Kept as it is: the frame stays black, not even the overlay drawn.
    backdrop.mKept = mBoard.get();
    backdrop.mKeptChanges = backdrop.mDrawnChanges;
    backdrop.mDrawn = nullptr;
    RenderBoard();
    EXPECT_EQ(backdrop.mDrawn, nullptr);
    EXPECT_EQ(std::count(mPixels.begin(), mPixels.end(), mPixels[0]), static_cast<long>(mPixels.size()));
    EXPECT_LT(Brightness(mPixels, 0, 0, kWidth, kHeight), 1.0);

    // Anything the board asks a redraw for makes the kept picture old: the
    // board draws again, the same picture, at its new count.
    mBoard->MarkDirty();
    RenderBoard();
    EXPECT_EQ(backdrop.mDrawn, mBoard.get());
    EXPECT_NE(backdrop.mDrawnChanges, backdrop.mKeptChanges);
    EXPECT_EQ(mPixels, drawn);
    mApp.mShownBackdrop = nullptr;
}

TEST_F(BoardDrawSceneTest, EveryCellShowsItsGemInTheGemsColour)
{
    DealBoard(7);
    RenderBoard();
    // The middle of each cell holds the body of its gem: the channel that
    // leads a gem's colour leads there too.
    struct Lead {
        int color;
        int channelShift;
    };
    const Lead leads[] = {{0, 16}, {2, 8}, {6, 0}};
    int checked = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mBoard->GetPieceAt(row, col);
            ASSERT_NE(piece, nullptr);
            for (const Lead& lead : leads) {
                if (piece->mColor != lead.color)
                    continue;
                const std::uint32_t pixel = Pixel(CellX(col) + 32, CellY(row) + 40);
                const int leadValue = static_cast<int>(pixel >> lead.channelShift & 0xFF);
                for (int shift : {0, 8, 16})
                    if (shift != lead.channelShift) {
                        EXPECT_GT(leadValue, static_cast<int>(pixel >> shift & 0xFF))
                            << "gem colour " << lead.color << " at " << row << "," << col << std::hex << " " << pixel;
                    }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 10);
}

// Hue in degrees and saturation (0..1) of a colour.
struct HueSat {
    double hue;
    double sat;
};

HueSat HueSatOf(double r, double g, double b)
{
    const double top = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double span = top - low;
    if (span <= 0)
        return {0, 0};
    double hue = 0;
    if (top == r)
        hue = std::fmod((g - b) / span + 6, 6);
    else if (top == g)
        hue = (b - r) / span + 2;
    else
        hue = (r - g) / span + 4;
    return {hue * 60, span / top};
}

TEST_F(BoardDrawSceneTest, AFlameGemsGlowKeepsTheGemsHue)
{
    DealBoard(7);
    // Each cell's gem as its mean colour over the cell's middle.
    auto cellColours = [this] {
        std::vector<HueSat> colours;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                double sum[3] = {0, 0, 0};
                for (int y = CellY(row) + 12; y < CellY(row) + 52; ++y)
                    for (int x = CellX(col) + 12; x < CellX(col) + 52; ++x)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += Pixel(x, y) >> (16 - 8 * c) & 0xFF;
                colours.push_back(HueSatOf(sum[0], sum[1], sum[2]));
            }
        return colours;
    };
    RenderBoard();
    const std::vector<HueSat> plain = cellColours();
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            mBoard->GetPieceAt(row, col)->SetFlag(PIECEFLAG_FLAME, true);
    // The glow pulses; several moments catch each gem near its brightest.
    int checked = 0;
    for (int tick : {0, 10, 20, 30}) {
        mBoard->mTickCount = tick;
        RenderBoard();
        const std::vector<HueSat> flaming = cellColours();
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                const Piece* piece = mBoard->GetPieceAt(row, col);
                // The white gem has no hue to keep.
                if (piece->mColor == 1)
                    continue;
                const HueSat& before = plain[static_cast<size_t>(row * kBoardCols + col)];
                const HueSat& after = flaming[static_cast<size_t>(row * kBoardCols + col)];
                const double turn = std::abs(after.hue - before.hue);
                EXPECT_LT(std::min(turn, 360 - turn), 4) << "gem colour " << piece->mColor << " at " << row << ","
                                                        << col << " tick " << tick;
                EXPECT_GT(after.sat, 0.9 * before.sat) << "gem colour " << piece->mColor << " at " << row << ","
                                                       << col << " tick " << tick << " washed out";
                ++checked;
            }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(BoardDrawSceneTest, AFlameGemInItsFireKeepsItsColour)
{
    // The fire's sparks, puffs and lights run as they do in play: a flame gem
    // of each colour burns for a while on a still board. Over the frames the
    // middle of the gem keeps the hue and most of the colour of the plain
    // gem (a spark crossing it may turn one frame), and what the fire adds
    // around it is fire-coloured, not a white cloud.
    auto middle = [this](int row, int col) {
        double sum[3] = {0, 0, 0};
        for (int y = CellY(row) + 22; y < CellY(row) + 42; ++y)
            for (int x = CellX(col) + 22; x < CellX(col) + 42; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += Pixel(x, y) >> (16 - 8 * c) & 0xFF;
        return HueSatOf(sum[0], sum[1], sum[2]);
    };
    constexpr int kFrames = 6;
    for (int colour = 0; colour < kGemColorCount; ++colour) {
        if (colour == 1)
            continue;
        SCOPED_TRACE(colour);
        DealBoard(7);
        // The gem of the colour nearest the board's middle.
        int row = -1, col = -1;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (mBoard->GetPieceAt(r, c)->mColor == colour &&
                    (row < 0 || std::abs(r - 3.5) + std::abs(c - 3.5) < std::abs(row - 3.5) + std::abs(col - 3.5))) {
                    row = r;
                    col = c;
                }
        ASSERT_GE(row, 0);
        RenderBoard();
        const HueSat plain = middle(row, col);
        const std::vector<std::uint32_t> plainPixels = mPixels;
        mBoard->GetPieceAt(row, col)->SetFlag(PIECEFLAG_FLAME, true);
        std::vector<double> turns, saturations;
        double added[3] = {0, 0, 0};
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int tick = 0; tick < 40; ++tick) {
                mBoard->DoUpdate();
                mBoard->mPostFXManager->Update();
            }
            RenderBoard();
            if (const char* folder = std::getenv("GLIV_FLAME_PNG_DIR"))
                WritePng(std::string(folder) + "/flame-" + std::to_string(colour) + "-" + std::to_string(frame) +
                         ".png");
            const HueSat burning = middle(row, col);
            const double turn = std::abs(burning.hue - plain.hue);
            turns.push_back(std::min(turn, 360 - turn));
            saturations.push_back(burning.sat);
            // The light the fire adds over the cell and a little around it.
            for (int y = CellY(row) - 8; y < CellY(row) + 72; ++y)
                for (int x = CellX(col) - 8; x < CellX(col) + 72; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const int shift = 16 - 8 * c;
                        const int now = static_cast<int>(Pixel(x, y) >> shift & 0xFF);
                        const int before = static_cast<int>(plainPixels[static_cast<size_t>(y * kWidth + x)] >>
                                                            shift & 0xFF);
                        added[c] += std::max(0, now - before);
                    }
        }
        std::sort(turns.begin(), turns.end());
        std::sort(saturations.begin(), saturations.end());
        EXPECT_LT(turns[kFrames / 2], 12) << "the gem's hue turns";
        EXPECT_GT(saturations[kFrames / 2], 0.8 * plain.sat) << "the gem is washed out";
        const HueSat fire = HueSatOf(added[0], added[1], added[2]);
        EXPECT_GT(fire.sat, 0.5) << "the fire is a pale cloud: " << added[0] << " " << added[1] << " " << added[2];
    }
}

TEST_F(BoardDrawSceneTest, TheCountsOfAMoveWaitUnderADialog)
{
    DealBoard(7);
    RenderBoard();
    const std::vector<std::uint32_t> plain = mPixels;
    mBoard->mGemsPopupCount = 11;
    mBoard->mCascadesPopupCount = 3;
    for (CurvedVal* curves : {mBoard->mGemsPopupCurves, mBoard->mCascadesPopupCurves})
        for (int i = 0; i < 2; ++i)
            curves[i].SetConstant(1.0);
    // The counts' band across the board's middle, in pixels of the frame.
    const int left = CellX(0);
    const int top = (75 + 300) / 2;
    const int width = CellX(kBoardCols) - left;
    const int height = (640 - 300 + 80) / 2;
    auto changed = [&] {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                count += Pixel(x, y) != plain[static_cast<size_t>(y * kWidth + x)];
        return count;
    };
    RenderBoard();
    EXPECT_GT(changed(), 500) << "the counts show on a board with nothing over it";

    mApp.DoDialog(kDialogMessageBox, true, L"SAVED DATA", L"A message.", L"OK", Dialog::ButtonMode_Footer);
    ASSERT_GT(mApp.GetDialogCount(), 0);
    RenderBoard();
    EXPECT_EQ(changed(), 0) << "the counts show through a dialog";
    mApp.KillDialog(kDialogMessageBox);
    mApp.ProcessSafeDeleteWidgets();
}

TEST_F(BoardDrawSceneTest, StateOfPlayShowsOnTheBoard)
{
    enum Look { Darker, Brighter, Changed };
    struct Case {
        const char* what;
        void (*change)(Board&);
        // The rectangle that must change, in pixels, and how.
        int x, y, width, height;
        Look look;
    };
    const Case cases[] = {
        {"a selected gem wears the cursor",
         [](Board& b) {
             Piece* piece = b.GetPieceAt(3, 3);
             piece->mSelected = true;
             piece->mSelectorAlpha.SetConstant(1);
         },
         CellX(3) - 2, CellY(3) - 2, 6, 64, Brighter},
        {"the keyboard cursor marks its cell",
         [](Board& b) {
             b.mKeyCursorRow = 5;
             b.mKeyCursorCol = 6;
         },
         CellX(6) - 2, CellY(5) - 2, 6, 64, Brighter},
        {"the pause veil hides the gems", [](Board& b) { b.mPauseFade = 1; }, CellX(0), CellY(0), 512, 512, Darker},
        {"the paused board says so", [](Board& b) { b.mPauseTextAlpha = 1; }, CellX(3), CellY(3) + 40, 128, 48,
         Changed},
        {"the storm veil darkens the screen", [](Board& b) { b.mDarkness = 1; }, 0, 0, 800, 600, Darker},
        {"the level bar fills from the left", [](Board& b) { b.mLevelBarPct = 0.5f; }, 280, 566, 200, 12, Brighter},
        {"a banner dims the board", [](Board& b) { new Announcement(&b, L"LEVEL 2"); }, CellX(0), CellY(0), 64, 64,
         Darker},
        {"a flame gem glows around it", [](Board& b) { b.GetPieceAt(2, 2)->SetFlag(PIECEFLAG_FLAME); }, CellX(2),
         CellY(2), 64, 64, Brighter},
        {"a hypercube takes the gem's place", [](Board& b) { b.GetPieceAt(4, 5)->SetFlag(PIECEFLAG_HYPERCUBE); },
         CellX(5) + 8, CellY(4) + 8, 48, 48, Changed},
        {"the hint arrow points at the gem to move",
         [](Board& b) {
             Piece* piece = b.GetPieceAt(6, 1);
             piece->mHintArrow.SetConstant(1);
         },
         CellX(1) + 24, CellY(6) - 28, 16, 24, Changed},
        {"the multiplier sits beside the score",
         [](Board& b) {
             b.mPointMultiplier = 3;
             b.mCascadeColor = Color(255, 255, 255);
         },
         165, 215, 50, 40, Brighter},
    };
    DealBoard(7);
    RenderBoard();
    const std::vector<std::uint32_t> before(mPixels);
    const char* png = std::getenv("GLIV_BOARD_DRAW_PNG");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DealBoard(7);
        c.change(*mBoard);
        // A banner shows once its fade has run in.
        for (Announcement* banner : mBoard->mAnnouncements)
            for (int tick = 0; tick < 400 && banner->mAlphaCurve.GetOutValue() < 0.9; ++tick)
                ASSERT_TRUE(banner->Update());
        RenderBoard();
        if (png != nullptr)
            WritePng(std::string(png) + "." + std::to_string(index++) + ".png");
        const double was = Brightness(before, c.x, c.y, c.width, c.height);
        const double now = Brightness(mPixels, c.x, c.y, c.width, c.height);
        if (c.look == Darker) {
            EXPECT_LT(now, was - 5);
        } else if (c.look == Brighter) {
            EXPECT_GT(now, was + 5);
        } else {
            double change = 0;
            for (int y = c.y; y < c.y + c.height; ++y)
                for (int x = c.x; x < c.x + c.width; ++x)
                    for (int shift : {0, 8, 16})
                        change += std::abs(static_cast<int>(before[static_cast<size_t>(y * kWidth + x)] >> shift & 0xFF) -
                                           static_cast<int>(Pixel(x, y) >> shift & 0xFF));
            EXPECT_GT(change / (3.0 * c.width * c.height), 10.0);
        }
    }
}

TEST_F(BoardDrawSceneTest, TheBarRectanglesLieInTheLowerFrameAndFollowTheLayout)
{
    DealBoard(7);
    const TRect<int> level = mBoard->GetLevelBarRect();
    EXPECT_GT(level.mY, mBoard->GetBoardY() + kBoardSize);
    EXPECT_LE(level.mY + level.mHeight, 1200);
    EXPECT_GE(level.mX, mBoard->GetBoardX());
    EXPECT_LE(level.mX + level.mWidth, mBoard->GetBoardX() + kBoardSize);
    mBoard->mLayoutOffsetX = 40;
    mBoard->mLayoutOffsetY = -10;
    const TRect<int> moved = mBoard->GetCountdownBarRect();
    EXPECT_EQ(moved.mX, level.mX + 40);
    EXPECT_EQ(moved.mY, level.mY - 10);
}

} // namespace
} // namespace Gliv
