#pragma once

// One image draw kept by the GraphicsRecorder, replayable on any Graphics.

#include "foundation/Color.h"
#include "foundation/Rect.h"

namespace Gliv {

class Graphics;
class Image;

class GraphicsOperation {
public:
    // What was drawn; Execute draws it again the same way.
    enum Kind : int {
        Kind_Image = 0,
        Kind_ImageStretched = 1,
        Kind_ImageSrc = 2,
        Kind_ImageSrcDest = 3,
        Kind_Cel = 4,
        Kind_CelDest = 5,
        Kind_Rotated = 6,
        Kind_RotatedAbout = 7,
        // Kept for the record; replaying it changes nothing.
        Kind_Scale = 8,
    };

    virtual ~GraphicsOperation() = default;

    // Draws in the recorded draw mode and colour; the recorded positions
    // already hold the translation of the Graphics they were recorded on.
    virtual void Execute(Graphics* g);

    int mTick = 0;
    int mKind = Kind_Image;
    // Not owned: an image drawn through the recorder must outlive its records.
    Image* mOpImage = nullptr;
    double mOpX = 0.0;
    double mOpY = 0.0;
    // The destination size, or the rotation centre (Kind_RotatedAbout).
    double mOpWidth = 0.0;
    double mOpHeight = 0.0;
    // Kind_ImageStretched keeps the destination size in its width and height,
    // the cel kinds keep the cel number in its x.
    TRect<int> mOpSrcRect;
    Color mOpColor;
    int mOpDrawMode = 0;
    float mOpAngle = 0.0f;
    double mOpScaleX = 0.0;
    double mOpScaleY = 0.0;
    double mOpScaleOriginX = 0.0;
    double mOpScaleOriginY = 0.0;
};

} // namespace Gliv
