#pragma once
// The camera controllers: one per camera mode, built by the camera manager
// for the mode in force and reached only through CControlBase. Each sets the
// rig's targets once a frame and calls the rig's Update; its constructor
// changes rig values and its destructor puts them back, so the next
// controller starts from what the player had.
//
// Everything a controller reads from outside the camera (the controlled
// character's movement, the right stick, the camera preferences, the debug
// camera keys, the map's collision and heights, the world view's viewport)
// goes through IControlEnvironment; ControlSetEnvironment replaces it (tests).
//
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/WorldView/WvCameraCollide.h"
#include "Game/WorldView/WvControlBase.h"
#include "Game/WorldView/WvTweaker.h"

#include <cstdint>
#include <vector>

class IAvAgent;

namespace WorldViewInt::Camera {

class CCamera;

// The fixed field of view of the duel and paper-doll cameras (75 degrees).
inline constexpr float CONTROL_FIXED_FOV = 1.3089969f;
// The radius of the debug cameras' collision sphere.
inline constexpr float CONTROL_DEBUG_SPHERE_RADIUS = 10.0f;

// A mini-pet battle of the controlled character: where and which way.
struct ControlBattle {
    Vec3 position;
    float facingYaw;
};

class IControlEnvironment {
public:
    virtual ~IControlEnvironment() = default;
    // The controlled character's facing and movement direction; zero
    // vectors without one.
    virtual Vec3 GetControlledFacing() = 0;
    virtual Vec3 GetControlledMoveDirection() = 0;
    // The right stick (game pad stick 1).
    virtual Vec2 GetRightStick() = 0;
    // Preference flag (CameraFirstPerson, the inverted game pad pitch).
    virtual bool GetPrefFlag(uint32_t flag) = 0;
    // The debug camera keys and speed factor of the manager.
    virtual uint32_t GetDebugKeys() = 0;
    virtual float GetDebugSpeed() = 0;
    virtual void PrintCamera() = 0;
    // The settings' smoothed field of view and zoom range; the tweaker's
    // values when no world view exists.
    virtual float GetSmoothedFov() = 0;
    virtual Vec2 GetSmoothedZoomRange() = 0;
    // The mini-pet battle of the controlled character; false when none.
    virtual bool GetBattle(ControlBattle* battle) = 0;
    // The map the debug cameras sweep through, or null without one; the
    // debug cameras' map module.
    virtual ICameraWorld* GetWorld() = 0;
    virtual void SetDebugMapModule(bool on) = 0;
    // World view: the viewport and the camera path recording.
    virtual void SetViewport(float x0, float y0, float x1, float y1) = 0;
    virtual void SetPathRecording(bool on) = 0;
    // The visual of the debug-tracked character, else of the controlled
    // character; null when none.
    virtual IAvAgent* GetTrackedAgent() = 0;
    // Model data: the height of the paper doll's focus bone above the
    // agent's position and the position of a bone or attach point by token;
    // false when absent.
    virtual bool GetBoneHeight(IAvAgent* agent, uint64_t token, float* height) = 0;
    virtual bool GetBonePosition(IAvAgent* agent, uint64_t token, Vec3* position) = 0;
    virtual bool GetAttachPosition(IAvAgent* agent, uint32_t token, uint32_t flags, Vec3* position) = 0;
    // The race of the agent's character (0 without one).
    virtual uint32_t GetRace(IAvAgent* agent) = 0;
};

// The environment in use (never null); Set returns the previous one and
// null puts back the program's own.
IControlEnvironment* ControlGetEnvironment();
IControlEnvironment* ControlSetEnvironment(IControlEnvironment* environment);

// Shared operations of the controllers.
// Right-stick yaw: yaw target = yaw = yaw + GamepadYawSpeed x^2 (-sign x) t.
void ControlStickYaw(CCamera* camera, float seconds);
// Right-stick pitch; with linkDistance the distance follows the pitch (145
// level, 300 at 16 degrees down and below).
void ControlStickPitch(CCamera* camera, float seconds, bool linkDistance);
// Distance the stick pitch links to a pitch target.
float ControlLinkedDistance(float pitch);
// The sphere swept from `from` to `to`, sliding along the first blocking
// hit, kept at least 10 above the map's height; `to` without a world, and
// reported without a sphere.
Vec3 ControlCollideSlide(ICameraWorld* world, ICollideShapeSphere* sphere, std::vector<CollideHit>* hits,
                         const Vec3& from, const Vec3& to);
// Follows an agent: the rig's follow centre and the agent's velocity.
void ControlFollow(CCamera* camera, IAvAgent* agent);
// The rig's time since input and since reset both at least 0.25 s.
bool ControlAutoTurnAllowed(const CCamera* camera);
// Zoom limits from the settings' smoothed zoom range.
void ControlApplySettingsZoom(CCamera* camera);
// Both current distances jump to the distance target.
void ControlJumpDistances(CCamera* camera);
// The yaw of a horizontal direction.
float ControlYawOf(const Vec3& direction);
// Reports a controller built without the agent it needs; true then.
bool ControlReportNoAgent(const char* controller, const IAvAgent* agent);

// Modes 0, 1 and the fallback: follows the viewpoint agent when there is one.
class CControlDefault : public CControlBase, public CCameraTweakerListener {
public:
    CControlDefault(CCamera* camera, IAvAgent* viewpointAgent);
    ~CControlDefault() override;
    void Advance(float seconds) override;
    void OnParam42(const Vec2* previous) override;

protected:
    IAvAgent* m_viewpointAgent;
};

// Mode 10: the default camera while the mouse turns it.
class CControlMouseLook : public CControlDefault {
public:
    CControlMouseLook(CCamera* camera, IAvAgent* viewpointAgent);
};

// Mode 7: follows and turns behind the character's facing.
class CControlKeyWalk : public CControlDefault {
public:
    CControlKeyWalk(CCamera* camera, IAvAgent* viewpointAgent);
    void Advance(float seconds) override;
};

// Mode 11: as key walk without the input hold; the mouse does nothing.
class CControlMouseWalk : public CControlBase {
public:
    CControlMouseWalk(CCamera* camera, IAvAgent* viewpointAgent);
    ~CControlMouseWalk() override;
    void Advance(float seconds) override;
    void OnMouseLook(int buttons, const Vec2& delta) override;
    void OnMouseWheel(int notches) override;

private:
    IAvAgent* m_viewpointAgent;
};

// Mode 6: follows the movement direction, recentres on the camera button.
class CControlGamepad : public CControlBase {
public:
    CControlGamepad(CCamera* camera, IAvAgent* viewpointAgent);
    ~CControlGamepad() override;
    void Advance(float seconds) override;
    int IsInputActive() override;
    void OnCameraCommand(int command) override;

