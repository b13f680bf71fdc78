/*
 * Paints pictures with cairo into pixel textures and builds from them a .qam whose labelled
 * segments each pose a fresh set of objects. A drawing goes from PaintCanvas through FromCanvas
 * into a Texture. SegmentedAnim then takes the textures and layers and asks each segment's
 * callback for the moves of every frame, handing it the numbers of the objects to place.
 */
#include "tools/media/MediaSegmentedAnim.h"

#include "tools/art/ArtHelpers.h"

namespace Gliv::Media {

Texture FromCanvas(const std::string& fileName, const Tools::ArtCanvas& canvas)
{
    Texture t;
    t.mFileName = fileName;
    t.mWidth = canvas.Width();
    t.mHeight = canvas.Height();
    t.mPixels.reserve(static_cast<size_t>(t.mWidth) * static_cast<size_t>(t.mHeight));
    for (int y = 0; y < t.mHeight; ++y)
        for (int x = 0; x < t.mWidth; ++x)
            t.mPixels.push_back(canvas.Pixel(x, y));
    return t;
}

Texture PaintCanvas(const std::string& fileName, int width, int height, const std::function<void(cairo_t*)>& draw)
{
    Tools::ArtCanvas canvas = Tools::DesignCanvas(width, height, 1200);
    draw(canvas.Cr());
    return FromCanvas(fileName, canvas);
}

QamMove Place(int object, float x, float y, float scaleX, float scaleY, int alpha)
{
    QamMove move;
    move.mObject = object;
    move.mHasMatrix = true;
    move.mMatrix[0][0] = scaleX;
    move.mMatrix[1][1] = scaleY;
    move.mX = x;
    move.mY = y;
    move.mHasColor = true;
    move.mColor = Color(255, 255, 255, alpha);
    return move;
}

NamedAnim SegmentedAnim(const std::string& id, const std::string& fileName, int width, int height,
                        const std::vector<Texture>& pictures, const std::vector<AnimLayer>& layers,
                        const std::vector<AnimSegment>& segments)
{
    QamFile file;
    file.mVersion = 5;
    file.mFrameRate = 30;
    file.mBounds = TRect<int>(0, 0, width, height);
    for (const Texture& picture : pictures) {
        QamImageEntry image;
        // The name stops at the first dot: spider_body.png gives spider_body.
        image.mName = picture.mFileName.substr(0, picture.mFileName.find('.'));
        image.mAuthoredWidth = picture.mWidth;
        image.mAuthoredHeight = picture.mHeight;
        file.mImages.push_back(image);
    }
    file.mMainSprite.mName = "main";
    file.mMainSprite.mFps = 30.0f;

    NamedAnim anim{id, fileName, {}, pictures, {}};
    // Object numbers run on across segments: with four layers the first segment owns 0 to 3 and
    // the second 4 to 7.
    int nextObject = 0;
    std::vector<int> live;
    for (const AnimSegment& segment : segments) {
        anim.mLabels.push_back(segment.mLabel);
        for (int f = 0; f < segment.mFrames; ++f) {
            QamFrame frame;
            if (f == 0) {
                // The previous segment's objects leave as the new ones arrive; the first segment
                // has none to remove. live must be refilled before mMoves runs, which finds its
                // objects there by layer index.
                frame.mRemoves = live;
                live.clear();
                for (const AnimLayer& layer : layers) {
                    QamAdd add;
                    add.mObject = nextObject;
                    add.mSource = layer.mPicture;
                    add.mAdditive = layer.mAdditive;
                    frame.mAdds.push_back(add);
                    live.push_back(nextObject++);
                }
                frame.mHasLabel = true;
                frame.mLabel = segment.mLabel;
            }
            // A segment needs at least two frames, since the divisor is mFrames - 1. With 40
            // frames, f 39 gives exactly 1, the held pose.
            const float t = static_cast<float>(f) / static_cast<float>(segment.mFrames - 1);
            frame.mMoves = segment.mMoves(t, live);
            frame.mStop = f == segment.mFrames - 1;
            file.mMainSprite.mFrames.push_back(frame);
        }
    }
    anim.mFile = file;
    return anim;
}

} // namespace Gliv::Media
