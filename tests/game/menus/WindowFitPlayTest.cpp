// The game started as a player starts it, on desktops smaller than, equal to
// and larger than its art, at every art height: the window stays on the
// desktop, the whole picture shows in it, scaled to fit with its shape kept
// and black bars where the shapes differ, and a click where PLAY is drawn
// opens the mode picker.
//
// Four squares of the test's own colours, drawn last of all at the corners
// of the virtual screen, are looked for in what the X server shows, where a
// fit worked out here from the window's size alone puts them. The click is an
// X input event at the place that same fit gives PLAY, so it takes the road
// of a player's click: the server, the host window, the view and the widget
// manager's mapping.

#include "game/ScriptedGameRun.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/TitleRunApp.h"
#include "game/menus/XScreenAccess.h"
#include "graphics/Graphics.h"
#include "platform/macos/GlivWindow.h"
#include "platform/macos/MacosxAppDriver.h"
#include "platform/sdl/HostWindow.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Updates (10 ms of game time each) the whole run may take once loading is
// over: how long the loading thread takes is the machine's, not the game's,
// and the test's time limit bounds it.
constexpr int kUpdateLimit = 9000;
// An update count no run reaches: loading has not finished yet.
constexpr int kNotYet = 1 << 30;
// Updates between drawing the squares and reading the server's picture, and
// between readings until the squares show; then the most updates the
// squares, and the picker after the click, are waited for. The game keeps
// its updates to the wall clock while it keeps up, and on a loaded machine
// the display server may take seconds to show a frame or hand on a click:
// the run ends as soon as either is there.
constexpr int kSettleUpdates = 30;
constexpr int kLookUpdates = 3000;
constexpr int kPickerUpdates = 3000;
// Side of a corner square in virtual-screen pixels.
constexpr int kSquare = 32;
constexpr int kTolerance = 48;

const Color kCornerColors[4] = {Color(255, 0, 255), Color(0, 255, 255), Color(255, 255, 0), Color(0, 255, 0)};

// Top left, top right, bottom left, bottom right of the virtual screen.
class CornerSquares : public Widget {
public:
    CornerSquares() {
        mAcceptsMouse = false;
        mDrawPriority = 1000;
    }

    void Draw(Graphics* g) override {
        const int right = mWidth - kSquare;
        const int bottom = mHeight - kSquare;
        const int x[4] = {0, right, 0, right};
        const int y[4] = {0, 0, bottom, bottom};
        for (int i = 0; i < 4; ++i) {
            g->SetColor(kCornerColors[i]);
            g->FillRect(x[i], y[i], kSquare, kSquare);
        }
    }
};

// The largest rectangle of the picture's shape within the window, centred.
struct Fit {
    double mScale = 0.0;
    double mX = 0.0;
    double mY = 0.0;

    Fit(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
        mScale = std::min(static_cast<double>(windowWidth) / pictureWidth,
                          static_cast<double>(windowHeight) / pictureHeight);
        mX = (windowWidth - pictureWidth * mScale) / 2.0;
        mY = (windowHeight - pictureHeight * mScale) / 2.0;
    }

    int ToWindowX(double x) const { return static_cast<int>(mX + x * mScale); }
    int ToWindowY(double y) const { return static_cast<int>(mY + y * mScale); }
};

struct Pixel {
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
};

bool Near(const Pixel& pixel, const Color& color) {
    return std::abs(pixel.mRed - color.mRed) <= kTolerance && std::abs(pixel.mGreen - color.mGreen) <= kTolerance &&
           std::abs(pixel.mBlue - color.mBlue) <= kTolerance;
}

// Where the middle of each corner square shows on the desktop, in a window
// at windowRect showing a picture of that size.
std::array<TPoint<int>, 4> CornerMiddles(const TRect<int>& window, int pictureWidth, int pictureHeight) {
    const Fit fit(window.mWidth, window.mHeight, pictureWidth, pictureHeight);
    const double middle = kSquare / 2.0;
    const double xs[4] = {middle, pictureWidth - middle, middle, pictureWidth - middle};
    const double ys[4] = {middle, middle, pictureHeight - middle, pictureHeight - middle};
    std::array<TPoint<int>, 4> at;
    for (int i = 0; i < 4; ++i)
        at[static_cast<size_t>(i)] = TPoint<int>(window.mX + fit.ToWindowX(xs[i]), window.mY + fit.ToWindowY(ys[i]));
    return at;
}

class FitApp : public Testing::TitleRunApp {
public:
    void OnLoaderFinished() override {
        TitleRunApp::OnLoaderFinished();
        mLoaderFinishedAt = mUpdates;
    }

