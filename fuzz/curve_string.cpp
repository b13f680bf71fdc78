/*
 * Parses arbitrary text as a curve and evaluates it inside and outside its range, in several modes
 * and under both evaluation flags. Two more values built from the same text, each tied to the
 * first, follow, and the matched one must end up with the same cache record.
 */
#include "foundation/CurveCacheRecord.h"
#include "foundation/CurvedVal.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using Gliv::CurvedVal;

namespace {

void Exercise(CurvedVal& v)
{
    // Covers -0.3 to 1.3 in tenths, so both ends are overshot.
    for (int i = -3; i <= 13; ++i)
        v.GetOutValue(i / 10.0);
    v.GetOutValue(std::nan(""));
    for (int mode = 0; mode <= 3; ++mode) {
        v.SetMode(mode);
        v.GetOutValue();
        v.IncInValue();
        v.IncInValue(0.37);
        v.ClampInValue();
        v.HasReachedEnd();
        v.IsRunning();
        v.CrossedUpdatesBeforeEnd(3);
        v.GetOutValueDelta();
    }
    v.FindInValueForOut(0.5, 0.05, 0.0, 1.0, true);
    v.FindInValueForOut(0.25, 0.05, 0.2, 0.8, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        CurvedVal v(text);
        Exercise(v);
        // The same record read through the other evaluation path.
        v.mHermite = !v.mHermite;
        v.mUnclamped = !v.mUnclamped;
        Exercise(v);

        CurvedVal matched;
        matched.SetCurveMatched(text, &v, 0.05, false);
        CurvedVal driven(text, &v);
        driven.GetOutValue();
        // One text, one record (or none for both).
        if (matched.mCacheRecord != v.mCacheRecord)
            __builtin_trap();
    }
    // Runs after the block has destroyed every value that points at a cached record.
    Gliv::ClearCurveCacheForTesting();
    return 0;
}
