#pragma once

// What the hand-posed animations share: pictures painted with cairo in
// design units, and a .qam made of labelled segments whose frames are poses
// of a fixed set of objects. Each segment adds its own objects at its first
// frame, so that a label played on its own starts complete, and ends on a
// held frame.

#include "tools/art/ArtCanvas.h"
#include "tools/media/MediaAnims.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace Gliv::Media {

Texture FromCanvas(const std::string& fileName, const Tools::ArtCanvas& canvas);
// A picture of a design size painted at the 1200-line art height.
Texture PaintCanvas(const std::string& fileName, int width, int height, const std::function<void(cairo_t*)>& draw);

// One object placed at (x, y), scaled on each axis, white at an alpha.
QamMove Place(int object, float x, float y, float scaleX, float scaleY, int alpha);

struct AnimSegment {
    const char* mLabel;
    int mFrames;
    // The moves of the frame at t (0 at the first frame, 1 at the last);
    // objects[i] is the live object made from the i-th entry of the layers.
    std::function<std::vector<QamMove>(float t, const std::vector<int>& objects)> mMoves;
};

struct AnimLayer {
    int mPicture;
    bool mAdditive = false;
};

// A 30-frame-a-second animation of the given segments over the pictures;
// layers are added bottom first.
NamedAnim SegmentedAnim(const std::string& id, const std::string& fileName, int width, int height,
                        const std::vector<Texture>& pictures, const std::vector<AnimLayer>& layers,
                        const std::vector<AnimSegment>& segments);

} // namespace Gliv::Media
