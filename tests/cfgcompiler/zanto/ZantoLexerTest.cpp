/*
 * Checks the lexer from the regular expression to the tokens it cuts from a text: which
 * expressions are refused, what they match, how positions are counted and how intercepts act. A
 * lexer scans on its NFA as soon as tokens are registered and on its DFA once LexFinalize has run,
 * so many tests run one input both ways and expect the same answer, save for ties. ScanAll does
 * the plain scans, collecting tokens until tag 0. Later tests draw random expressions and compare
 * the minimised automaton with a state count worked out separately.
 */
#include "cfgcompiler/zanto/CLexLexer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Gliv::ZANTO;

namespace {

// Lets a unique_ptr give the lexer back through LexDestroy instead of a plain delete.
struct LexerDeleter {
    void operator()(ILexLexer* lexer) const { lexer->LexDestroy(); }
};
using LexerPtr = std::unique_ptr<CLexLexer, LexerDeleter>;

LexerPtr NewLexer()
{
    return LexerPtr(static_cast<CLexLexer*>(LexCreate()));
}

// Copies the fault's text out before the exception object dies. A run without a fault returns a
// marker text, so a fault that fails to come shows up in the comparison. Exceptions of other types
// pass through.
std::string FaultOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const XLibException& fault) {
        return fault.LibExceptionGetText();
    }
    return "<no fault>";
}

// Length of the token at the start of text for a lexer holding the one
// expression, on the NFA and on the DFA; -1 when registration failed.
std::pair<int, int> MatchLength(const char* regex, const std::string& text)
{
    // Slot 0 holds the NFA's length and slot 1 the DFA's. Each pass builds its own lexer, because
    // LexFinalize moves a lexer over to the DFA. No match counts as length 0.
    int lengths[2];
    for (int finalize = 0; finalize < 2; ++finalize) {
        LexerPtr lexer = NewLexer();
        if (!lexer->LexRegisterToken(1, regex))
            return {-1, -1};
        if (finalize)
            lexer->LexFinalize();
        lexer->LexSetText(text.c_str(), 0, 0, 0);
        SLexToken token;
        lengths[finalize] = lexer->LexGetToken(&token, true) ? int(token.length) : 0;
    }
    return {lengths[0], lengths[1]};
}

using Tokens = std::vector<std::pair<unsigned long, std::string>>;

// Copies each lexeme, since token.text points into the scanned text. The loop ends at the first
// tag 0, which the lexer gives both at the end of the text and at a byte nothing matches;
// LexGetText tells the two apart by where the scan stopped. Tokens registered with tag 0 are
// skipped inside the lexer and do not end the loop.
Tokens ScanAll(ILexLexer* lexer, const char* text)
{
    Tokens tokens;
    lexer->LexSetText(text, 0, 0, 0);
    SLexToken token;
    while (unsigned long tag = lexer->LexGetToken(&token, true))
        tokens.emplace_back(tag, std::string(token.text, token.length));
    return tokens;
}

} // namespace

