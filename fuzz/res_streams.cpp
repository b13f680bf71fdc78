// Resource-stream packages: the header read, then every group force-loaded
// (resident block and streamed textures) and its files looked up. Texture
// uploads are checked to stay inside the textures the pools describe.

#include "framework/GlivAppBase.h"
#include "resources/ResStreamsManager.h"
#include "tests/resources/ResStreamsTestSupport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// Texture sizes by name; an upload outside its texture is a fault.
std::map<unsigned int, std::pair<int, int>> sTextures;
// Starts at 1 because GL reserves the name 0 for the default texture.
unsigned int sNextTexture = 1;
// The one binding the stubs track. The target passed to mBindTexture is ignored.
unsigned int sBound = 0;

// The stubs capture nothing and share their state through sTextures and sBound: a bind selects the
// name, mTexImage2D records its size, and mTexSubImage2D is checked against that size.
void InstallTextureChecks()
{
    Gliv::gResStreamsGL.mGenTextures = [](int count, unsigned int* names) {
        for (int i = 0; i < count; ++i)
            names[i] = sNextTexture++;
    };
    Gliv::gResStreamsGL.mPixelStorei = [](unsigned int, int) {};
    Gliv::gResStreamsGL.mBindTexture = [](unsigned int, unsigned int name) { sBound = name; };
    // The level is ignored, so a later call for the same name replaces the recorded size.
    Gliv::gResStreamsGL.mTexImage2D = [](unsigned int, int, int, int width, int height, int, unsigned int,
                                         unsigned int, const void*) { sTextures[sBound] = {width, height}; };
    Gliv::gResStreamsGL.mTexSubImage2D = [](unsigned int, int, int x, int y, int width, int height, unsigned int,
                                            unsigned int, const void*) {
        auto it = sTextures.find(sBound);
        // The sums are made in 64 bits, since an x near the top of int plus a width would overflow
        // and could slip past the test. An upload that ends exactly at the edge is allowed.
        if (it == sTextures.end() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
            int64_t{x} + width > it->second.first || int64_t{y} + height > it->second.second)
            __builtin_trap();
    };
}

Gliv::GlivAppBase& GetApp()
{
    // The application is built once and kept for the whole process. The checks go in after its
    // constructor, so they replace any entries it has set.
    static Gliv::GlivAppBase* app = [] {
        auto* created = new Gliv::GlivAppBase();
        InstallTextureChecks();
        return created;
    }();
    return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Gliv::GlivAppBase& app = GetApp();
    Gliv::Testing::MemoryFileDriver files;
    files.mFiles["data/fuzz.rsp"].assign(data, data + size);
    // The first byte sets this to 0, 1 or 2 and still counts as part of the package: 80 gives 2.
    files.mPollsPerRead = size > 0 ? data[0] % 3 : 0;
    Gliv::MacosxResStreamsDriver driver;
    // The application outlives this call but files and driver don't, so its own drivers are kept
    // here and must be put back before returning.
    Gliv::IFileDriver* fileDriver = app.mFileDriver;
    Gliv::IResStreamsDriver* streamsDriver = app.mResStreamsDriver;
    app.mFileDriver = &files;
    app.mResStreamsDriver = &driver;
    // Names keep counting up between runs while the sizes are forgotten, so an upload to a texture
    // from an earlier input traps.
    sTextures.clear();
    {
        // The inner scope destroys the manager while the drivers it works with are still in place.
        Gliv::ResStreamsManager manager(&app);
        manager.LoadResStreamPackage("fuzz.rsp");
        // At most eight groups are loaded, whatever count the header gives, which bounds the time
        // for one input.
        const int groups = std::min(manager.GetGroupCount(), 8);
        for (int group = 0; group < groups; ++group) {
            if (!manager.ForceLoadGroup(group))
                continue;
            const unsigned char* bytes = nullptr;
            uint32_t length = 0;
            // The names vary letter case, folder separator and emptiness. bytes and length carry
            // over from one name to the next, so they are used only after GetFileData succeeds.
            for (const char* name : {"a", "A.TXT", "images\\b.png", ""}) {
                if (manager.GetFileData(group, name, &bytes, &length) && length > 0)
                    (void)bytes[length - 1];
                Gliv::DeviceImage* image = nullptr;
                manager.GetTextureImage(-1, name, &image);
                manager.GetGroupForFile(name);
            }
            manager.GetGroupIndex(manager.GetGroup(group).mName);
        }
        for (int step = 0; step < 4; ++step)
            manager.Update();
    }
    app.mResStreamsDriver = streamsDriver;
    app.mFileDriver = fileDriver;
    return 0;
}
