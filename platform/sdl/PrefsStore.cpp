/*
 * Loads a typed key and value text file into mValues, answers reads and writes from memory and
 * writes the text back in one go. The constructor hands the file's text to ParseText, which runs
 * one LineReader over each line; Write records a change and sets mChanged; Flush turns the map
 * into text through FormatText and replaces the file. AppendQuoted and ReadQuoted are a pair: what
 * the first writes the second must read back unit for unit, so a change to the escapes belongs in
 * both.
 */
#include "platform/sdl/PrefsStore.h"

#include "platform/sdl/HostFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gliv::Host {

namespace {

// The leading '#' makes ParseText skip this line. It also keeps the file of a store without values
// from being empty, which the constructor would take for damage.
const char kHeader[] = "# Preferences, one value a line: <type> \"<key>\" = <value>\n";
const char kHexDigits[] = "0123456789abcdef";

// A preferences file holds a few dozen short lines; one far larger is damaged.
constexpr size_t kMaxPrefsFileBytes = size_t{4} << 20;

// The empty key passes, as the loop finds nothing to refuse. Because bytes from 0x80 up are
// refused, each key byte equals one UTF-16 unit, and FormatText can widen keys without decoding
// them.
bool IsValidKey(const std::string& key) {
    for (unsigned char c : key) {
        if (c == 0 || c >= 0x80)
            return false;
    }
    return true;
}

bool IsSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

void AppendUTF8(std::string* text, uint32_t codePoint) {
    // Expects a code point of 0x80 or more, since there is no one-byte form here; AppendQuoted
    // handles ASCII itself. U+00E9 takes the first branch and gives the bytes C3 A9.
    if (codePoint < 0x800) {
        *text += static_cast<char>(0xC0 | (codePoint >> 6));
    } else if (codePoint < 0x10000) {
        *text += static_cast<char>(0xE0 | (codePoint >> 12));
        *text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    } else {
        *text += static_cast<char>(0xF0 | (codePoint >> 18));
        *text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    }
    *text += static_cast<char>(0x80 | (codePoint & 0x3F));
}

void AppendEscape(std::string* text, uint32_t unit) {
    *text += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        *text += kHexDigits[(unit >> shift) & 0xF];
}

// Printable ASCII stays as it is and other characters are UTF-8; controls and
// surrogates that pair with nothing are escaped, so any unit sequence survives.
void AppendQuoted(std::string* text, const std::u16string& units) {
    *text += '"';
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = units[i];
        if (unit == '"' || unit == '\\') {
            *text += '\\';
            *text += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7F) {
            *text += static_cast<char>(unit);
        } else if (unit < 0xA0) {
            // What reaches this branch is below 0x20 or from 0x7F to 0x9F: the control characters.
            AppendEscape(text, unit);
        } else if (unit <= 0xDBFF && unit >= 0xD800 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                   units[i + 1] <= 0xDFFF) {
            // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600. This test has to come before the IsSurrogate one, which would escape both
            // halves singly.
            AppendUTF8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (IsSurrogate(unit)) {
            AppendEscape(text, unit);
        } else {
            AppendUTF8(text, unit);
        }
    }
    *text += '"';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one line of the file; every method gives false and stops at the first
// thing that does not fit.
class LineReader {
public:
    // Keeps a reference, so the line must outlive the reader.
    explicit LineReader(const std::string& line) : mLine(line) {}

    void SkipSpaces() {
        while (mPos < mLine.size() && (mLine[mPos] == ' ' || mLine[mPos] == '\t'))
            ++mPos;
    }

    // Moves past trailing blanks before it compares, so it is not const.
    bool AtEnd() {
        SkipSpaces();
        return mPos == mLine.size();
    }

    // Takes lower-case letters only and stops at the first other character, which stays unread for
    // the next call.
    bool ReadWord(std::string* word) {
        SkipSpaces();
        const size_t start = mPos;
        while (mPos < mLine.size() && mLine[mPos] >= 'a' && mLine[mPos] <= 'z')
            ++mPos;
        *word = mLine.substr(start, mPos - start);
        return !word->empty();
    }

    // On a mismatch only blanks have been consumed, so a caller can test for one character and
    // then go on reading the same line, as ParseText does with '#'.
    bool Expect(char c) {
        SkipSpaces();
        if (mPos == mLine.size() || mLine[mPos] != c)
            return false;
        ++mPos;
        return true;
    }

    // Appends to units without clearing it, and may leave part of the text there on failure. It
    // succeeds only at the closing quote; a line that ends first is refused. Raw control
    // characters, tabs included, are refused as well, as the writer escapes them.
    bool ReadQuoted(std::u16string* units) {
        if (!Expect('"'))
            return false;
        while (mPos < mLine.size()) {
            // Made unsigned so that bytes from 0x80 up compare as such where char is signed.
            const unsigned char c = static_cast<unsigned char>(mLine[mPos++]);
            if (c == '"')
                return true;
            if (c == '\\') {
                if (!ReadEscape(units))
                    return false;
            } else if (c >= 0x80) {
                if (!ReadUTF8(c, units))
                    return false;
            } else if (c < 0x20 || c == 0x7F) {
                return false;
            } else {
                units->push_back(c);
            }
        }
        return false;
    }

    bool ReadInteger(int32_t* value) {
        SkipSpaces();
        const bool negative = mPos < mLine.size() && mLine[mPos] == '-';
        if (negative)
            ++mPos;
        const size_t start = mPos;
        int64_t magnitude = 0;
        while (mPos < mLine.size() && mLine[mPos] >= '0' && mLine[mPos] <= '9') {
            magnitude = magnitude * 10 + (mLine[mPos++] - '0');
            // One more than INT32_MAX is let through here because -2147483648 has that magnitude.
            // Checking at every digit also keeps a long run of digits from overflowing the 64-bit
            // sum.
            if (magnitude > static_cast<int64_t>(INT32_MAX) + 1)
                return false;
        }
        // No digit was read, as for an empty value or a lone '-'.
        if (mPos == start)
            return false;
        const int64_t signedValue = negative ? -magnitude : magnitude;
        // Refuses 2147483648 without a minus sign, the one value the check in the loop lets
        // through that does not fit.
        if (signedValue > INT32_MAX)
            return false;
        *value = static_cast<int32_t>(signedValue);
        return true;
    }

    // Reads pairs of digits of either case, so "0aFF" gives the bytes 0A and FF. No digits at all
    // is a valid empty value. It stops without an error at a character that is no hex digit, and
    // relies on the caller's AtEnd to refuse what is left.
    bool ReadHex(std::vector<uint8_t>* bytes) {
        SkipSpaces();
        while (mPos < mLine.size()) {
            const int high = HexValue(mLine[mPos]);
            if (high < 0)
                break;
            // An odd number of digits leaves half a byte, which fails the whole value.
            if (mPos + 1 == mLine.size())
                return false;
            const int low = HexValue(mLine[mPos + 1]);
            if (low < 0)
                return false;
            bytes->push_back(static_cast<uint8_t>(high << 4 | low));
            mPos += 2;
        }
        return true;
    }

private:
    bool ReadEscape(std::u16string* units) {
        if (mPos == mLine.size())
            return false;
        const char c = mLine[mPos++];
        if (c == '"' || c == '\\') {
            units->push_back(static_cast<char16_t>(c));
            return true;
        }
        // The length is checked once here, so the loop can take its four digits without looking
        // for the end.
        if (c != 'u' || mLine.size() - mPos < 4)
            return false;
        uint32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(mLine[mPos++]);
            if (digit < 0)
                return false;
            unit = unit << 4 | static_cast<uint32_t>(digit);
        }
        // The unit is stored unchecked, so a surrogate without its partner, which AppendQuoted
        // writes as an escape, comes back as it was.
        units->push_back(static_cast<char16_t>(unit));
        return true;
    }

    // Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
    bool ReadUTF8(unsigned char lead, std::u16string* units) {
        int length;
        uint32_t codePoint;
        // 0x80 to 0xBF are continuation bytes and cannot lead; 0xC0 and 0xC1 could only start
        // overlong forms. With those gone, a two-byte sequence is at least U+0080 and needs no
        // length check below.
        if (lead < 0xC2)
            return false;
        if (lead < 0xE0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead < 0xF0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead < 0xF5) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if (mPos == mLine.size())
                return false;
            const unsigned char next = static_cast<unsigned char>(mLine[mPos++]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        // The lead byte alone does not rule out the other bad forms: E0 83 A9 decodes to 0xE9,
        // which fits in two bytes, and is refused as below 0x800.
        if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) || codePoint > 0x10FFFF ||
            IsSurrogate(codePoint))
            return false;
        if (codePoint >= 0x10000) {
            // The reverse of the joining in AppendQuoted: U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and lower ten bits 0x200 give DE00.
            codePoint -= 0x10000;
            units->push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            units->push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            units->push_back(static_cast<char16_t>(codePoint));
        }
        return true;
    }

