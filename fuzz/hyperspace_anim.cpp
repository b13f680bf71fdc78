// Reads arbitrary bytes as a hyperspace animation, into an empty slot and
// into one holding a record, and checks that what loads is whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/Buffer.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/HyperspaceAnimReader.h"

using namespace Gliv;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckWhole(const HyperspaceAnimData& anim)
{
    const auto frames = static_cast<size_t>(anim.mFrameCount);
    Check(anim.mFrameCount >= kHyperspaceMinFrameCount);
    Check(anim.mExtraTrackCount >= 0 && anim.mExtraTrackCount <= HyperspaceAnimData::kMaxExtraTracks);
    Check(anim.mCameraTrack.size() == frames && anim.mBoardTrack.size() == frames);
    for (const auto& row : anim.mCellTracks) {
        for (const auto& track : row)
            Check(track.size() == frames);
    }
    for (int k = 0; k < HyperspaceAnimData::kMaxExtraTracks; ++k)
        Check(anim.mExtraTracks[k].size() == (k < anim.mExtraTrackCount ? frames : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Buffer buffer;
    buffer.SetData(data, static_cast<int>(size));

    HyperspaceAnimData* slot = nullptr;
    const bool loaded = ReadHyperspaceAnim(buffer, slot);
    if (loaded)
        CheckWhole(*slot);

    // A record already in the slot changes neither the outcome nor whether a
    // new record replaces it.
    HyperspaceAnimData* old = new HyperspaceAnimData();
    HyperspaceAnimData* held = old;
    Check(ReadHyperspaceAnim(buffer, held) == loaded);
    Check((slot == nullptr) == (held == old));
    delete held;
    delete slot;
    return 0;
}
