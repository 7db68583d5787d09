#pragma once
// The process-wide table of animation fallbacks: for an animation token, the
// substitute tokens to try in order when no bank holds the animation. The
// game's loader fills it (clear, then one set per record); the model system
// empties it at shut-down. No lock: written by the loader and the shut-down,
// read by playback on the thread that drives the models.

#include <cstdint>

namespace NModel {

// The token's list becomes exactly the count given tokens (none for a count
// of 0 or less, or without tokens).
void ModelAnimFallbackSet(uint64_t token, const uint64_t* tokens, int32_t count);
// Copies the token's substitutes, up to capacity and up to the first zero
// token, into out and answers how many were copied. An unknown token answers
// 0 and zeroes all capacity entries.
uint32_t ModelAnimFallbackGet(uint64_t token, uint64_t* out, uint32_t capacity);
// Removes and frees every entry.
void ModelAnimFallbackClear();

}  // namespace NModel
