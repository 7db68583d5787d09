// Arbitrary bytes as byte code through a script context with two natives:
// one that trades a popped number for a pushed token and object, and one
// that runs the same code again one execution deeper. Every execution ends
// within its step limit; the stack and the variables stay in bounds.
#include "Core/Platform/Common/Error.h"
#include "Services/Script/Script.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void ScriptFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!std::strstr(file, "Services/Script/"))
        return;
    fprintf(stderr, "ScriptContextFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

class CScriptFuzzObject final : public IRefCount {
public:
    void Release() override { --m_refs; }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return m_refs; }

private:
    uint32_t m_refs = 1;
};

struct SScriptFuzzRun {
    const uint8_t* code;
    uint32_t size;
    unsigned nested;
    unsigned nestedRuns;
    CScriptFuzzObject object;
};

// Each execution may take its full step count, so the nested runs of one
// input are few in all: a loop that calls the nesting native at every
// level would otherwise multiply the steps level by level.
constexpr unsigned SCRIPT_FUZZ_NESTED_LEVELS = 3;
constexpr unsigned SCRIPT_FUZZ_NESTED_RUNS = 16;

void ScriptFuzzTrade(Script::IContext* context, void* user) {
    const float number = context->PopNumber();
    context->PushToken(number >= 0.0f && number < 4e9f ? uint64_t(number) : 0);
    context->PushObject(&static_cast<SScriptFuzzRun*>(user)->object);
}

// Nests a few levels, a few times in all.
void ScriptFuzzNest(Script::IContext* context, void* user) {
    auto* run = static_cast<SScriptFuzzRun*>(user);
    if (run->nested >= SCRIPT_FUZZ_NESTED_LEVELS || run->nestedRuns >= SCRIPT_FUZZ_NESTED_RUNS)
        return;
    ++run->nestedRuns;
    ++run->nested;
    context->Execute(run->code, run->size, user);
    --run->nested;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ScriptFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000)
        return 0;
    SScriptFuzzRun run{data, uint32_t(size), 0, 0, {}};
    Script::IContext* context = ScriptContextCreate();
    context->AddFunction(ScriptFuzzTrade);
    context->AddFunction(ScriptFuzzNest);
    context->Execute(data, uint32_t(size), &run);
    while (context->GetStackSize())
        context->PopToken();
    context->Release();
    return 0;
}
