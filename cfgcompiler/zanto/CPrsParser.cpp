/*
 * Turns grammar rules written in a small text notation into the tables of a shift-reduce parser.
 * Registration stores each production as raw tokens, so a rule may name others that are registered
 * later. The first build then resolves those tokens to rules, generates LR(0) states from them,
 * orders the items of each state and has BuildDriverTables flatten the result for Parse. All
 * registration has to come before that build: rule indexes are the columns of the tables and
 * ruleCount is their row width. The parser object owns the lexers, rules, productions and tables
 * until it is destroyed.
 */
#include "cfgcompiler/zanto/CPrsParser.h"

#include "cfgcompiler/zanto/ZantoMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Gliv::ZANTO {

namespace {

// Token tags of the production notation.
enum : uint32_t {
    NoteCharacter = 1,
    NoteString = 2,
    NoteName = 3,
    NoteNumber = 4,
    NoteColon = 5,
};

} // namespace

IPrsParser* PrsCreateParser(unsigned long backtrackWindow)
{
    return LibNew<CPrsParser>(backtrackWindow);
}

// Two rules are registered before the caller can add any, so "NULL" has index 0 and "!eoi" index
// 1. "!eoi" carries kEoiTag, which Parse gives to the token it makes up at the end of the text.
CPrsParser::CPrsParser(unsigned long window)
{
    terminalLexer = static_cast<CLexLexer*>(LexCreate());
    if (!terminalLexer)
        LibFault("CPrsParser::CPrsParser(): Cannot create terminal lexer");
    try {
        RegisterNonTerminal("NULL", "NULL", 0);
        PrsRegisterT("!eoi", kEoiTag, 0);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so what was already
        // made is released here.
        Release();
        throw;
    }
    // With 0, Parse saves no alternatives; with 0xFFFFFFFF it never drops one for its age.
    // Otherwise an alternative lives while its token count plus the window reaches the live count:
    // with a window of 4 and 10 tokens read, one saved at token 6 stays and one saved at token 5
    // is dropped.
    backtrackWindow = window;
}

CPrsParser::~CPrsParser()
{
    Release();
}

// Serves both the destructor and a failed constructor, so it must cope with a half-built parser.
// Pointers are cleared and counts set to zero, which leaves a second call nothing to free.
void CPrsParser::Release()
{
    if (productionLexer)
        productionLexer->LexDestroy();
    if (terminalLexer)
        terminalLexer->LexDestroy();
    productionLexer = nullptr;
    terminalLexer = nullptr;
    for (uint32_t i = 0; i < stateCount; ++i) {
        LibMemFree(states[i].transitions);
        states[i].transitions = nullptr;
    }
    stateCount = 0;
    for (uint32_t i = ruleCount; i-- > 0;) {
        CPrsRule& rule = rules[i];
        LibMemFree(rule.name);
        LibMemFree(rule.text);
        LibMemFree(rule.alias);
        while (CPrsProduction* production = rule.productions) {
            rule.productions = production->next;
            // Only the array is freed: the rules it points to are entries of the rules table.
            LibMemFree(production->items);
            LibMemFree(production->markers);
            LibMemFree(production->picks);
            LibMemFree(production->tokens);
            LibMemFree(production->text);
            LibMemFree(production);
        }
    }
    ruleCount = 0;
    LibMemFree(tagTable);
    tagTable = nullptr;
    LibMemFree(gotoTable);
    gotoTable = nullptr;
    LibMemFree(passRule);
    passRule = nullptr;
}

int CPrsParser::PrsDestroy()
{
    LibDelete(this);
    return 1;
}

CPrsRule* CPrsParser::FindRule(const char* name)
{
    for (uint32_t i = 0; i < ruleCount; ++i)
        if (std::strcmp(rules[i].name, name) == 0)
            return &rules[i];
    return nullptr;
}

