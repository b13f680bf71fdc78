/*
 * Serialises a model into the .p3d byte layout and builds a simple textured square. WriteP3D walks
 * objects, pieces and vertices through Writer, which appends little-endian values to a caller's
 * buffer and refuses counts that do not fit. A refusal travels up as false through the whole
 * chain. WriteP3DFile runs this in memory first and touches the disk only with complete bytes.
 */
#include "tools/meshes/P3DWriter.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace Gliv {

namespace {

// Stored low byte first like the other numbers, so the file begins with 00 EF BE 3D.
constexpr std::uint32_t kP3DMagic = 0x3DBEEF00u;

// Holds a reference to the buffer and owns nothing; the vector must outlive the Writer.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}

    void Byte(std::uint8_t value) { mBytes.push_back(value); }

    void Short(int value)
    {
        Byte(static_cast<std::uint8_t>(value & 0xFF));
        Byte(static_cast<std::uint8_t>(value >> 8 & 0xFF));
    }

    // Low byte first whatever the host's byte order: 0x152 is written as 52 01 00 00.
    void Long(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            Byte(static_cast<std::uint8_t>(value >> shift & 0xFF));
    }

    void Float(float value)
    {
        // memcpy takes the bit pattern without breaking aliasing rules, so the float's bits go out
        // unchanged.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        Long(bits);
    }

    // The limit is 32767, the largest signed 16-bit value, not 65535. On refusal nothing is
    // appended.
    bool Count(std::size_t count)
    {
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
            return false;
        Short(static_cast<int>(count));
        return true;
    }

    // A length in bytes followed by the text, with no terminator.
    bool String(const std::string& text)
    {
        if (!Count(text.size()))
            return false;
        mBytes.insert(mBytes.end(), text.begin(), text.end());
        return true;
    }

private:
    std::vector<std::uint8_t>& mBytes;
};

// Six floats, four colour bytes and two floats make the 36 bytes of a record, so a change in order
// or size here changes the file format.
void WriteVertex(Writer& out, const P3DVertex& v)
{
    out.Float(v.mX);
    out.Float(v.mY);
    out.Float(v.mZ);
    out.Float(v.mNormalX);
    out.Float(v.mNormalY);
    out.Float(v.mNormalZ);
    // Byte order red, green, blue, alpha: the colour array's own.
    out.Byte(static_cast<std::uint8_t>(v.mDiffuse.GetRed()));
    out.Byte(static_cast<std::uint8_t>(v.mDiffuse.GetGreen()));
    out.Byte(static_cast<std::uint8_t>(v.mDiffuse.GetBlue()));
    out.Byte(static_cast<std::uint8_t>(v.mDiffuse.GetAlpha()));
    out.Float(v.mU);
    out.Float(v.mV);
}

bool WritePiece(Writer& out, const P3DPiece& piece, bool withPresentByte)
{
    // The marker byte exists only in version 2. In other versions mPresent is ignored and the
    // piece is written in full.
    if (withPresentByte) {
        out.Byte(piece.mPresent ? 1 : 0);
        if (!piece.mPresent)
            return true;
    }
    if (!out.String(piece.mSetName) || !out.Count(piece.mProperties.size()))
        return false;
    for (const auto& [key, value] : piece.mProperties) {
        if (!out.String(key) || !out.String(value))
            return false;
    }
    out.Short(0);
    out.Long(piece.mVertexFormat);
    if (!out.Count(piece.mVertices.size()))
        return false;
    for (const P3DVertex& vertex : piece.mVertices)
        WriteVertex(out, vertex);
    // The field counts triangles, not indices: 6 indices are stored as 2. Checking the remainder
    // first keeps a partial triangle from being rounded away.
    if (piece.mIndices.size() % 3 != 0 || !out.Count(piece.mIndices.size() / 3))
        return false;
    for (std::uint16_t index : piece.mIndices)
        out.Short(index);
    return true;
}

} // namespace

// Replaces what the buffer held. After false it may contain the part written so far, so the caller
// must discard it.
bool WriteP3D(const P3DFile& file, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    Writer out(bytes);
    out.Long(kP3DMagic);
    out.Long(static_cast<std::uint32_t>(file.mVersion));
    if (!out.Count(file.mObjects.size()))
        return false;
    for (const P3DObject& object : file.mObjects) {
        if (!out.String(object.mName) || !out.Count(object.mPieces.size()))
            return false;
        for (const P3DPiece& piece : object.mPieces) {
            if (!WritePiece(out, piece, file.mVersion == 2))
                return false;
        }
    }
    return true;
}

bool WriteP3DFile(const P3DFile& file, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    // Comes before the file is opened, so a model that cannot be encoded leaves an existing file
    // untouched.
    if (!WriteP3D(file, bytes))
        return false;
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test lets errors from the final flush count in the result.
    stream.close();
    return static_cast<bool>(stream);
}

P3DPiece MakeTexturedQuad(const std::string& setName, const std::string& textureName, float centerX, float centerY,
                          float depth, float halfSize, const Color& color)
{
    P3DPiece piece;
    piece.mSetName = setName;
    if (!textureName.empty())
        piece.mProperties.emplace_back("texture0.fileName", textureName);
    // Each row is the x sign, y sign, u and v. The upper corners have v = 0, so the picture's
    // first row lies at the larger y. With centerX 2 and halfSize 3, x runs from -1 to 5.
    const float corners[4][4] = {
        {-1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 0.0f}};
    for (const auto& corner : corners) {
        P3DVertex v;
        v.mX = centerX + corner[0] * halfSize;
        v.mY = centerY + corner[1] * halfSize;
        v.mZ = depth;
        v.mDiffuse = color;
        v.mU = corner[2];
        v.mV = corner[3];
        piece.mVertices.push_back(v);
    }
    // With x to the right and y up, both triangles run clockwise: bottom left, top left, top
    // right, then bottom left, top right, bottom right. Reversing an order would turn that
    // triangle's face away.
    piece.mIndices = {0, 3, 2, 0, 2, 1};
    return piece;
}

} // namespace Gliv
