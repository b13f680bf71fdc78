// Buffer against a plain packer writing and reading the same records in the
// same byte format, in two builds: one that grows by resize and reads through
// filled copies, and the fast one that appends by insert and reads straight
// from the bytes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/main/PeerCheck.h"
#include "foundation/Buffer.h"

using namespace Gliv;

namespace {

// Times Buffer and two builds of Packer on the same thousand records, writing and reading
// separately. Every benchmark makes the records and runs CheckSameFormat before its timed loop, so
// the figures compare equal bytes. The overloads of WriteRecords and ReadRecords must all handle
// the fields in one order, because the format stores no field names or types. Reading moves a
// cursor, which has to go back to the front before each pass.
constexpr int kRecords = 1000;

struct Record {
    int id;
    int score;
    short level;
    uchar kind;
    bool done;
    std::string name;
    std::vector<uchar> block;
};

std::vector<Record> MakeRecords() {
    std::vector<Record> records;
    for (int i = 0; i < kRecords; ++i) {
        // Record 300, for example, has level 0, kind 6, done true, the name "player 300" and a
        // block of sixteen bytes of 44 (300 modulo 256). The largest score, 999 * 7919 =
        // 7,911,081, fits an int.
        records.push_back({i, i * 7919, static_cast<short>(i % 100), static_cast<uchar>(i % 7), i % 3 == 0,
                           "player " + std::to_string(i), std::vector<uchar>(16, static_cast<uchar>(i))});
    }
    return records;
}

// How a packer grows its bytes and takes strings and blocks back out.
enum class Packing {
    // Grows with resize, zero-filling the new bytes, then copies over them;
    // reads fill a string or block, then copy the bytes over it.
    Resize,
    // Appends with vector::insert and reads strings and blocks straight from
    // the bytes: the usual fast way of the same format.
    Insert,
};

// The packing is a template argument, so the choice is made at compile time and costs no branch in
// the timed loops. Both builds must lay out identical bytes; only the way they get there may
// differ.
template <Packing kPacking>
class Packer {
public:
    // Clearing a vector keeps its capacity, so a packer reused across passes stops allocating once
    // it has held a full set of records.
    void Clear() {
        mData.clear();
        mReadPos = 0;
    }
    void Rewind() { mReadPos = 0; }
    // The source must not lie inside mData, since growing the vector can move its storage.
    void Put(const void* bytes, size_t count) {
        if constexpr (kPacking == Packing::Insert) {
            const auto* from = static_cast<const uchar*>(bytes);
            mData.insert(mData.end(), from, from + count);
        } else {
            // The old size is kept as an offset because resize may reallocate; the address is
            // taken only afterwards.
            const size_t old = mData.size();
            mData.resize(old + count);
            std::memcpy(mData.data() + old, bytes, count);
        }
    }
    // Copies the value's own bytes in the host's byte order. The static type sets the width in the
    // format, so T must be trivially copyable and the reader must ask for the same type.
    template <typename T>
    void PutValue(T value) {
        Put(&value, sizeof value);
    }
    // A 16-bit length, then the characters with no terminator. Text can be at most 65,535 bytes,
    // the largest length the prefix holds.
    void PutString(const std::string& text) {
        PutValue(static_cast<uint16_t>(text.size()));
        Put(text.data(), text.size());
    }
    void PutBlock(const std::vector<uchar>& bytes) {
        PutValue(static_cast<uint32_t>(bytes.size()));
        Put(bytes.data(), bytes.size());
    }

