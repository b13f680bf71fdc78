// The slider: clamping, thumb drags and track presses in both orientations,
// what the listener hears and when, the drag cursor, and the tiled track.

#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "framework/Slider.h"
#include "framework/WidgetTestDoubles.h"
#include "widgets/WidgetManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace Gliv {
namespace {

using Testing::MakeFilledImage;
using Testing::ManualClock;
using Testing::NearlyEqual;
using Testing::PixelAt;
using Testing::ScopedClock;
using Testing::ScopedHostFolders;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes both callbacks into one log, as "Val 6 0.25" or "Released 6 0.25", so a test can check
// the order between value reports and the release as well as their numbers.
class LoggingSliderListener : public SliderListener {
public:
    void SliderVal(int id, double value) override { Note("Val", id, value); }
    void SliderReleased(int id, double value) override { Note("Released", id, value); }

    std::vector<std::string> mLog;

private:
    void Note(const char* what, int id, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%s %d %g", what, id, value);
        mLog.emplace_back(text);
    }
};

// A slider 200 long and 30 thick with a thumb 20 long, in either orientation.
class SliderInput : public testing::TestWithParam<bool> {
protected:
    SliderInput()
    {
        mManager.Resize(TRect<int>(0, 0, 400, 300), TRect<int>(0, 0, 400, 300));
        mSlider.mHorizontal = GetParam();
        mSlider.Resize(0, 0, GetParam() ? 200 : 30, GetParam() ? 30 : 200);
        mManager.AddWidget(&mSlider);
        // The thumb can travel 200 - 20 = 180 pixels, so 0.5 puts its start at 90.
        mSlider.SetValue(0.5);
    }
    ~SliderInput() override { mManager.RemoveWidget(&mSlider); }

    // A point at a distance along the slider, across its middle.
    TPoint<int> At(int along) const { return GetParam() ? TPoint<int>(along, 15) : TPoint<int>(15, along); }
    void Down(int along) { mManager.MouseDown(At(along).mX, At(along).mY, 1); }
    void Drag(int along) { mManager.MouseDrag(At(along).mX, At(along).mY); }
    void Up(int along) { mManager.MouseUp(At(along).mX, At(along).mY, 1); }

    // Declared before the slider, which is given a plain pointer to this image, so the image is
    // built first and outlives it.
    std::unique_ptr<MemoryImage> mThumb = MakeFilledImage(GetParam() ? 20 : 10, GetParam() ? 10 : 20, 0xFFFFFF00u);
    LoggingSliderListener mListener;
    WidgetManager mManager{nullptr};
    Slider mSlider{nullptr, mThumb.get(), 6, &mListener};
};

TEST_P(SliderInput, SetValueClampsWithoutTellingTheListener)
{
    const std::pair<double, double> cases[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.3, 0.3}};
    for (const auto& [given, stored] : cases) {
        mSlider.SetValue(given);
        EXPECT_EQ(mSlider.mValue, stored);
    }
    // The log also covers the SetValue call in the fixture's constructor: setting a value from
    // code is silent whether or not it is clamped.
    EXPECT_THAT(mListener.mLog, IsEmpty());
}

TEST_P(SliderInput, DraggedThumbReportsEachChangeThenTheRelease)
{
    // At 0.5 the thumb covers 90 to 109.
    Down(95);
    EXPECT_TRUE(mSlider.mDragging);
    // The offset 95 - 90 = 5 is kept for the whole drag and taken off each pointer position. A
    // drag to 185 thus puts the thumb at 180, which is 1, and a drag to 50 puts it at 45, and 45 /
    // 180 = 0.25.
    EXPECT_EQ(GetParam() ? mSlider.mGrabOffsetX : mSlider.mGrabOffsetY, 5);
    Drag(185);
    // Past the end the value stays at 1, so nothing is reported.
    Drag(190);
    Drag(50);
    Drag(-100);
    Up(-100);
    // The last "Val 6 0" comes from the release, which reports the value once more, changed or
    // not, before the release itself.
    EXPECT_THAT(mListener.mLog,
                ElementsAre("Val 6 1", "Val 6 0.25", "Val 6 0", "Val 6 0", "Released 6 0"));
    EXPECT_FALSE(mSlider.mDragging);
}

