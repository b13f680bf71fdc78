/*
 * Carries out file operations on the macOS disk, with paths first passing through LocatePath,
 * which turns backslashes round and resolves letter case. The openers then check the file with
 * stat and hand a MacosxFile its buffer, or map the file instead. Searches keep an open directory
 * stream between FileSearchStart and FileSearchEnd. The save folder is worked out from the prefs
 * key on first use and then remembered, so the key must be set before GetSaveDataPath is first
 * called.
 */
#include "platform/macos/MacosxFileDriver.h"

#include "foundation/PathUtils.h"
#include "platform/macos/MacosxFile.h"
#include "platform/macos/MacosxMMapFile.h"
#include "platform/sdl/Folders.h"
#include "platform/sdl/HostFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gliv {

namespace {

// The next multiple of 2048 strictly above the file size: room the readers of
// whole files may rely on past the end.
size_t WholeFileBufferSize(int64_t fileSize) {
    // A 5000-byte file gives 5000 + 2048 - 904 = 6144, and an exact 2048 gives 4096. An empty file
    // still gets 2048, so malloc is never asked for zero bytes.
    const auto size = static_cast<size_t>(fileSize);
    return size + 2048 - size % 2048;
}

} // namespace

MacosxFileSearch::~MacosxFileSearch() {
    if (mStream)
        closedir(mStream);
}

IFileDriver* CreateFileDriver() {
    return new MacosxFileDriver();
}

bool MacosxFileDriver::InitFileDriver(GlivAppBase*) {
    mLoadDataPath = AddTrailingSlash(Host::GetResourcesFolder(), false);
    return true;
}

// Only stores the key; a save path already worked out stays until InitSaveDataFolder runs again.
void MacosxFileDriver::SetPrefsKey(const std::string& prefsKey) {
    mPrefsKey = prefsKey;
}

void MacosxFileDriver::InitSaveDataFolder() {
    // The key comes from the settings, so its levels may only go downwards.
    const std::string key = FixPath(mPrefsKey);
    // Empty, "." and ".." levels are dropped and the rest end in a slash: "A\..\B//C" becomes
    // "A/B/C/".
    std::string levels;
    std::string::size_type start = 0;
    while (start < key.size()) {
        auto end = key.find('/', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string level = key.substr(start, end - start);
        if (!level.empty() && level != "." && level != "..")
            levels += level + '/';
        start = end + 1;
    }
    // Only the string is built; the folder itself is not created here.
    mSaveDataPath = AddTrailingSlash(Host::GetUserDataFolder(), false) + levels;
    mSaveDataPathKnown = true;
}

std::string MacosxFileDriver::FixPath(const std::string& path) {
    std::string fixed = path;
    for (char& c : fixed) {
        if (c == '\\')
            c = '/';
    }
    return fixed;
}

std::string MacosxFileDriver::GetSaveDataPath() {
    if (!mSaveDataPathKnown)
        InitSaveDataFolder();
    return mSaveDataPath;
}

std::string MacosxFileDriver::GetCurrentDir() {
    // With a null buffer getcwd allocates the result itself, hence the free below.
    char* folder = getcwd(nullptr, 0);
    if (!folder)
        return std::string();
    std::string result = folder;
    std::free(folder);
    return result;
}

std::string MacosxFileDriver::GetLoadDataPath() {
    return mLoadDataPath;
}

std::string MacosxFileDriver::LocatePath(const std::string& path) {
    return mCaseResolver.Resolve(FixPath(path));
}

IFile* MacosxFileDriver::CreateFile(const std::string& path) {
    const std::string located = LocatePath(path);
    struct stat status;
    if (stat(located.c_str(), &status) != 0)
        return nullptr;
    const size_t length = WholeFileBufferSize(status.st_size);
    // Must come from malloc, since the file object takes ownership and releases it with free.
    auto* buffer = static_cast<unsigned char*>(std::malloc(length));
    if (!buffer)
        return nullptr;
    return NewFileObject(located, buffer, length, status, true);
}

// The buffer stays the caller's and must outlive the read. It has to hold the rounded-up size, not
// just the contents: 6144 bytes for a 5000-byte file, otherwise the result is null.
IFile* MacosxFileDriver::CreateFileWithBuffer(const std::string& path, unsigned char* buffer, size_t length) {
    const std::string located = LocatePath(path);
    struct stat status;
    if (stat(located.c_str(), &status) != 0)
        return nullptr;
    if (WholeFileBufferSize(status.st_size) > length)
        return nullptr;
    return NewFileObject(located, buffer, length, status, false);
}

// Reads nothing yet: the caller supplies a destination with each Read.
IFile* MacosxFileDriver::CreateFileDirect(const std::string& path) {
    const std::string located = LocatePath(path);
    struct stat status;
    if (stat(located.c_str(), &status) != 0)
        return nullptr;
    return new MacosxFile(located, nullptr, 0, status.st_size, false, true);
}

IFile* MacosxFileDriver::NewFileObject(const std::string& path, unsigned char* buffer, size_t length,
                                       const struct stat& status, bool ownsBuffer) {
    return new MacosxFile(LocatePath(path), buffer, length, status.st_size, ownsBuffer, false);
}

bool MacosxFileDriver::SupportsMemoryMappedFiles() {
    return true;
}

// There is no stat here, so a missing file still yields an object rather than null.
IFile* MacosxFileDriver::CreateFileMemoryMapped(const std::string& path) {
    return new MacosxMMapFile(LocatePath(path));
}

// Zero stands for a missing file as well as an empty one; FileExists tells them apart.
int64_t MacosxFileDriver::GetFileSize(const std::string& path) {
    struct stat status;
    if (stat(LocatePath(path).c_str(), &status) != 0)
        return 0;
    return status.st_size;
}

int64_t MacosxFileDriver::GetFileTime(const std::string& path) {
    struct stat status;
    if (stat(LocatePath(path).c_str(), &status) != 0)
        return 0;
    return static_cast<int64_t>(status.st_mtime);
}

bool MacosxFileDriver::FileExists(const std::string& path, bool* isFolder) {
    struct stat status;
    const bool exists = stat(LocatePath(path).c_str(), &status) == 0;
    // Written even when nothing is found, so the caller's variable never keeps an old value.
    if (isFolder)
        *isFolder = exists && S_ISDIR(status.st_mode);
    return exists;
}

bool MacosxFileDriver::MakeFolders(const std::string& path) {
    const std::string located = LocatePath(path);
    if (located.empty())
        return true;
    return Host::MakeFolderPath(located, 0775);
}

bool MacosxFileDriver::DeleteTree(const std::string& path) {
    std::string folder = LocatePath(path);
    // Catches the empty path as well as "/" and "//", none of which has a character other than a
    // slash.
    if (folder.find_first_not_of('/') == std::string::npos)
        return false;
    // Nor the root reached some other way, such as "/..".
    if (char* real = realpath(folder.c_str(), nullptr)) {
        const bool isRoot = std::strcmp(real, "/") == 0;
        std::free(real);
        if (isRoot)
            return false;
    }
    // DeleteFolderContents joins folder and entry name directly, so the slash has to be there.
    if (folder.back() != '/')
        folder += '/';
    return DeleteFolderContents(folder);
}

// Works depth first and carries on past a failure, deleting what it can and reporting false at the
// end. The folder itself goes last because rmdir accepts only an empty one.
bool MacosxFileDriver::DeleteFolderContents(const std::string& folder) {
    DIR* stream = opendir(folder.c_str());
    if (!stream)
        return false;
    bool deletedAll = true;
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        const std::string entryPath = folder + name;
        // A symbolic link counts as a plain entry, so the link is removed and its target left
        // alone. Where the file system gives no type, lstat keeps that rule; stat would follow the
        // link.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            isFolder = lstat(entryPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder) {
            // Following these would recurse into the same folder or climb into its parent.
            if (name == "." || name == "..")
                continue;
            if (!DeleteFolderContents(entryPath + '/'))
                deletedAll = false;
        } else if (unlink(entryPath.c_str()) != 0) {
            deletedAll = false;
        }
    }
    closedir(stream);
    if (rmdir(folder.c_str()) != 0)
        deletedAll = false;
    return deletedAll;
}

