// The frame profile: each screen drawn through the OpenGL device at the three
// art heights (800 x 600, 1024 x 768, 1600 x 1200), with what a frame costs:
// wall time (the benchmark's own time), our thread's CPU split into our code
// and the driver (thread CPU time measured inside every GL call, less the
// clock reads' own cost), draw calls,
// state changes, texture bytes uploaded, and overdraw (pixels the device drew,
// counted by a samples-passed query, over the screen's pixels; presenting the
// frame itself is one screen of them, a framebuffer copy the query does not
// see, counted from its call). Frames are counted after 30 warm frames (the
// mine after a few scrolls), so a screen that settles uploads nothing. Each
// screen is drawn as the game draws it: the quest map in its temple, its
// relics where the map puts them. Needs a display (run under
// xvfb-run -a -s "-screen 0 1920x1200x24" with LIBGL_ALWAYS_SOFTWARE=1 for the
// software renderer) and the built data folder beside the program.
// The idle cases run a second of updates at a time through the widget
// manager as the game's loop does, drawing the screen as the game draws it
// (the dirty widgets whole, or the dirty rectangle alone) and presenting it
// when anything was drawn or a second has passed, and give the share of a
// core the whole process (the renderer's threads too) spent, with the whole
// and the partial frames a second.
// With GLIV_FRAME_READBACK set to a folder, a few more frames of each profiled
// screen are drawn after its counted ones and their pixels read back into a
// file there, so two builds' pictures can be compared byte for byte; the
// counted frames are drawn and measured as without it.
// No peer library draws these screens.

#include "GameBenchSupport.h"

#include "game/board/Piece.h"
#include "framework/Dialog.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoP3DListener.h"
#include "game/app/QuestTempleMesh.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HintDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/UnderDialogWidget.h"
#include "game/effects/Background.h"
#include "game/effects/HyperspaceUltra.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/DigBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigGoal.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsDriver.h"
#include "graphics/RenderDevice.h"
#include "graphics/opengl/GLStats.h"
#include "graphics/opengl/TextureData.h"
#include "platform/sdl/Folders.h"
#include "tools/boardsim/BoardSim.h"
#include "widgets/WidgetContainer.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <time.h>

namespace {

using namespace Gliv;

constexpr int kWarmFrames = 30;
constexpr int kFrames = 30;
// The mine shows new art as it goes down; a few scrolls first let each
// picture it shows be met once before frames count.
constexpr int kMineWarmFrames = 400;

int WidthFor(int height) { return height * 4 / 3; }

// One screen group's scene at one height; the next profiled screen closes
// its window before its own opens.
struct Scene : Bench::GameBenchScene {
    Scene(const std::string& title, int height) : GameBenchScene(title.c_str(), WidthFor(height), height, 7) {}
    ~Scene()
    {
        if (mBackdrop) {
            mApp->mWidgetManager->RemoveWidget(mBackdrop.get());
            mBackdrop.reset();
            mApp->mWidgetManager->mScreenImage = nullptr;
        }
    }

    void DrawBoard()
    {
        Graphics g(mGL.mDriver->GetScreenImage());
        ModalFlags flags;
        flags.mAboveFlags = kFlagDraw;
        flags.mBelowFlags = kFlagDraw;
        mBoard->DrawAll(&flags, &g);
        mBoard->DrawOverlay(&g, 1);
    }

    // The dialogs' backdrop over the board, as the game lays it under every
    // dialog.
    void ShowBackdrop()
    {
        if (mBackdrop)
            return;
        mBackdrop = std::make_unique<UnderDialogWidget>();
        mBackdrop->Resize(0, 0, mApp->mWidth, mApp->mHeight);
        mApp->mScreenPlacement = TRect<int>(0, 0, mApp->mWidth, mApp->mHeight);
        mApp->mWidgetManager->mVirtualArea = TRect<int>(0, 0, mApp->mWidth, mApp->mHeight);
        mApp->mWidgetManager->AddWidget(mBackdrop.get());
        mApp->mWidgetManager->mScreenImage = mGL.mDriver->GetScreenImage();
        mApp->mDialogBackdropAlpha = 1.0f;
    }

    // The board among the widgets, as the game has it: over its background,
    // under the backdrop and any dialog.
    void DrawBoardAndDialogs()
    {
        Graphics g(mGL.mDriver->GetScreenImage());
        mApp->mWidgetManager->DrawWidgetsTo(&g);
    }

    // The quest map on relic as the game shows it: in its temple, whose model
    // the game's loading thread loads.
    QuestMenu* ShowMap(int relic)
    {
        // Loaded as the game's loading thread loads it, its floor laid last.
        if (mApp->mQuestTempleMesh == nullptr && !LoadQuestTempleMesh(*mApp)) {
            mError = "the quest temple's model does not load";
            return nullptr;
        }
        return ShowQuestMap(relic, 250);
    }

