#pragma once
// The agent world's absorb times of a player (milliseconds), as the UI's
// network graphs read them. The agent world comes with its issue; until
// then there is none to absorb. Client context thread only.

#include <cstdint>

uint32_t AgGetClientAbsorb(uint32_t player);
uint32_t AgGetServerAbsorb(uint32_t player);
