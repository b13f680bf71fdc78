// The stack machine's instructions on hand-built code, and the guards that stop
// a run which would otherwise crash or hang its caller.

#include "CfgTestSupport.h"

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::BoolValue;
using Testing::CfgTestApp;
using Testing::FloatValue;
using Testing::IntValue;
using Testing::MachinePtr;
using Testing::SameValue;
using Testing::ScopedHostFolders;
using Testing::StringValue;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A machine whose root code pushes the given constants, runs the instruction
// and returns the top of the stack.
MachinePtr MachineFor(const std::vector<CfgMachineValue>& operands, uint32_t opcode) {
    MachinePtr machine(new CfgMachine(nullptr));
    CfgScope* root = machine->mRootScope;
    for (const CfgMachineValue& operand : operands) {
        CfgSymbol* constant = root->AddTempSymbol(SymbolConstant, operand.mType);
        constant->mValue = operand;
        machine->Emit(CfgOpLoad);
        machine->Emit(0);
        machine->Emit(static_cast<unsigned long>(constant->mIndex));
    }
    machine->Emit(opcode);
    machine->Emit(CfgOpRet);
    machine->Emit(CfgOpEnd);
    return machine;
}

struct InstructionCase {
    const char* name;
    std::vector<CfgMachineValue> operands;
    uint32_t opcode;
    CfgMachineValue expected;
};

