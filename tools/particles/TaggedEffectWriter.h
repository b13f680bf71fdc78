#pragma once

// Writes a particle effect in the tagged, class-tagged archive form that
// PIEffect::LoadEffect reads, so that tests and our data can make effect files.

#include <string>
#include <vector>

namespace Gliv {

class PIEffect;

// Cels are written from each texture's cel images (memory images), or cut
// from its sheet along the sheet's cel grid. Fields the reader drops are 0.
std::vector<unsigned char> WriteTaggedEffect(PIEffect& effect, const std::string& signature = "PIE");
bool WriteTaggedEffectFile(PIEffect& effect, const std::string& path);

} // namespace Gliv
