// The configuration compiler beside Lua 5.4: compiling a program (lines per
// second; Lua's luaL_loadbuffer of the same program written in Lua), running
// a function (arithmetic operations per second; Lua calling the same function),
// and running a whole program of functions, recursion, strings and a property
// beside its Lua twin. Before the clock, the function's and the whole
// program's results are compared on both sides; a difference stops the
// program.

#include "bench/main/PeerCheck.h"
#include "cfgcompiler/CfgCompiler.h"
#include "cfgcompiler/CfgMachine.h"
#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"
#include "framework/GlivAppBase.h"

#include <benchmark/benchmark.h>

#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The compiler reads its file through the application; every path opens the
// text in memory.
class TextFiles : public Gliv::IDataFileSystem {
public:
    std::unique_ptr<Gliv::DataFile> FOpen(const std::string&, const char*, int) override {
        return std::make_unique<Gliv::MemoryDataFile>(reinterpret_cast<const uint8_t*>(mText.data()), mText.size());
    }
    std::string mText;
};

struct Programs {
    std::string cfg;
    std::string lua;
    int lines = 0;
};

void AddLine(Programs& programs, const std::string& cfg, const std::string& lua) {
    programs.cfg += cfg + "\n";
    programs.lua += lua + "\n";
    ++programs.lines;
}

// The same functions line by line in both languages.
Programs MakeCompilePrograms(int functions) {
    Programs p;
    for (int i = 0; i < functions; ++i) {
        const std::string n = std::to_string(i);
        AddLine(p, "var int g" + n + " = " + n + ";", "g" + n + " = " + n);
        AddLine(p, "function (int) f" + n + "(int a, int b) {", "function f" + n + "(a, b)");
        AddLine(p, "    var int x = a * 3 + b - g" + n + ";", "    local x = a * 3 + b - g" + n);
        AddLine(p, "    if (x > 10) { x = x - 7; } else { x = x + 2; }",
                "    if x > 10 then x = x - 7 else x = x + 2 end");
        AddLine(p, "    var float y = x / 2.5;", "    local y = x / 2.5");
        AddLine(p, "    log(\"f" + n + "\" + y);", "    print(\"f" + n + "\" .. y)");
        AddLine(p, "    return x + cast<int>(y);", "    return x + math.floor(y)");
        AddLine(p, "}", "end");
    }
    return p;
}

constexpr int kStatements = 200;
constexpr int kOpsPerStatement = 4;

Programs MakeRunPrograms() {
    Programs p;
    AddLine(p, "var int a = 3, b = 5, c = 0;", "local a, b, c = 3, 5, 0");
    AddLine(p, "function (int) work {", "function work()");
    for (int i = 0; i < kStatements; ++i)
        AddLine(p, "    c = (a * b + c) % 1000 - a;", "    c = (a * b + c) % 1000 - a");
    AddLine(p, "    return c;", "    return c");
    AddLine(p, "}", "end");
    return p;
}

