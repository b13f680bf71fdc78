// Writes the fuzz targets' seed corpora: small files in each format, made by
// our own writers (the image codecs, the sound cache, the pak, module, .qam,
// .p3d, particle, package and effect writers) or assembled here, plus short
// hand-written texts and the tests' fixtures for the targets that read text.
// Usage: fuzzseeds <corpus folder> <tests/data folder>.

#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "foundation/Buffer.h"
#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/modes/DigBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/quest/DigGoal.h"
#include "game/quest/FillerBoard.h"
#include "game/profile/Profile.h"
#include "graphics/codecs/ImageLib.h"
#include "particles/PIEffect.h"
#include "platform/sdl/PrefsStore.h"
#include "support/ParticleScene.h"
#include "support/TestParticleApp.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/game/MineStart.h"
#include "tests/resources/ResStreamsTestSupport.h"
#include "tools/animation/QamWriter.h"
#include "tools/boardsim/BoardSim.h"
#include "tools/effects/EffectCompiler.h"
#include "tools/meshes/P3DWriter.h"
#include "tools/modules/ModuleWriter.h"
#include "tools/pak/PakWriter.h"
#include "tools/particles/TaggedEffectWriter.h"

#include <openjpeg.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The corpus folder, made absolute in main before the first seed is written. Put gives each target
// its own subfolder below it.
fs::path gRoot;
// Counts the seeds that could not be made. Nothing stops at the first failure: the remaining seeds
// are still written, and main turns a count above zero into exit code 1.
int gFailures = 0;

// The seed writers build real boards, and the application under them keeps
// its settings and player list when it goes: point the host folders at a
// scratch folder so making seeds never touches the user's own.
class ScratchHostFolders {
public:
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer. If it fails, mRoot stays empty, no variable is changed, and Made() tells the caller.
    ScratchHostFolders() {
        std::string pattern = (fs::temp_directory_path() / "fuzzseeds-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        mRoot = pattern;
        // Each variable gets its own subfolder, named after it. The last argument of setenv makes
        // it replace a value that is already set; without it the user's real folders would stay in
        // force.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
            const fs::path folder = mRoot / name;
            fs::create_directories(folder);
            setenv(name, folder.c_str(), 1);
        }
    }
    // Removal reports into an error code because an exception leaving a destructor would end the
    // program. The empty check covers the case where no scratch folder was made.
    ~ScratchHostFolders() {
        std::error_code ignored;
        if (!mRoot.empty())
            fs::remove_all(mRoot, ignored);
    }
    // A copy would hold the same path, and the first of the two to go would delete the folder
    // under the other.
    ScratchHostFolders(const ScratchHostFolders&) = delete;
    ScratchHostFolders& operator=(const ScratchHostFolders&) = delete;
    bool Made() const { return !mRoot.empty(); }

private:
    fs::path mRoot;
};