// Returns the existing rule of that name or appends an empty one. The index given here is final,
// as transitions and gotoTable use it as a column.
CPrsRule* CPrsParser::MakeRule(const char* name)
{
    if (CPrsRule* rule = FindRule(name))
        return rule;
    if (ruleCount >= kMaxRules)
        LibFault("CPrsParser::MakeRule: Exceeded maximum rule count");
    CPrsRule& rule = rules[ruleCount];
    rule = CPrsRule();
    // The name is copied before ruleCount grows, so if the copy throws, the unfinished entry is
    // not counted and Release does not visit it.
    rule.name = LibStrDup(name);
    rule.index = ruleCount;
    ++ruleCount;
    return &rule;
}

int CPrsParser::PrsRegisterT(const char* name, unsigned long tag, unsigned long astTag)
{
    // Tag 0 cannot belong to a terminal, because Parse reads a scan result of 0 as no token. Such
    // a call is ignored and still returns 1.
    if (!name || tag == 0)
        return 1;
    if (FindRule(name))
        LibFault("CPrsParser::RegisterTerminal: Rule \"%s\" already exists; terminal tags cannot share rules "
                 "(share tags instead)",
                 name);
    CPrsRule* rule = MakeRule(name);
    // RuleForTag maps a tag to a single rule, so two terminals with one tag could not be told
    // apart.
    for (uint32_t i = 0; i < ruleCount; ++i)
        if (&rules[i] != rule && (rules[i].flags & CPrsRule::Terminal) && rules[i].tag == uint32_t(tag))
            LibFault("CPrsParser::RegisterTerminal: Rule \"%s\" has same tag as rule \"%s\"", name, rules[i].name);
    rule->flags |= CPrsRule::Terminal;
    rule->tag = uint32_t(tag);
    rule->astTag = uint32_t(astTag);
    return 1;
}

int CPrsParser::PrsRegisterNT(const char* name, const char* production, unsigned long astTag)
{
    RegisterNonTerminal(name, production, astTag);
    return 1;
}

