/*
 * Passes image draws on to a Graphics and, while mRecording is set, appends matching operations to
 * a deque from which Replay repeats one tick. A typical draw method skips the Graphics call if
 * mSuppressDrawing is set, asks Record whether to keep the draw, and fills in the fields its kind
 * uses; recording goes on even when drawing is suppressed. Replay and the discards work from the
 * ends of the deque and rely on ticks in rising order, so newer operations have to be dropped with
 * DiscardFromTick before the current tick is set back.
 */
#include "game/app/GraphicsRecorder.h"

#include "foundation/Transform2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <iterator>

namespace Gliv {

GraphicsRecorder* gGraphicsRecorder = nullptr;

namespace {

// The translation of g as the integer draws apply it.
int TransX(const Graphics* g) { return static_cast<int>(g->mTransX); }
int TransY(const Graphics* g) { return static_cast<int>(g->mTransY); }

TRect<int> WholeImage(const Image* image) { return TRect<int>(0, 0, image->GetWidth(), image->GetHeight()); }

} // namespace

int GraphicsRecorder::GetLastTick() const { return mOperations.empty() ? -1 : mOperations.back().mTick; }

void GraphicsRecorder::DiscardFromTick(int tick)
{
    // Ticks 3, 4, 5, 5 with tick 5 leave 3, 4; the loop stops at the first older operation and
    // does not look behind it.
    while (!mOperations.empty() && mOperations.back().mTick >= tick)
        mOperations.pop_back();
}

void GraphicsRecorder::DiscardUpToTick(int tick)
{
    while (!mOperations.empty() && mOperations.front().mTick <= tick)
        mOperations.pop_front();
}

GraphicsOperation* GraphicsRecorder::AddOperation(Graphics* g, int kind)
{
    // Adding or removing at the ends of a deque leaves references to its other elements valid, so
    // the returned pointer survives later additions.
    GraphicsOperation& op = mOperations.emplace_back();
    op.mKind = kind;
    op.mTick = mCurrentTick;
    op.mOpDrawMode = g->GetDrawMode();
    // Replay turns image colouring on for the whole block, so a draw made with it off is stored as
    // white, which leaves the image's colours unchanged.
    op.mOpColor = g->GetColorizeImages() ? g->GetColor() : Color(255, 255, 255, 255);
    return &op;
}

GraphicsOperation* GraphicsRecorder::Record(Graphics* g, Image* image, int kind)
{
    // A null result tells the draw methods to fill in nothing. SetScale has no image and goes to
    // AddOperation directly.
    if (!mRecording || image == nullptr || image->mFilePath.empty())
        return nullptr;
    GraphicsOperation* op = AddOperation(g, kind);
    op->mOpImage = image;
    return op;
}

void GraphicsRecorder::Replay(Graphics* g, int tick)
{
    if (mOperations.empty())
        return;
    // The block starts after the newest operation older than tick.
    auto start = mOperations.end();
    // With ticks 3, 5, 5, 8, asking for 4 walks back to the first 5 and draws both fives; asking
    // for 9 stays at the end and draws nothing.
    while (start != mOperations.begin() && std::prev(start)->mTick >= tick)
        --start;
    if (start == mOperations.end())
        return;
    const int blockTick = start->mTick;
    // Execute changes the draw mode and colour, and colouring is switched on below; the saved
    // state undoes this for the caller.
    g->PushState();
    g->SetColorizeImages(true);
    for (auto it = start; it != mOperations.end() && it->mTick == blockTick; ++it)
        it->Execute(g);
    g->PopState();
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, int x, int y)
{
    if (!mSuppressDrawing)
        g->DrawImage(image, x, y);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_Image)) {
        // The translation is cut to whole pixels as in the integer draw: x 5 with a translation of
        // 10.7 is stored as 15, where DrawImageF stores 15.7.
        op->mOpX = x + TransX(g);
        op->mOpY = y + TransY(g);
    }
}

