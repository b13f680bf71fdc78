/*
 * Serialises a particle effect into one growing byte buffer, in the field order its reader
 * expects. WriteTaggedEffect drives a single TaggedWriter through textures, emitter types, layers
 * and the closing effect settings. One writer must serve the whole effect, because class and
 * object numbers run on through the file. Emitter types have to come before layers: their object
 * numbers are collected on the way and used by the emitters inside the layers to name their
 * sub-emitters. Counts precede the lists they describe, so adding, dropping or moving a single
 * field shifts everything after it.
 */
#include "tools/particles/TaggedEffectWriter.h"

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "particles/PIParticleRecord.h"

#include "graphics/MemoryImage.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace Gliv {

namespace {

class TaggedWriter {
public:
    // Keeps only the low 16 bits, low byte first, so both -1 and 0xFFFF come out as FF FF.
    void Int16(int v)
    {
        mBytes.push_back(static_cast<unsigned char>(v & 0xFF));
        mBytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    }
    // Takes 64 bits so that signed values and full unsigned 32-bit patterns, such as colours and
    // float bits, pass through one method. The cast wraps modulo 2^32, giving a negative number
    // its two's complement form.
    void Int32(std::int64_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
    }
    void Float(double v)
    {
        const float f = static_cast<float>(v);
        std::uint32_t u;
        // Copies the bit pattern instead of converting the number: 1.0 becomes 0x3F800000 and is
        // written as 00 00 80 3F.
        std::memcpy(&u, &f, sizeof(u));
        Int32(u);
    }
    void Bool(bool v) { Int32(v ? 1 : 0); }
    void Byte(int v) { mBytes.push_back(static_cast<unsigned char>(v)); }
    void Zeros(size_t n) { mBytes.insert(mBytes.end(), n, 0); }
    // The length takes a single byte, so text beyond 255 bytes is cut; an empty string is just one
    // zero byte.
    void String(const std::string& text)
    {
        const size_t n = std::min<size_t>(text.size(), 255);
        Byte(static_cast<int>(n));
        mBytes.insert(mBytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void KeyTag(const char* name) { Tag(name); }
    // Returns the archive number of the object begun.
    int Tag(const std::string& name)
    {
        // Classes and objects draw numbers from the same count. The first use of a name writes the
        // class in full and takes two numbers, one for the class and one for the object; later
        // uses write a reference and take one. Starting from nothing, class A gets 1 and its
        // object 2, a second A writes 0x8001 and is object 3, and a new class B gets 4 with object
        // 5.
        auto found = mClassNumbers.find(name);
        if (found == mClassNumbers.end()) {
            Int16(0xFFFF);
            Int16(1);
            Int16(static_cast<int>(name.size()));
            mBytes.insert(mBytes.end(), name.begin(), name.end());
            mClassNumbers[name] = mObjectCount + 1;
            mObjectCount += 2;
        } else {
            // The high bit marks a reference to a known class, which leaves 15 bits for its
            // number.
            Int16(0x8000 | found->second);
            mObjectCount += 1;
        }
        return mObjectCount;
    }

    // Writes the key count, then each key with its incoming and outgoing handles. Control points
    // are stored as absolute positions between the keys: three keys have four points, 0 leaving
    // key 0, 1 entering and 2 leaving key 1, and 3 entering key 2.
    void Curve(const PIValue& value)
    {
        // A curve needs two keys and some control points to count as smooth; otherwise the handles
        // keep their defaults and the last field of each key is 1.
        const bool smooth = value.mKeys.size() > 1 && !value.mControlPoints.empty();
        Int16(static_cast<int>(value.mKeys.size()));
        for (size_t i = 0; i < value.mKeys.size(); ++i) {
            const PIValuePoint& key = value.mKeys[i];
            TPoint<double> in, out;
            if (smooth) {
                const TPoint<double> at(key.mTime, key.mValue);
                // Handles are written relative to their key: a control point at (0.75, 3) for a
                // key at time 0.5 and value 2 gives (0.25, 1). The first key has no incoming
                // handle, and the size tests cover a short control list.
                if (i > 0 && 2 * i - 1 < value.mControlPoints.size())
                    in = value.mControlPoints[2 * i - 1] - at;
                if (2 * i < value.mControlPoints.size())
                    out = value.mControlPoints[2 * i] - at;
            }
            Tag("CDataOverLifeKey");
            Float(key.mTime);
            Float(key.mValue);
            Float(in.mX);
            Float(in.mY);
            Float(out.mX);
            Float(out.mY);
            Int32(0);
            Int32(smooth ? 0 : 1);
        }
    }

    // Uses the same control point order as Curve, but both axes here are value axes, so handles
    // are offsets from the key's value and time plays no part in them.
    void Curve2D(const PIValue2D& value)
    {
        const bool smooth = value.mKeys.size() > 1 && !value.mControlPoints.empty();
        Int16(static_cast<int>(value.mKeys.size()));
        for (size_t i = 0; i < value.mKeys.size(); ++i) {
            const PIValuePoint2D& key = value.mKeys[i];
            TPoint<double> in, out;
            if (smooth) {
                if (i > 0 && 2 * i - 1 < value.mControlPoints.size())
                    in = value.mControlPoints[2 * i - 1] - key.mValue;
                if (2 * i < value.mControlPoints.size())
                    out = value.mControlPoints[2 * i] - key.mValue;
            }
            Tag("CKey");
            // Time is a whole number in this record, cut toward zero: 2.9 is written as 2.
            Int32(static_cast<std::int64_t>(std::trunc(key.mTime)));
            Float(key.mValue.mX);
            Float(key.mValue.mY);
            Float(in.mX);
            Float(in.mY);
            Float(out.mX);
            Float(out.mY);
            Int32(0);
            Int32(smooth ? 0 : 1);
        }
    }

    // Each outline point is a track of its own, with a key count and keys that carry time and
    // position but no handles.
    void ShapePoints(const std::vector<PIValue2D>& points)
    {
        Int16(static_cast<int>(points.size()));
        for (const PIValue2D& point : points) {
            Tag("CEPoint");
            Float(0);
            Float(0);
            Int16(static_cast<int>(point.mKeys.size()));
            for (const PIValuePoint2D& key : point.mKeys) {
                Tag("CPointKey");
                Int32(static_cast<std::int64_t>(std::trunc(key.mTime)));
                Float(key.mValue.mX);
                Float(key.mValue.mY);
            }
        }
    }

    // Writes one cel as raw pixels, row by row. The rectangle may be part of a larger sheet, so
    // rows are stepped by the image's width and not by the cel's.
    void Cel(MemoryImage* image, const TRect<int>& rect)
    {
        Tag("CTexture");
        String("");
        Int32(0);
        Int32(rect.mWidth);
        Int32(rect.mHeight);
        Int32(32);
        Int32(0);
        const std::uint32_t* bits = image->GetBits();
        for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
            for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x) {
                const std::uint32_t v = bits[static_cast<size_t>(y) * static_cast<size_t>(image->mWidth) +
                                             static_cast<size_t>(x)];
                // Swaps the lowest and third bytes and keeps the other two: 0xFF112233 becomes
                // 0xFF332211. The three parts share no bits, so adding them cannot carry.
                Int32((v & 0xFF00FF00u) + ((v & 0xFFu) << 16) + ((v >> 16) & 0xFFu));
            }
    }

    void Texture(const PITexture& texture)
    {
        Tag("CMultiTexture");
        String(texture.mName);
        // The cels are gathered before writing because their count comes first and images without
        // memory pixels are left out.
        std::vector<std::pair<MemoryImage*, TRect<int>>> cels;
        for (const SharedImageRef& image : texture.mCelImages)
            if (MemoryImage* memory = image.GetMemoryImage())
                cels.emplace_back(memory, TRect<int>(0, 0, memory->mWidth, memory->mHeight));
        // The sheet is a fallback, cut up only when no cel image supplied pixels.
        if (cels.empty() && texture.mSheet.GetImage())
            if (MemoryImage* sheet = texture.mSheet.GetMemoryImage())
                for (int i = 0; i < texture.mCelCount; ++i)
                    cels.emplace_back(sheet, sheet->GetCelRect(i));
        Int16(static_cast<int>(cels.size()));
        for (const auto& [image, rect] : cels)
            Cel(image, rect);
    }

    void ParticleType(const PIParticleDef& type, const PIEffect& effect)
    {
        Tag("CEmParticleType");
        Zeros(64);
        // The tagged form keeps the anchor in pixels of the first cel.
        double width = 1.0, height = 1.0;
        // An index outside the texture table gives no texture; width and height then stay 1.
        const PITexture* texture =
            type.mTextureIndex >= 0 && static_cast<size_t>(type.mTextureIndex) < effect.mDef->mTextures.size()
                ? effect.mDef->mTextures[static_cast<size_t>(type.mTextureIndex)].get()
                : nullptr;
        if (texture && !texture->mCelImages.empty() && texture->mCelImages[0].GetImage()) {
            width = texture->mCelImages[0].GetImage()->mWidth;
            height = texture->mCelImages[0].GetImage()->mHeight;
        } else if (texture && texture->mSheet.GetImage()) {
            width = texture->mSheet.GetImage()->GetCelRect(0).mWidth;
            height = texture->mSheet.GetImage()->GetCelRect(0).mHeight;
        }
        // The size goes along as the scale for the anchor, which is why the first cel had to be
        // measured beforehand.
        WriteParticleTypeFields(*this, type, width, height);
    }

    // The instance supplies only the tint and may be null, in which case white is written.
    // typeObjects maps an emitter type's index to its object number in the archive.
    void Emitter(const PIEmitterInstanceDef& def, const PIEmitterInstance* instance,
                 const std::vector<int>& typeObjects)
    {
        Tag("CEmitter");
        Zeros(56);
        Int32(def.mWarmUpFrames);
        Int32(0);
        String(def.mName);
        // A circle has no shape code of its own here: it is written as an ellipse, and the flag
        // after the gap tells the two apart.
        Int32(def.mShape == EmitterShape_Circle ? EmitterShape_Ellipse : def.mShape);
        Zeros(8);
        Bool(def.mShape == EmitterShape_Circle);
        Bool(def.mFlipEmitSide);
        Bool(def.mRandomEmitSide);
        const Color tint = instance ? instance->mTint : Color::White;
        Int32(tint.mRed);
        Int32(tint.mGreen);
        Int32(tint.mBlue);
        Int32(0);
        Int32(def.mPointsAcross);
        Int32(def.mEmitterTypeIdx);
        Curve2D(def.mPosition);
        ShapePoints(def.mPoints);
        // The curves are not stored in one run: 0 to 16 come here, while 17 and 18 follow between
        // other fields, so a new value cannot simply extend this loop.
        for (size_t i = 0; i <= 16; ++i)
            Curve(def.mValues[i]);
        Int32(def.mPointsDown);
        Int32(0);
        Curve(def.mValues[17]);
        Int32(0);
        Curve(def.mValues[18]);
        Int16(0);
        Bool(false);
        String("");
        Zeros(8);
        Bool(def.mMaskInverted);
        Zeros(8);
        Bool(def.mEmitsSubEmitters);
        Int16(static_cast<int>(def.mSubEmitterTypes.size()));
        // Sub-emitters are named by archive object number, not by table index; an index outside
        // the table is written as 0.
        for (int sub : def.mSubEmitterTypes)
            Int16(sub >= 0 && static_cast<size_t>(sub) < typeObjects.size() ? typeObjects[static_cast<size_t>(sub)]
                                                                            : 0);
        Int32(0);
        Zeros(8);
    }

    // Definitions and live instances are paired by position. A missing layer, or one with fewer
    // instances than definitions, passes null for the rest.
    void Layer(const PILayerDef& def, const PILayer* layer, const std::vector<int>& typeObjects)
    {
        Tag("CLayer");
        String(def.mName);
        Int16(static_cast<int>(def.mEmitterInstanceDefs.size()));
        for (size_t i = 0; i < def.mEmitterInstanceDefs.size(); ++i)
            Emitter(def.mEmitterInstanceDefs[i],
                    layer && i < layer->mEmitterInstances.size() ? &layer->mEmitterInstances[i] : nullptr,
                    typeObjects);
        Int16(static_cast<int>(def.mDeflectors.size()));
        for (const PIDeflector& deflector : def.mDeflectors) {
            Tag("CDeflector");
            String(deflector.mName);
            Float(deflector.mBounce);
            Float(deflector.mHitChance);
            Float(deflector.mThickness);
            Bool(deflector.mShowOutline);
            Curve2D(deflector.mPosition);
            ShapePoints(deflector.mPoints);
            Curve(deflector.mActive);
            Curve(deflector.mAngle);
        }
        Int16(static_cast<int>(def.mBlockers.size()));
        for (const PIBlocker& blocker : def.mBlockers) {
            Tag("CBlocker");
            String(blocker.mName);
            Zeros(20);
            Curve2D(blocker.mPosition);
            ShapePoints(blocker.mPoints);
            Curve(blocker.mActive);
            Curve(blocker.mAngle);
        }
        Curve2D(def.mOffset);
        Curve(def.mAngle);
        String("");
        Zeros(32);
        Int16(0);
        Zeros(36);
        Int16(static_cast<int>(def.mForces.size()));
        for (const PIForce& force : def.mForces) {
            Tag("CForce");
            String(force.mName);
            Bool(force.mShowOutline);
            Curve2D(force.mPosition);
            Curve(force.mValues[ForceValue_Active]);
            Curve(force.mValues[ForceValue_Width]);
            Curve(force.mValues[ForceValue_Strength]);
            Curve(force.mValues[ForceValue_Width]);
            Curve(force.mValues[ForceValue_Height]);
            Curve(force.mValues[ForceValue_Angle]);
            Curve(force.mValues[ForceValue_Direction]);
        }
        Zeros(28);
    }

    std::vector<unsigned char> mBytes;

private:
    std::map<std::string, int> mClassNumbers;
    int mObjectCount = 0;
};

} // namespace

std::vector<unsigned char> WriteTaggedEffect(PIEffect& effect, const std::string& signature)
{
    TaggedWriter w;
    const PIDefinition& def = *effect.mDef;
    w.String(signature);
    w.String(effect.mNotesText);
    w.Int16(static_cast<int>(def.mTextures.size()));
    for (const auto& texture : def.mTextures)
        w.Texture(*texture);
    w.Int16(static_cast<int>(def.mEmitters.size()));
    std::vector<int> typeObjects;
    for (const auto& emitter : def.mEmitters) {
        // Kept in the order of the emitter table, so that index i in typeObjects is emitter type
        // i.
        typeObjects.push_back(w.Tag("CEmitterType"));
        w.Int32(0);
        w.String(emitter->mName);
        w.Bool(emitter->mArchiveFlag);
        w.Int32(0);
        // The flag goes ahead of the types whose order it governs. When it is set, types 0, 1, 2
        // are written as 2, 1, 0, and putting each in front restores 0, 1, 2.
        w.Bool(emitter->mNewestFirst);
        w.Int16(static_cast<int>(emitter->mParticleDefs.size()));
        // The reader puts each type of a newest-first emitter in front.
        for (size_t i = 0; i < emitter->mParticleDefs.size(); ++i)
            w.ParticleType(emitter->mParticleDefs[emitter->mNewestFirst ? emitter->mParticleDefs.size() - 1 - i : i],
                           effect);
        w.Int32(0);
        // No count is written for these curves, so the reader has to expect the same number of
        // them.
        for (const PIValue& value : emitter->mValues)
            w.Curve(value);
        w.Zeros(8);
    }
    w.Int16(static_cast<int>(def.mLayerDefs.size()));
    for (size_t i = 0; i < def.mLayerDefs.size(); ++i)
        w.Layer(def.mLayerDefs[i], i < effect.mLayers.size() ? &effect.mLayers[i] : nullptr, typeObjects);

    w.Int32(effect.mBackgroundColor.mRed);
    w.Int32(effect.mBackgroundColor.mGreen);
    w.Int32(effect.mBackgroundColor.mBlue);
    w.Zeros(8);
    w.Int16(effect.mFrameRate);
    w.Zeros(6);
    w.Int32(effect.mWidth);
    w.Int32(effect.mHeight);
    w.Zeros(20);
    w.Int32(effect.mStartFrame);
    w.Int32(effect.mEndFrame);
    w.String("");
    w.Zeros(5);
    // A member of a local object is not moved on return by itself; the explicit move avoids
    // copying the whole buffer.
    return std::move(w.mBytes);
}

bool WriteTaggedEffectFile(PIEffect& effect, const std::string& path)
{
    const std::vector<unsigned char> bytes = WriteTaggedEffect(effect);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The result is held until fclose has run, so the file is closed even after a short write and
    // an error while flushing still counts. A failure can leave a partial file at the path.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace Gliv