// Writes one seed to its target's folder, replacing a file of that name. Empty bytes count as a
// failure: the makers below return an empty vector when a writer fails, so they need no error path
// of their own, but a deliberately empty seed cannot be made this way.
void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "fuzzseeds: no bytes for %s/%s\n", target.c_str(), name.c_str());
        ++gFailures;
        return;
    }
    fs::create_directories(gRoot / target);
    std::ofstream(gRoot / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutText(const std::string& target, const std::string& name, const std::string& text) {
    Put(target, name, Bytes(text.begin(), text.end()));
}

// Puts one selector byte ahead of a whole file. The values main passes go with the format: for
// j2k_loader 1 marks a bare code stream and 0 a JP2 file; for music_module 0 is a module, 1 an Ogg
// stream and 2 a WAV.
Bytes Prefixed(uint8_t first, const Bytes& rest) {
    Bytes bytes = {first};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// What a writer that only writes files puts in one.
Bytes ThroughFile(const std::string& extension, const std::function<bool(const std::string&)>& write) {
    // The process id keeps two runs at the same time apart. Within one run the name depends on the
    // extension alone, so calls with the same extension must not be nested.
    const std::string path = (fs::temp_directory_path() / ("gliv-seed-" + std::to_string(getpid()) + extension)).string();
    Bytes bytes;
    // When the writer reports failure the file is not read, even if part of it exists; the result
    // stays empty and Put counts it.
    if (write(path)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Removed on both paths, since a writer that failed may have left a partial file behind.
    std::remove(path.c_str());
    return bytes;
}

// --- Pictures ------------------------------------------------------------------

uint32_t PatternPixel(int x, int y, bool alpha) {
    // The two products are computed as int before the cast, so x must stay below 30 and y below
    // 111 to keep them in range. The largest pictures made here are 16 wide and 17 high.
    const uint32_t hash = static_cast<uint32_t>(x * 73856093 ^ y * 19349663) * 2654435761u;
    return (alpha ? (hash & 0xFF000000u) | 0x10000000u : 0xFF000000u) | (hash >> 8 & 0xFFFFFF);
}

// Allocates the pixels with new[] and hands them to the image. Call it on a fresh image only,
// because the old mBits pointer is overwritten without being freed. Pixels are stored row by row,
// so (x, y) is at y * width + x.
void FillPattern(Gliv::ImageLib::Image* image, int width, int height, bool alpha) {
    image->mWidth = width;
    image->mHeight = height;
    image->mBits = new uint32_t[static_cast<size_t>(width) * height];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image->mBits[y * width + x] = PatternPixel(x, y, alpha);
    }
}

Bytes Png(int width, int height, bool alpha) {
    Gliv::ImageLib::Image image;
    FillPattern(&image, width, height, alpha);
    return ThroughFile(".png", [&](const std::string& path) { return Gliv::ImageLib::WritePNGImage(path, &image, 72); });
}

// Always uses the pattern with varying alpha, so the writer is given pixels that are not opaque.
Bytes Tga(int width, int height) {
    Gliv::ImageLib::Image image;
    FillPattern(&image, width, height, true);
    return ThroughFile(".tga", [&](const std::string& path) { return Gliv::ImageLib::WriteTGAImage(path, &image); });
}

Bytes Jpeg(int width, int height, int quality) {
    Gliv::ImageLib::Image image;
    // JPEG stores no alpha, so the pattern is the opaque one.
    FillPattern(&image, width, height, false);
    return ThroughFile(".jpg",
                       [&](const std::string& path) { return Gliv::ImageLib::WriteJPEGImage(path, &image, quality); });
}

// Lossless JPEG 2000 of a small picture with the given component count.
Bytes Jpeg2000(int width, int height, int components, bool codeStream) {
    return ThroughFile(codeStream ? ".j2k" : ".jp2", [&](const std::string& path) {
        std::vector<opj_image_cmptparm_t> parameters(static_cast<size_t>(components));
        for (auto& parameter : parameters) {
            // A step of 1 both ways gives every component the full picture size, with no
            // subsampling; the fill loop below relies on this when it writes width * height
            // samples to each.
            parameter.dx = parameter.dy = 1;
            parameter.w = static_cast<OPJ_UINT32>(width);
            parameter.h = static_cast<OPJ_UINT32>(height);
            parameter.prec = 8;
            parameter.sgnd = 0;
        }
        // The library allocates the sample arrays of the components here, from the sizes in the
        // parameters. Fewer than three components are declared as grey.
        opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parameters.data(),
                                              components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
        if (!image)
            return false;
        // Creating the image sizes the components but does not set the picture's own extent, which
        // the encoder takes from x1 and y1.
        image->x1 = static_cast<OPJ_UINT32>(width);
        image->y1 = static_cast<OPJ_UINT32>(height);
        for (int c = 0; c < components; ++c) {
            // The index is turned back into x and y, and component c takes byte c of the pixel,
            // counted from the low end: for c = 1 that is bits 8 to 15. The pattern is opaque, so
            // a fourth component is 255 throughout.
            for (int i = 0; i < width * height; ++i)
                image->comps[c].data[i] = static_cast<OPJ_INT32>(PatternPixel(i % width, i / width, false) >> (8 * c) & 0xFF);
        }
        // Marks the fourth component as opacity; otherwise it would be just another channel to a
        // decoder.
        if (components == 4)
            image->comps[3].alpha = 1;
        opj_cparameters_t settings;
        opj_set_default_encoder_parameters(&settings);
        settings.tcp_numlayers = 1;
        // A rate of 0 for the single layer asks for no compression limit, which together with
        // allocation by rate keeps the encoding lossless.
        settings.tcp_rates[0] = 0;
        settings.cp_disto_alloc = 1;
        // Two resolutions mean a single halving, so a 5 by 3 picture shrinks to 3 by 2. The
        // library's default of six would halve five times, too often for pictures this small.
        settings.numresolution = 2;
        opj_codec_t* codec = opj_create_compress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
        opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
        // The library needs these steps in this order. The chain stops at the first that fails,
        // and the null checks come first so that no call gets a codec or stream that was not
        // created.
        const bool encoded = codec && stream && opj_setup_encoder(codec, &settings, image) &&
                             opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                             opj_end_compress(codec, stream);
        // Destroying the stream closes the file, which has to happen before ThroughFile opens it
        // to read the bytes back. The clean-up also runs when encoding failed.
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
        opj_image_destroy(image);
        return encoded;
    });
}

// GIF's LZW without string matching: a clear code before the table would
// grow a code wider, so every index is a literal of the starting width.
Bytes Lzw(const std::vector<uint8_t>& indices, int rootSize) {
    const int clear = 1 << rootSize;
    const int width = rootSize + 1;
    Bytes data;
    uint32_t accumulator = 0;
    int bits = 0;
    // Adds a code above the bits still waiting and sends out whole bytes from the low end, the
    // order GIF uses. Codes 4, 0, 0 make 9 bits: byte 0x04 goes out and one bit waits for the next
    // code.
    auto put = [&](int code) {
        accumulator |= static_cast<uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            data.push_back(static_cast<uint8_t>(accumulator));
            accumulator >>= 8;
            bits -= 8;
        }
    };
    // The number of literals allowed between clear codes. For a width of 3 this is 8 - 6 = 2. A
    // decoder adds no entry for the first code after a clear and one for each later code, so after
    // two literals only entry 6 exists and the table is still short of the size where codes become
    // 4 bits wide.
    const int room = (1 << width) - (clear + 2);
    // Starting at the limit makes the first index emit a clear code, so the stream opens with one.
    int sinceClear = room;
    for (uint8_t index : indices) {
        if (sinceClear >= room) {
            put(clear);
            sinceClear = 0;
        }
        put(index);
        ++sinceClear;
    }
    put(clear + 1);
    // The last code seldom ends on a byte boundary; the leftover bits go out in a final byte
    // padded with zeros.
    if (bits > 0)
        data.push_back(static_cast<uint8_t>(accumulator));
    Bytes blocks = {static_cast<uint8_t>(rootSize)};
    // A block's length is a single byte, so the data is cut into pieces of at most 255. For
    // example, 300 bytes become blocks of 255 and 45.
    for (size_t start = 0; start < data.size(); start += 255) {
        const size_t length = std::min<size_t>(255, data.size() - start);
        blocks.push_back(static_cast<uint8_t>(length));
        blocks.insert(blocks.end(), data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(start + length));
    }
    // A block of length zero ends the image data. Without it a decoder would take the trailer byte
    // that follows for a block length.
    blocks.push_back(0);
    return blocks;
}

// Assembles a single-frame GIF by hand. Its parts must keep this order: header and screen size,
// colour table, optional extensions, image descriptor, image data, trailer.
Bytes Gif(int width, int height, bool interlaced, bool transparent) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    auto little16 = [&](int value) {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    };
    little16(width);
    little16(height);
    // In 0xF1 the top bit says that a global table follows, and the low three bits hold 1, for 2
    // to the power 1 + 1 = 4 colours. The loop below must write exactly that many, three bytes
    // each.
    out.insert(out.end(), {0xF1, 0, 0});  // a global table of 4 entries
    for (uint32_t color : {0x000000u, 0xFF0000u, 0x00FF00u, 0xFFFFFFu})
        out.insert(out.end(), {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color)});
    // A graphic control extension of four bytes: the flag for transparency, a delay of 0, and
    // index 2, which makes the green entry the transparent one. The final 0 closes the extension.
    if (transparent)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, 2, 0});
    // A comment extension, so that a decoder also meets a block it has to step over before the
    // image.
    out.insert(out.end(), {0x21, 0xFE, 4, 's', 'e', 'e', 'd', 0});
    out.push_back(0x2C);
    little16(0);
    little16(0);
    little16(width);
    little16(height);
    // Only the flag changes. The rows are written in the same order either way, so a decoder
    // spreads those of an interlaced picture over its four passes.
    out.push_back(interlaced ? 0x40 : 0);
    std::vector<uint8_t> indices;
    // The remainder by 4 keeps each index inside the colour table and below the clear code that
    // goes with the root size of 2 passed to Lzw.
    for (int i = 0; i < width * height; ++i)
        indices.push_back(static_cast<uint8_t>((i / 3 + i / width) % 4));
    const Bytes data = Lzw(indices, 2);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x3B);
    return out;
}

