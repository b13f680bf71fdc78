// The code generator: one recursive walk over the syntax tree that emits the
// machine's code, declares scopes and symbols, and types every expression. The
// node tags are those that CfgGrammar.cpp registers: keep the two in step.

#include "cfgcompiler/CfgCompiler.h"
#include "cfgcompiler/CfgMachine.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace Gliv {

namespace {

using ZANTO::IPrsNode;
using ZANTO::SLexToken;

enum NodeTag : unsigned long {
    TagIdentifier = 1,
    TagString = 2,
    TagCharacter = 3,
    TagFloat = 4,
    TagDecimal = 5,
    TagHex = 6,
    TagPair = 7,
    TagEmpty = 8,
    TagExpressionStatement = 9,
    TagBlock = 10,
    TagIf = 11,
    TagVar = 12,
    TagProperty = 13,
    TagDeclarator = 14,
    TagBool = 15,
    TagInt = 16,
    TagFloatType = 17,
    TagStringType = 18,
    TagFunction = 19,
    TagParameter = 20,
    TagPostIncrement = 21,
    TagPostDecrement = 22,
    TagPreIncrement = 23,
    TagPreDecrement = 24,
    TagNegate = 25,
    TagBitNot = 26,
    TagLogicalNot = 27,
    TagCast = 28,
    TagMul = 29,
    TagDiv = 30,
    TagMod = 31,
    TagAdd = 32,
    TagSub = 33,
    TagShl = 34,
    TagShr = 35,
    TagLess = 36,
    TagGreater = 37,
    TagLessEqual = 38,
    TagGreaterEqual = 39,
    TagEqual = 40,
    TagNotEqual = 41,
    TagBitAnd = 42,
    TagBitXor = 43,
    TagBitOr = 44,
    TagLogicalAnd = 45,
    TagLogicalOr = 46,
    TagAssign = 47,
    TagLog = 58,
    TagCall = 59,
    TagArgument = 60,
    TagReturn = 61,
};

ECfgMachineValueType TypeOfTypeNode(IPrsNode* node) {
    switch (node ? node->NodeGetTag() : 0) {
    case TagBool:
        return CfgValueBool;
    case TagInt:
        return CfgValueInt;
    case TagFloatType:
        return CfgValueFloat;
    case TagStringType:
        return CfgValueString;
    default:
        return CfgValueNone;
    }
}

IPrsNode* Child(IPrsNode* node, unsigned long index) {
    return index < node->NodeGetChildCount() ? node->NodeGetChild(index) : nullptr;
}

std::string TokenText(const SLexToken* token) {
    return std::string(token->text, token->length);
}


// A float literal's value, exponent included. Digits only: the literal has no sign.
double FloatLiteralValue(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        const size_t exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
        return tiny ? 0.0 : HUGE_VAL;
    }
    if (error != std::errc() || end != text.data() + text.size())
        return 0.0;
    return value;
}

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : mDepth(depth) { ++mDepth; }
    ~DepthGuard() { --mDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& mDepth;
};

class CodeGen {
public:
    // A chain of left-associative operators nests its tree as deep as it is long,
    // and the parser's stack does not bound it: the walk refuses such a chain
    // before it runs out of stack.
    static constexpr int kMaxDepth = 500;

    explicit CodeGen(CfgCompiler* compiler) : mCompiler(compiler), mMachine(compiler->mMachine) {}

    void Node(IPrsNode* node);
    // The items of the program's top-level list, at the depth they stand at
    // under the list's node.
    void ListItemsOf(IPrsNode* list) {
        const DepthGuard guard(mDepth);
        ForEachListItem(list, [this](IPrsNode* item) { Node(item); });
    }

private:
    // Calls fn on each item of a left-nested list (pairs of earlier items and
    // the last one) in source order. Lists nest as deep as they are long, so
    // no recursion here; the items wait on one stack shared with the lists
    // that fn itself walks, read by index as the stack may grow under fn.
    template <typename Fn>
    void ForEachListItem(IPrsNode* node, Fn&& fn) {
        const size_t mark = mListItems.size();
        while (node && node->NodeGetTag() == TagPair) {
            mListItems.push_back(Child(node, 1));
            node = Child(node, 0);
        }
        mListItems.push_back(node);
        for (size_t i = mListItems.size(); i-- > mark;) {
            IPrsNode* item = mListItems[i];
            fn(item);
        }
        mListItems.resize(mark);
    }

