#include "game/profile/Profile.h"

#include "foundation/Buffer.h"
#include "foundation/IFileDriver.h"
#include "foundation/StringUtils.h"
#include "game/profile/IProfileHost.h"
#include "game/profile/ProfileFiles.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Gliv {

namespace {

IProfileHost* gProfileHost = nullptr;

// Where rank r begins: the sum of 150000 + 100000 i for i below r, which is
// 50000 r (r + 2); wide enough for every int rank.
__int128 PointsForRank(int rank) {
    if (rank <= 0)
        return 0;
    return static_cast<__int128>(50000) * rank * (static_cast<__int128>(rank) + 2);
}

std::string SaveFolder() {
    return gProfileHost ? gProfileHost->GetSaveDataFolder() : std::string();
}

// The name the player typed, kept in the player's folder: the list is its
// only other record, and a folder's name stands for several names.
constexpr size_t kMaxNameFileBytes = 1u << 16;

std::string NameFilePath(const std::string& folder) {
    return folder.empty() ? std::string() : folder + "/name.dat";
}

// Empty when the file is missing or damaged.
std::wstring ReadTypedName(const std::string& path) {
    Buffer buffer;
    if (path.empty() || !ReadSaveFile(path, &buffer, kMaxNameFileBytes))
        return std::wstring();
    std::wstring name = ReadText(buffer);
    return buffer.ReadPastEnd() || !buffer.AtEnd() ? std::wstring() : name;
}

// Whether text, just read to the end of buffer, was whole: a text cut inside
// holds fewer characters than the count before it, found back from the
// length of the text's bytes.
bool EndsWithWholeText(const Buffer& buffer, const std::wstring& text) {
    const size_t length = WStringToUTF8(text).size();
    const size_t size = static_cast<size_t>(buffer.GetDataLen());
    if (length + 2 > size)
        return false;
    const unsigned char* count = buffer.GetDataPtr() + size - length - 2;
    return static_cast<size_t>(count[0] | (count[1] << 8)) == text.size();
}

} // namespace

void SetProfileHost(IProfileHost* host) {
    gProfileHost = host;
}

IProfileHost* GetProfileHost() {
    return gProfileHost;
}

Profile::Profile() {
    ResetData();
}

Profile::~Profile() {
    SaveProfile();
    SaveUsers();
}

bool Profile::StartUp() {
    std::wstring name = L"Test";
    LoadUsers(name);
    if (gProfileHost) {
        std::wstring lastUser;
        if (gProfileHost->ReadPreference("LastUser", &lastUser))
            name = lastUser;
    }
    return SelectUser(name) || SelectFirstUser();
}

std::string Profile::GetUsersFolder() const {
    const std::string saveFolder = SaveFolder();
    return saveFolder.empty() ? std::string() : saveFolder + "users/";
}

std::string Profile::GetUserListPath() const {
    const std::string users = GetUsersFolder();
    return users.empty() ? std::string() : users + "users.dat";
}

std::string Profile::GetUserDir(const std::wstring& name) const {
    const std::string users = GetUsersFolder();
    return users.empty() ? std::string() : users + PlayerFolderName(name);
}

std::string Profile::GetUserDir() const {
    return GetUserDir(mUserName);
}

std::string Profile::GetProfilePath(const std::wstring& name) const {
    const std::string folder = GetUserDir(name);
    return folder.empty() ? std::string() : folder + "/profile.dat";
}

