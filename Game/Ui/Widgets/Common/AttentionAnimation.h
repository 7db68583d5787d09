#pragma once
// The attention animation: a bright burst that spins, shrinks and fades
// within about a second around a point of the UI, optionally followed by a
// softly turning glow for a chosen time that fades out; then the frame
// destroys itself (unless its glow lasts until its owner ends it). Client
// context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Styles: the side of the drawn square (at most one), no burst, the glow's
// time (at most one), the plain look.
enum : uint32_t {
    ATTENTION_STYLE_SIZE_80 = 0x100,
    ATTENTION_STYLE_SIZE_128 = 0x200,
    ATTENTION_STYLE_SIZE_1024 = 0x400,
    ATTENTION_STYLE_SIZE_MASK = 0x700,
    ATTENTION_STYLE_GLOW_ONLY = 0x800,
    ATTENTION_STYLE_GLOW_1S = 0x1000,
    ATTENTION_STYLE_GLOW_10S = 0x2000,
    ATTENTION_STYLE_GLOW_60S = 0x4000,
    ATTENTION_STYLE_GLOW_KEPT = 0x8000,  // 10,000 s, and never ends itself
    ATTENTION_STYLE_DURATION_MASK = 0xF000,
    ATTENTION_STYLE_PLAIN = 0x10000,
};

// The art (archive file ids), 256 x 256 each.
enum : uint32_t {
    ATTENTION_ART_BURST = 157210,
    ATTENTION_ART_BURST_COUNTER = 157211,
    ATTENTION_ART_GLOW = 157212,
    ATTENTION_ART_GLOW_OVERLAY = 157213,
    ATTENTION_ART_PLAIN = 157214,
};

// Replaces the parent's child of that code with a new animation on the
// layer; the caller finds it again by the child code.
void AttentionAnimationCreate(uint32_t parentFrameId, uint32_t childCode, uint32_t style, int32_t layer);
// Puts the animation's point at position (parent coordinates); nothing
// when there is no such child.
void AttentionAnimationSetPosition(uint32_t parentFrameId, uint32_t childCode, const float position[2]);
void AttentionAnimationProc(const FrameMsgHdr* hdr, void* param, void* out);