TEST(ZantoLexerTest, RegexSyntaxErrors)
{
    const std::string star = "Regex Syntax Error: Modifier '*' without expression";
    const std::string nothing = "Regex Syntax Error: Nothing to register";
    const std::string incomplete = "Regex Syntax Error: Regex parse incomplete";
    const std::string paren = "Regex Syntax Error: Expecting ')'";
    const std::string nonLiteral = "Regex Syntax Error: Non-literal symbol is not a valid group character";
    const std::string illegal = "Regex Syntax Error: Illegal character in group";
    // An empty message marks an expression that must register. Small shifts decide the outcome:
    // "x()" is accepted, "()x" has nothing to register, and "x()y" leaves a tail unread. In a
    // group an escaped dot can start a range, as in "[\.-9]", while a bare dot cannot end one, as
    // in "[a-.]".
    const std::pair<const char*, std::string> cases[] = {
        {"a**", star},
        {"*a", star},
        {"a|*", star},
        {"a*?", "Regex Syntax Error: Modifier '?' without expression"},
        {"+", "Regex Syntax Error: Modifier '+' without expression"},
        {"", nothing},
        {"()", nothing},
        {"()x", nothing},
        {")a", nothing},
        {"|a", nothing},
        {"x()", ""},
        {"x()y", incomplete},
        {"a)", incomplete},
        {"a|", "Regex Syntax Error: '|' without trailing term"},
        {"(a|)", "Regex Syntax Error: '|' without trailing term"},
        {"(|a)", paren},
        {"(a", paren},
        {"[a", "Regex Syntax Error: Expecting ']'"},
        {"ab\\", "Regex Syntax Error: Literal '\\' without character"},
        {"[a-\\", "Regex Syntax Error: Literal '\\' without character"},
        {"[a-", "Regex Syntax Error: '-' found in group without valid ending character"},
        {"[a-.]", nonLiteral},
        {"[a-]", nonLiteral},
        {"[(]", illegal},
        {"[a^]", illegal},
        {"[\\.-9]", ""},
        {"[.-z]", ""},
        {"[^]", ""},
    };
    for (const auto& [regex, error] : cases) {
        // The error text survives a later success, so a shared lexer would show an earlier case's
        // message for an expression that registers.
        LexerPtr lexer = NewLexer();
        bool ok = lexer->LexRegisterToken(1, regex);
        EXPECT_EQ(ok, error.empty()) << regex;
        EXPECT_EQ(lexer->LexGetLastError(), error) << regex;
    }
    LexerPtr lexer = NewLexer();
    EXPECT_FALSE(lexer->LexRegisterToken(1, nullptr));
    EXPECT_STREQ(lexer->LexGetLastError(), "Regex Syntax Error: NULL regex");
    // A later success keeps the old text, and the failed token never matches.
    EXPECT_FALSE(lexer->LexRegisterToken(2, "b)"));
    EXPECT_TRUE(lexer->LexRegisterToken(1, "a"));
    EXPECT_STREQ(lexer->LexGetLastError(), incomplete.c_str());
    EXPECT_EQ(ScanAll(lexer.get(), "b"), Tokens{});
}

TEST(ZantoLexerTest, ExpressionsMatchTheirBytes)
{
    struct Case {
        const char* regex;
        std::string text;
        int length;
    };
    // A length of 0 means no match. The escaped dot makes [\.-9] the range 0x2E to 0x39: '/'
    // (0x2F) is inside, ':' (0x3A) just outside. A bare dot leaves out the line feed and stops
    // short of the top bytes: "." takes 0xFE but not 0xFF, "[.]" takes 0xFD but not 0xFE. A
    // reversed range and an empty group match nothing, while "[^]" matches even a line feed. "\r"
    // matches the letter r, not a carriage return.
    const Case cases[] = {
        {"[\\.-9]", "5", 1},
        {"[\\.-9]", "/", 1},
        {"[\\.-9]", ":", 0},
        {"[.-z]", "-", 1},
        {"[.-z]", "\n", 0},
        {"[z-a]", "a", 0},
        {"[]", "a", 0},
        {"[^]", "\n", 1},
        {"[^a]", "\x80", 1},
        {"[^a]", "a", 0},
        {".", "\n", 0},
        {".", "\xff", 0},
        {".", "\xfe", 1},
        {"[.]", "\xfe", 0},
        {"[.]", "\xfd", 1},
        {"\\n", "\n", 1},
        {"[\\t ]", "\t", 1},
        {"\\r", "r", 1},
        {"a(b|c)*d", "abcbd", 5},
        {"a(b|c)*d", "abcb", 0},
        {"ab+", "abbbc", 4},
        {"ab?c", "ac", 2},
        {"x()", "x", 1},
        {"[a-c]+", "abcd", 3},
        {"[\\x-\\z]", "y", 1},
        {"a[\\]]", "a]", 2},
    };
    for (const Case& c : cases) {
        auto [nfa, dfa] = MatchLength(c.regex, c.text);
        EXPECT_EQ(nfa, c.length) << c.regex << " on NFA";
        EXPECT_EQ(dfa, c.length) << c.regex << " on DFA";
    }
}