    void Generate(IPrsNode* node);
    void EmitSymbol(uint32_t opcode, const CfgSymbol* symbol) {
        mMachine->Emit(opcode);
        mMachine->Emit(static_cast<uint32_t>(symbol->mScope->mIndex));
        mMachine->Emit(static_cast<uint32_t>(symbol->mIndex));
    }
    // Emits a jump with a target to be set by Patch; gives the operand's position.
    size_t EmitJump(uint32_t opcode) {
        mMachine->Emit(opcode);
        const size_t at = mMachine->mCode.size();
        mMachine->Emit(0);
        return at;
    }
    void Patch(size_t at) {
        if (at < mMachine->mCode.size())
            mMachine->mCode[at] = static_cast<uint32_t>(mMachine->mCode.size());
    }
    CfgSymbol* Constant(CfgScope* scope, ECfgMachineValueType type) {
        return scope->AddTempSymbol(SymbolConstant, type);
    }
    void LoadConstant(IPrsNode* node, CfgSymbol* constant) {
        EmitSymbol(CfgOpLoad, constant);
        SetAttr(node, constant->mValue.mType, nullptr);
    }
    // What an expression node gave its parent: its type and the storage it
    // denotes. Only the parent reads it, so it lives on a stack beside the walk
    // rather than in the tree.
    struct Attribute {
        IPrsNode* mNode;
        ECfgMachineValueType mType;
        CfgSymbol* mSymbol;
    };
    void SetAttr(IPrsNode* node, ECfgMachineValueType type, CfgSymbol* symbol) {
        mAttributes.push_back(Attribute{node, type, symbol});
    }
    // The attribute a child of the node being generated left; null when none.
    const Attribute* AttributeOf(IPrsNode* node) const {
        for (size_t i = mAttributes.size(); node && i-- > mFloor;)
            if (mAttributes[i].mNode == node)
                return &mAttributes[i];
        return nullptr;
    }
    ECfgMachineValueType TypeOf(IPrsNode* node) const {
        const Attribute* attribute = AttributeOf(node);
        return attribute ? attribute->mType : CfgValueNone;
    }
    CfgSymbol* SymbolOf(IPrsNode* node) const {
        const Attribute* attribute = AttributeOf(node);
        return attribute ? attribute->mSymbol : nullptr;
    }
    [[noreturn]] void Fail(IPrsNode* node, const char* message) { mCompiler->ThrowNodeError(node, message); }
    [[noreturn]] void FailAtToken(const SLexToken* token, const char* message) {
        throw ZantoException(FormatTokenError(mCompiler, token, message));
    }

    void Identifier(IPrsNode* node);
    void Literal(IPrsNode* node, unsigned long tag);
    void If(IPrsNode* node);
    void Return(IPrsNode* node);
    void Declarators(IPrsNode* node, ECfgMachineValueType type, ESymbolType kind);
    void Function(IPrsNode* node);
    void IncrementDecrement(IPrsNode* node, unsigned long tag);
    void Unary(IPrsNode* node, unsigned long tag);
    void Cast(IPrsNode* node);
    void Binary(IPrsNode* node, unsigned long tag);
    void ShortCircuit(IPrsNode* node, unsigned long tag);
    void Assign(IPrsNode* node);
    void Call(IPrsNode* node);

    CfgCompiler* mCompiler;
    CfgMachine* mMachine;
    int mDepth = 0;
    std::vector<Attribute> mAttributes;
    std::vector<IPrsNode*> mListItems;
    // Where the attributes of the children of the node being generated begin.
    size_t mFloor = 0;
};

void CodeGen::Node(IPrsNode* node) {
    if (!node)
        return;
    const DepthGuard guard(mDepth);
    if (mDepth > kMaxDepth)
        Fail(node, "Expression nested too deeply");
    const size_t mark = mAttributes.size();
    const size_t floor = mFloor;
    mFloor = mark;
    Generate(node);
    mFloor = floor;
    // The node's own attribute outlives it; its children's are spent.
    if (mAttributes.size() > mark && mAttributes.back().mNode == node) {
        mAttributes[mark] = mAttributes.back();
        mAttributes.resize(mark + 1);
    } else {
        mAttributes.resize(mark);
    }
}

