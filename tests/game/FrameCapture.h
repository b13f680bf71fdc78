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

// Drawn before every other widget: starts counting the pixels the device
// writes, once asked to.
class FillStart : public Widget {
public:
    FillStart() {
        mAcceptsMouse = false;
        mZOrder = -1000;
    }
    void Draw(Graphics*) override {
        if (!mWanted)
            return;
        mWanted = false;
        mStarted = true;
        glGenQueries(1, &mQuery);
        glBeginQuery(GL_SAMPLES_PASSED, mQuery);
    }
    bool mWanted = false;
    bool mStarted = false;
    GLuint mQuery = 0;
};

// Reads the frame back and ends the count its start began: the pixels the
// device wrote for the whole frame (with depth testing off, every fragment).
class FillCapture : public FrameCapture {
public:
    void Draw(Graphics* g) override {
        const bool now = mWanted && !mDone;
        FrameCapture::Draw(g);
        if (now && mDone && mStart.mStarted) {
            glEndQuery(GL_SAMPLES_PASSED);
            GLuint64 samples = 0;
            glGetQueryObjectui64v(mStart.mQuery, GL_QUERY_RESULT, &samples);
            glDeleteQueries(1, &mStart.mQuery);
            mFill = samples;
        }
    }
    FillStart mStart;
    std::uint64_t mFill = 0;
};

} // namespace Gliv::Testing
