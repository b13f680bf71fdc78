// Updating and drawing an animation whose main sprite shows a tree of 200
// sprites (20 branches of 9 leaves, each leaf moving an image over 8 frames).
// No peer library plays this format, so there is no ratio: the figures are
// the time of one update and of one software draw of the whole tree.

#include "animation/IAnimApp.h"
#include "animation/QuilAnim.h"
#include "foundation/DataFile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/swraster/SoftwareTriangle.h"
#include "tools/animation/QamWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

using namespace Gliv;

namespace {

// Builds an animation file in memory, loads it through a stub application and times QuilAnim
// updating and drawing it. BenchApp puts itself in the global application and file-system
// pointers, so requests for the file and its image come back to it. Each benchmark creates it
// before the QuilAnim, which is then destroyed first, while those pointers still hold.
constexpr int kBranches = 20;
constexpr int kLeavesPerBranch = 9;

class BenchApp : public IAnimApp, public IDataFileSystem {
public:
    BenchApp()
    {
        gAnimApp = this;
        gDataFileSystem = this;
        mImage = std::make_unique<MemoryImage>(nullptr);
        mImage->Create(16, 16);
        // 256 is 16 x 16, the whole image, so it must change with the size given to Create.
        std::fill(mImage->GetBits(), mImage->GetBits() + 256, 0xC0FF8040u);
        mImage->BitsChanged();
        mFile = WriteQam(MakeTree());
    }
    ~BenchApp() override
    {
        gAnimApp = nullptr;
        gDataFileSystem = nullptr;
    }
    // The globals hold this object's address, and a copy's destructor would null them while the
    // first object was still in use.
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;

    void AddQuilAnim(QuilAnim*) override {}
    void RemoveQuilAnim(QuilAnim*) override {}
    // Answers every name with the one image mImage owns, so references must not outlive this
    // object. The created pointer may be null.
    SharedImageRef GetSharedImage(const std::string&, const std::string&, bool* created, bool) override
    {
        if (created)
            *created = false;
        SharedImageRef result;
        result = mImage.get();
        return result;
    }
    std::unique_ptr<DataFile> FOpen(const std::string&, const char*, int) override
    {
        return std::make_unique<MemoryDataFile>(mFile);
    }

private:
    // Builds from the leaf up. Sprites are referred to by their index in file.mSprites, so the
    // order there (leaf 0, branch 1) must match the mSource values.
    static QamFile MakeTree()
    {
        QamFile file;
        file.mBounds = TRect<int>(0, 0, 640, 480);
        file.mImages = {QamImageEntry()};
        file.mImages[0].mName = "leaf.png";
        QamSprite leaf;
        leaf.mName = "leaf";
        for (int f = 0; f < 8; ++f) {
            QamFrame frame;
            // Frame 0 adds the leaf's object; the seven later frames only move it, ending at (14,
            // 7).
            if (f == 0) {
                QamAdd add;
                frame.mAdds = {add};
            }
            QamMove move;
            move.mX = static_cast<float>(f * 2);
            move.mY = static_cast<float>(f);
            move.mHasColor = true;
            move.mColor = Color(255, 255 - f * 10, 255, 255);
            frame.mMoves = {move};
            leaf.mFrames.push_back(frame);
        }
        QamSprite branch;
        branch.mName = "branch";
        branch.mFps = 20.0f;
        QamFrame branchFrame;
        for (int i = 0; i < kLeavesPerBranch; ++i) {
            QamAdd add;
            add.mObject = i;
            add.mIsSprite = true;
            add.mSource = 0;
            branchFrame.mAdds.push_back(add);
            QamMove move;
            move.mObject = i;
            move.mX = static_cast<float>(i * 20);
            // Leaves 0, 3 and 6 carry the flag; the others store the angle with the flag unset.
            move.mHasAngle = i % 3 == 0;
            move.mAngle = 0.3f;
            branchFrame.mMoves.push_back(move);
        }
        branch.mFrames = {branchFrame, QamFrame()};
        file.mSprites = {leaf, branch};
        QamFrame mainFrame;
        for (int i = 0; i < kBranches; ++i) {
            QamAdd add;
            add.mObject = i;
            add.mIsSprite = true;
            add.mSource = 1;
            mainFrame.mAdds.push_back(add);
            QamMove move;
            move.mObject = i;
            move.mY = static_cast<float>(i * 22);
            mainFrame.mMoves.push_back(move);
        }
        // The empty second frame gives the timeline somewhere to go without adding or moving
        // anything.
        file.mMainSprite.mFrames = {mainFrame, QamFrame()};
        return file;
    }

    std::unique_ptr<MemoryImage> mImage;
    std::vector<unsigned char> mFile;
};

void BM_UpdateTreeOf200Sprites(benchmark::State& state)
{
    BenchApp app;
    QuilAnim anim(0, nullptr);
    if (!anim.LoadFile("tree.qam", false))
        state.SkipWithError(anim.mErrorText.c_str());
    anim.Play(0, true);
    for (auto _ : state)
        anim.Update();
    // The main sprite plus 20 branches of 1 + 9 sprites makes 201 items an update.
    state.SetItemsProcessed(state.iterations() * (1 + kBranches * (1 + kLeavesPerBranch)));
}
BENCHMARK(BM_UpdateTreeOf200Sprites);

void BM_DrawTreeOf200Sprites(benchmark::State& state)
{
    BenchApp app;
    QuilAnim anim(0, nullptr);
    if (!anim.LoadFile("tree.qam", false))
        state.SkipWithError(anim.mErrorText.c_str());
    anim.Play(0, true);
    anim.Update();
    // The program fills the software rasteriser's table once at start-up.
    InitSoftwareTriangleTable();
    MemoryImage target(nullptr);
    target.Create(640, 480);
    Graphics g(&target);
    for (auto _ : state) {
        // No Update runs in this loop, so the flag is raised by hand to start every draw from the
        // same state.
        anim.mPosesStale = true;
        anim.Draw(&g);
    }
    // Checked after the timing: a single non-zero pixel among the 640 x 480 is enough to pass.
    const std::uint32_t* pixels = target.GetBits();
    if (std::none_of(pixels, pixels + 640 * 480, [](std::uint32_t pixel) { return pixel != 0; }))
        state.SkipWithError("no pixel was drawn");
    // Counts the 180 leaf images only, as branches have no image of their own.
    state.SetItemsProcessed(state.iterations() * kBranches * kLeavesPerBranch);
}
BENCHMARK(BM_DrawTreeOf200Sprites);

} // namespace
