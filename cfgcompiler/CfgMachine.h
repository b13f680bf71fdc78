#pragma once

// A compiled configuration program and the stack machine that runs it. The code
// is a flat array of 32-bit words: an opcode followed by its operands. Loads and
// stores name a symbol by scope index and slot; calls and jumps carry absolute
// word indexes. Each symbol has one storage place for the program's life, so
// runs share their variables and a recursive call overwrites its caller's.

#include "cfgcompiler/CfgScope.h"
#include "platform/macos/ICfgMachine.h"

#include <cstdint>
#include <unordered_map>
#include <string>
#include <vector>

namespace Gliv {

namespace ZANTO {
struct SLexToken;
}

class CfgCompiler;

// The listing prints these by name (CfgMachineListing.cpp): keep the two in step.
enum CfgOpcode : uint32_t {
    CfgOpNop = 0,
    CfgOpEnd = 1,
    CfgOpCall = 2,
    CfgOpRet = 3,
    CfgOpLoad = 4,
    CfgOpStore = 5,
    CfgOpCopy = 6,
    CfgOpPop = 7,
    CfgOpClear = 8,
    CfgOpJmp = 9,
    CfgOpJt = 10,
    CfgOpJf = 11,
    CfgOpInc = 12,
    CfgOpDec = 13,
    CfgOpNeg = 14,
    CfgOpBNot = 15,
    CfgOpLNot = 16,
    CfgOpCastBool = 17,
    CfgOpCastInt = 18,
    CfgOpCastFloat = 19,
    CfgOpCastString = 20,
    CfgOpMul = 21,
    CfgOpDiv = 22,
    CfgOpMod = 23,
    CfgOpAdd = 24,
    CfgOpSub = 25,
    CfgOpShl = 26,
    CfgOpShr = 27,
    CfgOpCmpLT = 28,
    CfgOpCmpGT = 29,
    CfgOpCmpLE = 30,
    CfgOpCmpGE = 31,
    CfgOpCmpEQ = 32,
    CfgOpCmpNE = 33,
    CfgOpBAnd = 34,
    CfgOpBXor = 35,
    CfgOpBOr = 36,
    CfgOpLog = 37,
};

class CfgMachine final : public ICfgMachine {
public:
    // A run stops, as failed, after this many instructions: a program cannot
    // hang its caller. Recursion is the only way to run long; a run needs far
    // fewer than this.
    static constexpr uint64_t kDefaultStepBudget = 50'000'000;
    // Deeper recursion than this is a runaway; each level needs one entry.
    static constexpr size_t kMaxReturnDepth = 100'000;
    static constexpr size_t kMaxValueDepth = 100'000;

    // Makes the root scope, which is current and holds the top-level names.
    explicit CfgMachine(CfgCompiler* compiler);
    CfgMachine(const CfgMachine&) = delete;
    CfgMachine& operator=(const CfgMachine&) = delete;

    void MachineDestroy() override;
    bool MachineExecuteFunction(const char* name, CfgMachineValue* result) override;
    bool MachineDisassembleToFile(const std::string& fileName) override;

    void Emit(unsigned long word) {
        if (mNoEmit)
            return;
        mCode.push_back(static_cast<uint32_t>(word));
        mStepsCurrent = false;
    }
    // Throws ZantoException when a function of that name exists already.
    CfgScope* PushFunctionScope(ZANTO::SLexToken* name);
    // Runs from the scope's entry. False when the run was stopped: a stack
    // underflow or overflow, an operand or target outside the program, or the
    // step budget spent. *result is set only by a completed outermost return.
    bool Execute(CfgScope* scope, CfgMachineValue* result);
    bool DisassembleToFile(const std::string& fileName);
    void SetStepBudget(uint64_t steps) { mStepBudget = steps; }

    CfgCompiler* mCompiler = nullptr;
    std::vector<CfgScope*> mScopes;
    bool mNoEmit = false;
    std::unordered_map<std::string, CfgScope*> mFunctions;
    CfgScope* mRootScope = nullptr;
    CfgScope* mCurScope = nullptr;
    std::vector<uint32_t> mCode;

private:
    // A code word read as an instruction, with its operands resolved once: the
    // kind of step (an opcode, or one of the machine's own fused steps), the
    // operation an arithmetic or comparing step applies, a jump's target and a
    // symbol (for a call fused with its callee's first store, the stored one).
    struct Step {
        uint16_t mKind;
        uint16_t mOperation;
        uint32_t mTarget;
        CfgSymbol* mSymbol;
    };
    // A run of int arithmetic that starts with two loads and goes on with a load
    // and an operation at a time, perhaps ending in a store (and its pop): run
    // as one step, the value kept in a register until its end. It stands for
    // mInstructions instructions over mWords words; its operations are mLinks
    // entries of mLinks from mFirstLink. mRet: a Ret follows and runs straight
    // after it. mCall: the step after its words is a call that starts with the
    // store and pop of its callee's last parameter, and the value goes there;
    // mCompare: the step after is a load compared for a conditional jump, and
    // the value is compared. Either way mInstructions counts the step after too.
    struct Chain {
        uint32_t mFirstLink;
        uint32_t mLinks;
        uint32_t mWords;
        uint32_t mInstructions;
        CfgSymbol* mStore;
        bool mPop;
        bool mRet;
        bool mCall;
        bool mCompare;
    };
    // One operation of a chain on its loaded symbol. A division or remainder by
    // a literal other than 0, 1 or -1 carries the literal as it was read (type
    // and int in one word) and a multiplier that divides by its magnitude; a
    // literal found changed falls back to the plain operation.
    struct ChainLink {
        const CfgSymbol* mSymbol;
        uint64_t mReciprocal;
        uint64_t mLiteral;
        uint32_t mDivisor;
        uint16_t mOperation;
    };
    // A stack entry: ints, floats and bools unboxed; a string's text sits in
    // mTexts at the same depth.
    struct Slot {
        ECfgMachineValueType mType;
        int32_t mInt;
        double mFloat;
    };

    ~CfgMachine();
    // The symbol named by a Load or Store operand pair, or null when none has it.
    CfgSymbol* FindSymbol(uint32_t scope, uint32_t slot) const;
    // Reads every word as the instruction a jump to it would run.
    void DecodeSteps();
    // Fuses steps with the steps they lead to, once every word has its own.
    void FuseDecodedSteps();
    // Makes the Load at pc the start of a chain of int arithmetic when the words
    // after it make one.
    void DecodeChain(size_t pc, Step& step);
    CfgMachineValue ValueAt(size_t depth) const;
    static void SetIntSlot(Slot& slot, int32_t value);
    static void AppendText(std::wstring& to, const Slot& slot, const std::wstring& text);
    void SetSlot(size_t depth, const CfgMachineValue& value);

    uint64_t mStepBudget = kDefaultStepBudget;
    std::vector<Step> mSteps;
    std::vector<Chain> mChains;
    std::vector<ChainLink> mLinks;
    bool mStepsCurrent = false;
    std::vector<Slot> mSlots;
    std::vector<std::wstring> mTexts;
    std::vector<uint32_t> mReturns;
};

} // namespace Gliv
