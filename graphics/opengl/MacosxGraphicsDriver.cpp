/*
 * Presents an application that draws into an offscreen screen image, then copies that image into
 * the window. Init reads what the context can do and calls Resize, which lays out the virtual
 * screen and rebuilds the screen image when its size changes. Redraw finishes the pending scene,
 * switches to the window's framebuffer, and puts the picture into mPresentationRect by framebuffer
 * blit or, failing that, as a textured rectangle. The steps share the render device's current
 * framebuffer and its state manager, so direct GL calls here have to leave both in agreement with
 * OpenGL.
 */
#include "graphics/opengl/MacosxGraphicsDriver.h"

#include "foundation/Color.h"
#include "foundation/GlivMatrix.h"
#include "foundation/GlivTransform2D.h"
#include "foundation/StrFormat.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Image.h"
#include "graphics/Mesh.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLContext.h"
#include "graphics/opengl/PresentationGeometry.h"
#include "graphics/opengl/TextureData.h"

#include <epoxy/gl.h>

#include <memory>
#include <mutex>
#include <vector>

namespace Gliv {

namespace {

// Neither side a power of two: a framebuffer of this size completes only
// where render targets may have any size.
constexpr int kProbeWidth = 102;
constexpr int kProbeHeight = 85;

// A null answer becomes an empty string, since building a std::string from a null pointer is
// undefined. Extension searches on it then simply find nothing.
std::string GetGLString(unsigned name)
{
    const unsigned char* text = gGL.GetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

int GetGLInteger(unsigned name)
{
    int value = 0;
    gGL.GetIntegerv(name, &value);
    return value;
}

void SetMatrixRows(BaseOpenGLStateManager& states, int matrix, const GlivMatrix4& value)
{
    for (int row = 0; row < 4; ++row)
        states.GetTransformState(matrix, row)
            .SetValue(StateValue::FromFloat4(value.m[row][0], value.m[row][1], value.m[row][2], value.m[row][3]));
}

} // namespace

MacosxGraphicsDriver::MacosxGraphicsDriver(IGraphicsDriverHost* host) : mRenderDevice(this), mAppDriver(host) {}

MacosxGraphicsDriver::~MacosxGraphicsDriver()
{
    // The screen image goes first and is deleted here, because the driver owns it. Other images
    // only lose their render data and stay alive.
    if (mScreenImage) {
        mRenderDevice.RemoveImageRenderData(mScreenImage);
        delete mScreenImage;
        mScreenImage = nullptr;
    }
    // Textures die with the device; images that outlive it must not reach it.
    std::vector<MemoryImage*> images;
    {
        // The set is copied under its lock and walked afterwards, so the loop doesn't rely on the
        // set staying unchanged while render data is removed.
        std::lock_guard<std::recursive_mutex> lock(mRenderDevice.mImageSetLock);
        images.assign(mRenderDevice.mImageSet.begin(), mRenderDevice.mImageSet.end());
    }
    for (MemoryImage* image : images)
        mRenderDevice.RemoveImageRenderData(image);
}

void MacosxGraphicsDriver::Init()
{
    DebugTraceF("MacosxGraphicsDriver::Init\n");
    const std::string extensions = GetGLString(GL_EXTENSIONS);
    DebugTraceF("GL Extensions:\n-----\n%s\n", extensions.c_str());
    DebugTraceF("GL Shader Version:\n-----\n%s\n", GetGLString(GL_SHADING_LANGUAGE_VERSION).c_str());

    const ScreenSettings settings = mAppDriver->GetScreenSettings();
    mAppWidth = settings.mWidth;
    mAppHeight = settings.mHeight;
    mAppAspect = Ratio(mAppWidth, mAppHeight);

    mAppDriver->GetMainScreenSize(&mDesktopWidth, &mDesktopHeight);
    mDesktopAspect = ClampAspect(Ratio(mDesktopWidth, mDesktopHeight), settings.mMinAspect, settings.mMaxAspect);

    mDisplayWidth = mAppWidth;
    mDisplayHeight = mAppHeight;
    mDisplayAspect = mAppAspect;
    mWindowed = true;

    // Filled in before the query because GetViewSize leaves its outputs alone when there is no
    // view; the design size then stands in for it.
    mViewWidth = mAppWidth;
    mViewHeight = mAppHeight;
    mAppDriver->GetViewSize(&mViewWidth, &mViewHeight);
    mPresentationRect = TRect<int>(0, 0, mViewWidth, mViewHeight);

    DebugTraceF("Max texture image units = %d\n", GetGLInteger(GL_MAX_TEXTURE_IMAGE_UNITS));

    mRenderDevice.mHasFragmentShader = extensions.find("GL_ARB_fragment_shader") != std::string::npos;
    mRenderDevice.mHasVertexShader = extensions.find("GL_ARB_vertex_shader") != std::string::npos;
    mHasFramebufferBlit = extensions.find("GL_EXT_framebuffer_blit") != std::string::npos ||
                          extensions.find("GL_ARB_framebuffer_object") != std::string::npos;

    mRenderDevice.mMinTextureWidth = 16;
    mRenderDevice.mMinTextureHeight = 16;
    mRenderDevice.TakeTextureLimitsFromContext();
    mRenderDevice.mMaxTextureAspect = 65536;
    mRenderDevice.mTextureFormats = 1;
    mRenderDevice.mTexturePow2 = extensions.find("GL_ARB_texture_non_power_of_two") == std::string::npos;
    // Starts out false, and the probe below can only turn it to true.
    mRenderDevice.mRenderTargetPow2 = false;
    ProbeRenderTargets();

    mRenderDevice.mDriverFlags = GetFlags();
    // Zero matches no real screen size, so the Resize at the end of Init finds a difference and
    // builds the first screen image.
    mRenderDevice.mBackBufferWidth = 0;
    mRenderDevice.mBackBufferHeight = 0;
    mScreenImage = nullptr;

    // Fitted to the window, the picture is sized from the view as it is: no
    // resize need ever follow a window made at its final size.
    if (settings.mFitToWindow)
        Resize(mViewWidth, mViewHeight);
    else
        Resize(mAppWidth, mAppHeight);
}

// Tries out a render target of an odd size instead of trusting the extension list. If no texture
// comes back, render targets are restricted to powers of two; if one does, everything made for the
// test is deleted again.
void MacosxGraphicsDriver::ProbeRenderTargets()
{
    TextureData probe(&mRenderDevice);
    GLTexHolder texture =
        mRenderDevice.CreateTextureSurface(kProbeWidth, kProbeHeight, PixelFormat_A8R8G8B8, true, &probe, nullptr);
    if (texture.mTextureName == 0) {
        mRenderDevice.mRenderTargetPow2 = true;
        return;
    }
    gGL.DeleteTextures(1, &texture.mTextureName);
    if (probe.mExtraInfo.mFramebuffer != 0)
        gGL.DeleteFramebuffersEXT(1, &probe.mExtraInfo.mFramebuffer);
    if (probe.mExtraInfo.mDepthRenderbuffer != 0)
        gGL.DeleteRenderbuffersEXT(1, &probe.mExtraInfo.mDepthRenderbuffer);
    // The names in it were just deleted, so they are cleared before the probe goes out of scope.
    probe.mExtraInfo = GLExtraRenderDataInfo();
}

bool MacosxGraphicsDriver::Is3D()
{
    return true;
}

// Constant, so a caller comparing generations sees no change.
int MacosxGraphicsDriver::GetSurfaceGeneration()
{
    return 0;
}

unsigned MacosxGraphicsDriver::GetFlags()
{
    return mFlags;
}

void MacosxGraphicsDriver::SetFlags(unsigned flags)
{
    mFlags = flags;
}

std::uintptr_t MacosxGraphicsDriver::GetExtraData()
{
    return mExtraData;
}

void MacosxGraphicsDriver::SetExtraData(std::uintptr_t data)
{
    mExtraData = data;
}

std::string MacosxGraphicsDriver::GetDescription()
{
    return std::string();
}

// Nothing is recorded for device images here; the destructor finds images through the render
// device's own set.
void MacosxGraphicsDriver::AddDeviceImage(DeviceImage*) {}

void MacosxGraphicsDriver::RemoveDeviceImage(DeviceImage*) {}

void MacosxGraphicsDriver::RemoveImageRenderData(MemoryImage* image)
{
    mRenderDevice.RemoveImageRenderData(image);
}

DeviceImage* MacosxGraphicsDriver::GetScreenImage()
{
    return mScreenImage;
}

// Returns null every time, so a caller has to be ready to do without a surface.
DeviceSurface* MacosxGraphicsDriver::CreateDeviceSurface()
{
    return nullptr;
}

NativeDisplay* MacosxGraphicsDriver::GetNativeDisplayInfo()
{
    return this;
}

RenderDevice* MacosxGraphicsDriver::GetRenderDevice()
{
    return &mRenderDevice;
}

// The same object as GetRenderDevice returns, seen through its 3D interface.
RenderDevice3D* MacosxGraphicsDriver::GetRenderDevice3D()
{
    return &mRenderDevice;
}

Ratio MacosxGraphicsDriver::GetAspectRatio()
{
    return mAppAspect;
}

int MacosxGraphicsDriver::GetDisplayWidth()
{
    return mDisplayWidth;
}

int MacosxGraphicsDriver::GetDisplayHeight()
{
    return mDisplayHeight;
}

CritSect* MacosxGraphicsDriver::GetCritSect()
{
    return &mCritSect;
}

// Holds the driver's lock for the whole load. The listener and file name are set before the device
// loads the mesh, so they are in place while it works. A failed load frees the mesh and returns
// null; on success the caller takes ownership.
Mesh* MacosxGraphicsDriver::LoadMesh(const std::string& fileName, MeshListener* listener)
{
    AutoCrit lock(mCritSect);
    auto mesh = std::make_unique<Mesh>();
    mesh->SetListener(listener);
    mesh->mFileName = fileName;
    if (!mRenderDevice.LoadMesh(mesh.get()))
        return nullptr;
    return mesh.release();
}

void MacosxGraphicsDriver::ResizeAfterScreenModeSwitch()
{
    if (mAppDriver->GetScreenSettings().mFitToWindow) {
        // Starts from the last known size, which stays in use if the host has no view to measure.
        int viewWidth = mViewWidth;
        int viewHeight = mViewHeight;
        mAppDriver->GetViewSize(&viewWidth, &viewHeight);
        Resize(viewWidth, viewHeight);
    } else {
        // This is the current virtual screen, which a wide layout may have made larger than the
        // design size.
        Resize(mAppWidth, mAppHeight);
    }
    DebugTraceF("Resize after screen mode switch\n");
}

// Recomputes the layout from the view, the display and the design size. The design size is read
// afresh from the settings each time because mAppWidth and mAppHeight are overwritten with the
// result, and starting from them would build one widening on another.
void MacosxGraphicsDriver::Resize(int viewWidth, int viewHeight)
{
    mViewWidth = viewWidth;
    mViewHeight = viewHeight;
    const ScreenSettings settings = mAppDriver->GetScreenSettings();
    mAppDriver->GetWindowScreenSize(&mDisplayWidth, &mDisplayHeight);
    mDisplayAspect = Ratio(mDisplayWidth, mDisplayHeight);

    const VirtualScreenLayout layout =
        LayOutVirtualScreen(viewWidth, viewHeight, mDisplayWidth, mDisplayHeight, settings.mWidth, settings.mHeight,
                            settings.mAllowWideScreen, settings.mMaxAspect, settings.mFitToWindow);
    mAppWidth = layout.mAppWidth;
    mAppHeight = layout.mAppHeight;
    mAppAspect = layout.mAppAspect;
    mPresentationRect = layout.mPresentationRect;
    if (layout.mFillsDisplay)
        mWideScreen = true;

    const TRect<int> screenBounds =
        PlaceVirtualScreen(settings.mWidth, settings.mHeight, mAppWidth, mAppHeight, settings.mCenterInScreen);
    // An unchanged virtual screen keeps its image and contents, and only the presentation
    // rectangle moves. After a rebuild the host hears of the bounds a second time below.
    if (mRenderDevice.mBackBufferWidth != mAppWidth || mRenderDevice.mBackBufferHeight != mAppHeight)
        RebuildScreenImage(screenBounds);
    mAppDriver->ScreenBoundsChanged(screenBounds, mPresentationRect, mScreenImage);
}

void MacosxGraphicsDriver::BindWindowFramebuffer()
{
    if (!mRenderDevice.PreDraw() || mRenderDevice.mCurrentFramebuffer == 0)
        return;
    // Batched geometry belongs to the old target, so it has to be sent before the binding changes.
    // mCurrentFramebuffer is set to 0 afterwards to match what OpenGL now has bound.
    mRenderDevice.FlushBatch();
    mRenderDevice.mRenderTarget = nullptr;
    gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    gGL.DrawBuffer(GL_BACK);
    mRenderDevice.mCurrentFramebuffer = 0;
}

void MacosxGraphicsDriver::RebuildScreenImage(const TRect<int>& screenBounds)
{
    // GL objects are deleted and created below, which needs the context current.
    mAppDriver->MakeGLContextCurrent();
    // Recorded before the host is called back, so a Resize from inside those calls that arrives at
    // the same size doesn't rebuild again.
    mRenderDevice.mBackBufferWidth = mAppWidth;
    mRenderDevice.mBackBufferHeight = mAppHeight;
    // Moves drawing off the old screen image before its render data is removed.
    BindWindowFramebuffer();
    if (mScreenImage) {
        RemoveImageRenderData(mScreenImage);
        delete mScreenImage;
        mScreenImage = nullptr;
    }

    auto* image = new DeviceImage(static_cast<IGraphicsDriver*>(this));
    // Set before the render data is created, so the device can see that this image is to be drawn
    // into.
    image->mFlags |= ImageFlag_RenderTarget;
    image->Create(mAppWidth, mAppHeight);
    image->SetImageMode(false, false);
    mRenderDevice.CreateImageRenderData(image);
    mScreenImage = image;
    mRenderDevice.mScreenImage = image;
    if (image->mRenderData)
        mRenderDevice.mScreenSurface->mFramebuffer = image->mRenderData->mExtraInfo.mFramebuffer;

    {
        Graphics g(image);
        if (Graphics3D* g3d = g.Get3D())
            g3d->ClearColorBuffer(Color(0, 0, 0, 255));
        gGL.Flush();

        // The old image is gone by now, so the host must receive the new pointer before it is
        // asked to draw.
        mAppDriver->ScreenBoundsChanged(screenBounds, mPresentationRect, mScreenImage);
        mAppDriver->Redraw(true);
        // Redraw ends by showing the frame; showing it again would show a
        // stale back buffer.
        Redraw(nullptr);
    }
}

void MacosxGraphicsDriver::EndScene()
{
    if (mRenderDevice.SceneBegun())
        mRenderDevice.Flush(2);
}

// Shows the screen image in the window. The scene is ended first so that the application's drawing
// reaches the image before it is read, and the framebuffer is switched only then. The state and
// transform pushed here are popped at the end, leaving the application's own as they were.
bool MacosxGraphicsDriver::Redraw(const void*)
{
    EndScene();
    BindWindowFramebuffer();

    BaseOpenGLStateManager& states = *mRenderDevice.mStateManager;
    // Kept in a variable so that the push and the pop act on the same context.
    RenderStateManager::Context* restoreContext = states.GetContext();
    restoreContext->PushState();
    mRenderDevice.PushTransform(GlivMatrix3(true), false);

    // A throwaway viewport is committed first, so that the real one counts as a change even if the
    // state manager already held those values.
    states.SetViewport(1, 1, 1, 1, 0.1f, 0.2f);
    states.CommitDirtyStates();
    states.SetViewport(0, 0, static_cast<unsigned long>(mViewWidth), static_cast<unsigned long>(mViewHeight), 0.0f,
                       1.0f);
    states.CommitDirtyStates();
    gGL.Viewport(0, 0, mViewWidth, mViewHeight);

    // The bars, where the frame leaves any.
    const TRect<int>& shown = mPresentationRect;
    // Clears only if the picture leaves part of the view uncovered. A 640 x 480 picture at x 80 in
    // an 800 x 480 view does; one that fills the view overwrites every pixel anyway.
    if (shown.mX > 0 || shown.mY > 0 || shown.mX + shown.mWidth < mViewWidth || shown.mY + shown.mHeight < mViewHeight)
        mRenderDevice.ClearColorBuffer(Color::FromARGB(0xFF000000u));

    if (!BlitScreenImage())
        DrawScreenImage();

    // Sends whatever the drawing fallback left pending while the pushed state and transform still
    // apply.
    EndScene();
    mRenderDevice.PopTransform();
    restoreContext->PopState();
    mAppDriver->FlushOpenGL();
    return true;
}

// Copies the screen image's framebuffer straight to the window. Returns false, having drawn
// nothing, when blitting isn't supported or the image has no framebuffer, and Redraw then draws it
// as a texture.
bool MacosxGraphicsDriver::BlitScreenImage()
{
    const TextureData* screenData = mScreenImage ? mScreenImage->mRenderData : nullptr;
    if (!mHasFramebufferBlit || !screenData || screenData->mExtraInfo.mFramebuffer == 0)
        return false;
    const TRect<int>& shown = mPresentationRect;
    // At equal size each pixel maps to one pixel, so nearest sampling copies exactly; any scaling
    // uses linear filtering.
    const bool unscaled = shown.mWidth == screenData->mWidth && shown.mHeight == screenData->mHeight;
    // Only the read side is bound, leaving the window as the draw target. The destination is given
    // upside down: in a 600 high view, a picture at y 60 and 480 high goes from 540 down to 60, so
    // source row 0 lands 60 below the top.
    gGL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, screenData->mExtraInfo.mFramebuffer);
    // The screen's rows run from the top, the window's from the bottom.
    gGL.BlitFramebufferEXT(0, 0, screenData->mWidth, screenData->mHeight, shown.mX, mViewHeight - shown.mY,
                           shown.mX + shown.mWidth, mViewHeight - shown.mY - shown.mHeight, GL_COLOR_BUFFER_BIT,
                           unscaled ? GL_NEAREST : GL_LINEAR);
    gGL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    return true;
}

// The way without a framebuffer blit: draws the screen image's first texture piece as one
// rectangle scaled into mPresentationRect. With no render data or no pieces it draws nothing.
void MacosxGraphicsDriver::DrawScreenImage()
{
    TextureData* screenData = mScreenImage ? mScreenImage->mRenderData : nullptr;
    if (!screenData || screenData->mPieces.empty())
        return;
    BaseOpenGLStateManager& states = *mRenderDevice.mStateManager;
    // The screen is laid whole, its clear pixels too.
    mRenderDevice.SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
    // Maps view pixels, y downward, to clip space. In an 800 wide view x 0 gives -1, x 400 gives 0
    // and x 800 gives 1, while y 0 gives 1 and the view height gives -1.
    const GlivMatrix4 projection(2.0f / static_cast<float>(mViewWidth), 0, 0, 0, 0,
                                 -2.0f / static_cast<float>(mViewHeight), 0, 0, 0, 0, 1, 0, -1, 1, 0, 1);
    states.GetMiscState(BaseOpenGLStateManager::Misc_3DMode).SetValue(StateValue::FromInt(0));
    // A different matrix is committed first, for the same reason as the viewport in Redraw.
    SetMatrixRows(states, BaseOpenGLStateManager::Transform_OrthoProjection, GlivMatrix4(true));
    states.CommitDirtyStates();
    SetMatrixRows(states, BaseOpenGLStateManager::Transform_OrthoProjection, projection);

    // A temporary description that borrows the screen's texture, so the draw leaves the image's
    // own render data untouched.
    TextureData shown(&mRenderDevice);
    shown.mWidth = screenData->mWidth;
    shown.mHeight = screenData->mHeight;
    shown.mPieceWidth = screenData->mPieceWidth;
    shown.mPieceHeight = screenData->mPieceHeight;
    shown.mMaxU = screenData->mMaxU;
    shown.mMaxV = screenData->mMaxV;
    shown.mPixelFormat = screenData->mPixelFormat;
    shown.mPiecesAcross = 1;
    shown.mPiecesDown = 1;
    TextureDataPiece piece;
    piece.mTexture = screenData->mPieces.front().mTexture;
    piece.mWidth = screenData->mPieceWidth;
    piece.mHeight = screenData->mPieceHeight;
    shown.mPieces.push_back(piece);

    GlivTransform2D transform;
    // Scaled first and moved second, so the offset stays in view pixels: a 640 wide image shown
    // 1280 wide at x 80 is doubled and spans 80 to 1360.
    transform.Scale(static_cast<float>(mPresentationRect.mWidth) / static_cast<float>(shown.mWidth),
                    static_cast<float>(mPresentationRect.mHeight) / static_cast<float>(shown.mHeight));
    transform.Translate(static_cast<float>(mPresentationRect.mX), static_cast<float>(mPresentationRect.mY));

    // The picture has to replace what is in the window, not mix with it according to its alpha.
    gGL.Disable(GL_BLEND);
    shown.BltTransformed(&mRenderDevice, nullptr, 0, transform, TRect<int>(0, 0, shown.mWidth, shown.mHeight),
                         Color(255, 255, 255, 255), nullptr, 0.0f, 0.0f, false);
    // Sends the batch now, while blending is still off and the borrowed piece is still in place.
    mRenderDevice.FlushBatch();
    // The texture stays the screen image's.
    shown.mPieces.clear();
    // GL_BLEND was turned off above behind the state manager's back.
    states.BlendingTurnedOff();
}

// Wraps an existing GL texture in a new device image that the caller takes over. One piece covers
// it all and the texture coordinates run to 1, so width and height must be the full size of the
// texture.
DeviceImage* MacosxGraphicsDriver::CreateDeviceImageFromTexture(const std::string& name, unsigned texture, int width,
                                                                int height)
{
    auto* image = new DeviceImage();
    image->mFilePath = name;
    image->mWidth = width;
    image->mHeight = height;
    image->mHasTranslucency = true;

    auto* data = new TextureData(&mRenderDevice);
    data->mWidth = width;
    data->mHeight = height;
    data->mPieceWidth = width;
    data->mPieceHeight = height;
    data->mPiecesAcross = 1;
    data->mPiecesDown = 1;
    data->mMaxU = 1.0f;
    data->mMaxV = 1.0f;
    data->mPixelFormat = PixelFormat_A8R8G8B8;
    // Copied from the image so that both sides hold the same flags.
    data->mImageFlags = image->mFlags;
    TextureDataPiece piece;
    piece.mTexture = GLTexHolder{texture, GL_TEXTURE_2D};
    piece.mWidth = width;
    piece.mHeight = height;
    data->mPieces.push_back(piece);
    image->mRenderData = data;
    return image;
}

} // namespace Gliv
