// Each file a player keeps (the list of players, the profile, the saved game,
// the high scores, the settings) damaged in each way, or refused by a full
// disk, then the game started as it starts: the player is told once, in the
// game's own box, what happened and what was kept; the damaged bytes stay
// beside the file with the ending .bad; everything else is as it was, and
// the player keeps the name typed, one whose folder name lost letters.

#include "foundation/IFileDriver.h"
#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileFiles.h"
#include "game/profile/ProfileTestSupport.h"
#include "platform/macos/IAppDriver.h"
#include "platform/macos/AlertText.h"
#include "platform/macos/MacosxPrefs.h"
#include "platform/sdl/MessageBox.h"
#include "platform/sdl/PrefsStore.h"
#include "support/TextLines.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

namespace fs = std::filesystem;

// Its folder is "Zo_ _r_": the name itself is in no folder's name.
const std::wstring kName = L"Zo\u00eb \u00c6r\u00f8";
constexpr int kPoints = 424242;
constexpr int kGamePoints = 4321;
constexpr int kTopScore = 9'999'999;
constexpr int kTipIndex = 7;

enum class Kind { kList, kProfile, kSavedGame, kHighScores, kSettings };
enum class Harm { kCut, kJunk, kFolder, kFifo, kUnreadable, kHeaderCut, kJunkInside, kEmpty };

const char* const kKindNames[] = {"list", "profile", "saved game", "high scores", "settings"};
const char* const kHarmNames[] = {"cut", "junk", "folder", "FIFO", "unreadable", "cut in its header",
                                  "junk inside", "empty"};

// A phrase of the one box each kind's damage shows.
const char* const kDamageTold[] = {"The list of players could not be read whole", "The saved profile of Zo",
                                   "The saved game in", "Failed to read high score file!",
                                   "The settings file"};
// And of the box a failed write shows.
const char* const kWriteTold[] = {"Your progress could not be saved", "Your progress could not be saved",
                                  "Your game could not be saved", "Failed to create high score file!",
                                  "The settings could not be saved"};

std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a start found.
struct Start {
    std::vector<std::string> mBoxes;
    std::vector<std::wstring> mNames;
    int mPoints = -1;
    bool mGameLoaded = false;
    int mGamePoints = -1;
    int mTip = -1;
    int mTopScore = -1;
    std::wstring mTopName;
};

class DamagedSavesTold : public testing::Test {
protected:
    DamagedSavesTold() : DamagedSavesTold(kName, nullptr) {}
    // The player named name; with a home, the data and settings folders lie
    // in a home folder of that name rather than the scratch folder's own.
    DamagedSavesTold(const std::wstring& name, const char* home) : mName(name) {
        if (home != nullptr) {
            const fs::path folder = mFolders.Data() / "home" / home;
            mDataHome.emplace("XDG_DATA_HOME", (folder / ".local" / "share").c_str());
            mConfigHome.emplace("XDG_CONFIG_HOME", (folder / ".config").c_str());
            fs::create_directories(folder / ".local" / "share");
            fs::create_directories(folder / ".config");
        }
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        Host::SetMessageBoxAnswerHook([this](const Host::MessageBoxRequest& request) {
            mBoxes.push_back(request.mTitleUtf8 + "|" + request.mTextUtf8);
            return 0;
        });
        OrvoApp app;
        mUsers = fs::path(app.GetSaveDataFolder()) / "users";
        mSettings = Host::PrefsStore::GetDomainPath(MakePrefsDomainName(app.mPrefsKey));
    }
    ~DamagedSavesTold() override { Host::SetMessageBoxAnswerHook(nullptr); }

    fs::path PathOf(Kind kind) const {
        switch (kind) {
        case Kind::kList:
            return mUsers / "users.dat";
        case Kind::kProfile:
            return mUsers / PlayerFolderName(mName) / "profile.dat";
        case Kind::kSavedGame:
            return mUsers / PlayerFolderName(mName) / "classic.sav";
        case Kind::kHighScores:
            return mUsers / "hiscores.dat";
        case Kind::kSettings:
            break;
        }
        return mSettings;
    }