// --- Sounds --------------------------------------------------------------------

Bytes Wav(uint16_t channels, uint32_t rate, uint16_t bits, int frames) {
    Bytes samples;
    // The sine runs over the interleaved samples, not the frames, so the two channels of a stereo
    // sound get alternate points of the same curve.
    for (int i = 0; i < frames * channels; ++i) {
        const double value = std::sin(i * 0.3) * 0.6;
        // WAV keeps 8-bit samples unsigned around 128, here between 68 and 188. Samples of 16 bits
        // are signed and go low byte first, here within 12000 either way.
        if (bits == 8)
            samples.push_back(static_cast<uint8_t>(128 + value * 100));
        else {
            const auto sample = static_cast<int16_t>(value * 20000);
            samples.push_back(static_cast<uint8_t>(sample));
            samples.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
        }
    }
    return Gliv::AudioTest::MakeWav(channels, rate, bits, samples);
}

// Assembles a Sun audio file. Encoding 3 is linear 16-bit and takes two bytes a sample; every
// other value is treated as one byte a sample, as fits mu-law, encoding 1.
Bytes Au(uint32_t encoding, uint32_t channels, int frames) {
    Bytes out = {'.', 's', 'n', 'd'};
    const int bytesPerSample = encoding == 3 ? 2 : 1;
    // The five header words after the magic: data offset, data size, encoding, rate and channels.
    // The offset of 24 is the 4 magic bytes plus these 20. For 20 frames of 16-bit stereo the size
    // is 20 * 2 * 2 = 80.
    for (uint32_t value : {24u, uint32_t(frames * channels * bytesPerSample), encoding, 8000u, channels}) {
        // Words go high byte first, the opposite of the WAV and GIF fields above.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }
    // Fills the data byte by byte without regard to the sample width, so a 16-bit sample is simply
    // two neighbouring points of the curve. Only the byte count has to agree with the header.
    for (int i = 0; i < frames * static_cast<int>(channels) * bytesPerSample; ++i)
        out.push_back(static_cast<uint8_t>(std::sin(i * 0.2) * 90 + 128));
    return out;
}

// A short tone through the sound-file library.
Bytes SoundFile(const std::string& extension, int format, int channels, int rate, int frames) {
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.25) * 0.5);
    return ThroughFile(extension, [&](const std::string& path) {
        return Gliv::AudioTest::WriteSoundFile(path, format, channels, rate, samples);
    });
}

// Decodes the WAV from memory into a slot and has the cache writer store that slot. If the reading
// fails the result is empty, which Put counts as a failure.
Bytes SoundCache(const Bytes& wav) {
    Gliv::MemoryDataFile file(wav);
    Gliv::SoundSlot slot;
    if (!Gliv::ReadWavSound(&slot, &file, "seed.wav"))
        return {};
    return ThroughFile(".wav", [&](const std::string& path) {
        return Gliv::WriteSoundCache(slot, path, "no\\such\\source.ogg");
    });
}

// Builds a module whose patterns each hold 16 notes, one on every fourth row. The samples
// alternate, the notes cycle through 12 to 16, and the channels are taken in turn: with 4
// channels, rows 0, 4, 8, 12 and 16 go to channels 0, 1, 2, 3 and 0.
Bytes Module(int channels, int patterns) {
    Gliv::ModuleWriter writer(channels);
    writer.SetTitle("seed");
    const int square = writer.AddSample("square", Gliv::MakeSquareCycle(32), 48, 0, 32);
    const int saw = writer.AddSample("blip", std::vector<int8_t>{0, 40, 80, 40, 0, -40, -80, -40}, 64);
    for (int p = 0; p < patterns; ++p) {
        const int pattern = writer.AddPattern();
        for (int row = 0; row < 64; row += 4) {
            Gliv::ModuleCell cell;
            cell.mSample = (row / 4) % 2 == 0 ? square : saw;
            cell.mNote = 12 + row / 4 % 5;
            // Row 16 carries effect C with 32 and row 32 effect F with 5, which in the MOD format
            // set a volume and a speed. The other notes carry no effect.
            cell.mEffect = row == 16 ? 0xC : row == 32 ? 0xF : 0;
            cell.mParam = row == 16 ? 32 : row == 32 ? 5 : 0;
            writer.SetCell(pattern, row, row / 4 % channels, cell);
        }
        // Each pattern enters the play order as soon as it is filled, so the song plays every
        // pattern once, in the order they were made.
        writer.AddOrder(pattern);
    }
    return writer.Build();
}

// --- Data files ----------------------------------------------------------------

Bytes Pak(const std::vector<std::pair<std::string, Bytes>>& members, uint8_t key) {
    Gliv::PakWriter writer;
    writer.SetScrambleKey(key);
    for (const auto& [name, bytes] : members)
        writer.AddMember(name, bytes, 1600000000);
    return writer.Build();
}