    std::unique_ptr<UnderDialogWidget> mBackdrop;
    DigGoal* mGoal = nullptr;
};

std::unique_ptr<Scene> gScene;

// Every screen starts from a scene of its own, so its frames do not depend on
// which screens ran before it: the profile's rows can then be run in any
// order, interleaved over repetitions (a storm or a dialog left behind would
// otherwise be measured as the next row's plain board).
void CloseAppScreens();

Scene& GetScene(const std::string& group, int height)
{
    CloseAppScreens();
    gScene.reset();
    gScene = std::make_unique<Scene>("frame_profile " + group, height);
    return *gScene;
}

// What one read of the thread's CPU clock costs; a timed GL call pays about
// one read inside its time and one outside, so each share loses one per call.
double ClockReadNs()
{
    constexpr int kReads = 2000;
    const int64_t start = ThreadCpuNs();
    for (int i = 0; i < kReads; ++i)
        ThreadCpuNs();
    return static_cast<double>(ThreadCpuNs() - start) / (kReads + 1);
}

// Where a profiled frame goes: the device's driver and the screen's size.
struct Screen {
    IGraphicsDriver* mDriver;
    int mWidth;
    int mHeight;
};

int64_t ProcessCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

constexpr int kReadbackFrames = 9;

// The profiled screens in the order they ran, each one's read-back frames
// in a file of its own: the same filter gives the same names in any build.
void ReadBackFrames(const Screen& screen, const std::function<void()>& update, const std::function<void()>& draw)
{
    const char* folder = std::getenv("GLIV_FRAME_READBACK");
    if (folder == nullptr || *folder == '\0')
        return;
    static int profiled = 0;
    const std::filesystem::path file = std::filesystem::path(folder) /
                                       (std::to_string(profiled++) + "-" + std::to_string(screen.mHeight) + ".rgba");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::vector<unsigned char> pixels(static_cast<size_t>(screen.mWidth) * static_cast<size_t>(screen.mHeight) * 4);
    for (int i = 0; i < kReadbackFrames; ++i) {
        update();
        draw();
        screen.mDriver->Redraw(nullptr);
        gGL.Finish();
        // From the screen's own picture, as drawn, not the window it is shown in.
        const DeviceImage* shown = screen.mDriver->GetScreenImage();
        const TextureData* data = shown != nullptr ? shown->mRenderData : nullptr;
        if (data == nullptr || data->mExtraInfo.mFramebuffer == 0)
            return;
        gGL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, data->mExtraInfo.mFramebuffer);
        gGL.ReadPixels(0, 0, screen.mWidth, screen.mHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gGL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
}

// Draws kFrames frames, each after update (not timed), and sets the counters.

void Profile(benchmark::State& state, const Screen& screen, const std::function<void()>& update,
             const std::function<void()>& draw, int warmFrames = kWarmFrames)
{
    auto frame = [&] {
        draw();
        screen.mDriver->Redraw(nullptr);
        gGL.Finish();
    };
    // The counted frames run under the samples-passed query, which makes the
    // renderer compile its shaders anew; the last warm frame runs under it
    // too, so that compile is not counted in the first frame's CPU.
    GLSampleCounter samples;
    for (int i = 0; i < warmFrames; ++i) {
        update();
        if (i + 1 == warmFrames)
            samples.Begin();
        frame();
        if (i + 1 == warmFrames)
            samples.End();
    }
    const double clockRead = ClockReadNs();
    double ourNs = 0, driverNs = 0, draws = 0, states = 0, bytes = 0, pixels = 0;
    std::vector<double> wallMs;
    int64_t processNs = 0;
    StartGLCounting(true);
    for (auto _ : state) {
        state.PauseTiming();
        update();
        state.ResumeTiming();
        gGLStats = GLStats();
        const int64_t start = ThreadCpuNs();
        const int64_t processStart = ProcessCpuNs();
        const auto wallStart = std::chrono::steady_clock::now();
        samples.Begin();
        frame();
        pixels += static_cast<double>(samples.End() + gGLStats.mCopiedPixels);
        wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count());
        processNs += ProcessCpuNs() - processStart;
        const int64_t spent = ThreadCpuNs() - start;
        const double calls =
            static_cast<double>(gGLStats.mDrawCalls + gGLStats.mStateChanges + gGLStats.mOtherCalls);
        driverNs += std::max(0.0, static_cast<double>(gGLStats.mDriverCpuNs) - calls * clockRead);
        ourNs += std::max(0.0, static_cast<double>(spent - gGLStats.mDriverCpuNs) - calls * clockRead);
        draws += static_cast<double>(gGLStats.mDrawCalls);
        states += static_cast<double>(gGLStats.mStateChanges);
        bytes += static_cast<double>(gGLStats.mUploadBytes);
    }
    StopGLCounting();
    ReadBackFrames(screen, update, draw);
    const double frames = static_cast<double>(state.iterations());
    const double screenPixels = static_cast<double>(screen.mWidth) * static_cast<double>(screen.mHeight);
    state.counters["our_cpu_ms"] = ourNs / frames / 1e6;
    state.counters["driver_cpu_ms"] = driverNs / frames / 1e6;
    // Every thread of ours, the renderer's among them: on a shared machine
    // steadier than the wall time, which waits on whatever else runs.
    state.counters["process_cpu_ms"] = static_cast<double>(processNs) / frames / 1e6;
    state.counters["draws"] = draws / frames;
    state.counters["states"] = states / frames;
    state.counters["upload_bytes"] = bytes / frames;
    state.counters["overdraw"] = pixels / frames / screenPixels;
    // The middle frame: a frame the machine's other work stalled moves the
    // mean of a few dozen frames but not the median.
    std::nth_element(wallMs.begin(), wallMs.begin() + static_cast<std::ptrdiff_t>(wallMs.size() / 2), wallMs.end());
    if (!wallMs.empty())
        state.counters["median_ms"] = wallMs[wallMs.size() / 2];
}

void Profile(benchmark::State& state, Scene& scene, const std::function<void()>& update,
             const std::function<void()>& draw, int warmFrames = kWarmFrames)
{
    Profile(state, Screen{scene.mGL.mDriver.get(), scene.mApp->mWidth, scene.mApp->mHeight}, update, draw,
            warmFrames);
}

bool Ready(benchmark::State& state, const Scene& scene)
{
    if (scene.mError.empty())
        return true;
    state.SkipWithError(scene.mError.c_str());
    return false;
}

void BM_ClassicAtRest(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (Ready(state, scene))
        Profile(state, scene, [&] { scene.mBoard->DoUpdate(); }, [&] { scene.DrawBoard(); });
}

void BM_ClassicCascade(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (!Ready(state, scene))
        return;
    int ticks = 0;
    Profile(
        state, scene,
        [&] {
            if (ticks++ % 200 == 0 || scene.mBoard->IsBoardStill())
                scene.StartCascade();
            scene.mBoard->DoUpdate();
        },
        [&] { scene.DrawBoard(); });
}

void BM_DialogBackdropOverBoard(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (!Ready(state, scene))
        return;
    scene.ShowBackdrop();
    Profile(
        state, scene, [&] { scene.mBackdrop->Update(); },
        [&] {
            scene.DrawBoard();
            Graphics g(scene.mGL.mDriver->GetScreenImage());
            scene.mBackdrop->Draw(&g);
        });
}

void BM_HyperspaceFlight(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (!Ready(state, scene))
        return;
    if (!scene.mApp->LoadHyperspaceMeshes() || !scene.mApp->LoadHyperspaceAnims()) {
        state.SkipWithError("the hyperspace models or flights do not load");
        return;
    }
    delete scene.mBoard->mHyperspace;
    auto* flight = new HyperspaceUltra(scene.mBoard.get(), scene.mApp->mHyperspaceAnims[0]);
    const int height = scene.mApp->mHeight;
    flight->Resize(-160 * height / 1200, 0, 1920 * height / 1200, height);
    scene.mBoard->mHyperspace = flight;
    for (int i = 0; i < 3000 && (flight->mPhase < HyperspaceUltra::Phase_Flight || flight->GetFrame() < 150); ++i)
        flight->Update();
    Profile(
        state, scene, [] {},
        [&] {
            scene.DrawBoard();
            Graphics g(scene.mGL.mDriver->GetScreenImage());
            g.Translate(flight->mX, flight->mY);
            flight->Draw(&g);
        });
    scene.mBoard->mHyperspace = nullptr;
    delete flight;
}

// The quest map resting on relic 2 of a fresh profile, where only that
// relic (a ghost) is near enough to be drawn.
void BM_QuestMapAtRest(benchmark::State& state)
{
    Scene& scene = GetScene("questmap", static_cast<int>(state.range(0)));
    if (!Ready(state, scene))
        return;
    if (scene.mMap == nullptr && scene.ShowMap(2) == nullptr) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    Profile(state, scene, [&] { scene.mApp->UpdateFrames(); },
            [&] {
                Graphics g(scene.mGL.mDriver->GetScreenImage());
                scene.mApp->mWidgetManager->DrawWidgetsTo(&g);
            });
}

// Five quests done of each relic: all five relics revealed, with their glows,
// green glass and sockets, each drawn where the map puts it. At rest on
// relic 2 one relic is drawn; half-way to relic 3, as the map passes between
// them, two are, each faded by its distance: the most the relics ask of a
// frame in play.
void QuestMapRevealed(benchmark::State& state, bool between)
{
    constexpr int kRevealedDone = 5;
    constexpr int kRelic = 2;
    Scene& scene = GetScene("questmap revealed", static_cast<int>(state.range(0)));
    if (!Ready(state, scene))
        return;
    if (scene.mMap == nullptr) {
        // The first relic revealed unlocked the mine long ago: no dialog
        // says so over the map.
        Gliv::Profile& profile = *scene.mApp->mProfile;
        for (auto& relic : profile.mQuestDone)
            for (int slot = 0; slot < kRevealedDone; ++slot)
                relic[slot] = 1;
        for (bool& unlocked : profile.mModeUnlocked)
            unlocked = true;
        if (scene.ShowMap(kRelic) == nullptr) {
            state.SkipWithError(scene.mError.c_str());
            return;
        }
    }
    QuestMenu* map = scene.mMap;
    Profile(
        state, scene,
        [&] {
            map->mCurrentRelic = kRelic;
            map->mScroll = map->mScrollTarget = between ? kRelic + 0.5 : kRelic;
            scene.mApp->UpdateFrames();
        },
        [&] {
            Graphics g(scene.mGL.mDriver->GetScreenImage());
            scene.mApp->mWidgetManager->DrawWidgetsTo(&g);
        });
}

void BM_QuestMapRevealedAtRest(benchmark::State& state) { QuestMapRevealed(state, false); }
void BM_QuestMapRevealedBetween(benchmark::State& state) { QuestMapRevealed(state, true); }

// Diamond Mine while the board scrolls down: the tiles leave the upper rows
// whenever the board rests, so the drill takes it down again.
void BM_MineScroll(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    Scene& scene = GetScene("mine", height);
    if (!Ready(state, scene))
        return;
    if (scene.mGoal == nullptr && (scene.mGoal = scene.StartMine(WidthFor(height), height)) == nullptr) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    DigGoal* goal = scene.mGoal;
    Profile(
        state, scene,
        [&] {
            if (!goal->IsScrolling() && scene.mBoard->IsBoardStill())
                scene.StartMineScroll(goal);
            scene.mBoard->Update();
        },
        [&] { scene.DrawBoard(); }, kMineWarmFrames);
}

// A secret mode's board in play: its own updates run between frames.
template <typename ModeBoard>
void SecretMode(benchmark::State& state, const char* mode, int index)
{
    const int height = static_cast<int>(state.range(0));
    Scene& scene = GetScene(mode, height);
    if (!Ready(state, scene))
        return;
    if (dynamic_cast<ModeBoard*>(scene.mBoard.get()) == nullptr &&
        scene.StartSecretMode<ModeBoard>(mode, index, WidthFor(height), height) == nullptr) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    Profile(state, scene, [&] { scene.mBoard->Update(); }, [&] { scene.DrawBoard(); });
}

// A mode's own board in play, as the title's picker starts it.
template <typename ModeBoard>
void PlainMode(benchmark::State& state, const char* mode, const std::function<void(Scene&)>& prepare = {})
{
    const int height = static_cast<int>(state.range(0));
    Scene& scene = GetScene(mode, height);
    if (!Ready(state, scene))
        return;
    if (prepare)
        prepare(scene);
    if (dynamic_cast<ModeBoard*>(scene.mBoard.get()) == nullptr)
        scene.StartMode<ModeBoard>(WidthFor(height), height);
    Profile(state, scene, [&] { scene.mBoard->Update(); }, [&] { scene.DrawBoard(); });
}

// Zen as a player who has met its welcome: a first game would wait under the
// welcome dialog, its board not drawn at all.
void BM_ZenInPlay(benchmark::State& state)
{
    PlainMode<ZenBoard>(state, "zen", [](Scene& scene) { scene.mApp->mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true); });
}
void BM_LightningInPlay(benchmark::State& state) { PlainMode<SpeedBoard>(state, "lightning"); }

