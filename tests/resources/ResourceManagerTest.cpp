// The resource manager: group loading step by step, lookups, binding,
// replacing and unloading, counted references and the throwing getters.

#include "graphics/DeviceImage.h"
#include "graphics/fonts/SysFont.h"
#include "particles/PIEffect.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Gliv {
namespace {

using Testing::BoundVariables;
using Testing::ResourceApp;
using Testing::ResourceFolderTest;

// Every test starts with the same two groups read but nothing loaded. Tests that need other kinds
// or shared ids read a second manifest into the same manager.
class ResourceManagerTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        WriteSolidImage("a.tga", 4, 4, 0xFF102030);
        WriteSolidImage("b.tga", 2, 2, 0xFF405060);
        WriteSolidImage("c.tga", 3, 1, 0xFF708090);
        // The order of the records matters to the tests: steps and dumps follow it, and the
        // missing picture stands between one that loads and one that must then not be reached. The
        // variant keeps the record named after from sharing the picture of a.
        WriteManifest("res.xml", "<Resources id=\"Init\">\n"
                                 "<Image id=\"a\" path=\"a.tga\"/>\n"
                                 "<Image id=\"prog\" path=\"!program\"/>\n"
                                 "<Sound id=\"click\" path=\"click.wav\" volume=\"0.5\" pan=\"20\"/>\n"
                                 "<Image id=\"b\" path=\"b.tga\"/>\n"
                                 "</Resources>\n"
                                 "<Resources id=\"Late\">\n"
                                 "<Image id=\"c\" path=\"c.tga\"/>\n"
                                 "<Image id=\"missing\" path=\"missing.tga\"/>\n"
                                 "<Image id=\"after\" path=\"a.tga\" variant=\"v\"/>\n"
                                 "<Font id=\"sys\" path=\"!sys:Sans\" size=\"12\"/>\n"
                                 "<PIEffect id=\"fx\" path=\"fx.ppf\"/>\n"
                                 "</Resources>\n");
        ASSERT_TRUE(mManager.ReadManifest("res.xml")) << mManager.GetErrorText();
    }

    // Gives the record itself, so that tests can read its count and bound variable. The tests
    // follow the pointer without a check, so they pass only ids that the manifests define.
    BaseRes* Res(ResType type, const std::string& id) { return mManager.FindResource(type, id); }

    ResourceApp mApp;
    BoundVariables mBound;
    // Built last, because it takes the application's address, and destroyed first, while the
    // application and the bound variables it may still write to are alive.
    ResourceManager mManager{&mApp};
};

// The id index beside the ordered records must find exactly what the order
// holds, through additions, refused duplicates, removals and clearing.
TEST(ResMapIndex, FindsWhatTheOrderedRecordsHold) {
    // The ids differ only after 36 equal characters, so a lookup that looked at the beginning
    // alone would mix them up.
    const std::string prefix = "RES_IMAGE_OF_THE_LONG_SHARED_PREFIX_";
    // This list owns the records and the map holds bare pointers to them. Further down the map
    // also gets the address of an object on the stack, so erasing and clearing must not delete
    // what the entries point to.
    std::vector<std::unique_ptr<BaseRes>> records;
    ResMap map;
    for (int i = 0; i < 200; ++i) {
        records.push_back(std::make_unique<BaseRes>(ResType_Image));
        EXPECT_TRUE(map.emplace(prefix + std::to_string(i), records.back().get()).second);
    }
    BaseRes other(ResType_Image);
    // The refused entry must also leave the old one in place: the loop below still expects the
    // first record under number 7.
    EXPECT_FALSE(map.emplace(prefix + "7", &other).second) << "an id is defined once";
    for (auto it = map.begin(); it != map.end();) {
        // Ids ending in 3 are removed: 3, 13 and so on up to 193, which makes 20 and leaves 180 of
        // 200. The loop goes on from the iterator that erase returns, since the erased one can no
        // longer be advanced.
        if (it->first.back() == '3')
            it = map.erase(it);
        else
            ++it;
    }
    // Each id is looked up both ways, through find and through Find, as the two have to agree
    // after the removals.
    for (int i = 0; i < 200; ++i) {
        const std::string id = prefix + std::to_string(i);
        const auto found = map.find(id);
        if (i % 10 == 3) {
            EXPECT_EQ(found, map.end()) << id;
            EXPECT_EQ(map.Find(id), nullptr) << id;
        } else {
            ASSERT_NE(found, map.end()) << id;
            EXPECT_EQ(found->first, id);
            EXPECT_EQ(found->second, records[static_cast<size_t>(i)].get());
            EXPECT_EQ(map.Find(id), records[static_cast<size_t>(i)].get()) << id;
        }
    }
    // Near misses of the existing id that ends in 1: the bare prefix, lower case, a trailing
    // space, the first letter cut off, and the empty string.
    for (const std::string& id : {prefix, std::string("res_image_of_the_long_shared_prefix_1"), prefix + "1 ",
                                 prefix.substr(1) + "1", std::string()}) {
        EXPECT_EQ(map.find(id), map.end()) << "'" << id << "': ids match whole and keep their letter case";
        EXPECT_EQ(map.Find(id), nullptr) << "'" << id << "'";
    }
    EXPECT_EQ(map.size(), 180u);

    map.clear();
    EXPECT_EQ(map.find(prefix + "1"), map.end());
    EXPECT_EQ(map.Find(prefix + "1"), nullptr);
    // Adding the same id again after clearing must succeed and lead to the new record, which shows
    // that the index kept nothing of the old one.
    EXPECT_TRUE(map.emplace(prefix + "1", &other).second);
    EXPECT_EQ(map.find(prefix + "1")->second, &other);
    EXPECT_EQ(map.Find(prefix + "1"), &other);
}

