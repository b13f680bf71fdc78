#pragma once

// The picture of one buried gem treasure of the mine: a diamond of a kind
// with its dirt cover, made of part images that each glitter with sparkles
// confined to the part's own pixels. A plain drawing object, owned by the
// tile that shows it; the caller translates to the treasure's place.

#include <vector>

namespace Gliv {

class Graphics;

class DiamondEffect {
public:
    struct Sparkle {
        // 0..1 across the part image.
        float mX = 0;
        float mY = 0;
        // 0..100: fades in to 20, out from 80.
        int mAge = 0;
    };
    struct SubImage {
        std::vector<Sparkle> mSparkles;
        int mImageId = -1;
    };

    explicit DiamondEffect(int kind);

    // The dirt cover at (0, 0); nothing for a kind without one.
    void DrawDirt(Graphics* g);
    // The whole image at (0, 0), and with withParts every part with its
    // sparkles (sparkles need a 3D device for their mask).
    void Draw(Graphics* g, bool withParts);
    // Ages the sparkles and adds new ones, once per update.
    void UpdateSparkles();
    // The id of loose part (index mod count) + 1; the whole image for a kind
    // without loose parts or a negative index.
    int GetPartImageId(int index) const;
    // A sparkle's alpha at its age, of at most amax.
    static int SparkleAlpha(int age, float amax);

    std::vector<SubImage> mParts;
    int mImageId = -1;
    int mDirtImageId = -1;
    int mKind = 0;
    int mPartImageCount = 0;
};

} // namespace Gliv
