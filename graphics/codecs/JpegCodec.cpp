/*
 * Decodes JPEG pictures from the data-file layer into 32-bit images and encodes images to JPEG
 * files, both through libjpeg. GetJPEGImage opens the file and passes a reader context to Decode,
 * which pulls bytes through the callbacks that SetPakJPEGSource installs and turns each scan line
 * into opaque pixels. WriteJPEGImage runs Encode, whose quantisers SetJPEGQuantTable blends from
 * two table sets built at compile time. Both directions install the error exit and the jump point
 * before the libjpeg object is created, so a libjpeg error ends as a plain false or null result.
 */
#include "graphics/codecs/JpegCodec.h"

#include "graphics/codecs/CodecSupport.h"
#include "graphics/codecs/ImageLib.h"
#include "pak/PakFile.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports errors through an exit routine that jumps back to the
// set-up point. The functions that hold that point keep no object with a
// destructor in their frame; what must be released lives in a context owned
// by the caller.

namespace Gliv::ImageLib {

namespace {

// With Huffman coding every block of every component costs at least one bit
// of its first scan; a block covers at most 32 x 32 pixels (8 x 8 samples at
// a quarter of the full sampling). Arithmetic coding has no such floor.
constexpr int64_t kMaxPixelsPerByte = int64_t{8} * 32 * 32;

// --- Quantisation tables ------------------------------------------------------

using QuantTable = std::array<uint8_t, 64>;
using QuantRow = std::array<uint8_t, 8>;

// The example tables of the JPEG standard (its Annex K), natural order.
constexpr QuantTable kExampleLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  //
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,  //
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,  //
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
constexpr QuantTable kExampleChrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,  //
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

// Per table, thousandths of the example table; no quantiser exceeds 68.
constexpr int kLargestQuantiser = 68;
// A scale of 1000 reproduces the example table up to the cap, so luminance table 3 is the example
// with its larger entries cut to 68.
constexpr std::array<int, kQuantTableCount> kLuminanceScales = {1500, 1500, 1250, 1000, 800, 600,
                                                                 600,  450,  300,  180,  90,  25};
constexpr std::array<int, kQuantTableCount> kChrominanceScales = {1500, 1500, 1250, 1000, 800, 650,
                                                                  550,  450,  300,  180,  90,  35};

// First rows that the tables keep as they were first tuned.
constexpr QuantRow kCoarsestLuminanceRow = {20, 16, 25, 39, 50, 46, 62, 68};
constexpr QuantRow kCoarsestChrominanceRow = {21, 25, 32, 38, 54, 68, 68, 68};
constexpr QuantRow kFinestChrominanceRow = {1, 1, 1, 2, 2, 3, 3, 3};

// In natural order the first eight entries are the top row of the 8 x 8 block, the one without
// vertical frequency.
constexpr void PutFirstRow(uint8_t* table, const QuantRow& row) {
    for (int i = 0; i < 8; ++i)
        table[i] = row[i];
}

// The division truncates, so both ends of the clamp are needed: 16 * 25 / 1000 gives 0 and becomes
// 1, since a quantiser of 0 is not valid, while 99 * 1500 / 1000 gives 148 and becomes 68.
constexpr QuantTableSet BuildTableSet(const QuantTable& example, const std::array<int, kQuantTableCount>& scales) {
    QuantTableSet set{};
    for (int t = 0; t < kQuantTableCount; ++t) {
        for (int i = 0; i < 64; ++i) {
            const int value = example[i] * scales[t] / 1000;
            set[t * 64 + i] = static_cast<uint8_t>(std::clamp(value, 1, kLargestQuantiser));
        }
    }
    return set;
}

// A higher quality never quantises an entry more coarsely than a lower one.
constexpr void MakeFinerDownTheSet(QuantTableSet& set) {
    // Going upwards from table 1 carries each limit on to all finer tables. The sixth luminance
    // entry of table 2 is 40 * 1250 / 1000 = 50 and drops to the 46 that the tuned row put into
    // table 1.
    for (int t = 1; t < kQuantTableCount; ++t)
        for (int i = 0; i < 64; ++i)
            set[t * 64 + i] = std::min(set[t * 64 + i], set[(t - 1) * 64 + i]);
}

constexpr QuantTableSet BuildLuminance() {
    auto set = BuildTableSet(kExampleLuminance, kLuminanceScales);
    // The tuned rows go in before the finer-down pass, so that the tables after them are limited
    // by them too.
    PutFirstRow(set.data(), kCoarsestLuminanceRow);
    PutFirstRow(set.data() + 64, kCoarsestLuminanceRow);
    MakeFinerDownTheSet(set);
    return set;
}

constexpr QuantTableSet BuildChrominance() {
    auto set = BuildTableSet(kExampleChrominance, kChrominanceScales);
    PutFirstRow(set.data(), kCoarsestChrominanceRow);
    PutFirstRow(set.data() + 64, kCoarsestChrominanceRow);
    // Scaling alone would give 47 * 35 / 1000 = 1 and 99 * 35 / 1000 = 3 for the fourth and fifth
    // entries; the tuned row holds 2 for both.
    PutFirstRow(set.data() + 11 * 64, kFinestChrominanceRow);
    MakeFinerDownTheSet(set);
    return set;
}

// libjpeg's internal state of a compressor that has not started yet.
constexpr int kCompressorStartState = 100;

// --- Errors -------------------------------------------------------------------

struct ErrorPoint {
    // Must stay the first member: libjpeg hands back a pointer to the manager, and the error exit
    // casts it to the whole ErrorPoint.
    jpeg_error_mgr mManager;
    jmp_buf mJump;
};

// Takes the place of libjpeg's default exit, which would end the process. It releases nothing
// itself; the destructor of the reader or writer context does that after the jump.
[[noreturn]] void ExitToErrorPoint(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<ErrorPoint*>(info->err)->mJump, 1);
}

// --- Reading ------------------------------------------------------------------

constexpr size_t kSourceBufferSize = 4096;

// The public part comes first so that info->src can be cast back to this type. The record and its
// buffer live in the decompressor's permanent pool and go with it; the file is only borrowed.
struct PakJPEGSource {
    jpeg_source_mgr mPublic;
    PFILE* mFile;
    JOCTET* mBuffer;
    boolean mStartOfFile;
};

void InitSource(j_decompress_ptr info) {
    reinterpret_cast<PakJPEGSource*>(info->src)->mStartOfFile = TRUE;
}

// Refills the whole buffer and never returns FALSE, so the decoder is never suspended and its
// calls need no retry.
boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<PakJPEGSource*>(info->src);
    // With an element size of 1 the result is a byte count, so a short last block is still
    // delivered.
    size_t count = PakFRead(source->mBuffer, 1, kSourceBufferSize, source->mFile);
    if (count == 0) {
        // No data at the very start is an error, which jumps away; running dry later is only a
        // warning, so a truncated picture still decodes as far as it goes.
        if (source->mStartOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // An end-of-image marker lets the decoder finish what it has.
        source->mBuffer[0] = 0xFF;
        source->mBuffer[1] = JPEG_EOI;
        count = 2;
    }
    source->mPublic.next_input_byte = source->mBuffer;
    source->mPublic.bytes_in_buffer = count;
    source->mStartOfFile = FALSE;
    return TRUE;
}

// Discards whole buffers until the target lies in the current one. To skip 5000 bytes with 1000
// buffered, one refill leaves 4000 to go, and the pointer then moves 4000 into the new 4096.
void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

// There is nothing to release here, but libjpeg calls this pointer at the end of a picture, so it
// must be set.
void TermSource(j_decompress_ptr) {}

uint32_t Opaque(int red, int green, int blue) {
    return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
}

// One decoded scan line to pixels. Adobe's CMYK files store their inks
// inverted, others as they are.
void ConvertScanLine(const JSAMPLE* line, uint32_t* pixels, int width, int components, bool invertedInks) {
    // Grey pictures have one sample per pixel, which is repeated for red, green and blue.
    if (components < 3) {
        for (int x = 0; x < width; ++x, line += components)
            pixels[x] = Opaque(line[0], line[0], line[0]);
    } else if (components == 4) {
        for (int x = 0; x < width; ++x, line += 4) {
            // Both branches bring ink and black to "255 means no ink" before multiplying. Inverted
            // samples 200 and 128 give 200 * 128 / 255 = 100, and so do the plain samples 55 and
            // 127.
            const int key = invertedInks ? line[3] : 255 - line[3];
            auto ink = [&](int value) { return (invertedInks ? value : 255 - value) * key / 255; };
            pixels[x] = Opaque(ink(line[0]), ink(line[1]), ink(line[2]));
        }
    } else {
        for (int x = 0; x < width; ++x, line += components)
            pixels[x] = Opaque(line[0], line[1], line[2]);
    }
}

struct JpegReader {
    JpegReader() = default;
    // Runs after success and failure alike, as the jump only leaves Decode and not the function
    // that owns the reader.
    ~JpegReader() { jpeg_destroy_decompress(&mInfo); }
    // A copy would keep an err pointer into the mError of the reader it was taken from.
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Zero-filled so that the destructor finds no memory manager, and does nothing, if creation
    // never got that far.
    jpeg_decompress_struct mInfo{};
    ErrorPoint mError{};
    std::unique_ptr<Image> mImage;
};

bool Decode(JpegReader& reader, PFILE* file) {
    j_decompress_ptr info = &reader.mInfo;
    // This fills in every default handler, so error_exit can only be replaced after it.
    info->err = jpeg_std_error(&reader.mError.mManager);
    reader.mError.mManager.error_exit = ExitToErrorPoint;
    if (setjmp(reader.mError.mJump))
        return false;
    jpeg_create_decompress(info);
    // Needs the created object, because the source is allocated from its memory manager, and must
    // precede the header read.
    SetPakJPEGSource(info, file);
    jpeg_read_header(info, TRUE);
    // Widened before multiplying, as the product of two 32-bit sizes may not fit 32 bits.
    const int64_t pixels = int64_t{info->image_width} * info->image_height;
    // The bytes the source holds count with those still in the file.
    const int64_t left = static_cast<int64_t>(info->src->bytes_in_buffer) + file->GetSize() - PakFTell(file);
    // Refuses sizes the remaining data cannot fill before the decoder's working buffers and the
    // image are allocated. With 100 bytes left the limit is 100 * 8192 = 819200 pixels, so a
    // claimed 1000 x 1000 picture fails.
    if (pixels > kMaxPixels || (!info->arith_code && pixels > left * kMaxPixelsPerByte))
        return false;
    jpeg_start_decompress(info);

    const int width = static_cast<int>(info->output_width);
    const int components = info->out_color_components;
    // Belongs to the image pool, which libjpeg frees at the finish or on destruction, so no path
    // has to release it.
    JSAMPARRAY line = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * components), 1);
    reader.mImage = AllocateImage(width, static_cast<int>(info->output_height), false);
    if (!reader.mImage)
        return false;
    const bool invertedInks = info->saw_Adobe_marker;
    while (info->output_scanline < info->output_height) {
        // Worked out before the read, because jpeg_read_scanlines advances output_scanline.
        uint32_t* row = reader.mImage->mBits + static_cast<size_t>(info->output_scanline) * width;
        jpeg_read_scanlines(info, line, 1);
        ConvertScanLine(line[0], row, width, components, invertedInks);
    }
    jpeg_finish_decompress(info);
    return true;
}

