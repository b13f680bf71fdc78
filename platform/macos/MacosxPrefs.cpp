// The application driver's registry (the per-user preferences store) and its
// whole-file operations.

#include "platform/macos/MacosxPrefs.h"

#include "foundation/Buffer.h"
#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "platform/macos/DriverApp.h"
#include "platform/macos/MacosxAppDriver.h"
#include "platform/sdl/HostFiles.h"
#include "platform/sdl/PrefsStore.h"

#include <climits>
#include <vector>

namespace Gliv {

namespace {

// Narrow text keeps its bytes as units 0-255, so a read gives back what was
// written; the text ends at its first NUL, as a C string would.
std::u16string NarrowToUnits(const std::string& text) {
    std::u16string units;
    for (char c : text) {
        if (c == '\0')
            break;
        // Going through unsigned char prevents sign extension: byte 0xE9 becomes unit 0x00E9, not
        // 0xFFE9.
        units.push_back(static_cast<unsigned char>(c));
    }
    return units;
}

// Unlike in the narrow form, a NUL does not end the text here; the wide RegistryReadString cuts at
// the first one when reading back.
std::u16string WideToUnits(const std::wstring& text) {
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t c : text)
        units.push_back(static_cast<char16_t>(static_cast<uint32_t>(c) & 0xFFFF));
    return units;
}

// Asks the installed file driver, so paths here are rewritten the way it rewrites its own. With no
// driver installed the separators are changed locally: save\a.txt becomes save/a.txt.
std::string FixPath(const std::string& path) {
    if (IFileDriver* driver = GetFileDriver())
        return driver->FixPath(path);
    std::string fixed = path;
    for (char& c : fixed) {
        if (c == '\\')
            c = '/';
    }
    return fixed;
}

} // namespace

