#pragma once
// The gameplay scene's handlers of its input chain in the game: the world
// view's camera, the movement context, the agent selection, the scene
// dialog manager and the dialogs, the controlled character and its player.
// Client context thread only.

#include "Game/Ui/Scenes/Gameplay/GpInputChain.h"

namespace Ui {
class CDialogManager;
}

namespace Ui::Gameplay {

class CGroundTargeting;
class CSkillbarKeys;

enum : uint32_t {
    // The world view's camera mode of the mouse look.
    GP_CAMERA_MODE_MOUSE_LOOK = 9,
};

class CGpSceneInput final : public IGpInputTargets {
public:
    CGpSceneInput(CDialogManager* dialogs, CGroundTargeting* targeting, CSkillbarKeys* skillKeys)
        : m_dialogs(dialogs), m_targeting(targeting), m_skillKeys(skillKeys) {}
    // The scene frame whose interact button the interact control presses.
    void SetSceneFrame(uint32_t scene) { m_scene = scene; }

    bool CameraKeyDown(uint32_t control) override;
    void CameraKeyUp(uint32_t control) override;
    bool CameraButtonDown(uint32_t button) override;
    void CameraMouseLook(bool on) override;
    void CameraFreeLook(bool on) override;
    void CameraZoom(int32_t steps) override;
    bool Interact(bool press) override;
    bool MovementKeyDown(uint32_t control) override;
    void MovementKeyUp(uint32_t control) override;
    bool MovementButtonDown(uint32_t button) override;
    void MovementButtonUp(uint32_t button) override;
    bool SelectionKeyDown(uint32_t control, uint32_t modifiers) override;
    void SelectionKeyUp(uint32_t control) override;
    bool PartsKeyDown(uint32_t key, uint32_t modifiers) override;
    void PartsKeyUp(uint32_t key) override;
    bool PartsButtonDown(uint32_t button) override;
    void PartsButtonUp(uint32_t button) override;
    void DebugPropControl(uint32_t control) override {}
    void SetGamepadMode(bool on) override;
    void ToggleWorldMap() override;
    bool CancelGroundTargeting() override;
    bool CancelOrder() override { return false; }
    bool ClearMovementTarget() override;
    bool IsCharacterHeld() override;
    void ToggleGameMenu() override;
    void TargetHovered() override;
    void SelectPlayerTarget() override;

private:
    CDialogManager* m_dialogs;
    CGroundTargeting* m_targeting;
    CSkillbarKeys* m_skillKeys;
    uint32_t m_scene = 0;
};

// Registers the scene frame for the keys and controls its chain handles:
// the movement context's, the dialog manager's, the agent selection's and
// the scene's own. The frame toolkit's game-pad buttons are all below the
// scene's first button; the game-pad layout maps them.
void GpSceneRegisterInput(uint32_t sceneFrameId, CDialogManager* dialogs);

}  // namespace Ui::Gameplay
