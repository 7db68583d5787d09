#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

namespace Ui::ToolTip {

namespace {

ItemToolTipProcs s_procs;

}  // namespace

void ItemToolTipRegisterProcs(const ItemToolTipProcs& procs) {
    s_procs = procs;
}

const ItemToolTipProcs& ItemToolTipGetProcs() {
    return s_procs;
}

}  // namespace Ui::ToolTip
