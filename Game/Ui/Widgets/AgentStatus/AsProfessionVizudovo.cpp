/*
 * Hosts three skill slots with centres 40 units apart on one line and leaves the rest to
 * TProfessionBar, as it has no advance, mouse area or tool tip of its own.
 */
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

namespace Ui::AgentStatus {

// Skill slots only.
class CProfessionVizudovoFrame final : public TProfessionBar<CProfessionVizudovoFrame> {
public:
    static constexpr bool ADVANCES = false;
    static constexpr ProfessionBarLayout LAYOUT = {{{12, {120, 18}}, {13, {160, 18}}, {14, {200, 18}}}, 3, PROFESSION_BAR_SLOT_SIDE, false, {}, 0};

    std::u16string ToolTipText() const { return {}; }
};

}  // namespace Ui::AgentStatus

void AgentStatusProfessionVizudovoProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionVizudovoFrame::FrameProc(hdr, param, out);
}
