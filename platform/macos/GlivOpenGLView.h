#pragma once

// The one view of the application window. It owns the OpenGL context the
// frames are presented into, redraws when the window must be drawn again,
// and turns every mouse, wheel and key event into a call of the application
// driver's input handlers in framework coordinates and key codes. Without an
// attached application it draws black and drops every event.

#include "foundation/Rect.h"

#include <memory>

namespace Gliv {

namespace Host {
class GLContext;
}

class DriverApp;
class GlivWindow;
class MacosxAppDriver;
struct GlivEvent;

class GlivOpenGLView {
public:
    // Makes the view's context on the window and makes it current.
    explicit GlivOpenGLView(GlivWindow* window);
    ~GlivOpenGLView();
    GlivOpenGLView(const GlivOpenGLView&) = delete;
    GlivOpenGLView& operator=(const GlivOpenGLView&) = delete;

    DriverApp* GetGlivAppBase() const { return mApp; }
    void SetGlivAppBase(DriverApp* app) { mApp = app; }
    GlivWindow* GetWindow() const { return mWindow; }
    // False when the host could not make the context.
    bool HasContext() const { return mContext != nullptr; }

    // The view's size in points, the window's content size.
    TRect<float> GetBounds() const;
    void Reshape();
    void SetNeedsDisplay() { mNeedsDisplay = true; }
    void DisplayIfNeeded();
    void DrawRect(const TRect<float>& rect);

    void MakeCurrentContext();
    // Shows what was drawn since the last frame.
    void FlushBuffer();

    void CursorUpdate(const GlivEvent& event);
    void MouseDown(const GlivEvent& event);
    void RightMouseDown(const GlivEvent& event);
    void MouseUp(const GlivEvent& event);
    void RightMouseUp(const GlivEvent& event);
    void MouseMoved(const GlivEvent& event);
    void MouseDragged(const GlivEvent& event);
    void RightMouseDragged(const GlivEvent& event);
    void ScrollWheel(const GlivEvent& event);
    void FlagsChanged(const GlivEvent& event);
    void KeyDown(const GlivEvent& event);
    void KeyUp(const GlivEvent& event);
    // Text typed by the key pressed last, as the host delivers it apart.
    void InsertText(const GlivEvent& event);
    // The key pressed last sends no text (a key equivalent took it).
    void DropTextOfLastKey() { mDropNextText = true; }

    DriverApp* mApp = nullptr;
    bool mInitialized = false;
    // The view's height in points: turns bottom-up y into top-down y.
    int mYFlip = 0;

private:
    // The driver of the attached application; null drops the event.
    MacosxAppDriver* GetDriver() const;
    void SendCharacters(MacosxAppDriver* driver, const GlivEvent& event);
    int FlippedX(const GlivEvent& event) const;
    int FlippedY(const GlivEvent& event) const;

    GlivWindow* mWindow;
    std::unique_ptr<Host::GLContext> mContext;
    bool mNeedsDisplay = true;
    bool mDropNextText = false;
};

} // namespace Gliv
