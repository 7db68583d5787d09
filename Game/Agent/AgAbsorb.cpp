/*
 * Answers both absorb times by passing the player to the agent world's delay queries.
 */
#include "Game/Agent/AgAbsorb.h"

#include "Game/Agent/AgWorld.h"

uint32_t AgGetClientAbsorb(uint32_t player) {
    return AgentWorldGetCommandDelay(player);
}

uint32_t AgGetServerAbsorb(uint32_t player) {
    return AgentWorldGetServerDelay(player);
}
