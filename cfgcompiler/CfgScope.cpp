#include "cfgcompiler/CfgScope.h"

#include "cfgcompiler/CfgCompiler.h"
#include "cfgcompiler/zanto/ZantoLexer.h"

namespace Gliv {

CfgScope::CfgScope(CfgCompiler* compiler, CfgScope* parent, int32_t index, bool isFunction)
    : mCompiler(compiler), mParent(parent), mIndex(index), mIsFunction(isFunction) {}

CfgScope::~CfgScope() {
    for (CfgSymbol* symbol : mSymbols)
        delete symbol;
}

CfgSymbol* CfgScope::GetSymbol(const std::string& name) {
    for (CfgScope* scope = this; scope; scope = scope->mParent) {
        auto found = scope->mSymbolMap.find(name);
        if (found != scope->mSymbolMap.end())
            return found->second;
    }
    return nullptr;
}

CfgSymbol* CfgScope::AddSymbol(ZANTO::SLexToken* token, ESymbolType kind, ECfgMachineValueType type) {
    std::string name(token->text, token->length);
    if (GetSymbol(name))
        throw ZantoException(FormatTokenError(mCompiler, token, "Duplicate symbol"));
    CfgSymbol* symbol = NewSymbol(name, kind, type);
    mSymbolMap.emplace(std::move(name), symbol);
    return symbol;
}

CfgSymbol* CfgScope::AddTempSymbol(ESymbolType kind, ECfgMachineValueType type) {
    ++mTempCount;
    return NewSymbol("$T" + std::to_string(mTempCount), kind, type);
}

CfgScope* CfgScope::GetNearestFunctionScope() {
    CfgScope* scope = this;
    while (!scope->mIsFunction && scope->mParent)
        scope = scope->mParent;
    return scope;
}

CfgSymbol* CfgScope::NewSymbol(std::string name, ESymbolType kind, ECfgMachineValueType type) {
    auto* symbol = new CfgSymbol;
    symbol->mSymbolType = kind;
    symbol->mValue = CfgMachineValue(type);
    symbol->mName = std::move(name);
    symbol->mScope = this;
    symbol->mIndex = static_cast<int32_t>(mSymbols.size());
    mSymbols.push_back(symbol);
    return symbol;
}

} // namespace Gliv
