#include "cfgcompiler/zanto/CPrsParser.h"

#include "cfgcompiler/zanto/ZantoMemory.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Gliv::ZANTO {

// The abstract nodes of one parse, and their child arrays, come from one chain
// of blocks that the root of the tree owns: a parse makes several per token and
// the tree goes as a whole.
struct ArenaBlock {
    ArenaBlock* next;
    unsigned long size;
    unsigned long used;
};

class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    ~NodeArena()
    {
        while (mBlocks) {
            ArenaBlock* next = mBlocks->next;
            LibMemFree(mBlocks);
            mBlocks = next;
        }
    }

    void* Alloc(unsigned long size)
    {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (!mBlocks || mBlocks->size - mBlocks->used < size) {
            unsigned long blockSize = mNextSize > size ? mNextSize : size;
            auto* block = static_cast<ArenaBlock*>(LibMustAlloc(kHeader + blockSize));
            block->next = mBlocks;
            block->size = blockSize;
            block->used = 0;
            mBlocks = block;
            if (mNextSize < kLargestBlock)
                mNextSize *= 2;
        }
        void* at = reinterpret_cast<char*>(mBlocks) + kHeader + mBlocks->used;
        mBlocks->used += size;
        return at;
    }

    // Forgets every allocation; the newest block, the largest, is kept for
    // the next ones.
    void Reset()
    {
        if (!mBlocks)
            return;
        ArenaBlock* kept = mBlocks;
        for (ArenaBlock* block = kept->next; block;) {
            ArenaBlock* next = block->next;
            LibMemFree(block);
            block = next;
        }
        kept->next = nullptr;
        kept->used = 0;
    }

    // Every allocation of every block, oldest block last.
    template <typename Fn>
    void ForEachBlock(Fn&& fn) const
    {
        for (ArenaBlock* block = mBlocks; block; block = block->next)
            fn(reinterpret_cast<char*>(block) + kHeader, block->used);
    }

private:
    static constexpr unsigned long kAlign = alignof(void*);
    static constexpr unsigned long kHeader = (sizeof(ArenaBlock) + kAlign - 1) & ~(kAlign - 1);
    static constexpr unsigned long kLargestBlock = 256 * 1024;

    ArenaBlock* mBlocks = nullptr;
    unsigned long mNextSize = 1024;
};

// A node made from a production, with its children right behind it in the
// arena; a token's leaf adds the token instead. Trees are as large as programs,
// so nodes carry nothing they do not use.
class CPrsASTNode : public IPrsNode {
public:
    int NodeDestroy() override;
    unsigned long NodeGetTag() override { return tag; }
    SLexToken* NodeGetToken() override { return nullptr; }
    IPrsNode* NodeGetParent() override { return root ? nullptr : parent; }
    unsigned long NodeGetChildCount() override { return childCount; }
    IPrsNode* NodeGetChild(unsigned long index) override { return index < childCount ? Children()[index] : nullptr; }
    void NodeSetAttr(IPrsAttr* newAttr) override { attr = newAttr; }
    IPrsAttr* NodeGetAttr() override { return attr; }

    CPrsASTNode** Children() { return reinterpret_cast<CPrsASTNode**>(this + 1); }

    uint32_t tag = 0;
    uint16_t childCount = 0;
    // The root has no parent: in its place it keeps the blocks of the whole tree.
    bool root = false;
    union {
        CPrsASTNode* parent = nullptr;
        NodeArena* arena;
    };
    IPrsAttr* attr = nullptr;
};

class CPrsASTLeaf final : public CPrsASTNode {
public:
    SLexToken* NodeGetToken() override { return &token; }

    SLexToken token;
};

// A stack entry holds a shifted token until a production keeps it: only then
// does it become a leaf, so punctuation costs no node.
struct CPrsParser::StackEntry {
    uint32_t state;
    CPrsASTNode* node;
    const CPrsRule* terminal;
    SLexToken token;
};

struct CPrsParser::ParseConfig {
    uint32_t depth = 0;
    StackEntry* entries = nullptr;
    CPrsParseStateProd* pending = nullptr;
    const char* text = nullptr;
    uint32_t line = 0;
    uint32_t column = 0;
    ParseConfig* next = nullptr;
    uint64_t tokenCount = 0;
};

