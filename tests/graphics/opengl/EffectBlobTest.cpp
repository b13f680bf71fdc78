// The effect compiler against the reader of its blobs, and the reader's
// refusal of damaged blobs.

#include "graphics/opengl/MacosxRenderEffect.h"
#include "tools/effects/EffectCompiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Bytes = std::vector<unsigned char>;

// The second pass of Glow has no shaders and its keyword is padded with blanks. The shader of
// Plain is indented, to show that the text of a block keeps its leading spaces.
const char kSource[] = "# two techniques, the first with two passes\n"
                       "technique Glow\n"
                       "pass\n"
                       "vertex\n"
                       "void main() { gl_Position = ftransform(); }\n"
                       "end\n"
                       "pixel\n"
                       "uniform vec4 tint;\n"
                       "void main()\n"
                       "{\n"
                       "    gl_FragColor = tint;\n"
                       "}\n"
                       "end\n"
                       "\n"
                       "  pass  \n"
                       "technique Plain\n"
                       "pass\n"
                       "pixel\n"
                       "  void main() { gl_FragColor = vec4(1.0); }\n"
                       "end\n";

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. After a
// failure the caller goes on with whatever blob it gets.
Bytes Compile(const std::string& text)
{
    EffectCompiler compiler;
    Bytes blob;
    EXPECT_TRUE(compiler.Compile(text, blob)) << compiler.GetError();
    return blob;
}

// Builds the value from the highest byte down, so the blob is read as little-endian on any host
// and at any alignment: bytes 78 56 34 12 give 0x12345678. An offset past the end throws from at()
// instead of reading stray memory.
std::uint32_t GetU32(const Bytes& blob, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | blob.at(offset + static_cast<std::size_t>(i));
    return value;
}

// The inverse of GetU32, low byte first. It overwrites four bytes in place and never grows the
// blob.
void PutU32(Bytes& blob, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        blob.at(offset + static_cast<std::size_t>(i)) = static_cast<unsigned char>(value >> (8 * i));
}

TEST(EffectBlob, ReadsTechniquesPassesAndShaderSourcesTheCompilerWrote)
{
    const Bytes blob = Compile(kSource);
    EXPECT_EQ(0, std::memcmp(blob.data(), "xfzk", 4));
    // The records are wider than the fields the reader uses.
    EXPECT_GT(GetU32(blob, 16), EffectBlob::kTechniqueFields);
    // The stride of a table stands in the header right after the table's offset: 12 and 16 for
    // techniques, 36 and 40 for names, 60 and 64 for passes, 84 and 88 for shaders. Because the
    // strides exceed the field sizes, a reader that stepped by its own field sizes would go wrong
    // from the second record on.
    EXPECT_GT(GetU32(blob, 40), EffectBlob::kNameFields);
    EXPECT_GT(GetU32(blob, 64), EffectBlob::kPassFields);
    EXPECT_GT(GetU32(blob, 88), EffectBlob::kShaderFields);

    EffectBlob reader;
    ASSERT_TRUE(reader.Read(blob.data(), blob.size()));
    const auto& techniques = reader.GetTechniques();
    ASSERT_EQ(techniques.size(), 2u);
    EXPECT_STREQ(techniques[0].mName, "Glow");
    EXPECT_EQ(techniques[0].mOrdinal, 0u);
    EXPECT_EQ(techniques[0].mPassCount, 2u);
    EXPECT_STREQ(techniques[1].mName, "Plain");
    EXPECT_EQ(techniques[1].mOrdinal, 1u);
    EXPECT_EQ(techniques[1].mPassCount, 1u);

    // mFirstPass indexes one pass list shared by the techniques, and the passes of a technique
    // follow each other in it, so the second pass of Glow is at mFirstPass + 1.
    const EffectBlob::Pass first = reader.GetPass(techniques[0].mFirstPass);
    ASSERT_NE(first.mVertexSource, nullptr);
    EXPECT_STREQ(first.mVertexSource, "void main() { gl_Position = ftransform(); }\n");
    ASSERT_NE(first.mPixelSource, nullptr);
    // The lines of the block come back with their newlines, and neither the opening keyword nor
    // the end line is part of the source.
    EXPECT_STREQ(first.mPixelSource, "uniform vec4 tint;\nvoid main()\n{\n    gl_FragColor = tint;\n}\n");
    const EffectBlob::Pass second = reader.GetPass(techniques[0].mFirstPass + 1);
    // A shader that was not given reads back as null, not as an empty string.
    EXPECT_EQ(second.mVertexSource, nullptr);
    EXPECT_EQ(second.mPixelSource, nullptr);
    const EffectBlob::Pass plain = reader.GetPass(techniques[1].mFirstPass);
    EXPECT_EQ(plain.mVertexSource, nullptr);
    ASSERT_NE(plain.mPixelSource, nullptr);
    EXPECT_STREQ(plain.mPixelSource, "  void main() { gl_FragColor = vec4(1.0); }\n");
}

