/*
 * Turns a path written without regard to letter case into the spelling found on disk. Resolve
 * walks the path level by level and calls FindEntry only for a level that does not exist as
 * written. FindEntry answers from cached folder listings, rereading a folder when its modification
 * time has changed or the listing cannot be relied on. One mutex guards the cache and is held
 * during the directory read too.
 */
#include "platform/macos/PathCaseResolver.h"

#include <dirent.h>
#include <sys/stat.h>

namespace Gliv {

namespace {

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::string FoldCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool IsPlainSegment(const std::string& segment) {
    return !segment.empty() && segment != "." && segment != "..";
}

} // namespace

std::string PathCaseResolver::Resolve(const std::string& path) {
    if (path.empty() || Exists(path))
        return path;

    // resolved is always empty or ends with '/'.
    std::string resolved;
    std::string::size_type start = 0;
    while (start < path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(start, end - start);
        // For data/IMG/a.png with data/img on disk, "data" passes as written and "IMG" is replaced
        // by "img". Empty segments, as before a leading '/', and "." or ".." are copied unchanged.
        if (IsPlainSegment(segment) && !Exists(resolved + segment)) {
            segment = FindEntry(resolved, segment);
            if (segment.empty())
                return resolved + path.substr(start);
        }
        resolved += segment;
        if (end < path.size())
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

std::string PathCaseResolver::FindEntry(const std::string& folder, const std::string& name) {
    const std::string folderPath = folder.empty() ? std::string(".") : folder;
    struct stat folderStatus;
    if (stat(folderPath.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
        return std::string();
    const std::string key = FoldCase(name);

    std::lock_guard<std::mutex> lock(mMutex);
    auto cached = mListings.find(folder);
    if (cached != mListings.end() && SameTime(cached->second.mModified, folderStatus.st_mtim)) {
        const Listing& listing = cached->second;
        const auto entry = listing.mNames.find(key);
        // The cached name is checked on disk once more; if it has gone, the folder is read again
        // below.
        if (entry != listing.mNames.end() && Exists(folder + entry->second))
            return entry->second;
        // Folder times are coarse: a listing read in the same second as the
        // last change may miss a name added right after it.
        if (entry == listing.mNames.end() && listing.mReadTime.tv_sec > folderStatus.st_mtim.tv_sec + 1)
            return std::string();
    }

    DIR* stream = opendir(folderPath.c_str());
    if (!stream) {
        mListings.erase(folder);
        return std::string();
    }
    Listing listing;
    // This time was taken before the folder is read, so a change made during the reading can show
    // up as a newer time on the next lookup.
    listing.mModified = folderStatus.st_mtim;
    clock_gettime(CLOCK_REALTIME, &listing.mReadTime);
    while (const dirent* item = readdir(stream)) {
        const std::string entryName = item->d_name;
        if (!IsPlainSegment(entryName))
            continue;
        auto [slot, inserted] = listing.mNames.emplace(FoldCase(entryName), entryName);
        // readdir gives no fixed order; keeping the smallest name makes the choice repeatable: of
        // "Map" and "map", "Map" wins.
        if (!inserted && entryName < slot->second)
            slot->second = entryName;
    }
    closedir(stream);

    const auto entry = listing.mNames.find(key);
    std::string found = entry == listing.mNames.end() ? std::string() : entry->second;
    mListings[folder] = std::move(listing);
    return found;
}

} // namespace Gliv
