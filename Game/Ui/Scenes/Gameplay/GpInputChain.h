#pragma once
// The gameplay scene's handler chain for the keys, game-pad buttons and
// controls that no widget took: the camera, the interact button, the
// movement, the agent selection, the dialog manager, and last the scene's
// own keys. The first handler that takes a press ends its chain; a release
// goes to every handler that may hold the key. The handlers are behind
// IGpInputTargets, so the chain's order is its own. Client context thread
// only.

#include <cstdint>

namespace Ui::Gameplay {

enum : uint32_t {
    // Plain keys.
    GP_KEY_ESCAPE = 9,
    GP_KEY_ENTER = 12,
    GP_KEY_DEBUG_PROP = 42,
    // Modifier words of the scene's keys.
    GP_MODIFIER_ALT = 2,
    GP_MODIFIER_DEBUG_PROP = 6,
    // The scene's own game controls (the movement context names its own).
    GP_CONTROL_MOUSE_LOOK = 129,
    GP_CONTROL_ZOOM_IN = 130,
    GP_CONTROL_ZOOM_OUT = 131,
    GP_CONTROL_INTERACT = 148,
    GP_CONTROL_WORLD_MAP = 164,
    GP_CONTROL_FREE_LOOK = 166,
    GP_CONTROL_TARGET = 179,
    // Game-pad buttons: those below the first are not the scene's.
    GP_BUTTON_FIRST = 127,
    GP_BUTTON_INTERACT = 133,
    GP_BUTTON_WORLD_MAP = 135,
    // The debug prop part's control for key 42.
    GP_DEBUG_PROP_CONTROL = 135,
};

// The handlers the chain calls. The presses answer whether the handler
// took the input.
class IGpInputTargets {
public:
    virtual bool CameraKeyDown(uint32_t control) = 0;
    virtual void CameraKeyUp(uint32_t control) = 0;
    virtual bool CameraButtonDown(uint32_t button) = 0;
    virtual void CameraMouseLook(bool on) = 0;
    virtual void CameraFreeLook(bool on) = 0;
    virtual void CameraZoom(int32_t steps) = 0;
    // The interact button, with its press (true) or release.
    virtual bool Interact(bool press) = 0;
    virtual bool MovementKeyDown(uint32_t control) = 0;
    virtual void MovementKeyUp(uint32_t control) = 0;
    virtual bool MovementButtonDown(uint32_t button) = 0;
    virtual void MovementButtonUp(uint32_t button) = 0;
    virtual bool SelectionKeyDown(uint32_t control, uint32_t modifiers) = 0;
    virtual void SelectionKeyUp(uint32_t control) = 0;
    // The debug parts, the dialog manager, the skill bar part and the
    // competitive-play part, in the chain's order.
    virtual bool PartsKeyDown(uint32_t key, uint32_t modifiers) = 0;
    virtual void PartsKeyUp(uint32_t key) = 0;
    virtual bool PartsButtonDown(uint32_t button) = 0;
    virtual void PartsButtonUp(uint32_t button) = 0;
    virtual void DebugPropControl(uint32_t control) = 0;
    virtual void SetGamepadMode(bool on) = 0;
    virtual void ToggleWorldMap() = 0;
    // Key 9's steps: each answers whether it did something.
    virtual bool CancelGroundTargeting() = 0;
    virtual bool CancelOrder() = 0;
    virtual bool ClearMovementTarget() = 0;
    virtual bool IsCharacterHeld() = 0;
    virtual void ToggleGameMenu() = 0;
    // Control 179: the player targets the hovered agent (alt) or selects
    // its current target.
    virtual void TargetHovered() = 0;
    virtual void SelectPlayerTarget() = 0;

protected:
    ~IGpInputTargets() = default;
};

class CGpInputChain {
public:
    explicit CGpInputChain(IGpInputTargets* targets) : m_targets(targets) {}

    // Answers whether a handler took the key.
    bool OnKeyDown(uint32_t key, uint32_t modifiers);
    void OnKeyUp(uint32_t key);
    bool OnButtonDown(uint32_t button);
    void OnButtonUp(uint32_t button);

private:
    bool OnSceneKey(uint32_t key, uint32_t modifiers);
    void OnEscape();

    IGpInputTargets* m_targets;
};

}  // namespace Ui::Gameplay
