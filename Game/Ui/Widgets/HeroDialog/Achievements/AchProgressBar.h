#pragma once
// An achievement's progress bar (Ui::Achievements::CProgressBarFrame): the
// progress value against the shown tier's target, the tier's medal (a cell
// of the medal atlas, tinted once the achievement is complete) and, for an
// achievement with rewards, the reward mark; its tool tip names the tier,
// the title it rewards, or the repeat. The entry owns it and sets it
// through IProgressBarFrame. Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IAchievementDef;
}

enum : uint32_t {
    ACH_BAR_CHILD_MEDAL = 0,
    ACH_BAR_CHILD_REWARD = 1,
    ACH_BAR_CHILD_BAR = 2,
    ACH_BAR_CHILD_TOOL_TIP = 3,
    // The medal atlas: 256 x 64, cells of 32 x 32 left to right, top to
    // bottom.
    ACH_BAR_ART_MEDALS = 155067,
    ACH_BAR_ART_REWARD_DONE = 155064,
    ACH_BAR_ART_REWARD_OPEN = 155065,
    ACH_BAR_MEDAL_REPEAT = 10,
    ACH_BAR_MEDAL_TITLE = 11,
    ACH_BAR_MEDAL_TIER_MAX = 9,
    ACH_BAR_TEXT_TIP_TITLE = 60826,
    ACH_BAR_TEXT_TIP_REPEAT = 49703,
    ACH_BAR_TEXT_TIP_TIER = 47102,
};

inline constexpr uint32_t ACH_BAR_MEDAL_GREY = 0xFF505050;

namespace Ui::Achievements {

class IProgressBarFrame {
public:
    // A null definition or one without tiers is asserted and changes
    // nothing.
    virtual void SetAchievement(const Content::IAchievementDef* achievementDef) = 0;

protected:
    ~IProgressBarFrame() = default;
};

}  // namespace Ui::Achievements

void AchProgressBarProc(const FrameMsgHdr* hdr, void* param, void* out);
