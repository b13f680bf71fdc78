// What the quest map's frame fills through the OpenGL device at art 1200 on
// the built data, in its temple: with every relic revealed and the map held
// half-way between two of them (the most the map draws), the pixels written,
// counted by the device's samples query, stay within the frame's budget of
// three screens (four with the frame's presentation); the sky, laid only
// where the temple leaves it seen, gives the very picture of the sky drawn
// whole with the temple over it, and its opaque panorama laid as a copy the
// very picture of it blended; the hall's opaque pieces laid as copies give
// the frames of the hall blended; and a relic at rest, its layers laid
// together, looks as its layers drawn one by one while filling less.

#include "game/QuestMapScene.h"
#include "game/app/OrvoP3DListener.h"
#include "game/app/QuestTempleMesh.h"
#include "game/effects/Background.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestObject.h"
#include "game/menus/StreamerEffect.h"
#include "graphics/Mesh.h"
#include "particles/PIEffect.h"
#include "graphics/DeviceImage.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kIntroUpdates = 200;
constexpr double kScreensBudget = 3.0;

// What each draw call laid: the size of the texture it read and how it blended.
struct LaidDraw {
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    // The texture of the second stage, read only by a program.
    int mSecondWidth = 0;
    int mSecondHeight = 0;
    // The second texture is magnified by its nearest texel.
    bool mSecondNearest = false;
    bool mBlended = false;
    bool mWritesColour = true;
    bool mWritesDepth = false;
    int mSource = 0;
    int mDestination = 0;
    // The samples the draw passed, when each draw is counted.
    uint64_t mSamples = 0;
};

std::vector<LaidDraw> gLaid;
GLCalls gUnwatched;
// When set, the pixels whose depth had been written when the first draw that
// writes no depth followed one that did: what the hall hides from the sky.
bool gTakeHidden = false;
int64_t gHidden = -1;
// The same pixels, row by row as the scene's target holds them, from the top.
std::vector<bool> gHiddenMask;
int gHiddenMaskWidth = 0;

void TakeHidden(const LaidDraw& draw) {
    if (!gTakeHidden || gHidden >= 0 || draw.mWritesDepth || gLaid.empty() || !gLaid.back().mWritesDepth)
        return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<float> depth(static_cast<size_t>(viewport[2]) * static_cast<size_t>(viewport[3]));
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    gHidden = std::count_if(depth.begin(), depth.end(), [](float d) { return d < 1.0f; });
    gHiddenMaskWidth = viewport[2];
    gHiddenMask.assign(depth.size(), false);
    for (size_t i = 0; i < depth.size(); ++i)
        gHiddenMask[i] = depth[i] < 1.0f;
}

// Counts each draw's own samples; no other count may run meanwhile.
bool gCountEachDraw = false;
GLuint gEachQuery = 0;

void NoteDraw() {
    LaidDraw draw;
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    for (int unit = 0; unit < (program != 0 ? 2 : 1); ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GLint texture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        if (texture == 0)
            continue;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, unit == 0 ? &draw.mTextureWidth : &draw.mSecondWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT,
                                 unit == 0 ? &draw.mTextureHeight : &draw.mSecondHeight);
        GLint magnify = GL_LINEAR;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnify);
        draw.mSecondNearest = unit == 1 && magnify == GL_NEAREST;
    }
    glActiveTexture(static_cast<GLenum>(active));
    draw.mBlended = glIsEnabled(GL_BLEND) == GL_TRUE;
    GLboolean writes[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, writes);
    draw.mWritesColour = writes[0] || writes[1] || writes[2] || writes[3];
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    draw.mWritesDepth = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE && depthWrites == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC_RGB, &draw.mSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &draw.mDestination);
    TakeHidden(draw);
    gLaid.push_back(draw);
}

// A draw that replaces what it covers: blending off, or one by zero. A draw
// that writes no colour (a relic's mask, written to depth alone) replaces
// nothing.
bool IsCopy(const LaidDraw& draw) {
    return draw.mWritesColour && (!draw.mBlended || (draw.mSource == GL_ONE && draw.mDestination == GL_ZERO));
}

void BeginEach() {
    if (!gCountEachDraw)
        return;
    if (gEachQuery == 0)
        glGenQueries(1, &gEachQuery);
    glBeginQuery(GL_SAMPLES_PASSED, gEachQuery);
}

void EndEach() {
    if (!gCountEachDraw)
        return;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(gEachQuery, GL_QUERY_RESULT, &samples);
    gLaid.back().mSamples = samples;
}

// Notes every draw call the device makes while it lives.
class DrawWatch {
public:
    DrawWatch() {
        gLaid.clear();
        gUnwatched = gGL;
        gGL.DrawArrays = [](unsigned mode, int first, int count) {
            NoteDraw();
            BeginEach();
            gUnwatched.DrawArrays(mode, first, count);
            EndEach();
        };
        gGL.DrawElements = [](unsigned mode, int count, unsigned type, const void* indices) {
            NoteDraw();
            BeginEach();
            gUnwatched.DrawElements(mode, count, type, indices);
            EndEach();
        };
    }
    ~DrawWatch() {
        gGL = gUnwatched;
        if (gEachQuery != 0)
            glDeleteQueries(1, &gEachQuery);
        gEachQuery = 0;
    }
    DrawWatch(const DrawWatch&) = delete;
    DrawWatch& operator=(const DrawWatch&) = delete;
};

class QuestMapFill : public Testing::GLSceneSuite<kWidth, kHeight, Testing::QuestMapScene> {
protected:
    void SetUp() override { SetUpQuestMap(SceneArtHeight() * 4 / 3, SceneArtHeight(), SceneArtHeight()); }

    // The screen's height and the art's; the screen is a third wider.
    virtual int SceneArtHeight() const { return kHeight; }

    // The map opened on relic 2 with five quests done of every relic (all
    // five revealed), held at scroll.
    QuestMenu* ShowRevealed(double scroll) {
        RevealEveryRelic();
        QuestMenu* map = ShowOnRelic2(kIntroUpdates);
        if (map == nullptr)
            return nullptr;
        map->mScroll = map->mScrollTarget = scroll;
        mApp.UpdateFrames();
        return map;
    }

    // The screen as the widget manager draws it, with each draw it made and
    // the samples each passed.
    std::pair<Testing::ScenePicture, std::vector<LaidDraw>> DrawEachCounted() {
        DrawWatch watch;
        gCountEachDraw = true;
        Testing::ScenePicture picture = RenderScene([&](Graphics& g) {
            mDevice->Flush(1);
            gLaid.clear();
            mApp.mWidgetManager->DrawWidgetsTo(&g);
            mDevice->Flush(2);
        });
        gCountEachDraw = false;
        return {std::move(picture), gLaid};
    }

    // The next frame of the sky's drift, a few updates on, drawn as
    // DrawEachCounted draws, with gHidden the pixels whose depth the hall
    // left clear as the sky's first draw began (-1 if it never did).
    std::vector<LaidDraw> DrawNextSkyFrameCounted() {
        constexpr int kUpdatesApart = 9;
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        gTakeHidden = true;
        gHidden = -1;
        std::vector<LaidDraw> laid = DrawEachCounted().second;
        gTakeHidden = false;
        return laid;
    }