void CodeGen::Generate(IPrsNode* node) {
    const unsigned long tag = node->NodeGetTag();
    switch (tag) {
    case TagIdentifier:
        Identifier(node);
        break;
    case TagString:
    case TagCharacter:
    case TagFloat:
    case TagDecimal:
    case TagHex:
        Literal(node, tag);
        break;
    case TagPair:
        ForEachListItem(node, [this](IPrsNode* item) { Node(item); });
        break;
    case TagEmpty:
        mMachine->Emit(CfgOpNop);
        break;
    case TagExpressionStatement:
        Node(Child(node, 0));
        mMachine->Emit(CfgOpPop);
        break;
    case TagBlock: {
        CfgScope* outer = mMachine->mCurScope;
        auto* block = new CfgScope(mCompiler, outer, static_cast<int32_t>(mMachine->mScopes.size()), false);
        mMachine->mScopes.push_back(block);
        mMachine->mCurScope = block;
        Node(Child(node, 0));
        mMachine->mCurScope = outer;
        break;
    }
    case TagIf:
        If(node);
        break;
    case TagLog:
        Node(Child(node, 0));
        mMachine->Emit(CfgOpLog);
        break;
    case TagReturn:
        Return(node);
        break;
    case TagVar:
    case TagProperty:
        Declarators(Child(node, 1), TypeOfTypeNode(Child(node, 0)), tag == TagVar ? SymbolVariable : SymbolProperty);
        break;
    case TagFunction:
        Function(node);
        break;
    case TagPostIncrement:
    case TagPostDecrement:
    case TagPreIncrement:
    case TagPreDecrement:
        IncrementDecrement(node, tag);
        break;
    case TagNegate:
    case TagBitNot:
    case TagLogicalNot:
        Unary(node, tag);
        break;
    case TagCast:
        Cast(node);
        break;
    case TagLogicalAnd:
    case TagLogicalOr:
        ShortCircuit(node, tag);
        break;
    case TagAssign:
        Assign(node);
        break;
    case TagCall:
        Call(node);
        break;
    default:
        if (tag >= TagMul && tag <= TagBitOr)
            Binary(node, tag);
        break;
    }
}

void CodeGen::Identifier(IPrsNode* node) {
    const SLexToken* token = node->NodeGetToken();
    const std::string name = TokenText(token);
    if (name == "true" || name == "false") {
        CfgSymbol* constant = Constant(mMachine->mCurScope, CfgValueBool);
        constant->mValue.SetString(ToWString(name));
        LoadConstant(node, constant);
        return;
    }
    CfgSymbol* symbol = mMachine->mCurScope->GetSymbol(name);
    if (!symbol)
        FailAtToken(token, "Unrecognized symbol");
    if (symbol->mSymbolType == SymbolProperty && gAppBase) {
        CfgMachineValue& value = symbol->mValue;
        switch (value.mType) {
        case CfgValueInt:
            value.SetInt(gAppBase->GetInteger(name, 0));
            break;
        case CfgValueFloat:
            value.SetFloat(gAppBase->GetDouble(name, 0.0));
            break;
        case CfgValueString:
            value.SetString(gAppBase->GetString(name, std::wstring()));
            break;
        case CfgValueBool:
            value.SetBool(gAppBase->GetBoolean(name, false));
            break;
        default:
            break;
        }
    }
    EmitSymbol(CfgOpLoad, symbol);
    SetAttr(node, symbol->mValue.mType, symbol);
}

void CodeGen::Literal(IPrsNode* node, unsigned long tag) {
    const std::string text = TokenText(node->NodeGetToken());
    CfgScope* scope = mMachine->mCurScope;
    CfgSymbol* constant = nullptr;
    switch (tag) {
    case TagString:
        constant = Constant(scope, CfgValueString);
        // The quotes go; escapes stay as written.
        constant->mValue.SetString(ToWString(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string()));
        break;
    case TagCharacter:
        constant = Constant(scope, CfgValueInt);
        constant->mValue.SetInt(text.size() >= 2 ? static_cast<signed char>(text[1]) : 0);
        break;
    case TagFloat:
        constant = Constant(scope, CfgValueFloat);
        constant->mValue.SetFloat(FloatLiteralValue(text));
        break;
    default:
        constant = Constant(scope, CfgValueInt);
        constant->mValue.SetString(ToWString(text));
        break;
    }
    LoadConstant(node, constant);
}