// A screen left alone, as the game's loop leaves it: each iteration is one
// second of the game's 100 updates through the widget manager, the screen
// drawn after each as the game draws it (the dirty widgets whole or, when
// none is, the dirty rectangle alone) and presented when anything was drawn
// or a second has passed since the last present. The board's idle hint is
// held back, or, with hint, shown at the start of each second (its glow and
// arrow run a second).
void Idle(benchmark::State& state, Scene& scene, bool hint = false)
{
    constexpr int kUpdatesPerSecond = 100;
    WidgetManager& manager = *scene.mApp->mWidgetManager;
    const TRect<int> screen(0, 0, scene.mApp->mWidth, scene.mApp->mHeight);
    scene.mApp->mScreenPlacement = screen;
    manager.mVirtualArea = screen;
    manager.mScreenImage = scene.mGL.mDriver->GetScreenImage();
    Board& board = *scene.mBoard;
    manager.AddWidget(&board);
    board.mHintsAllowed = hint;
    // "Animate Background" off: the background stands still.
    const bool animateBackground = scene.mApp->mAnimateBackground;
    scene.mApp->mAnimateBackground = false;
    int sincePresent = 0;
    // How much of the screen the next draw repaints, and whether it repaints
    // any widget whole.
    auto toRepaint = [&](bool& whole) {
        whole = false;
        double pixels = 0;
        for (Widget* widget : manager.mChildren)
            if (widget->mVisible && widget->mDirty) {
                whole = true;
                const TRect<int> shown = widget->GetRect().Intersection(screen);
                pixels += static_cast<double>(shown.mWidth) * shown.mHeight;
            }
        if (!whole) {
            const TRect<int> area = manager.mDirtyArea.Intersection(screen);
            if (area.mWidth > 0 && area.mHeight > 0)
                pixels = static_cast<double>(area.mWidth) * area.mHeight;
        }
        return pixels;
    };
    double wholeFrames = 0, areaFrames = 0, pixels = 0, presents = 0;
    auto step = [&] {
        scene.mApp->UpdateFrames();
        bool whole = false;
        const double repaint = toRepaint(whole);
        const bool drew = manager.DrawScreen();
        if (!drew && ++sincePresent < kUpdatesPerSecond)
            return;
        sincePresent = 0;
        scene.mGL.mDriver->Redraw(nullptr);
        gGL.Finish();
        ++presents;
        if (drew) {
            ++(whole ? wholeFrames : areaFrames);
            pixels += repaint;
        }
    };
    // What a new board shows settles first, three seconds in a row without
    // a whole frame: Zen's opening runs several seconds.
    for (int second = 0, quiet = 0; second < 60 && quiet < 3; ++second) {
        const double before = wholeFrames;
        for (int i = 0; i < kUpdatesPerSecond; ++i)
            step();
        quiet = wholeFrames == before ? quiet + 1 : 0;
    }
    wholeFrames = areaFrames = pixels = presents = 0;
    int64_t cpu = 0;
    for (auto _ : state) {
        if (hint)
            board.ShowHint(false);
        const int64_t start = ProcessCpuNs();
        for (int i = 0; i < kUpdatesPerSecond; ++i)
            step();
        cpu += ProcessCpuNs() - start;
    }
    manager.RemoveWidget(&board);
    manager.mScreenImage = nullptr;
    board.mHintsAllowed = true;
    scene.mApp->mAnimateBackground = animateBackground;
    const double seconds = static_cast<double>(state.iterations());
    state.counters["presents_per_s"] = presents / seconds;
    state.counters["whole_frames_per_s"] = wholeFrames / seconds;
    state.counters["area_frames_per_s"] = areaFrames / seconds;
    state.counters["screens_drawn_per_s"] = pixels / (static_cast<double>(screen.mWidth) * screen.mHeight) / seconds;
    state.counters["idle_core_pct"] = 100.0 * static_cast<double>(cpu) / 1e9 / seconds;
}