TEST(ZantoLexerTest, LongestMatchThenPriorityThenRegistrationOrder)
{
    for (bool finalize : {false, true}) {
        LexerPtr lexer = NewLexer();
        // Length counts before priority: on "ab" the token "ab" at priority 0 beats "a" at
        // priority 1.
        lexer->LexTokenPriority(1);
        lexer->LexRegisterToken(1, "a");
        lexer->LexTokenPriority(0);
        lexer->LexRegisterToken(2, "ab");
        // LexTokenPriority returns the priority it replaces and sets the one for the registrations
        // that follow. So "if" is registered at 255 and beats "[f-z]+" at 1 when both match two
        // bytes, while on "ifx" the longer match wins.
        EXPECT_EQ(lexer->LexTokenPriority(255), 0);
        lexer->LexRegisterToken(3, "if");
        lexer->LexTokenPriority(1);
        lexer->LexRegisterToken(4, "[f-z]+");
        lexer->LexRegisterToken(0, " ");
        // Same expression and same priority make a true tie. The NFA scan gives it to the first
        // registered, tag 5, and the DFA scan to the last, tag 6, so tests that compare the
        // scanners must avoid ties.
        lexer->LexRegisterToken(5, "=");
        lexer->LexRegisterToken(6, "=");
        if (finalize)
            lexer->LexFinalize();
        Tokens expected = {{2, "ab"}, {3, "if"}, {4, "ifx"}, {1, "a"}, {finalize ? 6 : 5, "="}};
        EXPECT_EQ(ScanAll(lexer.get(), "ab if ifx a ="), expected) << finalize;
    }
}

TEST(ZantoLexerTest, LinesColumnsTabsAndCarriageReturns)
{
    LexerPtr lexer = NewLexer();
    lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockWhitespace));
    lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockLineComment));
    lexer->LexRegisterToken(1, "x");
    // The class leaves out x, so this token and tag 1 do not compete for the same text.
    lexer->LexRegisterToken(2, "[a-w]([a-w])*");
    for (bool finalize : {false, true}) {
        if (finalize)
            lexer->LexFinalize();
        SLexToken token;
        lexer->LexSetText("  // c\n x", 3, 0, 0);
        EXPECT_EQ(lexer->LexGetToken(&token, true), 1u);
        EXPECT_EQ(token.line, 4u);
        EXPECT_EQ(token.column, 1u);

        // With width 4 the tab brings x to column 4; a width of 0 stands for a default of 8.
        lexer->LexSetText("\tx", 0, 0, 4);
        lexer->LexGetToken(&token, true);
        EXPECT_EQ(token.column, 4u);
        lexer->LexSetText("\tx", 0, 0, 0);
        lexer->LexGetToken(&token, true);
        EXPECT_EQ(token.column, 8u);

        // A carriage return is passed over, not matched. Between two letters it does not break the
        // token, so "a\rb" is one lexeme that keeps all three bytes.
        EXPECT_EQ(ScanAll(lexer.get(), "x\r\nab"), (Tokens{{1, "x"}, {2, "ab"}}));
        EXPECT_EQ(ScanAll(lexer.get(), "a\rb"), (Tokens{{2, "a\rb"}}));
        unsigned long line = 0;
        unsigned long column = 0;
        // Neither the carriage return nor the line feed adds to the column of the new line.
        // LexGetText then reports the place behind the token, column 2.
        lexer->LexSetText("ab\r\ncd", 0, 0, 0);
        lexer->LexGetToken(&token, true);
        lexer->LexGetToken(&token, true);
        EXPECT_EQ(token.line, 1u);
        EXPECT_EQ(token.column, 0u);
        lexer->LexGetText(&line, &column);
        EXPECT_EQ(column, 2u);
    }
}

TEST(ZantoLexerTest, AutomatonReadsOnButTheLexemeEndsAtTheLastAccept)
{
    LexerPtr lexer = NewLexer();
    lexer->LexRegisterToken(1, lexer->LexGetStockRegex(LexStockDecimal));
    lexer->LexRegisterToken(2, lexer->LexGetStockRegex(LexStockFloat));
    lexer->LexFinalize();
    // After "1e+" the float expression still waits for a digit, and the x ends that attempt. The
    // last accepting point was behind the "1", so the token is the one-byte decimal and the bytes
    // read beyond it are given back. The column starts at 5 and ends at 6.
    const char* text = "1e+x";
    lexer->LexSetText(text, 0, 5, 0);
    SLexToken token;
    EXPECT_EQ(lexer->LexGetToken(&token, true), 1u);
    EXPECT_EQ(token.length, 1u);
    unsigned long line = 9;
    unsigned long column = 0;
    EXPECT_EQ(lexer->LexGetText(&line, &column), text + 1);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(column, 6u);
}