// --- Writing ------------------------------------------------------------------

struct JpegWriter {
    JpegWriter() = default;
    // The row is a raw array so that Encode keeps no object with a destructor; it is still null,
    // which delete[] accepts, if an error strikes before it is allocated.
    ~JpegWriter() {
        jpeg_destroy_compress(&mInfo);
        delete[] mRow;
    }
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    jpeg_compress_struct mInfo{};
    ErrorPoint mError{};
    JSAMPLE* mRow = nullptr;
};

bool Encode(JpegWriter& writer, FILE* file, Image* image, int quality) {
    j_compress_ptr info = &writer.mInfo;
    info->err = jpeg_std_error(&writer.mError.mManager);
    writer.mError.mManager.error_exit = ExitToErrorPoint;
    if (setjmp(writer.mError.mJump))
        return false;
    jpeg_create_compress(info);
    // Negative sizes become 0, which jpeg_start_compress rejects as an empty image, so the row
    // allocation below is only reached with positive sizes.
    info->image_width = static_cast<JDIMENSION>(std::max(image->mWidth, 0));
    info->image_height = static_cast<JDIMENSION>(std::max(image->mHeight, 0));
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first, and overwrites the tables and sampling factors,
    // so the settings of this codec follow.
    jpeg_set_defaults(info);
    info->optimize_coding = TRUE;
    jpeg_set_colorspace(info, JCS_YCbCr);
    SetJPEGQuantTable(info, 0, gLuminanceQuantTables.data(), quality);
    SetJPEGQuantTable(info, 1, gChrominanceQuantTables.data(), quality);
    // jpeg_set_colorspace has set luminance to 2 x 2 sampling, which halves chrominance both ways.
    // Above quality 50 it goes to 1 x 1, and colour keeps its full resolution. Moved before that
    // call, this would be undone.
    if (quality > 50) {
        info->comp_info[0].h_samp_factor = 1;
        info->comp_info[0].v_samp_factor = 1;
    }
    jpeg_stdio_dest(info, file);
    jpeg_start_compress(info, TRUE);

    const int width = image->mWidth;
    writer.mRow = new JSAMPLE[static_cast<size_t>(width) * 3];
    for (int y = 0; y < image->mHeight; ++y) {
        const uint32_t* pixels = image->mBits + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // Pixels are 0xAARRGGBB and libjpeg wants R, G, B; alpha is dropped.
            writer.mRow[3 * x] = static_cast<JSAMPLE>(pixels[x] >> 16);
            writer.mRow[3 * x + 1] = static_cast<JSAMPLE>(pixels[x] >> 8);
            writer.mRow[3 * x + 2] = static_cast<JSAMPLE>(pixels[x]);
        }
        JSAMPROW row = writer.mRow;
        jpeg_write_scanlines(info, &row, 1);
    }
    // Optimised Huffman codes need a pass over the whole picture first, so the coded data is
    // written here, and write errors can still jump back from this call.
    jpeg_finish_compress(info);
    return true;
}

} // namespace

