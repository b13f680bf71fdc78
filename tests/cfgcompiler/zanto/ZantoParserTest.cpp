/*
 * Drives the parser from registered rules to syntax trees and error texts. A test registers tokens
 * with the parser's lexer, then terminals and productions; PrsBuild, or the first PrsExecute,
 * turns quoted literals into terminals and computes the states. PrsExecute returns a tree the
 * caller owns, or null for a failed parse as well as for an empty text, and PrsGetLastError keeps
 * the message. Errors in the grammar itself are thrown as faults. Shape writes a tree as text so
 * that whole trees can be compared at once.
 */
#include "cfgcompiler/zanto/CPrsParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Gliv::ZANTO;

namespace {

struct ParserDeleter {
    void operator()(IPrsParser* parser) const { parser->PrsDestroy(); }
};
using ParserPtr = std::unique_ptr<CPrsParser, ParserDeleter>;

// NodeDestroy on the root releases the whole tree, so a NodePtr holds a root; children are reached
// through plain pointers.
struct NodeDeleter {
    void operator()(IPrsNode* node) const { node->NodeDestroy(); }
};
using NodePtr = std::unique_ptr<IPrsNode, NodeDeleter>;

// A window of 0 parses without going back; a larger one allows backtracking.
ParserPtr NewParser(unsigned long window = 0)
{
    return ParserPtr(static_cast<CPrsParser*>(PrsCreateParser(window)));
}

std::string FaultOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const XLibException& fault) {
        return fault.LibExceptionGetText();
    }
    return "<no fault>";
}

// Tree as text: tag, then children in brackets; a leaf shows its token.
std::string Shape(IPrsNode* node)
{
    // A null child is a gap in the marker numbers and shows as "-": markers 1 and 3 give "9(3'A' -
    // 3'A')".
    if (!node)
        return "-";
    std::string out = std::to_string(node->NodeGetTag());
    if (SLexToken* token = node->NodeGetToken())
        out += "'" + std::string(token->text, token->length) + "'";
    if (node->NodeGetChildCount()) {
        out += "(";
        for (unsigned long i = 0; i < node->NodeGetChildCount(); ++i)
            out += (i ? " " : "") + Shape(node->NodeGetChild(i));
        out += ")";
    }
    return out;
}

// Terminal A (lexer tag 10, leaf tag 3), blanks skipped.
ParserPtr GrammarOfA(const char* production, unsigned long astTag)
{
    ParserPtr parser = NewParser();
    ILexLexer* lexer = parser->PrsGetLexer();
    // The lexer's tag 10 links token and terminal, while the finished leaf carries 3. Keeping the
    // numbers apart shows which of them a node or a token holds.
    lexer->LexRegisterToken(10, "A");
    lexer->LexRegisterToken(0, "[ \\n]+");
    parser->PrsRegisterT("A", 10, 3);
    parser->PrsRegisterNT("start", production, astTag);
    return parser;
}

} // namespace

TEST(ZantoParserTest, NewParserHoldsTheReservedRules)
{
    ParserPtr parser = NewParser();
    ASSERT_EQ(parser->RuleCount(), 2u);
    EXPECT_EQ(parser->FindRule("NULL")->index, 0u);
    EXPECT_EQ(parser->FindRule("!eoi")->tag, 0xFFFF1234u);
    // A terminal with tag 0 returns 1 but makes no rule, as 0 is the lexer's value for no token.
    // The next rule therefore gets index 2, right after the two reserved ones.
    EXPECT_EQ(parser->PrsRegisterT("X", 0, 5), 1);
    EXPECT_EQ(parser->FindRule("X"), nullptr);
    EXPECT_EQ(parser->PrsRegisterT("ID", 5, 1), 1);
    EXPECT_EQ(parser->FindRule("ID")->index, 2u);
    EXPECT_EQ(parser->PrsSetRuleAlias("nothing", "x"), 0);
    EXPECT_EQ(parser->PrsSetRuleAlias(nullptr, "x"), 0);
    EXPECT_EQ(parser->PrsSetRuleAlias("ID", "identifier"), 1);
    EXPECT_EQ(parser->PrsSetRuleAlias("ID", nullptr), 1);
}

