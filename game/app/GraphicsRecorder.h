#pragma once

// Draws images for the game while, on request, keeping tick-stamped copies of
// the draws so that the frames of a past tick can be drawn again (the board's
// rewind). Images without a file path are drawn but never kept.

#include "foundation/Rect.h"
#include "game/app/GraphicsOperation.h"

#include <deque>

namespace Gliv {

class Graphics;
class Image;
class Transform2D;

class GraphicsRecorder {
public:
    GraphicsRecorder() = default;
    virtual ~GraphicsRecorder() = default;
    GraphicsRecorder(const GraphicsRecorder&) = delete;
    GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

    void SetCurrentTick(int tick) { mCurrentTick = tick; }
    // -1 when nothing is recorded.
    int GetLastTick() const;
    int GetOpCount() const { return static_cast<int>(mOperations.size()); }
    // Drops the newest operations while their tick is at least tick.
    void DiscardFromTick(int tick);
    // Drops the oldest operations while their tick is at most tick.
    void DiscardUpToTick(int tick);
    // Appends an operation stamped with the current tick and g's draw mode and
    // image colour; valid until it is discarded.
    GraphicsOperation* AddOperation(Graphics* g, int kind);
    // Draws the block of operations stamped with tick or, when there is none,
    // the next newer block; nothing when every operation is older.
    void Replay(Graphics* g, int tick);

    void DrawImage(Graphics* g, Image* image, int x, int y);
    void DrawImageF(Graphics* g, Image* image, float x, float y);
    // Stretched to width by height. While drawing is suppressed, an image
    // without a file path is still drawn.
    void DrawImage(Graphics* g, Image* image, int x, int y, int width, int height);
    void DrawImage(Graphics* g, Image* image, int x, int y, const TRect<int>& src);
    void DrawImage(Graphics* g, Image* image, const TRect<int>& dest, const TRect<int>& src);
    void DrawImageCel(Graphics* g, Image* image, int x, int y, int cel);
    void DrawImageCel(Graphics* g, Image* image, const TRect<int>& dest, int cel);
    // A null src is the whole image.
    void DrawImageRotated(Graphics* g, Image* image, int x, int y, double angle, const TRect<int>* src = nullptr);
    void DrawImageRotated(Graphics* g, Image* image, int x, int y, double angle, int centerX, int centerY,
                          const TRect<int>* src = nullptr);
    void SetScale(Graphics* g, float scaleX, float scaleY, float originX, float originY);

    // The centre of the source rectangle goes to (x, y) moved by the
    // transform. The sub-pixel forms, and mirroring scales, always draw and
    // are never recorded; matrix transforms are never recorded either.
    void DrawImageTransformF(Graphics* g, Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransformF(Graphics* g, Image* image, const Transform2D& transform, const TRect<int>& src, float x,
                             float y);
    void DrawImageTransform(Graphics* g, Image* image, const Transform2D& transform, float x, float y);
    void DrawImageTransform(Graphics* g, Image* image, const Transform2D& transform, const TRect<int>& src, float x,
                            float y);

    int mCurrentTick = 0;
    bool mSuppressDrawing = false;
    bool mRecording = false;
    // Oldest first.
    std::deque<GraphicsOperation> mOperations;

private:
    // Null when the draw is not to be recorded.
    GraphicsOperation* Record(Graphics* g, Image* image, int kind);
    void DrawImageTransformImpl(Graphics* g, Image* image, const Transform2D& transform, const TRect<int>& src, float x,
                                float y, bool subPixel);
};

// The application's recorder, through which the game's screens draw; null
// while no application exists.
extern GraphicsRecorder* gGraphicsRecorder;

} // namespace Gliv
