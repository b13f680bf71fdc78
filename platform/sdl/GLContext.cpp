/*
 * Sets up, uses and destroys an OpenGL context tied to one host window. RequestAttributes must run
 * before the window is made, then Create, then MakeCurrent before swap intervals are set or
 * anything is drawn. The context keeps a plain pointer to its window, which must outlive it
 * because even the destructor uses it.
 */
#include "platform/sdl/GLContext.h"

#include "platform/sdl/HostWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace Gliv::Host {

void GLContext::RequestAttributes(bool withAlpha) {
    // Reset leaves the accelerated-visual request at "don't care", so a
    // software renderer is as good as a hardware one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, withAlpha ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

std::unique_ptr<GLContext> GLContext::Create(HostWindow* window) {
    if (!window)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window->GetHandle());
    if (!context)
        return nullptr;
    return std::unique_ptr<GLContext>(new GLContext(window, context));
}

GLContext::GLContext(HostWindow* window, void* context) : mWindow(window), mContext(context) {}

GLContext::~GLContext() {
    // Unbinds only this context; if another one is current, it stays so.
    if (SDL_GL_GetCurrentContext() == mContext)
        SDL_GL_MakeCurrent(mWindow->GetHandle(), nullptr);
    SDL_GL_DeleteContext(mContext);
}

bool GLContext::MakeCurrent() {
    return SDL_GL_MakeCurrent(mWindow->GetHandle(), mContext) == 0;
}

void GLContext::SwapBuffers() {
    SDL_GL_SwapWindow(mWindow->GetHandle());
}

// SDL applies the interval to the current context, whichever object this is called on.
bool GLContext::SetSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

// Acts on the current context, and the viewport and clear values stay set afterwards. The stencil
// buffer is not cleared.
void GLContext::ClearView(const TRect<int>& viewport, float red, float green, float blue, float alpha) {
    glViewport(viewport.mX, viewport.mY, viewport.mWidth, viewport.mHeight);
    glClearColor(red, green, blue, alpha);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace Gliv::Host
