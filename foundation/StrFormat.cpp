/*
 * Formats printf-style text into a new string. The variadic calls first try one pass over a short
 * stack buffer, and what that pass cannot finish goes to FormatToString, which starts again from
 * an untouched argument list and retries in growing heap buffers. Before any of this, the shared
 * registration flag is checked, because the handlers for vec3, pvec3, switch and if must be known
 * to the engine before a format that uses them is read. Those handlers take their own arguments
 * from the list and write through the engine's buffer writer.
 */
#include "foundation/StrFormat.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "foundation/GlivVector.h"
#include "foundation/PrintfEngine.h"
#include "foundation/StringUtils.h"

namespace Gliv {

namespace {

using xprintf::ArgSignature;
using xprintf::ArgType;
using xprintf::CVaList;
using xprintf::TBufferWriter;

// Doubling 160 thirteen times gives 1,310,720, the largest capacity FormatToString tries.
constexpr int kFirstCapacity = 160;
constexpr int kRetries = 13;

std::atomic<bool> gFormatExtensionsRegistered{false};
std::recursive_mutex gFormatRegistrationMutex;

// The ascii side must be lower case, since only name is folded. The end test comes after the
// comparison, so both strings must end together: "VEC3" matches "vec3", "vec3x" does not.
template <class T>
bool NameIs(const T* name, const char* ascii)
{
    for (;; ++name, ++ascii) {
        if (ToLowerChar(*name) != T(*ascii))
            return false;
        if (*ascii == 0)
            return true;
    }
}

// With "%" before it, "f" after it and the terminator, a text of 80 needs 83 characters, which
// fits the 96 of component in FormatVec3Handler.
constexpr size_t kMaxVectorParameter = 80;

// The parameter text becomes part of a C format, so only flags, a width and a
// precision of at most three digits each get there.
bool IsFloatParameter(const char* p)
{
    if (std::strlen(p) > kMaxVectorParameter)
        return false;
    // Flags may repeat without limit here, so it is the length test above that bounds them.
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
        ++p;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 3)
            return false;
    }
    if (*p == '.') {
        ++p;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
            if (++digits > 3)
                return false;
        }
    }
    // Anything left over, such as '*', a length modifier or a second '%', rejects the text. "8.3"
    // passes, "1000" and "*.2" do not.
    return *p == 0;
}

void FormatVec3Handler(TBufferWriter<char>* writer, const char* name, CVaList* args, char* params)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // The pointer is read before the parameter is checked, so the argument is taken off the list
    // even when nothing gets written.
    const void* pointer = args->ReadPointer();
    if (!pointer) {
        writer->BufferWriteString("(null)", 0);
        return;
    }
    // One handler serves both names: pvec3 points at three consecutive floats, vec3 at a
    // GlivVector3.
    if (NameIs(name, "pvec3")) {
        const float* components = static_cast<const float*>(pointer);
        x = components[0];
        y = components[1];
        z = components[2];
    } else {
        const GlivVector3* vector = static_cast<const GlivVector3*>(pointer);
        x = vector->x;
        y = vector->y;
        z = vector->z;
    }
    if (!IsFloatParameter(params))
        return;

    // The format is built in two steps. The parameter ".2" gives the component "%.2f" and then the
    // pattern "(%.2f, %.2f, %.2f)", so 1, 2 and 3 print as "(1.00, 2.00, 3.00)".
    char component[96];
    std::snprintf(component, sizeof component, "%%%sf", params);
    char pattern[3 * sizeof component + 8];
    std::snprintf(pattern, sizeof pattern, "(%s, %s, %s)", component, component, component);
    char text[256];
    // snprintf returns the length the whole text would need. Widths of up to 999 can exceed the
    // buffer, so the length is cut to the 255 characters really present.
    const int length = std::snprintf(text, sizeof text, pattern, x, y, z);
    if (length > 0)
        writer->BufferWriteString(text, length < int(sizeof text) ? length : int(sizeof text) - 1);
}

template <class T>
T* FindBar(T* text)
{
    for (; *text != 0; ++text) {
        if (*text == '|')
            return text;
    }
    return nullptr;
}

// Alternative n of "A|B|C", the last one for an n out of range; for "if" the
// first alternative when the value is not 0, else the second.
template <class T>
void WriteAlternative(TBufferWriter<T>* writer, const T* name, CVaList* args, T* params)
{
    int value = args->ReadInt();
    // For "if" the value becomes an index: 7 turns into 0, the first alternative, and 0 turns into
    // 1, the second.
    if (NameIs(name, "if"))
        value = value == 0 ? 1 : 0;
    // As unsigned, -1 becomes 4294967295, so the walk runs out of bars and ends at the last
    // alternative, as it does for an index that is too large.
    unsigned remaining = static_cast<unsigned>(value);
    T* start = params;
    T* bar = FindBar(start);
    while (remaining != 0 && bar) {
        start = bar + 1;
        bar = FindBar(start);
        --remaining;
    }
    // The chosen alternative is ended in place, so params must be writable and is changed by the
    // call.
    if (bar)
        *bar = 0;
    writer->BufferWriteString(start, 0);
}

void FormatSwitchHandler(TBufferWriter<char>* writer, const char* name, CVaList* args, char* params)
{
    WriteAlternative(writer, name, args, params);
}