// The scan stops at the text's NUL even where an expression would go on
// over the bytes behind it, a token cut short by the end backs off to its
// last accepting length, and a carriage return before the end is not passed
// over when no token follows it.
TEST(ZantoLexerTest, ScanStopsAtTheTerminatingNul)
{
    struct Case {
        std::string buffer; // the text, its NUL and bytes behind it
        Tokens tokens;
        size_t end;
        unsigned long line;
        unsigned long column;
    };
    const Case cases[] = {
        {std::string("ab\0cd", 5), {{1, "ab"}}, 2, 0, 2},
        {std::string("ab\r\0cd", 6), {{1, "ab"}}, 2, 0, 2},
        {std::string("\r\0ab", 4), {}, 0, 0, 0},
        {std::string("ab \n\0ab", 7), {{1, "ab"}}, 4, 1, 0},
        {std::string("x=\0==", 5), {{3, "x"}, {2, "="}}, 2, 0, 2},
        {std::string("==\0=", 4), {{2, "="}, {2, "="}}, 2, 0, 2},
        {std::string("===\0", 4), {{4, "==="}}, 3, 0, 3},
        {std::string("a=\r\0", 4), {{1, "a"}, {2, "="}}, 2, 0, 2},
        {std::string("\0ab", 3), {}, 0, 0, 0},
        {std::string("!", 1), {{5, "!"}}, 1, 0, 1},
    };
    LexerPtr lexer = NewLexer();
    // At priority 0 the catch-all loses ties against the tokens at priority 1, so "=" gives tag 2
    // and only "!", which nothing else matches, gives tag 5.
    lexer->LexTokenPriority(0);
    lexer->LexRegisterToken(5, ".");
    lexer->LexTokenPriority(1);
    lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockWhitespace));
    lexer->LexRegisterToken(1, "[a-w]+");
    lexer->LexRegisterToken(2, "=");
    lexer->LexRegisterToken(3, "[x-z]");
    lexer->LexRegisterToken(4, "===");
    for (bool finalize : {false, true}) {
        if (finalize)
            lexer->LexFinalize();
        for (const Case& c : cases) {
            EXPECT_EQ(ScanAll(lexer.get(), c.buffer.c_str()), c.tokens) << c.buffer << " finalized " << finalize;
            unsigned long line = 9;
            unsigned long column = 9;
            EXPECT_EQ(lexer->LexGetText(&line, &column), c.buffer.c_str() + c.end) << c.buffer;
            EXPECT_EQ(line, c.line) << c.buffer;
            EXPECT_EQ(column, c.column) << c.buffer;
        }
    }
}

TEST(ZantoLexerTest, PeekingLeavesThePositionAndGetCharStopsAtTheEnd)
{
    LexerPtr lexer = NewLexer();
    lexer->LexRegisterToken(1, "[a-z]+");
    lexer->LexRegisterToken(0, " ");
    lexer->LexFinalize();
    const char* text = " ab cd";
    lexer->LexSetText(text, 0, 0, 0);
    SLexToken first;
    SLexToken second;
    // A peek skips the leading blank to find "ab" but leaves the position before that blank, so
    // the second peek and the consuming call return the same lexeme.
    EXPECT_EQ(lexer->LexGetToken(&first, false), 1u);
    EXPECT_EQ(lexer->LexGetToken(&second, false), 1u);
    EXPECT_EQ(first.text, second.text);
    EXPECT_EQ(lexer->LexGetText(nullptr, nullptr), text);
    EXPECT_EQ(lexer->LexGetToken(&second, true), 1u);
    EXPECT_EQ(second.text, first.text);
    EXPECT_EQ(lexer->LexGetToken(&second, true), 1u);
    EXPECT_EQ(std::string(second.text, second.length), "cd");

    lexer->LexSetText("a\n", 0, 0, 0);
    EXPECT_EQ(lexer->LexGetChar(false), 'a');
    EXPECT_EQ(lexer->LexGetChar(false), 'a');
    EXPECT_EQ(lexer->LexGetChar(true), 'a');
    EXPECT_EQ(lexer->LexGetChar(true), '\n');
    unsigned long line = 0;
    unsigned long column = 0;
    const char* end = lexer->LexGetText(&line, &column);
    // At the end LexGetChar returns 0 and moves nothing: position, line and column stay as the
    // line feed left them.
    EXPECT_EQ(lexer->LexGetChar(true), 0);
    EXPECT_EQ(lexer->LexGetText(&line, &column), end);
    EXPECT_EQ(line, 1u);
    EXPECT_EQ(column, 0u);
}

