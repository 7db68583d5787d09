#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include "Game/Ui/Controls/CtlTooltip.h"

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

uint32_t ItemToolTipOpen(uint32_t frameId, uint32_t childCode, ItemToolTipData& data, bool comparison) {
    const FFrameProc proc = comparison ? s_procs.comparison : s_procs.item;
    if (!proc)
        return 0;
    const CtlTooltipContent content = {0, proc, &data};
    return comparison ? CtlDialogCreateToolTipNoFrame(frameId, childCode, content)
                      : CtlDialogCreateToolTip(frameId, childCode, content);
}

}  // namespace Ui::ToolTip
