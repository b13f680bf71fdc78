/*
 * Sets up a drawing context and keeps its state: colour multipliers, translation, scale, clip and
 * the stack of saved states. Construction fixes the target and the clip first, then chooses a
 * device and asks it for a context on that target. The clip is held in target pixels, so the
 * translation is applied when a clip is set, not when it is used. Pushing and popping state runs
 * on two stacks at once, one here and one in the device, so calls must pair up.
 */
#include "graphics/Graphics.h"

#include "graphics/Graphics3D.h"
#include "graphics/GraphicsMath.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/NullRenderDevice.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Gliv {

using GraphicsMath::TruncateToInt;

namespace {

// The target of every Graphics made without one: its clip is empty.
Image& GetEmptyImage()
{
    static Image emptyImage;
    return emptyImage;
}

NullRenderDevice& GetNullRenderDevice()
{
    static NullRenderDevice nullDevice;
    return nullDevice;
}

// Scales a channel by multiplier / 255 and drops the fraction: 200 by 128 gives 25600 / 255 = 100.
// The product is taken in 64 bits because channels are plain ints, and results above 255 are
// capped while negative ones are kept.
int MultiplyChannel(int channel, int multiplier)
{
    const long long product = static_cast<long long>(channel) * multiplier / 255;
    return static_cast<int>(std::clamp<long long>(product, INT_MIN, 255));
}

Color MultiplyColor(const Color& color, const Color& multiplier)
{
    return Color(MultiplyChannel(color.mRed, multiplier.mRed), MultiplyChannel(color.mGreen, multiplier.mGreen),
                 MultiplyChannel(color.mBlue, multiplier.mBlue), MultiplyChannel(color.mAlpha, multiplier.mAlpha));
}

} // namespace

