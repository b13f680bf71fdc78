#pragma once

// A still picture drawn once into a texture and laid over the screen in one
// draw, the same as its drawing would have made over any screen, to within
// rounding: the texture holds the colour the picture adds (each layer's
// colour weighted by its alpha) and, in its alpha, the share of the screen
// that still shows through it.

#include "foundation/Rect.h"

#include <functional>
#include <vector>

namespace Gliv {

class DeviceImage;
class Graphics;

class KeptPicture {
public:
    KeptPicture() = default;
    ~KeptPicture();
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // Draws the picture, width by height from (0, 0), into the texture;
    // draw is called twice. False, and nothing kept, where the device cannot
    // draw into textures. Not from inside a frame's drawing: turning to other
    // targets there would cross the device state the frame has pushed.
    bool Keep(int width, int height, const std::function<void(Graphics*)>& draw);
    // Lays the kept picture with its corner at (0, 0); false, drawing
    // nothing, when none is kept or the graphics has no device.
    bool Lay(Graphics* g);
    // Lays only the parts given (rectangles of the picture, each where it
    // lies in it): where the picture left the screen whole, outside every
    // part, nothing need be filled.
    bool Lay(Graphics* g, const std::vector<TRect<int>>& parts);
    // Nothing kept any more.
    void Drop();

    DeviceImage* GetImage() const { return mImage; }

private:
    DeviceImage* mImage = nullptr;
};

} // namespace Gliv
