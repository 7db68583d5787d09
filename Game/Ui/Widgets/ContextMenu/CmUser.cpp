#include "Game/Ui/Widgets/ContextMenu/CmUser.h"

uint32_t UserMenuEntryMask(const UserMenuFacts&) {
    return 0;
}
UserMenuFacts UserMenuGatherFacts(const Guid&, bool) {
    return {};
}
uint32_t UserMenuOpen(uint32_t, uint32_t, Vec2, const Guid&, const char16_t*, Ui::IUserMenuNotify*, bool) {
    return 0;
}
void UserMenuFrameProc(const FrameMsgHdr*, void*, void*) {}