TEST(CfgMachine, InstructionsComputeByTheWorkingType) {
    const InstructionCase cases[] = {
        {"int division truncates", {IntValue(7), IntValue(2)}, CfgOpDiv, IntValue(3)},
        {"negative division truncates", {IntValue(-7), IntValue(2)}, CfgOpDiv, IntValue(-3)},
        {"remainder keeps the left sign", {IntValue(-7), IntValue(2)}, CfgOpMod, IntValue(-1)},
        {"float remainder", {FloatValue(7.0), IntValue(2)}, CfgOpMod, FloatValue(1.0)},
        {"int by float divides as floats", {IntValue(1), FloatValue(2.0)}, CfgOpDiv, FloatValue(0.5)},
        {"division by zero gives 0", {IntValue(5), IntValue(0)}, CfgOpDiv, IntValue(0)},
        {"remainder by zero gives 0", {IntValue(5), IntValue(0)}, CfgOpMod, IntValue(0)},
        {"smallest int by -1 gives 0", {IntValue(INT_MIN), IntValue(-1)}, CfgOpDiv, IntValue(0)},
        {"smallest int remainder by -1 gives 0", {IntValue(INT_MIN), IntValue(-1)}, CfgOpMod, IntValue(0)},
        {"float division by zero", {FloatValue(1.0), FloatValue(0.0)}, CfgOpDiv, FloatValue(HUGE_VAL)},
        {"addition wraps", {IntValue(INT_MAX), IntValue(1)}, CfgOpAdd, IntValue(INT_MIN)},
        {"multiplication wraps", {IntValue(65536), IntValue(65536)}, CfgOpMul, IntValue(0)},
        {"increment wraps", {IntValue(INT_MAX)}, CfgOpInc, IntValue(INT_MIN)},
        {"negating the minimum keeps it", {IntValue(INT_MIN)}, CfgOpNeg, IntValue(INT_MIN)},
        {"shift count is modulo 32", {IntValue(1), IntValue(33)}, CfgOpShl, IntValue(2)},
        {"shift right keeps the sign", {IntValue(-8), IntValue(1)}, CfgOpShr, IntValue(-4)},
        {"bitwise on floats gives 0.0", {FloatValue(3.0), IntValue(1)}, CfgOpBAnd, FloatValue(0.0)},
        {"number plus text concatenates", {IntValue(3), StringValue(L"x")}, CfgOpAdd, StringValue(L"3x")},
        {"float plus text", {FloatValue(1.5), StringValue(L"x")}, CfgOpAdd, StringValue(L"1.500000x")},
        {"text plus a negative int", {StringValue(L"n="), IntValue(-42)}, CfgOpAdd, StringValue(L"n=-42")},
        {"text plus the smallest int", {StringValue(L""), IntValue(INT_MIN)}, CfgOpAdd,
         StringValue(L"-2147483648")},
        {"text plus zero", {StringValue(L"n="), IntValue(0)}, CfgOpAdd, StringValue(L"n=0")},
        {"text plus text", {StringValue(L"ab"), StringValue(L"cd")}, CfgOpAdd, StringValue(L"abcd")},
        {"bool plus text", {BoolValue(true), StringValue(L"!")}, CfgOpAdd, StringValue(L"true!")},
        {"text plus a float", {StringValue(L"x"), FloatValue(-0.25)}, CfgOpAdd, StringValue(L"x-0.250000")},
        {"text plus nothing", {StringValue(L"a"), CfgMachineValue(CfgValueNone)}, CfgOpAdd, StringValue(L"a")},
        {"text minus text is empty", {StringValue(L"ab"), StringValue(L"b")}, CfgOpSub, StringValue(L"")},
        {"bools have no arithmetic", {BoolValue(true), BoolValue(true)}, CfgOpAdd, BoolValue(false)},
        {"texts equal without case", {StringValue(L"ab"), StringValue(L"AB")}, CfgOpCmpEQ, BoolValue(true)},
        {"texts have no order", {StringValue(L"a"), StringValue(L"b")}, CfgOpCmpLT, BoolValue(false)},
        {"int equals float", {IntValue(1), FloatValue(1.0)}, CfgOpCmpEQ, BoolValue(true)},
        {"true equals 1 as ints", {BoolValue(true), IntValue(1)}, CfgOpCmpEQ, BoolValue(true)},
        {"true equals the text true", {BoolValue(true), StringValue(L"TRUE")}, CfgOpCmpEQ, BoolValue(true)},
        {"bools compare by truth", {BoolValue(false), BoolValue(true)}, CfgOpCmpNE, BoolValue(true)},
        {"bools have no order", {BoolValue(false), BoolValue(true)}, CfgOpCmpLT, BoolValue(false)},
        {"NaN is unequal", {FloatValue(kNaN), FloatValue(kNaN)}, CfgOpCmpNE, BoolValue(true)},
        {"NaN is unordered", {FloatValue(kNaN), FloatValue(1.0)}, CfgOpCmpGE, BoolValue(false)},
        {"nothing equals nothing not", {CfgMachineValue(CfgValueNone), CfgMachineValue(CfgValueNone)}, CfgOpCmpEQ,
         BoolValue(false)},
        {"signed int order", {IntValue(-1), IntValue(1)}, CfgOpCmpLE, BoolValue(true)},
        {"logical not of an int stays int", {IntValue(5)}, CfgOpLNot, IntValue(0)},
        {"logical not of a bool", {BoolValue(false)}, CfgOpLNot, BoolValue(true)},
        {"logical not leaves a float", {FloatValue(0.0)}, CfgOpLNot, FloatValue(0.0)},
        {"negating a text leaves it", {StringValue(L"a")}, CfgOpNeg, StringValue(L"a")},
        {"bitwise not", {IntValue(0)}, CfgOpBNot, IntValue(-1)},
        {"float decrement", {FloatValue(0.5)}, CfgOpDec, FloatValue(-0.5)},
        {"cast of hex text to int", {StringValue(L"0x1A")}, CfgOpCastInt, IntValue(26)},
        {"cast of yes to bool", {StringValue(L"yes")}, CfgOpCastBool, BoolValue(false)},
        {"cast of a float to text", {FloatValue(1.5)}, CfgOpCastString, StringValue(L"1.500000")},
        {"cast of true to float", {BoolValue(true)}, CfgOpCastFloat, FloatValue(1.0)},
        {"opcodes past the last are no-ops", {IntValue(4)}, 99, IntValue(4)},
        {"the largest words are no-ops too", {IntValue(4)}, 0xFFFFFFFFu, IntValue(4)},
        {"the second largest word", {IntValue(4)}, 0xFFFFFFFEu, IntValue(4)},
        {"the third largest word", {IntValue(4)}, 0xFFFFFFFDu, IntValue(4)},
        {"log takes the top", {IntValue(1), IntValue(2)}, CfgOpLog, IntValue(1)},
        {"copy duplicates the top", {IntValue(6)}, CfgOpCopy, IntValue(6)},
        {"pop drops the top", {IntValue(1), IntValue(2)}, CfgOpPop, IntValue(1)},
        {"a return gives the topmost of many", {IntValue(1), IntValue(2), IntValue(3)}, CfgOpNop, IntValue(3)},
        {"clear leaves nothing to return", {IntValue(1), IntValue(2)}, CfgOpClear, CfgMachineValue(CfgValueNone)},
    };
    for (const InstructionCase& c : cases) {
        SCOPED_TRACE(c.name);
        MachinePtr machine = MachineFor(c.operands, c.opcode);
        CfgMachineValue result = StringValue(L"untouched");
        ASSERT_TRUE(machine->Execute(machine->mRootScope, &result));
        EXPECT_TRUE(SameValue(result, c.expected));
    }
}

