// Emote data file bytes through the emote data's load, then through its
// lookups: the load must end in data that answers every lookup without
// reading past the file. Seeds: FuzzCorpus/EmoteDataFuzz (files of the
// emote data writer at versions 0, 1 and 2).
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Emote/EmoteContext.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Token/Token.h"

#include <cstdlib>

namespace {

// Bad data is logged, never asserted: any assertion is a finding.
void EmoteDataFuzzAssert(const char*, const char*, unsigned) {
    abort();
}

const uint8_t* s_fuzzData = nullptr;
size_t s_fuzzSize = 0;

IPackFile* EmoteDataFuzzOpen(bool) {
    return PackFileCreate(0, uint32_t(s_fuzzSize), s_fuzzData, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ErrorSetAssertRecorder(EmoteDataFuzzAssert);
    if (size > (1u << 16) || !PackFileGetType(uint32_t(size), data))
        return 0;
    s_fuzzData = data;
    s_fuzzSize = size;
    Emote::CEmoteData emotes(EmoteDataFuzzOpen);
    if (!emotes.Load(true))
        return 0;
    const uint64_t tokens[] = {0, 1, Token64FromStr("wave"), Token64FromStr("dance"), 0xFFFFFFFFFFFFFFFFull,
                               uint64_t(1) << 32};
    const uint32_t fileIds[] = {0, 1, 610000, 610001, 0xFFFFFFFFu};
    for (const uint64_t token : tokens) {
        for (const uint32_t fileId : fileIds) {
            const Emote::PackEmoteTimingV2* timing = emotes.Find(token, fileId);
            if (!timing)
                continue;
            volatile float sink = timing->BlendIn + timing->BlendOut;
            volatile uint32_t durations = timing->IntroDuration + timing->LoopDuration + timing->OutroDuration;
            (void)sink;
            (void)durations;
        }
    }
    return 0;
}