void Profile::LoadUsers(std::wstring& lastUser) {
    mUserNames.clear();
    const std::string path = GetUserListPath();
    if (path.empty())
        return;
    Buffer buffer;
    std::wstring recorded;
    std::vector<std::wstring> names;
    bool whole = false;
    const bool read = ReadSaveFile(path, &buffer, kMaxUserListFileBytes);
    if (read && ReadUserList(buffer, &recorded, &names, &whole))
        lastUser = recorded;
    const bool damaged = !whole && SaveFileExists(path);
    bool keptAside = false;
    if (damaged) {
        // Kept for whoever wants to look into it; the names read whole stay,
        // the other players are found again from their folders and a fresh
        // list replaces it.
        keptAside = read ? KeepDamagedCopy(path, buffer) : SetAsideSaveFile(path);
    }
    bool rewrite = damaged;
    for (const std::wstring& name : names) {
        // A listed player without a profile file has nothing to keep; its
        // folder and saved games stay on disk.
        if (!LoadProfile(name))
            rewrite = true;
    }
    if (ListUnlistedFolders())
        rewrite = true;
    // The player the list recorded stays its current player, whoever loaded last.
    // A damaged list that could not be kept aside is not written over.
    const bool written = rewrite && (!damaged || keptAside) && WriteUserListFile(recorded);
    if (damaged && gProfileHost) {
        gProfileHost->ShowNotice(
            std::wstring(L"The list of players could not be read whole. The players were found again from their "
                         L"folders") +
            (written ? L" and a new list was saved" : L"") +
            (keptAside ? L"; the damaged list was kept beside it with the ending .bad."
                       : L"; the damaged list could not be set aside."));
    }
}

bool Profile::ReadUserList(Buffer& buffer, std::wstring* lastUser, std::vector<std::wstring>* names, bool* whole) {
    if (whole)
        *whole = false;
    const int magic = buffer.ReadLong();
    const int version = buffer.ReadShort();
    if (magic != kMagic || version != kUserListVersion)
        return false;
    *lastUser = ReadText(buffer);
    mIdText = ReadText(buffer);
    mListValue1 = buffer.ReadLong();
    mClockJumpSeconds = buffer.ReadLong();
    mListValue2 = buffer.ReadLong();
    mLastBootTime = buffer.ReadLong();
    mLastClockTime = buffer.ReadLong();
    names->clear();
    // The names run to the end of the file; one cut short (fewer characters
    // than its count) is left out.
    bool cut = buffer.ReadPastEnd();
    while (!cut && !buffer.AtEnd()) {
        std::wstring name = ReadText(buffer);
        cut = buffer.ReadPastEnd() || (buffer.AtEnd() && !EndsWithWholeText(buffer, name));
        if (cut || name.empty())
            break;
        names->push_back(std::move(name));
    }
    if (whole)
        *whole = !cut;
    return true;
}

void Profile::WriteUserList(Buffer& buffer) const {
    WriteUserList(buffer, mUserName);
}

void Profile::WriteUserList(Buffer& buffer, const std::wstring& current) const {
    buffer.WriteLong(kMagic);
    buffer.WriteShort(static_cast<short>(kUserListVersion));
    WriteText(buffer, current);
    WriteText(buffer, mIdText);
    buffer.WriteLong(mListValue1);
    buffer.WriteLong(mClockJumpSeconds);
    buffer.WriteLong(mListValue2);
    buffer.WriteLong(mLastBootTime);
    buffer.WriteLong(mLastClockTime);
    for (const std::wstring& name : mUserNames)
        WriteText(buffer, name);
}

bool Profile::SaveUsers() {
    if (gProfileHost)
        gProfileHost->WritePreference("LastUser", mUserName);
    return WriteUserListFile(mUserName);
}

bool Profile::WriteUserListFile(const std::wstring& current) {
    const std::string path = GetUserListPath();
    if (path.empty())
        return false;
    Buffer buffer;
    WriteUserList(buffer, current);
    return NoteWrite(WriteSaveFile(path, buffer), path);
}

bool Profile::NoteWrite(bool written, const std::string& path) {
    if (!written && !mWriteFailureShown && gProfileHost) {
        gProfileHost->ShowNotice(L"Your progress could not be saved to\n" + ToWString(path) +
                                 L"\nThe file there keeps what was saved before. Check that the disk is not "
                                 L"full and that the save folder can be written to.");
    }
    mWriteFailureShown = !written;
    return written;
}