// A refused blob also leaves the technique list empty, so the result of Read is what tells an
// empty effect from a damaged one.
TEST(EffectBlob, SourceWithoutTechniquesMakesAnEmptyValidBlob)
{
    const Bytes blob = Compile("# nothing yet\n");
    EffectBlob reader;
    EXPECT_TRUE(reader.Read(blob.data(), blob.size()));
    EXPECT_TRUE(reader.GetTechniques().empty());
}

TEST(EffectCompiler, ShaderLinesThatOnlyBeginWithAKeywordStayShaderText)
{
    // Each line starts with a keyword or contains one, but goes on in a way no statement does. A
    // line holding just "pass", or "technique B", inside a block is refused instead, as the
    // malformed cases below show.
    const char* const shader = "float pixel = 1.0;\npass = vec4(pixel);\ntechnique(A, B);\n  vertex += 1.0;\n";
    const Bytes blob = Compile(std::string("technique A\npass\npixel\n") + shader + "end\n");
    EffectBlob reader;
    ASSERT_TRUE(reader.Read(blob.data(), blob.size()));
    ASSERT_EQ(reader.GetTechniques().size(), 1u);
    EXPECT_STREQ(reader.GetPass(reader.GetTechniques()[0].mFirstPass).mPixelSource, shader);
}

TEST(EffectCompiler, RefusesMalformedSourceNamingTheLine)
{
    struct Case {
        const char* source;
        const char* error;
    };
    // Technique names clash without regard to case, as Glow and GLOW do, and blank lines count
    // towards the line number. A block that runs to the end of the text is reported at the line
    // that opened it. One interrupted by another statement is reported at that statement, with the
    // opening line in the message.
    const Case cases[] = {
        {"pass\n", "line 1: pass outside a technique"},
        {"technique A\npixel\nend\n", "line 2: pixel shader outside a pass"},
        {"technique\n", "line 1: technique needs one name"},
        {"technique A B\n", "line 1: technique needs one name"},
        {"technique Glow\n\ntechnique GLOW\n", "line 3: technique GLOW is already named on line 1"},
        {"technique A\npass\nvertex\nx\nend\nvertex\n", "line 6: the pass already has a vertex shader"},
        {"technique A\npass\npixel\nvoid main() {}\n", "line 3: shader block without its \"end\" line"},
        {"technique A\npass\nvertex\nvoid main() {}\npixel\nvoid main() {}\nend\n",
         "line 5: pixel inside the shader block of line 3, which has no \"end\" line"},
        {"technique A\npass\npixel\nvoid main() {}\n  pass\npixel\nend\n",
         "line 5: pass inside the shader block of line 3, which has no \"end\" line"},
        {"technique A\npass\nvertex\nx\nvertex\nend\n",
         "line 5: vertex inside the shader block of line 3, which has no \"end\" line"},
        {"technique A\npass\npixel\nx\ntechnique B\npass\nend\n",
         "line 5: technique inside the shader block of line 3, which has no \"end\" line"},
        {"technique A\npass 2\n", "line 2: pass takes no argument"},
        {"technique A\nshader\n", "line 2: unknown statement shader"},
    };
    for (const Case& c : cases) {
        EffectCompiler compiler;
        Bytes blob;
        EXPECT_FALSE(compiler.Compile(c.source, blob)) << c.source;
        EXPECT_EQ(compiler.GetError(), c.error) << c.source;
        // A failed compile must hand back no partial output.
        EXPECT_TRUE(blob.empty());
    }
}

