#pragma once

// Zen's binaural tones: reads a pattern of tone sets and a timeline from a
// `.sbg` text file and plays it as pairs of looping sine instances, one per
// ear, whose rates and volumes glide along the timeline.

#include <map>
#include <string>
#include <vector>

namespace Gliv {

class EncodingParser;
class SoundInstance;
class SoundManager;

struct BinauralToneDef {
    // Hz for the left ear; the right ear hears carrier + beat.
    double mCarrier = 0;
    double mBeat = 0;
    // 0..1.
    double mAmplitude = 0;
};

// An empty set is silence.
struct BinauralToneSet {
    std::vector<BinauralToneDef> mTones;
};

struct BinauralTimeSequence {
    // Points into the manager's mToneSets.
    BinauralToneSet* mToneSet = nullptr;
    // Seconds from the load.
    int mStartTime = 0;
    // Glides from this entry to the next.
    bool mSlide = false;
};

class BinauralManager {
public:
    struct Channel {
        SoundInstance* mLeft = nullptr;
        SoundInstance* mRight = nullptr;
    };

    // The names a timeline word may hold; a longer one spoils its line.
    static constexpr size_t kMaxTimelineWord = 255;
    static constexpr double kToneSampleHz = 500.0;

    // Plays through the application's sound manager.
    BinauralManager();
    // Plays instances of the given sound of the given manager (may be null: no tones).
    BinauralManager(SoundManager* sounds, int toneSoundId);
    virtual ~BinauralManager();
    BinauralManager(const BinauralManager&) = delete;
    BinauralManager& operator=(const BinauralManager&) = delete;

    // Forgets the pattern; the channels stay.
    void Clear();
    // Always true: a file that cannot be opened is an empty pattern.
    bool LoadSequence(const std::string& path);
    // The same from a text already in memory.
    void LoadSequenceText(const std::wstring& text);
    // One application frame, at the application's update count.
    void Update();
    void Update(int updateCount);

    std::map<std::wstring, BinauralToneSet> mToneSets;
    std::vector<BinauralTimeSequence> mSequence;
    int mSequenceIdx = -1;
    std::vector<Channel> mChannels;
    double mTime = 0;
    std::wstring mDescription;

private:
    void Parse(EncodingParser& parser);
    // Returns the tone count of a definition line's set, -1 for no definition.
    int ParseDefinition(const std::wstring& line);
    void ParseTimeline(const std::wstring& line);
    void AddEntry(const std::wstring& name, int startTime, bool slide);
    void AddChannels(size_t wanted);
    SoundInstance* StartTone(int pan);

    SoundManager* mSounds = nullptr;
    int mToneSoundId = -1;
};

} // namespace Gliv
