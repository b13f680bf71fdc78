/*
 * Answers the device's simple queries and hands the rest to its bases: textures and image data go
 * to TextureDevice, the transform stack to GLBatch. The pending texture and blit depth have no
 * fields here; they are read from and written to mStateManager, which is created in the
 * constructor and lives as long as the device.
 */
#include "graphics/opengl/BaseRenderDevice.h"

#include "graphics/MemoryImage.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"

namespace Gliv {

BaseRenderDevice::BaseRenderDevice() : mStateManager(std::make_unique<BaseOpenGLStateManager>()) {}

BaseRenderDevice::~BaseRenderDevice()
{
    // Runs before mStateManager and the base classes are destroyed, so whatever clearing these
    // lists sets off still finds the whole device in place.
    mImageSet.clear();
    mTransformStack.clear();
}

void BaseRenderDevice::ReleaseTexture(TextureData* data, GLTexHolder& texture)
{
    // The name is read before the base call, which gets the holder by non-const reference and may
    // change it.
    mStateManager->ForgetTexture(texture.mTextureName);
    TextureDevice::ReleaseTexture(data, texture);
}

RenderDevice3D* BaseRenderDevice::Get3D()
{
    return this;
}

bool BaseRenderDevice::CanFillPoly()
{
    return true;
}

bool BaseRenderDevice::Present(const TRect<int>*, const TRect<int>*)
{
    return false;
}

unsigned long BaseRenderDevice::GetCapsFlags()
{
    return 0;
}

int BaseRenderDevice::GetMaxTextureStages()
{
    return 1;
}

void BaseRenderDevice::GetBackBufferDimensions(unsigned long& width, unsigned long& height)
{
    // Both sizes are 0 until the driver has set them.
    width = static_cast<unsigned long>(mBackBufferWidth);
    height = static_cast<unsigned long>(mBackBufferHeight);
}

bool BaseRenderDevice::SceneBegun()
{
    return mSceneBegun;
}

bool BaseRenderDevice::CreateImageRenderData(MemoryImage* image)
{
    return TextureDevice::CreateImageRenderData(image);
}

void BaseRenderDevice::RemoveImageRenderData(MemoryImage* image)
{
    TextureDevice::RemoveImageRenderData(image);
}

void BaseRenderDevice::PushTransform(const GlivMatrix3& matrix, bool concatenate)
{
    GLBatch::PushTransform(matrix, concatenate);
}

void BaseRenderDevice::PopTransform()
{
    GLBatch::PopTransform();
}

void BaseRenderDevice::PopTransform(GlivMatrix3& out)
{
    GLBatch::PopTransform(out);
}

bool BaseRenderDevice::LoadMesh(Mesh*)
{
    return false;
}

void BaseRenderDevice::RenderMesh(Mesh*, const GlivMatrix4&, const Color&, bool) {}

float BaseRenderDevice::GetPendingBltDepth()
{
    return mStateManager->GetMiscState(BaseOpenGLStateManager::Misc_BltDepth).GetFloat();
}

std::uint32_t BaseRenderDevice::GetPendingTexture()
{
    return mStateManager->GetMiscState(BaseOpenGLStateManager::Misc_Texture, 0).mValue.GetUnsigned();
}

void BaseRenderDevice::SetPendingTexture(const GLTexHolder& texture)
{
    mStateManager->SetTexture(0, texture.mTextureName, texture.mTarget);
    // The scale goes back to 1 with each texture set here, so one left from an earlier texture
    // does not carry over.
    mStateManager->GetMiscState(BaseOpenGLStateManager::Misc_TexScale, 0)
        .SetValue(StateValue::FromFloat4(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace Gliv
