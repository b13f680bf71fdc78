/*
 * Keeps the set of registered QuilAnim pointers under the application lock, answers the animation
 * code's questions about frame timing, and looks up effect resources by path or by id, with an
 * empty result when there is no resource manager.
 */
#include "framework/GlivAppBase.h"

#include "resources/ResourceManager.h"

#include <memory>

namespace Gliv {

void GlivAppBase::AddQuilAnim(QuilAnim* anim)
{
    AutoCrit lock(mAppLock);
    mQuilAnimSet.insert(anim);
}

void GlivAppBase::RemoveQuilAnim(QuilAnim* anim)
{
    AutoCrit lock(mAppLock);
    mQuilAnimSet.erase(anim);
}

int GlivAppBase::GetFrameTime()
{
    // A zero or negative interval falls back to the IAnimApp value.
    return mUpdateIntervalMs > 0 ? mUpdateIntervalMs : IAnimApp::GetFrameTime();
}

bool GlivAppBase::IsFractionalUpdateMode()
{
    return mUpdateOnVSync;
}

namespace {

AnimEffectResource HoldEffect(const ResourceRef& ref)
{
    AnimEffectResource resource;
    if (!ref.HasResource() || !ref.GetPIEffect())
        return resource;
    resource.mEffect = ref.GetPIEffect();
    // The raw effect pointer travels with a copy of its reference, so the reference lives as long
    // as the result does.
    resource.mHold = std::make_shared<ResourceRef>(ref);
    return resource;
}

} // namespace

AnimEffectResource GlivAppBase::GetEffectResourceByPath(const std::string& path)
{
    if (!mResourceManager)
        return {};
    return HoldEffect(mResourceManager->GetResourceRefByPath(path));
}

AnimEffectResource GlivAppBase::GetEffectResource(const std::string& id)
{
    if (!mResourceManager)
        return {};
    return HoldEffect(mResourceManager->GetResourceRef(ResType_PIEffect, id));
}

} // namespace Gliv