    void UpdateFrames() override {
        OrvoApp::UpdateFrames();
        auto* menu = dynamic_cast<MainMenu*>(mMainMenu);
        if (++mUpdates - mLoaderFinishedAt > kUpdateLimit) {
            mFailure = "the run went over its update limit in step " + std::to_string(static_cast<int>(mStep));
            if (menu != nullptr)
                mFailure += ": ready " + std::to_string(menu->mReady) + ", intro " +
                            std::to_string(menu->mIntro.GetOutValue()) + ", title fading " +
                            std::to_string(menu->mTitleAlpha.IsRunning()) + ", orb growing " +
                            std::to_string(menu->mPlayOrb->mSize.IsRunning()) + ", loading " +
                            std::to_string(menu->mLoaderGroupPending);
            Shutdown();
            return;
        }
        if (menu == nullptr)
            return;
        switch (mStep) {
        case Step::WaitForMenu:
            if (menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
                !menu->mPlayOrb->mSize.IsRunning() && !menu->mLoaderGroupPending) {
                mSquares = new CornerSquares();
                mSquares->Resize(0, 0, mWidth, mHeight);
                mWidgetManager->AddWidget(mSquares);
                mStepStart = mUpdates;
                mStep = Step::Settle;
            }
            break;
        case Step::Settle:
            if (mUpdates - mStepStart < kSettleUpdates || (mUpdates - mStepStart) % kSettleUpdates != 0)
                break;
            Look();
            if (mFailure.empty() && !CornersShow() && mUpdates - mStepStart < kLookUpdates)
                break;
            if (mFailure.empty())
                ClickPlay(menu);
            mStepStart = mUpdates;
            mStep = mFailure.empty() ? Step::WaitForPicker : Step::Done;
            if (mStep == Step::Done)
                Shutdown();
            break;
        case Step::WaitForPicker:
            if (menu->mPlayMenu->IsShowing()) {
                mReachedPicker = true;
                mStep = Step::Done;
                Shutdown();
            } else if (mUpdates - mStepStart > kPickerUpdates) {
                mStep = Step::Done;
                Shutdown();
            }
            break;
        case Step::Done:
            break;
        }
    }

    // Reads what the server shows.
    void Look() {
        auto* driver = dynamic_cast<MacosxAppDriver*>(mAppDriver);
        if (driver == nullptr || !driver->mWindow) {
            mFailure = "no window";
            return;
        }
        mWindowRect = driver->mWindow->GetHostWindow()->GetContentRect();
        Testing::ScreenShot shot;
        if (!Testing::ReadScreen(&shot)) {
            mFailure = "the screen cannot be read";
            return;
        }
        mDesktopWidth = shot.mWidth;
        mDesktopHeight = shot.mHeight;
        mShot.clear();
        for (const std::uint32_t value : shot.mPixels)
            mShot.push_back(Pixel{static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                                  static_cast<int>(value & 0xFF)});
        mPictureWidth = mWidth;
        mPictureHeight = mHeight;
    }

    // The four squares show where the fit puts them.
    bool CornersShow() const {
        const std::array<TPoint<int>, 4> at = CornerMiddles(mWindowRect, mPictureWidth, mPictureHeight);
        for (size_t i = 0; i < at.size(); ++i) {
            if (at[i].mX < 0 || at[i].mY < 0 || at[i].mX >= mDesktopWidth || at[i].mY >= mDesktopHeight ||
                !Near(At(at[i].mX, at[i].mY), kCornerColors[i]))
                return false;
        }
        return true;
    }

    // Clicks PLAY where the fit puts it.
    void ClickPlay(MainMenu* menu) {
        const Fit fit(mWindowRect.mWidth, mWindowRect.mHeight, mWidth, mHeight);
        const TPoint<int> orb = menu->mPlayOrb->GetAbsPos();
        const int x = mWindowRect.mX + fit.ToWindowX(orb.mX + menu->mPlayOrb->mWidth / 2.0);
        const int y = mWindowRect.mY + fit.ToWindowY(orb.mY + menu->mPlayOrb->mHeight / 2.0);
        if (!Testing::ClickOnScreen(x, y))
            mFailure = "the display takes no clicks";
    }

    Pixel At(int x, int y) const {
        return mShot[static_cast<size_t>(y) * static_cast<size_t>(mDesktopWidth) + static_cast<size_t>(x)];
    }

    enum class Step { WaitForMenu, Settle, WaitForPicker, Done };

    Step mStep = Step::WaitForMenu;
    int mUpdates = 0;
    // Until loading is over, no update counts against the limit.
    int mLoaderFinishedAt = kNotYet;
    int mStepStart = 0;
    CornerSquares* mSquares = nullptr;
    std::string mFailure;
    TRect<int> mWindowRect;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    int mPictureWidth = 0;
    int mPictureHeight = 0;
    std::vector<Pixel> mShot;
    bool mReachedPicker = false;
};

