#pragma once

// The lexer of the ZANTO library: tokens registered as regular expressions,
// scanned by longest match, then priority, then registration order.

#include "cfgcompiler/zanto/ZantoLib.h"

#include <cstdint>

namespace Gliv::ZANTO {

// Kept by every leaf of a syntax tree: the pointer last, so nothing pads it.
struct SLexToken {
    uint32_t tag = 0; // 0: no token
    uint32_t length = 0;
    uint32_t line = 0;
    uint32_t column = 0;
    const char* text = nullptr; // into the scanned text, not terminated
};

class ILexLexer;
using LexInterceptFn = void (*)(ILexLexer*, SLexToken*);

enum ELexStockRegex : uint32_t {
    LexStockNone = 0,
    LexStockWhitespace = 1,
    LexStockLineComment = 2,
    LexStockBlockCommentStart = 3,
    LexStockIdentifier = 4,
    LexStockDecimal = 5,
    LexStockHex = 6,
    LexStockOctal = 7,
    LexStockBinary = 8,
    LexStockFloat = 9,
    LexStockString = 10,
    LexStockCharacter = 11,
};

class ILexLexer {
public:
    virtual bool LexDestroy() = 0;
    virtual bool LexCaseSensitivity(bool caseSensitive) = 0;
    // False with LexGetLastError set when the expression does not parse.
    virtual bool LexRegisterToken(unsigned long tag, const char* regex) = 0;
    virtual unsigned char LexTokenPriority(unsigned char priority) = 0;
    virtual bool LexTokenIntercept(unsigned long tag, LexInterceptFn intercept) = 0;
    virtual bool LexFinalize() = 0;
    // The text is not copied: it stays alive and NUL-terminated while scanned.
    virtual bool LexSetText(const char* text, unsigned long line, unsigned long column,
                            unsigned long tabWidth) = 0;
    virtual const char* LexGetText(unsigned long* line, unsigned long* column) = 0;
    virtual char LexGetChar(bool advance) = 0;
    // The tag of the next token not skipped, or 0 at the end of the text or
    // where nothing matches (the byte at LexGetText tells the two apart).
    virtual unsigned long LexGetToken(SLexToken* token, bool advance) = 0;
    virtual const char* LexGetLastError() = 0;
    virtual const char* LexGetStockRegex(ELexStockRegex id) = 0;

protected:
    ~ILexLexer() = default;
};

// Null only when the lexer object itself cannot be allocated.
ILexLexer* LexCreate();

} // namespace Gliv::ZANTO
