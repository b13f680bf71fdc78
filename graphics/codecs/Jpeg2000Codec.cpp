/*
 * Decodes a JPEG 2000 file held in memory into a 32-bit picture with OpenJPEG. GetJPEG2000Image
 * gets the file's bytes and picks the format from the name; Decode feeds them to the library
 * through three callbacks that share one MemoryStream. The components are checked twice, after the
 * header for shape and size and after decoding for data, and ToImage relies on both checks when it
 * walks the planes with one index. Failures come out as a null picture, with the library's
 * messages discarded.
 */
#include "graphics/codecs/CodecSupport.h"
#include "graphics/codecs/ImageLib.h"

#include "pak/PakFile.h"
#include "pak/PakInterface.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace Gliv::ImageLib {

namespace {

struct MemoryStream {
    const unsigned char* mData;
    OPJ_SIZE_T mSize;
    OPJ_SIZE_T mPosition;
};

OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    // The callbacks keep mPosition between 0 and mSize, so this unsigned subtraction cannot wrap.
    const OPJ_SIZE_T left = stream->mSize - stream->mPosition;
    // OpenJPEG takes -1, not 0, as the end of the stream.
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const OPJ_SIZE_T n = std::min(count, left);
    std::memcpy(buffer, stream->mData + stream->mPosition, n);
    stream->mPosition += n;
    return n;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    const auto position = static_cast<OPJ_OFF_T>(stream->mPosition);
    // Stops at either end of the data and reports the distance really moved: with 100 bytes, a
    // skip of 20 from position 90 ends at 100 and returns 10.
    const OPJ_OFF_T target = std::clamp<OPJ_OFF_T>(position + count, 0, static_cast<OPJ_OFF_T>(stream->mSize));
    stream->mPosition = static_cast<OPJ_SIZE_T>(target);
    return target - position;
}

