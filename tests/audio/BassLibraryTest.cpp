// Our music library on a module written by the module tool and on WAV
// streams: rows, positions, endings, attributes, volumes, and mixing into the
// sound effects' output.

#include "audio/bass/BassLibrary.h"
#include "audio/host/OutputUnit.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/MusicTestSupport.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using namespace Bass;
using MusicTest::kFramesPerRow;
using MusicTest::kRowsPerOrder;
using MusicTest::Peak;
using MusicTest::RenderFrames;

// Splits a music position into its low 16 bits, the order, and its high 16 bits, the row: 2 | 5 <<
// 16 is noted as {2, 5}. The user pointer must be a vector of int pairs that lives as long as rows
// are reported to it.
void NoteRow(Handle, Handle, uint32_t position, void* user) {
    static_cast<std::vector<std::pair<int, int>>*>(user)->emplace_back(position & 0xFFFF, position >> 16);
}

// Holds a started library with the three-order test module loaded but not yet playing. Reported
// rows collect in mRows, so a test plays, renders a number of rows and then looks at what was
// noted.
class BassLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLibrary.Init(0, 44100, 0, nullptr));
        ASSERT_TRUE(mLibrary.Start());
        mModuleBytes = MusicTest::BuildTestModule();
        ASSERT_FALSE(mModuleBytes.empty());
        mMusic = mLibrary.MusicLoad(mModuleBytes.data(), mModuleBytes.size(), kMusicRamp);
        ASSERT_NE(mMusic, 0u);
        // A parameter with all bits set matches any order and any row, so each row that starts
        // ends up in mRows.
        ASSERT_NE(mLibrary.ChannelSetSync(mMusic, kSyncMusicPosition | kSyncMixTime, 0xFFFFFFFFu, NoteRow, &mRows), 0u);
    }

    // Renders in device-sized slices.
    void RenderRows(double rows) {
        // Tests ask for fractions such as 2.5 rows to stop in the middle of a row, where a
        // boundary that is a few frames off cannot change which rows were reported.
        auto frames = static_cast<uint32_t>(rows * kFramesPerRow);
        while (frames > 0) {
            const uint32_t slice = std::min(frames, 512u);
            RenderFrames(mLibrary, slice);
            frames -= slice;
        }
    }

    BassLibrary mLibrary;
    std::vector<uint8_t> mModuleBytes;
    Handle mMusic = 0;
    std::vector<std::pair<int, int>> mRows;
};

TEST_F(BassLibraryTest, ReportsEveryRowInOrderWithItsOrder) {
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, true));
    RenderRows(kRowsPerOrder + 2.5);
    // Row k starts after k rows of sound, so K + 2.5 rows start K + 3 of them. One fewer is
    // required here, and the size is asserted first because the loop indexes the vector.
    ASSERT_GE(mRows.size(), static_cast<size_t>(kRowsPerOrder + 2));
    for (int i = 0; i < kRowsPerOrder + 2; ++i)
        EXPECT_EQ(mRows[static_cast<size_t>(i)], std::make_pair(i / kRowsPerOrder, i % kRowsPerOrder)) << i;
}

TEST_F(BassLibraryTest, SyncFiltersByOrderAndRow) {
    std::vector<std::pair<int, int>> only;
    // The low word 1 picks the order and the high word 0xFFFF stands for any row. This sync is
    // added beside the fixture's own, which goes on filling mRows.
    ASSERT_NE(mLibrary.ChannelSetSync(mMusic, kSyncMusicPosition, 1u | 0xFFFF0000u, NoteRow, &only), 0u);
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, true));
    RenderRows(kRowsPerOrder + 3.5);
    // Rendering stops halfway through row 3 of order 1, so order 1 has started exactly four rows,
    // and the rows of order 0 were filtered out.
    EXPECT_EQ(only, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
}

TEST_F(BassLibraryTest, StartsFromAnOrderAndRowAndRefusesPositionsOutsideTheSong) {
    ASSERT_TRUE(mLibrary.ChannelSetPosition(mMusic, 2u | 5u << 16, kPositionMusicOrder));
    // Passing false keeps the position just set; true would start the song over and the first row
    // noted would be {0, 0}.
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, false));
    RenderRows(1.5);
    ASSERT_FALSE(mRows.empty());
    EXPECT_EQ(mRows.front(), std::make_pair(2, 5));

    // The orders run from 0 to 2, so 3 is the first one outside. The next two positions fail on
    // their row, and on lying 400 seconds into a song of about three.
    EXPECT_FALSE(mLibrary.ChannelSetPosition(mMusic, 3, kPositionMusicOrder));
    EXPECT_FALSE(mLibrary.ChannelSetPosition(mMusic, 1u | 64u << 16, kPositionMusicOrder));
    EXPECT_FALSE(mLibrary.ChannelSetPosition(mMusic, 400ull * 44100 * 4, kPositionByte));
}

