/*
 * Turns mouse messages into selection, camera, movement and item calls on an IMouseWorld. A press
 * records where, when and on which agent it began; moves are measured against that record to start
 * a camera drag or drop the click, and the release of the last camera button settles the outcome.
 * Left presses also lock the hovered agent and detect double clicks through a window that Advance
 * runs down. A drop and the answer to its confirmation meet in m_itemToDestroy. OnCreate has to
 * come first for timers and children, since those paths stop while m_sceneFrameId is zero.
 */
#include "Game/Ui/Scenes/Gameplay/GpMouse.h"

#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/GpMouseWorld.h"

#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"

#include "Core/Common/Assert.h"

#include <cmath>

namespace {

// A press that moves 1/512 of the screen width turns into a camera drag; one
// that moves 5/512 no longer counts as a click.
constexpr float kGpMouseDragRatio2 = (1.0f / 512.0f) * (1.0f / 512.0f);
// Both limits are squared because ScreenRatio2 returns a squared ratio, which spares a square
// root. On a screen 1024 wide they stand for 2 and 10 pixels.
constexpr float kGpMouseClickRatio2 = 0.009765625f * 0.009765625f;
// The confirming button of the destroy confirmation.
constexpr uint32_t kGpMouseNotifyConfirm = 3;
constexpr int32_t kGpMouseNoAnswer = -1;

// Shifting a 32-bit value by 32 or more is undefined, so such a button maps to no bit at all. Left
// and right give 0x1 and 0x4, the same values as the flags of a mouse message.
uint32_t GpMouseBit(uint32_t button) {
    return button < 32 ? 1u << button : 0u;
}

bool GpMouseIsDestroyableLocation(uint32_t kind) {
    return kind == 2 || kind == 3 || kind == 4 || kind == 6;
}

// The answer to an item or skill dragged over the world, or kGpMouseNoAnswer.
int32_t GpMouseDragAnswer(Ui::Gameplay::IMouseWorld* world, uint32_t kind, const Ui::Gameplay::GpDragData& data) {
    const bool foreign = data.flags & 1u;
    if (kind == Ui::Gameplay::GP_DRAG_KIND_SKILL)
        return foreign ? 1 : 0;
    if (kind != Ui::Gameplay::GP_DRAG_KIND_ITEM)
        return kGpMouseNoAnswer;
    if (foreign)
        return Ui::Gameplay::GP_DRAG_ANSWER_NONE;
    // An item the inventory does not hold gives no answer rather than a refusal: a query then
    // leaves its effect untouched, and a drop reports it.
    return world->InventoryHoldsItem(data.itemId) ? int32_t(Ui::Gameplay::GP_DRAG_ANSWER_DESTROY) : kGpMouseNoAnswer;
}

}  // namespace