void GraphicsRecorder::DrawImageF(Graphics* g, Image* image, float x, float y)
{
    if (!mSuppressDrawing)
        g->DrawImageF(image, x, y);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_Image)) {
        op->mOpX = x + g->mTransX;
        op->mOpY = y + g->mTransY;
    }
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, int x, int y, int width, int height)
{
    // Record refuses an image without a path, so a replay could not show it later and it has to be
    // drawn now.
    if (!mSuppressDrawing || image->mFilePath.empty())
        g->DrawImage(image, x, y, width, height);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_ImageStretched)) {
        op->mOpX = x + TransX(g);
        op->mOpY = y + TransY(g);
        op->mOpSrcRect.mWidth = width;
        op->mOpSrcRect.mHeight = height;
    }
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, int x, int y, const TRect<int>& src)
{
    if (!mSuppressDrawing)
        g->DrawImage(image, x, y, src);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_ImageSrc)) {
        op->mOpX = x + TransX(g);
        op->mOpY = y + TransY(g);
        op->mOpSrcRect = src;
    }
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, const TRect<int>& dest, const TRect<int>& src)
{
    if (!mSuppressDrawing)
        g->DrawImage(image, dest, src);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_ImageSrcDest)) {
        op->mOpX = dest.mX + TransX(g);
        op->mOpY = dest.mY + TransY(g);
        op->mOpWidth = dest.mWidth;
        op->mOpHeight = dest.mHeight;
        op->mOpSrcRect = src;
    }
}

void GraphicsRecorder::DrawImageCel(Graphics* g, Image* image, int x, int y, int cel)
{
    if (!mSuppressDrawing)
        g->DrawImageCel(image, x, y, cel);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_Cel)) {
        op->mOpX = x + TransX(g);
        op->mOpY = y + TransY(g);
        op->mOpSrcRect.mX = cel;
    }
}

void GraphicsRecorder::DrawImageCel(Graphics* g, Image* image, const TRect<int>& dest, int cel)
{
    if (!mSuppressDrawing)
        g->DrawImageCel(image, dest, cel);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_CelDest)) {
        op->mOpX = dest.mX + TransX(g);
        op->mOpY = dest.mY + TransY(g);
        op->mOpWidth = dest.mWidth;
        op->mOpHeight = dest.mHeight;
        op->mOpSrcRect.mX = cel;
    }
}

void GraphicsRecorder::DrawImageRotated(Graphics* g, Image* image, int x, int y, double angle, const TRect<int>* src)
{
    if (!mSuppressDrawing)
        g->DrawImageRotated(image, x, y, angle, src);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_Rotated)) {
        op->mOpX = x + TransX(g);
        op->mOpY = y + TransY(g);
        op->mOpAngle = static_cast<float>(angle);
        // The rectangle is copied, since the caller's src need not outlive this call; Execute
        // passes on the address of the copy.
        op->mOpSrcRect = src != nullptr ? *src : WholeImage(image);
    }
}

void GraphicsRecorder::DrawImageRotated(Graphics* g, Image* image, int x, int y, double angle, int centerX,
                                        int centerY, const TRect<int>* src)
{
    if (!mSuppressDrawing)
        g->DrawImageRotated(image, x, y, angle, centerX, centerY, src);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_RotatedAbout)) {
        op->mOpX = x + TransX(g);
        op->mOpY = y + TransY(g);
        op->mOpWidth = centerX;
        op->mOpHeight = centerY;
        op->mOpAngle = static_cast<float>(angle);
        op->mOpSrcRect = src != nullptr ? *src : WholeImage(image);
    }
}

void GraphicsRecorder::SetScale(Graphics* g, float scaleX, float scaleY, float originX, float originY)
{
    g->SetScale(scaleX, scaleY, originX, originY);
    if (!mRecording)
        return;
    GraphicsOperation* op = AddOperation(g, GraphicsOperation::Kind_Scale);
    op->mOpScaleX = scaleX;
    op->mOpScaleY = scaleY;
    op->mOpScaleOriginX = originX;
    op->mOpScaleOriginY = originY;
}

// The four public forms differ in the source rectangle and in subPixel. Without a src, WholeImage
// reads the image's size, so image must not be null.
void GraphicsRecorder::DrawImageTransformF(Graphics* g, Image* image, const Transform2D& transform, float x, float y)
{
    DrawImageTransformImpl(g, image, transform, WholeImage(image), x, y, true);
}

void GraphicsRecorder::DrawImageTransformF(Graphics* g, Image* image, const Transform2D& transform,
                                           const TRect<int>& src, float x, float y)
{
    DrawImageTransformImpl(g, image, transform, src, x, y, true);
}

void GraphicsRecorder::DrawImageTransform(Graphics* g, Image* image, const Transform2D& transform, float x, float y)
{
    DrawImageTransformImpl(g, image, transform, WholeImage(image), x, y, false);
}

