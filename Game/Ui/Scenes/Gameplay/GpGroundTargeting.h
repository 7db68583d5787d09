#pragma once
// The gameplay scene's ground targeting: while a ground-targeted skill waits
// for its target, a decal on the ground under the mouse shows where it would
// land, tested every frame for range, the owned turret's arc and line of
// sight, coloured valid or invalid; a left click or the skill key casts it,
// a right click or the cancel key cancels it. Owned by the gameplay scene;
// client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Char/ConstChar.h"

#include <cstdint>

struct FrameMouseMsg;

namespace Content {
class ISkillDef;
}

namespace Ui::Gameplay {

// Skill flags the targeting reads.
enum : uint32_t {
    GP_SKILL_FLAG_CONTROLS_TURRET = 0x80,
    GP_SKILL_FLAG_DECAL_ANCHORED = 0x100,
    GP_SKILL_FLAG_GROUND_FAST_CAST = 0x200,
    GP_SKILL_FLAG_GROUND_IGNORE_LOS = 0x400,
};

// Fixed art and texts.
enum : uint32_t {
    GP_TARGETING_DECAL_MODEL_FILE = 157436,
    GP_TARGETING_DECAL_VALID_FILE = 102972,
    GP_TARGETING_DECAL_INVALID_FILE = 102904,
    GP_TARGETING_DECAL_SHADER = 19,
    GP_TARGETING_DECAL_PARAM = 0x30124A8A,
    GP_TARGETING_MODEL_FLAGS = 0x1000,
    GP_TARGETING_TEXT_OUT_OF_RANGE = 305015,
    GP_TARGETING_TEXT_NO_LINE_OF_SIGHT = 305016,
    GP_TARGETING_COLLIDE_MASK = 0x7830,
};

inline constexpr float GP_TARGETING_DEFAULT_RADIUS = 10.0f;
inline constexpr float GP_TARGETING_PICK_LENGTH = 10000.0f;
// Slack (squared units) of the line-of-sight test's hit distance.
inline constexpr float GP_TARGETING_LOS_SLACK = 10.0f;

// What the targeting reads of the waiting skill.
struct GpTargetingSkill {
    uint32_t flags = 0;
    float radius = 0;  // not positive: the default radius
    float rangeMin = 0;
    float rangeMax = 0;
    const char16_t* decalValid = nullptr;  // null: the default texture
    const char16_t* decalInvalid = nullptr;
};

// A decal texture: the named file, else the archive file id.
struct GpTargetingFile {
    const char16_t* path;
    uint32_t fileId;
};

// The owned turret: its agent's position, its arc (radians) and facing.
struct GpTargetingTurret {
    Vec3 position;
    float arc;
    Vec3 facing;
};

// The decal model on the ground.
class IGpTargetingDecal {
public:
    virtual void SetParam(float value) = 0;  // the validity parameter, all four components
    // Centre, rotation about z and uniform scale.
    virtual void SetTransform(Vec3 centre, float rotationZ, float scale) = 0;
    virtual void Show(bool shown) = 0;
    virtual bool IsShown() = 0;
    virtual void Release() = 0;

protected:
    ~IGpTargetingDecal() = default;
};

// What ground targeting drives and reads of the rest of the client. The
// game's answers are in GpGroundTargetingWorld.h; tests bring their own.
class IGroundTargetingWorld {
public:
    virtual GpTargetingSkill GetSkill(const Content::ISkillDef* skillDef) = 0;
    // The controlled character's agent: false without one.
    virtual bool GetControlled(Vec3* position, float* height) = 0;
    // False when the controlled character owns no turret.
    virtual bool GetOwnedTurret(GpTargetingTurret* turret) = 0;
    // The camera's ray (origin and a point ahead); false without a camera.
    virtual bool GetCameraRay(Vec3* origin, Vec3* ahead) = 0;
    // The world point under the mouse (agent selection's pick of the frame).
    virtual bool GetMousePick(Vec3* hit) = 0;
    // A ray through the map's collision scene; the hit in world coordinates.
    virtual bool CastRay(Vec3 from, Vec3 to, Vec3* hit) = 0;
    virtual void SetSelectionGroundTargeting(bool active) = 0;
    // The decal model with its two textures, hidden in the map's scene; null
    // when it cannot be made.
    virtual IGpTargetingDecal* CreateDecal(GpTargetingFile valid, GpTargetingFile invalid) = 0;
    virtual bool GetPrefFlag(uint32_t flag) = 0;
    virtual Vec2 GetScreenSize() = 0;
    // The controlled character's skill bar.
    virtual void UseSkillAt(uint32_t slot, const Content::ISkillDef* skillDef, Vec3 position) = 0;
    virtual void CancelTargeting() = 0;
    // A coded text to the chat.
    virtual void ChatLine(uint32_t textId) = 0;

protected:
    ~IGroundTargetingWorld() = default;
};

class CGroundTargeting final {
public:
    // Without a world the game's one serves.
    explicit CGroundTargeting(IGroundTargetingWorld* world = nullptr);
    ~CGroundTargeting();
    CGroundTargeting(const CGroundTargeting&) = delete;
    CGroundTargeting& operator=(const CGroundTargeting&) = delete;

    void Init();
    void SetMouseOverScene(bool over);
    void Begin(uint32_t skillbarSlot, const Content::ISkillDef* skillDef);
    // 1 when the skill was cast.
    uint32_t Confirm();
    void End();
    // 1 when a skill was waiting (its cancel was asked for).
    uint32_t CancelKey();
    // 1 when the press was taken (a left click confirms).
    uint32_t OnMouseDown(const FrameMouseMsg& msg);
    void OnMouseMove(const FrameMouseMsg& msg);
    void OnMouseUp(const FrameMouseMsg& msg);
    void Advance();

    bool IsActive() const { return m_groundTargetingSkill != nullptr; }
    bool IsTargetInRange() const { return IsActive() && m_inRange; }
    uint32_t GetSkillbarSlot() const { return m_groundTargetingSkillbarSlot; }
    const Content::ISkillDef* GetSkill() const { return m_groundTargetingSkill; }
    Vec3 GetTargetPosition() const { return m_targetPosition; }
    bool IsLineOfSightOk() const { return m_lineOfSightOk; }
    bool IsSelfMode() const { return m_selfMode; }
    float GetDecalParam() const { return m_decalParam; }
    float GetRotationZ() const { return m_rotation.z; }

private:
    bool TargetSelf(Vec3 controlled);
    bool TargetMouse(const GpTargetingSkill& skill, Vec3 controlled, float height);
    bool LineOfSight(const GpTargetingSkill& skill, Vec3 controlled, float height, Vec3 target);
    bool RayReaches(Vec3 eye, Vec3 target);
    Vec3 AnchorPoint(const GpTargetingSkill& skill, Vec3 controlled);
    bool TurretOf(GpTargetingTurret* turret);
    void PlaceDecal(const GpTargetingSkill& skill, Vec3 controlled, bool recomputed);
    void ForgetRightPress();

    IGroundTargetingWorld* m_world;
    IGpTargetingDecal* m_groundTargetingModel = nullptr;
    const Content::ISkillDef* m_groundTargetingSkill = nullptr;
    uint32_t m_groundTargetingSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    bool m_mouseOverScene = false;
    Vec3 m_targetPosition = {0, 0, 0};
    bool m_lineOfSightOk = false;
    bool m_selfMode = false;
    bool m_inRange = false;
    Vec2 m_rightPressPosition;
    float m_decalParam = 1.0f;
    Vec3 m_rotation = {0, 0, 0};
};

}  // namespace Ui::Gameplay
