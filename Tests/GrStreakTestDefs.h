#pragma once
// Streak definitions for the tests and the benchmark: every streak and
// anchor flag, sub-streaks (the two-anchor rule kept and broken), loops and
// the examples of the module's notes; a streak made from one, and a motion
// that moves its anchors along a bending path.

#include "Engine/Gr/Streak/GrStreak.h"

#include <cmath>
#include <vector>

struct GrStreakTestAnchor {
    float lifetime;
    float falloff;
    float texV;
    uint32_t flags;
};

struct GrStreakTestDef {
    const char* name;
    uint32_t texCoordCount;
    Vec3 acceleration;
    float spawnDist;
    float texScale;
    float noise;
    float jitter;
    float wind;
    Vec3 velocity;
    uint32_t flags;
    std::vector<GrStreakTestAnchor> anchors;
};

inline const std::vector<GrStreakTestDef>& GrStreakTestDefs() {
    const GrStreakTestAnchor plain = {1.0f, 1.0f, 0.0f, 0};
    const GrStreakTestAnchor last = {1.0f, 1.0f, 0.0f, GR_STREAK_ANCHOR_LAST};
    const GrStreakTestAnchor facing = {1.0f, 2.0f, 0.0f, GR_STREAK_ANCHOR_FACE_CAMERA};
    const GrStreakTestAnchor blend = {0.8f, 0.5f, 0.0f, GR_STREAK_ANCHOR_BLEND_COLOR};
    static const std::vector<GrStreakTestDef> s_defs = {
        {"Plain", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, 0, {plain, plain}},
        {"Loop", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_LOOP, {plain, plain, plain, plain}},
        {"UByAge", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_U_BY_AGE, {plain, blend}},
        {"Lit", 2, {0, -1, 0}, 0.5f, 2, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_LIT, {plain, plain, plain}},
        {"TangentsOnly", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_TANGENTS, {plain, plain}},
        {"KeepTexV", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_KEEP_TEX_V,
         {{1, 1, 0.25f, 0}, {1, 1, 0.75f, 0}}},
        {"Converge", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_CONVERGE, {plain, last, plain, plain}},
        // Last anchors after the last run: a sub-streak number past the count.
        {"ConvergeTrailingLast", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_CONVERGE,
         {plain, plain, last, last}},
        {"SeparateQuads", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_SEPARATE_QUADS,
         {plain, plain, plain}},
        {"LocalSpace", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_LOCAL_SPACE, {plain, plain}},
        {"FacingBlend", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, 0, {facing, blend, plain}},
        {"WanderJitterWind", 1, {0, 0.5f, 0}, 0.5f, 1, 0.5f, 0.1f, 1, {0, 1, 0}, 0, {plain, plain}},
        // a0, a1 (last), a2, a3: two sub-streaks of two anchors.
        {"TwoSubStreaks", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, 0, {plain, last, plain, plain}},
        // A last anchor first, and one right after another: no run.
        {"LastFirst", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, 0, {last, plain, last, last, plain, plain}},
        // A last anchor followed by the array's last: a one-anchor sub-streak.
        {"OneAnchorSubStreak", 1, {0, 0, 0}, 0.5f, 1, 0, 0, 0, {0, 0, 0}, 0, {plain, last, plain}},
        {"ZeroTexScale", 1, {0, 0, 0}, 0.5f, 0, 0, 0, 0, {0, 0, 0}, 0, {plain, plain}},
        {"Everything", 3, {0, -0.5f, 0}, 0.25f, 1, 0.3f, 0.05f, 0.5f, {0.1f, 0, 0},
         GR_STREAK_FLAG_LOOP | GR_STREAK_FLAG_LIT | GR_STREAK_FLAG_CONVERGE | GR_STREAK_FLAG_SEPARATE_QUADS,
         {facing, blend, last, plain, plain}},
    };
    return s_defs;
}

// A streak of the definition with its anchors, white to transparent.
inline CGrStreak* GrStreakTestMake(const GrStreakTestDef& def) {
    CGrStreak* streak =
        GrStreakCreate(def.texCoordCount, def.acceleration, def.spawnDist, def.texScale, def.noise, def.jitter,
                       def.wind, def.velocity, def.flags, uint32_t(def.anchors.size()));
    for (size_t i = 0; i < def.anchors.size(); ++i) {
        const GrStreakTestAnchor& a = def.anchors[i];
        const uint32_t index = streak->AddAnchor(a.lifetime, a.falloff, a.texV, a.flags, i + 1 == def.anchors.size());
        streak->SetAnchorColors(index, 0xFFFFFFFF, 0x00FFFFFF);
    }
    return streak;
}

// The anchors at time t: anchor i at height i / 4 (plus spread) on a path
// along +x that bends in z, turned to face along it.
inline void GrStreakTestPlace(CGrStreak* streak, float t, float speed, float spread = 0.25f) {
    const uint32_t count = streak->Common().anchorCount;
    for (uint32_t i = 0; i < count; ++i) {
        const float x = speed * t;
        const Transform m = {{{1, 0, 0, x}, {0, 1, 0, float(i) * spread}, {0, 0, 1, 0.3f * std::sin(x)}}};
        streak->SetAnchorTransform(i, m, true);
    }
}

// Emitting, frames of dt along the path from time 0.
inline void GrStreakTestRun(CGrStreak* streak, uint32_t frames, float dt, float speed) {
    streak->SetEmitting(true);
    for (uint32_t f = 0; f <= frames; ++f) {
        GrStreakTestPlace(streak, float(f) * dt, speed);
        streak->Advance(dt, {0, 0, 1}, 1);
    }
}