void GraphicsRecorder::DrawImageTransform(Graphics* g, Image* image, const Transform2D& transform,
                                          const TRect<int>& src, float x, float y)
{
    DrawImageTransformImpl(g, image, transform, src, x, y, false);
}

// Tries matrix, rotation, scale and plain translation in that order, and the first match handles
// the draw, so the scale is not read once a rotation is set. The half sizes turn the requested
// centre into a top-left corner.
void GraphicsRecorder::DrawImageTransformImpl(Graphics* g, Image* image, const Transform2D& transform,
                                              const TRect<int>& src, float x, float y, bool subPixel)
{
    const float hw = static_cast<float>(src.mWidth) * 0.5f;
    const float hh = static_cast<float>(src.mHeight) * 0.5f;

    if (transform.mMatrixMode) {
        if (!mSuppressDrawing)
            g->DrawImageMatrix(image, transform.GetMatrix(), src, x, y);
        return;
    }

    if (transform.mHasRotation) {
        // The turning point is the source's middle less the pre-translation, and the corner is
        // placed so that this point falls on x plus the post-translation, give or take the half
        // pixel. For a source 40 wide, x 100 and a pre-translation of 5, cx is 15 and px is 85.5.
        // The added half makes the int casts below round positive values.
        const float cx = hw - transform.mPreTransX;
        const float cy = hh - transform.mPreTransY;
        const float px = x + transform.mPostTransX - cx + 0.5f;
        const float py = y + transform.mPostTransY - cy + 0.5f;
        if (subPixel) {
            g->DrawImageRotatedF(image, px, py, transform.mAngle, cx, cy, &src);
            return;
        }
        if (!mSuppressDrawing)
            g->DrawImageRotated(image, static_cast<int>(px), static_cast<int>(py), transform.mAngle,
                                static_cast<int>(cx), static_cast<int>(cy), &src);
        if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_RotatedAbout)) {
            op->mOpX = px + TransX(g);
            op->mOpY = py + TransY(g);
            op->mOpWidth = cx;
            op->mOpHeight = cy;
            op->mOpAngle = transform.mAngle;
            op->mOpSrcRect = src;
        }
        return;
    }

    if (transform.mHasScale) {
        const float sx = transform.mScaleX;
        const float sy = transform.mScaleY;
        // Pure mirroring keeps the size, so a corner is enough: a source 64 wide at x 100 starts
        // at 68.
        if (sx == -1.0f && sy == 1.0f) {
            const int mx = static_cast<int>(x + transform.mPreTransX + transform.mPostTransX - hw + 0.5f);
            const int my = static_cast<int>(y + transform.mPreTransY + transform.mPostTransY - hh + 0.5f);
            g->DrawImageMirror(image, mx, my, src, true);
            return;
        }
        // Scaling is about the centre: a 40 by 20 source at (100, 50) scaled by 2 becomes a
        // rectangle at (60, 30), 80 by 40.
        const TRect<int> dest(static_cast<int>(x + transform.mPostTransX - hw * sx),
                              static_cast<int>(y + transform.mPostTransY - hh * sy), static_cast<int>(2.0f * hw * sx),
                              static_cast<int>(2.0f * hh * sy));
        if (sx == -1.0f) {
            g->DrawImageMirror(image, dest, src, true);
            return;
        }
        // The recorder's own DrawImage takes care of suppression and recording, as
        // Kind_ImageSrcDest; subPixel plays no part in this case.
        DrawImage(g, image, dest, src);
        return;
    }

    // With no turning point or scale, both translations simply add. A source 33 wide at x 100
    // gives 100 - 16.5 + 0.5 = 84.
    const float px = x + transform.mPreTransX + transform.mPostTransX - hw + 0.5f;
    const float py = y + transform.mPreTransY + transform.mPostTransY - hh + 0.5f;
    if (subPixel) {
        g->DrawImageF(image, px, py, src);
        return;
    }
    if (!mSuppressDrawing)
        g->DrawImage(image, static_cast<int>(px), static_cast<int>(py), src);
    if (GraphicsOperation* op = Record(g, image, GraphicsOperation::Kind_ImageSrc)) {
        op->mOpX = px + TransX(g);
        op->mOpY = py + TransY(g);
        op->mOpSrcRect = src;
    }
}

} // namespace Gliv
