#pragma once
// The movement context object. It keeps the state of the movement controls,
// the input vector and turn derived from them, the facing and move
// direction, the followed agent and the pending requests (jump, evade,
// about-face); each frame it hands changes to the controlled character's
// movement component, at most once per 120 ms and only for changes of more
// than one degree unless forced.
// Client context thread only.

#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Movement/MvContext.h"
#include "Game/Movement/MvWorld.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"

#include <array>
#include <vector>

namespace Movement {

// State bits of the context.
enum : uint32_t {
    MV_FLAG_UPDATING = 0x2,
    MV_FLAG_FACING_LOCKED = 0x4,
    MV_FLAG_EVADE = 0x8,
    MV_FLAG_FORCE = 0x10,
    MV_FLAG_ACTIVE = 0x20,
    MV_FLAG_IDLE = 0x40,
    MV_FLAG_INPUT_HELD_BACK = 0x80,
    MV_FLAG_STEER_MODE_6 = 0x100,
    MV_FLAG_STEER_MODE_5 = 0x200,
    MV_FLAG_FORCED_THIS_FRAME = 0x400,
    MV_FLAG_ABOUT_FACE = 0x800,
    MV_FLAG_JUMP = 0x1000,
    MV_FLAG_EVADE_TAP = 0x2000,
};

// Boolean preferences the context reads, by what they do here.
enum : uint32_t {
    MV_PREF_LOCK_TO_TARGET = PREF_FLAG_CAMERA_DUELING,
    MV_PREF_CAMERA_TURN = PREF_FLAG_CAMERA_FIRST_PERSON,
    MV_PREF_DOUBLE_TAP_EVADE = PREF_FLAG_DOUBLE_TAP_TO_EVADE,
    MV_PREF_KEEP_DIRECTION = PREF_FLAG_GAMEPAD_UI_SHOWN,
    MV_PREF_STOP_AT_RANGE = PREF_FLAG_TARGET_COLLISION,
};

// Timing of the hand-over and of the controls.
enum : uint32_t {
    MV_SEND_INTERVAL_MS = 120,
    MV_DOUBLE_TAP_MS = 200,
    MV_ABOUT_FACE_HOLD_MS = 500,
    MV_SCREEN_RAY_MASK = 0x7830,
};

class CContext final : public IMovementContext,
                       public IAgentSelectionNotify,
                       public CharClient::ICharacterNotify,
                       public IPrefNotify {
public:
    explicit CContext(IMvWorld* world);
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;
    ~CContext() = default;

    // IMovementContext
    void Advance(float seconds) override;
    bool RequestEvade() override;
    void FaceAgent(IAgent* agent) override;
    void DeactivateIfActive() override;
    void Activate() override;
    void Deactivate() override;
    void AddNotify(IMovementNotify* notify) override;
    void RemoveNotify(IMovementNotify* notify) override;
    void StopAutoMove() override;
    void FaceInteractionPoint(const MvInteractionObject& object) override;
    bool GoToMapPoint(uint32_t pointId) override;
    uint32_t GoToScreenPoint(const Vec2& screenPoint) override;
    Vec3 GetFacing() const override { return m_facing; }
    void GetButtons(uint32_t* buttonCount, const uint32_t** buttonArray) const override;
    void GetKeys(uint32_t* keyCount, const uint32_t** keyArray) const override;
    Vec3 GetMoving() const override { return m_moving; }
    Vec3 GetInput() const override { return m_input; }
    float GetTurn() const override { return m_turn; }
    bool IsAutoRun() const override { return m_keyState[MV_KEY_AUTO_RUN] != 0; }
    bool IsIdle() const override { return (m_flags & MV_FLAG_IDLE) != 0; }
    uint32_t OnButtonDown(uint32_t control) override;
    uint32_t OnButtonUp(uint32_t control) override;
    void RefreshIdle() override;
    void OnKeyDown(uint32_t control, uint32_t* keyConsumed) override;
    void OnKeyUp(uint32_t control) override;
    void SetMouseButtons(uint32_t bits) override;
    void SetMouseButtonsQuiet(uint32_t bits) override;

    // IAgentSelectionNotify
    void OnAttackTargetChanged(IAgent* previous) override;
    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override;
    // CharClient::ICharacterNotify
    void OnSetFacing(CharClient::CCharacter* character, const Vec3& facing) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnControlledChanged(CharClient::CCharacter* character, bool controlled) override;
    void OnClientControlChanged(CharClient::CCharacter* character, uint32_t layer, bool enabled) override;
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnActiveOrderChanged(CharClient::CCharacter* character, CharClient::COrder* order) override;
    void OnOrderAborted(CharClient::CCharacter* character, CharClient::COrder* order) override;

    uint32_t GetFlags() const { return m_flags; }
    IAgent* GetFollow() const { return m_follow; }
    // Whether the controlled character may move now.
    bool CanMove();

private:
    struct MoveOut {
        bool cameraSteer;
        bool mode5;
    };

    void Reset();
    void SyncFromAgent();
    void SetIdle(bool idle);
    void DoubleTap(uint32_t index);
    bool IsTapPending(uint32_t index, uint32_t now) const;
    void PairRelease(uint32_t released, uint32_t partner, uint32_t partnerControl);
    void RefreshLock();
    bool IsOwnCharacter(CharClient::CCharacter* character);
    void ReleaseCharacter();
    void UpdateNow();

    // The per-frame update and its steps.
    void Update(float seconds, bool force);
    void UpdateFollow();
    void UpdateInput(float seconds);
    bool Evade(const Vec3& input, float turn, bool requested);
    MoveOut MoveStep(float seconds, bool force);
    void AboutFace();
    void UpdateCamera(const MoveOut& out);
    Vec3 CameraForward(bool flatten);
    Vec3 TargetDirection(float* distanceSq);
    Vec3 WantedFacing(float seconds, const Vec3& targetDirection, const Vec3& cameraForward);
    Vec3 WantedMove(const Vec3& facing, const Vec3& targetDirection, float targetDistanceSq);
    void HandOverNow(const Vec3& move, const Vec3& facing, bool forced);
    void HandOverWhenChanged(const Vec3& move, const Vec3& facing, bool inputChanged);
    void HandOver(const Vec3& move, const Vec3& facing);
    uint32_t NowTick();
    bool RightButtonHeld() const { return (m_mouseButtons & MV_MOUSE_RIGHT) != 0; }
    bool BothButtonsHeld() const;

    IMvWorld* m_world;
    std::array<uint32_t, KEYSTATES> m_keyState{};
    // Tick of a first tap that waits for its second, 0 without one.
    std::array<uint32_t, KEYSTATES> m_keyTapPending{};
    Vec3 m_input{};
    uint32_t m_walk = 0;
    Vec3 m_cameraForward{1.0f, 0.0f, 0.0f};
    Vec3 m_facing{1.0f, 0.0f, 0.0f};
    Vec3 m_lastInput{};
    uint32_t m_lastWalk = 0;
    Vec3 m_sentMove{1.0f, 0.0f, 0.0f};
    Vec3 m_sentFacing{1.0f, 0.0f, 0.0f};
    Vec3 m_moving{};
    IMvCharacter* m_controlledChar = nullptr;
    float m_turn = 0.0f;
    // The followed agent; refreshed from the action-chase target every update.
    IAgent* m_follow = nullptr;
    float m_steerTurn = 0.0f;
    float m_lastTurn = 0.0f;
    float m_turnTime = 0.0f;
    uint32_t m_aboutFaceTime = 0;
    uint32_t m_sendTime = 0;
    uint32_t m_flags = MV_FLAG_IDLE;
    uint32_t m_mouseButtons = 0;
    std::vector<IMovementNotify*> m_notifiers;
};

}  // namespace Movement
