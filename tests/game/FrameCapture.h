#pragma once

// A widget drawn after all others that reads back the frame drawn so far,
// for the tests that play the whole game on the built data.

#include "game/app/OrvoApp.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "graphics/codecs/ImageLib.h"
#include "widgets/Widget.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Drawn last of all: reads back the frame drawn so far, once asked to.
class FrameCapture : public Widget {
public:
    FrameCapture() {
        mAcceptsMouse = false;
        mDrawPriority = 1000;
    }

    void Draw(Graphics*) override {
        if (!mWanted || mDone)
            return;
        IGraphicsDriver* driver = gOrvoApp->mGraphicsDriver;
        if (RenderDevice3D* device = driver != nullptr ? driver->GetRenderDevice3D() : nullptr)
            device->Flush(2);
        // The part of the window the game draws in.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        mWidth = viewport[2];
        mHeight = viewport[3];
        if (mWidth <= 0 || mHeight <= 0)
            return;
        mPixels.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0);
        glReadPixels(viewport[0], viewport[1], mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE, mPixels.data());
        mWanted = false;
        mDone = true;
    }

    // The device draws with its rows from the top, as they are read back.
    bool WritePng(const std::string& path) const {
        ImageLib::Image image;
        image.mWidth = mWidth;
        image.mHeight = mHeight;
        image.mBits = new std::uint32_t[mPixels.size()];
        for (size_t i = 0; i < mPixels.size(); ++i)
            image.mBits[i] = mPixels[i] | 0xFF000000u;
        return ImageLib::WritePNGImage(path, &image, 72);
    }

    bool mWanted = false;
    bool mDone = false;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> mPixels;
};

} // namespace Gliv::Testing