// Classic left with nothing to do: no hints, the background still.
void BM_IdleClassic(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (Ready(state, scene))
        Idle(state, scene);
}

void IdleZen(benchmark::State& state, bool hint)
{
    const int height = static_cast<int>(state.range(0));
    Scene& scene = GetScene("zen", height);
    if (!Ready(state, scene))
        return;
    scene.mApp->mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
    if (dynamic_cast<ZenBoard*>(scene.mBoard.get()) == nullptr)
        scene.StartMode<ZenBoard>(WidthFor(height), height);
    Idle(state, scene, hint);
}

void BM_IdleZen(benchmark::State& state) { IdleZen(state, false); }
// Zen left alone long enough for its idle hint: each second one hint runs.
void BM_IdleZenHint(benchmark::State& state) { IdleZen(state, true); }

// The screens before a game: the game itself started as the player starts
// it, on a window of its own, its loop left at the screen to profile and the
// frames drawn after the loop, outside any update. Its settings and saves go
// to a folder of their own; the player is named, so no welcome dialog shows.
class ScreensApp : public OrvoApp {
public:
    ScreensApp()
    {
        mSingleInstance = false;
        mFactories.mCreateMainMenu = [] { return new MainMenu(); };
    }

    // Runs the game's loop until stop holds after an update (true) or the
    // step limit passes (false).
    bool RunUntil(const std::function<bool()>& stop)
    {
        mStop = stop;
        mStopped = false;
        mSteps = 0;
        mQuitting = false;
        Start();
        mStop = nullptr;
        return mStopped;
    }