// Modules move to the start of a row.
TEST_F(BassLibraryTest, ByteModulePositionsCountFourBytesAFrame) {
    // Order 1, row 2 lies one whole order and two rows into the song, so the byte position falls
    // exactly on a row start. The 64-bit factor makes the product 64 bits wide.
    ASSERT_TRUE(mLibrary.ChannelSetPosition(mMusic, (kRowsPerOrder + 2) * uint64_t{kFramesPerRow} * 4, kPositionByte));
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, false));
    RenderRows(0.5);
    ASSERT_FALSE(mRows.empty());
    EXPECT_EQ(mRows.front(), std::make_pair(1, 2));
}

TEST_F(BassLibraryTest, WithoutLoopTheModuleStopsAtItsEndAndWithLoopItWraps) {
    for (bool loop : {false, true}) {
        mRows.clear();
        // The third argument is a mask: the loop bit alone is rewritten, and the ramp flag from
        // loading survives. The call returns the flags after the change.
        EXPECT_EQ(mLibrary.ChannelFlags(mMusic, loop ? kMusicLoop : 0, kMusicLoop), loop ? kMusicLoop | kMusicRamp : kMusicRamp);
        ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, true));
        // One row short of the end the song must still be playing with or without the loop. The
        // three rows that follow carry it two rows past the end, where the two cases part.
        RenderRows(3 * kRowsPerOrder - 1);
        EXPECT_EQ(mLibrary.ChannelIsActive(mMusic), kActivePlaying);
        RenderRows(3);
        EXPECT_EQ(mLibrary.ChannelIsActive(mMusic), loop ? kActivePlaying : kActiveStopped) << loop;
        // With the loop the last row noted belongs to order 0 of the second pass; without it, to
        // the final order 2.
        EXPECT_EQ(mRows.back().first, loop ? 0 : 2) << loop;
    }
}

TEST_F(BassLibraryTest, PlayingAnEndedModuleStartsItOver) {
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, true));
    RenderRows(3 * kRowsPerOrder + 2);
    ASSERT_EQ(mLibrary.ChannelIsActive(mMusic), kActiveStopped);
    mRows.clear();
    // Passing false asks to resume, but an ended song has nothing left to resume, so it begins
    // again at order 0, row 0.
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, false));
    RenderRows(0.5);
    ASSERT_FALSE(mRows.empty());
    EXPECT_EQ(mRows.front(), std::make_pair(0, 0));
}

TEST_F(BassLibraryTest, PauseStopAndResumeKeepThePosition) {
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, true));
    RenderRows(3.5);
    EXPECT_TRUE(mLibrary.ChannelPause(mMusic));
    EXPECT_EQ(mLibrary.ChannelIsActive(mMusic), kActivePaused);
    // A channel that is already paused is not playing, so a second pause is refused.
    EXPECT_FALSE(mLibrary.ChannelPause(mMusic));
    const size_t before = mRows.size();
    // Four rows' worth of frames are rendered while paused: the output must be silent and the
    // position must not move, so no row is added.
    EXPECT_EQ(Peak(RenderFrames(mLibrary, 4 * kFramesPerRow)), 0.0f);
    EXPECT_EQ(mRows.size(), before);
    // Stopping a paused song keeps its place too, so the play below, which does not restart,
    // carries on from there.
    EXPECT_TRUE(mLibrary.ChannelStop(mMusic));
    EXPECT_EQ(mLibrary.ChannelIsActive(mMusic), kActiveStopped);
    EXPECT_TRUE(mLibrary.ChannelPlay(mMusic, false));
    RenderRows(1.5);
    // Rendering paused halfway through row 3, so the first row noted after resuming is row 4.
    // Rendering 1.5 rows is enough to reach it.
    EXPECT_EQ(mRows.at(before), std::make_pair(0, 4));
}

