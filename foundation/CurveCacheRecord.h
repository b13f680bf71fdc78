#pragma once

#include "foundation/CurvedVal.h"
#include "foundation/GlivMathHermite.h"

#include <string>

namespace Gliv {

// One parsed curve, shared by every CurvedVal bound to the same point data.
struct CurvedVal::CurveCacheRecord {
    float mTable[CurvedVal::TABLE_SIZE] = {};
    GlivMathHermite mHermiteCurve;
    std::string mCurveString;
};

// Forgets every cached curve, for harnesses that parse endless throwaway curves. Values
// still bound to a record must not be evaluated afterwards.
void ClearCurveCacheForTesting();

} // namespace Gliv
