#include "cfgcompiler/CfgScope.h"

#include "cfgcompiler/CfgCompiler.h"
#include "cfgcompiler/zanto/ZantoLexer.h"

#include <algorithm>
#include <charconv>

namespace Gliv {

CfgSymbol* CfgSymbolStore::NewSymbol() {
    if (mUsed == mBlockSize) {
        mBlockSize = mBlockSize ? std::min<size_t>(mBlockSize * 2, 4096) : 16;
        mBlocks.push_back(std::make_unique<CfgSymbol[]>(mBlockSize));
        mUsed = 0;
    }
    return &mBlocks.back()[mUsed++];
}

CfgScope::CfgScope(CfgCompiler* compiler, CfgScope* parent, int32_t index, bool isFunction)
    : mCompiler(compiler), mParent(parent), mIndex(index), mIsFunction(isFunction) {
    if (parent) {
        mStore = parent->mStore;
    } else {
        mOwnStore = std::make_unique<CfgSymbolStore>();
        mStore = mOwnStore.get();
    }
}

CfgScope::~CfgScope() = default;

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
    char name[16] = {'$', 'T'};
    const auto end = std::to_chars(name + 2, name + sizeof(name), mTempCount).ptr;
    return NewSymbol(std::string(name, end), kind, type);
}

CfgScope* CfgScope::GetNearestFunctionScope() {
    CfgScope* scope = this;
    while (!scope->mIsFunction && scope->mParent)
        scope = scope->mParent;
    return scope;
}

CfgSymbol* CfgScope::NewSymbol(std::string name, ESymbolType kind, ECfgMachineValueType type) {
    CfgSymbol* symbol = mStore->NewSymbol();
    symbol->mSymbolType = kind;
    symbol->mValue = CfgMachineValue(type);
    symbol->mName = std::move(name);
    symbol->mScope = this;
    symbol->mIndex = static_cast<int32_t>(mSymbols.size());
    mSymbols.push_back(symbol);
    return symbol;
}

} // namespace Gliv