    void UpdateFrames() override
    {
        if (mProfile != nullptr && mProfile->mUserName.empty())
            mProfile->mUserName = L"Ada";
        OrvoApp::UpdateFrames();
        if (!mStop || mStopped)
            return;
        if (mStop() && mGraphicsDriver != nullptr && mGraphicsDriver->GetScreenImage() != nullptr) {
            mStopped = true;
            mQuitting = true;
        } else if (++mSteps > kStepLimit) {
            mQuitting = true;
        }
    }

    MainMenu* Menu() { return dynamic_cast<MainMenu*>(mMainMenu); }

    static constexpr int kStepLimit = 30000;
    std::function<bool()> mStop;
    bool mStopped = false;
    int mSteps = 0;
};

// The data folder the game reads beside this program.
bool LinkDataFolder()
{
    namespace fs = std::filesystem;
    const fs::path here = Host::GetExecutableFolder();
    const fs::path data = here / "data";
    std::error_code error;
    if (!fs::exists(data) && fs::exists(Bench::GameDataFolder()))
        fs::create_directory_symlink(fs::canonical(Bench::GameDataFolder()), data, error);
    return fs::exists(data / "properties" / "resources.xml");
}

// The game's window host with its frames finished but not swapped onto the
// window.
class FinishOnlyHost : public IGraphicsDriverHost {
public:
    explicit FinishOnlyHost(IGraphicsDriverHost& shown) : mShown(shown) {}

    ScreenSettings GetScreenSettings() override { return mShown.GetScreenSettings(); }
    void MakeGLContextCurrent() override { mShown.MakeGLContextCurrent(); }
    void FlushOpenGL() override { gGL.Finish(); }
    void GetMainScreenSize(int* width, int* height) override { mShown.GetMainScreenSize(width, height); }
    void GetWindowScreenSize(int* width, int* height) override { mShown.GetWindowScreenSize(width, height); }
    void GetViewSize(int* width, int* height) override { mShown.GetViewSize(width, height); }
    void ScreenBoundsChanged(const TRect<int>& screenBounds, const TRect<int>& presentationRect,
                             DeviceImage* screenImage) override
    {
        mShown.ScreenBoundsChanged(screenBounds, presentationRect, screenImage);
    }
    bool Redraw(bool force) override { return mShown.Redraw(force); }

