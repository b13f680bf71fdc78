#include "cfgcompiler/CfgMachine.h"

#include "cfgcompiler/CfgCompiler.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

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

CfgMachine::CfgMachine(CfgCompiler* compiler) : mCompiler(compiler) {
    mRootScope = new CfgScope(compiler, nullptr, 0, false);
    mScopes.push_back(mRootScope);
    mCurScope = mRootScope;
}

CfgMachine::~CfgMachine() {
    for (CfgScope* scope : mScopes)
        delete scope;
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

void CfgMachine::Emit(unsigned long word) {
    if (mNoEmit)
        return;
    mCode.push_back(static_cast<uint32_t>(word));
    mStepsCurrent = false;
}

CfgScope* CfgMachine::PushFunctionScope(ZANTO::SLexToken* name) {
    std::string text = StrFormat("%0.*s", static_cast<int>(name->length), name->text);
    if (mFunctions.count(text))
        throw ZantoException(FormatTokenError(mCompiler, name, "Duplicate function"));
    auto* scope = new CfgScope(mCompiler, mCurScope, static_cast<int32_t>(mScopes.size()), true);
    mScopes.push_back(scope);
    mFunctions.emplace(std::move(text), scope);
    mCurScope = scope;
    return scope;
}

CfgSymbol* CfgMachine::FindSymbol(uint32_t scope, uint32_t slot) const {
    if (scope >= mScopes.size())
        return nullptr;
    const std::vector<CfgSymbol*>& symbols = mScopes[scope]->mSymbols;
    return slot < symbols.size() ? symbols[slot] : nullptr;
}

// Operands past the end and symbols that do not exist become a Fail step: the
// run stops there, as it would reading the words.
constexpr uint32_t kStepFail = 0xFFFFFFFFu;
// A Load followed by int arithmetic, and a Store followed by a Pop, each run as
// one step when the words allow; a jump into the second word still finds it.
constexpr uint32_t kStepLoadArithmetic = 0xFFFFFFFEu;
constexpr uint32_t kStepStorePop = 0xFFFFFFFDu;

bool IsIntArithmetic(uint32_t opcode) {
    return opcode >= CfgOpMul && opcode <= CfgOpShr;
}

void CfgMachine::DecodeSteps() {
    const size_t size = mCode.size();
    mSteps.assign(size, Step{CfgOpNop, 0, nullptr});
    for (size_t pc = 0; pc < size; ++pc) {
        Step& step = mSteps[pc];
        step.mOpcode = mCode[pc];
        switch (step.mOpcode) {
        case CfgOpLoad:
        case CfgOpStore:
            step.mSymbol = pc + 2 < size ? FindSymbol(mCode[pc + 1], mCode[pc + 2]) : nullptr;
            if (!step.mSymbol)
                step.mOpcode = kStepFail;
            else if (step.mOpcode == CfgOpLoad && pc + 3 < size && IsIntArithmetic(mCode[pc + 3]))
                step = Step{kStepLoadArithmetic, mCode[pc + 3], step.mSymbol};
            else if (step.mOpcode == CfgOpStore && pc + 3 < size && mCode[pc + 3] == CfgOpPop)
                step.mOpcode = kStepStorePop;
            break;
        case CfgOpCall:
        case CfgOpJmp:
        case CfgOpJt:
        case CfgOpJf:
            if (pc + 1 < size)
                step.mTarget = mCode[pc + 1];
            else
                step.mOpcode = kStepFail;
            break;
        default:
            break;
        }
    }
    mStepsCurrent = true;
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
    if (!mStepsCurrent || mSteps.size() != mCode.size())
        DecodeSteps();
    const size_t size = mSteps.size();
    const Step* steps = mSteps.data();
    if (mSlots.size() < 64)
        mSlots.resize(64);
    Slot* slots = mSlots.data();
    size_t depth = 0;
    mReturns.clear();
    size_t pc = static_cast<uint32_t>(scope->mEntry);
    uint64_t stepsLeft = mStepBudget;

    // Every guard below stops the run as failed: code the compiler made never
    // trips one, but a function run without its arguments, a runaway recursion
    // or damaged code must not take the caller down.
    auto room = [&]() {
        if (depth < mSlots.size())
            return true;
        if (depth >= kMaxValueDepth)
            return false;
        mSlots.resize(std::min(mSlots.size() * 2, kMaxValueDepth));
        slots = mSlots.data();
        return true;
    };

    while (pc < size) {
        const Step& step = steps[pc];
        if (step.mOpcode == CfgOpEnd)
            return true;
        if (stepsLeft-- == 0)
            return false;
        switch (step.mOpcode) {
        case CfgOpCall:
            if (mReturns.size() >= kMaxReturnDepth)
                return false;
            mReturns.push_back(static_cast<uint32_t>(pc + 2));
            pc = step.mTarget;
            continue;
        case CfgOpRet:
            if (!mReturns.empty()) {
                pc = mReturns.back();
                mReturns.pop_back();
                continue;
            }
            if (result)
                *result = depth == 0 ? CfgMachineValue(CfgValueNone) : ValueAt(depth - 1);
            return true;
        case kStepLoadArithmetic: {
            const CfgMachineValue& value = step.mSymbol->mValue;
            if (stepsLeft > 0 && depth > 0 && depth < kMaxValueDepth && slots[depth - 1].mType == CfgValueInt &&
                value.mType == CfgValueInt && step.mSymbol->mSymbolType != SymbolProperty) {
                --stepsLeft;
                slots[depth - 1].mInt = IntArithmetic(step.mTarget, slots[depth - 1].mInt, value.mInt);
                pc += 4;
                continue;
            }
            [[fallthrough]];
        }
        case CfgOpLoad: {
            CfgSymbol* symbol = step.mSymbol;
            if (symbol->mSymbolType == SymbolProperty)
                RefreshProperty(*symbol);
            if (!room())
                return false;
            const CfgMachineValue& value = symbol->mValue;
            slots[depth] = Slot{value.mType, value.mInt, value.mFloat};
            if (value.mType == CfgValueString)
                SetSlot(depth, value);
            ++depth;
            pc += 3;
            continue;
        }
        case kStepStorePop:
        case CfgOpStore: {
            if (depth == 0)
                return false;
            CfgSymbol* symbol = step.mSymbol;
            const Slot& top = slots[depth - 1];
            CfgMachineValue& value = symbol->mValue;
            value.mType = top.mType;
            value.mInt = top.mInt;
            value.mFloat = top.mFloat;
            if (top.mType == CfgValueString)
                value.mString = mTexts[depth - 1];
            else if (!value.mString.empty())
                value.mString.clear();
            if (symbol->mSymbolType == SymbolProperty)
                WriteProperty(*symbol);
            if (step.mOpcode == kStepStorePop && stepsLeft > 0) {
                --stepsLeft;
                --depth;
                pc += 4;
                continue;
            }
            pc += 3;
            continue;
        }
        case CfgOpCopy:
            if (depth == 0 || !room())
                return false;
            slots[depth] = slots[depth - 1];
            if (slots[depth].mType == CfgValueString) {
                if (mTexts.size() <= depth)
                    mTexts.resize(depth + 1);
                mTexts[depth] = mTexts[depth - 1];
            }
            ++depth;
            break;
        case CfgOpPop:
            if (depth == 0)
                return false;
            --depth;
            break;
        case CfgOpClear:
            depth = 0;
            break;
        case CfgOpJmp:
            pc = step.mTarget;
            continue;
        case CfgOpJt:
        case CfgOpJf: {
            if (depth == 0)
                return false;
            const Slot& top = slots[depth - 1];
            const bool truth = top.mType == CfgValueInt || top.mType == CfgValueBool ? top.mInt != 0
                                                                                     : ValueAt(depth - 1).ToBool();
            --depth;
            pc = truth == (step.mOpcode == CfgOpJt) ? step.mTarget : pc + 2;
            continue;
        }
        case CfgOpInc:
        case CfgOpDec:
        case CfgOpNeg:
        case CfgOpBNot:
        case CfgOpLNot: {
            if (depth == 0)
                return false;
            CfgMachineValue value = ValueAt(depth - 1);
            Unary(step.mOpcode, value);
            SetSlot(depth - 1, value);
            break;
        }
        case CfgOpCastBool:
        case CfgOpCastInt:
        case CfgOpCastFloat:
        case CfgOpCastString:
            if (depth == 0)
                return false;
            SetSlot(depth - 1, Cast(step.mOpcode, ValueAt(depth - 1)));
            break;
        case CfgOpMul:
        case CfgOpDiv:
        case CfgOpMod:
        case CfgOpAdd:
        case CfgOpSub:
        case CfgOpShl:
        case CfgOpShr:
        case CfgOpBAnd:
        case CfgOpBXor:
        case CfgOpBOr:
        case CfgOpCmpLT:
        case CfgOpCmpGT:
        case CfgOpCmpLE:
        case CfgOpCmpGE:
        case CfgOpCmpEQ:
        case CfgOpCmpNE: {
            if (depth < 2)
                return false;
            Slot& left = slots[depth - 2];
            const Slot& right = slots[depth - 1];
            const uint32_t opcode = step.mOpcode;
            const bool comparison = opcode >= CfgOpCmpLT && opcode <= CfgOpCmpNE;
            --depth;
            if (left.mType == CfgValueInt && right.mType == CfgValueInt) {
                // Two ints make an int in the left operand's place.
                if (comparison)
                    left = Slot{CfgValueBool, CompareNumbers(opcode, left.mInt, right.mInt) ? 1 : 0, 0.0};
                else
                    left.mInt = IntArithmetic(opcode, left.mInt, right.mInt);
                break;
            }
            const CfgMachineValue l = ValueAt(depth - 1);
            const CfgMachineValue r = ValueAt(depth);
            SetSlot(depth - 1, comparison ? MakeBool(Compare(opcode, l, r)) : Binary(opcode, l, r));
            break;
        }
        case CfgOpLog:
            if (depth == 0)
                return false;
            DebugTraceF("CFGLOG: %s\n", ToString(ValueAt(depth - 1).ToString()).c_str());
            --depth;
            break;
        case kStepFail:
            return false;
        default:
            break;
        }
        ++pc;
    }
    // Code that runs off its end without an End word.
    return false;
}

} // namespace Gliv
