#pragma once

// The fields of a particle type's record after its leading block, in file
// order. The compact writer and the tagged writer both lay the record out
// from this one description; each supplies how a kind of field is encoded:
// Out has Bool, Byte, Int16, Int32, Float, String, Curve and KeyTag (the
// class tag each colour or alpha key starts with; nothing in the compact form).

#include "particles/PIDefinition.h"
#include "particles/PIValueKinds.h"

#include <cstddef>

namespace Gliv {

// anchorScale multiplies the image anchor: the tagged form keeps the anchor
// in pixels of the first cel, the compact form as a fraction.
template <class Out>
void WriteParticleTypeFields(Out& out, const PIParticleDef& type, double anchorScaleX, double anchorScaleY)
{
    out.Bool(type.mAdditive);
    out.Bool(type.mFixedPerPoint);
    out.Bool(type.mDarkPass);
    out.Bool(type.mFollowEmitter);
    out.Float(type.mFollowAmount);
    out.Bool(type.mFlipX);
    out.Bool(type.mFlipY);
    out.Bool(type.mRandomStartFrame);
    out.Int32(type.mColorRepeats);
    out.Int32(type.mAlphaRepeats);
    out.Bool(type.mArchiveFlag);
    out.String(type.mName);
    out.Bool(type.mAlignToMotion);
    out.Bool(type.mRandomStartRotation);
    out.Bool(type.mKeepAligned);
    out.Int32(type.mStartRotation);
    out.Int32(type.mAlignOffset);
    out.Int32(type.mFramesPerImage);
    out.Bool(type.mColorOncePerParticle);
    out.Int32(0);
    out.Int32(type.mTextureIndex);
    out.Int16(static_cast<int>(type.mColorKeys.size()));
    for (const PIInterpolatorPoint& key : type.mColorKeys) {
        out.KeyTag("CColorPoint");
        out.Byte(static_cast<int>((key.mValue >> 16) & 0xFF));
        out.Byte(static_cast<int>((key.mValue >> 8) & 0xFF));
        out.Byte(static_cast<int>(key.mValue & 0xFF));
        out.Float(key.mTime);
    }
    out.Int16(static_cast<int>(type.mAlphaKeys.size()));
    for (const PIInterpolatorPoint& key : type.mAlphaKeys) {
        out.KeyTag("CAlphaPoint");
        out.Byte(static_cast<int>(key.mValue & 0xFF));
        out.Float(key.mTime);
    }
    for (size_t i = 0; i <= ParticleValue_Visibility; ++i)
        out.Curve(type.mValues[i]);
    out.Float(type.mImageAnchor.mX * anchorScaleX);
    out.Float(type.mImageAnchor.mY * anchorScaleY);
    out.Int32(0);
    out.Int32(0);
    out.Bool(type.mUniformSize);
    for (size_t i = 25; i <= 27; ++i)
        out.Curve(type.mValues[i]);
    out.Int32(type.mStartRotationRange);
    out.Int32(type.mStartRotationCentre);
    out.Bool(type.mImageRGBAtBirth);
    out.Bool(type.mImageRGBAlways);
    out.Bool(type.mUseEmitterDirection);
    out.Curve(type.mValues[23]);
    out.Curve(type.mValues[24]);
    out.Int32(0);
    out.Curve(type.mValues[24]);
    out.Bool(type.mColorPickKey);
    out.Bool(type.mImageAlphaAlways);
    out.Bool(type.mColorBySerial);
    out.Int32(type.mColorSerialStep);
    out.Bool(type.mImageAlphaAtBirth);
}

} // namespace Gliv