Graphics::Graphics(Image* target)
{
    mDestImage = target ? target : &GetEmptyImage();
    mClipRect = TRect<int>(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
    ChooseDeviceAndContext(0);
}

// The copied state includes the clip and the multiplier stack, but mStateStack starts empty, so
// states saved by the other cannot be popped here.
Graphics::Graphics(const Graphics& other) : GraphicsState(other)
{
    ChooseDeviceAndContext(other.mRenderContext);
}

Graphics::~Graphics()
{
    // Graphics3D holds the same context handle, so it goes before the context is deleted.
    mGraphics3D.reset();
    mRenderDevice->DeleteContext(mRenderContext);
}

// Tries the driver's 3D device, then its plain device, then the target image itself, then the null
// device. A context of 0 means the device gave none, and the search moves on.
void Graphics::ChooseDeviceAndContext(const HRenderContext& parent)
{
    NullRenderDevice& nullDevice = GetNullRenderDevice();
    mGraphics3D.reset();
    // A copied Graphics arrives with the other's flag, so it is cleared before the search.
    mUsesDriverDevice = false;

    IGraphicsDriver* driver = gGraphicsApp ? gGraphicsApp->GetGraphicsDriver() : nullptr;
    if (driver) {
        if (RenderDevice3D* device3D = driver->GetRenderDevice3D()) {
            const HRenderContext context = device3D->CreateContext(mDestImage, parent);
            if (context != 0) {
                mRenderDevice = device3D;
                mRenderContext = context;
                mGraphics3D = std::make_unique<Graphics3D>(this, device3D, context);
                mUsesDriverDevice = true;
                return;
            }
        }
        if (RenderDevice* device = driver->GetRenderDevice()) {
            const HRenderContext context = device->CreateContext(mDestImage, parent);
            if (context != 0) {
                mRenderDevice = device;
                mRenderContext = context;
                mUsesDriverDevice = true;
                return;
            }
        }
    }

    // A memory image draws into itself in software.
    RenderDevice* imageDevice = dynamic_cast<RenderDevice*>(mDestImage->AsMemoryImage());
    mRenderDevice = imageDevice ? imageDevice : &nullDevice;
    mRenderContext = mRenderDevice->CreateContext(mDestImage, 0);
}

void Graphics::SetAsCurrentContext()
{
    mRenderDevice->SetCurrentContext(mRenderContext);
}

void Graphics::SetColor(const Color& color)
{
    mColor = color;
    // The top multiplier already contains those below it, so one multiplication is enough.
    mEffectiveColor = mColorMultStack.empty() ? color : MultiplyColor(color, mColorMultStack.back());
}

// Each entry is the effective colour at the time of the push. With an empty stack and a red of
// 128, 128 is pushed and the effective red becomes 128 * 128 / 255 = 64.
void Graphics::PushColorMult()
{
    mColorMultStack.push_back(mEffectiveColor);
    mEffectiveColor = MultiplyColor(mColor, mColorMultStack.back());
}

void Graphics::PopColorMult()
{
    if (mColorMultStack.empty())
        return;
    mColorMultStack.pop_back();
    // Worked out again from mColor, so a colour set since the push stays in force.
    mEffectiveColor = mColorMultStack.empty() ? mColor : MultiplyColor(mColor, mColorMultStack.back());
}

void Graphics::Translate(int dx, int dy)
{
    mTransX += static_cast<float>(dx);
    mTransY += static_cast<float>(dy);
}

void Graphics::TranslateF(float dx, float dy)
{
    mTransX += dx;
    mTransY += dy;
}

void Graphics::SetScale(float scaleX, float scaleY, float originX, float originY)
{
    mScaleX = scaleX;
    mScaleY = scaleY;
    mScaleOrigX = originX + mTransX;
    mScaleOrigY = originY + mTransY;
}

namespace {

// The translated rectangle cut to bounds; (0, 0, 0, 0) when it misses them.
// Wide arithmetic: callers pass large sizes to mean "unbounded".
TRect<int> ClipTranslated(const TRect<int>& bounds, long long x, long long y, long long width, long long height)
{
    // With bounds 0 to 100, x = -10 and width 50 give left 0 and width 40; x = 100 gives left 100
    // and width 0; x = 120 gives a negative width and so the empty rectangle.
    const long long left = std::max<long long>(x, bounds.mX);
    const long long clipWidth =
        std::min<long long>(static_cast<long long>(bounds.mX) + bounds.mWidth, x + width) - left;
    if (clipWidth < 0)
        return TRect<int>();
    const long long top = std::max<long long>(y, bounds.mY);
    const long long clipHeight =
        std::min<long long>(static_cast<long long>(bounds.mY) + bounds.mHeight, y + height) - top;
    if (clipHeight < 0)
        return TRect<int>();
    return TRect<int>(static_cast<int>(left), static_cast<int>(top), static_cast<int>(clipWidth),
                      static_cast<int>(clipHeight));
}

} // namespace

void Graphics::ClipTo(const TRect<int>& bounds, int x, int y, int width, int height)
{
    // Only the whole part of the translation moves a clip, so its edges stay on whole pixels.
    mClipRect = ClipTranslated(bounds, static_cast<long long>(x) + TruncateToInt(mTransX),
                               static_cast<long long>(y) + TruncateToInt(mTransY), width, height);
}

TRect<int> Graphics::ClipToClipRect(int x, int y, int width, int height) const
{
    return ClipTranslated(mClipRect, static_cast<long long>(x) + TruncateToInt(mTransX),
                          static_cast<long long>(y) + TruncateToInt(mTransY), width, height);
}

void Graphics::SetClipRect(int x, int y, int width, int height)
{
    // Starts from the whole target, so this can widen the clip, whereas ClipRect can only narrow
    // it.
    ClipTo(TRect<int>(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight()), x, y, width, height);
}

void Graphics::SetClipRect(const TRect<int>& rect)
{
    SetClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::ClipRect(int x, int y, int width, int height)
{
    // The bounds refer to mClipRect itself; the new rectangle is complete before it is assigned
    // over them.
    ClipTo(mClipRect, x, y, width, height);
}

void Graphics::ClipRect(const TRect<int>& rect)
{
    ClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::ClearClipRect()
{
    mClipRect = TRect<int>(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

void Graphics::PushState()
{
    // Saves the GraphicsState part alone; the device, the context and the Graphics3D are not on
    // the stack.
    mStateStack.push_back(static_cast<const GraphicsState&>(*this));
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->PushState();
}

void Graphics::PopState()
{
    if (!mStateStack.empty()) {
        // Copied before the pop, which destroys the entry that back() refers to.
        CopyStateFrom(mStateStack.back());
        mStateStack.pop_back();
    }
    mRenderDevice->SetCurrentContext(mRenderContext);
    mRenderDevice->PopState();
}

} // namespace Gliv
