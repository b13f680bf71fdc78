#pragma once

// The configuration compiler: reads a program file through the application,
// parses it with the language's grammar and generates code for a new machine.
// Every compile-time error is one complete message thrown as a ZantoException;
// the first one ends the compilation.

#include "cfgcompiler/zanto/ZantoParser.h"
#include "platform/macos/ICfgMachine.h"

#include <string>

namespace Gliv {

class CfgMachine;
struct CfgSymbol;

class ZantoException : public ZANTO::XLibException {
public:
    explicit ZantoException(std::string text) : mText(std::move(text)) {}
    const char* LibExceptionGetText() const override { return mText.c_str(); }

    std::string mText;
};

class CfgCompiler final : public ICfgCompiler {
public:
    CfgCompiler() = default;
    CfgCompiler(const CfgCompiler&) = delete;
    CfgCompiler& operator=(const CfgCompiler&) = delete;

    void CompilerDestroy() override;
    ICfgMachine* CompilerCreateMachineFromFile(const std::string& fileName, std::string& error) override;

    // Registers the configuration language on a fresh parser, before it is built.
    void InitGrammar(ZANTO::IPrsParser* parser);
    // Generates the code of a whole program into mMachine.
    void ExecuteTree(ZANTO::IPrsNode* root);
    // A semantic error located at the first token in or around the node.
    [[noreturn]] void ThrowNodeError(ZANTO::IPrsNode* node, std::string message);

    ZANTO::IPrsParser* mParser = nullptr;
    std::string mFileName;
    CfgMachine* mMachine = nullptr;

private:
    ~CfgCompiler();
    // Creates the parser and builds the language's tables on first use.
    void PrepareParser();
};

ICfgCompiler* CompilerCreate();

// The first token of the subtree, depth first and in order; null when none.
ZANTO::SLexToken* RecursiveGetFirstToken(ZANTO::IPrsNode* node);

// A semantic error located at a token: file(line) : semantic error(column) : "text" : message.
std::string FormatTokenError(const CfgCompiler* compiler, const ZANTO::SLexToken* token, const char* message);

// The token intercept of the block-comment opener: consumes the comment, or
// throws when the text ends before "*/".
void BlockCommentIntercept(ZANTO::ILexLexer* lexer, ZANTO::SLexToken* token);

} // namespace Gliv