TEST(ZantoParserTest, ProductionMarkers)
{
    ParserPtr parser = NewParser();
    // Without markers the first item gets 1. Once an item has a marker, even ":0", the unmarked
    // ones stay 0, so "'{':0 '}'" gives 0 and 0. Of several markers on one item the last counts,
    // and a lone comma is no item.
    const std::pair<const char*, std::vector<uint32_t>> cases[] = {
        {"a b c", {1, 0, 0}},
        {"a:2 b c:1", {2, 0, 1}},
        {"'{':0 '}'", {0, 0}},
        {"a:1:3 b", {3, 0}},
        {"x , y", {1, 0}},
    };
    for (const auto& [text, markers] : cases) {
        parser->PrsRegisterNT("r", text, 0);
        // New productions go to the head of the list, so this is the one just registered, although
        // r collects them all.
        CPrsProduction* production = parser->FindRule("r")->productions;
        ASSERT_EQ(production->itemCount, markers.size()) << text;
        for (size_t i = 0; i < markers.size(); ++i)
            EXPECT_EQ(production->markers[i], markers[i]) << text << " item " << i;
    }
}

TEST(ZantoParserTest, RegistrationFaults)
{
    struct Case {
        std::function<void(IPrsParser*)> action;
        std::string fault;
    };
    // Where calls are joined by a comma, the first is valid and a later one must raise the fault.
    // For the empty literal, tag 1073741828 is 0x40000000 plus the rule index 4.
    const Case cases[] = {
        {[](IPrsParser* p) { p->PrsRegisterT("IDENTIFIER", 1, 1), p->PrsRegisterT("IDENTIFIER", 2, 1); },
         "CPrsParser::RegisterTerminal: Rule \"IDENTIFIER\" already exists; terminal tags cannot share rules "
         "(share tags instead)"},
        {[](IPrsParser* p) { p->PrsRegisterT("ONE", 5, 1), p->PrsRegisterT("TWO", 5, 1); },
         "CPrsParser::RegisterTerminal: Rule \"TWO\" has same tag as rule \"ONE\""},
        {[](IPrsParser* p) { p->PrsRegisterT("T", 5, 1), p->PrsRegisterNT("T", "x", 0); },
         "CPrsParser::RegisterNonTerminal: Rule \"T\" is used by a terminal"},
        {[](IPrsParser* p) { p->PrsRegisterNT("r", ":1 a", 0); },
         "CPrsParser::RegisterNonTerminal: Rule \"r\" has a production with an invalid AST marker"},
        {[](IPrsParser* p) { p->PrsRegisterNT("r", "a:b", 0); },
         "CPrsParser::RegisterNonTerminal: Rule \"r\" has a production with an invalid AST marker"},
        {[](IPrsParser* p) { p->PrsRegisterNT("r", ", ;", 0); },
         "CPrsParser::RegisterNonTerminal: Rule \"r\" has production with no valid items"},
        {[](IPrsParser* p) { p->PrsRegisterNT("r", "NULL", 0), p->PrsBuild(); },
         "CPrsParser::ResolveProductionItemRules: Unknown terminal/nonterminal \"start\""},
        {[](IPrsParser* p) { p->PrsRegisterNT("start", "x y", 0), p->PrsBuild(); },
         "CPrsParser::ResolveProductionItemRules: Unknown terminal/nonterminal \"x\""},
        {[](IPrsParser* p) { p->PrsRegisterNT("start", "\"\"", 0), p->PrsBuild(); },
         "CPrsParser::ResolveProductionItemRules: RegisterToken failure on \"\", tag 1073741828"},
        {[](IPrsParser* p) {
             // Two rules are reserved, so these 511 would make 513; the limit must be hit before
             // the loop ends.
             for (int i = 0; i < 511; ++i)
                 p->PrsRegisterT(("T" + std::to_string(i)).c_str(), unsigned(i + 1), 0);
         },
         "CPrsParser::MakeRule: Exceeded maximum rule count"},
    };
    for (const Case& c : cases) {
        ParserPtr parser = NewParser();
        EXPECT_EQ(FaultOf([&] { c.action(parser.get()); }), c.fault);
    }
}

