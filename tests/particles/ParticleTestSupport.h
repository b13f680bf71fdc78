#pragma once

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include "graphics/MemoryImage.h"
#include "support/ParticleScene.h"
#include "support/TestParticleApp.h"

namespace Gliv::Testing {

// Runs n updates.
void RunUpdates(PIEffect& effect, int count);

} // namespace Gliv::Testing
