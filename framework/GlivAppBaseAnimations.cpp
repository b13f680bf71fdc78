#include "framework/GlivAppBase.h"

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
    return mUpdateIntervalMs > 0 ? mUpdateIntervalMs : IAnimApp::GetFrameTime();
}

bool GlivAppBase::IsFractionalUpdateMode()
{
    return mUpdateOnVSync;
}

} // namespace Gliv
