/*
 * Encodes made-up recordings with the tools' writer, patches or shortens the bytes where a case
 * needs it, and checks what the reader makes of them. The keys in those recordings come from
 * Value, so an expected key can be worked out again from its frame and track alone. FrameWord and
 * PutWord address the encoded bytes in four-byte words and must stay in step with the layout the
 * writer produces. The tests at the end cover the text form, by comparing encoded bytes and by
 * matching error messages.
 */
#include "foundation/Buffer.h"
#include "game/app/HyperspaceAnimData.h"
#include "game/app/HyperspaceAnimReader.h"
#include "tools/hyperspace/HyperspaceAnimWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Gliv;

namespace {

// A value unique to (frame, track, word), exact in single precision.
float Value(int frame, int track, int word) { return static_cast<float>(frame * 1000 + track * 10 + word); }

// Numbers the nine floats 0 to 8 across position, rotation and scale. Frame 1, track 2 gives
// positions 1020 to 1022, rotations 1023 to 1025 and scales 1026 to 1028, so a float read from the
// wrong place shows up as a wrong number.
HyperspaceAnimKey MakeKey(int frame, int track)
{
    HyperspaceAnimKey key;
    for (int i = 0; i < 3; ++i) {
        key.mPos[i] = Value(frame, track, i);
        key.mRot[i] = Value(frame, track, 3 + i);
        key.mScale[i] = Value(frame, track, 6 + i);
    }
    return key;
}

// The frame count must not be negative, because it is cast to size_t for the resize. The start
// table is left empty for the caller to fill, and extra tracks get positions only.
HyperspaceAnimFile MakeAnim(int version, int frames, int extras)
{
    HyperspaceAnimFile anim;
    anim.mVersion = version;
    anim.mExtraTrackCount = extras;
    anim.mFrames.resize(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        HyperspaceAnimFrame& frame = anim.mFrames[static_cast<size_t>(f)];
        frame.mCamera = MakeKey(f, kHyperspaceCameraTrack);
        frame.mBoard = MakeKey(f, kHyperspaceBoardTrack);
        for (int c = 0; c < kHyperspaceCellCount; ++c)
            frame.mCells[static_cast<size_t>(c)] = MakeKey(f, kHyperspaceFirstCellTrack + c);
        for (int k = 0; k < extras; ++k) {
            for (int i = 0; i < 3; ++i)
                frame.mExtras[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                    Value(f, kHyperspaceFirstExtraTrack + k, i);
        }
    }
    return anim;
}

Buffer ToBuffer(const std::vector<uint8_t>& bytes)
{
    Buffer buffer;
    buffer.SetData(bytes);
    return buffer;
}

// Word offset of frame f's first word, after the header and start table.
size_t FrameWord(const HyperspaceAnimFile& anim, int f)
{
    // Version 3 has four header words, the last counting the start entries, and then two words for
    // each entry. Version 2 stops after three.
    const size_t header = anim.mVersion == 3 ? 4 + 2 * anim.mStartEntries.size() : 3;
    // A frame opens with its index. Each track then has two words, the first its id, ahead of nine
    // floats, or three for an extra track. That puts the camera id at word 1 and the board id at
    // word 12, and makes a frame without extras 727 words long.
    const size_t frameWords = 3 + 9 + 2 + 9 + 64 * 11 + static_cast<size_t>(anim.mExtraTrackCount) * 5;
    return header + frameWords * static_cast<size_t>(f);
}

// Copies the value in the machine's own byte order and does not grow the vector, so the word must
// already lie inside the encoded data.
void PutWord(std::vector<uint8_t>& bytes, size_t word, int value)
{
    std::memcpy(bytes.data() + word * 4, &value, 4);
}

// Exact equality works here because Value yields whole numbers that a float holds exactly. A
// failed ASSERT leaves only this helper, and the calling test carries on.
void ExpectKey(const HyperspaceKey& key, int frame, int track)
{
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(key.mPos[i], Value(frame, track, i)) << "frame " << frame << " track " << track;
        ASSERT_EQ(key.mRot[i], Value(frame, track, 3 + i)) << "frame " << frame << " track " << track;
        ASSERT_EQ(key.mScale[i], Value(frame, track, 6 + i)) << "frame " << frame << " track " << track;
    }
}

// Compares byte for byte with a default-constructed key, so this is stricter than ==: a negative
// zero would not match a positive one.
bool IsZero(const HyperspaceKey& key)
{
    const HyperspaceKey zero;
    return std::memcmp(&key, &zero, sizeof key) == 0;
}

// Deletes whatever record the slot holds when the test ends, even when an ASSERT returns early.
// The reader may change the pointer, so a test must not delete the record itself.
struct SlotGuard {
    HyperspaceAnimData* mSlot = nullptr;
    ~SlotGuard() { delete mSlot; }
};

} // namespace

