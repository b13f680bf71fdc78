/*
 * Implements the render device on OpenGL. Setters record values in the state manager, drawing what
 * is batched first where a change would affect it, and CommitDirtyStates passes the values on to
 * OpenGL just before a draw or a clear. BeginScene pushes a set of default states that Flush pops
 * at the scene's end, and each GLContext carries its own states and target on top of that. Images
 * reach OpenGL as one or more texture pieces, and code that binds textures directly has to put
 * stage 0 back afterwards. DrawPrimitiveEx copies pixel-positioned vertices into a staging buffer,
 * adjusts them there and draws them in runs that fit.
 */
#include "graphics/opengl/BaseOpenGLRenderDevice.h"

#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLClientArrays.h"
#include "graphics/opengl/GLContext.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {

namespace {

using SM = BaseOpenGLStateManager;
using State = RenderStateManager::State;

// A handle is the GLContext pointer itself, so handle 0 becomes a null pointer.
GLContext* ToGLContext(HRenderContext handle)
{
    return reinterpret_cast<GLContext*>(handle);
}

StateValue IntValue(int v)
{
    return StateValue::FromInt(v);
}

// Sets a state, drawing what is batched first when the value changes.
void SetFlushingFirst(BaseRenderDevice* device, State& state, const StateValue& value)
{
    // Compares with the pending value, not the committed one, so setting the same value twice does
    // not break up a batch. The flush has to come before SetValue, or the batched vertices would
    // be drawn with the new state.
    if (!value.Equals(state.mValue)) {
        device->FlushBatch();
        state.SetValue(value);
    }
}

bool ValidStage(int stage)
{
    return stage >= 0 && stage < SM::Misc_StageCount;
}

} // namespace

BaseOpenGLRenderDevice::BaseOpenGLRenderDevice() : mScreenSurface(new RenderSurface(0, 0))
{
    mStateManager->Init();
    TheGLClientArrays().Forget();
}

BaseOpenGLRenderDevice::~BaseOpenGLRenderDevice()
{
    // The surface the device holds is its own; those exchanged into the pool
    // are counted and freed there.
    delete mScreenSurface;
}

// Needs a current OpenGL context. The limits already held stay when the query gives nothing
// usable; otherwise one number serves for both axes.
void BaseOpenGLRenderDevice::TakeTextureLimitsFromContext()
{
    int largest = 0;
    gGL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest <= 0)
        return;
    mMaxTextureWidth = largest;
    mMaxTextureHeight = largest;
}

// --- Scenes

bool BaseOpenGLRenderDevice::BeginScene()
{
    // DrawPrimitiveEx calls this before each draw, so a scene that is already open must cost
    // nothing and must not push the defaults again.
    if (mSceneBegun)
        return true;
    mSceneBegun = true;
    // Whatever ran between scenes may have left the arrays otherwise.
    TheGLClientArrays().Forget();
    gGL.LineWidth(1.0f);
    gGL.Disable(GL_NORMALIZE);
    gGL.Disable(GL_LIGHTING);
    gGL.ShadeModel(GL_SMOOTH);
    gGL.Disable(GL_COLOR_MATERIAL);

    // The scene starts from the defaults, pushed on their own context for
    // the scene's end to pop; the context drawing goes on in is the one that
    // was current, which its pushes and pops keep working on.
    RenderStateManager::Context* remembered = mStateManager->GetContext();
    mStateManager->SetContext(nullptr);
    RenderStateManager::Context* defaults = mStateManager->GetDefaultContext();
    defaults->RevertState();
    mStateManager->ResetStates();
    SetDefaultState(nullptr, true);
    // Pushed before the commit and popped by Flush when the scene ends; the two must stay paired,
    // which mSceneBegun ensures.
    defaults->PushState();
    const bool committed = mStateManager->CommitDirtyStates();
    mStateManager->SetContext(remembered);
    return committed;
}

bool BaseOpenGLRenderDevice::PreDraw()
{
    return BeginScene();
}

void BaseOpenGLRenderDevice::Flush(unsigned long flags)
{
    // Ending the scene implies drawing the batch: flags 2 become 3, and the batch goes out below
    // while the scene's states still hold.
    if (flags & 2)
        flags |= 1;
    if ((flags & 1) && mSceneBegun)
        FlushBatch();
    if ((flags & 2) && mSceneBegun) {
        // The pop has to act on the default context, where BeginScene pushed, so the current
        // context is set aside and put back afterwards.
        RenderStateManager::Context* remembered = mStateManager->GetContext();
        mStateManager->SetContext(nullptr);
        mStateManager->GetDefaultContext()->PopState();
        mSceneBegun = false;
        mStateManager->SetContext(remembered);
    }
}

void BaseOpenGLRenderDevice::SetDefaultState(Image* target, bool)
{
    State& format = mStateManager->GetMiscState(SM::Misc_VertexFormat);
    // Format and size describe the same vertex layout and are changed together; DrawArrays reads
    // both when it sets up the arrays.
    if (format.GetInt() != static_cast<int>(kMacosxGLVertexFormat)) {
        format.SetValue(IntValue(static_cast<int>(kMacosxGLVertexFormat)));
        mStateManager->GetMiscState(SM::Misc_VertexSize).SetValue(IntValue(kMacosxGLVertexSize));
    }

    int width = mBackBufferWidth;
    int height = mBackBufferHeight;
    // Only an image other than the screen image gives its own size; the screen and a null target
    // use the back buffer's.
    if (target && target != mScreenImage) {
        width = target->mWidth;
        height = target->mHeight;
    }
    // Of the two viewports the second one stands: the whole target with depth from 0 to 1.
    mStateManager->SetViewport(1, 1, 1, 1, 0.1f, 0.2f);
    mStateManager->SetViewport(0, 0, static_cast<unsigned long>(width), static_cast<unsigned long>(height), 0.0f,
                               1.0f);

    // A target without size (no back buffer yet) draws nothing rather than
    // filling the projection with infinities.
    const float sx = width > 0 ? 2.0f / static_cast<float>(width) : 0.0f;
    const float sy = height > 0 ? 2.0f / static_cast<float>(height) : 0.0f;
    // Maps pixels to clip space, with the translation in the last row. At a width of 800, sx is
    // 0.0025, so x = 0 lands on -1 and x = 800 on 800 * 0.0025 - 1 = 1. The y axis works the same
    // way and is not flipped here.
    mStateManager->GetTransformState(SM::Transform_OrthoProjection, 0).SetValue(StateValue::FromFloat4(sx, 0, 0, 0));
    mStateManager->GetTransformState(SM::Transform_OrthoProjection, 1).SetValue(StateValue::FromFloat4(0, sy, 0, 0));
    mStateManager->GetTransformState(SM::Transform_OrthoProjection, 2).SetValue(StateValue::FromFloat4(0, 0, 1, 0));
    mStateManager->GetTransformState(SM::Transform_OrthoProjection, 3)
        .SetValue(StateValue::FromFloat4(-1, -1, 0, 1));
}

