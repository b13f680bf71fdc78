/*
 * Opens font files with FreeType, keeps the resulting cairo faces by file name, and uses them to
 * add centred text outlines to a path.
 */
#include "tools/art/ArtText.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>

namespace Gliv::Tools {

std::string DejaVuFolder()
{
    return GLIV_DEJAVU_DIR;
}

cairo_font_face_t* DejaVuFace(const std::string& fileName)
{
    static std::mutex lock;
    static FT_Library library = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces;
    // Held through lookup and loading, so two threads cannot open the same face twice. A file that
    // fails to open is not stored and is tried again on the next call.
    std::lock_guard<std::mutex> guard(lock);
    auto found = faces.find(fileName);
    if (found != faces.end())
        return found->second;
    if (!library && FT_Init_FreeType(&library) != 0)
        return nullptr;
    FT_Face face = nullptr;
    const std::string path = DejaVuFolder() + "/" + fileName;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        return nullptr;
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    faces[fileName] = cairoFace;
    return cairoFace;
}

bool CenteredTextPath(cairo_t* cr, const std::string& fileName, const std::string& text, double size, double cx,
                      double cy)
{
    cairo_font_face_t* face = DejaVuFace(fileName);
    if (!face)
        return false;
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Bearings run from the text origin to the ink: with cx 100, bearing 2 and width 40, the
    // origin is 78 and the ink spans 80 to 120.
    cairo_move_to(cr, cx - extents.x_bearing - extents.width / 2, cy - extents.y_bearing - extents.height / 2);
    cairo_text_path(cr, text.c_str());
    return true;
}

} // namespace Gliv::Tools