bool Profile::LoadProfile(const std::wstring& name) {
    const std::string path = GetProfilePath(name);
    if (path.empty() || !SaveFileExists(path))
        return false;
    Buffer buffer;
    PlayerData data;
    bool whole = false;
    const bool read = ReadSaveFile(path, &buffer, kMaxProfileFileBytes);
    const bool parsed = read && ReadProfileData(buffer, &data, &whole);
    if (!parsed) {
        data = PlayerData();
        data.mCustomCursors = gProfileHost && gProfileHost->UsesCustomCursors();
    }
    static_cast<PlayerData&>(*this) = std::move(data);
    mUserName = name;
    AddUser(name);
    KeepTypedName(name);
    if (parsed && whole)
        return true;
    // The damaged bytes are kept beside the file before what could be read
    // of them replaces it, so the next start loads it whole.
    const bool keptAside = read ? KeepDamagedCopy(path, buffer) : SetAsideSaveFile(path);
    if (keptAside)
        SaveProfile();
    if (gProfileHost) {
        const std::wstring kept = parsed ? L"What could be read of it is kept" : L"A fresh profile takes its place";
        gProfileHost->ShowNotice(L"The saved profile of " + name + L" is damaged. " + kept +
                                 (keptAside ? L"; the damaged file was set aside in the player's folder."
                                            : L"; the damaged file could not be set aside."));
    }
    return true;
}

void Profile::KeepTypedName(const std::wstring& name) {
    const std::string path = NameFilePath(GetUserDir(name));
    if (name.empty() || path.empty() || ReadTypedName(path) == name)
        return;
    Buffer buffer;
    WriteText(buffer, name);
    // Without it a lost list gives the player back the folder's name: the
    // profile beside it, whose failures the player is told of, matters more.
    WriteSaveFile(path, buffer);
}

bool Profile::SaveProfile() {
    const std::string path = GetProfilePath(mUserName);
    if (mUserName.empty() || path.empty())
        return false;
    Buffer buffer;
    WriteProfileData(*this, buffer);
    return NoteWrite(WriteSaveFile(path, buffer), path);
}

bool Profile::SelectUser(const std::wstring& name) {
    SaveProfile();
    if (LoadProfile(name))
        return true;
    RemoveUser(name);
    return false;
}

bool Profile::SelectFirstUser() {
    while (!mUserNames.empty()) {
        // SelectUser drops a name that fails, so the next one moves up.
        if (SelectUser(mUserNames.front()))
            return true;
    }
    return false;
}

const std::wstring* Profile::FindFolderOwner(const std::wstring& name, const std::wstring& except) const {
    const std::string folder = PlayerFolderName(name);
    for (const std::wstring& listed : mUserNames) {
        if (!NamesEqualIgnoringCase(listed, except) && SameFolderName(PlayerFolderName(listed), folder))
            return &listed;
    }
    return nullptr;
}

namespace {

bool IsSetAside(const std::string& fileName) {
    return fileName.rfind("profile.dat.bad", 0) == 0;
}

// The entries of folder other than "." and "..".
std::vector<FileSearchInfo> ListFolder(IFileDriver* files, const std::string& folder) {
    std::vector<FileSearchInfo> entries;
    FileSearchInfo info;
    IFileSearch* search = files->FileSearchStart(folder + "/*", &info);
    if (!search)
        return entries;
    do {
        if (info.mName != "." && info.mName != "..")
            entries.push_back(info);
    } while (files->FileSearchNext(search, &info));
    files->FileSearchEnd(search);
    return entries;
}

} // namespace

void Profile::ClearFolder(const std::wstring& name) {
    IFileDriver* files = GetFileDriver();
    const std::string folder = GetUserDir(name);
    // The nameless player's folder may be a listed player's too.
    if (!files || folder.empty() || FindFolderOwner(name, name))
        return;
    for (const FileSearchInfo& entry : ListFolder(files, folder)) {
        if (IsSetAside(entry.mName))
            continue;
        const std::string entryPath = folder + "/" + entry.mName;
        if (entry.mIsFolder)
            files->DeleteTree(entryPath);
        else
            files->DeleteFile(entryPath);
    }
}

