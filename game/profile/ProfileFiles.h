#pragma once

// Save files and player folders: whole-file reads and atomic writes of save
// data, the mapping of player names to folders, and name comparison.

#include <cstddef>
#include <string>

namespace Gliv {

class Buffer;

// Limits for files read whole: a larger file counts as damaged.
constexpr size_t kMaxProfileFileBytes = 4u << 20;
constexpr size_t kMaxUserListFileBytes = 4u << 20;
constexpr size_t kMaxHighScoreFileBytes = 4u << 20;

// Texts of the save files: a 16-bit character count, then UTF-8. A character
// UTF-8 cannot carry (past U+10FFFF, or negative) becomes U+FFFD both ways, so
// the count always matches the characters stored; at most 32767 characters
// are written.
std::wstring ReadText(Buffer& buffer);
void WriteText(Buffer& buffer, const std::wstring& text);

// Paths are '/' or '\' separated and looked up without regard to ASCII case
// where the exact path does not exist.
// Whether something exists at path.
bool SaveFileExists(const std::string& path);
// True with the whole file in buffer when path is a regular file of at most
// maxBytes that could be read.
bool ReadSaveFile(const std::string& path, Buffer* buffer, size_t maxBytes);
// Creates the file's folder, then replaces the file through a temporary file;
// false leaves the old file as it was.
bool WriteSaveFile(const std::string& path, const Buffer& buffer);
// Renames the file at path to path + ".bad" (or ".bad.1", ".bad.2", … when
// that name is taken), so a damaged file is kept but no longer read.
bool SetAsideSaveFile(const std::string& path);
// Writes bytes, the content of the damaged file at path, to the name
// SetAsideSaveFile would give it, leaving the file itself to be replaced by
// what could be read of it; false when the copy could not be written.
bool KeepDamagedCopy(const std::string& path, const Buffer& bytes);

// The single path segment a player's folder is named by: letters, digits,
// spaces and the signs from '[' to '~' except '\' stay, every other byte of
// the name narrowed to its low bytes becomes '_'; at most 200 bytes; "_temp"
// for the empty name.
std::string PlayerFolderName(const std::wstring& name);
// Whether two folder names lead to one folder through the case-blind lookup.
bool SameFolderName(const std::string& a, const std::string& b);
// Equal after mapping each character through tolower; tolower is applied
// only to values 0 to 255, others compare as they are.
bool NamesEqualIgnoringCase(const std::wstring& a, const std::wstring& b);

} // namespace Gliv
