#pragma once
// The gameplay scene's mouse part: clicks select and interact with agents,
// a press that moves turns into a camera drag, the wheel and captured moves
// go to the camera, the action chase walks to an agent and then interacts,
// and an inventory item dropped on the world is destroyed after a
// confirmation. Owned by the gameplay scene; client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"

#include <cstdint>

class IAgent;
struct FrameDragMsg;
struct FrameMouseMsg;
struct FrameNotifyMsg;

namespace Ui::Gameplay {

// Mouse buttons (indexes) and the held-buttons flags of a mouse message.
enum : uint32_t {
    GP_MOUSE_BUTTON_LEFT = 0,
    GP_MOUSE_BUTTON_RIGHT = 2,
    GP_MOUSE_FLAG_LEFT = 0x1,
    GP_MOUSE_FLAG_RIGHT = 0x4,
};

// Camera flags the mouse part sets.
enum : uint32_t {
    GP_CAMERA_FLAG_CHASE = 0,
    GP_CAMERA_FLAG_DRAG = 9,
};

// Drag kinds and answers of an item dragged over the world.
enum : uint32_t {
    GP_DRAG_KIND_SKILL = 4,
    GP_DRAG_KIND_ITEM = 5,
    GP_DRAG_ANSWER_DESTROY = 1,
    GP_DRAG_ANSWER_NONE = 4,
};

inline constexpr uint32_t GP_MOUSE_TIMERS = 1;
inline constexpr uint32_t GP_MOUSE_CHILDREN = 2;
inline constexpr int32_t GP_MOUSE_WHEEL_NOTCH = 120;
inline constexpr float GP_MOUSE_DOUBLE_CLICK_SECONDS = 0.5f;
inline constexpr float GP_MOUSE_CLICK_TIMER_SECONDS = 0.2f;
inline constexpr uint32_t GP_MOUSE_DRAG_CLICK_MS = 250;

// The drag data of an item or skill over the world.
struct GpDragData {
    uint32_t flags;  // bit 0: the drag does not come from the inventory
    uint32_t itemId;
};

// What the mouse part drives and reads of the rest of the client. The
// game's answers are in GpMouseWorld.h; tests bring their own.
class IMouseWorld {
public:
    // The game camera; every operation does nothing while it is unavailable.
    virtual bool IsCameraAvailable() = 0;
    virtual void SetCameraFlag(uint32_t flag, bool on) = 0;
    virtual void SetChaseTarget(IAgent* agent) = 0;
    virtual void SetLeftButtonLook(bool on) = 0;
    virtual bool IsMouseLookActive() = 0;
    virtual void MouseLook(uint32_t buttons, Vec2 delta) = 0;
    virtual void Zoom(int32_t steps) = 0;

    virtual IAgentSelection* GetSelection() = 0;

    // The event layer and frames.
    virtual Vec2 GetScreenSize() = 0;
    // Window pixels per screen unit on each axis.
    virtual Vec2 GetPixelScale() = 0;
    virtual uint32_t GetTimeMs() = 0;
    virtual void EnableMouse(uint32_t frameId, uint32_t flags) = 0;
    virtual void CaptureMouse(uint32_t button) = 0;
    virtual void ClearKeyboardFocus() = 0;
    virtual void SetTimer(uint32_t frameId, uint32_t timerId, float seconds) = 0;
    virtual void KillTimer(uint32_t frameId, uint32_t timerId) = 0;
    virtual void DestroyChild(uint32_t frameId, uint32_t childCode) = 0;
    virtual bool GetPrefFlag(uint32_t flag) = 0;
    virtual void SetPrefFlag(uint32_t flag, bool on) = 0;

    // The movement context.
    virtual void MovementMouseDown(uint32_t button, uint32_t flags, Vec2 normalized) = 0;
    virtual void MovementMouseUp(uint32_t button, uint32_t flags) = 0;