// Adds one alternative to a rule, so calling it again with the same name builds up the choices of
// that rule. An item may be followed by a colon and the number of the child slot it fills: "a b:2
// c:1" stores the markers 0, 2, 1, and the node then has c as its first child and b as its second.
void CPrsParser::RegisterNonTerminal(const char* name, const char* productionText, unsigned long astTag)
{
    // The notation's lexer is made once, on the first call, and kept for later productions.
    if (!productionLexer) {
        productionLexer = LexCreate();
        if (!productionLexer)
            LibFault("CPrsParser::RegisterNonTerminal: Cannot create production lexer");
        ILexLexer* lexer = productionLexer;
        lexer->LexTokenPriority(0);
        lexer->LexRegisterToken(0, ".");
        lexer->LexTokenPriority(1);
        lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockWhitespace));
        lexer->LexRegisterToken(NoteCharacter, lexer->LexGetStockRegex(LexStockCharacter));
        lexer->LexRegisterToken(NoteString, lexer->LexGetStockRegex(LexStockString));
        // Names may contain "!", which lets "!start" and "!eoi" be written like other items.
        lexer->LexRegisterToken(NoteName, "[a-zA-Z_!]([a-zA-Z_!]|[0-9])*");
        lexer->LexRegisterToken(NoteNumber, lexer->LexGetStockRegex(LexStockDecimal));
        lexer->LexRegisterToken(NoteColon, "\\:");
        lexer->LexFinalize();
    }
    if (!name || !productionText)
        return;
    CPrsRule* rule = MakeRule(name);
    if (rule->flags & CPrsRule::Terminal)
        LibFault("CPrsParser::RegisterNonTerminal: Rule \"%s\" is used by a terminal", name);

    CPrsProduction* production = LibNew<CPrsProduction>();
    try {
        production->rule = rule;
        production->astTag = uint32_t(astTag);
        // The tokens kept below point into this copy, so it has to live until
        // ResolveProductionItemRules has read them.
        production->text = LibStrDup(productionText);

        SLexToken items[kMaxItems];
        uint32_t markers[kMaxItems] = {};
        uint32_t count = 0;
        bool markerSeen = false;
        productionLexer->LexSetText(production->text, 0, 0, 0);
        SLexToken token;
        while (productionLexer->LexGetToken(&token, true) != 0) {
            if (token.tag == NoteColon) {
                SLexToken number;
                // A marker belongs to the item before it, so one that opens the production is an
                // error.
                if (count == 0 || productionLexer->LexGetToken(&number, true) != NoteNumber)
                    LibFault("CPrsParser::RegisterNonTerminal: Rule \"%s\" has a production with an invalid AST marker",
                             name);
                // The token is a pointer and a length, while strtoul needs a terminated string. A
                // number too large for strtoul comes back as ULONG_MAX and fails the range check
                // below.
                char digits[256];
                std::snprintf(digits, sizeof(digits), "%.*s", int(number.length), number.text);
                unsigned long marker = std::strtoul(digits, nullptr, 10);
                // Child slots run from 1 to 256; anything above names no slot.
                if (marker > kMaxItems)
                    LibFault("CPrsParser::RegisterNonTerminal: Rule \"%s\" has a production with an invalid AST marker",
                             name);
                // Marker 0 fills no slot, like an unmarked item, but it still counts as a marker
                // and so turns off the default below.
                markers[count - 1] = uint32_t(marker);
                markerSeen = true;
                continue;
            }
            if (count == kMaxItems)
                LibFault("CPrsParser::RegisterNonTerminal: Rule \"%s\" has a production with too many items", name);
            items[count] = token;
            markers[count] = 0;
            ++count;
        }
        if (count == 0)
            LibFault("CPrsParser::RegisterNonTerminal: Rule \"%s\" has production with no valid items", name);
        // Without markers the first item fills slot 1. A production with AST tag 0 then hands that
        // item's node up unchanged.
        if (!markerSeen)
            markers[0] = 1;
        production->itemCount = count;
        production->tokens = LibNewArray<SLexToken>(count);
        production->markers = LibNewArray<uint32_t>(count);
        for (uint32_t i = 0; i < count; ++i) {
            production->tokens[i] = items[i];
            production->markers[i] = markers[i];
        }
    } catch (...) {
        // The production is not linked to its rule yet, so Release could not find it and
        // everything it holds is freed here.
        LibMemFree(production->tokens);
        LibMemFree(production->markers);
        LibMemFree(production->text);
        LibMemFree(production);
        throw;
    }
    // New productions go to the front, so a rule lists its alternatives in reverse order of
    // registration.
    production->next = rule->productions;
    rule->productions = production;
}

// The alias is what SyntaxError prints among the expected items; a rule without one is left out of
// that list. A null alias removes it, and an unknown name returns 0.
int CPrsParser::PrsSetRuleAlias(const char* name, const char* alias)
{
    if (!name)
        return 0;
    CPrsRule* rule = FindRule(name);
    if (!rule)
        return 0;
    LibMemFree(rule->alias);
    rule->alias = alias ? LibStrDup(alias) : nullptr;
    return 1;
}