TEST_F(ResourceManagerTest, GroupLoadsOneResourcePerStep) {
    EXPECT_EQ(mManager.GetNumResources("Init"), 3) << "the program's record is not counted";
    // An empty group name counts the records of all groups, the program's own included: 4 in Init
    // and 5 in Late make 9. The count for a named group leaves the program's record out, hence 3
    // for Init.
    EXPECT_EQ(mManager.GetNumResources(""), 9);
    EXPECT_EQ(mManager.GetNumImages("Init"), 2);
    EXPECT_EQ(mManager.GetNumSounds("Init"), 1);
    EXPECT_EQ(mManager.GetNumFonts("Late"), 1);

    mManager.StartLoadResources("Init");
    const char* const order[] = {"a", "click", "b"};
    // After step 0 only a is loaded, after step 1 also click, after step 2 also b. The program's
    // record between a and click takes no step of its own.
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(mManager.LoadNextResource()) << step << ": " << mManager.GetErrorText();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(mManager.IsResourceLoaded(order[i]), i <= step) << "step " << step << ", " << order[i];
    }
    // False means either that the group is finished or that a load failed, so a caller has to ask
    // HadError to tell the two apart.
    EXPECT_FALSE(mManager.LoadNextResource());
    EXPECT_FALSE(mManager.HadError());
    EXPECT_FALSE(mManager.IsGroupLoaded("Init")) << "only LoadResources records a loaded group";
    EXPECT_EQ(Res(ResType_Image, "prog")->mRefCount, 1) << "the program's record is held, not loaded";
    // The settings are looked up by sound id, and click is the first sound loaded, so its id is 0.
    // The volume 0.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(mApp.mSounds->mVolumes.at(0), 0.5);
    EXPECT_EQ(mApp.mSounds->mPans.at(0), 20);

    // The group is written Init in the manifest. The set of loaded groups ignores letter case, so
    // marking it as init makes it known as INIT too.
    EXPECT_TRUE(mManager.LoadResources("init"));
    EXPECT_TRUE(mManager.IsGroupLoaded("INIT"));
}

TEST_F(ResourceManagerTest, UnknownGroupLoadsAsAnEmptyGroup) {
    mManager.StartLoadResources("Nowhere");
    EXPECT_FALSE(mManager.LoadNextResource());
    // Loading a group that does not exist succeeds and is recorded as loaded, so a misspelled
    // group name shows up neither in the result nor as an error.
    EXPECT_TRUE(mManager.LoadResources("Nowhere"));
    EXPECT_TRUE(mManager.IsGroupLoaded("nowhere"));
    EXPECT_EQ(mManager.GetNumResources("Nowhere"), 0);
}

