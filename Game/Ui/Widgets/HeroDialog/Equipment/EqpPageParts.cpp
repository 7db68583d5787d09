/*
 * Supplies the function table through which the page makes and feeds its widgets, and lets another
 * table take its place. The entries point straight at the widgets' functions except for filling a
 * slot column, which needs an adapter because the column takes entries instead of bare slot
 * numbers.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"

#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyePanel.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeList.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDoll.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlotColumn.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpWeaponSet.h"

#include <algorithm>

namespace Ui::Equipment {

namespace {

// The column takes entries: the page's slot list, one entry a slot.
void EqpPageSetSlotColumn(uint32_t column, CharClient::CInventory* inventory, const uint32_t* equipSlots,
                          uint32_t count) {
    EqpSlotColumnEntry entries[EQP_SLOT_COLUMN_ENTRIES_MAX] = {};
    // Slots beyond the fixed array are dropped; the other fields of each entry keep their initial
    // values.
    const uint32_t used = std::min<uint32_t>(count, EQP_SLOT_COLUMN_ENTRIES_MAX);
    for (uint32_t i = 0; i < used; ++i)
        entries[i].equipSlot = equipSlots[i];
    EqpSlotColumnSetLayout(column, inventory, entries, used);
}

// The entries are positional and several share a signature, so two swapped creators would still
// compile.
constexpr EqpPageParts s_eqpPageGameParts = {
    EqpSlotColumnCreate,
    EqpPageSetSlotColumn,
    EqpWeaponSetsCreate,
    EqpWeaponSetsAquaticCreate,
    EqpWeaponSetsSetInventory,
    EqpPaperDollCreate,
    EqpPaperDollSetCharacter,
    EqpPaperDollQueryComposite,
    EqpAttributeListCreate,
    DyePanelProc,
    DyeToggleBtnProc,
    UiDyeManager,
};

// Only the pointer is kept, so a replacement table must outlive its use.
const EqpPageParts* s_eqpPageParts = &s_eqpPageGameParts;

}  // namespace

const EqpPageParts& EqpPageGetParts() {
    return *s_eqpPageParts;
}

void EqpPageSetParts(const EqpPageParts* parts) {
    s_eqpPageParts = parts ? parts : &s_eqpPageGameParts;
}

}  // namespace Ui::Equipment
