/*
 * Hands each step of the gameplay scene's input chain to the system that owns it, such as the
 * camera, movement, agent selection, dialogs, skill-bar keys or the controlled player. The
 * handlers hold no key state here; what the called system answers decides whether the input counts
 * as taken. With no camera, interact button or controlled player a handler does nothing.
 * GpSceneRegisterInput must run for the scene frame with the movement and selection contexts
 * already there, because it asks them for their keys.
 */
#include "Game/Ui/Scenes/Gameplay/GpSceneInput.h"

#include "Core/Collections/Array.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"
#include "Game/Ui/Scenes/Gameplay/GpSkillbar.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"
#include "Game/WorldView/WvContext.h"

namespace {

namespace Gp = Ui::Gameplay;

// Null when there is no world view or its camera is not available. The existence test has to stay
// first, since && then keeps WorldView() from being used without one. Callers ask again at each
// event and keep no pointer.
IWorldView* GpSceneCamera() {
    return WorldViewExists() && WorldView()->IsCameraAvailable() ? WorldView() : nullptr;
}

// The scene's own keys and controls, each with its registration flags.
struct GpSceneKey {
    uint32_t key;
    uint32_t flags;
};

// The flags go to FrameRegisterKey as they stand. Escape and the numbered controls register for
// any modifiers; Enter and the debug prop key name theirs.
constexpr GpSceneKey kGpSceneKeys[] = {
    {Gp::GP_KEY_ESCAPE, FRAME_KEY_ANY_MODIFIERS},
    {Gp::GP_KEY_ENTER, FRAME_KEY_CTRL},
    {Gp::GP_KEY_DEBUG_PROP, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT},
    {129, FRAME_KEY_ANY_MODIFIERS}, {130, FRAME_KEY_ANY_MODIFIERS}, {131, FRAME_KEY_ANY_MODIFIERS},
    {166, FRAME_KEY_ANY_MODIFIERS}, {148, FRAME_KEY_ANY_MODIFIERS}, {151, FRAME_KEY_ANY_MODIFIERS},
    {150, FRAME_KEY_ANY_MODIFIERS}, {177, FRAME_KEY_ANY_MODIFIERS}, {175, FRAME_KEY_ANY_MODIFIERS},
    {179, FRAME_KEY_ANY_MODIFIERS}, {164, FRAME_KEY_ANY_MODIFIERS}, {138, FRAME_KEY_ANY_MODIFIERS},
    {137, FRAME_KEY_ANY_MODIFIERS}, {136, FRAME_KEY_ANY_MODIFIERS}, {139, FRAME_KEY_ANY_MODIFIERS},
};


}  // namespace