TEST_F(ResourceManagerTest, LoadedGroupIsHeldOnceAndFreedByOneDelete) {
    ASSERT_TRUE(mManager.LoadResources("Init"));
    // Starting the group again does not reload it. Records that are already loaded are passed
    // over, so the first step reports the end at once.
    mManager.StartLoadResources("Init");
    EXPECT_FALSE(mManager.LoadNextResource()) << "every record is loaded already";
    ASSERT_TRUE(mManager.LoadResources("Init"));
    for (const char* id : {"a", "b"})
        EXPECT_EQ(Res(ResType_Image, id)->mRefCount, 1) << id;

    // The handle raises the count of b from 1 to 2. Deleting the group takes away the manager's
    // one hold, which leaves 1, and the data goes only when the handle is released.
    ResourceRef kept = mManager.GetImageRef("b");
    mManager.DeleteResources("Init");
    EXPECT_FALSE(mManager.IsGroupLoaded("Init"));
    EXPECT_FALSE(mManager.IsResourceLoaded("a"));
    EXPECT_FALSE(mManager.IsResourceLoaded("click"));
    EXPECT_EQ(mApp.mSounds->mReleased, std::vector<unsigned>{0});
    EXPECT_TRUE(mManager.IsResourceLoaded("b")) << "a reference held elsewhere keeps its data";
    kept.Release();
    EXPECT_FALSE(mManager.IsResourceLoaded("b"));
}

TEST_F(ResourceManagerTest, FailingRecordStopsTheGroup) {
    EXPECT_FALSE(mManager.LoadResources("Late"));
    EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: missing.tga");
    // What was loaded before the failure is not rolled back: c keeps its data and the manager's
    // hold, although the group is not recorded as loaded.
    EXPECT_TRUE(mManager.IsResourceLoaded("c"));
    EXPECT_EQ(Res(ResType_Image, "c")->mRefCount, 1);
    EXPECT_FALSE(mManager.IsResourceLoaded("after"));
    EXPECT_FALSE(mManager.IsGroupLoaded("Late"));
    EXPECT_FALSE(mManager.LoadNextResource()) << "a pending failure stops the steps";

    // A later failure does not replace the first, so the message keeps naming the original cause.
    mManager.Fail("second");
    EXPECT_EQ(mManager.GetErrorText(), "Failed to load image: missing.tga");
}

TEST_F(ResourceManagerTest, GroupNamesOfRecordsCompareWithLetterCase) {
    ASSERT_TRUE(mManager.LoadResources("Init"));
    EXPECT_EQ(mManager.GetNumResources("init"), 0);
    // The name with the wrong letter case matches no record, so nothing is freed, yet Init is
    // taken out of the set of loaded groups. Afterwards its data is still loaded although the
    // group no longer counts as such.
    mManager.DeleteResources("init");
    EXPECT_TRUE(mManager.IsResourceLoaded("a"));
    EXPECT_FALSE(mManager.IsGroupLoaded("Init")) << "the set of loaded groups ignores case";
}

TEST_F(ResourceManagerTest, LastReferenceFreesTheData) {
    ResourceRef first = mManager.GetImageRef("a");
    ASSERT_NE(first.GetImage(), nullptr);
    EXPECT_EQ(first.GetId(), "a");
    {
        // Copying and assigning handles each add a count: 1 for the first, 2 with the copy, 3 with
        // the assigned one. At the end of the block two are returned, and the data must survive on
        // the one that is left.
        ResourceRef second = first;
        ResourceRef third;
        third = second;
        EXPECT_EQ(Res(ResType_Image, "a")->mRefCount, 3);
    }
    EXPECT_TRUE(mManager.IsResourceLoaded("a"));
    // Release empties the handle at once, without waiting for its destructor, and as the last
    // count it also frees the data. The record itself stays and can be loaded again.
    first.Release();
    EXPECT_FALSE(first.HasResource());
    EXPECT_FALSE(mManager.IsResourceLoaded("a"));
    EXPECT_EQ(Res(ResType_Image, "a")->mRefCount, 0);

    ResourceRef again = mManager.GetImageRef("a");
    EXPECT_NE(again.GetImage(), nullptr) << "a released record loads again";
}