TEST_F(BassLibraryTest, ModuleAttributes) {
    float value = -1.0f;
    ASSERT_TRUE(mLibrary.ChannelGetAttribute(mMusic, kAttribMusicBpm, &value));
    EXPECT_EQ(value, 125.0f);
    ASSERT_TRUE(mLibrary.ChannelGetAttribute(mMusic, kAttribMusicAmplify, &value));
    EXPECT_EQ(value, 50.0f);
    for (uint32_t track = 0; track < MusicTest::kChannels; ++track) {
        ASSERT_TRUE(mLibrary.ChannelGetAttribute(mMusic, kAttribMusicChannelVolume + track, &value)) << track;
        EXPECT_EQ(value, 1.0f);
    }
    // Tracks are numbered from 0, so kChannels is one past the last.
    EXPECT_FALSE(mLibrary.ChannelGetAttribute(mMusic, kAttribMusicChannelVolume + MusicTest::kChannels, &value));

    struct Case {
        uint32_t attribute;
        float sent;
        bool accepted;
        float read;
    };
    // The cases run in order on one handle and build on each other: the tempos 0 and 256 are
    // refused and must leave the 90 set just before. Volumes outside the range are accepted but
    // clamped, 2 to 1 and -3 to 0, while NaN is refused and the 0 stays.
    const Case cases[] = {
        {kAttribMusicBpm, 255.0f, true, 255.0f},
        {kAttribMusicBpm, 90.0f, true, 90.0f},
        {kAttribMusicBpm, 0.0f, false, 90.0f},
        {kAttribMusicBpm, 256.0f, false, 90.0f},
        {kAttribMusicChannelVolume + 2, 0.25f, true, 0.25f},
        {kAttribMusicChannelVolume + 2, 2.0f, true, 1.0f},
        {kAttribMusicAmplify, 100.0f, true, 100.0f},
        {kAttribVolume, 0.5f, true, 0.5f},
        {kAttribVolume, -3.0f, true, 0.0f},
        {kAttribVolume, std::nanf(""), false, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mLibrary.ChannelSetAttribute(mMusic, c.attribute, c.sent), c.accepted) << c.attribute << " " << c.sent;
        ASSERT_TRUE(mLibrary.ChannelGetAttribute(mMusic, c.attribute, &value));
        EXPECT_FLOAT_EQ(value, c.read) << c.attribute << " " << c.sent;
    }
}

TEST_F(BassLibraryTest, ChannelVolumesGlobalVolumeAndAmplificationScaleTheMix) {
    ASSERT_TRUE(mLibrary.ChannelPlay(mMusic, true));
    // The first row is skipped so that the level is measured once the notes are under way.
    RenderRows(1);
    const float full = Peak(RenderFrames(mLibrary, kFramesPerRow));
    ASSERT_GT(full, 0.01f);

    for (uint32_t track = 0; track < MusicTest::kChannels; ++track)
        ASSERT_TRUE(mLibrary.ChannelSetAttribute(mMusic, kAttribMusicChannelVolume + track, 0.0f));
    // Half a row passes before measuring, so that sound from before the change does not count
    // towards the peak.
    RenderRows(0.5);
    EXPECT_LT(Peak(RenderFrames(mLibrary, kFramesPerRow)), 1e-4f);
    ASSERT_TRUE(mLibrary.ChannelSetAttribute(mMusic, kAttribMusicChannelVolume + 1, 1.0f));
    RenderRows(0.5);
    EXPECT_GT(Peak(RenderFrames(mLibrary, kFramesPerRow)), 0.001f);
    for (uint32_t track = 0; track < MusicTest::kChannels; ++track)
        ASSERT_TRUE(mLibrary.ChannelSetAttribute(mMusic, kAttribMusicChannelVolume + track, 1.0f));

    // Gains are linear after the module's own mix, so peaks scale exactly.
    struct Case {
        // Out of 10000, so 5000 halves the music.
        uint32_t musicVolume;
        // Relative to the default of 50, which leaves the level as it is: 25 halves it and 100
        // doubles it.
        float amplify;
        float channelVolume;
        float factor;
    };
    // Each case changes one gain, except the last, which shows that gains multiply: amplification
    // 100 / 50 = 2 times channel volume 0.25 gives 0.5.
    for (const Case& c : {Case{5000, 50, 1, 0.5f}, Case{10000, 25, 1, 0.5f}, Case{10000, 50, 0.5f, 0.5f},
                          Case{0, 50, 1, 0.0f}, Case{10000, 100, 0.25f, 0.5f}}) {
        ASSERT_TRUE(mLibrary.SetConfig(kConfigMusicVolume, c.musicVolume));
        ASSERT_TRUE(mLibrary.ChannelSetAttribute(mMusic, kAttribMusicAmplify, c.amplify));
        ASSERT_TRUE(mLibrary.ChannelSetAttribute(mMusic, kAttribVolume, c.channelVolume));
        // Both measurements start from order 1 and skip one row, so they hear the same notes and
        // differ in gain alone.
        ASSERT_TRUE(mLibrary.ChannelSetPosition(mMusic, 1, kPositionMusicOrder));
        RenderRows(1);
        const float scaled = Peak(RenderFrames(mLibrary, kFramesPerRow));
        // Back to full gains for the reference. This also clears the way for the next case, which
        // would otherwise inherit these settings.
        ASSERT_TRUE(mLibrary.SetConfig(kConfigMusicVolume, 10000));
        ASSERT_TRUE(mLibrary.ChannelSetAttribute(mMusic, kAttribMusicAmplify, 50));
        ASSERT_TRUE(mLibrary.ChannelSetAttribute(mMusic, kAttribVolume, 1));
        ASSERT_TRUE(mLibrary.ChannelSetPosition(mMusic, 1, kPositionMusicOrder));
        RenderRows(1);
        const float reference = Peak(RenderFrames(mLibrary, kFramesPerRow));
        EXPECT_NEAR(scaled, reference * c.factor, 1e-4f) << c.musicVolume << " " << c.amplify << " " << c.channelVolume;
    }
}

