/*
 * Defines the application pointer that particle code shares.
 */
#include "particles/IParticleApp.h"

namespace Gliv {

// Already null before any static constructor runs.
IParticleApp* gParticleApp = nullptr;

} // namespace Gliv
