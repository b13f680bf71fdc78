// cfgc: compiles a configuration program, writes the machine's listing, runs
// the program's top-level code and then the named function, and prints the
// function's value.

#include "cfgcompiler/CfgCompiler.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kExitUsage = 2;
// Also the status when the program file could not be read, since both cases leave no machine.
constexpr int kExitCompile = 1;
constexpr int kExitRun = 3;
constexpr int kExitListing = 4;

// The application object gives the machine its property maps and the compiler
// its file reads and writes; it never opens a window.
class CommandApp : public Gliv::GlivAppBase {
public:
    CommandApp() { mSingleInstance = false; }
    void ShowFatalError(const std::wstring& text) override {
        std::fprintf(stderr, "cfgc: %s\n", Gliv::ToString(text).c_str());
    }
};

const char* TypeName(Gliv::ECfgMachineValueType type) {
    switch (type) {
    case Gliv::CfgValueBool:
        return "bool";
    case Gliv::CfgValueInt:
        return "int";
    case Gliv::CfgValueFloat:
        return "float";
    case Gliv::CfgValueString:
        return "string";
    // CfgValueNone and any type without a case above print as "none".
    default:
        return "none";
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: cfgc <program file> <function> <listing file>\n"
                 "  Compiles the program, writes its machine listing, runs its top-level code,\n"
                 "  then runs the function (which takes no parameters) and prints its value\n"
                 "  as '<type> <value>'.\n");
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    // argc is tested first, so the argv entries are read only when all three arguments exist; an
    // empty argument counts as missing.
    if (argc != 4 || argv[1][0] == '\0' || argv[2][0] == '\0' || argv[3][0] == '\0')
        return Usage();
    const std::string programFile = argv[1];
    const char* function = argv[2];
    const std::string listingFile = argv[3];

    // The command needs neither a display nor a sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The last argument, 0, keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Declared before the compiler and the machine and destroyed when main returns, so it outlives
    // both of its users.
    CommandApp app;
    Gliv::ICfgCompiler* compiler = Gliv::CompilerCreate();
    std::string error;
    Gliv::ICfgMachine* machine = compiler->CompilerCreateMachineFromFile(programFile, error);
    // The compiler goes on either outcome, before the null test; the machine is used after this
    // and has its own destroy call.
    compiler->CompilerDestroy();
    if (!machine) {
        // An empty message means the compiler reported nothing about the text itself, which is
        // taken as an unreadable file.
        if (error.empty())
            std::fprintf(stderr, "cfgc: cannot read %s\n", programFile.c_str());
        else
            std::fprintf(stderr, "%s\n", error.c_str());
        return kExitCompile;
    }

    // Holds the listing's failure while the program still runs. A later run failure replaces it,
    // so with both failures the command exits 3, not 4.
    int status = 0;
    if (!machine->MachineDisassembleToFile(listingFile)) {
        std::fprintf(stderr, "cfgc: cannot write the listing to %s\n", listingFile.c_str());
        status = kExitListing;
    }
    Gliv::CfgMachineValue value(Gliv::CfgValueNone);
    // A null name runs the top-level code, and its value is not asked for. The named function is
    // tried only once that code has reached its end.
    if (!machine->MachineExecuteFunction(nullptr, nullptr)) {
        std::fprintf(stderr, "cfgc: the program's top-level code stopped before its end\n");
        status = kExitRun;
    } else if (!machine->MachineExecuteFunction(function, &value)) {
        std::fprintf(stderr, "cfgc: no function %s without parameters ran to its end\n", function);
        status = kExitRun;
    } else {
        std::printf("%s %s\n", TypeName(value.mType), Gliv::ToString(value.ToString()).c_str());
    }
    // The run's failures set status instead of returning early, so each path that got a machine
    // comes through here.
    machine->MachineDestroy();
    return status;
}
