#pragma once

// The lexer behind ILexLexer: an NFA built from the registered expressions,
// turned into a minimised DFA by LexFinalize. Tests reach the automaton here.

#include "cfgcompiler/zanto/ZantoLexer.h"

#include <cstdint>

namespace Gliv::ZANTO {

class CLexBitSet {
public:
    explicit CLexBitSet(uint32_t bits = 0);
    ~CLexBitSet();
    CLexBitSet(const CLexBitSet&) = delete;
    CLexBitSet& operator=(const CLexBitSet&) = delete;

    bool Test(uint32_t i) const { return (data[i >> 3] >> (i & 7)) & 1; }
    void Set(uint32_t i) { data[i >> 3] |= uint8_t(1u << (i & 7)); }
    void Clear();
    bool IsEmpty() const;

    uint8_t* data = nullptr;
    uint32_t bits = 0;
    uint32_t bytes = 0;
};

// The bytes a class node consumes, one bit each.
struct CLexByteSet {
    uint8_t bits[32] = {};
};

// Class nodes keep their byte set in the lexer's list of them, by index: a
// node small enough that a lexer's whole pool stays one ordinary allocation.
struct CLexNfaNode {
    enum : uint32_t { Epsilon = 1, Accepting = 2, Class = 4 };
    uint32_t flags = 0;
    uint32_t tag = 0;
    uint8_t ch = 0;
    uint8_t priority = 0;
    uint16_t charClass = 0;
    CLexNfaNode* out1 = nullptr;
    CLexNfaNode* out2 = nullptr;
    LexInterceptFn intercept = nullptr;

    bool Consumes(uint8_t c, const CLexByteSet* classes) const
    {
        return (flags & Class) ? ((classes[charClass].bits[c >> 3] >> (c & 7)) & 1) : (flags == 0 && c == ch);
    }
};

struct CLexNfaExpr {
    CLexNfaNode* first = nullptr;
    CLexNfaNode* last = nullptr;
};

struct SLexDfaAccept {
    uint32_t tag = 0;
    uint32_t flags = 0; // 2: accepting
    LexInterceptFn intercept = nullptr;
    uint8_t priority = 0;

    bool operator==(const SLexDfaAccept&) const = default;
};

class CLexLexer final : public ILexLexer {
public:
    static constexpr uint32_t kNodeCapacity = 2048;
    static constexpr uint32_t kExprCapacity = 2048;
    static constexpr int kMaxDfaStates = 1024;
    static constexpr uint16_t kNoState = 0xFFFF;

    CLexLexer();
    ~CLexLexer();

    bool LexDestroy() override;
    bool LexCaseSensitivity(bool caseSensitive) override;
    bool LexRegisterToken(unsigned long tag, const char* regex) override;
    unsigned char LexTokenPriority(unsigned char priority) override;
    bool LexTokenIntercept(unsigned long tag, LexInterceptFn intercept) override;
    bool LexFinalize() override;
    bool LexSetText(const char* text, unsigned long line, unsigned long column,
                    unsigned long tabWidth) override;
    const char* LexGetText(unsigned long* line, unsigned long* column) override;
    char LexGetChar(bool advance) override;
    unsigned long LexGetToken(SLexToken* token, bool advance) override;
    const char* LexGetLastError() override { return errorText; }
    const char* LexGetStockRegex(ELexStockRegex id) override;

    // The parser's read of the token at a position it keeps itself, once per
    // token: LexSetText, LexGetToken (advancing) and LexGetText in one call
    // that does not go through the interface.
    unsigned long ScanAt(const char* from, uint32_t atLine, uint32_t atColumn, unsigned long tabs, SLexToken* token,
                         const char** after, uint32_t* afterLine, uint32_t* afterColumn)
    {
        text = from;
        line = atLine;
        column = atColumn;
        tabWidth = tabs ? uint32_t(tabs) : 8;
        const unsigned long tag = GetToken(true, token);
        *after = text;
        *afterLine = line;
        *afterColumn = column;
        return tag;
    }

    // The two halves of LexFinalize, apart for tests that check the minimum.
    void ComputeDFA();
    void MinimizeDFA();

