// The scripted player: runs the built game as a player would, on its own
// virtual display, and checks what the player would see.
//
//   playscript --game <orvolite3> --goldens <folder> [--out <folder>]
//              [--playsave <playsave>] <script>...
//
// Each script runs from a fresh save folder (HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR under one temporary folder) on
// an Xvfb display of its own. Input goes through X as real pointer and key
// events (the XTest extension), so it takes the same road as a player's: the
// X server, SDL's event pump, the application driver, the widget tree.
// Pictures are read back from the X server. With GLIV_UPDATE_GOLDEN set, the
// checks whose golden picture is missing write it; --out keeps every
// picture taken and, on a failure, the screen as it stood.
//
// A script is one step a line; '#' starts a comment. Coordinates are window
// pixels. A region is "x y w h". Times are seconds of the game's own time:
// its updates, which it counts in a file the player reads (GLIV_TICK_FILE).
// A loaded machine runs the game slower than the wall clock, and its player
// waits for it alike; a game that stops updating still lets a wait end, at
// a tenth of the wall clock's pace.
//
//   prepare <subcommand> [arg...]
//                               run playsave on the save folder, with the
//                               game's environment, while the game is not
//                               running: a state a player reaches only late
//   start [flag...]             start the game (again, on the same save folder)
//   quit [timeout]              close the window as a player would and wait
//                               for the program to end cleanly
//   restarted [timeout]         the game, still running, starts itself anew
//                               (a new resolution): its window goes and a
//                               new one opens, within timeout seconds (120)
//   click x y | move x y        pointer press and release, or a move alone
//   key <keysym>                press and release a key (Return, Escape, a...),
//                               or a chord, the keys before "+" held
//                               (Alt_L+Return)
//   type <text>                 type the rest of the line
//   sleep <s>
//   await <name> <region> <timeout> [mean=<m>] [after=<s>]
//                               wait until the region, averaged over 8x8
//                               blocks, matches goldens/<name>.png (close
//                               on the whole, and no 2x2 blocks far off: a
//                               label moved or missing fails), looking no
//                               sooner than <s> seconds; when updating
//                               goldens, take it once the region has
//                               stopped changing
//   lit <region> [fraction]     the region is drawn: enough pixels are not
//                               black, and it holds more than a few colours
//   alive [region] [within=<s>] the region (the whole window if none) is lit
//                               (a fifth of its pixels) within s seconds (5):
//                               a screen faded through dark comes back
//   answer click <x> <y> [option...] | answer key <keysym> [option...]
//                               the click or key is answered: the region
//                               (region=<x>,<y>,<w>,<h>, the whole window if
//                               none) changes by a mean error of at least
//                               by=<m> (10) within within=<s> seconds (10),
//                               and the window is alive after it; the
//                               player then lets half a second pass, as a
//                               dialog zooming open takes no click yet
//   mark <tag> <region>         remember what the region shows
//   changed <tag> <timeout> [by=<m>]
//                               wait until the tagged region shows otherwise,
//                               by a mean error of at least m (3): a larger
//                               m asks for more than a moving sky, such as
//                               a dialog or another screen coming up
//   moving <region> <seconds>   for that long the region keeps showing
//                               something new, pixel for pixel, never still
//                               for more than 2.5 s: a running clock, rising
//                               ice, falling gems; a screen that stops
//                               redrawing fails
//   same <tag> [timeout]        the tagged region shows what it showed (again,
//                               in time: a passing effect may cross it)
//   settled <timeout> [region]  wait until the board has settled: its gems
//                               all there and its picture, and the region's
//                               if given (the score), unchanged for 2 s: no
//                               cascade, no score rolling up, no level
//                               passing; what is read next is what stays
//   gems <tag>                  remember the gems on the board, by colour
//   samegems <tag> [timeout]    the board holds the same gems (in time); what
//                               shows through between them may differ
//   snapshot <glob>             remember the file under the save folder
//   filechanged <glob> <timeout> wait until that file differs from the snapshot
//   exists <glob> [timeout]     a file under the save folder matches (in time)
//   play <moves> <timeout> [option...]
//                               play gems on the board: read the colours off
//                               the screen, swap a pair that lines up three;
//                               options: from=top (highest swap first, the
//                               cascades short and the bottom rows left
//                               alone), prefer=<c>[,<c>...] (swaps that line
//                               up those colours first, taking the colours
//                               in turn; 0 red, 1 white, 2 green, 3 yellow,
//                               4 purple, 5 orange, 6 blue; "bombs" first
//                               of all swaps that clear a bomb, a gem that
//                               shows its countdown; "fours" swaps that
//                               line up four, making a flame gem),
//                               keep=flames (no swap that sets off a flame
//                               gem, the gem lit so bright that its light
//                               fills its cell, while another swap is there)
//                               prefer=butterflies (swaps that line up a
//                               butterfly, a winged gem with a dark body
//                               where a gem's heart shines, the highest
//                               first), avoid=butterflies (swaps that line
//                               up a butterfly, or clear a gem near one,
//                               under, beside or just above it, come last),
//                               clear=few (swaps that clear the fewest gems
//                               first, no four lined up nor a flame gem set
//                               off while a plain three is there: a player
//                               who scores little), clear=most (the
//                               swaps that clear the most gems first, a
//                               four or a flame gem set off above all: a
//                               player racing a clock), full (the mode's
//                               board is never left with gaps: a reading
//                               with several is of the board going or of
//                               something over it, and no swap is made;
//                               one may be a gem the spider hides),
//                               weigh=<l>,<r> (a pan hangs either side of
//                               the board, filled by colour l on the left
//                               and r on the right: swaps that line up the
//                               colour of the pan hanging higher first, the
//                               other's only when nothing else is there,
//                               the two in turn while they hang level),
//                               rush (each swap counts as made and the
//                               player goes on at once: the next step
//                               meets the gems still swapping, bursting
//                               and falling, as a player who acts before
//                               the board has settled)
//   playuntil <name> <region> <timeout> [option...]
//                               play until the region matches the golden, or
//                               another region its own with the option
//                               or=<name>:<x>,<y>,<w>,<h> (as many as needed)
//   dismiss <name> <region> <timeout> <x> <y> [after=<s>]
//                               should the region match the golden within
//                               the timeout, wait <s> seconds and click at
//                               x y, as a player closes a dialog that may
//                               come up; if it does not, go on
//   playchanged <tag> <timeout> [option...]
//                               play until the tagged region shows otherwise
//   board <x> <y>               where the board's top-left corner stands, in
//                               design units (1200 a screen high), for a
//                               board drawn away from the usual 523 75
//   badswap <count> <timeout>   swap pairs that line up nothing, as a player
//                               who misses; the gems go back
//   shot <name>                 keep a picture of the window in --out
//   try <times> ... [again ...] end
//                               the steps up to "again" play again from the
//                               first when one fails, as a player tries a
//                               lost quest again: <times> tries in all; the
//                               steps after "again" run before each new try
//
// The save folder is the data folder the game was given ($XDG_DATA_HOME);
// globs in file steps are relative to it.

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Region {
    int mX = 0, mY = 0, mW = 0, mH = 0;
};

// A picture in 0xRRGGBB pixels.
struct Picture {
    int mWidth = 0, mHeight = 0;
    std::vector<std::uint32_t> mPixels;

    std::uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
};

int Channel(std::uint32_t pixel, int c) { return static_cast<int>(pixel >> (16 - 8 * c) & 0xFF); }

constexpr int kBlock = 8;
// Fewer changed pixels than this in a second is a screen that stood still:
// a cursor's blink or a rounding flicker, not a game that moves.
constexpr int kMovedPixels = 24;
// Seconds a moving game's picture may stand still before the screen counts
// as frozen.
constexpr double kStillLimit = 2.5;

// Averages over blocks: a golden stays small, and the stray pixels of
// animation and rasterising drown in their block.
Picture Shrink(const Picture& picture) {
    Picture out;
    out.mWidth = picture.mWidth / kBlock;
    out.mHeight = picture.mHeight / kBlock;
    for (int by = 0; by < out.mHeight; ++by)
        for (int bx = 0; bx < out.mWidth; ++bx) {
            int sum[3] = {0, 0, 0};
            for (int y = 0; y < kBlock; ++y)
                for (int x = 0; x < kBlock; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += Channel(picture.At(bx * kBlock + x, by * kBlock + y), c);
            const int area = kBlock * kBlock;
            out.mPixels.push_back(static_cast<std::uint32_t>(sum[0] / area) << 16 |
                                  static_cast<std::uint32_t>(sum[1] / area) << 8 |
                                  static_cast<std::uint32_t>(sum[2] / area));
        }
    return out;
}

struct Difference {
    double mMean = 0;     // mean channel error
    double mStray = 0;    // share of pixels off by more than 48 in a channel
    double mWorstPatch = 0; // mean channel error of the worst 2x2 blocks

    // A picture shows its golden when it is close on the whole, hardly a
    // block is far off, and no patch the size of a word is wrong: a stray
    // block is a sparkle passing, a wrong patch a label moved or missing.
    // A region the script lets stray further (a larger mean) lets its
    // patches stray in proportion.
    bool Matches(double mean = 6) const {
        return mMean < mean && mStray < 0.05 && mWorstPatch < std::max(kPatchLimit, mean * 12);
    }

    static constexpr double kPatchLimit = 80;
};

Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    if (a.mWidth != b.mWidth || a.mHeight != b.mHeight || a.mPixels.empty())
        return {255, 1};
    double total = 0;
    int stray = 0;
    for (size_t i = 0; i < a.mPixels.size(); ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int diff = std::abs(Channel(a.mPixels[i], c) - Channel(b.mPixels[i], c));
            worst = std::max(worst, diff);
            total += diff;
        }
        stray += worst > 48 ? 1 : 0;
    }
    for (int y = 0; y + 1 < a.mHeight; ++y)
        for (int x = 0; x + 1 < a.mWidth; ++x) {
            int patch = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    for (int c = 0; c < 3; ++c)
                        patch += std::abs(Channel(a.At(x + dx, y + dy), c) - Channel(b.At(x + dx, y + dy), c));
            d.mWorstPatch = std::max(d.mWorstPatch, patch / 12.0);
        }
    d.mMean = total / (3.0 * static_cast<double>(a.mPixels.size()));
    d.mStray = static_cast<double>(stray) / static_cast<double>(a.mPixels.size());
    return d;
}

