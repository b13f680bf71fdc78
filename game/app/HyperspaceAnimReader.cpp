#include "game/app/HyperspaceAnimReader.h"

#include "foundation/Buffer.h"
#include "framework/GlivAppBase.h"
#include "game/app/HyperspaceAnimData.h"

#include <bit>
#include <cstdint>

namespace Gliv {

namespace {

constexpr int kKeyWords = 9;
constexpr int kExtraKeyWords = 3;
constexpr int kCellCount = HyperspaceAnimData::kBoardSize * HyperspaceAnimData::kBoardSize;
constexpr int kCameraTrackId = 0;
constexpr int kBoardTrackId = 1;
constexpr int kFirstCellTrackId = 2;

// Words of one frame: index, camera id, skipped word and key; board id,
// skipped word and key; each cell's id, skipped word and key; each extra
// track's two skipped words and position.
constexpr int64_t FrameWords(int extraTracks)
{
    return 3 + kKeyWords + 2 + kKeyWords + kCellCount * (2 + kKeyWords) + extraTracks * (2 + kExtraKeyWords);
}

// The last frame may end early: missing words read as zero, but everything up
// to the board's track id must be there for the frame to be accepted.
constexpr int64_t kLastFrameMinWords = 3 + kKeyWords + 1;

// Reads 32-bit words from the buffer, counting them so that the counts in the
// file can be checked against what is left.
class WordReader {
public:
    explicit WordReader(Buffer& data) : mData(data) { mData.SeekFront(); }

    int Next()
    {
        ++mWordsRead;
        return mData.ReadLong();
    }
    void Skip(int count)
    {
        for (int i = 0; i < count; ++i)
            Next();
    }
    void ReadFloats(float* out, int count)
    {
        for (int i = 0; i < count; ++i)
            out[i] = std::bit_cast<float>(Next());
    }
    // A trailing partial word still reads (zero-filled), so it counts.
    int64_t WordsLeft() const { return (static_cast<int64_t>(mData.GetDataLen()) + 3) / 4 - mWordsRead; }

private:
    Buffer& mData;
    int64_t mWordsRead = 0;
};

void ReadKey(WordReader& in, HyperspaceKey& key)
{
    in.ReadFloats(key.mPos, 3);
    in.ReadFloats(key.mRot, 3);
    in.ReadFloats(key.mScale, 3);
}

} // namespace

bool ReadHyperspaceAnim(Buffer& data, HyperspaceAnimData*& slot)
{
    WordReader in(data);
    const int version = in.Next();
    if (version != 2 && version != 3)
        return false;
    const int frameCount = in.Next();
    int extraTracks = in.Next();
    if (extraTracks < 0)
        extraTracks = 0;
    if (frameCount < kHyperspaceMinFrameCount || extraTracks > HyperspaceAnimData::kMaxExtraTracks)
        return false;

    // A start table whose entries run past the data, or frames the data
    // cannot hold, could only fail later; refusing them now keeps a damaged
    // count from costing a huge allocation or a long loop.
    int entryCount = 0;
    if (version == 3) {
        entryCount = in.Next();
        if (entryCount < 0)
            entryCount = 0;
        if (static_cast<int64_t>(entryCount) * 2 > in.WordsLeft())
            return false;
    }
    if ((frameCount - 1) * FrameWords(extraTracks) + kLastFrameMinWords > in.WordsLeft() - entryCount * 2)
        return false;

    delete slot;
    slot = new HyperspaceAnimData();
    HyperspaceAnimData& anim = *slot;
    anim.mFrameCount = frameCount;
    anim.mExtraTrackCount = extraTracks;
    anim.mCameraTrack.resize(frameCount);
    anim.mBoardTrack.resize(frameCount);
    for (auto& row : anim.mCellTracks) {
        for (auto& track : row)
            track.resize(frameCount);
    }
    for (int k = 0; k < extraTracks; ++k)
        anim.mExtraTracks[k].resize(frameCount);
    for (auto& row : anim.mStartFrame) {
        for (int& start : row)
            start = frameCount;
    }

    for (int i = 0; i < entryCount; ++i) {
        const int trackId = in.Next();
        const int startFrame = in.Next();
        const int cell = trackId - kFirstCellTrackId;
        if (cell >= 0 && cell < kCellCount)
            anim.mStartFrame[cell / HyperspaceAnimData::kBoardSize][cell % HyperspaceAnimData::kBoardSize] = startFrame;
    }

    for (int f = 0; f < frameCount; ++f) {
        if (in.Next() != f || in.Next() != kCameraTrackId)
            return false;
        in.Skip(1);
        ReadKey(in, anim.mCameraTrack[f]);
        if (in.Next() != kBoardTrackId)
            return false;
        in.Skip(1);
        ReadKey(in, anim.mBoardTrack[f]);
        for (int c = 0; c < kCellCount; ++c) {
            in.Skip(2);
            ReadKey(in, anim.mCellTracks[c / HyperspaceAnimData::kBoardSize][c % HyperspaceAnimData::kBoardSize][f]);
        }
        for (int k = 0; k < extraTracks; ++k) {
            in.Skip(2);
            in.ReadFloats(anim.mExtraTracks[k][f].mPos, kExtraKeyWords);
        }
    }
    return true;
}

bool LoadHyperspaceAnimFile(GlivAppBase& app, const std::string& path, HyperspaceAnimData*& slot)
{
    Buffer data;
    if (!app.ReadBufferFromFile(path, &data))
        return false;
    return ReadHyperspaceAnim(data, slot);
}

} // namespace Gliv