namespace {

// Trees can be as deep as a program is long (lists recurse to the left), so
// they are walked without recursion.
void DestroyAttrs(CPrsASTNode* root)
{
    std::vector<CPrsASTNode*> pending{root};
    while (!pending.empty()) {
        CPrsASTNode* node = pending.back();
        pending.pop_back();
        if (node->attr)
            node->attr->AttrDestroy();
        node->attr = nullptr;
        CPrsASTNode** children = node->Children();
        for (uint32_t i = 0; i < node->childCount; ++i)
            if (children[i])
                pending.push_back(children[i]);
    }
}

void FreeConfig(CPrsParser::ParseConfig* config)
{
    LibMemFree(config->entries);
    LibDelete(config);
}

} // namespace

int CPrsASTNode::NodeDestroy()
{
    NodeArena* owned = root ? arena : nullptr;
    DestroyAttrs(this);
    // Nodes of a subtree go with the tree's root; the root takes every block.
    if (owned)
        LibDelete(owned);
    return 1;
}

void CPrsParser::BuildDriverTables()
{
    // Each child slot of a production takes the last item marked for it.
    for (uint32_t r = 0; r < ruleCount; ++r) {
        for (CPrsProduction* production = rules[r].productions; production; production = production->next) {
            uint32_t slotCount = 0;
            for (uint32_t i = 0; i < production->itemCount; ++i)
                if (production->markers[i] > slotCount)
                    slotCount = production->markers[i];
            LibMemFree(production->picks);
            production->picks = LibNewArray<int32_t>(slotCount ? slotCount : 1);
            for (uint32_t s = 0; s < slotCount; ++s)
                production->picks[s] = -1;
            for (uint32_t i = 0; i < production->itemCount; ++i)
                if (const uint32_t marker = production->markers[i])
                    production->picks[marker - 1] = int32_t(i);
            production->slotCount = slotCount;
        }
    }
    for (uint32_t s = 0; s < stateCount; ++s) {
        CPrsParseState& state = states[s];
        state.reduce = nullptr;
        state.completeCount = 0;
        for (CPrsParseStateProd* item = state.items; item; item = item->next) {
            if (item->Complete()) {
                ++state.completeCount;
                state.reduce = item;
            }
        }
    }
    uint32_t size = 16;
    while (size < ruleCount * 2)
        size *= 2;
    // The moves of every state as one flat table: the target state + 1, 0 for none.
    LibMemFree(gotoTable);
    gotoTable = nullptr;
    uint16_t* moves = LibNewArray<uint16_t>(stateCount * ruleCount);
    for (uint32_t s = 0; s < stateCount; ++s)
        for (uint32_t r = 0; r < ruleCount; ++r)
            if (CPrsParseState* target = states[s].Over(&rules[r]))
                moves[s * ruleCount + r] = uint16_t(target - states + 1);
    gotoTable = moves;
    LibMemFree(passRule);
    passRule = nullptr;
    uint16_t* pass = LibNewArray<uint16_t>(stateCount ? stateCount : 1);
    for (uint32_t s = 0; s < stateCount; ++s) {
        const CPrsParseStateProd* reduce = states[s].reduce;
        if (!reduce)
            continue;
        const CPrsProduction* production = reduce->production;
        if (production->itemCount == 1 && production->astTag == 0 && production->rule != startRule &&
            production->slotCount >= 1 && production->picks[0] == 0)
            pass[s] = uint16_t(production->rule->index + 1);
    }
    passRule = pass;
    LibMemFree(tagTable);
    tagTable = nullptr;
    TagEntry* table = LibNewArray<TagEntry>(size);
    tagMask = size - 1;
    // The first rule of a tag in index order answers for it.
    for (uint32_t i = 0; i < ruleCount; ++i) {
        if (rules[i].tag == 0)
            continue;
        uint32_t at = (rules[i].tag * 2654435761u) & tagMask;
        while (table[at].rule && table[at].tag != rules[i].tag)
            at = (at + 1) & tagMask;
        if (!table[at].rule)
            table[at] = TagEntry{rules[i].tag, i + 1};
    }
    tagTable = table;
    std::memset(directTags, 0, sizeof(directTags));
    for (uint32_t i = 0; i < ruleCount; ++i) {
        const uint32_t slot = DirectTagSlot(rules[i].tag);
        if (rules[i].tag != 0 && slot != UINT32_MAX && !directTags[slot])
            directTags[slot] = uint16_t(i + 1);
    }

    listState = UINT32_MAX;
    // "!start: start !eoi", with the grammar's start rule made of one item.
    for (const CPrsProduction* production = startRule->productions; production; production = production->next) {
        if (production->itemCount != 2)
            continue;
        const CPrsRule* start = production->items[0];
        const CPrsProduction* only = start->productions;
        if (only && !only->next && only->itemCount == 1 && !(only->items[0]->flags & CPrsRule::Terminal))
            if (const uint32_t to = gotoTable[only->items[0]->index])
                listState = to - 1;
    }
}