TEST(CfgMachine, ConditionalJumpsTakeTheTruthOfTheTop) {
    struct Case {
        CfgMachineValue condition;
        uint32_t jump;
        bool jumps;
    };
    const Case cases[] = {
        {StringValue(L"yes"), CfgOpJt, false}, {StringValue(L"1"), CfgOpJt, true},
        {StringValue(L"true"), CfgOpJt, true}, {FloatValue(kNaN), CfgOpJt, true},
        {IntValue(0), CfgOpJf, true},          {CfgMachineValue(CfgValueNone), CfgOpJf, true},
    };
    for (const Case& c : cases) {
        // 0: Load cond; 3: Jx 8; 5: Load 0; 8: Load 1; 11: Ret. A taken jump returns 1
        // on a stack of one, a jump not taken returns 1 above 0.
        MachinePtr machine(new CfgMachine(nullptr));
        CfgScope* root = machine->mRootScope;
        root->AddTempSymbol(SymbolConstant, c.condition.mType)->mValue = c.condition;
        root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(0);
        root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(1);
        Testing::EmitWords(*machine, {CfgOpLoad, 0u, 0u, c.jump, 8u, CfgOpLoad, 0u, 1u, CfgOpLoad, 0u, 2u, CfgOpPop,
                                   CfgOpRet, CfgOpEnd});
        CfgMachineValue result;
        ASSERT_TRUE(machine->Execute(root, &result));
        // Taken: only 1 was pushed, and Pop leaves nothing; not taken: 0 remains.
        EXPECT_TRUE(SameValue(result, c.jumps ? CfgMachineValue(CfgValueNone) : IntValue(0)))
            << ToString(c.condition.ToString());
    }
}

// Texts are joined where they stand on the stack: a later run starts again from
// the constants and never sees an earlier run's text.
TEST(CfgMachine, JoinedTextsStartAfreshOnEveryRun) {
    MachinePtr machine = MachineFor({StringValue(L"score "), IntValue(1170)}, CfgOpAdd);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        CfgMachineValue result;
        ASSERT_TRUE(machine->Execute(machine->mRootScope, &result));
        EXPECT_TRUE(SameValue(result, StringValue(L"score 1170")));
    }
}

TEST(CfgMachine, RunsEndingAtEndLeaveTheResultAlone) {
    MachinePtr empty(new CfgMachine(nullptr));
    CfgMachineValue result = IntValue(77);
    EXPECT_TRUE(empty->MachineExecuteFunction(nullptr, &result));
    EXPECT_FALSE(empty->MachineDisassembleToFile("never.lst"));
    empty->Emit(CfgOpEnd);
    EXPECT_TRUE(empty->MachineExecuteFunction(nullptr, &result));
    EXPECT_TRUE(SameValue(result, IntValue(77)));
    EXPECT_FALSE(empty->MachineExecuteFunction("missing", &result));
    EXPECT_TRUE(SameValue(result, IntValue(77)));
}

