// The Zen panels: the options panel's pane box, info box, header and footer
// flourishes, music bar, drop list and its scroll bar, the vertical slider
// track, and the picture of the Zen introduction with its words.

#include "foundation/MathConstants.h"
#include "tools/art/ArtHelpers.h"
#include "tools/art/ArtText.h"
#include "tools/art/GameArt.h"

#include <cmath>

namespace Gliv::Tools {

namespace {

constexpr double kScrollCel = 32;

// Warm parchment tones; the panes' labels are a brown that reads on them.
void SetParchment(cairo_t* cr, double alpha) { cairo_set_source_rgba(cr, 0.99, 0.93, 0.84, alpha); }
void SetRim(cairo_t* cr, double alpha) { cairo_set_source_rgba(cr, 0.78, 0.55, 0.38, alpha); }

// A lotus of five petals opening upwards from (cx, cy).
void Lotus(cairo_t* cr, double cx, double cy, double size)
{
    const double turns[] = {-0.9, -0.45, 0, 0.45, 0.9};
    for (double turn : turns) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, turn);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, size * 0.35, -size * 0.3, size * 0.25, -size * 0.8, 0, -size);
        cairo_curve_to(cr, -size * 0.25, -size * 0.8, -size * 0.35, -size * 0.3, 0, 0);
        cairo_restore(cr);
    }
    cairo_pattern_t* petals = cairo_pattern_create_linear(0, cy - size, 0, cy);
    cairo_pattern_add_color_stop_rgba(petals, 0, 1.0, 0.85, 0.9, 0.95);
    cairo_pattern_add_color_stop_rgba(petals, 1, 0.85, 0.45, 0.6, 0.95);
    cairo_set_source(cr, petals);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(petals);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.55, 0.25, 0.35, 0.8);
    cairo_stroke(cr);
}

// A band of gold that thins away from a lotus in the middle.
void Flourish(cairo_t* cr, double width, double y, double lotusSize)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, width / 2 + side * lotusSize * 0.6, y);
        cairo_curve_to(cr, width / 2 + side * width * 0.2, y - 18, width / 2 + side * width * 0.3, y + 14,
                       width / 2 + side * (width / 2 - 14), y);
    }
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgba(cr, 0.4, 0.22, 0.1, 0.6);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.98, 0.8, 0.45, 1);
    cairo_stroke(cr);
    Lotus(cr, width / 2, y + lotusSize * 0.3, lotusSize);
}

void WriteCentered(cairo_t* cr, const char* face, const std::string& text, double size, double cx, double cy,
                   double r, double g, double b)
{
    cairo_new_path(cr);
    if (!CenteredTextPath(cr, face, text, size, cx, cy))
        return;
    cairo_set_line_width(cr, size * 0.12);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.15, 0.06, 0.02, 0.8);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
}

void ArrowPath(cairo_t* cr, double cx, double cy, double size, bool down)
{
    const double s = down ? 1 : -1;
    cairo_move_to(cr, cx - size, cy - s * size * 0.5);
    cairo_line_to(cr, cx + size, cy - s * size * 0.5);
    cairo_line_to(cr, cx, cy + s * size * 0.6);
    cairo_close_path(cr);
}

// One scroll button per cel, the up arrow and the down arrow.
ArtCanvas ScrollButtons(int height, bool pressed)
{
    return CelGrid(2, 1, kScrollCel, kScrollCel, height, [pressed](cairo_t* cr, int cel) {
        RoundedRectPath(cr, 1, 1, kScrollCel - 2, kScrollCel - 2, 6);
        cairo_set_source_rgba(cr, pressed ? 0.5 : 0.3, 0.14, pressed ? 0.3 : 0.22, 0.95);
        cairo_fill_preserve(cr);
        SetRim(cr, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        ArrowPath(cr, kScrollCel / 2 + (pressed ? 1 : 0), kScrollCel / 2 + (pressed ? 1 : 0), 8, cel == 1);
        cairo_set_source_rgb(cr, 1, 0.9, 0.75);
        cairo_fill(cr);
    });
}

// A vertical groove; the rounded ends fall in the top and bottom thirds.
ArtCanvas ScrollTrack(int height, bool paging)
{
    ArtCanvas canvas = DesignCanvas(kScrollCel, 60, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 8, 2, kScrollCel - 16, 56, 7);
    cairo_set_source_rgba(cr, paging ? 0.45 : 0.2, 0.1, paging ? 0.3 : 0.16, 0.9);
    cairo_fill(cr);
    return canvas;
}

} // namespace

// A parchment pane with a rounded rim; a nine-slice box whose middle is flat
// so it stretches without bands.
ArtCanvas RenderZenCategory(int height)
{
    ArtCanvas canvas = DesignCanvas(600, 120, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 3, 3, 594, 114, 26);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    RoundedRectPath(cr, 2, 1, 594, 114, 26);
    SetParchment(cr, 0.94);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetRim(cr, 1);
    cairo_stroke(cr);
    RoundedRectPath(cr, 8, 7, 582, 102, 20);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_stroke(cr);
    return canvas;
}

// A white rounded field with soft edges; the pane tints it dark and see-through.
ArtCanvas RenderZenInfoBox(int height)
{
    ArtCanvas canvas = DesignCanvas(120, 120, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 4, 112, 112, 24);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    canvas.Blur(ArtPixels(3, height));
    return canvas;
}