    // One player after some play: a profile, a saved Classic game, a high
    // score and a setting.
    void MakeSaves() {
        std::error_code ignored;
        fs::remove_all(mUsers, ignored);
        for (const auto& entry : fs::directory_iterator(mSettings.parent_path()))
            fs::remove_all(entry.path(), ignored);
        OrvoApp app;
        app.mHighScoreMgr = new HighScoreMgr();
        app.mProfile = new Profile();
        ASSERT_TRUE(app.mProfile->CreateUser(mName, true));
        app.mProfile->mStats[kStatPoints] = kPoints;
        ASSERT_TRUE(app.mProfile->SaveProfile());
        app.mHighScoreMgr->Submit(L"Classic", mName, kTopScore);
        app.SaveHighScores(true);
        {
            ClassicBoard board;
            board.mRand.Seed(5);
            board.Reset();
            board.NewGame();
            for (int i = 0; i < 30; ++i)
                board.DoUpdate();
            board.mPoints = kGamePoints;
            ASSERT_TRUE(board.SaveGame());
        }
        ASSERT_TRUE(app.RegistryWriteInteger("TipIdx", kTipIndex));
        app.mAppDriver->FlushPrefs();
        for (const Kind kind : {Kind::kList, Kind::kProfile, Kind::kSavedGame, Kind::kHighScores, Kind::kSettings})
            ASSERT_TRUE(fs::is_regular_file(PathOf(kind))) << PathOf(kind);
    }

    // In the game's order: the settings, the high scores, the players, and
    // the game the player goes back to.
    Start StartAgain() {
        mBoxes.clear();
        Start start;
        {
            OrvoApp app;
            app.RegistryReadInteger("TipIdx", &start.mTip);
            app.mHighScoreMgr = new HighScoreMgr();
            app.LoadHighScores();
            const HighScoreEntry& top = app.mHighScoreMgr->GetTable(L"Classic").mEntries[0];
            start.mTopScore = top.mScore;
            start.mTopName = top.mName;
            app.mProfile = new Profile();
            app.mProfile->StartUp();
            start.mNames = app.mProfile->mUserNames;
            start.mPoints = app.mProfile->mStats[kStatPoints];
            ClassicBoard board;
            board.Reset();
            start.mGameLoaded = board.LoadGame();
            start.mGamePoints = board.mPoints;
            app.mAppDriver->FlushPrefs();
        }
        start.mBoxes = mBoxes;
        return start;
    }

    // The copy set aside beside path, or an empty path.
    static fs::path SetAside(const fs::path& path) {
        const fs::path bad = path.string() + ".bad";
        return fs::exists(fs::symlink_status(bad)) ? bad : fs::path();
    }

    static std::vector<unsigned char> Junk(size_t count) {
        std::vector<unsigned char> junk(count);
        for (size_t i = 0; i < junk.size(); ++i)
            junk[i] = static_cast<unsigned char>(i * 97 + 13);
        return junk;
    }

    // The bytes of the list before its names: the list holds one name, the
    // last thing in it.
    static size_t ListHeaderBytes(const fs::path& list) {
        return ReadBytes(list).size() - 2 - WStringToUTF8(kName).size();
    }