TEST(ZantoParserTest, QuotedLiteralsBecomeImplicitTerminals)
{
    ParserPtr parser = NewParser();
    parser->PrsGetLexer()->LexRegisterToken(0, " ");
    // Double quotes take the whole text, single quotes only its first character: '\n' here is a
    // backslash and 'xyz' an x. Characters special to the lexer are escaped in the rule name, so
    // the dot of "a.b" matches only a dot.
    parser->PrsRegisterNT("start", "'(' \"<=\" \"a.b\" \"||\" '\\n' ')'", 0);
    parser->PrsRegisterNT("start", "'(':1 'xyz'", 0);
    ASSERT_EQ(parser->PrsBuild(), 1);
    EXPECT_EQ(parser->PrsBuild(), 0);
    for (const char* name : {"$\\(", "$<=", "$a\\.b", "$\\|\\|", "$\\\\", "$\\x", "$\\)"}) {
        CPrsRule* rule = parser->FindRule(name);
        ASSERT_NE(rule, nullptr) << name;
        // The implicit tag is the rule's index with bit 30 set, which keeps it away from small
        // tags chosen by the grammar.
        EXPECT_EQ(rule->tag, rule->index | 0x40000000u) << name;
        EXPECT_TRUE(rule->flags & CPrsRule::Implicit);
    }
    CPrsRule* open = parser->FindRule("$\\(");
    EXPECT_STREQ(open->text, "'('");
    // 0xFFFF0001 is the 4294901761 seen in the shapes below; "<=" is not marked and keeps 0.
    EXPECT_EQ(open->astTag, 0xFFFF0001u); // marked once, a leaf for good
    EXPECT_EQ(parser->FindRule("$<=")->astTag, 0u);
    // The parser adds a top rule of its own with two productions: start followed by the end token,
    // and the end token alone, which accepts an empty text.
    CPrsProduction* start = parser->FindRule("!start")->productions;
    EXPECT_STREQ(start->items[0]->name, "start");
    EXPECT_STREQ(start->items[1]->name, "!eoi");
    EXPECT_STREQ(start->next->items[0]->name, "!eoi");
    EXPECT_EQ(start->next->next, nullptr);

    // Without markers the first item is marked, so '(' makes leaves.
    NodePtr tree(parser->PrsExecute("( <= a.b || \\ )", 0));
    EXPECT_EQ(Shape(tree.get()), "4294901761'('");
    EXPECT_STREQ(parser->PrsGetLastError(nullptr, nullptr), "");
    tree.reset(parser->PrsExecute("(x", 0));
    EXPECT_EQ(Shape(tree.get()), "4294901761'('");
}