void CodeGen::If(IPrsNode* node) {
    Node(Child(node, 0));
    const size_t toElse = EmitJump(CfgOpJf);
    Node(Child(node, 1));
    IPrsNode* otherwise = Child(node, 2);
    if (!otherwise) {
        Patch(toElse);
        return;
    }
    const size_t toEnd = EmitJump(CfgOpJmp);
    Patch(toElse);
    Node(otherwise);
    Patch(toEnd);
}

void CodeGen::Return(IPrsNode* node) {
    CfgScope* current = mMachine->mCurScope;
    CfgScope* function =
        current->mIsFunction || !current->mParent ? current : current->mParent->GetNearestFunctionScope();
    if (IPrsNode* value = Child(node, 0)) {
        if (function->mReturnType == CfgValueNone)
            Fail(node, "Return expression not expected for this function");
        Node(value);
    } else {
        if (function->mReturnType != CfgValueNone)
            Fail(node, "Return expression expected for this function");
        EmitSymbol(CfgOpLoad, Constant(function, CfgValueBool));
    }
    mMachine->Emit(CfgOpRet);
}

void CodeGen::Declarators(IPrsNode* node, ECfgMachineValueType type, ESymbolType kind) {
    ForEachListItem(node, [&](IPrsNode* declarator) {
        if (!declarator || declarator->NodeGetTag() != TagDeclarator)
            return;
        IPrsNode* name = Child(declarator, 0);
        // The symbol exists before its initial value, which may use it.
        CfgSymbol* symbol = mMachine->mCurScope->AddSymbol(name->NodeGetToken(), kind, type);
        if (IPrsNode* initial = Child(declarator, 1)) {
            Node(initial);
            EmitSymbol(CfgOpStore, symbol);
            mMachine->Emit(CfgOpPop);
        }
    });
}

void CodeGen::Function(IPrsNode* node) {
    CfgScope* function = mMachine->PushFunctionScope(Child(node, 0)->NodeGetToken());
    if (IPrsNode* returnType = Child(node, 2))
        function->mReturnType = TypeOfTypeNode(returnType);
    ForEachListItem(Child(node, 3), [&](IPrsNode* parameter) {
        if (!parameter || parameter->NodeGetTag() != TagParameter)
            return;
        CfgSymbol* symbol = function->AddSymbol(Child(parameter, 1)->NodeGetToken(), SymbolVariable,
                                                TypeOfTypeNode(Child(parameter, 0)));
        function->mArgs.push_back(symbol);
    });
    // Running code steps over the body.
    const size_t pastBody = EmitJump(CfgOpJmp);
    function->mEntry = static_cast<int32_t>(mMachine->mCode.size());
    // The caller pushed the arguments first to last: the last is on top.
    for (auto parameter = function->mArgs.rbegin(); parameter != function->mArgs.rend(); ++parameter) {
        EmitSymbol(CfgOpStore, *parameter);
        mMachine->Emit(CfgOpPop);
    }
    if (IPrsNode* body = Child(node, 1))
        Node(body);
    else
        mMachine->Emit(CfgOpNop);
    // Running off the end returns false, whatever the declared type.
    EmitSymbol(CfgOpLoad, Constant(function, CfgValueBool));
    mMachine->Emit(CfgOpRet);
    mMachine->mCurScope = function->mParent;
    Patch(pastBody);
}

void CodeGen::IncrementDecrement(IPrsNode* node, unsigned long tag) {
    IPrsNode* operand = Child(node, 0);
    Node(operand);
    const ECfgMachineValueType type = TypeOf(operand);
    if (type != CfgValueInt && type != CfgValueFloat)
        Fail(node, "operator '++' and '--' can only be used with int and float types");
    CfgSymbol* symbol = SymbolOf(operand);
    if (!symbol)
        Fail(node, "operator '++' and '--' cannot be used with read-only expressions");
    const bool increment = tag == TagPostIncrement || tag == TagPreIncrement;
    const bool postfix = tag == TagPostIncrement || tag == TagPostDecrement;
    // A postfix form leaves the old value on the stack and works on a fresh copy.
    if (postfix)
        EmitSymbol(CfgOpLoad, symbol);
    mMachine->Emit(increment ? CfgOpInc : CfgOpDec);
    EmitSymbol(CfgOpStore, symbol);
    if (postfix)
        mMachine->Emit(CfgOpPop);
    SetAttr(node, type, symbol);
}

