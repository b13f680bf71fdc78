// The game's start: from the construction of the application to the end of
// its loading thread (the title screen fully loaded), with the program's own
// data, and the resident memory at that moment. Each run builds a new
// application as the program does. Needs a display and the built data folder
// (build/<x>/game/data), which is linked beside this program when missing.

#include "game/app/OrvoApp.h"
#include "game/menus/MainMenu.h"
#include "platform/sdl/Folders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Resident set size of this process, in KiB; 0 when unknown.
long ResidentKiB() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof(line), status))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kib;
}

// Stops the run as soon as the main thread has seen the loading thread end.
class StartupApp : public Gliv::OrvoApp {
public:
    void OnLoaderFinished() override {
        OrvoApp::OnLoaderFinished();
        mLoadedAt = std::chrono::steady_clock::now();
        mResidentKiB = ResidentKiB();
        Shutdown();
    }

    std::chrono::steady_clock::time_point mLoadedAt;
    long mResidentKiB = 0;
};

bool LinkDataFolder() {
    namespace fs = std::filesystem;
    const fs::path here = Gliv::Host::GetExecutableFolder();
    const fs::path data = here / "data";
    const fs::path built = here / ".." / "game" / "data";
    std::error_code error;
    if (!fs::exists(data) && fs::exists(built))
        fs::create_directory_symlink(fs::canonical(built), data, error);
    return fs::exists(data / "properties" / "resources.xml");
}

void BM_GameStartToLoaded(benchmark::State& state) {
    if (!LinkDataFolder()) {
        state.SkipWithError("no built game data beside the program");
        return;
    }
    long residentKiB = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto app = std::make_unique<StartupApp>();
        app->mSingleInstance = false;
        app->mFactories.mCreateMainMenu = [] { return new Gliv::MainMenu(); };
        app->HandleCmdLineParam("-768", "");
        app->Init();
        app->Start();
        app->Shutdown();
        if (app->GetEventLogText().find("LoadComplete") == std::string::npos) {
            state.SkipWithError("the loading thread did not finish");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(app->mLoadedAt - start).count());
        residentKiB = app->mResidentKiB;
    }
    state.counters["resident_MiB"] = static_cast<double>(residentKiB) / 1024.0;
}
BENCHMARK(BM_GameStartToLoaded)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