    // The sky's panorama and its light; nulls without the sky's animation.
    static std::pair<Image*, Image*> SkyPictures(QuestMenu* map) {
        QuilAnim* anim = map->mBackground != nullptr ? map->mBackground->GetAnimation(false) : nullptr;
        if (anim == nullptr || anim->mImageEntries.size() < 2 || anim->mImageEntries[0].mImages.empty() ||
            anim->mImageEntries[1].mImages.empty())
            return {nullptr, nullptr};
        return {anim->mImageEntries[0].mImages[0].GetImage(), anim->mImageEntries[1].mImages[0].GetImage()};
    }

    // Held half-way to relic 3: the most the map draws.
    QuestMenu* ShowRevealedBetween() { return ShowRevealed(2.5); }

    // A fresh profile's map at rest on relic 2, a ghost; null when the map
    // does not show.
    QuestObject* ShowGhostRelic() {
        QuestMenu* map = ShowOnRelic2(kIntroUpdates);
        return map != nullptr ? map->mRelics[2] : nullptr;
    }

    // The screen as the widget manager draws it, and the pixels it wrote.
    std::pair<Testing::ScenePicture, uint64_t> DrawFrame() {
        uint64_t written = 0;
        Testing::ScenePicture picture = RenderScene([&](Graphics& g) {
            // The black the scene starts from is drawn before the count.
            mDevice->Flush(1);
            GLSampleCounter samples;
            samples.Begin();
            mApp.mWidgetManager->DrawWidgetsTo(&g);
            mDevice->Flush(2);
            written = samples.End();
        });
        return {std::move(picture), written};
    }
};