// Token tags at the edges of the ranges the parser finds a terminal by
// without a probe (small tags, the implicit terminals' range) and outside
// them: each token reaches its own terminal, so the leaves carry its tag and
// tokens out of order do not parse.
TEST(ZantoParserTest, EveryTokenTagFindsItsOwnTerminal)
{
    ParserPtr parser = NewParser();
    ILexLexer* lexer = parser->PrsGetLexer();
    lexer->LexRegisterToken(0, " ");
    const struct {
        const char* name;
        const char* text;
        unsigned long tag;
    } terminals[] = {
        {"T1", "a", 1},
        {"T2", "b", 511},
        {"T3", "c", 512},
        {"T4", "d", 0x40000000u + 511},
        {"T5", "e", 0x40000000u + 512},
        {"T6", "f", 0x7FFFFFFFu},
    };
    // Leaf tags count up from 21, so the shape shows which of the registered terminals each token
    // reached.
    unsigned long astTag = 21;
    for (const auto& terminal : terminals) {
        lexer->LexRegisterToken(terminal.tag, terminal.text);
        parser->PrsRegisterT(terminal.name, terminal.tag, astTag++);
    }
    parser->PrsRegisterNT("start", "T1:1 T2:2 T3:3 T4:4 T5:5 T6:6 \"kw\":7", 99);
    ASSERT_EQ(parser->PrsBuild(), 1);
    NodePtr tree(parser->PrsExecute("a b c d e f kw", 0));
    EXPECT_EQ(Shape(tree.get()), "99(21'a' 22'b' 23'c' 24'd' 25'e' 26'f' 4294901761'kw')");
    // Each text swaps one pair of neighbours; a token taken for the terminal beside it could let
    // it parse.
    for (const char* swapped : {"b a c d e f kw", "a b d c e f kw", "a b c e d f kw", "a b c d f e kw", "a b c d e kw f"}) {
        tree.reset(parser->PrsExecute(swapped, 0));
        EXPECT_EQ(tree, nullptr) << swapped;
    }
}

TEST(ZantoParserTest, FiveStateGrammar)
{
    ParserPtr parser = GrammarOfA("A", 0);
    ASSERT_EQ(parser->PrsBuild(), 1);
    ASSERT_EQ(parser->StateCount(), 5u);
    CPrsRule* a = parser->FindRule("A");
    CPrsRule* eoi = parser->FindRule("!eoi");
    CPrsRule* start = parser->FindRule("start");
    const CPrsParseState& s0 = parser->State(0);
    EXPECT_EQ(s0.Over(a), &parser->State(1));
    EXPECT_EQ(s0.Over(eoi), &parser->State(2));
    EXPECT_EQ(s0.Over(start), &parser->State(3));
    EXPECT_EQ(parser->State(3).Over(eoi), &parser->State(4));
    auto itemsOf = [](const CPrsParseState& state) {
        std::string out;
        for (CPrsParseStateProd* item = state.items; item; item = item->next) {
            out += std::string(item->production->rule->name) + ":";
            // The loop runs one past the last item so that a dot at the end is printed too, as in
            // "start: A .".
            for (uint32_t i = 0; i <= item->production->itemCount; ++i) {
                if (i == item->dot)
                    out += " .";
                if (i < item->production->itemCount)
                    out += std::string(" ") + item->production->items[i]->name;
            }
            out += ";";
        }
        return out;
    };
    // State 0 holds both top productions and, because a dot stands before start, the production of
    // start as well.
    EXPECT_EQ(itemsOf(parser->State(0)), "!start: . !eoi;!start: . start !eoi;start: . A;");
    EXPECT_EQ(itemsOf(parser->State(1)), "start: A .;");
    EXPECT_EQ(itemsOf(parser->State(2)), "!start: !eoi .;");
    EXPECT_EQ(itemsOf(parser->State(3)), "!start: start . !eoi;");
    EXPECT_EQ(itemsOf(parser->State(4)), "!start: start !eoi .;");
}