TEST_F(BassLibraryTest, HandlesAreFreedByKindAndFreeReleasesEverything) {
    // The wrong kind of free must fail and leave the module alone, as the MusicFree that follows
    // still succeeds. Once freed, the handle is refused by later calls.
    EXPECT_FALSE(mLibrary.StreamFree(mMusic));
    EXPECT_TRUE(mLibrary.MusicFree(mMusic));
    EXPECT_FALSE(mLibrary.MusicFree(mMusic));
    EXPECT_FALSE(mLibrary.ChannelPlay(mMusic, true));
    // Zero is the handle that means failure, here for 12 bytes of text that no module format
    // matches.
    EXPECT_EQ(mLibrary.MusicLoad("not a module", 12, 0), 0u);

    const Handle again = mLibrary.MusicLoad(mModuleBytes.data(), mModuleBytes.size(), 0);
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(mLibrary.Free());
    // Free releases the loaded module along with the library, so its old handle is dead and
    // nothing can be loaded until Init is called again.
    EXPECT_FALSE(mLibrary.ChannelPlay(again, true));
    EXPECT_EQ(mLibrary.MusicLoad(mModuleBytes.data(), mModuleBytes.size(), 0), 0u);
    EXPECT_TRUE(mLibrary.Init(0, 44100, 0, nullptr));
}

class BassStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLibrary.Init(0, 44100, 0, nullptr));
        ASSERT_TRUE(mLibrary.Start());
        // A ramp, so every frame tells where it came from.
        for (int i = 0; i < kFrames; ++i) {
            // The right channel is the left one negated, so swapped or merged channels would show
            // as well.
            mSamples.push_back(static_cast<float>(i) / kFrames);
            mSamples.push_back(-static_cast<float>(i) / kFrames);
        }
        mPath = mScratch.Path() + "ramp.wav";
        // Stored as float at the library's own 44100, so the rendered samples can be compared with
        // mSamples without rate conversion or 16-bit rounding.
        ASSERT_TRUE(AudioTest::WriteSoundFile(mPath, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, mSamples));
        mStream = mLibrary.StreamCreateFile(mPath, 0);
        ASSERT_NE(mStream, 0u);
    }

    static constexpr int kFrames = 1000;
    // Declared before the library and so destroyed after it: the folder outlasts the stream that
    // is open on a file in it.
    AudioTest::ScratchFolder mScratch;
    BassLibrary mLibrary;
    std::vector<float> mSamples;
    std::string mPath;
    Handle mStream = 0;
};

TEST_F(BassStreamTest, PlaysTheFileFromAByteOffsetAndStopsAtItsEnd) {
    ASSERT_TRUE(mLibrary.ChannelPlay(mStream, true));
    // 16-bit samples of two channels: 4 bytes a frame.
    ASSERT_TRUE(mLibrary.ChannelSetPosition(mStream, 4 * 600, kPositionByte));
    // Byte 2400 is frame 600, which leaves 400 of the 1000 frames. Asking for 500 runs past the
    // end, so the last 100 must be silent and the stream stopped.
    const std::vector<float> out = RenderFrames(mLibrary, 500);
    for (int i = 0; i < 400; ++i) {
        ASSERT_FLOAT_EQ(out[2 * static_cast<size_t>(i)], mSamples[2 * static_cast<size_t>(600 + i)]) << i;
        ASSERT_FLOAT_EQ(out[2 * static_cast<size_t>(i) + 1], mSamples[2 * static_cast<size_t>(600 + i) + 1]) << i;
    }
    // Index 800 is the left sample of frame 400, the first after the end of the file.
    EXPECT_EQ(out[800], 0.0f);
    EXPECT_EQ(mLibrary.ChannelIsActive(mStream), kActiveStopped);
    // Orders, tempo and row syncs belong to modules; a stream refuses each of them.
    EXPECT_FALSE(mLibrary.ChannelSetPosition(mStream, 0, kPositionMusicOrder));
    EXPECT_FALSE(mLibrary.ChannelSetAttribute(mStream, kAttribMusicBpm, 120));
    EXPECT_EQ(mLibrary.ChannelSetSync(mStream, kSyncMusicPosition, ~0ull, [](Handle, Handle, uint32_t, void*) {}, nullptr),
              0u);
}

