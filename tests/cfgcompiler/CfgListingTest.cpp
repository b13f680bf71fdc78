// The machine listing: one CRLF-ended line per instruction, up to the first End.

#include "CfgTestSupport.h"

namespace Gliv {
namespace {

using Testing::CfgCompileTest;
using Testing::FloatValue;
using Testing::MachinePtr;
using Testing::ReadText;
using Testing::StringValue;

using CfgListing = CfgCompileTest;

// The number before each tab is a word offset, not a line count: Load and Store take three words
// each (opcode, scope, slot), so the lines stand at 0, 3 and 6. The closing End at word 7 gets no
// line.
TEST_F(CfgListing, ListsADeclarationWithItsInitialValue) {
    MachinePtr machine = CompileOrFail("var int x = 5;");
    ASSERT_NE(machine, nullptr);
    // The bare file name ends up in the fixture's work folder, where the next check reads it back.
    ASSERT_TRUE(machine->MachineDisassembleToFile("out.lst"));
    EXPECT_EQ(ReadText(mFolders.WorkDir() / "out.lst"),
              "0:\tLoad Const Int \"5\"\r\n3:\tStore Var \"x\" [0:0]\r\n6:\tPop\r\n");
}

TEST_F(CfgListing, ListsFunctionsCallsJumpsPropertiesAndConstants) {
    // The newline inside the text literal is a real one. It comes out in the listing as a bare LF,
    // while the line holding it still ends in CRLF.
    MachinePtr machine = CompileOrFail("property float Speed;\n"
                                       "function (string) f(bool b) { if (b) return \"two\nlines\"; return \"\"; }\n"
                                       "Speed = 0.1; call f(true);");
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->MachineDisassembleToFile("out.lst"));
    // The leading Jmp skips the function body, so the root code starts at 23 and Call @2 enters
    // just behind the jump. In [1:0] the first number is the scope, 1 for the function's parameter
    // and 0 for the root. Words 19 and 22 are a closing return of false, listed although both
    // paths return before it.
    EXPECT_EQ(ReadText(mFolders.WorkDir() / "out.lst"), "0:\tJmp @23\r\n"
                                                        "2:\tStore Var \"b\" [1:0]\r\n"
                                                        "5:\tPop\r\n"
                                                        "6:\tLoad Var \"b\" [1:0]\r\n"
                                                        "9:\tJf @15\r\n"
                                                        "11:\tLoad Const String \"two\nlines\"\r\n"
                                                        "14:\tRet\r\n"
                                                        "15:\tLoad Const String \"\"\r\n"
                                                        "18:\tRet\r\n"
                                                        "19:\tLoad Const Bool \"false\"\r\n"
                                                        "22:\tRet\r\n"
                                                        // The property is resolved without a load.
                                                        "23:\tLoad Const Float \"0.100000\"\r\n"
                                                        "26:\tStore Property \"Speed\" [0:0]\r\n"
                                                        "29:\tPop\r\n"
                                                        "30:\tLoad Const Bool \"true\"\r\n"
                                                        "33:\tCall @2\r\n"
                                                        "35:\tPop\r\n");
}

TEST_F(CfgListing, MarksCodeTheCompilerNeverMakes) {
    MachinePtr machine(new CfgMachine(nullptr));
    CfgScope* root = machine->mRootScope;
    // These take slots 0 and 1 of the root scope: a constant without a type, then an int constant
    // that the Store below wrongly targets.
    root->AddTempSymbol(SymbolConstant, CfgValueNone);
    root->AddTempSymbol(SymbolConstant, CfgValueInt);
    // The Nops fill words 0 to 29, so the words emitted next start at 30.
    for (int i = 0; i < 30; ++i)
        machine->Emit(CfgOpNop);
    // Load 4:0 names a scope that doesn't exist, and 40 at word 41 is no opcode. End falls on 43,
    // with the Pop behind it.
    Testing::EmitWords(*machine, {CfgOpCall, 12u, CfgOpLoad, 0u, 0u, CfgOpStore, 0u, 1u, CfgOpLoad, 4u, 0u, 40u,
                               CfgOpLog, CfgOpEnd, CfgOpPop});
    ASSERT_TRUE(machine->MachineDisassembleToFile("bad.lst"));
    const std::string text = ReadText(mFolders.WorkDir() / "bad.lst");
    EXPECT_NE(text.find("29:\tNop\r\n30:\tCall @12\r\n32:**BAD**\tLoad Const UNKNOWN\r\n35:**BAD**\tStore CONSTANT\r\n"
                        "38:**BAD**\tLoad UNKNOWN\r\n42:\tLog\r\n"),
              std::string::npos)
        << text;
    // Nothing after the first End, and no line for the unknown opcode word.
    EXPECT_EQ(text.find("Pop"), std::string::npos);
    EXPECT_EQ(text.find("41:"), std::string::npos);
}

TEST_F(CfgListing, OnlyAnEndWordGivesAnEmptyFileAndNoCodeNoFile) {
    MachinePtr ended(new CfgMachine(nullptr));
    ended->Emit(CfgOpEnd);
    ASSERT_TRUE(ended->MachineDisassembleToFile("empty.lst"));
    EXPECT_TRUE(std::filesystem::exists(mFolders.WorkDir() / "empty.lst"));
    EXPECT_EQ(ReadText(mFolders.WorkDir() / "empty.lst"), "");

    MachinePtr bare(new CfgMachine(nullptr));
    EXPECT_FALSE(bare->MachineDisassembleToFile("none.lst"));
    EXPECT_FALSE(std::filesystem::exists(mFolders.WorkDir() / "none.lst"));
}

} // namespace
} // namespace Gliv
