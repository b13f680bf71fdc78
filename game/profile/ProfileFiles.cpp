/*
 * Turns player names into folder names and carries save data between a Buffer and the disk. Each
 * file operation first passes its path through HostPath, so callers may use either separator and
 * any ASCII case. The functions keep no state between calls and report failure by returning false,
 * leaving it to the caller to tell the player. Text fields go through one character filter both
 * when read and when written.
 */
#include "game/profile/ProfileFiles.h"

#include "foundation/Buffer.h"
#include "foundation/PathUtils.h"
#include "platform/macos/PathCaseResolver.h"
#include "platform/sdl/HostFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Gliv {

namespace {

constexpr size_t kMaxFolderNameBytes = 200;
constexpr size_t kMaxTextChars = 32767;

// The path the case-blind lookup finds; a fresh resolver each time, since
// players' folders come and go between calls.
std::string HostPath(const std::string& path) {
    std::string fixed = path;
    for (char& c : fixed) {
        if (c == '\\')
            c = '/';
    }
    PathCaseResolver resolver;
    return resolver.Resolve(fixed);
}

// The range test comes first because tolower is defined only for unsigned char values and EOF; a
// wider or negative character is compared unchanged.
int FoldChar(wchar_t c) {
    if (c >= 0 && c <= 255)
        return std::tolower(static_cast<int>(c));
    return static_cast<int>(c);
}

std::wstring Encodable(std::wstring text) {
    for (wchar_t& c : text) {
        // Widening to 64 bits lets both comparisons work whether wchar_t is signed or not.
        // Characters are replaced one for one, so the length stays the same.
        if (static_cast<int64_t>(c) < 0 || static_cast<int64_t>(c) > 0x10FFFF)
            c = static_cast<wchar_t>(0xFFFD);
    }
    return text;
}

} // namespace

std::wstring ReadText(Buffer& buffer) {
    return Encodable(buffer.ReadUTF8String());
}

void WriteText(Buffer& buffer, const std::wstring& text) {
    // Longer counts would read back as negative.
    buffer.WriteUTF8String(Encodable(text.substr(0, kMaxTextChars)));
}

bool SaveFileExists(const std::string& path) {
    struct stat status;
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // existing.
    return lstat(HostPath(path).c_str(), &status) == 0;
}

bool ReadSaveFile(const std::string& path, Buffer* buffer, size_t maxBytes) {
    std::string bytes;
    if (!Host::ReadRegularFile(HostPath(path), maxBytes, &bytes))
        return false;
    // The buffer is cleared only once the read has succeeded, so a failed read keeps its old
    // content. maxBytes must fit an int, as the size is narrowed below.
    buffer->Clear();
    buffer->SetData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}

bool WriteSaveFile(const std::string& path, const Buffer& buffer) {
    const std::string hostPath = HostPath(path);
    const std::string folder = GetFileDir(hostPath, false);
    if (!folder.empty() && !Host::MakeFolderPath(folder, 0775))
        return false;
    return Host::WriteFileAtomically(hostPath, buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()));
}

bool SetAsideSaveFile(const std::string& path) {
    const std::string hostPath = HostPath(path);
    const std::string target = Host::FreeSetAsideName(hostPath);
    return !target.empty() && std::rename(hostPath.c_str(), target.c_str()) == 0;
}

bool KeepDamagedCopy(const std::string& path, const Buffer& bytes) {
    const std::string target = Host::FreeSetAsideName(HostPath(path));
    return !target.empty() && Host::WriteFileAtomically(target, bytes.GetDataPtr(), static_cast<size_t>(bytes.GetDataLen()));
}

std::string PlayerFolderName(const std::wstring& name) {
    if (name.empty())
        return "_temp";
    std::string folder;
    for (const wchar_t c : name) {
        if (folder.size() >= kMaxFolderNameBytes)
            break;
        const auto byte = static_cast<unsigned char>(static_cast<unsigned>(c) & 0xFF);
        // Dots and separators become '_', so ".." gives "__" and a name stays one segment.
        // Different names can share a folder: U+0141 narrows to 0x41 and gives "A", just as "A"
        // does.
        const bool kept = byte == ' ' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= '~' && byte != '\\');
        folder.push_back(kept ? static_cast<char>(byte) : '_');
    }
    return folder;
}

bool SameFolderName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, whatever the locale: "Ann" matches "ANN".
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

bool NamesEqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldChar(a[i]) != FoldChar(b[i]))
            return false;
    }
    return true;
}

} // namespace Gliv