TEST(ZantoParserTest, ItemsAreSortedByRuleIndexStably)
{
    ParserPtr parser = NewParser();
    parser->PrsGetLexer()->LexRegisterToken(0, " ");
    parser->PrsRegisterNT("start", "list", 0);
    parser->PrsRegisterNT("list", "item", 0);
    parser->PrsRegisterNT("list", "list:1 ',' item:2", 7);
    parser->PrsRegisterNT("item", "'x'", 0);
    parser->PrsRegisterNT("item", "'y'", 0);
    parser->PrsRegisterNT("item", "'(' list ')'", 0);
    parser->PrsBuild();
    for (uint32_t s = 0; s < parser->StateCount(); ++s) {
        const CPrsParseStateProd* previous = nullptr;
        for (CPrsParseStateProd* item = parser->State(s).items; item; item = item->next) {
            if (previous) {
                EXPECT_GE(previous->production->rule->index, item->production->rule->index) << "state " << s;
            }
            previous = item;
        }
    }
    // Items of one rule keep the order closure gave them: the closure puts
    // each production at the head, so the oldest comes first.
    std::vector<CPrsProduction*> itemProductions;
    for (CPrsParseStateProd* item = parser->State(0).items; item; item = item->next)
        if (std::string(item->production->rule->name) == "item")
            itemProductions.push_back(item->production);
    CPrsProduction* newest = parser->FindRule("item")->productions;
    ASSERT_EQ(itemProductions.size(), 3u);
    // The rule's own list runs newest first and the state's oldest first, so 'x', last in the one,
    // comes first in the other.
    EXPECT_EQ(itemProductions[0], newest->next->next);
    EXPECT_EQ(itemProductions[1], newest->next);
    EXPECT_EQ(itemProductions[2], newest);
}

