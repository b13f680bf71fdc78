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
    if (!mNoEmit)
        mCode.push_back(static_cast<uint32_t>(word));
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

bool CfgMachine::Execute(CfgScope* scope, CfgMachineValue* result) {
    if (mCode.empty())
        return true;
    const size_t size = mCode.size();
    std::vector<CfgMachineValue> values;
    std::vector<uint32_t> returns;
    values.reserve(32);
    size_t pc = static_cast<uint32_t>(scope->mEntry);
    uint64_t steps = 0;

    // Every guard below stops the run as failed: code the compiler made never
    // trips one, but a function run without its arguments, a runaway recursion
    // or damaged code must not take the caller down.
    auto operand = [&](size_t index, uint32_t* word) {
        if (index >= size)
            return false;
        *word = mCode[index];
        return true;
    };
    auto push = [&](const CfgMachineValue& value) {
        if (values.size() >= kMaxValueDepth)
            return false;
        values.push_back(value);
        return true;
    };

    while (pc < size) {
        const uint32_t opcode = mCode[pc];
        if (opcode == CfgOpEnd)
            return true;
        if (++steps > mStepBudget)
            return false;
        uint32_t a = 0;
        uint32_t b = 0;
        switch (opcode) {
        case CfgOpCall:
            if (!operand(pc + 1, &a) || returns.size() >= kMaxReturnDepth)
                return false;
            returns.push_back(static_cast<uint32_t>(pc + 2));
            pc = a;
            continue;
        case CfgOpRet:
            if (!returns.empty()) {
                pc = returns.back();
                returns.pop_back();
                continue;
            }
            if (result)
                *result = values.empty() ? CfgMachineValue(CfgValueNone) : values.back();
            return true;
        case CfgOpLoad:
        case CfgOpStore: {
            if (!operand(pc + 1, &a) || !operand(pc + 2, &b))
                return false;
            CfgSymbol* symbol = FindSymbol(a, b);
            if (!symbol)
                return false;
            if (opcode == CfgOpLoad) {
                if (symbol->mSymbolType == SymbolProperty)
                    RefreshProperty(*symbol);
                if (!push(symbol->mValue))
                    return false;
            } else {
                if (values.empty())
                    return false;
                symbol->mValue = values.back();
                if (symbol->mSymbolType == SymbolProperty)
                    WriteProperty(*symbol);
            }
            pc += 3;
            continue;
        }
        case CfgOpCopy:
            // The top is copied before the push can move the stack.
            if (values.empty() || !push(CfgMachineValue(values.back())))
                return false;
            break;
        case CfgOpPop:
            if (values.empty())
                return false;
            values.pop_back();
            break;
        case CfgOpClear:
            values.clear();
            break;
        case CfgOpJmp:
            if (!operand(pc + 1, &a))
                return false;
            pc = a;
            continue;
        case CfgOpJt:
        case CfgOpJf: {
            if (!operand(pc + 1, &a) || values.empty())
                return false;
            const bool truth = values.back().ToBool();
            values.pop_back();
            pc = truth == (opcode == CfgOpJt) ? a : pc + 2;
            continue;
        }
        case CfgOpInc:
        case CfgOpDec:
        case CfgOpNeg:
        case CfgOpBNot:
        case CfgOpLNot:
            if (values.empty())
                return false;
            Unary(opcode, values.back());
            break;
        case CfgOpCastBool:
        case CfgOpCastInt:
        case CfgOpCastFloat:
        case CfgOpCastString:
            if (values.empty())
                return false;
            values.back() = Cast(opcode, values.back());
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
            if (values.size() < 2)
                return false;
            CfgMachineValue& left = values[values.size() - 2];
            const CfgMachineValue& right = values.back();
            const bool comparison = opcode >= CfgOpCmpLT && opcode <= CfgOpCmpNE;
            // Two ints make an int in the left operand's place: no new value.
            if (!comparison && left.mType == CfgValueInt && right.mType == CfgValueInt) {
                left.mInt = IntArithmetic(opcode, left.mInt, right.mInt);
                values.pop_back();
                break;
            }
            CfgMachineValue value = comparison
                                        ? MakeBool(Compare(opcode, left, right))
                                        : Binary(opcode, left, right);
            values.pop_back();
            values.back() = std::move(value);
            break;
        }
        case CfgOpLog:
            if (values.empty())
                return false;
            DebugTraceF("CFGLOG: %s\n", ToString(values.back().ToString()).c_str());
            values.pop_back();
            break;
        default:
            break;
        }
        ++pc;
    }
    // Code that runs off its end without an End word.
    return false;
}

} // namespace Gliv
