#include "tools/media/MediaParticleBuilder.h"

#include "graphics/MemoryImage.h"

#include <cmath>
#include <cstdint>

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

PIValue2D Point(double x, double y)
{
    PIValue2D result;
    result.mKeys = {{0.0f, TPoint<double>(x, y)}};
    return result;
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
            const double u = (x + 0.5) / width * 2.0 - 1.0;
            const double v = (y + 0.5) / height * 2.0 - 1.0;
            const double a = std::clamp(intensity(u, v), 0.0, 1.0);
            bits[y * width + x] = static_cast<std::uint32_t>(std::lround(a * 255.0)) << 24 | 0x00FFFFFFu;
        }
    }
    image->BitsChanged();
    return result;
}

double SoftDot(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    return std::exp(-d * d * 4.0) * (d < 1.0 ? 1.0 : 0.0);
}

double Twinkle(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    const double core = std::exp(-d * d * 30.0);
    const double beams = std::exp(-std::abs(u) * 28.0) * (1.0 - std::abs(v)) + std::exp(-std::abs(v) * 28.0) * (1.0 - std::abs(u));
    return core + 0.8 * beams * (d < 1.0 ? 1.0 : 0.0);
}

} // namespace Gliv::Media