// Recursion walks where the language has no loops; the property is a field of a
// table in Lua.
Programs MakeWholePrograms() {
    Programs p;
    AddLine(p, "property int Score;", "local props = { Score = 0 }");
    AddLine(p, "var string label = \"\";", "local label = \"\"");
    AddLine(p, "function (int) sum(int n) {", "local function sum(n)");
    AddLine(p, "    if (n <= 0) return 0;", "    if n <= 0 then return 0 end");
    AddLine(p, "    return n + call sum(n - 1);", "    return n + sum(n - 1)");
    AddLine(p, "}", "end");
    AddLine(p, "function (int) collatz(int x) {", "local function collatz(x)");
    AddLine(p, "    if (x % 2 == 0) return x / 2;", "    if x % 2 == 0 then return x // 2 end");
    AddLine(p, "    return x * 3 + 1;", "    return x * 3 + 1");
    AddLine(p, "}", "end");
    AddLine(p, "function (int) walk(int x, int steps) {", "local function walk(x, steps)");
    AddLine(p, "    if (steps <= 0) return x;", "    if steps <= 0 then return x end");
    AddLine(p, "    return call walk(call collatz(x), steps - 1);", "    return walk(collatz(x), steps - 1)");
    AddLine(p, "}", "end");
    AddLine(p, "function (string) describe(int value) {", "local function describe(value)");
    AddLine(p, "    var string text = \"score \" + value;", "    local text = \"score \" .. value");
    AddLine(p, "    if (value > 1000) { text = text + \" (high)\"; }", "    if value > 1000 then text = text .. \" (high)\" end");
    AddLine(p, "    return text;", "    return text");
    AddLine(p, "}", "end");
    AddLine(p, "function (int) play {", "function play()");
    AddLine(p, "    Score = call sum(40);", "    props.Score = sum(40)");
    AddLine(p, "    Score = Score + call walk(27, 30);", "    props.Score = props.Score + walk(27, 30)");
    AddLine(p, "    label = call describe(Score);", "    label = describe(props.Score)");
    AddLine(p, "    return Score;", "    return props.Score");
    AddLine(p, "}", "end");
    // Only the check before the clock calls it: the label play made.
    AddLine(p, "function (string) shown {", "function shown()");
    AddLine(p, "    return label;", "    return label");
    AddLine(p, "}", "end");
    return p;
}

// Pages the process took fresh from the system so far: a compile that finds
// no freed memory to reuse faults in every page it writes.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void CountFaults(benchmark::State& state, long before) {
    state.counters["faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// A process's first compiles of the long program take their memory fresh from
// the system page by page (about 12,000 pages for our first 100,000-line
// compile, then 3,900, 1,200 and 800, 40 µs a page on a loaded virtual
// machine) until the heap has grown to hold one compile; from then on a
// compile faults in nothing. Each side runs its work untimed until a run
// takes (almost) no fresh page, so that a repetition measures the compile and
// not how far the heap had grown: our side's repetitions are one iteration
// each, and measured that growth before (the faults counter shows it).
template <typename Fn>
void WarmHeap(Fn&& run) {
    constexpr int kMaxRuns = 8;
    constexpr long kSettledFaults = 100;
    for (int i = 0; i < kMaxRuns; ++i) {
        const long before = MinorFaults();
        if (!run())
            return;
        if (MinorFaults() - before < kSettledFaults)
            return;
    }
}

Gliv::ICfgMachine* CompileFile(Gliv::ICfgCompiler& compiler) {
    std::string error;
    Gliv::ICfgMachine* machine = compiler.CompilerCreateMachineFromFile("bench.cfg", error);
    if (!machine)
        std::fprintf(stderr, "%s\n", error.c_str());
    return machine;
}

// The compiler builds its parser's tables at its first compile, once for the
// application: a compile here comes after that, as Lua's state is made first.
Gliv::ICfgCompiler& Compiler(TextFiles*& files) {
    static TextFiles* sFiles = nullptr;
    static Gliv::ICfgCompiler* sCompiler = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        new Gliv::GlivAppBase();
        sFiles = new TextFiles();
        Gliv::gDataFileSystem = sFiles;
        Gliv::ICfgCompiler* compiler = Gliv::CompilerCreate();
        sFiles->mText = "var int warm = 1;";
        if (Gliv::ICfgMachine* machine = CompileFile(*compiler))
            machine->MachineDestroy();
        return compiler;
    }();
    files = sFiles;
    return *sCompiler;
}

Gliv::ICfgMachine* CompileCfg(const std::string& text) {
    TextFiles* files = nullptr;
    Gliv::ICfgCompiler& compiler = Compiler(files);
    files->mText = text;
    return CompileFile(compiler);
}