// --- Contexts

HRenderContext BaseOpenGLRenderDevice::CreateContext(Image* image, const HRenderContext& parent)
{
    // The image must be a render target even when a parent is given, although a child then draws
    // to its parent's target and not to this image. Failure is handle 0.
    if (!image)
        return 0;
    DeviceImage* deviceImage = dynamic_cast<DeviceImage*>(image);
    if (!deviceImage || (deviceImage->mFlags & ImageFlag_RenderTarget) == 0)
        return 0;

    GLContext* context;
    if (parent) {
        // Making the parent current gives it its default states if it had none yet. That is why
        // the child can be marked as already having them.
        SetCurrentContext(parent);
        GLContext* parentContext = ToGLContext(parent);
        context = new GLContext(parentContext);
        context->mTargetImage = parentContext->mTargetImage;
        context->mDefaultStateSet = true;
        context->mParent = parentContext;
        // The links are for bookkeeping and do not own: DeleteContext unhooks both directions and
        // deletes one context only.
        parentContext->mChildren.push_back(context);
    } else {
        context = new GLContext();
        context->mTargetImage = image;
    }
    return reinterpret_cast<HRenderContext>(context);
}

void BaseOpenGLRenderDevice::SetCurrentContext(const HRenderContext& handle)
{
    GLContext* context = ToGLContext(handle);
    if (context == mCurrentGLContext)
        return;
    // What is batched belongs to the old context, so it is drawn before the target or the states
    // change.
    FlushBatch();
    mCurrentGLContext = context;
    // No context means the screen image as the target and the state manager's own default context.
    if (!context) {
        SetRenderTarget(nullptr);
        mStateManager->SetContext(nullptr);
        return;
    }
    MemoryImage* target = context->mTargetImage ? context->mTargetImage->AsMemoryImage() : nullptr;
    if (target)
        SetRenderTarget(target);
    mStateManager->SetContext(&context->mStateContext);
    // Defaults are set on the first activation only, and after the target was chosen, since the
    // projection and viewport depend on its size. Later activations find the context's states as
    // they were left.
    if (!context->mDefaultStateSet) {
        SetDefaultState(target, true);
        mStateManager->CommitDirtyStates();
        context->mDefaultStateSet = true;
    }
}

HRenderContext BaseOpenGLRenderDevice::GetCurrentContext() const
{
    return reinterpret_cast<HRenderContext>(mCurrentGLContext);
}

void BaseOpenGLRenderDevice::DeleteContext(const HRenderContext& handle)
{
    GLContext* context = ToGLContext(handle);
    if (!context)
        return;
    // The context being deleted must not stay current. Its parent takes over, or the screen when
    // it has none.
    if (context == mCurrentGLContext)
        SetCurrentContext(reinterpret_cast<HRenderContext>(context->mParent));
    // Children outlive their parent and become contexts without one; clearing the pointer keeps
    // their own deletion from reaching into freed memory.
    for (GLContext* child : context->mChildren)
        child->mParent = nullptr;
    context->mChildren.clear();
    if (context->mParent) {
        auto& siblings = context->mParent->mChildren;
        // Takes the context out of its parent's list, which would otherwise keep a dangling
        // pointer.
        auto it = std::find(siblings.begin(), siblings.end(), context);
        if (it != siblings.end())
            siblings.erase(it);
    }
    delete context;
}

void BaseOpenGLRenderDevice::PushState()
{
    // Batched vertices were queued under the present states, so they are drawn before a push here,
    // or a pop below, can change them.
    FlushBatch();
    mStateManager->GetContext()->PushState();
}

void BaseOpenGLRenderDevice::PopState()
{
    FlushBatch();
    mStateManager->GetContext()->PopState();
}

// --- Render targets

TextureData* BaseOpenGLRenderDevice::PrepareTextureData(MemoryImage* image)
{
    // Gives null both when no render data exists and when it has no pixel format, so callers have
    // a single failure to test for.
    CreateImageRenderData(image);
    TextureData* data = image->mRenderData;
    return data && data->mPixelFormat != 0 ? data : nullptr;
}

void BaseOpenGLRenderDevice::RemoveImageRenderData(MemoryImage* image)
{
    // Worked out before the base call, because the render data it looks at is gone afterwards.
    const bool current = image != nullptr && image == mRenderTarget && image->mRenderData != nullptr;
    BaseRenderDevice::RemoveImageRenderData(image);
    // OpenGL falls back to the window's framebuffer when the bound one is
    // deleted: so does the device, and a target made later is bound afresh,
    // though it be the same image, or a new one at the same address, or its
    // framebuffer reuse the freed name.
    if (current) {
        mRenderTarget = nullptr;
        gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        gGL.DrawBuffer(GL_BACK);
        mCurrentFramebuffer = 0;
    }
}

bool BaseOpenGLRenderDevice::SetRenderTarget(Image* image)
{
    // A null image selects the screen image. The call nests once only, since the inner one is
    // given an image that is not null.
    if (!image)
        return mScreenImage ? SetRenderTarget(mScreenImage) : false;
    // Compares image addresses, not framebuffers. Code that changes the framebuffer behind an
    // image must therefore reset mRenderTarget, as RemoveImageRenderData and SwapScreenImage do.
    if (image == mRenderTarget)
        return true;
    MemoryImage* memoryImage = image->AsMemoryImage();
    if (!memoryImage)
        return false;
    TextureData* data = PrepareTextureData(memoryImage);
    if (!data)
        return false;
    // mRenderTarget moves only when the framebuffer was bound, so after a failure a repeated call
    // tries again.
    const bool ok = SetRenderTargetFBO(data->mExtraInfo.mFramebuffer);
    if (ok)
        mRenderTarget = image;
    return ok;
}

