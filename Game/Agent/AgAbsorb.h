#pragma once
// The agent world's absorb times of a player (milliseconds), as the UI's
// network graphs read them: the command delay the client holds server
// commands back by, and the server's own. Client context thread only.

#include <cstdint>

uint32_t AgGetClientAbsorb(uint32_t player);
uint32_t AgGetServerAbsorb(uint32_t player);
