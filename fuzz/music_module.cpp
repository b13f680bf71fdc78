// Arbitrary bytes as music through the music layer. The first byte picks a
// tracker module (read from memory) or a WAV, Ogg or MP3 stream (read from a
// file in the load-data folder); what loads is played from several places,
// faded, amplified and rendered.

#include "audio/BassMusicInterface.h"
#include "audio/bass/BassLibrary.h"
#include "foundation/IFileDriver.h"
#include "fuzz/FuzzInputFiles.h"
#include "tests/support/ForwardingFileDriver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Mixes only when asked, so no output device is needed.
class RenderedLibrary : public Gliv::Bass::BassLibrary {
public:
    bool Init(int, uint32_t frequency, uint32_t flags, void* window) override {
        return BassLibrary::Init(0, frequency, flags, window);
    }
};

const std::string& Folder() {
    // Never destroyed: the exit handler that removes the folder runs after
    // the statics' destructors.
    static const std::string& folder = *new std::string([] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gliv-fuzz-music-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return pattern;
    }());
    return folder;
}

void Render(Gliv::Bass::BassLibrary& library, uint32_t frames) {
    std::vector<float> out(2 * size_t{frames});
    library.Render(out.data(), frames);
    for (float sample : out) {
        if (std::isnan(sample))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const char* const kNames[] = {"fuzz.mod", "fuzz.ogg", "fuzz.wav", "fuzz.mp3"};
    const std::string name = kNames[data[0] % 4];
    ++data;
    --size;

    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::Testing::ForwardingFileDriver driver(Folder() + "/");
    Gliv::IFileDriver* previous = Gliv::GetFileDriver();
    Gliv::SetFileDriver(&driver);
    const std::string streamPath = Folder() + "/" + name;
    if (name != "fuzz.mod") {
        FILE* out = std::fopen(streamPath.c_str(), "wb");
        if (!out)
            std::abort();
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    {
        auto owned = std::make_unique<RenderedLibrary>();
        RenderedLibrary& library = *owned;
        Gliv::BassMusicInterface music(nullptr, std::move(owned));
        if (music.LoadMusic(1, name)) {
            music.PlayMusic(1, 0, false, 0);
            Render(library, 2048);
            music.SetMusicAmplify(1, 0.7);
            music.PlayMusic(1, 3, true, 0);
            Render(library, 2048);
            music.PlayMusic(1, 0, false, int64_t{0x80000000} | (size & 0x3FF));
            Render(library, 2048);
            music.PlayMusic(1, 0, false, 4096);
            music.FadeOut(1, true, 0.25);
            for (int step = 0; step < 4; ++step) {
                music.Update();
                Render(library, 1024);
            }
            music.FadeIn(1, 1, 0.5, true);
            music.Update();
            Render(library, 4096);
            music.UnloadMusic(1);
        }
    }
    std::remove(streamPath.c_str());
    Gliv::SetFileDriver(previous);
    return 0;
}