TEST(HyperspaceAnimReader, ReadsEveryTrackAndTheStartTableTheWriterWrote)
{
    HyperspaceAnimFile file = MakeAnim(3, kHyperspaceMinFrameCount + 4, 2);
    // Ids outside the cells change nothing; a later entry for a cell wins.
    file.mStartEntries = {{0, 7}, {1, 8}, {66, 9}, {-4, 10}, {2, 11}, {65, 12}, {20, 13}, {20, 14}};
    SlotGuard guard;
    guard.mSlot = new HyperspaceAnimData();
    // A stale count, which the load has to replace with the file's own.
    guard.mSlot->mFrameCount = 3;
    Buffer data = ToBuffer(EncodeHyperspaceAnim(file));

    ASSERT_TRUE(ReadHyperspaceAnim(data, guard.mSlot));
    const HyperspaceAnimData& anim = *guard.mSlot;
    const int frames = static_cast<int>(file.mFrames.size());
    EXPECT_EQ(anim.mFrameCount, frames);
    EXPECT_EQ(anim.mExtraTrackCount, 2);
    EXPECT_EQ(anim.mStepCount, 0);
    EXPECT_EQ(anim.mFrame, 0);
    for (int c = 0; c < 64; ++c) {
        // A start entry's id less 2 is its cell: 2 is cell 0, 65 is cell 63, and 20 is cell 18,
        // which takes 14 from the second of its two entries. Cells without an entry get the frame
        // count.
        const int expected = c == 0 ? 11 : c == 63 ? 12 : c == 18 ? 14 : frames;
        EXPECT_EQ(anim.mStartFrame[c / 8][c % 8], expected) << "cell " << c;
    }
    ASSERT_EQ(anim.mCameraTrack.size(), static_cast<size_t>(frames));
    ASSERT_EQ(anim.mBoardTrack.size(), static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        ExpectKey(anim.mCameraTrack[f], f, 0);
        ExpectKey(anim.mBoardTrack[f], f, 1);
        for (int c = 0; c < 64; ++c) {
            ASSERT_EQ(anim.mCellTracks[c / 8][c % 8].size(), static_cast<size_t>(frames));
            ExpectKey(anim.mCellTracks[c / 8][c % 8][f], f, 2 + c);
        }
        for (int k = 0; k < 2; ++k) {
            const HyperspaceKey& key = anim.mExtraTracks[k].at(f);
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(key.mPos[i], Value(f, 66 + k, i));
            // The file stores no rotation or scale for an extra track, so both must come out as
            // zero.
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(key.mRot[i], 0.0f);
                ASSERT_EQ(key.mScale[i], 0.0f);
            }
        }
    }
    EXPECT_TRUE(anim.mExtraTracks[2].empty());
    EXPECT_TRUE(anim.mExtraTracks[3].empty());
}

TEST(HyperspaceAnimReader, VersionTwoHasNoStartTableAndEveryGemLandsAtTheEnd)
{
    const HyperspaceAnimFile file = MakeAnim(2, kHyperspaceMinFrameCount, 0);
    // The slot starts out null, so the reader has to supply the record itself.
    SlotGuard guard;
    Buffer data = ToBuffer(EncodeHyperspaceAnim(file));

    ASSERT_TRUE(ReadHyperspaceAnim(data, guard.mSlot));
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(guard.mSlot->mStartFrame[c / 8][c % 8], kHyperspaceMinFrameCount);
    // Cell 63 is track 2 + 63 = 65, the last in a frame without extras. Checking it in the last
    // frame would expose a wrong stride between cells or frames.
    ExpectKey(guard.mSlot->mCellTracks[7][7][kHyperspaceMinFrameCount - 1], kHyperspaceMinFrameCount - 1, 65);
    for (const auto& track : guard.mSlot->mExtraTracks)
        EXPECT_TRUE(track.empty());
}