// The content is the same for every version asked for; only the version number handed to the
// writer changes. The result has one image, a main sprite of four frames and a shorter second
// sprite.
Bytes Qam(int version) {
    Gliv::QamFile file;
    file.mVersion = version;
    file.mBounds = Gliv::TRect<int>(0, 0, 64, 48);
    Gliv::QamImageEntry image;
    image.mName = "gem";
    image.mAuthoredWidth = 16;
    image.mAuthoredHeight = 16;
    file.mImages.push_back(image);
    // A reference into the file, so the frames added below land in it directly.
    Gliv::QamSprite& main = file.mMainSprite;
    main.mName = "main";
    for (int f = 0; f < 4; ++f) {
        Gliv::QamFrame frame;
        // The first frame adds object 1. The moves in all four frames refer to that number, so the
        // add has to come no later than the first of them.
        if (f == 0) {
            Gliv::QamAdd add;
            add.mObject = 1;
            add.mHasName = true;
            add.mName = "piece";
            frame.mAdds.push_back(add);
            frame.mHasLabel = true;
            frame.mLabel = "start";
        }
        // Each frame moves the object by position, reaching (12, 6) in frame 3. The angle is
        // flagged only in frame 1 and the colour only in frame 2, so each optional part occurs
        // once without the other.
        Gliv::QamMove move;
        move.mObject = 1;
        move.mX = 4.0f * f;
        move.mY = 2.0f * f;
        move.mHasColor = f == 2;
        move.mColor = Gliv::Color(200, 100, 50, 255);
        move.mHasAngle = f == 1;
        move.mAngle = 0.5f;
        frame.mMoves.push_back(move);
        if (f == 3) {
            frame.mStop = true;
            frame.mCommands.push_back({"PlaySample", "-s click"});
        }
        main.mFrames.push_back(frame);
    }
    // Copied once the loop is done and cut to two frames: the add, the label and the angle remain,
    // while the colour, the stop and the command belong to the main sprite alone.
    Gliv::QamSprite sprite = main;
    sprite.mName = "copy";
    sprite.mFrames.resize(2);
    file.mSprites.push_back(sprite);
    return Gliv::WriteQam(file);
}

// One object with two quads: the first has a texture, the second an empty texture name and a
// property. A failed write gives empty bytes, which Put counts.
Bytes P3D(int version) {
    Gliv::P3DFile file;
    file.mVersion = version;
    Gliv::P3DObject object;
    object.mName = "board";
    object.mPieces.push_back(Gliv::MakeTexturedQuad("front", "gem.png", 0.0f, 0.0f, 1.0f, 2.0f));
    Gliv::P3DPiece back = Gliv::MakeTexturedQuad("back", "", 1.0f, 1.0f, 3.0f, 0.5f);
    back.mProperties.push_back({"shine", "1"});
    object.mPieces.push_back(back);
    file.mObjects.push_back(object);
    Bytes bytes;
    return Gliv::WriteP3D(file, bytes) ? bytes : Bytes();
}

// Builds a small effect with a second emitter type, writes its definition, then runs it and saves
// its state. All changes to the scene come before Finish, and Finish comes before anything is
// written or updated.
void ParticleSeeds() {
    Gliv::Testing::TestParticleApp app;
    Gliv::PIEffect effect;
    Gliv::Testing::SimpleScene scene(effect);
    scene.mType->mValues[Gliv::ParticleValue_Velocity] = Gliv::Testing::Keys({{0.0f, 5.0f}, {1.0f, 2.0f}});
    Gliv::PIEmitter& sub = scene.mBuilder.AddEmitterType();
    scene.mBuilder.AddParticleType(sub).mName = "spark";
    scene.mInstanceDef->mSubEmitterTypes = {1};
    effect.mNotesText = "Rand: 5\nAuthor: seeds";
    scene.Finish();
    // Written before the first update, so this seed holds the effect as it was built. The states
    // below are taken after five updates and hold a running one.
    const std::vector<unsigned char> tagged = Gliv::WriteTaggedEffect(effect);
    Put("particle_tagged", "scene.pie", Bytes(tagged.begin(), tagged.end()));
    for (int i = 0; i < 5; ++i)
        effect.Update();
    // The same running effect is saved both ways, so the two state seeds describe one moment and
    // differ only in the form asked for.
    for (bool headerLess : {false, true}) {
        Gliv::Buffer state;
        if (effect.SaveState(state, headerLess))
            Put("particle_state", headerLess ? "bare.state" : "headed.state",
                Bytes(state.GetDataPtr(), state.GetDataPtr() + state.GetDataLen()));
    }
}

// Covers three kinds of pass: one with both a vertex and a pixel part, one with neither, and one
// with only a pixel part. main uses it both as a source text and as input to the compiler, so it
// must stay valid for the compiler or the compiled seed fails.
const char kEffectSource[] =
    "# two techniques\n"
    "technique Default\n"
    "pass\n"
    "vertex\n"
    "void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }\n"
    "end\n"
    "pixel\n"
    "uniform sampler2D tex;\n"
    "void main() { gl_FragColor = texture2D(tex, gl_TexCoord[0].xy); }\n"
    "end\n"
    "pass\n"
    "technique Plain\n"
    "pass\n"
    "pixel\n"
    "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"
    "end\n";

// Lays out a package with one texture pool and two groups. The first group has files and a
// texture, the second has files only. The picture name occurs both as a file of the first group, a
// 2 by 2 PNG, and as its texture, 4 by 4 raw pixels.
Bytes ResStreams() {
    using namespace Gliv::Testing;
    PackageLayout layout;
    PackagePool pool;
    pool.mName = "atlas";
    pool.mTextureSizes = {{4, 4}};
    layout.mPools.push_back(pool);
    PackageGroup group;
    group.mName = "Menu";
    group.mFiles = {{"a", Bytes{'a', 'b', 'c'}}, {"images\\b.png", Png(2, 2, true)}};
    PackageTexture texture;
    texture.mName = "images\\b.png";
    texture.mWidth = 4;
    texture.mHeight = 4;
    // Four bytes for each of the 4 by 4 pixels, 64 in all. The size has to follow mWidth and
    // mHeight if those are changed.
    texture.mPixels.assign(4 * 4 * 4, 0x7F);
    group.mTextures.push_back(texture);
    layout.mGroups.push_back(group);
    PackageGroup plain;
    plain.mName = "Words";
    plain.mFiles = {{"A.TXT", Bytes{'t', 'e', 'x', 't'}}};
    layout.mGroups.push_back(plain);
    return WritePackage(layout);
}