// constinit guarantees that the tables exist before any dynamic initialiser runs.
constinit const QuantTableSet gLuminanceQuantTables = BuildLuminance();
constinit const QuantTableSet gChrominanceQuantTables = BuildChrominance();

void SetPakJPEGSource(jpeg_decompress_struct* decompressor, PFILE* file) {
    // A second call on the same decompressor reuses the record and buffer, so an existing source
    // must be one that this function made.
    if (!decompressor->src) {
        auto* source = static_cast<PakJPEGSource*>((*decompressor->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, sizeof(PakJPEGSource)));
        source->mBuffer = static_cast<JOCTET*>((*decompressor->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, kSourceBufferSize));
        decompressor->src = &source->mPublic;
    }
    auto* source = reinterpret_cast<PakJPEGSource*>(decompressor->src);
    source->mPublic.init_source = InitSource;
    source->mPublic.fill_input_buffer = FillInputBuffer;
    source->mPublic.skip_input_data = SkipInputData;
    source->mPublic.resync_to_restart = jpeg_resync_to_restart;
    source->mPublic.term_source = TermSource;
    source->mFile = file;
    // An empty buffer makes the first read call FillInputBuffer, and drops what was left from an
    // earlier file.
    source->mPublic.bytes_in_buffer = 0;
    source->mPublic.next_input_byte = nullptr;
}