// Replaces the item tokens of each production by rule pointers. A name must already be a rule; a
// quoted literal gets an implicit terminal on its first use. This can append rules, so it has to
// finish before the states are generated.
void CPrsParser::ResolveProductionItemRules()
{
    for (uint32_t r = 0; r < ruleCount; ++r) {
        for (CPrsProduction* production = rules[r].productions; production; production = production->next) {
            if (production->items || !production->tokens)
                continue;
            production->items = LibNewArray<CPrsRule*>(production->itemCount);
            for (uint32_t i = 0; i < production->itemCount; ++i) {
                const SLexToken& token = production->tokens[i];
                char itemText[1024];
                uint32_t length = token.length < sizeof(itemText) - 1 ? token.length : sizeof(itemText) - 1;
                std::memcpy(itemText, token.text, length);
                itemText[length] = 0;

                if (itemText[0] != '\'' && itemText[0] != '"') {
                    production->items[i] = FindRule(itemText);
                    if (!production->items[i])
                        LibFault("CPrsParser::ResolveProductionItemRules: Unknown terminal/nonterminal \"%s\"",
                                 itemText);
                    continue;
                }

                char pattern[256];
                uint32_t patternLength = 0;
                // A character literal uses just the character after the quote, escaped: '+' gives
                // the pattern \+ and the rule name $\+.
                if (itemText[0] == '\'') {
                    pattern[patternLength++] = '\\';
                    pattern[patternLength++] = itemText[1];
                } else {
                    for (const char* c = itemText + 1; *c && *c != '"'; ++c) {
                        // A string matches literally, so regex operators are escaped: "a+b"
                        // becomes a\+b, under the rule name $a\+b.
                        bool special = std::strchr("|*+?()[]^-\\.", *c) != nullptr;
                        // The test counts an escape and its character together, so a cut never
                        // leaves a lone backslash. At most 254 characters plus the terminator fit
                        // pattern, and with the leading "$" they also fit ruleName.
                        if (patternLength + (special ? 2 : 1) > 254)
                            break;
                        if (special)
                            pattern[patternLength++] = '\\';
                        pattern[patternLength++] = *c;
                    }
                }
                pattern[patternLength] = 0;

                char ruleName[258];
                std::snprintf(ruleName, sizeof(ruleName), "$%s", pattern);
                // The name is derived from the pattern, so the same literal in several productions
                // shares one terminal and one token.
                CPrsRule* rule = FindRule(ruleName);
                if (!rule) {
                    rule = MakeRule(ruleName);
                    rule->flags |= CPrsRule::Terminal | CPrsRule::Implicit;
                    rule->astTag = 0;
                    // The rule index keeps the tags of implicit terminals distinct from each
                    // other.
                    rule->tag = rule->index | kImplicitTag;
                    // Literals are registered at 255, the largest value of the priority's type,
                    // and the earlier priority is put back for later registrations.
                    unsigned char previous = terminalLexer->LexTokenPriority(255);
                    bool registered = terminalLexer->LexRegisterToken(rule->tag, pattern);
                    terminalLexer->LexTokenPriority(previous);
                    if (!registered)
                        LibFault("CPrsParser::ResolveProductionItemRules: RegisterToken failure on \"%s\", tag %d",
                                 pattern, int(rule->tag));
                }
                production->items[i] = rule;
                LibMemFree(rule->text);
                // Cleared first so that, should the copy throw, Release does not free the old text
                // again.
                rule->text = nullptr;
                rule->text = LibStrDup(itemText);
                // A marked literal needs an AST tag, or Parse would make no leaf for it. The tag
                // holds for the shared rule, but unmarked uses still cost no node because no slot
                // picks them.
                if (production->markers[i] != 0)
                    rule->astTag = 0xFFFF0001u;
            }
            // The tokens point into the text, so both go together once the items are resolved.
            LibMemFree(production->tokens);
            production->tokens = nullptr;
            LibMemFree(production->text);
            production->text = nullptr;
        }
    }
}

// Takes the next entry of the state table. Its transitions have one slot per rule known at this
// moment, so no rule may be added afterwards.
CPrsParseState* CPrsParser::NewState()
{
    if (stateCount >= kMaxStates)
        LibFault("CPrsParseState: Too many states");
    CPrsParseState& state = states[stateCount];
    state = CPrsParseState();
    state.transitions = LibNewArray<CPrsParseState*>(ruleCount);
    state.transitionCount = ruleCount;
    ++stateCount;
    return &state;
}

CPrsParseStateProd* CPrsParser::NewStateProd(CPrsProduction* production, uint32_t dot)
{
    if (stateProdCount >= kMaxStateProds)
        LibFault("CPrsParseStateProd: Too many state kernel productions");
    CPrsParseStateProd& item = stateProds[stateProdCount++];
    item = CPrsParseStateProd();
    item.production = production;
    item.dot = dot;
    return &item;
}

namespace {

// Comparing rule pointers is enough, since equal names and equal literals resolve to the same
// rule.
bool SameItems(const CPrsProduction* a, const CPrsProduction* b)
{
    uint32_t n = a->itemCount < b->itemCount ? a->itemCount : b->itemCount;
    for (uint32_t i = 0; i < n; ++i)
        if (a->items[i] != b->items[i])
            return false;
    return true;
}

} // namespace

