#include "tools/fonts/GameFonts.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Gliv::Tools {

namespace {

// The layer's own colour as the descriptor language's packed 0xAARRGGBB.
std::string PackedColor(const int rgba[4])
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%02X%02X%02X%02X", rgba[3] & 0xFF, rgba[0] & 0xFF, rgba[1] & 0xFF,
                  rgba[2] & 0xFF);
    return text;
}

std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A quoted text item of the descriptor language holding exactly these
// characters; quotes and backslashes are escaped.
std::string Quoted(const std::u32string& text)
{
    std::string out = "'";
    for (char32_t c : text) {
        if (c == U'\'' || c == U'\\')
            out += '\\';
        out += Utf8(c);
    }
    return out + "'";
}

struct Glyph {
    char32_t code = 0;
    int advance = 0;
    int left = 0, top = 0;     // bitmap placement from the pen on the baseline
    int width = 0, rows = 0;   // bitmap size
    std::vector<float> coverage;
    int cellX = 0, cellY = 0, cellW = 0, cellH = 0; // 0 x 0 for a glyph without ink
};

using Plane = std::vector<float>;

Plane Grow(const Plane& in, int w, int h, double radius)
{
    if (radius <= 0)
        return in;
    struct Tap {
        int dx, dy;
        float weight;
    };
    // A disc with a soft rim, so grown edges stay smooth.
    std::vector<Tap> disc;
    const int reach = static_cast<int>(std::ceil(radius + 0.5));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const double weight = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
            if (weight > 0)
                disc.push_back({dx, dy, static_cast<float>(weight)});
        }
    Plane out(in.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (const Tap& tap : disc) {
                const int xx = x + tap.dx, yy = y + tap.dy;
                if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                    continue;
                best = std::max(best, in[static_cast<size_t>(yy * w + xx)] * tap.weight);
            }
            out[static_cast<size_t>(y * w + x)] = best;
        }
    return out;
}

void BoxBlur(Plane* plane, int w, int h, double radius)
{
    const int box = static_cast<int>(std::lround(radius / std::sqrt(3.0)));
    if (box < 1)
        return;
    std::vector<float> line;
    auto pass = [&](int count, int lines, int step, int lineStep) {
        line.resize(static_cast<size_t>(count));
        for (int l = 0; l < lines; ++l) {
            float* base = plane->data() + static_cast<std::ptrdiff_t>(l) * lineStep;
            for (int i = 0; i < count; ++i)
                line[static_cast<size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * step];
            for (int i = 0; i < count; ++i) {
                float sum = 0;
                for (int k = i - box; k <= i + box; ++k)
                    if (k >= 0 && k < count)
                        sum += line[static_cast<size_t>(k)];
                base[static_cast<std::ptrdiff_t>(i) * step] = sum / static_cast<float>(2 * box + 1);
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(w, h, 1, w);
        pass(h, w, w, 1);
    }
}

class FreeTypeFace {
public:
    FreeTypeFace(const std::string& path, int pixels)
    {
        if (FT_Init_FreeType(&mLibrary) != 0)
            return;
        if (FT_New_Face(mLibrary, path.c_str(), 0, &mFace) != 0) {
            mFace = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(mFace, 0, static_cast<FT_UInt>(pixels));
    }
    ~FreeTypeFace()
    {
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face Face() const { return mFace; }

private:
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

bool WritePlanePng(const std::string& path, const Plane& alpha, int w, int h, const std::vector<float>& shade)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y * w + x);
            const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha[i], 0.0f, 1.0f) * 255.0f));
            const auto c = static_cast<std::uint32_t>(std::lround(a * std::clamp(shade[i], 0.0f, 1.0f)));
            row[x] = (a << 24) | (c << 16) | (c << 8) | c;
        }
    }
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

const std::vector<char32_t>& FontCharacters()
{
    static const std::vector<char32_t> kCharacters = [] {
        std::vector<char32_t> list;
        for (char32_t c = 0x20; c < 0x7F; ++c)
            list.push_back(c);
        for (char32_t c = 0xA1; c <= 0xFF; ++c)
            if (c != 0xAD)
                list.push_back(c);
        for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2026'})
            list.push_back(c);
        return list;
    }();
    return kCharacters;
}