bool WritePng(const Picture& picture, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.mWidth);
    image.height = static_cast<png_uint_32>(picture.mHeight);
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.mPixels.size() * 3);
    for (std::uint32_t pixel : picture.mPixels)
        for (int c = 0; c < 3; ++c)
            rgb.push_back(static_cast<unsigned char>(Channel(pixel, c)));
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::optional<Picture> ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return std::nullopt;
    Picture picture;
    picture.mWidth = static_cast<int>(image.width);
    picture.mHeight = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        picture.mPixels.push_back(static_cast<std::uint32_t>(rgb[i]) << 16 | static_cast<std::uint32_t>(rgb[i + 1]) << 8 |
                                  rgb[i + 2]);
    return picture;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The children running now, so that a player stopped from outside (a test
// timing out) takes its display and its game along.
volatile pid_t gChildren[4] = {};

void StopChildrenAndExit(int) {
    for (pid_t pid : gChildren)
        if (pid > 0)
            kill(pid, SIGTERM);
    _exit(1);
}

// A child process, ended by its id when its owner goes.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    void Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1) {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : env)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        mStatus.reset();
        mPid = fork();
        if (mPid < 0)
            throw ScriptError("cannot fork");
        if (mPid > 0) {
            for (auto& slot : gChildren)
                if (slot == 0) {
                    slot = mPid;
                    break;
                }
        }
        if (mPid == 0) {
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd)
                    close(fd);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
    }

    // The exit status once ended, nothing while it runs.
    std::optional<int> Poll() {
        if (mPid <= 0)
            return mStatus;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            for (auto& slot : gChildren)
                if (slot == mPid)
                    slot = 0;
            mPid = 0;
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return mStatus;
    }

    std::optional<int> Wait(double timeout) {
        const auto start = Clock::now();
        while (Since(start) < timeout) {
            if (auto status = Poll())
                return status;
            Sleep(0.05);
        }
        return std::nullopt;
    }

    void Stop() {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        if (!Wait(5)) {
            kill(mPid, SIGKILL);
            Wait(5);
        }
    }

    pid_t Pid() const { return mPid; }
    bool Running() {
        Poll();
        return mPid > 0;
    }

private:
    pid_t mPid = 0;
    std::optional<int> mStatus;
};

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// How the player picks its swaps.
struct PlayStyle {
    bool mTopFirst = false;
    bool mBombsFirst = false;
    bool mFoursFirst = false;
    bool mKeepFlames = false;
    bool mFewest = false;
    bool mMost = false;
    bool mButterfliesFirst = false;
    bool mAvoidButterflies = false;
    bool mFullBoard = false;
    bool mRush = false;
    std::vector<int> mPrefer;
    // The colours that fill the pans hung left and right of the board, or
    // -1 for a board without pans.
    int mLeftPan = -1, mRightPan = -1;
};

PlayStyle PlayOptions(const std::vector<std::string>& words, size_t first) {
    PlayStyle style;
    for (size_t i = first; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "from=top") {
            style.mTopFirst = true;
        } else if (word.rfind("prefer=", 0) == 0) {
            std::istringstream colours(word.substr(7));
            std::string colour;
            while (std::getline(colours, colour, ',')) {
                if (colour == "bombs")
                    style.mBombsFirst = true;
                else if (colour == "fours")
                    style.mFoursFirst = true;
                else if (colour == "butterflies")
                    style.mButterfliesFirst = true;
                else
                    style.mPrefer.push_back(std::stoi(colour));
            }
        } else if (word == "keep=flames") {
            style.mKeepFlames = true;
        } else if (word == "clear=few") {
            style.mFewest = true;
        } else if (word == "clear=most") {
            style.mMost = true;
        } else if (word == "avoid=butterflies") {
            style.mAvoidButterflies = true;
        } else if (word == "full") {
            style.mFullBoard = true;
        } else if (word == "rush") {
            style.mRush = true;
        } else if (word.rfind("weigh=", 0) == 0) {
            if (std::sscanf(word.c_str() + 6, "%d,%d", &style.mLeftPan, &style.mRightPan) != 2)
                throw ScriptError("'" + word + "' is not weigh=<left colour>,<right colour>");
        } else {
            throw ScriptError("unknown play option '" + word + "'");
        }
    }
    return style;
}

// The game's own time, read from the count of updates the game publishes in
// a shared file. The player makes the file and the game writes into it; the
// count starts again with each start of the game, and the clock carries on
// from where the last run left it.
class GameClock {
public:
    // The game updates a hundred times a second of its time.
    static constexpr double kUpdatesPerSecond = 100;
    // However slow the game, a second of game time passes in at most this
    // many seconds of the wall clock, so that a game stopped dead (or not
    // yet updating) cannot hold a wait for ever.
    static constexpr double kSlowest = 10;

    struct Moment {
        double mGame = 0;
        Clock::time_point mWall;
    };

    GameClock() = default;
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;
    ~GameClock() {
        if (mCount != nullptr)
            munmap(mCount, sizeof(std::uint64_t));
    }

    void Open(const std::string& path) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw ScriptError("cannot make " + path);
        void* word = MAP_FAILED;
        if (ftruncate(fd, sizeof(std::uint64_t)) == 0)
            word = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (word == MAP_FAILED)
            throw ScriptError("cannot map " + path);
        mCount = static_cast<std::uint64_t*>(word);
        mPath = path;
    }

    const std::string& Path() const { return mPath; }

    // Called before each start of the game: its count begins at zero.
    void Restart() {
        mBase = Seconds();
        if (mCount != nullptr)
            std::atomic_ref<std::uint64_t>(*mCount).store(0, std::memory_order_relaxed);
    }

    Moment Now() const { return {Seconds(), Clock::now()}; }

    double Since(const Moment& start) const {
        const double wall = std::chrono::duration<double>(Clock::now() - start.mWall).count();
        return std::max(Seconds() - start.mGame, wall / kSlowest);
    }

    // Lets the game run that long, in its time.
    void Wait(double seconds) const {
        const Moment start = Now();
        while (Since(start) < seconds)
            ::Sleep(0.01);
    }

private:
    double Seconds() const {
        const std::uint64_t count =
            mCount != nullptr ? std::atomic_ref<std::uint64_t>(*mCount).load(std::memory_order_relaxed) : 0;
        return mBase + static_cast<double>(count) / kUpdatesPerSecond;
    }

    std::uint64_t* mCount = nullptr;
    std::string mPath;
    double mBase = 0;
};

class Player {
public:
    Player(std::string game, std::string goldens, std::string out, std::string playSave)
        : mGame(std::move(game)), mGoldens(std::move(goldens)), mOut(std::move(out)), mPlaySave(std::move(playSave)),
          mUpdating(std::getenv("GLIV_UPDATE_GOLDEN") != nullptr) {}

    ~Player() {
        mGameProcess.Stop();
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
        mServer.Stop();
        if (!mHome.empty() && !std::getenv("GLIV_PLAY_KEEP")) {
            std::error_code ignored;
            fs::remove_all(mHome, ignored);
        }
    }

    void Run(const std::string& scriptPath) {
        std::ifstream in(scriptPath);
        if (!in)
            throw ScriptError("cannot read " + scriptPath);
        mScriptName = fs::path(scriptPath).stem().string();
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (const size_t hash = line.find('#'); hash != std::string::npos)
                line.erase(hash);
            lines.push_back(line);
        }
        // The open try block: the line it starts at, the tries it has left,
        // and whether its steps for another try are running.
        bool inBlock = false, readying = false;
        size_t blockStart = 0;
        int triesLeft = 0;
        for (size_t at = 0; at < lines.size(); ++at) {
            const std::string& line = lines[at];
            const int number = static_cast<int>(at) + 1;
            const auto words = Split(line);
            if (words.empty())
                continue;
            const std::string where = scriptPath + ":" + std::to_string(number) + ": ";
            if (words[0] == "try") {
                if (words.size() < 2 || inBlock)
                    throw ScriptError(where + "'try' needs a count of tries and no open try block");
                inBlock = true;
                blockStart = at;
                triesLeft = std::stoi(words[1]) - 1;
                continue;
            }
            if (words[0] == "again" || words[0] == "end") {
                if (readying && words[0] == "end") {
                    readying = false;
                    at = blockStart;
                    continue;
                }
                if (readying)
                    continue;
                // A try that got this far succeeded: on past the block.
                while (at < lines.size() && (Split(lines[at]).empty() || Split(lines[at])[0] != "end"))
                    ++at;
                inBlock = false;
                continue;
            }
            const auto start = Clock::now();
            const GameClock::Moment gameStart = mClock.Now();
            try {
                Step(words, line);
            } catch (const ScriptError& error) {
                SaveFailure(number);
                if (!inBlock || readying || triesLeft <= 0)
                    throw ScriptError(where + error.what());
                --triesLeft;
                std::printf("%6.2fs %6.2fg  %s:%d  %s: %s; trying again\n", Since(start), mClock.Since(gameStart),
                            mScriptName.c_str(), number, line.c_str(), error.what());
                std::fflush(stdout);
                // The steps after "again", if any, then the first of the try.
                size_t next = at + 1;
                while (next < lines.size() && (Split(lines[next]).empty() ||
                                               (Split(lines[next])[0] != "again" && Split(lines[next])[0] != "end")))
                    ++next;
                if (next < lines.size() && Split(lines[next])[0] == "again") {
                    readying = true;
                    at = next;
                } else {
                    at = blockStart;
                }
                continue;
            }
            std::printf("%6.2fs %6.2fg  %s:%d  %s\n", Since(start), mClock.Since(gameStart), mScriptName.c_str(),
                        number, line.c_str());
            std::fflush(stdout);
        }
        if (mGameProcess.Running())
            Quit(60);
    }

