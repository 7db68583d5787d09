#pragma once
// The reward panel's content of a completed achievement. The panel shows
// the achievement's name and icon, the content the points of the tier
// reached. An achievement of the current daily or monthly rotation also
// shows the rotation's title, its badge and a bar of how many of the
// rotation's achievements are done, and its panel releases the experience
// held back for achievements. Client context thread only. See
// docs/alert-rewards.md.

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Widgets/Alert/RewardBase.h"

#include <cstdint>

namespace CharClient {
class IAchievementMgr;
}

namespace Content {
class IAchievementDef;
}

// The content's children, art, texts and sounds.
enum : uint32_t {
    REWARD_ACHIEVEMENT_CHILD_IMAGE = 0,
    REWARD_ACHIEVEMENT_CHILD_POINTS = 1,
    REWARD_ACHIEVEMENT_CHILD_BAR = 2,
    REWARD_ACHIEVEMENT_CHILD_TITLE = 3,
    REWARD_ART_ACHIEVEMENT_BADGE = 155070,
    REWARD_TEXT_ACHIEVEMENT_DAILY = 255526,
    REWARD_TEXT_ACHIEVEMENT_MONTHLY = 255527,
    REWARD_SOUND_ACHIEVEMENT = 4,
    REWARD_SOUND_ACHIEVEMENT_DAILY = 5,
    REWARD_SOUND_ACHIEVEMENT_MONTHLY = 6,
    // The category flags of an achievement: listed by the current set of
    // the daily rotation, of the monthly one.
    REWARD_ACHIEVEMENT_FLAG_DAILY = 0x10,
    REWARD_ACHIEVEMENT_FLAG_MONTHLY = 0x20,
};

namespace Ui::Alert {

class IAchievement : public ICommonAlertContent {
protected:
    ~IAchievement() = default;
};

// The definition of an achievement alert's achievement; null, asserted
// "achAlert" for another kind of alert or "achDef" for an achievement
// content lacks.
const Content::IAchievementDef* RewardAchievementDef(const ::Alert::IAlert* alert);
// The controlled player's achievement manager; null without a controlled
// player.
const CharClient::IAchievementMgr* RewardAchievementMgr();
// The achievement's category flags by the manager's current rotation
// sets; 0 without the manager or the definition.
uint32_t RewardAchievementCategoryFlags(const CharClient::IAchievementMgr* mgr,
                                        const Content::IAchievementDef* achievementDef);

}  // namespace Ui::Alert

void RewardAchievementProc(const FrameMsgHdr* hdr, void* param, void* out);