OPJ_BOOL SeekStream(OPJ_OFF_T position, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    // The position just past the last byte is allowed, and the next read there reports the end. A
    // refused seek leaves the position as it was.
    if (position < 0 || static_cast<OPJ_SIZE_T>(position) > stream->mSize)
        return OPJ_FALSE;
    stream->mPosition = static_cast<OPJ_SIZE_T>(position);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

// Owns the three library objects, so that each early return in Decode frees just those made so
// far; the ones not yet made are still null.
struct Decoder {
    Decoder() = default;
    ~Decoder() {
        if (mImage)
            opj_image_destroy(mImage);
        if (mStream)
            opj_stream_destroy(mStream);
        if (mCodec)
            opj_destroy_codec(mCodec);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    opj_codec_t* mCodec = nullptr;
    opj_stream_t* mStream = nullptr;
    opj_image_t* mImage = nullptr;
};

bool IsCodeStreamName(const std::string& fileName) {
    return fileName.size() >= 4 && strcasecmp(fileName.c_str() + fileName.size() - 4, ".j2k") == 0;
}

// Components the picture can be made of: one to four, all sampled alike.
bool HasUsableComponents(const opj_image_t& image) {
    if (image.numcomps < 1 || image.numcomps > 4)
        return false;
    const opj_image_comp_t& first = image.comps[0];
    // SampleScale shifts by prec - 1 and divides by the largest sample value, so a precision of 0
    // would give a negative shift and a division by zero.
    if (first.prec < 1 || first.prec > 31)
        return false;
    // Runs on the header's sizes, before opj_decode does its work on them. Widening one factor
    // first keeps the product from wrapping at 32 bits.
    if (int64_t{first.w} * first.h > kMaxPixels)
        return false;
    for (OPJ_UINT32 i = 1; i < image.numcomps; ++i) {
        const opj_image_comp_t& comp = image.comps[i];
        // The precision must agree because ToImage scales the samples of each component by the
        // first one's precision.
        if (comp.dx != first.dx || comp.dy != first.dy || comp.prec != first.prec)
            return false;
    }
    return true;
}

// Needs the image after opj_decode. ToImage takes its pixel count from the first component, so a
// missing or smaller plane would be read out of bounds.
bool HasDecodedData(const opj_image_t& image) {
    const opj_image_comp_t& first = image.comps[0];
    for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& comp = image.comps[i];
        if (!comp.data || comp.w != first.w || comp.h != first.h)
            return false;
    }
    return true;
}

// Scales a sample of the component's precision to 0..255, rounded to the
// nearest step as the PNG reader does. Signed samples are lifted by half
// their range first.
class SampleScale {
public:
    explicit SampleScale(const opj_image_comp_t& comp)
        : mOffset(comp.sgnd ? int64_t{1} << (comp.prec - 1) : 0),
          mMax((int64_t{1} << comp.prec) - 1),
          mEight(comp.prec == 8) {}

    uint32_t operator()(OPJ_INT32 sample) const {
        const int64_t value = std::clamp<int64_t>(sample + mOffset, 0, mMax);
        // Adding half the divisor rounds to nearest: at 5 bits mMax is 31, and 3 becomes (765 +
        // 15) / 31 = 25, where plain division would give 24. Eight-bit samples already have the
        // right range and skip the arithmetic.
        return static_cast<uint32_t>(mEight ? value : (value * 255 + mMax / 2) / mMax);
    }

private:
    int64_t mOffset;
    int64_t mMax;
    bool mEight;
};

std::unique_ptr<Image> ToImage(const opj_image_t& decoded) {
    const opj_image_comp_t* comps = decoded.comps;
    const int width = static_cast<int>(comps[0].w);
    const int height = static_cast<int>(comps[0].h);
    std::unique_ptr<Image> image = AllocateImage(width, height, false);
    if (!image)
        return nullptr;
    // One or two components are grey (with alpha as the second).
    const OPJ_UINT32 count = decoded.numcomps;
    const OPJ_INT32* red = comps[0].data;
    const OPJ_INT32* green = count >= 3 ? comps[1].data : red;
    const OPJ_INT32* blue = count >= 3 ? comps[2].data : red;
    // Alpha is the last component when the count is even: the second of two, the fourth of four.
    // With one or three there is none, and the pixels become opaque.
    const OPJ_INT32* alpha = count == 2 ? comps[1].data : count == 4 ? comps[3].data : nullptr;
    const SampleScale scale(comps[0]);
    const int64_t pixels = int64_t{width} * height;
    for (int64_t i = 0; i < pixels; ++i) {
        const uint32_t a = alpha ? scale(alpha[i]) : 0xFF;
        image->mBits[i] = a << 24 | scale(red[i]) << 16 | scale(green[i]) << 8 | scale(blue[i]);
    }
    return image;
}

std::unique_ptr<Image> Decode(const unsigned char* data, int size, bool codeStream) {
    Decoder decoder;
    decoder.mCodec = opj_create_decompress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    if (!decoder.mCodec)
        return nullptr;
    opj_set_error_handler(decoder.mCodec, Quiet, nullptr);
    opj_set_warning_handler(decoder.mCodec, Quiet, nullptr);
    opj_set_info_handler(decoder.mCodec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(decoder.mCodec, &parameters))
        return nullptr;

    // Lives on this stack frame while the stream holds its address, so the stream must not be used
    // once Decode returns.
    MemoryStream memory{data, static_cast<OPJ_SIZE_T>(size), 0};
    decoder.mStream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    if (!decoder.mStream)
        return nullptr;
    opj_stream_set_read_function(decoder.mStream, ReadStream);
    opj_stream_set_skip_function(decoder.mStream, SkipStream);
    opj_stream_set_seek_function(decoder.mStream, SeekStream);
    // The null is the free function: the library must not release this local object when the
    // stream is destroyed.
    opj_stream_set_user_data(decoder.mStream, &memory, nullptr);
    opj_stream_set_user_data_length(decoder.mStream, memory.mSize);

    if (!opj_read_header(decoder.mStream, decoder.mCodec, &decoder.mImage) || !decoder.mImage ||
        !HasUsableComponents(*decoder.mImage))
        return nullptr;
    // The order is fixed by the library: header, decode, end. A failure in either call gives null
    // instead of a partly decoded picture.
    if (!opj_decode(decoder.mCodec, decoder.mStream, decoder.mImage) ||
        !opj_end_decompress(decoder.mCodec, decoder.mStream) || !HasDecodedData(*decoder.mImage))
        return nullptr;
    return ToImage(*decoder.mImage);
}

struct LoadedFile {
    LoadedFile() = default;
    ~LoadedFile() { PakFClose(mHandle); }
    LoadedFile(const LoadedFile&) = delete;
    LoadedFile& operator=(const LoadedFile&) = delete;

    const unsigned char* mData = nullptr;
    int mSize = 0;
    PFILE* mHandle = nullptr;
};

} // namespace

std::unique_ptr<Image> GetJPEG2000Image(const std::string& fileName, int lookupMode) {
    // Closes the handle on each way out, and only after Decode has returned, so the file stays
    // open as long as its bytes are being read.
    LoadedFile file;
    const bool loaded = gPakInterface
                            ? gPakInterface->LoadFileData(fileName, &file.mData, &file.mSize, &file.mHandle, lookupMode)
                            : LoadFileData(fileName, &file.mData, &file.mSize, &file.mHandle);
    if (!loaded || !file.mData)
        return nullptr;
    return Decode(file.mData, file.mSize, IsCodeStreamName(fileName));
}

} // namespace Gliv::ImageLib
