#pragma once

// One preference domain, kept in a typed text file with one value a line:
//   int "MusicVolume" = 85
// Strings hold UTF-16 units. Changes are held until Flush, which rewrites the
// whole file atomically once for all of them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Gliv::Host {

class PrefsStore {
public:
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; without a
    // trailing '/'. Empty when no home folder is known.
    static std::string GetConfigFolder();
    // <config folder>/<domain>.prefs. Empty when the domain is not one plain
    // file name (printable ASCII without '/', not only dots) or no config
    // folder is known.
    static std::string GetDomainPath(const std::string& domain);
    // The store of domain, read from its file; null when GetDomainPath is empty.
    static std::unique_ptr<PrefsStore> OpenDomain(const std::string& domain);

    // Reads the file at filePath; a missing or unreadable file is an empty
    // store, and so is a damaged one: not a regular file, empty, or over 4 MB. A
    // file with lines that do not parse, or cut inside its last line, gives
    // the values that do. A damaged file is kept as <file>.bad (or .bad.1,
    // ...): copied when it could be read, else renamed.
    explicit PrefsStore(std::string filePath);
    // Flushes what is still held.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Keys are ASCII text without NUL; other keys are refused. A read gives
    // false and leaves out untouched when the key is missing or holds a value
    // of another type.
    bool ReadString(const std::string& key, std::u16string* out) const;
    bool ReadInteger(const std::string& key, int32_t* out) const;
    bool ReadBoolean(const std::string& key, bool* out) const;
    bool ReadData(const std::string& key, std::vector<uint8_t>* out) const;

    // Each write replaces the key's value, of whatever type, and holds the
    // change for the next Flush. False for a refused key.
    bool WriteString(const std::string& key, const std::u16string& value);
    bool WriteInteger(const std::string& key, int32_t value);
    bool WriteBoolean(const std::string& key, bool value);
    bool WriteData(const std::string& key, const uint8_t* data, size_t length);

    // Rewrites the file when a write changed a value since the last rewrite.
    // False when the file could not be replaced: the values are still held
    // for this run, and the next Flush tries again.
    bool Flush();
    bool HasUnflushedChanges() const { return mChanged; }

    // Whether the file read at construction was damaged, and whether its
    // bytes were kept aside.
    bool WasDamaged() const { return mDamaged; }
    bool WasKeptAside() const { return mKeptAside; }

    // The file's text, keys in byte order.
    std::string FormatText() const;
    // Replaces every value with those of text; a line that does not parse is
    // skipped, and of two lines with one key the later holds. False when a
    // line was skipped or the last one is cut short.
    bool ParseText(const std::string& text);

private:

    using Value = std::variant<std::u16string, int32_t, bool, std::vector<uint8_t>>;

    bool Write(const std::string& key, Value value);

    std::string mFilePath;
    std::map<std::string, Value> mValues;
    bool mChanged = false;
    bool mDamaged = false;
    bool mKeptAside = false;
};

} // namespace Gliv::Host