TEST(ZantoParserTest, SyntaxTreesFollowMarkersAndTags)
{
    // With tag 0 and one marked item the production adds no node: the leaf itself is the root,
    // with the terminal's tag 3 on the node and the lexer's 10 in its token.
    ParserPtr leaf = GrammarOfA("A", 0);
    NodePtr tree(leaf->PrsExecute("A", 0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->NodeGetTag(), 3u);
    ASSERT_NE(tree->NodeGetToken(), nullptr);
    EXPECT_EQ(tree->NodeGetToken()->tag, 10u);
    EXPECT_EQ(tree->NodeGetParent(), nullptr);
    EXPECT_EQ(tree->NodeGetChild(0), nullptr);

    // A tag other than 0 makes a node, and the marker gives the child's position.
    ParserPtr wrapped = GrammarOfA("A:1", 5);
    tree.reset(wrapped->PrsExecute("A", 0));
    EXPECT_EQ(Shape(tree.get()), "5(3'A')");
    EXPECT_EQ(tree->NodeGetToken(), nullptr);
    EXPECT_EQ(tree->NodeGetChild(0)->NodeGetParent(), tree.get());
    EXPECT_EQ(tree->NodeGetChild(1), nullptr);

    // Marker 2 is not used, so the middle slot exists and is null.
    ParserPtr gap = GrammarOfA("A:1 A A:3", 9);
    tree.reset(gap->PrsExecute("A A A", 0));
    EXPECT_EQ(Shape(tree.get()), "9(3'A' - 3'A')");

    ParserPtr passThrough = GrammarOfA("A A", 0);
    tree.reset(passThrough->PrsExecute("A\nA", 0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->NodeGetToken()->line, 0u);
}

TEST(ZantoParserTest, SyntaxErrorsNameTheTokenAndTheExpectedAliases)
{
    ParserPtr parser = GrammarOfA("A", 0);
    unsigned long line = 0;
    unsigned long column = 0;
    EXPECT_EQ(parser->PrsExecute("\n  A A", 0), nullptr);
    EXPECT_STREQ(parser->PrsGetLastError(&line, &column), "Found \"A\"");
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(column, 5u);

    // An empty text is accepted without a tree and keeps the last error.
    EXPECT_EQ(parser->PrsExecute(" ", 0), nullptr);
    EXPECT_STREQ(parser->PrsGetLastError(nullptr, nullptr), "Found \"A\"");

    ParserPtr listed = NewParser();
    listed->PrsGetLexer()->LexRegisterToken(0, " ");
    listed->PrsGetLexer()->LexRegisterToken(1, "[a-z]+");
    listed->PrsRegisterT("ID", 1, 1);
    listed->PrsRegisterNT("start", "ID '=' ID ';'", 0);
    listed->PrsRegisterNT("start", "ID '(' ')' ';'", 0);
    listed->PrsBuild();
    // Only terminals with an alias appear among the expected ones, and an alias may be set after
    // the build. After "a" both '=' and '(' fit and are named; after "a = b" the missing ';' has
    // no alias, so the message ends at the token found.
    listed->PrsSetRuleAlias("$\\=", "'='");
    listed->PrsSetRuleAlias("$\\(", "'('");
    EXPECT_EQ(listed->PrsExecute("a b", 0), nullptr);
    EXPECT_STREQ(listed->PrsGetLastError(&line, &column), "Found \"b\", expecting '(', '='");
    EXPECT_EQ(column, 3u);
    EXPECT_EQ(listed->PrsExecute("a = b", 0), nullptr);
    EXPECT_STREQ(listed->PrsGetLastError(&line, &column), "Found \"(eoi)\"");
    EXPECT_EQ(column, 5u); // the end token keeps the last token's place
}

TEST(ZantoParserTest, AByteNothingMatchesIsASyntaxErrorWhereItStands)
{
    ParserPtr parser = GrammarOfA("A", 0);
    unsigned long line = 0;
    unsigned long column = 0;
    // The lexer returns 0 at '#' just as at the end of a text. Since "A" alone is a complete
    // input, taking that 0 for the end would accept this text; the parser has to tell the two
    // apart.
    EXPECT_EQ(parser->PrsExecute("A\n #A", 0), nullptr);
    EXPECT_STREQ(parser->PrsGetLastError(&line, &column), "Found \"#\"");
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(column, 2u);
    // Carriage returns before the end are no stray bytes.
    NodePtr tree(parser->PrsExecute("A\r", 0));
    EXPECT_NE(tree, nullptr);
}

TEST(ZantoParserTest, BehindACatchAllTokenOnlyByte255IsAStrayByte)
{
    // The configuration language's set-up: "." skips any single byte but the
    // line feed (which white space takes) and byte 255.
    ParserPtr parser = NewParser();
    ILexLexer* lexer = parser->PrsGetLexer();
    lexer->LexTokenPriority(0);
    lexer->LexRegisterToken(0, ".");
    lexer->LexTokenPriority(1);
    lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockWhitespace));
    lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockLineComment));
    lexer->LexRegisterToken(1, lexer->LexGetStockRegex(LexStockIdentifier));
    parser->PrsRegisterT("IDENTIFIER", 1, 1);
    parser->PrsRegisterNT("start", "list", 0);
    parser->PrsRegisterNT("list", "IDENTIFIER", 0);
    parser->PrsRegisterNT("list", "list:1 IDENTIFIER:2", 7);
    // The bytes between the identifiers are skipped, 0xFE included. The list rule refers to itself
    // on the left, so the first two names form the inner node.
    NodePtr tree(parser->PrsExecute("a # \\ \" \x01\xfe b\r\n// c\r\nc\r", 4));
    EXPECT_EQ(Shape(tree.get()), "7(7(1'a' 1'b') 1'c')");

    unsigned long line = 0;
    unsigned long column = 0;
    // The tab, four wide, puts byte 255 at column 4 counted from zero, reported as 5.
    tree.reset(parser->PrsExecute("a\n\t\xff b", 4));
    EXPECT_EQ(tree, nullptr);
    EXPECT_STREQ(parser->PrsGetLastError(&line, &column), "Found \"\xff\"");
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(column, 5u);
}

namespace {

class FailingComment : public XLibException {
public:
    const char* LibExceptionGetText() const override { return "comment never ends"; }
};

void ThrowingIntercept(ILexLexer*, SLexToken*)
{
    throw FailingComment();
}

} // namespace

TEST(ZantoParserTest, AThrowingInterceptFailsTheParseWithItsText)
{
    ParserPtr parser = GrammarOfA("A", 0);
    parser->PrsGetLexer()->LexRegisterToken(9, "\\/\\*");
    parser->PrsGetLexer()->LexTokenIntercept(9, ThrowingIntercept);
    unsigned long line = 0;
    unsigned long column = 0;
    EXPECT_EQ(parser->PrsExecute("A\n  /*", 0), nullptr);
    EXPECT_STREQ(parser->PrsGetLastError(&line, &column), "comment never ends");
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(column, 3u);
}

