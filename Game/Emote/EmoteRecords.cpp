/*
 * Describes the emote chunk's records at versions 0, 1 and 2 to the pack layer, and how a stored
 * chunk is brought up to version 2. Each version has three nested tables: the root lists
 * animations, an animation lists timings. Fields that keep their name are carried over by the pack
 * layer, and EmoteConvertV2 fills the durations, whose names changed. g_emoteFilter ties the
 * versions together for the loader, while the writer uses the root tables directly.
 */
#include "Game/Emote/EmoteRecords.h"

namespace Emote {

using namespace NPackFile;

namespace {

// A 64-bit value with the token hint, shared by all versions so that the field is declared alike
// in each.
constexpr uint32_t EMOTE_TOKEN = PACK_TYPE_QWORD | PACK_HINT_TOKEN;

// The fields the versions share keep their names, so that the pack layer
// carries them from one version to the next.
const PackTypeDef g_packEmoteTimingV0Def[] = {
    {PACK_TYPE_FILEREF, "ModelFile", nullptr, 0},
    {PACK_TYPE_FLOAT, "BlendIn", nullptr, 0},
    {PACK_TYPE_FLOAT, "BlendOut", nullptr, 0},
    {PACK_TYPE_DWORD, "duration", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteTimingV0", nullptr, sizeof(PackEmoteTimingV0)},
};
// Refers to the timing table above it, so a version's tables are defined from the innermost
// outwards.
const PackTypeDef g_packEmoteAnimationV0Def[] = {
    {EMOTE_TOKEN, "Token", nullptr, 0},
    {PACK_TYPE_ARRAY, "Timing", g_packEmoteTimingV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteAnimationV0", nullptr, sizeof(PackEmoteAnimationV0)},
};

// Adds loopDuration and keeps duration under its old name, which is why the step from version 0
// needs no convert function.
const PackTypeDef g_packEmoteTimingV1Def[] = {
    {PACK_TYPE_FILEREF, "ModelFile", nullptr, 0},
    {PACK_TYPE_FLOAT, "BlendIn", nullptr, 0},
    {PACK_TYPE_FLOAT, "BlendOut", nullptr, 0},
    {PACK_TYPE_DWORD, "duration", nullptr, 0},
    {PACK_TYPE_DWORD, "loopDuration", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteTimingV1", nullptr, sizeof(PackEmoteTimingV1)},
};
const PackTypeDef g_packEmoteAnimationV1Def[] = {
    {EMOTE_TOKEN, "Token", nullptr, 0},
    {PACK_TYPE_ARRAY, "Timing", g_packEmoteTimingV1Def, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteAnimationV1", nullptr, sizeof(PackEmoteAnimationV1)},
};

// IntroDuration and LoopDuration are new names for old values, so matching by name cannot fill
// them. A rename here or in an older table changes what is carried over and needs a change in
// EmoteConvertV2.
const PackTypeDef g_packEmoteTimingV2Def[] = {
    {PACK_TYPE_FILEREF, "ModelFile", nullptr, 0},
    {PACK_TYPE_FLOAT, "BlendIn", nullptr, 0},
    {PACK_TYPE_FLOAT, "BlendOut", nullptr, 0},
    {PACK_TYPE_DWORD, "IntroDuration", nullptr, 0},
    {PACK_TYPE_DWORD, "LoopDuration", nullptr, 0},
    {PACK_TYPE_DWORD, "OutroDuration", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteTimingV2", nullptr, sizeof(PackEmoteTimingV2)},
};
const PackTypeDef g_packEmoteAnimationV2Def[] = {
    {EMOTE_TOKEN, "Token", nullptr, 0},
    {PACK_TYPE_ARRAY, "Timing", g_packEmoteTimingV2Def, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteAnimationV2", nullptr, sizeof(PackEmoteAnimationV2)},
};

// Version 1 to 2: the intro takes the old duration, the loop the old loop
// duration, the outro is 0 (a chunk of version 0 reaches version 1 with a
// loop duration of 0 first).
void EmoteConvertV2(void*, const void* oldData, void* newData, CRecordHeap*) {
    const auto* oldRoot = static_cast<const PackEmoteAnimationsV1*>(oldData);
    auto* newRoot = static_cast<PackEmoteAnimationsV2*>(newData);
    if (!oldRoot || !newRoot)
        return;
    // The new root already has its arrays when this runs; the function only fills in durations and
    // allocates nothing.
    const uint32_t count = newRoot->Animation.Count();
    // The old array is indexed with the new count below, so unequal counts would read past its end
    // or leave records out.
    if (oldRoot->Animation.Count() != count) {
        PackFilterRefuse("Emote: the converted animations differ in number from the stored ones");
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const PackEmoteAnimationV1& from = oldRoot->Animation.Data()[i];
        PackEmoteAnimationV2& to = newRoot->Animation.Data()[i];
        const uint32_t timings = to.Timing.Count();
        // The same check for each animation's timings. Animations before this one have been filled
        // by then, but the conversion is refused as a whole.
        if (from.Timing.Count() != timings) {
            PackFilterRefuse("Emote: the converted timings differ in number from the stored ones");
            return;
        }
        for (uint32_t t = 0; t < timings; ++t) {
            const PackEmoteTimingV1& old = from.Timing.Data()[t];
            PackEmoteTimingV2& timing = to.Timing.Data()[t];
            // A version 1 timing of 700 and 300 becomes intro 700, loop 300, outro 0. One that
            // began as version 0 with 700 arrives here as 700 and 0.
            timing.IntroDuration = old.duration;
            timing.LoopDuration = old.loopDuration;
            timing.OutroDuration = 0;
        }
    }
}

// The position in the array is the version number, so a new version goes at the end. Each convert
// function takes the data of the entry before it.
const PackFilterVersion s_emoteVersions[EMOTE_CHUNK_VERSIONS] = {
    {g_packEmoteAnimationsV0Def, nullptr, 0},
    {g_packEmoteAnimationsV1Def, nullptr, 0},
    {g_packEmoteAnimationsV2Def, EmoteConvertV2, 0},
};

}  // namespace

// The root tables stand outside the unnamed namespace because the writer names all three and the
// loader names the last.
const PackTypeDef g_packEmoteAnimationsV0Def[] = {
    {PACK_TYPE_ARRAY, "Animation", g_packEmoteAnimationV0Def, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteAnimationsV0", nullptr, sizeof(PackEmoteAnimationsV0)},
};
const PackTypeDef g_packEmoteAnimationsV1Def[] = {
    {PACK_TYPE_ARRAY, "Animation", g_packEmoteAnimationV1Def, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteAnimationsV1", nullptr, sizeof(PackEmoteAnimationsV1)},
};
const PackTypeDef g_packEmoteAnimationsV2Def[] = {
    {PACK_TYPE_ARRAY, "Animation", g_packEmoteAnimationV2Def, 0},
    {PACK_TYPE_TERMINATOR, "PackEmoteAnimationsV2", nullptr, sizeof(PackEmoteAnimationsV2)},
};

// The loader installs this before it locks the chunk, so the rest of the code deals with version 2
// records alone.
const PackFilter g_emoteFilter = {EMOTE_CHUNK_ANIMATIONS, EMOTE_CHUNK_VERSIONS, s_emoteVersions};

}  // namespace Emote
