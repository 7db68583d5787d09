#pragma once
// The reward panel's content parts, one per reward alert type: what the
// panel's title, icon and count line say, and what shows beside them (the
// achievement's part has a module of its own, RewardAchievement.h). A
// revealed point of interest, a skill challenge and a task give their
// map's completion count when the map tracks its progress; a glory award
// names its stat and its amount. Client context thread only. See
// docs/alert-rewards.md.

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Widgets/Alert/RewardBase.h"

#include <cstdint>

namespace Content {
class IMapDef;
}

// The content parts' children.
enum : uint32_t {
    REWARD_POI_CHILD_COMPLETION = 0,
    REWARD_SKILL_CHALLENGE_CHILD_COMPLETION = 3,
    REWARD_TASK_CHILD_COMPLETION = 0,
    REWARD_GLORY_CHILD_STAT = 0,
    REWARD_GLORY_CHILD_AMOUNT = 1,
    // The map definition flag of maps whose completion is counted.
    REWARD_MAP_FLAG_TRACK_PROGRESS = 0x100,
    // The audio events of the content parts' showing.
    REWARD_SOUND_DISCOVERY = 12,
    REWARD_SOUND_GLORY = 13,
};

namespace Ui::Alert {

class IRevealPoi : public ICommonAlertContent {
protected:
    ~IRevealPoi() = default;
};

class IPvpGloryAward : public ICommonAlertContent {
protected:
    ~IPvpGloryAward() = default;
};

class ISkillChallenge : public ICommonAlertContent {
protected:
    ~ISkillChallenge() = default;
};

class ITask : public ICommonAlertContent {
protected:
    ~ITask() = default;
};

// The completion count of the map's pair (a MapCompletionCount.h pair) as
// the count line's coded text; null when the map does not track its
// progress or the pair's total is 0.
const char16_t* RewardCompletionText(const Content::IMapDef* map, uint32_t pair);

}  // namespace Ui::Alert

// The procedure of the content part of an alert type; null for a type
// without one.
FFrameProc RewardContentProc(uint32_t alertType);
void RewardRevealPoiProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardPvpGloryAwardProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardSkillChallengeProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardTaskProc(const FrameMsgHdr* hdr, void* param, void* out);
