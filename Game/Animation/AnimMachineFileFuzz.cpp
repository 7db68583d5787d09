// Animation data file bytes through the animation context's load, in the
// client context and in another one, then through its lookups: the load
// must end in a context that answers every lookup without reading past the
// data. Seeds: FuzzCorpus/AnimMachineFileFuzz (files of the animation data writer).
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/ModelIKAim.h"
#include "Game/Animation/Anim.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Token/Token.h"

#include <cstdlib>

namespace {

// Bad data is logged, never asserted: any assertion is a finding.
void AnimMachineFileFuzzAssert(const char*, const char*, unsigned) {
    // Ending the process is what makes the fuzzer record the input as a crash.
    abort();
}

// The names serve both as states to find and as transition targets, so each found state is also
// asked for a transition to itself.
const char16_t* const s_animFuzzStates[] = {u"Ground Idle", u"Ground Walk Forward", u"Air Fall", u"S", u"Fly"};
const char16_t* const s_animFuzzTransitionNames[] = {nullptr, u"Land", u"Lightweight"};
// Key 0 takes the path that skips variants, and the others run the matching. The last is 21 | 160
// = 181, which has the same low five bits as 21.
const uint64_t s_animFuzzKeys[] = {0, 21, 0xFFFFFFFFFFFFFFFFull, 21 | (uint64_t(5) << 5)};

// Reads every action of the block through its interface.
void AnimMachineFileFuzzBlock(const Animation::IMachineActionBlock* block) {
    if (!block)
        return;
    const uint32_t count = block->GetActionCount();
    // Runs one past the end on purpose: GetAction(count) must give null. A null below count
    // aborts, since the block promised an action there.
    for (uint32_t i = 0; i <= count; ++i) {
        const Animation::IMachineAction* action = block->GetAction(i);
        if (!action) {
            if (i < count)
                abort();
            continue;
        }
        // Writing to a volatile keeps the compiler from dropping the reads, which are the point of
        // the exercise.
        volatile float sink = 0;
        if (const auto* play = action->GetPlayAnimation())
            sink = play->GetBlendInTime() + play->GetBlendOutTime() + float(play->GetSequence() & 1) +
                   float(play->GetFlags() & 1);
        if (const auto* options = action->GetSetAnimationOptions())
            sink = options->GetBlendInTime() + options->GetBlendOutTime() + float(options->GetFlags() & 1);
        if (const auto* rotate = action->GetSetRotation())
            sink = rotate->GetRotation().w;
        (void)sink;
    }
}

void AnimMachineFileFuzzMachine(const Animation::IMachine* machine) {
    for (const char16_t* name : s_animFuzzStates) {
        for (const uint64_t key : s_animFuzzKeys) {
            const Animation::IMachineState* state = machine->FindState(name, key);
            if (!state)
                continue;
            if (!state->GetName())
                abort();
            // A found state always has a block here, but a transition's may be null, which
            // AnimMachineFileFuzzBlock accepts.
            AnimMachineFileFuzzBlock(state->GetActionBlock(key));
            for (const char16_t* target : s_animFuzzStates)
                for (const char16_t* transitionName : s_animFuzzTransitionNames)
                    if (const auto* transition = state->FindTransition(target, transitionName, key))
                        AnimMachineFileFuzzBlock(transition->GetActionBlock());
        }
    }
}

// The sequence data of a few tokens, the writer's and plain ones.
void AnimMachineFileFuzzSequences(Animation::CContext* context) {
    const char* tokens[] = {"_idle", "_walk", "aaaa", "bbbb", "a"};
    for (const char* text : tokens) {
        const uint64_t token = Token64FromStr(text);
        // Each token is looked up with variant 0 and with two variant tokens; a look-up that finds
        // nothing is a normal result.
        for (const uint64_t variant : {uint64_t(0), Token64FromStr("a"), Token64FromStr("b")}) {
            const Animation::PackAnimSequenceData* data = context->FindSequenceData(token, variant);
            if (!data)
                continue;
            const uint32_t steps = data->steps.Count();
            for (uint32_t i = 0; i < steps; ++i) {
                const Animation::PackAnimSequenceStep& step = data->steps.Data()[i];
                volatile uint32_t sink = step.flags;
                // Both pointers are optional in a step, so they are tested separately before being
                // followed.
                if (step.move)
                    sink = step.move->duration;
                if (step.action)
                    sink = step.action->duration;
                (void)sink;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ErrorSetAssertRecorder(AnimMachineFileFuzzAssert);
    // Inputs above 65536 bytes, or without a recognisable pack type, are dropped before a context
    // is made.
    if (size > (1u << 16) || !PackFileGetType(uint32_t(size), data))
        return 0;
    // Each round gets a fresh context and a file made anew from the same bytes, so the client load
    // cannot influence the other one.
    for (const bool client : {true, false}) {
        Animation::CContext context;
        IPackFile* file = PackFileCreate(0, uint32_t(size), data, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
        if (!file)
            continue;
        context.LoadFile(file, client);
        if (const Animation::IMachine* machine = context.GetMachine(nullptr))
            AnimMachineFileFuzzMachine(machine);
        AnimMachineFileFuzzSequences(&context);
    }
    // The fallbacks and aim configurations live outside the context and would survive its
    // destruction. Clearing them keeps one input from changing the result of the next, so a
    // finding can be repeated from its input alone.
    NModel::ModelAnimFallbackClear();
    NModel::ModelIKClearAimConfigs();
    return 0;
}
