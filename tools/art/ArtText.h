#pragma once

// Text in the art: outlines of the DejaVu faces read with FreeType, so the
// pictures do not depend on which fonts the machine would pick by name.

#include <cairo.h>

#include <string>

namespace Gliv::Tools {

// The folder holding the DejaVu files (set by the build).
std::string DejaVuFolder();

// A cairo face for a DejaVu file such as "DejaVuSerif-Bold.ttf"; null when
// the file cannot be read. Faces live until the program ends.
cairo_font_face_t* DejaVuFace(const std::string& fileName);

// Adds the outline of text to the path of cr with its ink box centred on
// (cx, cy) at the given pixel size; returns false without a face.
bool CenteredTextPath(cairo_t* cr, const std::string& fileName, const std::string& text, double size, double cx,
                      double cy);

} // namespace Gliv::Tools
