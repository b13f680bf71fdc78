// Drives every Buffer reader over arbitrary bytes. The first input byte says
// how many of the following bytes are read operations; the rest is the data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Buffer.h"

using namespace Gliv;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckInvariants(const Buffer& buffer) {
    Check(buffer.GetDataLen() >= 0);
    // The byte length may not exceed the bit length rounded up: 9 bits allow 2 bytes.
    Check(buffer.GetDataLen() <= (buffer.GetDataLenBits() + 7) / 8);
    // The data pointer is null exactly when the buffer is empty.
    Check((buffer.GetDataLen() == 0) == (buffer.GetDataPtr() == nullptr));
}

// Runs one reader for each operation byte: the remainder by 14 picks the reader, and higher bits
// often supply its argument. The invariants are checked again after every operation.
void RunReads(Buffer& buffer, const uint8_t* ops, size_t opCount, int depth) {
    for (size_t i = 0; i < opCount; ++i) {
        const uint8_t op = ops[i];
        // Taken before the read, as the bound for its result: a length stored in the data must not
        // yield more than the buffer holds.
        const int size = buffer.GetDataLen();
        switch (op % 14) {
        case 0: buffer.ReadByte(); break;
        // The top bit serves twice, so counts of 16 to 31 come with the flag set and counts of 0
        // to 15 without it.
        case 1: buffer.ReadNumBits(op >> 3, (op & 0x80) != 0); break;
        case 2: buffer.ReadBoolean(); break;
        case 3: buffer.ReadShort(); break;
        case 4: buffer.ReadLong(); break;
        case 5: {
            uchar bytes[40];
            // The count is at most 31, so it fits the 40 bytes.
            buffer.ReadBytes(bytes, op >> 3);
            break;
        }
        case 6: Check(static_cast<int>(buffer.ReadString().size()) <= size); break;
        case 7: Check(static_cast<int>(buffer.ReadUTF8String().size()) <= size); break;
        case 8: {
            // A vector that already holds bytes must come out as an empty one does.
            Buffer copy = buffer;
            std::vector<uchar> fresh;
            copy.ReadBuffer(fresh);
            std::vector<uchar> bytes(op % 23, 0xEE);
            buffer.ReadBuffer(bytes);
            Check(bytes == fresh);
            Check(static_cast<int>(bytes.size()) <= size);
            break;
        }
        case 9: {
            Buffer nested;
            buffer.ReadBuffer(nested);
            Check(nested.GetDataLen() <= size);
            CheckInvariants(nested);
            // The next op>>4 operations read the nested buffer instead.
            const size_t nestedOps = std::min<size_t>(op >> 4, opCount - i - 1);
            if (depth < 4)
                RunReads(nested, ops + i + 1, nestedOps, depth + 1);
            // Skipped even when the depth limit kept them from running, so the outer buffer never
            // replays them.
            i += nestedOps;
            break;
        }
        case 10: buffer.ReadLine(); break;
        case 11: buffer.UTF8ToWideString(); buffer.GetCRC32(op); break;
        case 12: buffer.SeekFront(); break;
        case 13: {
            Buffer back;
            back.FromWebString(buffer.ToWebString());
            Check(back.ToWebString() == buffer.ToWebString());
            break;
        }
        }
        CheckInvariants(buffer);
        buffer.AtEnd();
        buffer.ReadPastEnd();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // Capped by what follows the first byte: a 3-byte input starting with 200 gives 2 operations
    // and no data.
    const size_t opCount = std::min<size_t>(data[0], size - 1);
    const uint8_t* ops = data + 1;
    Buffer buffer;
    buffer.SetData(data + 1 + opCount, static_cast<int>(size - 1 - opCount));
    RunReads(buffer, ops, opCount, 0);
    return 0;
}
