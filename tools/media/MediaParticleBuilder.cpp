/*
 * Makes the value tracks and painted cels that EffectBuilder assembles into an effect. Tracks
 * reach a particle type through SetValues, which writes over the defaults AddParticleType has
 * filled in. Sizes must be set before EffectBuilder::Finish, because it scales the size keys by
 * half the cel's larger side.
 */
#include "tools/media/MediaParticleBuilder.h"

#include "graphics/MemoryImage.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace Gliv::Media {

PIValue Constant(float value)
{
    PIValue result;
    result.mKeys = {{0.0f, value}};
    return result;
}

PIValue Keys(std::vector<PIValuePoint> keys)
{
    PIValue result;
    result.mKeys = std::move(keys);
    return result;
}

// Key times are in frames here, not fractions of a life. Burst(12, 3) has 12 at frames 0 and 3,
// then 0 at 3.5, which keeps the drop steep.
PIValue Burst(float perSecond, float frames)
{
    return Keys({{0.0f, perSecond}, {frames, perSecond}, {frames + 0.5f, 0.0f}});
}

PIValue2D Point(double x, double y)
{
    PIValue2D result;
    result.mKeys = {{0.0f, TPoint<double>(x, y)}};
    return result;
}

// Empty tracks are skipped, so several calls can build up one type, while an explicit 0 does
// overwrite. The size spread goes to the X slot alone.
void SetValues(PIParticleDef& type, const ParticleValues& values)
{
    const auto set = [&type](std::initializer_list<ParticleValue> slots, const ParticleTrack& track) {
        if (track.mValue)
            for (ParticleValue slot : slots)
                type.mValues[slot] = *track.mValue;
    };
    set({ParticleValue_Number}, values.number);
    set({ParticleValue_Life}, values.life);
    set({ParticleValue_LifeVar}, values.lifeVar);
    set({ParticleValue_SizeX, ParticleValue_SizeY}, values.size);
    set({ParticleValue_SizeXVar}, values.sizeVar);
    set({ParticleValue_SizeXOverLife, ParticleValue_SizeYOverLife}, values.sizeOverLife);
    set({ParticleValue_Velocity}, values.velocity);
    set({ParticleValue_VelocityVar}, values.velocityVar);
    set({ParticleValue_VelocityOverLife}, values.velocityOverLife);
    set({ParticleValue_Weight}, values.weight);
    set({ParticleValue_Spin}, values.spin);
    set({ParticleValue_SpinVar}, values.spinVar);
    set({ParticleValue_MotionRand}, values.motionRand);
    set({ParticleValue_EmissionAngle}, values.emissionAngle);
    set({ParticleValue_EmissionRange}, values.emissionRange);
}

SharedImageRef PaintCel(int width, int height, const std::function<double(double, double)>& intensity)
{
    SharedImageRef result;
    result = new MemoryImage(nullptr);
    result.mOwnsUnshared = true;
    MemoryImage* image = result.GetMemoryImage();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampling pixel centres keeps the cel symmetrical: at width 32, u runs from -0.96875
            // to 0.96875.
            const double u = (x + 0.5) / width * 2.0 - 1.0;
            const double v = (y + 0.5) / height * 2.0 - 1.0;
            // Painters may overshoot: Twinkle gives 2.6 at its exact centre.
            const double a = std::clamp(intensity(u, v), 0.0, 1.0);
            bits[y * width + x] = static_cast<std::uint32_t>(std::lround(a * 255.0)) << 24 | 0x00FFFFFFu;
        }
    }
    image->BitsChanged();
    return result;
}

// At the rim the falloff is still about 0.018, so the cut at d = 1 is what empties the cel's
// corners.
double SoftDot(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    return std::exp(-d * d * 4.0) * (d < 1.0 ? 1.0 : 0.0);
}

// Each beam also fades linearly to nothing at the cel's edge. The core needs no cut, being
// negligible by d = 1.
double Twinkle(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    const double core = std::exp(-d * d * 30.0);
    const double beams = std::exp(-std::abs(u) * 28.0) * (1.0 - std::abs(v)) + std::exp(-std::abs(v) * 28.0) * (1.0 - std::abs(u));
    return core + 0.8 * beams * (d < 1.0 ? 1.0 : 0.0);
}

} // namespace Gliv::Media
