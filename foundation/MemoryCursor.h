#pragma once

// Raw copies through an advancing byte cursor, the digit grouping behind
// FormatNumber, and ASCII character classes and case.

#include <string>

#include "foundation/StringUtils.h"

namespace Gliv {

// The caller guarantees the room or the data for these copies.
void MemoryReadBytes(const uchar** cursor, void* destination, int count);
void MemoryWriteBytes(uchar** cursor, const void* source, int count);
// A 32-bit little-endian byte length, then the bytes without terminator.
void MemoryWriteString(uchar** cursor, const std::string& text);
// Reads what MemoryWriteString wrote, never reading at or past end. A length
// that is negative or exceeds the bytes before end fails: *text is emptied,
// the cursor stays, and the result is false.
bool MemoryReadString(const uchar** cursor, const uchar* end, std::string* text);

// Decimal digits with NumberSeparator between groups sized by NumberGrouping.
std::wstring GroupDigits(unsigned value);
std::wstring GroupDigits(int value);
// Names the number format and restores grouping by three with ','.
void SetNumberFormat(const std::wstring& localeName);

// ASCII letters and digits only.
bool LocaleIsAlnum(wchar_t c);
bool LocaleIsAlnum(char c);
// Only the ASCII letters change.
std::wstring LocaleToLower(const std::wstring& text);
std::wstring LocaleToUpper(const std::wstring& text);
std::string LocaleToLower(const std::string& text);
std::string LocaleToUpper(const std::string& text);

}  // namespace Gliv
