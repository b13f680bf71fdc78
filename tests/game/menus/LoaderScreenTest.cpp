// The plain loading screen: its bar follows the loading thread's progress and
// it hands over only once the thread has also wrapped up.

#include "StubBoard.h"

#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/menus/LoaderScreen.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace Gliv {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

using Testing::StubBoard;

class LoaderScreenTest : public testing::Test, public Testing::GameDataApp {
protected:
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    // The loading thread has done `done` of its four tasks.
    void SetProgress(int done) {
        mApp.mLoaderStarted = true;
        mApp.mLoaderTasksTotal = 4;
        mApp.mLoaderTasksDone = done;
    }
    std::uint32_t Pixel(MemoryImage& image, int x, int y) {
        return image.GetBits()[y * kWidth + x] | 0xFF000000u;
    }
};

TEST_F(LoaderScreenTest, BarFillsTheFrameWithTheProgress) {
    LoaderScreen loader;
    loader.Resize(0, 0, kWidth, kHeight);
    // The inner width is 160 from x 20; the frame runs round it 2 pixels out.
    struct Case {
        int done;
        int yellowColumns;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 80}, Case{4, 160}}) {
        SCOPED_TRACE(c.done);
        SetProgress(c.done);
        MemoryImage image(&mApp);
        image.Create(kWidth, kHeight);
        {
            Graphics g(&image);
            loader.Draw(&g);
        }
        int yellow = 0;
        int first = -1;
        for (int x = 0; x < kWidth; ++x) {
            if (Pixel(image, x, kHeight / 2) == kYellow) {
                ++yellow;
                if (first < 0)
                    first = x;
            }
        }
        EXPECT_EQ(yellow, c.yellowColumns);
        if (c.yellowColumns > 0) {
            EXPECT_EQ(first, 20);
        }
        // The bar is 40 high: rows 30..69.
        EXPECT_EQ(Pixel(image, 20, 29) == kYellow, false);
        EXPECT_EQ(Pixel(image, 20, 30) == kYellow, c.yellowColumns > 0);
        EXPECT_EQ(Pixel(image, 20, 69) == kYellow, c.yellowColumns > 0);
        // The frame's left and top edges.
        EXPECT_EQ(Pixel(image, 18, kHeight / 2), kWhite);
        EXPECT_EQ(Pixel(image, 100, 28), kWhite);
        EXPECT_NE(Pixel(image, 100, 27), kWhite);
    }
}

TEST_F(LoaderScreenTest, HandsOverOnlyWhenTheThreadHasWrappedUp) {
    // A test background makes the hand-over start Classic, which shows it.
    mApp.mTestBackground = "nebula";
    mApp.mFactories.mCreateClassicBoard = [] { return new StubBoard(); };
    auto* loader = new LoaderScreen();
    loader->Resize(0, 0, kWidth, kHeight);
    mApp.mWidgetManager->AddWidget(loader);
    mApp.mLoaderScreen = loader;

    SetProgress(4);
    loader->Update();
    loader->Update();
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_EQ(mApp.mLoaderScreen, loader);

    mApp.mLoaderWrapUpDone = true;
    loader->Update();
    EXPECT_NE(mApp.mBoard, nullptr);
    EXPECT_EQ(mApp.mLoaderScreen, nullptr);
    mApp.ProcessSafeDeleteWidgets();
}

} // namespace
} // namespace Gliv
