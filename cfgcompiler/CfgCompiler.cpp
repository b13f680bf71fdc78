#include "cfgcompiler/CfgCompiler.h"

#include "cfgcompiler/CfgMachine.h"
#include "foundation/StrFormat.h"
#include "framework/GlivAppBase.h"

#include <cstdlib>
#include <vector>

namespace Gliv {

namespace {

using ZANTO::IPrsNode;
using ZANTO::SLexToken;

// The compiler's client of the parsing library. A library fault (exhausted
// memory, a grammar the library refuses, a limit) is thrown, never the end of
// the process: the compilation fails and the application goes on.
class ZantoClient : public ZANTO::ILibClient {
public:
    void* LibMalloc(unsigned long size) override {
        void* block = std::malloc(size);
        if (!block)
            LibError("Out of memory");
        return block;
    }
    void* LibRealloc(void* block, unsigned long size) override {
        void* resized = std::realloc(block, size);
        if (!resized)
            LibError("Out of memory");
        return resized;
    }
    void LibFree(void* block) override {
        if (block)
            std::free(block);
    }
    void LibError(const char* text) override {
        DebugTraceF("ZANTO Error: %s\n", text);
        throw ZANTO::XLibFault(text);
    }
};

bool HasToken(const SLexToken* token) {
    return token && token->tag != 0;
}

std::string FaultText(const ZANTO::XLibException& fault) {
    return StrFormat("ZANTO Error: %s", fault.LibExceptionGetText());
}

// The position just past the last token when the text holds none but skipped
// ones: an empty program. False when the lexer finds a token, or fails.
bool FindEmptyProgramEnd(ZANTO::ILexLexer* lexer, const char* text, unsigned long* line, unsigned long* column) {
    try {
        lexer->LexSetText(text, 0, 0, 4);
        SLexToken token;
        if (lexer->LexGetToken(&token, true) != 0)
            return false;
        const char* at = lexer->LexGetText(line, column);
        return at && *at == '\0';
    } catch (const ZANTO::XLibException&) {
        return false;
    }
}

} // namespace

SLexToken* RecursiveGetFirstToken(IPrsNode* node) {
    // Lists nest to the left as deep as they are long: walk with a stack of our own.
    std::vector<IPrsNode*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        IPrsNode* current = pending.back();
        pending.pop_back();
        if (SLexToken* token = current->NodeGetToken(); HasToken(token))
            return token;
        for (unsigned long i = current->NodeGetChildCount(); i-- > 0;)
            if (IPrsNode* child = current->NodeGetChild(i))
                pending.push_back(child);
    }
    return nullptr;
}

std::string FormatTokenError(const CfgCompiler* compiler, const SLexToken* token, const char* message) {
    const char* fileName = compiler ? compiler->mFileName.c_str() : "";
    return StrFormat("%s(%d) : semantic error(%d) : \"%0.*s\" : %s", fileName, static_cast<int>(token->line + 1),
                     static_cast<int>(token->column + 1), static_cast<int>(token->length), token->text, message);
}

ICfgCompiler* CompilerCreate() {
    return new CfgCompiler();
}

CfgCompiler::~CfgCompiler() {
    if (mParser)
        mParser->PrsDestroy();
}

void CfgCompiler::CompilerDestroy() {
    delete this;
}

std::string CfgCompiler::SemanticErrorText(int line, int column, const std::string& message) const {
    return StrFormat("%s(%d) : semantic error(%d) : %s", mFileName.c_str(), line, column, message.c_str());
}

void CfgCompiler::ThrowNodeError(IPrsNode* node, std::string message) {
    for (IPrsNode* at = node; at; at = at->NodeGetParent()) {
        if (const SLexToken* token = RecursiveGetFirstToken(at))
            throw ZantoException(
                SemanticErrorText(static_cast<int>(token->line + 1), static_cast<int>(token->column + 1), message));
    }
    // The tree of one statement has nothing around it: where the whole
    // program's tree would have found a token is the generator's to say.
    throw ZantoException(std::move(message), false);
}

void CfgCompiler::PrepareParser() {
    if (mParser)
        return;
    static ZantoClient sClient;
    ZANTO::LibSetClient(&sClient);
    ZANTO::IPrsParser* parser = ZANTO::PrsCreateParser(0);
    try {
        InitGrammar(parser);
        parser->PrsBuild();
    } catch (...) {
        parser->PrsDestroy();
        throw;
    }
    mParser = parser;
}

ICfgMachine* CfgCompiler::CompilerCreateMachineFromFile(const std::string& fileName, std::string& error) {
    error.clear();
    try {
        PrepareParser();
    } catch (const ZANTO::XLibException& fault) {
        error = FaultText(fault);
        return nullptr;
    }

    // The parser reads up to the first NUL, which c_str() supplies. The text is
    // read straight into the string: every copy of a long program is as many
    // fresh pages to fault in.
    std::string text;
    if (!gAppBase || !gAppBase->ReadTextFromFile(fileName, &text))
        return nullptr;

    mFileName = fileName;
    auto* machine = new CfgMachine(this);
    // Code runs to about two words for every five bytes of text: room for it
    // at once spares the copies of a growing array, and the fresh pages each
    // larger copy of a long program's code takes from the system.
    machine->mCode.reserve(text.size() / 2);
    mMachine = machine;
    bool parsed = false;
    try {
        parsed = GenerateProgram(text, error);
    } catch (const ZANTO::XLibException& fault) {
        error = FaultText(fault);
    }
    mMachine = nullptr;
    if (!error.empty()) {
        machine->MachineDestroy();
        return nullptr;
    }
    if (!parsed) {
        machine->MachineDestroy();
        unsigned long line = 0;
        unsigned long column = 0;
        // A text of skipped tokens only parses to nothing without an error of its
        // own: it is reported as an early end of the text where the text ends.
        if (FindEmptyProgramEnd(mParser->PrsGetLexer(), text.c_str(), &line, &column)) {
            error = StrFormat("%s(%d) : syntax error(%d) : %s", fileName.c_str(), static_cast<int>(line + 1),
                              static_cast<int>(column + 1), "Found \"(eoi)\"");
        } else {
            const char* message = mParser->PrsGetLastError(&line, &column);
            error = StrFormat("%s(%d) : syntax error(%d) : %s", fileName.c_str(), static_cast<int>(line),
                              static_cast<int>(column), message ? message : "");
        }
        return nullptr;
    }
    machine->Emit(CfgOpEnd);
    return machine;
}

} // namespace Gliv
