/*
 * Turns effect source text into the binary blob in two stages. Parse reads the text line by line
 * into an EffectSource tree of techniques and passes, checking the grammar as it goes, and stops
 * at the first fault through Fail, which sets the message GetError returns. Write then flattens
 * that tree into fixed-size record tables that refer to each other by index, followed by the
 * shared strings. Compile joins the two, and Write does no checking of its own.
 */
#include "tools/effects/EffectCompiler.h"

#include <cstdint>
#include <map>
#include <sstream>

namespace Gliv {

namespace {

// The last header word, the string table's offset, is at byte 92, so the header ends at 96 and the
// technique table starts there.
constexpr unsigned kHeaderSize = 96;
// Stands in a pass record for a shader the pass does not have; 0 cannot, as it is the first
// shader's index.
constexpr unsigned kNoShader = 0xFFFFFFFFu;

std::string Trim(const std::string& line)
{
    // '\r' counts as blank, so a file with CRLF line ends gives the same statements.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A line that opens a technique, pass or shader.
bool IsSectionStart(const std::string& keyword, const std::string& argument)
{
    // Needs exactly one word after it, so a shader line such as "technique a b" stays shader text.
    // The other keywords count only when bare: "pass = 1;" is shader text too.
    if (keyword == "technique")
        return !argument.empty() && argument.find_first_of(" \t") == std::string::npos;
    return argument.empty() && (keyword == "pass" || keyword == "vertex" || keyword == "pixel");
}

void PutU32(std::vector<unsigned char>& blob, std::size_t offset, std::uint32_t value)
{
    // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01. The
    // blob must already reach offset + 4, as nothing here grows it.
    for (int i = 0; i < 4; ++i)
        blob[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// Strings in first-use order, each stored once, zero-terminated.
class StringTable {
public:
    // Returns the text's offset within the table. Adding "A", "BC" and "A" gives 0, 2 and 0, since
    // "A" takes two bytes with its zero.
    std::uint32_t Add(const std::string& text)
    {
        auto it = mOffsets.find(text);
        if (it != mOffsets.end())
            return it->second;
        const auto offset = static_cast<std::uint32_t>(mBytes.size());
        mBytes.insert(mBytes.end(), text.begin(), text.end());
        mBytes.push_back(0);
        mOffsets.emplace(text, offset);
        return offset;
    }
    const std::vector<unsigned char>& GetBytes() const { return mBytes; }

private:
    std::map<std::string, std::uint32_t> mOffsets;
    std::vector<unsigned char> mBytes;
};

} // namespace

bool EffectCompiler::Fail(int line, const std::string& message)
{
    mError = "line " + std::to_string(line) + ": " + message;
    return false;
}

bool EffectCompiler::Parse(const std::string& text, EffectSource& source)
{
    mError.clear();
    // Drops what the caller's source held. After a failure it keeps the part parsed before the
    // faulty line.
    source = EffectSource();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Points at the open block's text inside the current pass, null outside a block. No technique
    // or pass is added while it is set, so the vectors cannot move the string under it.
    std::string* shader = nullptr;
    int shaderLine = 0;
    std::map<std::string, int> names;
    while (std::getline(lines, line)) {
        ++number;
        const std::string statement = Trim(line);
        const auto blank = statement.find_first_of(" \t");
        const std::string keyword = statement.substr(0, blank);
        const std::string argument = blank == std::string::npos ? "" : Trim(statement.substr(blank));
        if (shader) {
            if (statement == "end") {
                shader = nullptr;
                continue;
            }
            // No GLSL line is a bare section keyword: one here means the
            // block's "end" was left out, and reading on would take the next
            // section in as shader text.
            if (IsSectionStart(keyword, argument))
                return Fail(number, keyword + " inside the shader block of line " + std::to_string(shaderLine) +
                                        ", which has no \"end\" line");
            *shader += line + "\n";
            continue;
        }
        if (statement.empty() || statement[0] == '#')
            continue;
        if (keyword == "technique") {
            if (argument.empty() || argument.find_first_of(" \t") != std::string::npos)
                return Fail(number, "technique needs one name");
            // emplace leaves an existing entry alone, so previous gives the first use's line. The
            // key is lowercased: "Default" and "DEFAULT" clash.
            const auto [previous, added] = names.emplace(LowerAscii(argument), number);
            if (!added)
                return Fail(number, "technique " + argument + " is already named on line " +
                                        std::to_string(previous->second));
            source.mTechniques.push_back({argument, {}});
        } else if (!argument.empty()) {
            return Fail(number, keyword + " takes no argument");
        } else if (keyword == "pass") {
            if (source.mTechniques.empty())
                return Fail(number, "pass outside a technique");
            source.mTechniques.back().mPasses.emplace_back();
        } else if (keyword == "vertex" || keyword == "pixel") {
            if (source.mTechniques.empty() || source.mTechniques.back().mPasses.empty())
                return Fail(number, keyword + " shader outside a pass");
            EffectSource::Pass& pass = source.mTechniques.back().mPasses.back();
            bool& has = keyword == "vertex" ? pass.mHasVertexShader : pass.mHasPixelShader;
            if (has)
                return Fail(number, "the pass already has a " + keyword + " shader");
            // Set when the block opens, so an empty block still counts as a shader and a second
            // one of its kind is refused.
            has = true;
            shader = keyword == "vertex" ? &pass.mVertexShader : &pass.mPixelShader;
            shaderLine = number;
        } else {
            return Fail(number, "unknown statement " + keyword);
        }
    }
    // The text ended inside a block; the message names the line that opened it, not the last line.
    if (shader)
        return Fail(shaderLine, "shader block without its \"end\" line");
    return true;
}

std::vector<unsigned char> EffectCompiler::Write(const EffectSource& source)
{
    StringTable strings;
    // Name records point into the string table: technique names first, then
    // one per shader.
    std::vector<std::uint32_t> names;
    struct ShaderRecord {
        std::uint32_t mKind;
        std::uint32_t mName;
    };
    std::vector<ShaderRecord> shaders;
    struct PassRecord {
        std::uint32_t mVertex = kNoShader;
        std::uint32_t mPixel = kNoShader;
    };
    std::vector<PassRecord> passes;
    // Each shader gets its own name record, even when its text is shared. With one technique, the
    // first shader uses name 1 and shader index 0.
    const auto addShader = [&](std::uint32_t kind, const std::string& text) {
        names.push_back(strings.Add(text));
        shaders.push_back({kind, static_cast<std::uint32_t>(names.size() - 1)});
        return static_cast<std::uint32_t>(shaders.size() - 1);
    };
    for (const auto& technique : source.mTechniques)
        names.push_back(strings.Add(technique.mName));
    for (const auto& technique : source.mTechniques) {
        for (const auto& pass : technique.mPasses) {
            PassRecord record;
            if (pass.mHasVertexShader)
                record.mVertex = addShader(0, pass.mVertexShader);
            if (pass.mHasPixelShader)
                record.mPixel = addShader(1, pass.mPixelShader);
            passes.push_back(record);
        }
    }

    const auto techniqueCount = static_cast<std::uint32_t>(source.mTechniques.size());
    // Tables follow each other without gaps. One technique with one pass and one pixel shader has
    // two names, giving 96, then 96 + 20 = 116, 116 + 2 * 16 = 148, 148 + 32 = 180 and 180 + 12 =
    // 192 for the strings.
    const std::uint32_t techniqueTable = kHeaderSize;
    const std::uint32_t nameTable = techniqueTable + techniqueCount * kTechniqueStride;
    const std::uint32_t passTable = nameTable + static_cast<std::uint32_t>(names.size()) * kNameStride;
    const std::uint32_t shaderTable = passTable + static_cast<std::uint32_t>(passes.size()) * kPassStride;
    const std::uint32_t stringTable = shaderTable + static_cast<std::uint32_t>(shaders.size()) * kShaderStride;
    std::vector<unsigned char> blob(stringTable, 0);

    blob[0] = 'x';
    blob[1] = 'f';
    blob[2] = 'z';
    blob[3] = 'k';
    PutU32(blob, 4, kVersion);
    PutU32(blob, 8, techniqueCount);
    PutU32(blob, 12, techniqueTable);
    PutU32(blob, 16, kTechniqueStride);
    PutU32(blob, 32, static_cast<std::uint32_t>(names.size()));
    PutU32(blob, 36, nameTable);
    PutU32(blob, 40, kNameStride);
    PutU32(blob, 56, static_cast<std::uint32_t>(passes.size()));
    PutU32(blob, 60, passTable);
    PutU32(blob, 64, kPassStride);
    PutU32(blob, 80, static_cast<std::uint32_t>(shaders.size()));
    PutU32(blob, 84, shaderTable);
    PutU32(blob, 88, kShaderStride);
    PutU32(blob, 92, stringTable);

    // Passes of all techniques lie in one table in source order, so a technique needs only its
    // first index and count: with 2 and 3 passes the first indices are 0 and 2.
    std::uint32_t firstPass = 0;
    for (std::uint32_t t = 0; t < techniqueCount; ++t) {
        const std::size_t record = techniqueTable + t * kTechniqueStride;
        const auto passCount = static_cast<std::uint32_t>(source.mTechniques[t].mPasses.size());
        PutU32(blob, record, t);
        // Technique names were pushed before the shaders' names, so t is also the index of
        // technique t's name record.
        PutU32(blob, record + 4, t);
        PutU32(blob, record + 8, passCount);
        PutU32(blob, record + 12, firstPass);
        firstPass += passCount;
    }
    // These offsets count from the string table's start, not the blob's.
    for (std::size_t i = 0; i < names.size(); ++i)
        PutU32(blob, nameTable + i * kNameStride + 8, names[i]);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        PutU32(blob, passTable + i * kPassStride + 20, passes[i].mVertex);
        PutU32(blob, passTable + i * kPassStride + 24, passes[i].mPixel);
    }
    for (std::size_t i = 0; i < shaders.size(); ++i) {
        PutU32(blob, shaderTable + i * kShaderStride, shaders[i].mKind);
        PutU32(blob, shaderTable + i * kShaderStride + 4, shaders[i].mName);
    }
    // The blob is exactly stringTable bytes long until now, so the strings land at the offset
    // stored at byte 92.
    blob.insert(blob.end(), strings.GetBytes().begin(), strings.GetBytes().end());
    return blob;
}

bool EffectCompiler::Compile(const std::string& text, std::vector<unsigned char>& blob)
{
    EffectSource source;
    if (!Parse(text, source))
        return false;
    // Assigned only after a successful parse; on failure the caller's blob is unchanged.
    blob = Write(source);
    return true;
}

} // namespace Gliv
