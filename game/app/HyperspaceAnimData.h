#pragma once

// One prerecorded flight of the 3D level transition: a key per frame for the
// camera, the board and each of the 64 gems, up to four extra position
// tracks, and the frame at which each cell's gem lands.

#include <array>
#include <vector>

namespace Gliv {

struct HyperspaceKey {
    float mPos[3] = {0.0f, 0.0f, 0.0f};
    // Angles about x, y and z, in radians.
    float mRot[3] = {0.0f, 0.0f, 0.0f};
    float mScale[3] = {0.0f, 0.0f, 0.0f};
};

class HyperspaceAnimData {
public:
    static constexpr int kBoardSize = 8;
    static constexpr int kMaxExtraTracks = 4;

    using Track = std::vector<HyperspaceKey>;

    int mFrameCount = 0;
    int mExtraTrackCount = 0;
    // Indexed [row][column].
    int mStartFrame[kBoardSize][kBoardSize] = {};
    Track mCameraTrack;
    Track mBoardTrack;
    // Indexed [row][column]; cell c is row c / 8, column c % 8.
    Track mCellTracks[kBoardSize][kBoardSize];
    // Only the first mExtraTrackCount are present (mFrameCount keys each);
    // their keys carry positions only.
    std::array<Track, kMaxExtraTracks> mExtraTracks;
    // Playback position: two steps per frame.
    int mStepCount = 0;
    int mFrame = 0;

    void Reset();
    // One update of playback: the frame advances on every second step and
    // stops at the last one.
    void Step();
    // The key of a track at the playback position: the frame's own key on an
    // even step or the last frame, else half-way to the next frame's key
    // (angles turn the short way round).
    HyperspaceKey Sample(const Track& track) const;
    void SetStartFrame(int row, int col, int frame);
};

} // namespace Gliv