// Code the compiler never makes, and runs that never end: each stops the run as
// failed and leaves the result as it was.
TEST(CfgMachine, FaultyCodeStopsTheRunInsteadOfCrashing) {
    struct Case {
        const char* name;
        std::vector<unsigned long> code;
    };
    const Case cases[] = {
        {"pop of an empty stack", {CfgOpPop, CfgOpEnd}},
        {"operation without operands", {CfgOpAdd, CfgOpEnd}},
        {"store from an empty stack", {CfgOpStore, 0, 0, CfgOpEnd}},
        {"load of a missing scope", {CfgOpLoad, 5, 0, CfgOpEnd}},
        {"load of a missing slot", {CfgOpLoad, 0, 9, CfgOpEnd}},
        {"jump outside the code", {CfgOpJmp, 1000, CfgOpEnd}},
        {"operand cut off", {CfgOpNop, CfgOpJmp}},
        {"no End word", {CfgOpNop, CfgOpNop}},
        {"endless loop", {CfgOpNop, CfgOpJmp, 0, CfgOpEnd}},
        {"endless recursion", {CfgOpCall, 0, CfgOpEnd}},
        {"endless pushes", {CfgOpLoad, 0, 0, CfgOpJmp, 0, CfgOpEnd}},
        {"operation without operands before a return", {CfgOpAdd, CfgOpRet, CfgOpEnd}},
        {"call without the argument its callee stores", {CfgOpCall, 3, CfgOpEnd, CfgOpStore, 0, 0, CfgOpPop, CfgOpRet,
                                                          CfgOpEnd}},
        // Each pass pushes one and compares two loads without pushing them: the
        // comparison's loads still find the stack full.
        {"endless pushes around two loads compared",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 0, CfgOpLoad, 0, 0, CfgOpCmpEQ, CfgOpJt, 0, CfgOpEnd}},
        // Each level passes its callee a load, or a chain's value, without
        // pushing it: the return stack still fills.
        {"endless recursion passing a load",
         {CfgOpLoad, 0, 0, CfgOpCall, 5, CfgOpStore, 0, 0, CfgOpPop, CfgOpLoad, 0, 0, CfgOpCall, 5, CfgOpEnd}},
        {"endless recursion passing a chain's value",
         {CfgOpLoad, 0, 0, CfgOpCall, 5, CfgOpStore, 0, 0, CfgOpPop, CfgOpLoad, 0, 0, CfgOpLoad, 0, 0, CfgOpAdd,
          CfgOpCall, 5, CfgOpEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachinePtr machine(new CfgMachine(nullptr));
        machine->mRootScope->AddTempSymbol(SymbolConstant, CfgValueInt);
        machine->SetStepBudget(1'000'000);
        for (unsigned long word : c.code)
            machine->Emit(word);
        CfgMachineValue result = IntValue(5);
        EXPECT_FALSE(machine->MachineExecuteFunction(nullptr, &result));
        EXPECT_TRUE(SameValue(result, IntValue(5)));
    }
}

// Every instruction counts one step against the budget, whichever instructions
// follow it, and a jump may land on any word of the code.
TEST(CfgMachine, StepBudgetCountsEveryInstruction) {
    struct Case {
        const char* name;
        std::vector<unsigned long> code;
        uint64_t steps; // the instructions of a complete run, Ret included
        CfgMachineValue expected;
    };
    // Constants: slot 0 holds 6, slot 1 holds 4; slot 2 is a variable.
    const Case cases[] = {
        {"load, load, add", {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpAdd, CfgOpRet, CfgOpEnd}, 4, IntValue(10)},
        {"chain of loads and operations",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpMul, CfgOpLoad, 0, 1, CfgOpSub, CfgOpLoad, 0, 0, CfgOpMod, CfgOpRet,
          CfgOpEnd},
         8, IntValue(2)},
        {"store and pop",
         {CfgOpLoad, 0, 0, CfgOpStore, 0, 2, CfgOpPop, CfgOpLoad, 0, 2, CfgOpRet, CfgOpEnd},
         5,
         IntValue(6)},
        {"jump onto the operation after a load",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpJmp, 11, CfgOpLoad, 0, 0, CfgOpDiv, CfgOpRet, CfgOpEnd},
         5,
         IntValue(1)},
        {"chain stored and popped",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpSub, CfgOpLoad, 0, 1, CfgOpMod, CfgOpStore, 0, 2, CfgOpPop, CfgOpLoad,
          0, 2, CfgOpRet, CfgOpEnd},
         9, IntValue(2)},
        {"chain stored and left on the stack",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpMul, CfgOpStore, 0, 2, CfgOpRet, CfgOpEnd}, 5, IntValue(24)},
        {"jump into the middle of a chain",
         {CfgOpLoad, 0, 0, CfgOpJmp, 8, CfgOpLoad, 0, 1, CfgOpLoad, 0, 0, CfgOpSub, CfgOpLoad, 0, 1, CfgOpAdd,
          CfgOpStore, 0, 2, CfgOpPop, CfgOpLoad, 0, 2, CfgOpRet, CfgOpEnd},
         10, IntValue(4)},
        {"two loads compared, the jump not taken, a load returned",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpCmpGT, CfgOpJf, 15, CfgOpLoad, 0, 0, CfgOpRet, CfgOpEnd, CfgOpEnd,
          CfgOpLoad, 0, 1, CfgOpRet, CfgOpEnd},
         6, IntValue(6)},
        {"two loads compared, the jump taken",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpCmpLT, CfgOpJf, 13, CfgOpEnd, CfgOpEnd, CfgOpEnd, CfgOpEnd, CfgOpLoad,
          0, 1, CfgOpRet, CfgOpEnd},
         6, IntValue(4)},
        {"two loads compared for a jump if true",
         {CfgOpLoad, 0, 1, CfgOpLoad, 0, 0, CfgOpCmpNE, CfgOpJt, 13, CfgOpEnd, CfgOpEnd, CfgOpEnd, CfgOpEnd, CfgOpLoad,
          0, 0, CfgOpRet, CfgOpEnd},
         6, IntValue(6)},
        // The jump lands on the second load: its own comparison runs, against
        // the 4 pushed before.
        {"jump onto the second load of a comparison",
         {CfgOpLoad, 0, 1, CfgOpJmp, 8, CfgOpLoad, 0, 1, CfgOpLoad, 0, 0, CfgOpCmpLT, CfgOpJf, 19, CfgOpLoad, 0, 1,
          CfgOpRet, CfgOpEnd, CfgOpLoad, 0, 0, CfgOpRet, CfgOpEnd},
         7, IntValue(4)},
        // The callee stores its parameter and pops it, then returns what a chain
        // computes from it.
        {"call with its callee's store and pop, a chain returned",
         {CfgOpLoad, 0, 0, CfgOpCall, 7, CfgOpRet, CfgOpEnd, CfgOpStore, 0, 2, CfgOpPop, CfgOpLoad, 0, 2, CfgOpLoad, 0,
          1, CfgOpSub, CfgOpRet, CfgOpEnd},
         9, IntValue(2)},
        // The chain's value goes to the callee's parameter, which it returns.
        {"chain passed to a call",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpSub, CfgOpCall, 10, CfgOpRet, CfgOpStore, 0, 2, CfgOpPop, CfgOpLoad, 0,
          2, CfgOpRet, CfgOpEnd},
         9, IntValue(2)},
        // 6 % 4 >= 4 is false.
        {"chain compared with a load, the jump if false taken",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpMod, CfgOpLoad, 0, 1, CfgOpCmpGE, CfgOpJf, 17, CfgOpLoad, 0, 0,
          CfgOpRet, CfgOpLoad, 0, 1, CfgOpRet, CfgOpEnd},
         8, IntValue(4)},
        {"chain compared with a load, the jump if true not taken",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpMod, CfgOpLoad, 0, 1, CfgOpCmpGE, CfgOpJt, 17, CfgOpLoad, 0, 0,
          CfgOpRet, CfgOpLoad, 0, 1, CfgOpRet, CfgOpEnd},
         8, IntValue(6)},
        {"call into the pop after its callee's store",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpCall, 13, CfgOpRet, CfgOpEnd, CfgOpStore, 0, 2, CfgOpPop, CfgOpRet,
          CfgOpEnd},
         6, IntValue(6)},
        {"an operation returned",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpMul, CfgOpAdd, CfgOpRet, CfgOpEnd}, 6, IntValue(30)},
        {"a comparison returned",
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 0, CfgOpLoad, 0, 1, CfgOpMul, CfgOpCmpLT, CfgOpRet, CfgOpEnd},
         6,
         BoolValue(true)},
    };
    // Every budget short of a complete run, so that it runs out inside each fused
    // step as well as between them.
    for (const Case& c : cases) {
        for (uint64_t budget = 0; budget <= c.steps; ++budget) {
            SCOPED_TRACE(std::string(c.name) + ", budget " + std::to_string(budget));
            MachinePtr machine(new CfgMachine(nullptr));
            CfgScope* root = machine->mRootScope;
            root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(6);
            root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(4);
            root->AddTempSymbol(SymbolVariable, CfgValueInt);
            for (unsigned long word : c.code)
                machine->Emit(word);
            machine->SetStepBudget(budget);
            CfgMachineValue result = IntValue(-1);
            const bool completes = budget >= c.steps;
            EXPECT_EQ(machine->Execute(root, &result), completes);
            EXPECT_TRUE(SameValue(result, completes ? c.expected : IntValue(-1)));
        }
    }
}