TEST(EffectBlob, DamagedBlobsAreRefusedWhole)
{
    const Bytes good = Compile(kSource);
    // Table positions are taken from the good blob's header, so the damage below follows the
    // tables if the compiler moves them. The field offsets within records are fixed numbers and
    // must change with the record layout.
    const std::uint32_t techniqueTable = GetU32(good, 12);
    const std::uint32_t nameTable = GetU32(good, 36);
    const std::uint32_t passTable = GetU32(good, 60);
    const std::uint32_t shaderTable = GetU32(good, 84);
    const std::uint32_t stringTable = GetU32(good, 92);
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    // The damage is a function on the bytes rather than an offset and a value, because some cases
    // shorten the blob.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // A technique record holds its name index at 0, ordinal at 4, pass count at 8 and first pass
    // at 12; a pass record holds its shader indices at 20 and 24. Several values sit near the top
    // of 32 bits to catch sums that wrap: first pass 0xFFFFFFFF plus the two passes of Glow would
    // give 1, which looks in range. The ordinal 2 is one too many, as two techniques have ordinals
    // 0 and 1.
    const Case cases[] = {
        {"wrong magic", [](Bytes& b) { b[3] = 'x'; }},
        {"header cut short", [](Bytes& b) { b.resize(60); }},
        {"only the magic", [](Bytes& b) { b.resize(4); }},
        {"technique table past the end", [&](Bytes& b) { PutU32(b, 12, size - 8); }},
        {"technique count past the table", [](Bytes& b) { PutU32(b, 8, 0x10000000u); }},
        {"technique stride below its fields", [](Bytes& b) { PutU32(b, 16, 12); }},
        {"huge technique stride", [](Bytes& b) { PutU32(b, 16, 0xFFFFFFF0u); }},
        {"ordinal past the count", [&](Bytes& b) { PutU32(b, techniqueTable + 4, 2); }},
        {"name index past the end", [&](Bytes& b) { PutU32(b, techniqueTable, 0x0FFFFFFFu); }},
        {"name stride below its fields", [](Bytes& b) { PutU32(b, 40, 8); }},
        {"string offset past the end", [&](Bytes& b) { PutU32(b, nameTable + 8, size); }},
        {"string table past the end", [&](Bytes& b) { PutU32(b, 92, size + 1); }},
        {"string without terminator", [&](Bytes& b) { b.back() = 'x'; }},
        {"pass range past the end", [&](Bytes& b) { PutU32(b, techniqueTable + 8, 0x7FFFFFFFu); }},
        {"first pass near the top", [&](Bytes& b) { PutU32(b, techniqueTable + 12, 0xFFFFFFFFu); }},
        {"pass stride below its fields", [](Bytes& b) { PutU32(b, 64, 24); }},
        {"vertex shader index past the end", [&](Bytes& b) { PutU32(b, passTable + 20, 0x00FFFFFFu); }},
        {"pixel shader index past the end", [&](Bytes& b) { PutU32(b, passTable + 24, 1000); }},
        {"shader table past the end", [&](Bytes& b) { PutU32(b, 84, size - 4); }},
        {"shader name past the end", [&](Bytes& b) { PutU32(b, shaderTable + 4, 0xFFFFFFFEu); }},
    };
    // The string table must start inside the blob and be its last part, or overwriting the final
    // byte would not remove a string's terminator.
    ASSERT_LT(stringTable, size);
    for (const Case& c : cases) {
        // Each case damages its own copy, so a refusal can be put down to that one change.
        Bytes blob = good;
        c.damage(blob);
        EffectBlob reader;
        EXPECT_FALSE(reader.Read(blob.data(), blob.size())) << c.what;
        // Read must not leave behind techniques it took in before it met the damage.
        EXPECT_TRUE(reader.GetTechniques().empty()) << c.what;
    }
    EffectBlob reader;
    // With no bytes there is no magic to compare, so Read has to refuse before it looks at the
    // pointer.
    EXPECT_FALSE(reader.Read(nullptr, 0));
}

} // namespace
} // namespace Gliv
