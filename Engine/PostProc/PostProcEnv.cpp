// The environment's parameters of the post-processing: light rings and
// depth flattening, and the reset of everything the environment sets.

#include "Engine/PostProc/PostProc.h"

#include <algorithm>

namespace {

// The values are matched to the struct's members by position, so a reordered member needs the same
// change here. They serve as both the starting state and the reset state.
constexpr PostProcEnvParams kPostEnvDefaults = {nullptr, {0.0f, 0.0f}, 0, 0, {1000.0f, 4500.0f}, {0.0f, 0.0f}};

PostProcEnvParams s_envParams = kPostEnvDefaults;

void PostProcCopyPair(const float* from, float* to) {
    std::copy(from, from + 2, to);
}

}  // namespace

// Returns the live state, not a copy, so a reference kept by a caller shows every later setter
// call and reset.
const PostProcEnvParams& PostProcGetEnvParams() {
    return s_envParams;
}

// Only the pointer is stored and no reference is taken here, so the texture must stay alive until
// it is replaced or reset.
void PostProcSetLightBufferRings(CIGrTexture* texture, const float range[2]) {
    s_envParams.ringsTexture = texture;
    PostProcCopyPair(range, s_envParams.ringsRange);
}

void PostProcSetRingsEnabled(uint32_t enabled) {
    s_envParams.ringsEnabled = enabled;
}

void PostProcSetFlattening(uint32_t flag, const float range[2], const float characterRange[2]) {
    s_envParams.flatteningFlag = flag;
    PostProcCopyPair(range, s_envParams.flatteningRange);
    PostProcCopyPair(characterRange, s_envParams.flatteningCharacterRange);
}

// Bloom, warp, colour filter and focus are not held in s_envParams, so they go back through their
// own setters. The final assignment covers the rest and also drops the rings texture pointer.
void PostProcResetEnvParams() {
    static constexpr float kNone[4] = {};
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    PostProcSetBloom(kNone, kNone, 0.0f, 1, 1);
    PostProcSetWarp(0.0f, 0.0f, 0.0f, 0.0f);
    PostProcSetColorFilterBase(kWhite, kWhite, 0.0f, 0.0f, 1.0f);
    PostProcSetDepthFocus(6000.0f, 4000.0f);
    s_envParams = kPostEnvDefaults;
}
