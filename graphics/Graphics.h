#pragma once

#include "foundation/Color.h"
#include "foundation/Rect.h"
#include "graphics/RenderContext.h"

#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class Font;
class GlivMatrix3;
struct GlivVertex2D;
class Graphics3D;
class Image;
class RenderDevice;
class Transform2D;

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

    // --- Images. Positions are in this context's coordinates; every image is
    // drawn in GetImageColor and the draw mode. A source rectangle that
    // reaches past the image draws nothing.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const TRect<int>& src);
    void DrawImage(Image* image, const TRect<int>& dest, const TRect<int>& src);
    // Stretched into (x, y, width, height); the scale does not apply.
    void DrawImage(Image* image, int x, int y, int width, int height);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const TRect<int>& src);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCel(Image* image, const TRect<int>& dest, int cel);
    void DrawImageCel(Image* image, int x, int y, int column, int row);
    void DrawImageCel(Image* image, const TRect<int>& dest, int column, int row);
    void DrawImageAnim(Image* image, int x, int y, int time);
    // Mirrored left to right when mirror is set; the scale does not apply then.
    void DrawImageMirror(Image* image, int x, int y, bool mirror = true);
    void DrawImageMirror(Image* image, int x, int y, const TRect<int>& src, bool mirror = true);
    void DrawImageMirror(Image* image, const TRect<int>& dest, const TRect<int>& src, bool mirror = true);
    // Turned by angle (radians) about the source point (centerX, centerY),
    // which lands on (x + centerX, y + centerY). A null src is the whole image.
    void DrawImageRotated(Image* image, int x, int y, double angle, const TRect<int>* src = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const TRect<int>* src = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, const TRect<int>* src = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const TRect<int>* src = nullptr);
    // The source rectangle, centred on the origin, goes through the matrix and
    // then to (x, y).
    void DrawImageMatrix(Image* image, const GlivMatrix3& matrix, float x, float y);
    void DrawImageMatrix(Image* image, const GlivMatrix3& matrix, const TRect<int>& src, float x, float y);
    // The centre of the source rectangle goes to (x, y) moved by the transform.
    void DrawImageTransform(Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransform(Image* image, const Transform2D& transform, const TRect<int>& src, float x, float y);
    void DrawImageTransformF(Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform2D& transform, const TRect<int>& src, float x, float y);
    void DrawTrianglesTex(Image* image, const GlivVertex2D (*triangles)[3], int count);
    // Uses none of this context's state.
    void DrawTrianglesTex(Image* image, const GlivVertex2D (*triangles)[3], int count, const Color& color,
                          int drawMode, float tx, float ty, bool smooth, const TRect<int>* clip);
    void DrawTriangleTex(Image* image, const GlivVertex2D& a, const GlivVertex2D& b, const GlivVertex2D& c);
    // Triangle i is vertices i, i + 1 and i + 2; count + 2 vertices are read.
    // The clip rectangle does not apply.
    void DrawTrianglesTexStrip(Image* image, const GlivVertex2D* vertices, int count);
    // Frames dest with the nine slices of src: corners as they are, edges and
    // centre tiled.
    void DrawImageBox(const TRect<int>& src, const TRect<int>& dest, Image* image);
    void DrawImageBox(const TRect<int>& dest, Image* image);
    // As DrawImageBox with the edges and centre stretched.
    void DrawImageBoxStretch(const TRect<int>& src, const TRect<int>& dest, Image* image);
    void DrawImageBoxStretch(const TRect<int>& dest, Image* image);
    // White, the colour or the top multiplier, as mColorizeImages and the
    // multiplier stack choose.
    Color GetImageColor() const;

    // --- Text, in the current font (nothing without one). y is the baseline.
    void DrawString(const std::wstring& text, int x, int y);
    int StringWidth(const std::wstring& text);
    // Writes text[offset, offset + length) (to the end when length < 0) with
    // its colour tags, centred (justification 0) or right-aligned (1) in width
    // or from x (any other value), and returns the width written. With draw
    // false it only measures. oldColor (packed 0xAARRGGBB, -1 for the current
    // colour) is what "^oldclr^" returns to. The last tag's colour stays set.
    int WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw, int offset,
                    int length, int oldColor);
    int WriteString(const std::wstring& text, int x, int y, int oldColor = -1);
    // Wraps text into lines no wider than rect.mWidth from rect.mY down and
    // returns the height used. lineSpacing -1 is the font's; maxChars < 0 is
    // the whole text. *lastWidth (when given) is where the first line starts
    // and ends as the last line's width; *maxWidth the widest line found;
    // *lineCount the number of breaks. The colour comes back as it was.
    int WriteWordWrapped(const TRect<int>& rect, const std::wstring& text, int lineSpacing = -1,
                         int justification = -1, int* maxWidth = nullptr, int maxChars = -1,
                         int* lastWidth = nullptr, int* lineCount = nullptr);
    // y is the baseline of the first line.
    int WriteWordWrapped(const std::wstring& text, int x, int y, int width, int lineSpacing = -1,
                         int justification = -1, int* maxWidth = nullptr);
    // What WriteWordWrapped would return for that width, drawing nothing.
    int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1, int* maxWidth = nullptr,
                             int* lineCount = nullptr);

    // --- Lines, rectangles and polygons, in the effective colour.
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineAA(int x1, int y1, int x2, int y2);
    // Cuts a segment to the clip; false when nothing is left. The end points
    // may come back swapped.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2);
    void FillRect(int x, int y, int width, int height);
    void FillRect(const TRect<int>& rect);
    // The outline covers width + 1 by height + 1 pixels.
    void DrawRect(int x, int y, int width, int height);
    void DrawRect(const TRect<int>& rect);
    void ClearRect(int x, int y, int width, int height);
    void ClearRect(const TRect<int>& rect);
    // Fills the pixels whose centres lie inside the polygon (even-odd). With
    // allowDevice, a device that fills polygons itself gets them whole.
    void PolyFill(const TPoint<int>* points, int count, bool allowDevice = true);
    void PolyFillAA(const TPoint<int>* points, int count, bool allowDevice = true);

    RenderDevice* mRenderDevice = nullptr;
    HRenderContext mRenderContext = 0;
    std::unique_ptr<Graphics3D> mGraphics3D;
    std::vector<GraphicsState> mStateStack;

private:
    void ChooseDeviceAndContext(const HRenderContext& parent);
    void ClipTo(const TRect<int>& bounds, int x, int y, int width, int height);
    // The rectangle moved by the truncated translation and cut to the clip.
    TRect<int> ClipToClipRect(int x, int y, int width, int height) const;
    void DrawImageClipped(Image* image, int x, int y, const TRect<int>& src, bool mirror);
    // The stretch target of a scaled draw of (x, y, width, height), already translated.
    TRect<int> ScaleRect(int x, int y, int width, int height) const;
    void DrawImageTransformed(Image* image, const Transform2D& transform, const TRect<int>& src, float x, float y,
                              bool subPixel);
    void DrawImageBoxPieces(const TRect<int>& src, const TRect<int>& dest, Image* image, bool stretch);
    void FillPolygon(const TPoint<int>* points, int count, bool allowDevice, bool antiAlias);
};

} // namespace Gliv
