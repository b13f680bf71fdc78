#pragma once

// Writes the ".p3danim" animations of the 3D level transition, and reads the
// plain-text description the hyperspace_anim tool turns into one.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {

// Track ids as the file numbers them.
constexpr int kHyperspaceCameraTrack = 0;
constexpr int kHyperspaceBoardTrack = 1;
// Cell c (row c / 8, column c % 8) is track 2 + c.
constexpr int kHyperspaceFirstCellTrack = 2;
constexpr int kHyperspaceCellCount = 64;
// Extra track k is track 66 + k.
constexpr int kHyperspaceFirstExtraTrack = kHyperspaceFirstCellTrack + kHyperspaceCellCount;
constexpr int kHyperspaceMaxExtraTracks = 4;

struct HyperspaceAnimKey {
    std::array<float, 3> mPos{};
    // Radians about x, y and z.
    std::array<float, 3> mRot{};
    std::array<float, 3> mScale{};
};

struct HyperspaceAnimFrame {
    HyperspaceAnimKey mCamera;
    HyperspaceAnimKey mBoard;
    std::array<HyperspaceAnimKey, kHyperspaceCellCount> mCells;
    // Positions; only the file's first extra-track-count are written.
    std::array<std::array<float, 3>, kHyperspaceMaxExtraTracks> mExtras{};
};

struct HyperspaceAnimFile {
    // 2 has no start table.
    int mVersion = 3;
    int mExtraTrackCount = 0;
    // (track id, frame at which that cell's gem lands), written in this order.
    std::vector<std::pair<int, int>> mStartEntries;
    std::vector<HyperspaceAnimFrame> mFrames;
};

// Every word little-endian. Each track id is followed by the number of value
// words its key carries (9, or 3 for an extra track, which is preceded by its
// own id); the reader skips both.
std::vector<std::uint8_t> EncodeHyperspaceAnim(const HyperspaceAnimFile& anim);
// False when the file cannot be written whole.
bool WriteHyperspaceAnim(const HyperspaceAnimFile& anim, const std::string& path);

// The text form, one statement a line ('#' starts a comment):
//   version 2|3
//   frames N           (before any key or start)
//   extras E           (0 to 4)
//   start TRACK FRAME  (cells only: tracks 2 to 65)
//   key TRACK FRAME x y z rx ry rz sx sy sz   (an extra track gives x y z only)
// Keys not given stay zero. On failure error names the line and the fault.
bool ParseHyperspaceAnimText(const std::string& text, HyperspaceAnimFile& anim, std::string& error);

} // namespace Gliv