void CodeGen::Unary(IPrsNode* node, unsigned long tag) {
    IPrsNode* operand = Child(node, 0);
    Node(operand);
    const ECfgMachineValueType type = TypeOf(operand);
    if (tag == TagNegate) {
        if (type != CfgValueInt && type != CfgValueFloat)
            Fail(node, "operator '-' can only be used with int and float types");
        mMachine->Emit(CfgOpNeg);
        SetAttr(node, type, nullptr);
    } else if (tag == TagBitNot) {
        if (type != CfgValueInt)
            Fail(node, "operator '~' can only be used with int types");
        mMachine->Emit(CfgOpBNot);
        SetAttr(node, CfgValueInt, nullptr);
    } else {
        if (type != CfgValueBool && type != CfgValueInt)
            Fail(node, "operator '!' can only be used with int and bool types");
        mMachine->Emit(CfgOpLNot);
        SetAttr(node, type, nullptr);
    }
}

void CodeGen::Cast(IPrsNode* node) {
    Node(Child(node, 1));
    const ECfgMachineValueType type = TypeOfTypeNode(Child(node, 0));
    static const uint32_t kCasts[] = {CfgOpNop, CfgOpCastBool, CfgOpCastInt, CfgOpCastFloat, CfgOpCastString};
    if (type != CfgValueNone)
        mMachine->Emit(kCasts[type]);
    SetAttr(node, type, nullptr);
}

void CodeGen::Binary(IPrsNode* node, unsigned long tag) {
    IPrsNode* left = Child(node, 0);
    IPrsNode* right = Child(node, 1);
    Node(left);
    Node(right);
    const ECfgMachineValueType type = std::max(TypeOf(left), TypeOf(right));
    const bool number = type == CfgValueInt || type == CfgValueFloat;
    switch (tag) {
    case TagMul:
    case TagDiv:
    case TagMod:
    case TagSub:
        if (!number)
            Fail(node, "operators '*', '/', '%', and '-' can only be used with int and float types");
        mMachine->Emit(tag == TagMul ? CfgOpMul : tag == TagDiv ? CfgOpDiv : tag == TagMod ? CfgOpMod : CfgOpSub);
        SetAttr(node, type, nullptr);
        break;
    case TagAdd:
        if (!number && type != CfgValueString)
            Fail(node, "operators '+' can only be used with int, float, and string types");
        mMachine->Emit(CfgOpAdd);
        SetAttr(node, type, nullptr);
        break;
    case TagShl:
    case TagShr:
    case TagBitAnd:
    case TagBitXor:
    case TagBitOr: {
        if (type != CfgValueInt)
            Fail(node, "operators '<<', '>>', '&', '^', and '|' can only be used with int types");
        const uint32_t opcode = tag == TagShl      ? CfgOpShl
                                : tag == TagShr    ? CfgOpShr
                                : tag == TagBitAnd ? CfgOpBAnd
                                : tag == TagBitXor ? CfgOpBXor
                                                   : CfgOpBOr;
        mMachine->Emit(opcode);
        SetAttr(node, CfgValueInt, nullptr);
        break;
    }
    case TagLess:
    case TagGreater:
    case TagLessEqual:
    case TagGreaterEqual:
        if (!number)
            Fail(node, "operators '<', '>', <=', and '>=' can only be used with int and float types");
        mMachine->Emit(CfgOpCmpLT + static_cast<uint32_t>(tag - TagLess));
        SetAttr(node, CfgValueBool, nullptr);
        break;
    default:
        mMachine->Emit(tag == TagEqual ? CfgOpCmpEQ : CfgOpCmpNE);
        SetAttr(node, CfgValueBool, nullptr);
        break;
    }
}

void CodeGen::ShortCircuit(IPrsNode* node, unsigned long tag) {
    Node(Child(node, 0));
    mMachine->Emit(CfgOpCopy);
    // When the jump is taken the left value stays as the result.
    const size_t pastRight = EmitJump(tag == TagLogicalAnd ? CfgOpJf : CfgOpJt);
    mMachine->Emit(CfgOpPop);
    Node(Child(node, 1));
    Patch(pastRight);
    SetAttr(node, CfgValueBool, nullptr);
}

