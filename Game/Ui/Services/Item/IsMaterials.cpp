/*
 * Hands out one stateless material manager that answers -1 for every item and discipline, which
 * leaves the materials text empty.
 */
#include "Game/Ui/Services/Item/IsMaterials.h"

namespace {

class CCraftingMaterialManager final : public Ui::ICraftingMaterialManager {
public:
    int32_t GetMinLevel(const Content::IItemDef*, uint32_t) const override { return -1; }
};

}  // namespace

const Ui::ICraftingMaterialManager& UiCraftingMaterialManager() {
    static const CCraftingMaterialManager s_manager;
    return s_manager;
}
