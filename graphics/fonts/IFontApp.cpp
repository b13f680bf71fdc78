#include "graphics/fonts/IFontApp.h"

namespace Gliv {

IFontApp* gFontApp = nullptr;

} // namespace Gliv
