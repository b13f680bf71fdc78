#pragma once

// One conversion of the printf engine: reads its argument and writes its text.

#include <cstddef>
#include <string>

#include "foundation/PrintfEngine.h"

namespace Gliv::xprintf {

// Flag bits, in the order of the flag characters "-+0 #^~',".
enum FormatFlag : int {
    FlagLeft = 0x1,
    FlagPlus = 0x2,
    FlagZero = 0x4,
    FlagSpace = 0x8,
    FlagAlternate = 0x10,
    FlagGroup = 0x20,
    FlagSwap = 0x40,
    FlagQuote = 0x80,
    FlagThousands = 0x100,
};

// The bit of a flag character, or 0.
inline int GetFlagBit(wchar_t c)
{
    switch (c) {
    case '-': return FlagLeft;
    case '+': return FlagPlus;
    case '0': return FlagZero;
    case ' ': return FlagSpace;
    case '#': return FlagAlternate;
    case '^': return FlagGroup;
    case '~': return FlagSwap;
    case '\'': return FlagQuote;
    case ',': return FlagThousands;
    default: return 0;
    }
}

// The integer family, which takes the group-size argument of '^'.
inline bool IsIntegerConversion(wchar_t c)
{
    switch (c) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
    case 'b': case 'B': case 'p': case 'c': case 'C': case 'm':
        return true;
    default:
        return false;
    }
}

// One of "cCdiouxXeEfgGnpsSbBm".
inline bool IsConversionChar(wchar_t c)
{
    switch (c) {
    case 'e': case 'E': case 'f': case 'g': case 'G': case 'n': case 's': case 'S':
        return true;
    default:
        return IsIntegerConversion(c);
    }
}

// The argument types one conversion reads after any '*' width and precision,
// packed as by ArgSignature; an unknown conversion reads none.
template <class T>
int GetConversionSignature(T conversion, int flags, bool is64);

// The C library's conversions between wide and multibyte text, stopping at
// the first character that does not convert (*complete tells whether all did).
std::string ToMultibyte(const wchar_t* text, size_t length, bool* complete = nullptr);
std::wstring FromMultibyte(const char* text, size_t length);

// Width: 0 when none, negative only when taken from an argument. Precision:
// -1 when not given.
template <class T>
void FormatArgument(TBufferWriter<T>* writer, CVaList* args, T conversion, int flags, int width, int precision,
                    bool is64);

// The same, writing through the memory writer without virtual calls.
template <class T>
void FormatArgumentToMemory(TMemBufferWriter<T>* writer, CVaList* args, T conversion, int flags, int width,
                            int precision, bool is64);

extern template int GetConversionSignature<char>(char, int, bool);
extern template int GetConversionSignature<wchar_t>(wchar_t, int, bool);
extern template void FormatArgument<char>(TBufferWriter<char>*, CVaList*, char, int, int, int, bool);
extern template void FormatArgument<wchar_t>(TBufferWriter<wchar_t>*, CVaList*, wchar_t, int, int, int, bool);
extern template void FormatArgumentToMemory<char>(TMemBufferWriter<char>*, CVaList*, char, int, int, int, bool);
extern template void FormatArgumentToMemory<wchar_t>(TMemBufferWriter<wchar_t>*, CVaList*, wchar_t, int, int, int,
                                                     bool);

} // namespace Gliv::xprintf
