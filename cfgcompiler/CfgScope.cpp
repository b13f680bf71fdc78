/*
 * Builds the names and storage places that a configuration program is compiled against. A
 * declaration is checked against its own and every enclosing scope, gets a symbol from the store
 * shared by the whole scope tree, and is then entered in its scope's slots and hash table.
 * Temporaries take the same path but skip the hash table, so they have a slot yet cannot be looked
 * up. The root scope owns the store and must outlive any use of the symbols below it.
 */
#include "cfgcompiler/CfgScope.h"

#include "cfgcompiler/CfgCompiler.h"
#include "cfgcompiler/zanto/ZantoLexer.h"

#include <algorithm>
#include <charconv>

namespace Gliv {

// Filled blocks stay where they are, so pointers handed out remain valid as the store grows. Sizes
// run 16, 32 and on up to 4096: the 17th symbol opens the block of 32.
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

namespace {

size_t NameHash(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

} // namespace

CfgSymbol* CfgScope::FindHere(std::string_view name, size_t hash) const {
    if (mNames.empty())
        return nullptr;
    const size_t mask = mNames.size() - 1;
    // The probe ends at the first free slot; AddName keeps enough of them free that there is one.
    for (size_t at = hash & mask; CfgSymbol* symbol = mNames[at]; at = (at + 1) & mask)
        if (symbol->mName == name)
            return symbol;
    return nullptr;
}

CfgSymbol* CfgScope::FindVisible(std::string_view name, size_t hash) {
    for (CfgScope* scope = this; scope; scope = scope->mParent)
        if (CfgSymbol* symbol = scope->FindHere(name, hash))
            return symbol;
    return nullptr;
}

void CfgScope::AddName(CfgSymbol* symbol, size_t hash) {
    // At most half full, so a probe soon meets a free slot.
    if ((mNameCount + 1) * 2 > mNames.size()) {
        // The table starts at 8 slots, and the fifth name, since 5 * 2 > 8, moves it to 16. A slot
        // depends on the mask, so each old name is hashed again.
        std::vector<CfgSymbol*> names(mNames.empty() ? 8 : mNames.size() * 2);
        const size_t mask = names.size() - 1;
        for (CfgSymbol* old : mNames) {
            if (!old)
                continue;
            size_t at = NameHash(old->mName) & mask;
            while (names[at])
                at = (at + 1) & mask;
            names[at] = old;
        }
        mNames.swap(names);
    }
    const size_t mask = mNames.size() - 1;
    size_t at = hash & mask;
    while (mNames[at])
        at = (at + 1) & mask;
    mNames[at] = symbol;
    ++mNameCount;
}

CfgSymbol* CfgScope::GetSymbol(const std::string& name) {
    return FindVisible(name, NameHash(name));
}

CfgSymbol* CfgScope::AddSymbol(ZANTO::SLexToken* token, ESymbolType kind, ECfgMachineValueType type) {
    std::string name(token->text, token->length);
    const size_t hash = NameHash(name);
    if (FindVisible(name, hash))
        throw ZantoException(FormatTokenError(mCompiler, token, "Duplicate symbol"));
    CfgSymbol* symbol = NewSymbol(std::move(name), kind, type);
    AddName(symbol, hash);
    return symbol;
}

CfgSymbol* CfgScope::AddTempSymbol(ESymbolType kind, ECfgMachineValueType type) {
    ++mTempCount;
    // Room for the two letters and the ten digits an int32_t can need. The count goes up first, so
    // names begin at $T1.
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
    // The slot is the position in mSymbols, so entries must not be removed or reordered.
    symbol->mIndex = static_cast<int32_t>(mSymbols.size());
    // Most scopes hold a handful of symbols: room for them at once.
    if (mSymbols.empty())
        mSymbols.reserve(8);
    mSymbols.push_back(symbol);
    return symbol;
}

} // namespace Gliv