// Exchanges the texture behind the screen image with that of a pooled image, without copying
// pixels. The MemoryImage objects stay where they are; their render data and the surfaces change
// hands. Without an image or a screen image nothing happens.
void BaseOpenGLRenderDevice::SwapScreenImage(DeviceImage*& image, RenderSurface*& surface)
{
    if (!image || !mScreenImage)
        return;
    if (surface) {
        SetRenderTargetFBO(surface->mFramebuffer);
    } else {
        // First use of this image: clearing mRenderTarget makes SetRenderTarget bind even if the
        // image was the target already. The framebuffer bound by that call is then wrapped in a
        // new surface with a count of 1 and cleared to opaque black, so no old contents show.
        mRenderTarget = nullptr;
        SetRenderTarget(image);
        surface = new RenderSurface(mCurrentFramebuffer, 1);
        ClearColorBuffer(Color::FromARGB(0xFF000000u));
    }
    std::swap(mScreenImage->mRenderData, image->mRenderData);
    std::swap(mScreenSurface, surface);
    // Whoever holds a surface owns it: the pool counts the one it now holds
    // and the device keeps its own uncounted, so an exchange left undone at
    // exit frees both.
    std::swap(mScreenSurface->mRefCount, surface->mRefCount);
    // The framebuffer bound above was the pooled image's, but after the swap its render data
    // belongs to the screen image. This brings the record into line without binding again.
    mRenderTarget = mScreenImage;
}

void BaseOpenGLRenderDevice::Clear(bool color, const Color& clearColor)
{
    FlushBatch();
    RenderStateManager::Context* context = mStateManager->GetContext();
    // Scissor and depth write are changed for this clear alone; the pop at the end restores the
    // caller's values.
    context->PushState();

    unsigned long x, y, width, height;
    mStateManager->GetViewport(x, y, width, height);
    const unsigned long targetWidth = static_cast<unsigned long>(mRenderTarget ? mRenderTarget->mWidth : mBackBufferWidth);
    const unsigned long targetHeight =
        static_cast<unsigned long>(mRenderTarget ? mRenderTarget->mHeight : mBackBufferHeight);
    // OpenGL's clear ignores the viewport but obeys the scissor. So a viewport smaller than the
    // target, say 100 x 50 at (10, 10) on 800 x 600, is turned into a scissor rectangle to confine
    // the clear.
    if (x != 0 || y != 0 || width != targetWidth || height != targetHeight) {
        mStateManager->GetScissorState(SM::Scissor_X).SetValue(IntValue(static_cast<int>(x)));
        mStateManager->GetScissorState(SM::Scissor_Y).SetValue(IntValue(static_cast<int>(y)));
        mStateManager->GetScissorState(SM::Scissor_Width).SetValue(IntValue(static_cast<int>(width)));
        mStateManager->GetScissorState(SM::Scissor_Height).SetValue(IntValue(static_cast<int>(height)));
        mStateManager->GetScissorState(SM::Scissor_Enabled).SetValue(IntValue(1));
    }
    // The depth mask applies to clears too: with depth writes off, clearing the depth buffer would
    // do nothing.
    if (!color)
        mStateManager->GetRenderState(SM::Render_ZWriteEnable).SetValue(IntValue(1));
    mStateManager->CommitDirtyStates();

    if (color) {
        gGL.ClearColor(static_cast<float>(clearColor.GetRed()) / 255.0f,
                       static_cast<float>(clearColor.GetGreen()) / 255.0f,
                       static_cast<float>(clearColor.GetBlue()) / 255.0f,
                       static_cast<float>(clearColor.GetAlpha()) / 255.0f);
        // The colour mask limits a colour clear in the same way, so writes are allowed just before
        // it.
        mStateManager->AllowColorWrites();
        gGL.Clear(GL_COLOR_BUFFER_BIT);
    } else {
        gGL.ClearDepth(1.0);
        gGL.Clear(GL_DEPTH_BUFFER_BIT);
    }
    context->PopState();
}

void BaseOpenGLRenderDevice::ClearColorBuffer(const Color& color)
{
    Clear(true, color);
}

void BaseOpenGLRenderDevice::ClearDepthBuffer()
{
    Clear(false, Color());
}

// --- Textures

void BaseOpenGLRenderDevice::RestoreStage0Binding()
{
    // Uses the committed values, which are what OpenGL was last told. A value still pending
    // reaches it with the next commit, so binding that one here would leave the record of what is
    // committed wrong.
    const unsigned name = mStateManager->GetMiscState(SM::Misc_Texture, 0).mCommittedValue.GetUnsigned();
    const unsigned target = mStateManager->GetMiscState(SM::Misc_TextureSrc, 0).mCommittedValue.GetUnsigned();
    gGL.ActiveTexture(GL_TEXTURE0);
    // The unit was switched directly, and the state manager has to know which one is active before
    // it binds anything else.
    mStateManager->TextureUnitMadeActive(0);
    if (name != 0) {
        gGL.BindTexture(target, name);
        gGL.Enable(target);
    } else {
        gGL.BindTexture(GL_TEXTURE_2D, 0);
        gGL.Disable(GL_TEXTURE_2D);
    }
}

bool BaseOpenGLRenderDevice::RecoverImageBitsFromRenderData(MemoryImage* image)
{
    // Refuses when the texture cannot stand in for the pixels: no data or format, a cube or volume
    // map, or a bits version that differs from the one uploaded, which means the texture is out of
    // date.
    TextureData* data = image->mRenderData;
    if (!data || (image->mFlags & (ImageFlag_CubeMap | ImageFlag_VolumeMap)) != 0 ||
        data->mUploadedBitsVersion != image->mBitsVersion || data->mPixelFormat == 0)
        return false;

    SetTexture(0, nullptr);
    // Drawing still batched for a render target must land before it is read.
    FlushBatch();

    const int width = image->mWidth;
    const int height = image->mHeight;
    if (!image->mBits) {
        const std::size_t pixels = image->GetPixelCount();
        // One word more than the pixels, holding the guard value, as in other pixel buffers of a
        // MemoryImage.
        image->mBits.reset(new std::uint32_t[pixels + 1]);
        image->mBits[pixels] = MemoryImage::kGuardWord;
    }
    std::uint32_t* bits = image->mBits.get();
    std::vector<std::uint32_t> scratch;
    for (int row = 0; row < data->mPiecesDown; ++row) {
        for (int col = 0; col < data->mPiecesAcross; ++col) {
            const TextureDataPiece& piece = data->mPieces[static_cast<std::size_t>(col + row * data->mPiecesAcross)];
            const int x = col * data->mPieceWidth;
            const int y = row * data->mPieceHeight;
            gGL.ActiveTexture(GL_TEXTURE0);
            gGL.Enable(GL_TEXTURE_2D);
            gGL.BindTexture(piece.mTexture.mTarget, piece.mTexture.mTextureName);
            // A piece that covers the whole image is read straight into place. Otherwise OpenGL
            // would write rows as wide as the piece, not the image, so the piece goes to scratch
            // and is copied row by row.
            if (piece.mWidth == width && piece.mHeight == height) {
                gGL.GetTexImage(piece.mTexture.mTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, bits + y * width + x);
            } else {
                scratch.assign(static_cast<std::size_t>(piece.mWidth) * static_cast<std::size_t>(piece.mHeight), 0u);
                gGL.GetTexImage(piece.mTexture.mTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, scratch.data());
                // Pieces on the right and bottom edges may reach past the image. For an image 300
                // wide cut every 256 pixels, the second piece starts at 256 and supplies at most
                // 44 columns.
                const int rows = std::min(piece.mHeight, height - y);
                const int cols = std::min(piece.mWidth, width - x);
                for (int r = 0; r < rows; ++r) {
                    std::copy_n(scratch.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(piece.mWidth),
                                cols, bits + static_cast<std::size_t>(y + r) * static_cast<std::size_t>(width) + x);
                }
            }
            gGL.BindTexture(piece.mTexture.mTarget, 0);
            gGL.Disable(GL_TEXTURE_2D);
        }
    }
    // The loop left unit 0 with no texture bound, so the binding the state manager believes in is
    // put back.
    RestoreStage0Binding();
    return true;
}