TEST_F(ResourceManagerTest, TypedGettersAnswerOnlyForTheirKind) {
    ResourceRef image = mManager.GetImageRef("a");
    ResourceRef font = mManager.GetFontRef("sys");
    ResourceRef sound = mManager.GetSoundRef("click");
    ResourceRef empty;

    EXPECT_NE(image.GetMemoryImage(), nullptr);
    // The same picture can be asked for as either image class. Getters for another kind answer
    // null, or -1 for a sound, and raise no error.
    EXPECT_NE(image.GetDeviceImage(), nullptr);
    EXPECT_EQ(image.GetFont(), nullptr);
    EXPECT_EQ(image.GetSoundId(), -1);
    EXPECT_NE(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetSharedImageRef().GetImage(), nullptr);
    EXPECT_EQ(font.GetImage(), nullptr);
    EXPECT_EQ(sound.GetSoundId(), 0);
    EXPECT_EQ(sound.GetPIEffect(), nullptr);
    EXPECT_EQ(empty.GetSoundId(), -1) << "an empty handle names no sound";
    EXPECT_EQ(empty.GetId(), "");
    EXPECT_EQ(empty.GetQuilAnim(), nullptr);
    EXPECT_EQ(empty.GetRenderEffect(), nullptr);
    // An unknown id gives an empty handle, in contrast to a known record whose load fails.
    EXPECT_FALSE(mManager.GetImageRef("unknown").HasResource());
}

TEST_F(ResourceManagerTest, FailedLoadStillCountsTheHandle) {
    // The failing name has to be in place before the handle is made, because making the handle is
    // what loads the sound.
    mApp.mSounds->mFailingNames.insert("click.wav");
    ResourceRef sound = mManager.GetSoundRef("click");
    // HasResource says that the handle refers to a record, not that its data was loaded. Callers
    // have to test the data itself, here the sound id.
    EXPECT_TRUE(sound.HasResource());
    EXPECT_EQ(sound.GetSoundId(), -1);
    EXPECT_EQ(mManager.GetErrorText(), "Failed to load sound: click.wav");
    EXPECT_EQ(Res(ResType_Sound, "click")->mRefCount, 1);
}

TEST_F(ResourceManagerTest, UnloadingASoundFreesItUnderAHeldReference) {
    ResourceRef sound = mManager.GetSoundRef("click");
    ASSERT_EQ(sound.GetSoundId(), 0);
    // Unloading by name frees the data whatever the count says. The handle reads through the
    // record, so it sees -1 at once and cannot give out the released id.
    mManager.UnloadSound("click");
    EXPECT_EQ(sound.GetSoundId(), -1);
    EXPECT_EQ(mApp.mSounds->mReleased, std::vector<unsigned>{0});
    EXPECT_EQ(Res(ResType_Sound, "click")->mRefCount, 1) << "counts stay as they are";
}

TEST_F(ResourceManagerTest, LoadCallsHoldOnceAndUnloadImageDropsTheHold) {
    MemoryImage* image = mManager.LoadImage("a").GetMemoryImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(mManager.LoadImage("a").GetMemoryImage(), image);
    // The manager holds a record once, however often its load call is made. One UnloadImage
    // therefore brings the count from 1 to 0 and frees the picture.
    EXPECT_EQ(Res(ResType_Image, "a")->mRefCount, 1);
    EXPECT_EQ(mManager.GetImage("a").GetMemoryImage(), image);
    mManager.UnloadImage("a");
    EXPECT_EQ(Res(ResType_Image, "a")->mRefCount, 0);
    EXPECT_EQ(mManager.GetImage("a").GetImage(), nullptr);

    EXPECT_EQ(mManager.LoadSound("click"), 0);
    EXPECT_EQ(mManager.GetLoadedSoundId("click"), 0);
    EXPECT_NE(mManager.LoadFont("sys"), nullptr);
    EXPECT_EQ(mManager.LoadImage("prog").GetImage(), nullptr) << "the program's record is never loaded from a file";
}

TEST_F(ResourceManagerTest, UnknownIdsReportNotLoaded) {
    EXPECT_EQ(mManager.LoadImage("nope").GetImage(), nullptr);
    EXPECT_EQ(mManager.LoadSound("nope"), -1);
    EXPECT_EQ(mManager.LoadFont("nope"), nullptr);
    EXPECT_EQ(mManager.LoadPIEffect("nope"), nullptr);
    EXPECT_EQ(mManager.GetLoadedSoundId("nope"), -1);
    EXPECT_FALSE(mManager.IsResourceLoaded("nope"));
    // A defined sound that has not been loaded gets the same answer as an unknown id, so false
    // does not tell the two apart.
    EXPECT_FALSE(mManager.IsResourceLoaded("click"));
    EXPECT_FALSE(mManager.HadError()) << "asking is no failure";
}