TEST_F(BassStreamTest, LoopingStreamWrapsAndGlobalStreamVolumeScalesIt) {
    // The mask covers all bits, so the flags are replaced as a whole. A result of ~0u stands for
    // failure.
    ASSERT_NE(mLibrary.ChannelFlags(mStream, kSampleLoop, ~0u), ~0u);
    ASSERT_TRUE(mLibrary.SetConfig(kConfigStreamVolume, 5000));
    ASSERT_TRUE(mLibrary.ChannelPlay(mStream, true));
    const std::vector<float> out = RenderFrames(mLibrary, 2 * kFrames + 10);
    EXPECT_EQ(mLibrary.ChannelIsActive(mStream), kActivePlaying);
    // Frame 1007 is frame 7 of the second pass, and frame 2003 below is frame 3 of the third, so a
    // gap or a lost frame at either wrap would shift the ramp. The volume of 5000 out of 10000
    // gives the factor 0.5.
    EXPECT_FLOAT_EQ(out[2 * (kFrames + 7)], 0.5f * mSamples[2 * 7]);
    EXPECT_FLOAT_EQ(out[2 * (2 * kFrames + 3)], 0.5f * mSamples[2 * 3]);
}

TEST_F(BassStreamTest, MissingFilesMakeNoStream) {
    EXPECT_EQ(mLibrary.StreamCreateFile(mScratch.Path() + "absent.wav", 0), 0u);
    // This file exists but its content is not sound, so the failure comes from reading it and not
    // from finding it.
    AudioTest::WriteBytes(mScratch.Path() + "junk.ogg", {1, 2, 3, 4});
    EXPECT_EQ(mLibrary.StreamCreateFile(mScratch.Path() + "junk.ogg", 0), 0u);
}

TEST(BassOutput, MusicMixesIntoTheEffectsOutputUntilTheLibraryStops) {
    AudioHost::PullOutputUnit output;
    output.Start();
    // The effects' volume is zero throughout, so the peak heard later also shows that this volume
    // does not scale the music.
    output.SetVolume(0.0f);
    BassLibrary library;
    // With device -1 the music comes out through the effects' output unit, which is the one
    // rendered here; the library's own Render is not called.
    ASSERT_TRUE(library.Init(-1, 44100, 0, nullptr));
    const std::vector<uint8_t> bytes = MusicTest::BuildTestModule();
    const Handle music = library.MusicLoad(bytes.data(), bytes.size(), 0);
    ASSERT_TRUE(library.ChannelPlay(music, true));
    std::vector<float> out(2048);
    output.Render(out.data(), 1024);
    // The song is already playing, but the library has not been started, so nothing may be heard
    // yet.
    EXPECT_EQ(Peak(out), 0.0f);

    ASSERT_TRUE(library.Start());
    output.Render(out.data(), 1024);
    EXPECT_GT(Peak(out), 0.01f);

    ASSERT_TRUE(library.Stop());
    output.Render(out.data(), 1024);
    EXPECT_EQ(Peak(out), 0.0f);
}

// A square wave played well below the output rate: mixed by straight lines
// between its samples the output never passes the square's own level, where
// a windowed-sinc filter rings past it at every edge.
TEST(BassModuleMixing, ASquareWaveNeverRingsPastItsLevel) {
    ModuleWriter writer(1);
    writer.AddSample("square", MakeSquareCycle(32), 64, 0, 32);
    const int pattern = writer.AddPattern();
    writer.SetCell(pattern, 0, 0, {0, 1, 0, 0});
    writer.AddOrder(pattern);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_FALSE(bytes.empty());

    BassLibrary library;
    ASSERT_TRUE(library.Init(0, 44100, 0, nullptr));
    ASSERT_TRUE(library.Start());
    const Handle music = library.MusicLoad(bytes.data(), bytes.size(), kMusicRamp);
    ASSERT_NE(music, 0u);
    ASSERT_TRUE(library.ChannelPlay(music, true));
    RenderFrames(library, 4096);  // past the note's volume ramp
    const std::vector<float> out = RenderFrames(library, 22050);
    // The channel's pan gives each side a level of its own.
    for (size_t side = 0; side < 2; ++side) {
        std::vector<float> levels;
        for (size_t i = side; i < out.size(); i += 2)
            levels.push_back(std::fabs(out[i]));
        // The median of the absolute levels serves as the square's own level. The wave spends most
        // of its time on its two plateaus, which fabs folds into one, so the short slopes at the
        // edges do not shift it.
        std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2),
                         levels.end());
        const float plateau = levels[levels.size() / 2];
        // Without this check a silent output would pass the next one, since 0 is not above 0.
        ASSERT_GT(plateau, 0.01f) << "side " << side << ": the note does not sound";
        EXPECT_LE(*std::max_element(levels.begin(), levels.end()), plateau * 1.001f) << "side " << side;
    }
}

