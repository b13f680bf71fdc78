/*
 * Turns effect data into bytes on a FILE opened elsewhere, which it neither closes nor seeks. Each
 * number is built from PutByte, least significant byte first, so the output doesn't depend on the
 * host's byte order. The curve and record writers sit on top of these primitives.
 * WriteParticleType passes the writer itself to the shared field template, which calls back
 * through the short-named encoders. Nothing is buffered or patched later, so the order of calls is
 * the file layout.
 */
#pragma once

// The compact form's low-level writer: little-endian numbers, short strings
// and the one-byte-flagged value encodings.

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "particles/PIParticleRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Gliv {

class PIEffectWriter {
public:
    explicit PIEffectWriter(FILE* file) : mFile(file) {}

    void PutByte(int v)
    {
        const auto b = static_cast<unsigned char>(v);
        std::fwrite(&b, 1, 1, mFile);
    }
    void PutInt16(int v)
    {
        PutByte(v & 0xFF);
        PutByte((v >> 8) & 0xFF);
    }
    // Takes 64 bits so that both signed values and raw unsigned patterns fit; the cast keeps the
    // low 32 bits, so -1 becomes FF FF FF FF.
    void PutInt32(std::int64_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            PutByte(static_cast<int>((u >> (8 * i)) & 0xFF));
    }
    void PutFloat32(double v)
    {
        const float f = static_cast<float>(v);
        // Copies the bit pattern rather than converting the number, so 1.0 goes out as 00 00 80
        // 3F.
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof(u));
        PutInt32(u);
    }
    void PutBool8(bool v) { PutByte(v ? 1 : 0); }
    void PutZeros(size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            PutByte(0);
    }
    // Names longer than a length byte can state are cut, so that the length
    // always agrees with the bytes that follow.
    void PutShortString(const std::string& text)
    {
        const size_t n = std::min<size_t>(text.size(), 255);
        PutByte(static_cast<int>(n));
        if (n > 0)
            std::fwrite(text.data(), 1, n, mFile);
    }

    void WriteCurve(const PIValue& value)
    {
        const size_t n = value.mKeys.size();
        const bool smooth = n > 1 && !value.mControlPoints.empty();
        // The low three bits hold the key count up to 6; 7 means that a 16-bit count follows the
        // flag byte.
        int flags = n <= 6 ? static_cast<int>(n) : 7;
        if (smooth)
            flags |= 0x08;
        // A first key at time 0, or with value 0, 1 or 2, is folded into the flags and its float
        // left out. A single key at time 0 with value 1 gives 0x01 | 0x10 | 0x40 = 0x51, and that
        // one byte is the whole curve.
        if (n > 0) {
            const PIValuePoint& first = value.mKeys[0];
            if (first.mTime == 0.0f)
                flags |= 0x10;
            if (first.mValue == 0.0f)
                flags |= 0x20;
            else if (first.mValue == 1.0f)
                flags |= 0x40;
            else if (first.mValue == 2.0f)
                flags |= 0x60;
        }
        PutByte(flags);
        if (n >= 7)
            PutInt16(static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            const PIValuePoint& key = value.mKeys[i];
            if (i > 0 || !(flags & 0x10))
                PutFloat32(key.mTime);
            // Mask 0x60 covers all three value codes; zero there means the first value had no code
            // and must be written out.
            if (i > 0 || !(flags & 0x60))
                PutFloat32(key.mValue);
            if (smooth)
                PutHandles(value.mControlPoints, i, n, TPoint<double>(key.mTime, key.mValue));
        }
    }

    void WriteCurve2D(const PIValue2D& value)
    {
        const size_t n = value.mKeys.size();
        const bool smooth = n > 1 && !value.mControlPoints.empty();
        // Unlike WriteCurve, the count is always 16 bits, and the smooth flag is present only from
        // two keys up. Times are cut to whole numbers, so 2.9 is stored as 2.
        PutInt16(static_cast<int>(n));
        if (n >= 2)
            PutBool8(smooth);
        for (size_t i = 0; i < n; ++i) {
            const PIValuePoint2D& key = value.mKeys[i];
            PutInt32(static_cast<std::int64_t>(std::trunc(key.mTime)));
            PutFloat32(key.mValue.mX);
            PutFloat32(key.mValue.mY);
            if (smooth)
                PutHandles(value.mControlPoints, i, n, key.mValue);
        }
    }

    // Same key layout as WriteCurve2D, but without a smooth flag or handles, even if the value has
    // control points.
    void WriteShapeKeys(const PIValue2D& value)
    {
        PutInt16(static_cast<int>(value.mKeys.size()));
        for (const PIValuePoint2D& key : value.mKeys) {
            PutInt32(static_cast<std::int64_t>(std::trunc(key.mTime)));
            PutFloat32(key.mValue.mX);
            PutFloat32(key.mValue.mY);
        }
    }

    void WriteShapePoints(const std::vector<PIValue2D>& points)
    {
        PutInt16(static_cast<int>(points.size()));
        for (const PIValue2D& point : points) {
            PutInt32(0);
            PutInt32(0);
            WriteShapeKeys(point);
        }
    }

    // The encoders of the particle record's fields.
    void Bool(bool v) { PutBool8(v); }
    void Byte(int v) { PutByte(v); }
    void Int16(int v) { PutInt16(v); }
    void Int32(std::int64_t v) { PutInt32(v); }
    void Float(double v) { PutFloat32(v); }
    void String(const std::string& text) { PutShortString(text); }
    void Curve(const PIValue& value) { WriteCurve(value); }
    // Writes nothing, but must exist because the shared field template calls it for each colour
    // and alpha key.
    void KeyTag(const char*) {}

    void WriteParticleType(const PIParticleDef& type)
    {
        // The leading block is sixteen four-byte slots, 64 bytes in all; the shared fields start
        // right after it.
        const int unused[16] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
        for (int i = 0; i < 16; ++i) {
            if (i == 3)
                PutFloat32(0.0);
            else
                PutInt32(unused[i]);
        }
        WriteParticleTypeFields(*this, type, 1.0, 1.0);
    }

    void WriteEmitterTypeRecord(const PIEmitter& emitter)
    {
        PutInt32(0);
        PutShortString(emitter.mName);
        PutBool8(emitter.mArchiveFlag);
        PutInt32(0);
        PutBool8(emitter.mNewestFirst);
        const size_t count = emitter.mParticleDefs.size();
        PutInt16(static_cast<int>(count));
        // With mNewestFirst set, the types go out in reverse: three are written as 2, 1, 0. The
        // flag is written before them, so the order can be told from the file.
        for (size_t i = 0; i < count; ++i)
            WriteParticleType(emitter.mParticleDefs[emitter.mNewestFirst ? count - 1 - i : i]);
        PutInt32(999);
        for (const PIValue& value : emitter.mValues)
            WriteCurve(value);
        PutInt32(0);
        PutInt32(0);
    }

private:
    // The in-handle (none for the first key) and out-handle (none for the
    // last) of key i as offsets from the key.
    void PutHandles(const std::vector<TPoint<double>>& controls, size_t i, size_t n, const TPoint<double>& at)
    {
        // Control points lie between keys as out, in, out, in: key 1 of three has its in-handle at
        // index 1 and its out-handle at 2. A handle that doesn't exist stays at the point's
        // default, and four floats are written regardless, keeping the size per key fixed.
        TPoint<double> in, out;
        if (i > 0 && 2 * i - 1 < controls.size())
            in = controls[2 * i - 1] - at;
        if (i + 1 < n && 2 * i < controls.size())
            out = controls[2 * i] - at;
        PutFloat32(in.mX);
        PutFloat32(in.mY);
        PutFloat32(out.mX);
        PutFloat32(out.mY);
    }

    FILE* mFile;
};

} // namespace Gliv
