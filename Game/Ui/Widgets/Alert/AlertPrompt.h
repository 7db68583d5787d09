#pragma once
// The prompt contents: what a prompt alert asks of the player, in the
// frame the gameplay scene's prompt host opens (create parameter: a
// pointer to the alert's id). The level content shows the level reached,
// the unspent trait points and, while there are any, the button that
// opens the hero dialog; the level-up unlock content shows what the level
// unlocked. Each closes (destroys its frame) when its alert leaves the
// alert context by any path. The prompt tray hands each prompt alert to
// the host. Client context thread only. See docs/alert-rewards.md.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The level content's children.
enum : uint32_t {
    ALERT_LEVEL_CHILD_CLOSE = 0,
    ALERT_LEVEL_CHILD_SPEND = 1,
    ALERT_LEVEL_CHILD_TITLE = 2,
    ALERT_LEVEL_CHILD_POINTS = 3,
    ALERT_LEVEL_CHILD_TOOL_TIP = 4,
};

// The level-up unlock content's children.
enum : uint32_t {
    ALERT_UNLOCK_CHILD_CLOSE = 0,
    ALERT_UNLOCK_CHILD_IMAGE = 1,
    ALERT_UNLOCK_CHILD_TITLE = 2,
    ALERT_UNLOCK_CHILD_BODY = 3,
};

// Texts and art.
enum : uint32_t {
    ALERT_TEXT_LEVEL_TITLE = 49298,
    ALERT_TEXT_TRAIT_POINTS = 47385,  // %num1% unspent trait points
    ALERT_TEXT_SKILL_POINTS = 18647,  // the demonstration's skill points
    ALERT_TEXT_SPEND = 46928,
    ALERT_TEXT_EMPTY = 49789,
    ALERT_TEXT_LEVEL_TIP_POINTS = 46830,
    ALERT_TEXT_LEVEL_TIP = 49685,
    ALERT_ART_CLOSE = 156012,
    ALERT_ART_CLOSE_DISABLED = 156011,
    ALERT_ART_LEVEL = 155086,
    ALERT_ART_UNLOCK = 155068,
    ALERT_ART_UNLOCK_IMAGE = 155069,
    // The anchor points the level content and the prompt tray publish.
    ALERT_ANCHOR_LEVEL_PROMPT = 3,
    ALERT_ANCHOR_PROMPT_TRAY = 16,
    // The placement flags the prompt tray asks of the host.
    ALERT_PROMPT_FLAGS = 0x40,
};

inline constexpr Vec2 ALERT_LEVEL_SIZE = {350, 128};
inline constexpr Vec2 ALERT_UNLOCK_SIZE = {512, 256};

void AlertContentsLevelProc(const FrameMsgHdr* hdr, void* param, void* out);
void AlertContentsLevelUpUnlockProc(const FrameMsgHdr* hdr, void* param, void* out);
