#pragma once

// The names of a compiled configuration program: a tree of scopes, each owning
// the symbols declared in it. A symbol is the one storage place of a variable,
// a property or a literal for the life of the program; the machine reaches it
// by the scope's index and the symbol's slot.

#include "foundation/CfgMachineValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Gliv {

namespace ZANTO {
struct SLexToken;
}

class CfgCompiler;
class CfgScope;

enum ESymbolType : int32_t {
    SymbolConstant = 1,
    SymbolVariable = 2,
    // A variable that mirrors the application property of the same name.
    SymbolProperty = 3,
};

struct CfgSymbol {
    ESymbolType mSymbolType = SymbolVariable;
    CfgMachineValue mValue;
    std::string mName;
    int32_t mIndex = -1;
    CfgScope* mScope = nullptr;
};

// The symbols of one program: a program has a symbol per literal, so they come
// from a few growing blocks that all go with the program rather than one
// allocation each.
class CfgSymbolStore {
public:
    CfgSymbol* NewSymbol();

private:
    std::vector<std::unique_ptr<CfgSymbol[]>> mBlocks;
    size_t mBlockSize = 0;
    size_t mUsed = 0;
};

class CfgScope {
public:
    CfgScope(CfgCompiler* compiler, CfgScope* parent, int32_t index, bool isFunction);
    ~CfgScope();
    CfgScope(const CfgScope&) = delete;
    CfgScope& operator=(const CfgScope&) = delete;

    // Searches this scope, then each enclosing one; temporaries are never found.
    CfgSymbol* GetSymbol(const std::string& name);
    // Throws ZantoException when the name is visible already: there is no shadowing.
    CfgSymbol* AddSymbol(ZANTO::SLexToken* token, ESymbolType kind, ECfgMachineValueType type);
    // An unnamed symbol $T<n>, counted per scope.
    CfgSymbol* AddTempSymbol(ESymbolType kind, ECfgMachineValueType type);
    // The root scope when no function encloses this one.
    CfgScope* GetNearestFunctionScope();

    CfgCompiler* mCompiler = nullptr;
    std::vector<CfgSymbol*> mSymbols;
    int32_t mTempCount = 0;
    int32_t mEntry = 0;
    CfgScope* mParent = nullptr;
    int32_t mIndex = 0;
    bool mIsFunction = false;
    std::vector<CfgSymbol*> mArgs;
    ECfgMachineValueType mReturnType = CfgValueNone;

private:
    // The root scope owns the store of every scope under it.
    std::unique_ptr<CfgSymbolStore> mOwnStore;
    CfgSymbolStore* mStore = nullptr;
    // The names declared here, by open addressing over a power-of-two table
    // of the symbols themselves (null for a free slot): a symbol holds its
    // name, so declaring one allocates nothing of its own, and a lookup
    // hashes the name once for the whole chain of scopes.
    std::vector<CfgSymbol*> mNames;
    size_t mNameCount = 0;
    CfgSymbol* FindHere(std::string_view name, size_t hash) const;
    CfgSymbol* FindVisible(std::string_view name, size_t hash);
    void AddName(CfgSymbol* symbol, size_t hash);
    CfgSymbol* NewSymbol(std::string name, ESymbolType kind, ECfgMachineValueType type);
};

} // namespace Gliv
