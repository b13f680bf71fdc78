#pragma once

// Reads the ".p3danim" files of the 3D level transition into their records.

#include <string>

namespace Gliv {

class Buffer;
class GlivAppBase;
class HyperspaceAnimData;

// The transition leaves its flight phase only after frame 249, so a shorter
// animation would never let the gems land.
constexpr int kHyperspaceMinFrameCount = 251;

// Reads an animation from the start of data into a new record that replaces
// (and deletes) the one in slot. A file refused before any frame is read
// (version other than 2 or 3, a frame count below kHyperspaceMinFrameCount,
// more than four extra tracks, or fewer bytes than its counts promise) leaves
// the slot as it was. A frame with the wrong index or track id fails the load
// with the slot holding the new, partly filled record.
bool ReadHyperspaceAnim(Buffer& data, HyperspaceAnimData*& slot);

// ReadHyperspaceAnim on the whole file, found as the application finds data
// files; false, with the slot untouched, when the file cannot be read.
bool LoadHyperspaceAnimFile(GlivAppBase& app, const std::string& path, HyperspaceAnimData*& slot);

} // namespace Gliv