ArtCanvas RenderZenHeader(int height)
{
    ArtCanvas canvas = DesignCanvas(640, 150, height);
    Flourish(canvas.Cr(), 640, 112, 90);
    return canvas;
}

ArtCanvas RenderZenFooter(int height)
{
    ArtCanvas canvas = DesignCanvas(640, 70, height);
    cairo_t* cr = canvas.Cr();
    cairo_translate(cr, 0, 70);
    cairo_scale(cr, 1, -1);
    Flourish(cr, 640, 40, 0);
    return canvas;
}

// An upright parchment strip with a note at its top; the music slider runs
// down its middle.
ArtCanvas RenderZenMusicBar(int height)
{
    ArtCanvas canvas = DesignCanvas(100, 640, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 4, 92, 632, 30);
    SetParchment(cr, 0.94);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetRim(cr, 1);
    cairo_stroke(cr);
    // A quaver.
    cairo_set_source_rgb(cr, 0.5, 0.31, 0.25);
    cairo_save(cr);
    cairo_translate(cr, 44, 50);
    cairo_scale(cr, 1.3, 1);
    cairo_arc(cr, 0, 0, 8, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, 52, 16, 3.5, 34);
    cairo_fill(cr);
    cairo_move_to(cr, 55, 16);
    cairo_curve_to(cr, 66, 22, 70, 30, 64, 40);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Louder at the top, softer at the bottom.
    cairo_move_to(cr, 34, 600);
    cairo_line_to(cr, 66, 600);
    cairo_line_to(cr, 66, 590);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

// The closed list: normal, hovered and pressed, each a dark field with the
// drop arrow in a 40-unit area at its right.
ArtCanvas RenderZenDropList(int height)
{
    return CelGrid(1, 3, 312, 48, height, [](cairo_t* cr, int cel) {
        RoundedRectPath(cr, 2, 3, 308, 42, 10);
        const double lift = cel == 1 ? 0.1 : 0.0;
        cairo_set_source_rgba(cr, 0.32 + lift, 0.16 + lift / 2, 0.22 + lift, 0.95);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetRim(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, 270, 8);
        cairo_line_to(cr, 270, 40);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        const double press = cel == 2 ? 1.5 : 0.0;
        ArrowPath(cr, 290 + press, 24 + press, 9, true);
        cairo_set_source_rgb(cr, 1, 0.88, 0.7);
        cairo_fill(cr);
    });
}

ArtCanvas RenderZenScrollButton(int height) { return ScrollButtons(height, false); }
ArtCanvas RenderZenScrollButtonDown(int height) { return ScrollButtons(height, true); }
ArtCanvas RenderZenScrollbar(int height) { return ScrollTrack(height, false); }
ArtCanvas RenderZenScrollbarPaging(int height) { return ScrollTrack(height, true); }

ArtCanvas RenderZenScrollThumb(int height)
{
    ArtCanvas canvas = DesignCanvas(kScrollCel, 60, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 2, kScrollCel - 8, 56, 10);
    cairo_set_source_rgb(cr, 0.98, 0.8, 0.5);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgb(cr, 0.5, 0.3, 0.2);
    cairo_stroke(cr);
    return canvas;
}

// The horizontal track turned upright: rounded ends in the top and bottom thirds.
ArtCanvas RenderDialogSliderBarVertical(int height)
{
    ArtCanvas canvas = DesignCanvas(24, 60, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 2, 16, 56, 8);
    cairo_set_source_rgba(cr, 0.95, 0.75, 0.35, 1);
    cairo_fill(cr);
    RoundedRectPath(cr, 7, 4, 10, 52, 5);
    cairo_set_source_rgb(cr, 0.08, 0.02, 0.12);
    cairo_fill(cr);
    return canvas;
}

// The introduction: a lotus over still water and the words that explain the mode.
ArtCanvas RenderZenIntro(int height)
{
    ArtCanvas canvas = DesignCanvas(760, 700, height);
    cairo_t* cr = canvas.Cr();
    RoundedRectPath(cr, 4, 4, 752, 692, 30);
    SetParchment(cr, 0.95);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetRim(cr, 1);
    cairo_stroke(cr);
    for (int ring = 0; ring < 3; ++ring) {
        cairo_save(cr);
        cairo_translate(cr, 380, 200);
        cairo_scale(cr, 1, 0.22);
        cairo_arc(cr, 0, 0, 90 + ring * 45, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 0.35, 0.55, 0.7, 0.5 - ring * 0.13);
        cairo_stroke(cr);
    }
    Lotus(cr, 380, 200, 120);
    const double ink[3] = {0.5, 0.31, 0.25};
    WriteCentered(cr, "DejaVuSerif-Bold.ttf", "Welcome to Zen", 54, 380, 290, 1, 0.85, 0.55);
    const char* lines[] = {
        "An endless game without a clock:",
        "no move can end it, so play",
        "at your own pace and simply unwind.",
        "",
        "Open Zen Options beside the board",
        "to breathe with a guide, hear soothing",
        "sounds, read gentle mantras or",
        "listen to binaural beats.",
    };
    double y = 370;
    for (const char* line : lines) {
        if (*line != '\0') {
            cairo_new_path(cr);
            if (CenteredTextPath(cr, "DejaVuSans.ttf", line, 30, 380, y)) {
                cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
                cairo_fill(cr);
            }
        }
        y += 40;
    }
    return canvas;
}

} // namespace Gliv::Tools
