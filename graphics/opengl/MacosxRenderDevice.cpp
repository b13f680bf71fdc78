/*
 * Binds framebuffers, reports shader capabilities and keeps a cache of shader effects keyed by
 * definition. GetEffect fills the cache and registers the device with the definition, DropEffect
 * takes one entry out, and the destructor unregisters and frees what remains. The map is guarded
 * by the link lock that the definitions share. A framebuffer switch needs a scene, so it goes
 * through BeginScene first.
 */
#include "graphics/opengl/MacosxRenderDevice.h"

#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/MacosxRenderEffect.h"

#include <epoxy/gl.h>

namespace Gliv {

MacosxRenderDevice::MacosxRenderDevice(IGraphicsDriver* driver)
{
    mGraphicsDriver = driver;
}

MacosxRenderDevice::~MacosxRenderDevice()
{
    std::lock_guard<std::mutex> lock(RenderEffectDefinition::GetEffectLinkLock());
    for (auto& [definition, effect] : mEffects) {
        // Null can be a key: GetEffect caches an effect for it but links nothing, so there is
        // nothing to unlink.
        if (definition)
            definition->UnlinkEffectCache(this);
        delete effect;
    }
    mEffects.clear();
}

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
    // Batched geometry belongs to the framebuffer bound when it was drawn, so it must go out
    // before the binding changes.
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

RenderEffect* MacosxRenderDevice::GetEffect(RenderEffectDefinition* definition)
{
    std::lock_guard<std::mutex> lock(RenderEffectDefinition::GetEffectLinkLock());
    auto it = mEffects.find(definition);
    if (it != mEffects.end())
        return it->second;
    auto* effect = new MacosxRenderEffect(this, definition);
    mEffects.emplace(definition, effect);
    if (definition)
        definition->LinkEffectCache(this);
    return effect;
}

void MacosxRenderDevice::DropEffect(RenderEffectDefinition* definition)
{
    // Takes no lock, unlike GetEffect: the caller must hold the link lock, a plain std::mutex that
    // cannot be locked twice by one thread.
    auto it = mEffects.find(definition);
    if (it == mEffects.end())
        return;
    delete it->second;
    mEffects.erase(it);
}

} // namespace Gliv
