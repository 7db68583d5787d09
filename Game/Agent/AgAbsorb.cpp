#include "Game/Agent/AgAbsorb.h"

uint32_t AgGetClientAbsorb(uint32_t) {
    return 0;
}

uint32_t AgGetServerAbsorb(uint32_t) {
    return 0;
}
