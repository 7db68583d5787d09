/*
 * Offers each press to the handlers in a fixed order and stops at the first that takes it, relying
 * on the short circuit of || for most of that order. Keys that nobody takes reach OnSceneKey,
 * where the scene's own controls act directly. Releases run through the handlers without that
 * stop, except for the interact button.
 */
#include "Game/Ui/Scenes/Gameplay/GpInputChain.h"

namespace Ui::Gameplay {

bool CGpInputChain::OnKeyDown(uint32_t key, uint32_t modifiers) {
    IGpInputTargets& t = *m_targets;
    if (t.CameraKeyDown(key))
        return true;
    // An interact press that is refused goes on down the chain like any other key.
    if (key == GP_CONTROL_INTERACT && t.Interact(true))
        return true;
    // Gamepad mode ends just when the movement really takes the key.
    if (t.MovementKeyDown(key)) {
        t.SetGamepadMode(false);
        return true;
    }
    if (t.SelectionKeyDown(key, modifiers) || t.PartsKeyDown(key, modifiers))
        return true;
    return OnSceneKey(key, modifiers);
}

bool CGpInputChain::OnSceneKey(uint32_t key, uint32_t modifiers) {
    IGpInputTargets& t = *m_targets;
    switch (key) {
    case GP_KEY_ESCAPE: OnEscape(); return true;
    case GP_KEY_DEBUG_PROP:
        // The modifier word must match exactly; another combination leaves the key untaken.
        if (modifiers != GP_MODIFIER_DEBUG_PROP)
            return false;
        t.DebugPropControl(GP_DEBUG_PROP_CONTROL);
        return true;
    case GP_CONTROL_MOUSE_LOOK: t.CameraMouseLook(true); return true;
    case GP_CONTROL_ZOOM_IN: t.CameraZoom(+1); return true;
    case GP_CONTROL_ZOOM_OUT: t.CameraZoom(-1); return true;
    case GP_CONTROL_WORLD_MAP: t.ToggleWorldMap(); return true;
    case GP_CONTROL_FREE_LOOK: t.CameraFreeLook(true); return true;
    case GP_CONTROL_TARGET:
        if (modifiers == GP_MODIFIER_ALT)
            t.TargetHovered();
        else if (modifiers == 0)
            t.SelectPlayerTarget();
        else
            return false;
        return true;
    default: return false;
    }
}

// Escape undoes the most recent thing first: ground targeting, then the
// character's orders, then the movement target; only with nothing to undo
// does it open or close the game menu. It is always taken.
void CGpInputChain::OnEscape() {
    IGpInputTargets& t = *m_targets;
    // IsCharacterHeld undoes nothing: a held character merely keeps the menu from toggling.
    if (t.CancelGroundTargeting() || t.CancelOrder() || t.ClearMovementTarget() || t.IsCharacterHeld())
        return;
    t.ToggleGameMenu();
}

void CGpInputChain::OnKeyUp(uint32_t key) {
    IGpInputTargets& t = *m_targets;
    // The answer is ignored, so the handlers below hear of the release as well.
    if (key == GP_CONTROL_INTERACT)
        t.Interact(false);
    t.SelectionKeyUp(key);
    t.PartsKeyUp(key);
    if (key == GP_CONTROL_MOUSE_LOOK)
        t.CameraMouseLook(false);
    else if (key == GP_CONTROL_FREE_LOOK)
        t.CameraFreeLook(false);
    t.CameraKeyUp(key);
    t.MovementKeyUp(key);
}

bool CGpInputChain::OnButtonDown(uint32_t button) {
    IGpInputTargets& t = *m_targets;
    if (button < GP_BUTTON_FIRST)
        return false;
    if (button == GP_BUTTON_INTERACT && t.Interact(true))
        return true;
    // The map button toggles the map even when a handler has taken it: if the parts take button
    // 135, camera and movement are skipped and the map still toggles.
    const bool taken = t.PartsButtonDown(button) || t.CameraButtonDown(button) || t.MovementButtonDown(button);
    if (button == GP_BUTTON_WORLD_MAP)
        t.ToggleWorldMap();
    return taken || button == GP_BUTTON_WORLD_MAP;
}

void CGpInputChain::OnButtonUp(uint32_t button) {
    IGpInputTargets& t = *m_targets;
    if (button < GP_BUTTON_FIRST)
        return;
    // Unlike the key, a taken release of this button ends here.
    if (button == GP_BUTTON_INTERACT && t.Interact(false))
        return;
    t.PartsButtonUp(button);
    t.MovementButtonUp(button);
}

}  // namespace Ui::Gameplay
