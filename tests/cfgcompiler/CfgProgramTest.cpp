// Whole programs compiled and run through the machine interface, as the
// application would hold them.

#include "CfgTestSupport.h"

namespace Gliv {
namespace {

using Testing::BoolValue;
using Testing::CfgCompileTest;
using Testing::FloatValue;
using Testing::IntValue;
using Testing::MachinePtr;
using Testing::SameValue;
using Testing::StringValue;

// Tests compile a program with CompileOrFail, set properties through mApp and execute functions by
// name on the resulting machine. Run is for calls that must succeed; calls expected to fail go to
// MachineExecuteFunction directly, so that both its return value and the untouched result can be
// checked.
class CfgPrograms : public CfgCompileTest {
protected:
    CfgMachineValue Run(CfgMachine* machine, const char* function) {
        // Starts with no type, so a failed run that leaves the result alone does not look like a
        // real answer. The check below is EXPECT and not ASSERT because gtest's fatal assertions
        // return without a value and cannot be used in a function that returns one.
        CfgMachineValue result(CfgValueNone);
        EXPECT_TRUE(machine->MachineExecuteFunction(function, &result)) << function;
        return result;
    }
};

TEST_F(CfgPrograms, AnswersTheApplicationsQuestions) {
    MachinePtr machine = CompileOrFail("property int DesktopHeight;\n"
                                       "function (int) GetAppDefaultArtRes {\n"
                                       "    if (DesktopHeight >= 1200) return 1200;\n"
                                       "    else if (DesktopHeight >= 768) return 768;\n"
                                       "    return 600;\n"
                                       "}\n"
                                       "function (bool) IsHighResSupported { return DesktopHeight >= 768; }\n"
                                       "function (bool) IsUltraResSupported { return call GetAppDefaultArtRes() == 1200; }\n");
    ASSERT_NE(machine, nullptr);
    // 900 lies between the two thresholds: it fails >= 1200 and passes >= 768, so the answer is
    // 768 and only the high resolution check holds.
    mApp.SetInteger("DesktopHeight", 900);
    EXPECT_EQ(Run(machine.get(), "GetAppDefaultArtRes").ToInt(), 768);
    EXPECT_TRUE(Run(machine.get(), "IsHighResSupported").ToBool());
    EXPECT_FALSE(Run(machine.get(), "IsUltraResSupported").ToBool());
    // The same machine sees the new height without being compiled again, since the property is
    // read from the application during the run.
    mApp.SetInteger("DesktopHeight", 1600);
    EXPECT_EQ(Run(machine.get(), "GetAppDefaultArtRes").ToInt(), 1200);
    EXPECT_TRUE(Run(machine.get(), "IsUltraResSupported").ToBool());

    CfgMachineValue untouched = IntValue(-1);
    // Function names are matched by case. A failed lookup returns false and must leave the
    // caller's value as it was.
    EXPECT_FALSE(machine->MachineExecuteFunction("getappdefaultartres", &untouched));
    EXPECT_TRUE(SameValue(untouched, IntValue(-1)));
}

TEST_F(CfgPrograms, PropertiesFollowTheApplicationMaps) {
    MachinePtr machine = CompileOrFail("property int Score = 10;\n"
                                       "property string Name;\n"
                                       "function (int) Bump { Score++; Name = \"p\" + Score; return Score; }\n");
    ASSERT_NE(machine, nullptr);
    // The top-level initialiser writes the property when the top-level code runs.
    ASSERT_TRUE(machine->MachineExecuteFunction(nullptr, nullptr));
    EXPECT_EQ(mApp.GetInteger("Score", 0), 10);
    // Running a function does not run the top-level code again. If it did, Score would go back to
    // 10 and Bump would return 11 instead of 42.
    mApp.SetInteger("Score", 41);
    EXPECT_TRUE(SameValue(Run(machine.get(), "Bump"), IntValue(42)));
    EXPECT_EQ(mApp.GetInteger("Score", 0), 42);
    EXPECT_EQ(mApp.GetString("Name", L""), L"p42");
}

TEST_F(CfgPrograms, VariablesKeepTheirValuesFromRunToRun) {
    // The top-level code is not run in this test, so count begins at the zero of a variable
    // without an initial value. It belongs to the machine and not to a single run, which is why
    // the second Next returns 2.
    MachinePtr machine = CompileOrFail("var int count;\n"
                                       "function (int) Next { count++; return count; }\n"
                                       "function Nothing { }\n"
                                       "function (int) NoReturn { }\n");
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(SameValue(Run(machine.get(), "Next"), IntValue(1)));
    EXPECT_TRUE(SameValue(Run(machine.get(), "Next"), IntValue(2)));
    // Running off the end returns false, whatever the declared type.
    EXPECT_TRUE(SameValue(Run(machine.get(), "Nothing"), BoolValue(false)));
    // The declared int does not turn the missing return value into 0; the result is a bool here
    // too.
    EXPECT_TRUE(SameValue(Run(machine.get(), "NoReturn"), BoolValue(false)));
}

TEST_F(CfgPrograms, FunctionsWithParametersRunOnlyThroughCalls) {
    MachinePtr machine = CompileOrFail("function (int) sum(int a, int b) { return a * 10 + b; }\n"
                                       "function (int) fact(int n) { if (n <= 1) return 1; var int r; "
                                       "r = n * call fact(n - 1); return r; }\n"
                                       "function (int) Use { return call sum(1, 2) + call fact(5); }\n");
    ASSERT_NE(machine, nullptr);
    // sum(1, 2) is 1 * 10 + 2 = 12 and fact(5) is 120, which makes 132. The factor of ten shows up
    // swapped arguments, which would give 21.
    EXPECT_TRUE(SameValue(Run(machine.get(), "Use"), IntValue(132)));
    CfgMachineValue untouched = StringValue(L"kept");
    // The application has no way to pass arguments through this call, so asking for a function
    // with parameters fails and writes no result.
    EXPECT_FALSE(machine->MachineExecuteFunction("sum", &untouched));
    EXPECT_TRUE(SameValue(untouched, StringValue(L"kept")));
}

TEST_F(CfgPrograms, RunawayRecursionFailsTheRun) {
    // The two functions run away differently. down never stops going deeper. wide uses n as its
    // depth, raised on entry and lowered before returning, so it stops at 40 levels, but two calls
    // per level add up to 2^40 - 1 calls.
    MachinePtr machine = CompileOrFail("function (int) down { return call down() + 1; }\n"
                                       "var int n;\n"
                                       "function (int) wide { n++; if (n < 40) { call wide(); call wide(); } "
                                       "n--; return n; }\n");
    ASSERT_NE(machine, nullptr);
    CfgMachineValue untouched = IntValue(9);
    EXPECT_FALSE(machine->MachineExecuteFunction("down", &untouched));
    // Depth does not grow without end in wide, so the limit on steps is what ends the run, and
    // soon enough for a test.
    machine->SetStepBudget(100'000);
    EXPECT_FALSE(machine->MachineExecuteFunction("wide", &untouched));
    EXPECT_TRUE(SameValue(untouched, IntValue(9)));
}

struct ExpressionCase {
    const char* body;
    // Carries the type of the value actually returned. G is declared int for each body, yet a
    // returned string, float or bool keeps its own type.
    CfgMachineValue expected;
};

// Each body is the function's, run once in a fresh program.
TEST_F(CfgPrograms, ExpressionsAndStatementsComputeAsWritten) {
    // Some rows need working out. The character literal '\n' yields its backslash, 92, as escapes
    // are not translated. String equality ignores case. || and && can hand back an operand, so 0
    // || "x" is "x". In x++ + ++x the sum is 5 + 7 = 12 and x ends at 7, giving 127. The else
    // belongs to the inner if, so with a false r stays 0. In the last row -5 % 3 is -2, shifted to
    // -8 and back to -4, then joined with 1 ^ 2 = 3.
    const ExpressionCase cases[] = {
        {"return 1 + 2.5;", FloatValue(3.5)},
        {"return \"a\" + 1;", StringValue(L"a1")},
        {"return 1e3;", FloatValue(1000.0)},
        {"return 2.5e-1 + .5 + 5.;", FloatValue(5.75)},
        {"return 0x10 + 0X1f;", IntValue(47)},
        {"return 'A' + '\\n';", IntValue(65 + 92)},
        {"return \"a\\\"b\";", StringValue(L"a\\\"b")},
        {"return 7 / 0;", IntValue(0)},
        {"return !5 + ~0;", IntValue(-1)},
        {"return true + 1;", IntValue(2)},
        {"return cast<int>((2.5 * 2));", IntValue(5)},
        {"return cast<string>((1 == 1.0));", StringValue(L"true")},
        {"return \"Ab\" == \"aB\" && 2 > 1;", BoolValue(true)},
        {"return 0 || \"x\";", StringValue(L"x")},
        {"return 0 && \"x\";", IntValue(0)},
        {"var int x = \"abc\"; return x;", StringValue(L"abc")},
        {"var int x = 3; x = 3.7; return x;", FloatValue(3.7)},
        {"var int x = x + 1; return x;", IntValue(1)},
        {"var int a, b; a = b = 3; return a * 10 + b;", IntValue(33)},
        {"var string a, b; a = b = \"xy\"; return a + b;", StringValue(L"xyxy")},
        {"var string s = \"ab\"; var string t = s; t = t + \"c\"; return s + t;", StringValue(L"ababc")},
        {"var int x = 5; var int y = x++ + ++x; return y * 10 + x;", IntValue(127)},
        {"var bool a = false, b = false; var int r; if (a) if (b) r = 1; else r = 2; return r;", IntValue(0)},
        {"var int r; if (1) { r = 1; } else r = 2; ; { } return r;", IntValue(1)},
        {"var int x = 1 // comment\n; return x;", IntValue(1)},
        {"#log(1); return 4;", IntValue(4)},
        {"/* skipped ** */ log(\"seen\"); return 6;", IntValue(6)},
        {"var int x = -5 % 3; return x << 2 >> 1 | 1 ^ 3 & 6;", IntValue(-4 | (1 ^ (3 & 6)))},
    };
    for (const ExpressionCase& c : cases) {
        // F stands before G so that G has to be found by name: running F instead would give a bool
        // false, which no row expects.
        const std::string program = std::string("function F { }\nfunction (int) G { ") + c.body + " }";
        MachinePtr machine = CompileOrFail(program);
        ASSERT_NE(machine, nullptr);
        if (!machine)
            continue;
        EXPECT_TRUE(SameValue(Run(machine.get(), "G"), c.expected)) << c.body;
    }
}

// Calls that store their argument on the way in, loads compared for a branch
// and values returned straight from a load or an operation, with every type of
// value through them and properties that change between runs.
TEST_F(CfgPrograms, CallsBranchesAndReturnsCarryEveryTypeOfValue) {
    MachinePtr machine = CompileOrFail(
        "property int Level;\n"
        "var string last = \"\";\n"
        "function (string) greet(string who) { last = who; return \"hi \" + who; }\n"
        "function (float) half(float f) { return f / 2; }\n"
        "function (bool) above(float a, int b) { if (a > b) return true; return false; }\n"
        "function (int) sum(int n) { if (n <= 0) return 0; return n + call sum(n - 1); }\n"
        "function (int) low { if (Level < 3) return 1; return 2; }\n"
        "function (int) high { if (3 < Level) return 1; return 2; }\n"
        "function (string) run {\n"
        "    return call greet(\"ann\") + call half(5.0) + call above(2.5, 2) + call above(1.5, 2)\n"
        "        + call sum(10) + call low() + call high();\n"
        "}\n"
        "function (string) shown { return last; }\n");
    ASSERT_NE(machine, nullptr);
    mApp.SetInteger("Level", 1);
    // The sum starts with a string, so each later value is appended as text: "hi ann", 2.5 with
    // six decimals, the two bools, then 55 from sum(10), 1 from low and 2 from high. The closing
    // 5512 is therefore three numbers and not one.
    EXPECT_TRUE(SameValue(Run(machine.get(), "run"), StringValue(L"hi ann2.500000truefalse5512")));
    // greet stored its argument in a top-level variable, and that string must survive the end of
    // the run.
    EXPECT_TRUE(SameValue(Run(machine.get(), "shown"), StringValue(L"ann")));
    // The properties are read again on every run, whichever side they are on.
    mApp.SetInteger("Level", 5);
    EXPECT_TRUE(SameValue(Run(machine.get(), "low"), IntValue(2)));
    EXPECT_TRUE(SameValue(Run(machine.get(), "high"), IntValue(1)));
    // Both comparisons are strict, so at exactly 3 neither holds and both functions fall through
    // to 2.
    mApp.SetInteger("Level", 3);
    EXPECT_TRUE(SameValue(Run(machine.get(), "low"), IntValue(2)));
    EXPECT_TRUE(SameValue(Run(machine.get(), "high"), IntValue(2)));
}

// A parameter is stored from its argument as a variable is from its initial
// value: the value keeps its own type, whatever the declared one, so an int
// passed for a float halves as an int and a float passed for an int as a
// float. Each argument goes through a call and through a declaration alike.
TEST_F(CfgPrograms, ParametersTakeTheirArgumentsAsDeclarationsStoreThem) {
    struct Case {
        const char* type;
        const char* argument;
        CfgMachineValue expected; // of the value halved
    };
    // Halving reveals the type that was kept: int division drops the fraction, so seven gives 3
    // and -7 gives -3, while 7 * 1.5 = 10.5 stays a float and gives 5.25 even for an int
    // parameter. Only a cast converts: cast<float>(seven) gives 3.5, and cast<int>(7.9) becomes 7
    // and then 3.
    const Case cases[] = {
        {"float", "5", IntValue(2)},
        {"float", "seven", IntValue(3)},
        {"float", "seven - 2", IntValue(2)},
        {"float", "-7", IntValue(-3)},
        {"float", "5.0", FloatValue(2.5)},
        {"float", "seven + 0.5", FloatValue(3.75)},
        {"float", "cast<float>(seven)", FloatValue(3.5)},
        {"int", "5", IntValue(2)},
        {"int", "seven * 1.5", FloatValue(5.25)},
        {"int", "0.5", FloatValue(0.25)},
        {"int", "cast<int>(7.9)", IntValue(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " given " + c.argument);
        const std::string type = c.type;
        MachinePtr machine = CompileOrFail("var int seven = 7;\n"
                                           "function (" + type + ") half(" + type + " p) { return p / 2; }\n"
                                           "function (" + type + ") byCall { return call half(" + c.argument + "); }\n"
                                           "function (" + type + ") byDeclaration { var " + type + " v = " +
                                           c.argument + "; return v / 2; }\n");
        ASSERT_NE(machine, nullptr);
        // The initial value of seven is assigned by the top-level code, so this has to run before
        // either function; otherwise seven would still be 0.
        ASSERT_TRUE(machine->MachineExecuteFunction(nullptr, nullptr));
        EXPECT_TRUE(SameValue(Run(machine.get(), "byCall"), c.expected));
        EXPECT_TRUE(SameValue(Run(machine.get(), "byDeclaration"), c.expected));
    }
}

TEST_F(CfgPrograms, TopLevelReturnEndsTheTopLevelCode) {
    MachinePtr machine = CompileOrFail("var int x = 1; return; x = 2;\nfunction (int) X { return x; }");
    ASSERT_NE(machine, nullptr);
    CfgMachineValue untouched = IntValue(-3);
    // Top-level code that ends in a bare return counts as a successful run, so the result is
    // overwritten, with a bool false in place of -3.
    ASSERT_TRUE(machine->MachineExecuteFunction(nullptr, &untouched));
    EXPECT_TRUE(SameValue(untouched, BoolValue(false)));
    // 1 shows that the initial value was stored and that the assignment after the return was not
    // reached.
    EXPECT_TRUE(SameValue(Run(machine.get(), "X"), IntValue(1)));
}

TEST_F(CfgPrograms, MachinesOutliveTheirCompiler) {
    MachinePtr machine = CompileOrFail("function (string) S { return \"still here\"; }");
    ASSERT_NE(machine, nullptr);
    // The string literal returned by S must belong to the machine, because the compiler that read
    // it is gone before S runs.
    mCompiler->CompilerDestroy();
    // A new compiler takes the old one's place so that the fixture is not left with a pointer to a
    // destroyed object.
    mCompiler = static_cast<CfgCompiler*>(CompilerCreate());
    EXPECT_TRUE(SameValue(Run(machine.get(), "S"), StringValue(L"still here")));
}

} // namespace
} // namespace Gliv
