/*
 * Takes paths apart and joins them as plain text, and passes file questions to the process-wide
 * driver. The templates in the unnamed namespace do the text work once for narrow and wide
 * strings, and the exported overloads forward to them. Resolve does the joining, while
 * IsConfinedPath judges a path before GetResourcePath places it below the data folder. Functions
 * that need the driver fetch it on each call and handle a null one themselves.
 */
#include "foundation/PathUtils.h"

#include "foundation/IFileDriver.h"

namespace Gliv {

namespace {

template <typename Char>
bool IsSeparator(Char c) {
    return c == Char('/') || c == Char('\\');
}

template <typename Str>
typename Str::size_type FindLastSeparator(const Str& path) {
    using Char = typename Str::value_type;
    // find_last_of takes a zero-terminated set of characters, so the closing Char(0) ends the set
    // and is not searched for.
    const Char separators[] = {Char('/'), Char('\\'), Char(0)};
    return path.find_last_of(separators);
}

// The dot counts only when it lies behind the last separator: "a.b/c" has sep 3 and dot 1, so the
// name stays "c". A name that starts with its only dot, such as "dir/.cfg", becomes empty when the
// extension is dropped.
template <typename Str>
Str FileNameOf(const Str& path, bool withoutExtension) {
    const auto sep = FindLastSeparator(path);
    const auto start = sep == Str::npos ? 0 : sep + 1;
    auto end = path.size();
    if (withoutExtension) {
        const auto dot = path.rfind(typename Str::value_type('.'));
        if (dot != Str::npos && (sep == Str::npos || dot > sep))
            end = dot;
    }
    return path.substr(start, end - start);
}

template <typename Str>
Str FileDirOf(const Str& path, bool keepSeparator) {
    const auto sep = FindLastSeparator(path);
    if (sep == Str::npos)
        return Str();
    // For "/a" the separator is at 0, so without keepSeparator the result is empty, the same as
    // for a path with no folder.
    return path.substr(0, keepSeparator ? sep + 1 : sep);
}

template <typename Str>
Str WithoutTrailingSlash(const Str& path) {
    // Only one separator goes: "a//" becomes "a/", and a lone "/" becomes empty.
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

template <typename Str>
Str WithTrailingSlash(const Str& path, bool backslash) {
    // An empty path stays empty because a separator alone would turn it into the root.
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + typename Str::value_type(backslash ? '\\' : '/');
}

template <typename Str>
bool HasDrivePrefix(const Str& path) {
    // Only the second character is tested, so whatever stands before the colon is accepted as a
    // drive.
    return path.size() >= 2 && path[1] == typename Str::value_type(':');
}

// Walks the leading segments of path while trimming or extending work, which starts as base
// without its drive. With path "../x/y.png" and base "C:/a/b", work goes from "/a/b/" to "/a/" to
// "/a/x/", and the untouched rest "y.png" gives "C:/a/x/y.png".
template <typename Str>
Str Resolve(const Str& path, const Str& base) {
    using Char = typename Str::value_type;
    if (HasDrivePrefix(path))
        return path;

    const Char backslash('\\');
    const Char sep = (path.find(backslash) != Str::npos || base.find(backslash) != Str::npos) ? backslash : Char('/');
    const Char separators[] = {Char('/'), backslash, Char(0)};
    const Char dot('.');

    Str drive;
    Str work = base;
    if (HasDrivePrefix(work)) {
        drive = work.substr(0, 2);
        work.erase(0, 2);
    }
    // From here on, a non-empty work ends in a separator. The ".." step relies on this when it
    // takes the last character as the separator position.
    if (!work.empty() && !IsSeparator(work.back()))
        work += sep;

    Str rest = path;
    // An empty work ends the walk, since there is nothing left to climb out of. Base "a" with
    // "../../b" empties work after the first step, and the remaining "../b" is kept in the result.
    while (!work.empty()) {
        const auto cut = rest.find_first_of(separators);
        // Text with no separator after it is left in rest and appended unexamined.
        if (cut == Str::npos)
            break;
        const Str segment = rest.substr(0, cut);
        rest.erase(0, cut + 1);

        if (segment.size() == 2 && segment[0] == dot && segment[1] == dot) {
            const auto lastSep = work.size() - 1;
            // ".." above a root folder stays at the root.
            if (lastSep == 0)
                continue;
            const auto prevSep = work.find_last_of(separators, lastSep - 1);
            const auto segStart = prevSep == Str::npos ? 0 : prevSep + 1;
            const Str last = work.substr(segStart, lastSep - segStart);
            // A base that itself ends in ".." cannot be shortened, so another level is added:
            // "../x" on ".." gives "../../x".
            if (last.size() == 2 && last[0] == dot && last[1] == dot) {
                work += dot;
                work += dot;
                work += sep;
            } else {
                work.erase(segStart);
            }
            continue;
        }
        if (segment.size() == 1 && segment[0] == dot)
            continue;
        // An empty segment means a leading separator, or one right after dot segments, so path
        // restarts at the root. The drive of base survives: "/etc/x" on "C:/a" gives "C:/etc/x".
        if (segment.empty()) {
            work = Str(1, sep);
            break;
        }
        // The first ordinary segment ends the walk; any later "." or ".." stays in the text.
        work += segment;
        work += sep;
        break;
    }

    Str result = drive + work + rest;
    // Both inputs may mix separators, so the one not chosen is replaced throughout, including in
    // the unexamined rest.
    const Char from = sep == backslash ? Char('/') : backslash;
    for (auto& c : result) {
        if (c == from)
            c = sep;
    }
    return result;
}

} // namespace

std::string GetFileName(const std::string& path, bool withoutExtension) {
    return FileNameOf(path, withoutExtension);
}

std::wstring GetFileName(const std::wstring& path, bool withoutExtension) {
    return FileNameOf(path, withoutExtension);
}

std::string GetFileDir(const std::string& path, bool keepSeparator) {
    return FileDirOf(path, keepSeparator);
}

std::wstring GetFileDir(const std::wstring& path, bool keepSeparator) {
    return FileDirOf(path, keepSeparator);
}

std::string RemoveTrailingSlash(const std::string& path) {
    return WithoutTrailingSlash(path);
}

std::wstring RemoveTrailingSlash(const std::wstring& path) {
    return WithoutTrailingSlash(path);
}

std::string AddTrailingSlash(const std::string& path, bool backslash) {
    return WithTrailingSlash(path, backslash);
}

std::wstring AddTrailingSlash(const std::wstring& path, bool backslash) {
    return WithTrailingSlash(path, backslash);
}

std::string ResolvePath(const std::string& path, const std::string& base) {
    return Resolve(path, base);
}

std::wstring ResolvePath(const std::wstring& path, const std::wstring& base) {
    return Resolve(path, base);
}

// The result is complete before the assignment, so result may point at path or base. It must not
// be null.
void ResolvePathInto(std::string* result, const std::string& path, const std::string& base) {
    *result = Resolve(path, base);
}

// Checks whole segments, so "a/../b" is refused even though it would end up inside the folder,
// while a name such as "..." passes. An empty path is accepted.
bool IsConfinedPath(const std::string& path) {
    if (HasDrivePrefix(path) || (!path.empty() && IsSeparator(path[0])))
        return false;
    // Among the leading "." segments an empty one restarts at the root, as
    // in "./\etc".
    bool leadingDots = true;
    std::string::size_type start = 0;
    // The bound is inclusive so that the empty piece after a trailing separator is visited too;
    // start then moves past size and the loop ends.
    while (start <= path.size()) {
        auto end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        // Once an ordinary segment has been seen, a doubled separator is harmless to the join, so
        // "a//b" passes. The test on size lets "./" through, whose empty piece is merely the end
        // of the text.
        if (leadingDots && end == start && end < path.size())
            return false;
        leadingDots = leadingDots && path.compare(start, end - start, ".") == 0;
        start = end + 1;
    }
    return true;
}

std::string GetResourcePath(const std::string& path) {
    IFileDriver* driver = GetFileDriver();
    // A missing driver gives the same empty result as a refused path.
    if (!driver || !IsConfinedPath(path))
        return std::string();
    return ResolvePath(path, driver->GetLoadDataPath());
}

std::string GetFullPath(const std::string& path) {
    IFileDriver* driver = GetFileDriver();
    // Without a driver the base is empty, so path comes back with nothing changed but mixed
    // separators made uniform.
    return ResolvePath(path, driver ? driver->GetCurrentDir() : std::string());
}

std::string GetSaveDataPath() {
    IFileDriver* driver = GetFileDriver();
    return driver ? driver->GetSaveDataPath() : std::string();
}

std::string GetCurrentDir() {
    IFileDriver* driver = GetFileDriver();
    return driver ? driver->GetCurrentDir() : std::string();
}

bool FileExists(const std::string& path, bool* isFolder) {
    if (IFileDriver* driver = GetFileDriver())
        return driver->FileExists(path, isFolder);
    // Written even without a driver, so a caller that passed isFolder gets a defined value.
    if (isFolder)
        *isFolder = false;
    return false;
}

bool FileExists(const std::wstring& path, bool* isFolder) {
    if (IFileDriver* driver = GetFileDriver())
        return driver->FileExists(path, isFolder);
    if (isFolder)
        *isFolder = false;
    return false;
}

bool MakeFolders(const std::string& path) {
    IFileDriver* driver = GetFileDriver();
    return driver && driver->MakeFolders(path);
}

bool MakeFolders(const std::wstring& path) {
    IFileDriver* driver = GetFileDriver();
    return driver && driver->MakeFolders(path);
}

bool DeleteTree(const std::string& path) {
    IFileDriver* driver = GetFileDriver();
    return driver && driver->DeleteTree(path);
}

int64_t GetFileTime(const std::string& path) {
    IFileDriver* driver = GetFileDriver();
    return driver ? driver->GetFileTime(path) : 0;
}

int64_t GetFileTime(const std::wstring& path) {
    IFileDriver* driver = GetFileDriver();
    return driver ? driver->GetFileTime(path) : 0;
}

} // namespace Gliv
