#pragma once

// Conversions between narrow (byte) and wide (code point) strings, numbers from
// and to text, ASCII case and trimming, and the draws from the global generator.

#include <string>

namespace Gliv {

using uchar = unsigned char;

// Settings read by FormatNumber at every call. NumberGrouping holds one byte per
// group size, rightmost group first.
extern std::string NumberGrouping;
extern wchar_t NumberSeparator;
extern std::string NumberLocaleName;

// Byte-wise: one wide character per byte, no decoding.
std::wstring StringToWString(const std::string& text);
// Keeps the low byte of each character; *allNarrow turns false when one is 256 or more.
std::string WStringToString(const std::wstring& text, bool* allNarrow = nullptr);
// Stops at the first invalid sequence and returns what was decoded before it.
std::wstring UTF8ToWString(const std::string& text);
// Characters above 0x10FFFF are left out.
std::string WStringToUTF8(const std::wstring& text);
// Returns the length of the decoded sequence (1-5) and advances *cursor, or
// returns 0 and touches neither *cursor nor *codePoint.
int DecodeUTF8Char(const uchar** cursor, int readable, unsigned* codePoint);

std::wstring WidenString(const std::string& text);
std::wstring ToWString(const std::string& text);
std::wstring StringToWide(const std::string& text);
std::string NarrowString(const std::wstring& text);
std::string ToString(const std::wstring& text);
std::string ToString(const std::string& text);
std::wstring DupWString(const std::wstring& text);
std::wstring WStringToWString(const std::wstring& text);
std::wstring ToWString(const std::wstring& text);
std::wstring CopyWString(const std::wstring& text);

// Decimal, or hexadecimal after an 'x' as second character; no spaces, no '+'.
// On failure *value is 0.
bool StringToInt(const std::string& text, int* value);
bool StringToInt(const std::wstring& text, int* value);
// Digits with an optional fraction; no exponent. On failure *value is 0.0.
bool StringToDouble(const std::string& text, double* value);
bool StringToDouble(const std::wstring& text, double* value);

// Digits grouped with NumberSeparator as NumberGrouping says.
std::wstring FormatNumber(unsigned value);
std::wstring FormatNumber(int value);

std::string Trim(const std::string& text);
std::wstring Trim(const std::wstring& text);

// Case mapping touches the ASCII letters only.
std::string StringToLower(const std::string& text);
std::string StringToUpper(const std::string& text);
std::wstring StringToLower(const std::wstring& text);
std::wstring StringToUpper(const std::wstring& text);
std::string Lower(const std::string& text);
std::string Upper(const std::string& text);
std::wstring Lower(const std::wstring& text);
std::wstring Upper(const std::wstring& text);
char ToLowerChar(char c);
wchar_t ToLowerChar(wchar_t c);
char ToUpperChar(char c);
wchar_t ToUpperChar(wchar_t c);

// True when the first count characters agree ignoring case, or when prefix ends
// sooner; false when text ends before prefix.
bool StrNCaseEqual(const char* text, const char* prefix, int count);
// Index of the first case-blind occurrence of pattern in text, or -1.
int StrCaseFind(const char* text, const char* pattern);

// The global generator: 31-bit values.
int Rand();
// In [0, bound); bound must be at least 1.
int Rand(int bound);
// In [0, range], both ends reachable.
float RandFloat(float range);
// 0 means the default seed.
void SeedRandom(unsigned seed);

namespace Utils {
int GetRandomStd(int bound);
}

} // namespace Gliv
