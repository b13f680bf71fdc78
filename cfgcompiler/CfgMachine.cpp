#include "cfgcompiler/CfgMachine.h"

#include "cfgcompiler/CfgCompiler.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace Gliv {

namespace {

ECfgMachineValueType WorkingType(const CfgMachineValue& left, const CfgMachineValue& right) {
    return std::max(left.mType, right.mType);
}

CfgMachineValue MakeBool(bool value) {
    CfgMachineValue result(CfgValueBool);
    result.mInt = value ? 1 : 0;
    return result;
}

// Int arithmetic wraps at 32 bits. Division and remainder by zero, and the
// smallest int divided by -1, have no int result: they give 0.
int32_t IntArithmetic(uint32_t opcode, int32_t left, int32_t right) {
    const uint32_t l = static_cast<uint32_t>(left);
    const uint32_t r = static_cast<uint32_t>(right);
    switch (opcode) {
    case CfgOpMul:
        return static_cast<int32_t>(l * r);
    case CfgOpAdd:
        return static_cast<int32_t>(l + r);
    case CfgOpSub:
        return static_cast<int32_t>(l - r);
    case CfgOpDiv:
        if (right == 0 || (left == INT_MIN && right == -1))
            return 0;
        return left / right;
    case CfgOpMod:
        if (right == 0 || (left == INT_MIN && right == -1))
            return 0;
        return left % right;
    case CfgOpShl:
        return static_cast<int32_t>(l << (r & 31));
    case CfgOpShr:
        return left >> (r & 31);
    case CfgOpBAnd:
        return static_cast<int32_t>(l & r);
    case CfgOpBXor:
        return static_cast<int32_t>(l ^ r);
    case CfgOpBOr:
        return static_cast<int32_t>(l | r);
    default:
        return 0;
    }
}

CfgMachineValue Binary(uint32_t opcode, const CfgMachineValue& left, const CfgMachineValue& right) {
    CfgMachineValue result(WorkingType(left, right));
    switch (result.mType) {
    case CfgValueInt:
        result.mInt = IntArithmetic(opcode, left.ToInt(), right.ToInt());
        break;
    case CfgValueFloat: {
        const double l = left.ToFloat();
        const double r = right.ToFloat();
        switch (opcode) {
        case CfgOpMul:
            result.mFloat = l * r;
            break;
        case CfgOpDiv:
            result.mFloat = l / r;
            break;
        case CfgOpMod:
            result.mFloat = std::fmod(l, r);
            break;
        case CfgOpAdd:
            result.mFloat = l + r;
            break;
        case CfgOpSub:
            result.mFloat = l - r;
            break;
        default:
            break;
        }
        break;
    }
    case CfgValueString:
        if (opcode == CfgOpAdd)
            result.mString = left.ToString() + right.ToString();
        break;
    default:
        break;
    }
    return result;
}

int LowerOf(wchar_t c) {
    return c >= 0 && c < 256 ? std::tolower(static_cast<int>(c)) : static_cast<int>(c);
}

// Case-blind, up to the first difference or the first NUL of both.
bool TextsEqualCaseBlind(const std::wstring& left, const std::wstring& right) {
    const wchar_t* l = left.c_str();
    const wchar_t* r = right.c_str();
    for (;; ++l, ++r) {
        if (LowerOf(*l) != LowerOf(*r))
            return false;
        if (*l == 0)
            return true;
    }
}

template <typename Number>
bool CompareNumbers(uint32_t opcode, Number l, Number r) {
    switch (opcode) {
    case CfgOpCmpLT:
        return l < r;
    case CfgOpCmpGT:
        return l > r;
    case CfgOpCmpLE:
        return l <= r;
    case CfgOpCmpGE:
        return l >= r;
    case CfgOpCmpEQ:
        return l == r;
    default:
        return l != r;
    }
}

bool Compare(uint32_t opcode, const CfgMachineValue& left, const CfgMachineValue& right) {
    const bool equality = opcode == CfgOpCmpEQ || opcode == CfgOpCmpNE;
    bool equal = false;
    switch (WorkingType(left, right)) {
    case CfgValueInt:
        return CompareNumbers(opcode, left.ToInt(), right.ToInt());
    case CfgValueFloat:
        return CompareNumbers(opcode, left.ToFloat(), right.ToFloat());
    case CfgValueString:
        if (!equality)
            return false;
        equal = TextsEqualCaseBlind(left.ToString(), right.ToString());
        break;
    case CfgValueBool:
        if (!equality)
            return false;
        equal = left.ToBool() == right.ToBool();
        break;
    default:
        return false;
    }
    return opcode == CfgOpCmpEQ ? equal : !equal;
}

void Unary(uint32_t opcode, CfgMachineValue& value) {
    if (value.mType == CfgValueInt) {
        const uint32_t bits = static_cast<uint32_t>(value.mInt);
        switch (opcode) {
        case CfgOpInc:
            value.mInt = static_cast<int32_t>(bits + 1);
            break;
        case CfgOpDec:
            value.mInt = static_cast<int32_t>(bits - 1);
            break;
        case CfgOpNeg:
            value.mInt = static_cast<int32_t>(0u - bits);
            break;
        case CfgOpBNot:
            value.mInt = static_cast<int32_t>(~bits);
            break;
        case CfgOpLNot:
            value.mInt = value.mInt == 0 ? 1 : 0;
            break;
        default:
            break;
        }
    } else if (value.mType == CfgValueFloat) {
        if (opcode == CfgOpInc)
            value.mFloat += 1.0;
        else if (opcode == CfgOpDec)
            value.mFloat -= 1.0;
        else if (opcode == CfgOpNeg)
            value.mFloat = -value.mFloat;
    } else if (value.mType == CfgValueBool && opcode == CfgOpLNot) {
        value.mInt = value.mInt == 0 ? 1 : 0;
    }
}

CfgMachineValue Cast(uint32_t opcode, const CfgMachineValue& value) {
    switch (opcode) {
    case CfgOpCastBool:
        return MakeBool(value.ToBool());
    case CfgOpCastInt: {
        CfgMachineValue result(CfgValueInt);
        result.mInt = value.ToInt();
        return result;
    }
    case CfgOpCastFloat: {
        CfgMachineValue result(CfgValueFloat);
        result.mFloat = value.ToFloat();
        return result;
    }
    default: {
        CfgMachineValue result(CfgValueString);
        result.mString = value.ToString();
        return result;
    }
    }
}

void RefreshProperty(CfgSymbol& symbol) {
    if (!gAppBase)
        return;
    CfgMachineValue& value = symbol.mValue;
    switch (value.mType) {
    case CfgValueBool:
        value.SetBool(gAppBase->GetBoolean(symbol.mName, false));
        break;
    case CfgValueInt:
        value.SetInt(gAppBase->GetInteger(symbol.mName, 0));
        break;
    case CfgValueFloat:
        value.SetFloat(gAppBase->GetDouble(symbol.mName, 0.0));
        break;
    case CfgValueString:
        value.SetString(gAppBase->GetString(symbol.mName, std::wstring()));
        break;
    default:
        break;
    }
}

void WriteProperty(const CfgSymbol& symbol) {
    if (!gAppBase)
        return;
    const CfgMachineValue& value = symbol.mValue;
    switch (value.mType) {
    case CfgValueBool:
        gAppBase->SetBoolean(symbol.mName, value.mInt != 0);
        break;
    case CfgValueInt:
        gAppBase->SetInteger(symbol.mName, value.ToInt());
        break;
    case CfgValueFloat:
        gAppBase->SetDouble(symbol.mName, value.ToFloat());
        break;
    case CfgValueString:
        gAppBase->SetString(symbol.mName, value.ToString());
        break;
    default:
        break;
    }
}

} // namespace

