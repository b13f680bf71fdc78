/*
 * Turns regular expressions into a scanner that cuts a zero-terminated text into tagged tokens,
 * taking the longest match. Registering a token parses its regex by recursive descent into NFA
 * nodes and hangs them on a common start node. Finalizing turns that NFA into a DFA, merges
 * equivalent states and packs the result into a table with one column per class of bytes. GetToken
 * walks that table, or simulates the NFA when the lexer is not finalized. Tokens and their
 * priorities must therefore be settled before finalizing.
 */
#include "cfgcompiler/zanto/CLexLexer.h"

#include "cfgcompiler/zanto/ZantoMemory.h"

#include <cstdio>
#include <cstring>

namespace Gliv::ZANTO {

namespace {

// The closure stack is shared by every lexer of the process: one lexer at a
// time builds its DFA or scans on its NFA.
CLexNfaNode* gNodeStack[CLexLexer::kNodeCapacity];

// The position in the array is the stock id; id 0 has no regex, and LexRegisterToken refuses a
// null one.
const char* const kStockRegex[] = {
    nullptr,
    "[ \\t\\n]*",
    "//.*",
    "\\/\\*",
    "[a-zA-Z_]([a-zA-Z0-9_])*",
    "[0-9]+",
    "0[xX][0-9a-fA-F]+",
    "0[qQ][0-7]+",
    "0[bB][0-1]+",
    "([0-9]+[Ee][\\+\\-]?[0-9]+)|([0-9]*\\.[0-9]+([Ee][\\+\\-]?[0-9]+)?)|([0-9]+\\.[0-9]*([Ee][\\+\\-]?[0-9]+)?)",
    "\\\"(\\\\.|[^\\\\\"])*\\\"",
    "'(\\\\.|[^\\\\'])+'",
};

// These characters end a run of factors without being consumed, and the callers decide what they
// mean. A ')' is taken by the group that opened it, a '|' by RegexExpression and a modifier by
// RegexFactor, while a stray ')', ']' or '^' is left over and makes LexRegisterToken refuse the
// regex.
bool IsSequenceEnd(char c)
{
    return c == 0 || std::strchr("])*?+^|", c) != nullptr;
}

// strchr also finds the terminating zero, so the end of the regex is ruled out first; the group
// parser reports it with errors of its own.
bool IsGroupSpecial(char c)
{
    return c != 0 && std::strchr("[]()*?+^|", c) != nullptr;
}

// Byte value c sits in byte c / 8 at bit c % 8, so 'A' (65) is bit 1 of byte 8.
void SetBit(uint8_t* set, uint8_t c)
{
    set[c >> 3] |= uint8_t(1u << (c & 7));
}

// "." outside brackets reaches 254, inside them only 253.
void AddAnyByte(uint8_t* set, int highest)
{
    for (int c = 1; c <= highest; ++c)
        if (c != '\n')
            SetBit(set, uint8_t(c));
}

} // namespace

// A request of 0 gives 2048 bits. The byte count rounds up, so 9 bits take 2 bytes, and the set
// starts empty.
CLexBitSet::CLexBitSet(uint32_t requested)
    : bits(requested ? requested : 2048)
    , bytes((bits + 7) / 8)
{
    data = static_cast<uint8_t*>(LibMustAlloc(bytes));
    std::memset(data, 0, bytes);
}

CLexBitSet::~CLexBitSet()
{
    LibMemFree(data);
}

void CLexBitSet::Clear()
{
    std::memset(data, 0, bytes);
}

bool CLexBitSet::IsEmpty() const
{
    for (uint32_t i = 0; i < bytes; ++i)
        if (data[i])
            return false;
    return true;
}

ILexLexer* LexCreate()
{
    void* block = LibMemAlloc(sizeof(CLexLexer));
    if (!block)
        return nullptr;
    // Placement new does not release the block when the constructor throws, so it is freed here
    // before the exception goes on.
    try {
        return new (block) CLexLexer();
    } catch (...) {
        LibMemFree(block);
        throw;
    }
}

CLexLexer::CLexLexer()
{
    // Nodes and expressions are made as they are taken: most lexers use a
    // few dozen of each, and filling the whole pools cost more than a
    // small expression's whole automaton.
    nodes = LibNewRoom<CLexNfaNode>(kNodeCapacity);
    startNode = AllocNode();
}

// Nodes and expressions were built in raw room and are released as raw memory. Their destructors
// do not run, so neither type may come to own anything.
CLexLexer::~CLexLexer()
{
    LibMemFree(scanTable);
    LibMemFree(dfaTable);
    LibMemFree(dfaAccept);
    LibMemFree(classes);
    for (CLexNfaExpr* block : exprBlocks)
        LibMemFree(block);
    LibMemFree(nodes);
}

bool CLexLexer::LexDestroy()
{
    LibDelete(this);
    return true;
}

// Before finalizing, this decides whether Literal folds capitals as it builds nodes. Afterwards
// only the byte map is rebuilt and the automaton keeps the letters it was built with: AB
// registered while insensitive is stored as ab, so after a switch to sensitive only ab matches.
bool CLexLexer::LexCaseSensitivity(bool sensitive)
{
    caseSensitive = sensitive;
    if (finalized)
        BuildScanClasses();
    return true;
}

// Applies to tokens registered from now on. The earlier value is returned so that a caller can put
// it back.
unsigned char CLexLexer::LexTokenPriority(unsigned char newPriority)
{
    unsigned char previous = priority;
    priority = newPriority;
    return previous;
}

const char* CLexLexer::LexGetStockRegex(ELexStockRegex id)
{
    return id < sizeof(kStockRegex) / sizeof(kStockRegex[0]) ? kStockRegex[id] : nullptr;
}

// The pool's room is reserved whole and does not move, so node pointers stay good and a node's
// distance from the start of the pool serves as its bit number in the sets.
CLexNfaNode* CLexLexer::AllocNode()
{
    if (nodesUsed >= kNodeCapacity)
        LibFault("CLexNfaNodeFactory: AllocNode limit exceeded (%d)", int(kNodeCapacity));
    return new (&nodes[nodesUsed++]) CLexNfaNode();
}

// A block of kExprBlock expressions is made when its first one is taken. Blocks do not move, so
// pointers to earlier expressions stay valid.
CLexNfaExpr* CLexLexer::AllocExpr()
{
    if (exprsUsed >= kExprCapacity)
        LibFault("CLexNfaExprFactory: AllocExpr limit exceeded (%d)", int(kExprCapacity));
    CLexNfaExpr*& block = exprBlocks[exprsUsed / kExprBlock];
    if (!block)
        block = LibNewRoom<CLexNfaExpr>(kExprBlock);
    return new (&block[exprsUsed++ % kExprBlock]) CLexNfaExpr();
}

// Makes the node pass to its successors without consuming a byte. Its former edges are lost, so
// callers use it on fresh nodes, on the open end of an expression, or on the start node with the
// old edge passed back in. Other flags are kept.
void CLexLexer::Link(CLexNfaNode* node, CLexNfaNode* out1, CLexNfaNode* out2)
{
    node->flags |= CLexNfaNode::Epsilon;
    node->ch = 0;
    node->out1 = out1;
    node->out2 = out2;
}

// The byte is folded to lower case just as the scan folds its input, so both meet on the small
// letter: 'Q' (81) becomes 'q' (113). It also joins the alphabet, since Move refuses bytes outside
// it.
CLexNfaExpr* CLexLexer::Literal(uint8_t c)
{
    if (!caseSensitive && c >= 'A' && c <= 'Z')
        c = uint8_t(c + 32);
    alphabet.Set(c);
    CLexNfaExpr* expr = AllocExpr();
    CLexNfaNode* s = AllocNode();
    CLexNfaNode* e = AllocNode();
    s->ch = c;
    s->out1 = e;
    expr->first = s;
    expr->last = e;
    return expr;
}

CLexNfaExpr* CLexLexer::ClassExpr(const uint8_t* set)
{
    for (int c = 0; c < 256; ++c)
        if ((set[c >> 3] >> (c & 7)) & 1)
            alphabet.Set(uint32_t(c));
    CLexNfaExpr* expr = AllocExpr();
    CLexNfaNode* s = AllocNode();
    CLexNfaNode* e = AllocNode();
    // The array doubles from 8 entries and moves when it does, so a node refers to its set by
    // index and not by pointer.
    if (classesUsed == classCapacity) {
        const uint32_t wider = classCapacity ? classCapacity * 2 : 8;
        CLexByteSet* grown = LibNewArray<CLexByteSet>(wider);
        if (classesUsed)
            std::memcpy(grown, classes, classesUsed * sizeof(CLexByteSet));
        LibMemFree(classes);
        classes = grown;
        classCapacity = wider;
    }
    std::memcpy(classes[classesUsed].bits, set, sizeof(classes[classesUsed].bits));
    s->flags = CLexNfaNode::Class;
    s->charClass = uint16_t(classesUsed++);
    s->out1 = e;
    expr->first = s;
    expr->last = e;
    return expr;
}

// The joined expression lives on in a. The record of b is used up, though its nodes stay in the
// graph.
CLexNfaExpr* CLexLexer::Sequence(CLexNfaExpr* a, CLexNfaExpr* b)
{
    Link(a->last, b->first, nullptr);
    a->last = b->last;
    return a;
}

// A new start branches to both sides and both ends lead to a new shared end. The result again has
// one entry and one open exit, which is what Sequence and the modifiers rely on.
CLexNfaExpr* CLexLexer::Alternative(CLexNfaExpr* a, CLexNfaExpr* b)
{
    CLexNfaNode* s = AllocNode();
    CLexNfaNode* e = AllocNode();
    Link(s, a->first, b->first);
    Link(a->last, e, nullptr);
    Link(b->last, e, nullptr);
    a->first = s;
    a->last = e;
    return a;
}

// Only \n and \t have a meaning of their own. A backslash before another character stands for that
// character, so \d is the letter d and \* is a star.
uint8_t CLexLexer::RegexItem(const char*& cursor)
{
    if (*cursor != '\\')
        return uint8_t(*cursor++);
    ++cursor;
    if (*cursor == 0)
        throw RegexError{"Regex Syntax Error: Literal '\\' without character"};
    char c = *cursor++;
    return c == 'n' ? uint8_t('\n') : c == 't' ? uint8_t('\t') : uint8_t(c);
}

// Returns null when no factor starts here, which ends the caller's sequence. An empty group gives
// null too, so () alone counts as nothing to register.
CLexNfaExpr* CLexLexer::RegexFactorPrime(const char*& cursor)
{
    char c = *cursor;
    if (IsSequenceEnd(c))
        return nullptr;
    if (c == '(') {
        ++cursor;
        CLexNfaExpr* inner = RegexExpression(cursor);
        if (*cursor != ')')
            throw RegexError{"Regex Syntax Error: Expecting ')'"};
        ++cursor;
        return inner;
    }
    uint8_t set[32] = {};
    if (c == '.') {
        ++cursor;
        AddAnyByte(set, 254);
        return ClassExpr(set);
    }
    if (c == '[') {
        ++cursor;
        bool negate = false;
        if (*cursor == '^') {
            negate = true;
            ++cursor;
        }
        for (;;) {
            char item = *cursor;
            if (item == 0)
                throw RegexError{"Regex Syntax Error: Expecting ']'"};
            if (item == ']') {
                ++cursor;
                break;
            }
            if (item == '.') {
                ++cursor;
                AddAnyByte(set, 253);
                continue;
            }
            if (IsGroupSpecial(item))
                throw RegexError{"Regex Syntax Error: Illegal character in group"};
            uint8_t first = RegexItem(cursor);
            if (*cursor != '-') {
                SetBit(set, first);
                continue;
            }
            ++cursor;
            if (*cursor == 0)
                throw RegexError{"Regex Syntax Error: '-' found in group without valid ending character"};
            if (*cursor == '.' || IsGroupSpecial(*cursor))
                throw RegexError{"Regex Syntax Error: Non-literal symbol is not a valid group character"};
            uint8_t last = RegexItem(cursor);
            // The counter is an int because a uint8_t could never pass a last value of 255. A
            // reversed range such as z-a adds nothing.
            for (int b = first; b <= last; ++b)
                SetBit(set, uint8_t(b));
        }
        // Flips all 256 bits, so unlike the dot a negated group takes the newline unless it was
        // listed. The zero byte it gains has no effect, as the scan ends there.
        if (negate)
            for (uint8_t& byte : set)
                byte = uint8_t(~byte);
        return ClassExpr(set);
    }
    return Literal(RegexItem(cursor));
}

// Takes at most one modifier. RegexFactorPrime gives null when it stands on a modifier, so a**
// fails at its second star, while (a*)* is accepted because the group is a factor again.
CLexNfaExpr* CLexLexer::RegexFactor(const char*& cursor)
{
    CLexNfaExpr* a = RegexFactorPrime(cursor);
    char modifier = *cursor;
    if (modifier != '*' && modifier != '+' && modifier != '?')
        return a;
    if (!a) {
        if (modifier == '*')
            throw RegexError{"Regex Syntax Error: Modifier '*' without expression"};
        if (modifier == '+')
            throw RegexError{"Regex Syntax Error: Modifier '+' without expression"};
        throw RegexError{"Regex Syntax Error: Modifier '?' without expression"};
    }
    ++cursor;
    CLexNfaNode* s = AllocNode();
    CLexNfaNode* e = AllocNode();
    // For a star, the new start may skip to the end and the old end may loop back. Plus drops the
    // skip, so one pass is required; the question mark drops the loop, so at most one is possible.
    if (modifier == '*') {
        Link(s, a->first, e);
        Link(a->last, e, a->first);
    } else if (modifier == '+') {
        Link(s, a->first, nullptr);
        Link(a->last, e, a->first);
    } else {
        Link(s, a->first, e);
        Link(a->last, e, nullptr);
    }
    a->first = s;
    a->last = e;
    return a;
}

// Sequences bind tighter than '|', and alternatives build up from the left: ab|c|d becomes
// ((ab|c)|d). Parsing stops at the first character it cannot use, and the caller checks that this
// is the one it expects.
CLexNfaExpr* CLexLexer::RegexExpression(const char*& cursor)
{
    CLexNfaExpr* a = RegexFactor(cursor);
    if (!a)
        return nullptr;
    while (CLexNfaExpr* b = RegexFactor(cursor))
        a = Sequence(a, b);
    while (*cursor == '|') {
        ++cursor;
        CLexNfaExpr* b = RegexFactor(cursor);
        if (!b)
            throw RegexError{"Regex Syntax Error: '|' without trailing term"};
        while (CLexNfaExpr* d = RegexFactor(cursor))
            b = Sequence(b, d);
        a = Alternative(a, b);
    }
    return a;
}

// The expression's end node becomes accepting, with the current priority and no intercept, so an
// intercept has to be set after registering. A refused regex returns false with the reason in
// errorText; the nodes it made stay in the pool but nothing links to them.
bool CLexLexer::LexRegisterToken(unsigned long tag, const char* regex)
{
    CLexNfaExpr* expr = nullptr;
    try {
        if (!regex)
            throw RegexError{"Regex Syntax Error: NULL regex"};
        const char* cursor = regex;
        expr = RegexExpression(cursor);
        if (!expr)
            throw RegexError{"Regex Syntax Error: Nothing to register"};
        if (*cursor != 0)
            throw RegexError{"Regex Syntax Error: Regex parse incomplete"};
    } catch (const RegexError& error) {
        std::snprintf(errorText, sizeof(errorText), "%s", error.text);
        return false;
    }
    CLexNfaNode* accept = expr->last;
    accept->flags |= CLexNfaNode::Accepting;
    accept->intercept = nullptr;
    accept->priority = priority;
    accept->tag = uint32_t(tag);
    // The first token hangs on the start node itself, and each later one gets a link node pushed
    // at the head of the out2 chain. After tokens 1, 2 and 3 the start leads to 1 and to link 3,
    // which leads to 3 and to link 2.
    if (!startNode->out1) {
        Link(startNode, expr->first, startNode->out2);
    } else {
        CLexNfaNode* link = AllocNode();
        Link(link, expr->first, startNode->out2);
        startNode->out2 = link;
    }
    return true;
}

// Before finalizing, the intercept goes on the nodes, from which AcceptOf copies it into the DFA.
// Afterwards scans no longer read the nodes, so it goes on the DFA states. Tag 0, which the scan
// takes as a token to skip, is left alone. The result is true even when no token has the tag.
bool CLexLexer::LexTokenIntercept(unsigned long tag, LexInterceptFn intercept)
{
    if (tag == 0)
        return true;
    if (finalized) {
        for (int s = 0; s < dfaStateCount; ++s)
            if (dfaAccept[s].tag == tag)
                dfaAccept[s].intercept = intercept;
    } else {
        for (uint32_t i = 0; i < nodesUsed; ++i)
            if (nodes[i].tag == tag)
                nodes[i].intercept = intercept;
    }
    return true;
}

// Adds every node that can be reached without consuming a byte. A node is pushed once, either as a
// starting member or when its bit is first set, so the cycles made by star and plus come to an end
// and the stack holds at most nodesUsed entries.
void CLexLexer::ComputeEpsilonClosure(CLexBitSet& set)
{
    uint32_t depth = 0;
    // A set holds a few of the nodes: whole empty bytes are passed over.
    const uint32_t usedBytes = (nodesUsed + 7) / 8;
    for (uint32_t byte = 0; byte < usedBytes; ++byte) {
        const uint8_t bits = set.data[byte];
        if (!bits)
            continue;
        for (uint32_t bit = 0; bit < 8; ++bit)
            if (((bits >> bit) & 1) && byte * 8 + bit < nodesUsed)
                gNodeStack[depth++] = &nodes[byte * 8 + bit];
    }
    while (depth) {
        CLexNfaNode* node = gNodeStack[--depth];
        if (!(node->flags & CLexNfaNode::Epsilon))
            continue;
        for (CLexNfaNode* next : {node->out1, node->out2}) {
            if (!next)
                continue;
            uint32_t index = uint32_t(next - nodes);
            if (!set.Test(index)) {
                set.Set(index);
                gNodeStack[depth++] = next;
            }
        }
    }
}

// The target receives only the nodes entered by consuming c, so the caller must take its epsilon
// closure before the next move. It is cleared even when the result is false, and it must be a
// different set from the source.
bool CLexLexer::Move(const CLexBitSet& set, uint8_t c, CLexBitSet& target) const
{
    // No set holds a node past the ones used, so only their bytes need
    // clearing: an automaton moves its sets thousands of times.
    const uint32_t usedBytes = (nodesUsed + 7) / 8;
    std::memset(target.data, 0, usedBytes < target.bytes ? usedBytes : target.bytes);
    if (!alphabet.Test(c))
        return false;
    bool any = false;
    for (uint32_t byte = 0; byte < usedBytes; ++byte) {
        if (!set.data[byte])
            continue;
        for (uint32_t bit = 0; bit < 8; ++bit) {
            if (!((set.data[byte] >> bit) & 1))
                continue;
            const CLexNfaNode& node = nodes[byte * 8 + bit];
            if (node.out1 && node.Consumes(c, classes)) {
                target.Set(uint32_t(node.out1 - nodes));
                any = true;
            }
        }
    }
    return any;
}

// The highest priority wins. Among equals, the node allocated last wins with lastWins and the
// first one without it; building the DFA passes true, scanning the NFA passes false. When no
// member accepts, the flags stay unset.
SLexDfaAccept CLexLexer::AcceptOf(const CLexBitSet& set, bool lastWins) const
{
    SLexDfaAccept best;
    for (uint32_t i = 0; i < nodesUsed; ++i) {
        const CLexNfaNode& node = nodes[i];
        if (!(node.flags & CLexNfaNode::Accepting) || !set.Test(i))
            continue;
        bool better = !best.flags || node.priority > best.priority || (lastWins && node.priority == best.priority);
        if (better) {
            best.tag = node.tag;
            best.flags = CLexNfaNode::Accepting;
            best.intercept = node.intercept;
            best.priority = node.priority;
        }
    }
    return best;
}

// Subset construction: a DFA state is the set of NFA nodes that the input so far can have reached.
// State 0 is the closure of the start node, and each set that a move leads to becomes a new state
// unless it is known already.
void CLexLexer::ComputeDFA()
{
    // Bytes that every node consumes alike (and the alphabet holds alike)
    // move every set alike: each set is moved once per such class, and the
    // table keeps one column per class.
    std::memset(inputClass, 0, sizeof(inputClass));
    uint8_t* representative = inputRepresentative;
    int& inputClasses = inputClassCount;
    representative[0] = 0;
    inputClasses = 1;
    // Refines the classes by one yes-or-no question: bytes stay together only if they shared a
    // class and get the same answer. New numbers go out in byte order, and the byte that opens a
    // class becomes its representative.
    auto split = [&](auto inSplit) {
        int16_t renamed[256][2];
        for (auto& pair : renamed)
            pair[0] = pair[1] = -1;
        int next = 0;
        for (int c = 0; c < 256; ++c) {
            int16_t& to = renamed[inputClass[c]][inSplit(uint8_t(c)) ? 1 : 0];
            if (to < 0) {
                to = int16_t(next);
                representative[next++] = uint8_t(c);
            }
            inputClass[c] = uint8_t(to);
        }
        inputClasses = next;
    };
    // Nodes that consume alike split alike, and the classes come out numbered
    // by their first byte whatever the order of the splits: each class set is
    // split by once, and every literal byte is split off in one pass, rather
    // than a pass over all 256 bytes for every node.
    split([&](uint8_t c) { return alphabet.Test(c); });
    LibScratch<uint8_t> classSplit(classesUsed ? classesUsed : 1);
    bool literal[256] = {};
    bool anyLiteral = false;
    // At 256 classes every byte stands alone and no split can change anything, so the walk may
    // stop early.
    for (uint32_t i = 0; i < nodesUsed && inputClasses < 256; ++i) {
        const CLexNfaNode& node = nodes[i];
        if (!node.out1)
            continue;
        if (node.flags & CLexNfaNode::Class) {
            if (classSplit[node.charClass])
                continue;
            classSplit[node.charClass] = 1;
            const uint8_t* bits = classes[node.charClass].bits;
            split([&](uint8_t c) { return (bits[c >> 3] >> (c & 7)) & 1; });
        } else if (node.flags == 0) {
            literal[node.ch] = true;
            anyLiteral = true;
        }
    }
    // Each literal byte becomes a class by itself while the rest keep their grouping. For the
    // regex ab, the bytes below 'a' open class 0, 'a' gets 1, 'b' gets 2 and 'c' onwards fall back
    // to 0, so the table has three columns.
    if (anyLiteral && inputClasses < 256) {
        int16_t renamed[256];
        for (int16_t& to : renamed)
            to = -1;
        int next = 0;
        for (int c = 0; c < 256; ++c) {
            int16_t to;
            if (literal[c]) {
                to = int16_t(next);
            } else {
                int16_t& kept = renamed[inputClass[c]];
                if (kept < 0)
                    kept = int16_t(next);
                to = kept;
            }
            if (to == next)
                representative[next++] = uint8_t(c);
            inputClass[c] = uint8_t(to);
        }
        inputClasses = next;
    }

    // The state arrays grow with the states found, up to the cap. The table
    // has a column per input class, not per byte: a few dozen columns instead
    // of 256 to fill, grow and minimise.
    const uint32_t setBytes = (nodesUsed + 7) / 8;
    const uint64_t width = uint64_t(inputClasses);
    int capacity = 64;
    LibScratch<uint8_t> sets(uint64_t(capacity) * setBytes + 1);
    // Entries of done are read before this code writes them, so both the first room and whatever
    // Grow adds have to come zeroed.
    LibScratch<uint8_t> done{uint64_t(capacity)};
    LibScratch<uint16_t> table(uint64_t(capacity) * width);
    LibScratch<SLexDfaAccept> accept{uint64_t(capacity)};
    auto grow = [&] {
        const int wider = capacity * 2 < kMaxDfaStates ? capacity * 2 : kMaxDfaStates;
        sets.Grow(uint64_t(capacity) * setBytes + 1, uint64_t(wider) * setBytes + 1);
        done.Grow(uint64_t(capacity), uint64_t(wider));
        table.Grow(uint64_t(capacity) * width, uint64_t(wider) * width);
        accept.Grow(uint64_t(capacity), uint64_t(wider));
        capacity = wider;
    };
    // Known sets by hash, so that finding a state does not compare it with
    // every state found so far.
    constexpr uint32_t kBuckets = 4096;
    LibScratch<int16_t> buckets(kBuckets);
    std::memset(buckets.Get(), 0xFF, sizeof(int16_t) * kBuckets); // every bucket -1
    auto hashOf = [&](const uint8_t* set) {
        uint32_t h = 2166136261u;
        for (uint32_t i = 0; i < setBytes; ++i)
            h = (h ^ set[i]) * 16777619u;
        return h;
    };
    auto setOf = [&](int state) { return sets.Get() + uint64_t(state) * setBytes; };
    auto remember = [&](int state) {
        uint32_t slot = hashOf(setOf(state)) % kBuckets;
        // The probes end only at an empty bucket or a match, so the number of states must stay
        // below kBuckets. It must also fit the int16_t that a bucket holds.
        while (buckets[slot] != -1)
            slot = (slot + 1) % kBuckets;
        buckets[slot] = int16_t(state);
    };
    CLexBitSet work(nodesUsed ? nodesUsed : 1);

    int count = 1;
    work.Set(uint32_t(startNode - nodes));
    ComputeEpsilonClosure(work);
    std::memcpy(setOf(0), work.data, setBytes);
    accept[0] = AcceptOf(work, true);
    remember(0);

    CLexBitSet current(nodesUsed ? nodesUsed : 1);
    uint16_t target[256];
    bool progress = true;
    while (progress) {
        progress = false;
        // The count grows inside this loop, so states found on the way are worked in the same
        // pass. The outer loop then makes a last pass that finds nothing to do.
        for (int j = 0; j < count; ++j) {
            if (done[j])
                continue;
            done[j] = 1;
            progress = true;
            // Worked from a copy, since grow may move the sets while this state's moves are still
            // being taken.
            std::memcpy(current.data, setOf(j), setBytes);
            for (int k = 0; k < inputClasses; ++k) {
                target[k] = kNoState;
                const uint8_t c = representative[k];
                if (!alphabet.Test(c) || !Move(current, c, scratchSet))
                    continue;
                std::memcpy(work.data, scratchSet.data, setBytes);
                ComputeEpsilonClosure(work);
                uint32_t slot = hashOf(work.data) % kBuckets;
                int found = -1;
                for (; buckets[slot] != -1; slot = (slot + 1) % kBuckets) {
                    // The hash only picks where to look. The sets themselves are compared, so two
                    // different sets with one hash remain two states.
                    if (std::memcmp(setOf(buckets[slot]), work.data, setBytes) == 0) {
                        found = buckets[slot];
                        break;
                    }
                }
                if (found < 0) {
                    found = count;
                    if (count + 1 > kMaxDfaStates - 1)
                        LibFault("ComputeDFA: Too many DFA states");
                    if (count + 1 > capacity)
                        grow();
                    std::memcpy(setOf(found), work.data, setBytes);
                    accept[found] = AcceptOf(work, true);
                    count = found + 1;
                    remember(found);
                }
                target[k] = uint16_t(found);
            }
            // The row is gathered in target and copied at the end, because grow may move the table
            // while the row is being filled.
            std::memcpy(table.Get() + uint64_t(j) * width, target, sizeof(uint16_t) * width);
        }
    }

    LibMemFree(dfaTable);
    LibMemFree(dfaAccept);
    dfaWidth = inputClasses;
    dfaStateCount = count;
    dfaStart = 0;
    dfaTable = table.Release();
    dfaAccept = accept.Release();
}

void CLexLexer::MinimizeDFA()
{
    // Moore's refinement: states start grouped by what they accept, and every
    // round regroups them by their own group and their successors' groups
    // until a round splits nothing. A round is one pass over the states, each
    // found by its signature in a hash table, so the hundreds of states a
    // short expression can make cost rounds times states, not their cube.
    const int n = dfaStateCount;
    const uint32_t width = uint32_t(inputClassCount) + 1;
    LibScratch<int32_t> group{static_cast<unsigned long>(n)};
    LibScratch<int32_t> regrouped{static_cast<unsigned long>(n)};
    LibScratch<int32_t> signatures{static_cast<unsigned long>(n) * width};
    // A power of two at least twice the number of states, so that a probe wraps by a mask and is
    // sure to meet a free slot: 5 states get 16 slots.
    uint32_t buckets = 1;
    while (buckets < uint32_t(n) * 2)
        buckets <<= 1;
    LibScratch<int32_t> slots{buckets};

    // Group 0 holds the rejecting states, and stays empty when every state
    // accepts; the accepting ones go by their accept entry.
    LibScratch<int32_t> firstOfGroup{static_cast<unsigned long>(n) + 1};
    int groups = 1;
    bool anyRejecting = false;
    for (int s = 0; s < n; ++s) {
        if (!dfaAccept[s].flags) {
            group[s] = 0;
            anyRejecting = true;
            continue;
        }
        int g = 1;
        while (g < groups && !(dfaAccept[firstOfGroup[g]] == dfaAccept[s]))
            ++g;
        if (g == groups)
            firstOfGroup[groups++] = s;
        group[s] = g;
    }

    // An empty rejecting group is left out, because each round counts only groups that have a
    // state in them and the two numbers are compared.
    int nonEmpty = groups - (anyRejecting ? 0 : 1);
    int32_t* const groupOf = group.Get();
    int32_t* const slotOf = slots.Get();
    // For (a|b)c the DFA has state 0 at the start, 1 after a, 2 after b and 3 after c. They begin
    // as groups 0 0 0 1. The first round gives 0 1 1 2, as states 1 and 2 both reach the accepting
    // group on c and nothing else, and the second round splits nothing. Four states become three.
    for (;;) {
        std::memset(slotOf, 0xFF, sizeof(int32_t) * buckets); // every slot -1
        int found = 0;
        for (int s = 0; s < n; ++s) {
            int32_t* signature = signatures.Get() + uint64_t(s) * width;
            const uint16_t* row = dfaTable + s * dfaWidth;
            // The state's own group is part of its signature, so a round can split a group but
            // never join two that were apart.
            signature[0] = groupOf[s];
            uint32_t h = 2166136261u ^ uint32_t(groupOf[s]);
            for (int i = 0; i < inputClassCount; ++i) {
                const uint16_t to = row[i];
                signature[i + 1] = to == kNoState ? -1 : groupOf[to];
                h = (h ^ uint32_t(signature[i + 1])) * 16777619u;
            }
            uint32_t slot = h & (buckets - 1);
            while (slotOf[slot] != -1
                   && std::memcmp(signatures.Get() + uint64_t(slotOf[slot]) * width, signature,
                                  sizeof(int32_t) * width) != 0)
                slot = (slot + 1) & (buckets - 1);
            if (slotOf[slot] == -1) {
                slotOf[slot] = s;
                regrouped[s] = found++;
            } else {
                regrouped[s] = regrouped[slotOf[slot]];
            }
        }
        // Copied only after the whole pass, since the signatures of later states must still be
        // made from the old numbers.
        std::memcpy(groupOf, regrouped.Get(), sizeof(int32_t) * uint32_t(n));
        // Every round refines the last, so an equal count is the same grouping.
        const bool stable = found == nonEmpty;
        nonEmpty = found;
        if (stable)
            break;
    }

    // The rounds number the groups from 0; when every state accepts, the
    // empty rejecting group stays in front of them.
    const int shift = anyRejecting ? 0 : 1;
    const int m = nonEmpty + shift;
    LibScratch<uint16_t> table{static_cast<unsigned long>(m) * uint32_t(dfaWidth)};
    LibScratch<SLexDfaAccept> accept{static_cast<unsigned long>(m)};
    std::memset(table.Get(), 0xFF, sizeof(uint16_t) * uint32_t(dfaWidth) * uint32_t(m)); // every entry kNoState
    // The first state of a group gives its row: the rounds numbered the
    // groups by their first states, so a group's first is met when the
    // groups so far are one fewer.
    int written = 0;
    for (int s = 0; s < n && written < nonEmpty; ++s) {
        if (groupOf[s] != written)
            continue;
        ++written;
        const int g = groupOf[s] + shift;
        // Members of a final group have their successors in the same groups, so one state's row
        // speaks for all of them.
        uint16_t* row = table.Get() + uint64_t(g) * dfaWidth;
        const uint16_t* old = dfaTable + s * dfaWidth;
        for (int i = 0; i < dfaWidth; ++i)
            row[i] = old[i] == kNoState ? kNoState : uint16_t(groupOf[old[i]] + shift);
        accept[g] = dfaAccept[s];
    }
    dfaStart = groupOf[0] + shift;
    dfaStateCount = m;
    LibMemFree(dfaTable);
    LibMemFree(dfaAccept);
    dfaTable = table.Release();
    dfaAccept = accept.Release();
}

void CLexLexer::BuildByteClasses()
{
    // Bytes that every state moves over alike share a class, and the scanner
    // walks a table of classes: a few columns instead of 256 keep it in cache.
    // The automaton's columns are already the input classes, so the classes
    // are found among those columns, in the order of their first bytes.
    uint8_t representative[256] = {};
    uint8_t classOfInput[256] = {};
    int classes = 0;
    // Merging states can make columns alike that differed before: in (a|b)c, both a and b now lead
    // to the one merged state, so they fall into one class.
    for (int i = 0; i < inputClassCount; ++i) {
        int k = 0;
        for (; k < classes; ++k) {
            bool same = true;
            for (int state = 0; state < dfaStateCount && same; ++state)
                same = dfaTable[state * dfaWidth + i] == dfaTable[state * dfaWidth + representative[k]];
            if (same)
                break;
        }
        if (k == classes)
            representative[classes++] = uint8_t(i);
        classOfInput[i] = uint8_t(k);
    }
    for (int c = 0; c < 256; ++c)
        byteClass[c] = classOfInput[inputClass[c]];
    // The scanner's rows are padded to a power of two, so a state's row is a
    // shift away.
    const unsigned long rows = dfaStateCount ? static_cast<unsigned long>(dfaStateCount) : 1;
    int shift = 0;
    while ((1 << shift) < classes)
        ++shift;
    LibMemFree(scanTable);
    // Cleared before the new allocation, so that a throw there does not leave the destructor a
    // pointer that was already freed.
    scanTable = nullptr;
    uint32_t* scan = LibNewRoom<uint32_t>(rows << shift);
    std::memset(scan, 0xFF, sizeof(uint32_t) * (rows << shift)); // every entry kScanStop
    for (int state = 0; state < dfaStateCount; ++state) {
        for (int k = 0; k < classes; ++k) {
            // An entry holds the next state's row offset shifted left by one, with the lowest bit
            // set when that state accepts. With three classes the shift is 2, and a move to
            // accepting state 2 is stored as 2 << 3 | 1 = 17. The scan gets the row back as 17 >>
            // 1 = 8 and the state as 8 >> 2 = 2.
            const uint16_t next = dfaTable[state * dfaWidth + representative[k]];
            scan[(uint32_t(state) << shift) + uint32_t(k)] =
                next == kNoState ? kScanStop : (uint32_t(next) << shift << 1) | (dfaAccept[next].flags ? 1u : 0u);
        }
    }
    scanTable = scan;
    scanShift = shift;
    BuildScanClasses();
}

// Case folding is done in this map, so the scan needs no test for it: while insensitive, 'Q' takes
// the class of 'q'. The zero byte and '\r' get codes of their own, whatever the regexes say about
// them.
void CLexLexer::BuildScanClasses()
{
    for (int c = 0; c < 256; ++c) {
        const int folded = !caseSensitive && c >= 'A' && c <= 'Z' ? c + 32 : c;
        scanClass[c] = c == '\r' ? kSkipByte : c == 0 ? kEndByte : byteClass[folded];
    }
}

// Each step reads what the one before it left, so the order is fixed. A second call does nothing,
// and tokens registered after the first stay out of the scan.
bool CLexLexer::LexFinalize()
{
    if (finalized)
        return true;
    ComputeDFA();
    MinimizeDFA();
    BuildByteClasses();
    finalized = true;
    return true;
}

// The text is kept by pointer and tokens point into it, so it has to stay in place, ending with a
// zero byte, for as long as either is used. A tab width of 0 means 8.
bool CLexLexer::LexSetText(const char* newText, unsigned long newLine, unsigned long newColumn,
                           unsigned long newTabWidth)
{
    text = newText;
    line = uint32_t(newLine);
    column = uint32_t(newColumn);
    tabWidth = newTabWidth ? uint32_t(newTabWidth) : 8;
    return true;
}

const char* CLexLexer::LexGetText(unsigned long* outLine, unsigned long* outColumn)
{
    if (outLine)
        *outLine = line;
    if (outColumn)
        *outColumn = column;
    return text;
}

// At the terminating zero neither the position nor the counters move, so further calls go on
// returning 0.
char CLexLexer::LexGetChar(bool advance)
{
    if (!text)
        return 0;
    char c = *text;
    if (advance && c != 0) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        ++text;
    }
    return c;
}

