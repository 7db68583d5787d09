#pragma once
// Sound pools: a limit on how many sounds of one emitter pool may start and
// how closely they may follow one another, so that a burst of identical
// events (footsteps, hits) does not flood the channels. A pool is keyed by
// the emitter's pool key; the first script that creates it sets its limits
// and later users share them. Pools appear on first use, go 30 s after the
// last start, refresh or start attempt, and all go with the settings.
// Update thread only.

#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Collections/Hash.h"

#include <cstdint>

namespace Audio {

// ScriptFileData::flags: the script's sounds use sound pools.
inline constexpr uint32_t SCRIPT_FLAG_SOUND_POOLS = 0x2;
inline constexpr uint32_t SOUND_POOL_DEFAULT_COUNT = 16;
inline constexpr float SOUND_POOL_KEEP_ALIVE = 30.0f;

// What a sound hands its pool: whether it plays from an emitter, that
// emitter's pool key and its script's data.
struct SSoundPoolUser {
    bool hasEmitter = false;
    uint64_t poolKey = 0;
    const ScriptFileData* script = nullptr;
};

class CSoundPool final : public THashKeyVal<uint64_t> {
public:
    explicit CSoundPool(uint64_t key);

    // The pool of a sound, found by key or created with the script's
    // limits; null when the sound has no emitter or its script does not use
    // pools.
    static CSoundPool* Of(const SSoundPoolUser& user);
    // When a sound is initialised: a sound without a pool is accepted; a
    // full pool, or one whose delay since the last accepted start has not
    // run out, refuses.
    static bool TryStart(const SSoundPoolUser& user);
    // At the start of every update of a sound: one more alive this pass.
    static void Touch(const SSoundPoolUser& user);
    // Every pass of a playing sound: the pool stays alive.
    static void Refresh(const SSoundPoolUser& user);

    // Once a pass after the other settings steps: timers, counts and the
    // expiry of pools nobody used for 30 s.
    static void UpdateAll();
    // The settings unload: every pool goes.
    static void ReleaseAll();
    // The pool of the key, or null.
    static CSoundPool* Find(uint64_t key);
    static unsigned GetPoolCount();

    uint32_t GetMaxCount() const { return m_maxCount; }
    float GetDelay() const { return m_delay; }
    uint32_t GetCount() const { return m_count; }

private:
    bool Accept();
    void Advance();

    uint32_t m_maxCount = SOUND_POOL_DEFAULT_COUNT;
    float m_delay = 0.0f;
    CTimer m_delayTimer;
    CTimer m_keepAlive;
    uint32_t m_count = 0;
    uint32_t m_activeCount = 0;
};

}  // namespace Audio
