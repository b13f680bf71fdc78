#pragma once

// Compiles effect source text into the ".quilfx" blob that render-effect
// definitions load.
//
// Source format, one statement per line; leading and trailing blanks are
// ignored, and so are blank lines and lines starting with '#' outside shader
// blocks:
//
//   technique <name>   starts a technique; names are unique without regard
//                      to case and hold no blanks
//   pass               starts the next pass of the current technique
//   vertex             starts the pass's GLSL vertex shader; every following
//                      line, as written, up to a line that reads "end"; a
//                      technique, pass, vertex or pixel line before it is
//                      refused as a block left open
//   pixel              the same for the pass's GLSL fragment shader
//
// A pass without a vertex shader runs the device's built-in one; a pass with
// neither shader draws with the fixed-function pipeline. Example:
//
//   technique Default
//   pass
//   pixel
//   void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }
//   end
//
// Blob layout (32-bit little-endian words; offsets from the blob's start):
// a 96-byte header ("xfzk", version, technique count and the offset and
// record size of the technique, name, pass and shader tables, the string
// table's offset, and each table's record count in the word before its
// offset), then the technique, name, pass and shader tables and the string
// table. Records are written larger than their fields, padded with zeros.

#include <string>
#include <vector>

namespace Gliv {

struct EffectSource {
    struct Pass {
        bool mHasVertexShader = false;
        bool mHasPixelShader = false;
        std::string mVertexShader;
        std::string mPixelShader;
    };
    struct Technique {
        std::string mName;
        std::vector<Pass> mPasses;
    };

    std::vector<Technique> mTechniques;
};

class EffectCompiler {
public:
    static constexpr unsigned kVersion = 1;
    // Record sizes written; each larger than the fields the reader uses.
    static constexpr unsigned kTechniqueStride = 20;
    static constexpr unsigned kNameStride = 16;
    static constexpr unsigned kPassStride = 32;
    static constexpr unsigned kShaderStride = 12;

    // False on a malformed source, with GetError naming the line.
    bool Parse(const std::string& text, EffectSource& source);
    static std::vector<unsigned char> Write(const EffectSource& source);
    bool Compile(const std::string& text, std::vector<unsigned char>& blob);

    // "line N: what is wrong".
    const std::string& GetError() const { return mError; }

private:
    bool Fail(int line, const std::string& message);

    std::string mError;
};

} // namespace Gliv
