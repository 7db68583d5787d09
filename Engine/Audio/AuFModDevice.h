#pragma once
// The device over the sound kit, and the kit's two read callbacks into the
// engine: an engine PCM stream's fill (stream thread) and an engine effect
// unit's processing (mixer thread).

#include "Kits/Sound/SoundKit.h"

// Fills an engine PCM stream through the Audio::IReadCallback that is the
// sound's user data; answers FMOD_OK even without one.
FMOD_RESULT FModPcmReadCallback(FMOD::Sound* sound, void* data, uint32_t length);
// Runs the engine unit whose registry id the unit carries as user data,
// under the registry lock: FMOD_ERR_DSP_NOTFOUND without a unit state,
// FMOD_ERR_INTERNAL for id -1 or an id with no unit.
FMOD_RESULT FModDspReadCallback(FMOD_DSP_STATE* state, float* input, float* output, uint32_t length,
                                int32_t inChannels, int32_t outChannels);