// An int result written with its type in one store, so that the next step's
// read of both (a Store copies them together) comes straight from that store.
void CfgMachine::SetIntSlot(Slot& slot, int32_t value) {
    static_assert(offsetof(Slot, mType) == 0 && offsetof(Slot, mInt) == 4, "type and int side by side");
    const uint64_t word = static_cast<uint32_t>(CfgValueInt) | static_cast<uint64_t>(static_cast<uint32_t>(value)) << 32;
    std::memcpy(&slot, &word, sizeof(word));
}

// Appends a slot's value as text: a string's own text (kept in text), an int's
// digits as "%d" writes them, anything else as its value reads as a string.
void CfgMachine::AppendText(std::wstring& to, const Slot& slot, const std::wstring& text) {
    switch (slot.mType) {
    case CfgValueString:
        to += text;
        return;
    case CfgValueInt: {
        wchar_t digits[12];
        wchar_t* at = digits + std::size(digits);
        uint32_t magnitude = slot.mInt < 0 ? 0u - static_cast<uint32_t>(slot.mInt) : static_cast<uint32_t>(slot.mInt);
        do {
            *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (slot.mInt < 0)
            *--at = L'-';
        to.append(at, digits + std::size(digits));
        return;
    }
    default: {
        CfgMachineValue value(slot.mType);
        value.mInt = slot.mInt;
        value.mFloat = slot.mFloat;
        to += value.ToString();
        return;
    }
    }
}

CfgMachine::CfgMachine(CfgCompiler* compiler) : mCompiler(compiler) {
    mRootScope = new CfgScope(compiler, nullptr, 0, false);
    mScopes.push_back(mRootScope);
    mCurScope = mRootScope;
}

CfgMachine::~CfgMachine() {
    // The root scope, first, holds the store of every symbol: it goes last.
    for (auto scope = mScopes.rbegin(); scope != mScopes.rend(); ++scope)
        delete *scope;
}

void CfgMachine::MachineDestroy() {
    delete this;
}

bool CfgMachine::MachineExecuteFunction(const char* name, CfgMachineValue* result) {
    if (!name)
        return Execute(mRootScope, result);
    auto found = mFunctions.find(name);
    if (found == mFunctions.end())
        return false;
    // The prologue of a function with parameters stores arguments that only a
    // call inside the program pushes: from outside it cannot run.
    if (!found->second->mArgs.empty())
        return false;
    return Execute(found->second, result);
}

bool CfgMachine::MachineDisassembleToFile(const std::string& fileName) {
    return DisassembleToFile(fileName);
}

CfgScope* CfgMachine::PushFunctionScope(ZANTO::SLexToken* name) {
    const auto [entry, added] = mFunctions.try_emplace(std::string(name->text, name->length), nullptr);
    if (!added)
        throw ZantoException(FormatTokenError(mCompiler, name, "Duplicate function"));
    auto* scope = new CfgScope(mCompiler, mCurScope, static_cast<int32_t>(mScopes.size()), true);
    mScopes.push_back(scope);
    entry->second = scope;
    mCurScope = scope;
    return scope;
}

CfgSymbol* CfgMachine::FindSymbol(uint32_t scope, uint32_t slot) const {
    if (scope >= mScopes.size())
        return nullptr;
    const std::vector<CfgSymbol*>& symbols = mScopes[scope]->mSymbols;
    return slot < symbols.size() ? symbols[slot] : nullptr;
}

namespace {

// The machine's own steps beside the opcodes. Operands past the end and symbols
// that do not exist become a Fail step: the run stops there, as it would reading
// the words. The step after the last word stops a run that falls off the code.
// A Load followed by int arithmetic or a comparison (and the conditional jump
// after it), a chain of int arithmetic on loads, and a Store followed by a Pop,
// each run as one step when the words allow; so do two loads compared for a
// jump, a call with the store and pop its callee starts with (of its last
// parameter), a Load with such a call after it, a chain with such a call or a
// load compared for a jump after it, and a Load, a chain or an operation
// followed by Ret. A jump into a later word still finds that word's own step.
enum StepKind : uint16_t {
    kStepFail = CfgOpLog + 1,
    kStepOffEnd,
    kStepLoadAdd,
    kStepLoadSub,
    kStepLoadMul,
    kStepLoadDiv,
    kStepLoadMod,
    kStepLoadArithmetic,
    kStepIntChain,
    kStepLoadCompare,
    kStepLoadCompareJt,
    kStepLoadCompareJf,
    kStepStorePop,
    kStepLoadsCompareJt,
    kStepLoadsCompareJf,
    kStepCallStorePop,
    kStepLoadRet,
    kStepBinaryRet,
    kStepLoadCallStorePop,
    kStepKinds,
};

// A chain link's operation: an arithmetic opcode, or one of these two.
enum ChainOperation : uint16_t {
    kChainDivByLiteral = CfgOpLog + 1,
    kChainModByLiteral,
};

bool IsIntArithmetic(uint32_t opcode) {
    return opcode >= CfgOpMul && opcode <= CfgOpShr;
}

bool IsComparison(uint32_t opcode) {
    return opcode >= CfgOpCmpLT && opcode <= CfgOpCmpNE;
}

// A value with no text into a symbol; a text the symbol held goes.
void StorePlain(CfgMachineValue& stored, ECfgMachineValueType type, int32_t intValue, double floatValue) {
    stored.mType = type;
    stored.mInt = intValue;
    stored.mFloat = floatValue;
    if (!stored.mString.empty())
        stored.mString.clear();
}

// A value's type and int read as one word, type in the low half.
uint64_t TypeAndInt(const CfgMachineValue& value) {
    static_assert(offsetof(CfgMachineValue, mType) == 0 && offsetof(CfgMachineValue, mInt) == 4,
                  "type and int side by side");
    uint64_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

using Wide = unsigned __int128;

// The quotient and remainder of a 32-bit magnitude by a divisor of at least 2,
// given ceil(2^64 / divisor): exact for every 32-bit magnitude, a multiply or
// two in place of a division.
uint32_t QuotientByReciprocal(uint32_t magnitude, uint64_t reciprocal) {
    return static_cast<uint32_t>((static_cast<Wide>(reciprocal) * magnitude) >> 64);
}

uint32_t RemainderByReciprocal(uint32_t magnitude, uint64_t reciprocal, uint32_t divisor) {
    const uint64_t fraction = reciprocal * magnitude;
    return static_cast<uint32_t>((static_cast<Wide>(fraction) * divisor) >> 64);
}

uint32_t Magnitude(int32_t value) {
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

} // namespace

void CfgMachine::DecodeChain(size_t pc, Step& step) {
    const size_t size = mCode.size();
    // Properties read the application on every load: they run alone.
    const auto plainSymbol = [this](uint32_t scope, uint32_t slot) -> CfgSymbol* {
        CfgSymbol* symbol = FindSymbol(scope, slot);
        return symbol && symbol->mSymbolType != SymbolProperty ? symbol : nullptr;
    };
    if (step.mSymbol->mSymbolType == SymbolProperty)
        return;
    Chain chain{static_cast<uint32_t>(mLinks.size()), 0, 3, 1, nullptr, false, false, false, false};
    size_t at = pc + 3;
    while (at + 3 < size && mCode[at] == CfgOpLoad && IsIntArithmetic(mCode[at + 3])) {
        const CfgSymbol* symbol = plainSymbol(mCode[at + 1], mCode[at + 2]);
        if (!symbol)
            break;
        ChainLink link{symbol, 0, 0, 0, static_cast<uint16_t>(mCode[at + 3])};
        const uint32_t divisor = Magnitude(symbol->mValue.mInt);
        if ((link.mOperation == CfgOpDiv || link.mOperation == CfgOpMod) && symbol->mSymbolType == SymbolConstant &&
            symbol->mValue.mType == CfgValueInt && divisor >= 2) {
            link.mOperation = link.mOperation == CfgOpDiv ? kChainDivByLiteral : kChainModByLiteral;
            link.mReciprocal = UINT64_MAX / divisor + 1;
            link.mLiteral = TypeAndInt(symbol->mValue);
            link.mDivisor = divisor;
        }
        mLinks.push_back(link);
        ++chain.mLinks;
        chain.mWords += 4;
        chain.mInstructions += 2;
        at += 4;
    }
    if (chain.mLinks == 0)
        return;
    if (at + 2 < size && mCode[at] == CfgOpStore) {
        chain.mStore = plainSymbol(mCode[at + 1], mCode[at + 2]);
        if (chain.mStore) {
            chain.mWords += 3;
            ++chain.mInstructions;
            chain.mPop = at + 3 < size && mCode[at + 3] == CfgOpPop;
            if (chain.mPop) {
                ++chain.mWords;
                ++chain.mInstructions;
            }
        }
    }
    const size_t end = pc + chain.mWords;
    chain.mRet = !chain.mPop && end < size && mCode[end] == CfgOpRet;
    step.mKind = kStepIntChain;
    step.mTarget = static_cast<uint32_t>(mChains.size());
    mChains.push_back(chain);
}

void CfgMachine::DecodeSteps() {
    const size_t size = mCode.size();
    const auto clampTarget = [size](uint32_t target) { return static_cast<uint32_t>(std::min<size_t>(target, size)); };
    mSteps.assign(size + 1, Step{CfgOpNop, 0, 0, nullptr});
    mChains.clear();
    mLinks.clear();
    mSteps[size].mKind = kStepOffEnd;
    for (size_t pc = 0; pc < size; ++pc) {
        Step& step = mSteps[pc];
        const uint32_t opcode = mCode[pc];
        // Words that are no opcode run as Nop.
        step.mKind = static_cast<uint16_t>(opcode <= CfgOpLog ? opcode : CfgOpNop);
        switch (opcode) {
        case CfgOpLoad:
        case CfgOpStore: {
            step.mSymbol = pc + 2 < size ? FindSymbol(mCode[pc + 1], mCode[pc + 2]) : nullptr;
            if (!step.mSymbol) {
                step.mKind = kStepFail;
                break;
            }
            const uint32_t next = pc + 3 < size ? mCode[pc + 3] : CfgOpEnd;
            if (opcode == CfgOpStore) {
                if (next == CfgOpPop)
                    step.mKind = kStepStorePop;
                break;
            }
            if (next == CfgOpRet) {
                step.mKind = kStepLoadRet;
            } else if (next == CfgOpLoad) {
                DecodeChain(pc, step);
            } else if (IsIntArithmetic(next)) {
                step.mKind = next == CfgOpAdd   ? kStepLoadAdd
                             : next == CfgOpSub ? kStepLoadSub
                             : next == CfgOpMul ? kStepLoadMul
                             : next == CfgOpDiv ? kStepLoadDiv
                             : next == CfgOpMod ? kStepLoadMod
                                                : kStepLoadArithmetic;
                step.mOperation = static_cast<uint16_t>(next);
            } else if (IsComparison(next)) {
                step.mKind = kStepLoadCompare;
                step.mOperation = static_cast<uint16_t>(next);
                const uint32_t jump = pc + 4 < size ? mCode[pc + 4] : CfgOpEnd;
                if ((jump == CfgOpJt || jump == CfgOpJf) && pc + 5 < size) {
                    step.mKind = jump == CfgOpJt ? kStepLoadCompareJt : kStepLoadCompareJf;
                    step.mTarget = clampTarget(mCode[pc + 5]);
                }
            }
            break;
        }
        case CfgOpCall:
        case CfgOpJmp:
        case CfgOpJt:
        case CfgOpJf:
            // A target outside the code lands on the step that stops the run.
            if (pc + 1 < size)
                step.mTarget = clampTarget(mCode[pc + 1]);
            else
                step.mKind = kStepFail;
            break;
        default:
            if (opcode >= CfgOpMul && opcode <= CfgOpBOr) {
                step.mOperation = static_cast<uint16_t>(opcode);
                if (pc + 1 < size && mCode[pc + 1] == CfgOpRet)
                    step.mKind = kStepBinaryRet;
            }
            break;
        }
    }
    FuseDecodedSteps();
    mStepsCurrent = true;
}

void CfgMachine::FuseDecodedSteps() {
    const size_t size = mCode.size();
    for (size_t pc = 0; pc < size; ++pc) {
        Step& step = mSteps[pc];
        if (step.mKind == CfgOpLoad && pc + 3 < size) {
            // The comparison's own step holds the second symbol, the operation
            // and the target.
            const uint16_t next = mSteps[pc + 3].mKind;
            if (next == kStepLoadCompareJt)
                step.mKind = kStepLoadsCompareJt;
            else if (next == kStepLoadCompareJf)
                step.mKind = kStepLoadsCompareJf;
        } else if (step.mKind == CfgOpCall && step.mTarget < size) {
            // Properties write the application on every store: those run alone.
            const Step& entry = mSteps[step.mTarget];
            if (entry.mKind == kStepStorePop && entry.mSymbol->mSymbolType != SymbolProperty) {
                step.mKind = kStepCallStorePop;
                step.mSymbol = entry.mSymbol;
            }
        }
    }
    // The steps those calls lead from, once the calls are fused. The call's and
    // the comparison's own steps hold what the fused step needs of them.
    for (size_t pc = 0; pc < size; ++pc) {
        Step& step = mSteps[pc];
        if (step.mKind == CfgOpLoad && pc + 3 < size) {
            if (mSteps[pc + 3].mKind == kStepCallStorePop && step.mSymbol->mSymbolType != SymbolProperty)
                step.mKind = kStepLoadCallStorePop;
        } else if (step.mKind == kStepIntChain) {
            Chain& chain = mChains[step.mTarget];
            if (chain.mStore || chain.mRet || pc + chain.mWords >= size)
                continue;
            const Step& next = mSteps[pc + chain.mWords];
            if (next.mKind == kStepCallStorePop) {
                chain.mCall = true;
                chain.mInstructions += 3;
            } else if ((next.mKind == kStepLoadCompareJt || next.mKind == kStepLoadCompareJf) &&
                       next.mSymbol->mSymbolType != SymbolProperty) {
                chain.mCompare = true;
                chain.mInstructions += 3;
            }
        }
    }
}

CfgMachineValue CfgMachine::ValueAt(size_t depth) const {
    const Slot& slot = mSlots[depth];
    CfgMachineValue value(slot.mType);
    value.mInt = slot.mInt;
    value.mFloat = slot.mFloat;
    if (slot.mType == CfgValueString)
        value.mString = mTexts[depth];
    return value;
}

void CfgMachine::SetSlot(size_t depth, const CfgMachineValue& value) {
    mSlots[depth] = Slot{value.mType, value.mInt, value.mFloat};
    if (value.mType == CfgValueString) {
        if (mTexts.size() <= depth)
            mTexts.resize(depth + 1);
        mTexts[depth] = value.mString;
    }
}

bool CfgMachine::Execute(CfgScope* scope, CfgMachineValue* result) {
    if (mCode.empty())
        return true;
    if (!mStepsCurrent || mSteps.size() != mCode.size() + 1)
        DecodeSteps();
    const size_t entry = static_cast<uint32_t>(scope->mEntry);
    if (entry >= mCode.size())
        return false;
    const Step* const steps = mSteps.data();
    const Chain* const chains = mChains.data();
    const ChainLink* const links = mLinks.data();
    if (mSlots.size() < 64)
        mSlots.resize(64);
    Slot* slots = mSlots.data();
    size_t slotCount = mSlots.size();
    size_t depth = 0;
    if (mReturns.size() < 64)
        mReturns.resize(64);
    uint32_t* returns = mReturns.data();
    size_t returnCount = mReturns.size();
    size_t calls = 0;
    const Step* step = steps + entry;
    uint64_t stepsLeft = mStepBudget;

    // Every guard below stops the run as failed: code the compiler made never
    // trips one, but a function run without its arguments, a runaway recursion
    // or damaged code must not take the caller down.
    auto room = [&]() {
        if (depth < slotCount)
            return true;
        if (depth >= kMaxValueDepth)
            return false;
        mSlots.resize(std::min(slotCount * 2, kMaxValueDepth));
        slots = mSlots.data();
        slotCount = mSlots.size();
        return true;
    };
    // The top of a stack that has one, into the symbol's value.
    auto storeTop = [&](CfgSymbol& symbol) {
        const Slot& top = slots[depth - 1];
        CfgMachineValue& value = symbol.mValue;
        if (top.mType != CfgValueString) {
            StorePlain(value, top.mType, top.mInt, top.mFloat);
            return;
        }
        value.mType = top.mType;
        value.mInt = top.mInt;
        value.mFloat = top.mFloat;
        value.mString = mTexts[depth - 1];
    };

    // Threaded dispatch: each step jumps straight to the next one's code. Every
    // step but End spends one of the budget; a fused step spends one for each
    // instruction it stands for.
    static const void* const kLabels[] = {
        &&opNop,   &&opEnd,   &&opCall,   &&opRet,   &&opLoad,  &&opStore,  &&opCopy,   &&opPop,
        &&opClear, &&opJmp,   &&opJump,   &&opJump,  &&opUnary, &&opUnary,  &&opUnary,  &&opUnary,
        &&opUnary, &&opCast,  &&opCast,   &&opCast,  &&opCast,  &&opBinary, &&opBinary, &&opBinary,
        &&opBinary, &&opBinary, &&opBinary, &&opBinary, &&opBinary, &&opBinary, &&opBinary, &&opBinary,
        &&opBinary, &&opBinary, &&opBinary, &&opBinary, &&opBinary, &&opLog, &&opFail, &&opOffEnd,
        &&opLoadAdd, &&opLoadSub, &&opLoadMul, &&opLoadDiv, &&opLoadMod, &&opLoadArithmetic, &&opIntChain,
        &&opLoadCompare, &&opLoadCompareJump,
        &&opLoadCompareJump, &&opStorePop, &&opLoadsCompareJump, &&opLoadsCompareJump, &&opCallStorePop,
        &&opLoadRet, &&opBinaryRet, &&opLoadCallStorePop,
    };
    static_assert(std::size(kLabels) == kStepKinds, "a label for every kind of step");
#define CFG_DISPATCH()                                                                                                 \
    do {                                                                                                               \
        if (stepsLeft-- == 0)                                                                                          \
            return step->mKind == CfgOpEnd;                                                                            \
        goto* kLabels[step->mKind];                                                                                    \
    } while (0)
#define CFG_NEXT(words)                                                                                                \
    do {                                                                                                               \
        step += (words);                                                                                               \
        CFG_DISPATCH();                                                                                                \
    } while (0)
// A step fused with the Ret after it goes straight there, its budget spent as
// the Ret's own dispatch would.
#define CFG_THEN_RET(words)                                                                                            \
    do {                                                                                                               \
        step += (words);                                                                                               \
        if (stepsLeft-- == 0)                                                                                          \
            return false;                                                                                              \
        goto opRet;                                                                                                    \
    } while (0)
// The fast half of a fused Load: the top and the loaded symbol are plain ints,
// the stack has the room the Load would push into and the budget holds the
// fused instructions; otherwise the Load runs alone, and stops the run where it
// would.
// Into a callee whose first step, a store and pop of its last parameter, was
// done by the step fused with the call: past that step.
#define CFG_ENTER_PAST_STORE_POP(call)                                                                                 \
    do {                                                                                                               \
        returns[calls++] = static_cast<uint32_t>(&(call) - steps + 2);                                                \
        step = steps + (call).mTarget + 4;                                                                             \
        CFG_DISPATCH();                                                                                                \
    } while (0)
#define CFG_FUSED_INT_LOAD(extra)                                                                                      \
    const CfgSymbol* symbol = step->mSymbol;                                                                           \
    if (stepsLeft < (extra) || depth == 0 || depth >= slotCount || slots[depth - 1].mType != CfgValueInt ||            \
        symbol->mValue.mType != CfgValueInt || symbol->mSymbolType == SymbolProperty)                                  \
        goto opLoad;                                                                                                   \
    stepsLeft -= (extra);                                                                                              \
    const int32_t operand = symbol->mValue.mInt

    CFG_DISPATCH();

opNop:
    CFG_NEXT(1);
opEnd:
    return true;
opCall:
    if (calls == returnCount) {
        if (calls >= kMaxReturnDepth)
            return false;
        mReturns.resize(std::min(calls * 2, kMaxReturnDepth));
        returns = mReturns.data();
        returnCount = mReturns.size();
    }
    returns[calls++] = static_cast<uint32_t>(step - steps + 2);
    step = steps + step->mTarget;
    CFG_DISPATCH();
opCallStorePop:
    // The callee's first step stores its last parameter and pops it: done here.
    // Without the argument, the room for the return or the budget for all
    // three, the call runs alone and its callee's step after it, as before.
    if (stepsLeft < 2 || depth == 0 || calls == returnCount)
        goto opCall;
    stepsLeft -= 2;
    storeTop(*step->mSymbol);
    --depth;
    CFG_ENTER_PAST_STORE_POP(*step);
opLoadCallStorePop: {
    // The loaded value goes straight into the callee's last parameter. A text
    // goes through the stack; so does everything without the Load's room, the
    // return's room or the budget for all four instructions.
    const Step& call = step[3];
    const CfgSymbol* loaded = step->mSymbol;
    if (stepsLeft < 3 || depth >= slotCount || calls == returnCount || loaded->mValue.mType == CfgValueString)
        goto opLoad;
    stepsLeft -= 3;
    StorePlain(call.mSymbol->mValue, loaded->mValue.mType, loaded->mValue.mInt, loaded->mValue.mFloat);
    CFG_ENTER_PAST_STORE_POP(call);
}
opRet:
    if (calls > 0) {
        step = steps + returns[--calls];
        CFG_DISPATCH();
    }
    if (result)
        *result = depth == 0 ? CfgMachineValue(CfgValueNone) : ValueAt(depth - 1);
    return true;
opLoadAdd: {
    CFG_FUSED_INT_LOAD(1);
    SetIntSlot(slots[depth - 1], static_cast<int32_t>(static_cast<uint32_t>(slots[depth - 1].mInt) +
                                                      static_cast<uint32_t>(operand)));
    CFG_NEXT(4);
}
opLoadSub: {
    CFG_FUSED_INT_LOAD(1);
    SetIntSlot(slots[depth - 1], static_cast<int32_t>(static_cast<uint32_t>(slots[depth - 1].mInt) -
                                                      static_cast<uint32_t>(operand)));
    CFG_NEXT(4);
}
opLoadMul: {
    CFG_FUSED_INT_LOAD(1);
    SetIntSlot(slots[depth - 1], static_cast<int32_t>(static_cast<uint32_t>(slots[depth - 1].mInt) *
                                                      static_cast<uint32_t>(operand)));
    CFG_NEXT(4);
}
opLoadDiv: {
    CFG_FUSED_INT_LOAD(1);
    const int32_t left = slots[depth - 1].mInt;
    SetIntSlot(slots[depth - 1], operand == 0 || (left == INT_MIN && operand == -1) ? 0 : left / operand);
    CFG_NEXT(4);
}
opLoadMod: {
    CFG_FUSED_INT_LOAD(1);
    const int32_t left = slots[depth - 1].mInt;
    SetIntSlot(slots[depth - 1], operand == 0 || (left == INT_MIN && operand == -1) ? 0 : left % operand);
    CFG_NEXT(4);
}
opLoadArithmetic: {
    CFG_FUSED_INT_LOAD(1);
    SetIntSlot(slots[depth - 1], IntArithmetic(step->mOperation, slots[depth - 1].mInt, operand));
    CFG_NEXT(4);
}
opIntChain: {
    // Every symbol a plain int, room for the two loads the words push and the
    // budget for every instruction; otherwise the first Load runs alone. Nothing
    // is written before the end, so leaving midway loses nothing. A call after
    // it needs room for its return, a comparison after it a plain int.
    const Chain& chain = chains[step->mTarget];
    const CfgSymbol* first = step->mSymbol;
    const uint64_t firstWord = TypeAndInt(first->mValue);
    const Step& after = step[chain.mWords];
    if (stepsLeft < chain.mInstructions - 1 || depth + 2 > slotCount ||
        static_cast<uint32_t>(firstWord) != CfgValueInt || (chain.mCall && calls == returnCount) ||
        (chain.mCompare && after.mSymbol->mValue.mType != CfgValueInt))
        goto opLoad;
    int32_t value = static_cast<int32_t>(firstWord >> 32);
    for (const ChainLink *link = links + chain.mFirstLink, *end = link + chain.mLinks; link != end; ++link) {
        const uint64_t word = TypeAndInt(link->mSymbol->mValue);
        if (static_cast<uint32_t>(word) != CfgValueInt)
            goto opLoad;
        const int32_t operand = static_cast<int32_t>(word >> 32);
        const uint32_t bits = static_cast<uint32_t>(value);
        switch (link->mOperation) {
        case CfgOpAdd:
            value = static_cast<int32_t>(bits + static_cast<uint32_t>(operand));
            break;
        case CfgOpSub:
            value = static_cast<int32_t>(bits - static_cast<uint32_t>(operand));
            break;
        case CfgOpMul:
            value = static_cast<int32_t>(bits * static_cast<uint32_t>(operand));
            break;
        case kChainDivByLiteral:
            if (word == link->mLiteral) {
                const uint32_t quotient = QuotientByReciprocal(Magnitude(value), link->mReciprocal);
                value = static_cast<int32_t>((value < 0) != (operand < 0) ? 0u - quotient : quotient);
                break;
            }
            value = IntArithmetic(CfgOpDiv, value, operand);
            break;
        case kChainModByLiteral:
            if (word == link->mLiteral) {
                const uint32_t remainder = RemainderByReciprocal(Magnitude(value), link->mReciprocal, link->mDivisor);
                value = static_cast<int32_t>(value < 0 ? 0u - remainder : remainder);
                break;
            }
            value = IntArithmetic(CfgOpMod, value, operand);
            break;
        default:
            value = IntArithmetic(link->mOperation, value, operand);
            break;
        }
    }
    stepsLeft -= chain.mInstructions - 1;
    if (chain.mCompare) {
        const bool truth = CompareNumbers(after.mOperation, value, after.mSymbol->mValue.mInt);
        step = truth == (after.mKind == kStepLoadCompareJt) ? steps + after.mTarget : &after + 6;
        CFG_DISPATCH();
    }
    // The result keeps the first load's float half, as the stack slot it grew
    // in would.
    if (chain.mStore || chain.mCall)
        StorePlain(chain.mCall ? after.mSymbol->mValue : chain.mStore->mValue, CfgValueInt, value,
                   first->mValue.mFloat);
    if (chain.mCall)
        CFG_ENTER_PAST_STORE_POP(after);
    if (!chain.mPop) {
        slots[depth] = Slot{CfgValueInt, value, first->mValue.mFloat};
        ++depth;
    }
    if (chain.mRet)
        CFG_THEN_RET(chain.mWords);
    CFG_NEXT(chain.mWords);
}
opLoadCompare: {
    CFG_FUSED_INT_LOAD(1);
    slots[depth - 1] = Slot{CfgValueBool, CompareNumbers(step->mOperation, slots[depth - 1].mInt, operand) ? 1 : 0,
                            0.0};
    CFG_NEXT(4);
}
opLoadCompareJump: {
    CFG_FUSED_INT_LOAD(2);
    const bool truth = CompareNumbers(step->mOperation, slots[depth - 1].mInt, operand);
    --depth;
    step = truth == (step->mKind == kStepLoadCompareJt) ? steps + step->mTarget : step + 6;
    CFG_DISPATCH();
}
opLoadsCompareJump: {
    // Two loads compared for a conditional jump push nothing. A property loaded
    // first reads the application's map once, as its Load would; anything but
    // two plain ints (or too little room or budget for the four instructions)
    // runs as the first Load, with the comparison's own step after it.
    CfgSymbol* first = step->mSymbol;
    const Step& compare = step[3];
    const CfgSymbol* second = compare.mSymbol;
    if (first->mSymbolType == SymbolProperty)
        RefreshProperty(*first);
    if (stepsLeft < 3 || depth + 2 > slotCount || first->mValue.mType != CfgValueInt ||
        second->mValue.mType != CfgValueInt || second->mSymbolType == SymbolProperty)
        goto opLoadRead;
    stepsLeft -= 3;
    const bool truth = CompareNumbers(compare.mOperation, first->mValue.mInt, second->mValue.mInt);
    step = truth == (step->mKind == kStepLoadsCompareJt) ? steps + compare.mTarget : step + 9;
    CFG_DISPATCH();
}
opLoadRet:
opLoad:
    if (step->mSymbol->mSymbolType == SymbolProperty)
        RefreshProperty(*step->mSymbol);
opLoadRead: {
    const CfgMachineValue& value = step->mSymbol->mValue;
    if (!room())
        return false;
    slots[depth] = Slot{value.mType, value.mInt, value.mFloat};
    if (value.mType == CfgValueString)
        SetSlot(depth, value);
    ++depth;
    if (step->mKind == kStepLoadRet)
        CFG_THEN_RET(3);
    CFG_NEXT(3);
}
opStorePop:
opStore: {
    if (depth == 0)
        return false;
    CfgSymbol* symbol = step->mSymbol;
    storeTop(*symbol);
    if (symbol->mSymbolType == SymbolProperty)
        WriteProperty(*symbol);
    if (step->mKind == kStepStorePop && stepsLeft > 0) {
        --stepsLeft;
        --depth;
        CFG_NEXT(4);
    }
    CFG_NEXT(3);
}
opCopy:
    if (depth == 0 || !room())
        return false;
    slots[depth] = slots[depth - 1];
    if (slots[depth].mType == CfgValueString) {
        if (mTexts.size() <= depth)
            mTexts.resize(depth + 1);
        mTexts[depth] = mTexts[depth - 1];
    }
    ++depth;
    CFG_NEXT(1);
opPop:
    if (depth == 0)
        return false;
    --depth;
    CFG_NEXT(1);
opClear:
    depth = 0;
    CFG_NEXT(1);
opJmp:
    step = steps + step->mTarget;
    CFG_DISPATCH();
opJump: {
    if (depth == 0)
        return false;
    const Slot& top = slots[depth - 1];
    const bool truth = top.mType == CfgValueInt || top.mType == CfgValueBool ? top.mInt != 0
                                                                             : ValueAt(depth - 1).ToBool();
    --depth;
    step = truth == (step->mKind == CfgOpJt) ? steps + step->mTarget : step + 2;
    CFG_DISPATCH();
}
opUnary: {
    if (depth == 0)
        return false;
    // The value goes out of scope before the next step: a threaded jump may not
    // leave the scope of an object with a destructor.
    {
        CfgMachineValue value = ValueAt(depth - 1);
        Unary(step->mKind, value);
        SetSlot(depth - 1, value);
    }
    CFG_NEXT(1);
}
opCast:
    if (depth == 0)
        return false;
    SetSlot(depth - 1, Cast(step->mKind, ValueAt(depth - 1)));
    CFG_NEXT(1);
opBinaryRet:
opBinary: {
    if (depth < 2)
        return false;
    Slot& left = slots[depth - 2];
    const Slot& right = slots[depth - 1];
    const uint32_t opcode = step->mOperation;
    const bool comparison = IsComparison(opcode);
    --depth;
    if (left.mType == CfgValueInt && right.mType == CfgValueInt) {
        // Two ints make an int in the left operand's place; an addition, the
        // commonest, without a call.
        if (comparison)
            left = Slot{CfgValueBool, CompareNumbers(opcode, left.mInt, right.mInt) ? 1 : 0, 0.0};
        else if (opcode == CfgOpAdd)
            SetIntSlot(left,
                       static_cast<int32_t>(static_cast<uint32_t>(left.mInt) + static_cast<uint32_t>(right.mInt)));
        else
            SetIntSlot(left, IntArithmetic(opcode, left.mInt, right.mInt));
        if (step->mKind == kStepBinaryRet)
            CFG_THEN_RET(1);
        CFG_NEXT(1);
    }
    if (opcode == CfgOpAdd && (left.mType == CfgValueString || right.mType == CfgValueString)) {
        // Text grows in its own place on the stack, without copies of either side.
        if (mTexts.size() <= depth)
            mTexts.resize(depth + 1);
        std::wstring& text = mTexts[depth - 1];
        if (left.mType != CfgValueString) {
            text.clear();
            AppendText(text, left, mTexts[depth]);
        }
        AppendText(text, right, mTexts[depth]);
        left = Slot{CfgValueString, 0, 0.0};
        CFG_NEXT(1);
    }
    {
        const CfgMachineValue l = ValueAt(depth - 1);
        const CfgMachineValue r = ValueAt(depth);
        SetSlot(depth - 1, comparison ? MakeBool(Compare(opcode, l, r)) : Binary(opcode, l, r));
    }
    CFG_NEXT(1);
}
opLog:
    if (depth == 0)
        return false;
    DebugTraceF("CFGLOG: %s\n", ToString(ValueAt(depth - 1).ToString()).c_str());
    --depth;
    CFG_NEXT(1);
opFail:
opOffEnd:
    return false;
#undef CFG_FUSED_INT_LOAD
#undef CFG_ENTER_PAST_STORE_POP
#undef CFG_THEN_RET
#undef CFG_NEXT
#undef CFG_DISPATCH
}

} // namespace Gliv
