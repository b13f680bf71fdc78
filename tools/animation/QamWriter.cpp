/*
 * Turns a QamFile into bytes: the header, the image table, the sprites and then the main sprite.
 * WriteQam calls WriteSprite, which calls WriteFrame for each frame, all appending to one Buffer,
 * and WriteQamFile saves the result. The version decides which header, image and sprite fields are
 * written, while the frame layout is the same for all versions. Fields carry no names or offsets,
 * so the order of the writes is the format itself and must not change.
 */
#include "tools/animation/QamWriter.h"

#include "foundation/Buffer.h"

#include <cmath>
#include <cstdio>

namespace Gliv {

namespace {

constexpr unsigned kQamMagic = 0xBAF01954u;

int Fixed(double value, double scale)
{
    // Rounds to the nearest step, where a plain cast would cut off: 0.99 pixels at scale 20 is
    // 19.8 and gives 20, not 19.
    return static_cast<int>(std::lround(value * scale));
}

bool FitsShort(int value)
{
    return value >= -32768 && value <= 32767;
}

void WriteCount(Buffer& b, size_t count)
{
    // 255 is the mark for the long form, so a count of 255 needs that form itself: 254 is one
    // byte, while 300 is the byte 255 followed by 300 as a short. The count must fit 16 bits.
    if (count < 255) {
        b.WriteByte(static_cast<uchar>(count));
    } else {
        b.WriteByte(255);
        b.WriteShort(static_cast<short>(count));
    }
}

void WriteFrame(Buffer& b, const QamFrame& frame)
{
    // These bits are all that tells which sections follow, so each must agree with the matching
    // test below. Stop is a bit without data, and a frame in which nothing happens is the single
    // byte 0.
    int flags = 0;
    flags |= frame.mRemoves.empty() ? 0 : 0x01;
    flags |= frame.mAdds.empty() ? 0 : 0x02;
    flags |= frame.mMoves.empty() ? 0 : 0x04;
    flags |= frame.mHasLabel ? 0x08 : 0;
    flags |= frame.mStop ? 0x10 : 0;
    flags |= frame.mCommands.empty() ? 0 : 0x20;
    b.WriteByte(static_cast<uchar>(flags));
    if (!frame.mRemoves.empty()) {
        WriteCount(b, frame.mRemoves.size());
        for (int object : frame.mRemoves) {
            // Larger or negative numbers go out as a mark and then the full 32 bits, so 2047 is
            // already written in the long form.
            if (object >= 0 && object <= 2046) {
                b.WriteShort(static_cast<short>(object));
            } else {
                b.WriteShort(0x7fff);
                b.WriteLong(object);
            }
        }
    }
    if (!frame.mAdds.empty()) {
        WriteCount(b, frame.mAdds.size());
        for (const QamAdd& add : frame.mAdds) {
            // The object shares its 16 bits with five flags, which leaves 11 bits for it, and
            // 0x7ff is the mark for a long number. Additive sprite object 5 gives 0x8000 + 0x4000
            // + 5 = 0xC005.
            const bool longObject = add.mObject < 0 || add.mObject >= 0x7ff;
            int addFlags = longObject ? 0x7ff : add.mObject;
            addFlags |= add.mTimeStretch != 1.0f ? 0x800 : 0;
            addFlags |= add.mHasName ? 0x1000 : 0;
            addFlags |= add.mWarmUpSteps != 0 ? 0x2000 : 0;
            addFlags |= add.mAdditive ? 0x4000 : 0;
            addFlags |= add.mIsSprite ? 0x8000 : 0;
            b.WriteShort(static_cast<short>(addFlags));
            if (longObject)
                b.WriteLong(add.mObject);
            b.WriteByte(static_cast<uchar>(add.mSource));
            // The optional fields follow in the order warm-up, name, stretch, which is from the
            // highest of their flag bits to the lowest.
            if (add.mWarmUpSteps != 0)
                b.WriteShort(static_cast<short>(add.mWarmUpSteps));
            if (add.mHasName)
                b.WriteString(add.mName);
            // A stretch of exactly 1 is left out; 1.5 is stored as 98304.
            if (add.mTimeStretch != 1.0f)
                b.WriteLong(Fixed(add.mTimeStretch, 65536.0));
        }
    }
    if (!frame.mMoves.empty()) {
        WriteCount(b, frame.mMoves.size());
        for (const QamMove& move : frame.mMoves) {
            // Six flags leave only 10 bits here, so object 1500 is short in an add but long in a
            // move.
            const bool longObject = move.mObject < 0 || move.mObject >= 0x3ff;
            const int tx = Fixed(move.mX, 20.0);
            const int ty = Fixed(move.mY, 20.0);
            // One flag covers both coordinates, so a single one out of range makes both long. At
            // 20 steps a pixel a short ends just past 1638 pixels: x = 1700 gives 34000 and needs
            // the long form.
            const bool longCoords = !FitsShort(tx) || !FitsShort(ty);
            int moveFlags = longObject ? 0x3ff : move.mObject;
            moveFlags |= move.mHasCel ? 0x400 : 0;
            moveFlags |= longCoords ? 0x800 : 0;
            moveFlags |= move.mHasMatrix ? 0x1000 : 0;
            moveFlags |= move.mHasColor ? 0x2000 : 0;
            moveFlags |= move.mHasAngle ? 0x4000 : 0;
            moveFlags |= move.mHasSourceRect ? 0x8000 : 0;
            b.WriteShort(static_cast<short>(moveFlags));
            if (longObject)
                b.WriteLong(move.mObject);
            // Matrix and angle share one place in the stream, and the matrix wins when both are
            // set.
            if (move.mHasMatrix) {
                for (int r = 0; r < 2; ++r)
                    for (int c = 0; c < 2; ++c)
                        b.WriteLong(Fixed(move.mMatrix[r][c], 65536.0));
            } else if (move.mHasAngle) {
                // Thousandths of a radian: a quarter turn, about 1.5708, is stored as 1571.
                b.WriteShort(static_cast<short>(Fixed(move.mAngle, 1000.0)));
            }
            if (longCoords) {
                b.WriteLong(tx);
                b.WriteLong(ty);
            } else {
                b.WriteShort(static_cast<short>(tx));
                b.WriteShort(static_cast<short>(ty));
            }
            if (move.mHasSourceRect) {
                // Whole pixels need no rounding, but each value must stay within 1638 pixels to
                // fit a short after scaling.
                b.WriteShort(static_cast<short>(move.mSourceRect.mX * 20));
                b.WriteShort(static_cast<short>(move.mSourceRect.mY * 20));
                b.WriteShort(static_cast<short>(move.mSourceRect.mWidth * 20));
                b.WriteShort(static_cast<short>(move.mSourceRect.mHeight * 20));
            }
            if (move.mHasColor) {
                b.WriteByte(static_cast<uchar>(move.mColor.mRed));
                b.WriteByte(static_cast<uchar>(move.mColor.mGreen));
                b.WriteByte(static_cast<uchar>(move.mColor.mBlue));
                b.WriteByte(static_cast<uchar>(move.mColor.mAlpha));
            }
            if (move.mHasCel)
                b.WriteShort(static_cast<short>(move.mCel));
        }
    }
    if (frame.mHasLabel)
        b.WriteString(frame.mLabel);
    if (!frame.mCommands.empty()) {
        // A plain byte without the long form of WriteCount, so a frame can carry at most 255
        // commands.
        b.WriteByte(static_cast<uchar>(frame.mCommands.size()));
        for (const auto& [command, param] : frame.mCommands) {
            b.WriteString(command);
            b.WriteString(param);
        }
    }
}

void WriteSprite(Buffer& b, const QamSprite& sprite, int version)
{
    if (version >= 4) {
        b.WriteString(sprite.mName);
        b.WriteLong(Fixed(sprite.mFps, 65536.0));
    }
    const int frameCount = static_cast<int>(sprite.mFrames.size());
    b.WriteShort(static_cast<short>(frameCount));
    // Only version 5 stores a loop; for other versions the loop fields are ignored.
    if (version == 5) {
        b.WriteShort(static_cast<short>(sprite.mLoopStart));
        // A negative span is resolved to reach the last frame: 10 frames with a loop start of 4
        // give 10 - 1 - 4 = 5, which covers frames 4 to 9.
        b.WriteShort(static_cast<short>(sprite.mLoopSpan < 0 ? frameCount - 1 - sprite.mLoopStart : sprite.mLoopSpan));
    }
    for (const QamFrame& frame : sprite.mFrames)
        WriteFrame(b, frame);
}

} // namespace

std::vector<unsigned char> WriteQam(const QamFile& file)
{
    Buffer b;
    b.WriteLong(static_cast<int>(kQamMagic));
    b.WriteLong(file.mVersion);
    b.WriteByte(static_cast<uchar>(file.mFrameRate));
    b.WriteShort(static_cast<short>(file.mBounds.mX * 20));
    b.WriteShort(static_cast<short>(file.mBounds.mY * 20));
    b.WriteShort(static_cast<short>(file.mBounds.mWidth * 20));
    b.WriteShort(static_cast<short>(file.mBounds.mHeight * 20));
    b.WriteShort(static_cast<short>(file.mImages.size()));
    for (const QamImageEntry& image : file.mImages) {
        b.WriteString(image.mName);
        if (file.mVersion >= 4) {
            b.WriteShort(static_cast<short>(image.mAuthoredWidth));
            b.WriteShort(static_cast<short>(image.mAuthoredHeight));
        }
        if (file.mVersion == 1) {
            b.WriteShort(static_cast<short>(Fixed(image.mAngle, 1000.0)));
        } else if (file.mVersion >= 2 || file.mVersion == 0) {
            // The scale is 20 times 65536, so an entry of 1 is stored as 1310720 here but as 65536
            // in the matrix of a move.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c)
                    b.WriteLong(Fixed(image.mMatrix[r][c], 1310720.0));
        }
        b.WriteShort(static_cast<short>(Fixed(image.mX, 20.0)));
        b.WriteShort(static_cast<short>(Fixed(image.mY, 20.0)));
    }
    b.WriteShort(static_cast<short>(file.mSprites.size()));
    for (const QamSprite& sprite : file.mSprites)
        WriteSprite(b, sprite, file.mVersion);
    if (file.mVersion >= 4)
        b.WriteBoolean(file.mHasMainSprite);
    // Up to version 3 no flag is stored, so the main sprite is written even when mHasMainSprite is
    // false; from version 4 on the flag above announces it.
    if (file.mVersion <= 3 || file.mHasMainSprite)
        WriteSprite(b, file.mMainSprite, file.mVersion);
    const unsigned char* data = b.GetDataPtr();
    return std::vector<unsigned char>(data, data + b.GetDataLen());
}

bool WriteQamFile(const QamFile& file, const std::string& path)
{
    const std::vector<unsigned char> bytes = WriteQam(file);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first in the test so that it also happens after a short write. Its result
    // counts because buffered bytes may reach the disk only now; on failure a partial file can
    // remain.
    return std::fclose(out) == 0 && written;
}

} // namespace Gliv
