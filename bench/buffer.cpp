// Buffer against a plain memcpy packer writing and reading the same records
// in the same byte format.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Buffer.h"

using namespace Gliv;

namespace {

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
        records.push_back({i, i * 7919, static_cast<short>(i % 100), static_cast<uchar>(i % 7), i % 3 == 0,
                           "player " + std::to_string(i), std::vector<uchar>(16, static_cast<uchar>(i))});
    }
    return records;
}

class Packer {
public:
    void Clear() {
        mData.clear();
        mReadPos = 0;
    }
    void Rewind() { mReadPos = 0; }
    void Put(const void* bytes, size_t count) {
        const size_t old = mData.size();
        mData.resize(old + count);
        std::memcpy(mData.data() + old, bytes, count);
    }
    template <typename T>
    void PutValue(T value) {
        Put(&value, sizeof value);
    }
    void PutString(const std::string& text) {
        PutValue(static_cast<uint16_t>(text.size()));
        Put(text.data(), text.size());
    }
    void PutBlock(const std::vector<uchar>& bytes) {
        PutValue(static_cast<uint32_t>(bytes.size()));
        Put(bytes.data(), bytes.size());
    }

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
    template <typename T>
    T GetValue() {
        T value{};
        Get(&value, sizeof value);
        return value;
    }
    std::string GetString() {
        std::string text(GetValue<uint16_t>(), '\0');
        if (!Get(text.data(), text.size()))
            text.clear();
        return text;
    }
    void GetBlock(std::vector<uchar>& bytes) {
        bytes.resize(GetValue<uint32_t>());
        if (!Get(bytes.data(), bytes.size()))
            bytes.clear();
    }

    const std::vector<uchar>& GetData() const { return mData; }

private:
    std::vector<uchar> mData;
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

void WriteRecords(Packer& packer, const std::vector<Record>& records) {
    for (const Record& r : records) {
        packer.PutValue(r.id);
        packer.PutValue(r.score);
        packer.PutValue(r.level);
        packer.PutValue(r.kind);
        packer.PutValue(static_cast<uchar>(r.done ? 1 : 0));
        packer.PutString(r.name);
        packer.PutBlock(r.block);
    }
}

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
        sum += block[0];
    }
    return sum;
}

int64_t ReadRecords(Packer& packer, std::vector<uchar>& block) {
    int64_t sum = 0;
    for (int i = 0; i < kRecords; ++i) {
        sum += packer.GetValue<int>();
        sum += packer.GetValue<int>();
        sum += packer.GetValue<short>();
        sum += packer.GetValue<uchar>();
        sum += packer.GetValue<uchar>() != 0;
        sum += static_cast<int64_t>(packer.GetString().size());
        packer.GetBlock(block);
        sum += block[0];
    }
    return sum;
}

// Both sides must produce the same bytes, or the comparison means nothing.
void CheckSameFormat(const Buffer& buffer, const Packer& packer) {
    const std::vector<uchar>& bytes = packer.GetData();
    if (static_cast<size_t>(buffer.GetDataLen()) != bytes.size() ||
        std::memcmp(buffer.GetDataPtr(), bytes.data(), bytes.size()) != 0)
        std::abort();
}

void BM_BufferWrite(benchmark::State& state) {
    const auto records = MakeRecords();
    Buffer buffer;
    for (auto _ : state) {
        buffer.Clear();
        WriteRecords(buffer, records);
        benchmark::DoNotOptimize(buffer.GetDataPtr());
    }
    state.SetBytesProcessed(state.iterations() * buffer.GetDataLen());
}

void BM_PackerWrite(benchmark::State& state) {
    const auto records = MakeRecords();
    Packer packer;
    for (auto _ : state) {
        packer.Clear();
        WriteRecords(packer, records);
        benchmark::DoNotOptimize(packer.GetData().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packer.GetData().size()));
}

void BM_BufferRead(benchmark::State& state) {
    const auto records = MakeRecords();
    Buffer buffer;
    WriteRecords(buffer, records);
    Packer packer;
    WriteRecords(packer, records);
    CheckSameFormat(buffer, packer);
    std::vector<uchar> block;
    for (auto _ : state) {
        buffer.SeekFront();
        benchmark::DoNotOptimize(ReadRecords(buffer, block));
    }
    state.SetBytesProcessed(state.iterations() * buffer.GetDataLen());
}

void BM_PackerRead(benchmark::State& state) {
    const auto records = MakeRecords();
    Packer packer;
    WriteRecords(packer, records);
    std::vector<uchar> block;
    for (auto _ : state) {
        packer.Rewind();
        benchmark::DoNotOptimize(ReadRecords(packer, block));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packer.GetData().size()));
}

}  // namespace

BENCHMARK(BM_BufferWrite);
BENCHMARK(BM_PackerWrite);
BENCHMARK(BM_BufferRead);
BENCHMARK(BM_PackerRead);