bool Profile::ListUnlistedFolders() {
    IFileDriver* files = GetFileDriver();
    std::string users = GetUsersFolder();
    if (!files || users.empty())
        return false;
    users.pop_back();
    std::vector<std::string> folders;
    for (const FileSearchInfo& entry : ListFolder(files, users)) {
        if (entry.mIsFolder)
            folders.push_back(entry.mName);
    }
    std::sort(folders.begin(), folders.end());
    bool found = false;
    for (const std::string& folder : folders) {
        // Only folders some name leads to: the one the player typed, kept in
        // the folder, else (a folder of an older version) the folder's own.
        std::wstring name = ReadTypedName(NameFilePath(users + "/" + folder));
        if (name.empty() || !SameFolderName(PlayerFolderName(name), folder)) {
            name = ToWString(folder);
            if (PlayerFolderName(name) != folder)
                continue;
        }
        if (FindFolderOwner(name, std::wstring()) || !SaveFileExists(GetProfilePath(name)))
            continue;
        found = LoadProfile(name) || found;
    }
    return found;
}

bool Profile::MoveFolder(const std::wstring& oldName, const std::wstring& newName) {
    IFileDriver* files = GetFileDriver();
    const std::string from = GetUserDir(oldName);
    const std::string to = GetUserDir(newName);
    bool isFolder = false;
    if (!files || from.empty() || !files->FileExists(from, &isFolder) || !isFolder)
        return false;
    if (files->FileExists(to, nullptr)) {
        // An earlier player's leftovers: what was set aside there travels
        // with the moved folder, the rest goes.
        ClearFolder(newName);
        for (const FileSearchInfo& entry : ListFolder(files, to)) {
            std::string target = from + "/" + entry.mName;
            for (int n = 1; files->FileExists(target, nullptr); ++n)
                target = from + "/" + entry.mName + "." + std::to_string(n);
            files->MoveFile(to + "/" + entry.mName, target);
        }
        files->DeleteTree(to);
    }
    return files->MoveFile(from, to);
}

bool Profile::CreateUser(const std::wstring& name, bool resetData) {
    if (!name.empty()) {
        const std::wstring* owner = nullptr;
        auto same = std::find_if(mUserNames.begin(), mUserNames.end(),
                                 [&](const std::wstring& listed) { return NamesEqualIgnoringCase(listed, name); });
        if (same != mUserNames.end())
            owner = &*same;
        else
            owner = FindFolderOwner(name, name);
        if (owner) {
            if (gProfileHost)
                gProfileHost->ShowMessage(L"SAME NAME", L"There is already a user named " + *owner, L"OK");
            return false;
        }
        // A player the list lost: the profile is theirs again, never wiped.
        if (SaveFileExists(GetProfilePath(name))) {
            SaveProfile();
            if (LoadProfile(name)) {
                if (gProfileHost)
                    gProfileHost->ShowNotice(L"A saved profile of " + name +
                                             L" was found in the save folder and is in use again.");
                SaveUsers();
                return true;
            }
        }
    }
    // An earlier player's leftovers; what was set aside stays.
    ClearFolder(name);
    SaveProfile();
    if (resetData)
        ResetData();
    if (!name.empty())
        AddUser(name);
    mUserName = name;
    if (IFileDriver* files = GetFileDriver(); files && !GetUserDir(name).empty())
        files->MakeFolders(GetUserDir(name));
    // Written at once, so the listed player always has a profile to load.
    SaveProfile();
    KeepTypedName(name);
    SaveUsers();
    return true;
}