TEST(ZantoLexerTest, EmptyNullAndUnmatchedText)
{
    LexerPtr lexer = NewLexer();
    SLexToken token;
    token.tag = 7;
    token.length = 3;
    EXPECT_EQ(lexer->LexGetToken(&token, true), 0u);
    EXPECT_EQ(token.tag, 7u); // no text yet: the record is left alone
    lexer->LexFinalize();
    EXPECT_EQ(lexer->DfaStateCount(), 1);
    // Once a text is set, even an empty one, a scan that finds nothing clears the record instead
    // of leaving it alone.
    lexer->LexSetText("", 0, 0, 0);
    EXPECT_EQ(lexer->LexGetToken(&token, true), 0u);
    EXPECT_EQ(token.tag, 0u);
    EXPECT_EQ(token.text, nullptr);
    EXPECT_EQ(token.length, 0u);

    LexerPtr words = NewLexer();
    words->LexRegisterToken(1, "a");
    words->LexRegisterToken(0, " ");
    words->LexFinalize();
    // The second call skips the blank at offset 2 and fails on '#'. It returns 0 as at the end of
    // a text, but the position, offset 3, shows that the blank was consumed and the stray byte was
    // not.
    const char* text = " a #a";
    words->LexSetText(text, 0, 0, 0);
    EXPECT_EQ(words->LexGetToken(&token, true), 1u);
    EXPECT_EQ(words->LexGetToken(&token, true), 0u);
    EXPECT_EQ(words->LexGetText(nullptr, nullptr), text + 3);
}

TEST(ZantoLexerTest, CaseFoldingAppliesToLiteralsAndInput)
{
    LexerPtr lexer = NewLexer();
    lexer->LexCaseSensitivity(false);
    lexer->LexRegisterToken(1, "If");
    lexer->LexRegisterToken(2, "[A-Z]");
    lexer->LexRegisterToken(0, " ");
    lexer->LexFinalize();
    // Folding turns literals to lower case at registration and input bytes during the scan, but
    // leaves groups as written. Hence "If" matches in any casing, while Q is scanned as q, falls
    // outside [A-Z] and ends the scan. Lexemes keep the case of the text.
    EXPECT_EQ(ScanAll(lexer.get(), "if IF iF Q"), (Tokens{{1, "if"}, {1, "IF"}, {1, "iF"}}));
    // The switch also acts on a finalized lexer. The literal stays folded, so "if" still matches
    // it; "IF" is no longer folded and falls apart into two [A-Z] tokens.
    lexer->LexCaseSensitivity(true);
    EXPECT_EQ(ScanAll(lexer.get(), "if IF Q"), (Tokens{{1, "if"}, {2, "I"}, {2, "F"}, {2, "Q"}}));
}

namespace {

int gInterceptCalls = 0;

void SkipToCommentEnd(ILexLexer* lexer, SLexToken* token)
{
    ++gInterceptCalls;
    for (char c = lexer->LexGetChar(true); c; c = lexer->LexGetChar(true)) {
        if (c == '*' && lexer->LexGetChar(false) == '/') {
            lexer->LexGetChar(true);
            token->tag = 0;
            return;
        }
    }
    throw XLibException();
}

} // namespace

TEST(ZantoLexerTest, InterceptsSkipOrThrowAndFollowTheirTag)
{
    for (bool finalize : {false, true}) {
        LexerPtr lexer = NewLexer();
        lexer->LexRegisterToken(9, "\\/\\*");
        lexer->LexRegisterToken(1, "[a-z]+");
        lexer->LexRegisterToken(0, "[ \\n]");
        // Intercepts on tag 0 and on a tag no token has are accepted but do not run: the text
        // below has skipped blanks, yet the call count stays at 1.
        EXPECT_TRUE(lexer->LexTokenIntercept(0, SkipToCommentEnd));
        EXPECT_TRUE(lexer->LexTokenIntercept(77, SkipToCommentEnd));
        if (finalize)
            lexer->LexFinalize();
        // Set after finalizing, so the intercept must also reach an automaton that is already
        // built.
        lexer->LexTokenIntercept(9, SkipToCommentEnd);
        gInterceptCalls = 0;
        EXPECT_EQ(ScanAll(lexer.get(), "a /* x\n **/ b"), (Tokens{{1, "a"}, {1, "b"}}));
        EXPECT_EQ(gInterceptCalls, 1);

        const char* text = "  /* never closed";
        lexer->LexSetText(text, 0, 0, 0);
        SLexToken token;
        EXPECT_THROW(lexer->LexGetToken(&token, false), XLibException);
        EXPECT_EQ(token.tag, 9u);
        EXPECT_EQ(token.column, 2u);
        unsigned long column = 5;
        EXPECT_EQ(lexer->LexGetText(nullptr, &column), text);
        EXPECT_EQ(column, 0u);

        lexer->LexTokenIntercept(9, nullptr);
        EXPECT_EQ(ScanAll(lexer.get(), "/*"), (Tokens{{9, "/*"}}));
    }
}

