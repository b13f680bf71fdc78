#pragma once

// An application object for the compiler's tests (property maps and file reads
// in a scratch folder of the test's own), and helpers that compile program
// texts and build machines word by word.

#include "cfgcompiler/CfgCompiler.h"
#include "cfgcompiler/CfgMachine.h"
#include "framework/AppTestSupport.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

namespace Gliv::Testing {

class CfgTestApp : public GlivAppBase {
public:
    CfgTestApp() { mSingleInstance = false; }
    void ShowFatalError(const std::wstring&) override {}
};

struct MachineDeleter {
    void operator()(CfgMachine* machine) const { machine->MachineDestroy(); }
};
using MachinePtr = std::unique_ptr<CfgMachine, MachineDeleter>;

inline void EmitWords(CfgMachine& machine, std::initializer_list<unsigned long> words) {
    for (unsigned long word : words)
        machine.Emit(word);
}

inline CfgMachineValue IntValue(int value) {
    CfgMachineValue result(CfgValueInt);
    result.mInt = value;
    return result;
}
inline CfgMachineValue BoolValue(bool value) {
    CfgMachineValue result(CfgValueBool);
    result.mInt = value ? 1 : 0;
    return result;
}
inline CfgMachineValue FloatValue(double value) {
    CfgMachineValue result(CfgValueFloat);
    result.mFloat = value;
    return result;
}
inline CfgMachineValue StringValue(const std::wstring& value) {
    CfgMachineValue result(CfgValueString);
    result.mString = value;
    return result;
}

// Same type, and the same content in the storage of that type (NaN equals NaN).
inline testing::AssertionResult SameValue(const CfgMachineValue& actual, const CfgMachineValue& expected) {
    bool same = actual.mType == expected.mType;
    if (same) {
        switch (expected.mType) {
        case CfgValueBool:
        case CfgValueInt:
            same = actual.mInt == expected.mInt;
            break;
        case CfgValueFloat:
            same = actual.mFloat == expected.mFloat ||
                   (actual.mFloat != actual.mFloat && expected.mFloat != expected.mFloat);
            break;
        case CfgValueString:
            same = actual.mString == expected.mString;
            break;
        default:
            break;
        }
    }
    if (same)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got type " << actual.mType << " int " << actual.mInt << " float "
                                       << actual.mFloat << " text '" << ToString(actual.ToString()) << "', want type "
                                       << expected.mType << " '" << ToString(expected.ToString()) << "'";
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compiles texts written to prog.cfg in the test's own working folder, with one
// compiler for the whole test.
class CfgCompileTest : public testing::Test {
protected:
    ~CfgCompileTest() override { mCompiler->CompilerDestroy(); }

    MachinePtr Compile(const std::string& text, const std::string& fileName = "prog.cfg") {
        std::ofstream(mFolders.WorkDir() / fileName, std::ios::binary) << text;
        mError = "unset";
        ICfgMachine* machine = mCompiler->CompilerCreateMachineFromFile(fileName, mError);
        return MachinePtr(static_cast<CfgMachine*>(machine));
    }

    // The error of a text that must not compile.
    std::string ErrorOf(const std::string& text) {
        MachinePtr machine = Compile(text);
        EXPECT_EQ(machine, nullptr) << text;
        return mError;
    }

    MachinePtr CompileOrFail(const std::string& text) {
        MachinePtr machine = Compile(text);
        EXPECT_NE(machine, nullptr) << text << "\n" << mError;
        EXPECT_EQ(mError, "");
        return machine;
    }

    ScopedHostFolders mFolders;
    CfgTestApp mApp;
    CfgCompiler* mCompiler = static_cast<CfgCompiler*>(CompilerCreate());
    std::string mError;
};

} // namespace Gliv::Testing