bool MacosxFileDriver::DeleteFile(const std::string& path) {
    return unlink(LocatePath(path).c_str()) == 0;
}

bool MacosxFileDriver::MoveFile(const std::string& from, const std::string& to) {
    // rename replaces an existing destination file and fails across volumes.
    return std::rename(LocatePath(from).c_str(), LocatePath(to).c_str()) == 0;
}

IFileSearch* MacosxFileDriver::FileSearchStart(const std::string& pattern, FileSearchInfo* info) {
    std::string name = GetFileName(pattern, false);
    // "*.*" means everything here, but fnmatch would insist on a dot and miss a name such as
    // "README".
    if (name.empty() || name == "*.*")
        name = "*";
    const std::string folder = LocatePath(GetFileDir(pattern, true));
    // A pattern without a folder part names no folder.
    if (folder.empty())
        return nullptr;
    DIR* stream = opendir(folder.c_str());
    if (!stream)
        return nullptr;
    auto* search = new MacosxFileSearch();
    search->mStream = stream;
    search->mFolder = folder;
    search->mPattern = name;
    // The first match is fetched at once, so info is already filled when a search is returned, and
    // null also covers a folder with no match.
    if (!FileSearchNext(search, info)) {
        delete search;
        return nullptr;
    }
    return search;
}

// Continues from where the stream stopped. With no flags fnmatch lets "*" match a leading dot, so
// hidden files and the "." and ".." entries are reported too.
bool MacosxFileDriver::FileSearchNext(IFileSearch* search, FileSearchInfo* info) {
    auto* ours = dynamic_cast<MacosxFileSearch*>(search);
    if (!ours || !ours->mStream)
        return false;
    while (const dirent* entry = readdir(ours->mStream)) {
        if (fnmatch(ours->mPattern.c_str(), entry->d_name, 0) != 0)
            continue;
        struct stat status;
        // Skips entries that can't be examined, such as a link whose target is gone.
        if (stat((ours->mFolder + entry->d_name).c_str(), &status) != 0)
            continue;
        if (info) {
            info->mName = entry->d_name;
            info->mIsFolder = S_ISDIR(status.st_mode);
            info->mCreationTime = static_cast<int64_t>(status.st_ctime);
            info->mWriteTime = static_cast<int64_t>(status.st_mtime);
            info->mAccessTime = static_cast<int64_t>(status.st_atime);
            info->mSize = status.st_size;
        }
        return true;
    }
    return false;
}

bool MacosxFileDriver::FileSearchEnd(IFileSearch* search) {
    auto* ours = dynamic_cast<MacosxFileSearch*>(search);
    if (!ours)
        return false;
    const bool wasOpen = ours->mStream != nullptr;
    // The destructor closes the stream, and the search pointer must not be used afterwards.
    delete ours;
    return wasOpen;
}

} // namespace Gliv
