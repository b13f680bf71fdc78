// The configuration language: its tokens and its productions with the syntax-
// tree tags that the code generator (CfgCodeGen.cpp) dispatches on. The tags
// here and the cases there must stay in step.

#include "cfgcompiler/CfgCompiler.h"

namespace Gliv {

namespace {

using ZANTO::ILexLexer;

// Token ids of the lexer; 0 is skipped, 9 is the block-comment opener.
enum : unsigned long {
    // Tags of productions start at 7 and literal ids end at 6, so the two ranges do not meet in a
    // syntax tree. A new literal token needs an id that no production uses as its tag.
    kTokenSkip = 0,
    kTokenIdentifier = 1,
    kTokenString = 2,
    kTokenCharacter = 3,
    kTokenFloat = 4,
    kTokenDecimal = 5,
    kTokenHex = 6,
    // Equals the tag of an expression statement without a clash: no terminal is registered for
    // this id, and BlockCommentIntercept changes it to kTokenSkip before the token is done.
    kTokenBlockComment = 9,
};

// One grammar alternative. Rows that share a rule name are the alternatives of that rule.
struct Production {
    const char* rule;
    // Right-hand side in the parser library's notation. Numbers after a colon mark the parts the
    // tree keeps apart, and the same number means the same part across alternatives: in func_decl
    // the name is 1, the body 2, the type 3 and the arguments 4, whichever of them are present.
    const char* text;
    // Zero on rows that only pass on or group another rule. Alternatives may share a tag when they
    // differ just by an optional part, as "if" with and without "else" both use 11.
    unsigned long tag;
};

// Operator precedence comes from the chain of rules, each level built from the next tighter one:
// in 1 + 2 * 3 the product is a mul_expr (29) and becomes the right operand of the sum (32). Left
// recursion groups a - b - c as (a - b) - c, while mov_expr recurses on its right, so a = b = c
// assigns b = c first. The comma lists and statement_list are left-recursive too and share tag 7:
// three statements give two nested pairs. A new operator must go in at its level, with a tag the
// generator knows.
const Production kProductions[] = {
    {"integer", "DECINTEGER", 0},
    {"integer", "HEXINTEGER", 0},
    {"integer", "CHARACTER", 0},
    {"statement_list", "statement", 0},
    {"statement_list", "statement_list:1 statement:2", 7},
    {"statement", "declaration_statement", 0},
    {"statement", "compound_statement", 0},
    {"statement", "expression_statement", 0},
    {"statement", "selection_statement", 0},
    {"statement", "log_statement", 0},
    {"statement", "return_statement", 0},
    {"log_statement", "\"log\" '(' expr:1 ')' ';'", 58},
    {"return_statement", "\"return\":0 ';'", 61},
    {"return_statement", "\"return\" expr:1 ';'", 61},
    {"declaration_statement", "var_decl:1 ';'", 0},
    {"declaration_statement", "func_decl:1", 0},
    {"compound_statement", "'{':0 '}'", 8},
    {"compound_statement", "'{' statement_list:1 '}'", 10},
    {"expression_statement", "';':0", 8},
    {"expression_statement", "expr:1 ';'", 9},
    {"selection_statement", "\"if\" '(' expr:1 ')' statement:2", 11},
    {"selection_statement", "\"if\" '(' expr:1 ')' statement:2 \"else\" statement:3", 11},
    {"var_decl", "\"var\" var_type:1 var_decl_ident_list:2", 12},
    {"var_decl", "\"property\" var_type:1 var_decl_ident_list:2", 13},
    {"var_decl_ident_list", "var_decl_ident", 0},
    {"var_decl_ident_list", "var_decl_ident_list:1 ',' var_decl_ident:2", 7},
    {"var_decl_ident", "IDENTIFIER:1", 14},
    {"var_decl_ident", "IDENTIFIER:1 '=' constant_expr:2", 14},
    {"func_decl", "\"function\" IDENTIFIER:1 '{' '}'", 19},
    {"func_decl", "\"function\" IDENTIFIER:1 '{' statement_list:2 '}'", 19},
    {"func_decl", "\"function\" '(' var_type:3 ')' IDENTIFIER:1 '{' '}'", 19},
    {"func_decl", "\"function\" '(' var_type:3 ')' IDENTIFIER:1 '{' statement_list:2 '}'", 19},
    {"func_decl", "\"function\" IDENTIFIER:1 '(' func_decl_arg_list:4 ')' '{' '}'", 19},
    {"func_decl", "\"function\" IDENTIFIER:1 '(' func_decl_arg_list:4 ')' '{' statement_list:2 '}'", 19},
    {"func_decl", "\"function\" '(' var_type:3 ')' IDENTIFIER:1 '(' func_decl_arg_list:4 ')' '{' '}'", 19},
    {"func_decl", "\"function\" '(' var_type:3 ')' IDENTIFIER:1 '(' func_decl_arg_list:4 ')' '{' statement_list:2 '}'",
     19},
    {"func_decl_arg_list", "func_decl_arg", 0},
    {"func_decl_arg_list", "func_decl_arg_list:1 ',' func_decl_arg:2", 7},
    {"func_decl_arg", "var_type:1 IDENTIFIER:2", 20},
    {"var_type", "var_type_specifier", 0},
    {"var_type_specifier", "\"bool\":0", 15},
    {"var_type_specifier", "\"int\":0", 16},
    {"var_type_specifier", "\"float\":0", 17},
    {"var_type_specifier", "\"string\":0", 18},
    {"primary_expr", "integer", 0},
    {"primary_expr", "FLOAT", 0},
    {"primary_expr", "STRING", 0},
    {"primary_expr", "IDENTIFIER", 0},
    {"primary_expr", "'(' expr:1 ')'", 0},
    {"postfix_expr", "primary_expr", 0},
    {"postfix_expr", "\"call\" IDENTIFIER:1 '(' ')'", 59},
    {"postfix_expr", "\"call\" IDENTIFIER:1 '(' argument_expr_list:2 ')'", 59},
    {"postfix_expr", "postfix_expr:1 \"++\"", 21},
    {"postfix_expr", "postfix_expr:1 \"--\"", 22},
    {"argument_expr_list", "argument_expr", 0},
    {"argument_expr_list", "argument_expr_list:1 ',' argument_expr:2", 7},
    {"argument_expr", "mov_expr", 60},
    {"unary_expr", "postfix_expr", 0},
    {"unary_expr", "\"++\" unary_expr:1", 23},
    {"unary_expr", "\"--\" unary_expr:1", 24},
    {"unary_expr", "'-' cast_expr:1", 25},
    {"unary_expr", "'~' cast_expr:1", 26},
    {"unary_expr", "'!' cast_expr:1", 27},
    {"cast_expr", "unary_expr", 0},
    {"cast_expr", "\"cast\" '<' var_type:1 '>' '(' cast_expr:2 ')'", 28},
    {"mul_expr", "cast_expr", 0},
    {"mul_expr", "mul_expr:1 '*' cast_expr:2", 29},
    {"mul_expr", "mul_expr:1 '/' cast_expr:2", 30},
    {"mul_expr", "mul_expr:1 '%' cast_expr:2", 31},
    {"add_expr", "mul_expr", 0},
    {"add_expr", "add_expr:1 '+' mul_expr:2", 32},
    {"add_expr", "add_expr:1 '-' mul_expr:2", 33},
    {"shift_expr", "add_expr", 0},
    {"shift_expr", "shift_expr:1 \"<<\" add_expr:2", 34},
    {"shift_expr", "shift_expr:1 \">>\" add_expr:2", 35},
    {"rel_expr", "shift_expr", 0},
    {"rel_expr", "rel_expr:1 '<' shift_expr:2", 36},
    {"rel_expr", "rel_expr:1 '>' shift_expr:2", 37},
    {"rel_expr", "rel_expr:1 \"<=\" shift_expr:2", 38},
    {"rel_expr", "rel_expr:1 \">=\" shift_expr:2", 39},
    {"equal_expr", "rel_expr", 0},
    {"equal_expr", "equal_expr:1 \"==\" rel_expr:2", 40},
    {"equal_expr", "equal_expr:1 \"!=\" rel_expr:2", 41},
    {"band_expr", "equal_expr", 0},
    {"band_expr", "band_expr:1 '&' equal_expr:2", 42},
    {"bxor_expr", "band_expr", 0},
    {"bxor_expr", "bxor_expr:1 '^' band_expr:2", 43},
    {"bor_expr", "bxor_expr", 0},
    {"bor_expr", "bor_expr:1 '|' bxor_expr:2", 44},
    {"land_expr", "bor_expr", 0},
    {"land_expr", "land_expr:1 \"&&\" bor_expr:2", 45},
    {"lor_expr", "land_expr", 0},
    {"lor_expr", "lor_expr:1 \"||\" land_expr:2", 46},
    {"question_expr", "lor_expr", 0},
    {"constant_expr", "question_expr", 0},
    {"mov_expr", "question_expr", 0},
    {"mov_expr", "unary_expr:1 '=' mov_expr:2", 47},
    {"expr", "mov_expr", 0},
};

} // namespace

// Runs from PrepareParser before PrsBuild, once for each parser. Anything thrown here makes
// PrepareParser destroy the parser and leave mParser null, so the next compilation starts again
// with a fresh one.
void CfgCompiler::InitGrammar(ZANTO::IPrsParser* parser) {
    // No alternative of statement_list is empty, so a program needs at least one statement. A text
    // of blanks and comments therefore fails to parse, and CompilerCreateMachineFromFile reports
    // that case separately.
    parser->PrsRegisterNT("start", "statement_list", 0);

    ILexLexer* lexer = parser->PrsGetLexer();
    // Keywords match in their exact case only: "if" opens a selection statement, but "If" does
    // not.
    lexer->LexCaseSensitivity(true);
    // Any character that starts no token is passed over.
    lexer->LexTokenPriority(0);
    lexer->LexRegisterToken(kTokenSkip, ".");

    // Ranks everything registered below above the one-character catch-all, which would otherwise
    // compete with them for the same text.
    lexer->LexTokenPriority(1);
    lexer->LexRegisterToken(kTokenSkip, lexer->LexGetStockRegex(ZANTO::LexStockWhitespace));
    lexer->LexRegisterToken(kTokenSkip, lexer->LexGetStockRegex(ZANTO::LexStockLineComment));
    // Matches the two opening characters only; the intercept reads the rest. It has an id of its
    // own because the intercept is attached by id, and under kTokenSkip it would be tied to blanks
    // and line comments as well.
    lexer->LexRegisterToken(kTokenBlockComment, "\\/\\*");
    lexer->LexTokenIntercept(kTokenBlockComment, BlockCommentIntercept);

    lexer->LexRegisterToken(kTokenIdentifier, lexer->LexGetStockRegex(ZANTO::LexStockIdentifier));
    lexer->LexRegisterToken(kTokenString, lexer->LexGetStockRegex(ZANTO::LexStockString));
    lexer->LexRegisterToken(kTokenFloat, lexer->LexGetStockRegex(ZANTO::LexStockFloat));
    lexer->LexRegisterToken(kTokenDecimal, lexer->LexGetStockRegex(ZANTO::LexStockDecimal));
    lexer->LexRegisterToken(kTokenHex, lexer->LexGetStockRegex(ZANTO::LexStockHex));
    lexer->LexRegisterToken(kTokenCharacter, lexer->LexGetStockRegex(ZANTO::LexStockCharacter));

    // Gives the lexer's ids the names that the productions use. The id is passed for both numbers,
    // so a literal keeps its kind even where the rule above it has tag 0: the three alternatives
    // of "integer" are told apart by 5, 6 and 3.
    parser->PrsRegisterT("IDENTIFIER", kTokenIdentifier, kTokenIdentifier);
    parser->PrsRegisterT("STRING", kTokenString, kTokenString);
    parser->PrsRegisterT("FLOAT", kTokenFloat, kTokenFloat);
    parser->PrsRegisterT("DECINTEGER", kTokenDecimal, kTokenDecimal);
    parser->PrsRegisterT("HEXINTEGER", kTokenHex, kTokenHex);
    parser->PrsRegisterT("CHARACTER", kTokenCharacter, kTokenCharacter);

    // The names of the terminals and the lexer's tokens are in place by now, ready for the
    // productions that refer to them.
    for (const Production& production : kProductions)
        parser->PrsRegisterNT(production.rule, production.text, production.tag);
}

void BlockCommentIntercept(ILexLexer* lexer, ZANTO::SLexToken* token) {
    for (;;) {
        const char c = lexer->LexGetChar(true);
        // NUL marks the end of the text, and without this test the loop would have nothing to stop
        // it.
        if (c == '\0')
            throw ZantoException("Found block comment without terminating \"*/\"");
        if (c == '*' && lexer->LexGetChar(false) == '/') {
            // Consumes the slash just looked at, which would otherwise be left in the text and
            // read as a division sign.
            lexer->LexGetChar(true);
            // Turns the opener into a skipped token, so that the whole comment counts as blank
            // space and the parser never meets an id it has no terminal for.
            token->tag = kTokenSkip;
            return;
        }
    }
}

} // namespace Gliv
