#include "foundation/GlivTransform2D.h"

#include <cmath>

namespace Gliv {

// Each operation below is the product op x this, written out for the rows the
// elementary matrix actually touches.

void GlivTransform2D::Translate(float tx, float ty)
{
    for (int c = 0; c < 3; ++c) {
        m[0][c] += tx * m[2][c];
        m[1][c] += ty * m[2][c];
    }
}

void GlivTransform2D::Scale(float sx, float sy)
{
    for (int c = 0; c < 3; ++c) {
        m[0][c] *= sx;
        m[1][c] *= sy;
    }
}

void GlivTransform2D::RotateRad(float radians)
{
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    for (int c = 0; c < 3; ++c) {
        const float r0 = m[0][c];
        const float r1 = m[1][c];
        m[0][c] = cs * r0 + sn * r1;
        m[1][c] = -sn * r0 + cs * r1;
    }
}

void GlivTransform2D::RotateDeg(float degrees)
{
    RotateRad(GlivDegToRad(degrees));
}

} // namespace Gliv
