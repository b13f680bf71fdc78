#pragma once

#include "foundation/Ratio.h"
#include "foundation/Rect.h"

namespace Gliv {

class DeviceImage;

// The size rules of the application the graphics driver shows.
struct ScreenSettings {
    // The design size of the virtual screen.
    int mWidth = 640;
    int mHeight = 480;
    // Full screen may widen the virtual screen up to mMaxAspect.
    bool mAllowWideScreen = false;
    // A widened virtual screen keeps the design area in its middle.
    bool mCenterInScreen = true;
    Ratio mMinAspect{4, 3};
    Ratio mMaxAspect{16, 10};
    // The picture is fitted into the view as it really is, aspect kept with
    // bars, rather than the view being taken for the virtual screen's size
    // until the window reports a new one.
    bool mFitToWindow = false;
};

// What the graphics driver needs of the window it presents into and of the
// application drawing into it. The size queries leave their outputs
// unchanged when there is no such screen or view.
class IGraphicsDriverHost {
public:
    virtual ScreenSettings GetScreenSettings() = 0;
    virtual void MakeGLContextCurrent() = 0;
    // Shows what was drawn in the view.
    virtual void FlushOpenGL() = 0;
    virtual void GetMainScreenSize(int* width, int* height) = 0;
    virtual void GetWindowScreenSize(int* width, int* height) = 0;
    virtual void GetViewSize(int* width, int* height) = 0;
    // The virtual screen now lies at screenBounds relative to the design area
    // and shows in presentationRect of the view; the application draws
    // everything into screenImage.
    virtual void ScreenBoundsChanged(const TRect<int>& screenBounds, const TRect<int>& presentationRect,
                                     DeviceImage* screenImage) = 0;
    // Draws the application into the screen image; true forces the draw.
    virtual bool Redraw(bool force) = 0;

protected:
    ~IGraphicsDriverHost() = default;
};

} // namespace Gliv