    // Succeeds whole or not at all. With 3 bytes left, asking for 4 zeroes the output, moves the
    // cursor to the end and returns false, so later non-empty reads fail too. Comparing with the
    // remainder avoids the overflow that mReadPos + count could have.
    bool Get(void* bytes, size_t count) {
        if (count > mData.size() - mReadPos) {
            std::memset(bytes, 0, count);
            mReadPos = mData.size();
            return false;
        }
        std::memcpy(bytes, mData.data() + mReadPos, count);
        mReadPos += count;
        return true;
    }
    // The next count bytes, or null (consuming the rest) when fewer are left.
    const uchar* Take(size_t count) {
        if (count > mData.size() - mReadPos) {
            mReadPos = mData.size();
            return nullptr;
        }
        // Points into mData, so it is good only until the next Put or Clear.
        const uchar* at = mData.data() + mReadPos;
        mReadPos += count;
        return at;
    }
    // Get's result can be ignored because a short read leaves the value zero.
    template <typename T>
    T GetValue() {
        T value{};
        Get(&value, sizeof value);
        return value;
    }
    // A missing length reads as 0 and gives an empty string, as does a text that is cut short.
    std::string GetString() {
        const size_t length = GetValue<uint16_t>();
        if constexpr (kPacking == Packing::Insert) {
            const uchar* at = Take(length);
            return at ? std::string(reinterpret_cast<const char*>(at), length) : std::string();
        } else {
            std::string text(length, '\0');
            if (!Get(text.data(), text.size()))
                text.clear();
            return text;
        }
    }
    // Refills the caller's vector so that its storage is reused from record to record.
    void GetBlock(std::vector<uchar>& bytes) {
        const size_t length = GetValue<uint32_t>();
        if constexpr (kPacking == Packing::Insert) {
            const uchar* at = Take(length);
            if (at)
                bytes.assign(at, at + length);
            else
                bytes.clear();
        } else {
            // Only growth is zero-filled: with every block 16 bytes long, the fill happens on the
            // first record and later calls leave the size as it is.
            bytes.resize(length);
            if (!Get(bytes.data(), bytes.size()))
                bytes.clear();
        }
    }