    float GetRecenterRate() const { return m_recenterRate; }
    float GetRecenterTimeLeft() const { return m_recenterTimeLeft; }

private:
    IAvAgent* m_viewpointAgent;
    float m_recenterRate;
    float m_recenterTimeLeft;
};

// Mode 5: keeps the opponent in view within hard and soft slacks.
class CControlDueling : public CControlBase {
public:
    CControlDueling(CCamera* camera, IAvAgent* viewpointAgent, IAvAgent* duelingAgent);
    ~CControlDueling() override;
    void Advance(float seconds) override;
    void OnCameraCommand(int command) override;

    float GetYawHardSlack() const { return m_yawHardSlack; }
    float GetYawSoftSlack() const { return m_yawSoftSlack; }
    float GetPitchHardSlack() const { return m_pitchHardSlack; }
    float GetPitchSoftSlack() const { return m_pitchSoftSlack; }

private:
    void UpdateDuelSlacks();
    // Centre between the two, yaw and pitch within the slacks.
    void KeepOpponentInView(float seconds);

    IAvAgent* m_viewpointAgent;
    IAvAgent* m_duelingAgent;
    float m_yawHardSlack = 0.0f;
    float m_yawSoftSlack = 0.0f;
    float m_pitchHardSlack = 0.0f;
    float m_pitchSoftSlack = 0.0f;
};

// Mode 2: orbits slowly after five idle seconds.
class CControlDead : public CControlBase {
public:
    CControlDead(CCamera* camera, IAvAgent* viewpointAgent);
    ~CControlDead() override;
    void Advance(float seconds) override;
    void OnMouseLook(int buttons, const Vec2& delta) override;
    void OnMouseWheel(int notches) override;

    float GetIdleTime() const { return m_idleTime; }
    float GetOrbitDirection() const { return m_orbitDirection; }

private:
    IAvAgent* m_viewpointAgent;
    float m_idleTime;
    float m_savedDistance;
    float m_savedPitch;
    float m_savedYaw;
    float m_orbitDirection;
};

// Mode 4: a fixed close distance beside the downed character.
class CControlDownedGround : public CControlBase {
public:
    CControlDownedGround(CCamera* camera, IAvAgent* viewpointAgent);
    ~CControlDownedGround() override;
    void Advance(float seconds) override;
    void OnMouseLook(int buttons, const Vec2& delta) override;
    void OnMouseWheel(int notches) override;