TEST_P(SliderInput, PressBesideTheThumbJumpsAndReportsOnRelease)
{
    Down(50);
    // A press beside the thumb divides by the full length, 50 / 200 = 0.25, and not by the 180
    // pixels of travel that a drag uses. The listener hears of this value only on release.
    EXPECT_EQ(mSlider.mValue, 0.25);
    EXPECT_FALSE(mSlider.mDragging);
    // Without a drag in progress, dragging changes nothing.
    Drag(150);
    EXPECT_THAT(mListener.mLog, IsEmpty());
    Up(150);
    EXPECT_THAT(mListener.mLog, ElementsAre("Val 6 0.25", "Released 6 0.25"));
    EXPECT_EQ(mSlider.mValue, 0.25);
}

TEST_P(SliderInput, ThumbIsHitAlongTheAxisOnly)
{
    // Far outside the thumb across the slider, but within it along the axis.
    if (GetParam())
        mSlider.MouseDown(100, 1000, 1);
    else
        mSlider.MouseDown(1000, 100, 1);
    EXPECT_TRUE(mSlider.mDragging);
    EXPECT_EQ(mSlider.mValue, 0.5);
}

TEST_P(SliderInput, ThumbAsLongAsTheSliderKeepsItsValueWhenDragged)
{
    mSlider.Resize(0, 0, GetParam() ? 20 : 30, GetParam() ? 30 : 20);
    mSlider.MouseDown(At(5).mX, At(5).mY, 1);
    ASSERT_TRUE(mSlider.mDragging);
    mSlider.MouseDrag(At(15).mX, At(15).mY);
    // A thumb of 20 on a slider of 20 has no travel, so 10 pixels of drag cannot be turned into a
    // value and the old one must stay.
    EXPECT_EQ(mSlider.mValue, 0.5);
    EXPECT_THAT(mListener.mLog, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Orientations, SliderInput, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Horizontal" : "Vertical";
                         });

TEST(SliderCursor, DragCursorOverTheThumbAndWhileDragging)
{
    ScopedHostFolders folders;
    ManualClock clock;
    ScopedClock scopedClock(&clock);
    GlivAppBase app;
    app.mSingleInstance = false;
    // The slider joins the application's own manager, because the cursor it asks for is read back
    // from the application.
    WidgetManager& manager = *app.mWidgetManager;
    manager.Resize(TRect<int>(0, 0, 400, 300), TRect<int>(0, 0, 400, 300));
    auto thumb = MakeFilledImage(20, 10, 0xFFFFFF00u);
    Slider slider(nullptr, thumb.get(), 1, nullptr);
    slider.Resize(0, 0, 200, 30);
    slider.SetValue(0.5);
    manager.AddWidget(&slider);

    // The thumb covers 90 to 109.
    manager.MouseMove(80, 15);
    EXPECT_EQ(app.GetCursor(), 0);
    manager.MouseMove(95, 15);
    EXPECT_EQ(app.GetCursor(), 2);
    manager.MouseMove(110, 15);
    EXPECT_EQ(app.GetCursor(), 0);

    manager.MouseDown(95, 15, 1);
    EXPECT_EQ(app.GetCursor(), 2);
    // Leaving the slider mid-drag keeps the drag cursor until the release.
    manager.MouseDrag(300, 200);
    EXPECT_EQ(app.GetCursor(), 2);
    manager.MouseUp(300, 200, 1);
    // The release happens outside the slider, so the cursor has to be reset by the release and not
    // by a later move.
    EXPECT_EQ(app.GetCursor(), 0);
    // The slider is a local declared after the application, so it is destroyed first and must
    // leave the manager before that.
    manager.RemoveWidget(&slider);
}

