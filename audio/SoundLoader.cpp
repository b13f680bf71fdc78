/*
 * Turns sound files into the PCM buffers of a SoundSlot. LoadSoundFromSources tries the cached
 * copy first and then .wav, .ogg, .au and .caf, stopping at the first that decodes. Each reader
 * checks and decodes the whole file before it hands the result to Commit, so a failed try leaves
 * the slot as it was for the next one. A decoded Ogg file is written back as a WAV with two extra
 * chunks, one naming its source and that file's time, the other holding the key its samples are
 * XORed with. ReadWavSound understands both, so writer and reader must change together.
 */
#include "audio/SoundLoader.h"

#include "audio/SoundSlot.h"
#include "foundation/DataFile.h"
#include "foundation/IFileDriver.h"
#include "foundation/PathUtils.h"
#include "foundation/StrFormat.h"
#include "pak/PakFile.h"
#include "pak/PakInterface.h"
#include "platform/sdl/HostFiles.h"

#include <sndfile.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace Gliv {

using AudioHost::StreamFormat;

namespace {

// Sample sizes are held and written in 32 bits, so a larger result is refused rather than cut
// short.
constexpr uint64_t kMaxBufferBytes = std::numeric_limits<uint32_t>::max();

// The file driver decides when there is one; otherwise only the separators change,
// "cached\hit.wav" becoming "cached/hit.wav".
std::string ToHostPath(const std::string& path) {
    if (IFileDriver* driver = GetFileDriver())
        return driver->FixPath(path);
    std::string fixed = path;
    std::replace(fixed.begin(), fixed.end(), '\\', '/');
    return fixed;
}

// Moves the file on by four bytes even when the tag does not match, so a caller cannot try a
// second tag at the same place.
bool ReadTag(DataFile* file, const char* tag) {
    char bytes[4];
    return file->Read(bytes, 1, 4) == 4 && std::memcmp(bytes, tag, 4) == 0;
}

// Takes at most 8 bytes and builds the value from the last byte down, whatever the host's byte
// order: 22 56 (hex) gives 0x5622, which is 22050. After a short read the value is left unset.
bool ReadLittle(DataFile* file, int size, uint64_t* value) {
    uint8_t bytes[8];
    if (file->Read(bytes, 1, static_cast<size_t>(size)) != static_cast<size_t>(size))
        return false;
    *value = 0;
    for (int i = size - 1; i >= 0; --i)
        *value = *value << 8 | bytes[i];
    return true;
}

// The type of the variable decides how many bytes are consumed, so changing a field's type in a
// reader shifts every field after it.
template <typename T>
bool ReadLittle(DataFile* file, T* value) {
    uint64_t wide;
    if (!ReadLittle(file, static_cast<int>(sizeof(T)), &wide))
        return false;
    *value = static_cast<T>(wide);
    return true;
}

// The casts come before the shifts because a byte promotes to a signed int, where 0x80 shifted by
// 24 would not fit.
uint32_t BigEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Channels and sample width the render path can step through: at least one
// channel of at least one byte, with a frame size that fits its fields.
bool IsPlayablePCM(uint64_t channels, uint64_t bits) {
    // The arguments are 64 bits wide so that the product of two 32-bit header values cannot wrap.
    return channels >= 1 && bits >= 8 && channels * bits / 8 <= kMaxBufferBytes;
}

// Stays signed: a position past the end gives a negative count, and then even a size of 0 is
// larger and gets refused.
int64_t BytesLeft(const DataFile* file) {
    return file->GetSize() - file->Tell();
}

// The one place where a reader changes the slot. The bytes are moved in, not copied, and the new
// buffers replace those the slot had.
void Commit(SoundSlot* slot, const std::string& path, const StreamFormat& format, std::vector<uint8_t> bytes) {
    slot->mFileName = path;
    slot->mSourceFormat = format;
    slot->mBuffers = std::make_unique<SampleBuffers>(format, std::move(bytes));
}

void AppendTag(std::vector<uint8_t>* out, const char* tag) {
    out->insert(out->end(), tag, tag + 4);
}

// Low byte first, the mirror of ReadLittle: 36 in four bytes is 24 00 00 00 in hex.
void AppendLittle(std::vector<uint8_t>* out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Segment by segment, eight steps of doubling width; the top segment runs on
// to byte 0x80 (and 0x00) as the loudest code.
int MuLawToLinear(uint8_t byte) {
    // The top bit holds the sign and is then set, so both halves share one table. The factor 4
    // scales the magnitude up to 16 bits: 0xFF gives 0, 0x90 gives 4 * 3936 = 15744, and the
    // extremes 0x80 and 0x00 give 31616 and -31616, which still fit a 16-bit sample.
    const int sign = byte >= 0x80 ? 4 : -4;
    const int v = byte | 0x80;
    int magnitude;
    if (v >= 240)
        magnitude = 2 * (255 - v);
    else if (v >= 224)
        magnitude = 4 * (239 - v) + 32;
    else if (v >= 208)
        magnitude = 8 * (223 - v) + 96;
    else if (v >= 192)
        magnitude = 16 * (207 - v) + 224;
    else if (v >= 176)
        magnitude = 32 * (191 - v) + 480;
    else if (v >= 160)
        magnitude = 64 * (175 - v) + 992;
    else if (v >= 144)
        magnitude = 128 * (159 - v) + 2016;
    else
        magnitude = 256 * (143 - v) + 4064;
    return sign * magnitude;
}

size_t OggRead(void* buffer, size_t size, size_t count, void* source) {
    return source ? static_cast<DataFile*>(source)->Read(buffer, size, count) : 0;
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
    if (!source)
        return -1;
    auto* file = static_cast<DataFile*>(source);
    switch (whence) {
        case SEEK_SET: return file->Seek(offset, 0);
        case SEEK_CUR: return file->Seek(offset, 1);
        // The layer counts back from the end.
        case SEEK_END: return file->Seek(-offset, 2);
        default: return -1;
    }
}

// The decoder owns the DataFile once it is open, so ov_clear ends up here and frees it.
int OggClose(void* source) {
    delete static_cast<DataFile*>(source);
    return 0;
}

long OggTell(void* source) {
    return source ? static_cast<long>(static_cast<DataFile*>(source)->Tell()) : -1;
}

} // namespace

// Follows the WAV convention: samples of 8 bits are unsigned, wider ones signed. The frame size is
// cut to 32 bits, so callers check the channels and bits with IsPlayablePCM first. Stereo at 16
// bits gives 4 bytes per frame.
void SetPCMFormat(StreamFormat* format, double sampleRate, uint32_t channels, uint32_t bits) {
    *format = StreamFormat();
    format->mSampleRate = sampleRate;
    format->mFormatID = AudioHost::kFormatLinearPCM;
    format->mFormatFlags = AudioHost::kFormatFlagIsPacked;
    if (bits > 8)
        format->mFormatFlags |= AudioHost::kFormatFlagIsSignedInteger;
    format->mFramesPerPacket = 1;
    format->mChannelsPerFrame = channels;
    format->mBitsPerChannel = bits;
    format->mBytesPerFrame = static_cast<uint32_t>(static_cast<uint64_t>(channels) * bits / 8);
    format->mBytesPerPacket = format->mBytesPerFrame;
}

// Both the stamp in a cache file and the later check against it come from here; if the two used
// different clocks, cached sounds would look out of date.
int64_t GetSoundSourceTime(const std::string& path) {
    int64_t time = 0;
    if (gPakInterface)
        gPakInterface->GetFileTime(&time, path, -1);
    else
        GetDiskFileTime(&time, path);
    return time;
}

bool ReadWavSound(SoundSlot* slot, const std::string& path) {
    std::unique_ptr<DataFile> file = OpenDataFile(path);
    return file && ReadWavSound(slot, file.get(), path);
}

// Walks the chunks in file order and returns at the first "data", so format, key and source chunks
// count only when they come before it. A file without a "data" chunk fails.
bool ReadWavSound(SoundSlot* slot, DataFile* file, const std::string& path) {
    uint32_t riffSize;
    if (!ReadTag(file, "RIFF") || !ReadLittle(file, &riffSize) || !ReadTag(file, "WAVE"))
        return false;
    // These hold for a file whose samples come without a "fmt " chunk: 22050 Hz, mono, 16 bits. A
    // key of 0 means plain samples.
    uint32_t sampleRate = 22050;
    uint32_t channels = 1;
    uint32_t bits = 16;
    uint8_t key = 0;
    while (!file->IsEof()) {
        char id[4];
        uint32_t size;
        if (file->Read(id, 1, 4) != 4 || !ReadLittle(file, &size))
            return false;
        const int64_t start = file->Tell();
        if (std::memcmp(id, "fmt ", 4) == 0) {
            uint16_t format, channelCount, blockAlign, bitsPerSample;
            uint32_t rate, byteRate;
            if (!ReadLittle(file, &format) || !ReadLittle(file, &channelCount) || !ReadLittle(file, &rate) ||
                !ReadLittle(file, &byteRate) || !ReadLittle(file, &blockAlign) || !ReadLittle(file, &bitsPerSample))
                return false;
            // Only format 1, plain PCM, can be taken as it stands; with anything else the caller
            // goes on to its next source.
            if (format != 1)
                return false;
            sampleRate = rate;
            channels = channelCount;
            bits = bitsPerSample;
        } else if (std::memcmp(id, "xor ", 4) == 0) {
            if (file->Read(&key, 1, 1) != 1)
                return false;
        } else if (std::memcmp(id, "dep ", 4) == 0) {
            // The chunk holds a 16-bit name length, the name and a 64-bit file time, as
            // WriteSoundCache lays them out.
            uint16_t length;
            uint64_t stamp;
            if (!ReadLittle(file, &length))
                return false;
            std::string source(length, '\0');
            if (file->Read(source.data(), 1, length) != length || !ReadLittle(file, &stamp))
                return false;
            const uint64_t seconds =
                FileTimeToUnixTime(static_cast<uint32_t>(stamp), static_cast<uint32_t>(stamp >> 32));
            // The source has changed since the copy was made. Failing here sends
            // LoadSoundFromSources back to the source files, and decoding the Ogg file again
            // replaces the copy.
            if (seconds != static_cast<uint64_t>(GetSoundSourceTime(source)))
                return false;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // Damaged sizes are turned away here, before the render thread
            // would step through the samples by them.
            if (!IsPlayablePCM(channels, bits) || size > BytesLeft(file))
                return false;
            std::vector<uint8_t> bytes(size);
            if (size > 0 && file->Read(bytes.data(), 1, size) != size)
                return false;
            if (key != 0) {
                for (uint8_t& byte : bytes)
                    byte ^= key;
            }
            StreamFormat format;
            SetPCMFormat(&format, sampleRate, channels, bits);
            Commit(slot, path, format, std::move(bytes));
            return true;
        }
        // Counting from the chunk's start skips unknown chunks and any extra bytes of a longer
        // "fmt ". No padding is added after an odd size, and the cache depends on that: its "xor "
        // chunk has one byte and "data" follows directly.
        file->Seek(start + size, 0);
    }
    return false;
}

bool ReadAuSound(SoundSlot* slot, const std::string& path) {
    std::unique_ptr<DataFile> file = OpenDataFile(path);
    return file && ReadAuSound(slot, file.get(), path);
}

// After the tag come five big-endian 32-bit words: data offset, data size, encoding, sample rate
// and channels.
bool ReadAuSound(SoundSlot* slot, DataFile* file, const std::string& path) {
    uint8_t header[20];
    if (!ReadTag(file, ".snd") || file->Read(header, 1, sizeof(header)) != sizeof(header))
        return false;
    const uint32_t dataOffset = BigEndian32(header);
    const uint32_t dataSize = BigEndian32(header + 4);
    const uint32_t encoding = BigEndian32(header + 8);
    const uint32_t sampleRate = BigEndian32(header + 12);
    const uint32_t channels = BigEndian32(header + 16);
    // The offset counts from the start of the file, so this also passes over any text between
    // header and samples.
    file->Seek(dataOffset, 0);

    // The width of the decoded samples, not of the file's: each mu-law byte becomes a 16-bit
    // sample, so 1000 bytes of data give 2000, while 8-bit linear data keeps its size.
    uint32_t bits;
    if (encoding == 1)
        bits = 16;
    else if (encoding == 2)
        bits = 8;
    else
        return false;
    const uint64_t outputSize = static_cast<uint64_t>(bits) * dataSize / 8;
    if (!IsPlayablePCM(channels, bits) || dataSize > BytesLeft(file) || outputSize > kMaxBufferBytes)
        return false;
    std::vector<uint8_t> raw(dataSize);
    if (dataSize > 0 && file->Read(raw.data(), 1, dataSize) != dataSize)
        return false;

    std::vector<uint8_t> bytes(outputSize);
    if (encoding == 1) {
        for (size_t i = 0; i < raw.size(); ++i) {
            // The unsigned cast keeps the two's complement bits for splitting: -31616 becomes
            // 0x8480 and is stored as 80 84.
            const auto sample = static_cast<uint16_t>(MuLawToLinear(raw[i]));
            bytes[2 * i] = static_cast<uint8_t>(sample);
            bytes[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
        }
    } else {
        // The file's 8-bit samples are signed; the slot's are unsigned.
        for (size_t i = 0; i < raw.size(); ++i)
            bytes[i] = raw[i] ^ 0x80;
    }
    StreamFormat format;
    SetPCMFormat(&format, sampleRate, channels, bits);
    Commit(slot, path, format, std::move(bytes));
    return true;
}

bool ReadOggSound(SoundSlot* slot, const std::string& path) {
    std::unique_ptr<DataFile> file = OpenDataFile(path);
    if (!file)
        return false;
    DebugTraceF("Loading uncached OGG Sound %s\n", path.c_str());

    OggVorbis_File stream;
    const ov_callbacks callbacks = {&OggRead, &OggSeek, &OggClose, &OggTell};
    // Ownership passes to the decoder with a successful open. When the open fails the close
    // callback is not called, so the file has to be deleted by hand; after that point each way out
    // goes through ov_clear instead.
    DataFile* source = file.release();
    if (ov_open_callbacks(source, &stream, nullptr, 0, callbacks) != 0) {
        delete source;
        return false;
    }
    const vorbis_info* info = ov_info(&stream, -1);
    const ogg_int64_t total = ov_pcm_total(&stream, -1);
    // The total is negative when the stream's length cannot be told. A negative channel count is
    // raised to 0, which IsPlayablePCM refuses, instead of turning into a huge unsigned number.
    if (!info || total < 0 || !IsPlayablePCM(static_cast<uint64_t>(std::max(info->channels, 0)), 16)) {
        ov_clear(&stream);
        return false;
    }
    StreamFormat format;
    SetPCMFormat(&format, static_cast<double>(info->rate), static_cast<uint32_t>(info->channels), 16);
    const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(total)) * format.mBytesPerFrame;
    if (size > kMaxBufferBytes) {
        ov_clear(&stream);
        return false;
    }

    // Grown as decoded, so a length that the stream's last page overstates
    // costs no more than the samples really there.
    std::vector<uint8_t> bytes;
    // Reserves at most 16 MB up front, whatever length the stream claims.
    bytes.reserve(std::min<uint64_t>(size, uint64_t{1} << 24));
    char chunk[4096];
    while (bytes.size() < size) {
        int bitstream = 0;
        // Never asks for more than is still missing, so the buffer cannot grow past the announced
        // size.
        const int room = static_cast<int>(std::min<uint64_t>(sizeof(chunk), size - bytes.size()));
        const long got = ov_read(&stream, chunk, room, &bitstream);
        // Zero is the end of the stream and a negative value an error. Both end the loop, and the
        // size check below then refuses a sound that came out short.
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ov_clear(&stream);
    if (bytes.size() != size)
        return false;
    Commit(slot, path, format, std::move(bytes));
    return true;
}

// Unlike the other readers this one goes through libsndfile, which opens the file by its host path
// and not through OpenDataFile.
bool ReadCafSound(SoundSlot* slot, const std::string& path) {
    if (path.empty())
        return false;
    const bool absolute = path[0] == '/' || path[0] == '\\';
    if (!absolute && !IsConfinedPath(path))
        return false;
    // A relative path is tried as given and then under the driver's load folder; an absolute one
    // only as given.
    std::vector<std::string> candidates = {ToHostPath(path)};
    if (IFileDriver* driver = GetFileDriver(); driver && !absolute)
        candidates.push_back(ToHostPath(driver->GetLoadDataPath() + path));

    SF_INFO info{};
    SNDFILE* sound = nullptr;
    for (const std::string& candidate : candidates) {
        // sf_open expects a cleared record when reading, and a failed try may have left something
        // in it.
        info = SF_INFO{};
        sound = sf_open(candidate.c_str(), SFM_READ, &info);
        if (sound)
            break;
    }
    if (!sound)
        return false;

    enum class Samples { Short, Int, Float };
    Samples kind;
    // Picks the smallest type that holds the stored samples: up to 16 bits and the two companded
    // codes as short, 24 and 32 bits as int, everything else as float. libsndfile converts while
    // reading.
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW: kind = Samples::Short; break;
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32: kind = Samples::Int; break;
        default: kind = Samples::Float; break;
    }
    const uint32_t sampleBytes = kind == Samples::Short ? 2 : 4;
    const uint64_t channels = info.channels > 0 ? static_cast<uint64_t>(info.channels) : 0;
    const uint64_t frameBytes = channels * sampleBytes;
    if (channels == 0 || info.frames < 0 || static_cast<uint64_t>(info.frames) * frameBytes > kMaxBufferBytes) {
        sf_close(sound);
        return false;
    }

    constexpr sf_count_t kBlockFrames = 4096;
    std::vector<uint8_t> bytes;
    // Room for one full block: 16-bit stereo takes 4096 * 4 = 16384 bytes.
    std::vector<uint8_t> block(static_cast<size_t>(kBlockFrames * frameBytes));
    sf_count_t framesRead = 0;
    while (framesRead < info.frames) {
        const sf_count_t want = std::min(kBlockFrames, info.frames - framesRead);
        sf_count_t got;
        switch (kind) {
            case Samples::Short: got = sf_readf_short(sound, reinterpret_cast<short*>(block.data()), want); break;
            case Samples::Int: got = sf_readf_int(sound, reinterpret_cast<int*>(block.data()), want); break;
            default: got = sf_readf_float(sound, reinterpret_cast<float*>(block.data()), want); break;
        }
        if (got <= 0)
            break;
        // The sf_readf calls count frames, not single samples, so the frame size turns the count
        // into bytes.
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(got * frameBytes));
        framesRead += got;
    }
    sf_close(sound);
    // A file that ends before its announced length is refused, not kept in part.
    if (framesRead != info.frames)
        return false;