void BM_CompileCfg(benchmark::State& state) {
    const Programs programs = MakeCompilePrograms(static_cast<int>(state.range(0)));
    TextFiles* files = nullptr;
    Gliv::ICfgCompiler& compiler = Compiler(files);
    // The text is the file's, as Lua's is its buffer: set before the clock runs.
    files->mText = programs.cfg;
    WarmHeap([&] {
        Gliv::ICfgMachine* machine = CompileFile(compiler);
        if (machine)
            machine->MachineDestroy();
        return machine != nullptr;
    });
    const long faults = MinorFaults();
    for (auto _ : state) {
        Gliv::ICfgMachine* machine = CompileFile(compiler);
        if (!machine) {
            state.SkipWithError("does not compile");
            return;
        }
        machine->MachineDestroy();
    }
    CountFaults(state, faults);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(programs.lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CompileLua(benchmark::State& state) {
    const Programs programs = MakeCompilePrograms(static_cast<int>(state.range(0)));
    lua_State* lua = luaL_newstate();
    WarmHeap([&] {
        if (luaL_loadbuffer(lua, programs.lua.data(), programs.lua.size(), "bench") != LUA_OK)
            return false;
        lua_pop(lua, 1);
        return true;
    });
    const long faults = MinorFaults();
    for (auto _ : state) {
        if (luaL_loadbuffer(lua, programs.lua.data(), programs.lua.size(), "bench") != LUA_OK) {
            state.SkipWithError(lua_tostring(lua, -1));
            break;
        }
        lua_pop(lua, 1);
    }
    CountFaults(state, faults);
    lua_close(lua);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(programs.lines), benchmark::Counter::kIsIterationInvariantRate);
}

lua_State* LoadLua(const std::string& text) {
    lua_State* lua = luaL_newstate();
    if (luaL_loadbuffer(lua, text.data(), text.size(), "bench") != LUA_OK || lua_pcall(lua, 0, 0, 0) != LUA_OK) {
        lua_close(lua);
        return nullptr;
    }
    return lua;
}

// Lua's global function of no arguments called for its integer result.
bool CallLua(lua_State* lua, const char* function, lua_Integer& result) {
    lua_getglobal(lua, function);
    if (lua_pcall(lua, 0, 1, 0) != LUA_OK)
        return false;
    result = lua_tointeger(lua, -1);
    lua_pop(lua, 1);
    return true;
}

// Both programs from fresh, work run a few times on each side (its
// variables carry over from run to run): the calls whose results differ, or
// all of them when a side does not run.
long DifferentRunResults() {
    constexpr long kRuns = 100;
    const Programs programs = MakeRunPrograms();
    Gliv::ICfgMachine* machine = CompileCfg(programs.cfg);
    lua_State* lua = LoadLua(programs.lua);
    long different = kRuns;
    if (machine && lua && machine->MachineExecuteFunction(nullptr, nullptr)) {
        different = 0;
        for (long i = 0; i < kRuns; ++i) {
            Gliv::CfgMachineValue ours;
            lua_Integer theirs = 0;
            const bool ran = machine->MachineExecuteFunction("work", &ours) && CallLua(lua, "work", theirs);
            different += !ran || ours.mType != Gliv::CfgValueInt || ours.mInt != theirs;
        }
    }
    if (machine)
        machine->MachineDestroy();
    if (lua)
        lua_close(lua);
    return different;
}

void BM_RunCfg(benchmark::State& state) {
    Gliv::Bench::RequireWithin(state, "work results", DifferentRunResults(), 0);
    Gliv::ICfgMachine* machine = CompileCfg(MakeRunPrograms().cfg);
    if (!machine || !machine->MachineExecuteFunction(nullptr, nullptr)) {
        state.SkipWithError("does not run");
        return;
    }
    Gliv::CfgMachineValue result;
    for (auto _ : state) {
        machine->MachineExecuteFunction("work", &result);
        benchmark::DoNotOptimize(result.mInt);
    }
    machine->MachineDestroy();
    state.counters["ops_per_second"] = benchmark::Counter(static_cast<double>(kStatements * kOpsPerStatement),
                                                          benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RunLua(benchmark::State& state) {
    Gliv::Bench::RequireWithin(state, "work results", DifferentRunResults(), 0);
    lua_State* lua = LoadLua(MakeRunPrograms().lua);
    if (!lua) {
        state.SkipWithError("does not run");
        return;
    }
    for (auto _ : state) {
        lua_getglobal(lua, "work");
        lua_pcall(lua, 0, 1, 0);
        benchmark::DoNotOptimize(lua_tointeger(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
    state.counters["ops_per_second"] = benchmark::Counter(static_cast<double>(kStatements * kOpsPerStatement),
                                                          benchmark::Counter::kIsIterationInvariantRate);
}

// Whether the two programs' play returned the same score and left the same
// label, after the same number of runs.
bool SameWholeResults(Gliv::ICfgMachine* machine, lua_State* lua, int runs) {
    Gliv::CfgMachineValue score;
    Gliv::CfgMachineValue label;
    lua_Integer luaScore = 0;
    for (int i = 0; i < runs; ++i) {
        if (!machine->MachineExecuteFunction("play", &score) || !CallLua(lua, "play", luaScore))
            return false;
    }
    if (!machine->MachineExecuteFunction("shown", &label))
        return false;
    lua_getglobal(lua, "shown");
    if (lua_pcall(lua, 0, 1, 0) != LUA_OK)
        return false;
    const char* luaLabel = lua_tostring(lua, -1);
    const bool same = score.mType == Gliv::CfgValueInt && score.mInt == luaScore && luaLabel &&
                      label.mString == Gliv::StringToWString(luaLabel);
    lua_pop(lua, 1);
    return same;
}

// Both programs run side by side from fresh, the first run and a later one
// compared; a difference stops the program.
void CheckWholeResults(benchmark::State& state) {
    Gliv::ICfgMachine* machine = CompileCfg(MakeWholePrograms().cfg);
    lua_State* lua = LoadLua(MakeWholePrograms().lua);
    const bool ready = machine && lua && machine->MachineExecuteFunction(nullptr, nullptr);
    const bool same = ready && SameWholeResults(machine, lua, 1) && SameWholeResults(machine, lua, 2);
    if (machine)
        machine->MachineDestroy();
    if (lua)
        lua_close(lua);
    Gliv::Bench::RequireWithin(state, "whole program results", same ? 0 : 1, 0);
}

void BM_WholeCfg(benchmark::State& state) {
    CheckWholeResults(state);
    Gliv::ICfgMachine* machine = CompileCfg(MakeWholePrograms().cfg);
    if (!machine || !machine->MachineExecuteFunction(nullptr, nullptr)) {
        state.SkipWithError("does not run");
        return;
    }
    Gliv::CfgMachineValue result;
    for (auto _ : state) {
        machine->MachineExecuteFunction("play", &result);
        benchmark::DoNotOptimize(result.mInt);
    }
    machine->MachineDestroy();
    state.counters["result"] = result.mInt;
}

void BM_WholeLua(benchmark::State& state) {
    CheckWholeResults(state);
    lua_State* lua = LoadLua(MakeWholePrograms().lua);
    if (!lua) {
        state.SkipWithError("does not run");
        return;
    }
    lua_Integer result = 0;
    for (auto _ : state) {
        lua_getglobal(lua, "play");
        lua_pcall(lua, 0, 1, 0);
        result = lua_tointeger(lua, -1);
        benchmark::DoNotOptimize(result);
        lua_pop(lua, 1);
    }
    lua_close(lua);
    state.counters["result"] = static_cast<double>(result);
}

// Ours and the peer interleaved, so both see the same load.
BENCHMARK(BM_CompileCfg)->Arg(250)->Arg(12500);
BENCHMARK(BM_CompileLua)->Arg(250)->Arg(12500);
BENCHMARK(BM_RunCfg);
BENCHMARK(BM_RunLua);
BENCHMARK(BM_WholeCfg);
BENCHMARK(BM_WholeLua);

} // namespace