// The frames at which libopenmpt alone, read a frame at a time, moves to
// each row of the song, and last to the start again as the song ends.
std::vector<uint64_t> RowStartFrames(const std::vector<uint8_t>& bytes, int32_t rate) {
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                                nullptr, nullptr);
    // Row 0 starts before anything is read, so its frame is entered by hand. A song of N rows
    // gives N + 1 entries, and the last serves as the end of the final row.
    std::vector<uint64_t> starts{0};
    int order = openmpt_module_get_current_order(module);
    int row = openmpt_module_get_current_row(module);
    float frame[2];
    uint64_t played = 0;
    while (openmpt_module_read_interleaved_float_stereo(module, rate, 1, frame) == 1) {
        ++played;
        // A change is seen after the frame that completes the old row, so the count of frames
        // played is the index of the new row's first frame. Two rows in succession with the same
        // order and row number would count as one.
        if (openmpt_module_get_current_order(module) != order || openmpt_module_get_current_row(module) != row) {
            order = openmpt_module_get_current_order(module);
            row = openmpt_module_get_current_row(module);
            starts.push_back(played);
        }
    }
    openmpt_module_destroy(module);
    return starts;
}

// Two orders of rows of one tick at the highest tempo, the shortest a module
// plays, a note every fourth row.
constexpr int kFastOrders = 2;
constexpr int kFastSongRows = kFastOrders * ModuleWriter::kRows;

std::vector<uint8_t> BuildFastestSong() {
    ModuleWriter writer(2);
    writer.AddSample("square", MakeSquareCycle(32), 64, 0, 32);
    for (int p = 0; p < kFastOrders; ++p) {
        const int pattern = writer.AddPattern();
        for (int row = 0; row < ModuleWriter::kRows; row += 4)
            writer.SetCell(pattern, row, 0, {row % 24, 1, 0, 0});
        writer.AddOrder(pattern);
    }
    // The same effect sets the ticks a row when given 1 and the tempo when given 255. A cell holds
    // one effect, which is why the song has a second channel. These cells come after the loop,
    // which would otherwise write a plain note over the first; that note is repeated here.
    writer.SetCell(0, 0, 0, {0, 1, ModuleWriter::kEffectSetSpeed, 1});
    writer.SetCell(0, 0, 1, {-1, 0, ModuleWriter::kEffectSetSpeed, 255});
    return writer.Build();
}

// Ties a reported row to the stretch of output being rendered when the report arrived.
struct RowReport {
    int order;
    int row;
    // The frames of the cycle the report came with.
    uint64_t cycleStart;
    // One past the cycle's last frame.
    uint64_t cycleEnd;
};

struct RowPlay {
    std::vector<RowReport> reports;
    // Stays false when play ended because the asked number of frames was reached.
    bool stopped = false;
};

// The song played from its start through a library at rate in cycles of the
// given length, until the song stops or at least frames frames have played.
RowPlay PlayInCycles(const std::vector<uint8_t>& bytes, uint32_t rate, uint32_t cycle, uint32_t flags,
                     uint64_t frames) {
    struct Recorder {
        std::vector<RowReport> reports;
        uint64_t cycleStart = 0;
        uint64_t cycleEnd = 0;
    };
    RowPlay play;
    BassLibrary library;
    // These checks are EXPECTs because a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(library.Init(0, rate, 0, nullptr));
    EXPECT_TRUE(library.Start());
    const Handle music = library.MusicLoad(bytes.data(), bytes.size(), flags);
    EXPECT_NE(music, 0u);
    Recorder recorder;
    EXPECT_NE(library.ChannelSetSync(
                  music, kSyncMusicPosition, ~0ull,
                  [](Handle, Handle, uint32_t position, void* user) {
                      // The lambda captures nothing so that it can serve as a plain function
                      // pointer; the recorder reaches it through the user argument instead.
                      auto* r = static_cast<Recorder*>(user);
                      r->reports.push_back({static_cast<int>(position & 0xFFFF), static_cast<int>(position >> 16),
                                            r->cycleStart, r->cycleEnd});
                  },
                  &recorder),
              0u);
    EXPECT_TRUE(library.ChannelPlay(music, true));
    std::vector<float> out(2 * static_cast<size_t>(cycle));
    // Runs in whole cycles, so the end is rounded up: 1000 frames in cycles of 512 take two cycles
    // and 1024 frames.
    while (recorder.cycleEnd < frames && !play.stopped) {
        // The bounds are moved before Render, because the callback reads them for the rows it
        // reports.
        recorder.cycleStart = recorder.cycleEnd;
        recorder.cycleEnd += cycle;
        library.Render(out.data(), cycle);
        play.stopped = library.ChannelIsActive(music) == kActiveStopped;
    }
    play.reports = std::move(recorder.reports);
    return play;
}