TEST_F(ResourceManagerTest, BoundVariablesMirrorLoadsAndUnloads) {
    Image*& image = mBound.mImage;
    int& sound = mBound.mSound;
    Font*& font = mBound.mFont;
    // A pointer value that is never followed and a sound id of 7 stand in the variables at first,
    // so the later checks can pass only if the manager has written to them.
    image = reinterpret_cast<Image*>(1);
    sound = 7;
    mManager.BindVariable("a", &image);
    mManager.BindVariable("click", &sound);
    mManager.BindVariable("sys", &font);

    ASSERT_TRUE(mManager.LoadResources("Init"));
    EXPECT_EQ(image, mManager.GetImage("a").GetMemoryImage());
    EXPECT_EQ(sound, 0);
    // The comparison takes its arguments by reference, so the variable is read after LoadFont has
    // written to it. The font belongs to Late, so loading Init has not loaded it.
    EXPECT_EQ(mManager.LoadFont("sys"), font);

    EXPECT_EQ(mManager.GetResourceRefFromPtr(&image).GetId(), "a");
    EXPECT_EQ(mManager.GetResourceRefFromPtr(&sound).GetSoundId(), 0);
    // The address just past the font variable is only compared, never read. It was not bound, so
    // the lookup gives an empty handle.
    EXPECT_FALSE(mManager.GetResourceRefFromPtr(static_cast<void*>(&font + 1)).HasResource());

    mManager.DeleteResources("Init");
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(sound, -1);
    // Deleting Init does not touch this font, which belongs to the other group and has to be
    // unloaded by name.
    mManager.UnloadFont("sys");
    EXPECT_EQ(font, nullptr);
}

TEST_F(ResourceManagerTest, SharedIdBindsEveryKindAndMapsTheLast) {
    WriteManifest("more.xml", "<Resources id=\"X\"><Image id=\"dual\" path=\"a.tga\"/>"
                              "<Sound id=\"dual\" path=\"dual.wav\"/></Resources>\n");
    ASSERT_TRUE(mManager.ReadManifest("more.xml"));
    // Room for either kind: the manager writes an image pointer or a sound id.
    void* variable = &mBound.mImage;
    mManager.BindVariable("dual", variable);
    EXPECT_EQ(Res(ResType_Image, "dual")->mBoundVariable, variable);
    EXPECT_EQ(Res(ResType_Sound, "dual")->mBoundVariable, variable);
    // Both records remember the variable, but the map from address to record has room for one
    // entry per address. The sound's entry replaces the image's, so a lookup by address leads to
    // the sound.
    EXPECT_EQ(mManager.mBoundVariableMap.at(variable), Res(ResType_Sound, "dual"));
}

TEST_F(ResourceManagerTest, ReplacingPutsTheProgramsObjectInPlace) {
    Image*& image = mBound.mImage;
    int& sound = mBound.mSound;
    Font*& font = mBound.mFont;
    PIEffect*& effect = mBound.mEffect;
    mManager.BindVariable("prog", &image);
    mManager.BindVariable("click", &sound);
    mManager.BindVariable("sys", &font);
    mManager.BindVariable("fx", &effect);

    auto* pixels = new MemoryImage();
    // A refused replacement must leave the object with the caller: the same pointer is handed over
    // again on the next line.
    EXPECT_FALSE(mManager.ReplaceImage("nope", pixels));
    ASSERT_TRUE(mManager.ReplaceImage("prog", pixels));
    EXPECT_EQ(image, pixels);
    EXPECT_EQ(mManager.GetImage("prog").GetMemoryImage(), pixels);
    EXPECT_EQ(mManager.GetImageThrow("prog", false).GetMemoryImage(), pixels);
    EXPECT_FALSE(mManager.IsResourceLoaded("prog")) << "the program's image is no loaded file";

    // The id is taken over as given, with no sound loaded, and reaches the bound variable right
    // away.
    ASSERT_TRUE(mManager.ReplaceSound("click", 42));
    EXPECT_EQ(sound, 42);
    EXPECT_EQ(mManager.GetLoadedSoundId("click"), 42);

    auto* sysFont = new SysFont("Sans", 10);
    ASSERT_TRUE(mManager.ReplaceFont("sys", sysFont));
    EXPECT_EQ(font, sysFont);
    EXPECT_EQ(mManager.GetFontThrow("sys"), sysFont);

    auto* particles = new PIEffect();
    ASSERT_TRUE(mManager.ReplacePIEffect("fx", particles));
    EXPECT_EQ(effect, particles);
    EXPECT_EQ(mManager.GetPIEffect("fx"), particles);
    EXPECT_EQ(Res(ResType_PIEffect, "fx")->mRefCount, 0) << "replacing leaves the counts alone";

    // The count is 0 already, yet unloading still drops the effect and clears the bound variable.
    mManager.UnloadPIEffect("fx");
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(mManager.GetPIEffect("fx"), nullptr);
}