    // Filled in by hand because SetPCMFormat cannot describe float samples.
    StreamFormat format;
    format.mSampleRate = info.samplerate;
    format.mFormatID = AudioHost::kFormatLinearPCM;
    format.mFormatFlags = AudioHost::kFormatFlagIsPacked;
    format.mFormatFlags |= kind == Samples::Float ? uint32_t{AudioHost::kFormatFlagIsFloat}
                                                  : uint32_t{AudioHost::kFormatFlagIsSignedInteger};
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = static_cast<uint32_t>(channels);
    format.mBitsPerChannel = 8 * sampleBytes;
    format.mBytesPerFrame = static_cast<uint32_t>(frameBytes);
    format.mBytesPerPacket = format.mBytesPerFrame;
    Commit(slot, path, format, std::move(bytes));
    return true;
}

// An empty result means that this sound has no cache, and LoadSoundFromSources then neither reads
// nor writes one. That is so for a name that is not confined and when there is no save folder.
std::string GetSoundCachePath(const std::string& name) {
    if (!IsConfinedPath(name))
        return std::string();
    const std::string saveFolder = GetSaveDataPath();
    if (saveFolder.empty())
        return std::string();
    return saveFolder + "cached\\" + name + ".wav";
}

bool WriteSoundCache(const SoundSlot& slot, const std::string& cachePath, const std::string& sourceName) {
    // The name's length is written in 16 bits, hence the limit. Only the first buffer of the list
    // is saved.
    if (!slot.mBuffers || slot.mBuffers->GetList().empty() || sourceName.size() > 0xFFFF)
        return false;
    const AudioHost::SampleBuffer& data = slot.mBuffers->GetList()[0];
    const StreamFormat& format = slot.mSourceFormat;
    const double rate = format.mSampleRate;
    // Converting a double outside the target's range is undefined, so the rate is limited first.
    // The negated test also sends NaN to 0.
    const uint32_t sampleRate = !(rate > 0.0) ? 0u
                                : rate >= 4294967295.0 ? 0xFFFFFFFFu
                                                       : static_cast<uint32_t>(rate);
    // The header holds these in 16 and 32 bits; a format that does not fit
    // is no sound we could have decoded, and gets no cache.
    const uint64_t channels = format.mChannelsPerFrame;
    const uint64_t bits = format.mBitsPerChannel;
    const uint64_t blockAlign = channels * bits / 8;
    const uint64_t byteRate = uint64_t{sampleRate} * blockAlign;
    if (channels == 0 || bits == 0 || channels > 0xFFFF || bits > 0xFFFF || blockAlign == 0 ||
        blockAlign > 0xFFFF || byteRate > 0xFFFFFFFFu)
        return false;
    const uint32_t size = data.mDataByteSize;
    const auto nameLength = static_cast<uint32_t>(sourceName.size());
    // Kept as a Windows file time; ReadWavSound turns it back into seconds before comparing.
    const uint64_t stamp = UnixTimeToFileTime(static_cast<uint32_t>(GetSoundSourceTime(sourceName)));

    std::vector<uint8_t> out;
    // The fixed parts add up to 71 bytes: 12 for the RIFF header, 24 for "fmt ", 18 for "dep "
    // without its name, 9 for "xor " and 8 for the "data" header.
    out.reserve(71 + nameLength + size);
    AppendTag(&out, "RIFF");
    AppendLittle(&out, static_cast<uint32_t>(size + 36), 4);
    AppendTag(&out, "WAVE");
    AppendTag(&out, "fmt ");
    AppendLittle(&out, 16, 4);
    AppendLittle(&out, 1, 2);
    AppendLittle(&out, channels, 2);
    AppendLittle(&out, sampleRate, 4);
    AppendLittle(&out, byteRate, 4);
    AppendLittle(&out, blockAlign, 2);
    AppendLittle(&out, bits, 2);
    AppendTag(&out, "dep ");
    // The name plus its 2-byte length and the 8-byte stamp: "hit.ogg" with 7 characters gives 17.
    AppendLittle(&out, nameLength + 10, 4);
    AppendLittle(&out, nameLength, 2);
    out.insert(out.end(), sourceName.begin(), sourceName.end());
    AppendLittle(&out, stamp, 8);
    // Has to stand before "data", because the reader decodes the samples with the key it knows by
    // then.
    AppendTag(&out, "xor ");
    AppendLittle(&out, 1, 4);
    out.push_back(kSoundCacheKey);
    AppendTag(&out, "data");
    AppendLittle(&out, size, 4);
    const auto* samples = static_cast<const uint8_t*>(data.mData);
    // XOR with the same key in ReadWavSound restores the samples.
    for (uint32_t i = 0; i < size; ++i)
        out.push_back(samples[i] ^ kSoundCacheKey);
    return Host::WriteFileAtomically(ToHostPath(cachePath), out.data(), out.size());
}

// The name comes without an extension; each try adds its own. Only Ogg sounds are written to the
// cache, the other formats being read from their source each time.
bool LoadSoundFromSources(SoundSlot* slot, const std::string& name) {
    const std::string cachePath = GetSoundCachePath(name);
    if (!cachePath.empty()) {
        if (ReadWavSound(slot, cachePath))
            return true;
        // Makes the folder now, so that it exists if the Ogg branch below writes a copy.
        MakeFolders(GetFileDir(cachePath, false));
    }
    if (ReadWavSound(slot, name + ".wav"))
        return true;
    if (ReadOggSound(slot, name + ".ogg")) {
        // The result is ignored on purpose: the sound is already in the slot, and a failed write
        // only means decoding again next time. The name passed is the one just read, so the later
        // time check looks at the same file.
        if (!cachePath.empty())
            WriteSoundCache(*slot, cachePath, name + ".ogg");
        return true;
    }
    if (ReadAuSound(slot, name + ".au"))
        return true;
    return ReadCafSound(slot, name + ".caf");
}

} // namespace Gliv
