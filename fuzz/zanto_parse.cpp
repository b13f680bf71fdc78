#include "cfgcompiler/zanto/ZantoParser.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace Gliv::ZANTO;

namespace {

// A small expression language with comments, built once; every input is one
// text for it. The first line, when it starts with '~', is also registered as
// a token expression on a fresh lexer and the text scanned on both automata.
IPrsParser* Language()
{
    static IPrsParser* parser = [] {
        IPrsParser* p = PrsCreateParser(0);
        ILexLexer* lexer = p->PrsGetLexer();
        lexer->LexTokenPriority(0);
        lexer->LexRegisterToken(0, ".");
        lexer->LexTokenPriority(1);
        lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockWhitespace));
        lexer->LexRegisterToken(0, lexer->LexGetStockRegex(LexStockLineComment));
        lexer->LexRegisterToken(1, lexer->LexGetStockRegex(LexStockIdentifier));
        lexer->LexRegisterToken(2, lexer->LexGetStockRegex(LexStockDecimal));
        lexer->LexRegisterToken(3, lexer->LexGetStockRegex(LexStockString));
        p->PrsRegisterT("ID", 1, 1);
        p->PrsRegisterT("NUM", 2, 2);
        p->PrsRegisterT("STR", 3, 3);
        p->PrsRegisterNT("start", "list", 0);
        p->PrsRegisterNT("list", "stmt", 0);
        p->PrsRegisterNT("list", "list:1 stmt:2", 7);
        p->PrsRegisterNT("stmt", "expr:1 ';'", 9);
        p->PrsRegisterNT("stmt", "'{' list:1 '}'", 10);
        p->PrsRegisterNT("stmt", "\"if\" '(' expr:1 ')' stmt:2", 11);
        p->PrsRegisterNT("stmt", "\"if\" '(' expr:1 ')' stmt:2 \"else\" stmt:3", 11);
        p->PrsRegisterNT("expr", "term", 0);
        p->PrsRegisterNT("expr", "expr:1 '+' term:2", 32);
        p->PrsRegisterNT("term", "atom", 0);
        p->PrsRegisterNT("term", "term:1 '*' atom:2", 29);
        p->PrsRegisterNT("atom", "ID", 0);
        p->PrsRegisterNT("atom", "NUM", 0);
        p->PrsRegisterNT("atom", "STR", 0);
        p->PrsRegisterNT("atom", "'(' expr:1 ')'", 0);
        p->PrsBuild();
        return p;
    }();
    return parser;
}

void Walk(IPrsNode* node)
{
    for (unsigned long i = 0; i < node->NodeGetChildCount(); ++i) {
        IPrsNode* child = node->NodeGetChild(i);
        if (child && child->NodeGetParent() != node)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str(); // the library scans NUL-terminated texts
    if (!text.empty() && text[0] == '~') {
        // One lexer scans the text twice: on its NFA before it is finalised,
        // then on the DFA made from it. A lexer's node pools are most of what
        // an input costs, so it is not made twice.
        std::string regex = text.substr(1, text.find('\n') - 1);
        ILexLexer* lexer = LexCreate();
        std::vector<std::pair<unsigned long, uint32_t>> nfaTokens;
        bool finalized = false;
        try {
            if (lexer->LexRegisterToken(1, regex.c_str())) {
                lexer->LexSetText(text.c_str(), 0, 0, 0);
                for (;;) {
                    SLexToken token;
                    const unsigned long tag = lexer->LexGetToken(&token, true);
                    nfaTokens.emplace_back(tag, token.length);
                    if (!tag)
                        break;
                }
                finalized = lexer->LexFinalize();
            }
        } catch (const XLibException&) {
            finalized = false; // capacity faults
        }
        if (finalized) {
            lexer->LexSetText(text.c_str(), 0, 0, 0);
            for (const auto& [tag, length] : nfaTokens) {
                SLexToken token;
                if (lexer->LexGetToken(&token, true) != tag || token.length != length)
                    __builtin_trap();
            }
        }
        lexer->LexDestroy();
    }
    IPrsNode* tree = Language()->PrsExecute(text.c_str(), 4);
    if (tree) {
        Walk(tree);
        tree->NodeDestroy();
    }
    return 0;
}
