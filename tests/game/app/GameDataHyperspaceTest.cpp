// The generated hyperspace flights read back through the game's reader, and
// hold together as flights: the gems start and end on the board as the 2D
// game lays it out, each lands once and stays, no key turns by half a circle
// or more (the transition blends half-way between frames the short way), and
// the swirl stays inside the warp tube.

#include "foundation/Buffer.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/HyperspaceAnimReader.h"
#include "tools/media/MediaHyperspace.h"
#include "tools/media/MediaMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace Gliv {
namespace {

float AngleStep(float from, float to)
{
    float d = std::fmod(to - from, 6.2831855f);
    if (d < 0.0f)
        d += 6.2831855f;
    return std::min(d, 6.2831855f - d);
}

TEST(GameDataHyperspace, FlightsReadBackAndLandEveryGemOnTheBoardLayout)
{
    for (int variant = 0; variant < Media::kHyperspaceVariants; ++variant) {
        SCOPED_TRACE(variant);
        EXPECT_EQ(Media::HyperspaceFileName(variant), "hyperspace_main_" + std::to_string(variant) + ".p3danim");
        Buffer data;
        data.SetData(EncodeHyperspaceAnim(Media::MakeHyperspaceFlight(variant)));
        HyperspaceAnimData* slot = nullptr;
        const bool read = ReadHyperspaceAnim(data, slot);
        std::unique_ptr<HyperspaceAnimData> anim(slot);
        ASSERT_TRUE(read);
        const int n = anim->mFrameCount;
        ASSERT_EQ(n, Media::kHyperspaceFrames);
        ASSERT_GE(n, kHyperspaceMinFrameCount);

        std::set<int> landings;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                SCOPED_TRACE(row * 8 + col);
                const int lands = anim->mStartFrame[row][col];
                // After the flight phase (frame 250 on) and before the end.
                EXPECT_GT(lands, 250);
                EXPECT_LT(lands, n - 1);
                landings.insert(lands);
                const auto& track = anim->mCellTracks[row][col];
                const float x = (static_cast<float>(col) - 3.5f) * Media::kBoardCell;
                const float y = (3.5f - static_cast<float>(row)) * Media::kBoardCell;
                // Seen from the camera, the cell is where the 2D board has it
                // at the start and at the end; it reaches its place on the
                // new board on its landing frame.
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_EQ(track[static_cast<std::size_t>(lands)].mPos[axis],
                              track[static_cast<std::size_t>(n - 1)].mPos[axis]);
                }
                for (int f : {0, n - 1}) {
                    const HyperspaceKey& gem = track[static_cast<std::size_t>(f)];
                    const HyperspaceKey& camera = anim->mCameraTrack[static_cast<std::size_t>(f)];
                    EXPECT_NEAR(gem.mPos[0] - camera.mPos[0], x, 0.01f) << "frame " << f;
                    EXPECT_NEAR(gem.mPos[1] - camera.mPos[1], y, 0.01f) << "frame " << f;
                    EXPECT_NEAR(camera.mPos[2] - gem.mPos[2], Media::kCameraDistance - Media::kGemRadius * 0.4f, 0.5f)
                        << "frame " << f;
                    for (int axis = 0; axis < 3; ++axis) {
                        EXPECT_NEAR(AngleStep(gem.mRot[axis], 0.0f), 0.0f, 1e-3f) << "frame " << f;
                        EXPECT_EQ(gem.mScale[axis], 1.0f);
                    }
                }
                for (int f = 1; f < n; ++f) {
                    const HyperspaceKey& a = track[static_cast<std::size_t>(f - 1)];
                    const HyperspaceKey& b = track[static_cast<std::size_t>(f)];
                    for (int axis = 0; axis < 3; ++axis)
                        ASSERT_LT(AngleStep(a.mRot[axis], b.mRot[axis]), 1.5f) << "frame " << f;
                    if (f > lands) {
                        for (int axis = 0; axis < 3; ++axis)
                            ASSERT_EQ(b.mPos[axis], a.mPos[axis]) << "moved after landing, frame " << f;
                    }
                    // Inside the tube (between its mouth and its far end) the
                    // gem clears the wall.
                    if (b.mPos[2] < -200.0f && b.mPos[2] > -Media::kTubeLength + 200.0f) {
                        ASSERT_LT(std::hypot(b.mPos[0], b.mPos[1]) + Media::kGemRadius * 1.2f, Media::kTubeRadius)
                            << "frame " << f;
                    }
                }
            }
        }
        EXPECT_EQ(landings.size(), 64u) << "two gems land on the same frame";
        // The camera dives without turning back.
        for (int f = 1; f < n; ++f)
            ASSERT_LE(anim->mCameraTrack[static_cast<std::size_t>(f)].mPos[2],
                      anim->mCameraTrack[static_cast<std::size_t>(f - 1)].mPos[2] + 0.01f)
                << "frame " << f;
    }
}

} // namespace
} // namespace Gliv
