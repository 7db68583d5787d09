/*
 * Keeps the pools in one table by key and decides whether a sound may start. Starts raise a pool's
 * count at once, while touches gather in a second counter that UpdateAll moves into the count at
 * the next pass. A sound that is no longer touched thus gives its place back without any call to
 * say that it ended.
 */
#include "Engine/Audio/AuSoundPool.h"

#include "Core/Common/Immortal.h"
#include "Engine/Audio/AuPool.h"

#include <cmath>

namespace Audio {

namespace {

using CSoundPoolTable = THashTable<CSoundPool, THashKeyVal<uint64_t>>;

struct SSoundPoolState {
    TAudioPool<CSoundPool> memory{AUDIO_STRIPE_SCRIPT};
    CSoundPoolTable table{CSoundPoolTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_AUDIO};
    unsigned count = 0;
};

SSoundPoolState& SoundPoolState() {
    static TImmortal<SSoundPoolState> s_state;
    SSoundPoolState& state = s_state.Get();
    // The table is set up on first access, so everything here reaches it through this function.
    if (!state.table.SlotCount())
        state.table.Init();
    return state;
}

// A delay that is no positive finite number would start a timer that
// never runs out (-1 is "no limit") and refuse every later start: it
// counts as no delay.
float SoundPoolDelayOf(float delay) {
    return std::isfinite(delay) && delay > 0.0f ? delay : 0.0f;
}

void SoundPoolDelete(SSoundPoolState& state, CSoundPool* pool) {
    // The pool is itself the table's node, so it must leave the table before its memory goes.
    state.table.Remove(pool);
    --state.count;
    state.memory.Delete(pool);
}

}  // namespace

CSoundPool::CSoundPool(uint64_t key) : THashKeyVal<uint64_t>(key) {
    m_keepAlive.Start(SOUND_POOL_KEEP_ALIVE);
}

CSoundPool* CSoundPool::Find(uint64_t key) {
    return THashTableFindKey64(SoundPoolState().table, key);
}

unsigned CSoundPool::GetPoolCount() {
    return SoundPoolState().count;
}

CSoundPool* CSoundPool::Of(const SSoundPoolUser& user) {
    if (!user.hasEmitter || !user.script || !(user.script->flags & SCRIPT_FLAG_SOUND_POOLS))
        return nullptr;
    if (CSoundPool* pool = Find(user.poolKey))
        return pool;
    SSoundPoolState& state = SoundPoolState();
    CSoundPool* pool = state.memory.New(user.poolKey);
    if (!pool)
        return nullptr;
    pool->m_maxCount = user.script->soundPoolCount;
    pool->m_delay = SoundPoolDelayOf(user.script->soundPoolDelay);
    state.table.Add(pool, HashKey64(user.poolKey));
    ++state.count;
    return pool;
}

bool CSoundPool::TryStart(const SSoundPoolUser& user) {
    CSoundPool* pool = Of(user);
    return !pool || pool->Accept();
}

bool CSoundPool::Accept() {
    // This comes before the checks so that refused attempts keep the pool alive too.
    m_keepAlive.Start(SOUND_POOL_KEEP_ALIVE);
    // A limit of 0 refuses every start.
    if (m_count >= m_maxCount)
        return false;
    if (m_delay != 0.0f && m_delayTimer.IsRunning() && !m_delayTimer.IsExpired())
        return false;
    // Only an accepted start restarts the delay; refused ones do not push it back.
    m_delayTimer.Start(m_delay);
    ++m_count;
    return true;
}

void CSoundPool::Touch(const SSoundPoolUser& user) {
    if (CSoundPool* pool = Of(user))
        ++pool->m_activeCount;
}

void CSoundPool::Refresh(const SSoundPoolUser& user) {
    if (CSoundPool* pool = Of(user))
        pool->m_keepAlive.Start(SOUND_POOL_KEEP_ALIVE);
}

void CSoundPool::Advance() {
    m_keepAlive.Advance();
    m_delayTimer.Advance();
    // With three sounds touched since the last pass and a limit of four, the count becomes 3 and
    // one more start fits.
    m_count = m_activeCount;
    m_activeCount = 0;
}

void CSoundPool::UpdateAll() {
    SSoundPoolState& state = SoundPoolState();
    CSoundPool* pool = state.table.Head();
    while (pool) {
        // The next pool is fetched first because this one may be deleted below.
        CSoundPool* next = state.table.Next(pool);
        pool->Advance();
        if (pool->m_keepAlive.IsExpired())
            SoundPoolDelete(state, pool);
        pool = next;
    }
}

void CSoundPool::ReleaseAll() {
    SSoundPoolState& state = SoundPoolState();
    while (CSoundPool* pool = state.table.Head())
        SoundPoolDelete(state, pool);
}

}  // namespace Audio
