// Text notices drawn through OpenGL with the built 600-line font, held
// against a coarse golden picture: one popping in past its full size, one
// held at its own size and one shrinking away at the end of its life.
// GLIV_TEXT_NOTICE_PNG=<path> also writes the full frame there to look at.

#include "game/GameGLScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/quest/TextNotifyEffect.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxRenderDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBlock = 4;

class TextNotifyDrawGLTest : public Testing::GLSceneSuite<kWidth, kWidth> {
protected:
    void SetUp() override { SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth}); }

    void TearDown() override {
        mNotices.clear();
        TearDownScene();
    }

    // A notice centred at (x, y) in design units after the given counted
    // updates of its life.
    void Notice(const wchar_t* text, float x, float y, int ticks) {
        auto notice = std::make_unique<TextNotifyEffect>();
        notice->mText = text;
        notice->mX = x;
        notice->mY = y;
        while (notice->mTicks < ticks)
            notice->Update();
        ASSERT_NE(notice->mImage, nullptr);
        mNotices.push_back(std::move(notice));
    }

    std::vector<std::uint32_t> Render() {
        Graphics g(mTarget.get());
        g.SetColor(Color(30, 44, 90, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        for (const auto& notice : mNotices)
            notice->Draw(&g);
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        std::vector<std::uint32_t> pixels(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
        if (const char* path = std::getenv("GLIV_TEXT_NOTICE_PNG"))
            Testing::WritePicturePng(pixels, kWidth, kHeight, path);
        return pixels;
    }

    std::vector<std::unique_ptr<TextNotifyEffect>> mNotices;
};

TEST_F(TextNotifyDrawGLTest, PoppingInHeldAndPoppingOut) {
    // At 10 updates the pop-in is near its largest (1.3 times), at 196 the
    // pop-out has shrunk it to about half.
    Notice(L"+10 SECOND BONUS", 800, 250, 10);
    Notice(L"+10 SECOND BONUS", 800, 600, 100);
    Notice(L"-5 SECONDS PENALTY", 800, 950, 196);
    const std::vector<std::uint32_t> pixels = Render();
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(pixels, kWidth, kHeight, kBlock),
                                              kWidth / kBlock, kHeight / kBlock, "quest/text_notice.png"));
}

} // namespace
} // namespace Gliv
