#pragma once
// The character the item tool tips describe items for: the item texts'
// view (IIsTextCharacter) of a character with core stats - its level, its
// profession and the equipment rules of its race and sex. Crafting
// disciplines are not known to the client yet: none is practised. Client
// context thread only.

#include "Game/Ui/Services/Item/IsTextEncode.h"

namespace CharClient {
class CCharacter;
class CCoreStats;
}  // namespace CharClient

namespace Ui::ToolTip {

class CTtItemCharacter final : public IIsTextCharacter {
public:
    // The character must have core stats (the caller checks).
    explicit CTtItemCharacter(const CharClient::CCoreStats& coreStats) : m_coreStats(coreStats) {}

    uint32_t GetLevel() const override;
    uint32_t GetProfession() const override;
    uint32_t GetEquipRestrictions(const Content::IItemDef* itemDef) const override;
    uint32_t GetDisciplineMask() const override { return 0; }
    uint32_t GetDisciplineLevel(uint32_t) const override { return 0; }

private:
    const CharClient::CCoreStats& m_coreStats;
};

// The controlled character when it has core stats, else null.
CharClient::CCharacter* TtItemControlledCharacter();

}  // namespace Ui::ToolTip