// Builds the LR(0) states. An item is a production with a dot before the next rule to be read, and
// a state is the list of items that are possible at one point. No lookahead goes into the states;
// Parse resolves conflicts with the current token and, if there is a window, with saved
// alternatives.
void CPrsParser::GenerateStates()
{
    startRule = FindRule("!start");
    if (!startRule)
        LibFault("CPrsParser::GenerateStates: No start rule");

    CPrsParseState* first = NewState();
    // The flag means that the productions of a rule are already in the state being built, so the
    // closure does not add them twice.
    startRule->flags |= CPrsRule::Closure;
    for (CPrsProduction* production = startRule->productions; production; production = production->next) {
        CPrsParseStateProd* item = NewStateProd(production, 0);
        item->next = first->items;
        first->items = item;
    }

    // stateCount grows while this runs: states made for transitions are appended and get their own
    // closure and transitions when the loop reaches them.
    for (uint32_t s = 0; s < stateCount; ++s) {
        CPrsParseState& state = states[s];

        bool added = true;
        // Closure items go to the front of the list, behind the current position, so another pass
        // is needed until none is added. Here group 1 means already expanded.
        while (added) {
            added = false;
            for (CPrsParseStateProd* item = state.items; item; item = item->next) {
                if (item->group != 0)
                    continue;
                item->group = 1;
                if (item->Complete())
                    continue;
                CPrsRule* rule = item->After();
                if (!rule || (rule->flags & CPrsRule::Closure))
                    continue;
                rule->flags |= CPrsRule::Closure;
                for (CPrsProduction* production = rule->productions; production; production = production->next) {
                    CPrsParseStateProd* closure = NewStateProd(production, 0);
                    closure->next = state.items;
                    state.items = closure;
                    added = true;
                }
            }
        }
        // The closure marks belong to one state and must be gone before the next one starts.
        for (uint32_t r = 0; r < ruleCount; ++r)
            rules[r].flags &= ~uint32_t(CPrsRule::Closure);

        // From here group has another meaning: -1 is unassigned, 0 a complete item, and a positive
        // number is shared by items with the same rule after the dot. Items about to read b, b and
        // f get groups 1, 1 and 2, which lead to two transitions.
        for (CPrsParseStateProd* item = state.items; item; item = item->next)
            item->group = -1;
        int32_t groups = 0;
        bool changed = true;
        while (changed) {
            changed = false;
            for (CPrsParseStateProd* item = state.items; item; item = item->next) {
                if (item->group >= 0)
                    continue;
                changed = true;
                if (item->Complete()) {
                    item->group = 0;
                    continue;
                }
                for (CPrsParseStateProd* other = state.items; other; other = other->next) {
                    if (other->group > 0 && !other->Complete() && other->After() == item->After()) {
                        item->group = other->group;
                        break;
                    }
                }
                if (item->group < 0)
                    item->group = ++groups;
            }
        }

        state.working = true;
        for (int32_t g = 1; g <= groups; ++g) {
            CPrsRule* trans = nullptr;
            for (CPrsParseStateProd* item = state.items; item && !trans; item = item->next)
                if (item->group == g)
                    trans = item->After();
            if (!trans)
                LibFault("CPrsParser::GenerateStates: No TransRule");

            CPrsParseState* target = nullptr;
            // A state is reused if each item of the group is found there with its dot one step
            // further. Such a dot is at least 1, so closure items, whose dot is 0, never match.
            for (uint32_t x = 0; x < stateCount && !target; ++x) {
                bool all = true;
                for (CPrsParseStateProd* item = states[x].items ? state.items : nullptr; item && all;
                     item = item->next) {
                    if (item->group != g)
                        continue;
                    bool partner = false;
                    for (CPrsParseStateProd* j = states[x].items; j && !partner; j = j->next)
                        partner = j->production->rule == item->production->rule && j->dot == item->dot + 1 &&
                                  SameItems(j->production, item->production);
                    all = partner;
                }
                if (all && states[x].items)
                    target = &states[x];
            }
            if (!target) {
                target = NewState();
                // The new state gets only the advanced items; its closure follows when the outer
                // loop reaches it.
                for (CPrsParseStateProd* item = state.items; item; item = item->next) {
                    if (item->group != g)
                        continue;
                    CPrsParseStateProd* kernel = NewStateProd(item->production, item->dot + 1);
                    kernel->next = target->items;
                    target->items = kernel;
                }
            }
            if (!target->items)
                LibFault("CPrsParser::GenerateStates: No production to link on");
            state.transitions[trans->index] = target;
        }
        state.working = false;
        for (CPrsParseStateProd* item = state.items; item; item = item->next)
            item->group = 0;
    }
}