TEST_F(ResourceManagerTest, ObjectsOfUnlinkedKindsGoThroughTheirDeleter) {
    WriteManifest("more.xml", "<Resources id=\"X\"><QuilAnim id=\"spin\" path=\"spin.qam\"/>"
                              "<RenderEffect id=\"glow\" path=\"glow.quilfx\"/></Resources>\n");
    ASSERT_TRUE(mManager.ReadManifest("more.xml"));
    // The deleters capture nothing, so the list they write to must be static. It therefore
    // outlives the test and is cleared for the case that the test runs again in the same process.
    static std::vector<const void*> deleted;
    deleted.clear();
    int animMarker = 0;
    int effectMarker = 0;
    // The addresses of two local integers pose as objects. The manager may only pass them on:
    // following one, or deleting it other than through the given function, would go wrong.
    auto* anim = reinterpret_cast<QuilAnim*>(&animMarker);
    auto* definition = reinterpret_cast<RenderEffectDefinition*>(&effectMarker);
    ASSERT_TRUE(mManager.ReplaceQuilAnimWith("spin", anim, [](QuilAnim* a) { deleted.push_back(a); }));
    ASSERT_TRUE(mManager.ReplaceRenderEffectWith("glow", definition,
                                                 [](RenderEffectDefinition* d) { deleted.push_back(d); }));
    EXPECT_EQ(mManager.GetQuilAnimThrow("spin"), anim);
    EXPECT_EQ(mManager.GetRenderEffect("glow"), definition);
    // An animation put in place by the program counts as loaded, unlike an image put into a
    // program record.
    EXPECT_TRUE(mManager.IsResourceLoaded("spin"));

    mManager.UnloadQuilAnim("spin");
    mManager.UnloadRenderEffect("glow");
    // The list holds each pointer once and in the order of the two calls, so an object deleted
    // twice or too late would show.
    EXPECT_EQ(deleted, (std::vector<const void*>{anim, definition}));
    EXPECT_EQ(mManager.GetQuilAnim("spin"), nullptr);
}

TEST_F(ResourceManagerTest, ThrowingGettersNameTheMissingResource) {
    struct Case {
        const char* message;
        std::function<void(ResourceManager&)> call;
    };
    // The throwing getters do not load: a, click, sys and fx are defined but not loaded, and they
    // fail like the unknown ids. The second argument of GetImageThrow excuses an unknown id only,
    // so a still throws with true. The program's image must stay last, as the check after the loop
    // expects its message.
    const Case cases[] = {
        {"Image resource not found: zz", [](ResourceManager& m) { m.GetImageThrow("zz", false); }},
        {"Image resource not found: a", [](ResourceManager& m) { m.GetImageThrow("a", true); }},
        {"Sound resource not found: click", [](ResourceManager& m) { m.GetSoundThrow("click"); }},
        {"Font resource not found: sys", [](ResourceManager& m) { m.GetFontThrow("sys"); }},
        {"QuilAnim resource not found: q", [](ResourceManager& m) { m.GetQuilAnimThrow("q"); }},
        {"PIEffect resource not found: fx", [](ResourceManager& m) { m.GetPIEffectThrow("fx"); }},
        {"RenderEffectDefinition resource not found: r", [](ResourceManager& m) { m.GetRenderEffectThrow("r"); }},
        {"Image resource not found: prog", [](ResourceManager& m) { m.GetImageThrow("prog", false); }},
    };
    for (const Case& c : cases) {
        // Starting a group clears the failure left by the case before, and it also gives the step
        // after the exception something it could load if the failure did not stop it.
        mManager.StartLoadResources("Init");
        try {
            c.call(mManager);
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const ResourceManagerException& e) {
            EXPECT_EQ(e.mMessage, c.message);
        }
        EXPECT_EQ(mManager.GetErrorText(), c.message);
        EXPECT_FALSE(mManager.LoadNextResource()) << "the failure stops group loading";
    }

    try {
        // No group is started here, so the failure of the last case is still pending and is thrown
        // again in place of one about zz.
        mManager.GetSoundThrow("zz");
        ADD_FAILURE() << "no exception";
    } catch (const ResourceManagerException& e) {
        EXPECT_EQ(e.mMessage, "Image resource not found: prog") << "a pending failure is what is thrown";
    }
}