namespace {

// if-statements with and without else over one-letter statements.
ParserPtr DanglingElseGrammar()
{
    ParserPtr parser = NewParser();
    ILexLexer* lexer = parser->PrsGetLexer();
    lexer->LexRegisterToken(0, "[ \\n]+");
    lexer->LexTokenPriority(1);
    // The words if and else also fit this expression at the same length, so the keywords must win
    // that tie for the grammar to work.
    lexer->LexRegisterToken(1, "[a-z]+");
    parser->PrsRegisterT("ID", 1, 1);
    parser->PrsRegisterNT("start", "list", 0);
    parser->PrsRegisterNT("list", "stmt", 0);
    parser->PrsRegisterNT("list", "list:1 stmt:2", 7);
    parser->PrsRegisterNT("stmt", "ID:1 ';'", 9);
    // The two if productions agree up to the inner statement. What follows decides, and on an else
    // the parser has to go on with the longer one.
    parser->PrsRegisterNT("stmt", "\"if\" '(' ID:1 ')' stmt:2", 11);
    parser->PrsRegisterNT("stmt", "\"if\" '(' ID:1 ')' stmt:2 \"else\" stmt:3", 11);
    return parser;
}

} // namespace

TEST(ZantoParserTest, ElseBelongsToTheNearestIf)
{
    ParserPtr parser = DanglingElseGrammar();
    // The inner if has three children and the outer only two: the else went to the if that was
    // still open last.
    NodePtr tree(parser->PrsExecute("if (a) if (b) x; else y;", 0));
    EXPECT_EQ(Shape(tree.get()), "11(1'a' 11(1'b' 9(1'x') 9(1'y')))");
    tree.reset(parser->PrsExecute("if (a) { x; } else y;", 0));
    EXPECT_EQ(tree, nullptr);
    tree.reset(parser->PrsExecute("if (a) x; else if (b) y; z;", 0));
    EXPECT_EQ(Shape(tree.get()), "7(11(1'a' 9(1'x') 11(1'b' 9(1'y'))) 9(1'z'))");
}

TEST(ZantoParserTest, BacktrackingTakesThePassedOverReduction)
{
    // After 'a' both "x: a" (reduce) and "x: a b" (shift) fit; only the
    // reduction leads to a parse of "a b c".
    for (unsigned long window : {0ul, 0xFFFFFFFFul, 5ul}) {
        ParserPtr parser = NewParser(window);
        parser->PrsGetLexer()->LexRegisterToken(0, " ");
        parser->PrsRegisterNT("start", "x:1 'b' 'c'", 4);
        parser->PrsRegisterNT("x", "'a'", 5);
        parser->PrsRegisterNT("x", "'a' 'b'", 6);
        // With window 0 the parser shifts b, completes "x: a b" and finds c where another b is
        // due. With a window it returns to the choice after a, reduces that to x and goes on with
        // b and c.
        NodePtr tree(parser->PrsExecute("a b c", 0));
        if (window == 0) {
            EXPECT_EQ(tree, nullptr);
            EXPECT_STREQ(parser->PrsGetLastError(nullptr, nullptr), "Found \"c\"");
        } else {
            EXPECT_EQ(Shape(tree.get()), "4(5(4294901761'a'))") << window;
        }
        // Here the shift after a is the right choice, which the node tag 6 shows.
        tree.reset(parser->PrsExecute("a b b c", 0));
        if (window != 0) {
            EXPECT_EQ(Shape(tree.get()), "4(6(4294901761'a'))") << window;
        }
    }
}

