#pragma once
// The crafting-material manager: which crafting disciplines use an item as
// an ingredient, and from which recipe level. The item texts ask it for
// their material lines. This is its least form: it knows no recipes yet,
// so no item is a material of any discipline.

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

namespace Ui {

class ICraftingMaterialManager {
public:
    // The lowest recipe level of the discipline (0..7) that uses the
    // material; -1 when none does.
    virtual int32_t GetMinLevel(const Content::IItemDef* materialDef, uint32_t discipline) const = 0;

protected:
    ~ICraftingMaterialManager() = default;
};

}  // namespace Ui

// The one manager of the process.
const Ui::ICraftingMaterialManager& UiCraftingMaterialManager();