    // The UI's interaction service; true when it took the agent.
    virtual bool InteractWithAgent(IAgent* agent) = 0;
    // Whether a controlled character exists and is hostile or indifferent
    // toward the agent.
    virtual bool IsAttackable(IAgent* agent) = 0;
    // The controlled character's skill bar attacks the agent; the hint
    // context hears of it.
    virtual void Attack(IAgent* agent) = 0;

    // Items: whether the controlled character's inventory holds the item;
    // the item's location kind (0 when it is unknown); opening the destroy
    // confirmation; destroying the whole stack.
    virtual bool InventoryHoldsItem(uint32_t itemId) = 0;
    virtual uint32_t GetItemLocationKind(uint32_t itemId) = 0;
    virtual void OpenDestroyConfirmation(uint32_t sceneFrameId, uint32_t childCode, uint32_t itemId) = 0;
    virtual void DestroyItem(uint32_t itemId) = 0;

protected:
    ~IMouseWorld() = default;
};

class CMouse final : public IAgentSelectionNotify {
public:
    // Without a world the game's one serves.
    explicit CMouse(IMouseWorld* world = nullptr);
    ~CMouse();
    CMouse(const CMouse&) = delete;
    CMouse& operator=(const CMouse&) = delete;

    // The scene frame, its timer codes and child codes, [first, term).
    void OnCreate(uint32_t sceneFrameId, uint32_t timerCodesFirst, uint32_t timerCodesTerm,
                  uint32_t childCodesFirst, uint32_t childCodesTerm);

    void OnMouseDown(const FrameMouseMsg& msg);
    void OnMouseMove(const FrameMouseMsg& msg);
    void OnMouseUp(const FrameMouseMsg& msg);
    // A captured move: the buttons held and the move in pixels.
    void OnCapturedMove(uint32_t buttons, Vec2 delta);
    // A wheel turn in wheel units; what falls short of a notch is kept for
    // the next turn.
    void OnWheel(int32_t delta);
    void OnDragQuery(const FrameDragMsg& msg);
    void OnDrop(const FrameDragMsg& msg);
    // 1 when the notification came from one of the part's children.
    uint32_t OnChildNotify(const FrameNotifyMsg& msg);
    // 1 when the timer is the part's.
    uint32_t OnTimer(uint32_t timerId);
    void Advance(float dt);
    void OnMouseMovedAnywhere();

    // The last cursor position over the scene (screen pixels).
    Vec2 GetMousePosition() const { return m_mousePosition; }

    void OnActionChaseSelectionChanged(IAgent* previous) override;

private:
    void TrackPosition(const FrameMouseMsg& msg);
    void Interact(IAgent* targetAgent);
    void StartCameraDrag();
    void PressLeft(IAgentSelection* selection);
    void PressCamera(uint32_t button, IAgent* hover);
    void ReleaseClick(uint32_t button);
    bool IsNearLeftPress(Vec2 position) const;
    float ScreenRatio2(Vec2 a, Vec2 b) const;

    IMouseWorld* m_world;
    bool m_actionChaseActive = false;
    bool m_actionChaseTimerIsQueued = false;
    uint32_t m_childCodeFirst = ~0u;
    uint32_t m_childCodeTerm = ~0u;
    uint32_t m_timerCode = ~0u;
    uint32_t m_buttonsDown = 0;
    Vec2 m_mousePosition = {0, 0};
    Vec2 m_mousePositionNormalized = {0, 0};
    uint32_t m_itemToDestroy = 0;
    TAgentRef m_pressAgent;
    bool m_pressPending = false;
    Vec2 m_pressPosition = {0, 0};
    uint32_t m_pressTimeMs = 0;
    bool m_cameraDrag = false;
    float m_doubleClickWindow = 0;
    uint32_t m_sceneFrameId = 0;
    Vec2 m_leftPressPosition = {0, 0};
    int32_t m_wheelRemainder = 0;
};

// Whole wheel notches of a turn plus the remainder carried from the turns
// before; the remainder left over is written back.
int32_t GpMouseWheelSteps(int32_t delta, int32_t* remainder);

}  // namespace Ui::Gameplay