    bool IsAutoPitch() const { return m_autoPitch; }

private:
    IAvAgent* m_viewpointAgent;
    bool m_autoPitch;
    float m_savedDistance;
    float m_heightOffset;
};

// Mode 8: the world map's zoom out to a view from above.
class CControlMapTransition : public CControlBase {
public:
    CControlMapTransition(CCamera* camera, IAvAgent* viewpointAgent);
    ~CControlMapTransition() override;
    void Advance(float seconds) override;
    void OnTransition(float t) override;

private:
    IAvAgent* m_viewpointAgent;
    uint32_t m_savedFlags;
    float m_startDistance;
    float m_endDistance;
    float m_startPitch;
    float m_endPitch;
    float m_savedDistance;
    float m_savedMaximum;
};

// Mode 9: looks at the controlled character's mini-pet battle.
class CControlMinipetBattle : public CControlBase, public CCameraTweakerListener {
public:
    explicit CControlMinipetBattle(CCamera* camera);
    ~CControlMinipetBattle() override;
    void Advance(float seconds) override;
    void OnParam21(const Vec2* previous) override;
    void OnParam22(float previous) override;
    void OnParam23(float previous) override;
    void OnParam24(float previous) override;
    void OnParam25(float previous) override;

private:
    void PlaceDistance();
    void PlaceCenter();
    void PlaceYaw();

};

// Mode 12: looks from the owned turret's attach point.
class CControlOwnedTurret : public CControlBase, public CCameraTweakerListener {
public:
    CControlOwnedTurret(CCamera* camera, IAvAgent* turret);
    ~CControlOwnedTurret() override;
    void Advance(float seconds) override;
    void OnParam42(const Vec2* previous) override;

private:
    IAvAgent* m_turret;
    float m_savedYaw;
    float m_savedPitch;
    float m_savedDistance;
};

// Mode 13: the character's own preview camera, close, optionally on a bone.
class CControlPaperdoll : public CControlBase {
public:
    CControlPaperdoll(CCamera* camera, IAvAgent* viewpointAgent);
    ~CControlPaperdoll() override;
    void Advance(float seconds) override;
    void SetFocusToken(uint32_t low, uint32_t high) override;

    float GetPreFocusDistance() const { return m_preFocusDistance; }

private:
    void PlaceCenter();
    float FocusHeight();
    bool FocusPoint(Vec3* point);

    IAvAgent* m_viewpointAgent;
    uint64_t m_focusToken;
    float m_savedDistance;
    float m_savedPitch;
    float m_savedYaw;
    uint32_t m_savedCollision;
    float m_preFocusDistance;
};

// The scenic and tracking cameras' look: yaw, pitch, roll and field of view
// accumulated from the mouse, the wheel and the keys, which the rig moves
// toward at the tweaker's rates.
class CControlDebugLook : public CControlBase, public CCameraTweakerListener {
public:
    // With bit 0 or 2 held: yaw and pitch (within its limits) by the delta.
    void OnMouseLook(int buttons, const Vec2& delta) override;
    // With DebugWheelFov: 5 degrees of field of view a notch, within its range.
    void OnMouseWheel(int notches) override;
    // The settings' field of view, when the rig's target differs from it.
    void OnParam14(float previous) override;
    // The rig's collision bits follow DebugCollision.
    void OnParam46(bool previous) override;

protected:
    CControlDebugLook(CCamera* camera, float yaw);
    ~CControlDebugLook() override;
    // Pitch and roll (with the roll keys) toward the accumulators; answers
    // the frame's field of view.
    float TurnAndZoom(uint32_t keys, float speed, float seconds);

    float m_fov;
    float m_pitch;
    float m_roll;
    float m_yaw;
};

// Debug, type 0: free flight with the camera keys and the mouse.
class CControlDebugScenic : public CControlDebugLook {
public:
    explicit CControlDebugScenic(CCamera* camera);
    ~CControlDebugScenic() override;
    void Advance(float seconds) override;
    void OnParam42(const Vec2* previous) override;

private:
    ICollideShapeSphere* m_sphere;
    std::vector<CollideHit> m_hits;
    Vec3 m_flyPosition;
    bool m_printLatch;
    float m_savedDistance;
};

// Debug, type 1: frames the tracked character at a set distance.
class CControlDebugTracking : public CControlDebugLook {
public:
    explicit CControlDebugTracking(CCamera* camera);
    ~CControlDebugTracking() override;
    void Advance(float seconds) override;
    void OnParam27(int32_t previous) override;
    void OnParam43(float previous) override;
    void OnParam45(const MathRect* previous) override;

private:
    void PlaceViewport();

    float m_distance;
    float m_savedDistance;
};

// Debug, type 2: flight that speeds up while a move key is held; records
// the camera path.
class CControlDebugTravel : public CControlBase {
public:
    explicit CControlDebugTravel(CCamera* camera);
    ~CControlDebugTravel() override;
    void Advance(float seconds) override;
    void OnMouseWheel(int notches) override;

    float GetSpeed() const { return m_speed; }
    float GetRollSpeed() const { return m_rollSpeed; }

private:
    ICollideShapeSphere* m_sphere;
    std::vector<CollideHit> m_hits;
    float m_speed;
    float m_rollSpeed;
    float m_savedDistance;
};

} // namespace WorldViewInt::Camera
