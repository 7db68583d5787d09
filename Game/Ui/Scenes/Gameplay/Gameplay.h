#pragma once
// The gameplay scene: the scene frame of scene kind 16 while the player is
// in the world. It owns the gameplay parts (mouse, ground targeting and
// cursor, the scene dialog manager), takes the keys, game-pad buttons and
// mouse input that no widget took and passes them along its handler
// chain to the camera, the movement and the selection, and turns the
// controlled character's events into camera modes. Client context thread
// only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The world view's camera modes the scene requests.
    GAMEPLAY_CAMERA_MODE_DEAD = 1,
    GAMEPLAY_CAMERA_MODE_DOWNED = 3,
    GAMEPLAY_CAMERA_MODE_LINKED = 11,
    // The chat band's limits keep this far from the HUD remote and the HUD.
    GAMEPLAY_CHAT_TOP_GAP = 20,
    GAMEPLAY_CHAT_BOTTOM_GAP = 25,
};

void UiScnGameplayProc(const FrameMsgHdr* hdr, void* param, void* out);