    int DfaStateCount() const { return dfaStateCount; }
    int DfaStart() const { return dfaStart; }
    uint16_t DfaNext(int state, uint8_t c) const { return dfaTable[state * dfaWidth + inputClass[c]]; }
    const SLexDfaAccept& DfaAccept(int state) const { return dfaAccept[state]; }
    uint32_t NodeCount() const { return nodesUsed; }

private:
    struct RegexError {
        const char* text;
    };

    CLexNfaNode* AllocNode();
    CLexNfaExpr* AllocExpr();
    void Link(CLexNfaNode* node, CLexNfaNode* out1, CLexNfaNode* out2);
    CLexNfaExpr* Sequence(CLexNfaExpr* a, CLexNfaExpr* b);
    CLexNfaExpr* Alternative(CLexNfaExpr* a, CLexNfaExpr* b);
    CLexNfaExpr* Literal(uint8_t c);
    CLexNfaExpr* ClassExpr(const uint8_t* set);
    CLexNfaExpr* RegexExpression(const char*& cursor);
    CLexNfaExpr* RegexFactorPrime(const char*& cursor);
    CLexNfaExpr* RegexFactor(const char*& cursor);
    uint8_t RegexItem(const char*& cursor);

    void BuildByteClasses();
    void BuildScanClasses();
    void ComputeEpsilonClosure(CLexBitSet& set);
    // Moves set over c into target (cleared first); false when nothing moves.
    bool Move(const CLexBitSet& set, uint8_t c, CLexBitSet& target) const;
    SLexDfaAccept AcceptOf(const CLexBitSet& set, bool lastWins) const;
    unsigned long GetToken(bool advance, SLexToken* token);
    void AdvanceOver(const char* from, uint32_t length);

    CLexNfaNode* nodes = nullptr;
    uint32_t nodesUsed = 0;
    // Expressions are only reached through pointers, so they come in blocks
    // taken as needed: most lexers use a few dozen of the whole capacity.
    static constexpr uint32_t kExprBlock = 64;
    CLexNfaExpr* exprBlocks[kExprCapacity / kExprBlock] = {};
    uint32_t exprsUsed = 0;
    CLexByteSet* classes = nullptr;
    uint32_t classesUsed = 0;
    uint32_t classCapacity = 0;
    const char* text = nullptr;
    CLexNfaNode* startNode = nullptr;
    uint8_t priority = 0;
    int dfaWidth = 0;
    int dfaStateCount = 0;
    int dfaStart = 0;
    uint16_t* dfaTable = nullptr;
    SLexDfaAccept* dfaAccept = nullptr;
    // Bytes every NFA node consumes alike, found before the subset
    // construction: each class moves a set once and is one column of the
    // automaton's table (dfaTable), its first byte standing for it.
    uint8_t inputClass[256] = {};
    uint8_t inputRepresentative[256] = {};
    int inputClassCount = 0;
    // Each byte's class: bytes every state of the minimised automaton moves
    // over alike share one.
    uint8_t byteClass[256] = {};
    // What the scanner looks up for a byte: its class after case folding,
    // kSkipByte for a byte that tokens step over ('\r'), or kEndByte for the
    // text's terminating NUL, so that one test a byte finds both.
    static constexpr uint16_t kEndByte = 0xFFFE;
    static constexpr uint16_t kSkipByte = 0xFFFF;
    uint16_t scanClass[256] = {};
    // The minimised table by byte class, its rows padded to a power of two
    // (1 << scanShift) so a state's row is a shift away: each entry is the
    // next state's row shifted left once, with the low bit set when that
    // state accepts, or kScanStop where the automaton stops.
    static constexpr uint32_t kScanStop = 0xFFFFFFFF;
    uint32_t* scanTable = nullptr;
    int scanShift = 0;
    uint32_t line = 0;
    uint32_t column = 0;
    uint32_t tabWidth = 8;
    bool finalized = false;
    bool caseSensitive = true;
    CLexBitSet alphabet{256};
    char errorText[1024] = {};
    CLexBitSet scratchSet{kNodeCapacity};
    CLexBitSet currentSet{kNodeCapacity};
};

} // namespace Gliv::ZANTO
