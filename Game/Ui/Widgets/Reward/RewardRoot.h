#pragma once
// The reward window's content: the background (an illustration, or the
// reward cinematic for quests), the title, the item lists, the coins and
// experience, and the accept button, which shows once the choice is
// complete and is disabled while the character's inventory is full. The
// window creates it (RewardRootProc, FRAME_STYLE_NOTIFY with its
// IRewardRootNotify) and is told the choice on accept. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Reward/RewardInt.h"

#include <cstdint>

enum : uint32_t {
    REWARD_ROOT_CHILD_BACKGROUND = 0,
    REWARD_ROOT_CHILD_ACCEPT = 1,
    REWARD_ROOT_CHILD_TITLE = 2,
    REWARD_ROOT_CHILD_ITEMS = 3,
    REWARD_ROOT_CHILD_NUMBERS = 4,
};
enum : uint32_t {
    REWARD_NUMBERS_CHILD_EXPERIENCE = 0,
    REWARD_NUMBERS_CHILD_COINS = 1,
};
enum : uint32_t {
    REWARD_ACCEPT_CHILD_CAPTION = 0,
};

// Art (archive file ids).
enum : uint32_t {
    REWARD_ART_ILLUSTRATION = 157060,  // 512 x 512
    REWARD_ART_ACCEPT = 157061,        // 256 x 64
    REWARD_ART_ACCEPT_HOVERED = 157062,
    REWARD_ART_ACCEPT_PRESSED = 157063,
    REWARD_ART_NUMBERS_BACKDROP = 157069,  // 512 x 64
    REWARD_SCENE_FILE = 111195,
};
enum : uint32_t {
    REWARD_TEXT_TITLE = 47615,
    REWARD_TEXT_COINS = 47135,
    REWARD_TEXT_EXPERIENCE = 47597,
    REWARD_TEXT_ACCEPT = 47746,
};
enum : uint32_t {
    REWARD_SOUND_OPEN = 147,
    REWARD_SOUND_CLOSE = 148,
    REWARD_SOUND_ACCEPT = 160,
};
// The background's play message: the cinematic goes on with its next part.
inline constexpr uint32_t REWARD_BACKGROUND_MSG_PLAY = 72;
// The root's timer that reveals the content over the illustration.
inline constexpr uint32_t REWARD_ROOT_TIMER_REVEAL = 0;
inline constexpr float REWARD_ILLUSTRATION_FADE_SECONDS = 1;
inline constexpr float REWARD_REVEAL_SECONDS = 0.25f;
inline constexpr float REWARD_TITLE_TOP = 90;
inline constexpr float REWARD_ITEMS_TOP = 390;
// The natural height counts the items from here down.
inline constexpr float REWARD_ROOT_NATURAL_TOP = 300;
inline constexpr float REWARD_NUMBERS_GAP = 10;
inline constexpr float REWARD_ACCEPT_GAP = 30;
inline constexpr float REWARD_NUMBERS_SPACING = 32;
inline constexpr Vec2 REWARD_BACKGROUND_SIZE = {512, 512};
inline constexpr Vec2 REWARD_ACCEPT_SIZE = {256, 64};

void RewardRootProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardNumericalProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardAcceptButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardBackgroundProc(const FrameMsgHdr* hdr, void* param, void* out);