    const std::string& mLine;
    size_t mPos = 0;
};

// The type of out picks the variant alternative to look for. No conversion takes place: an int
// read as a bool gives false.
template <typename Map, typename T>
bool ReadValue(const Map& values, const std::string& key, T* out) {
    const auto found = values.find(key);
    if (found == values.end())
        return false;
    const T* value = std::get_if<T>(&found->second);
    if (!value)
        return false;
    *out = *value;
    return true;
}

} // namespace

std::string PrefsStore::GetConfigFolder() {
    return GetXdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string PrefsStore::GetDomainPath(const std::string& domain) {
    // The search finds nothing for an empty domain as well as for one of dots only, so both end
    // here.
    if (domain.find_first_not_of('.') == std::string::npos)
        return std::string();
    for (unsigned char c : domain) {
        if (c < 0x20 || c >= 0x7F || c == '/')
            return std::string();
    }
    const std::string folder = GetConfigFolder();
    if (folder.empty())
        return std::string();
    return (folder == "/" ? std::string() : folder) + "/" + domain + ".prefs";
}

std::unique_ptr<PrefsStore> PrefsStore::OpenDomain(const std::string& domain) {
    std::string path = GetDomainPath(domain);
    if (path.empty())
        return nullptr;
    // A store is returned even when no file exists yet; the file is first made by a Flush with
    // changes.
    return std::make_unique<PrefsStore>(std::move(path));
}

PrefsStore::PrefsStore(std::string filePath) : mFilePath(std::move(filePath)) {
    std::string text;
    if (ReadRegularFile(mFilePath, kMaxPrefsFileBytes, &text)) {
        // Every file written holds at least its header line: an empty one
        // lost all it held.
        if (!text.empty() && ParseText(text))
            return;
        // ParseText has already filled mValues with the lines it could read, and they stay in use.
        mDamaged = true;
        // The damaged bytes stay beside the file; the next flush replaces it
        // with the values that could be read.
        const std::string aside = FreeSetAsideName(mFilePath);
        mKeptAside = !aside.empty() && WriteFileAtomically(aside, text.data(), text.size());
        // Set though nothing was written through the store, so that the next Flush, at the latest
        // the one in the destructor, puts a whole file in place.
        mChanged = true;
    } else if (struct stat status; lstat(mFilePath.c_str(), &status) == 0) {
        // Not a file that can be read: moved out of the way of the next flush.
        mDamaged = true;
        const std::string aside = FreeSetAsideName(mFilePath);
        mKeptAside = !aside.empty() && std::rename(mFilePath.c_str(), aside.c_str()) == 0;
        mChanged = true;
    }
}

PrefsStore::~PrefsStore() {
    // The result cannot reach anyone from here; a caller that must know whether the values were
    // saved calls Flush itself first.
    Flush();
}

bool PrefsStore::ReadString(const std::string& key, std::u16string* out) const {
    return ReadValue(mValues, key, out);
}

bool PrefsStore::ReadInteger(const std::string& key, int32_t* out) const {
    return ReadValue(mValues, key, out);
}

bool PrefsStore::ReadBoolean(const std::string& key, bool* out) const {
    return ReadValue(mValues, key, out);
}

bool PrefsStore::ReadData(const std::string& key, std::vector<uint8_t>* out) const {
    return ReadValue(mValues, key, out);
}

bool PrefsStore::WriteString(const std::string& key, const std::u16string& value) {
    return Write(key, value);
}

bool PrefsStore::WriteInteger(const std::string& key, int32_t value) {
    return Write(key, value);
}

bool PrefsStore::WriteBoolean(const std::string& key, bool value) {
    return Write(key, value);
}

bool PrefsStore::WriteData(const std::string& key, const uint8_t* data, size_t length) {
    // Null with a length of zero is accepted and stores an empty value.
    if (!data && length > 0)
        return false;
    return Write(key, std::vector<uint8_t>(data, data + length));
}

bool PrefsStore::Write(const std::string& key, Value value) {
    if (!IsValidKey(key))
        return false;
    auto found = mValues.find(key);
    // Writing the same value again leaves mChanged alone and so costs no rewrite. The comparison
    // covers the type too: the integer 1 does not equal the boolean true, so that write does
    // replace the value.
    if (found != mValues.end() && found->second == value)
        return true;
    mValues[key] = std::move(value);
    mChanged = true;
    return true;
}

bool PrefsStore::Flush() {
    if (!mChanged)
        return true;
    const std::string::size_type slash = mFilePath.rfind('/');
    // Neither a bare file name nor a file directly under the root has a folder to make. Mode 0700
    // keeps new folders to their owner.
    if (slash != std::string::npos && slash > 0)
        MakeFolderPath(mFilePath.substr(0, slash), 0700);
    const std::string text = FormatText();
    if (!WriteFileAtomically(mFilePath, text.data(), text.size()))
        return false;
    // Cleared only after the file was replaced, so a failed flush leaves the changes marked for
    // the next one.
    mChanged = false;
    return true;
}

std::string PrefsStore::FormatText() const {
    std::string text = kHeader;
    // The map is sorted by key, so equal values give equal text, whatever order they were written
    // in.
    for (const auto& [key, value] : mValues) {
        const std::u16string keyUnits(key.begin(), key.end());
        if (const auto* units = std::get_if<std::u16string>(&value)) {
            text += "string ";
            AppendQuoted(&text, keyUnits);
            text += " = ";
            AppendQuoted(&text, *units);
        } else if (const auto* number = std::get_if<int32_t>(&value)) {
            text += "int ";
            AppendQuoted(&text, keyUnits);
            text += " = " + std::to_string(*number);
        } else if (const auto* flag = std::get_if<bool>(&value)) {
            text += "bool ";
            AppendQuoted(&text, keyUnits);
            text += *flag ? " = true" : " = false";
        } else {
            const auto& bytes = std::get<std::vector<uint8_t>>(value);
            text += "data ";
            AppendQuoted(&text, keyUnits);
            // Empty data ends at the '=' with no blank after it; ReadHex takes that as zero bytes.
            text += bytes.empty() ? " =" : " = ";
            for (uint8_t byte : bytes) {
                text += kHexDigits[byte >> 4];
                text += kHexDigits[byte & 0xF];
            }
        }
        text += '\n';
    }
    return text;
}

bool PrefsStore::ParseText(const std::string& text) {
    // Old values go even when the text proves damaged. mChanged is not touched, so loading a whole
    // file leaves nothing to flush.
    mValues.clear();
    // A file cut short ends inside its last line.
    bool whole = text.empty() || text.back() == '\n';
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        // A last line without its line feed is still parsed. If the line int "MusicVolume" = 85
        // lost its final digit it would read as a valid 8, which is why the missing line feed
        // alone makes the result false.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Files saved with CR LF line ends parse the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        LineReader reader(line);
        if (reader.AtEnd() || reader.Expect('#'))
            continue;
        std::string type;
        std::u16string keyUnits;
        // The order follows the line's layout, and the first part that fails stops the rest. Only
        // this line is lost; the loop goes on with the next.
        if (!reader.ReadWord(&type) || !reader.ReadQuoted(&keyUnits) || !reader.Expect('=')) {
            whole = false;
            continue;
        }
        std::string key;
        bool keyValid = true;
        for (char16_t unit : keyUnits) {
            // Tested on the full unit, since the cast below keeps only the low byte: U+0141 would
            // turn into 'A' and land on another key.
            keyValid = keyValid && unit != 0 && unit < 0x80;
            key += static_cast<char>(unit);
        }
        if (!keyValid) {
            whole = false;
            continue;
        }

        Value value;
        // Stays false for a type word that no branch knows, so such a line counts as damaged.
        bool parsed = false;
        if (type == "string") {
            std::u16string units;
            parsed = reader.ReadQuoted(&units);
            value = std::move(units);
        } else if (type == "int") {
            int32_t number = 0;
            parsed = reader.ReadInteger(&number);
            value = number;
        } else if (type == "bool") {
            std::string word;
            parsed = reader.ReadWord(&word) && (word == "true" || word == "false");
            value = word == "true";
        } else if (type == "data") {
            std::vector<uint8_t> bytes;
            parsed = reader.ReadHex(&bytes);
            value = std::move(bytes);
        }
        // Anything after the value spoils the line, so 12x is not taken as 12. Plain assignment
        // lets a later line replace an earlier one with the same key.
        if (parsed && reader.AtEnd())
            mValues[key] = std::move(value);
        else
            whole = false;
    }
    return whole;
}

} // namespace Gliv::Host
