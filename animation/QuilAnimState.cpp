/*
 * Saves an animation's playback state as one length-prefixed record and restores it. The writer
 * puts out the source path, a fingerprint, the flags, the instance tree depth first and the random
 * state; the reader takes the same fields in the same order, so a field added on one side must be
 * added on the other. The reader first copies the whole record out of the buffer, and reads past
 * its end give zeros. If the instance tree turns out damaged, the animation is rewound instead of
 * being left half restored.
 */
#include "animation/QuilAnim.h"

#include "foundation/PathUtils.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Gliv {

namespace {

// Versions above 0 carry the random generator's state at the end of the record; ReadPlaybackState
// tests for that.
constexpr int kRecordVersion = 1;
// Name length, the three flags and the two offsets.
constexpr size_t kMinEffectTail = 2 + 3 + 8;

} // namespace

// Reads one record's bytes, which the caller took whole out of the buffer, so
// that every count can be checked against what is left.
class QAStateReader {
public:
    explicit QAStateReader(std::vector<uchar> bytes) : mBytes(std::move(bytes)) {}

    // Cannot wrap below zero, because no read moves mPos past the end.
    size_t Left() const { return mBytes.size() - mPos; }
    uint32_t U32()
    {
        // Low byte first, whatever the host's byte order: 00 80 01 00 gives 98304.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return value;
    }
    int S32() { return static_cast<int>(U32()); }
    int S16()
    {
        // The low byte is read in a statement of its own because C++ does not fix the order in
        // which the two sides of | are evaluated.
        const int low = Byte();
        return static_cast<int16_t>(low | (Byte() << 8));
    }
    bool Bool() { return Byte() != 0; }
    std::string String()
    {
        const int length = S16();
        if (length <= 0)
            return {};
        // A length beyond the record's end takes what is left, and the resize pads it with zeros
        // to the claimed size, at most 32767.
        const size_t take = std::min(Left(), static_cast<size_t>(length));
        std::string text(reinterpret_cast<const char*>(mBytes.data() + mPos), take);
        mPos += take;
        text.resize(static_cast<size_t>(length), '\0');
        return text;
    }
    // The next length-prefixed record as a buffer of its own; false when the
    // record claims more than is left.
    bool Record(Buffer& out)
    {
        if (Left() < 4)
            return false;
        // Taken before the size is read, so that the copy handed out includes its own four-byte
        // prefix.
        const size_t start = mPos;
        const size_t size = U32();
        if (size > Left()) {
            // Jumping to the end makes later reads give zeros instead of bytes from the middle of
            // a damaged record.
            mPos = mBytes.size();
            return false;
        }
        out.SetData(mBytes.data() + start, static_cast<int>(4 + size));
        mPos += size;
        return true;
    }

private:
    int Byte() { return mPos < mBytes.size() ? mBytes[mPos++] : 0; }

    std::vector<uchar> mBytes;
    size_t mPos = 0;
};