namespace Ui::Gameplay {

bool CGpSceneInput::CameraKeyDown(uint32_t control) {
    // Stays 0 when there is no camera, so the control is answered as not taken.
    int handled = 0;
    if (IWorldView* camera = GpSceneCamera())
        camera->OnCameraKeyDown(int(control), &handled);
    return handled != 0;
}

void CGpSceneInput::CameraKeyUp(uint32_t control) {
    if (IWorldView* camera = GpSceneCamera())
        camera->OnCameraKeyUp(int(control));
}

// The camera takes the game-pad buttons it lists.
bool CGpSceneInput::CameraButtonDown(uint32_t button) {
    IWorldView* camera = GpSceneCamera();
    if (!camera)
        return false;
    // The camera is asked for its list at each press. A button outside the list sends no command
    // and is answered as not taken.
    int count = 0;
    const int* buttons = nullptr;
    camera->GetCameraButtons(&count, &buttons);
    for (int i = 0; i < count; ++i) {
        if (uint32_t(buttons[i]) == button) {
            camera->OnCameraCommand(int(button));
            return true;
        }
    }
    return false;
}

void CGpSceneInput::CameraMouseLook(bool on) {
    if (IWorldView* camera = GpSceneCamera())
        camera->SetCameraMode(GP_CAMERA_MODE_MOUSE_LOOK, on ? 1 : 0);
}

void CGpSceneInput::CameraFreeLook(bool on) {
    if (IWorldView* camera = GpSceneCamera())
        camera->SetCameraInputHold(on ? 1 : 0);
}

void CGpSceneInput::CameraZoom(int32_t steps) {
    if (IWorldView* camera = GpSceneCamera())
        camera->OnMouseWheel(steps);
}

// A press goes to the scene's interact button; the control is taken when
// the button acted.
bool CGpSceneInput::Interact(bool press) {
    // A release maps to frame 0 and so ends at the same early return as a scene without an
    // interact button.
    const uint32_t button = press ? FrameGetChild(m_scene, GAMEPLAY_CHILD_INTERACT_BUTTON) : 0;
    if (!button)
        return false;
    // Zeroed before the send, so a button that writes no answer counts as not having acted.
    uint32_t acted = 0;
    FrameSendMsg(button, INTERACT_MSG_ACTIVATE, &acted, nullptr);
    return acted != 0;
}

bool CGpSceneInput::MovementKeyDown(uint32_t control) {
    uint32_t consumed = 0;
    // The context is used without a null test, so it must exist for as long as the scene takes
    // input.
    MovementContextGet()->OnKeyDown(control, &consumed);
    return consumed != 0;
}

void CGpSceneInput::MovementKeyUp(uint32_t control) {
    MovementContextGet()->OnKeyUp(control);
}

bool CGpSceneInput::MovementButtonDown(uint32_t button) {
    return MovementContextGet()->OnButtonDown(button) != 0;
}

void CGpSceneInput::MovementButtonUp(uint32_t button) {
    MovementContextGet()->OnButtonUp(button);
}

// The key's modifier word is the control's flags word: Shift reverses the
// targeting controls' cycling (Shift+Tab steps back).
static_assert(EVT_OS_MOD_SHIFT == AGENT_SELECTION_CONTROL_FLAG_REVERSE);

bool CGpSceneInput::SelectionKeyDown(uint32_t control, uint32_t modifiers) {
    return AgentSelectionContextGet()->OnControlDown(control, modifiers) != 0;
}

void CGpSceneInput::SelectionKeyUp(uint32_t control) {
    AgentSelectionContextGet()->OnControlUp(control);
}

bool CGpSceneInput::PartsKeyDown(uint32_t key, uint32_t modifiers) {
    // The order sets the priority: the skill-bar keys see a key only when the dialog manager did
    // not take it.
    return m_dialogs->OnKey(key, modifiers) != 0 || m_skillKeys->OnKeyDown(key);
}

void CGpSceneInput::PartsKeyUp(uint32_t key) {
    // Only the skill-bar keys hear of releases, and their answer is dropped because the chain
    // expects none.
    m_skillKeys->OnKeyUp(key);
}

bool CGpSceneInput::PartsButtonDown(uint32_t button) {
    return m_skillKeys->OnButtonDown(button);
}

void CGpSceneInput::PartsButtonUp(uint32_t button) {
    m_skillKeys->OnButtonUp(button);
}

void CGpSceneInput::SetGamepadMode(bool on) {
    // The mode is written to the preferences and not kept here, so it is read back from there.
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, on ? 1 : 0);
}

bool CGpSceneInput::CancelGroundTargeting() {
    return m_targeting->CancelKey() != 0;
}

// The movement context's target is its auto-run.
bool CGpSceneInput::ClearMovementTarget() {
    Movement::IMovementContext* movement = MovementContextGet();
    // With no auto-run to stop the answer is false and movement is left untouched.
    if (!movement->IsAutoRun())
        return false;
    movement->StopAutoMove();
    return true;
}

// The server's hold on the character is not kept by this client yet.
bool CGpSceneInput::IsCharacterHeld() {
    return false;
}

// M opens the world map over the scene, or closes it.
void CGpSceneInput::ToggleWorldMap() {
    if (m_scene)
        WorldMapHostToggle(m_scene);
}

void CGpSceneInput::ToggleGameMenu() {
    UiDialogMgr()->ToggleAccountDialog();
}

// The player calls the hovered agent (or none) as the party's target.
void CGpSceneInput::TargetHovered() {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    if (!player)
        return;
    // Nothing hovered still makes a call, with agent id 0.
    IAgent* hovered = AgentSelectionContextGet()->GetHoverSelection();
    player->CallTarget(hovered ? hovered->GetAgentId() : 0);
}

void CGpSceneInput::SelectPlayerTarget() {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    if (!player)
        return;
    IAgentSelection* selection = AgentSelectionContextGet();
    IAgent* target = player->GetCalledTarget();
    // A missing target, or one the selection does not accept, leaves the locked selection as it
    // was.
    if (target && selection->AgentCanBeSelection(target))
        selection->SetLockedSelection(target);
}

void GpSceneRegisterInput(uint32_t sceneFrameId, CDialogManager* dialogs) {
    // Both lists are read once, during this call. Keys that a context gains later are not
    // registered by it.
    uint32_t count = 0;
    const uint32_t* keys = nullptr;
    MovementContextGet()->GetKeys(&count, &keys);
    for (uint32_t i = 0; i < count; ++i)
        FrameRegisterKey(sceneFrameId, keys[i], FRAME_KEY_ANY_MODIFIERS);
    dialogs->RegisterKeys();
    TFArray<uint32_t> controls;
    AgentSelectionContextGet()->GetControls(&controls);
    for (uint32_t control : controls)
        FrameRegisterKey(sceneFrameId, control, FRAME_KEY_ANY_MODIFIERS);
    for (const GpSceneKey& key : kGpSceneKeys)
        FrameRegisterKey(sceneFrameId, key.key, key.flags);
}

}  // namespace Ui::Gameplay
