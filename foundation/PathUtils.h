#pragma once

// Taking paths apart and joining them ('/' and '\' both separate), and the
// common questions to the process-wide file driver.

#include <cstdint>
#include <string>

namespace Gliv {

// The text after the last separator; withoutExtension also drops the last '.'
// and what follows when that dot lies in the last segment.
std::string GetFileName(const std::string& path, bool withoutExtension);
std::wstring GetFileName(const std::wstring& path, bool withoutExtension);
// The text before the last separator (with it when keepSeparator); empty when
// there is no separator.
std::string GetFileDir(const std::string& path, bool keepSeparator);
std::wstring GetFileDir(const std::wstring& path, bool keepSeparator);
// Drops one final separator.
std::string RemoveTrailingSlash(const std::string& path);
std::wstring RemoveTrailingSlash(const std::wstring& path);
// Appends '\' (backslash true) or '/' unless the path is empty or already ends
// in a separator.
std::string AddTrailingSlash(const std::string& path, bool backslash);
std::wstring AddTrailingSlash(const std::wstring& path, bool backslash);

// Places path onto the folder base. Only the leading "." and ".." segments of
// path are resolved; a path with a drive prefix ("C:") is returned as it is.
// The result uses '\' throughout when either argument holds one, else '/'.
std::string ResolvePath(const std::string& path, const std::string& base);
std::wstring ResolvePath(const std::wstring& path, const std::wstring& base);
void ResolvePathInto(std::string* result, const std::string& path, const std::string& base);

// True for a path that stays below whatever folder it is placed onto: not
// absolute, no drive prefix, no ".." segment. Paths read from data files,
// saves and settings must pass this before they are resolved.
bool IsConfinedPath(const std::string& path);

// The path below the game's data folder; empty when the path is not confined.
std::string GetResourcePath(const std::string& path);
// The path resolved onto the current folder.
std::string GetFullPath(const std::string& path);

// Forwarded to the process-wide file driver; with none installed they give
// false, 0 or an empty string.
std::string GetSaveDataPath();
std::string GetCurrentDir();
bool FileExists(const std::string& path, bool* isFolder = nullptr);
bool FileExists(const std::wstring& path, bool* isFolder = nullptr);
bool MakeFolders(const std::string& path);
bool MakeFolders(const std::wstring& path);
bool DeleteTree(const std::string& path);
int64_t GetFileTime(const std::string& path);
int64_t GetFileTime(const std::wstring& path);

} // namespace Gliv
