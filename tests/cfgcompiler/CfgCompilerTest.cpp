// What the compiler makes of program texts: the code words, the scopes and
// symbols, and every error message with its place.

#include "CfgTestSupport.h"

#include <vector>

namespace Gliv {
namespace {

using Testing::CfgCompileTest;
using Testing::IntValue;
using Testing::MachinePtr;
using Testing::SameValue;

using CfgCodeGen = CfgCompileTest;
using CfgErrors = CfgCompileTest;
using CfgScopes = CfgCompileTest;

TEST_F(CfgCodeGen, FunctionPrologueStoresParametersLastFirst) {
    MachinePtr machine = CompileOrFail("function f(int a, int b) { log(a); }");
    ASSERT_NE(machine, nullptr);
    const std::vector<uint32_t> expected = {
        CfgOpJmp, 18, CfgOpStore, 1, 1, CfgOpPop, CfgOpStore, 1, 0, CfgOpPop,
        CfgOpLoad, 1, 0, CfgOpLog, CfgOpLoad, 1, 2, CfgOpRet, CfgOpEnd,
    };
    EXPECT_EQ(machine->mCode, expected);
    CfgScope* function = machine->mFunctions.at("f");
    EXPECT_EQ(function->mEntry, 2);
    ASSERT_EQ(function->mArgs.size(), 2u);
    EXPECT_EQ(function->mArgs[0]->mName, "a");
    EXPECT_EQ(function->mSymbols[2]->mName, "$T1");
}

TEST_F(CfgCodeGen, IfElseJumpsOverTheBranchNotTaken) {
    MachinePtr machine = CompileOrFail("var bool a; if (a) log(1); else log(2);");
    ASSERT_NE(machine, nullptr);
    // Jf goes to the else branch at 11, the then branch's Jmp past it to 15.
    const std::vector<uint32_t> expected = {
        CfgOpLoad, 0, 0, CfgOpJf, 11, CfgOpLoad, 0, 1, CfgOpLog, CfgOpJmp, 15, CfgOpLoad, 0, 2, CfgOpLog, CfgOpEnd,
    };
    EXPECT_EQ(machine->mCode, expected);
}

TEST_F(CfgCodeGen, EveryLiteralHasItsOwnConstant) {
    MachinePtr machine = CompileOrFail("log(1); log(1);");
    ASSERT_NE(machine, nullptr);
    CfgScope* root = machine->mRootScope;
    ASSERT_EQ(root->mSymbols.size(), 2u);
    for (int slot : {0, 1}) {
        EXPECT_EQ(root->mSymbols[slot]->mName, "$T" + std::to_string(slot + 1));
        EXPECT_EQ(root->mSymbols[slot]->mSymbolType, SymbolConstant);
        EXPECT_TRUE(SameValue(root->mSymbols[slot]->mValue, IntValue(1)));
    }
    EXPECT_EQ(root->GetSymbol("$T1"), nullptr);
}

TEST_F(CfgScopes, SlotsFollowCreationAndBlocksGetTheirOwnScopes) {
    MachinePtr machine = CompileOrFail("var int x; log(7); var int y;\n"
                                       "{ var int z; } { var int z; log(2); }\n"
                                       "function g { { var int w; } }");
    ASSERT_NE(machine, nullptr);
    CfgScope* root = machine->mRootScope;
    EXPECT_EQ(root->GetSymbol("x")->mIndex, 0);
    EXPECT_EQ(root->mSymbols[1]->mName, "$T1");
    EXPECT_EQ(root->GetSymbol("y")->mIndex, 2);
    ASSERT_EQ(machine->mScopes.size(), 5u);
    // Two sibling blocks may each declare z, and each holds its own $T1.
    EXPECT_EQ(machine->mScopes[1]->GetSymbol("z")->mScope->mIndex, 1);
    EXPECT_EQ(machine->mScopes[2]->GetSymbol("z")->mScope->mIndex, 2);
    EXPECT_EQ(machine->mScopes[2]->mSymbols[1]->mName, "$T1");
    EXPECT_EQ(machine->mScopes[1]->GetNearestFunctionScope(), root);
    EXPECT_EQ(machine->mScopes[4]->GetNearestFunctionScope(), machine->mFunctions.at("g"));
    EXPECT_EQ(root->GetNearestFunctionScope(), root);
}

TEST_F(CfgScopes, FunctionNamesLiveApartFromVariables) {
    MachinePtr machine = CompileOrFail("function v { } var int v = 3;");
    ASSERT_NE(machine, nullptr);
    EXPECT_NE(machine->mRootScope->GetSymbol("v"), nullptr);
}

struct ErrorCase {
    const char* program;
    const char* error;
};

// Names by the hundred in one scope, whose table grows many times over, and
// a few in a scope under it: each name finds its own symbol from below, a
// name of neither is not found, and a name already visible is refused.
TEST(CfgScopeNames, ManyNamesFindTheirOwnSymbols) {
    CfgScope root(nullptr, nullptr, 0, false);
    CfgScope block(nullptr, &root, 1, false);
    std::vector<std::string> names;
    auto declare = [&names](CfgScope& scope, const std::string& name) {
        names.push_back(name);
        ZANTO::SLexToken token;
        token.text = names.back().c_str();
        token.length = static_cast<uint32_t>(names.back().size());
        return scope.AddSymbol(&token, SymbolVariable, CfgValueInt);
    };
    names.reserve(400);
    constexpr int kRootNames = 300;
    constexpr int kBlockNames = 20;
    for (int i = 0; i < kRootNames; ++i)
        declare(root, "g" + std::to_string(i));
    root.AddTempSymbol(SymbolConstant, CfgValueInt);
    for (int i = 0; i < kBlockNames; ++i)
        declare(block, "b" + std::to_string(i));
    for (int i = 0; i < kRootNames; ++i) {
        CfgSymbol* symbol = block.GetSymbol("g" + std::to_string(i));
        ASSERT_NE(symbol, nullptr) << i;
        EXPECT_EQ(symbol->mScope, &root);
        EXPECT_EQ(symbol->mIndex, i);
        EXPECT_EQ(root.GetSymbol("g" + std::to_string(i)), symbol);
    }
    for (int i = 0; i < kBlockNames; ++i) {
        CfgSymbol* symbol = block.GetSymbol("b" + std::to_string(i));
        ASSERT_NE(symbol, nullptr) << i;
        EXPECT_EQ(symbol->mScope, &block);
        EXPECT_EQ(symbol->mIndex, i);
        EXPECT_EQ(root.GetSymbol("b" + std::to_string(i)), nullptr);
    }
    for (const char* absent : {"g300", "b20", "g", "", "$T1", "G1"})
        EXPECT_EQ(block.GetSymbol(absent), nullptr) << absent;
    for (const char* again : {"g0", "g299", "g150", "b0", "b19"})
        EXPECT_THROW(declare(block, again), ZantoException) << again;
    EXPECT_THROW(declare(root, "g77"), ZantoException);
    EXPECT_EQ(root.mSymbols.size(), static_cast<size_t>(kRootNames + 1));
    EXPECT_EQ(block.mSymbols.size(), static_cast<size_t>(kBlockNames));
}

TEST_F(CfgErrors, EachErrorHasItsTextAndPlace) {
    const ErrorCase cases[] = {
        {"\n\nlog(x);", "prog.cfg(3) : semantic error(5) : \"x\" : Unrecognized symbol"},
        {"\tlog(y);", "prog.cfg(1) : semantic error(9) : \"y\" : Unrecognized symbol"},
        {"log(1 + \"a\" * 2);",
         "prog.cfg(1) : semantic error(9) : operators '*', '/', '%', and '-' can only be used with int and float types"},
        {"log(\"a\" - 2);",
         "prog.cfg(1) : semantic error(5) : operators '*', '/', '%', and '-' can only be used with int and float types"},
        {"function (int) g { return; }",
         "prog.cfg(1) : semantic error(16) : Return expression expected for this function"},
        {"function h { return 1; }",
         "prog.cfg(1) : semantic error(21) : Return expression not expected for this function"},
        {"return 1;", "prog.cfg(1) : semantic error(8) : Return expression not expected for this function"},
        {"var int a; { var int a; }", "prog.cfg(1) : semantic error(22) : \"a\" : Duplicate symbol"},
        {"function f(int p, int p) { }", "prog.cfg(1) : semantic error(23) : \"p\" : Duplicate symbol"},
        {"function f(int p) { var int p; }", "prog.cfg(1) : semantic error(29) : \"p\" : Duplicate symbol"},
        {"var int t; function f(int t) { }", "prog.cfg(1) : semantic error(27) : \"t\" : Duplicate symbol"},
        {"function f { } function f { }", "prog.cfg(1) : semantic error(25) : \"f\" : Duplicate function"},
        {"call f(1); function f(int a) { }", "prog.cfg(1) : semantic error(6) : \"f\" : Unrecognized function"},
        {"function f(int a) { } call f(1, 2);",
         "prog.cfg(1) : semantic error(28) : \"f\" : Found 2 call arguments, expected 1"},
        {"function f(int a) { } call f();",
         "prog.cfg(1) : semantic error(28) : \"f\" : Found 0 call arguments, expected 1"},
        {"\"a\"++;",
         "prog.cfg(1) : semantic error(1) : operator '++' and '--' can only be used with int and float types"},
        {"5++;", "prog.cfg(1) : semantic error(1) : operator '++' and '--' cannot be used with read-only expressions"},
        {"--5;", "prog.cfg(1) : semantic error(3) : operator '++' and '--' cannot be used with read-only expressions"},
        {"-true;", "prog.cfg(1) : semantic error(2) : operator '-' can only be used with int and float types"},
        {"~true;", "prog.cfg(1) : semantic error(2) : operator '~' can only be used with int types"},
        {"!1.5;", "prog.cfg(1) : semantic error(2) : operator '!' can only be used with int and bool types"},
        {"log(true + true);",
         "prog.cfg(1) : semantic error(5) : operators '+' can only be used with int, float, and string types"},
        {"log(1.5 << 1);",
         "prog.cfg(1) : semantic error(5) : operators '<<', '>>', '&', '^', and '|' can only be used with int types"},
        {"log(1 < \"a\");",
         "prog.cfg(1) : semantic error(5) : operators '<', '>', <=', and '>=' can only be used with int and float "
         "types"},
        {"true = 1;",
         "prog.cfg(1) : semantic error(1) : operator '=' cannot be used with read-only expressions on the left side"},
        {"(1) = 2;",
         "prog.cfg(1) : semantic error(2) : operator '=' cannot be used with read-only expressions on the left side"},
        {"If (a) b;", "prog.cfg(1) : syntax error(4) : Found \"(\""},
        {"log(cast<int>(2.5 * 2));", "prog.cfg(1) : syntax error(19) : Found \"*\""},
        {"function f() { }", "prog.cfg(1) : syntax error(12) : Found \")\""},
        {"/* a */ log(1); /* b", "prog.cfg(1) : syntax error(17) : Found block comment without terminating \"*/\""},
        {"  // only a comment\n /* and another */ \n", "prog.cfg(3) : syntax error(1) : Found \"(eoi)\""},
        {"", "prog.cfg(1) : syntax error(1) : Found \"(eoi)\""},
    };
    for (const ErrorCase& c : cases)
        EXPECT_EQ(ErrorOf(c.program), c.error) << c.program;
    // An assignment's target is a unary expression: a sum cannot be assigned to.
    EXPECT_EQ(ErrorOf("var int a, b; a + b = 3;").rfind("prog.cfg(1) : syntax error(", 0), 0u);
}

// A chain of operators nests as deep as it is long; a very long one is refused
// before the walk runs out of stack.
TEST_F(CfgErrors, OverlongOperatorChainIsAnErrorNotACrash) {
    auto chain = [](int terms) {
        std::string text = "function (int) f { return 1";
        for (int i = 1; i < terms; ++i)
            text += "+1";
        return text + "; }";
    };
    EXPECT_EQ(ErrorOf(chain(5000)), "prog.cfg(1) : semantic error(27) : Expression nested too deeply");
    MachinePtr machine = CompileOrFail(chain(400));
    ASSERT_NE(machine, nullptr);
    CfgMachineValue result;
    ASSERT_TRUE(machine->MachineExecuteFunction("f", &result));
    EXPECT_TRUE(SameValue(result, IntValue(400)));
}

// Code is generated a statement at a time while the text is still being
// parsed, yet errors come out as if the whole text were parsed first: a syntax
// error anywhere wins over a semantic one before it, and an error that no token
// of its own statement can place stands at the program's first token kept in
// the tree (a name or a literal, not a keyword), even one that comes later;
// line 0, column 0 when the program has none.
TEST_F(CfgErrors, ErrorsAreThoseOfTheWholeProgram) {
    // Blocks and empty statements carry no token; this many nested blocks put
    // the empty statement past the nesting bound.
    const std::string deep = std::string(520, '{') + ";" + std::string(520, '}');
    const std::string tooDeep = "Expression nested too deeply";
    const std::string notNumbers = "operators '*', '/', '%', and '-' can only be used with int and float types";
    struct Case {
        std::string program;
        std::string error;
    };
    const Case cases[] = {
        {"log(x);\nlog(1;", "prog.cfg(2) : syntax error(6) : Found \";\""},
        {"var int a;\nlog(\"s\" - 1);\nlog(2;", "prog.cfg(3) : syntax error(6) : Found \";\""},
        {"var int a;\nlog(\"s\" - 1);\nlog(y);", "prog.cfg(2) : semantic error(5) : " + notNumbers},
        {"  var int a;\n" + deep, "prog.cfg(1) : semantic error(11) : " + tooDeep},
        {deep + "\n\n var int b;", "prog.cfg(3) : semantic error(10) : " + tooDeep},
        {";\n" + deep + "\n;\n{ }\n  log(1);", "prog.cfg(5) : semantic error(7) : " + tooDeep},
        {deep, "prog.cfg(0) : semantic error(0) : " + tooDeep},
        {deep + " ; {}", "prog.cfg(0) : semantic error(0) : " + tooDeep},
        {deep + " log(1;", "prog.cfg(1) : syntax error(1048) : Found \";\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.program), c.error) << c.program.substr(0, 60);
}

// Long else-if chains and deep parentheses are ordinary code, far inside the
// parser's bound on nesting.
TEST_F(CfgErrors, DeepButOrdinaryNestingCompiles) {
    struct Case {
        std::string program;
        int expected;
    };
    std::string chain = "var int x = 299;\nfunction (int) f {\n";
    for (int i = 0; i < 300; ++i)
        chain += (i ? "    else if (x == " : "    if (x == ") + std::to_string(i) + ") return " + std::to_string(i * 2) + ";\n";
    chain += "    else return -1;\n}\n";
    const Case cases[] = {
        {chain, 598},
        {"function (int) f { return " + std::string(1000, '(') + "7" + std::string(1000, ')') + " * 3; }", 21},
    };
    for (const Case& c : cases) {
        MachinePtr machine = CompileOrFail(c.program);
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->MachineExecuteFunction(nullptr, nullptr));
        CfgMachineValue result;
        ASSERT_TRUE(machine->MachineExecuteFunction("f", &result));
        EXPECT_TRUE(SameValue(result, IntValue(c.expected)));
    }
}

TEST_F(CfgErrors, UnreadableFileGivesNoMachineAndNoMessage) {
    std::string error = "unset";
    EXPECT_EQ(mCompiler->CompilerCreateMachineFromFile("no/such/file.cfg", error), nullptr);
    EXPECT_EQ(error, "");
}

TEST_F(CfgErrors, CompilerCarriesOnAfterAFailure) {
    EXPECT_NE(ErrorOf("log(x);"), "");
    MachinePtr first = CompileOrFail("var int a = 1; function (int) f { return a + 1; }");
    ASSERT_NE(first, nullptr);
    MachinePtr second = CompileOrFail("var int a = 5; function (int) f { return a * 2; }");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->MachineExecuteFunction(nullptr, nullptr));
    ASSERT_TRUE(second->MachineExecuteFunction(nullptr, nullptr));
    CfgMachineValue one;
    CfgMachineValue two;
    ASSERT_TRUE(first->MachineExecuteFunction("f", &one));
    ASSERT_TRUE(second->MachineExecuteFunction("f", &two));
    EXPECT_TRUE(SameValue(one, IntValue(2)));
    EXPECT_TRUE(SameValue(two, IntValue(10)));
    // One End closes the code, right after the last function's closing return.
    EXPECT_EQ(second->mCode[second->mCode.size() - 2], static_cast<uint32_t>(CfgOpRet));
    EXPECT_EQ(second->mCode.back(), static_cast<uint32_t>(CfgOpEnd));
}

} // namespace
} // namespace Gliv
