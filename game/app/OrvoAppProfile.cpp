#include "game/app/OrvoApp.h"

#include "foundation/IFileDriver.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/GameDataRecord.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"

namespace Gliv {

namespace {

struct DefaultScores {
    const wchar_t* mMode;
    int mBase;
    int mStep;
    int mTopStep;
};

constexpr DefaultScores kDefaultScores[] = {
    {L"Classic", 35000, 5000, 10000},       {L"Lightning", 50000, 10000, 50000},
    {L"Poker", 50000, 10000, 50000},        {L"Butterflies", 50000, 10000, 50000},
    {L"Diamond Mine", 50000, 10000, 50000}, {L"Ice Storm", 50000, 10000, 50000},
};

// The fixed seed makes the default names and scores the same in every run.
constexpr unsigned kDefaultScoreSeed = 1234;

// The title of the box for an error the game survives.
const std::wstring kErrorTitle = L"ERROR";

} // namespace

std::string OrvoApp::GetSaveDataFolder() {
    return mFileDriver ? mFileDriver->GetSaveDataPath() : std::string();
}

void OrvoApp::ShowMessage(const std::wstring& header, const std::wstring& text, const std::wstring& footer) {
    DoDialog(kDialogMessageBox, true, header, text, footer, Dialog::ButtonMode_Footer);
}

void OrvoApp::ShowError(const std::wstring& text) {
    // The game goes on after these (a high-score file it cannot read or
    // write), so the box does not call them fatal.
    if (mQuitting)
        return;
    if (!IsMainThread()) {
        PostPopup(WStringToUTF8(text), WStringToUTF8(kErrorTitle), false);
        return;
    }
    MsgBox(text, kErrorTitle, 16);
}

void OrvoApp::ShowNotice(const std::wstring& text) {
    // A system box: it can be shown before the game's own dialogs exist.
    MsgBox(text, L"SAVED DATA", 0);
}

bool OrvoApp::ReadPreference(const std::string& key, std::wstring* value) {
    return RegistryReadString(key, value);
}

void OrvoApp::WritePreference(const std::string& key, const std::wstring& value) {
    RegistryWriteString(key, value);
}

bool OrvoApp::UsesCustomCursors() {
    return mCustomCursorsOn;
}

std::string OrvoApp::GetHighScorePath() {
    const std::string folder = GetSaveDataFolder();
    return folder.empty() ? std::string() : folder + "users/hiscores.dat";
}

void OrvoApp::LoadHighScores() {
    const std::string path = GetHighScorePath();
    const bool setAside = !path.empty() && FileExists(path) && !mHighScoreMgr->Load(path);
    const int previous = Rand();
    SeedRandom(kDefaultScoreSeed);
    for (const DefaultScores& scores : kDefaultScores)
        mHighScoreMgr->FillDefaults(scores.mMode, scores.mBase, scores.mStep, scores.mTopStep, true);
    SeedRandom(static_cast<unsigned>(previous));
    // A new file takes the set-aside one's place at once, not with the next
    // score that happens to be saved.
    if (setAside)
        SaveHighScores(true);
}

void OrvoApp::SaveHighScores(bool force) {
    if (mHighScoreMgr && (force || mHighScoreMgr->mDirty))
        mHighScoreMgr->Save(GetHighScorePath());
}

void OrvoApp::WriteProfileRecords() {
    if (!mProfile)
        return;
    GameDataStats stats;
    stats.mIdentifier = WStringToString(mProfile->mIdText);
    stats.mUserCount = mProfile->GetUserCount();
    stats.mPlaySeconds = mProfile->mStats[kStatSecondsPlayed];
    stats.mFirstCounter = mProfile->mExtraCount1;
    stats.mSecondCounter = mProfile->mExtraCount2;
    stats.mRankPoints = mProfile->mRankPoints;
    Buffer record;
    WriteGameDataRecord(stats, &record);
    RegistryWriteData("GameData", record.GetDataPtr(), record.GetDataLen());
    RegistryWriteString("LastUser", mProfile->mUserName);
}

} // namespace Gliv
