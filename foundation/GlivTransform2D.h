#pragma once

#include "foundation/GlivMatrix.h"

namespace Gliv {

// Degrees to radians with the single-precision pi every rotation uses.
constexpr float GlivDegToRad(float degrees) { return degrees * 3.1415927f / 180.0f; }

// The 2D drawing transform. Starts as the identity; each operation
// pre-multiplies (this = op x this), so it acts after those already there.
class GlivTransform2D : public GlivMatrix3 {
public:
    GlivTransform2D() : GlivMatrix3(true) {}

    void Translate(float tx, float ty);
    void Scale(float sx, float sy);
    // With y pointing down on screen, a positive angle turns counter-clockwise
    // as seen: (x, y) maps to (x cos a + y sin a, -x sin a + y cos a).
    void RotateRad(float radians);
    void RotateDeg(float degrees);
};

} // namespace Gliv
