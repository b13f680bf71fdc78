#include "tools/gemoutline/GemOutlineMeasure.h"

#include "foundation/MathConstants.h"
#include "tools/art/GameArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace Gliv::Tools {

namespace {

// The sheet drawn for 1200-line art: one cel is one board cell, so pixels
// are board units.
constexpr int kSheetHeight = 1200;
// The gems' shadows reach half opacity at most; the body, its rim included,
// stands well above that.
constexpr double kBodyAlpha = 160;
constexpr double kSearchStep = 0.125;

const ArtImage* FindGemSheet() {
    for (const ArtImage& image : GameArtImages())
        if (std::string(image.path) == "gems/gems_shadowed.png")
            return &image;
    return nullptr;
}

// Alpha at a point between pixel centres, bilinearly; 0 outside the cel.
double AlphaAt(const ArtCanvas& sheet, int celLeft, int cel, double x, double y) {
    const double px = x - 0.5;
    const double py = y - 0.5;
    const int x0 = static_cast<int>(std::floor(px));
    const int y0 = static_cast<int>(std::floor(py));
    const double fx = px - x0;
    const double fy = py - y0;
    auto at = [&](int ix, int iy) -> double {
        if (ix < 0 || iy < 0 || ix >= cel || iy >= cel)
            return 0.0;
        return sheet.Alpha(celLeft + ix, iy);
    };
    const double top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    const double bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Walks in from the cel's edge along the angle to the first point of the
// gem's body.
float MeasureRadius(const ArtCanvas& sheet, int celLeft, int cel, double angle) {
    const double centre = cel / 2.0;
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    double previousR = centre * 1.5;
    double previousAlpha = AlphaAt(sheet, celLeft, cel, centre + dx * previousR, centre + dy * previousR);
    for (double r = previousR - kSearchStep; r >= 0; r -= kSearchStep) {
        const double alpha = AlphaAt(sheet, celLeft, cel, centre + dx * r, centre + dy * r);
        if (alpha >= kBodyAlpha) {
            const double t = alpha == previousAlpha ? 0.0 : (alpha - kBodyAlpha) / (alpha - previousAlpha);
            return static_cast<float>(r + t * (previousR - r));
        }
        previousR = r;
        previousAlpha = alpha;
    }
    return 0.0f;
}

} // namespace

std::vector<float> MeasureGemOutlines() {
    std::vector<float> radii(static_cast<size_t>(kOutlineSpinFrames) * kOutlineColors * kOutlineSteps);
    const ArtImage* image = FindGemSheet();
    if (image == nullptr)
        return {};
    const ArtCanvas sheet = image->render(kSheetHeight);
    const int cel = sheet.Height();
    for (int color = 0; color < kOutlineColors; ++color) {
        for (int step = 0; step < kOutlineSteps; ++step) {
            const float radius = MeasureRadius(sheet, color * cel, cel, step * 2 * kPi / kOutlineSteps);
            for (int frame = 0; frame < kOutlineSpinFrames; ++frame)
                radii[(static_cast<size_t>(frame) * kOutlineColors + color) * kOutlineSteps + step] = radius;
        }
    }
    return radii;
}

bool WriteGemOutlineSource(const std::string& path, const std::string& name, const std::vector<float>& radii,
                           std::string* error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            *error = "cannot write " + temporary;
            return false;
        }
        out << "// Written by orvogemoutline from the gem sheet of tools/art; do not edit.\n\n"
            << "namespace Gliv {\n\nextern const float " << name << "[];\nconst float " << name << "["
            << radii.size() << "] = {\n";
        char text[32];
        for (size_t i = 0; i < radii.size(); ++i) {
            std::snprintf(text, sizeof text, "%.3ff,", static_cast<double>(radii[i]));
            out << text << ((i + 1) % 8 == 0 ? "\n" : " ");
        }
        out << "};\n\n} // namespace Gliv\n";
        if (!out.flush()) {
            *error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}

} // namespace Gliv::Tools