int BaseOpenGLRenderDevice::GetTextureMemorySize(MemoryImage*)
{
    return 0;
}

PixelFormat BaseOpenGLRenderDevice::GetTextureFormat(MemoryImage*)
{
    return PixelFormat_A8R8G8B8;
}

bool BaseOpenGLRenderDevice::SetTexture(int stage, Image* image)
{
    if (!ValidStage(stage))
        return false;
    if (!image) {
        // Nothing to unbind, so the batch is left alone. When there is, the coordinate scale
        // returns to 1 as well, or the old texture's scale would carry over to later draws.
        if (mStateManager->GetMiscState(SM::Misc_Texture, stage).GetInt() == 0)
            return true;
        FlushBatch();
        mStateManager->SetTexture(stage, 0, GL_TEXTURE_2D);
        mStateManager->GetMiscState(SM::Misc_TexScale, stage).SetValue(StateValue::FromFloat4(1, 1, 1, 1));
        return true;
    }
    MemoryImage* memoryImage = image->AsMemoryImage();
    if (!memoryImage)
        return false;
    TextureData* data = PrepareTextureData(memoryImage);
    if (!data || data->mPieces.empty())
        return false;
    // Binds the first piece only. An image split into several has to be drawn piece by piece, as
    // DrawImagePair does.
    const GLTexHolder& texture = data->mPieces[0].mTexture;
    if (texture.mTextureName == mStateManager->GetMiscState(SM::Misc_Texture, stage).mValue.GetUnsigned())
        return true;
    FlushBatch();
    mStateManager->SetTexture(stage, texture.mTextureName, texture.mTarget);
    // Lets callers give coordinates from 0 to 1 over the image even when the texture is larger. An
    // image 300 wide in a texture of 512 gets the scale 300 / 512, about 0.586, so u = 1 falls on
    // the image's right edge.
    mStateManager->GetMiscState(SM::Misc_TexScale, stage)
        .SetValue(StateValue::FromFloat4(static_cast<float>(image->mWidth) / static_cast<float>(data->mPieceWidth),
                                         static_cast<float>(image->mHeight) / static_cast<float>(data->mPieceHeight),
                                         1.0f, 1.0f));
    return true;
}

void BaseOpenGLRenderDevice::CopyImageToTexture(GLTexHolder texture, int internalFormat, MemoryImage* image, int x,
                                                int y, int width, int height, PixelFormat)
{
    if (texture.mTextureName == 0)
        return;
    // The upload binds on unit 0 behind the state manager's back and then
    // puts back what the states say is bound, so every stage's binding (a
    // mesh's base texture under its bump map included) stays true.
    FlushBatch();
    gGL.ActiveTexture(GL_TEXTURE0);
    gGL.BindTexture(texture.mTarget, texture.mTextureName);

    // The texture takes the image whole, so its own pixels are uploaded without a copy.
    if (x == 0 && y == 0 && width == image->mWidth && height == image->mHeight) {
        gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gGL.TexImage2D(texture.mTarget, 0, internalFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                       image->GetBits());
        RestoreStage0Binding();
        return;
    }

    // Starts out as zeros, so a rectangle that lies wholly outside the image uploads as
    // transparent black.
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(std::max(width, 0)) *
                                      static_cast<std::size_t>(std::max(height, 0)));
    const int copyWidth = std::min(width, image->mWidth - x);
    const int copyHeight = std::min(height, image->mHeight - y);
    if (copyWidth > 0 && copyHeight > 0 && x >= 0 && y >= 0) {
        // Palette images without expanded bits are looked up pixel by pixel here, which avoids
        // calling GetBits on them.
        const bool palettized = image->mPalette && image->mPaletteIndices && !image->mBits;
        const std::uint32_t* bits = palettized ? nullptr : image->GetBits();
        const std::uint32_t* palette = image->mPalette.get();
        const std::uint8_t* indices = image->mPaletteIndices.get();
        for (int r = 0; r < copyHeight; ++r) {
            std::uint32_t* out = buffer.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
            const std::size_t sourceRow = static_cast<std::size_t>(y + r) * static_cast<std::size_t>(image->mWidth);
            for (int j = 0; j < copyWidth; ++j) {
                const std::size_t index = sourceRow + static_cast<std::size_t>(x + j);
                out[j] = palettized ? palette[indices[index]] : bits[index];
            }
            // Repeats the last real column across the padding, so that linear filtering at the
            // image's edge meets the same colour instead of zeros. With 44 columns copied into a
            // texture 64 wide, columns 44 to 63 repeat column 43.
            std::fill(out + copyWidth, out + width, out[copyWidth - 1]);
        }
        // The last filled row is repeated downwards for the same reason. It was padded to full
        // width above, so the corner is covered too.
        for (int r = copyHeight; r < height; ++r) {
            std::copy_n(buffer.data() + static_cast<std::size_t>(copyHeight - 1) * static_cast<std::size_t>(width),
                        width, buffer.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width));
        }
    }
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gGL.TexImage2D(texture.mTarget, 0, internalFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, buffer.data());
    RestoreStage0Binding();
}

// --- States

void BaseOpenGLRenderDevice::SetBltDepth(float depth)
{
    mStateManager->GetMiscState(SM::Misc_BltDepth).SetValue(StateValue::FromFloat(depth));
}

void BaseOpenGLRenderDevice::SetDepthState(Graphics3D::ECompareFunc compare, bool write)
{
    // OpenGL writes no depth while the depth test is disabled. Writing with a comparison of Always
    // therefore still needs the test enabled; only Always without writing turns it off.
    const bool enable = write || compare != Graphics3D::CompareFunc_Always;
    SetFlushingFirst(this, mStateManager->GetRenderState(SM::Render_ZEnable), IntValue(enable ? 1 : 0));
    SetFlushingFirst(this, mStateManager->GetRenderState(SM::Render_ZWriteEnable), IntValue(write ? 1 : 0));
    SetFlushingFirst(this, mStateManager->GetRenderState(SM::Render_ZFunc), IntValue(compare));
}

