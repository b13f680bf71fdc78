#pragma once

// The JPEG side of the codecs: the reader's data source over the data-file
// layer and the writer's quantisation tables.

#include <array>
#include <cstdint>

struct jpeg_compress_struct;
struct jpeg_decompress_struct;

namespace Gliv {

class PFILE;

namespace ImageLib {

constexpr int kQuantTableCount = 12;

// Twelve tables of 64 quantisers in natural (row by row) order, coarsest
// first.
using QuantTableSet = std::array<uint8_t, kQuantTableCount * 64>;
extern const QuantTableSet gLuminanceQuantTables;
extern const QuantTableSet gChrominanceQuantTables;

// Makes the decompressor read from the open file, 4096 bytes at a time.
void SetPakJPEGSource(jpeg_decompress_struct* decompressor, PFILE* file);
// Fills libjpeg's table tableIndex (0-3) for a quality from 0 to 100 (clamped):
// quality 10 n picks table n up to 50 and table n + 1 above; qualities in
// between blend the two neighbours.
void SetJPEGQuantTable(jpeg_compress_struct* compressor, int tableIndex, const uint8_t* tableSet, int quality);

} // namespace ImageLib
} // namespace Gliv