// Division and remainder by a literal against 64-bit arithmetic, for divisors of
// every size and sign and dividends at the edges, at the divisor's multiples and
// at random; the literal changed between runs must be divided by anew.
TEST(CfgMachine, DivisionAndRemainderByALiteralTruncateTowardZero) {
    std::vector<int32_t> divisors = {2,       3,        7,          10,     1000,      641,    65536,
                                     -2,      -3,       -1000,      INT_MAX, INT_MIN,  INT_MIN + 1, 1 << 30,
                                     0x7FFF,  -65537,   1,          -1,     0,         999'999'937};
    std::mt19937 random(81);
    for (int i = 0; i < 20; ++i)
        divisors.push_back(static_cast<int32_t>(random()));
    const auto expected = [](uint32_t opcode, int32_t n, int32_t d) {
        if (d == 0 || (n == INT_MIN && d == -1))
            return 0;
        const int64_t wide = opcode == CfgOpDiv ? int64_t{n} / d : int64_t{n} % d;
        return static_cast<int>(wide);
    };
    for (uint32_t opcode : {CfgOpDiv, CfgOpMod}) {
        for (int32_t divisor : divisors) {
            SCOPED_TRACE(std::to_string(divisor) + (opcode == CfgOpDiv ? " divides" : " takes the remainder"));
            MachinePtr machine(new CfgMachine(nullptr));
            CfgScope* root = machine->mRootScope;
            CfgSymbol* dividend = root->AddTempSymbol(SymbolVariable, CfgValueInt);
            CfgSymbol* literal = root->AddTempSymbol(SymbolConstant, CfgValueInt);
            literal->mValue = IntValue(divisor);
            Testing::EmitWords(*machine, {CfgOpLoad, 0u, 0u, CfgOpLoad, 0u, 1u, opcode, CfgOpRet, CfgOpEnd});
            std::vector<int32_t> dividends = {0, 1, -1, 2, -2, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1};
            for (int64_t k : {1, 2, 3, 1000, 2'000'000}) {
                for (int64_t near : {k * divisor - 1, k * divisor, k * divisor + 1, -k * divisor - 1, -k * divisor,
                                     -k * divisor + 1}) {
                    if (near >= INT_MIN && near <= INT_MAX)
                        dividends.push_back(static_cast<int32_t>(near));
                }
            }
            for (int i = 0; i < 300; ++i)
                dividends.push_back(static_cast<int32_t>(random()));
            for (int32_t n : dividends) {
                dividend->mValue = IntValue(n);
                CfgMachineValue result;
                ASSERT_TRUE(machine->Execute(root, &result));
                ASSERT_TRUE(SameValue(result, IntValue(expected(opcode, n, divisor)))) << n;
            }
            literal->mValue = IntValue(divisor == 7 ? 5 : 7);
            dividend->mValue = IntValue(-100);
            CfgMachineValue result;
            ASSERT_TRUE(machine->Execute(root, &result));
            EXPECT_TRUE(SameValue(result, IntValue(expected(opcode, -100, literal->mValue.mInt))));
        }
    }
}

