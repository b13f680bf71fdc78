/*
 * Parses glyph art text into pictures, packs them into a 1-bit table and prints such a table as
 * C++ source. The parser gathers ink for one pending picture and files it when the next directive
 * or the end of the text arrives. Copies and composed glyphs are built from pictures already
 * filed, so the order of the art matters. Packing starts only after the whole text has parsed, and
 * needs a picture for each of the 256 codes.
 */
#include "tools/sysfont/SysFontArt.h"

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

namespace Gliv::Tools {

namespace {

// Sixteen cells of 12 pixels make a row 192 pixels wide, exactly six 32-bit words, and sixteen
// cells of 16 make 256 rows. The literal 6 in the packing and printing code, and the 1536 words of
// the table, depend on these sizes.
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 16;
constexpr int kCodes = 256;

// Ink pixels of one picture, in cell coordinates.
struct Picture {
    std::vector<std::pair<int, int>> mInk; // (column, row)

    // Without ink this gives 12 and MaxColumn gives -1. Their sum, 11, equals that of ink filling
    // columns 0 to 11, so an accent on a blank base is centred in the cell.
    int MinColumn() const
    {
        int value = kCellWidth;
        for (const auto& [x, y] : mInk)
            value = std::min(value, x);
        return value;
    }
    int MaxColumn() const
    {
        int value = -1;
        for (const auto& [x, y] : mInk)
            value = std::max(value, x);
        return value;
    }
};

struct Parser {
    std::map<std::string, Picture> mNamed;
    // Accents skip the cell check in Store, because their final place is known only once they are
    // composed.
    std::map<std::string, Picture> mAccents;
    // An empty optional means the code was never drawn; a blank glyph is a Picture without ink.
    std::optional<Picture> mCodes[kCodes];
    std::string mError;
    int mLine = 0;

    bool Fail(const std::string& message)
    {
        mError = "line " + std::to_string(mLine) + ": " + message;
        return false;
    }

    // Accepts one or two characters that read wholly as hexadecimal: "41" gives 65 and "A" gives
    // 10. A name of that form therefore always means a code and cannot serve as a free name.
    static bool ParseCode(const std::string& text, int* code)
    {
        if (text.empty() || text.size() > 2)
            return false;
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 16);
        if (*end != 0 || value < 0 || value >= kCodes)
            return false;
        *code = static_cast<int>(value);
        return true;
    }

    const Picture* Find(const std::string& name) const
    {
        int code = 0;
        if (ParseCode(name, &code))
            return mCodes[code] ? &*mCodes[code] : nullptr;
        auto it = mNamed.find(name);
        return it == mNamed.end() ? nullptr : &it->second;
    }

    // Files a picture under its code or free name. Drawing a code twice is an error, while a
    // repeated free name replaces the earlier picture.
    bool Store(const std::string& name, Picture picture)
    {
        for (const auto& [x, y] : picture.mInk) {
            if (x < 0 || x >= kCellWidth || y < 1 || y > 14)
                return Fail("ink of " + name + " leaves its cell's rows 1 to 14");
        }
        int code = 0;
        if (ParseCode(name, &code)) {
            if (mCodes[code])
                return Fail("code " + name + " drawn twice");
            mCodes[code] = std::move(picture);
        } else {
            mNamed[name] = std::move(picture);
        }
        return true;
    }