TEST(HyperspaceAnimReader, RefusedHeadersLeaveTheOldRecordInTheSlot)
{
    struct Case {
        const char* name;
        int version;
        int frames;
        int extras;
        int headerWord;
        int headerValue;
    };
    // headerWord >= 0 overwrites that word of an otherwise good file.
    const Case cases[] = {
        {"version 1", 1, kHyperspaceMinFrameCount, 0, -1, 0},
        {"version 4", 4, kHyperspaceMinFrameCount, 0, -1, 0},
        {"too few frames for the transition", 3, kHyperspaceMinFrameCount - 1, 0, -1, 0},
        {"negative frame count", 3, kHyperspaceMinFrameCount, 0, 1, -5},
        {"more than four extra tracks", 3, kHyperspaceMinFrameCount, 4, 2, 5},
        {"frame count beyond the data", 3, kHyperspaceMinFrameCount, 0, 1, 0x7FFFFFFF},
        {"start table beyond the data", 3, kHyperspaceMinFrameCount, 0, 3, 0x40000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HyperspaceAnimFile file = MakeAnim(c.version, c.frames, c.extras);
        std::vector<uint8_t> bytes = EncodeHyperspaceAnim(file);
        // Word 1 is the frame count, word 2 the extra track count and word 3 the number of start
        // entries. 0x40000000 entries of two words make 2^33 bytes, which wraps to 0 in 32-bit
        // arithmetic, so a size check done that way would let it through.
        if (c.headerWord >= 0)
            PutWord(bytes, static_cast<size_t>(c.headerWord), c.headerValue);
        SlotGuard guard;
        HyperspaceAnimData* old = new HyperspaceAnimData();
        // Marks the old record, so that the checks below notice a changed count as well as a
        // changed pointer.
        old->mFrameCount = 42;
        guard.mSlot = old;
        Buffer data = ToBuffer(bytes);

        EXPECT_FALSE(ReadHyperspaceAnim(data, guard.mSlot));
        EXPECT_EQ(guard.mSlot, old);
        EXPECT_EQ(guard.mSlot->mFrameCount, 42);
    }
}

TEST(HyperspaceAnimReader, WrongFrameIndexOrTrackIdFailsWithAPartlyFilledRecord)
{
    struct Case {
        const char* name;
        size_t wordInFrame;
        int value;
    };
    // The values go into frame 1, whose right index is 1. The wrong ids are real ones swapped: 1
    // belongs to the board and 0 to the camera.
    const Case cases[] = {
        {"frame index one ahead", 0, 2},
        {"camera track id", 1, 1},
        {"board track id", 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HyperspaceAnimFile file = MakeAnim(3, kHyperspaceMinFrameCount, 1);
        std::vector<uint8_t> bytes = EncodeHyperspaceAnim(file);
        // The header is 4 words and a frame with one extra track 732, so frame 1 starts at word
        // 736 and its board id is word 748.
        PutWord(bytes, FrameWord(file, 1) + c.wordInFrame, c.value);
        SlotGuard guard;
        HyperspaceAnimData* old = new HyperspaceAnimData();
        guard.mSlot = old;
        Buffer data = ToBuffer(bytes);

        EXPECT_FALSE(ReadHyperspaceAnim(data, guard.mSlot));
        ASSERT_NE(guard.mSlot, nullptr);
        EXPECT_EQ(guard.mSlot->mFrameCount, kHyperspaceMinFrameCount);
        // Frame 0 precedes the fault and is kept whole; cell [3][4] is 3 * 8 + 4 = 28. The cells
        // of frame 1 come after the damaged word, so they and those of the last frame stay zero.
        ExpectKey(guard.mSlot->mCellTracks[3][4][0], 0, 2 + 28);
        EXPECT_EQ(guard.mSlot->mExtraTracks[0][0].mPos[2], Value(0, 66, 2));
        EXPECT_TRUE(IsZero(guard.mSlot->mCellTracks[0][0][1]));
        EXPECT_TRUE(IsZero(guard.mSlot->mCellTracks[0][0][kHyperspaceMinFrameCount - 1]));
    }
}

TEST(HyperspaceAnimReader, FileEndingInsideTheLastFramesCellsLoadsWithZeros)
{
    const HyperspaceAnimFile file = MakeAnim(3, kHyperspaceMinFrameCount, 0);
    std::vector<uint8_t> bytes = EncodeHyperspaceAnim(file);
    const int last = kHyperspaceMinFrameCount - 1;
    // Keep the last frame's camera, board and first cell; cut the rest.
    bytes.resize((FrameWord(file, last) + 3 + 9 + 2 + 9 + 11) * 4);
    SlotGuard guard;
    Buffer data = ToBuffer(bytes);

    ASSERT_TRUE(ReadHyperspaceAnim(data, guard.mSlot));
    ExpectKey(guard.mSlot->mBoardTrack[last], last, 1);
    ExpectKey(guard.mSlot->mCellTracks[0][0][last], last, 2);
    // Cell 1 would begin at word 34 of the last frame, just where the data now ends.
    EXPECT_TRUE(IsZero(guard.mSlot->mCellTracks[0][1][last]));
    ExpectKey(guard.mSlot->mCellTracks[0][1][last - 1], last - 1, 3);

    // One word short of the last board track id: the load cannot succeed.
    bytes.resize((FrameWord(file, last) + 12) * 4);
    Buffer cut = ToBuffer(bytes);
    // Only the pointer is compared after the failed load, not what the record holds.
    HyperspaceAnimData* before = guard.mSlot;
    EXPECT_FALSE(ReadHyperspaceAnim(cut, guard.mSlot));
    EXPECT_EQ(guard.mSlot, before);
}

TEST(HyperspaceAnimText, DescribesTheSameFileAsTheStruct)
{
    const std::string text = "# two frames\n"
                             "version 3\n"
                             "frames 2\n"
                             "extras 1\n"
                             "start 2 1   # cell 0\n"
                             "key 0 1  1 2 3 4 5 6 7 8 9\n"
                             "key 65 0  -1 -2 -3 0.5 0.25 0 1 1 1\n"
                             "key 66 1  7 8 9\n";
    HyperspaceAnimFile parsed;
    std::string error;
    ASSERT_TRUE(ParseHyperspaceAnimText(text, parsed, error)) << error;

    HyperspaceAnimFile expected;
    expected.mExtraTrackCount = 1;
    expected.mStartEntries = {{2, 1}};
    expected.mFrames.resize(2);
    expected.mFrames[1].mCamera = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    expected.mFrames[0].mCells[63] = {{-1, -2, -3}, {0.5f, 0.25f, 0}, {1, 1, 1}};
    expected.mFrames[1].mExtras[0] = {7, 8, 9};
    // Comparing encoded bytes also covers the keys no line of the text names. The expected struct
    // never sets its version, so its default has to encode as 3.
    EXPECT_EQ(EncodeHyperspaceAnim(parsed), EncodeHyperspaceAnim(expected));
}

TEST(HyperspaceAnimText, NamesTheLineOfAFault)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Blank lines count towards the line number. Track 66 does not exist until extras are
    // declared, and two frames allow only key frames 0 and 1.
    const Case cases[] = {
        {"version 5\n", "line 1: version must be 2 or 3"},
        {"frames 2\nkey 0 2 1 2 3 4 5 6 7 8 9\n", "line 2: key frame out of range"},
        {"key 0 0 1 2 3 4 5 6 7 8 9\n", "line 1: key before frames"},
        {"frames 1\nkey 0 0 1 2 3\n", "line 2: a key needs 9 numbers"},
        {"frames 1\nkey 66 0 1 2 3\n", "line 2: no such track"},
        {"frames 1\nextras 5\n", "line 2: extras must be 0 to 4"},
        {"start 1 0\n", "line 1: start needs a cell track (2 to 65)"},
        {"frames 1 2\n", "line 1: unexpected text at the end of the line"},
        {"\n\nspin 3\n", "line 3: unknown statement 'spin'"},
    };
    for (const Case& c : cases) {
        HyperspaceAnimFile anim;
        std::string error;
        EXPECT_FALSE(ParseHyperspaceAnimText(c.text, anim, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
