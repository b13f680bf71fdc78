#pragma once

// The parser behind IPrsParser: a rule table filled by registration, an LR(0)
// automaton generated from it, and the parse driver that builds syntax trees.

#include "cfgcompiler/zanto/CLexLexer.h"
#include "cfgcompiler/zanto/ZantoParser.h"

#include <cstdint>

namespace Gliv::ZANTO {

struct CPrsProduction;

struct CPrsRule {
    enum : uint32_t { Terminal = 0x1, Closure = 0x2, Implicit = 0x4 };
    char* name = nullptr;
    char* text = nullptr; // an implicit terminal's literal, quotes included
    char* alias = nullptr;
    uint32_t flags = 0;
    uint32_t index = 0;
    uint32_t tag = 0;
    CPrsProduction* productions = nullptr; // newest first
    uint32_t astTag = 0;
};

struct CPrsProduction {
    CPrsProduction* next = nullptr;
    CPrsRule* rule = nullptr;
    uint32_t itemCount = 0;
    uint32_t* markers = nullptr;
    uint32_t astTag = 0;
    char* text = nullptr; // released once the items are resolved
    SLexToken* tokens = nullptr; // likewise
    CPrsRule** items = nullptr;
    // Filled when the parser is built: the highest marker, and for each child
    // slot the index of the item it takes (-1 for none).
    uint32_t slotCount = 0;
    int32_t* picks = nullptr;
};

struct CPrsParseStateProd {
    CPrsParseStateProd* next = nullptr;
    CPrsProduction* production = nullptr;
    uint32_t dot = 0;
    int32_t group = 0;

    bool Complete() const { return dot == production->itemCount; }
    CPrsRule* After() const { return production->items[dot]; }
};

struct CPrsParseState {
    CPrsParseStateProd* items = nullptr;
    CPrsParseState** transitions = nullptr; // by rule index
    uint32_t transitionCount = 0;
    bool working = false;
    // The last complete item of the sorted list (the preferred reduction) and
    // how many items are complete, found once when the parser is built.
    CPrsParseStateProd* reduce = nullptr;
    uint32_t completeCount = 0;

    CPrsParseState* Over(const CPrsRule* rule) const
    {
        return rule->index < transitionCount ? transitions[rule->index] : nullptr;
    }
};

class CPrsParser final : public IPrsParser {
public:
    static constexpr uint32_t kMaxRules = 512;
    static constexpr uint32_t kMaxStates = 1024;
    static constexpr uint32_t kMaxStateProds = 16384;
    static constexpr uint32_t kMaxItems = 256;
    // The parse stack starts this deep and doubles as the text nests deeper,
    // up to the bound that hostile input meets long before memory runs out.
    static constexpr uint32_t kStackDepth = 64;
    static constexpr uint32_t kMaxStackDepth = 65536;
    static constexpr uint32_t kEoiTag = 0xFFFF1234;

    explicit CPrsParser(unsigned long backtrackWindow);
    ~CPrsParser();

    int PrsDestroy() override;
    ILexLexer* PrsGetLexer() override { return terminalLexer; }
    int PrsRegisterT(const char* name, unsigned long tag, unsigned long astTag) override;
    int PrsRegisterNT(const char* name, const char* production, unsigned long astTag) override;
    int PrsBuild() override;
    int PrsSetRuleAlias(const char* name, const char* alias) override;
    IPrsNode* PrsExecute(const char* text, unsigned long tabWidth) override;
    int PrsExecuteItems(const char* text, unsigned long tabWidth, IPrsItemSink* sink, IPrsNode** rest) override;
    const char* PrsGetLastError(unsigned long* line, unsigned long* column) override;

    // Read by tests that check the generated automaton.
    uint32_t RuleCount() const { return ruleCount; }
    CPrsRule* FindRule(const char* name);
    uint32_t StateCount() const { return stateCount; }
    const CPrsParseState& State(uint32_t i) const { return states[i]; }

    // The parse driver's stack and position; saved copies are the
    // alternatives it can return to.
    struct ParseConfig;
    struct StackEntry;

private:

    void Release();
    CPrsRule* MakeRule(const char* name);
    void RegisterNonTerminal(const char* name, const char* production, unsigned long astTag);
    void FinalizeParser(const char* startName);
    void ResolveProductionItemRules();
    void GenerateStates();
    CPrsParseState* NewState();
    CPrsParseStateProd* NewStateProd(CPrsProduction* production, uint32_t dot);
    void SortStateProductions(CPrsParseState& state);
    void BuildDriverTables();
    CPrsRule* RuleForTag(uint32_t tag) const;

    // False on a syntax error.
    bool Parse(const char* text, unsigned long tabWidth, IPrsItemSink* sink, IPrsNode** root);
    void SyntaxError(const CPrsParseState* state, const SLexToken& token, const char* why = nullptr);

    CPrsRule rules[kMaxRules];
    uint32_t ruleCount = 0;
    CPrsParseState states[kMaxStates];
    uint32_t stateCount = 0;
    CPrsParseStateProd stateProds[kMaxStateProds];
    uint32_t stateProdCount = 0;
    ILexLexer* productionLexer = nullptr;
    char errorText[1024] = {};
    uint32_t errorLine = 0;
    uint32_t errorColumn = 0;
    CLexLexer* terminalLexer = nullptr;
    bool finalized = false;
    bool buildFailed = false;
    char buildError[1024] = {};
    uint64_t backtrackWindow = 0;
    CPrsRule* startRule = nullptr;
    // Terminal rules by token tag, open addressing over a power-of-two table;
    // an entry holds the tag beside the rule so a probe stays in the table.
    struct TagEntry {
        uint32_t tag;
        uint32_t rule; // index + 1, 0 for an empty entry
    };
    TagEntry* tagTable = nullptr;
    uint32_t tagMask = 0;
    // The tags of nearly every token need no probe: small ones, and those of
    // the implicit terminals (index | kImplicitTag), by their low bits after
    // the small ones. Each holds the rule's index + 1, 0 for none.
    static constexpr uint32_t kImplicitTag = 0x40000000u;
    uint16_t directTags[2 * kMaxRules] = {};
    static uint32_t DirectTagSlot(uint32_t tag)
    {
        return tag < kMaxRules ? tag : tag - kImplicitTag < kMaxRules ? kMaxRules + (tag - kImplicitTag) : UINT32_MAX;
    }
    uint16_t* gotoTable = nullptr;
    // For each state whose reduction only hands its one item up (a rule like
    // "a: b" without a node of its own), that rule's index + 1; else 0.
    uint16_t* passRule = nullptr;
    // The state the start state goes to over the start rule's one item, the
    // list a sink takes items of; none when the start rule is not of that form.
    uint32_t listState = UINT32_MAX;
};

} // namespace Gliv::ZANTO
