// The options dialog drawn through OpenGL at each art height the game ships,
// on the built data: the labels of the left panel's boxes keep clear of the
// panel's border by the same share of the screen at every height, though the
// fonts are not drawn to one scale at all of them.

#include "game/GameGLScene.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/OptionsDialog.h"

#include "framework/Checkbox.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace Gliv {
namespace {

class OptionsPanelGLTest : public Testing::GLSceneSuite<1600, 1600>, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        const int height = GetParam();
        SetUpScene({.width = height * 4 / 3,
                    .height = height,
                    .backBufferHeight = height * 4 / 3,
                    .artRes = height,
                    .serveResources = true});
    }

    void TearDown() override { TearDownScene(); }
};

// The panel's border is a warm light line; the labels are a pale lilac.
bool IsBorder(std::uint32_t pixel) {
    const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    return r > 200 && g > 150 && b < 170 && r - b > 60;
}

bool IsLabel(std::uint32_t pixel) {
    const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    return b > 150 && b >= r - 10 && g > 120;
}

TEST_P(OptionsPanelGLTest, TheLongestLabelKeepsClearOfThePanelsBorder) {
    const int height = GetParam();
    OptionsDialog dialog(true);
    for (int i = 0; i < 200 && dialog.mZoomCurve.IsRunning(); ++i)
        dialog.Update();
    const Testing::ScenePicture picture = RenderScene([&](Graphics& g) {
        g.SetColor(Color(20, 30, 60, 255));
        g.FillRect(0, 0, 1600, 1600);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        g.PushState();
        g.Translate(dialog.mX, dialog.mY);
        dialog.DrawAll(&flags, &g);
        g.PopState();
    });
    // "Animate Background", the longest, on the row of its box.
    const Checkbox& box = *dialog.mAnimateBackgroundCheckbox;
    const TRect<int> panel = OptionsDialog::LeftPanel();
    int labelRight = -1;
    int borderLeft = -1;
    for (int y = dialog.mY + box.mY; y < dialog.mY + box.mY + box.mHeight; ++y) {
        const int right = dialog.mX + panel.mX + panel.mWidth;
        // The border's inner side on this row.
        int border = -1;
        for (int x = right - 1; x > right - panel.mWidth / 4 && border < 0; --x)
            if (IsBorder(picture.At(x, y)) && !IsBorder(picture.At(x - 1, y)))
                border = x;
        ASSERT_GE(border, 0) << "the panel's border on row " << y;
        borderLeft = borderLeft < 0 ? border : std::min(borderLeft, border);
        for (int x = dialog.mX + box.mX + box.mWidth; x < border; ++x)
            if (IsLabel(picture.At(x, y)))
                labelRight = std::max(labelRight, x);
    }
    ASSERT_GT(labelRight, dialog.mX + box.mX + box.mWidth + Units(200)) << "the label is drawn";
    const int clear = borderLeft - labelRight - 1;
    // Half a percent of the screen's height: 3 pixels at 600 lines, 6 at 1200.
    EXPECT_GE(clear, height / 200) << "pixels between the label and the border";
    // The box stands inside the panel, before its label.
    EXPECT_GE(box.mX, panel.mX + Units(10));
    EXPECT_LE(box.mX + box.mWidth, dialog.mLeftLabelX);
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, OptionsPanelGLTest, testing::Values(600, 768, 1200),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace Gliv
