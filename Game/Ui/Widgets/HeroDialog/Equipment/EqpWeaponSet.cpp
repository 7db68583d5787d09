#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpWeaponSet.h"

uint32_t EqpWeaponSetsCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpWeaponSetsFrameProc, nullptr);
}
uint32_t EqpWeaponSetsAquaticCreate(uint32_t parent, uint32_t style, uint32_t childCode) {
    return FrameCreate(parent, style, childCode, EqpWeaponSetsAquaticFrameProc, nullptr);
}
void EqpWeaponSetsSetInventory(uint32_t, CharClient::CInventory*) {}
bool EqpWeaponSetsSecondAvailable(const CharClient::CInventory&) { return false; }
bool EqpWeaponSetsCanSwap(const CharClient::CInventory&) { return false; }
void EqpWeaponSetsFrameProc(const FrameMsgHdr* hdr, void* param, void* out) { FrameDefProc(hdr, param, out); }
void EqpWeaponSetsAquaticFrameProc(const FrameMsgHdr* hdr, void* param, void* out) { FrameDefProc(hdr, param, out); }
