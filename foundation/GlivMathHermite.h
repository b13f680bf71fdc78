#pragma once

#include <vector>

namespace Gliv {

// Piecewise cubic through control points given with their slopes.
class GlivMathHermite {
public:
    struct SPoint {
        float mX;
        float mY;
        float mSlope;
    };
    struct SPiece {
        float mCoeffs[4];
    };

    // Builds the pieces when they are not built yet; 0 with fewer than two points.
    float Evaluate(float x);
    void BuildPieces();

    std::vector<SPoint> mPoints;
    std::vector<SPiece> mPieces;
    bool mPiecesBuilt = false;
};

} // namespace Gliv