TEST(ZantoLexerTest, CapacitiesAreFaults)
{
    LexerPtr lexer = NewLexer();
    // 1100 literals in a row need more than the factory's 2048 nodes. Reaching this limit throws,
    // whereas a syntax error makes LexRegisterToken return false.
    std::string many(1100, 'a');
    EXPECT_EQ(FaultOf([&] { lexer->LexRegisterToken(1, many.c_str()); }),
              "CLexNfaNodeFactory: AllocNode limit exceeded (2048)");

    // (a|b)*a(a|b){10} needs 2048 deterministic states.
    LexerPtr wide = NewLexer();
    // The automaton must remember for each of the last eleven bytes whether it was an a, hence
    // 2^11 = 2048 states. The expression itself is short and registers; the limit is met only when
    // LexFinalize builds the DFA.
    std::string regex = "(a|b)*a";
    for (int i = 0; i < 10; ++i)
        regex += "(a|b)";
    ASSERT_TRUE(wide->LexRegisterToken(1, regex.c_str()));
    EXPECT_EQ(FaultOf([&] { wide->LexFinalize(); }), "ComputeDFA: Too many DFA states");
}

namespace {

// The sanitizer build runs a smaller sample of the random cases.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomRounds = 60;
#else
// Also sets the threshold of the minimisation test, which wants more than a tenth of the rounds,
// here 30, to merge states.
constexpr int kRandomRounds = 300;
#endif

// Random expressions over a small alphabet, for comparing the two scanners.
class RegexMaker {
public:
    // The seed fixes the whole series: std::mt19937 is defined to give the same numbers
    // everywhere, and Pick takes a plain remainder instead of a library distribution.
    explicit RegexMaker(uint32_t seed) : mRandom(seed) {}

    // One sequence, then a further alternative with a chance of one in four each time. The depth
    // bounds the nesting of brackets and is passed on unchanged, as alternatives add no level.
    std::string Expression(int depth)
    {
        std::string out = Sequence(depth);
        while (Pick(4) == 0)
            out += "|" + Sequence(depth);
        return out;
    }

    int Pick(int n) { return int(mRandom() % uint32_t(n)); }

private:
    // One to three factors, about half with a modifier. A factor gets at most one, because a
    // second in a row is a syntax error.
    std::string Sequence(int depth)
    {
        std::string out;
        int factors = 1 + Pick(3);
        for (int i = 0; i < factors; ++i) {
            out += Primary(depth);
            int modifier = Pick(6);
            if (modifier < 3)
                out += "*+?"[modifier];
        }
        return out;
    }

    std::string Primary(int depth)
    {
        // At depth 0 the draw stops at 3, which keeps cases 4 and 5 out of reach and ends the
        // recursion. Draws 2 and 3 both land in the default and give a single letter.
        switch (depth > 0 ? Pick(6) : Pick(4)) {
        case 0:
            return "[ab]";
        case 1:
            return Pick(2) ? "." : "[^a]";
        case 4:
        case 5:
            return "(" + Expression(depth - 1) + ")";
        default:
            return std::string(1, "abc"[Pick(3)]);
        }
    }

    std::mt19937 mRandom;
};

} // namespace

