/*
 * Turns a line-based text description of an animation into a HyperspaceAnimFile, and that struct
 * into a binary file of 32-bit words. The parser fills the struct statement by statement; the
 * encoder lays it out as a header, then frame after frame, with a track id and a length before
 * each track's values. Both sides rely on the same track numbering. In the text, "frames" has to
 * come before any "key", and "extras" before the keys of the extra tracks.
 */
#include "tools/hyperspace/HyperspaceAnimWriter.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Gliv {

namespace {

// Payload lengths in words, stored after the track id. They must match the floats written after
// them: three triples for a full key, one for an extra track.
constexpr int kKeyWords = 9;
constexpr int kExtraWords = 3;

// Shifting puts the lowest byte first whatever the host's byte order: 0x0102 goes out as 02 01 00
// 00.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

void PutInt(std::vector<std::uint8_t>& out, int value) { PutWord(out, static_cast<std::uint32_t>(value)); }

void PutFloats(std::vector<std::uint8_t>& out, const std::array<float, 3>& values)
{
    for (float v : values)
        PutWord(out, std::bit_cast<std::uint32_t>(v));
}

// One key takes 2 + 9 words, 44 bytes; an extra track's entry takes 2 + 3 words, 20 bytes.
void PutKey(std::vector<std::uint8_t>& out, int trackId, const HyperspaceAnimKey& key)
{
    PutInt(out, trackId);
    PutInt(out, kKeyWords);
    PutFloats(out, key.mPos);
    PutFloats(out, key.mRot);
    PutFloats(out, key.mScale);
}

} // namespace

std::vector<std::uint8_t> EncodeHyperspaceAnim(const HyperspaceAnimFile& anim)
{
    std::vector<std::uint8_t> out;
    PutInt(out, anim.mVersion);
    PutInt(out, static_cast<int>(anim.mFrames.size()));
    PutInt(out, anim.mExtraTrackCount);
    // Only version 3 has the start table; for other versions the frames follow the three header
    // words directly.
    if (anim.mVersion == 3) {
        PutInt(out, static_cast<int>(anim.mStartEntries.size()));
        for (const auto& [trackId, frame] : anim.mStartEntries) {
            PutInt(out, trackId);
            PutInt(out, frame);
        }
    }
    const int extras = anim.mExtraTrackCount < 0 ? 0
                       : anim.mExtraTrackCount > kHyperspaceMaxExtraTracks ? kHyperspaceMaxExtraTracks
                                                                            : anim.mExtraTrackCount;
    for (std::size_t f = 0; f < anim.mFrames.size(); ++f) {
        const HyperspaceAnimFrame& frame = anim.mFrames[f];
        PutInt(out, static_cast<int>(f));
        PutKey(out, kHyperspaceCameraTrack, frame.mCamera);
        PutKey(out, kHyperspaceBoardTrack, frame.mBoard);
        for (int c = 0; c < kHyperspaceCellCount; ++c)
            PutKey(out, kHyperspaceFirstCellTrack + c, frame.mCells[c]);
        for (int k = 0; k < extras; ++k) {
            PutInt(out, kHyperspaceFirstExtraTrack + k);
            PutInt(out, kExtraWords);
            PutFloats(out, frame.mExtras[k]);
        }
    }
    return out;
}