// Every row of the fastest song reported once, in order, with a cycle that
// plays part of it, at the row starts libopenmpt shows.
void ExpectEachRowWhileItPlays(const std::vector<RowReport>& reports, const std::vector<uint64_t>& starts,
                               uint32_t rate, uint32_t cycle) {
    // Guards the indexing below. A looping song may have reported rows of its next pass too, and
    // those are not looked at here.
    ASSERT_GE(reports.size(), static_cast<size_t>(kFastSongRows)) << rate << " " << cycle;
    for (size_t k = 0; k < kFastSongRows; ++k) {
        const RowReport& report = reports[k];
        EXPECT_EQ(report.order, static_cast<int>(k) / ModuleWriter::kRows) << rate << " " << cycle << " " << k;
        EXPECT_EQ(report.row, static_cast<int>(k) % ModuleWriter::kRows) << rate << " " << cycle << " " << k;
        // Together with the next check this asks that the cycle overlap the row. For a row from
        // frame 432 to 864, cycles 0 to 512 and 512 to 1024 both qualify, and 1024 to 1536 comes
        // too late.
        EXPECT_GT(report.cycleEnd, starts[k]) << rate << " " << cycle << " " << k;
        EXPECT_LT(report.cycleStart, starts[k + 1]) << rate << " " << cycle << " " << k;
    }
}

constexpr uint32_t kRates[] = {8000u, 11025u, 22050u, 44100u, 48000u, 96000u, 192000u};
// At 8000 a one-tick row lasts 8000 * 2.5 / 255 = 78.4 frames, so a cycle of 37 is shorter than a
// row, while one of 4096 spans about 52 of them.
constexpr uint32_t kCycles[] = {37u, 512u, 1024u, 4096u};

// At every rate the library takes and whatever the device's cycle. The song
// loops, so its last row ends as the next pass starts.
TEST(BassModuleRows, EveryRowOfTheFastestSongIsReportedWhileItPlays) {
    const std::vector<uint8_t> bytes = BuildFastestSong();
    ASSERT_FALSE(bytes.empty());
    for (uint32_t rate : kRates) {
        const std::vector<uint64_t> starts = RowStartFrames(bytes, static_cast<int32_t>(rate));
        // One entry for each row and one for the end, which the check of the last row reads.
        ASSERT_EQ(starts.size(), static_cast<size_t>(kFastSongRows + 1)) << rate;
        // Most rows last one tick, 2.5 / 255 seconds.
        EXPECT_NEAR(static_cast<double>(starts[2] - starts[1]), rate * 2.5 / 255, 1.0) << rate;
        for (uint32_t cycle : kCycles)
            ExpectEachRowWhileItPlays(PlayInCycles(bytes, rate, cycle, kMusicLoop, starts.back()).reports, starts,
                                      rate, cycle);
    }
}

// Without the loop the song stops after its last row, which libopenmpt plays
// in fewer frames at some rates than the song's estimated duration allows
// for: no row is reported after it.
TEST(BassModuleRows, TheFastestSongThatDoesNotLoopReportsNothingAfterItsLastRow) {
    const std::vector<uint8_t> bytes = BuildFastestSong();
    ASSERT_FALSE(bytes.empty());
    for (uint32_t rate : kRates) {
        const std::vector<uint64_t> starts = RowStartFrames(bytes, static_cast<int32_t>(rate));
        ASSERT_EQ(starts.size(), static_cast<size_t>(kFastSongRows + 1)) << rate;
        for (uint32_t cycle : kCycles) {
            // A second past the end is longer than any ending takes.
            const RowPlay play = PlayInCycles(bytes, rate, cycle, 0, starts.back() + rate);
            // Had play run out of frames instead of stopping, the count below could miss a late
            // extra row.
            ASSERT_TRUE(play.stopped) << rate << " " << cycle;
            // An exact count, where the looping test accepts more: one report too many is what
            // this test looks for.
            EXPECT_EQ(play.reports.size(), static_cast<size_t>(kFastSongRows)) << rate << " " << cycle;
            ExpectEachRowWhileItPlays(play.reports, starts, rate, cycle);
        }
    }
}