void CodeGen::Assign(IPrsNode* node) {
    IPrsNode* target = Child(node, 0);
    if (target && target->NodeGetTag() == TagIdentifier) {
        // A plain name is only resolved: no code loads it.
        mMachine->mNoEmit = true;
        try {
            Node(target);
        } catch (...) {
            mMachine->mNoEmit = false;
            throw;
        }
        mMachine->mNoEmit = false;
    } else {
        Node(target);
    }
    CfgSymbol* symbol = SymbolOf(target);
    if (!symbol)
        Fail(node, "operator '=' cannot be used with read-only expressions on the left side");
    Node(Child(node, 1));
    EmitSymbol(CfgOpStore, symbol);
    SetAttr(node, TypeOf(target), symbol);
}

void CodeGen::Call(IPrsNode* node) {
    const SLexToken* name = Child(node, 0)->NodeGetToken();
    auto found = mMachine->mFunctions.find(TokenText(name));
    if (found == mMachine->mFunctions.end())
        FailAtToken(name, "Unrecognized function");
    CfgScope* function = found->second;
    int count = 0;
    if (IPrsNode* arguments = Child(node, 1)) {
        ForEachListItem(arguments, [&](IPrsNode* argument) {
            if (!argument || argument->NodeGetTag() != TagArgument)
                return;
            Node(Child(argument, 0));
            ++count;
        });
    }
    const int expected = static_cast<int>(function->mArgs.size());
    if (count != expected)
        FailAtToken(name, StrFormat("Found %d call arguments, expected %d", count, expected).c_str());
    mMachine->Emit(CfgOpCall);
    mMachine->Emit(static_cast<uint32_t>(function->mEntry));
    SetAttr(node, function->mReturnType, nullptr);
}

} // namespace

namespace {

// Generates each top-level statement as the parser completes it. After the
// first error it generates nothing more but lets the parse go on, since a
// syntax error further on is the one to report.
class StatementGenerator final : public ZANTO::IPrsItemSink {
public:
    explicit StatementGenerator(CfgCompiler* compiler) : mCompiler(compiler), mGen(compiler) {}

    bool SinkItem(IPrsNode* node) override {
        // The first statement waits for a second: alone, it is the program's
        // whole tree and stands one level higher.
        if (node->NodeGetTag() != TagPair)
            return false;
        mTaken = true;
        Generate(node, true);
        return true;
    }

    // What the parser left when the text ended.
    void Finish(IPrsNode* rest) {
        if (rest)
            Generate(rest, rest->NodeGetTag() == TagPair);
    }

    // Whether the sink took any statement.
    bool Taken() const { return mTaken; }

    // Empty when every statement generated.
    std::string Error() const {
        if (mError.empty() || mLocated)
            return mError;
        return mFirstToken ? mCompiler->SemanticErrorText(mFirstLine, mFirstColumn, mError)
                           : mCompiler->SemanticErrorText(0, 0, mError);
    }

private:
    void Generate(IPrsNode* node, bool list) {
        // An error no token of its statement located stands at the program's
        // first token, which may come later.
        if (!mFirstToken) {
            if (const SLexToken* token = RecursiveGetFirstToken(node)) {
                mFirstToken = true;
                mFirstLine = static_cast<int>(token->line + 1);
                mFirstColumn = static_cast<int>(token->column + 1);
            }
        }
        if (!mError.empty())
            return;
        try {
            if (list)
                mGen.ListItemsOf(node);
            else
                mGen.Node(node);
        } catch (const ZantoException& exception) {
            mError = exception.mText;
            mLocated = exception.mLocated;
        } catch (const ZANTO::XLibException& fault) {
            mError = StrFormat("ZANTO Error: %s", fault.LibExceptionGetText());
        }
    }

    CfgCompiler* mCompiler;
    CodeGen mGen;
    std::string mError;
    bool mLocated = true;
    bool mTaken = false;
    bool mFirstToken = false;
    int mFirstLine = 0;
    int mFirstColumn = 0;
};

} // namespace

bool CfgCompiler::GenerateProgram(const std::string& text, std::string& error) {
    StatementGenerator generator(this);
    IPrsNode* rest = nullptr;
    // A text of nothing but skipped tokens parses to no tree at all, which
    // the caller reports as it does a syntax error.
    if (!mParser->PrsExecuteItems(text.c_str(), 4, &generator, &rest) || (!rest && !generator.Taken()))
        return false;
    try {
        generator.Finish(rest);
    } catch (...) {
        if (rest)
            rest->NodeDestroy();
        throw;
    }
    if (rest)
        rest->NodeDestroy();
    error = generator.Error();
    return true;
}

} // namespace Gliv