// Once for every token: in line in the scan.
[[gnu::always_inline]] inline void CLexLexer::AdvanceOver(const char* from, uint32_t length)
{
    // Counted in locals: the text's bytes could alias the members.
    uint32_t atLine = line;
    uint32_t atColumn = column;
    for (uint32_t i = 0; i < length; ++i) {
        const char c = from[i];
        // Most bytes are none of the three below, all of which are under '\r'.
        if (uint8_t(c) > '\r') {
            ++atColumn;
            continue;
        }
        // The scan passes over '\r' without feeding it to the automaton, and it takes no column
        // here either.
        if (c == '\r')
            continue;
        ++atColumn;
        if (c == '\n') {
            ++atLine;
            atColumn = 0;
        } else if (c == '\t') {
            // A tab adds a fixed tabWidth and does not round up to a tab stop: with width 8,
            // column 3 becomes 11.
            atColumn += tabWidth - 1;
        }
    }
    line = atLine;
    column = atColumn;
    text = from + length;
}

unsigned long CLexLexer::LexGetToken(SLexToken* token, bool advance)
{
    return GetToken(advance, token);
}

// Loops until it has a token whose tag is not 0 or nothing matches. With advance false the
// position returns to where the call began, but intercepts run all the same. A result of 0 covers
// both the end of the text and input that no token matches.
unsigned long CLexLexer::GetToken(bool advance, SLexToken* token)
{
    if (!text)
        return 0;
    const char* entryText = text;
    const uint32_t entryLine = line;
    const uint32_t entryColumn = column;
    auto restore = [&] {
        text = entryText;
        line = entryLine;
        column = entryColumn;
    };

    for (;;) {
        const char* start = text;
        SLexDfaAccept match;
        uint32_t matchLength = 0;
        if (finalized) {
            // The accepting state is copied out once, after the longest match.
            const uint32_t* table = scanTable;
            uint32_t row = uint32_t(dfaStart) << scanShift;
            uint32_t matchedRow = 0;
            const char* matchEnd = nullptr;
            for (const char* at = start;;) {
                const uint16_t k = scanClass[uint8_t(*at)];
                // Both special codes must lie above the class numbers, with kSkipByte the larger,
                // so that a single test lets ordinary bytes through.
                if (k >= kEndByte) {
                    if (k == kEndByte)
                        break;
                    ++at;
                    continue;
                }
                const uint32_t entry = table[row + k];
                if (entry == kScanStop)
                    break;
                ++at;
                row = entry >> 1;
                // Acceptance is looked at only after a byte is consumed, so an empty match is not
                // taken even for a regex like a*; otherwise a token with tag 0 could be skipped
                // forever without progress. A later hit replaces an earlier one, which gives the
                // longest match.
                if (entry & 1) {
                    matchedRow = row;
                    matchEnd = at;
                }
            }
            if (matchEnd) {
                match = dfaAccept[matchedRow >> scanShift];
                matchLength = uint32_t(matchEnd - start);
            }
        } else {
            currentSet.Clear();
            currentSet.Set(uint32_t(startNode - nodes));
            ComputeEpsilonClosure(currentSet);
            for (uint32_t i = 1; start[i - 1] != 0; ++i) {
                uint8_t c = uint8_t(start[i - 1]);
                // Left out of matching, yet i still counts it: for a token of digits, the text 1 2
                // '\r' 3 gives length 4 with the '\r' inside. The table scan measures the same
                // way.
                if (c == '\r')
                    continue;
                if (!caseSensitive && c >= 'A' && c <= 'Z')
                    c = uint8_t(c + 32);
                if (!Move(currentSet, c, scratchSet))
                    break;
                // The copy takes the full size of currentSet, so scratchSet has to be at least as
                // large.
                std::memcpy(currentSet.data, scratchSet.data, currentSet.bytes);
                ComputeEpsilonClosure(currentSet);
                SLexDfaAccept accept = AcceptOf(currentSet, false);
                if (accept.flags) {
                    match = accept;
                    matchLength = i;
                }
            }
        }

        if (!match.flags) {
            if (token) {
                token->tag = 0;
                token->text = nullptr;
                token->length = 0;
            }
            // With advance set, the position stays behind the tokens already skipped, at the first
            // byte that could not be matched.
            if (!advance)
                restore();
            return 0;
        }

        SLexToken local;
        local.tag = match.tag;
        local.text = start;
        local.length = matchLength;
        local.line = line;
        local.column = column;
        // The position moves past the token before the intercept runs, so an intercept that reads
        // on through the lexer begins at the byte after it. The line and column in local were
        // taken first and still mark the token's start.
        AdvanceOver(start, matchLength);
        if (match.intercept) {
            try {
                match.intercept(this, &local);
            } catch (const XLibException&) {
                // When the intercept throws an XLibException the token is still handed out, so the
                // caller can tell where it arose. The position goes back only for a peek.
                if (!advance)
                    restore();
                if (token)
                    *token = local;
                throw;
            }
        }
        // The tag is read from local and not from match, so a change made by the intercept counts:
        // 0 drops the token and the loop goes on to the next.
        if (local.tag != 0) {
            if (!advance)
                restore();
            if (token)
                *token = local;
            return local.tag;
        }
    }
}

} // namespace Gliv::ZANTO
