// The script context's byte code against Lua 5.4 on the same counting loop:
// 1,427 turns of seven instructions between three of set-up and the load
// of the result, 9,993 instructions and the end, as near to the context's
// limit of 9,999 steps as the loop's shape allows. Lua runs the loop as one precompiled chunk
// (`while i < n do i = i + 1 end`). Both run in the same timed loop,
// alternating, so that the ratio holds on a busy machine.

#include "Bench/BenchRatioReporter.h"
#include "Services/Script/Script.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t BENCH_LOOP_TURNS = 1427;

void BenchPushNumber(std::vector<uint8_t>* code, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    code->insert(code->end(), {Script::OP_PUSH, uint8_t(Script::VALUE_TYPE_NUMBER), uint8_t(bits), uint8_t(bits >> 8),
                               uint8_t(bits >> 16), uint8_t(bits >> 24)});
}

// v0 = 0; do v0 = v0 + 1 while v0 < turns; the count stays on the stack.
std::vector<uint8_t> BenchLoopCode() {
    std::vector<uint8_t> code;
    BenchPushNumber(&code, 0.0f);
    code.insert(code.end(), {Script::OP_STORE, 0, Script::OP_POP});
    const uint16_t top = uint16_t(code.size());
    code.insert(code.end(), {Script::OP_LOAD, 0});
    BenchPushNumber(&code, 1.0f);
    code.insert(code.end(), {Script::OP_ADD, Script::OP_STORE, 0});
    BenchPushNumber(&code, float(BENCH_LOOP_TURNS));
    code.insert(code.end(), {Script::OP_LESS, Script::OP_JUMP_SET, uint8_t(top), uint8_t(top >> 8),
                             Script::OP_LOAD, 0, Script::OP_END});
    return code;
}

void BM_ScriptLoop(benchmark::State& state) {
    const std::vector<uint8_t> code = BenchLoopCode();
    Script::IContext* context = ScriptContextCreate();
    lua_State* lua = luaL_newstate();
    const char* chunk = "local n = ... local i = 0 while i < n do i = i + 1 end return i";
    if (luaL_loadstring(lua, chunk) != LUA_OK) {
        state.SkipWithError("Lua did not compile the loop");
        return;
    }
    const int function = luaL_ref(lua, LUA_REGISTRYINDEX);
    bool same = true;
    BenchRatioLoop(
        state,
        [&] {
            same &= context->Execute(code.data(), uint32_t(code.size()), nullptr) == 1;
            same &= context->PopNumber() == float(BENCH_LOOP_TURNS);
        },
        [&] {
            lua_rawgeti(lua, LUA_REGISTRYINDEX, function);
            lua_pushinteger(lua, BENCH_LOOP_TURNS);
            lua_call(lua, 1, 1);
            same &= lua_tointeger(lua, -1) == BENCH_LOOP_TURNS;
            lua_pop(lua, 1);
        },
        [] {});
    if (!same)
        state.SkipWithError("the two loops disagree");
    lua_close(lua);
    context->Release();
}
BENCHMARK(BM_ScriptLoop);

}  // namespace

int main(int argc, char** argv) {
    const bool filtered = BenchHasFilter(argc, argv);
    benchmark::Initialize(&argc, argv);
    CBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("Speed relative to Lua 5.4, a loop of 9,993 instructions:");
    benchmark::Shutdown();
    return reporter.ReportFailures(!filtered) ? 0 : 1;
}
