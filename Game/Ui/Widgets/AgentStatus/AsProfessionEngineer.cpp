/*
 * Hosts four fixed skill slots and leaves their creation and placing to the base, driven by the
 * table alone.
 */
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

namespace Ui::AgentStatus {

// Skill slots only.
class CProfessionEngineerFrame final : public TProfessionBar<CProfessionEngineerFrame> {
public:
    static constexpr bool ADVANCES = false;
    // The centres lie 45 apart and a side is 40, which leaves 5 between neighbouring slots.
    static constexpr ProfessionBarLayout LAYOUT = {{{12, {50, 18}}, {13, {95, 18}}, {14, {140, 18}}, {15, {185, 18}}}, 4, PROFESSION_BAR_SLOT_SIDE, false, {}, 0};

    std::u16string ToolTipText() const { return {}; }
};

}  // namespace Ui::AgentStatus

void AgentStatusProfessionEngineerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionEngineerFrame::FrameProc(hdr, param, out);
}
