#include "Game/Ui/Services/Dye/Dye.h"

// Stand-ins until the dye service lands.
bool DyeIsEquipSlotDyeable(uint32_t) {
    return false;
}

uint32_t DyeCountEquipSlotChannels(const CharClient::IInventory*, uint32_t) {
    return 0;
}