// The bytes of a literal that holds NULs, without its terminating one.
// Saved games of a board run headless: a fresh deal, a game in play caught
// with a swap under way, and one whose replay record holds its start.
void BoardSaveSeeds() {
    Gliv::OrvoApp app;
    app.mProfile = new Gliv::Profile();
    app.mProfile->mFlags |= 1u << Gliv::FLAG_HINTS_OFF;
    // A save that fails comes back empty, so Put reports and counts it like any other missing
    // seed.
    auto save = [](Gliv::Board& board) {
        Gliv::Buffer buffer;
        if (!board.SaveGameState(buffer))
            return Bytes();
        return Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    };
    Gliv::Board board;
    // Seeded before the deal, so that the board's own generator starts from the same point in
    // every run.
    board.mRand.Seed(3);
    board.Reset();
    board.NewGame();
    Put("board_save", "dealt.sav", save(board));
    // The fresh deal is kept for the replay seed at the end, after the board has been played on.
    Gliv::Buffer start;
    board.SaveGameState(start);
    bool caught = false;
    for (int tick = 0; tick < 2000 && !caught; ++tick) {
        int move[4];
        // Every 20 ticks a move is looked for. FindMove fills in the row and column of the piece
        // to take and then those of the cell to swap it into. The earlier conditions guard the
        // array: it is read only when FindMove has succeeded.
        if (tick % 20 == 0 && board.FindSets() && board.FindMove(move, 0, true, true, nullptr, false))
            board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        board.DoUpdate();
        // Points above zero show that an earlier move has scored, and a filled swap list shows
        // that another swap is under way. Both are needed for a save from the middle of play.
        if (board.mPoints > 0 && !board.mSwapDataVector.empty()) {
            Put("board_save", "swapping.sav", save(board));
            caught = true;
        }
    }
    // Without a catch within 2000 ticks Put was never called, so the failure has to be counted
    // here.
    if (!caught)
        ++gFailures;
    // Gives the board a replay record by hand: the saved start, one move of the piece at row 4,
    // column 4 to its right-hand neighbour, and one state entry. The record is then stored along
    // with the board as it stands.
    board.mRecordedReplay.mSaveBuffer = start;
    Gliv::QueuedMove move;
    move.mUpdateCount = 1;
    move.mPieceId = board.GetPieceAt(4, 4)->mId;
    move.mRow = 4;
    move.mCol = 5;
    board.mRecordedReplay.mQueuedMoves.push_back(move);
    board.mRecordedReplay.mStateInfoVector.push_back(Gliv::StateInfo{{1, 2, 3, 4, 5}});
    Put("board_save", "replay.sav", save(board));
}

// The mine board's mode state as a mine saves it: the goal's block, the
// quest cells, the deal block and the motion block. A fresh mine of a few
// parameters; and the shipped mine, read from the game's data next to the
// tests' (testData is tests/data of the source tree), with the tiles of its
// first fill halfway up into their cells, and with its upper rows dug out,
// caught partway down the scroll that follows.
void MineModeStateSeeds(const fs::path& testData) {
    Gliv::OrvoApp app;
    app.mProfile = new Gliv::Profile();
    app.mProfile->mFlags |= 1u << Gliv::FLAG_HINTS_OFF;
    app.mProfile->SetTutorialFlag(Gliv::QuestBoard::kSecretDiamondMine, true);
    // The player has read the mine's help.
    app.mProfile->mSecretHelpShown = ~0u;
    // Saves the mode's state alone, not the whole game, into the folder of its own target. The
    // failure is counted here because Put is then not reached.
    auto put = [](Gliv::DigBoard& board, const char* name) {
        Gliv::Buffer buffer;
        if (!board.SaveModeState(buffer)) {
            ++gFailures;
            return;
        }
        Put("dig_goal_state", name, Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()));
    };
    {
        // The block ends this board's life before the shipped mine below is set up.
        Gliv::DigBoard board;
        board.mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretDiamondMine;
        board.mSecretMode = true;
        board.mParams = {{"Goal", L"DIG"}, {"Time", L"100"}, {"Artifact1", L"cup,0,5,Cup"}};
        board.Reset();
        board.NewGame();
        put(board, "mine_mode.bin");
    }

    Gliv::BoardSim::Options options;
    std::string error;
    // Goes two folders up from tests/data: /src/tests/data becomes /src, and the quest file is
    // looked for in /src/data/properties. The path is made absolute first so that a short relative
    // one has parents to climb to.
    const fs::path source = (fs::absolute(testData) / ".." / "..").lexically_normal();
    const fs::path quests = source / "data" / "properties" / "secret.cfg";
    // The simulator's argument parser is used to read the mine's parameters out of the quest file.
    // Only options.mParams is used from the result. If it fails, the two moving mines and the bare
    // one are skipped, and this counts as one failure.
    if (!Gliv::BoardSim::ParseArguments({"diamondmine", "--quest", quests.string(), "--index",
                                         std::to_string(Gliv::QuestBoard::kSecretDiamondMine), "--secret", "yes"},
                                        &options, &error)) {
        std::fprintf(stderr, "fuzzseeds: %s\n", error.c_str());
        ++gFailures;
        return;
    }
    // The looks draw from the application's generator: seeded, the seeds
    // come out the same each time they are made.
    Gliv::SeedRandom(4242);
    Gliv::DigBoard board;
    board.mQuestId = Gliv::QuestBoard::kSecretQuestIdBase + Gliv::QuestBoard::kSecretDiamondMine;
    board.mRand.Seed(5);
    board.mSeededDeal = true;
    Gliv::Testing::StartMine(board, true, options.mParams);
    Gliv::DigGoal* goal = board.GetDigGoal();
    // Updates into the motion at which it is saved: a rise runs 120, a
    // scroll 150.
    constexpr int kRiseUpdates = 60;
    constexpr int kScrollUpdates = 40;
    constexpr int kUpdateBound = 2000;
    // One counter runs through all the loops below, so the bound of 2000 updates covers the rise,
    // the wait, and the scroll together, not each of them.
    int tick = 0;
    for (; tick < kUpdateBound && !goal->mTileRiseCurve.IsRunning(); ++tick)
        board.Update();
    // Sixty updates into a rise of 120 leave the tiles halfway up.
    for (int i = 0; i < kRiseUpdates && tick < kUpdateBound; ++i, ++tick)
        board.Update();
    // The loops also end when the bound is reached, so the state is checked before saving; a mine
    // that is not rising would be stored under the wrong name.
    if (!goal->mTileRiseCurve.IsRunning()) {
        ++gFailures;
        return;
    }
    put(board, "mine_mode_rising.bin");
    // Waits until the board accepts play again, so that the rows are dug out of a settled board
    // and not one still rising.
    for (; tick < kUpdateBound && !board.CanPlay(); ++tick)
        board.Update();
    Gliv::Testing::DigOutTopRows(board);
    for (; tick < kUpdateBound && !goal->IsScrolling(); ++tick)
        board.Update();
    // Forty updates of the scroll's 150 put it a little over a quarter of the way.
    for (int i = 0; i < kScrollUpdates && tick < kUpdateBound; ++i, ++tick)
        board.Update();
    if (!goal->IsScrolling()) {
        ++gFailures;
        return;
    }
    put(board, "mine_mode_scrolling.bin");
    // The mode-state target loads into a fresh mine, whose gems hold every
    // id below its next: the row above the board finds no id free there, and
    // the save is turned down. Saved without that row, the scroll loads.
    std::vector<Gliv::Piece*> leftTop;
    // Swapping with an empty list takes the pieces out of the goal without copying or deleting
    // them. The second swap after the save must put them back, so that the goal again holds its
    // own list when the board goes.
    leftTop.swap(goal->mScrolledOffPieces);
    put(board, "mine_mode_scrolling_bare.bin");
    leftTop.swap(goal->mScrolledOffPieces);
}

