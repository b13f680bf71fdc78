#pragma once

// The program's printf: formats into a new string with the framework's own
// engine, which also knows %{vec3}, %{pvec3}, %{switch} and %{if}. Text from
// outside the program goes in as an argument, never as the format.

#include <cstdarg>
#include <string>

namespace Gliv {

std::string StrFormat(const char* format, ...);
std::wstring WStrFormat(const wchar_t* format, ...);
// An empty string when the format's arguments cannot be resolved or the text
// would pass 1,310,720 characters.
std::string StrFormatV(const char* format, va_list args);
std::wstring WStrFormatV(const wchar_t* format, va_list args);

// Formats as StrFormat does and discards the text.
void DebugTraceF(const char* format, ...);
void DebugTraceF(const wchar_t* format, ...);

// Registers the built-in extensions once; every StrFormat-family call makes
// sure of it first.
void RegisterFormatExtensions();

} // namespace Gliv