TEST_F(ResourceManagerTest, ThrowingGettersToleratePermittedGaps) {
    EXPECT_EQ(mManager.GetImageThrow("zz", true).GetImage(), nullptr);
    // This setting excuses a program record that has not been given its object yet, even though
    // the second argument is false.
    mManager.SetAllowMissingProgramData(true);
    EXPECT_EQ(mManager.GetImageThrow("prog", false).GetImage(), nullptr);
    EXPECT_FALSE(mManager.HadError());
    ASSERT_TRUE(mManager.LoadResources("Init"));
    EXPECT_NE(mManager.GetImageThrow("a", false).GetImage(), nullptr);
    EXPECT_EQ(mManager.GetSoundThrow("click"), 0);
}

TEST_F(ResourceManagerTest, DumpListsTheCurrentGroupAndTheCursor) {
    std::string dump;
    // The group name is set directly, without starting a load, so the dump has a name that matches
    // no records and lists none.
    mManager.mCurResGroup = "Unknown";
    mManager.DumpCurResGroup(&dump);
    EXPECT_EQ(dump, "About to dump 0 elements from current res group name Unknown\r\nDone dumping resources\r\n");

    mManager.StartLoadResources("Init");
    // One step loads a and leaves the cursor on the next record, so the cursor line is expected
    // before prog. The dump counts 4 elements because it includes the program's record, which
    // GetNumResources leaves out. Comparing the whole text also shows that the string is
    // overwritten, not added to.
    ASSERT_TRUE(mManager.LoadNextResource());
    mManager.DumpCurResGroup(&dump);
    EXPECT_EQ(dump, "About to dump 4 elements from current res group name Init\r\n"
                    "a: a.tga\r\n     res is an image\r\n"
                    "iterator has reached mCurResGroupItr\r\n"
                    "prog: !program\r\n     res is from program\r\n"
                    "click: click.wav\r\n     res is a sound\r\n"
                    "b: b.tga\r\n     res is an image\r\n"
                    "Done dumping resources\r\n");
}

TEST_F(ResourceManagerTest, CountsStayExactAcrossThreads) {
    ResourceRef base = mManager.GetImageRef("a");
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // The threads spin until the flag is set, so they run at the same time and do not
            // finish one after the other as they are created.
            while (!go) {
            }
            for (int i = 0; i < 300; ++i) {
                ResourceRef copy = base;
                // Whenever the last handle to b goes before the loader holds it, the picture is
                // freed and the next round loads it again, so loading and freeing overlap too.
                ResourceRef fresh = mManager.GetImageRef("b");
                EXPECT_NE(fresh.GetImage(), nullptr);
            }
        });
    }
    std::thread loader([&] {
        while (!go) {
        }
        mManager.StartLoadResources("Init");
        while (mManager.LoadNextResource()) {
        }
    });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // All threads use locals of this test by reference, and the counts are final only once every
    // one of them has ended, so the joins come before the checks.
    loader.join();
    // The handle base and the manager's hold for the loaded group make 2 on a. On b only the
    // manager's hold is left, as all 4 * 300 temporary handles have been returned.
    EXPECT_EQ(Res(ResType_Image, "a")->mRefCount, 2);
    EXPECT_EQ(Res(ResType_Image, "b")->mRefCount, 1);
    EXPECT_FALSE(mManager.HadError()) << mManager.GetErrorText();
}

TEST_F(ResourceManagerTest, ApplicationOwnsAManagerAndShowsItsFailure) {
    // The application has a manager of its own, separate from the fixture's, so a failure in it
    // leaves the other one untouched.
    ASSERT_NE(mApp.mResourceManager, nullptr);
    EXPECT_EQ(mApp.mResourceManager->mApp, &mApp);
    EXPECT_FALSE(mApp.mResourceManager->ReadManifest("properties/resources.xml"));
    // The application takes the message from its own manager and reports it as one fatal error,
    // converted to a wide string.
    mApp.ShowResourceError(false);
    ASSERT_EQ(mApp.mFatalErrors.size(), 1u);
    EXPECT_EQ(mApp.mFatalErrors[0], L"Resource file not found: properties/resources.xml");
}

} // namespace
} // namespace Gliv
