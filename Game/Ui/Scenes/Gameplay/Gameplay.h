#pragma once
// The gameplay scene: the scene frame of scene kind 16 while the player is
// in the world. It owns the gameplay parts (the mouse, the scene dialog
// manager), takes the keys, game-pad buttons and mouse input that no
// widget took and passes them along its handler chain to the camera, the
// movement and the selection, turns the controlled character's events into
// camera modes, and fades the HUD by the UI animation controller. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The world view's camera modes the scene requests.
    GAMEPLAY_CAMERA_MODE_DEAD = 1,
    GAMEPLAY_CAMERA_MODE_DOWNED = 3,
    // The scene's children whose opacity follows the fades.
    GAMEPLAY_CHILD_INTERACT_BUTTON = 7,
    GAMEPLAY_CHILD_HUD = 15,
    GAMEPLAY_CHILD_HUD_REMOTE = 16,
    GAMEPLAY_CHILD_OBJECTIVE_LIST = 18,
    // The blocks of child codes, timer codes and layers of the parts.
    GAMEPLAY_DIALOG_CHILD_FIRST = 300030,
    GAMEPLAY_DIALOG_CHILD_TERM = 400030,
    GAMEPLAY_DIALOG_LAYER = 300008,
    GAMEPLAY_MOUSE_TIMER_FIRST = 0,
    GAMEPLAY_MOUSE_TIMER_TERM = 100000,
    GAMEPLAY_MOUSE_CHILD_FIRST = 500032,
    GAMEPLAY_MOUSE_CHILD_TERM = 600032,
    GAMEPLAY_SPARKLE_CHILD_FIRST = 27,
    GAMEPLAY_SPARKLE_CHILD_TERM = 100027,
    GAMEPLAY_SPARKLE_LAYER = 900039,
    // The downed-state manager's children, layers and timers.
    GAMEPLAY_DOWNED_CHILD_FIRST = 200040,
    GAMEPLAY_DOWNED_CHILD_TERM = 200050,
    GAMEPLAY_DOWNED_LAYER_FIRST = 200040,
    GAMEPLAY_DOWNED_LAYER_TERM = 200050,
    GAMEPLAY_DOWNED_TIMER_FIRST = 100000,
    GAMEPLAY_DOWNED_TIMER_TERM = 100010,
    // The floater manager over the scene above the HUD, on a layer below it.
    GAMEPLAY_CHILD_FLOATER_MANAGER = 19,
    GAMEPLAY_FLOATER_MANAGER_LAYER = 100,
    // The target frame holder at the top centre of the screen.
    GAMEPLAY_CHILD_TARGET_FRAME = 24,
    GAMEPLAY_TARGET_FRAME_LAYER = 300006,
    // The party widgets' root at the top left of the screen.
    GAMEPLAY_CHILD_PARTY = 25,
};
// How far the new-item announcer stands from the scene's right edge and
// above the HUD.
inline constexpr float GAMEPLAY_ANNOUNCER_MARGIN = 10;
// How far the target frame holder lies below the scene's top edge.
inline constexpr float GAMEPLAY_TARGET_FRAME_TOP_MARGIN = 8;

// The opacities of the objective list and the HUD for the fades of a
// mini-pet battle, of not being alive and of being defeated (each 0..1).
struct GameplayFades {
    float objectiveList;
    float hud;
};
GameplayFades GameplayComputeFades(float minipetBattle, float notAlive, float defeated);

// Publishes the scene's anchor points for its rectangle (y0 the bottom
// edge) and the HUD's upper line.
void GameplayPublishAnchors(const FrameRect& rect, float hudLine);

// Places the HUD, its remote, the interact button and the floater manager
// in the scene's rectangle (y0 the bottom edge).
void GameplayPlaceHud(uint32_t scene, const FrameRect& sceneRect);
// Places the target frame holder at its natural size, centred at the top
// of the scene's rectangle.
void GameplayPlaceTargetFrame(uint32_t scene, const FrameRect& sceneRect);

void UiScnGameplayProc(const FrameMsgHdr* hdr, void* param, void* out);