std::string Describe(const Pixel& pixel) {
    return "(" + std::to_string(pixel.mRed) + ", " + std::to_string(pixel.mGreen) + ", " +
           std::to_string(pixel.mBlue) + ")";
}

struct FitCase {
    const char* mName;
    const char* mScreen;
    const char* mFlag;
};

class WindowFitPlayTest : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFitPlayTest, WholePictureShowsAndPlayOpensThePicker) {
    const FitCase& c = GetParam();
    Testing::ScriptedGameRun run(c.mScreen);
    if (!run.mDisplay.IsOwn())
        GTEST_SKIP() << "no display of the test's own size can be started";
    FitApp app;
    Testing::ScriptedGameRun::Play(app, {c.mFlag});
    if (app.mSquares != nullptr) {
        app.mWidgetManager->RemoveWidget(app.mSquares);
        delete app.mSquares;
        app.mSquares = nullptr;
    }

    ASSERT_EQ(app.mFailure, "");
    ASSERT_FALSE(app.mShot.empty());
    // The window is on the desktop, whole.
    const TRect<int>& window = app.mWindowRect;
    EXPECT_GE(window.mX, 0);
    EXPECT_GE(window.mY, 0);
    EXPECT_LE(window.mX + window.mWidth, app.mDesktopWidth);
    EXPECT_LE(window.mY + window.mHeight, app.mDesktopHeight);
    ASSERT_GT(window.mWidth, 0);
    ASSERT_GT(window.mHeight, 0);

    // Each corner square where the fit puts it, sampled at its middle.
    const std::array<TPoint<int>, 4> corners = CornerMiddles(window, app.mPictureWidth, app.mPictureHeight);
    for (size_t i = 0; i < corners.size(); ++i) {
        const int x = corners[i].mX;
        const int y = corners[i].mY;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < app.mDesktopWidth && y < app.mDesktopHeight) << "corner " << i;
        const Pixel seen = app.At(x, y);
        EXPECT_TRUE(Near(seen, kCornerColors[i])) << "corner " << i << " at " << x << ", " << y << " shows "
                                                   << Describe(seen);
    }
    const Fit fit(window.mWidth, window.mHeight, app.mPictureWidth, app.mPictureHeight);
    // Bars where the window's shape differs from the picture's.
    const int barX = static_cast<int>(fit.mX);
    const int barY = static_cast<int>(fit.mY);
    if (barX >= 2) {
        const Pixel left = app.At(window.mX + barX / 2, window.mY + window.mHeight / 2);
        const Pixel right = app.At(window.mX + window.mWidth - 1 - barX / 2, window.mY + window.mHeight / 2);
        EXPECT_TRUE(Near(left, Color(0, 0, 0)) && Near(right, Color(0, 0, 0)))
            << Describe(left) << " " << Describe(right);
    }
    if (barY >= 2) {
        const Pixel top = app.At(window.mX + window.mWidth / 2, window.mY + barY / 2);
        const Pixel bottom = app.At(window.mX + window.mWidth / 2, window.mY + window.mHeight - 1 - barY / 2);
        EXPECT_TRUE(Near(top, Color(0, 0, 0)) && Near(bottom, Color(0, 0, 0)))
            << Describe(top) << " " << Describe(bottom);
    }
    EXPECT_TRUE(app.mReachedPicker) << "the click where PLAY is drawn did not open the mode picker";
}

// Desktops smaller than, equal to and larger than the art; -wide takes the
// art the desktop chooses.
const FitCase kCases[] = {
    {"Desktop1024x768Art600", "1024x768x24", "-600"},
    {"Desktop1024x768Art768", "1024x768x24", "-768"},
    {"Desktop1024x768Art1200", "1024x768x24", "-1200"},
    {"Desktop1024x768Wide", "1024x768x24", "-wide"},
    {"Desktop1280x1024Art600", "1280x1024x24", "-600"},
    {"Desktop1280x1024Art768", "1280x1024x24", "-768"},
    {"Desktop1280x1024Art1200", "1280x1024x24", "-1200"},
    {"Desktop1280x1024Wide", "1280x1024x24", "-wide"},
    {"Desktop1920x1200Art600", "1920x1200x24", "-600"},
    {"Desktop1920x1200Art768", "1920x1200x24", "-768"},
    {"Desktop1920x1200Art1200", "1920x1200x24", "-1200"},
    {"Desktop1920x1200Wide", "1920x1200x24", "-wide"},
};

INSTANTIATE_TEST_SUITE_P(Desktops, WindowFitPlayTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.mName); });

} // namespace
} // namespace Gliv