void BaseOpenGLRenderDevice::SetAlphaTest(Graphics3D::ECompareFunc compare, int reference)
{
    const bool enable = compare != Graphics3D::CompareFunc_Always;
    // Records whether the caller asked for alpha testing, apart from the state itself, which holds
    // the same value at this point.
    mAlphaTestByCaller = enable;
    SetFlushingFirst(this, mStateManager->GetRenderState(SM::Render_AlphaTestEnable), IntValue(enable ? 1 : 0));
    SetFlushingFirst(this, mStateManager->GetRenderState(SM::Render_AlphaFunc), IntValue(compare));
    SetFlushingFirst(this, mStateManager->GetRenderState(SM::Render_AlphaRef), IntValue(reference));
}

void BaseOpenGLRenderDevice::SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination)
{
    mStateManager->GetMiscState(SM::Misc_SrcBlendOverride).SetValue(IntValue(source));
    mStateManager->GetMiscState(SM::Misc_DestBlendOverride).SetValue(IntValue(destination));
}

void BaseOpenGLRenderDevice::SetBackfaceCulling(bool cull, bool)
{
    mStateManager->GetMiscState(SM::Misc_CullMode).SetValue(IntValue(cull ? 2 : 0));
}

void BaseOpenGLRenderDevice::SetTextureWrap(int stage, bool wrapU, bool wrapV)
{
    if (!ValidStage(stage))
        return;
    State& wrapS = mStateManager->GetMiscState(SM::Misc_TextureWrapS, stage);
    State& wrapT = mStateManager->GetMiscState(SM::Misc_TextureWrapT, stage);
    const int s = wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const int t = wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Both axes are compared first, so that at most one flush covers the two changes and an
    // unchanged setting costs none.
    if (wrapS.GetInt() == s && wrapT.GetInt() == t)
        return;
    FlushBatch();
    wrapS.SetValue(IntValue(s));
    wrapT.SetValue(IntValue(t));
}

void BaseOpenGLRenderDevice::SetTextureLinearFilter(int stage, bool linear)
{
    if (!ValidStage(stage))
        return;
    State& minFilter = mStateManager->GetMiscState(SM::Misc_TextureMinFilter, stage);
    State& magFilter = mStateManager->GetMiscState(SM::Misc_TextureMagFilter, stage);
    // One filter serves for shrinking and enlarging; as with wrapping, the batch is drawn only
    // when something changes.
    const int filter = linear ? GL_LINEAR : GL_NEAREST;
    if (minFilter.GetInt() == filter && magFilter.GetInt() == filter)
        return;
    FlushBatch();
    minFilter.SetValue(IntValue(filter));
    magFilter.SetValue(IntValue(filter));
}

void BaseOpenGLRenderDevice::SetWorldTransform(const GlivMatrix4* matrix)
{
    // A null matrix is replaced by GlivMatrix4(true), here and in the two setters below, so
    // SetTransform is given the address of a real matrix each time.
    const GlivMatrix4 value = matrix ? *matrix : GlivMatrix4(true);
    mStateManager->SetTransform(SM::Transform_World, &value);
}

void BaseOpenGLRenderDevice::SetViewTransform(const GlivMatrix4* matrix)
{
    const GlivMatrix4 value = matrix ? *matrix : GlivMatrix4(true);
    mStateManager->SetTransform(SM::Transform_View, &value);
}

void BaseOpenGLRenderDevice::SetProjectionTransform(const GlivMatrix4* matrix)
{
    // The state manager negates element (1, 1) of the projection.
    const GlivMatrix4 value = matrix ? *matrix : GlivMatrix4(true);
    mStateManager->SetTransform(SM::Transform_Projection, &value);
}

void BaseOpenGLRenderDevice::SetViewport(int x, int y, int width, int height, float minZ, float maxZ)
{
    mStateManager->SetViewport(static_cast<unsigned long>(x), static_cast<unsigned long>(y),
                               static_cast<unsigned long>(width), static_cast<unsigned long>(height), minZ, maxZ);
}

void BaseOpenGLRenderDevice::SetWireframe(bool) {}
void BaseOpenGLRenderDevice::SetLightingEnabled(bool) {}
void BaseOpenGLRenderDevice::SetLightEnabled(int, bool) {}
void BaseOpenGLRenderDevice::SetPointLight(int, const GlivVector3&, const Graphics3D::LightColors&, float,
                                           const GlivVector3&)
{
}
void BaseOpenGLRenderDevice::SetDirectionalLight(int, const GlivVector3&, const Graphics3D::LightColors&) {}
void BaseOpenGLRenderDevice::SetGlobalAmbient(const Color&) {}
void BaseOpenGLRenderDevice::SetMaterialAmbient(const Color&, int) {}
void BaseOpenGLRenderDevice::SetMaterialDiffuse(const Color&, int) {}
void BaseOpenGLRenderDevice::SetMaterialSpecular(const Color&, int, float) {}
void BaseOpenGLRenderDevice::SetMaterialEmissive(const Color&, int) {}
void BaseOpenGLRenderDevice::SetTextureTransform(int, const GlivMatrix4*, int) {}
void BaseOpenGLRenderDevice::SetTextureCoordSource(int, int, Graphics3D::ETexCoordGen) {}
void BaseOpenGLRenderDevice::SetTextureFactor(int) {}

namespace {

// Where one image's texture pieces meet along one axis of the rectangle:
// the pixel coordinates at which its texel coordinate (scale * p + offset)
// crosses from one piece into the next.
void AddPieceCuts(std::vector<float>& cuts, float scale, float offset, int pieces, int pieceSize, float from,
                  float to)
{
    // Solves scale * p + offset = k * pieceSize for each inner edge. With a piece size of 256, a
    // scale of 2 and no offset, the first cut is at p = 128. The comparisons are strict, so the
    // ends already in the list are not added twice. The scale must not be zero; DrawImagePair
    // requires a positive one for an image in pieces.
    for (int k = 1; k < pieces; ++k) {
        const float at = (static_cast<float>(k * pieceSize) - offset) / scale;
        if (at > from && at < to)
            cuts.push_back(at);
    }
}

// The piece along one axis that holds texel coordinate t.
int PieceAt(float t, int pieces, int pieceSize)
{
    // The clamp catches coordinates on or beyond the image's edge: with two pieces of 256, t = 300
    // gives piece 1, t = 512 would give 2 and becomes 1, and t = -0.1 would give -1 and becomes 0.
    return std::clamp(static_cast<int>(std::floor(t / static_cast<float>(pieceSize))), 0, pieces - 1);
}

} // namespace