namespace Ui::Gameplay {

int32_t GpMouseWheelSteps(int32_t delta, int32_t* remainder) {
    // The 64-bit sum cannot overflow, even when delta lies at the int32 limits.
    int64_t carried = *remainder;
    // A turn the other way starts afresh.
    if ((carried > 0 && delta < 0) || (carried < 0 && delta > 0))
        carried = 0;
    const int64_t total = carried + delta;
    // Division rounds toward zero, so what is left keeps the sign of the turn and stays below one
    // notch. A turn of 250 makes 2 steps and leaves 10; a following 110 then makes 1 step and
    // leaves 0.
    const int64_t steps = total / GP_MOUSE_WHEEL_NOTCH;
    *remainder = int32_t(total - steps * GP_MOUSE_WHEEL_NOTCH);
    return int32_t(steps);
}

// The subscription is what brings in OnActionChaseSelectionChanged, which switches the chase in
// Advance on and off. With no selection at this moment nothing is subscribed.
CMouse::CMouse(IMouseWorld* world) : m_world(world ? world : GpMouseGameWorld()) {
    if (IAgentSelection* selection = m_world->GetSelection())
        selection->AddNotify(this);
}

CMouse::~CMouse() {
    if (IAgentSelection* selection = m_world->GetSelection())
        selection->RemoveNotify(this);
    // Both flags are cleared even when no chase or drag is running, so neither outlives the part.
    if (m_world->IsCameraAvailable()) {
        m_world->SetCameraFlag(GP_CAMERA_FLAG_CHASE, false);
        m_world->SetCameraFlag(GP_CAMERA_FLAG_DRAG, false);
    }
    m_pressAgent.Set(nullptr);
}

void CMouse::OnCreate(uint32_t sceneFrameId, uint32_t timerCodesFirst, uint32_t timerCodesTerm,
                      uint32_t childCodesFirst, uint32_t childCodesTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(timerCodesFirst < timerCodesTerm, "allocatedTimerCodesFirst < allocatedTimerCodesTerm");
    ASSERTMSG(GP_MOUSE_TIMERS <= timerCodesTerm - timerCodesFirst,
              "TIMERS <= (allocatedTimerCodesTerm - allocatedTimerCodesFirst)");
    ASSERTMSG(childCodesFirst < childCodesTerm, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    ASSERTMSG(GP_MOUSE_CHILDREN <= childCodesTerm - childCodesFirst,
              "CHILDREN <= (allocatedChildCodesTerm - allocatedChildCodesFirst)");
    // Without a frame or with too few codes the part stays uncreated.
    if (m_sceneFrameId || !sceneFrameId || timerCodesFirst >= timerCodesTerm ||
        childCodesFirst >= childCodesTerm || childCodesTerm - childCodesFirst < GP_MOUSE_CHILDREN)
        return;
    m_sceneFrameId = sceneFrameId;
    m_timerCode = timerCodesFirst;
    // The first child code is the child that a mouse press closes; the one after it is the destroy
    // confirmation.
    m_childCodeFirst = childCodesFirst;
    m_childCodeTerm = childCodesTerm;
    m_world->EnableMouse(sceneFrameId, FRAME_MOUSE_ENABLE_ALL);
}

float CMouse::ScreenRatio2(Vec2 a, Vec2 b) const {
    const float width = m_world->GetScreenSize().x;
    // Written as a negation so that NaN ends here too. The zero means no movement, so without a
    // width no press becomes a drag.
    if (!(width > 0))
        return 0;
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // Both axes are divided by the width, so a pixel counts the same in either direction.
    return (dx * dx + dy * dy) / (width * width);
}

bool CMouse::IsNearLeftPress(Vec2 position) const {
    return ScreenRatio2(position, m_leftPressPosition) < kGpMouseDragRatio2;
}

// While the mouse is captured a press or release has no position
// (+infinity): the last one stands.
void CMouse::TrackPosition(const FrameMouseMsg& msg) {
    if (!std::isfinite(msg.x) || !std::isfinite(msg.y))
        return;
    m_mousePosition = {msg.x, msg.y};
    const Vec2 size = m_world->GetScreenSize();
    // Maps 0 to the screen size onto -1 to 1: x = 768 on a width of 1024 gives 0.5. An axis
    // without a size gives 0 instead of dividing by zero.
    m_mousePositionNormalized = {size.x > 0 ? msg.x / size.x * 2 - 1 : 0, size.y > 0 ? msg.y / size.y * 2 - 1 : 0};
    if (IAgentSelection* selection = m_world->GetSelection())
        selection->SetCursorPosition(m_mousePositionNormalized.x, m_mousePositionNormalized.y);
}

void CMouse::OnMouseMove(const FrameMouseMsg& msg) {
    TrackPosition(msg);
    if (!m_pressPending)
        return;
    const float moved = ScreenRatio2(m_mousePosition, m_pressPosition);
    // Tested before the click limit, so that a single large jump still starts a drag. Between the
    // two limits the press stays pending and a quick release can still click; past the larger one
    // later moves return early.
    if (!m_cameraDrag && moved >= kGpMouseDragRatio2 && m_world->IsCameraAvailable())
        StartCameraDrag();
    if (moved >= kGpMouseClickRatio2)
        m_pressPending = false;
}

// The buttons held are captured; the way the mouse went since the press
// turns the camera as well, so the drag turns as far as the hand moved.
void CMouse::StartCameraDrag() {
    m_world->SetCameraFlag(GP_CAMERA_FLAG_DRAG, true);
    const uint32_t held = m_buttonsDown & (GpMouseBit(GP_MOUSE_BUTTON_LEFT) | GpMouseBit(GP_MOUSE_BUTTON_RIGHT));
    for (const uint32_t button : {GP_MOUSE_BUTTON_LEFT, GP_MOUSE_BUTTON_RIGHT})
        if (held & GpMouseBit(button))
            m_world->CaptureMouse(button);
    const Vec2 scale = m_world->GetPixelScale();
    // With two pixels a screen unit, a way of 3 right and 1 up becomes a look of 6, -2.
    m_world->MouseLook(held, {(m_mousePosition.x - m_pressPosition.x) * scale.x,
                              (m_mousePosition.y - m_pressPosition.y) * scale.y});
    m_cameraDrag = true;
}

void CMouse::PressLeft(IAgentSelection* selection) {
    m_leftPressPosition = m_mousePosition;
    m_world->ClearKeyboardFocus();
    // The window holds what is left of the half second since the last left press. After 0.3
    // seconds 0.2 remains and this is a double click; after 0.6 it is zero. A double click uses
    // the window up, so a third press starts a new pair.
    const bool doubleClick = m_doubleClickWindow > 0 && m_doubleClickWindow <= GP_MOUSE_DOUBLE_CLICK_SECONDS;
    m_doubleClickWindow = doubleClick ? 0 : GP_MOUSE_DOUBLE_CLICK_SECONDS;
    if (IAgent* hover = selection ? selection->GetHoverSelection() : nullptr) {
        // Read before the lock moves to the hover; afterwards the two would match on any agent.
        IAgent* locked = selection->GetLockedSelection();
        selection->SetLockedSelection(hover);
        if (doubleClick && hover == locked) {
            if (m_world->GetPrefFlag(PREF_FLAG_DOUBLE_CLICK_TO_INTERACT))
                Interact(hover);
        } else {
            // A second press on another agent counts as the first press on that one.
            m_doubleClickWindow = GP_MOUSE_DOUBLE_CLICK_SECONDS;
        }
    }
    if (!m_sceneFrameId)
        return;
    m_world->SetTimer(m_sceneFrameId, m_timerCode, GP_MOUSE_CLICK_TIMER_SECONDS);
    m_actionChaseTimerIsQueued = true;
}

void CMouse::PressCamera(uint32_t button, IAgent* hover) {
    if (m_cameraDrag) {
        m_world->CaptureMouse(button);
        return;
    }
    // When the second button joins a pending press, the first one's agent, position and time
    // stand.
    if (m_pressPending)
        return;
    m_pressAgent.Set(hover);
    m_pressPosition = m_mousePosition;
    m_pressTimeMs = m_world->GetTimeMs();
    m_pressPending = true;
}

void CMouse::OnMouseDown(const FrameMouseMsg& msg) {
    const uint32_t button = msg.button;
    const uint32_t flags = msg.buttons;
    m_buttonsDown |= GpMouseBit(button);
    // Has to run first: PressLeft and PressCamera copy m_mousePosition as their starting point.
    TrackPosition(msg);
    IAgentSelection* selection = m_world->GetSelection();
    if (flags & GP_MOUSE_FLAG_RIGHT)
        m_world->SetLeftButtonLook(false);
    else if (flags & GP_MOUSE_FLAG_LEFT)
        m_world->SetLeftButtonLook(true);
    // The equality keeps a left press made while another button is held from selecting or counting
    // toward a double click.
    if (button == GP_MOUSE_BUTTON_LEFT && flags == GP_MOUSE_FLAG_LEFT)
        PressLeft(selection);
    m_world->MovementMouseDown(button, flags, m_mousePositionNormalized);
    if ((button == GP_MOUSE_BUTTON_LEFT && m_world->IsMouseLookActive()) || button == GP_MOUSE_BUTTON_RIGHT)
        PressCamera(button, selection ? selection->GetHoverSelection() : nullptr);
    if (m_sceneFrameId)
        m_world->DestroyChild(m_sceneFrameId, m_childCodeFirst);
}

void CMouse::ReleaseClick(uint32_t button) {
    IAgentSelection* selection = m_world->GetSelection();
    // Unsigned subtraction gives the right span even when the clock wraps between press and
    // release.
    const bool quick = m_world->GetTimeMs() - m_pressTimeMs <= GP_MOUSE_DRAG_CLICK_MS;
    // A press that started no drag clicks however long it was held; one that did must end within
    // 250 ms. The button tested is the last one released, so right then left does not interact.
    if (m_pressPending && (!m_cameraDrag || quick) && button == GP_MOUSE_BUTTON_RIGHT) {
        IAgent* agent = m_pressAgent.Get();
        if (!agent && selection)
            agent = selection->GetHoverSelection();
        if (agent)
            Interact(agent);
    }
    // Cleared on either outcome; a press left pending would make PressCamera ignore the next one.
    m_pressPending = false;
    m_pressAgent.Set(nullptr);
    if (m_cameraDrag) {
        m_world->SetCameraFlag(GP_CAMERA_FLAG_DRAG, false);
        m_cameraDrag = false;
    }
}

void CMouse::OnMouseUp(const FrameMouseMsg& msg) {
    const uint32_t button = msg.button;
    m_buttonsDown &= ~GpMouseBit(button);
    // Left look comes back when the right button goes up while the left is still held.
    m_world->SetLeftButtonLook((m_buttonsDown & GpMouseBit(GP_MOUSE_BUTTON_LEFT)) &&
                               !(m_buttonsDown & GpMouseBit(GP_MOUSE_BUTTON_RIGHT)));
    if (button == GP_MOUSE_BUTTON_LEFT) {
        if (m_actionChaseTimerIsQueued) {
            m_world->KillTimer(m_sceneFrameId, m_timerCode);
            m_actionChaseTimerIsQueued = false;
        }
        IAgentSelection* selection = m_world->GetSelection();
        // A release without a position is infinitely far from the press, so it leaves the
        // selection as it is.
        if (selection && IsNearLeftPress({msg.x, msg.y}) && !selection->GetHoverSelection()) {
            selection->SetLockedSelection(nullptr);
            selection->SetSkillTargetSelection(nullptr);
        }
    }
    m_world->MovementMouseUp(button, msg.buttons);
    const uint32_t cameraButtons = GpMouseBit(GP_MOUSE_BUTTON_LEFT) | GpMouseBit(GP_MOUSE_BUTTON_RIGHT);
    // Waits for both camera buttons to be up; releasing another button does not end the press.
    if ((GpMouseBit(button) & cameraButtons) && !(m_buttonsDown & cameraButtons))
        ReleaseClick(button);
}

void CMouse::OnCapturedMove(uint32_t buttons, Vec2 delta) {
    if (m_world->IsCameraAvailable())
        m_world->MouseLook(buttons, delta);
}

void CMouse::OnWheel(int32_t delta) {
    // The remainder is updated even without a camera, so steps turned meanwhile are dropped, not
    // saved up.
    const int32_t steps = GpMouseWheelSteps(delta, &m_wheelRemainder);
    if (steps && m_world->IsCameraAvailable())
        m_world->Zoom(steps);
}

void CMouse::OnDragQuery(const FrameDragMsg& msg) {
    if (!msg.data || !msg.effectOut)
        return;
    const int32_t answer = GpMouseDragAnswer(m_world, msg.kind, *static_cast<const GpDragData*>(msg.data));
    if (answer != kGpMouseNoAnswer)
        *msg.effectOut = uint32_t(answer);
}

void CMouse::OnDrop(const FrameDragMsg& msg) {
    if (msg.kind == GP_DRAG_KIND_SKILL)
        return;
    if (msg.kind != GP_DRAG_KIND_ITEM) {
        ASSERT_SWITCH_DEFAULT(msg.kind);
        return;
    }
    ASSERTMSG(msg.data, "msg.userData");
    if (!msg.data)
        return;
    const GpDragData& data = *static_cast<const GpDragData*>(msg.data);
    const int32_t answer = GpMouseDragAnswer(m_world, msg.kind, data);
    if (answer == int32_t(GP_DRAG_ANSWER_NONE))
        return;
    if (answer != int32_t(GP_DRAG_ANSWER_DESTROY)) {
        ASSERT_SWITCH_DEFAULT(answer);
        return;
    }
    // Asked before the confirmation opens and again in OnChildNotify, because the item can move
    // while the box is open.
    if (!m_sceneFrameId || !GpMouseIsDestroyableLocation(m_world->GetItemLocationKind(data.itemId)))
        return;
    m_itemToDestroy = data.itemId;
    m_world->OpenDestroyConfirmation(m_sceneFrameId, m_childCodeFirst + 1, data.itemId);
}

uint32_t CMouse::OnChildNotify(const FrameNotifyMsg& msg) {
    if (!m_sceneFrameId || msg.childCode < m_childCodeFirst || msg.childCode >= m_childCodeTerm)
        return 0;
    if (msg.childCode == m_childCodeFirst + 1) {
        if (msg.notifyId == kGpMouseNotifyConfirm && m_itemToDestroy &&
            GpMouseIsDestroyableLocation(m_world->GetItemLocationKind(m_itemToDestroy)))
            m_world->DestroyItem(m_itemToDestroy);
        // Forgotten on whatever the confirmation reports, so a later confirm cannot destroy an
        // item already declined.
        m_itemToDestroy = 0;
    }
    return 1;
}

uint32_t CMouse::OnTimer(uint32_t timerId) {
    if (!m_sceneFrameId || timerId != m_timerCode)
        return 0;
    ASSERTMSG(m_actionChaseTimerIsQueued, "m_actionChaseTimerIsQueued");
    // With the flag down, the release of the left button has no timer to kill.
    m_actionChaseTimerIsQueued = false;
    return 1;
}

void CMouse::Advance(float dt) {
    if (dt > 0)
        m_doubleClickWindow = m_doubleClickWindow > dt ? m_doubleClickWindow - dt : 0;
    if (!m_actionChaseActive)
        return;
    IAgentSelection* selection = m_world->GetSelection();
    IAgent* chase = selection ? selection->GetActionChaseSelection() : nullptr;
    ASSERTMSG(chase, "actionChaseSelection");
    // Switching the chase off here keeps the assertion from repeating on every later call.
    if (!chase) {
        m_actionChaseActive = false;
        return;
    }
    if (chase != selection->GetInteractionSelection())
        return;
    m_world->InteractWithAgent(chase);
    selection->SetActionChaseSelection(nullptr);
}

void CMouse::OnMouseMovedAnywhere() {
    m_world->SetPrefFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, false);
}

void CMouse::OnActionChaseSelectionChanged(IAgent*) {
    IAgentSelection* selection = m_world->GetSelection();
    IAgent* chase = selection ? selection->GetActionChaseSelection() : nullptr;
    // Set before the camera check, so that the chase still ends in an interaction without a
    // camera.
    m_actionChaseActive = chase != nullptr;
    if (!m_world->IsCameraAvailable())
        return;
    m_world->SetCameraFlag(GP_CAMERA_FLAG_CHASE, m_actionChaseActive);
    m_world->SetChaseTarget(chase);
}

void CMouse::Interact(IAgent* targetAgent) {
    ASSERTMSG(targetAgent, "targetAgent");
    // The service comes first; when it takes the agent, neither the lock nor the attack follows.
    if (!targetAgent || m_world->InteractWithAgent(targetAgent))
        return;
    IAgentSelection* selection = m_world->GetSelection();
    if (!selection || !selection->AgentCanBeSelection(targetAgent))
        return;
    selection->SetLockedSelection(targetAgent);
    if (m_world->IsAttackable(targetAgent))
        m_world->Attack(targetAgent);
}

}  // namespace Ui::Gameplay