// A run of loads and arithmetic gives what its instructions give one by one:
// the working type changes midway, a store goes to a variable the run also
// loads, and the stack keeps what the run leaves on it.
TEST(CfgMachine, ChainsOfArithmeticGiveWhatTheirInstructionsGive) {
    struct Case {
        const char* name;
        CfgMachineValue middle;
        std::vector<unsigned long> code;
        std::vector<CfgMachineValue> results; // of three runs one after the other
    };
    // Slot 0: 3, slot 1: 5, slot 2: the variable c (0 at first), slot 3: 1000,
    // slot 4: the case's middle operand.
    const std::vector<unsigned long> statement = {CfgOpLoad, 0, 0, CfgOpLoad, 0, 1,     CfgOpMul, CfgOpLoad, 0, 2,
                                                  CfgOpAdd,  CfgOpLoad, 0, 4, CfgOpMod, CfgOpLoad, 0, 0, CfgOpSub,
                                                  CfgOpStore, 0, 2, CfgOpPop, CfgOpLoad, 0, 2, CfgOpRet, CfgOpEnd};
    const Case cases[] = {
        {"ints all along", IntValue(1000), statement, {IntValue(12), IntValue(24), IntValue(36)}},
        {"a negative divisor", IntValue(-7), statement, {IntValue(-2), IntValue(3), IntValue(1)}},
        {"a float midway makes floats, stored too", FloatValue(4.5), statement,
         {FloatValue(-1.5), FloatValue(-3.0), FloatValue(0.0)}},
        {"a text midway joins",
         StringValue(L"!"),
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 4, CfgOpAdd, CfgOpLoad, 0, 1, CfgOpAdd, CfgOpStore, 0, 2, CfgOpPop, CfgOpLoad,
          0, 2, CfgOpRet, CfgOpEnd},
         {StringValue(L"3!5"), StringValue(L"3!5"), StringValue(L"3!5")}},
        {"a result left on the stack under the next",
         IntValue(9),
         {CfgOpLoad, 0, 0, CfgOpLoad, 0, 4, CfgOpSub, CfgOpStore, 0, 2, CfgOpLoad, 0, 1, CfgOpSub, CfgOpRet, CfgOpEnd},
         {IntValue(-11), IntValue(-11), IntValue(-11)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachinePtr machine(new CfgMachine(nullptr));
        CfgScope* root = machine->mRootScope;
        root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(3);
        root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(5);
        root->AddTempSymbol(SymbolVariable, CfgValueInt)->mValue = IntValue(0);
        root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(1000);
        root->AddTempSymbol(SymbolConstant, c.middle.mType)->mValue = c.middle;
        for (unsigned long word : c.code)
            machine->Emit(word);
        for (const CfgMachineValue& expected : c.results) {
            CfgMachineValue result;
            ASSERT_TRUE(machine->Execute(root, &result));
            EXPECT_TRUE(SameValue(result, expected)) << ToString(result.ToString());
        }
    }
}

// A step that stands for a Load needs the Load's room on the value stack: with
// the stack filled up to the limit, each fused form stops the run where the
// same instructions kept apart by Nops stop it, and with room for them both
// complete alike. The stack is filled by as many loads of 1, and a Nop keeps
// the last of them from fusing with the case's first.
TEST(CfgMachine, FusedLoadsStopAtAFullStackAsTheirLoadsDo) {
    struct Case {
        const char* name;
        std::vector<unsigned long> code; // constants 0: 1, 1: 7, 2: 2; 3 a variable
        int peak;                        // entries the case holds above the filled stack at most
        CfgMachineValue expected;        // of a run that has the room
    };
    // A jump goes to a Load of 2 and a Ret placed after the case's End; not
    // taken, the Ret returns the 1 below the comparison. A call goes to a store
    // of its argument in the variable, its pop and a Ret, and the caller's Ret
    // returns the 1 below.
    const Case cases[] = {
        {"load and add", {CfgOpLoad, 0, 1, CfgOpAdd, CfgOpRet, CfgOpEnd}, 1, IntValue(8)},
        {"load and subtract", {CfgOpLoad, 0, 1, CfgOpSub, CfgOpRet, CfgOpEnd}, 1, IntValue(-6)},
        {"load and multiply", {CfgOpLoad, 0, 1, CfgOpMul, CfgOpRet, CfgOpEnd}, 1, IntValue(7)},
        {"load and divide", {CfgOpLoad, 0, 2, CfgOpDiv, CfgOpRet, CfgOpEnd}, 1, IntValue(0)},
        {"load and remainder", {CfgOpLoad, 0, 2, CfgOpMod, CfgOpRet, CfgOpEnd}, 1, IntValue(1)},
        {"load and shift", {CfgOpLoad, 0, 2, CfgOpShl, CfgOpRet, CfgOpEnd}, 1, IntValue(4)},
        {"load and compare", {CfgOpLoad, 0, 1, CfgOpCmpLT, CfgOpRet, CfgOpEnd}, 1, BoolValue(true)},
        {"load compared, the jump if true not taken",
         {CfgOpLoad, 0, 1, CfgOpCmpGT, CfgOpJt, 0, CfgOpRet, CfgOpEnd}, 1, IntValue(1)},
        {"load compared, the jump if false taken",
         {CfgOpLoad, 0, 1, CfgOpCmpGT, CfgOpJf, 0, CfgOpRet, CfgOpEnd}, 1, IntValue(2)},
        {"load returned", {CfgOpLoad, 0, 1, CfgOpRet, CfgOpEnd}, 1, IntValue(7)},
        {"chain of two loads", {CfgOpLoad, 0, 1, CfgOpLoad, 0, 2, CfgOpMul, CfgOpRet, CfgOpEnd}, 2, IntValue(14)},
        {"two loads compared for a jump",
         {CfgOpLoad, 0, 2, CfgOpLoad, 0, 1, CfgOpCmpLT, CfgOpJt, 0, CfgOpRet, CfgOpEnd}, 2, IntValue(2)},
        {"load passed to a call", {CfgOpLoad, 0, 1, CfgOpCall, 0, CfgOpRet, CfgOpEnd}, 1, IntValue(1)},
        {"chain passed to a call", {CfgOpLoad, 0, 1, CfgOpLoad, 0, 2, CfgOpSub, CfgOpCall, 0, CfgOpRet, CfgOpEnd}, 2,
         IntValue(1)},
        {"chain compared with a load for a jump",
         {CfgOpLoad, 0, 1, CfgOpLoad, 0, 2, CfgOpMod, CfgOpLoad, 0, 0, CfgOpCmpEQ, CfgOpJt, 0, CfgOpRet, CfgOpEnd}, 2,
         IntValue(2)},
    };
    const auto length = [](unsigned long opcode) -> size_t {
        return opcode == CfgOpLoad ? 3 : opcode == CfgOpJt || opcode == CfgOpJf || opcode == CfgOpCall ? 2 : 1;
    };
    const auto apart = [&](const std::vector<unsigned long>& code) {
        std::vector<unsigned long> words;
        for (size_t at = 0; at < code.size(); at += length(code[at])) {
            words.insert(words.end(), code.begin() + static_cast<std::ptrdiff_t>(at),
                         code.begin() + static_cast<std::ptrdiff_t>(at + length(code[at])));
            words.push_back(CfgOpNop);
        }
        return words;
    };
    constexpr int kLimit = static_cast<int>(CfgMachine::kMaxValueDepth);
    for (const Case& c : cases) {
        for (bool fused : {true, false}) {
            for (int filled : {kLimit - c.peak - 1, kLimit - c.peak, kLimit - c.peak + 1}) {
                SCOPED_TRACE(std::string(c.name) + (fused ? ", fused" : ", apart") + ", filled to " +
                             std::to_string(filled));
                MachinePtr machine(new CfgMachine(nullptr));
                CfgScope* root = machine->mRootScope;
                root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(1);
                root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(7);
                root->AddTempSymbol(SymbolConstant, CfgValueInt)->mValue = IntValue(2);
                root->AddTempSymbol(SymbolVariable, CfgValueInt);
                for (int i = 0; i < filled; ++i)
                    Testing::EmitWords(*machine, {CfgOpLoad, 0u, 0u});
                machine->Emit(CfgOpNop);
                std::vector<unsigned long> code = fused ? c.code : apart(c.code);
                const size_t jumpTarget = machine->mCode.size() + code.size();
                const size_t callTarget = jumpTarget + 4;
                for (size_t at = 0; at < code.size(); at += length(code[at])) {
                    if (length(code[at]) == 2)
                        code[at + 1] = code[at] == CfgOpCall ? callTarget : jumpTarget;
                }
                for (unsigned long word : code)
                    machine->Emit(word);
                Testing::EmitWords(*machine,
                                   {CfgOpLoad, 0u, 2u, CfgOpRet, CfgOpStore, 0u, 3u, CfgOpPop, CfgOpRet, CfgOpEnd});
                CfgMachineValue result = IntValue(-1);
                const bool completes = filled + c.peak <= kLimit;
                ASSERT_EQ(machine->Execute(root, &result), completes);
                EXPECT_TRUE(SameValue(result, completes ? c.expected : IntValue(-1)));
            }
        }
    }
}

// Properties go through the application's typed maps on every load and store.
TEST(CfgMachine, PropertiesReadAndWriteTheApplicationMaps) {
    ScopedHostFolders folders;
    CfgTestApp app;
    app.SetInteger("Level", 41);

    MachinePtr machine(new CfgMachine(nullptr));
    CfgScope* root = machine->mRootScope;
    CfgSymbol* level = root->AddTempSymbol(SymbolProperty, CfgValueInt);
    level->mName = "Level";
    root->AddTempSymbol(SymbolConstant, CfgValueFloat)->mValue = FloatValue(0.5);
    // Load Level; Inc; Store Level; Pop; Load 0.5; Store Level; Ret
    Testing::EmitWords(*machine, {CfgOpLoad, 0u, 0u, CfgOpInc, CfgOpStore, 0u, 0u, CfgOpPop, CfgOpLoad, 0u, 1u,
                               CfgOpStore, 0u, 0u, CfgOpRet, CfgOpEnd});
    CfgMachineValue result;
    ASSERT_TRUE(machine->Execute(root, &result));
    EXPECT_TRUE(SameValue(result, FloatValue(0.5)));
    EXPECT_EQ(app.GetInteger("Level", 0), 42);
    // The float stored made the property a float: the double map has it now.
    EXPECT_EQ(level->mValue.mType, CfgValueFloat);
    EXPECT_DOUBLE_EQ(app.GetDouble("Level", 0.0), 0.5);
}

} // namespace
} // namespace Gliv
