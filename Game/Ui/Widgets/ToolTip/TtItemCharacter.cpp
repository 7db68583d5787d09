/*
 * Answers the item texts' questions about a character by reading its core stats at each call, so
 * nothing is cached here. The free function picks the character that tool tips are written for.
 */
#include "Game/Ui/Widgets/ToolTip/TtItemCharacter.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/ConstCharEquip.h"

namespace Ui::ToolTip {

uint32_t CTtItemCharacter::GetLevel() const {
    return m_coreStats.GetLevel();
}

uint32_t CTtItemCharacter::GetProfession() const {
    return m_coreStats.GetProfession();
}

uint32_t CTtItemCharacter::GetEquipRestrictions(const Content::IItemDef* itemDef) const {
    return ConstCharItemGetEquipRestrictions(itemDef, m_coreStats.GetLevel(), m_coreStats.GetProfession(),
                                             m_coreStats.GetRace(), m_coreStats.GetSex());
}

CharClient::CCharacter* TtItemControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    // Callers dereference the core stats without a test of their own, so a character lacking them
    // counts as none.
    return character && character->GetCoreStats() ? character : nullptr;
}

}  // namespace Ui::ToolTip