private:
    void Step(const std::vector<std::string>& w, const std::string& line) {
        const std::string& op = w[0];
        auto need = [&](size_t count) {
            if (w.size() < count)
                throw ScriptError("'" + op + "' needs " + std::to_string(count - 1) + " arguments");
        };
        auto num = [&](size_t i) { return std::stod(w.at(i)); };
        auto integer = [&](size_t i) { return std::stoi(w.at(i)); };
        auto region = [&](size_t i) { return Region{integer(i), integer(i + 1), integer(i + 2), integer(i + 3)}; };
        if (op == "start") {
            Start(std::vector<std::string>(w.begin() + 1, w.end()));
        } else if (op == "prepare") {
            need(2);
            Prepare(std::vector<std::string>(w.begin() + 1, w.end()));
        } else if (op == "quit") {
            Quit(w.size() > 1 ? num(1) : 60);
        } else if (op == "restarted") {
            Restarted(w.size() > 1 ? num(1) : 120);
        } else if (op == "click") {
            need(3);
            Click(integer(1), integer(2));
        } else if (op == "move") {
            need(3);
            MovePointer(integer(1), integer(2));
        } else if (op == "key") {
            need(2);
            Key(w[1]);
        } else if (op == "type") {
            const size_t at = line.find("type") + 5;
            Type(at < line.size() ? line.substr(at) : std::string());
        } else if (op == "sleep") {
            need(2);
            mClock.Wait(num(1));
        } else if (op == "await") {
            need(7);
            double mean = 6, after = 0;
            for (size_t i = 7; i < w.size(); ++i) {
                if (w[i].rfind("mean=", 0) == 0)
                    mean = std::stod(w[i].substr(5));
                else if (w[i].rfind("after=", 0) == 0)
                    after = std::stod(w[i].substr(6));
            }
            Await(w[1], region(2), num(6), mean, after);
        } else if (op == "lit") {
            need(5);
            Lit(region(1), w.size() > 5 ? num(5) : 0.5);
        } else if (op == "alive") {
            Region where = WholeWindow();
            double within = 5;
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i].rfind("within=", 0) == 0) {
                    within = std::stod(w[i].substr(7));
                } else {
                    need(i + 4);
                    where = region(i);
                    i += 3;
                }
            }
            Alive(where, within);
        } else if (op == "answer") {
            need(3);
            size_t options = 3;
            std::function<void()> act;
            if (w[1] == "click") {
                need(4);
                act = [&] { Click(integer(2), integer(3)); };
                options = 4;
            } else if (w[1] == "key") {
                act = [&] { Key(w[2]); };
            } else {
                throw ScriptError("'answer' takes a click or a key");
            }
            Region where = WholeWindow();
            double by = 10, within = 10;
            for (size_t i = options; i < w.size(); ++i) {
                if (w[i].rfind("by=", 0) == 0)
                    by = std::stod(w[i].substr(3));
                else if (w[i].rfind("within=", 0) == 0)
                    within = std::stod(w[i].substr(7));
                else if (w[i].rfind("region=", 0) != 0 ||
                         std::sscanf(w[i].c_str() + 7, "%d,%d,%d,%d", &where.mX, &where.mY, &where.mW, &where.mH) != 4)
                    throw ScriptError("unknown answer option '" + w[i] + "'");
            }
            Answer(act, where, by, within);
        } else if (op == "mark") {
            need(6);
            mMarks[w[1]] = {region(2), Shrink(Grab(region(2)))};
        } else if (op == "changed") {
            need(3);
            double by = 3;
            for (size_t i = 3; i < w.size(); ++i)
                if (w[i].rfind("by=", 0) == 0)
                    by = std::stod(w[i].substr(3));
            Changed(w[1], num(2), by);
        } else if (op == "moving") {
            need(6);
            Moving(region(1), num(5));
        } else if (op == "same") {
            need(2);
            Same(w[1], w.size() > 2 ? num(2) : 0);
        } else if (op == "settled") {
            need(2);
            Settled(num(1), w.size() > 5 ? std::optional<Region>(region(2)) : std::nullopt);
        } else if (op == "gems") {
            need(2);
            mGems[w[1]] = ReadBoard();
        } else if (op == "samegems") {
            need(2);
            SameGems(w[1], w.size() > 2 ? num(2) : 0);
        } else if (op == "snapshot") {
            need(2);
            mSnapshots[w[1]] = ReadFile(FindFile(w[1]));
        } else if (op == "filechanged") {
            need(3);
            FileChanged(w[1], num(2));
        } else if (op == "exists") {
            need(2);
            const auto start = mClock.Now();
            while (!FileExists(w[1]) && mClock.Since(start) < (w.size() > 2 ? num(2) : 0))
                Sleep(0.2);
            FindFile(w[1]);
        } else if (op == "play") {
            need(3);
            PlayMoves(integer(1), num(2), nullptr, PlayOptions(w, 3));
        } else if (op == "board") {
            need(3);
            mBoardX = num(1);
            mBoardY = num(2);
        } else if (op == "badswap") {
            need(3);
            BadSwaps(integer(1), num(2));
        } else if (op == "playuntil") {
            need(7);
            std::vector<std::pair<Picture, Region>> ends{{Golden(w[1]), region(2)}};
            std::vector<std::string> options(w.begin(), w.begin() + 7);
            for (size_t i = 7; i < w.size(); ++i) {
                if (w[i].rfind("or=", 0) != 0) {
                    options.push_back(w[i]);
                    continue;
                }
                // or=<name>:<x>,<y>,<w>,<h>
                const size_t colon = w[i].find(':');
                Region other{};
                if (colon == std::string::npos ||
                    std::sscanf(w[i].c_str() + colon + 1, "%d,%d,%d,%d", &other.mX, &other.mY, &other.mW,
                                &other.mH) != 4)
                    throw ScriptError("'" + w[i] + "' is not or=<name>:<x>,<y>,<w>,<h>");
                ends.emplace_back(Golden(w[i].substr(3, colon - 3)), other);
            }
            PlayMoves(1 << 30, num(6), [&] {
                return std::any_of(ends.begin(), ends.end(), [&](const auto& end) {
                    return Compare(end.first, Shrink(Grab(end.second))).Matches();
                });
            }, PlayOptions(options, 7));
        } else if (op == "dismiss") {
            need(9);
            double after = 0;
            for (size_t i = 9; i < w.size(); ++i)
                if (w[i].rfind("after=", 0) == 0)
                    after = std::stod(w[i].substr(6));
            const Picture golden = Golden(w[1]);
            const Region where = region(2);
            const auto start = mClock.Now();
            do {
                if (Compare(golden, Shrink(Grab(where))).Matches()) {
                    mClock.Wait(after);
                    Click(integer(7), integer(8));
                    break;
                }
                Sleep(0.2);
            } while (mClock.Since(start) < num(6));
        } else if (op == "playchanged") {
            need(3);
            const auto mark = mMarks.find(w[1]);
            if (mark == mMarks.end())
                throw ScriptError("no mark " + w[1]);
            PlayMoves(1 << 30, num(2), [&] {
                return Compare(mark->second.mShown, Shrink(Grab(mark->second.mRegion))).mMean >= 3;
            }, PlayOptions(w, 3));
        } else if (op == "shot") {
            need(2);
            if (!mOut.empty())
                WritePng(Grab(WholeWindow()), mOut + "/" + mScriptName + "-" + w[1] + ".png");
        } else {
            throw ScriptError("unknown step '" + op + "'");
        }
    }

    // The display and the save folder are made once; the game may start
    // several times on them, as a player restarts it.
    void Start(const std::vector<std::string>& flags) {
        if (mGameProcess.Running())
            throw ScriptError("the game is running already");
        if (mDisplay == nullptr)
            StartServer();
        std::vector<std::string> argv{mGame};
        argv.insert(argv.end(), flags.begin(), flags.end());
        std::vector<std::string> env = GameEnvironment();
        mClock.Restart();
        mGameProcess.Spawn(argv, env);
        FindWindow(120);
    }

    // The tool writes with the game's own code, so it must not race the game
    // for the files.
    void Prepare(const std::vector<std::string>& args) {
        if (mPlaySave.empty())
            throw ScriptError("prepare needs --playsave");
        if (mGameProcess.Running())
            throw ScriptError("prepare runs while the game is not running");
        std::vector<std::string> env = GameEnvironment();
        std::vector<std::string> argv{mPlaySave, args[0], mHome + "/data"};
        argv.insert(argv.end(), args.begin() + 1, args.end());
        Child tool;
        tool.Spawn(argv, env);
        const auto status = tool.Wait(120);
        if (!status)
            throw ScriptError("playsave " + args[0] + " did not finish");
        if (*status != 0)
            throw ScriptError("playsave " + args[0] + " failed with status " + std::to_string(*status));
    }

    // The save folder is made once, on first use, and kept for every start.
    std::vector<std::string> GameEnvironment() {
        if (mHome.empty()) {
            char folder[] = "/tmp/orvoplay-XXXXXX";
            if (mkdtemp(folder) == nullptr)
                throw ScriptError("cannot make a save folder");
            mHome = folder;
            for (const char* sub : {"data", "config", "runtime", "tmp"})
                fs::create_directories(mHome + "/" + sub);
            fs::permissions(mHome + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
            mClock.Open(mHome + "/ticks");
        }
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (name != "DISPLAY" && name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "TMPDIR" &&
                name != "SDL_AUDIODRIVER" && name != "LIBGL_ALWAYS_SOFTWARE" && name != "GLIV_TICK_FILE")
                env.push_back(text);
        }
        env.push_back("DISPLAY=:" + std::to_string(mDisplayNumber));
        env.push_back("HOME=" + mHome);
        env.push_back("XDG_DATA_HOME=" + mHome + "/data");
        env.push_back("XDG_CONFIG_HOME=" + mHome + "/config");
        env.push_back("XDG_RUNTIME_DIR=" + mHome + "/runtime");
        env.push_back("TMPDIR=" + mHome + "/tmp");
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        env.push_back("GLIV_TICK_FILE=" + mClock.Path());
        return env;
    }

    // A window may go between being listed and being asked about; such
    // errors are expected and must not end the player.
    static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

    void StartServer() {
        XSetErrorHandler(IgnoreXError);
        const int base = std::getenv("GLIV_PLAY_DISPLAY") ? std::atoi(std::getenv("GLIV_PLAY_DISPLAY")) : 81;
        for (int number = base; number < base + 60; ++number) {
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            std::vector<std::string> env;
            for (char** entry = environ; *entry != nullptr; ++entry)
                env.emplace_back(*entry);
            mServer.Spawn({"/usr/bin/Xvfb", ":" + std::to_string(number), "-screen", "0", "1280x1024x24", "-nolisten",
                           "tcp", "-noreset"},
                          env);
            // Another server may win the number between the look and the
            // start: the lock file names the server that holds it.
            const std::string name = ":" + std::to_string(number);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const auto start = Clock::now();
            while (Since(start) < 30 && mServer.Running()) {
                std::ifstream in(lock);
                long holder = 0;
                if (in >> holder && holder == mServer.Pid() && (mDisplay = XOpenDisplay(name.c_str())) != nullptr)
                    break;
                Sleep(0.05);
            }
            if (mDisplay != nullptr) {
                mDisplayNumber = number;
                int event = 0, error = 0, major = 0, minor = 0;
                if (!XTestQueryExtension(mDisplay, &event, &error, &major, &minor))
                    throw ScriptError("the X server has no XTest");
                return;
            }
            mServer.Stop();
        }
        throw ScriptError("no free display for Xvfb");
    }

    // The game's top-level window, found by the process id SDL puts on it.
    void FindWindow(double timeout) {
        const Atom pidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
        const auto start = Clock::now();
        mWindow = 0;
        while (Since(start) < timeout) {
            if (!mGameProcess.Running())
                throw ScriptError("the game ended with status " + std::to_string(*mGameProcess.Poll()) +
                                  " before its window opened");
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && mWindow == 0; ++i) {
                    Atom type = 0;
                    int format = 0;
                    unsigned long items = 0, left = 0;
                    unsigned char* data = nullptr;
                    if (XGetWindowProperty(mDisplay, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                           &items, &left, &data) == Success &&
                        data != nullptr && items == 1 &&
                        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == mGameProcess.Pid()) {
                        XWindowAttributes attributes{};
                        XGetWindowAttributes(mDisplay, children[i], &attributes);
                        if (attributes.map_state == IsViewable)
                            mWindow = children[i];
                    }
                    if (data != nullptr)
                        XFree(data);
                }
                if (children != nullptr)
                    XFree(children);
            }
            if (mWindow != 0) {
                mStartedAt = start;
                std::printf("window after %.2fs\n", Since(start));
                return;
            }
            Sleep(0.05);
        }
        throw ScriptError("no game window");
    }

    Region WholeWindow() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, mWindow, &attributes);
        return {0, 0, attributes.width, attributes.height};
    }

    // What the window shows in the region, read from the X server.
    Picture Grab(const Region& region) {
        CheckRunning();
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), region.mX, region.mY, &rootX, &rootY,
                              &child);
        XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), rootX, rootY,
                                  static_cast<unsigned>(region.mW), static_cast<unsigned>(region.mH), AllPlanes,
                                  ZPixmap);
        if (image == nullptr)
            throw ScriptError("cannot read the screen");
        Picture picture;
        picture.mWidth = region.mW;
        picture.mHeight = region.mH;
        picture.mPixels.reserve(static_cast<size_t>(region.mW) * region.mH);
        const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                            image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
        for (int y = 0; y < region.mH; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<size_t>(y) *
                                                                                     image->bytes_per_line);
            for (int x = 0; x < region.mW; ++x)
                picture.mPixels.push_back(
                    (direct ? row[x] : static_cast<std::uint32_t>(XGetPixel(image, x, y))) & 0xFFFFFFu);
        }
        XDestroyImage(image);
        return picture;
    }

    void CheckRunning() {
        if (!mGameProcess.Running())
            throw ScriptError("the game ended with status " + std::to_string(*mGameProcess.Poll()));
    }

    void MovePointer(int x, int y) {
        CheckRunning();
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
        XSync(mDisplay, False);
        Sleep(0.05);
    }

    // A press and a release with a player's pause between them, so that the
    // game's pump sees them in separate steps.
    void Click(int x, int y) {
        MovePointer(x, y);
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        XSync(mDisplay, False);
        Sleep(0.08);
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        XSync(mDisplay, False);
        Sleep(0.1);
    }

    void PressKey(::KeySym sym) {
        CheckRunning();
        const KeyCode code = XKeysymToKeycode(mDisplay, sym);
        if (code == 0)
            throw ScriptError("no key for that symbol");
        ::KeySym lower = 0, upper = 0;
        XConvertCase(sym, &lower, &upper);
        // Capitals are typed with shift held, as on a keyboard.
        const bool shift = sym != lower;
        const KeyCode shiftCode = XKeysymToKeycode(mDisplay, XK_Shift_L);
        if (shift)
            XTestFakeKeyEvent(mDisplay, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XSync(mDisplay, False);
        Sleep(0.04);
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(mDisplay, shiftCode, False, CurrentTime);
        XSync(mDisplay, False);
        Sleep(0.04);
    }

    // A chord names the keys held first: "Alt_L+Return".
    void Key(const std::string& name) {
        std::vector<::KeySym> held;
        size_t from = 0;
        for (size_t plus; (plus = name.find('+', from)) != std::string::npos && plus > from; from = plus + 1)
            held.push_back(XStringToKeysym(name.substr(from, plus - from).c_str()));
        const ::KeySym sym = XStringToKeysym(name.substr(from).c_str());
        if (sym == NoSymbol || std::find(held.begin(), held.end(), NoSymbol) != held.end())
            throw ScriptError("unknown key " + name);
        std::vector<KeyCode> codes;
        for (::KeySym modifier : held) {
            codes.push_back(XKeysymToKeycode(mDisplay, modifier));
            XTestFakeKeyEvent(mDisplay, codes.back(), True, CurrentTime);
        }
        PressKey(sym);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            XTestFakeKeyEvent(mDisplay, *code, False, CurrentTime);
        XSync(mDisplay, False);
    }

    void Type(const std::string& text) {
        for (char ch : text) {
            const char name[2] = {ch, 0};
            ::KeySym sym = ch == ' ' ? XK_space : XStringToKeysym(name);
            if (sym == NoSymbol)
                throw ScriptError(std::string("cannot type '") + ch + "'");
            PressKey(sym);
        }
    }

    Picture Golden(const std::string& name) {
        auto golden = ReadPng(mGoldens + "/" + name + ".png");
        if (!golden)
            throw ScriptError("no golden picture " + name);
        return std::move(*golden);
    }

    void Await(const std::string& name, const Region& region, double timeout, double mean, double after) {
        const std::string path = mGoldens + "/" + name + ".png";
        const auto start = mClock.Now();
        // The screen gets that long to settle whether the golden is being
        // written or compared: a dialog counting up may already match it.
        mClock.Wait(after);
        if (mUpdating && !fs::exists(path)) {
            Picture last = Shrink(Grab(region));
            while (mClock.Since(start) < timeout) {
                mClock.Wait(0.5);
                Picture now = Shrink(Grab(region));
                const bool still = Compare(last, now).mMean < mean / 2;
                last = std::move(now);
                if (still)
                    break;
            }
            if (!WritePng(last, path))
                throw ScriptError("cannot write " + path);
            std::printf("written %s\n", path.c_str());
            return;
        }
        const Picture golden = Golden(name);
        Difference best{255, 1};
        while (true) {
            const Picture now = Shrink(Grab(region));
            const Difference d = Compare(golden, now);
            if (d.mMean < best.mMean)
                best = d;
            if (d.Matches(mean)) {
                if (!mOut.empty())
                    WritePng(now, mOut + "/" + mScriptName + "-" + name + ".png");
                return;
            }
            if (mClock.Since(start) > timeout) {
                if (!mOut.empty())
                    WritePng(now, mOut + "/" + mScriptName + "-" + name + "-seen.png");
                char text[200];
                std::snprintf(text, sizeof text,
                              "%s never showed: closest mean error %.2f, %.1f%% of blocks astray, worst patch %.1f",
                              name.c_str(), best.mMean, best.mStray * 100, best.mWorstPatch);
                throw ScriptError(text);
            }
            Sleep(0.2);
        }
    }

    // A blank or flat screen is what a broken renderer shows; a drawn one has
    // light and more than a handful of colours.
    void Lit(const Region& region, double fraction) {
        if (const std::string flat = Flat(Grab(region), fraction); !flat.empty())
            throw ScriptError(flat);
    }

    // Why the picture is not drawn, or nothing when it is.
    static std::string Flat(const Picture& picture, double fraction) {
        size_t lit = 0;
        // The colours are sampled over the whole region: its first rows
        // alone may be a plain edge of what is drawn.
        const size_t step = std::max<size_t>(1, picture.mPixels.size() / 4096);
        std::vector<std::uint32_t> colours;
        for (size_t i = 0; i < picture.mPixels.size(); ++i) {
            const std::uint32_t pixel = picture.mPixels[i];
            lit += (Channel(pixel, 0) + Channel(pixel, 1) + Channel(pixel, 2)) > 48 ? 1 : 0;
            if (i % step == 0)
                colours.push_back(pixel & 0xF0F0F0u);
        }
        std::sort(colours.begin(), colours.end());
        const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
        if (static_cast<double>(lit) < fraction * static_cast<double>(picture.mPixels.size()) || distinct < 16)
            return "the region is blank or flat: " + std::to_string(lit) + " lit pixels of " +
                   std::to_string(picture.mPixels.size()) + ", " + std::to_string(distinct) + " colours";
        return std::string();
    }

    // A screen on its way somewhere may pass through dark: it counts as dead
    // only when it stays so.
    void Alive(const Region& region, double within) {
        const auto start = mClock.Now();
        std::string flat;
        while (!(flat = Flat(Grab(region), 0.2)).empty()) {
            if (mClock.Since(start) > within)
                throw ScriptError(flat);
            Sleep(0.2);
        }
    }

    // What a player expects of a button or a key: the screen answers it, and
    // is still a screen afterwards.
    void Answer(const std::function<void()>& act, const Region& region, double by, double within) {
        const Picture before = Shrink(Grab(region));
        act();
        const auto start = mClock.Now();
        double most = 0;
        while (true) {
            most = std::max(most, Compare(before, Shrink(Grab(region))).mMean);
            if (most >= by)
                break;
            if (mClock.Since(start) > within) {
                char text[120];
                std::snprintf(text, sizeof text, "not answered: the region changed by a mean error of %.2f at most",
                              most);
                throw ScriptError(text);
            }
            Sleep(0.2);
        }
        // The change seen may be the first frames of a dialog zooming open,
        // which ignores the mouse for 0.3 s of the game's time: a click on
        // one of its buttons straight away would be lost, and the next
        // answer taken by the rest of the zoom.
        mClock.Wait(0.5);
        Alive(WholeWindow(), 5);
    }

    void Changed(const std::string& tag, double timeout, double by) {
        const auto mark = mMarks.find(tag);
        if (mark == mMarks.end())
            throw ScriptError("no mark " + tag);
        const auto start = mClock.Now();
        while (Compare(mark->second.mShown, Shrink(Grab(mark->second.mRegion))).mMean < by) {
            if (mClock.Since(start) > timeout)
                throw ScriptError(tag + " did not change");
            Sleep(0.2);
        }
    }

    // The picture against the last one that differed, unshrunk: a clock's
    // digit is a few pixels, and a frozen screen repeats every one of them.
    // The seconds are the game's, so a loaded machine, slow to draw, does not
    // make a still screen of a moving one; a screen still for longer than
    // kStillLimit has stopped drawing.
    void Moving(const Region& region, double seconds) {
        Picture last = Grab(region);
        const auto start = mClock.Now();
        auto lastChange = start;
        while (mClock.Since(start) < seconds) {
            Sleep(0.2);
            Picture now = Grab(region);
            int moved = 0;
            for (size_t i = 0; i < now.mPixels.size(); ++i)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(Channel(now.mPixels[i], c) - Channel(last.mPixels[i], c)) > 24) {
                        ++moved;
                        break;
                    }
            if (moved >= kMovedPixels) {
                last = std::move(now);
                lastChange = mClock.Now();
            } else if (mClock.Since(lastChange) > kStillLimit) {
                if (!mOut.empty())
                    WritePng(now, mOut + "/" + mScriptName + "-still.png");
                char text[120];
                std::snprintf(text, sizeof text, "the picture stood still for %.1f s, %.1f s in",
                              mClock.Since(lastChange), mClock.Since(start));
                throw ScriptError(text);
            }
        }
    }

    void Same(const std::string& tag, double timeout) {
        const auto mark = mMarks.find(tag);
        if (mark == mMarks.end())
            throw ScriptError("no mark " + tag);
        const auto start = mClock.Now();
        for (;;) {
            const Difference d = Compare(mark->second.mShown, Shrink(Grab(mark->second.mRegion)));
            if (d.mMean < 3)
                return;
            if (mClock.Since(start) >= timeout)
                throw ScriptError(tag + " changed: mean error " + std::to_string(d.mMean));
            Sleep(0.2);
        }
    }

    // Game seconds the board and the region hold still before they count as
    // settled: longer than a cascade's pause between two falls, or the
    // moment between the last gem landing and a level's end showing.
    static constexpr double kSettledFor = 2;

    // Each picture is held against the first of its still run, not the last
    // one taken, so that a slow fade or a roll-up too slow to show between
    // two looks still counts as a change.
    void Settled(double timeout, const std::optional<Region>& region) {
        const BoardGeometry g = Geometry();
        const Region board{static_cast<int>(g.mX), static_cast<int>(g.mY), static_cast<int>(8 * g.mCell),
                           static_cast<int>(8 * g.mCell)};
        auto look = [&] {
            std::vector<Picture> pictures{Shrink(Grab(board))};
            if (region)
                pictures.push_back(Shrink(Grab(*region)));
            return pictures;
        };
        const auto start = mClock.Now();
        std::vector<Picture> anchor = look();
        auto stillSince = mClock.Now();
        bool full = !HasGaps(ReadBoard());
        while (!full || mClock.Since(stillSince) < kSettledFor) {
            if (mClock.Since(start) > timeout)
                throw ScriptError("the board did not settle");
            mClock.Wait(0.25);
            std::vector<Picture> now = look();
            const bool fullNow = !HasGaps(ReadBoard());
            bool still = fullNow && full;
            for (size_t i = 0; i < now.size() && still; ++i)
                still = Compare(anchor[i], now[i]).mMean < 1.5;
            if (!still) {
                anchor = std::move(now);
                stillSince = mClock.Now();
                full = fullNow;
            }
        }
    }

    void SameGems(const std::string& tag, double timeout) {
        const auto gems = mGems.find(tag);
        if (gems == mGems.end())
            throw ScriptError("no gems " + tag);
        const auto start = mClock.Now();
        while (ReadBoard() != gems->second) {
            if (mClock.Since(start) >= timeout)
                throw ScriptError("the gems on the board are not those of " + tag);
            Sleep(0.2);
        }
    }

    std::string FindFile(const std::string& pattern) {
        const std::string full = mHome + "/data/" + pattern;
        glob_t found{};
        std::string path;
        if (glob(full.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0)
            path = found.gl_pathv[0];
        globfree(&found);
        if (path.empty())
            throw ScriptError("no file " + pattern + " in the save folder");
        return path;
    }

    bool FileExists(const std::string& pattern) {
        try {
            FindFile(pattern);
            return true;
        } catch (const ScriptError&) {
            return false;
        }
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void FileChanged(const std::string& pattern, double timeout) {
        const auto before = mSnapshots.find(pattern);
        if (before == mSnapshots.end())
            throw ScriptError("no snapshot of " + pattern);
        const auto start = mClock.Now();
        while (true) {
            try {
                if (ReadFile(FindFile(pattern)) != before->second)
                    return;
            } catch (const ScriptError&) {
            }
            if (mClock.Since(start) > timeout)
                throw ScriptError(pattern + " did not change");
            Sleep(0.2);
        }
    }

    // A restart inside the program closes its window and opens another;
    // what follows is read from the new one, in the new start's time.
    void Restarted(double timeout) {
        const Window old = mWindow;
        const auto start = Clock::now();
        while (true) {
            CheckRunning();
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(mDisplay, old, &attributes) == 0 || attributes.map_state != IsViewable)
                break;
            if (Since(start) > timeout)
                throw ScriptError("the game's window stayed open: no restart");
            Sleep(0.05);
        }
        // The new start counts its updates from zero again.
        mClock.Restart();
        FindWindow(std::max(1.0, timeout - Since(start)));
    }

    // Closing the window is the player's way out: the game must end by
    // itself, cleanly, and soon.
    void Quit(double timeout) {
        CheckRunning();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = mWindow;
        event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, mWindow, False, NoEventMask, &event);
        XSync(mDisplay, False);
        const auto status = mGameProcess.Wait(timeout);
        if (!status)
            throw ScriptError("the game did not end after its window was closed");
        if (*status != 0)
            throw ScriptError("the game ended with status " + std::to_string(*status));
    }

    void SaveFailure(int line) {
        if (mOut.empty() || mWindow == 0 || !mGameProcess.Running())
            return;
        try {
            WritePng(Grab(WholeWindow()), mOut + "/" + mScriptName + "-failed-line" + std::to_string(line) + ".png");
        } catch (const ScriptError&) {
        }
    }

    // The board: 8x8 cells of 128 design units from its corner, (523, 75)
    // unless the script moves it, the design screen 1200 lines high.
    struct BoardGeometry {
        double mX, mY, mCell;
    };

    BoardGeometry Geometry() {
        const Region window = WholeWindow();
        const double scale = window.mH / 1200.0;
        return {mBoardX * scale + (window.mW - window.mH * 4 / 3) / 2.0, mBoardY * scale, 128 * scale};
    }

    // The seven gem colours, told apart by hue; a grey centre is the white gem.
    static int Classify(int r, int g, int b) {
        const int maxC = std::max({r, g, b}), minC = std::min({r, g, b});
        if (maxC < 40)
            return -1;
        const double saturation = maxC == 0 ? 0 : (maxC - minC) / static_cast<double>(maxC);
        if (saturation < 0.22)
            return 1;
        double hue = 0;
        const double delta = maxC - minC;
        if (maxC == r)
            hue = std::fmod((g - b) / delta, 6.0);
        else if (maxC == g)
            hue = (b - r) / delta + 2;
        else
            hue = (r - g) / delta + 4;
        hue *= 60;
        if (hue < 0)
            hue += 360;
        if (hue < 15 || hue >= 330)
            return 0;  // red
        if (hue < 40)
            return 5;  // orange
        if (hue < 70)
            return 3;  // yellow
        if (hue < 170)
            return 2;  // green
        if (hue < 255)
            return 6;  // blue
        return 4;      // purple
    }

    using Grid = std::array<std::array<int, 8>, 8>;

    // What a cell holds besides its colour, as a player tells it apart.
    enum CellKind { kPlainGem, kBombGem, kFlameGem, kButterfly, kHypercube };
    // A hypercube takes the place of a colour no gem has: it lines up with
    // nothing, and swapped with any gem it clears that gem's colour.
    static constexpr int kHypercubeColour = 7;

    struct Cells {
        Grid mColours{};
        Grid mKinds{};
    };

    Grid ReadBoard() { return ReadCells().mColours; }

    // A bomb is a coloured gem under a large white number: white takes a
    // good share of its middle, beside its own colour, where a plain gem
    // shows only a glint. A flame gem's light fills its cell out to the
    // corners, where other cells show the dark board; so does the steam of
    // a bomb near zero, which is told by its number first.
    // A gem's centre is mostly this bright in its strongest channel; the
    // board's squares behind the gems stay well under it.
    static constexpr int kGemLight = 80;

    Cells ReadCells() {
        const BoardGeometry g = Geometry();
        return CellsOf(Grab(Region{static_cast<int>(g.mX), static_cast<int>(g.mY), static_cast<int>(8 * g.mCell),
                                   static_cast<int>(8 * g.mCell)}));
    }

    // The gems in a picture of the whole board.
    Cells CellsOf(const Picture& picture) {
        const BoardGeometry g = Geometry();
        Cells cells;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                const int cx = static_cast<int>((col + 0.5) * g.mCell);
                const int cy = static_cast<int>((row + 0.5) * g.mCell);
                const int half = static_cast<int>(g.mCell * 0.18);
                std::map<int, int> votes;
                int samples = 0, lit = 0;
                for (int y = cy - half; y <= cy + half; y += 2)
                    for (int x = cx - half; x <= cx + half; x += 2) {
                        const std::uint32_t p = picture.At(x, y);
                        ++votes[Classify(Channel(p, 0), Channel(p, 1), Channel(p, 2))];
                        ++samples;
                        lit += std::max({Channel(p, 0), Channel(p, 1), Channel(p, 2)}) >= kGemLight ? 1 : 0;
                    }
                // An empty cell (a board that fills from above) shows the
                // board's dim squares and the sky through them, tinted but
                // never lit as a gem is: read as a colour, it offered swaps
                // that only moved a gem into the gap and back.
                if (lit * 4 < samples) {
                    cells.mColours[row][col] = -1;
                    cells.mKinds[row][col] = kPlainGem;
                    continue;
                }
                int best = -1, bestCount = 0, tinted = -1, tintedCount = 0;
                for (auto [colour, count] : votes) {
                    if (colour >= 0 && count > bestCount)
                        best = colour, bestCount = count;
                    if (colour >= 0 && colour != 1 && count > tintedCount)
                        tinted = colour, tintedCount = count;
                }
                // A hypercube holds small gems of every colour round its
                // sphere. A gem shows one colour and the white of its glint,
                // and a selected or falling one a few more at its edges,
                // never six.
                int colours = 0;
                for (auto [colour, count] : votes)
                    colours += colour >= 0 && colour != 1 && count * 20 >= samples ? 1 : 0;
                if (colours >= 6) {
                    cells.mColours[row][col] = kHypercubeColour;
                    cells.mKinds[row][col] = kHypercube;
                    continue;
                }
                const bool bomb = votes[1] * 5 >= samples && tintedCount * 10 >= samples * 3;
                cells.mColours[row][col] = bomb ? tinted : best;
                cells.mKinds[row][col] = bomb ? kBombGem : kPlainGem;
                if (!bomb &&
                    CornerLight(picture, static_cast<int>(col * g.mCell), static_cast<int>(row * g.mCell), g.mCell) >
                        90)
                    cells.mKinds[row][col] = kFlameGem;
                else if (!bomb && ButterflyHead(picture, static_cast<int>(col * g.mCell),
                                                static_cast<int>(row * g.mCell), g.mCell))
                    cells.mKinds[row][col] = kButterfly;
            }
        return cells;
    }

    // A butterfly stands where its gem was, wings in the gem's colour either
    // side of a dark body: its head, a little above the cell's middle, is
    // dark where every gem is lit.
    static bool ButterflyHead(const Picture& picture, int left, int top, double cell) {
        const int x0 = left + static_cast<int>(cell * 0.48), y0 = top + static_cast<int>(cell * 0.26);
        const int side = std::max(1, static_cast<int>(cell * 0.045));
        long total = 0;
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) {
                const std::uint32_t p = picture.At(x, y);
                total += Channel(p, 0) + Channel(p, 1) + Channel(p, 2);
            }
        return total < 3L * side * side * 90;
    }

    // The brightness of a cell's darkest corner, inside its edges: a flame
    // gem lights all four, the light of one beside it only the near two.
    static int CornerLight(const Picture& picture, int left, int top, double cell) {
        const int inset = static_cast<int>(cell * 0.04), side = std::max(1, static_cast<int>(cell * 0.12));
        const int far = static_cast<int>(cell) - inset - side;
        int darkest = 255;
        for (int cornerY : {inset, far})
            for (int cornerX : {inset, far}) {
                long total = 0;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        const std::uint32_t p = picture.At(left + cornerX + x, top + cornerY + y);
                        total += Channel(p, 0) + Channel(p, 1) + Channel(p, 2);
                    }
                darkest = std::min(darkest, static_cast<int>(total / (3L * side * side)));
            }
        return darkest;
    }

    static bool Lines(const Grid& grid, int row, int col) {
        const int colour = grid[row][col];
        if (colour < 0)
            return false;
        auto at = [&](int r, int c) { return r >= 0 && r < 8 && c >= 0 && c < 8 ? grid[r][c] : -2; };
        int across = 1, down = 1;
        for (int c = col - 1; at(row, c) == colour; --c)
            ++across;
        for (int c = col + 1; at(row, c) == colour; ++c)
            ++across;
        for (int r = row - 1; at(r, col) == colour; --r)
            ++down;
        for (int r = row + 1; at(r, col) == colour; ++r)
            ++down;
        return across >= 3 || down >= 3;
    }

    // The colour a swap lines up at a cell it moves, or -1.
    static int LinedColour(const Grid& swapped, int row, int col) {
        return Lines(swapped, row, col) ? swapped[row][col] : -1;
    }

    // What a swap lines up, foreseen from the cells: the runs of three or
    // more through the two cells it moves, whether one of them is exactly
    // four long and straight (it leaves a flame gem), whether they take in a
    // bomb or a flame gem, and how near they come to a bomb they miss: a
    // gem cleared under a bomb, in its column, lets it fall to new
    // neighbours, as does one in the next column under it.
    struct Foresight {
        bool mFour = false, mBomb = false, mFlame = false, mNearButterfly = false;
        // The highest row of a butterfly lined up, 8 for none.
        int mButterflyRow = 8;
        int mBombReach = 1 << 20;
        std::array<std::array<bool, 8>, 8> mCleared{};
    };

    static Foresight Foresee(const Grid& swapped, const Grid& kinds, const std::array<int, 4>& move) {
        Foresight sight;
        auto at = [&](int r, int c) { return r >= 0 && r < 8 && c >= 0 && c < 8 ? swapped[r][c] : -2; };
        // The kinds move with their gems.
        auto kindAt = [&](int r, int c) {
            return r == move[0] && c == move[1]   ? kinds[move[2]][move[3]]
                   : r == move[2] && c == move[3] ? kinds[move[0]][move[1]]
                                                  : kinds[r][c];
        };
        for (int cell = 0; cell < 2; ++cell) {
            const int row = move[cell * 2], col = move[cell * 2 + 1], colour = swapped[row][col];
            if (colour < 0)
                continue;
            int left = col, right = col, up = row, down = row;
            while (at(row, left - 1) == colour)
                --left;
            while (at(row, right + 1) == colour)
                ++right;
            while (at(up - 1, col) == colour)
                --up;
            while (at(down + 1, col) == colour)
                ++down;
            const int across = right - left + 1, upright = down - up + 1;
            sight.mFour = sight.mFour || (across == 4 && upright < 3) || (upright == 4 && across < 3);
            auto take = [&](int r, int c) {
                sight.mCleared[r][c] = true;
                const int kind = kindAt(r, c);
                sight.mBomb = sight.mBomb || kind == kBombGem;
                sight.mFlame = sight.mFlame || kind == kFlameGem;
                if (kind == kButterfly)
                    sight.mButterflyRow = std::min(sight.mButterflyRow, r);
                // A gem cleared under a butterfly, or beside it or just
                // above it, moves the gems it could line up with.
                for (int br = 0; br < 8; ++br)
                    for (int bc = std::max(0, c - 2); bc <= std::min(7, c + 2); ++bc)
                        sight.mNearButterfly =
                            sight.mNearButterfly || (kindAt(br, bc) == kButterfly && r >= br - 2);
                for (int br = 0; br < 8; ++br)
                    for (int bc = 0; bc < 8; ++bc)
                        if (kindAt(br, bc) == kBombGem)
                            sight.mBombReach =
                                std::min(sight.mBombReach, std::abs(bc - c) + std::max(0, br - r));
            };
            if (across >= 3)
                for (int c = left; c <= right; ++c)
                    take(row, c);
            if (upright >= 3)
                for (int r = up; r <= down; ++r)
                    take(r, col);
        }
        return sight;
    }

    // The board once a swap's lines are cleared and the gems above have
    // fallen into their places, with what comes in from above unknown (-1);
    // the kinds fall with their gems.
    static Cells Settle(const Grid& swapped, const Grid& kinds, const std::array<int, 4>& move,
                        const Foresight& sight) {
        Grid swappedKinds = kinds;
        std::swap(swappedKinds[move[0]][move[1]], swappedKinds[move[2]][move[3]]);
        Cells settled;
        for (int col = 0; col < 8; ++col) {
            int to = 7;
            for (int row = 7; row >= 0; --row)
                if (!sight.mCleared[row][col]) {
                    settled.mColours[to][col] = swapped[row][col];
                    settled.mKinds[to][col] = swappedKinds[row][col];
                    --to;
                }
            for (; to >= 0; --to) {
                settled.mColours[to][col] = -1;
                settled.mKinds[to][col] = kPlainGem;
            }
        }
        return settled;
    }

    // Some swap on the board lines up a bomb.
    static bool BombInReach(const Cells& cells) {
        const Grid& grid = cells.mColours;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    const int r2 = row + dr, c2 = col + dc;
                    if (r2 > 7 || c2 > 7 || grid[row][col] < 0 || grid[r2][c2] < 0 || grid[row][col] == grid[r2][c2])
                        continue;
                    Grid swapped = grid;
                    std::swap(swapped[row][col], swapped[r2][c2]);
                    if ((Lines(swapped, row, col) || Lines(swapped, r2, c2)) &&
                        Foresee(swapped, cells.mKinds, {row, col, r2, c2}).mBomb)
                        return true;
                }
        return false;
    }

    // A swap that lines up three, lowest on the board first, so that the
    // cascades it starts are short and the next picture comes soon; or
    // highest first. Wanted swaps come before the rest: one that clears a
    // bomb, makes a flame gem or frees a butterfly (the highest) when the
    // style asks, then one of the wanted colour; a swap that would set off a
    // flame gem the style keeps, disturb a butterfly it leaves to climb, or
    // line up the colour shunned this turn, comes only when there is no
    // other. With bombs to clear and none in reach, a swap after which one
    // is comes first, then the swap nearest under a bomb. A hypercube swapped with a gem comes last of all: a board may
    // have no line to make but that. Swaps seen to miss on this very board
    // are left out.
    static std::optional<std::array<int, 4>> FindMove(const Grid& grid, const Grid& kinds, const PlayStyle& style,
                                                      std::pair<int, int> colours,
                                                      const std::vector<std::array<int, 4>>& missed) {
        const auto [wanted, shunned] = colours;
        std::optional<std::array<int, 4>> best;
        std::array<int, 3> bestKey{};
        for (int step = 0; step < 8; ++step) {
            const int row = style.mTopFirst ? step : 7 - step;
            for (int col = 0; col < 8; ++col)
                for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    const int r2 = row + dr, c2 = col + dc;
                    // An empty cell (a board that fills from above) is no
                    // gem to swap: the gem moved into it only falls back.
                    if (r2 > 7 || c2 > 7 || grid[row][col] == grid[r2][c2] || grid[row][col] < 0 ||
                        grid[r2][c2] < 0)
                        continue;
                    const std::array<int, 4> move{row, col, r2, c2};
                    if (std::find(missed.begin(), missed.end(), move) != missed.end())
                        continue;
                    if (grid[row][col] == kHypercubeColour || grid[r2][c2] == kHypercubeColour) {
                        const std::array<int, 3> key{5, 1, 0};
                        if (!best || key < bestKey)
                            best = move, bestKey = key;
                        continue;
                    }
                    Grid swapped = grid;
                    std::swap(swapped[row][col], swapped[r2][c2]);
                    const int first = LinedColour(swapped, row, col), second = LinedColour(swapped, r2, c2);
                    if (first < 0 && second < 0)
                        continue;
                    const Foresight sight = Foresee(swapped, kinds, move);
                    int tier = 2;
                    const bool butterfly = sight.mButterflyRow < 8;
                    if (style.mAvoidButterflies && butterfly)
                        tier = 4;
                    else if ((style.mKeepFlames && sight.mFlame) || (style.mAvoidButterflies && sight.mNearButterfly) ||
                             (shunned >= 0 && (first == shunned || second == shunned)))
                        tier = 3;
                    else if ((style.mBombsFirst && sight.mBomb) || (style.mFoursFirst && sight.mFour) ||
                             (style.mButterfliesFirst && butterfly))
                        tier = 0;
                    else if (wanted < 0 || first == wanted || second == wanted)
                        tier = 1;
                    const bool setsUp = style.mBombsFirst && tier > 0 && sight.mBombReach < (1 << 20) &&
                                        BombInReach(Settle(swapped, kinds, move, sight));
                    const std::array<int, 3> key{tier, setsUp ? 0 : 1,
                                                 style.mBombsFirst         ? sight.mBombReach
                                                 : style.mButterfliesFirst ? sight.mButterflyRow
                                                 : style.mFewest           ? Cleared(sight)
                                                 : style.mMost             ? -Cleared(sight)
                                                                           : 0};
                    if (!best || key < bestKey)
                        best = move, bestKey = key;
                }
        }
        return best;
    }

    // How many gems a swap clears by its own lines, a four or a flame gem
    // set off counted past any plain line: they clear more than they show.
    static int Cleared(const Foresight& sight) {
        int count = 0;
        for (const auto& row : sight.mCleared)
            count += static_cast<int>(std::count(row.begin(), row.end(), true));
        return count + (sight.mFour || sight.mFlame ? 64 : 0);
    }

    // A swap of two different gems, neither lining anything up.
    static std::optional<std::array<int, 4>> FindMiss(const Grid& grid) {
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    const int r2 = row + dr, c2 = col + dc;
                    if (r2 > 7 || c2 > 7 || grid[row][col] < 0 || grid[r2][c2] < 0 ||
                        grid[row][col] == grid[r2][c2] || grid[row][col] == kHypercubeColour ||
                        grid[r2][c2] == kHypercubeColour)
                        continue;
                    Grid swapped = grid;
                    std::swap(swapped[row][col], swapped[r2][c2]);
                    if (!Lines(swapped, row, col) && !Lines(swapped, r2, c2))
                        return std::array<int, 4>{row, col, r2, c2};
                }
        return std::nullopt;
    }

    void ClickCell(int row, int col) {
        const BoardGeometry g = Geometry();
        Click(static_cast<int>(g.mX + (col + 0.5) * g.mCell), static_cast<int>(g.mY + (row + 0.5) * g.mCell));
    }

    // Swaps two gems and takes the pointer off the board, as a player's hand
    // leaves it: a pointer resting on a special gem opens its tooltip over the
    // gems the player reads next.
    void SwapCells(const std::array<int, 4>& cells) {
        ClickCell(cells[0], cells[1]);
        ClickCell(cells[2], cells[3]);
        const BoardGeometry g = Geometry();
        MovePointer(static_cast<int>(g.mX + 8 * g.mCell + 12), static_cast<int>(g.mY + 8 * g.mCell + 12));
    }

    // Plays until the given number of swaps have changed the board, as a
    // player who reads the gems off the screen.
    void PlayMoves(int moves, double timeout, const std::function<bool()>& done, const PlayStyle& style) {
        const auto start = mClock.Now();
        int played = 0;
        size_t turn = 0;
        // The swaps that went back on the board they were read from: read
        // alike again, the same gems were misread the same way.
        Cells missedOn{};
        std::vector<std::array<int, 4>> missed;
        int unsettled = 0;
        // The gems the last move's watch ended on, the first of the next
        // move's two readings.
        std::optional<Cells> watched;
        while (played < moves && !(done && done())) {
            if (mClock.Since(start) > timeout)
                throw ScriptError("played " + std::to_string(played) + " of " + std::to_string(moves) + " moves");
            // Gems still falling, or a passing effect, read otherwise a
            // moment later: the player waits for two readings that agree,
            // though not for ever, as a bomb's steam never stops.
            const Cells cells = watched ? *watched : ReadCells();
            watched.reset();
            const Grid& before = cells.mColours;
            mClock.Wait(0.15);
            if (!SameGems(ReadCells(), cells) && ++unsettled < 6)
                continue;
            unsettled = 0;
            if (style.mFullBoard && HasGaps(before)) {
                mClock.Wait(0.3);
                continue;
            }
            const std::pair<int, int> colours = Wanted(style, turn);
            if (!SameGems(cells, missedOn))
                missed.clear();
            const auto move = FindMove(before, cells.mKinds, style, colours, missed);
            if (!move) {
                missed.clear();
                mClock.Wait(0.3);
                continue;
            }
            if (std::getenv("GLIV_PLAY_DEBUG")) {
                for (int row = 0; row < 8; ++row) {
                    for (int col = 0; col < 8; ++col)
                        std::fprintf(stderr, "%2d%c", before[row][col], " bf*h"[cells.mKinds[row][col]]);
                    std::fprintf(stderr, "\n");
                }
                std::fprintf(stderr, "swap %d,%d with %d,%d at %.2fs\n", (*move)[0], (*move)[1], (*move)[2],
                             (*move)[3], mClock.Since(start));
            }
            // The game can end while the board is read: a dialog coming up
            // over it reads as gems too, and a click on it would press one of
            // its buttons.
            if (done && done())
                break;
            SwapCells(*move);
            if (style.mRush) {
                ++played;
                ++turn;
                continue;
            }
            // The board has settled when its picture holds still: matched
            // gems keep their colour while they burst, so the colours alone
            // would call a bursting board settled. Flame gems flicker for as
            // long as they lie there, so a board with a few never holds
            // still as a picture: its gems reading alike for longer than any
            // burst lasts says the same.
            const BoardGeometry g = Geometry();
            const Region board{static_cast<int>(g.mX), static_cast<int>(g.mY), static_cast<int>(8 * g.mCell),
                               static_cast<int>(8 * g.mCell)};
            // Each look reads the picture and the gems off one grab of the
            // board: on a loaded machine every grab costs the game's time,
            // and against a clock the player would lose it looking twice.
            Picture grabbed = Grab(board);
            Picture last = Shrink(grabbed);
            const auto moved = mClock.Now();
            Cells gems = CellsOf(grabbed);
            Cells lastGems = gems;
            auto gemsSince = moved;
            int still = 0;
            while (mClock.Since(moved) < 10 && still < 2 && mClock.Since(gemsSince) < 1.5) {
                mClock.Wait(0.25);
                grabbed = Grab(board);
                Picture now = Shrink(grabbed);
                still = Compare(last, now).mMean < 1.5 ? still + 1 : 0;
                last = std::move(now);
                gems = CellsOf(grabbed);
                if (!SameGems(gems, lastGems)) {
                    lastGems = gems;
                    gemsSince = mClock.Now();
                }
            }
            // A gem left selected (a game resumed with one) takes the first
            // click as its own swap, which goes back, and the second click
            // selects that gem: it spins, and may read as another colour.
            // That cell changed alone is no move made.
            watched = gems;
            if (!SameGems(gems, cells, (*move)[2], (*move)[3])) {
                ++played;
                ++turn;
            } else {
                missedOn = cells;
                missed.push_back(*move);
            }
        }
    }

    // The colour the player lines up first this turn, and one it lines up
    // only when nothing else is there (-1 for none).
    std::pair<int, int> Wanted(const PlayStyle& style, size_t turn) {
        if (style.mLeftPan >= 0) {
            // The heavier pan hangs lower: the player feeds the other and
            // keeps its own colour off it.
            const int tilt = PanTilt();
            if (tilt != 0)
                return tilt < 0 ? std::pair{style.mLeftPan, style.mRightPan} : std::pair{style.mRightPan, style.mLeftPan};
            return {turn % 2 == 0 ? style.mLeftPan : style.mRightPan, -1};
        }
        return {style.mPrefer.empty() ? -1 : style.mPrefer[turn % style.mPrefer.size()], -1};
    }

    // How much lower the left pan hangs than the right, in window pixels,
    // 0 while they hang about level. Each pan's glass has a gold cap, the
    // widest run of gold in a strip beside the board: the chains above it
    // are thin.
    int PanTilt() {
        const BoardGeometry g = Geometry();
        const int width = static_cast<int>(g.mCell * 0.85);
        const int top = std::max(0, static_cast<int>(g.mY - g.mCell));
        const int height = static_cast<int>(g.mCell * 9);
        auto capRow = [&](int left) {
            const Picture strip = Grab(Region{left, top, width, height});
            int best = -1, bestCount = 0;
            for (int y = 0; y < strip.mHeight; ++y) {
                int count = 0;
                for (int x = 0; x < strip.mWidth; ++x) {
                    const std::uint32_t p = strip.At(x, y);
                    const int r = Channel(p, 0), green = Channel(p, 1), b = Channel(p, 2);
                    // Gold: bright, its green between its red and blue.
                    count += r > 115 && r >= green && green > b && (r - b) * 100 > r * 35 &&
                                     (green - b) * 100 > (r - b) * 40 && (green - b) * 100 < (r - b) * 92
                                 ? 1
                                 : 0;
                }
                if (count > bestCount)
                    best = y, bestCount = count;
            }
            return bestCount * 3 >= strip.mWidth ? best : -1;
        };
        const int left = capRow(static_cast<int>(g.mX) - width);
        const int right = capRow(static_cast<int>(g.mX + 8 * g.mCell));
        if (left < 0 || right < 0 || std::abs(left - right) < g.mCell / 10)
            return 0;
        return left - right;
    }

    static bool HasGaps(const Grid& grid) {
        int gaps = 0;
        for (const auto& row : grid)
            gaps += static_cast<int>(std::count(row.begin(), row.end(), -1));
        return gaps >= 4;
    }

    // Whether two readings show the same gems, leaving out the cells where
    // either saw a special gem: a flame gem's flicker, a bomb's steam, tint
    // its colour one way or the other from one picture to the next, and a
    // swap read as made only because of them went back and is tried again
    // for ever.
    // The cell at skipRow, skipCol, if given, is left out too.
    static bool SameGems(const Cells& a, const Cells& b, int skipRow = -1, int skipCol = -1) {
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((row != skipRow || col != skipCol) && a.mKinds[row][col] == kPlainGem &&
                    b.mKinds[row][col] == kPlainGem &&
                    a.mColours[row][col] != b.mColours[row][col])
                    return false;
        return true;
    }

    // Each miss is seen to go back: the board, once still, shows what it
    // showed before the swap.
    void BadSwaps(int count, double timeout) {
        const auto start = mClock.Now();
        for (int made = 0; made < count;) {
            if (mClock.Since(start) > timeout)
                throw ScriptError("made " + std::to_string(made) + " of " + std::to_string(count) + " missed swaps");
            const Grid before = ReadBoard();
            const auto miss = FindMiss(before);
            if (!miss) {
                mClock.Wait(0.3);
                continue;
            }
            SwapCells(*miss);
            mClock.Wait(1.5);
            // The last miss can end the game at once and take the board away;
            // read again, whatever shows then would be taken for gems and
            // clicked. It is not tried again: the steps after it check what
            // came of it.
            if (made + 1 == count || ReadBoard() == before)
                ++made;
        }
    }

    struct Mark {
        Region mRegion;
        Picture mShown;
    };

    std::string mGame, mGoldens, mOut, mPlaySave, mScriptName, mHome;
    bool mUpdating;
    Child mServer, mGameProcess;
    Display* mDisplay = nullptr;
    int mDisplayNumber = 0;
    Window mWindow = 0;
    Clock::time_point mStartedAt;
    GameClock mClock;
    double mBoardX = 523, mBoardY = 75;
    std::map<std::string, Mark> mMarks;
    std::map<std::string, Grid> mGems;
    std::map<std::string, std::string> mSnapshots;
};

} // namespace

int main(int argc, char** argv) {
    std::string game, goldens, out, playSave;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--game" && i + 1 < argc)
            game = argv[++i];
        else if (arg == "--goldens" && i + 1 < argc)
            goldens = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--playsave" && i + 1 < argc)
            playSave = argv[++i];
        else
            scripts.push_back(arg);
    }
    if (game.empty() || goldens.empty() || scripts.empty()) {
        std::fprintf(stderr, "usage: playscript --game <program> --goldens <folder> [--out <folder>]"
                             " [--playsave <program>] <script>...\n");
        return 2;
    }
    if (!out.empty())
        fs::create_directories(out);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGTERM, StopChildrenAndExit);
    signal(SIGINT, StopChildrenAndExit);
    for (const std::string& script : scripts) {
        try {
            Player player(game, goldens, out, playSave);
            player.Run(script);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "FAILED %s\n", error.what());
            return 1;
        }
    }
    return 0;
}
