/*
 * Objects take an index once from AudioStripeTake, then pass it to AudioStripeGet whenever they
 * need their lock.
 */
#include "Engine/Audio/AuStripe.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"

#include <atomic>

namespace {

struct AudioStripes {
    CCritSect locks[AUDIO_STRIPE_TABLES][AUDIO_STRIPE_COUNT];
    std::atomic<uint32_t> creations[AUDIO_STRIPE_TABLES] = {};
};

// Objects may still be released by other modules' static destructors.
AudioStripes& AudioStripesGet() {
    static TImmortal<AudioStripes> s_stripes;
    return s_stripes.Get();
}

}  // namespace

unsigned AudioStripeTake(AudioStripeTable table) {
    ASSERT(table < AUDIO_STRIPE_TABLES);
    if (table >= AUDIO_STRIPE_TABLES)
        return AUDIO_STRIPE_POOL;
    const uint32_t creation = AudioStripesGet().creations[table].fetch_add(1);
    // Creation 0 gives 1, creation 30 gives 31 and creation 31 gives 1 again.
    return creation % (AUDIO_STRIPE_COUNT - 1) + 1;
}

CCritSect& AudioStripeGet(AudioStripeTable table, unsigned index) {
    ASSERT(table < AUDIO_STRIPE_TABLES && index < AUDIO_STRIPE_COUNT);
    // A bad table falls back to the property table, so the caller still gets a real lock.
    if (table >= AUDIO_STRIPE_TABLES)
        table = AUDIO_STRIPE_PROPERTY;
    return AudioStripesGet().locks[table][index < AUDIO_STRIPE_COUNT ? index : AUDIO_STRIPE_POOL];
}
