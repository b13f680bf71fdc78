/*
 * Draws the icon with cairo and saves it as a PNG for each listed size and once as an SVG.
 * DrawIcon holds the whole picture, laid out on a grid of 100 units, and WritePng and WriteSvg
 * only set up a surface for it, so a change there reaches every output. WriteIconTheme makes each
 * folder before its file and stops at the first failure, leaving the path and cause in the
 * caller's error string.
 */
#include "tools/icon/IconArt.h"

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/GemArt.h"

#include <cairo-svg.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace Gliv::Tools {

namespace {

// The size the scalable icon states for itself; it is drawn as vectors.
constexpr int kSvgSize = 512;

// The gradient runs from white at the given alpha to fully clear at the radius, so the disc shows
// no hard edge.
void Star(cairo_t* cr, double x, double y, double radius, double alpha)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only ours.
    cairo_pattern_destroy(glow);
}

// True means failure here, the reverse of the writers below. The error string is touched only
// then.
bool SurfaceFailed(cairo_surface_t* surface, const std::string& path, std::string* error)
{
    const cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        return false;
    *error = path + ": " + cairo_status_to_string(status);
    return true;
}

bool WritePng(const std::string& path, int size, std::string* error)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, size);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Two results matter: the surface's status reports a failed creation or drawing, the returned
    // one a failed file write. Both are read before the surface is destroyed.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    const bool failed = SurfaceFailed(surface, path, error);
    cairo_surface_destroy(surface);
    if (failed)
        return false;
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool WriteSvg(const std::string& path, std::string* error)
{
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kSvgSize, kSvgSize);
    // Cairo returns an error surface rather than null, so the status has to be asked for, and even
    // a failed surface is destroyed.
    if (SurfaceFailed(surface, path, error)) {
        cairo_surface_destroy(surface);
        return false;
    }
    // Desktops read the icon's size in pixels, not in cairo's default points.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, kSvgSize);
    cairo_destroy(cr);
    // The file is complete only once the surface is finished.
    cairo_surface_finish(surface);
    // Finishing does the last of the writing, so the status is read again to catch errors from
    // that step.
    const bool failed = SurfaceFailed(surface, path, error);
    cairo_surface_destroy(surface);
    return !failed;
}

bool MakeFolder(const std::filesystem::path& folder, std::string* error)
{
    std::error_code code;
    // The error code form does not throw. The code is tested and not the return value, which is
    // also false when the folder already exists.
    std::filesystem::create_directories(folder, code);
    if (code) {
        *error = folder.string() + ": " + code.message();
        return false;
    }
    return true;
}

} // namespace

const std::vector<int>& IconSizes()
{
    static const std::vector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

void DrawIcon(cairo_t* cr, double size)
{
    cairo_save(cr);
    // One unit is a hundredth of the icon: at size 256 the tile's edge at 4 falls on pixel 10.24.
    cairo_scale(cr, size / 100.0, size / 100.0);

    // The tile: the title screen's sky, from night at the top to dusk.
    RoundedRectPath(cr, 4, 4, 92, 92, 18);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 4, 0, 96);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.04, 0.03, 0.14);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.12, 0.05, 0.26);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.34, 0.12, 0.36);
    cairo_set_source(cr, sky);
    // Keeps the tile's path after filling, because the rim below strokes the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    // A light rim keeps the tile apart from a dark panel behind it.
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 0.75, 0.6, 1.0, 0.55);
    cairo_stroke(cr);

    // Stars are lost at the smallest sizes, where they would only blur.
    if (size >= 32) {
        Star(cr, 20, 20, 3.2, 0.9);
        Star(cr, 80, 16, 2.4, 0.75);
        Star(cr, 84, 70, 2.0, 0.6);
        Star(cr, 14, 62, 1.8, 0.55);
    }

    // The gem rests in a soft glow of its own colour.
    const Rgb base = GemBaseColor(GemOrange);
    // With radius 44 the glow ends at 96 at the bottom, just on the tile's edge.
    cairo_pattern_t* glow = cairo_pattern_create_radial(50, 52, 0, 50, 52, 44);
    cairo_pattern_add_color_stop_rgba(glow, 0, base.r, base.g, base.b, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, base.r, base.g, base.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 50, 52, 44, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    DrawGem(cr, GemOrange, 13, 13, 74);
    cairo_restore(cr);
}

bool WriteIconTheme(const std::string& theme, const std::string& name, std::string* error)
{
    const std::filesystem::path root(theme);
    for (const int size : IconSizes()) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = root / folder / "apps";
        // The folder test comes first, so no write is tried without a folder and the error names
        // the first fault.
        if (!MakeFolder(apps, error) || !WritePng((apps / (name + ".png")).string(), size, error))
            return false;
    }
    const std::filesystem::path scalable = root / "scalable" / "apps";
    return MakeFolder(scalable, error) && WriteSvg((scalable / (name + ".svg")).string(), error);
}

} // namespace Gliv::Tools
