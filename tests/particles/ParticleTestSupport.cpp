/*
 * Advances an effect by repeated updates; a count of zero or less does nothing.
 */
#include "ParticleTestSupport.h"

namespace Gliv::Testing {

void RunUpdates(PIEffect& effect, int count)
{
    for (int i = 0; i < count; ++i)
        effect.Update();
}

} // namespace Gliv::Testing