const std::vector<FontStyle>& GameFonts()
{
    // A colour the game gives a layer multiplies the layer's own, so layers
    // the game colours by name are white here and show exactly the colour
    // asked for. Only layers it never colours, or colours black, have their
    // colour here.
    static const std::vector<FontStyle> kFonts = {
        {"dialog_header", "DejaVuSerif-Bold.ttf", 50, true,
         {{"GLOW", LayerEffect::Glow, 4, 7, 0, 1, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 3, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"dialog_small_text", "DejaVuSans.ttf", 32, false,
         {{"SHADOW", LayerEffect::Glow, 1, 2, 1, 2, 1.2, {0, 0, 0, 170}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"dialog_buttons", "DejaVuSans-Bold.ttf", 36, true,
         {{"GLOW", LayerEffect::Glow, 3, 6, 0, 1, 1.5, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 2.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"loader_tip", "DejaVuSans-Bold.ttf", 32, false,
         {{"GLOW", LayerEffect::Glow, 3, 6, 0, 1, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 2, 0, 0, 0, 1, {0, 0, 0, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"playbuttons", "DejaVuSerif-Bold.ttf", 58, true,
         {{"BOTTOMGLOW", LayerEffect::Glow, 5, 10, 0, 8, 1.4, {255, 255, 255, 255}},
          {"GLOWOUTLINE", LayerEffect::Glow, 4, 3, 0, 0, 1.8, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The multiplier's glow and rim stay thin enough to leave the holes
        // of 0, 6, 8 and 9 dark at every height.
        {"multiplier", "DejaVuSans-Bold.ttf", 64, true,
         {{"GLOW", LayerEffect::Glow, 1.5, 4, 0, 1, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 2, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The score popups colour all three layers: a half-bright outline,
        // a glow that only large sums light up, and the face.
        {"floaters", "DejaVuSans-Bold.ttf", 60, true,
         {{"OUTLINE", LayerEffect::Outline, 4, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"GLOW", LayerEffect::Glow, 6, 10, 0, 0, 1.8, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"link", "DejaVuSans.ttf", 30, false,
         {{"OUTLINE_DROP", LayerEffect::Outline, 2, 0, 2, 3, 1, {0, 0, 0, 255}},
          {"OUTLINE", LayerEffect::Outline, 2, 0, 0, 0, 1, {0, 0, 0, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The Zen panels: small text with a bevel the game colours, and pane
        // titles whose dark rim keeps their pale colours legible on parchment.
        {"flaregothic16", "DejaVuSans-Bold.ttf", 28, false,
         {{"BEVEL", LayerEffect::Outline, 1, 0, 1.5, 1.5, 1, {255, 255, 255, 160}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"flaregothic28", "DejaVuSerif-Bold.ttf", 50, true,
         {{"OUTLINE", LayerEffect::Outline, 3.5, 0, 0, 1, 1, {70, 35, 25, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The quest map's title, every layer coloured by the map, and its
        // completion percentage with a dark rim the map softens.
        {"flaregothic32", "DejaVuSerif-Bold.ttf", 46, true,
         {{"GLOW", LayerEffect::Glow, 4, 8, 0, 2, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 3, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"quest_percentage", "DejaVuSerif-Bold.ttf", 42, true,
         {{"OUTLINE", LayerEffect::Outline, 4, 0, 0, 1, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 236, 190, 255}}}},
        // The number on a countdown gem, every layer coloured by the gem: a
        // dark rim to stand out on any gem, a glow of its colour, a thin
        // outline and the face.
        {"counter", "DejaVuSans-Bold.ttf", 64, false,
         {{"LAYER_1", LayerEffect::Outline, 6, 0, 0, 2, 1, {255, 255, 255, 255}},
          {"LAYER_2", LayerEffect::Glow, 5, 8, 0, 0, 1.6, {255, 255, 255, 255}},
          {"LAYER_3", LayerEffect::Outline, 2, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"LAYER_4", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The records screen, the rank bar and the rank-up dialog. Score
        // rows spread their digits with '~'.
        {"gameover_dialog", "DejaVuSans-Bold.ttf", 40, false,
         {{"GLOW", LayerEffect::Glow, 3, 5, 0, 1, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 2.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}},
         3},
        // The end-of-game dialogs: the big score title with a rim and a
        // glow the dialog colours, the chart's axis and its legend.
        {"gameover_dialog_huge", "DejaVuSerif-Bold.ttf", 84, true,
         {{"LAYER_3", LayerEffect::Glow, 5, 9, 0, 2, 1.5, {255, 255, 255, 255}},
          {"LAYER_2", LayerEffect::Outline, 4.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"gameover_dialog_med", "DejaVuSans-Bold.ttf", 30, false,
         {{"OUTLINE", LayerEffect::Outline, 2, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The legend's words and counts stay at least 9 pixels high at 600
        // lines.
        {"gameover_dialog_small", "DejaVuSans-Bold.ttf", 21, false,
         {{"OUTLINE", LayerEffect::Outline, 2, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}},
         0,
         12},
        {"rankup_name", "DejaVuSerif-Bold.ttf", 72, true,
         {{"GLOW", LayerEffect::Glow, 5, 9, 0, 1, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 3.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"records_header", "DejaVuSerif-Bold.ttf", 64, true,
         {{"LAYER_3", LayerEffect::Glow, 5, 9, 0, 2, 1.5, {255, 255, 255, 255}},
          {"LAYER_2", LayerEffect::Outline, 4, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"records_column_header", "DejaVuSans-Bold.ttf", 34, false,
         {{"GLOW", LayerEffect::Glow, 3, 5, 0, 1, 1.8, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The quest's description under the side panel, small enough for a
        // few lines in its plaque, and the help dialog's time limit.
        {"quest_text", "DejaVuSans-Bold.ttf", 22, false,
         {{"GLOW", LayerEffect::Glow, 2, 4, 0, 1, 1.8, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"stopwatch", "DejaVuSans-Bold.ttf", 64, true,
         {{"GLOW", LayerEffect::Glow, 4, 8, 0, 2, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 3.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"records_dialog_buttons", "DejaVuSans-Bold.ttf", 36, true,
         {{"GLOW", LayerEffect::Glow, 3, 6, 0, 1, 1.5, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 2.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The quests' one-line notices (a time bonus, a penalty), written
        // white over the board: the dark rim and shadow are the font's own so
        // the text reads over any gems.
        {"huge", "DejaVuSerif-Bold.ttf", 80, true,
         {{"GLOW", LayerEffect::Glow, 5, 10, 0, 3, 1.6, {0, 0, 0, 210}},
          {"OUTLINE", LayerEffect::Outline, 4, 0, 0, 0, 1, {40, 22, 6, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The count of moves left, written over the move bar: a glow the
        // game darkens keeps it legible on the ticks.
        {"timer_small", "DejaVuSans-Bold.ttf", 26, false,
         {{"GLOW", LayerEffect::Glow, 3, 5, 0, 1, 2.0, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The count of freed butterflies in the side panel: a soft pink
        // glow, a dark rim and a white face, all recoloured by the game.
        {"butterfly_count", "DejaVuSerif-Bold.ttf", 56, true,
         {{"LAYER_3", LayerEffect::Glow, 5, 9, 0, 2, 1.8, {255, 255, 255, 255}},
          {"LAYER_2", LayerEffect::Outline, 3.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // Lightning's score in its panel, with a glow the game darkens, and
        // the "Last Hurrah" banner over the board.
        {"score_large", "DejaVuSans-Bold.ttf", 72, true,
         {{"GLOW", LayerEffect::Glow, 5, 9, 0, 2, 1.8, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"speed_text", "DejaVuSerif-Bold.ttf", 64, true,
         {{"GLOW", LayerEffect::Glow, 5, 10, 0, 2, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 3.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // The Ice Storm multiplier and its banner: a face the game colours,
        // a dark rim and a glow it darkens or hides.
        {"ice_storm_multiplier", "DejaVuSans-Bold.ttf", 76, true,
         {{"LAYER_3", LayerEffect::Glow, 5, 9, 0, 2, 1.6, {255, 255, 255, 255}},
          {"LAYER_2", LayerEffect::Outline, 4, 0, 0, 1, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        // Diamond Mine: the "CLEARED!" and "ALL CLEAR" banners (their layers
        // are coloured by the game, bottom first) and the depth counter.
        {"dig_line_text_big", "DejaVuSerif-Bold.ttf", 96, true,
         {{"GLOW", LayerEffect::Glow, 6, 12, 0, 3, 1.8, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 4, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"dig_line_text", "DejaVuSerif-Bold.ttf", 64, true,
         {{"GLOW", LayerEffect::Glow, 5, 10, 0, 2, 1.6, {255, 255, 255, 255}},
          {"OUTLINE", LayerEffect::Outline, 3.5, 0, 0, 0, 1, {255, 255, 255, 255}},
          {"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
        {"dig_depth_text", "DejaVuSans-Bold.ttf", 52, false,
         {{"MAIN", LayerEffect::Fill, 0, 0, 0, 0, 1, {255, 255, 255, 255}}}},
    };
    return kFonts;
}

int FontPixelSize(const FontStyle& font, int height)
{
    return std::max(font.minPixels, static_cast<int>(std::lround(font.size * height / 1200.0)));
}

bool WriteFont(const FontStyle& font, int height, const std::string& folder, std::string* error)
{
    const double k = height / 1200.0;
    const int pixels = FontPixelSize(font, height);
    const std::string facePath = std::string(GLIV_DEJAVU_DIR) + "/" + font.faceFile;
    FreeTypeFace face(facePath, pixels);
    if (!face.Face()) {
        *error = "cannot read " + facePath;
        return false;
    }
    FT_Face ft = face.Face();

    // Room around each glyph for the widest effect of any layer.
    double reach = 0;
    for (const FontLayerStyle& layer : font.layers)
        reach = std::max(reach, layer.grow * k + 1.8 * layer.blur * k);
    const int pad = static_cast<int>(std::ceil(reach)) + 2;

    std::vector<Glyph> glyphs;
    for (char32_t code : FontCharacters()) {
        if (FT_Get_Char_Index(ft, code) == 0)
            continue;
        if (FT_Load_Char(ft, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
            continue;
        const FT_GlyphSlot slot = ft->glyph;
        Glyph g;
        g.code = code;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<size_t>(y * g.width + x)] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x] / 255.0f;
        if (code == U'~' && font.tildeSpacer > 0) {
            g.width = g.rows = 0;
            g.coverage.clear();
            g.advance = std::max(1, static_cast<int>(std::lround(font.tildeSpacer * k)));
        }
        glyphs.push_back(std::move(g));
    }

    const int ascent = static_cast<int>((ft->size->metrics.ascender + 63) >> 6);
    const int descent = static_cast<int>((-ft->size->metrics.descender + 63) >> 6);
    const int lineHeight = ascent + descent;
    int tallest = 0;
    for (const Glyph& g : glyphs)
        if (g.code < 0x80)
            tallest = std::max(tallest, g.top);
    const int ascentPadding = std::max(0, ascent - tallest);

    // Shelves of cells, left to right, in character order.
    long area = 0;
    for (const Glyph& g : glyphs)
        if (g.width > 0 && g.rows > 0)
            area += static_cast<long>(g.width + 2 * pad) * (g.rows + 2 * pad);
    const int atlasWidth = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(area)) * 1.15), 128, 2048);
    int x = 0, y = 0, shelf = 0;
    for (Glyph& g : glyphs) {
        if (g.width == 0 || g.rows == 0)
            continue;
        g.cellW = g.width + 2 * pad;
        g.cellH = g.rows + 2 * pad;
        if (x + g.cellW > atlasWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        g.cellX = x;
        g.cellY = y;
        x += g.cellW;
        shelf = std::max(shelf, g.cellH);
    }
    const int atlasHeight = std::max(1, y + shelf);

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *error = "cannot create " + folder + ": " + ec.message();
        return false;
    }

    for (const FontLayerStyle& layer : font.layers) {
        Plane atlas(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight), 0.0f);
        std::vector<float> shade(atlas.size(), 1.0f);
        for (const Glyph& g : glyphs) {
            if (g.cellW == 0)
                continue;
            Plane cell(static_cast<size_t>(g.cellW) * static_cast<size_t>(g.cellH), 0.0f);
            for (int gy = 0; gy < g.rows; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    cell[static_cast<size_t>((gy + pad) * g.cellW + gx + pad)] =
                        g.coverage[static_cast<size_t>(gy * g.width + gx)];
            if (layer.effect != LayerEffect::Fill)
                cell = Grow(cell, g.cellW, g.cellH, std::max(layer.grow * k, 0.75));
            if (layer.effect == LayerEffect::Glow) {
                BoxBlur(&cell, g.cellW, g.cellH, layer.blur * k);
                for (float& v : cell)
                    v = std::min(1.0f, v * static_cast<float>(layer.strength));
            }
            for (int cy = 0; cy < g.cellH; ++cy)
                for (int cx = 0; cx < g.cellW; ++cx) {
                    const size_t at = static_cast<size_t>((g.cellY + cy) * atlasWidth + g.cellX + cx);
                    atlas[at] = cell[static_cast<size_t>(cy * g.cellW + cx)];
                    if (font.shadedFill && layer.effect == LayerEffect::Fill) {
                        // Row of this pixel measured from the top of the line.
                        const double fromTop = cy + ascent - g.top - pad;
                        shade[at] = static_cast<float>(1.0 - 0.2 * std::clamp(fromTop / ascent, 0.0, 1.2));
                    }
                }
        }
        const std::string image = folder + "/" + font.name + "_" + Lower(layer.name) + ".png";
        if (!WritePlanePng(image, atlas, atlasWidth, atlasHeight, shade)) {
            *error = "cannot write " + image;
            return false;
        }
    }

    // The descriptor. Every layer shares the cells, widths and kerning.
    std::ostringstream out;
    out << "\xEF\xBB\xBF";
    out << "# " << font.name << ": " << font.faceFile << " at " << pixels << " pixels for " << height
        << "-line art, made by orvofonts.\n";
    out << "SetDefaultPointSize " << pixels << ";\n\n";
    out << "Define Chars (";
    for (size_t i = 0; i < glyphs.size(); ++i)
        out << (i % 16 == 0 ? "\n  " : " ") << Quoted(std::u32string(1, glyphs[i].code));
    out << ");\n";
    out << "Define Rects (";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        out << (i % 8 == 0 ? "\n  " : " ") << "(" << g.cellX << " " << g.cellY << " " << g.cellW << " " << g.cellH
            << ")";
    }
    out << ");\n";
    // A cell's top left sits at pen + (left - pad, ascent - top - pad) from
    // the top of the line; the layer's ascent is taken off when drawing.
    out << "Define Offsets (";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        out << (i % 12 == 0 ? "\n  " : " ") << "(" << g.left - pad << " " << ascent - g.top - pad << ")";
    }
    out << ");\n";
    out << "Define Widths (";
    for (size_t i = 0; i < glyphs.size(); ++i)
        out << (i % 24 == 0 ? "\n  " : " ") << glyphs[i].advance;
    out << ");\n";

    std::vector<std::pair<std::u32string, int>> kerning;
    if (FT_HAS_KERNING(ft)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                if (a.code >= 0x80 || b.code >= 0x80 || a.code == U' ' || b.code == U' ')
                    continue;
                FT_Vector delta;
                if (FT_Get_Kerning(ft, FT_Get_Char_Index(ft, a.code), FT_Get_Char_Index(ft, b.code),
                                   FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                const int offset = static_cast<int>(std::lround(delta.x / 64.0));
                if (offset != 0)
                    kerning.push_back({std::u32string{a.code, b.code}, offset});
            }
    }
    if (!kerning.empty()) {
        out << "Define KernPairs (";
        for (size_t i = 0; i < kerning.size(); ++i)
            out << (i % 16 == 0 ? "\n  " : " ") << Quoted(kerning[i].first);
        out << ");\nDefine KernOffsets (";
        for (size_t i = 0; i < kerning.size(); ++i)
            out << (i % 24 == 0 ? "\n  " : " ") << kerning[i].second;
        out << ");\n";
    }

    for (const FontLayerStyle& layer : font.layers) {
        const std::string n = layer.name;
        out << "\nCreateLayer " << n << ";\n";
        out << "LayerSetImage " << n << " '" << font.name << "_" << Lower(n) << ".png';\n";
        out << "LayerSetImageMap " << n << " Chars Rects;\n";
        out << "LayerSetCharOffsets " << n << " Chars Offsets;\n";
        out << "LayerSetCharWidths " << n << " Chars Widths;\n";
        if (!kerning.empty())
            out << "LayerSetKerningPairs " << n << " KernPairs KernOffsets;\n";
        out << "LayerSetPointSize " << n << " " << pixels << ";\n";
        out << "LayerSetAscent " << n << " " << ascent << ";\n";
        out << "LayerSetAscentPadding " << n << " " << ascentPadding << ";\n";
        out << "LayerSetHeight " << n << " " << lineHeight << ";\n";
        out << "LayerSetOffset " << n << " (" << std::lround(layer.offsetX * k) << " " << std::lround(layer.offsetY * k)
            << ");\n";
        out << "LayerSetColorMult " << n << " " << PackedColor(layer.colorMult) << ";\n";
        out << "LayerSetDrawMode " << n << " 0;\n";
    }

    const std::string descriptor = folder + "/" + font.name + ".txt";
    std::ofstream file(descriptor, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        *error = "cannot write " + descriptor;
        return false;
    }
    return true;
}

bool WriteGameFonts(const std::string& root, int height, std::string* error)
{
    const std::string folder = root + "/fonts/" + std::to_string(height);
    for (const FontStyle& font : GameFonts())
        if (!WriteFont(font, height, folder, error))
            return false;
    return true;
}

} // namespace Gliv::Tools
