#include "cfgcompiler/zanto/CPrsParser.h"

#include "cfgcompiler/zanto/ZantoMemory.h"

#include <cstdio>
#include <cstring>

namespace Gliv::ZANTO {

class CPrsASTNode final : public IPrsNode {
public:
    int NodeDestroy() override;
    unsigned long NodeGetTag() override { return tag; }
    SLexToken* NodeGetToken() override { return token.tag ? &token : nullptr; }
    IPrsNode* NodeGetParent() override { return parent; }
    unsigned long NodeGetChildCount() override { return childCount; }
    IPrsNode* NodeGetChild(unsigned long index) override { return index < childCount ? children[index] : nullptr; }
    void NodeSetAttr(IPrsAttr* newAttr) override { attr = newAttr; }
    IPrsAttr* NodeGetAttr() override { return attr; }

    uint32_t tag = 0;
    CPrsASTNode* parent = nullptr;
    uint32_t childCount = 0;
    CPrsASTNode** children = nullptr;
    SLexToken token;
    IPrsAttr* attr = nullptr;
};

struct CPrsCSTNode {
    CPrsASTNode* ast = nullptr;
    CPrsCSTNode* link = nullptr; // nodes made since the newest saved alternative
    CPrsCSTNode* parent = nullptr;
    CPrsCSTNode* firstChild = nullptr;
    CPrsCSTNode* next = nullptr;
    SLexToken token;
    CPrsRule* rule = nullptr;
    CPrsProduction* production = nullptr;
    bool expanded = false;
};

struct CPrsParser::ParseConfig {
    uint32_t depth = 0;
    CPrsParseState** states = nullptr;
    CPrsCSTNode** nodes = nullptr;
    CPrsParseStateProd* pending = nullptr;
    const char* text = nullptr;
    uint32_t line = 0;
    uint32_t column = 0;
    ParseConfig* next = nullptr;
    CPrsCSTNode* created = nullptr;
    uint64_t tokenCount = 0;
};

namespace {

// Trees can be as deep as a program is long (lists recurse to the left), so
// they are taken apart without recursion: each step walks down to a node
// whose children are gone, releases it and goes back to its parent.
void DestroyTree(CPrsASTNode* root)
{
    CPrsASTNode* node = root;
    while (node) {
        CPrsASTNode* child = nullptr;
        for (uint32_t i = 0; i < node->childCount && !child; ++i) {
            if (node->children[i]) {
                child = node->children[i];
                node->children[i] = nullptr;
            }
        }
        if (child) {
            child->parent = node;
            node = child;
            continue;
        }
        CPrsASTNode* up = node == root ? nullptr : node->parent;
        LibMemFree(node->children);
        if (node->attr)
            node->attr->AttrDestroy();
        LibDelete(node);
        node = up;
    }
}

void FreeConfig(CPrsParser::ParseConfig* config);

} // namespace

int CPrsASTNode::NodeDestroy()
{
    DestroyTree(this);
    return 1;
}

namespace {

void FreeConfig(CPrsParser::ParseConfig* config)
{
    LibMemFree(config->states);
    LibMemFree(config->nodes);
    LibDelete(config);
}

} // namespace

const char* CPrsParser::CSTNodeDisplayName(const CPrsCSTNode* node)
{
    if (!node->rule)
        return "";
    if (node->rule->alias)
        return node->rule->alias;
    return node->rule->text ? node->rule->text : node->rule->name;
}

CPrsRule* CPrsParser::RuleForTag(uint32_t tag)
{
    for (uint32_t i = 0; i < ruleCount; ++i)
        if (rules[i].tag == tag)
            return &rules[i];
    return nullptr;
}

void CPrsParser::SyntaxError(const CPrsParseState* state, const SLexToken& token, char* errorBuffer,
                             uint32_t* line, uint32_t* column)
{
    if (!errorBuffer)
        return;
    const size_t size = sizeof(errorText);
    int used = std::snprintf(errorBuffer, size, "Found \"%.*s\"", int(token.length), token.text);
    bool first = true;
    for (uint32_t k = 0; k < ruleCount && used >= 0 && size_t(used) < size; ++k) {
        if (!state->Over(&rules[k]) || !rules[k].alias)
            continue;
        int more = std::snprintf(errorBuffer + used, size - size_t(used), first ? ", expecting %s" : ", %s",
                                 rules[k].alias);
        if (more < 0)
            break;
        used += more;
        first = false;
    }
    *line = token.line + 1;
    *column = token.column + 1;
}

CPrsCSTNode* CPrsParser::Parse(const char* text, unsigned long tabWidth, char* errorBuffer, uint32_t* line,
                               uint32_t* column, TDatArray<CPrsCSTNode*>& nodes, TDatArray<CPrsCSTNode*>& blocks)
{
    if (!finalized)
        PrsBuild();
    if (!startRule)
        LibFault("CPrsParser::Parse: No start rule");

    LibScratch<CPrsParseState*> stateStack(kStackDepth);
    LibScratch<CPrsCSTNode*> nodeStack(kStackDepth);
    ParseConfig live;
    live.states = stateStack.Get();
    live.nodes = nodeStack.Get();
    live.depth = 1;
    live.states[0] = &states[0];
    live.nodes[0] = nullptr;
    live.text = text;

    ParseConfig* saved = nullptr;
    auto discardFrom = [](ParseConfig* config) {
        while (config) {
            ParseConfig* older = config->next;
            FreeConfig(config);
            config = older;
        }
    };
    struct SavedGuard {
        ParseConfig*& list;
        decltype(discardFrom)& discard;
        ~SavedGuard() { discard(list); }
    } guard{saved, discardFrom};

    // Concrete nodes come from blocks of many: a parse makes several per
    // token and releases them all at once.
    constexpr unsigned long kBlockNodes = 256;
    CPrsCSTNode* block = nullptr;
    unsigned long blockLeft = 0;
    auto newNode = [&]() {
        if (blockLeft == 0) {
            CPrsCSTNode* fresh = LibNewArray<CPrsCSTNode>(kBlockNodes);
            try {
                blocks.Append(fresh);
            } catch (...) {
                LibMemFree(fresh);
                throw;
            }
            block = fresh;
            blockLeft = kBlockNodes;
        }
        CPrsCSTNode* node = &block[kBlockNodes - blockLeft--];
        nodes.Append(node);
        node->link = live.created;
        live.created = node;
        return node;
    };
    auto save = [&](CPrsParseStateProd* pending) {
        ParseConfig* alt = LibNew<ParseConfig>();
        try {
            alt->states = LibNewArray<CPrsParseState*>(live.depth);
            alt->nodes = LibNewArray<CPrsCSTNode*>(live.depth);
        } catch (...) {
            FreeConfig(alt);
            throw;
        }
        std::memcpy(alt->states, live.states, live.depth * sizeof(*alt->states));
        std::memcpy(alt->nodes, live.nodes, live.depth * sizeof(*alt->nodes));
        alt->depth = live.depth;
        alt->pending = pending;
        alt->text = live.text;
        alt->line = live.line;
        alt->column = live.column;
        alt->tokenCount = live.tokenCount;
        alt->created = live.created;
        alt->next = saved;
        saved = alt;
        live.created = nullptr;
    };

    SLexToken token;
    struct {
        bool valid = false;
        const char* at = nullptr;
        uint32_t line = 0;
        uint32_t column = 0;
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
        if (!ahead.valid || ahead.at != live.text || ahead.line != live.line || ahead.column != live.column) {
            terminalLexer->LexSetText(live.text, live.line, live.column, tabWidth);
            uint32_t tag = 0;
            try {
                tag = uint32_t(terminalLexer->LexGetToken(&token, true));
            } catch (const XLibException& failure) {
                if (errorBuffer) {
                    *line = token.line + 1;
                    *column = token.column + 1;
                    std::snprintf(errorBuffer, sizeof(errorText), "%s", failure.LibExceptionGetText());
                }
                return nullptr;
            }
            unsigned long afterLine = 0;
            unsigned long afterColumn = 0;
            const char* after = terminalLexer->LexGetText(&afterLine, &afterColumn);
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
                    stray.line = uint32_t(afterLine);
                    stray.column = uint32_t(afterColumn);
                    SyntaxError(live.states[live.depth - 1], stray, errorBuffer, line, column);
                    return nullptr;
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
            ahead.line = live.line;
            ahead.column = live.column;
            ahead.token = token;
            ahead.after = after;
            ahead.afterLine = uint32_t(afterLine);
            ahead.afterColumn = uint32_t(afterColumn);
        }
        token = ahead.token;
        CPrsRule* terminal = ahead.terminal;

        CPrsParseStateProd* reduce = live.pending;
        if (!reduce) {
            CPrsParseState* current = live.states[live.depth - 1];
            CPrsParseState* shift = current->Over(terminal);
            uint32_t complete = 0;
            for (CPrsParseStateProd* item = current->items; item; item = item->next) {
                if (item->Complete()) {
                    ++complete;
                    reduce = item;
                }
            }
            if (backtrackWindow != 0 && ((shift && reduce) || complete > 1)) {
                if (complete > 1)
                    for (CPrsParseStateProd* item = current->items; item; item = item->next)
                        if (item->Complete() && item != reduce)
                            save(item);
                if (shift && reduce)
                    save(reduce);
            }
            if (shift) {
                if (live.depth >= kStackDepth) {
                    // Nesting deeper than the stack is the text's fault, reported
                    // at the token that would go too deep.
                    SyntaxError(current, token, errorBuffer, line, column);
                    return nullptr;
                }
                live.pending = nullptr;
                live.text = ahead.after;
                live.line = ahead.afterLine;
                live.column = ahead.afterColumn;
                ++live.tokenCount;
                CPrsCSTNode* node = newNode();
                node->token = token;
                node->rule = terminal;
                live.states[live.depth] = shift;
                live.nodes[live.depth] = node;
                ++live.depth;
                continue;
            }
            if (!reduce) {
                if (!saved) {
                    SyntaxError(current, token, errorBuffer, line, column);
                    return nullptr;
                }
                for (CPrsCSTNode* node = live.created; node; node = node->link) {
                    if (CPrsCSTNode* parent = node->parent) {
                        if (!parent->firstChild)
                            LibFault("DestroyParseNode: Badly formed node tree\n");
                        CPrsCSTNode** at = &parent->firstChild;
                        while (*at && *at != node)
                            at = &(*at)->next;
                        if (*at)
                            *at = node->next;
                        node->parent = nullptr;
                    }
                    for (CPrsCSTNode* child = node->firstChild; child; child = child->next)
                        child->parent = nullptr;
                }
                ParseConfig* alt = saved;
                saved = alt->next;
                live.depth = alt->depth;
                std::memcpy(live.states, alt->states, alt->depth * sizeof(*live.states));
                std::memcpy(live.nodes, alt->nodes, alt->depth * sizeof(*live.nodes));
                live.pending = alt->pending;
                live.text = alt->text;
                live.line = alt->line;
                live.column = alt->column;
                live.created = alt->created;
                live.tokenCount = alt->tokenCount;
                FreeConfig(alt);
                continue;
            }
        }

        live.pending = nullptr;
        CPrsProduction* production = reduce->production;
        const uint32_t n = production->itemCount;
        if (live.depth - 1 < n) {
            SyntaxError(live.states[live.depth - 1], token, errorBuffer, line, column);
            return nullptr;
        }
        const uint32_t base = live.depth - n;
        CPrsParseState* exposed = live.states[base - 1];
        if (production->rule == startRule) {
            CPrsCSTNode* root = live.nodes[1];
            discardFrom(saved);
            saved = nullptr;
            RecursiveFireEvents(root);
            return root;
        }
        CPrsParseState* target = exposed->Over(production->rule);
        if (!target) {
            SyntaxError(exposed, token, errorBuffer, line, column);
            return nullptr;
        }
        CPrsCSTNode* node = newNode();
        node->rule = production->rule;
        node->production = production;
        node->token.text = "";
        CPrsCSTNode** tail = &node->firstChild;
        for (uint32_t i = base; i < live.depth; ++i) {
            CPrsCSTNode* child = live.nodes[i];
            child->parent = node;
            child->next = nullptr;
            *tail = child;
            tail = &child->next;
        }
        live.depth = base;
        live.states[live.depth] = target;
        live.nodes[live.depth] = node;
        ++live.depth;
    }
}

void CPrsParser::FireEvents(CPrsCSTNode* node)
{
    CPrsProduction* production = node->production;
    if (!production) {
        CPrsRule* rule = node->rule;
        if (rule && rule->astTag != 0 && node->token.tag != 0) {
            CPrsASTNode* leaf = LibNew<CPrsASTNode>();
            leaf->tag = rule->astTag;
            leaf->token = node->token;
            node->ast = leaf;
        }
        return;
    }

    CPrsASTNode* slots[kMaxItems] = {};
    int highest = -1;
    try {
        uint32_t i = 0;
        for (CPrsCSTNode* child = node->firstChild; child; child = child->next, ++i) {
            CPrsASTNode* ast = child->ast;
            child->ast = nullptr;
            uint32_t marker = i < production->itemCount ? production->markers[i] : 0;
            if (marker == 0) {
                if (ast)
                    DestroyTree(ast);
                continue;
            }
            if (slots[marker - 1])
                DestroyTree(slots[marker - 1]);
            slots[marker - 1] = ast;
        }
        for (int s = int(kMaxItems) - 1; s >= 0 && highest < 0; --s)
            if (slots[s])
                highest = s;

        if (production->astTag == 0) {
            node->ast = slots[0];
            slots[0] = nullptr;
            for (CPrsASTNode*& slot : slots) {
                if (slot)
                    DestroyTree(slot);
                slot = nullptr;
            }
            return;
        }
        CPrsASTNode* made = LibNew<CPrsASTNode>();
        made->tag = production->astTag;
        made->childCount = uint32_t(highest + 1);
        try {
            made->children = made->childCount ? LibNewArray<CPrsASTNode*>(made->childCount) : nullptr;
        } catch (...) {
            LibDelete(made);
            throw;
        }
        for (uint32_t c = 0; c < made->childCount; ++c) {
            made->children[c] = slots[c];
            if (slots[c])
                slots[c]->parent = made;
            slots[c] = nullptr;
        }
        node->ast = made;
    } catch (...) {
        for (CPrsASTNode* slot : slots)
            if (slot)
                DestroyTree(slot);
        throw;
    }
}

void CPrsParser::RecursiveFireEvents(CPrsCSTNode* root)
{
    // Children before parents, without recursion: concrete trees are as deep
    // as the program is long.
    TDatArray<CPrsCSTNode*> stack;
    try {
        root->expanded = false;
        stack.Append(root);
        while (stack.count) {
            CPrsCSTNode* node = stack.items[stack.count - 1];
            if (!node->expanded) {
                node->expanded = true;
                for (CPrsCSTNode* child = node->firstChild; child; child = child->next) {
                    child->expanded = false;
                    stack.Append(child);
                }
                continue;
            }
            --stack.count;
            FireEvents(node);
        }
    } catch (...) {
        stack.Empty();
        throw;
    }
    stack.Empty();
}

IPrsNode* CPrsParser::PrsExecute(const char* text, unsigned long tabWidth)
{
    TDatArray<CPrsCSTNode*> nodes;
    TDatArray<CPrsCSTNode*> blocks;
    auto release = [&] {
        for (unsigned long i = 0; i < nodes.count; ++i)
            if (nodes.items[i]->ast)
                DestroyTree(nodes.items[i]->ast);
        nodes.Empty();
        for (unsigned long i = 0; i < blocks.count; ++i)
            LibMemFree(blocks.items[i]);
        blocks.Empty();
    };
    IPrsNode* result = nullptr;
    try {
        CPrsCSTNode* root = Parse(text ? text : "", tabWidth, errorText, &errorLine, &errorColumn, nodes, blocks);
        if (root) {
            result = root->ast;
            root->ast = nullptr;
        }
    } catch (...) {
        release();
        throw;
    }
    release();
    return result;
}

} // namespace Gliv::ZANTO
