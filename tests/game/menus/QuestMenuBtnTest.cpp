// The quest button draws its frame from its own sheet only when it has one,
// then its look, then the challenge icon at its offset.

#include "game/menus/QuestMenuBtn.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/GraphicsTestDoubles.h"
#include "support/RecordingRenderTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::RecordingRenderTarget;

// The source rectangles and places of the image draws, "x y : sx sy sw sh".
std::vector<std::string> ImageDraws(const Testing::RecordingRenderDevice& device) {
    std::vector<std::string> draws;
    for (const std::string& call : device.mCalls) {
        if (call.rfind("Blt ", 0) != 0)
            continue;
        // "Blt x y sx sy sw sh colour..." keeps its first six numbers.
        size_t end = 0;
        for (int field = 0; field < 7 && end != std::string::npos; ++field)
            end = call.find(' ', end + 1);
        const std::string numbers = call.substr(4, end - 4);
        const size_t split = numbers.find(' ', numbers.find(' ') + 1);
        draws.push_back(numbers.substr(0, split) + " :" + numbers.substr(split));
    }
    return draws;
}

TEST(QuestMenuBtnDraw, TheFrameGoesUnderTheButtonOnlyWhenItHasOne) {
    RecordingRenderTarget<> target(800, 600);
    // Three cels side by side: normal, over, down.
    MemoryImage sheet(&target.mApp);
    sheet.Create(90, 30);
    sheet.mNumCols = 3;
    MemoryImage icon(&target.mApp);
    icon.Create(12, 12);

    struct Case {
        const char* what;
        TRect<int> under;
        TRect<int> face;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        // An open button: its look only, never the whole strip under it.
        {"open", TRect<int>(), TRect<int>(0, 0, 30, 30), {"0 0 : 0 0 30 30", "5 7 : 0 0 12 12"}},
        // A done button: the frame cel, then a pixel of the sheet as its look.
        {"done", TRect<int>(0, 0, 30, 30), TRect<int>(0, 0, 1, 1),
         {"0 0 : 0 0 30 30", "0 0 : 0 0 1 1", "5 7 : 0 0 12 12"}},
    };
    for (const Case& c : cases) {
        QuestMenuBtn button(1000, nullptr);
        button.Resize(0, 0, 30, 30);
        button.mFaceImage = &sheet;
        button.mFaceRect = c.face;
        button.mUnderRect = c.under;
        button.mOverlayImage = &icon;
        button.mOverlayX = 5;
        button.mOverlayY = 7;
        target.mDevice.mCalls.clear();
        Graphics g(&target.mTarget);
        button.Draw(&g);
        EXPECT_EQ(ImageDraws(target.mDevice), c.draws) << c.what;
    }

    // Without an icon nothing is drawn over the look.
    QuestMenuBtn bare(2000, nullptr);
    bare.mFaceImage = &sheet;
    bare.mFaceRect = TRect<int>(30, 0, 30, 30);
    target.mDevice.mCalls.clear();
    Graphics g(&target.mTarget);
    bare.Draw(&g);
    EXPECT_EQ(ImageDraws(target.mDevice), std::vector<std::string>{"0 0 : 30 0 30 30"});
}

} // namespace
} // namespace Gliv
