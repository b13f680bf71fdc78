#pragma once

// What the players and the high scores need of the application that owns them.
// The application installs one host at start-up, before it creates a Profile or
// loads the high scores.

#include <string>

namespace Gliv {

class IProfileHost {
public:
    virtual ~IProfileHost() = default;

    // The save-data folder, ending with '/'. Empty when unknown: nothing is
    // then read or written.
    virtual std::string GetSaveDataFolder() = 0;
    // A modal message with one button (the application's message dialog, id 0).
    virtual void ShowMessage(const std::wstring& header, const std::wstring& text, const std::wstring& footer) = 0;
    // The application's error popup.
    virtual void ShowError(const std::wstring& text) = 0;
    // Tells the player something went wrong with their saved data that the
    // game has worked around; usable from start-up on, before any dialog can
    // be drawn.
    virtual void ShowNotice(const std::wstring& text) = 0;
    // The preference store; false when the key holds no string.
    virtual bool ReadPreference(const std::string& key, std::wstring* value) = 0;
    virtual void WritePreference(const std::string& key, const std::wstring& value) = 0;
    // The application's custom-cursor setting, which a fresh player starts with.
    virtual bool UsesCustomCursors() = 0;
};

// Null until the application sets one; the host must outlive every Profile and
// HighScoreMgr that uses it.
void SetProfileHost(IProfileHost* host);
IProfileHost* GetProfileHost();

} // namespace Gliv