    // Leaves the damage at path; false when it cannot be made here. at is
    // the length a cut in the header leaves.
    static bool Harmed(Harm harm, const fs::path& path, Kind kind, size_t at = 0) {
        std::vector<unsigned char> bytes = ReadBytes(path);
        switch (harm) {
        case Harm::kCut:
            // Inside the last name, score or line.
            WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end() - 3));
            return true;
        case Harm::kJunk: {
            std::vector<unsigned char> junk = Junk(200);
            // A settings file of text that is no setting at all.
            if (kind == Kind::kSettings)
                std::fill(junk.begin(), junk.end(), static_cast<unsigned char>('#' + 1));
            WriteBytes(path, junk);
            return true;
        }
        case Harm::kHeaderCut:
            bytes.resize(at);
            WriteBytes(path, bytes);
            return true;
        case Harm::kJunkInside: {
            // The file keeps its length, with junk over its middle.
            const std::vector<unsigned char> junk = Junk(std::min<size_t>(64, bytes.size() / 2));
            std::copy(junk.begin(), junk.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>((bytes.size() - junk.size()) / 2));
            WriteBytes(path, bytes);
            return true;
        }
        case Harm::kEmpty:
            WriteBytes(path, {});
            return true;
        case Harm::kFolder:
            fs::remove(path);
            fs::create_directories(path / "inside");
            return true;
        case Harm::kFifo:
            fs::remove(path);
            return mkfifo(path.c_str(), 0600) == 0;
        case Harm::kUnreadable:
            fs::permissions(path, fs::perms::none);
            // Root reads it all the same.
            return access(path.c_str(), R_OK) != 0;
        }
        return false;
    }

    std::wstring mName;
    fs::path mUsers;
    fs::path mSettings;
    std::vector<std::string> mBoxes;
    Testing::ScopedHostFolders mFolders;
    std::optional<Testing::ScopedEnvironment> mDataHome;
    std::optional<Testing::ScopedEnvironment> mConfigHome;
};

bool Says(const std::vector<std::string>& boxes, const char* phrase) {
    return boxes.size() == 1 && boxes[0].find(phrase) != std::string::npos;
}

TEST_F(DamagedSavesTold, EachDamagedFileIsToldOnceKeptAsideAndTheRestKept) {
    std::vector<std::pair<Kind, Harm>> rows;
    for (const Kind kind : {Kind::kList, Kind::kProfile, Kind::kSavedGame, Kind::kHighScores, Kind::kSettings}) {
        for (const Harm harm : {Harm::kCut, Harm::kJunk, Harm::kFolder, Harm::kFifo, Harm::kUnreadable})
            rows.emplace_back(kind, harm);
    }
    // Damage the reader can only see from inside: values where none can be,
    // or a length the data falls short of.
    rows.emplace_back(Kind::kList, Harm::kHeaderCut);
    rows.emplace_back(Kind::kProfile, Harm::kJunkInside);
    rows.emplace_back(Kind::kHighScores, Harm::kJunkInside);
    rows.emplace_back(Kind::kSettings, Harm::kEmpty);
    for (const auto& [kind, harm] : rows) {
        // A cut in the header at each of its bytes, the other harms once.
        size_t cuts = 1;
        for (size_t at = 0; at < cuts; ++at) {
            SCOPED_TRACE(std::string(kKindNames[static_cast<int>(kind)]) + ", " + kHarmNames[static_cast<int>(harm)] +
                         (harm == Harm::kHeaderCut ? " after byte " + std::to_string(at) : std::string()));
            MakeSaves();
            if (HasFatalFailure())
                return;
            const fs::path path = PathOf(kind);
            if (harm == Harm::kHeaderCut)
                cuts = ListHeaderBytes(path);
            if (!Harmed(harm, path, kind, at)) {
                fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
                continue;
            }
            const std::vector<unsigned char> damaged =
                harm == Harm::kFolder || harm == Harm::kFifo || harm == Harm::kUnreadable ? std::vector<unsigned char>()
                                                                                           : ReadBytes(path);
            const Start start = StartAgain();

            // Told once, of this file.
            EXPECT_TRUE(Says(start.mBoxes, kDamageTold[static_cast<int>(kind)]))
                << testing::PrintToString(start.mBoxes);
            // The damage kept beside it; a file read whole in its place.
            const fs::path bad = SetAside(path);
            ASSERT_FALSE(bad.empty());
            if (harm == Harm::kFolder) {
                EXPECT_TRUE(fs::is_directory(bad / "inside"));
            } else if (harm == Harm::kFifo) {
                EXPECT_TRUE(fs::is_fifo(bad));
            } else if (harm != Harm::kUnreadable) {
                EXPECT_EQ(ReadBytes(bad), damaged);
            }
            if (kind != Kind::kSavedGame) {
                EXPECT_TRUE(fs::is_regular_file(path));
            }

            // What was not damaged is all there, the typed name with it.
            EXPECT_EQ(start.mNames, std::vector<std::wstring>{kName});
            if (kind != Kind::kProfile) {
                EXPECT_EQ(start.mPoints, kPoints);
            }
            EXPECT_EQ(start.mGameLoaded, kind != Kind::kSavedGame);
            if (kind != Kind::kSavedGame) {
                EXPECT_EQ(start.mGamePoints, kGamePoints);
            }
            if (kind != Kind::kHighScores) {
                EXPECT_EQ(start.mTopScore, kTopScore);
                EXPECT_EQ(start.mTopName, kName);
            }
            if (kind != Kind::kSettings) {
                EXPECT_EQ(start.mTip, kTipIndex);
            }

            // The next start finds nothing more to tell.
            const Start again = StartAgain();
            EXPECT_TRUE(again.mBoxes.empty()) << testing::PrintToString(again.mBoxes);
            EXPECT_EQ(again.mNames, std::vector<std::wstring>{kName});
            if (HasFailure())
                return;
        }
    }
}