TEST_F(QuestMapFill, BetweenTwoRevealedRelicsTheSkyIsLaidOnlyWhereTheTempleLeavesItSeen) {
    QuestMenu* map = ShowRevealedBetween();
    ASSERT_NE(map, nullptr);
    Background* sky = map->mBackground;
    ASSERT_NE(sky, nullptr);
    // The sky whole lays its light over its picture: so does the sky behind
    // the hall here, for the frames to match pixel for pixel.
    sky->mLightInOnePass = false;
    ASSERT_NE(map->mRelics[2]->mVisibility, 0.0f);
    ASSERT_NE(map->mRelics[3]->mVisibility, 0.0f);

    // The first frame makes what the map draws from.
    DrawFrame();
    const auto [shown, written] = DrawFrame();
    const double screens = static_cast<double>(written) / (kWidth * kHeight);
    EXPECT_GT(screens, 1.0);
    EXPECT_LE(screens, kScreensBudget);

    // The same moment with the sky drawn whole and the temple over it.
    ASSERT_TRUE(sky->mOccluder);
    const auto occluder = std::move(sky->mOccluder);
    sky->mOccluder = nullptr;
    const auto [whole, wholeWritten] = DrawFrame();
    sky->mOccluder = occluder;
    EXPECT_GT(wholeWritten, written);
    int differing = 0;
    for (size_t i = 0; i < shown.mPixels.size(); ++i)
        differing += shown.mPixels[i] != whole.mPixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// The sky's panorama has no see-through pixel: laid behind the temple it
// replaces what lies there instead of blending over it, and the frame is the
// very one the blended sky gives. Its light, which has see-through pixels and
// is added, still blends.
TEST_F(QuestMapFill, TheOpaqueSkyIsLaidAsACopyWithTheFrameOfTheBlendedSky) {
    QuestMenu* map = ShowRevealedBetween();
    ASSERT_NE(map, nullptr);
    Background* sky = map->mBackground;
    ASSERT_NE(sky, nullptr);
    QuilAnim* anim = sky->GetAnimation(false);
    ASSERT_NE(anim, nullptr);
    ASSERT_GE(anim->mImageEntries.size(), 2u);
    ASSERT_FALSE(anim->mImageEntries[0].mImages.empty());
    auto* panorama = dynamic_cast<MemoryImage*>(anim->mImageEntries[0].mImages[0].GetImage());
    ASSERT_NE(panorama, nullptr);
    // A see-through panorama has its light laid over it: so has the opaque
    // one here, for the frames to match pixel for pixel.
    sky->mLightInOnePass = false;

    DrawFrame();
    Testing::ScenePicture copied;
    std::vector<LaidDraw> laid;
    {
        DrawWatch watch;
        copied = DrawFrame().first;
        laid = gLaid;
    }
    ASSERT_FALSE(panorama->mHasTransparency);
    ASSERT_FALSE(panorama->mHasTranslucency);
    // A picture wider than the device's largest texture is laid in strips
    // of its full height; nothing else the map draws is as tall.
    int copies = 0;
    int blendedCopies = 0;
    for (const LaidDraw& draw : laid) {
        if (draw.mTextureHeight != panorama->GetHeight() || draw.mTextureWidth > panorama->GetWidth())
            continue;
        ++copies;
        blendedCopies += IsCopy(draw) ? 0 : 1;
    }
    EXPECT_GE(copies, 1);
    EXPECT_EQ(blendedCopies, 0);
    // Only the panorama is laid as a copy, besides the hall in front of it
    // (the draws that write depth).
    int replacing = 0;
    for (const LaidDraw& draw : laid)
        replacing += IsCopy(draw) && !draw.mWritesDepth ? 1 : 0;
    EXPECT_EQ(replacing, copies);

    // Called see-through, the panorama is blended as any picture is.
    panorama->mHasTranslucency = true;
    const Testing::ScenePicture blended = DrawFrame().first;
    panorama->mHasTranslucency = false;
    ASSERT_EQ(copied.mPixels.size(), blended.mPixels.size());
    int differing = 0;
    for (size_t i = 0; i < copied.mPixels.size(); ++i)
        differing += copied.mPixels[i] != blended.mPixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// Texels of a picture that are not wholly clear.
uint64_t SeenTexels(Image* image) {
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    const uint32_t* bits = memory != nullptr ? memory->GetBits() : nullptr;
    if (bits == nullptr)
        return 0;
    const size_t count = static_cast<size_t>(image->GetWidth()) * static_cast<size_t>(image->GetHeight());
    return static_cast<uint64_t>(std::count_if(bits, bits + count, [](uint32_t texel) { return texel >> 24 != 0; }));
}

// A revealed relic at rest lays its grey glows with its underlay, and its
// green glass in one picture over them: the frame looks as the layers drawn
// one by one (as while the relic changes), to a rounding.
TEST_F(QuestMapFill, ARevealedRelicAtRestLaysItsGlowsAndGlassWithItsUnderlay) {
    QuestMenu* map = ShowRevealed(2.0);
    ASSERT_NE(map, nullptr);
    QuestObject* relic = map->mRelics[2];
    ASSERT_EQ(relic->mState, QuestObject::kRevealed);

    DrawFrame();
    const auto [laid, laidFill] = DrawFrame();
    ASSERT_NE(relic->mPaleImage, nullptr);
    ASSERT_NE(relic->mDarkImage, nullptr);
    ASSERT_GE(relic->mPaleProgress, 1.0f);
    ASSERT_GE(relic->mDarkProgress, 1.0f);
    const int builds = relic->mUnderlay.GetBuildCount();
    EXPECT_EQ(DrawFrame().second, laidFill);
    EXPECT_EQ(relic->mUnderlay.GetBuildCount(), builds);

    // The same moment drawn as while the relic completes: layer by layer.
    relic->mState = QuestObject::kCompleting;
    const auto [oneByOne, oneByOneFill] = DrawFrame();
    relic->mState = QuestObject::kRevealed;

    // Each layer rounded once instead of at every pass, and the light on
    // clear texels given the least coverage.
    constexpr int kTolerance = 3;
    EXPECT_LE(Testing::LargestChannelDifference(laid.mPixels, oneByOne.mPixels), kTolerance);

    // At rest the relic stands whole in the middle of the screen and its
    // grey glows lie within its underlay: their texels are no longer filled
    // on their own. The green glass is laid as one picture, no larger than
    // its panes drawn one by one.
    const uint64_t glowTexels = SeenTexels(relic->mPaleImage) + SeenTexels(relic->mDarkImage);
    ASSERT_GT(glowTexels, 0u);
    ASSERT_GT(oneByOneFill, laidFill);
    // A few of their edge texels fall outside the underlay's.
    EXPECT_GE(static_cast<double>(oneByOneFill - laidFill), 0.999 * static_cast<double>(glowTexels))
        << oneByOneFill << " against " << laidFill << ", glow texels " << glowTexels;
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// A fresh profile's map at rest on relic 2, a ghost: its rays are cut to the
// region round its mask's seen texels as well as to the mask's box. No ray
// shows outside the mask, so frames drawn so, as the rays turn, are the
// frames of the rays cut to the box alone, to a rounding of the cut edges'
// texture coordinates; and the region leaves out much of the box, as the
// mask's convex hull does (63% of its box at every art height).
TEST_F(QuestMapFill, TheGhostRelicsRaysAreCutToTheRegionRoundItsMaskWithTheSameFrame) {
    QuestObject* relic = ShowGhostRelic();
    ASSERT_NE(relic, nullptr);
    ASSERT_EQ(relic->mState, QuestObject::kGhost);
    ASSERT_NE(relic->mInfo.mMaskImage, nullptr);
    ASSERT_FALSE(relic->mStreamers2.empty());

    DrawFrame();
    ASSERT_EQ(relic->mMaskScanOf, relic->mInfo.mMaskImage);
    ASSERT_FALSE(relic->mMaskRegion.empty());
    const std::vector<StreamerHalfPlane> region = relic->mMaskRegion;

    // What the rays are cut to: the mask's box (its first four half-planes,
    // facing left, right, up and down) and the region; the share of the box
    // inside it all, on the box's pixels.
    const std::vector<StreamerHalfPlane> cutTo = relic->RayCut();
    ASSERT_GT(cutTo.size(), 4u);
    const int left = static_cast<int>(std::floor(-cutTo[0].mLimit));
    const int right = static_cast<int>(std::ceil(cutTo[1].mLimit));
    const int top = static_cast<int>(std::floor(-cutTo[2].mLimit));
    const int bottom = static_cast<int>(std::ceil(cutTo[3].mLimit));
    ASSERT_GE(right - left, relic->mInfo.mMaskImage->GetWidth());
    ASSERT_GE(bottom - top, relic->mInfo.mMaskImage->GetHeight());
    int inside = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            inside += std::all_of(cutTo.begin(), cutTo.end(),
                                  [&](const StreamerHalfPlane& plane) {
                                      return plane.mNx * (x + 0.5f) + plane.mNy * (y + 0.5f) <= plane.mLimit;
                                  })
                          ? 1
                          : 0;
    EXPECT_LT(static_cast<double>(inside) / (static_cast<double>(right - left) * (bottom - top)), 0.72);

    constexpr int kFrames = 4;
    constexpr int kUpdatesApart = 9;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        const Testing::ScenePicture cut = DrawFrame().first;
        // The region of a mask whose pixels cannot be read is empty: the box
        // alone cuts the rays.
        relic->mMaskRegion.clear();
        const Testing::ScenePicture boxed = DrawFrame().first;
        relic->mMaskRegion = region;
        ASSERT_EQ(cut.mPixels.size(), boxed.mPixels.size());
        int differing = 0;
        for (size_t i = 0; i < cut.mPixels.size(); ++i)
            differing += cut.mPixels[i] != boxed.mPixels[i] ? 1 : 0;
        EXPECT_LE(Testing::LargestChannelDifference(cut.mPixels, boxed.mPixels), 1) << "frame " << frame;
        EXPECT_LE(differing, 100) << "frame " << frame;
    }
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// Vertices sent to the device while it lives.
uint64_t gVerticesSent = 0;

class VertexWatch {
public:
    VertexWatch() {
        gVerticesSent = 0;
        gUnwatched = gGL;
        gGL.DrawArrays = [](unsigned mode, int first, int count) {
            gVerticesSent += static_cast<uint64_t>(count);
            gUnwatched.DrawArrays(mode, first, count);
        };
        gGL.DrawElements = [](unsigned mode, int count, unsigned type, const void* indices) {
            gVerticesSent += static_cast<uint64_t>(count);
            gUnwatched.DrawElements(mode, count, type, indices);
        };
    }
    ~VertexWatch() { gGL = gUnwatched; }
    VertexWatch(const VertexWatch&) = delete;
    VertexWatch& operator=(const VertexWatch&) = delete;
};

// A fresh profile's map at rest on relic 2, a ghost: of its two border
// bands the upper one stands still and is laid from a picture kept of it,
// the lower one travels and is drawn. Frames laid so, as the rays turn and
// the lower band travels, are the frames of the band drawn triangle by
// triangle, to a rounding; the band's hundreds of triangles are no longer
// sent, only the few rectangles of the picture that hold it, which cover
// well under half of its box (a ring round the relic).
TEST_F(QuestMapFill, TheGhostRelicsStillBandIsLaidFromItsKeptPictureWithTheSameFrame) {
    QuestObject* relic = ShowGhostRelic();
    ASSERT_NE(relic, nullptr);
    ASSERT_EQ(relic->mState, QuestObject::kGhost);
    ASSERT_EQ(relic->mBorders2.size(), 2u);
    BorderEffect* travelling = relic->mBorders2[0];
    BorderEffect* still = relic->mBorders2[1];
    ASSERT_TRUE(still->IsStill());
    ASSERT_FALSE(travelling->IsStill());

    DrawFrame();
    mApp.UpdateFrames();
    ASSERT_NE(still->mKeptBand.GetImage(), nullptr);
    EXPECT_EQ(travelling->mKeptBand.GetImage(), nullptr);
    const DeviceImage* kept = still->mKeptBand.GetImage();
    const int boxWidth = kept->GetWidth();
    const int boxHeight = kept->GetHeight();
    uint64_t partsArea = 0;
    for (const TRect<int>& part : still->mKeptParts) {
        EXPECT_GE(part.mX, 0);
        EXPECT_GE(part.mY, 0);
        EXPECT_LE(part.mX + part.mWidth, boxWidth);
        EXPECT_LE(part.mY + part.mHeight, boxHeight);
        partsArea += static_cast<uint64_t>(part.mWidth) * static_cast<uint64_t>(part.mHeight);
    }
    EXPECT_LT(static_cast<double>(partsArea), 0.45 * boxWidth * boxHeight);

    constexpr int kFrames = 4;
    constexpr int kUpdatesApart = 9;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        // Kept once: the picture is not made again while the band stands.
        EXPECT_EQ(still->mKeptBand.GetImage(), kept) << "frame " << frame;
        const size_t bandTriangles = still->BandTriangles().size();
        ASSERT_GT(bandTriangles, 500u);
        uint64_t laidVertices = 0;
        Testing::ScenePicture laid;
        {
            VertexWatch watch;
            laid = DrawFrame().first;
            laidVertices = gVerticesSent;
        }
        // Without its picture the band is drawn triangle by triangle; the
        // next update keeps it again.
        still->mKeptBand.Drop();
        uint64_t drawnVertices = 0;
        Testing::ScenePicture drawn;
        {
            VertexWatch watch;
            drawn = DrawFrame().first;
            drawnVertices = gVerticesSent;
        }
        ASSERT_EQ(laid.mPixels.size(), drawn.mPixels.size());
        EXPECT_LE(Testing::LargestChannelDifference(laid.mPixels, drawn.mPixels), 2) << "frame " << frame;
        // Each part is two triangles at most.
        ASSERT_GT(drawnVertices, laidVertices);
        EXPECT_GE(drawnVertices - laidVertices, 3 * bandTriangles - 6 * still->mKeptParts.size()) << "frame " << frame;
        EXPECT_LT(6 * still->mKeptParts.size(), bandTriangles) << "frame " << frame;
        mApp.UpdateFrames();
        ASSERT_NE(still->mKeptBand.GetImage(), nullptr);
        kept = still->mKeptBand.GetImage();
    }
}

// A fresh profile's map at rest on relic 2, a ghost: once its still band is
// kept, neither keeping its picture between frames nor laying it builds the
// band's hundreds of triangles again, while the travelling band is built for
// each frame it is drawn in. Once an edge of the still band moves, the next
// frame draws it afresh, as a frame without its picture does, not the
// picture of where it stood; the next update keeps it again where it now
// stands.
TEST_F(QuestMapFill, TheGhostRelicsStillBandIsNotBuiltWhileItStandsAndIsDrawnAfreshOnceItMoves) {
    QuestObject* relic = ShowGhostRelic();
    ASSERT_NE(relic, nullptr);
    ASSERT_EQ(relic->mBorders2.size(), 2u);
    BorderEffect* travelling = relic->mBorders2[0];
    BorderEffect* still = relic->mBorders2[1];
    ASSERT_TRUE(still->IsStill());

    DrawFrame();
    mApp.UpdateFrames();
    ASSERT_NE(still->mKeptBand.GetImage(), nullptr);
    constexpr int kFrames = 5;
    const int stillBuilds = still->mBandBuilds;
    const int travellingBuilds = travelling->mBandBuilds;
    for (int frame = 0; frame < kFrames; ++frame) {
        mApp.UpdateFrames();
        DrawFrame();
    }
    EXPECT_EQ(still->mBandBuilds, stillBuilds);
    EXPECT_GE(travelling->mBandBuilds - travellingBuilds, kFrames);

    const Testing::ScenePicture stood = DrawFrame().first;
    still->mShiftCurve.SetConstant(0.9);
    const Testing::ScenePicture moved = DrawFrame().first;
    still->mKeptBand.Drop();
    const Testing::ScenePicture drawn = DrawFrame().first;
    EXPECT_NE(stood.mPixels, drawn.mPixels);
    EXPECT_EQ(moved.mPixels, drawn.mPixels);

    mApp.UpdateFrames();
    ASSERT_NE(still->mKeptBand.GetImage(), nullptr);
    const int keptBuilds = still->mBandBuilds;
    for (int frame = 0; frame < kFrames; ++frame) {
        mApp.UpdateFrames();
        DrawFrame();
    }
    EXPECT_EQ(still->mBandBuilds, keptBuilds);
}

// The hall's pieces have textures with no see-through texel under the
// model's opaque vertex colours: each is laid as a copy, which replaces what
// it covers, and the frames, while the sky's light drifts behind the hall,
// are the very frames of the pieces blended.
TEST_F(QuestMapFill, TheHallsOpaquePiecesAreLaidAsCopiesWithTheFramesOfTheBlendedHall) {
    QuestMenu* map = ShowRevealedBetween();
    ASSERT_NE(map, nullptr);
    Mesh* hall = mApp.mQuestTempleMesh;
    ASSERT_FALSE(hall->mPieces.empty());
    std::vector<MemoryImage*> textures;
    for (const auto& piece : hall->mPieces) {
        auto* texture = dynamic_cast<MemoryImage*>(piece->mTexture.GetImage());
        ASSERT_NE(texture, nullptr) << piece->mObjectName << " " << piece->mSetName;
        textures.push_back(texture);
    }

    DrawFrame();
    for (MemoryImage* texture : textures) {
        ASSERT_FALSE(texture->mHasTransparency);
        ASSERT_FALSE(texture->mHasTranslucency);
    }
    constexpr int kFrames = 3;
    constexpr int kUpdatesApart = 9;
    std::vector<uint32_t> previous;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        Testing::ScenePicture copied;
        std::vector<LaidDraw> laid;
        {
            DrawWatch watch;
            copied = DrawFrame().first;
            laid = gLaid;
        }
        // Nothing but the hall writes both depth and colour: one draw a
        // piece, each a copy.
        int hallDraws = 0;
        int blended = 0;
        for (const LaidDraw& draw : laid) {
            if (!draw.mWritesDepth || !draw.mWritesColour)
                continue;
            ++hallDraws;
            blended += IsCopy(draw) ? 0 : 1;
        }
        EXPECT_EQ(hallDraws, static_cast<int>(hall->mPieces.size())) << "frame " << frame;
        EXPECT_EQ(blended, 0) << "frame " << frame;

        // Called see-through, the pieces are blended as any picture is.
        for (MemoryImage* texture : textures)
            texture->mHasTranslucency = true;
        const Testing::ScenePicture blendedHall = DrawFrame().first;
        for (MemoryImage* texture : textures)
            texture->mHasTranslucency = false;
        ASSERT_EQ(copied.mPixels.size(), blendedHall.mPixels.size());
        int differing = 0;
        for (size_t i = 0; i < copied.mPixels.size(); ++i)
            differing += copied.mPixels[i] != blendedHall.mPixels[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "frame " << frame;

        // The sky's light still drifts and breathes.
        if (!previous.empty()) {
            EXPECT_NE(copied.mPixels, previous) << "frame " << frame;
        }
        previous = copied.mPixels;
    }
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// The hall's draws (nothing else writes both depth and colour), in order.
std::vector<LaidDraw> HallDraws(const std::vector<LaidDraw>& laid) {
    std::vector<LaidDraw> hall;
    std::copy_if(laid.begin(), laid.end(), std::back_inserter(hall),
                 [](const LaidDraw& draw) { return draw.mWritesDepth && draw.mWritesColour; });
    return hall;
}

// The hall's floor is its ground: whatever stands on it lies in front of it
// along every ray, so it hides no other piece. The model lists it first; the
// hall is loaded with it last, and laid in the order loaded, the floor then
// passes the depth test only where it is seen. The frame is the frame of the
// hall laid in its model's order, the floor first; each other piece passes
// as many samples either way.
TEST_F(QuestMapFill, TheHallsFloorIsLaidLastWithTheFrameOfTheModelsOrder) {
    std::vector<std::string> modelOrder;
    {
        std::unique_ptr<Mesh> model(mDriver->LoadMesh("questtemple.p3d", mApp.mQuestTempleListener));
        ASSERT_NE(model, nullptr);
        for (const auto& piece : model->mPieces)
            modelOrder.push_back(piece->mSetName);
        mDriver->RemoveMesh(model.get());
    }
    ASSERT_GE(modelOrder.size(), 2u);
    ASSERT_EQ(modelOrder.front(), kQuestHallFloor);
    Mesh* hall = mApp.mQuestTempleMesh;
    std::vector<std::string> loadedOrder;
    for (const auto& piece : hall->mPieces)
        loadedOrder.push_back(piece->mSetName);
    std::vector<std::string> floorLastOrder(modelOrder.begin() + 1, modelOrder.end());
    floorLastOrder.push_back(modelOrder.front());
    ASSERT_EQ(loadedOrder, floorLastOrder);
    QuestMenu* map = ShowRevealed(2.0);
    ASSERT_NE(map, nullptr);

    DrawFrame();
    const auto [floorLast, floorLastDraws] = DrawEachCounted();
    const std::vector<LaidDraw> last = HallDraws(floorLastDraws);
    ASSERT_EQ(last.size(), modelOrder.size());

    // The model's order: the hall lays its pieces as they stand.
    std::stable_partition(hall->mPieces.begin(), hall->mPieces.end(),
                          [](const auto& piece) { return piece->mSetName == kQuestHallFloor; });
    const auto [floorFirst, floorFirstDraws] = DrawEachCounted();
    const std::vector<LaidDraw> first = HallDraws(floorFirstDraws);
    ASSERT_EQ(first.size(), modelOrder.size());

    // The floor meets the dais's rim and the columns' feet along edges,
    // where either may win a few pixels.
    ASSERT_EQ(floorLast.mPixels.size(), floorFirst.mPixels.size());
    int differing = 0;
    for (size_t i = 0; i < floorLast.mPixels.size(); ++i)
        differing += floorLast.mPixels[i] != floorFirst.mPixels[i] ? 1 : 0;
    EXPECT_LE(differing, 100);

    // Where the columns' feet meet the floor, at one depth, either may pass.
    constexpr double kMeetingShare = 0.0025;
    const uint64_t floorSeen = last.back().mSamples;
    const uint64_t floorLaid = first.front().mSamples;
    for (size_t i = 1; i < first.size(); ++i) {
        const double laidFirst = static_cast<double>(first[i].mSamples);
        EXPECT_NEAR(static_cast<double>(last[i - 1].mSamples), laidFirst, kMeetingShare * laidFirst)
            << modelOrder[i];
    }
    // The columns and the dais stand over much of the floor in view.
    EXPECT_LT(static_cast<double>(floorSeen), 0.75 * static_cast<double>(floorLaid))
        << floorSeen << " against " << floorLaid;
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// The sky lies behind the hall: each of its layers, the opaque panorama and
// the light added over it, passes the depth test only on the pixels whose
// depth the hall left clear, read back from the depth buffer as the sky's
// first draw begins. The panorama covers every one of them (no hole), and the
// light, as it drifts, never more; the hall hides a good share of the screen.
TEST_F(QuestMapFill, EachOfTheSkysLayersFillsOnlyWhatTheHallLeavesSeen) {
    QuestMenu* map = ShowRevealed(2.0);
    ASSERT_NE(map, nullptr);
    // Laid one after the other, as on a device that cannot lay them together.
    map->mBackground->mLightInOnePass = false;
    const auto [panorama, light] = SkyPictures(map);
    ASSERT_NE(panorama, nullptr);
    ASSERT_NE(light, nullptr);
    // A picture wider than the device's largest texture is laid in strips of
    // its full height.
    const auto isStripOf = [](const LaidDraw& draw, const Image* image) {
        return draw.mTextureHeight == image->GetHeight() && draw.mTextureWidth <= image->GetWidth();
    };

    constexpr int64_t kScreen = static_cast<int64_t>(kWidth) * kHeight;
    // Samples on the edges where the hall's depth meets the sky's.
    constexpr int64_t kMargin = kScreen / 1000;
    constexpr int kFrames = 3;
    DrawFrame();
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::vector<LaidDraw> laid = DrawNextSkyFrameCounted();
        ASSERT_GE(gHidden, 0) << "frame " << frame;
        int64_t panoramaFill = 0;
        int64_t lightFill = 0;
        for (const LaidDraw& draw : laid) {
            if (draw.mWritesDepth)
                continue;
            if (isStripOf(draw, panorama))
                panoramaFill += static_cast<int64_t>(draw.mSamples);
            else if (isStripOf(draw, light) && draw.mDestination == GL_ONE)
                lightFill += static_cast<int64_t>(draw.mSamples);
        }
        const int64_t seen = kScreen - gHidden;
        SCOPED_TRACE(testing::Message() << "frame " << frame << ": hidden " << gHidden << ", panorama "
                                        << panoramaFill << ", light " << lightFill);
        EXPECT_GT(gHidden, kScreen / 4);
        EXPECT_LE(panoramaFill, seen + kMargin);
        EXPECT_GE(panoramaFill, seen - kMargin);
        EXPECT_GT(lightFill, 0);
        EXPECT_LE(lightFill, seen + kMargin);
    }
}

} // namespace
} // namespace Gliv

namespace Gliv {
namespace {

// The fragments each draw rasterises, before any test drops one: what the
// renderer pays for, whatever passes. Counted by drawing each call once more
// beforehand with no test and no writes.
uint64_t gRasterised = 0;
GLuint gRasterQuery = 0;
void CountRasterised(const std::function<void()>& draw) {
    if (gRasterQuery == 0)
        glGenQueries(1, &gRasterQuery);
    const GLboolean alphaTest = glIsEnabled(GL_ALPHA_TEST);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean colour[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glBeginQuery(GL_SAMPLES_PASSED, gRasterQuery);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(gRasterQuery, GL_QUERY_RESULT, &samples);
    gRasterised += samples;
    if (alphaTest)
        glEnable(GL_ALPHA_TEST);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    glColorMask(colour[0], colour[1], colour[2], colour[3]);
    glDepthMask(depthWrites);
    draw();
}

class RasterWatch {
public:
    RasterWatch() {
        gRasterised = 0;
        gUnwatched = gGL;
        gGL.DrawArrays = [](unsigned mode, int first, int count) {
            CountRasterised([&] { gUnwatched.DrawArrays(mode, first, count); });
        };
        gGL.DrawElements = [](unsigned mode, int count, unsigned type, const void* indices) {
            CountRasterised([&] { gUnwatched.DrawElements(mode, count, type, indices); });
        };
    }
    ~RasterWatch() {
        gGL = gUnwatched;
        if (gRasterQuery != 0)
            glDeleteQueries(1, &gRasterQuery);
        gRasterQuery = 0;
    }
    RasterWatch(const RasterWatch&) = delete;
    RasterWatch& operator=(const RasterWatch&) = delete;
};

// A picture's parts against its own pixels, worked out here: every texel
// above alphaAbove lies inside a part, the parts lie inside the picture, and
// together they are smaller than share of its box.
void CheckParts(const std::vector<TRect<int>>& parts, const uint32_t* bits, int width, int height,
                    int alphaAbove, double share, const char* what) {
    std::vector<char> covered(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint64_t area = 0;
    for (const TRect<int>& part : parts) {
        EXPECT_GE(part.mX, 0) << what;
        EXPECT_GE(part.mY, 0) << what;
        EXPECT_LE(part.mX + part.mWidth, width) << what;
        EXPECT_LE(part.mY + part.mHeight, height) << what;
        area += static_cast<uint64_t>(part.mWidth) * static_cast<uint64_t>(part.mHeight);
        for (int y = std::max(0, part.mY); y < std::min(height, part.mY + part.mHeight); ++y)
            for (int x = std::max(0, part.mX); x < std::min(width, part.mX + part.mWidth); ++x)
                covered[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
    }
    int64_t uncovered = 0;
    for (size_t i = 0; i < covered.size(); ++i)
        uncovered += static_cast<int>(bits[i] >> 24) > alphaAbove && covered[i] == 0 ? 1 : 0;
    EXPECT_EQ(uncovered, 0) << what;
    EXPECT_LT(static_cast<double>(area), share * width * height) << what;
}

// The revealed map at each art height: each relic near the view writes its
// mask and lays its underlay and its glass from the parts of their pictures
// that hold their seen texels alone. Wherever the relics stand (at rest, a
// little aside, half-way, most of the way to the next), the frame is the
// frame of the pictures laid whole, pixel for pixel at rest and to a
// filtering's rounding elsewhere;
// the see-through rest of each box, which the parts leave out, is more than
// a quarter of it (of the glass, whose panes fill most of its box, less),
// and the frame costs the renderer fewer fragments rasterised than the
// pictures laid whole (the device already leaves out some of their clear
// texels by itself).
class QuestMapRelicParts : public QuestMapFill, public ::testing::WithParamInterface<int> {
protected:
    int SceneArtHeight() const override { return GetParam(); }
};

TEST_P(QuestMapRelicParts, MaskUnderlayAndGlassLaidFromTheirSeenPartsGiveTheWholeFrame) {
    QuestMenu* map = ShowRevealed(2.0);
    ASSERT_NE(map, nullptr);
    for (const double scroll : {2.0, 2.2, 2.5, 2.8}) {
        map->mScroll = map->mScrollTarget = scroll;
        mApp.UpdateFrames();
        DrawFrame();
        std::vector<QuestObject*> near;
        for (QuestObject* relic : map->mRelics)
            if (relic != nullptr && relic->mVisibility > 0.0f)
                near.push_back(relic);
        ASSERT_EQ(near.size(), scroll == 2.0 ? 1u : 2u) << scroll;

        // The parts against the pictures' own pixels.
        for (QuestObject* relic : near) {
            ASSERT_EQ(relic->mState, QuestObject::kRevealed);
            Image* mask = relic->mInfo.mMaskImage;
            ASSERT_NE(mask, nullptr);
            ASSERT_EQ(relic->mMaskScanOf, mask);
            CheckParts(relic->mMaskParts, mask->AsMemoryImage()->GetBits(), mask->GetWidth(), mask->GetHeight(), 0,
                       0.75, "mask");
            for (RelicUnderlay* picture : {&relic->mUnderlay, &relic->mOwnOver}) {
                const MemoryImage* kept = picture->GetPicture();
                ASSERT_NE(kept, nullptr);
                // The glass is most of its box; the underlay is the relic's
                // outline.
                const double share = picture == &relic->mUnderlay ? 0.75 : 1.0;
                CheckParts(picture->GetParts(), const_cast<MemoryImage*>(kept)->GetBits(), kept->GetWidth(),
                           kept->GetHeight(), 0, share, "picture");
            }
        }

        const auto drawWatched = [&](uint64_t* rasterised) {
            RasterWatch watch;
            Testing::ScenePicture picture =
                RenderScene([&](Graphics& g) { mApp.mWidgetManager->DrawWidgetsTo(&g); });
            *rasterised = gRasterised;
            return picture;
        };
        uint64_t partsRasterised = 0;
        const Testing::ScenePicture parts = drawWatched(&partsRasterised);

        // Each picture laid whole in turn (the mask, the underlay, the
        // glass), then made again with its parts.
        for (int kind = 0; kind < 3; ++kind) {
            for (QuestObject* relic : near) {
                if (kind == 0)
                    relic->mMaskParts.clear();
                else
                    (kind == 1 ? relic->mUnderlay : relic->mOwnOver).ForgetParts();
            }
            uint64_t wholeRasterised = 0;
            const Testing::ScenePicture whole = drawWatched(&wholeRasterised);
            for (QuestObject* relic : near) {
                relic->mMaskScanOf = nullptr;
                relic->mUnderlay.Drop();
                relic->mOwnOver.Drop();
            }
            ASSERT_EQ(parts.mPixels.size(), whole.mPixels.size());
            size_t differing = 0;
            for (size_t i = 0; i < parts.mPixels.size(); ++i)
                differing += parts.mPixels[i] != whole.mPixels[i] ? 1 : 0;
            // Where a relic stands off whole pixels, the parts' texture
            // coordinates are interpolated over other triangles than the
            // whole picture's: a filtered texel may round a step or two
            // apart.
            EXPECT_LE(Testing::LargestChannelDifference(parts.mPixels, whole.mPixels), 2)
                << "scroll " << scroll << " kind " << kind;
            EXPECT_LE(static_cast<double>(differing), 0.001 * static_cast<double>(parts.mPixels.size()))
                << "scroll " << scroll << " kind " << kind;
            if (scroll == 2.0) {
                EXPECT_EQ(differing, 0u) << "kind " << kind;
            }
            // The glass's panes fill most of its box, and the relic aside
            // may leave none of what they spare on the screen.
            if (kind < 2)
                EXPECT_GT(wholeRasterised, partsRasterised) << "scroll " << scroll << " kind " << kind;
            else
                EXPECT_GE(wholeRasterised, partsRasterised) << "scroll " << scroll;
            DrawFrame();
        }
    }
}

// A fresh profile's map at rest on relic 2, a ghost, at each art height: its
// rays are cut to where their textures are seen (one of the three streaks is
// clear down both its sides). As the rays turn, the frames are the frames of
// the rays drawn whole, to a rounding of the cut edges' texture coordinates,
// and the renderer rasterises fewer of their fragments.
TEST_P(QuestMapRelicParts, TheGhostRelicsRaysCutToTheirSeenTexelsGiveTheSameFrames) {
    QuestObject* relic = ShowGhostRelic();
    ASSERT_NE(relic, nullptr);
    ASSERT_EQ(relic->mState, QuestObject::kGhost);
    ASSERT_FALSE(relic->mStreamers2.empty());
    const auto drawWatched = [&](uint64_t* rasterised) {
        RasterWatch watch;
        Testing::ScenePicture picture = RenderScene([&](Graphics& g) { mApp.mWidgetManager->DrawWidgetsTo(&g); });
        *rasterised = gRasterised;
        return picture;
    };
    constexpr int kFrames = 3;
    constexpr int kUpdatesApart = 9;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        DrawFrame();
        int cutRays = 0;
        for (StreamerEffect* ray : relic->mStreamers2) {
            ASSERT_EQ(ray->mSeenOf, ray->mImage);
            const TRect<float>& seen = ray->mSeenCoords;
            cutRays += seen.mX > 0.0f || seen.mX + seen.mWidth < 1.0f ? 1 : 0;
        }
        ASSERT_GT(cutRays, 0) << "frame " << frame;
        uint64_t cutRasterised = 0;
        const Testing::ScenePicture cut = drawWatched(&cutRasterised);
        // Found for the image: the rays drawn whole until they are found
        // again.
        for (std::vector<StreamerEffect*>* list : {&relic->mStreamers1, &relic->mStreamers2})
            for (StreamerEffect* ray : *list)
                ray->mSeenCoords = TRect<float>(0.0f, 0.0f, 1.0f, 1.0f);
        uint64_t wholeRasterised = 0;
        const Testing::ScenePicture whole = drawWatched(&wholeRasterised);
        for (std::vector<StreamerEffect*>* list : {&relic->mStreamers1, &relic->mStreamers2})
            for (StreamerEffect* ray : *list)
                ray->mSeenOf = nullptr;
        ASSERT_EQ(cut.mPixels.size(), whole.mPixels.size());
        int differing = 0;
        for (size_t i = 0; i < cut.mPixels.size(); ++i)
            differing += cut.mPixels[i] != whole.mPixels[i] ? 1 : 0;
        EXPECT_LE(Testing::LargestChannelDifference(cut.mPixels, whole.mPixels), 1) << "frame " << frame;
        EXPECT_LE(differing, 100) << "frame " << frame;
        EXPECT_LT(cutRasterised, wholeRasterised) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, QuestMapRelicParts, ::testing::Values(600, 768, 1200));

// The sky's picture and its light laid together in one pass behind the hall:
// every pixel the hall leaves seen is written once, by the draw that reads
// both; no layer of light is added over the picture afterwards; and the
// draws of the picture (the joint one and the plain copies of the picture
// outside the light) pass the depth test on the pixels the hall leaves
// seen, each once.
TEST_F(QuestMapFill, TheSkysPictureAndLightInOnePassFillWhatTheHallLeavesSeenOnce) {
    QuestMenu* map = ShowRevealed(2.0);
    ASSERT_NE(map, nullptr);
    const auto [panorama, light] = SkyPictures(map);
    ASSERT_NE(panorama, nullptr);
    ASSERT_NE(light, nullptr);
    // A picture wider than the device's largest texture is laid in strips of
    // its full height, read one at a time.
    const auto isStripOf = [](int width, int height, const Image* image) {
        return height == image->GetHeight() && width > 0 && width <= image->GetWidth();
    };

    constexpr int64_t kScreen = static_cast<int64_t>(kWidth) * kHeight;
    // Samples on the edges where the hall's depth meets the sky's.
    constexpr int64_t kMargin = kScreen / 1000;
    constexpr int kFrames = 3;
    DrawFrame();
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::vector<LaidDraw> laid = DrawNextSkyFrameCounted();
        ASSERT_GE(gHidden, 0) << "frame " << frame;
        int64_t pictureFill = 0;
        int64_t jointFill = 0;
        int64_t addedFill = 0;
        int joint = 0;
        for (const LaidDraw& draw : laid) {
            if (draw.mWritesDepth)
                continue;
            const bool picture = isStripOf(draw.mTextureWidth, draw.mTextureHeight, panorama);
            const bool withLight = isStripOf(draw.mSecondWidth, draw.mSecondHeight, light);
            if (picture) {
                pictureFill += static_cast<int64_t>(draw.mSamples);
                EXPECT_TRUE(IsCopy(draw)) << "frame " << frame;
            }
            if (picture && withLight) {
                ++joint;
                jointFill += static_cast<int64_t>(draw.mSamples);
            }
            if (isStripOf(draw.mTextureWidth, draw.mTextureHeight, light))
                addedFill += static_cast<int64_t>(draw.mSamples);
        }
        const int64_t seen = kScreen - gHidden;
        SCOPED_TRACE(testing::Message() << "frame " << frame << ": hidden " << gHidden << ", picture " << pictureFill
                                        << ", joint " << jointFill << ", added " << addedFill);
        EXPECT_GT(gHidden, kScreen / 4);
        EXPECT_GE(joint, 1);
        EXPECT_EQ(addedFill, 0);
        EXPECT_GT(jointFill, seen / 2);
        EXPECT_LE(pictureFill, seen + kMargin);
        EXPECT_GE(pictureFill, seen - kMargin);
    }
}

// The frames of the sky laid in one pass are those of its light added over
// its picture, to a rounding (the sum is rounded once instead of at the
// light and again at the blend), at each art height, while the light drifts
// and breathes. Read at its nearest texel instead of filtered, the light at
// a pixel is one of the (at most four) texels the filter blends there: no
// pixel moves by more than the light's steepest step between neighbouring
// texels, besides the rounding.
class QuestMapSkyPass : public QuestMapFill, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        const int art = GetParam();
        SetUpQuestMap(art * 4 / 3, art, art);
    }

    // What a texel of the light adds, in levels, to one channel.
    static double Added(uint32_t texel, int shift) {
        return static_cast<double>(texel >> shift & 0xFFu) * static_cast<double>(texel >> 24) / 255.0;
    }

    // The largest difference, in levels, that the light adds between two
    // neighbouring texels.
    static int SteepestStep(MemoryImage& light) {
        const uint32_t* bits = light.GetBits();
        const int width = light.GetWidth();
        const auto at = [&](int x, int y) {
            return bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        };
        double steepest = 0.0;
        for (int y = 0; y < light.GetHeight(); ++y)
            for (int x = 0; x < width; ++x)
                for (int shift : {0, 8, 16}) {
                    if (x + 1 < width)
                        steepest = std::max(steepest, std::fabs(Added(at(x + 1, y), shift) - Added(at(x, y), shift)));
                    if (y + 1 < light.GetHeight())
                        steepest = std::max(steepest, std::fabs(Added(at(x, y + 1), shift) - Added(at(x, y), shift)));
                }
        return static_cast<int>(std::ceil(steepest));
    }

    // The first and last rows of the light's texels of which one adds a
    // quarter of a level or more.
    static std::pair<int, int> LitRows(MemoryImage& light) {
        const uint32_t* bits = light.GetBits();
        int first = light.GetHeight();
        int last = -1;
        for (int y = 0; y < light.GetHeight(); ++y)
            for (int x = 0; x < light.GetWidth(); ++x) {
                const uint32_t texel = bits[static_cast<size_t>(y) * static_cast<size_t>(light.GetWidth()) +
                                            static_cast<size_t>(x)];
                if (std::max({Added(texel, 0), Added(texel, 8), Added(texel, 16)}) >= 0.25) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
            }
        return {first, last};
    }

    // Every frame of the sky places its light's top left corner at (x, y) on
    // the screen, twice as large, as its animation places it.
    static void PlaceLight(QuestMenu* map, float x, float y) {
        QuilAnim* anim = map->mBackground->GetAnimation(false);
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->mRootInstance, nullptr);
        for (QAFrame& frame : anim->mRootInstance->mSprite->mFrames)
            for (QAObjectPos& placement : frame.mPlacements)
                if (!placement.mIsSprite && placement.mObjectIndex == 1) {
                    placement.mTransform.m[0][2] = x / anim->mSceneScale;
                    placement.mTransform.m[1][2] = y / anim->mSceneScale;
                }
    }

    // One frame's pixels, by a route the sky can take.
    Testing::ScenePicture DrawSky(Background* sky, bool onePass, bool nearest) {
        sky->mLightInOnePass = onePass;
        sky->mLightReadNearest = nearest;
        Testing::ScenePicture picture = DrawFrame().first;
        sky->mLightInOnePass = true;
        sky->mLightReadNearest = true;
        return picture;
    }
};

TEST_P(QuestMapSkyPass, TheSkyInOnePassGivesTheFramesOfItsLightAddedOverItsPicture) {
    QuestMenu* map = ShowRevealed(2.0);
    ASSERT_NE(map, nullptr);
    Background* sky = map->mBackground;
    ASSERT_NE(sky, nullptr);
    ASSERT_TRUE(sky->mLightInOnePass);
    ASSERT_TRUE(sky->mLightReadNearest);
    auto* light = dynamic_cast<MemoryImage*>(SkyPictures(map).second);
    ASSERT_NE(light, nullptr);

    constexpr int kTolerance = 2;
    const int steepest = SteepestStep(*light);
    // A glow: a step of a level or two, which the nearest texel may add or
    // leave out.
    ASSERT_LE(steepest, 2);
    constexpr size_t kRoundedShare = 1000;
    constexpr int kFrames = 4;
    constexpr int kUpdatesApart = 11;
    DrawFrame();
    std::vector<uint32_t> previous;
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", steepest step " << steepest);
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        Testing::ScenePicture joined;
        int joint = 0;
        {
            DrawWatch watch;
            joined = DrawFrame().first;
            for (const LaidDraw& draw : gLaid)
                joint += draw.mSecondWidth > 0 ? 1 : 0;
        }
        EXPECT_GE(joint, 1);
        const Testing::ScenePicture filtered = DrawSky(sky, true, false);
        const Testing::ScenePicture layered = DrawSky(sky, false, false);
        ASSERT_EQ(joined.mPixels.size(), layered.mPixels.size());
        ASSERT_EQ(filtered.mPixels.size(), layered.mPixels.size());
        EXPECT_LE(Testing::LargestChannelDifference(filtered.mPixels, layered.mPixels), kTolerance);
        // A rounding now and then, not a light out of place: it would shift
        // every pixel of its slope.
        int roundedApart = 0;
        for (size_t i = 0; i < filtered.mPixels.size(); ++i)
            roundedApart += Testing::LargestChannelDifference({filtered.mPixels[i]}, {layered.mPixels[i]}) > 1 ? 1 : 0;
        EXPECT_LE(roundedApart, static_cast<int>(filtered.mPixels.size() / kRoundedShare));
        EXPECT_LE(Testing::LargestChannelDifference(joined.mPixels, layered.mPixels), kTolerance + steepest);
        if (!previous.empty()) {
            EXPECT_NE(joined.mPixels, previous);
        }
        previous = joined.mPixels;
    }
}

