// The application's pool of shared render targets and the design size it
// sorts its images by.

#include "framework/GlivAppBase.h"

namespace Gliv {

SharedRenderTarget::Pool& GlivAppBase::GetSharedRenderTargetPool() {
    if (!mSharedRenderTargetPool)
        mSharedRenderTargetPool = std::make_unique<SharedRenderTarget::Pool>();
    return *mSharedRenderTargetPool;
}

SharedRenderTarget::Pool* GlivAppBase::GetRenderTargetPool() {
    return &GetSharedRenderTargetPool();
}

int GlivAppBase::GetDesignWidth() {
    return mWidth;
}

int GlivAppBase::GetDesignHeight() {
    return mHeight;
}

} // namespace Gliv
