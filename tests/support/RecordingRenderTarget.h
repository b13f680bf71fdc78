#pragma once

#include "graphics/Image.h"
#include "support/GraphicsTestDoubles.h"

namespace Gliv::Testing {

// A render-target image of the given size whose drawing lands on a recording
// device, served through a test driver published by an application stand-in
// for the object's length. Device may be a recording device of the test's own.
template <class Device = RecordingRenderDevice>
class RecordingRenderTarget {
public:
    RecordingRenderTarget(int width, int height)
    {
        mDriver.mDevice3D = &mDevice;
        mDriver.mDevice = &mDevice;
        mApp.mDriver = &mDriver;
        mTarget.mWidth = width;
        mTarget.mHeight = height;
        mTarget.mFlags = ImageFlag_RenderTarget;
    }
    RecordingRenderTarget(const RecordingRenderTarget&) = delete;
    RecordingRenderTarget& operator=(const RecordingRenderTarget&) = delete;

    Device mDevice;
    TestGraphicsDriver mDriver;
    RecordingGraphicsApp mApp;
    Image mTarget;
};

} // namespace Gliv::Testing