// Read at its nearest texel over a panorama laid texel for pixel (as at 1200
// lines; at 768 its art is a hair larger than the screen's share of it,
// filtered, and the light is joined with all of it), the light is laid with
// the picture only round the rows of its texels that add a quarter of a
// level or more: the joint draw, reading the light's nearest texels, passes
// no more samples than the hall leaves seen in those rows, while the hall
// leaves more seen outside them.
class QuestMapSkyRows : public QuestMapSkyPass {};

TEST_P(QuestMapSkyRows, TheLightIsLaidOnlyRoundTheRowsItAddsTo) {
    QuestMenu* map = ShowRevealed(2.0);
    ASSERT_NE(map, nullptr);
    const auto [panorama, lightImage] = SkyPictures(map);
    ASSERT_NE(panorama, nullptr);
    auto* light = dynamic_cast<MemoryImage*>(lightImage);
    ASSERT_NE(light, nullptr);
    const auto [firstLit, lastLit] = LitRows(*light);
    ASSERT_LE(firstLit, lastLit);
    const int art = GetParam();
    const int height = art;
    const int width = art * 4 / 3;
    // Two pixels a texel, and the pixels round the edges.
    constexpr int kEdge = 2;
    for (const float y : {-0.02f * static_cast<float>(art), -0.04f * static_cast<float>(art) - 0.5f}) {
        SCOPED_TRACE(testing::Message() << "light at " << y << ", lit texel rows " << firstLit << ".." << lastLit);
        PlaceLight(map, 0.0f, y);
        DrawFrame();
        gTakeHidden = true;
        gHidden = -1;
        gHiddenMask.clear();
        const std::vector<LaidDraw> laid = DrawEachCounted().second;
        gTakeHidden = false;
        ASSERT_GE(gHidden, 0);
        ASSERT_EQ(gHiddenMaskWidth, width);
        ASSERT_EQ(gHiddenMask.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
        const int top = std::max(0, static_cast<int>(std::floor(y + 2.0f * static_cast<float>(firstLit))) - kEdge);
        const int bottom =
            std::min(height, static_cast<int>(std::ceil(y + 2.0f * static_cast<float>(lastLit + 1))) + kEdge);
        int64_t seenLit = 0;
        int64_t seenUnlit = 0;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                if (!gHiddenMask[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)])
                    ++(row >= top && row < bottom ? seenLit : seenUnlit);
        // The panorama's strips with the light's.
        int64_t jointFill = 0;
        for (const LaidDraw& draw : laid)
            if (draw.mTextureHeight == panorama->GetHeight() && draw.mSecondHeight == light->GetHeight()) {
                jointFill += static_cast<int64_t>(draw.mSamples);
                EXPECT_TRUE(draw.mSecondNearest);
            }
        EXPECT_GT(jointFill, seenLit / 2);
        EXPECT_LE(jointFill, seenLit);
        EXPECT_GT(seenUnlit, static_cast<int64_t>(width) * height / 50);
    }
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, QuestMapSkyPass, testing::Values(600, 768, 1200));
INSTANTIATE_TEST_SUITE_P(ArtHeights, QuestMapSkyRows, testing::Values(1200));

} // namespace
} // namespace Gliv