TEST(ZantoParserTest, TheStackGrowsWithNestingUpToANamedBound)
{
    ParserPtr parser = NewParser();
    parser->PrsRegisterNT("start", "e", 0);
    parser->PrsRegisterNT("e", "'x'", 1);
    parser->PrsRegisterNT("e", "'(' e:1 ')'", 2);
    // More brackets than the bound allows; the error must stand at the 65536th.
    std::string deep = std::string(70000, '(') + "x" + std::string(70000, ')');
    unsigned long line = 0;
    unsigned long column = 0;
    EXPECT_EQ(parser->PrsExecute(deep.c_str(), 0), nullptr);
    EXPECT_STREQ(parser->PrsGetLastError(&line, &column), "Found \"(\": nested deeper than 65536 levels");
    EXPECT_EQ(line, 1u);
    EXPECT_EQ(column, 65536u);

    // Far deeper than the stack a parse starts with.
    std::string fits = std::string(5000, '(') + "x" + std::string(5000, ')');
    NodePtr tree(parser->PrsExecute(fits.c_str(), 0));
    ASSERT_NE(tree, nullptr);
    int depth = 0;
    for (IPrsNode* node = tree.get(); node; node = node->NodeGetChild(0))
        ++depth;
    // 5000 bracket nodes, the node around x and its leaf.
    EXPECT_EQ(depth, 5002);
}

namespace {

int gAttrsAlive = 0;

// Counts live attributes, so one that is lost or released twice shows in the total. It deletes
// itself and must therefore come from new.
class CountedAttr final : public IPrsAttr {
public:
    CountedAttr() { ++gAttrsAlive; }
    void AttrDestroy() override
    {
        --gAttrsAlive;
        delete this;
    }
};

} // namespace

TEST(ZantoParserTest, LongListsParseAndDestroyWithTheirAttributes)
{
    ParserPtr parser = DanglingElseGrammar();
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "x;\n";
    // The left-recursive list becomes a chain of 99,999 list nodes, so a release that called
    // itself once per level could run out of stack.
    NodePtr tree(parser->PrsExecute(text.c_str(), 4));
    ASSERT_NE(tree, nullptr);
    // Starts at 1 for the first statement, which hangs at the bottom of the chain without a list
    // node of its own; the loop visits the others from last to first.
    int statements = 1;
    IPrsNode* node = tree.get();
    for (; node->NodeGetTag() == 7; node = node->NodeGetChild(0)) {
        ++statements;
        node->NodeGetChild(1)->NodeSetAttr(new CountedAttr);
    }
    node->NodeSetAttr(new CountedAttr);
    EXPECT_EQ(statements, 100000);
    EXPECT_EQ(gAttrsAlive, 100000);
    EXPECT_EQ(node->NodeGetChild(0)->NodeGetToken()->line, 0u);
    EXPECT_EQ(tree->NodeGetChild(1)->NodeGetChild(0)->NodeGetToken()->line, 99999u);
    tree.reset();
    EXPECT_EQ(gAttrsAlive, 0);
}

TEST(ZantoParserTest, RepeatedParsersGiveTheSameTables)
{
    std::string firstShape;
    uint32_t firstStates = 0;
    for (int i = 0; i < 12; ++i) {
        // Each round registers the grammar with a new parser, so tables that depended on the order
        // of addresses could differ from the first round's.
        ParserPtr parser = DanglingElseGrammar();
        NodePtr tree(parser->PrsExecute("if (a) if (b) x; else y; z;", 0));
        if (i == 0) {
            firstShape = Shape(tree.get());
            firstStates = parser->StateCount();
        }
        EXPECT_EQ(Shape(tree.get()), firstShape);
        EXPECT_EQ(parser->StateCount(), firstStates);
    }
}

TEST(ZantoParserTest, AFailedBuildStaysFailed)
{
    ParserPtr parser = NewParser();
    parser->PrsRegisterNT("start", "missing", 0);
    const std::string fault = "CPrsParser::ResolveProductionItemRules: Unknown terminal/nonterminal \"missing\"";
    EXPECT_EQ(FaultOf([&] { parser->PrsBuild(); }), fault);
    // Executing after a failed build must raise the same fault again, not parse with unfinished
    // tables.
    EXPECT_EQ(FaultOf([&] { parser->PrsExecute("x", 0); }), fault);
}
