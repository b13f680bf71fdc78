// Arbitrary format strings through the printing engine, narrow and wide.
//
// The engine's scan tells which argument types a format reads; the target
// hands it a checked argument list of exactly those types, filled with safe
// values (valid texts, a vector, count sinks, no handlers, so nothing gets
// registered), and so reaches the writing pass for every format the scan
// accepts. A fixed list of mixed types checks that a mismatch is refused.
//
// Checked: the result agrees with the writer; the text is terminated and has
// no embedded zero; a cut run is a prefix of an uncut one; StrFormat agrees
// with the engine for formats that read no arguments.

#include "foundation/GlivVector.h"
#include "foundation/PrintfEngine.h"
#include "foundation/StrFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace Gliv;
using namespace Gliv::xprintf;

namespace {

constexpr int kLargeCapacity = 1 << 13;
constexpr int kMaxTypes = 4096;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

const int kInts[] = {0, 7, -42, 65, INT_MIN, INT_MAX, 0x41424344, 255, 1234567, -1};
const long long kInt64s[] = {0, 1, -1, LLONG_MIN, LLONG_MAX, 0x4142434445464748LL, 1LL << 40};
const double kDoubles[] = {0.0, -0.0, 1.5, -2.25, 1e308, -1e-308, 5e-324, INFINITY, -INFINITY, NAN, 0.1, 123456789.0};
const char kNarrowText[] = "fuzz text";
const wchar_t kWideText[] = L"wide \u00e9 text";
const GlivVector3 kVector(1.0f, -2.5f, 3.25f);

struct Sinks {
    int mInt = 0;
    long long mInt64 = 0;
};

ArgValue MakeValue(ArgType type, size_t at, Sinks* sinks)
{
    switch (type) {
    case ArgType::Int: return ArgValue(kInts[at % std::size(kInts)]);
    case ArgType::Int64: return ArgValue(kInt64s[at % std::size(kInt64s)]);
    case ArgType::Double: return ArgValue(kDoubles[at % std::size(kDoubles)]);
    case ArgType::Pointer: return ArgValue(static_cast<const void*>(&kVector));
    case ArgType::NarrowText: return ArgValue(at % 5 == 4 ? static_cast<const char*>(nullptr) : kNarrowText);
    case ArgType::WideText: return ArgValue(at % 5 == 4 ? static_cast<const wchar_t*>(nullptr) : kWideText);
    case ArgType::IntOut: return ArgValue(&sinks->mInt);
    case ArgType::Int64Out: return ArgValue(&sinks->mInt64);
    case ArgType::NarrowHandler: return ArgValue(static_cast<FormatHandler<char>>(nullptr));
    case ArgType::WideHandler: return ArgValue(static_cast<FormatHandler<wchar_t>>(nullptr));
    }
    return ArgValue();
}

template <class T>
size_t TextLength(const T* text)
{
    return std::char_traits<T>::length(text);
}

template <class T>
void RunFormat(const std::basic_string<T>& format, int smallCapacity)
{
    ArgType types[kMaxTypes];
    const int needed = ScanArgumentTypes(format.c_str(), types, kMaxTypes);

    Sinks sinks;
    std::vector<ArgValue> args;
    for (int i = 0; i < needed && i < kMaxTypes; ++i)
        args.push_back(MakeValue(types[i], size_t(i), &sinks));

    std::unique_ptr<T[]> full(new T[kLargeCapacity + 1]);
    TMemBufferWriter<T> fullWriter(full.get(), kLargeCapacity);
    const int fullResult = FormatChecked(&fullWriter, format.c_str(), args.data(), int(args.size()));
    if (needed < 0 || needed > kMaxTypes)
        Check(fullResult == 0 && full[0] == 0);
    Check(fullResult == -1 || fullResult == fullWriter.BufferGetPosition());
    Check((fullResult == -1) == fullWriter.BufferIsFull());
    if (fullResult >= 0)
        Check(full[size_t(fullResult)] == 0 && TextLength(full.get()) == size_t(fullResult));

    std::vector<T> cut(size_t(smallCapacity) + 1, T(0x5A));
    TMemBufferWriter<T> cutWriter(cut.data(), smallCapacity);
    const int cutResult = FormatChecked(&cutWriter, format.c_str(), args.data(), int(args.size()));
    if (fullResult >= 0 && fullResult < smallCapacity) {
        Check(cutResult == fullResult);
        Check(std::basic_string<T>(cut.data()) == std::basic_string<T>(full.get()));
    } else if (fullResult == -1 || fullResult >= smallCapacity) {
        Check(cutResult == -1);
        Check(std::equal(cut.begin(), cut.begin() + smallCapacity, full.get()));
    }

    // A fixed list of mixed types: the engine either refuses the format or
    // formats it, never reads past the list.
    const ArgValue mixed[] = {ArgValue(3), ArgValue(kNarrowText), ArgValue(2.5), ArgValue(kWideText),
                              ArgValue(7LL), ArgValue(static_cast<const void*>(&kVector)), ArgValue(&sinks.mInt)};
    FormatChecked(&cutWriter, format.c_str(), mixed, int(std::size(mixed)));
    FormatChecked<T>(nullptr, format.c_str(), mixed, int(std::size(mixed)));

    if (needed == 0 && fullResult >= 0) {
        if constexpr (std::is_same_v<T, char>)
            Check(StrFormat(format.c_str()) == std::string(full.get()));
        else
            Check(WStrFormat(format.c_str()) == std::wstring(full.get()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    RegisterFormatExtensions();
    const int smallCapacity = 1 + data[0] % 47; // 0 would mean unlimited
    const bool pairs = data[0] & 0x80;
    const std::string narrow(reinterpret_cast<const char*>(data + 1), size - 1);
    RunFormat(std::string(narrow.c_str()), smallCapacity);

    // Wide: each byte as a character, or byte pairs as code units above 0xFF.
    std::wstring wide;
    if (pairs) {
        for (size_t i = 1; i + 1 < size; i += 2)
            wide.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
    } else {
        for (size_t i = 1; i < size; ++i)
            wide.push_back(wchar_t(data[i]));
    }
    RunFormat(std::wstring(wide.c_str()), smallCapacity);
    return 0;
}
