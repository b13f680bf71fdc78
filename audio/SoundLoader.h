#pragma once

// Finding and decoding sound files into a slot, and the cache of decoded
// Ogg Vorbis sounds. Every reader fills the slot only when it succeeds.
//
// The cache file is a WAV file of its own: "fmt ", then "dep " (u16 name
// length, the source's name, u64 source time in 100 ns ticks since 1601),
// then "xor " (one key byte), then "data" with every byte XOR-ed with the
// key. The RIFF size counts neither "dep " nor "xor ", and no chunk is padded.

#include <cstdint>
#include <string>

namespace Gliv {

class DataFile;
struct SoundSlot;

namespace AudioHost {
struct StreamFormat;
} // namespace AudioHost

constexpr uint8_t kSoundCacheKey = 0xA7;

// Tries, in order: the cache file, name + ".wav", name + ".ogg" (then writes
// the cache), name + ".au", name + ".caf".
bool LoadSoundFromSources(SoundSlot* slot, const std::string& name);

// Save folder + "cached\" + name + ".wav"; empty when the name is not a
// confined relative path or there is no save folder.
std::string GetSoundCachePath(const std::string& name);

// Interleaved linear PCM; 8-bit samples are unsigned, wider ones signed.
void SetPCMFormat(AudioHost::StreamFormat* format, double sampleRate, uint32_t channels, uint32_t bits);

// The readers take paths through the data-file layer, except the CAF reader,
// which reads the host's files (under the load-data folder for relative paths).
bool ReadWavSound(SoundSlot* slot, const std::string& path);
bool ReadWavSound(SoundSlot* slot, DataFile* file, const std::string& path);
bool ReadOggSound(SoundSlot* slot, const std::string& path);
bool ReadAuSound(SoundSlot* slot, const std::string& path);
bool ReadAuSound(SoundSlot* slot, DataFile* file, const std::string& path);
bool ReadCafSound(SoundSlot* slot, const std::string& path);

// A source file's time in seconds since 1970 through the data-file layer
// (archive member, else disk file); 0 when it is missing.
int64_t GetSoundSourceTime(const std::string& path);

// Writes the slot's samples as a cache file for sourceName, atomically.
bool WriteSoundCache(const SoundSlot& slot, const std::string& cachePath, const std::string& sourceName);

} // namespace Gliv
