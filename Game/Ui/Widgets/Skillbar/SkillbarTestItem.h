#pragma once
// Test pieces for the skill bar's widgets: an item of a plain definition
// that a test character can hold in its weapon slots. The test owns it:
// the inventory's release leaves it alone; it must outlive the inventory.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>

namespace SkillbarTest {

class CSkillbarTestItem final : public ItemClient::CItem {
public:
    explicit CSkillbarTestItem(uint32_t id) : CItem(id) { SetDef(&m_def); }
    uint32_t GetQuantity() const override { return 1; }
    void Destroy() override {}

private:
    Content::CItemDef m_def{};
};

}  // namespace SkillbarTest