TEST(ZantoLexerTest, NfaAndDfaScansAgreeOnRandomTokenSets)
{
    RegexMaker maker(20261213);
    std::mt19937 random(7);
    for (int round = 0; round < kRandomRounds; ++round) {
        LexerPtr nfa = NewLexer();
        LexerPtr dfa = NewLexer();
        std::vector<std::string> regexes;
        int tokens = 1 + maker.Pick(4);
        for (int t = 0; t < tokens; ++t) {
            std::string regex = maker.Expression(2);
            // Distinct priorities: the two scanners break ties differently.
            for (ILexLexer* lexer : {static_cast<ILexLexer*>(nfa.get()), static_cast<ILexLexer*>(dfa.get())}) {
                // For t = 0 to 3 this gives 0, 3, 6 and 4: all different, but not in the order of
                // registration, so mixing up the two orders would show.
                lexer->LexTokenPriority(uint8_t(t * 7 % 5 + t));
                lexer->LexRegisterToken(t + 1, regex.c_str());
            }
            regexes.push_back(regex);
        }
        dfa->LexFinalize();
        for (int text = 0; text < 20; ++text) {
            std::string input;
            int length = int(random() % 12);
            // No expression names the letter d, and only [^a] takes a line feed, so some texts
            // stop a scan early; both lists must then end at the same token.
            for (int i = 0; i < length; ++i)
                input += "abcd\n"[random() % 5];
            Tokens fromNfa = ScanAll(nfa.get(), input.c_str());
            Tokens fromDfa = ScanAll(dfa.get(), input.c_str());
            ASSERT_EQ(fromNfa, fromDfa) << "round " << round << " text '" << input << "' first regex "
                                        << regexes[0];
        }
    }
}

namespace {

// Moore's refinement by signatures: states are split by their accept entry,
// then by the classes of their successors, until nothing splits.
int IndependentMinimumStateCount(const CLexLexer& lexer)
{
    const int n = lexer.DfaStateCount();
    std::vector<int> cls(n);
    std::map<std::tuple<uint32_t, uint32_t, uintptr_t, int>, int> initial;
    bool anyRejecting = false;
    for (int s = 0; s < n; ++s) {
        const SLexDfaAccept& a = lexer.DfaAccept(s);
        anyRejecting |= a.flags == 0;
        // States may share a class only if they accept alike. The map numbers the classes in order
        // of first appearance, and emplace leaves the number of a known key as it is.
        auto key = std::make_tuple(a.tag, a.flags, reinterpret_cast<uintptr_t>(a.intercept), int(a.priority));
        cls[s] = initial.emplace(key, int(initial.size())).first->second;
    }
    int classes = int(initial.size());
    for (;;) {
        std::map<std::vector<int>, int> signatures;
        std::vector<int> next(n);
        for (int s = 0; s < n; ++s) {
            // The state's own class comes first, so a round can split classes but never join them.
            std::vector<int> signature{cls[s]};
            for (int c = 0; c < 256; ++c) {
                uint16_t to = lexer.DfaNext(s, uint8_t(c));
                signature.push_back(to == CLexLexer::kNoState ? -1 : cls[to]);
            }
            next[s] = signatures.emplace(signature, int(signatures.size())).first->second;
        }
        cls = next;
        // As classes only split, an unchanged count means an unchanged partition.
        if (int(signatures.size()) == classes)
            break;
        classes = int(signatures.size());
    }
    // The minimiser keeps a slot for rejecting states even when there are none.
    return classes + (anyRejecting ? 0 : 1);
}

} // namespace

TEST(ZantoLexerTest, MinimisedStateCountMatchesAnIndependentMinimisation)
{
    RegexMaker maker(99);
    int reduced = 0;
    for (int round = 0; round < kRandomRounds; ++round) {
        LexerPtr lexer = NewLexer();
        int tokens = 1 + maker.Pick(3);
        std::string registered;
        for (int t = 0; t < tokens; ++t) {
            // Only two priorities and two tags for up to three tokens, so accept entries can
            // coincide and states of different tokens can merge.
            uint8_t priority = uint8_t(maker.Pick(2));
            uint32_t tag = uint32_t(1 + maker.Pick(2));
            std::string regex = maker.Expression(2);
            lexer->LexTokenPriority(priority);
            lexer->LexRegisterToken(tag, regex.c_str());
            registered += " " + std::to_string(tag) + "/" + std::to_string(priority) + ":" + regex;
        }
        if (round % 5 == 0)
            lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockWhitespace));
        // Run step by step instead of through LexFinalize, because the expected count has to be
        // taken from the automaton before MinimizeDFA reduces it.
        lexer->ComputeDFA();
        int subsetStates = lexer->DfaStateCount();
        int expected = IndependentMinimumStateCount(*lexer);
        lexer->MinimizeDFA();
        ASSERT_EQ(lexer->DfaStateCount(), expected) << "tokens" << registered;
        reduced += lexer->DfaStateCount() < subsetStates;
    }
    EXPECT_GT(reduced, kRandomRounds / 10); // the sample really exercises merging
}