// Items of a higher rule index first; items of one rule keep their order, so the
// tables never depend on how a sort happens to treat equal keys.
void CPrsParser::SortStateProductions(CPrsParseState& state)
{
    // Keys 3, 5, 3, 4 show the three cases: 5 goes in front of the first 3, the second 3 is
    // appended behind its equal, and 4 is inserted after 5, giving 5, 4, 3, 3.
    CPrsParseStateProd* sorted = nullptr;
    CPrsParseStateProd* tail = nullptr;
    CPrsParseStateProd* item = state.items;
    while (item) {
        CPrsParseStateProd* next = item->next;
        uint32_t key = item->production->rule->index;
        if (!sorted || sorted->production->rule->index < key) {
            item->next = sorted;
            sorted = item;
            if (!tail)
                tail = item;
        } else if (tail->production->rule->index >= key) {
            item->next = nullptr;
            tail->next = item;
            tail = item;
        } else {
            // The new key is greater than the tail's here, so the item always lands before the
            // tail and tail stays right.
            CPrsParseStateProd* at = sorted;
            while (at->next && at->next->production->rule->index >= key)
                at = at->next;
            item->next = at->next;
            at->next = item;
        }
        item = next;
    }
    state.items = sorted;
}

void CPrsParser::FinalizeParser(const char* startName)
{
    // This alternative accepts an empty text. "!eoi" has no AST tag, so such a parse succeeds with
    // a null root.
    RegisterNonTerminal("!start", "!eoi", 0);
    char production[256];
    std::snprintf(production, sizeof(production), "%s !eoi", startName);
    RegisterNonTerminal("!start", production, 0);
    // The order matters: resolving can add rules and tokens, the states need the final rule count,
    // and the driver tables need the sorted states.
    ResolveProductionItemRules();
    GenerateStates();
    // BuildDriverTables keeps the last complete item of a state as its reduction, so this order
    // makes the lowest rule index win.
    for (uint32_t s = 0; s < stateCount; ++s)
        SortStateProductions(states[s]);
    BuildDriverTables();
    // Literals were added to this lexer while items were resolved, so it can be finalized only
    // now.
    terminalLexer->LexFinalize();
    finalized = true;
}

// Returns 1 when this call built the tables and 0 when they were ready. Parse calls it too, so an
// explicit call is optional and mainly brings grammar errors forward.
int CPrsParser::PrsBuild()
{
    if (finalized)
        return 0;
    // Later calls raise the first failure again with its saved text.
    if (buildFailed)
        LibFault("%s", buildError);
    // A grammar that failed to build stays failed: its tables are half made.
    try {
        FinalizeParser("start");
    } catch (const XLibException& fault) {
        buildFailed = true;
        std::snprintf(buildError, sizeof(buildError), "%s", fault.LibExceptionGetText());
        throw;
    } catch (...) {
        buildFailed = true;
        std::snprintf(buildError, sizeof(buildError), "CPrsParser::PrsBuild: The grammar failed to build");
        throw;
    }
    return 1;
}

// Line and column count from 1 once a parse has failed. The text is the parser's own buffer: a
// later failure overwrites it, and a successful parse does not clear it.
const char* CPrsParser::PrsGetLastError(unsigned long* line, unsigned long* column)
{
    if (line)
        *line = errorLine;
    if (column)
        *column = errorColumn;
    return errorText;
}

} // namespace Gliv::ZANTO
