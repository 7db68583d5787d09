#include "Game/Ui/Widgets/ToolTip/TtDataLink.h"

namespace Ui::ToolTip {

uint32_t TtDataLinkOpenItem(uint32_t, uint32_t, const ItemClient::CItem*) {
    return 0;
}

uint32_t TtDataLinkOpenSkill(uint32_t, uint32_t, const Content::ISkillDef*) {
    return 0;
}

uint32_t TtDataLinkOpenTrait(uint32_t, uint32_t, const Content::ITraitDef*) {
    return 0;
}

}  // namespace Ui::ToolTip