bool WriteHyperspaceAnim(const HyperspaceAnimFile& anim, const std::string& path)
{
    const std::vector<std::uint8_t> bytes = EncodeHyperspaceAnim(anim);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write that fails only then still shows in
    // the stream's state.
    file.close();
    if (!file) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

namespace {

// The result is false in every case, so a caller can set the message and leave in one return.
bool Fail(std::string& error, int line, const std::string& what)
{
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// True when the rest of the line holds nothing but white space or a comment.
bool AtLineEnd(std::istringstream& in)
{
    // With only white space left the extraction fails and rest stays empty, which counts as the
    // end.
    std::string rest;
    in >> rest;
    return rest.empty() || rest[0] == '#';
}

} // namespace

// Stops at the first bad line with its number in error; anim then holds whatever was read before
// it. On success error is left untouched.
bool ParseHyperspaceAnimText(const std::string& text, HyperspaceAnimFile& anim, std::string& error)
{
    anim = HyperspaceAnimFile();
    bool haveFrames = false;
    std::istringstream lines(text);
    std::string lineText;
    int lineNumber = 0;
    while (std::getline(lines, lineText)) {
        ++lineNumber;
        std::istringstream in(lineText);
        std::string word;
        if (!(in >> word) || word[0] == '#')
            continue;
        if (word == "version") {
            if (!(in >> anim.mVersion) || (anim.mVersion != 2 && anim.mVersion != 3))
                return Fail(error, lineNumber, "version must be 2 or 3");
        } else if (word == "frames") {
            int count = 0;
            // A second "frames" is refused because assign would wipe the keys already read.
            if (haveFrames || !(in >> count) || count < 0)
                return Fail(error, lineNumber, "frames must be given once, as a count of 0 or more");
            anim.mFrames.assign(static_cast<std::size_t>(count), HyperspaceAnimFrame());
            haveFrames = true;
        } else if (word == "extras") {
            if (!(in >> anim.mExtraTrackCount) || anim.mExtraTrackCount < 0 ||
                anim.mExtraTrackCount > kHyperspaceMaxExtraTracks)
                return Fail(error, lineNumber, "extras must be 0 to 4");
        } else if (word == "start") {
            int track = 0;
            int frame = 0;
            if (!(in >> track >> frame))
                return Fail(error, lineNumber, "start needs a track and a frame");
            if (track < kHyperspaceFirstCellTrack || track >= kHyperspaceFirstExtraTrack)
                return Fail(error, lineNumber, "start needs a cell track (2 to 65)");
            // Entries keep the order of the text, repeats included, and are encoded in that order.
            anim.mStartEntries.emplace_back(track, frame);
        } else if (word == "key") {
            int track = 0;
            int frame = 0;
            if (!haveFrames)
                return Fail(error, lineNumber, "key before frames");
            if (!(in >> track >> frame))
                return Fail(error, lineNumber, "key needs a track and a frame");
            if (frame < 0 || frame >= static_cast<int>(anim.mFrames.size()))
                return Fail(error, lineNumber, "key frame out of range");
            HyperspaceAnimFrame& target = anim.mFrames[static_cast<std::size_t>(frame)];
            // Extra tracks start at 66, right after the cells: track 67 gives extra 1 and needs
            // "extras" of at least 2, while track 5 gives -61 and falls through to the full keys.
            const int extra = track - kHyperspaceFirstExtraTrack;
            if (extra >= 0 && extra < anim.mExtraTrackCount) {
                auto& pos = target.mExtras[static_cast<std::size_t>(extra)];
                if (!(in >> pos[0] >> pos[1] >> pos[2]))
                    return Fail(error, lineNumber, "an extra track's key needs 3 numbers");
            } else if (track >= 0 && track < kHyperspaceFirstExtraTrack) {
                // Cell tracks start at 2, so track 65 lands in mCells[63].
                HyperspaceAnimKey& key = track == kHyperspaceCameraTrack  ? target.mCamera
                                         : track == kHyperspaceBoardTrack ? target.mBoard
                                                                          : target.mCells[track - 2];
                // Reads position, rotation and scale in the order PutKey writes them. A later key
                // for the same track and frame overwrites the earlier one.
                for (auto* values : {&key.mPos, &key.mRot, &key.mScale}) {
                    if (!(in >> (*values)[0] >> (*values)[1] >> (*values)[2]))
                        return Fail(error, lineNumber, "a key needs 9 numbers");
                }
            } else {
                return Fail(error, lineNumber, "no such track");
            }
        } else {
            return Fail(error, lineNumber, "unknown statement '" + word + "'");
        }
        // One check serves all statements: a tenth number on a full key fails here.
        if (!AtLineEnd(in))
            return Fail(error, lineNumber, "unexpected text at the end of the line");
    }
    return true;
}

} // namespace Gliv
