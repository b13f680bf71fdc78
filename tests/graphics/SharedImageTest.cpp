/*
 * Checks how an image reference counts a shared entry and when it deletes an unshared image. A
 * reference holds either an entry, whose count it raises and lowers, or a plain image, which it
 * deletes only while mOwnsUnshared is set; assigning one kind lets go of the other. Tests that use
 * an entry create the application first, because the last release raises the purge flag there.
 */
#include "graphics/MemoryImage.h"
#include "graphics/SharedImage.h"

#include "support/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::RecordingGraphicsApp;

// Writes down its own deletion.
class WatchedImage : public MemoryImage {
public:
    // The flag must outlive the image, since the destructor writes through the pointer.
    explicit WatchedImage(bool* deleted) : MemoryImage(nullptr), mDeleted(deleted) {}
    ~WatchedImage() override { *mDeleted = true; }

private:
    bool* mDeleted;
};

TEST(SharedImageRefTest, CountsCopiesAndRaisesThePurgeFlagOnlyAtZero)
{
    RecordingGraphicsApp app;
    SharedImage entry;
    {
        SharedImageRef first(&entry);
        EXPECT_EQ(entry.mRefCount, 1);
        {
            SharedImageRef copy(first);
            EXPECT_EQ(entry.mRefCount, 2);
        }
        EXPECT_EQ(entry.mRefCount, 1);
        EXPECT_FALSE(app.mPurgeSharedImages);
    }
    // The entry can still be read at count 0: the last release only asks for a purge and deletes
    // nothing itself.
    EXPECT_EQ(entry.mRefCount, 0);
    EXPECT_TRUE(app.mPurgeSharedImages);
}

TEST(SharedImageRefTest, ReleaseDeletesAnOwnedImageAndLetsGoOfTheEntry)
{
    RecordingGraphicsApp app;
    SharedImage entry;
    bool deleted = false;
    SharedImageRef ref(&entry);
    ref = new WatchedImage(&deleted);
    // Ownership has to be set after the assignment, which by itself leaves the reference a mere
    // borrower.
    ref.mOwnsUnshared = true;
    // Assigning releases what the reference held before.
    EXPECT_EQ(entry.mRefCount, 0);
    ref = &entry;
    EXPECT_TRUE(deleted);
    EXPECT_EQ(entry.mRefCount, 1);
    EXPECT_EQ(ref.GetImage(), nullptr);
    EXPECT_EQ(ref.GetDebugText(), "Shared:RefCount(1):NULL");
    ref.Release();
    EXPECT_EQ(entry.mRefCount, 0);
    EXPECT_EQ(ref.GetDebugText(), "NULL");
}

TEST(SharedImageRefTest, UnsharedImageWinsTheConversionsButNotGetDeviceImage)
{
    MemoryImage image(nullptr);
    image.mFilePath = "images/gem.png";
    SharedImageRef ref;
    ref = &image;
    EXPECT_EQ(ref.GetImage(), &image);
    EXPECT_EQ(static_cast<MemoryImage*>(ref), &image);
    EXPECT_EQ(ref.GetDeviceImage(), nullptr);
    EXPECT_EQ(ref.GetDebugText(), "Unshared:\"images/gem.png\"");
    // The cast selects the image assignment; a bare nullptr would fit the entry assignment just as
    // well.
    ref = static_cast<MemoryImage*>(nullptr);
    EXPECT_EQ(ref.GetImage(), nullptr);
    EXPECT_EQ(ref.GetDebugText(), "NULL");
}

TEST(SharedImageRefTest, CopiesNeverOwnAndMovesCarryOwnership)
{
    bool deleted = false;
    {
        SharedImageRef owner;
        owner = new WatchedImage(&deleted);
        owner.mOwnsUnshared = true;
        {
            SharedImageRef copy(owner);
            EXPECT_FALSE(copy.mOwnsUnshared);
            EXPECT_EQ(copy.GetImage(), owner.GetImage());
        }
        EXPECT_FALSE(deleted);

        std::vector<SharedImageRef> held;
        held.push_back(std::move(owner));
        // Growing the vector relocates the owner. std::vector moves elements then only if their
        // move cannot throw, and otherwise copies them; a copy would not own, and the old element
        // would delete the image.
        for (int i = 0; i < 8; ++i)
            held.emplace_back();
        EXPECT_FALSE(deleted);
        EXPECT_TRUE(held.front().mOwnsUnshared);
    }
    EXPECT_TRUE(deleted);
}

// The ownership flag belongs to the first image and must fall with it, or the second would be
// deleted here and again by the test.
TEST(SharedImageRefTest, ImageAssignedAfterAnOwnedOneIsNotDeleted)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    WatchedImage* second = new WatchedImage(&secondDeleted);
    {
        SharedImageRef ref;
        ref = new WatchedImage(&firstDeleted);
        ref.mOwnsUnshared = true;
        ref = second;
        EXPECT_TRUE(firstDeleted);
        EXPECT_FALSE(ref.mOwnsUnshared);
    }
    EXPECT_FALSE(secondDeleted);
    delete second;
}

TEST(SharedImageRefTest, SelfAssignmentKeepsTheReference)
{
    RecordingGraphicsApp app;
    SharedImage entry;
    SharedImageRef ref(&entry);
    const SharedImageRef& same = ref;
    // Releasing before taking hold again would bring the count to 0 for a moment and raise the
    // purge flag.
    ref = same;
    EXPECT_EQ(entry.mRefCount, 1);
    EXPECT_EQ(ref.mSharedImage, &entry);
    EXPECT_FALSE(app.mPurgeSharedImages);

    // The last holder handing its entry to itself through a copy keeps it too.
    SharedImageRef other(&entry);
    other = ref;
    EXPECT_EQ(entry.mRefCount, 2);
}

TEST(SharedImageRefTest, OwnerAssignedItsOwnImageBackKeepsItAndItsOwnership)
{
    // Each way a reference can be handed the image it already owns.
    const std::vector<std::pair<const char*, void (*)(SharedImageRef&)>> assignments = {
        {"copy", [](SharedImageRef& ref) {
             const SharedImageRef copy(ref);
             // The copy does not own, yet assigning it back must neither delete the image nor
             // clear the flag.
             ref = copy;
         }},
        {"move", [](SharedImageRef& ref) { ref = SharedImageRef(ref); }},
        {"image", [](SharedImageRef& ref) { ref = ref.GetMemoryImage(); }},
    };
    for (const auto& [name, assign] : assignments) {
        bool deleted = false;
        auto* image = new WatchedImage(&deleted);
        {
            SharedImageRef ref;
            ref = image;
            ref.mOwnsUnshared = true;
            assign(ref);
            EXPECT_FALSE(deleted) << name;
            EXPECT_EQ(ref.GetMemoryImage(), image) << name;
            EXPECT_TRUE(ref.mOwnsUnshared) << name;
        }
        EXPECT_TRUE(deleted) << name << ": the owner still deletes it once";
    }
}

} // namespace
} // namespace Gliv