// A track image in three colour bands along its length: cap, middle, cap.
std::unique_ptr<MemoryImage> MakeTrack(bool horizontal, int length)
{
    const int width = horizontal ? length : 6;
    const int height = horizontal ? 6 : length;
    auto track = MakeFilledImage(width, height, 0);
    const uint32_t bands[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int y = 0; y < height; ++y) {
        // The band index is position × 3 / length in whole numbers: for a length of 30, positions
        // 0 to 9 give band 0, 10 to 19 band 1 and 20 to 29 band 2.
        for (int x = 0; x < width; ++x)
            track->GetBits()[y * width + x] = bands[(horizontal ? x : y) * 3 / length];
    }
    track->BitsChanged();
    return track;
}

TEST(SliderDrawing, TrackCapsEndsAndTilesTheMiddle)
{
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        auto track = MakeTrack(horizontal, 30);
        auto thumb = MakeFilledImage(horizontal ? 20 : 10, horizontal ? 10 : 20, 0xFFFFFF00u);
        Slider slider(track.get(), thumb.get(), 1, nullptr);
        slider.mHorizontal = horizontal;
        slider.Resize(0, 0, horizontal ? 100 : 20, horizontal ? 20 : 100);
        slider.SetValue(0.75);
        auto target = MakeFilledImage(horizontal ? 100 : 20, horizontal ? 20 : 100, 0);
        Graphics g(target.get());
        slider.Draw(&g);

        // Across the slider the track is centred: 7 to 12.
        const auto at = [&](int along, int across) {
            return horizontal ? PixelAt(*target, along, across) : PixelAt(*target, across, along);
        };
        // Each cap is a third of the 30 pixel image, so the ends take 0 to 9 and 90 to 99. The 10
        // pixel middle is repeated over the 80 pixels between them, and the probes sit on both
        // sides of each seam.
        const std::pair<int, uint32_t> probes[] = {
            {0, 0xFFFF0000u}, {9, 0xFFFF0000u}, {10, 0xFF00FF00u}, {50, 0xFF00FF00u}, {89, 0xFF00FF00u},
            {90, 0xFF0000FFu}, {99, 0xFF0000FFu},
        };
        for (const auto& [along, colour] : probes) {
            SCOPED_TRACE(along);
            EXPECT_TRUE(NearlyEqual(at(along, 8), colour));
        }
        EXPECT_EQ(at(50, 6), 0u);
        EXPECT_EQ(at(50, 13), 0u);
        // The thumb at 0.75 of the 80 pixels it can travel, centred across.
        EXPECT_TRUE(NearlyEqual(at(60, 5), 0xFFFFFF00u));
        // The thumb starts at 0.75 × 80 = 60 and covers 60 to 79. Across, its 10 pixels are
        // centred in 20 and cover 5 to 14, so this is its far corner.
        EXPECT_TRUE(NearlyEqual(at(79, 14), 0xFFFFFF00u));
        EXPECT_TRUE(NearlyEqual(at(59, 8), 0xFF00FF00u));
        EXPECT_EQ(at(60, 4), 0u);
    }
}

TEST(SliderDrawing, TrackTooShortForThreePartsDrawsNoMiddle)
{
    auto track = MakeFilledImage(2, 6, 0xFFFF0000u);
    // No thumb image is given, so only the track could colour the probed pixel. Its 2 pixels of
    // length cannot supply two caps and a middle.
    Slider slider(track.get(), nullptr, 1, nullptr);
    slider.Resize(0, 0, 100, 20);
    auto target = MakeFilledImage(100, 20, 0);
    Graphics g(target.get());
    slider.Draw(&g);
    EXPECT_EQ(PixelAt(*target, 50, 8), 0u);
}

} // namespace
} // namespace Gliv