// A full disk, a write refused whatever its size: the player is told once
// however often the game tries, and the file keeps what was saved before.
TEST_F(DamagedSavesTold, AFullDiskIsToldOnceAndTheLastSaveKept) {
    for (const Kind kind : {Kind::kList, Kind::kProfile, Kind::kSavedGame, Kind::kHighScores, Kind::kSettings}) {
        SCOPED_TRACE(kKindNames[static_cast<int>(kind)]);
        MakeSaves();
        const fs::path path = PathOf(kind);
        const std::vector<unsigned char> before = ReadBytes(path);
        mBoxes.clear();
        {
            OrvoApp app;
            app.mHighScoreMgr = new HighScoreMgr();
            app.LoadHighScores();
            app.mProfile = new Profile();
            ASSERT_TRUE(app.mProfile->StartUp());
            ClassicBoard board;
            board.Reset();
            ASSERT_TRUE(board.LoadGame());
            app.mProfile->mStats[kStatPoints] = kPoints + 1;
            app.mProfile->mIdText = L"changed";
            app.mHighScoreMgr->Submit(L"Classic", L"Kim", kTopScore + 1);
            board.mPoints = kGamePoints + 1;
            const std::function<void()> save[] = {
                [&] { app.mProfile->SaveUsers(); },
                [&] { app.mProfile->SaveProfile(); },
                [&] { board.SaveGame(); },
                [&] { app.SaveHighScores(true); },
                [&] {
                    app.RegistryWriteInteger("TipIdx", kTipIndex + 1);
                    app.mAppDriver->FlushPrefs();
                },
            };
            {
                ProfileTest::WriteBlocker full(path.parent_path());
                for (int i = 0; i < 3; ++i)
                    save[static_cast<int>(kind)]();
            }
            EXPECT_TRUE(Says(mBoxes, kWriteTold[static_cast<int>(kind)])) << testing::PrintToString(mBoxes);
            EXPECT_EQ(ReadBytes(path), before);
            // With room again the next save goes through without a word.
            mBoxes.clear();
            save[static_cast<int>(kind)]();
            EXPECT_TRUE(mBoxes.empty()) << testing::PrintToString(mBoxes);
            EXPECT_NE(ReadBytes(path), before);
        }
        if (HasFailure())
            return;
    }
}