namespace {

// Converts to 16.16 fixed point, cutting off what does not fit: 1.5 becomes 98304. The negated
// comparisons also catch NaN, which becomes INT32_MIN and, as a frame position, is refused on
// reading.
int ToFixed(double value)
{
    const double scaled = value * 65536.0;
    if (!(scaled > -2147483648.0))
        return INT32_MIN;
    if (!(scaled < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(scaled);
}

} // namespace

bool QuilAnim::WritePlaybackState(Buffer& buffer)
{
    // The length is patched in later through a byte pointer, so the record must start on a whole
    // byte: after 13 bits, 3 zero bits are added.
    if (buffer.GetDataLenBits() % 8 != 0)
        buffer.WriteNumBits(0, 8 - buffer.GetDataLenBits() % 8);
    const int start = buffer.GetDataLen();
    // Holds the place of the length, which is known only once everything else is written.
    buffer.WriteLong(0);
    buffer.WriteShort(kRecordVersion);
    buffer.WriteBoolean(mIsLoaded);
    if (mIsLoaded) {
        buffer.WriteString(mSourcePath);
        buffer.WriteLong(static_cast<int>(mFingerprint.GetCRC32(0)));
        buffer.WriteBoolean(mMirrored);
        buffer.WriteBoolean(mPlaying);
        buffer.WriteBoolean(mPaused);
        EnsureRootInstance("");
        const char* rootName = mRootInstance && mRootInstance->mSprite ? mRootInstance->mSprite->mName : nullptr;
        buffer.WriteString(rootName ? rootName : "");
        WriteInstanceState(buffer, mRootInstance);
        buffer.WriteBoolean(mEffectRandomSeeded);
        if (mEffectRandomSeeded)
            buffer.WriteString(mEffectRandom.GetState());
    }
    // The length leaves out its own four bytes: a record from byte 10 to byte 60 stores 46.
    const auto length = static_cast<uint32_t>(buffer.GetDataLen() - start - 4);
    uchar* bytes = buffer.GetDataPtr() + start;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uchar>(length >> (8 * i));
    return true;
}

// Writes an instance, its effects and then its children. Neither the number of children nor their
// places are stored, so the record can be read back only against the same sprite tree.
void QuilAnim::WriteInstanceState(Buffer& buffer, QASpriteInst* instance)
{
    if (!instance) {
        // Same layout as an instance without effects, so the reader needs no special case.
        buffer.WriteLong(0);
        buffer.WriteLong(0);
        buffer.WriteLong(-1);
        buffer.WriteShort(0);
        return;
    }
    buffer.WriteLong(ToFixed(instance->mFramePos));
    buffer.WriteLong(instance->mHoldFrames);
    buffer.WriteLong(instance->mSeenAtParentFrame);
    buffer.WriteShort(static_cast<short>(instance->mEffects.size()));
    for (QAParticleEffect& e : instance->mEffects) {
        e.mEffect->SaveState(buffer, false);
        buffer.WriteString(e.mName);
        buffer.WriteBoolean(e.mDrawBehind);
        buffer.WriteBoolean(e.mFollowSprite);
        buffer.WriteBoolean(e.mUseSpriteTransform);
        buffer.WriteLong(ToFixed(e.mOffsetX));
        buffer.WriteLong(ToFixed(e.mOffsetY));
    }
    for (QAObjectInst& object : instance->mObjectInstances)
        if (object.mChildInstance)
            WriteInstanceState(buffer, object.mChildInstance.get());
}

// Brings the tree to a known start, both before a record is read into a loaded animation and after
// a failed read. The effects must go because ReadInstanceState appends to the list.
void QuilAnim::RewindRootForRestore()
{
    if (!mRootInstance)
        return;
    RewindInstance(mRootInstance);
    PruneEffects(mRootInstance, true);
    mPlaying = false;
}

bool QuilAnim::ReadPlaybackState(Buffer& buffer)
{
    const auto length = static_cast<uint32_t>(buffer.ReadLong());
    // The buffer cannot hold more than its whole length.
    std::vector<uchar> bytes(std::min<size_t>(length, static_cast<size_t>(buffer.GetDataLen())));
    buffer.ReadBytes(bytes.data(), static_cast<int>(bytes.size()));
    QAStateReader reader(std::move(bytes));

    const int version = reader.S16();
    // The record of an unloaded animation ends here; that counts as success and changes nothing.
    if (!reader.Bool())
        return true;
    const std::string sourcePath = reader.String();
    const uint32_t fingerprint = reader.U32();
    mMirrored = reader.Bool();
    // The saved path is used only when nothing is loaded yet, and only if it passes the
    // confinement check, since it comes from saved data.
    if (mIsLoaded)
        RewindRootForRestore();
    else if (IsConfinedPath(sourcePath))
        LoadQam(sourcePath);
    // Set after the rewind above, which clears mPlaying.
    mPlaying = reader.Bool();
    mPaused = reader.Bool();
    // The instance data fits only the tree it was written from, so another fingerprint ends the
    // restore before any of it is read.
    if (!mIsLoaded || mFingerprint.GetCRC32(0) != fingerprint)
        return false;

    const std::string rootName = reader.String();
    if (!EnsureRootInstance(rootName))
        return false;
    // Binding may have run frames up to the loop start; the record replaces them.
    PruneEffects(mRootInstance, true);
    const bool playing = mPlaying;
    if (!ReadInstanceState(reader, mRootInstance)) {
        RewindRootForRestore();
        return false;
    }
    mPlaying = playing;
    // A version 0 record ends before this flag, so the generator is left as it is.
    if (version > 0) {
        mEffectRandomSeeded = reader.Bool();
        if (mEffectRandomSeeded)
            mEffectRandom.SetState(reader.String());
    }
    mPosesStale = true;
    return true;
}

// For an instance tree without a length prefix: it asks for the buffer's full data length, not
// just the tree's share.
bool QuilAnim::ReadInstanceState(Buffer& buffer, QASpriteInst* instance)
{
    std::vector<uchar> bytes(static_cast<size_t>(buffer.GetDataLen()));
    buffer.ReadBytes(bytes.data(), static_cast<int>(bytes.size()));
    QAStateReader reader(std::move(bytes));
    return ReadInstanceState(reader, instance);
}

// Fills the instance as it reads, so a false result can leave part of the tree changed;
// ReadPlaybackState then rewinds it.
bool QuilAnim::ReadInstanceState(QAStateReader& reader, QASpriteInst* instance)
{
    const float pos = static_cast<float>(reader.S32()) / 65536.0f;
    // A position outside the sprite's frames marks a damaged record.
    if (!instance->mSprite || !(pos >= 0.0f) || static_cast<size_t>(pos) >= instance->mSprite->mFrames.size())
        return false;
    instance->mFramePos = pos;
    instance->mWrapCount = 0;
    instance->mHoldFrames = reader.S32();
    instance->mSeenAtParentFrame = reader.S32();
    instance->mEnteredFrame = false;
    const int count = reader.S16();
    // An effect takes at least 17 bytes, 4 for its prefix and 13 for the tail, so with 100 bytes
    // left a count above 5 is refused before any effect is built.
    if (count < 0 || static_cast<size_t>(count) > reader.Left() / (4 + kMinEffectTail))
        return false;
    for (int i = 0; i < count; ++i) {
        Buffer state;
        if (!reader.Record(state))
            return false;
        auto effect = std::make_unique<PIEffect>();
        const bool restored = effect->LoadState(state, false);
        QAParticleEffect record;
        // The tail is read even if the effect failed to load, to keep the reader in step with the
        // next one.
        record.mName = reader.String();
        record.mDrawBehind = reader.Bool();
        record.mFollowSprite = reader.Bool();
        record.mUseSpriteTransform = reader.Bool();
        record.mOffsetX = reader.S32() / 65536.0;
        record.mOffsetY = reader.S32() / 65536.0;
        // The saving run's tick count is not in the record, so the effect's time starts from the
        // present tick.
        record.mLastUpdate = mTickCount;
        // An effect whose file is gone is left out; the rest still restores.
        if (!restored)
            continue;
        // The unique_ptr owns the effect up to here, so the early exits above delete it.
        record.mEffect = effect.release();
        instance->mEffects.push_back(std::move(record));
    }
    for (QAObjectInst& object : instance->mObjectInstances)
        if (object.mChildInstance && !ReadInstanceState(reader, object.mChildInstance.get()))
            return false;
    return true;
}

} // namespace Gliv
