#pragma once

// The program's icon, as desktops show it in their menus and task bars: a
// gem on a tile of the title screen's night sky.

#include <cairo.h>

#include <string>
#include <vector>

namespace Gliv::Tools {

// The square sizes, in pixels, desktops look for in an icon theme.
const std::vector<int>& IconSizes();

// Draws the icon over the square (0, 0)..(size, size) of cr's user space.
void DrawIcon(cairo_t* cr, double size);

// Writes the icon into an icon theme folder laid out as desktops read it:
// <theme>/<n>x<n>/apps/<name>.png for every size and
// <theme>/scalable/apps/<name>.svg.
bool WriteIconTheme(const std::string& theme, const std::string& name, std::string* error);

} // namespace Gliv::Tools
