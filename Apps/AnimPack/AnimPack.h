#pragma once
// The animation data writer (docs/anim-pack.md): the animation data file
// (chunks 'seqn', 'fall', 'mach' and 'cnfg' at version 0) from a short text
// description, through the program's pack writer.

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    ANIM_PACK_CHUNK_SEQN = 1u << 0,
    ANIM_PACK_CHUNK_FALL = 1u << 1,
    ANIM_PACK_CHUNK_MACH = 1u << 2,
    ANIM_PACK_CHUNK_CNFG = 1u << 3,
    ANIM_PACK_CHUNKS_ALL = 0xF,
};

// One action of a block: kind 0 plays `token` (values: blend-in, blend-out),
// kind 1 sets options (blend-in, blend-out), kind 2 sets the rotation
// (values x, y, z, w).
struct SAnimPackAction {
    uint32_t kind = 0;
    uint64_t token = 0;
    float values[4] = {};
    uint32_t flags = 0;
};
// A block is written when the description gives it (even without actions).
struct SAnimPackBlock {
    bool present = false;
    std::vector<SAnimPackAction> actions;
};
// An action variant or a transition variant: a pattern and its block.
struct SAnimPackVariantBlock {
    uint64_t token = 0;
    SAnimPackBlock block;
};
struct SAnimPackTransition {
    std::u16string target;
    bool named = false;
    std::u16string name;
    SAnimPackBlock block;
    std::vector<SAnimPackVariantBlock> variants;
};
// What a state and a state variant both hold.
struct SAnimPackBody {
    SAnimPackBlock block;
    bool hasActionVariants = false;
    std::vector<SAnimPackVariantBlock> actionVariants;
    std::vector<SAnimPackTransition> transitions;
};
struct SAnimPackStateVariant {
    uint64_t token = 0;
    SAnimPackBody body;
};
struct SAnimPackState {
    std::u16string name;
    SAnimPackBody body;
    std::vector<SAnimPackStateVariant> variants;
};
struct SAnimPackMachine {
    std::string name;
    std::vector<SAnimPackState> states;
};
struct SAnimPackModel {
    std::u16string file;  // a file-id path or a file name
    bool hasRaw = false;
    std::u16string raw;
    uint32_t machineIndex = 0;
};

struct SAnimPackStep {
    uint8_t type = 0;
    float speed = 1;
    uint32_t flags = 0;
    bool hasAction = false;
    uint32_t actionDuration = 0;
    bool hasMove = false;
    uint32_t moveDuration = 0;
    float moveRotation[4] = {};
    float facingRotation[4] = {};
    float velocity[2] = {};
};
struct SAnimPackTrigger {
    uint8_t trigger = 0;
    uint32_t time = 0;
    uint32_t flags = 0;
};
struct SAnimPackCharge {
    uint16_t duration = 0;
    uint8_t level = 0;
};
struct SAnimPackSequenceData {
    uint64_t token = 0;
    uint32_t flags = 0;
    float blendIn = 0;
    float blendOut = 0;
    std::vector<SAnimPackCharge> charges;
    std::vector<SAnimPackStep> steps;
    std::vector<SAnimPackTrigger> triggers;
};
struct SAnimPackSequence {
    uint64_t token = 0;
    std::vector<SAnimPackSequenceData> data;
};

struct SAnimPackFallback {
    uint64_t source = 0;
    std::vector<uint64_t> targets;
};
struct SAnimPackAimBone {
    uint64_t token = 0;
    float clamp = 0, weight = 0, smoothing = 0;
};
struct SAnimPackAim {
    uint64_t name = 0, eye = 0, sight = 0;
    float hAngle = 0, vAngle = 0, length = 0, velocity = 0;
    uint8_t flags = 0;
    std::vector<SAnimPackAimBone> bones;
};

struct SAnimPackDesc {
    std::vector<SAnimPackMachine> machines;
    std::vector<SAnimPackModel> models;
    std::vector<SAnimPackSequence> sequences;
    std::vector<SAnimPackFallback> fallbacks;
    std::vector<SAnimPackAim> aims;
    uint32_t chunks = ANIM_PACK_CHUNKS_ALL;
    // Faults for the reader's tests: 'seqn' written in description order.
    bool unsorted = false;
};

// Reads a description; false with a message naming the line.
bool AnimPackParse(const std::string& text, SAnimPackDesc* desc, std::string* error);
// The file's bytes; false with a message.
bool AnimPackBuild(const SAnimPackDesc& desc, std::vector<uint8_t>* bytes, std::string* error);
// AnimPack <description> <out file>: 0 on success, else 1 with a message on
// stderr.
int AnimPackToolRun(int argc, char** argv);