// Draws two images over one rectangle in a single pass, one on each texture stage. The rectangle
// is cut into a grid wherever either image passes from one piece to the next, so each cell needs
// just one texture per image. The matrices take pixel positions to texel positions. All the checks
// come before any drawing, so false means nothing was drawn.
bool BaseOpenGLRenderDevice::DrawImagePair(const TRect<float>& rect, Image* first, const GlivMatrix3& firstTexels,
                                           Image* second, const GlivMatrix3& secondTexels, const Color& color,
                                           int drawMode, float tx, float ty, bool smoothFirst, bool smoothSecond)
{
    if (!ValidStage(1) || !first || !second || rect.mWidth <= 0.0f || rect.mHeight <= 0.0f)
        return false;
    MemoryImage* firstPixels = first->AsMemoryImage();
    MemoryImage* secondPixels = second->AsMemoryImage();
    if (!firstPixels || !secondPixels)
        return false;
    const TextureData* data[2] = {PrepareTextureData(firstPixels), PrepareTextureData(secondPixels)};
    const GlivMatrix3* maps[2] = {&firstTexels, &secondTexels};
    for (int i = 0; i < 2; ++i) {
        if (!data[i] || data[i]->mPieces.empty() || data[i]->mPieceWidth <= 0 || data[i]->mPieceHeight <= 0)
            return false;
        // An image in pieces is cut along its pieces' edges, which only an
        // unrotated map keeps straight.
        const auto& m = maps[i]->m;
        if (data[i]->mPieces.size() > 1 && (m[0][1] != 0.0f || m[1][0] != 0.0f || !(m[0][0] > 0.0f) ||
                                            !(m[1][1] > 0.0f)))
            return false;
    }

    const float left = rect.mX;
    const float top = rect.mY;
    const float right = rect.mX + rect.mWidth;
    const float bottom = rect.mY + rect.mHeight;
    std::vector<float> xs = {left, right};
    std::vector<float> ys = {top, bottom};
    for (int i = 0; i < 2; ++i) {
        const auto& m = maps[i]->m;
        if (data[i]->mPiecesAcross > 1)
            AddPieceCuts(xs, m[0][0], m[0][2], data[i]->mPiecesAcross, data[i]->mPieceWidth, left, right);
        if (data[i]->mPiecesDown > 1)
            AddPieceCuts(ys, m[1][1], m[1][2], data[i]->mPiecesDown, data[i]->mPieceHeight, top, bottom);
    }
    // Cuts from both images were appended in turn, so they are sorted to make neighbouring entries
    // bound one cell. Where both images are cut at the same place the entry occurs twice, and the
    // loop skips the empty cell between.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());

    // The layout has to match kPairFormat byte for byte: position 16, colour 4 and two coordinate
    // pairs of 8, which makes 36. DrawPrimitiveEx finds the colour at offset 16 and the pairs at
    // 20 and 28.
    struct PairVertex {
        float mX, mY, mZ, mRhw;
        std::uint32_t mDiffuse;
        float mU0, mV0, mU1, mV1;
    };
    constexpr unsigned long kPairFormat = VertexFormat_XYZRHW | VertexFormat_Diffuse | VertexFormat_Tex2;
    // Packed with alpha on top and blue at the bottom; DrawPrimitiveEx exchanges red and blue for
    // OpenGL when it stages the vertex.
    const std::uint32_t diffuse = static_cast<std::uint32_t>(color.mAlpha) << 24 |
                                  static_cast<std::uint32_t>(color.mRed) << 16 |
                                  static_cast<std::uint32_t>(color.mGreen) << 8 | static_cast<std::uint32_t>(color.mBlue);
    const float depth = GetPendingBltDepth();

    // The stages are bound only for this draw.
    PushState();
    SetTextureWrap(1, false, false);
    SetTextureLinearFilter(1, smoothSecond);
    for (size_t row = 0; row + 1 < ys.size(); ++row) {
        for (size_t column = 0; column + 1 < xs.size(); ++column) {
            const float x0 = xs[column];
            const float x1 = xs[column + 1];
            const float y0 = ys[row];
            const float y1 = ys[row + 1];
            if (!(x1 > x0) || !(y1 > y0))
                continue;
            // Each image's piece under the cell, and where that piece begins.
            const TextureDataPiece* pieces[2];
            float originX[2];
            float originY[2];
            for (int i = 0; i < 2; ++i) {
                // The middle of the cell decides the piece, because corners lie right on piece
                // edges, where rounding could pick the neighbour.
                const GlivVector2 middle = *maps[i] * GlivVector2(0.5f * (x0 + x1), 0.5f * (y0 + y1));
                const int across = data[i]->mPieces.size() > 1
                                       ? PieceAt(middle.x, data[i]->mPiecesAcross, data[i]->mPieceWidth)
                                       : 0;
                const int down = data[i]->mPieces.size() > 1
                                     ? PieceAt(middle.y, data[i]->mPiecesDown, data[i]->mPieceHeight)
                                     : 0;
                // Pieces are stored row by row, so the row counts for a full width of pieces.
                pieces[i] = &data[i]->mPieces[static_cast<std::size_t>(across + down * data[i]->mPiecesAcross)];
                originX[i] = static_cast<float>(across * data[i]->mPieceWidth);
                originY[i] = static_cast<float>(down * data[i]->mPieceHeight);
                mStateManager->SetTexture(i, pieces[i]->mTexture.mTextureName, pieces[i]->mTexture.mTarget);
                // The coordinates below are already fractions of the piece, so the scale
                // DrawPrimitiveEx applies to them must be 1.
                mStateManager->GetMiscState(SM::Misc_TexScale, i).SetValue(StateValue::FromFloat4(1, 1, 1, 1));
            }
            // Top left, top right, bottom left, bottom right: the order in which a strip of four
            // vertices makes two triangles that fill the cell.
            const float cornersX[4] = {x0, x1, x0, x1};
            const float cornersY[4] = {y0, y0, y1, y1};
            PairVertex strip[4];
            for (int k = 0; k < 4; ++k) {
                // Texel positions in the whole image, turned below into fractions of the piece.
                // Texel 300 in a piece that begins at 256 and is 64 wide becomes (300 - 256) / 64
                // = 0.6875.
                const GlivVector2 a = firstTexels * GlivVector2(cornersX[k], cornersY[k]);
                const GlivVector2 b = secondTexels * GlivVector2(cornersX[k], cornersY[k]);
                // DrawPrimitiveEx moves pixel positions by half a pixel.
                strip[k] = {cornersX[k] - 0.5f,
                            cornersY[k] - 0.5f,
                            depth,
                            1.0f,
                            diffuse,
                            (a.x - originX[0]) / static_cast<float>(pieces[0]->mWidth),
                            (a.y - originY[0]) / static_cast<float>(pieces[0]->mHeight),
                            (b.x - originX[1]) / static_cast<float>(pieces[1]->mWidth),
                            (b.y - originY[1]) / static_cast<float>(pieces[1]->mHeight)};
            }
            DrawPrimitiveEx(kPairFormat, Graphics3D::PrimitiveType_TriangleStrip,
                            reinterpret_cast<const GlivVertex*>(strip), 2, color, drawMode, tx, ty, smoothFirst, 0);
        }
    }
    PopState();
    return true;
}

