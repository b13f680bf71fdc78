/*
 * Looks up a layer's emitter instances by index or name and switches the layer's visibility. Both
 * lookups return pointers into the layer's own vector, so they go stale when it reallocates.
 */
#include "particles/PILayer.h"

#include "particles/PIDefinition.h"

#include "foundation/StringUtils.h"

namespace Gliv {

PIEmitterInstance::PIEmitterInstance()
{
    mSubEmitters.mHoldsSubEmitters = true;
}

PIEmitterInstance* PILayer::GetEmitter(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mEmitterInstances.size())
        return nullptr;
    return &mEmitterInstances[static_cast<size_t>(index)];
}

PIEmitterInstance* PILayer::GetEmitter(const std::string& name)
{
    if (mEmitterInstances.empty())
        return nullptr;
    if (name.empty())
        return &mEmitterInstances.front();
    // Instances without a definition can't match by name, though an empty name or an index can
    // still return them.
    for (PIEmitterInstance& instance : mEmitterInstances)
        if (instance.mDef && EqualsIgnoringCase(instance.mDef->mName, name))
            return &instance;
    return nullptr;
}

void PILayer::SetVisible(bool visible)
{
    mVisible = visible;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Equal lengths let the loop index both strings with one counter.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerChar(a[i]) != ToLowerChar(b[i]))
            return false;
    return true;
}

} // namespace Gliv
