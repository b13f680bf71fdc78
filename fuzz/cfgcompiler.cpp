// Configuration programs: arbitrary bytes compiled, and, when they compile, the
// top-level code and every function run with a small step budget, then listed.

#include "cfgcompiler/CfgCompiler.h"
#include "cfgcompiler/CfgMachine.h"
#include "framework/GlivAppBase.h"
#include "fuzz/FuzzInputFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

Gliv::ICfgCompiler& GetCompiler()
{
    // The application and compiler are built on the first call and kept for all later inputs. The
    // driver variables must be set before the application is constructed; the final 0 leaves a
    // value already in the environment alone.
    static Gliv::ICfgCompiler* compiler = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        new Gliv::GlivAppBase();
        return Gliv::CompilerCreate();
    }();
    return *compiler;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Gliv::ICfgCompiler& compiler = GetCompiler();
    Gliv::ICfgMachine* compiled = nullptr;
    std::string error;
    {
        // The input files live only for this block, so everything after it works from the compiled
        // machine alone.
        Gliv::Fuzzing::InputFiles files(data, size);
        compiled = compiler.CompilerCreateMachineFromFile("fuzz.cfg", error);
    }
    if (!compiled) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    auto* machine = static_cast<Gliv::CfgMachine*>(compiled);
    // Set before the first run, since a compiled program may loop forever.
    machine->SetStepBudget(20'000);
    Gliv::CfgMachineValue result;
    machine->MachineExecuteFunction(nullptr, &result);
    // Names are copied out first, so no iterator into mFunctions is held while a program runs.
    std::vector<std::string> names;
    for (const auto& [name, scope] : machine->mFunctions)
        names.push_back(name);
    for (const std::string& name : names)
        machine->MachineExecuteFunction(name.c_str(), &result);
    machine->MachineDisassembleToFile("/dev/null");
    machine->MachineDestroy();
    return 0;
}