// --- Primitives

void BaseOpenGLRenderDevice::DrawArrays(int primitiveType, unsigned long primitiveCount, const void* vertices)
{
    // The layout comes from the states, not from the arguments, so the caller must have set the
    // vertex format and size to those of the vertices it passes.
    const unsigned long mask = mStateManager->GetMiscState(SM::Misc_VertexFormat).mValue.GetUnsigned();
    const int stride = mStateManager->GetMiscState(SM::Misc_VertexSize).GetInt();
    TheGLClientArrays().Use(mask, stride, static_cast<const unsigned char*>(vertices));

    const int count = GetPrimitiveVertexCount(static_cast<Graphics3D::EPrimitiveType>(primitiveType),
                                              static_cast<int>(primitiveCount));
    unsigned mode = 0;
    switch (primitiveType) {
    case Graphics3D::PrimitiveType_LineStrip:
        mode = GL_LINE_STRIP;
        break;
    case Graphics3D::PrimitiveType_TriangleList:
        mode = GL_TRIANGLES;
        break;
    case Graphics3D::PrimitiveType_TriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        break;
    // Anything not listed above, not just a fan, is drawn as a triangle fan.
    default:
        mode = GL_TRIANGLE_FAN;
        break;
    }
    // OpenGL reads client arrays during this call, so the caller may overwrite the vertices as
    // soon as it returns; DrawPrimitiveEx reuses its staging buffer that way.
    if (count > 0)
        gGL.DrawArrays(mode, 0, count);
}

void BaseOpenGLRenderDevice::DrawPrimitiveInternal(int primitiveType, unsigned long primitiveCount,
                                                   const void* vertices, int, unsigned long)
{
    // The states must reach OpenGL before the vertices do, since the draw uses whatever is set at
    // that moment.
    mStateManager->CommitDirtyStates();
    DrawArrays(primitiveType, primitiveCount, vertices);
}