bool Profile::RenameUser(const std::wstring& oldName, const std::wstring& newName) {
    if (newName.empty())
        return false;
    if (!NamesEqualIgnoringCase(oldName, newName)) {
        // Another player of that name or of that folder would lose its data.
        for (const std::wstring& listed : mUserNames) {
            if (NamesEqualIgnoringCase(listed, newName))
                return false;
        }
        if (FindFolderOwner(newName, oldName))
            return false;
    }
    if (!SameFolderName(PlayerFolderName(oldName), PlayerFolderName(newName))) {
        SaveProfile();
        if (!MoveFolder(oldName, newName))
            return false;
    }
    RemoveUser(oldName);
    mUserNames.push_back(newName);
    if (NamesEqualIgnoringCase(mUserName, oldName))
        mUserName = newName;
    KeepTypedName(newName);
    // At once: a list naming the old folder would lose the player after an
    // unclean end.
    SaveUsers();
    return true;
}

void Profile::DeleteUser(const std::wstring& name) {
    if (NamesEqualIgnoringCase(mUserName, name))
        mUserName.clear();
    IFileDriver* files = GetFileDriver();
    const std::string folder = GetUserDir(name);
    // A folder another listed player shares stays with that player.
    const bool ownFolder = files && !folder.empty() && !FindFolderOwner(name, name);
    // The list first: an end between the two leaves a folder no list names,
    // which the next start lists again, never a listed player without one.
    RemoveUser(name);
    SaveUsers();
    if (ownFolder)
        files->DeleteTree(folder);
}

void Profile::ResetData() {
    static_cast<PlayerData&>(*this) = PlayerData();
    mCustomCursors = gProfileHost && gProfileHost->UsesCustomCursors();
    mUserName.clear();
}

bool Profile::AddUser(const std::wstring& name) {
    for (const std::wstring& listed : mUserNames) {
        if (NamesEqualIgnoringCase(listed, name))
            return false;
    }
    mUserNames.push_back(name);
    return true;
}

bool Profile::RemoveUser(const std::wstring& name) {
    const auto found = std::find_if(mUserNames.begin(), mUserNames.end(),
                                    [&](const std::wstring& listed) { return NamesEqualIgnoringCase(listed, name); });
    if (found == mUserNames.end())
        return false;
    mUserNames.erase(found);
    return true;
}

int Profile::GetUserCount() const {
    return static_cast<int>(mUserNames.size());
}

std::wstring Profile::GetUserName(int index) const {
    if (index < 0 || index >= GetUserCount())
        return std::wstring();
    return mUserNames[static_cast<size_t>(index)];
}

bool Profile::HasFlag(int bit) const {
    return (mFlags >> (static_cast<unsigned>(bit) % 32u)) & 1u;
}

void Profile::SetFlag(int bit, bool on) {
    const uint32_t mask = 1u << (static_cast<unsigned>(bit) % 32u);
    mFlags = on ? (mFlags | mask) : (mFlags & ~mask);
}

void Profile::SetTutorialFlag(int index, bool shown) {
    if (index >= 0 && index < kQuestCount)
        mQuestHelpShown[index] = shown ? 1 : 0;
}

bool Profile::ShouldShowTutorial(int index) const {
    return index < 0 || index >= kQuestCount || mQuestHelpShown[index] == 0;
}

void Profile::AddStat(int index, int amount) {
    if (index < 0 || index >= kStatCount)
        return;
    int& stat = mStats[index];
    if (__builtin_add_overflow(stat, amount, &stat))
        stat = amount > 0 ? INT32_MAX : INT32_MIN;
}

int64_t Profile::GetPointsForRank(int rank) {
    const __int128 points = PointsForRank(rank);
    return points > INT64_MAX ? INT64_MAX : static_cast<int64_t>(points);
}

double Profile::GetRankAtPoints(int64_t points) {
    // The smallest r with points < P(r + 1). P(2^24) lies far beyond every
    // 64-bit total, so a bisection below it finds r in a few steps.
    int low = 0;
    int high = 1 << 24;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (points < PointsForRank(mid + 1))
            high = mid;
        else
            low = mid + 1;
    }
    return static_cast<double>(low);
}

} // namespace Gliv
