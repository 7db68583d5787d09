#pragma once
// The item part of the reward window: a row of guaranteed items the player
// always receives and a row of selectable items of which the player picks
// exactly one, each item a 64 x 64 slot with its icon, a highlight, a
// stack count and the item comparison tool tip on hover. The content
// creates the container (RewardItemsProc, FRAME_STYLE_NOTIFY with its
// IRewardItemsNotify), adds the entries, finishes them and is told once
// the choice is complete. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Reward/RewardInt.h"

#include <cstdint>

enum : uint32_t {
    REWARD_ITEMS_CHILD_GUARANTEED = 0,
    REWARD_ITEMS_CHILD_SELECTABLE = 1,
    REWARD_ITEMS_CHILD_LABEL = 2,
};
enum : uint32_t {
    REWARD_ITEM_CHILD_COUNT = 0,
    REWARD_ITEM_CHILD_TOOL_TIP = 1,
};

inline constexpr float REWARD_ITEM_SIZE = 64;
// Between two slots of a row, and between the two rows.
inline constexpr float REWARD_ITEM_GAP = 10;
inline constexpr float REWARD_ITEMS_LIST_GAP = 32;
// Above the label.
inline constexpr float REWARD_ITEMS_LABEL_GAP = 15;

// The row's left edge for count slots of width w centred in width: the
// leftover split on both sides.
float RewardRowLeft(float width, uint32_t count, float w);
// A row's natural width: count slots of width w, REWARD_ITEM_GAP apart;
// never below 0.
float RewardRowWidth(uint32_t count, float w);

void RewardItemsProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardGuaranteedProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardSelectableProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardItemProc(const FrameMsgHdr* hdr, void* param, void* out);