void FormatSwitchHandlerW(TBufferWriter<wchar_t>* writer, const wchar_t* name, CVaList* args, wchar_t* params)
{
    WriteAlternative(writer, name, args, params);
}

// These two overloads let the templates below pick the narrow or wide engine call by character
// type.
int FormatInto(char* buffer, int capacity, const char* format, va_list args)
{
    return xprintf::xvsnprintf(buffer, capacity, format, args);
}

int FormatInto(wchar_t* buffer, int capacity, const wchar_t* format, va_list args)
{
    return xprintf::xvsnwprintf(buffer, capacity, format, args);
}

template <class T>
std::basic_string<T> FormatToString(const T* format, va_list args)
{
    if (!gFormatExtensionsRegistered.load(std::memory_order_acquire))
        RegisterFormatExtensions();

    T local[kFirstCapacity + 1];
    // Formatting uses up a va_list, so each attempt works on a fresh copy and args stays at the
    // start for the next one.
    va_list copy;
    va_copy(copy, args);
    const int length = FormatInto(local, kFirstCapacity, format, copy);
    va_end(copy);
    if (length >= 0)
        return std::basic_string<T>(local, size_t(length));

    // Retries run at 320, 640 and so on. A negative result does not tell a short buffer from a
    // format that cannot be resolved, so the latter also goes through all the retries before the
    // empty string is returned.
    int capacity = kFirstCapacity;
    for (int retry = 0; retry < kRetries; ++retry) {
        capacity *= 2;
        std::basic_string<T> text(size_t(capacity) + 1, T(0));
        va_copy(copy, args);
        const int retried = FormatInto(text.data(), capacity, format, copy);
        va_end(copy);
        if (retried >= 0) {
            text.resize(size_t(retried));
            return text;
        }
    }
    return {};
}

// The variadic forms try the first buffer in one pass on a list of their own,
// which uses it up; any other format takes the general path on the second,
// untouched list. Starting both costs less than copying one, and left to
// itself the compiler keeps the wide form out of line, a call dearer than the
// narrow one.
template <class T>
[[gnu::always_inline]] inline std::basic_string<T> FormatArgLists(const T* format, xprintf::ArgList& onePass, va_list restart)
{
    if (!gFormatExtensionsRegistered.load(std::memory_order_acquire))
        RegisterFormatExtensions();
    T local[kFirstCapacity + 1];
    int length = -1;
    // After a failed pass, onePass may be partly read and is not used again.
    if (xprintf::TryFormatInOnePass(local, kFirstCapacity, format, onePass, &length) && length >= 0)
        return std::basic_string<T>(local, size_t(length));
    return FormatToString(format, restart);
}

} // namespace

// The check is repeated under the lock because another thread may have registered between the
// caller's test and this point.
void RegisterFormatExtensions()
{
    std::lock_guard<std::recursive_mutex> lock(gFormatRegistrationMutex);
    if (gFormatExtensionsRegistered.load(std::memory_order_acquire))
        return;
    const int pointer = ArgSignature(ArgType::Pointer);
    const int integer = ArgSignature(ArgType::Int);
    // The engine takes registrations through a format call: the handler and the signature of the
    // argument it reads are passed as arguments, with no output buffer. The vector handlers are
    // registered for narrow formats only, switch and if for both widths.
    xprintf::xsnprintf(nullptr, 0, "%{register:vec3}", &FormatVec3Handler, pointer);
    xprintf::xsnprintf(nullptr, 0, "%{register:pvec3}", &FormatVec3Handler, pointer);
    xprintf::xsnprintf(nullptr, 0, "%{register:switch}", &FormatSwitchHandler, integer);
    xprintf::xsnwprintf(nullptr, 0, L"%{register:switch}", &FormatSwitchHandlerW, integer);
    xprintf::xsnprintf(nullptr, 0, "%{register:if}", &FormatSwitchHandler, integer);
    xprintf::xsnwprintf(nullptr, 0, L"%{register:if}", &FormatSwitchHandlerW, integer);
    // Stored last, with release order, so a thread whose acquire load sees true also sees the
    // finished registrations.
    gFormatExtensionsRegistered.store(true, std::memory_order_release);
}

std::string StrFormatV(const char* format, va_list args)
{
    return FormatToString(format, args);
}

std::wstring WStrFormatV(const wchar_t* format, va_list args)
{
    return FormatToString(format, args);
}

std::string StrFormat(const char* format, ...)
{
    xprintf::ArgList onePass;
    va_list restart;
    va_start(onePass.mList, format);
    va_start(restart, format);
    std::string text = FormatArgLists(format, onePass, restart);
    va_end(restart);
    va_end(onePass.mList);
    return text;
}

std::wstring WStrFormat(const wchar_t* format, ...)
{
    xprintf::ArgList onePass;
    va_list restart;
    va_start(onePass.mList, format);
    va_start(restart, format);
    std::wstring text = FormatArgLists(format, onePass, restart);
    va_end(restart);
    va_end(onePass.mList);
    return text;
}

// The text is still formatted in full, so arguments must match the format and pointers must be
// valid just as for StrFormat.
void DebugTraceF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    StrFormatV(format, args);
    va_end(args);
}

void DebugTraceF(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    WStrFormatV(format, args);
    va_end(args);
}

} // namespace Gliv