    IGraphicsDriverHost& mShown;
};

struct AppScreens {
    explicit AppScreens(int height)
    {
        gScene.reset();
        char folder[] = "/tmp/frame_profile.XXXXXX";
        if (mkdtemp(folder) == nullptr || !LinkDataFolder()) {
            mError = "no settings folder or no built game data beside the program";
            return;
        }
        mFolder = folder;
        setenv("XDG_DATA_HOME", mFolder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", mFolder.c_str(), 1);
        mApp = std::make_unique<ScreensApp>();
        mApp->HandleCmdLineParam("-" + std::to_string(height), "");
        mApp->Init();
    }

    ~AppScreens()
    {
        if (mApp) {
            mApp->mQuitting = false;
            mApp->Shutdown();
            mApp.reset();
        }
        if (!mFolder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(mFolder, error);
        }
    }

    Screen GetScreen()
    {
        return Screen{mApp->mGraphicsDriver, mApp->mWidth, mApp->mHeight};
    }

    // Profiles the game's screen as the boards' rows are profiled: their
    // window is shown by nothing but a finish, so swapping this window's
    // buffers (a whole-window copy through the X server, 3 to 9 ms a frame
    // at 768 lines) would weigh on these rows alone.
    void Profile(benchmark::State& state, const std::function<void()>& update, const std::function<void()>& draw)
    {
        auto* driver = dynamic_cast<MacosxGraphicsDriver*>(mApp->mGraphicsDriver);
        if (driver == nullptr || driver->mAppDriver == nullptr) {
            state.SkipWithError("the game's graphics driver is not the OpenGL one");
            return;
        }
        FinishOnlyHost host(*driver->mAppDriver);
        driver->mAppDriver = &host;
        ::Profile(state, GetScreen(), update, draw);
        driver->mAppDriver = &host.mShown;
    }

    // One update of the game between profiled frames.
    void Update() { mApp->UpdateFrames(); }

    void Draw()
    {
        DeviceImage* screen = mApp->mGraphicsDriver->GetScreenImage();
        const bool locked = screen->LockSurface();
        {
            Graphics g(screen);
            mApp->mWidgetManager->DrawWidgetsTo(&g);
        }
        if (locked)
            screen->UnlockSurface();
    }

    std::unique_ptr<ScreensApp> mApp;
    std::string mFolder;
    std::string mError;
};

std::unique_ptr<AppScreens> gAppScreens;

void CloseAppScreens() { gAppScreens.reset(); }

AppScreens* GetAppScreens(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    // The game started afresh for each screen: the loading screen is met only
    // once, and the title only while no picker is open.
    gAppScreens.reset();
    gAppScreens = std::make_unique<AppScreens>(height);
    if (!gAppScreens->mError.empty()) {
        state.SkipWithError(gAppScreens->mError.c_str());
        return nullptr;
    }
    return gAppScreens.get();
}

// The title while the game loads behind it: the sky brightens with the
// progress, before the intro.
void BM_Loading(benchmark::State& state)
{
    AppScreens* screens = GetAppScreens(state);
    if (screens == nullptr)
        return;
    ScreensApp& app = *screens->mApp;
    if (!app.RunUntil([&] { return app.Menu() != nullptr && !app.Menu()->mReady && app.Menu()->mSmoothedProgress > 0.6f; })) {
        state.SkipWithError("the loading screen was not met");
        return;
    }
    // The loading goes on behind the frames, as it does for the player.
    screens->Profile(state, [] {}, [&] { screens->Draw(); });
}

// The orbs' sparkle joins them only once the loading thread has loaded the
// effects, which at the large art comes well after the title has settled.
bool AtCentre(MainMenu* menu)
{
    return menu != nullptr && menu->mReady && menu->mIntro.GetOutValue() == 0.0 && !menu->mTitleAlpha.IsRunning() &&
           !menu->mLoaderGroupPending && menu->mOptionsOrb->mBallEffect != nullptr &&
           menu->mOptionsOrb->mRaysEffect != nullptr;
}

// The height's game run on to the title at rest at its centre; null, the
// benchmark skipped, when it never gets there.
AppScreens* AtTitle(benchmark::State& state)
{
    AppScreens* screens = GetAppScreens(state);
    if (screens == nullptr)
        return nullptr;
    ScreensApp& app = *screens->mApp;
    // At the small art the title reaches its centre while the loading thread
    // still reads the temple and the flight's meshes, whose work would be
    // billed to the title's frames.
    if (!app.RunUntil([&] { return AtCentre(app.Menu()) && app.mLoaderReturned; })) {
        state.SkipWithError("the title screen did not reach its centre");
        return nullptr;
    }
    return screens;
}

// The title at rest at its centre, its stars and orbs going on.
void BM_Title(benchmark::State& state)
{
    if (AppScreens* screens = AtTitle(state))
        screens->Profile(state, [&] { screens->Update(); }, [&] { screens->Draw(); });
}

// The mode picker opened over the title and come to rest.
void BM_Picker(benchmark::State& state)
{
    AppScreens* screens = AtTitle(state);
    if (screens == nullptr)
        return;
    ScreensApp& app = *screens->mApp;
    MainMenu* menu = app.Menu();
    menu->ButtonDepress(MainMenu::kPlayId);
    if (!app.RunUntil([&] {
            // At rest once the overworld's still has faded from over its
            // animation.
            PlayMenu* picker = menu->mPlayMenu;
            Background* overworld = menu->mOverworldBackground;
            return picker->mShow.GetOutValue() == 1.0 && picker->mShow.HasReachedEnd() &&
                   (overworld == nullptr || !overworld->mImageAlpha.IsRunning());
        })) {
        state.SkipWithError("the mode picker did not open");
        return;
    }
    screens->Profile(state, [&] { screens->Update(); }, [&] { screens->Draw(); });
    gAppScreens.reset();
}

// A dialog shown over the scene's board as the game shows it: on the
// backdrop (a hint goes without one, the board seen through), zoomed in and
// come to rest before frames count; the dialogs read the game's resources
// through the application.
void DialogOverBoard(benchmark::State& state, Scene& scene, const std::function<Dialog*()>& make,
                     bool backdrop = true)
{
    constexpr int kDialogId = 4000;
    constexpr int kSettleUpdates = 150;
    OrvoApp& app = *scene.mApp;
    ResourceManager* own = app.mResourceManager;
    app.mResourceManager = scene.mResources.get();
    if (app.mHighScoreMgr == nullptr)
        app.mHighScoreMgr = new HighScoreMgr();
    scene.ShowBackdrop();
    scene.mBackdrop->mVisible = backdrop;
    // The player has closed whatever the board opened at its start (a
    // secret mode's quest help) before its game could end.
    while (!app.mDialogOrder.empty()) {
        const int id = app.mDialogOrder.back()->mId;
        scene.mBoard->DialogClosed(id);
        app.KillDialog(id, true, true);
    }
    app.ProcessSafeDeleteWidgets();
    // The board is drawn in its place among the widgets; it takes no updates,
    // so that a game the profile never ended does not play on under its end.
    Board& board = *scene.mBoard;
    const FlagMask boardMask = board.mFlagMask;
    board.mFlagMask.mClear |= kFlagUpdate;
    app.mWidgetManager->AddWidget(&board);
    Dialog* dialog = make();
    app.AddDialog(kDialogId, dialog);
    app.mWidgetManager->PutBehind(scene.mBackdrop.get(), dialog);
    // The widget manager's own update: the backdrop and the dialog take their
    // update once per tick of the manager, as in the game.
    auto update = [&] { app.mWidgetManager->UpdateFrame(); };
    for (int i = 0; i < kSettleUpdates; ++i)
        update();
    Profile(state, scene, update, [&] { scene.DrawBoardAndDialogs(); });
    app.KillDialog(kDialogId, true, true);
    app.ProcessSafeDeleteWidgets();
    app.mWidgetManager->RemoveWidget(&board);
    board.mFlagMask = boardMask;
    app.mResourceManager = own;
    scene.mBackdrop->mVisible = true;
}

void BM_OptionsOverBoard(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (Ready(state, scene))
        DialogOverBoard(state, scene, [] { return new OptionsDialog(true); });
}

void BM_HelpOverBoard(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (Ready(state, scene))
        DialogOverBoard(state, scene, [] { return new HelpDialog(0, true); });
}

void BM_HintOverBoard(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (Ready(state, scene))
        DialogOverBoard(state, scene, [] {
            return new HintDialog(L"FLAME GEMS", L"Match four gems in a row to make a flame gem.", false, true);
        }, false);
}

// A mode's end-of-game dialog over its finished board, as the game picks it.
template <typename ModeBoard>
void EndDialog(benchmark::State& state, const char* mode, const wchar_t* table, int secretIndex = 0)
{
    const int height = static_cast<int>(state.range(0));
    Scene& scene = GetScene(std::string("end ") + mode, height);
    if (!Ready(state, scene))
        return;
    if (dynamic_cast<ModeBoard*>(scene.mBoard.get()) == nullptr) {
        bool started = true;
        if constexpr (std::is_base_of_v<QuestBoard, ModeBoard>)
            started = scene.StartSecretMode<ModeBoard>(mode, secretIndex, WidthFor(height), height) != nullptr;
        else
            scene.StartMode<ModeBoard>(WidthFor(height), height);
        if (!started) {
            state.SkipWithError(scene.mError.c_str());
            return;
        }
    }
    DialogOverBoard(state, scene, [&] { return CreateEndLevelDialogFor(scene.mBoard.get(), table); });
}

void BM_ClassicEndDialog(benchmark::State& state) { EndDialog<ClassicBoard>(state, "classic", L"Classic"); }
void BM_LightningEndDialog(benchmark::State& state) { EndDialog<SpeedBoard>(state, "lightning", L"Lightning"); }
void BM_PokerEndDialog(benchmark::State& state) { EndDialog<PokerBoard>(state, "poker", L"Poker", 0); }
void BM_ButterfliesEndDialog(benchmark::State& state)
{
    EndDialog<ButterflyBoard>(state, "butterflies", L"Butterflies", 1);
}
void BM_IceStormEndDialog(benchmark::State& state) { EndDialog<InfernoBoard>(state, "icestorm", L"Ice Storm", 2); }
void BM_MineEndDialog(benchmark::State& state) { EndDialog<DigBoard>(state, "diamondmine", L"Diamond Mine", 3); }

// Classic while a lightning storm runs: a hypercube set off on the board's
// middle gem whenever the last storm and its cascade are over.
void BM_ClassicStorm(benchmark::State& state)
{
    Scene& scene = GetScene("board", static_cast<int>(state.range(0)));
    if (!Ready(state, scene))
        return;
    Board& board = *scene.mBoard;
    Profile(
        state, scene,
        [&] {
            if (board.mLightningStorms.empty() && board.IsBoardStill())
                if (Piece* piece = board.GetPieceAt(kBoardRows / 2, kBoardCols / 2))
                    board.DoHypercube(piece, piece->mColor);
            board.DoUpdate();
        },
        [&] { scene.DrawBoard(); });
}

void BM_PokerInPlay(benchmark::State& state) { SecretMode<PokerBoard>(state, "poker", 0); }
void BM_ButterfliesInPlay(benchmark::State& state) { SecretMode<ButterflyBoard>(state, "butterflies", 1); }
void BM_IceStormInPlay(benchmark::State& state) { SecretMode<InfernoBoard>(state, "icestorm", 2); }

void Heights(benchmark::internal::Benchmark* b)
{
    b->Arg(600)->Arg(768)->Arg(1200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
}

void AppHeight(benchmark::internal::Benchmark* b, int height)
{
    b->Arg(height)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);
}

// Each height's game goes from loading to the title to the picker once.
BENCHMARK(BM_Loading)->Apply([](auto* b) { AppHeight(b, 600); });
BENCHMARK(BM_Title)->Apply([](auto* b) { AppHeight(b, 600); });
BENCHMARK(BM_Picker)->Apply([](auto* b) { AppHeight(b, 600); });
BENCHMARK(BM_Loading)->Apply([](auto* b) { AppHeight(b, 768); });
BENCHMARK(BM_Title)->Apply([](auto* b) { AppHeight(b, 768); });
BENCHMARK(BM_Picker)->Apply([](auto* b) { AppHeight(b, 768); });
BENCHMARK(BM_Loading)->Apply([](auto* b) { AppHeight(b, 1200); });
BENCHMARK(BM_Title)->Apply([](auto* b) { AppHeight(b, 1200); });
BENCHMARK(BM_Picker)->Apply([](auto* b) { AppHeight(b, 1200); });
BENCHMARK(BM_ClassicAtRest)->Apply(Heights);
BENCHMARK(BM_ClassicCascade)->Apply(Heights);
BENCHMARK(BM_DialogBackdropOverBoard)->Apply(Heights);
BENCHMARK(BM_ClassicStorm)->Apply(Heights);
BENCHMARK(BM_OptionsOverBoard)->Apply(Heights);
BENCHMARK(BM_HelpOverBoard)->Apply(Heights);
BENCHMARK(BM_HintOverBoard)->Apply(Heights);
BENCHMARK(BM_HyperspaceFlight)->Apply(Heights);
BENCHMARK(BM_QuestMapAtRest)->Apply(Heights);
BENCHMARK(BM_QuestMapRevealedAtRest)->Apply(Heights);
BENCHMARK(BM_QuestMapRevealedBetween)->Apply(Heights);
BENCHMARK(BM_MineScroll)->Apply(Heights);
BENCHMARK(BM_PokerInPlay)->Apply(Heights);
BENCHMARK(BM_ButterfliesInPlay)->Apply(Heights);
BENCHMARK(BM_IceStormInPlay)->Apply(Heights);
BENCHMARK(BM_ZenInPlay)->Apply(Heights);
BENCHMARK(BM_LightningInPlay)->Apply(Heights);
BENCHMARK(BM_ClassicEndDialog)->Apply(Heights);
BENCHMARK(BM_LightningEndDialog)->Apply(Heights);
BENCHMARK(BM_PokerEndDialog)->Apply(Heights);
BENCHMARK(BM_ButterfliesEndDialog)->Apply(Heights);
BENCHMARK(BM_IceStormEndDialog)->Apply(Heights);
BENCHMARK(BM_MineEndDialog)->Apply(Heights);

void IdleHeights(benchmark::internal::Benchmark* b)
{
    b->Arg(600)->Arg(768)->Arg(1200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

BENCHMARK(BM_IdleClassic)->Apply(IdleHeights);
BENCHMARK(BM_IdleZen)->Apply(IdleHeights);
BENCHMARK(BM_IdleZenHint)->Apply(IdleHeights);

} // namespace
