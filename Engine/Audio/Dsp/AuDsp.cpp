/*
 * Creates, finds and destroys effect units and carries their parameters to the audio device.
 * DspCreate builds the object, puts it in a slot of the shared registry and asks for a device unit
 * under that slot's index; DspDestroy undoes this. In between, SetParameter aims the fades, and
 * Advance moves them and sends the results. Creation and destruction take the registry lock
 * themselves, while DspLookup leaves that to its caller.
 */
#include "Engine/Audio/Dsp/AuDsp.h"

#include "Core/Collections/Allocator.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Immortal.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Audio/AuPool.h"
#include "Services/SpareList/SpareList.h"
#include "Engine/Audio/Dsp/AuDspEnvEcho.h"
#include "Engine/Audio/Dsp/AuDspNoise.h"
#include "Engine/Audio/Dsp/AuDspVoice.h"

#include <new>

namespace Audio {
namespace {

enum : unsigned { DSP_REGISTRY_RESERVED = 256 };

struct DspRegistry {
    CCritSect lock;
    TFArray<CDsp*, CArenaAllocator> units{MEM_ARENA_AUDIO};
    // Built-in kinds only hold parameters: they recycle through a spare
    // list (under the registry lock).
    CSpareList spares{MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY};
};

DspRegistry& DspGetRegistry() {
    static TImmortal<DspRegistry> s_registry;
    return s_registry.Get();
}

bool DspIsEngineType(int32_t type) {
    return type >= DSP_TYPE_VOICE && type < NUM_DSP_TYPES;
}

template <class T>
CDsp* DspNewEngineObject() {
    // A failed allocation comes back as null, which DspCreate sees before it has taken a slot.
    void* memory = MemAllocDefaultAlign(MEM_ARENA_AUDIO, sizeof(T), false, __FILE__, __LINE__,
                                        AUDIO_MEM_CATEGORY, MEM_FLAG_MAY_FAIL);
    return memory ? new (memory) T : nullptr;
}

CDsp* DspNewObject(int32_t type) {
    switch (type) {
    case DSP_TYPE_VOICE:
        return DspNewEngineObject<CDspVoice>();
    case DSP_TYPE_ENV_ECHO:
        return DspNewEngineObject<CDspEnvEcho>();
    case DSP_TYPE_NOISE:
        return DspNewEngineObject<CDspNoise>();
    default: {
        void* memory = DspGetRegistry().spares.Alloc(sizeof(CDsp), __FILE__);
        return memory ? new (memory) CDsp : nullptr;
    }
    }
}

void DspDeleteObject(CDsp* dsp) {
    // The type decides which allocator gets the memory back, matching DspNewObject, and has to be
    // read before the destructor ends the object's life.
    const bool engineType = DspIsEngineType(dsp->GetType());
    dsp->~CDsp();
    if (engineType)
        MemFree(dsp);
    else
        DspGetRegistry().spares.Free(dsp);
}

// The first free slot, or a new one at the end.
int32_t DspTakeSlot(DspRegistry& registry, CDsp* dsp) {
    // Freed slots are reused, so an id is unique only among live units: with 0, 1 and 2 in use,
    // destroying 1 gives the next unit id 1 and the one after it 3.
    for (unsigned index = 0; index < registry.units.Count(); ++index) {
        if (!registry.units[index]) {
            registry.units[index] = dsp;
            return int32_t(index);
        }
    }
    return int32_t(registry.units.Add(dsp));
}

}  // namespace

CDsp::~CDsp() {
    ASSERTMSG(m_type != NUM_DSP_TYPES, "m_type != NUM_DSP_TYPES");
    ASSERTMSG(!m_dsp, "!m_dsp");
}

void CDsp::Process(const float* input, float* output, uint32_t length, int32_t inChannels, int32_t outChannels) {
    if (inChannels != outChannels || inChannels <= 0 || input == output)
        return;
    // Length counts frames, so 1024 stereo frames copy 2048 floats.
    MemCopy(output, input, size_t(length) * size_t(inChannels) * sizeof(float));
}

void CDsp::Send() {
    for (int32_t index = 0; index < DSP_PARAMETER_COUNT; ++index)
        AudioDevice()->SetDspParameter(m_dsp, index, m_param[index].GetCurrent());
}

void CDsp::SetParameter(int32_t index, float target, float seconds) {
    ASSERTMSG(index >= 0 && index < DSP_PARAMETER_COUNT, "index < DSP_PARAMETER_COUNT");
    if (index >= 0 && index < DSP_PARAMETER_COUNT)
        m_param[index].Set(target, seconds);
}

float CDsp::GetParameter(int32_t index) const {
    ASSERTMSG(index >= 0 && index < DSP_PARAMETER_COUNT, "index < DSP_PARAMETER_COUNT");
    return index >= 0 && index < DSP_PARAMETER_COUNT ? m_param[index].GetCurrent() : 0.0f;
}

void CDsp::Advance() {
    // The fades step first so that the device gets this pass's values. Send is virtual, which lets
    // the environment echo move its cross-fade in the same pass.
    for (CLinearFade& fade : m_param)
        fade.Advance();
    Send();
}

CDsp* DspCreate(int32_t type, void* userValue) {
    const bool builtIn = type >= 0 && type < DSP_KIND_BUILTIN_COUNT;
    if (!builtIn && !DspIsEngineType(type))
        return nullptr;
    DspRegistry& registry = DspGetRegistry();
    CCritSectScope scope(registry.lock);
    if (!registry.units.Capacity())
        registry.units.SetAlloc(DSP_REGISTRY_RESERVED, 0);
    CDsp* dsp = DspNewObject(type);
    if (!dsp)
        return nullptr;
    // The id must exist before CreateDsp, which receives it. Holding the lock until Init returns
    // keeps Process, which runs under the same lock, from meeting a half-built unit.
    const int32_t id = DspTakeSlot(registry, dsp);
    ASSERTMSG(id != DSP_INVALID_ID, "id != DSP_INVALID_ID");
    dsp->m_userValue = userValue;
    dsp->m_type = type;
    dsp->m_id = id;
    if (!AudioDevice()->CreateDsp(&dsp->m_dsp, type, id))
        dsp->m_dsp = 0;
    dsp->Init();
    return dsp;
}

CDsp* DspLookup(int32_t id) {
    DspRegistry& registry = DspGetRegistry();
    // A negative id turns into a huge index, -1 into 4294967295, so the one comparison rejects it
    // too.
    const unsigned index = unsigned(id);
    const unsigned count = registry.units.Count();
    ASSERTMSG(index < count, "index < m_count");
    return index < count ? registry.units[index] : nullptr;
}

void DspDestroy(CDsp* dsp) {
    if (!dsp)
        return;
    DspRegistry& registry = DspGetRegistry();
    CCritSectScope scope(registry.lock);
    const unsigned index = unsigned(dsp->m_id);
    // The slot is emptied, not removed, since ids are positions in the array and the other units
    // must keep theirs.
    if (index < registry.units.Count() && registry.units[index] == dsp)
        registry.units[index] = nullptr;
    AudioDevice()->ReleaseDsp(dsp->m_dsp);
    // The destructor asserts that no device handle is left.
    dsp->m_dsp = 0;
    dsp->Shutdown();
    DspDeleteObject(dsp);
}

void LockRegistry() {
    DspGetRegistry().lock.Enter();
}

void UnlockRegistry() {
    DspGetRegistry().lock.Leave();
}

}  // namespace Audio
