#pragma once

// The game's players: the user list shared by all, and the saved data of the
// one current player, which the rest of the game reads and writes directly.

#include "game/profile/GameStats.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Gliv {

class Buffer;

constexpr int kBadgeCount = 20;
constexpr int kRelicCount = 5;
constexpr int kQuestsPerRelic = 8;
constexpr int kQuestCount = kRelicCount * kQuestsPerRelic;
constexpr int kSecretModeCount = 4;
constexpr int kReservedCount = 5;
// The highest badge level: the elite level of the single-level badges.
constexpr int kMaxBadgeLevel = 5;

// Flag bits of Profile::mFlags with a meaning of their own.
enum ProfileFlag {
    FLAG_HINTS_OFF = 19,
    FLAG_ZEN_INTRO_SHOWN = 23,
};

// The current player's saved members; their defaults are those of a fresh player.
struct PlayerData {
    int mStats[kStatCount] = {};
    int mBadgeLevels[kBadgeCount] = {};
    int mRank = 0;
    int64_t mRankPoints = 0;
    int mAuxRank = 0;
    int64_t mAuxRankPoints = 0;
    int mExtraCount1 = 0;
    int mExtraCount2 = 0;
    uint32_t mFlags = 0;
    uint32_t mSecretHelpShown = 0;
    unsigned char mQuestDone[kRelicCount][kQuestsPerRelic] = {};
    bool mModeUnlocked[kSecretModeCount] = {};
    int mQuestRelic = 0;
    bool mNewRelicHint = false;
    unsigned char mQuestHelpShown[kQuestCount] = {};
    bool mCustomCursors = false;
    std::map<std::wstring, std::wstring> mKeyValues;
    bool BreathOn = false;
    bool BreathVisual = true;
    float BreathSpeed = 0.42f;
    bool NoiseOn = false;
    std::string NoiseFileName;
    bool BinauralOn = false;
    std::string BinauralFileName;
    bool MantraOn = false;
    std::string MantraFileName;
    bool MantraSubliminal = false;
    float MantraSpeed = 0.5f;
    float MantraSubliminality = 0.5f;
    int mReservedInts[kReservedCount] = {};
    std::wstring mReservedText1;
    std::wstring mReservedText2;
    bool mReservedFlag = false;
    int mReservedShort = 0;
    int mReservedBytes[kReservedCount] = {};
};

class Profile : public PlayerData {
public:
    static constexpr int kMagic = 0x391BEEF5;
    static constexpr int kUserListVersion = 8;
    static constexpr int kProfileVersion = 71;

    Profile();
    // Saves the current player, then the user list.
    virtual ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // The application's start-up: the user list, then the player named by the
    // "LastUser" preference (else the one the list recorded, else "Test"),
    // else the first listed player that loads. False when no player is current.
    bool StartUp();

    // Reads the user list and every listed player; lastUser receives the
    // current player the list recorded when the file is valid. Players whose
    // folders hold a profile but whom the list lost are listed again.
    void LoadUsers(std::wstring& lastUser);
    // Writes the user list and the "LastUser" preference; false when the file
    // could not be written, which the player is told.
    bool SaveUsers();
    // Makes the named player current from its profile file and lists it;
    // false, with nothing changed, when the player has no profile file. A
    // damaged file is set aside and the player keeps what could be read of
    // it, or a fresh profile, and is told.
    bool LoadProfile(const std::wstring& name);
    // Writes the current player's file; false when there is no current player
    // or the write failed, which the player is told.
    bool SaveProfile();

    bool SelectUser(const std::wstring& name);
    bool SelectFirstUser();
    // An unlisted folder of that name that holds a profile is not cleared:
    // its player is listed again and made current. The list is written at
    // once, as it is after a rename or a deletion.
    bool CreateUser(const std::wstring& name, bool resetData);
    // False, with nothing changed, when the new name's folder belongs to another
    // listed player or the old folder could not be moved.
    bool RenameUser(const std::wstring& oldName, const std::wstring& newName);
    void DeleteUser(const std::wstring& name);
    void ResetData();

    bool AddUser(const std::wstring& name);
    bool RemoveUser(const std::wstring& name);
    int GetUserCount() const;
    std::wstring GetUserName(int index) const;

    // The named player's folder, ending without a separator.
    std::string GetUserDir(const std::wstring& name) const;
    // The current player's folder.
    std::string GetUserDir() const;

    bool HasFlag(int bit) const;
    void SetFlag(int bit, bool on);
    void SetTutorialFlag(int index, bool shown);
    bool ShouldShowTutorial(int index) const;
    // Raises a counting statistic, stopping at the largest int.
    void AddStat(int index, int amount);

    // Where rank r begins; saturates at the largest 64-bit value.
    static int64_t GetPointsForRank(int rank);
    static double GetRankAtPoints(int64_t points);

    // The user list's layout: its values into this profile, the names in file
    // order. False, with nothing changed, for a foreign magic or version;
    // whole, when given, tells whether the file held every field and name
    // (the names read whole before a cut are given).
    bool ReadUserList(Buffer& buffer, std::wstring* lastUser, std::vector<std::wstring>* names,
                      bool* whole = nullptr);
    void WriteUserList(Buffer& buffer) const;
    void WriteUserList(Buffer& buffer, const std::wstring& current) const;
    // The profile file's layout. Read fills data unless the magic or the
    // version is foreign (false, data untouched); whole, when given, tells
    // whether the file held every field. Write always writes version 71.
    static bool ReadProfileData(Buffer& buffer, PlayerData* data, bool* whole = nullptr);
    static void WriteProfileData(const PlayerData& data, Buffer& buffer);

    std::vector<std::wstring> mUserNames;
    std::wstring mUserName;
    std::wstring mIdText;
    int mListValue1 = 0;
    int mListValue2 = 0;
    int mClockJumpSeconds = 0;
    int mLastBootTime = 0;
    int mLastClockTime = 0;

private:
    std::string GetUsersFolder() const;
    std::string GetUserListPath() const;
    std::string GetProfilePath(const std::wstring& name) const;
    // The listed player other than except whose folder is that of name, or null.
    const std::wstring* FindFolderOwner(const std::wstring& name, const std::wstring& except) const;
    // Deletes everything in the player's folder except set-aside files.
    void ClearFolder(const std::wstring& name);
    // Lists the players of the folders under users/ that hold a profile but
    // belong to no listed player; true when one was found.
    bool ListUnlistedFolders();
    // The user list file with current recorded as the current player.
    bool WriteUserListFile(const std::wstring& current);
    // Keeps the name as typed in the player's folder, for a start that finds
    // the player without the list.
    void KeepTypedName(const std::wstring& name);
    // Tells the player once that a write failed, until one succeeds again.
    bool NoteWrite(bool written, const std::string& path);

    bool mWriteFailureShown = false;
    // Moves the old name's folder to the new name's; false when it could not.
    bool MoveFolder(const std::wstring& oldName, const std::wstring& newName);
};

} // namespace Gliv
