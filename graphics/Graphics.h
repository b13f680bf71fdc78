#pragma once

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/RenderContext.h"

#include <memory>
#include <vector>

namespace Gliv {

class Font;
class Graphics3D;
class Image;
class RenderDevice;

// The state a Graphics draws with; saved and restored whole by the state stack.
struct GraphicsState {
    Image* mDestImage = nullptr;
    float mTransX = 0.0f;
    float mTransY = 0.0f;
    // Image drawing scales about the origin when the scale is not 1.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    // In translated coordinates: a later Translate does not move it.
    float mScaleOrigX = 0.0f;
    float mScaleOrigY = 0.0f;
    // In target pixels, already translated.
    TRect<int> mClipRect;
    // Last pushed at the end.
    std::vector<Color> mColorMultStack;
    // mColor times the top multiplier; what drawing uses.
    Color mEffectiveColor;
    Color mColor;
    // Not owned.
    Font* mFont = nullptr;
    int mDrawMode = 0;
    bool mColorizeImages = false;
    bool mFastStretch = false;
    bool mColorTagsEnabled = true;
    bool mLinearBlend = false;
    // The device came from the graphics driver rather than from the image or
    // the null device.
    bool mUsesDriverDevice = false;

    void CopyStateFrom(const GraphicsState& other) { *this = other; }
};

// The drawing context: draws into one target image through one render device,
// with a translation, scale, clip, colour, font and draw mode.
class Graphics : public GraphicsState {
public:
    // A null target draws into an empty image, so nothing reaches any pixel.
    explicit Graphics(Image* target);
    // Draws into the same target; on the driver's devices its context starts
    // from the other's device state.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // Null unless this draws through the driver's 3D device.
    Graphics3D* Get3D() { return mGraphics3D.get(); }
    Font* GetFont() { return mFont; }
    void SetFont(Font* font) { mFont = font; }
    const Color& GetColor() const { return mColor; }
    void SetColor(const Color& color);
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool fastStretch) { mFastStretch = fastStretch; }
    bool GetFastStretch() const { return mFastStretch; }
    void SetLinearBlend(bool linearBlend) { mLinearBlend = linearBlend; }
    bool GetLinearBlend() const { return mLinearBlend; }
    void SetAsCurrentContext();

    // Multiplies the current effective colour once more into the colour.
    void PushColorMult();
    void PopColorMult();

    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    // The current translation is baked into the origin.
    void SetScale(float scaleX, float scaleY, float originX, float originY);

    // Clip rectangles are given in translated coordinates. A clip that misses
    // its bounds becomes (0, 0, 0, 0); one that only touches them keeps its
    // position with a zero size.
    void SetClipRect(int x, int y, int width, int height);
    void SetClipRect(const TRect<int>& rect);
    void ClipRect(int x, int y, int width, int height);
    void ClipRect(const TRect<int>& rect);
    void ClearClipRect();

    void PushState();
    void PopState();

    RenderDevice* mRenderDevice = nullptr;
    HRenderContext mRenderContext = 0;
    std::unique_ptr<Graphics3D> mGraphics3D;
    std::vector<GraphicsState> mStateStack;

private:
    void ChooseDeviceAndContext(const HRenderContext& parent);
    void ClipTo(const TRect<int>& bounds, int x, int y, int width, int height);
};

} // namespace Gliv
