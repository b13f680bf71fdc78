// The machine's listing: one line per instruction, in address order, up to the
// first End word. The mnemonics follow CfgOpcode in CfgMachine.h.

#include "cfgcompiler/CfgMachine.h"

#include "foundation/Buffer.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"

namespace Gliv {

namespace {

// Opcodes without operands, by code; null where the opcode has operands.
const char* const kPlainMnemonics[] = {
    "Nop", nullptr, nullptr, "Ret", nullptr, nullptr, "Copy", "Pop", "Clear", nullptr,
    nullptr, nullptr, "Inc", "Dec", "Neg", "BNot", "LNot", "CastBool", "CastInt", "CastFloat",
    "CastString", "Mul", "Div", "Mod", "Add", "Sub", "Shl", "Shr", "CmpLT", "CmpGT",
    "CmpLE", "CmpGE", "CmpEQ", "CmpNE", "BAnd", "BXor", "BOr", "Log",
};

// A variable or property prints as its name and [scope index:slot], the numbers by which the
// machine reaches it; a constant prints its value instead. An operand pair that names no symbol
// still yields a marked line, so one bad operand does not stop the rest of the listing.
std::string LoadLine(int address, const CfgSymbol* symbol) {
    if (!symbol)
        return StrFormat("%d:**BAD**\tLoad UNKNOWN", address);
    switch (symbol->mSymbolType) {
    case SymbolVariable:
        return StrFormat("%d:\tLoad Var \"%s\" [%d:%d]", address, symbol->mName.c_str(), symbol->mScope->mIndex,
                         symbol->mIndex);
    case SymbolProperty:
        return StrFormat("%d:\tLoad Property \"%s\" [%d:%d]", address, symbol->mName.c_str(),
                         symbol->mScope->mIndex, symbol->mIndex);
    case SymbolConstant: {
        const std::string text = ToString(symbol->mValue.ToString());
        switch (symbol->mValue.mType) {
        case CfgValueBool:
            return StrFormat("%d:\tLoad Const Bool \"%s\"", address, text.c_str());
        case CfgValueInt:
            return StrFormat("%d:\tLoad Const Int \"%s\"", address, text.c_str());
        case CfgValueFloat:
            return StrFormat("%d:\tLoad Const Float \"%s\"", address, text.c_str());
        case CfgValueString:
            return StrFormat("%d:\tLoad Const String \"%s\"", address, text.c_str());
        default:
            return StrFormat("%d:**BAD**\tLoad Const UNKNOWN", address);
        }
    }
    default:
        return StrFormat("%d:**BAD**\tLoad UNKNOWN", address);
    }
}

// Differs from LoadLine in the constant case: a Store that names a constant is marked as bad, and
// its value is not shown.
std::string StoreLine(int address, const CfgSymbol* symbol) {
    if (!symbol)
        return StrFormat("%d:**BAD**\tStore UNKNOWN", address);
    switch (symbol->mSymbolType) {
    case SymbolVariable:
        return StrFormat("%d:\tStore Var \"%s\" [%d:%d]", address, symbol->mName.c_str(), symbol->mScope->mIndex,
                         symbol->mIndex);
    case SymbolProperty:
        return StrFormat("%d:\tStore Property \"%s\" [%d:%d]", address, symbol->mName.c_str(),
                         symbol->mScope->mIndex, symbol->mIndex);
    case SymbolConstant:
        return StrFormat("%d:**BAD**\tStore CONSTANT", address);
    default:
        return StrFormat("%d:**BAD**\tStore UNKNOWN", address);
    }
}

} // namespace

// Walks mCode itself rather than the decoded steps, so it needs no earlier run. It returns false,
// with nothing written, when there is no code or no application object to write the file;
// otherwise the lines gather in memory and the result is that of the single write at the end.
bool CfgMachine::DisassembleToFile(const std::string& fileName) {
    if (mCode.empty() || !gAppBase)
        return false;
    Buffer buffer;
    const size_t size = mCode.size();
    // A missing operand or End word ends the listing where the code ends.
    size_t address = 0;
    // Each pass must move by the instruction's full length, or an operand would be read as an
    // opcode. The words 4 0 2 9 7 1 give a Load at 0 (three words), a Jmp to 7 at 3 (two words)
    // and the End word at 5, where the loop stops.
    while (address < size && mCode[address] != CfgOpEnd) {
        const uint32_t opcode = mCode[address];
        const int at = static_cast<int>(address);
        size_t length = 1;
        if (opcode == CfgOpLoad || opcode == CfgOpStore) {
            length = 3;
            if (address + 2 >= size)
                break;
            const CfgSymbol* symbol = FindSymbol(mCode[address + 1], mCode[address + 2]);
            buffer.WriteLine(opcode == CfgOpLoad ? LoadLine(at, symbol) : StoreLine(at, symbol));
        } else if (opcode == CfgOpCall || opcode == CfgOpJmp || opcode == CfgOpJt || opcode == CfgOpJf) {
            length = 2;
            if (address + 1 >= size)
                break;
            const char* name = opcode == CfgOpCall ? "Call" : opcode == CfgOpJmp ? "Jmp" : opcode == CfgOpJt ? "Jt" : "Jf";
            buffer.WriteLine(StrFormat("%d:\t%s @%d", at, name, static_cast<int>(mCode[address + 1])));
        } else if (opcode < std::size(kPlainMnemonics)) {
            // The null entries are not reached: End stops the loop and the opcodes with operands
            // took a branch above. A word past the table, 38 or more, prints nothing and counts as
            // one word.
            buffer.WriteLine(StrFormat("%d:\t%s", at, kPlainMnemonics[opcode]));
        }
        address += length;
    }
    return gAppBase->WriteBufferToFile(fileName, &buffer);
}

} // namespace Gliv