// Must be called between creating the compressor and starting it. Quality 75 gives t = 7 and f =
// 50, so tables 8 and 9 are mixed half and half: the first luminance entries 4 and 2 become 3.
void SetJPEGQuantTable(jpeg_compress_struct* compressor, int tableIndex, const uint8_t* tableSet, int quality) {
    const int q = std::clamp(quality, 0, 100);
    const int t = q / 10;
    const int f = q % 10 * 10;
    if (compressor->global_state != kCompressorStartState)
        ERREXIT1(compressor, JERR_BAD_STATE, compressor->global_state);
    if (tableIndex < 0 || tableIndex >= NUM_QUANT_TBLS)
        ERREXIT1(compressor, JERR_DQT_INDEX, tableIndex);
    // A reference to the compressor's own slot, so a table allocated below is stored there and
    // freed with the compressor.
    JQUANT_TBL*& table = compressor->quant_tbl_ptrs[tableIndex];
    if (!table)
        table = jpeg_alloc_quant_table(reinterpret_cast<j_common_ptr>(compressor));

    const int lower = q <= 50 ? t : t + 1;
    // The cap matters at quality 100, where t + 2 would be 12, one past the last table; lower and
    // upper are then both 11.
    const int upper = q <= 50 ? t + 1 : std::min(t + 2, kQuantTableCount - 1);
    const uint8_t* lowerTable = tableSet + lower * 64;
    const uint8_t* upperTable = tableSet + upper * 64;
    for (int i = 0; i < 64; ++i) {
        const int value = (upperTable[i] * f + lowerTable[i] * (100 - f)) / 100;
        table->quantval[i] = static_cast<UINT16>(std::clamp(value, 1, 255));
    }
    // Marks the table as not yet written, so that it goes into the next file.
    table->sent_table = FALSE;
}

std::unique_ptr<Image> GetJPEGImage(const std::string& fileName, int lookupMode) {
    PakFileHandle file = OpenImageFile(fileName, lookupMode);
    if (!file)
        return nullptr;
    // Declared after the file, so it is destroyed first, while the file its source refers to is
    // still open.
    JpegReader reader;
    if (!Decode(reader, file.get()))
        return nullptr;
    return std::move(reader.mImage);
}

bool WriteJPEGImage(const std::string& fileName, Image* image, int quality) {
    FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file)
        return false;
    bool written;
    {
        // The inner block ends the compressor's life before the file it writes to is closed.
        JpegWriter writer;
        written = Encode(writer, file, image, quality);
    }
    // Closing comes first in the expression, so the file is closed after a failed encode too, and
    // a failed flush counts as a failed write.
    return std::fclose(file) == 0 && written;
}

} // namespace Gliv::ImageLib
