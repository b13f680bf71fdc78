// The programs as a launcher or a script starts them, in folders of their
// own: the game's exit status after a start that fails on its data, its
// display or a copy already running, and the save-folder tool given a folder
// relative to where it runs.

#include "framework/AppTestSupport.h"
#include "platform/sdl/InstanceLock.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// A start that hangs ends the run rather than the test.
constexpr unsigned kProgramSeconds = 120;

// Starts the program in folder with the environment given on top of this
// one's (an empty value leaves the variable out, as a start where it is not
// set), its standard output and error into output when given, its standard
// error into errors instead when that is given; the child's process id, or -1.
pid_t StartProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
                   const std::vector<std::pair<std::string, std::string>>& environment,
                   const fs::path& output = fs::path(), const fs::path& errors = fs::path()) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        if (!output.empty()) {
            if (!std::freopen(output.c_str(), "w", stdout))
                _exit(126);
            if (errors.empty() ? dup2(fileno(stdout), STDERR_FILENO) < 0
                               : !std::freopen(errors.c_str(), "w", stderr))
                _exit(126);
        }
        alarm(kProgramSeconds);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        std::string path = program.string();
        argv.push_back(path.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// Runs the program as StartProgram does; the exit status, or -1 when it did
// not exit by itself in time.
int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
               const std::vector<std::pair<std::string, std::string>>& environment,
               const fs::path& output = fs::path(), const fs::path& errors = fs::path()) {
    const pid_t child = StartProgram(program, args, folder, environment, output, errors);
    if (child < 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's data as links to the built data, with the files of removed
// (paths relative to the data folder) left out; only the folders on their
// way are made anew.
void MirrorDataWithout(const fs::path& source, const fs::path& target, const std::vector<fs::path>& removed) {
    fs::create_directories(target);
    for (const auto& entry : fs::directory_iterator(source)) {
        const fs::path name = entry.path().filename();
        std::vector<fs::path> inside;
        bool gone = false;
        for (const fs::path& path : removed) {
            if (*path.begin() != name)
                continue;
            if (std::distance(path.begin(), path.end()) == 1)
                gone = true;
            else
                inside.push_back(path.lexically_relative(name));
        }
        if (gone)
            continue;
        if (inside.empty())
            fs::create_symlink(entry.path(), target / name);
        else
            MirrorDataWithout(entry.path(), target / name, inside);
    }
}

bool HoldsFiles(const fs::path& folder) {
    if (!fs::exists(folder))
        return false;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            return true;
    return false;
}

class Programs : public testing::Test {
protected:
    Programs() {
        fs::create_directories(mHome);
        fs::create_directories(mWork);
    }

    // A home of its own, so that a program that falls back on the player's
    // real folders writes where the test sees it.
    std::vector<std::pair<std::string, std::string>> Environment() const {
        return {{"HOME", mHome.string()},
                {"XDG_CONFIG_HOME", (mRoot / "config").string()},
                {"XDG_RUNTIME_DIR", (mRoot / "runtime").string()},
                {"GLIV_MESSAGE_BOX_ANSWER", "OK"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }

    // The game's save folder under a data home.
    static std::string SaveFolder(const fs::path& dataHome) { return (dataHome / "Vorpex" / "Orvolite3").string(); }

    Testing::ScratchFolder mScratch{"programs"};
    const fs::path mRoot = mScratch.GetPath();
    const fs::path mHome = mRoot / "home";
    const fs::path mWork = mRoot / "work";
};

// The game reads the data folder beside it: a copy of the program stands
// beside a copy of the data with one file taken out, which the start cannot
// go on without. The start ends on its message with a status that is not 0.
TEST_F(Programs, AStartThatFailsOnItsDataExitsWithAnErrorStatus) {
    const fs::path game = mWork / "orvolite3";
    fs::copy_file(GAME_PROGRAM, game);
    fs::permissions(game, fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(mWork / "data");
    for (const auto& entry : fs::directory_iterator(GAME_DATA_DIR))
        if (entry.path().filename() != "properties")
            fs::create_directory_symlink(entry.path(), mWork / "data" / entry.path().filename());
    fs::copy(fs::path(GAME_DATA_DIR) / "properties", mWork / "data" / "properties", fs::copy_options::recursive);
    fs::remove(mWork / "data" / "properties" / "resources.xml");

    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("XDG_DATA_HOME", (mRoot / "data").string());
    environment.emplace_back("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(RunProgram(game, {"-768"}, mWork, environment), 1);
}

// Counts the times text holds phrase.
size_t CountOf(const std::string& text, const std::string& phrase) {
    size_t count = 0;
    for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + phrase.size()))
        ++count;
    return count;
}

// A program whose data folder is missing, or cannot be read, says so once,
// naming the folder as the system writes it, on the error stream and in one
// box (printed to the output, as the boxes answered by the test are), and
// ends with a failure.
TEST_F(Programs, AMissingOrUnreadableDataFolderIsToldOnce) {
    const fs::path game = mWork / "orvolite3";
    fs::copy_file(GAME_PROGRAM, game);
    const fs::path data = mWork / "data";
    const struct {
        const char* what;
        bool unreadable;
    } cases[] = {{"missing", false}, {"unreadable", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unreadable) {
            fs::create_directories(data / "properties");
            fs::permissions(data, fs::perms::none);
            // Root reads it all the same.
            if (access(data.c_str(), R_OK) == 0) {
                fs::permissions(data, fs::perms::owner_all);
                continue;
            }
        }
        std::vector<std::pair<std::string, std::string>> environment = Environment();
        environment.emplace_back("XDG_DATA_HOME", (mRoot / "data").string());
        environment.emplace_back("SDL_VIDEODRIVER", "dummy");
        const fs::path output = mRoot / "output.txt";
        const fs::path errors = mRoot / "errors.txt";
        EXPECT_EQ(RunProgram(game, {"-768"}, mWork, environment, output, errors), 1);
        const std::string boxes = ReadWhole(output);
        const std::string errorText = ReadWhole(errors);
        const std::string named = "The game's data folder\n" + data.string() + "\nis missing or cannot be read";
        EXPECT_EQ(CountOf(errorText, named), 1u) << errorText;
        EXPECT_EQ(CountOf(boxes, named), 1u) << boxes;
        EXPECT_EQ(CountOf(boxes, "FATAL ERROR"), 1u) << boxes;
        EXPECT_EQ((boxes + errorText).find('\\'), std::string::npos) << boxes << errorText;
        if (c.unreadable)
            fs::permissions(data, fs::perms::owner_all);
    }
}

// Each way a start can fail on a whole install ends on a message and reaches
// the shell as a failure: an image the loading thread needs, a model, the
// display without OpenGL. The game runs in a window of the test's display.
TEST_F(Programs, EveryFailedStartExitsWithAnErrorStatus) {
    const fs::path game = mWork / "orvolite3";
    fs::copy_file(GAME_PROGRAM, game);
    const std::vector<fs::path> eachArt = {"images/600", "images/768", "images/1200"};
    const struct {
        const char* what;
        std::vector<fs::path> removed;
        const char* videoDriver;
        const char* message;
    } cases[] = {
        {"a loading-thread image", {"images/600/gems/gems_shadowed.png", "images/768/gems/gems_shadowed.png",
                                    "images/1200/gems/gems_shadowed.png"},
         nullptr, "gems_shadowed"},
        {"the title's model", {"temple.p3d"}, nullptr, "temple.p3d!"},
        {"a model the loading thread reads", {"warptube.p3d"}, nullptr, "warptube.p3d"},
        {"no video driver with OpenGL", {}, "dummy", "could not open its window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = mWork / "data";
        fs::remove_all(data);
        MirrorDataWithout(GAME_DATA_DIR, data, c.removed);
        std::vector<std::pair<std::string, std::string>> environment = Environment();
        environment.emplace_back("XDG_DATA_HOME", (mRoot / "data").string());
        if (c.videoDriver)
            environment.emplace_back("SDL_VIDEODRIVER", c.videoDriver);
        const fs::path output = mRoot / "output.txt";
        EXPECT_EQ(RunProgram(game, {"-768"}, mWork, environment, output), 1);
        const std::string text = ReadWhole(output);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

// A second start of the same user's game finds the lock held and says so,
// in a box and on the error stream, ending with a failure; another user, with
// folders of its own, is not held back by it and goes on (to a display
// without OpenGL here, which ends its start).
TEST_F(Programs, ASecondStartOfOneUserIsToldTheGameRuns) {
    const fs::path runtime = mRoot / "runtime";
    fs::create_directories(runtime);
    Host::InstanceLock running;
    ASSERT_EQ(running.Acquire(SaveFolder(mRoot / "data"), "Vorpex\\Orvolite3"), Host::InstanceLock::Status::kAcquired);

    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("XDG_DATA_HOME", (mRoot / "data").string());
    environment.emplace_back("SDL_VIDEODRIVER", "dummy");
    const fs::path output = mRoot / "output.txt";
    EXPECT_EQ(RunProgram(GAME_PROGRAM, {"-768"}, mWork, environment, output), 1);
    const std::string text = ReadWhole(output);
    // Once on the error stream, once as the box's text.
    const std::string said = "Orvolite 3 is already running for this user.";
    const size_t first = text.find(said);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(said, first + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("could not open its window"), std::string::npos) << text;

    const fs::path otherHome = mRoot / "other";
    const std::vector<std::pair<std::string, std::string>> otherUsers[] = {
        {{"XDG_DATA_HOME", (mRoot / "other-data").string()}},
        {{"XDG_RUNTIME_DIR", ""}, {"HOME", otherHome.string()}, {"XDG_DATA_HOME", ""}, {"TMPDIR", runtime.string()}},
    };
    for (const auto& other : otherUsers) {
        SCOPED_TRACE(other.front().second);
        std::vector<std::pair<std::string, std::string>> otherEnvironment = environment;
        otherEnvironment.insert(otherEnvironment.end(), other.begin(), other.end());
        fs::create_directories(mRoot / "other-runtime");
        EXPECT_EQ(RunProgram(GAME_PROGRAM, {"-768"}, mWork, otherEnvironment, output), 1);
        const std::string otherText = ReadWhole(output);
        EXPECT_EQ(otherText.find(said), std::string::npos) << otherText;
        EXPECT_NE(otherText.find("could not open its window"), std::string::npos) << otherText;
    }
}

// Whether process holds a lock on the file at path: /proc/locks names each
// lock's holder and file, so the file is looked at without being locked.
bool HoldsLock(pid_t process, const fs::path& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, device;
        long holder = 0;
        if (!(fields >> number >> kind >> mode >> access >> holder >> device) || kind != "FLOCK")
            continue;
        const std::string::size_type colon = device.rfind(':');
        if (holder == process && colon != std::string::npos &&
            std::stoull(device.substr(colon + 1)) == static_cast<unsigned long long>(status.st_ino))
            return true;
    }
    return false;
}

// Two starts on one save folder, one where the desktop session sets a
// runtime folder and one where it is not set (a start over ssh or from cron),
// in either order: the second is told a copy runs and fails, whichever the
// runtime folder. A start on a save folder of its own goes on (to the dummy
// display, which ends its start) while the first runs.
TEST_F(Programs, StartsSharingASaveFolderMeetOneLockWhateverTheRuntimeFolder) {
    const fs::path runtime = mRoot / "runtime";
    fs::create_directories(runtime);
    const std::pair<std::string, std::string> withRuntime{"XDG_RUNTIME_DIR", runtime.string()};
    const std::pair<std::string, std::string> withoutRuntime{"XDG_RUNTIME_DIR", ""};
    const fs::path data = mRoot / "data";
    const fs::path lockFile = fs::path(SaveFolder(data)) / "Vorpex_Orvolite3.lock";
    const std::string said = "Orvolite 3 is already running for this user.";
    const struct {
        const char* order;
        std::pair<std::string, std::string> first;
        std::pair<std::string, std::string> second;
    } cases[] = {
        {"first with a runtime folder", withRuntime, withoutRuntime},
        {"first without a runtime folder", withoutRuntime, withRuntime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        std::vector<std::pair<std::string, std::string>> first = Environment();
        first.emplace_back("XDG_DATA_HOME", data.string());
        first.push_back(c.first);
        // On the test's display the first start opens its window and loads
        // until it is ended.
        const pid_t running = StartProgram(GAME_PROGRAM, {"-768"}, mWork, first, mRoot / "first.txt");
        ASSERT_GT(running, 0);
        bool held = false;
        for (int i = 0; i < 1200 && !held; ++i) {
            held = HoldsLock(running, lockFile);
            if (!held && waitpid(running, nullptr, WNOHANG) == running)
                break;
            if (!held)
                usleep(50'000);
        }
        EXPECT_TRUE(held) << ReadWhole(mRoot / "first.txt");

        const fs::path output = mRoot / "second.txt";
        for (const bool shared : {true, false}) {
            SCOPED_TRACE(shared ? "the same save folder" : "a save folder of its own");
            std::vector<std::pair<std::string, std::string>> second = Environment();
            second.emplace_back("XDG_DATA_HOME", shared ? data.string() : (mRoot / "own-data").string());
            second.emplace_back("SDL_VIDEODRIVER", "dummy");
            second.push_back(c.second);
            EXPECT_EQ(RunProgram(GAME_PROGRAM, {"-768"}, mWork, second, output), 1);
            const std::string text = ReadWhole(output);
            EXPECT_EQ(text.find(said) != std::string::npos, shared) << text;
            EXPECT_EQ(text.find("could not open its window") != std::string::npos, !shared) << text;
        }
        kill(running, SIGKILL);
        waitpid(running, nullptr, 0);
        if (HasFailure())
            return;
    }
}

// Without a sound device the game goes on silently: no lines of the sound
// libraries on its error stream, and one notice of its own, on the stream
// and in a box.
TEST_F(Programs, WithoutASoundDeviceTheGameSaysSoOnce) {
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("XDG_DATA_HOME", (mRoot / "data").string());
    environment.emplace_back("SDL_AUDIODRIVER", "alsa");
    // A card no machine has.
    environment.emplace_back("AUDIODEV", "hw:97");
    environment.emplace_back("SDL_VIDEODRIVER", "dummy");
    const fs::path output = mRoot / "output.txt";
    // The display without OpenGL ends the start once the sound is known.
    EXPECT_EQ(RunProgram(GAME_PROGRAM, {"-768"}, mWork, environment, output), 1);
    const std::string text = ReadWhole(output);
    // The box breaks the notice before its last word.
    const std::string said = "No sound device could be opened: the game plays without";
    const size_t first = text.find(said);
    ASSERT_NE(first, std::string::npos) << text;
    const size_t second = text.find(said, first + 1);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find(said, second + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("ALSA"), std::string::npos) << text;
}

// A relative save folder is taken from where the tool runs; nothing goes to
// the player's own folder under the home.
TEST_F(Programs, PlaysaveTakesARelativeSaveFolderFromWhereItRuns) {
    const struct {
        const char* folder;
        fs::path expected;
    } cases[] = {
        {"saves", mWork / "saves"},
        {"./deeper/../saves2", mWork / "saves2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(RunProgram(PLAYSAVE_PROGRAM, {"hints-off", c.folder}, mWork, Environment()), 0);
        EXPECT_TRUE(HoldsFiles(c.expected));
        EXPECT_FALSE(HoldsFiles(mHome));
    }
    EXPECT_EQ(RunProgram(PLAYSAVE_PROGRAM, {"hints-off", ""}, mWork, Environment()), 2);
    EXPECT_FALSE(HoldsFiles(mHome));
}

} // namespace
} // namespace Gliv
