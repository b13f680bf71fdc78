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
    explicit ZantoException(std::string text, bool located = true) : mText(std::move(text)), mLocated(located) {}
    const char* LibExceptionGetText() const override { return mText.c_str(); }

    std::string mText;
    // False when no token of the failing node's tree located the error: mText
    // is then the bare message, to be placed at the program's first token.
    bool mLocated = true;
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
    // Parses the text and generates its code into mMachine one top-level
    // statement at a time, each statement's tree freed once its code is out,
    // so a compile never holds the tree of a whole program. The error, if
    // any, is the one a parse of the whole text followed by the code of the
    // whole tree would give: a syntax error anywhere comes before a semantic
    // one. False, with no error, when the text holds a syntax error or no
    // statement at all; true otherwise, with the error set when one was found.
    bool GenerateProgram(const std::string& text, std::string& error);
    // A semantic error located at the first token in or around the node.
    [[noreturn]] void ThrowNodeError(ZANTO::IPrsNode* node, std::string message);
    // The text of a semantic error at a line and column counted from 1.
    std::string SemanticErrorText(int line, int column, const std::string& message) const;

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