std::string MakePrefsDomainName(const std::string& prefsKey) {
    std::string domain = "com." + prefsKey;
    for (char& c : domain) {
        // Only ASCII letters are lowered, so the name of the domain does not depend on the locale.
        if (c == '\\')
            c = '.';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return domain;
}

namespace {

std::wstring SettingsPathText(const std::string& prefsKey) {
    return StringToWString(Host::PrefsStore::GetDomainPath(MakePrefsDomainName(prefsKey)));
}

} // namespace

// Opens the domain on first use and keeps it. The registry methods call this before touching
// mPrefsDomain, which stays null until an opening succeeds. With an empty key nothing is opened
// and the next call tries again.
bool MacosxAppDriver::EnsurePrefsDomain() {
    if (mPrefsDomainReady)
        return true;
    if (mApp->mPrefsKey.empty())
        return false;
    // A domain that cannot name a file stays unformed, so a later key may still take.
    mPrefsDomain = Host::PrefsStore::OpenDomain(MakePrefsDomainName(mApp->mPrefsKey));
    // Set before the message below, so a registry call made while it is showing returns at once
    // instead of opening the domain again.
    mPrefsDomainReady = mPrefsDomain != nullptr;
    if (mPrefsDomain && mPrefsDomain->WasDamaged())
        Popup(L"The settings file\n" + SettingsPathText(mApp->mPrefsKey) +
                  L"\ncould not be read whole. The settings that could be read are kept, the others are back to "
                  L"their defaults" +
                  (mPrefsDomain->WasKeptAside() ? L"; the damaged file was kept beside it with the ending .bad."
                                                : L"; the damaged file could not be set aside."),
              L"SETTINGS", 0);
    return mPrefsDomainReady;
}

// Does nothing when no domain was opened; it does not open one just to flush it.
void MacosxAppDriver::FlushPrefs() {
    if (!mPrefsDomain)
        return;
    const bool written = mPrefsDomain->Flush();
    // Told once, until a write succeeds again.
    if (!written && !mPrefsFailureShown)
        Popup(L"The settings could not be saved to\n" + SettingsPathText(mApp->mPrefsKey) +
                  L"\nThe file there keeps the settings saved before. Check that the disk is not full and that the "
                  L"folder can be written to.",
              L"SETTINGS", 0);
    // Holds the outcome of the latest flush: after failure, failure, success, failure, the message
    // has been shown for the first and the fourth.
    mPrefsFailureShown = !written;
}

// Reverses NarrowToUnits, taking the low byte of each unit up to the first zero. The caller's
// string is assigned only on success, so a default placed there survives a missing value.
bool MacosxAppDriver::RegistryReadString(const std::string& key, std::string* out) {
    std::u16string units;
    if (!EnsurePrefsDomain() || !mPrefsDomain->ReadString(key, &units))
        return false;
    std::string text;
    for (char16_t unit : units) {
        if (unit == 0)
            break;
        // The high byte is dropped, so text stored by the wide overload comes back unchanged only
        // for characters up to U+00FF.
        text.push_back(static_cast<char>(unit & 0xFF));
    }
    *out = std::move(text);
    return true;
}

bool MacosxAppDriver::RegistryReadString(const std::string& key, std::wstring* out) {
    std::u16string units;
    if (!EnsurePrefsDomain() || !mPrefsDomain->ReadString(key, &units))
        return false;
    std::wstring text;
    for (char16_t unit : units) {
        if (unit == 0)
            break;
        text.push_back(static_cast<wchar_t>(unit));
    }
    *out = std::move(text);
    return true;
}

bool MacosxAppDriver::RegistryReadInteger(const std::string& key, int* out) {
    // Read into a local of the store's own type; the caller's value stays untouched when the read
    // fails.
    int32_t value = 0;
    if (!EnsurePrefsDomain() || !mPrefsDomain->ReadInteger(key, &value))
        return false;
    *out = value;
    return true;
}

bool MacosxAppDriver::RegistryReadBoolean(const std::string& key, bool* out) {
    return EnsurePrefsDomain() && mPrefsDomain->ReadBoolean(key, out);
}

bool MacosxAppDriver::RegistryReadData(const std::string&, unsigned char*, unsigned long*) {
    EnsurePrefsDomain();
    return false;
}

bool MacosxAppDriver::RegistryWriteString(const std::string& key, const std::string& value) {
    return EnsurePrefsDomain() && mPrefsDomain->WriteString(key, NarrowToUnits(value));
}

bool MacosxAppDriver::RegistryWriteString(const std::string& key, const std::wstring& value) {
    return EnsurePrefsDomain() && mPrefsDomain->WriteString(key, WideToUnits(value));
}

bool MacosxAppDriver::RegistryWriteInteger(const std::string& key, int value) {
    return EnsurePrefsDomain() && mPrefsDomain->WriteInteger(key, value);
}

bool MacosxAppDriver::RegistryWriteBoolean(const std::string& key, bool value) {
    return EnsurePrefsDomain() && mPrefsDomain->WriteBoolean(key, value);
}

bool MacosxAppDriver::RegistryWriteData(const std::string& key, const unsigned char* data, unsigned long length) {
    return EnsurePrefsDomain() && mPrefsDomain->WriteData(key, data, length);
}

bool MacosxAppDriver::RegistryEraseValue(const std::string&) {
    EnsurePrefsDomain();
    return false;
}

void MacosxAppDriver::ReadFromConfig() {
    // Screens count from 1 (0 is the main screen); a negative number names none.
    int screen = 0;
    // A missing or negative value leaves mPreferredScreen as it was. Without the sign test, -1
    // would become a huge unsigned screen number.
    if (RegistryReadInteger("PreferredScreen", &screen) && screen >= 0)
        mPreferredScreen = static_cast<unsigned>(screen);
}

void MacosxAppDriver::WriteToConfig() {
    RegistryWriteInteger("PreferredScreen", static_cast<int>(mPreferredScreen));
}

bool MacosxAppDriver::WriteBytesToFile(const std::string& path, const unsigned char* data, int length) {
    // A negative length would turn into an enormous size_t in the cast below.
    if (length < 0)
        return false;
    const std::string fixed = FixPath(path);
    // The target's folder is made first, so a file can be written into a folder that does not
    // exist yet. The result of MakeFolders is not looked at; the write's own result tells the
    // outcome.
    const std::string folder = GetFileDir(fixed, false);
    if (!folder.empty())
        MakeFolders(folder);
    return Host::WriteFileAtomically(fixed, data, static_cast<size_t>(length));
}

// The buffer is dereferenced unchecked, so it must not be null.
bool MacosxAppDriver::WriteBufferToFile(const std::string& path, const Buffer* buffer) {
    return WriteBytesToFile(path, buffer->GetDataPtr(), buffer->GetDataLen());
}

// Replaces the buffer's content only after the whole file has been read; each failing return comes
// before Clear, so the old content is kept then.
bool MacosxAppDriver::ReadBufferFromFile(const std::string& path, Buffer* buffer) {
    std::unique_ptr<DataFile> file = OpenDataFile(path);
    if (!file)
        return false;
    // The size is the position reached by seeking with origin 2; the second seek goes back so that
    // the read begins at the first byte.
    file->Seek(0, 2);
    const int64_t size = file->Tell();
    file->Seek(0, 0);
    // SetData is given an int length, so a larger file is refused rather than having its size cut
    // by the cast.
    if (size < 0 || size > INT_MAX)
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // An empty file skips the read; 0 then equals the expected 0, and the call succeeds with a
    // cleared buffer.
    const size_t got = bytes.empty() ? 0 : file->Read(bytes.data(), 1, bytes.size());
    if (got != bytes.size())
        return false;
    buffer->Clear();
    buffer->SetData(bytes.data(), static_cast<int>(got));
    return true;
}

} // namespace Gliv