// Automata of hundreds of states, some that merge and some that cannot (a
// byte n from the end needs 2^n states), some needing many rounds of
// refinement (a long chain whose states differ only near its end).
TEST(ZantoLexerTest, LargeAutomataMinimiseToTheIndependentCountAndScanAlike)
{
    struct Case {
        // Tag and expression, each token a priority above the last: the two
        // scanners break ties differently.
        std::vector<std::pair<unsigned long, std::string>> tokens;
        int atLeast; // states before minimising, so the case is as large as meant
    };
    // The first expression must know which of the last eight bytes were an a, so it needs 2^8 =
    // 256 states, none of which can merge. In the last case a long run of a accepts only after its
    // end, so the states along it are told apart one step per round, from the end backwards.
    const Case cases[] = {
        {{{1, "(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)"}}, 256},
        {{{1, "(a|b|c)*a(a|b|c)(a|b|c)(a|b|c)(a|b|c)"}, {2, "(a|b|c)*b(a|b|c)(a|b|c)(a|b|c)"}}, 150},
        {{{1, "(a|b)*(ab|ba)(a|b)(a|b)(a|b)(a|b)(a|b)"}, {1, "(a|b)*(aa|bb)(a|b)(a|b)(a|b)(a|b)(a|b)"}}, 100},
        {{{1, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab|aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac"},
          {2, "(a|b)*c(a|b)(a|b)(a|b)(a|b)"}},
         60},
    };
    std::mt19937 random(31);
    for (const Case& c : cases) {
        LexerPtr nfa = NewLexer();
        LexerPtr dfa = NewLexer();
        uint8_t priority = 0;
        for (const auto& [tag, regex] : c.tokens) {
            for (CLexLexer* lexer : {nfa.get(), dfa.get()}) {
                lexer->LexTokenPriority(priority);
                ASSERT_TRUE(lexer->LexRegisterToken(tag, regex.c_str())) << regex;
            }
            ++priority;
        }
        const std::string first = c.tokens[0].second;
        dfa->ComputeDFA();
        ASSERT_GE(dfa->DfaStateCount(), c.atLeast) << first;
        const int expected = IndependentMinimumStateCount(*dfa);
        dfa->MinimizeDFA();
        EXPECT_EQ(dfa->DfaStateCount(), expected) << first;
        ASSERT_TRUE(dfa->LexFinalize());
        for (int text = 0; text < 40; ++text) {
            std::string input;
            const int length = 20 + int(random() % 60);
            for (int i = 0; i < length; ++i)
                input += "aaabbc"[random() % 6];
            ASSERT_EQ(ScanAll(nfa.get(), input.c_str()), ScanAll(dfa.get(), input.c_str()))
                << first << " on '" << input << "'";
        }
    }
}

TEST(ZantoLexerTest, StockExpressions)
{
    LexerPtr lexer = NewLexer();
    EXPECT_EQ(lexer->LexGetStockRegex(LexStockNone), nullptr);
    EXPECT_EQ(lexer->LexGetStockRegex(ELexStockRegex(12)), nullptr);
    EXPECT_EQ(std::string(lexer->LexGetStockRegex(LexStockString)).size(), 17u);
    const std::pair<ELexStockRegex, std::string> tokens[] = {
        {LexStockHex, "0x1F"},        {LexStockOctal, "0q17"},       {LexStockBinary, "0b101"},
        {LexStockFloat, "1.5e-3"},    {LexStockFloat, ".5"},         {LexStockFloat, "5."},
        {LexStockString, "\"a\\\"b\""}, {LexStockCharacter, "'\\''"}, {LexStockBlockCommentStart, "/*"},
    };
    // Each text must match to its last byte: the escaped quotes must not end a token early, and a
    // float needs digits on only one side of the point.
    for (const auto& [id, text] : tokens) {
        auto [nfa, dfa] = MatchLength(lexer->LexGetStockRegex(id), text);
        EXPECT_EQ(nfa, int(text.size())) << text;
        EXPECT_EQ(dfa, int(text.size())) << text;
    }
}
