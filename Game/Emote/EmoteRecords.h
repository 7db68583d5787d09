#pragma once
// The records of the emote data file, in their stored byte-packed layout
// (docs/pack-files.md): chunk 'anim' holds, for every emote animation token,
// the timing variants per model file. Version 2 is read; versions 0 and 1
// are converted on load.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Emote {

enum : uint32_t {
    EMOTE_CHUNK_ANIMATIONS = PackFourcc('a', 'n', 'i', 'm'),
    EMOTE_CHUNK_VERSION = 2,
    EMOTE_CHUNK_VERSIONS = 3,
    EMOTE_FILE_TYPE = PackFourcc('e', 'm', 'o', 't'),
    // Archive file ids of the emote data: the client context thread's file
    // and the one of every other thread context.
    EMOTE_FILE_ID_CLIENT = 184803,
    EMOTE_FILE_ID_OTHER = 184802,
};

#pragma pack(push, 1)

struct PackEmoteTimingV0 {
    NPackFile::TPackPtr<char16_t> ModelFile;
    float BlendIn;
    float BlendOut;
    uint32_t duration;
};
struct PackEmoteAnimationV0 {
    uint64_t Token;
    NPackFile::TPackArray<PackEmoteTimingV0> Timing;
};
struct PackEmoteAnimationsV0 {
    NPackFile::TPackArray<PackEmoteAnimationV0> Animation;
};

struct PackEmoteTimingV1 {
    NPackFile::TPackPtr<char16_t> ModelFile;
    float BlendIn;
    float BlendOut;
    uint32_t duration;
    uint32_t loopDuration;
};
struct PackEmoteAnimationV1 {
    uint64_t Token;
    NPackFile::TPackArray<PackEmoteTimingV1> Timing;
};
struct PackEmoteAnimationsV1 {
    NPackFile::TPackArray<PackEmoteAnimationV1> Animation;
};

// One variant: the timing of an emote for one model file.
struct PackEmoteTimingV2 {
    NPackFile::TPackPtr<char16_t> ModelFile;  // the model's archive file id path
    float BlendIn;                            // seconds
    float BlendOut;                           // seconds
    uint32_t IntroDuration;
    uint32_t LoopDuration;
    uint32_t OutroDuration;
};
struct PackEmoteAnimationV2 {
    uint64_t Token;  // low word first; the animations ascend by token
    NPackFile::TPackArray<PackEmoteTimingV2> Timing;
};
struct PackEmoteAnimationsV2 {
    NPackFile::TPackArray<PackEmoteAnimationV2> Animation;
};

#pragma pack(pop)

static_assert(sizeof(PackEmoteTimingV0) == 16 && sizeof(PackEmoteTimingV1) == 20 && sizeof(PackEmoteTimingV2) == 24);
static_assert(sizeof(PackEmoteAnimationV0) == 16 && sizeof(PackEmoteAnimationV1) == 16 &&
              sizeof(PackEmoteAnimationV2) == 16);
static_assert(sizeof(PackEmoteAnimationsV0) == 8 && sizeof(PackEmoteAnimationsV1) == 8 &&
              sizeof(PackEmoteAnimationsV2) == 8);

// The root definitions of the chunk's versions (for the writer and the
// checked lock) and the filter table that brings a chunk to version 2.
extern const NPackFile::PackTypeDef g_packEmoteAnimationsV0Def[];
extern const NPackFile::PackTypeDef g_packEmoteAnimationsV1Def[];
extern const NPackFile::PackTypeDef g_packEmoteAnimationsV2Def[];
extern const PackFilter g_emoteFilter;

}  // namespace Emote
