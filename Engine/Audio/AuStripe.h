#pragma once
// The sound engine's striped locks: three tables of 32 critical sections,
// one each for property managers, cue queues and scripts. Entry 0 of a
// table guards that kind's object pool; each new object takes one of the
// entries 1 to 31 in turn, so unrelated objects rarely wait on each other
// without a lock per object. Lock order: an object's stripe, then entry 0.

#include "Core/Platform/Common/Sync.h"

#include <cstdint>

enum AudioStripeTable : unsigned {
    AUDIO_STRIPE_PROPERTY = 0,
    AUDIO_STRIPE_CUE = 1,
    AUDIO_STRIPE_SCRIPT = 2,
    AUDIO_STRIPE_TABLES = 3,
};

enum : unsigned {
    AUDIO_STRIPE_COUNT = 32,
    AUDIO_STRIPE_POOL = 0,
};

// The stripe for a new object of the table: (creations mod 31) + 1.
unsigned AudioStripeTake(AudioStripeTable table);
// A stripe of a table; an index past the table gives its pool's lock.
CCritSect& AudioStripeGet(AudioStripeTable table, unsigned index);
