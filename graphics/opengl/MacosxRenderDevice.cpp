#include "graphics/opengl/MacosxRenderDevice.h"

#include "graphics/opengl/GLCalls.h"

#include <epoxy/gl.h>

namespace Gliv {

MacosxRenderDevice::MacosxRenderDevice(IGraphicsDriver* driver)
{
    mGraphicsDriver = driver;
}

MacosxRenderDevice::~MacosxRenderDevice() = default;

unsigned long MacosxRenderDevice::GetCapsFlags()
{
    unsigned long flags = BaseOpenGLRenderDevice::GetCapsFlags();
    if (mHasFragmentShader)
        flags |= Caps_PixelShaders;
    if (mHasVertexShader)
        flags |= Caps_VertexShaders;
    return flags;
}

std::string MacosxRenderDevice::GetInfoString(EInfoString which)
{
    return BaseOpenGLRenderDevice::GetInfoString(which);
}

bool MacosxRenderDevice::SetRenderTargetFBO(unsigned framebuffer)
{
    if (!BeginScene())
        return false;
    if (framebuffer == mCurrentFramebuffer)
        return true;
    FlushBatch();
    mRenderTarget = nullptr;
    gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    gGL.DrawBuffer(GL_BACK);
    if (framebuffer != 0) {
        gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        const unsigned attachment = GL_COLOR_ATTACHMENT0_EXT;
        gGL.DrawBuffers(1, &attachment);
    }
    mCurrentFramebuffer = framebuffer;
    return true;
}

} // namespace Gliv
