#pragma once
// The reward tray (child 0 of the gameplay scene, RewardTrayProc): the
// reward alerts of the alert context, one panel each, in a frame queue
// (its child 0) that shows three at a time and each for five seconds. A
// panel that faded out or was closed declines its alert, which leaves the
// context. Client context thread only. See docs/alert-rewards.md.

#include <cstdint>

enum : uint32_t {
    REWARD_TRAY_CHILD_QUEUE = 0,
};

// Where the queue stands in the tray: its right edge this far from the
// tray's, its lower edge at this fraction of the tray's height.
inline constexpr float REWARD_TRAY_RIGHT_MARGIN = 10;
inline constexpr float REWARD_TRAY_QUEUE_BOTTOM = 0.45f;