// Saved Lightning games: a fresh round, and one later in play with seconds
// stored in the tube and a round or more behind it.
void SpeedBoardSaveSeeds() {
    Gliv::OrvoApp app;
    app.mProfile = new Gliv::Profile();
    app.mProfile->mFlags |= 1u << Gliv::FLAG_HINTS_OFF;
    auto save = [](Gliv::Board& board) {
        Gliv::Buffer buffer;
        if (!board.SaveGameState(buffer))
            return Bytes();
        return Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    };
    Gliv::SpeedBoard board;
    board.mRand.Seed(5);
    board.Reset();
    board.NewGame();
    Put("speed_board_save", "fresh.sav", save(board));
    // Runs a fixed number of ticks and does not wait for a certain state. A move is looked for
    // every 25 ticks, at most 60 times, and the board is saved wherever that leaves it.
    for (int tick = 0; tick < 1500; ++tick) {
        int move[4];
        if (tick % 25 == 0 && board.FindMove(move, 0, true, true, nullptr, false))
            board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        board.DoUpdate();
    }
    // Set by hand just before saving, so the stored seconds are in the seed whatever the moves
    // happened to earn.
    board.mBonusSeconds = 17;
    Put("speed_board_save", "played.sav", save(board));
}

// Saved High Water games: the first drop still sliding in, a game played a
// while with a move's drop sliding, and the filler's block alone as a board
// dealt its first twenty gems saves it.
void FillerBoardSaveSeeds() {
    Gliv::OrvoApp app;
    app.mProfile = new Gliv::Profile();
    app.mProfile->mFlags |= 1u << Gliv::FLAG_HINTS_OFF;
    // The quest's help was seen: play starts once the first drop is in.
    app.mProfile->SetTutorialFlag(3, true);
    auto save = [](Gliv::Board& board) {
        Gliv::Buffer buffer;
        if (!board.SaveGameState(buffer))
            return Bytes();
        return Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    };
    const std::map<std::string, std::wstring> params = {
        {"Goal", L"CLEAR GEMS"}, {"Gems", L"500"}, {"NumStartGems", L"20"}, {"DropPerMove", L"3"}};
    Gliv::FillerBoard board;
    board.mQuestId = 3;
    board.mParams = params;
    board.mTutorialFlags = 1 << Gliv::FLAG_HINTS_OFF;
    board.mRand.Seed(7);
    board.Reset();
    board.NewGame();
    for (int tick = 0; tick < 8; ++tick)
        board.DoUpdate();
    Put("filler_board_save", "sliding.sav", save(board));
    bool caught = false;
    for (int tick = 0; tick < 3000 && !caught; ++tick) {
        int move[4];
        // CanPlay is asked first, so no swap is queued while the board is not open to play, such
        // as during the opening drop.
        if (tick % 40 == 0 && board.CanPlay() && board.FindMove(move, 0, true, true, nullptr, false))
            board.QueueSwap(board.GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        board.DoUpdate();
        // Past tick 600 the game has had time for several moves, and a filled list of created
        // pieces shows that a drop is on its way. The save is taken on the first tick where both
        // hold.
        if (tick > 600 && !board.mCreatedPieces.empty()) {
            Put("filler_board_save", "played.sav", save(board));
            caught = true;
        }
    }
    if (!caught)
        ++gFailures;

    // This board never starts a game: its twenty pending gems and its drop count are set directly,
    // and FillInBlanks deals them. Only its mode state is saved, so the seed has no board around
    // it.
    Gliv::FillerBoard dealt;
    dealt.mQuestId = 3;
    dealt.mParams = params;
    dealt.mDropPerMove = 3;
    dealt.Reset();
    dealt.mPendingGems = 20;
    dealt.FillInBlanks(false);
    Gliv::Buffer block;
    if (!dealt.SaveModeState(block)) {
        ++gFailures;
        return;
    }
    Put("filler_board_save", "dealt_block.bin", Bytes(block.GetDataPtr(), block.GetDataPtr() + block.GetDataLen()));
}

// Taking the literal as an array keeps its length, where a plain pointer would end the string at
// the first NUL. The PPF header below has 11 bytes, so N is 12 and all 11 are kept; through a
// pointer only the first 4 would be.
template <size_t N>
std::string Raw(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// Texts of the formats read from data files and the outside, written by hand;
// and the fixtures of the tests, which are ours as well.
void TextSeeds(const fs::path& testData) {
    // A fixture that is missing or cannot be opened reads as empty, and Put counts it. Only the
    // file name is kept, without its folder, so two fixtures of the same name for one target would
    // overwrite each other.
    auto copy = [&](const std::string& target, const std::string& fixture) {
        std::ifstream in(testData / fixture, std::ios::binary);
        // The braces matter: with round brackets this line would declare a function instead of
        // reading the file.
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Put(target, fs::path(fixture).filename().string(), bytes);
    };
    for (const char* fixture : {"readers/doc_lf.xml", "readers/doc_utf16le.xml", "readers/doc_latin1.xml",
                                "readers/bad_mismatch.xml"})
        copy("xml_reader", fixture);
    for (const char* fixture : {"readers/props_crlf.xml", "readers/props_utf16le.xml", "readers/props_bad_boolean.xml"})
        copy("properties_reader", fixture);
    copy("partner_properties", "app/partner/properties/partner.xml");
    copy("partner_properties", "readers/props_crlf.xml");
    for (const char* fixture : {"readers/text_utf8_bom.txt", "readers/text_utf16be.txt", "readers/text_utf8_plain.txt"})
        copy("encoding_reader", fixture);
    for (const char* fixture : {"descparser/commands.txt", "descparser/latin1.txt", "descparser/crlf_utf16le.txt"})
        copy("desc_parser", fixture);
    copy("font_descriptor", "fonts/layered.txt");
    copy("font_descriptor", "fonts/layered-hith.txt");
    copy("font_widths", "fonts/width-file-lo-o.txt");

    PutText("music_xml", "songs.xml",
            "<?xml version=\"1.0\"?>\n<Music>\n  <Default>\n    <Event Name=\"FadeOut\" Volume=\"0\"/>\n"
            "  </Default>\n  <Song Name=\"Menu\" File=\"music/a.mod\" Offset=\"2\" Volume=\"0.75\" Tempo=\"140\">\n"
            "    <Event Name=\"Play\" Volume=\"1\" Tempo=\"b+0,1,0.1,1,~###\"/>\n"
            "    <Event Name=\"Calm\" Tracks=\"1,3-4\" Volume=\"0\" RowSync=\"1,17,33,49\" Offset=\"1\"/>\n"
            "  </Song>\n  <Song Name=\"Gone\" File=\"!missing.mod\"/>\n</Music>\n");
    PutText("resource_manifest", "groups.xml",
            "<ResourceManifest>\n<Resources id=\"Init\">\n  <SetDefaults path=\"images\" idprefix=\"IMAGE_\"/>\n"
            "  <Image id=\"strip\" path=\"strip.tga\" cols=\"4\" anim=\"loop\" framedelay=\"3\"/>\n"
            "  <Image id=\"pic\" path=\"pic.tga\" alphaimage=\"pic_mask.tga\" nopal=\"\"/>\n"
            "  <Sound id=\"click\" path=\"sounds/click\" volume=\"0.5\" pan=\"-10\"/>\n"
            "  <Font id=\"main\" path=\"fonts/main.txt\" tags=\"bold\"/>\n</Resources>\n"
            "<Resources id=\"Game\">\n  <Image id=\"board\" path=\"board.png\" rows=\"2\"/>\n</Resources>\n"
            "</ResourceManifest>\n");
    PutText("anim_script", "remap.txt",
            "SetQamFile \"target.qam\"\nRemap \"*_old.png\" \"*_new.png\"\nColorize \"gem*\" (255, 0, 0, 128)\n"
            "HueShift GemBlue.png 85\nSetParam playsample b\n");
    PutText("text_layout", "tags.txt", "^FF0000^Red words^oldclr^ and plain ones that wrap\nover ^00ff00^two lines^^.");
    PutText("strformat", "formats.txt", "%d %5.2f %-8s %x %c %%|%ls %lld %p %.3e %+i % d %#o");
    PutText("path_utils", "paths.txt", "images\\gem&amp;stone.png|../up/../../x|a//b/./c|&lt;tag&gt;&#65;&#x42;");
    PutText("url_opener", "urls.txt", "https://example.com/path?q=1#frag");
    PutText("url_opener", "bad.txt", "file:///etc/passwd");
    // Holds characters of one, two, three and four bytes, then C0 80, an overlong form of NUL that
    // strict UTF-8 does not allow, and some numbers as plain text.
    PutText("utf8_decode", "mixed.txt", "plain \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xC0\x80 12.5e3 -42 0x1F");
    PutText("split_convert", "list.txt", "1, 2.5, three,,-4 ,5e2, \"six\"");
    PutText("curve_string", "curve.txt", "CURVE1,2,0.0,1.0,0.0,0.5,1.0,0.25,0.75");
    PutText("buffer_webtext", "web.txt", "Qm8xZ2F3c2U0IyUmKissLS4v0123456789");
    // Built through Raw because of the NUL between the two words; passed as a plain literal the
    // text would end there.
    PutText("buffer_read", "ops.bin", Raw("\x10\x01\x02\x03\x04\x05\x06\x07\x08hello\0world\xff\xfe"));
    PutText("random_state", "state.bin", std::string(64, '\x5a') + "0123456789abcdef");
    PutText("edit_widget", "keys.bin", "Hello\b\b\t\x01\x7fworld\n\x03\x16\x18 typed text");
    PutText("image_celinfo", "cels.bin", Raw("\x04\x00\x03\x00\x40\x00\x20\x00\x01\x02"));
    PutText("software_draw", "shapes.bin", Raw("\x01\x10\x20\x30\x40\xff\x80\x00\x7f\x05\x06\x07\x08\x09"));
    PutText("triangle_entry", "triangle.bin", Raw("\x00\x00\x20\x41\x00\x00\xa0\x41\x00\x00\x70\x42\x01\x02\x03"));
    PutText("triangulate", "square.bin", Raw("\x00\x00\x00\x05\x05\x05\x05\x00\x02\x03"));
    PutText("font_cache", "bytes.bin", Raw("\x01\x00\x00\x00\x0c\x00\x00\x00layer.png\x00"));
    PutText("particle_ppf", "header.ppf", Raw("PPF\x01\x00\x00\x00\x02\x00\x00\x00"));
    PutText("zanto_parse", "program.txt", "x + 2 * (y + \"s\");\n{ if (a) b; else c * 3; }\n// done\nz;\n");
    PutText("zanto_parse", "token.txt", "~[a-z]+[0-9]*|\"[^\"]*\"\nabc12 \"quoted\" if (q) { r; }\n");
    // The filler key is the last byte; the rest sizes the destination, fills
    // it and the texture, and places the corners.
    for (const unsigned char key : {0x00, 0x05, 0x0a, 0x23, 0x41, 0x4c, 0x87, 0xc6}) {
        std::string bytes;
        // Stepping by 37, an odd number, passes through all 256 byte values before repeating, and
        // the key shifts the start. For key 0x05 the bytes begin 5, 42, 79.
        for (int i = 0; i < 600; ++i)
            bytes += static_cast<char>((i * 37 + key) & 0xff);
        bytes += static_cast<char>(key);
        char name[32];
        std::snprintf(name, sizeof(name), "key%02x.bin", key);
        PutText("triangle_fillers", name, bytes);
    }
}

} // namespace

// Exits with 2 for wrong arguments, 1 if the scratch folder or any counted seed could not be made,
// and 0 otherwise. Seeds that did succeed stay in the corpus folder even when the result is 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzzseeds <corpus folder> <tests/data folder>\n");
        return 2;
    }
    gRoot = fs::absolute(argv[1]);
    // Has to exist before the first application is built and outlive the last one, since settings
    // are stored when an application goes. As a local of main it is destroyed after all the seed
    // functions have returned.
    const ScratchHostFolders hostFolders;
    // Stops here because carrying on would let the applications write to the user's own folders.
    if (!hostFolders.Made()) {
        std::fprintf(stderr, "fuzzseeds: no scratch folder for the application's settings\n");
        return 1;
    }
    TextSeeds(argv[2]);
    Put("res_streams", "two-groups.rsp", ResStreams());

    Put("png_loader", "pattern.png", Png(8, 6, true));
    Put("png_loader", "opaque.png", Png(3, 17, false));
    Put("tga_reader", "pattern.tga", Tga(6, 4));
    Put("tga_reader", "line.tga", Tga(1, 9));
    Put("jpeg_loader", "fine.jpg", Jpeg(16, 16, 90));
    Put("jpeg_loader", "odd.jpg", Jpeg(9, 5, 40));
    Put("j2k_loader", "stream.j2k", Prefixed(1, Jpeg2000(8, 8, 3, true)));
    Put("j2k_loader", "file.jp2", Prefixed(0, Jpeg2000(5, 3, 4, false)));
    Put("j2k_loader", "grey.j2k", Prefixed(1, Jpeg2000(4, 4, 1, true)));
    Put("gif_decoder", "plain.gif", Gif(8, 5, false, false));
    Put("gif_decoder", "interlaced.gif", Gif(5, 9, true, true));

    const Bytes mono8 = Wav(1, 8000, 8, 40);
    const Bytes stereo16 = Wav(2, 22050, 16, 30);
    Put("wav_reader", "mono8.wav", mono8);
    Put("wav_reader", "stereo16.wav", stereo16);
    Put("sound_cache", "cache.wav", SoundCache(stereo16));
    // An ordinary WAV beside the cache file, so the target also has one that the cache writer did
    // not make.
    Put("sound_cache", "plain.wav", mono8);
    Put("au_reader", "mulaw.au", Au(1, 1, 40));
    Put("au_reader", "linear16.au", Au(3, 2, 20));
    // Kept in a variable because the same bytes serve twice, here and behind a selector byte for
    // the music target.
    const Bytes ogg = SoundFile(".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 400);
    Put("ogg_reader", "tone.ogg", ogg);
    Put("ogg_reader", "stereo.ogg", SoundFile(".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 11025, 300));
    Put("caf_reader", "tone.caf", SoundFile(".caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 8000, 200));
    Put("caf_reader", "float.caf", SoundFile(".caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 2, 8000, 100));
    // A WAV given to the CAF target on purpose, as input of another container format.
    Put("caf_reader", "tone.wav", mono8);
    Put("music_module", "four.mod", Prefixed(0, Module(4, 2)));
    Put("music_module", "eight.mod", Prefixed(0, Module(8, 1)));
    Put("music_module", "stream.ogg", Prefixed(1, ogg));
    Put("music_module", "stream.wav", Prefixed(2, stereo16));

    // The last member has no bytes. That is allowed here, because Put checks only the finished
    // archive, which still has the other members.
    const std::vector<std::pair<std::string, Bytes>> members = {
        {"images\\gem.png", Png(2, 2, true)}, {"properties\\note.txt", Bytes{'h', 'i', '\n'}}, {"empty.bin", {}}};
    Put("pak_directory", "plain.pak", Prefixed(0, Pak(members, 0)));
    Put("pak_directory", "scrambled.pak", Prefixed(3, Pak(members, 0x5A)));
    Put("qam_reader", "v5.qam", Qam(5));
    Put("qam_reader", "v2.qam", Qam(2));
    Put("anim_state", "qam.bin", Qam(4));
    Put("p3d_reader", "v2.p3d", P3D(2));
    Put("p3d_reader", "v1.p3d", P3D(1));
    ParticleSeeds();

    PutText("effect_source", "two.fx", kEffectSource);
    // A pass with nothing in it and no end line, the shortest of the effect texts.
    PutText("effect_source", "bare.fx", "technique Only\npass\n");
    Gliv::EffectCompiler compiler;
    std::vector<unsigned char> blob;
    // On failure Put is not called, so the count is raised here.
    if (compiler.Compile(kEffectSource, blob))
        Put("render_effect", "two.quilfx", Bytes(blob.begin(), blob.end()));
    else
        ++gFailures;

    // Nothing is read from this path: the settings come from the text below. They are then
    // formatted back, so the seed has the store's own layout and not the hand-written one.
    Gliv::Host::PrefsStore prefs("/nonexistent/seed.prefs");
    prefs.ParseText("int \"MusicVolume\" = 85\nbool \"WaitForVSync\" = true\n"
                    "string \"LastUser\" = \"Pla\\u00FFer\"\ndata \"GameData\" = 00ff10\n");
    PutText("prefs_store", "typed.prefs", prefs.FormatText());
    BoardSaveSeeds();
    SpeedBoardSaveSeeds();
    FillerBoardSaveSeeds();
    // Takes the tests' folder because the shipped mine's quest file is found relative to it.
    MineModeStateSeeds(argv[2]);

    if (gFailures > 0) {
        std::fprintf(stderr, "fuzzseeds: %d seed(s) could not be made\n", gFailures);
        return 1;
    }
    return 0;
}
