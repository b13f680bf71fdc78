#include "graphics/IGraphicsApp.h"

namespace Gliv {

IGraphicsApp* gGraphicsApp = nullptr;

} // namespace Gliv