// How the host's box lays out a text in each face it takes on a desktop
// (the 12-point faces of the X core fonts: the fixed 7 x 13 and 9 x 18 cells
// and the proportional clearlyU, whose letters average 12.3 pixels), as
// measured on a display with them: as wide as its longest line and 30
// pixels, as high as a base and its lines, never under 200 x 100, centred
// across the window it belongs to and a third of the way down it.
struct BoxFace {
    const char* mName;
    double mCell;
    int mLineHeight;
    int mBase;
};
constexpr BoxFace kBoxFaces[] = {{"fixed 7x13", 7, 15, 82}, {"fixed 9x18", 9, 20, 112}, {"clearlyU", 12.3, 31, 178}};

// The smallest window the game opens.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// The lines of a box's text, each as its characters.
std::vector<std::wstring> BoxLines(const std::string& box) {
    return Testing::TextLines(UTF8ToWString(box.substr(box.find('|') + 1)));
}

// The lines read one after another: a line ending inside a path (after a
// separator) goes on with the next, any other ends a word.
std::wstring ReadOn(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) {
        if (!text.empty() && text.back() != L'/')
            text += L' ';
        text += line;
    }
    return text;
}

// A player with a long name in a long home folder; its files' paths run
// past two of a box's lines.
const std::wstring kLongName = L"Maximiliane \u00c6r\u00f8sk\u00f8bing";

class DamagedSavesToldInALongHome : public DamagedSavesTold {
protected:
    DamagedSavesToldInALongHome() : DamagedSavesTold(kLongName, "maximiliane.aeroskobing-vandersloot") {}
};

// Each kind of damage told with the longest paths and names a player meets:
// the box fits the smallest window in every face, and its text, read on
// from line to line, names the player and the file whole and ends as the
// game composed it.
TEST_F(DamagedSavesToldInALongHome, EveryDamageNoticeFitsTheSmallestWindowAndKeepsItsWords) {
    for (const Kind kind : {Kind::kList, Kind::kProfile, Kind::kSavedGame, Kind::kHighScores, Kind::kSettings}) {
        for (const Harm harm : {Harm::kCut, Harm::kJunk, Harm::kFolder}) {
            SCOPED_TRACE(std::string(kKindNames[static_cast<int>(kind)]) + ", " + kHarmNames[static_cast<int>(harm)]);
            MakeSaves();
            if (HasFatalFailure())
                return;
            const fs::path path = PathOf(kind);
            ASSERT_GT(path.string().size(), kAlertLineLength) << path;
            ASSERT_TRUE(Harmed(harm, path, kind));
            const Start start = StartAgain();
            ASSERT_EQ(start.mBoxes.size(), 1u) << testing::PrintToString(start.mBoxes);
            const std::vector<std::wstring> lines = BoxLines(start.mBoxes[0]);
            size_t longest = 0;
            for (const std::wstring& line : lines)
                longest = std::max(longest, line.size());
            for (const BoxFace& face : kBoxFaces) {
                const double width = std::max(200.0, static_cast<double>(longest) * face.mCell + 30);
                const int height = std::max(100, face.mBase + static_cast<int>(lines.size()) * face.mLineHeight);
                EXPECT_LE(width, kWindowWidth) << face.mName << ": " << testing::PrintToString(start.mBoxes[0]);
                EXPECT_LE(height, kWindowHeight) << face.mName << ": " << testing::PrintToString(start.mBoxes[0]);
            }

            const std::wstring text = ReadOn(lines);
            if (kind == Kind::kProfile) {
                EXPECT_EQ(text.find(L"The saved profile of " + kLongName + L" is damaged."), 0u) << text;
            } else {
                EXPECT_EQ(text.find(UTF8ToWString(kDamageTold[static_cast<int>(kind)])), 0u) << text;
            }
            if (kind != Kind::kList && kind != Kind::kProfile) {
                EXPECT_NE(text.find(UTF8ToWString(path.string())), std::wstring::npos) << text;
            }
            const bool endsWhole = text.ends_with(L"kept beside it with the ending .bad.") ||
                                   text.ends_with(L"set aside in the player's folder.");
            EXPECT_TRUE(endsWhole) << text;
            if (HasFailure())
                return;
        }
    }
}

} // namespace
} // namespace Gliv
