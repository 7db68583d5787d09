#pragma once
// The registry of the engine's own effect units: each live unit has an id,
// which its device unit carries as user data, so the kit's mixer thread can
// find the unit that computes its audio. The update thread adds and removes
// units while the mixer runs; the registry lock orders both.

#include <cstdint>

namespace Audio {

enum : int32_t { DSP_INVALID_ID = -1 };

// An engine unit's audio: length frames of inChannels interleaved floats in,
// outChannels out. Runs on the mixer thread under the registry lock.
class IDspCallback {
public:
    virtual void Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                         int32_t outChannels) = 0;
    virtual ~IDspCallback() = default;
};

// The first free id (or a new one) now names the unit.
int32_t DspRegister(IDspCallback* unit);
// Frees the id; an unknown id is ignored.
void DspUnregister(int32_t id);
// The unit of an id, or null; asserts "index < m_count" beyond the registry.
// Call under the registry lock.
IDspCallback* DspLookup(int32_t id);
void LockRegistry();
void UnlockRegistry();

}  // namespace Audio