// A song that does not loop played slower or faster than its own tempo ends
// far from its estimated duration: each row is still reported once, and
// nothing after the last.
TEST(BassModuleRows, ASongThatDoesNotLoopReportsEachRowOnceAtAnyTempo) {
    const std::vector<uint8_t> bytes = MusicTest::BuildTestModule();
    // The full song in playing order, compared as a whole below, so a missing, repeated or extra
    // row fails alike.
    std::vector<std::pair<int, int>> expected;
    for (int order = 0; order < MusicTest::kOrders; ++order)
        for (int row = 0; row < kRowsPerOrder; ++row)
            expected.emplace_back(order, row);
    for (float bpm : {60.0f, 125.0f, 255.0f}) {
        BassLibrary library;
        ASSERT_TRUE(library.Init(0, 44100, 0, nullptr));
        ASSERT_TRUE(library.Start());
        const Handle music = library.MusicLoad(bytes.data(), bytes.size(), kMusicRamp);
        ASSERT_NE(music, 0u);
        std::vector<std::pair<int, int>> rows;
        ASSERT_NE(library.ChannelSetSync(music, kSyncMusicPosition, ~0ull, NoteRow, &rows), 0u);
        ASSERT_TRUE(library.ChannelPlay(music, true));
        // Set before the first frame is rendered, so the whole song plays at this tempo.
        ASSERT_TRUE(library.ChannelSetAttribute(music, kAttribMusicBpm, bpm));
        // The whole song at 60 beats a minute is 48 rows of 3 ticks of
        // 1837.5 frames, 517 cycles.
        std::vector<float> out(2 * 512);
        // The limit keeps a song that never stops from hanging the test; the check after the loop
        // then fails.
        for (int cycle = 0; cycle < 1000 && library.ChannelIsActive(music) == kActivePlaying; ++cycle)
            library.Render(out.data(), 512);
        EXPECT_EQ(library.ChannelIsActive(music), kActiveStopped) << bpm;
        EXPECT_EQ(rows, expected) << bpm;
    }
}

// Render writes the whole buffer whatever it held: silence while stopped,
// the song's last frames and silence after them, and two songs as their sum.
TEST(BassRender, OverwritesTheBufferAndSumsTheSongs) {
    const std::vector<uint8_t> bytes = MusicTest::BuildTestModule(1);
    const uint32_t songFrames = MusicTest::kRowsPerOrder * kFramesPerRow;
    // Each library plays the song from the start at a volume of its own.
    auto renderSong = [&](const std::vector<float>& volumes, float stale, bool start) {
        // A new library for each call, so no position or volume carries over from one rendering to
        // the next.
        BassLibrary library;
        EXPECT_TRUE(library.Init(0, 44100, 0, nullptr));
        // Left unstarted, the library must still fill the buffer, although its song has been told
        // to play.
        if (start) {
            EXPECT_TRUE(library.Start());
        }
        for (float volume : volumes) {
            const Handle music = library.MusicLoad(bytes.data(), bytes.size(), 0);
            EXPECT_TRUE(library.ChannelSetAttribute(music, kAttribVolume, volume));
            EXPECT_TRUE(library.ChannelPlay(music, true));
        }
        std::vector<float> song;
        std::vector<float> out(2 * 1000);
        // Renders about twice the song's length, so the second half covers the silence after its
        // end.
        for (uint32_t done = 0; done < 2 * songFrames; done += 1000) {
            // Refilled before each call, so a part of the buffer that Render leaves alone shows up
            // as the stale value.
            std::fill(out.begin(), out.end(), stale);
            library.Render(out.data(), 1000);
            song.insert(song.end(), out.begin(), out.end());
        }
        return song;
    };
    EXPECT_EQ(Peak(renderSong({1.0f}, 7.0f, false)), 0.0f);
    const std::vector<float> alone = renderSong({0.5f}, 0.0f, true);
    ASSERT_GT(Peak(alone), 0.01f);
    // Exact equality: what the buffer held before may not change a single sample.
    EXPECT_EQ(renderSong({0.5f}, 7.0f, true), alone);
    // The song is over well before the last quarter.
    EXPECT_EQ(Peak(std::vector<float>(alone.end() - static_cast<std::ptrdiff_t>(alone.size() / 4), alone.end())), 0.0f);
    const std::vector<float> other = renderSong({0.25f}, 0.0f, true);
    const std::vector<float> both = renderSong({0.5f, 0.25f}, 7.0f, true);
    ASSERT_EQ(both.size(), alone.size());
    // The tolerance covers the rounding of float sums; the stale 7 would exceed it by far.
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_NEAR(both[i], alone[i] + other[i], 1e-6f) << i;
}

} // namespace
} // namespace Gliv
