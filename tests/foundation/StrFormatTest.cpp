/*
 * These tests check the printf-like formatter in its narrow and wide forms: texts longer than its
 * first buffer, the named directives in %{...}, and handlers registered through a format string. A
 * registration is made by one formatting call and used by later ones, so it is shared state that
 * outlives the test, and tests use separate names to stay independent. A format that cannot be
 * resolved gives an empty string as a whole, which is how most failures show here. The last test
 * formats and registers on several threads at once.
 */
#include "foundation/StrFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "foundation/GlivVector.h"
#include "foundation/PrintfEngine.h"
#include "foundation/StringUtils.h"

using namespace Gliv;
using namespace Gliv::xprintf;

namespace {

TEST(StrFormat, ReturnsTextsOfEveryLengthWhole)
{
    // The lengths sit just below, at and just above 160 and 320. The last one is 160 * 2^13 - 1,
    // the longest text tested that still comes back; one character more gives an empty string in a
    // later test.
    for (size_t length : {0u, 1u, 159u, 160u, 161u, 319u, 320u, 321u, 5000u, 1310719u}) {
        const std::string text(length, 'x');
        EXPECT_EQ(StrFormat("%s", text.c_str()), text) << length;
        const std::wstring wide(length, L'w');
        EXPECT_EQ(WStrFormat(L"%s", wide.c_str()), wide) << length;
    }
}

TEST(StrFormat, RetryReadsTheArgumentsFromTheStartAgain)
{
    // The head and "12" fill exactly 160 characters, so the text outgrows that length after two
    // arguments have been consumed. If the retry went on from there instead of starting over, the
    // later directives would read the wrong arguments. In the wide format, %S takes narrow text.
    const std::string head(158, 'h');
    EXPECT_EQ(StrFormat("%s%d%s%.1f", head.c_str(), 12, "t", 2.5), head + "12t2.5");
    EXPECT_EQ(WStrFormat(L"%S%d", head.c_str(), 345), StringToWString(head) + L"345");
}

TEST(StrFormat, TextBeyondTheLastRetryGivesEmptyString)
{
    const std::string text(1310720, 'x');
    EXPECT_EQ(StrFormat("%s", text.c_str()), "");
}

TEST(StrFormat, UnresolvableFormatGivesEmptyString)
{
    // Nothing in this format gives the type of argument 0, which a variadic list needs in order to
    // step to argument 1. The literal text is lost along with the directive.
    EXPECT_EQ(StrFormat("value %{1:d}", 1, 2), "");
    EXPECT_EQ(WStrFormat(L"value %{nosuchname}", 1), L"");
}

// Both integers are passed in every case, and formats that use only one leave the other unread.
struct AlternativeCase {
    const char* format;
    int first;
    int second;
    const char* expected;
};

TEST(StrFormat, SwitchAndIfPickTheirAlternative)
{
    // A switch value picks the alternative at that index, and values past the end or below zero
    // pick the last one. For if, zero picks the second alternative and other values the first,
    // while a lone alternative is used either way. In "%{1:if:yes|no}/%{0:switch:a|b}" with 1 and
    // 0, argument 1 is 0 and gives "no", then argument 0 is 1 and gives "b". The @ form prints
    // nothing but still consumes its argument, so %d prints 2.
    const AlternativeCase cases[] = {
        {"%{switch:zero|one|two}", 0, 0, "zero"},
        {"%{switch:zero|one|two}", 1, 0, "one"},
        {"%{switch:zero|one|two}", 2, 0, "two"},
        {"%{switch:zero|one|two}", 5, 0, "two"},
        {"%{switch:zero|one|two}", -1, 0, "two"},
        {"%{switch:zero|one|two}", INT_MIN, 0, "two"},
        {"[%{SWITCH:a||c}]", 1, 0, "[]"},
        {"%{switch:only}", 3, 0, "only"},
        {"%{if:yes|no}", 7, 0, "yes"},
        {"%{if:yes|no}", 0, 0, "no"},
        {"%{if:yes}", 0, 0, "yes"},
        {"%{IF:yes|no}", 0, 0, "no"},
        {"%{1:if:yes|no}/%{0:switch:a|b}", 1, 0, "no/b"},
        {"%{@0:if:yes|no}%d", 1, 2, "2"},
        {"%d %{if:s|}", 2, 1, "2 s"},
    };
    for (const AlternativeCase& c : cases) {
        EXPECT_EQ(StrFormat(c.format, c.first, c.second), c.expected) << c.format;
        EXPECT_EQ(WStrFormat(StringToWString(c.format).c_str(), c.first, c.second), StringToWString(c.expected))
            << c.format;
    }
}

TEST(StrFormat, VectorsPrintTheirThreeComponents)
{
    // The pvec3 directive is given a bare float array and vec3 a pointer to a vector object.
    // Flags, width and precision apply to each component separately, so a width of 6 pads all
    // three.
    const float components[3] = {1.0f, 2.5f, -3.0f};
    const GlivVector3 vector(1.0f, 2.0f, 3.0f);
    const struct {
        const char* format;
        const void* value;
        const char* expected;
    } cases[] = {
        {"%{pvec3:.1}", components, "(1.0, 2.5, -3.0)"},
        {"%{vec3}", &vector, "(1.000000, 2.000000, 3.000000)"},
        {"%{VEC3:+.2}", &vector, "(+1.00, +2.00, +3.00)"},
        {"%{pvec3:6.1}", components, "(   1.0,    2.5,   -3.0)"},
        {"%{vec3:.1}", static_cast<const void*>(nullptr), "(null)"},
        {"[%{vec3:s}]", &vector, "[]"},   // not a float conversion: nothing printed
        {"[%{vec3:.1234}]", &vector, "[]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrFormat(c.format, c.value), c.expected) << c.format;
        EXPECT_EQ(WStrFormat(StringToWString(c.format).c_str(), c.value), StringToWString(c.expected)) << c.format;
    }
    // The vector takes one argument however many numbers it prints, so the integer is at index 2.
    EXPECT_EQ(StrFormat("%{vec3:.1} %.2f %{2:d}", &vector, 0.5, 7), "(1.0, 2.0, 3.0) 0.50 7");
}

// The reads have to follow the order of types in the registered signature. The handler calls
// StrFormat itself, so formatting must cope with being entered again while an outer call is still
// running.
void WriteTagged(TBufferWriter<char>* writer, const char* name, CVaList* args, char* params)
{
    const int number = args->ReadInt();
    const char* text = args->ReadNarrowText();
    const double value = args->ReadDouble();
    const std::string out = StrFormat("<%s %s %d %s %.1f>", name, params, number, text, value);
    writer->BufferWriteString(out.c_str(), 0);
}

// This handler and the next read no arguments, so they are registered with signature 0. Their
// different outputs show which one ran.
void WriteFirst(TBufferWriter<char>* writer, const char*, CVaList*, char*)
{
    writer->BufferWriteString("first", 0);
}

void WriteSecond(TBufferWriter<char>* writer, const char*, CVaList*, char*)
{
    writer->BufferWriteString("second", 0);
}

void WriteWideText(TBufferWriter<wchar_t>* writer, const wchar_t*, CVaList* args, wchar_t*)
{
    writer->BufferWriteChar(L'<');
    writer->BufferWriteString(args->ReadWideText(), 0);
    writer->BufferWriteChar(L'>');
}

TEST(StrFormat, RegisteredExtensionReadsItsArgumentsByTheirTypes)
{
    const int signature = ArgSignature(ArgType::Int, ArgType::NarrowText, ArgType::Double);
    EXPECT_EQ(StrFormat("%{register:tagged}", &WriteTagged, signature), "");
    // The directive consumes three arguments, so %d and %f continue with 9 and 0.25. The handler
    // receives the name as written here, capital included, although it was registered in lower
    // case.
    EXPECT_EQ(StrFormat("%{Tagged:p} %d %f", 3, "t", 2.5, 9, 0.25), "<Tagged p 3 t 2.5> 9 0.250000");
    // A wide format reaches the narrow handler through the narrow form of its name.
    EXPECT_EQ(WStrFormat(L"%{tagged:q}|%s", 4, "u", 0.5, L"w"), L"<tagged q 4 u 0.5>|w");
}

TEST(StrFormat, FirstRegistrationOfANameStaysInEffect)
{
    // Names match without regard to case, so the second call targets the same entry and has no
    // effect.
    StrFormat("%{register:twice}", &WriteFirst, 0);
    StrFormat("%{register:TWICE}", &WriteSecond, 0);
    EXPECT_EQ(StrFormat("%{twice}"), "first");
}

TEST(StrFormat, RegistrationNeedsAHandlerAndAKnownSignature)
{
    // The cast makes the variadic argument a real function pointer; a plain null constant might be
    // passed with a different type.
    StrFormat("%{register:nohandler}", static_cast<FormatHandler<char>>(nullptr), 0);
    StrFormat("%{register:badsignature}", &WriteFirst, 0xF);
    // A refused registration is silent. It shows only when the name is used and the whole text,
    // brackets included, comes back empty.
    EXPECT_EQ(StrFormat("[%{nohandler}]"), "");
    EXPECT_EQ(StrFormat("[%{badsignature}]"), "");
}

TEST(StrFormat, WideRegistrationServesWideFormatsOnly)
{
    WStrFormat(L"%{register:widetext}", &WriteWideText, ArgSignature(ArgType::WideText));
    EXPECT_EQ(WStrFormat(L"%{widetext}!", L"\u00e9t\u00e9"), L"<\u00e9t\u00e9>!");
    EXPECT_EQ(StrFormat("%{widetext}", L"x"), "");
}

TEST(StrFormat, WideNameReachesNarrowHandlerOnlyWhenItConvertsWhole)
{
    EXPECT_EQ(WStrFormat(L"%{vec3}", static_cast<const void*>(nullptr)), L"(null)");
    // The extra character must not be dropped when the name is narrowed, or this would match vec3.
    EXPECT_EQ(WStrFormat(L"%{vec3\u00e9}", static_cast<const void*>(nullptr)), L"");
}

TEST(StrFormat, DebugTraceFormatsAndDiscards)
{
    // The formatted text is not returned, so %n, which stores the number of characters written so
    // far, is the only evidence that formatting took place. In the wide call 0 picks "no", hence
    // 2.
    int narrow = -1;
    DebugTraceF("abc%n", &narrow);
    EXPECT_EQ(narrow, 3);
    int wide = -1;
    DebugTraceF(L"%{if:yes|no}%n", 0, &wide);
    EXPECT_EQ(wide, 2);
}

TEST(StrFormat, FormatsOnSeveralThreadsWhileOthersRegister)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The counter
        // is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 500; ++i) {
                const std::string expected = std::string(i % 2 ? "odd" : "even") + " " + std::to_string(i);
                if (StrFormat("%{if:odd|even} %d", i % 2, i) != expected)
                    ++wrong;
                // With i below 500 the names never collide: thread 2 in round 7 registers
                // threaded2007. Each call therefore adds an entry while other threads are looking
                // names up.
                const std::string registration = "%{register:threaded" + std::to_string(t * 1000 + i) + "}";
                StrFormat(registration.c_str(), &WriteFirst, 0);
            }
        });
    }
    // Joining comes before the counter is read, and a std::thread destroyed while still joinable
    // would end the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