// Draws the caller's vertices at once, outside the batch, with temporary states. Vertices with
// pixel positions are copied, shifted by (tx, ty), recoloured, scaled in texture space and
// transformed in the staging buffer; others go to OpenGL as they are. The caller's array is never
// written to.
void BaseOpenGLRenderDevice::DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type,
                                             const GlivVertex* vertices, int primitiveCount, const Color& color,
                                             int drawMode, float tx, float ty, bool smooth, unsigned long)
{
    const int n = GetPrimitiveVertexCount(type, primitiveCount);
    if (n <= 0 || !vertices)
        return;
    if (!BeginScene())
        return;
    // Earlier batched drawing has to appear beneath this one, and under its own states, so it goes
    // out before the push.
    FlushBatch();
    RenderStateManager::Context* context = mStateManager->GetContext();
    context->PushState();

    // Red in the lowest byte and alpha in the highest, the order the staged colours are converted
    // to below.
    const std::uint32_t callColor = (static_cast<std::uint32_t>(color.GetRed()) & 0xFF) |
                                    (static_cast<std::uint32_t>(color.GetGreen()) & 0xFF) << 8 |
                                    (static_cast<std::uint32_t>(color.GetBlue()) & 0xFF) << 16 |
                                    (static_cast<std::uint32_t>(color.GetAlpha()) & 0xFF) << 24;
    SetupBlend(drawMode);
    SetTextureLinearFilter(0, smooth);
    const int stride = GetVertexStride(vertexFormat);
    if (mStateManager->GetMiscState(SM::Misc_VertexFormat).mValue.GetUnsigned() != vertexFormat) {
        mStateManager->GetMiscState(SM::Misc_VertexFormat).SetValue(IntValue(static_cast<int>(vertexFormat)));
        mStateManager->GetMiscState(SM::Misc_VertexSize).SetValue(IntValue(stride));
    }
    const bool pixelPositions = (vertexFormat & VertexFormat_XYZRHW) != 0;
    mStateManager->GetMiscState(SM::Misc_3DMode).SetValue(IntValue(pixelPositions ? 0 : 1));
    mStateManager->CommitDirtyStates();

    // Vertices without pixel positions skip the staging, so the shift, the colour conversion, the
    // coordinate scale and the transform stack do not apply to them.
    if (!pixelPositions || stride <= 0) {
        DrawArrays(type, static_cast<unsigned long>(primitiveCount), vertices);
        context->PopState();
        return;
    }

    // Where the texture coordinates start. For pixel positions with a diffuse colour and two pairs
    // this is 16 + 4 = 20, so the pairs are at 20 and 28. An offset of -1 marks a pair that the
    // format lacks.
    int pairOffset = ((vertexFormat & VertexFormat_XYZ) ? 12 : 0) + 16 + ((vertexFormat & VertexFormat_Normal) ? 12 : 0) +
                     ((vertexFormat & VertexFormat_Diffuse) ? 4 : 0) + ((vertexFormat & VertexFormat_Specular) ? 4 : 0);
    int firstPair = -1;
    int secondPair = -1;
    if (vertexFormat & VertexFormat_Tex2) {
        firstPair = pairOffset;
        secondPair = pairOffset + 8;
    } else if (vertexFormat & VertexFormat_Tex1) {
        firstPair = pairOffset;
    }
    // Copied once for the whole draw: every staged vertex is scaled by the value its stage holds
    // now.
    const StateValue scale0 = mStateManager->GetMiscState(SM::Misc_TexScale, 0).mValue;
    const StateValue scale1 = mStateManager->GetMiscState(SM::Misc_TexScale, 1).mValue;
    const GlivMatrix3* top = mTransformStack.empty() ? nullptr : &mTransformStack.back();
    const auto* source = reinterpret_cast<const unsigned char*>(vertices);

    // Copies vertex `from` of the caller into staging slot `to` and moves it
    // into the target's pixels.
    auto stage = [&](int to, int from) {
        unsigned char* v = mStagingVertices + static_cast<std::size_t>(to) * static_cast<std::size_t>(stride);
        // Vertices are handled as raw bytes, because their layout is known only from the format
        // and stride at run time.
        std::memcpy(v, source + static_cast<std::size_t>(from) * static_cast<std::size_t>(stride),
                    static_cast<std::size_t>(stride));
        float xy[2];
        std::memcpy(xy, v, sizeof(xy));
        // The shift includes the half pixel that DrawImagePair takes off beforehand: a corner at
        // 10 arrives as 9.5 and is 10 again here.
        xy[0] += tx + 0.5f;
        xy[1] += ty + 0.5f;
        if (stride >= 20) {
            std::uint32_t diffuse;
            std::memcpy(&diffuse, v + 16, sizeof(diffuse));
            // Exchanges red and blue and keeps alpha and green in place: 0x80FF4020 becomes
            // 0x802040FF. A colour of zero means that the vertex has none of its own and takes the
            // call's colour.
            diffuse = diffuse != 0 ? (diffuse & 0xFF00FF00u) | (diffuse >> 16 & 0xFF) | (diffuse & 0xFF) << 16
                                   : callColor;
            std::memcpy(v + 16, &diffuse, sizeof(diffuse));
        }
        const auto scalePair = [&](int offset, const StateValue& scale) {
            // Passes over an absent pair, marked -1, and one that would reach beyond the vertex.
            if (offset < 0 || offset + 8 > stride)
                return;
            float uv[2];
            std::memcpy(uv, v + offset, sizeof(uv));
            uv[0] *= scale.GetFloat(0);
            uv[1] *= scale.GetFloat(1);
            std::memcpy(v + offset, uv, sizeof(uv));
        };
        scalePair(firstPair, scale0);
        scalePair(secondPair, scale1);
        // Only the top of the transform stack is applied, and it acts on the position that has
        // already been shifted.
        if (top) {
            const GlivVector2 p = *top * GlivVector2(xy[0], xy[1]);
            xy[0] = p.x;
            xy[1] = p.y;
        }
        std::memcpy(v, xy, sizeof(xy));
    };

    // The staging area holds a bounded number of vertices; longer draws are cut
    // into pieces that repeat the vertices a strip, fan or line shares.
    const int capacity = static_cast<int>(kStagingBytes) / stride;
    switch (type) {
    case Graphics3D::PrimitiveType_TriangleList: {
        // Rounded down to whole triangles, so no triangle is split between two runs: room for 100
        // vertices gives runs of 99. The test of per in the loop keeps it from running forever
        // when not even one triangle fits.
        const int per = capacity / 3 * 3;
        for (int start = 0; start < n && per > 0; start += per) {
            const int k = std::min(per, n - start);
            for (int i = 0; i < k; ++i)
                stage(i, start + i);
            DrawArrays(type, static_cast<unsigned long>(k / 3), mStagingVertices);
        }
        break;
    }
    case Graphics3D::PrimitiveType_TriangleStrip: {
        // An even step keeps every triangle's winding.
        const int step = (capacity - 2) & ~1;
        for (int start = 0; start + 2 < n && step > 0; start += step) {
            // Each run starts on the last two vertices of the one before. With room for 10 and 20
            // vertices, the runs are 0 to 9, 8 to 17 and 16 to 19, which give 8 + 8 + 2 = 18
            // triangles, as the uncut strip would.
            const int k = std::min(step + 2, n - start);
            for (int i = 0; i < k; ++i)
                stage(i, start + i);
            DrawArrays(type, static_cast<unsigned long>(k - 2), mStagingVertices);
        }
        break;
    }
    case Graphics3D::PrimitiveType_TriangleFan: {
        // One slot is kept for the centre, vertex 0, which every run stages again. With room for
        // 10 and 20 vertices, the runs add 1 to 9, 9 to 17 and 17 to 19 to the centre, 18
        // triangles in all; neighbouring runs share one rim vertex.
        const int per = capacity - 1;
        for (int start = 1; start + 1 < n && per > 1; start += per - 1) {
            const int k = std::min(per, n - start);
            stage(0, 0);
            for (int i = 0; i < k; ++i)
                stage(i + 1, start + i);
            DrawArrays(type, static_cast<unsigned long>(k - 1), mStagingVertices);
        }
        break;
    }
    default: {
        // Treated as a line strip, in which successive runs share one vertex so that no segment is
        // lost. With room for 10 and 20 vertices, the runs 0 to 9, 9 to 18 and 18 to 19 draw 9 + 9
        // + 1 = 19 lines.
        const int per = capacity;
        for (int start = 0; start + 1 < n && per > 1; start += per - 1) {
            const int k = std::min(per, n - start);
            for (int i = 0; i < k; ++i)
                stage(i, start + i);
            DrawArrays(type, static_cast<unsigned long>(k - 1), mStagingVertices);
        }
        break;
    }
    }
    // Takes back the blend, filter, format and mode set for this draw.
    context->PopState();
}

// --- Capabilities

unsigned long BaseOpenGLRenderDevice::GetCapsFlags()
{
    return 0x8;
}

std::string BaseOpenGLRenderDevice::GetInfoString(EInfoString which)
{
    // OpenGL returns null when it cannot answer, for instance without a current context, and a
    // std::string must not be built from null; such answers become empty text.
    const auto text = [](unsigned name) {
        const unsigned char* value = gGL.GetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    switch (which) {
    case InfoString_Renderer:
        return "Vendor: " + text(GL_VENDOR) + " - Renderer: " + text(GL_RENDERER);
    case InfoString_Version:
        return text(GL_VERSION);
    case InfoString_Capabilities: {
        // Fetched once and searched by plain substring. Each word added to the result brings its
        // own leading space, so the finished text begins with one, as in " FBO MAX_TEX=4096".
        const std::string extensions = text(GL_EXTENSIONS);
        std::string caps;
        if (extensions.find("GL_EXT_framebuffer_object") != std::string::npos)
            caps += " FBO";
        if (extensions.find("GL_ARB_vertex_shader") != std::string::npos)
            caps += " VERTEXSHADER";
        if (extensions.find("GL_ARB_fragment_shader") != std::string::npos)
            caps += " PIXELSHADER";
        if (mRenderTargetPow2)
            caps += " FBO_MUST_BE_POW2";
        if (mTexturePow2)
            caps += " TEX_MUST_BE_POW2";
        caps += " MAX_TEX=" + std::to_string(mMaxTextureWidth);
        return caps;
    }
    default:
        return std::string();
    }
}

} // namespace Gliv