    const std::vector<uchar>& GetData() const { return mData; }

private:
    std::vector<uchar> mData;
    // Never greater than mData.size(); the unsigned subtractions in Get and Take depend on it.
    size_t mReadPos = 0;
};

void WriteRecords(Buffer& buffer, const std::vector<Record>& records) {
    for (const Record& r : records) {
        buffer.WriteLong(r.id);
        buffer.WriteLong(r.score);
        buffer.WriteShort(r.level);
        buffer.WriteByte(r.kind);
        buffer.WriteBoolean(r.done);
        buffer.WriteString(r.name);
        buffer.WriteBuffer(r.block);
    }
}

template <Packing kPacking>
void WriteRecords(Packer<kPacking>& packer, const std::vector<Record>& records) {
    for (const Record& r : records) {
        packer.PutValue(r.id);
        packer.PutValue(r.score);
        packer.PutValue(r.level);
        packer.PutValue(r.kind);
        // Written as an explicit 0 or 1 in one byte, since the size of bool is up to the compiler.
        packer.PutValue(static_cast<uchar>(r.done ? 1 : 0));
        packer.PutString(r.name);
        packer.PutBlock(r.block);
    }
}

// Adds something from every field so that no read can be dropped as unused. Record 1 gives 1 +
// 7919 + 1 + 1 + 0 + 8 + 1 = 7931. The cursor must be at the front on entry.
int64_t ReadRecords(Buffer& buffer, std::vector<uchar>& block) {
    int64_t sum = 0;
    for (int i = 0; i < kRecords; ++i) {
        sum += buffer.ReadLong();
        sum += buffer.ReadLong();
        sum += buffer.ReadShort();
        sum += buffer.ReadByte();
        sum += buffer.ReadBoolean();
        sum += static_cast<int64_t>(buffer.ReadString().size());
        buffer.ReadBuffer(block);
        // Needs a non-empty block, which holds because each record is written with 16 bytes.
        sum += block[0];
    }
    return sum;
}

template <Packing kPacking>
int64_t ReadRecords(Packer<kPacking>& packer, std::vector<uchar>& block) {
    int64_t sum = 0;
    for (int i = 0; i < kRecords; ++i) {
        sum += packer.template GetValue<int>();
        sum += packer.template GetValue<int>();
        sum += packer.template GetValue<short>();
        sum += packer.template GetValue<uchar>();
        sum += packer.template GetValue<uchar>() != 0;
        sum += static_cast<int64_t>(packer.GetString().size());
        packer.GetBlock(block);
        sum += block[0];
    }
    return sum;
}

// Both sides must produce the same bytes, or the comparison means nothing:
// the bytes that differ, a length's difference counted whole.
template <Packing kPacking>
long DifferentBytes(const Buffer& buffer, const Packer<kPacking>& packer) {
    const std::vector<uchar>& bytes = packer.GetData();
    const size_t length = static_cast<size_t>(buffer.GetDataLen());
    // The lengths are unsigned, so the smaller is taken from the larger. Lengths of 100 and 97
    // count 3, plus the mismatches among the first 97 bytes.
    long different = static_cast<long>(length > bytes.size() ? length - bytes.size() : bytes.size() - length);
    for (size_t i = 0; i < std::min(length, bytes.size()); ++i)
        different += buffer.GetDataPtr()[i] != bytes[i];
    return different;
}

// Both packers and Buffer write the records once, before the clock.
void CheckSameFormat(benchmark::State& state, const std::vector<Record>& records) {
    Buffer buffer;
    WriteRecords(buffer, records);
    Packer<Packing::Insert> packer;
    WriteRecords(packer, records);
    Packer<Packing::Resize> resizePacker;
    WriteRecords(resizePacker, records);
    // Neither count can be negative, so one packer's difference cannot cancel the other's.
    Bench::RequireWithin(state, "packed records", DifferentBytes(buffer, packer) + DifferentBytes(buffer, resizePacker),
                         0);
}

void BM_BufferWrite(benchmark::State& state) {
    const auto records = MakeRecords();
    CheckSameFormat(state, records);
    Buffer buffer;
    for (auto _ : state) {
        buffer.Clear();
        WriteRecords(buffer, records);
        benchmark::DoNotOptimize(buffer.GetDataPtr());
    }
    // Every pass writes the same records, so the length left by the last one stands for all.
    state.SetBytesProcessed(state.iterations() * buffer.GetDataLen());
}

template <Packing kPacking>
void BM_PackerWrite(benchmark::State& state) {
    const auto records = MakeRecords();
    CheckSameFormat(state, records);
    Packer<kPacking> packer;
    for (auto _ : state) {
        packer.Clear();
        WriteRecords(packer, records);
        benchmark::DoNotOptimize(packer.GetData().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packer.GetData().size()));
}

void BM_BufferRead(benchmark::State& state) {
    const auto records = MakeRecords();
    CheckSameFormat(state, records);
    Buffer buffer;
    WriteRecords(buffer, records);
    std::vector<uchar> block;
    for (auto _ : state) {
        // The previous pass left the cursor at the end of the data.
        buffer.SeekFront();
        benchmark::DoNotOptimize(ReadRecords(buffer, block));
    }
    state.SetBytesProcessed(state.iterations() * buffer.GetDataLen());
}

template <Packing kPacking>
void BM_PackerRead(benchmark::State& state) {
    const auto records = MakeRecords();
    CheckSameFormat(state, records);
    Packer<kPacking> packer;
    WriteRecords(packer, records);
    std::vector<uchar> block;
    for (auto _ : state) {
        // Without this the second pass would find no bytes, GetBlock would empty the block and
        // ReadRecords would index past it.
        packer.Rewind();
        benchmark::DoNotOptimize(ReadRecords(packer, block));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packer.GetData().size()));
}

}  // namespace

// Buffer comes first in each direction, followed by both packers, so the results to compare are
// listed together.
BENCHMARK(BM_BufferWrite);
BENCHMARK_TEMPLATE(BM_PackerWrite, Packing::Resize);
BENCHMARK_TEMPLATE(BM_PackerWrite, Packing::Insert);
BENCHMARK(BM_BufferRead);
BENCHMARK_TEMPLATE(BM_PackerRead, Packing::Resize);
BENCHMARK_TEMPLATE(BM_PackerRead, Packing::Insert);
