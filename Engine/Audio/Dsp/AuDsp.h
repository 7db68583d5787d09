#pragma once
// The engine's effect units. Each CDsp pairs an engine object with a unit of
// the device: for the kit's built-in kinds the object only holds the unit's
// parameters as fades and sends them; for the engine's own kinds the device
// unit calls back into the object (Process) on the kit's mixer thread. Every
// live object sits in one registry under an id, which its device unit
// carries as user data so that the mixer callback finds it.

#include "Core/Collections/List.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuUtil.h"

#include <cstdint>

namespace Audio {

// Unit kinds: the kit's built-in units (the device's DSP_KIND_* below 16),
// then the engine's own.
enum : int32_t {
    DSP_TYPE_HIGHPASS_SIMPLE = DSP_KIND_HIGHPASS_SIMPLE,  // parameter 0: cut-off in Hz
    DSP_TYPE_LOWPASS_SIMPLE = DSP_KIND_LOWPASS_SIMPLE,    // parameter 0: cut-off in Hz
    DSP_TYPE_VOICE = DSP_KIND_ENGINE_FIRST,               // voice follower
    DSP_TYPE_ENV_ECHO,                                    // environment echo
    DSP_TYPE_NOISE,                                       // noise generator
    NUM_DSP_TYPES,                                        // not yet created
};

enum : int32_t { DSP_INVALID_ID = -1 };
enum : int32_t { DSP_PARAMETER_COUNT = 16 };

// The engine side of a unit. Process runs on the mixer thread under the
// registry lock; the others on the update thread.
class IDspCallback {
public:
    // length frames of inChannels interleaved floats in, outChannels out.
    virtual void Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                         int32_t outChannels) = 0;
    virtual ~IDspCallback() = default;
    virtual void Shutdown() = 0;
    virtual void Init() = 0;
    // Sends the parameters to the device unit.
    virtual void Send() = 0;
};

class CDsp : public IDspCallback {
public:
    CDsp() = default;
    CDsp(const CDsp&) = delete;
    CDsp& operator=(const CDsp&) = delete;
    // Asserts that the object was created and its device unit released.
    ~CDsp() override;

    // Copies input to output when the channel counts agree.
    void Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                 int32_t outChannels) override;
    void Shutdown() override {}
    void Init() override {}
    // Sets the device unit's 16 parameters to the fades' current values.
    void Send() override;

    // The fade of a parameter moves to target over seconds (0: at once).
    // Indices outside 0..15 assert and do nothing.
    void SetParameter(int32_t index, float target, float seconds);
    // The fade's current value (0 for an index outside 0..15).
    float GetParameter(int32_t index) const;
    // Once per update pass: advances the 16 fades, then Send.
    void Advance();

    // The device unit (0: none), for connecting it into the kit's graph.
    DspHandle GetDeviceDsp() const { return m_dsp; }
    int32_t GetType() const { return m_type; }
    int32_t GetId() const { return m_id; }
    void* GetUserValue() const { return m_userValue; }

    // The link in its owner's list (TList::UseLinkOf).
    TLink<CDsp> m_link;

private:
    friend CDsp* DspCreate(int32_t type, void* userValue);
    friend void DspDestroy(CDsp* dsp);

    void* m_userValue = nullptr;
    DspHandle m_dsp = 0;
    CLinearFade m_param[DSP_PARAMETER_COUNT];
    int32_t m_type = NUM_DSP_TYPES;
    int32_t m_id = DSP_INVALID_ID;
};

// A new unit of the kind with its device unit and its registry id, Init
// done; null for a kind that is neither built-in nor the engine's. A device
// unit that cannot be created leaves the object without one.
CDsp* DspCreate(int32_t type, void* userValue = nullptr);
// The object of an id, or null; asserts "index < m_count" beyond the
// registry. Call under the registry lock.
CDsp* DspLookup(int32_t id);
// Frees the id, releases the device unit, Shutdown, destroys the object.
// Null is ignored.
void DspDestroy(CDsp* dsp);
// The registry lock: creation, destruction and the mixer's processing.
void LockRegistry();
void UnlockRegistry();

}  // namespace Audio