CPrsRule* CPrsParser::RuleForTag(uint32_t tag) const
{
    if (const uint32_t slot = DirectTagSlot(tag); slot != UINT32_MAX)
        return directTags[slot] ? const_cast<CPrsRule*>(&rules[directTags[slot] - 1]) : nullptr;
    for (uint32_t at = (tag * 2654435761u) & tagMask; tagTable[at].rule; at = (at + 1) & tagMask)
        if (tagTable[at].tag == tag)
            return const_cast<CPrsRule*>(&rules[tagTable[at].rule - 1]);
    return nullptr;
}

void CPrsParser::SyntaxError(const CPrsParseState* state, const SLexToken& token, const char* why)
{
    const size_t size = sizeof(errorText);
    int used = std::snprintf(errorText, size, "Found \"%.*s\"", int(token.length), token.text);
    if (why) {
        std::snprintf(errorText + used, size - size_t(used), "%s", why);
    } else {
        bool first = true;
        for (uint32_t k = 0; k < ruleCount && used >= 0 && size_t(used) < size; ++k) {
            if (!state->Over(&rules[k]) || !rules[k].alias)
                continue;
            int more = std::snprintf(errorText + used, size - size_t(used), first ? ", expecting %s" : ", %s",
                                     rules[k].alias);
            if (more < 0)
                break;
            used += more;
            first = false;
        }
    }
    errorLine = token.line + 1;
    errorColumn = token.column + 1;
}

