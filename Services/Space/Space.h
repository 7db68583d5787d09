#pragma once
// Memory spaces: large temporary buffers. A released buffer of at most
// SPACE_MAX_KEPT_BYTES stays allocated and serves later requests, largest
// first; a larger one is freed at once. Safe for several threads.

enum : unsigned { SPACE_MAX_KEPT_BYTES = 65536 };

// A buffer of at least bytes (above 0), cleared when zeroFill is set. A
// request of at most SPACE_MAX_KEPT_BYTES takes the largest released
// buffer, grown when it is too small; otherwise a new buffer comes from the
// arena. Category "Uncategorized" is recorded as "Services".
void* SpaceAlloc(unsigned bytes, bool zeroFill, unsigned category, unsigned arena);
// Releases a buffer that SpaceAlloc answered.
void SpaceFree(void* buffer);
