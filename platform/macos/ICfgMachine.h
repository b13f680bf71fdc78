#pragma once

// The application's slot for a compiled configuration program and for the
// compiler that made it. The driver only destroys what the slot holds; the
// compiler library above implements both interfaces. Neither has a virtual
// destructor: they end through their Destroy operations.

#include "foundation/CfgMachineValue.h"

#include <string>

namespace Gliv {

class ICfgMachine {
public:
    virtual void MachineDestroy() = 0;
    // False, with *result untouched, when the program has no function of that
    // exact name or the run could not complete; a null name runs the top-level
    // code. result may be null.
    virtual bool MachineExecuteFunction(const char* name, CfgMachineValue* result) = 0;
    virtual bool MachineDisassembleToFile(const std::string& fileName) = 0;

protected:
    ~ICfgMachine() = default;
};

class ICfgCompiler {
public:
    virtual void CompilerDestroy() = 0;
    // The machine (the caller's), or null with one message in error (empty when
    // the file could not be read).
    virtual ICfgMachine* CompilerCreateMachineFromFile(const std::string& fileName, std::string& error) = 0;

protected:
    ~ICfgCompiler() = default;
};

} // namespace Gliv