    bool Run(const std::string& art)
    {
        std::istringstream lines(art);
        std::string line;
        std::string pending; // the glyph or accent whose art is being read
        bool pendingIsAccent = false;
        int top = 0;
        int left = 0;
        int artRow = 0;
        Picture picture;
        // Files the pending picture, if there is one. Clearing the name first means that later art
        // lines fail until another glyph or accent is opened.
        auto finish = [&]() {
            if (pending.empty())
                return true;
            const std::string name = pending;
            pending.clear();
            if (pendingIsAccent) {
                mAccents[name] = picture;
                return true;
            }
            return Store(name, picture);
        };

        while (std::getline(lines, line)) {
            ++mLine;
            // Art lines hold nothing but '#' and '.'; comments start with '#' too.
            const bool isArt = !line.empty() && line.find_first_not_of("#.") == std::string::npos;
            if (isArt) {
                if (pending.empty())
                    return Fail("art outside a glyph or accent");
                for (size_t x = 0; x < line.size(); ++x) {
                    if (line[x] == '#')
                        picture.mInk.emplace_back(left + static_cast<int>(x), top + artRow);
                }
                ++artRow;
                continue;
            }
            // Blank lines and comments do not advance artRow, so they may stand inside a picture
            // without leaving a gap. An empty pixel row has to be written with dots.
            if (line.empty() || line[0] == '#')
                continue;
            // Filing comes before the directive is read, so a copy or compose can use the glyph
            // drawn just above it.
            if (!finish())
                return false;
            std::istringstream words(line);
            std::string verb;
            words >> verb;
            if (verb == "glyph" || verb == "accent") {
                std::string name;
                words >> name;
                if (name.empty())
                    return Fail("a " + verb + " needs a name");
                pending = name;
                pendingIsAccent = verb == "accent";
                picture = Picture();
                artRow = 0;
                top = 0;
                // Glyph art starts at column 1 unless col says otherwise, leaving column 0 blank.
                // After "glyph 41 row 2", the art line "#.#" inks (1,2) and (3,2).
                left = pendingIsAccent ? 0 : 1;
                std::string key;
                int value = 0;
                while (words >> key >> value) {
                    if (key == "row")
                        top = value;
                    else if (key == "col")
                        left = value;
                    else
                        return Fail("unknown glyph setting " + key);
                }
            } else if (verb == "copy") {
                std::string range, source;
                words >> range >> source;
                const Picture* from = Find(source);
                if (!from)
                    return Fail("nothing drawn yet for " + source);
                // Without a dash both ends parse the whole text, so "80" is a range of one code;
                // "80-9F" covers 128 to 159.
                const auto dash = range.find('-');
                int first = 0, last = 0;
                if (!ParseCode(range.substr(0, dash), &first) ||
                    !ParseCode(dash == std::string::npos ? range : range.substr(dash + 1), &last) || last < first)
                    return Fail("bad code range " + range);
                const Picture copy = *from;
                for (int code = first; code <= last; ++code) {
                    const char digits[] = "0123456789ABCDEF";
                    const std::string name{digits[code / 16], digits[code % 16]};
                    if (!Store(name, copy))
                        return false;
                }
            } else if (verb == "compose") {
                std::string code, base, accent, key;
                int row = 0, shift = 0;
                words >> code >> base >> accent >> row;
                if (words >> key && !(key == "shift" && words >> shift))
                    return Fail("bad compose setting");
                const Picture* basePicture = Find(base);
                auto mark = mAccents.find(accent);
                if (!basePicture || mark == mAccents.end())
                    return Fail("compose needs a drawn base and accent");
                Picture composed = *basePicture;
                // This is twice the middle of the base, which avoids halves. Base ink in columns 2
                // to 8 gives 10; an accent 3 wide then starts at (10 + 1 - 3) / 2 = 4 and covers 4
                // to 6, around the same middle column 5.
                const int centre = basePicture->MinColumn() + basePicture->MaxColumn();
                const int width = mark->second.MaxColumn() + 1;
                const int start = (centre + 1 - width) / 2;
                for (const auto& [x, y] : mark->second.mInk)
                    composed.mInk.emplace_back(start + x, row + y);
                // The shift moves base and accent together, and Store checks the cell limits only
                // after it.
                for (auto& [x, y] : composed.mInk)
                    x += shift;
                if (!Store(code, composed))
                    return false;
            } else {
                return Fail("unknown directive " + verb);
            }
        }
        // An error in the last picture is reported one line past the end, just as earlier ones are
        // reported at the directive that follows them.
        ++mLine;
        return finish();
    }
};

} // namespace

// A parse error leaves the table untouched, but an undrawn code is found only after the table has
// been cleared and partly filled.
bool BuildSysFontTable(const std::string& art, std::vector<std::uint32_t>* table, std::string* error)
{
    Parser parser;
    if (!parser.Run(art)) {
        *error = parser.mError;
        return false;
    }
    table->assign(kSysFontTableWords, 0);
    for (int code = 0; code < kCodes; ++code) {
        if (!parser.mCodes[code]) {
            char name[32];
            std::snprintf(name, sizeof(name), "code %02X is not drawn", code);
            *error = name;
            return false;
        }
        const int cellX = kCellWidth * (code % 16);
        const int cellY = kCellHeight * (code / 16);
        for (const auto& [x, y] : parser.mCodes[code]->mInk) {
            // Pixel (9,5) of code 42 (hex) has its cell at (24,64), so it lands on (33,69): word
            // 69 * 6 + 1 = 415, bit 0x80000000 >> 1.
            const int px = cellX + x;
            const int py = cellY + y;
            (*table)[py * 6 + px / 32] |= 0x80000000u >> (px % 32);
        }
    }
    return true;
}

std::string WriteSysFontSource(const std::vector<std::uint32_t>& table)
{
    std::string out =
        "// Generated by tools/sysfont from tools/sysfont/glyphs.txt: edit the art and\n"
        "// run sysfontgen, not this file.\n\n"
        "#include \"graphics/fonts/SysFontGlyphs.h\"\n\n"
        "namespace Gliv {\n\n"
        "const std::uint32_t kSysFontGlyphRows[kSysFontGlyphWords] = {\n";
    char word[16];
    // Six words go on each source line, one pixel row of the table. The last line is closed only
    // when the table size is a multiple of six.
    for (size_t i = 0; i < table.size(); ++i) {
        if (i % 6 == 0)
            out += "   ";
        std::snprintf(word, sizeof(word), " 0x%08X,", table[i]);
        out += word;
        if (i % 6 == 5)
            out += "\n";
    }
    out += "};\n\n} // namespace Gliv\n";
    return out;
}

} // namespace Gliv::Tools