bool CPrsParser::Parse(const char* text, unsigned long tabWidth, IPrsItemSink* sink, IPrsNode** root)
{
    *root = nullptr;
    if (backtrackWindow != 0)
        sink = nullptr;
    if (!finalized)
        PrsBuild();
    if (!startRule)
        LibFault("CPrsParser::Parse: No start rule");

    NodeArena* arena = LibNew<NodeArena>();
    struct Owned {
        NodeArena* arena;
        StackEntry* entries;
        ParseConfig* saved;
        ~Owned()
        {
            while (saved) {
                ParseConfig* older = saved->next;
                FreeConfig(saved);
                saved = older;
            }
            LibMemFree(entries);
            LibDelete(arena);
        }
    } owned{arena, nullptr, nullptr};

    uint32_t capacity = kStackDepth;
    owned.entries = LibNewArray<StackEntry>(capacity);
    ParseConfig live;
    live.entries = owned.entries;
    live.depth = 1;
    live.entries[0] = StackEntry{0, nullptr, nullptr, SLexToken()};
    live.text = text;
    ParseConfig*& saved = owned.saved;

    auto discardFrom = [](ParseConfig* config) {
        while (config) {
            ParseConfig* older = config->next;
            FreeConfig(config);
            config = older;
        }
    };
    auto save = [&](CPrsParseStateProd* pending) {
        ParseConfig* alt = LibNew<ParseConfig>();
        try {
            alt->entries = LibNewArray<StackEntry>(live.depth);
        } catch (...) {
            FreeConfig(alt);
            throw;
        }
        std::memcpy(alt->entries, live.entries, live.depth * sizeof(StackEntry));
        alt->depth = live.depth;
        alt->pending = pending;
        alt->text = live.text;
        alt->line = live.line;
        alt->column = live.column;
        alt->tokenCount = live.tokenCount;
        alt->next = saved;
        saved = alt;
    };
    // The abstract node of an entry; a token becomes a leaf when its rule has a tag.
    auto nodeOf = [&](StackEntry& entry) -> CPrsASTNode* {
        if (entry.node || !entry.terminal || entry.terminal->astTag == 0 || entry.token.tag == 0)
            return entry.node;
        auto* leaf = new (arena->Alloc(sizeof(CPrsASTLeaf))) CPrsASTLeaf();
        leaf->tag = entry.terminal->astTag;
        leaf->token = entry.token;
        entry.node = leaf;
        return leaf;
    };

    SLexToken token;
    struct {
        bool valid = false;
        const char* at = nullptr;
        SLexToken token;
        CPrsRule* terminal = nullptr;
        const char* after = nullptr;
        uint32_t afterLine = 0;
        uint32_t afterColumn = 0;
    } ahead;
    for (;;) {
        if (saved && backtrackWindow != 0xFFFFFFFFu) {
            ParseConfig** at = &saved;
            while (*at && (*at)->tokenCount + backtrackWindow >= live.tokenCount)
                at = &(*at)->next;
            discardFrom(*at);
            *at = nullptr;
        }

        // The lookahead is read once per position. Reading it again for every
        // reduction, as a chain of single-item rules makes many, would scan
        // the same bytes over and over; the token intercepts are functions of
        // the text, so the token would be the same.
        // A position in the text has one line and column, so the pointer alone
        // tells whether the lookahead is the one read there.
        if (!ahead.valid || ahead.at != live.text) {
            uint32_t tag = 0;
            const char* after = nullptr;
            uint32_t afterLine = 0;
            uint32_t afterColumn = 0;
            try {
                tag = uint32_t(terminalLexer->ScanAt(live.text, live.line, live.column, tabWidth, &token, &after,
                                                     &afterLine, &afterColumn));
            } catch (const XLibException& failure) {
                errorLine = token.line + 1;
                errorColumn = token.column + 1;
                std::snprintf(errorText, sizeof(errorText), "%s", failure.LibExceptionGetText());
                return false;
            }
            if (tag == 0) {
                const char* at = after;
                while (*at == '\r')
                    ++at;
                if (*at != 0) {
                    // A byte that no expression matches is an error where it
                    // stands, not a quiet end of the text.
                    SLexToken stray;
                    stray.text = at;
                    stray.length = 1;
                    stray.line = afterLine;
                    stray.column = afterColumn;
                    SyntaxError(&states[live.entries[live.depth - 1].state], stray);
                    return false;
                }
                token.tag = kEoiTag;
                token.text = "(eoi)";
                token.length = 5;
            }
            ahead.terminal = RuleForTag(token.tag);
            if (!ahead.terminal)
                LibFault("CPrsParser::Parse: No rule matching terminal tag %d", int(token.tag));
            ahead.valid = true;
            ahead.at = live.text;
            ahead.token = token;
            ahead.after = after;
            ahead.afterLine = afterLine;
            ahead.afterColumn = afterColumn;
        }
        CPrsRule* terminal = ahead.terminal;

        CPrsParseStateProd* reduce = live.pending;
        if (!reduce) {
            CPrsParseState* current = &states[live.entries[live.depth - 1].state];
            const uint32_t shift = gotoTable[live.entries[live.depth - 1].state * ruleCount + terminal->index];
            reduce = current->reduce;
            if (backtrackWindow != 0 && ((shift && reduce) || current->completeCount > 1)) {
                if (current->completeCount > 1)
                    for (CPrsParseStateProd* item = current->items; item; item = item->next)
                        if (item->Complete() && item != reduce)
                            save(item);
                if (shift && reduce)
                    save(reduce);
            }
            if (shift) {
                if (live.depth >= capacity) {
                    if (capacity >= kMaxStackDepth) {
                        // Nesting this deep is hostile input, refused at the
                        // token that would go too deep.
                        char why[64];
                        std::snprintf(why, sizeof(why), ": nested deeper than %u levels", unsigned(kMaxStackDepth));
                        SyntaxError(current, ahead.token, why);
                        return false;
                    }
                    StackEntry* grown = LibNewArray<StackEntry>(capacity * 2);
                    std::memcpy(grown, live.entries, live.depth * sizeof(StackEntry));
                    LibMemFree(owned.entries);
                    owned.entries = grown;
                    live.entries = grown;
                    capacity *= 2;
                }
                live.pending = nullptr;
                live.text = ahead.after;
                live.line = ahead.afterLine;
                live.column = ahead.afterColumn;
                ++live.tokenCount;
                live.entries[live.depth++] = StackEntry{shift - 1, nullptr, terminal, ahead.token};
                continue;
            }
            if (!reduce) {
                if (!saved) {
                    SyntaxError(current, ahead.token);
                    return false;
                }
                ParseConfig* alt = saved;
                saved = alt->next;
                live.depth = alt->depth;
                std::memcpy(live.entries, alt->entries, alt->depth * sizeof(StackEntry));
                live.pending = alt->pending;
                live.text = alt->text;
                live.line = alt->line;
                live.column = alt->column;
                live.tokenCount = alt->tokenCount;
                FreeConfig(alt);
                continue;
            }
        }

        live.pending = nullptr;
        CPrsProduction* production = reduce->production;
        const uint32_t n = production->itemCount;
        if (live.depth - 1 < n) {
            SyntaxError(&states[live.entries[live.depth - 1].state], ahead.token);
            return false;
        }
        const uint32_t base = live.depth - n;
        const uint32_t exposed = live.entries[base - 1].state;
        if (production->rule == startRule) {
            CPrsASTNode* made = nodeOf(live.entries[1]);
            if (made) {
                made->root = true;
                made->arena = arena;
                owned.arena = nullptr;
            }
            *root = made;
            return true;
        }
        uint32_t target = gotoTable[exposed * ruleCount + production->rule->index];
        if (!target) {
            SyntaxError(&states[exposed], ahead.token);
            return false;
        }

        StackEntry* items = live.entries + base;
        const uint32_t slotCount = production->slotCount;
        const int32_t* pick = production->picks;

        CPrsASTNode* made = nullptr;
        if (production->astTag == 0) {
            if (slotCount && pick[0] >= 0)
                made = nodeOf(items[pick[0]]);
        } else {
            CPrsASTNode* slots[kMaxItems];
            uint32_t count = 0;
            for (uint32_t s = 0; s < slotCount; ++s) {
                slots[s] = pick[s] >= 0 ? nodeOf(items[pick[s]]) : nullptr;
                if (slots[s])
                    count = s + 1;
            }
            made = new (arena->Alloc(sizeof(CPrsASTNode) + count * sizeof(CPrsASTNode*))) CPrsASTNode();
            made->tag = production->astTag;
            made->childCount = uint16_t(count);
            CPrsASTNode** children = made->Children();
            for (uint32_t c = 0; c < count; ++c) {
                children[c] = slots[c];
                if (slots[c])
                    slots[c]->parent = made;
            }
        }
        // A node handed up through rules that only pass their one item on
        // (every level of the expression grammar a plain operand climbs) goes
        // to the state at the top of the climb at once: the moves are the
        // ones the loop would make, without a pass through it for each rule.
        // The list is complete at the bottom of the stack when the node goes
        // to its state, whether or not the climb below passes on from there.
        bool listed = base == 1 && target - 1 == listState;
        if (backtrackWindow == 0) {
            const uint16_t* exposedMoves = gotoTable + exposed * ruleCount;
            for (uint32_t at = target - 1; passRule[at] && !gotoTable[at * ruleCount + terminal->index];) {
                const uint32_t next = exposedMoves[passRule[at] - 1];
                if (!next)
                    break;
                target = next;
                at = next - 1;
                listed = listed || (base == 1 && at == listState);
            }
        }
        live.depth = base;
        live.entries[live.depth++] = StackEntry{target - 1, made, nullptr, SLexToken()};
        // Nothing else on the stack holds a node then, so a taken item frees the arena whole.
        if (listed && sink && made && sink->SinkItem(made)) {
            live.entries[base].node = nullptr;
            arena->Reset();
        }
    }
}

IPrsNode* CPrsParser::PrsExecute(const char* text, unsigned long tabWidth)
{
    IPrsNode* root = nullptr;
    Parse(text ? text : "", tabWidth, nullptr, &root);
    return root;
}

int CPrsParser::PrsExecuteItems(const char* text, unsigned long tabWidth, IPrsItemSink* sink, IPrsNode** rest)
{
    IPrsNode* root = nullptr;
    const bool parsed = Parse(text ? text : "", tabWidth, sink, &root);
    if (rest)
        *rest = root;
    else if (root)
        root->NodeDestroy();
    return parsed ? 1 : 0;
}

} // namespace Gliv::ZANTO
