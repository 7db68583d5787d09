#include "Game/Ui/Widgets/ContextMenu/CmCharacter.h"

uint32_t CharacterMenuShowMask(const CharacterMenuFacts&) {
    return 0;
}
uint32_t CharacterMenuOpen(uint32_t, uint32_t, Vec2, CharClient::CCharacter*) {
    return 0;
}
uint32_t CharacterMenuOpenForUser(uint32_t, uint32_t, Vec2, PortalClient::IUser*) {
    return 0;
}
void CharacterMenuFrameProc(const FrameMsgHdr*, void*, void*) {}
