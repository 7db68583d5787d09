/*
 * Holds one waiting skill at a time and turns a target point into a cast. Begin stores the skill,
 * makes its decal and runs Advance at once; Advance aims at the character itself or at the point
 * under the mouse, stores the range and sight results and has the decal placed to match. Confirm
 * acts on those stored results without testing again, so it depends on an earlier Advance. A
 * successful cast calls End, which releases the decal and resets the state, while refusals and
 * cancels go to the world through CancelTargeting.
 */
#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"

#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/GpGroundTargetingWorld.h"

#include "Engine/Frame/FrameMsg.h"

#include "Core/Common/Assert.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kGpTargetingHalfPi = 1.5707964f;
constexpr float kGpTargetingNormalizeEpsilon = 1e-6f;
// A right press that moves 1/512 of the screen width is a camera drag, not
// a cancel.
constexpr float kGpTargetingCancelRatio2 = 1.0f / 262144.0f;
// Marks "no right press" in m_rightPressPosition, and serves as the distance of a point outside
// the turret's arc, which no finite range accepts.
constexpr float kGpTargetingInfinity = std::numeric_limits<float>::infinity();

Vec3 GpTargetingSub(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float GpTargetingLength2(Vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

float GpTargetingRadius(const Ui::Gameplay::GpTargetingSkill& skill) {
    return skill.radius > 0 ? skill.radius : Ui::Gameplay::GP_TARGETING_DEFAULT_RADIUS;
}

// The decal's offset of one radius toward the mouse point, and the cast
// position's height above the anchor.
Vec3 GpTargetingToward(float radius, float rotationZ, float z) {
    // Sine goes with x and cosine with y because rotations here are a quarter turn minus the atan2
    // angle. A point due +x has angle 0 and rotation pi/2, so the offset is (radius, 0); one due
    // +y has rotation 0 and gives (0, radius).
    return {radius * std::sin(rotationZ), radius * std::cos(rotationZ), z};
}

Vec3 GpTargetingAdd(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

}  // namespace

namespace Ui::Gameplay {

CGroundTargeting::CGroundTargeting(IGroundTargetingWorld* world)
    : m_world(world ? world : GpGroundTargetingGameWorld()) {
    Init();
}

CGroundTargeting::~CGroundTargeting() {
    if (m_groundTargetingModel)
        m_groundTargetingModel->Release();
}

void CGroundTargeting::Init() {
    if (m_groundTargetingModel)
        m_groundTargetingModel->Release();
    m_groundTargetingModel = nullptr;
    m_groundTargetingSkill = nullptr;
    // The slot count lies one past the last valid index and stands for "no slot".
    m_groundTargetingSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    m_mouseOverScene = false;
    m_targetPosition = {0, 0, 0};
    m_lineOfSightOk = false;
    m_selfMode = false;
    m_inRange = false;
    ForgetRightPress();
    m_decalParam = 1.0f;
    m_rotation = {0, 0, 0};
}

void CGroundTargeting::ForgetRightPress() {
    m_rightPressPosition = {kGpTargetingInfinity, kGpTargetingInfinity};
}

// Entering the scene ends self targeting for the waiting skill. Leaving it does not bring self
// targeting back; Advance then hides the decal until the mouse returns.
void CGroundTargeting::SetMouseOverScene(bool over) {
    m_mouseOverScene = over;
    if (over)
        m_selfMode = false;
}

void CGroundTargeting::Begin(uint32_t skillbarSlot, const Content::ISkillDef* skillDef) {
    if (!skillDef || skillDef == m_groundTargetingSkill)
        return;
    ASSERTMSG(m_groundTargetingSkill == nullptr, "m_groundTargetingSkill == NULL");
    ASSERTMSG(m_groundTargetingModel == nullptr, "m_groundTargetingModel == NULL");
    ASSERTMSG(m_groundTargetingSkillbarSlot == CHAR_SKILLBAR_SLOTS,
              "m_groundTargetingSkillbarSlot == CHAR_SKILLBAR_SLOTS");
    // Another skill still waiting ends first, so its decal is not lost.
    if (m_groundTargetingSkill)
        End();
    m_groundTargetingSkill = skillDef;
    m_groundTargetingSkillbarSlot = skillbarSlot;
    m_world->SetSelectionGroundTargeting(true);
    m_inRange = false;
    m_selfMode = !m_mouseOverScene;
    const GpTargetingSkill skill = m_world->GetSkill(skillDef);
    m_groundTargetingModel = m_world->CreateDecal({skill.decalValid, GP_TARGETING_DECAL_VALID_FILE},
                                                  {skill.decalInvalid, GP_TARGETING_DECAL_INVALID_FILE});
    ASSERTMSG(m_groundTargetingModel, "m_groundTargetingModel");
    m_decalParam = 1.0f;
    if (m_groundTargetingModel)
        m_groundTargetingModel->SetParam(m_decalParam);
    // Fills in range, sight and position before a fast cast confirms below. Without it m_inRange
    // would still be false and Confirm would refuse the skill as out of range.
    Advance();
    if (m_world->GetPrefFlag(PREF_FLAG_SMART_CAST) || (skill.flags & GP_SKILL_FLAG_GROUND_FAST_CAST))
        Confirm();
}

// Aims at the character's own position; the camera's horizontal heading supplies the rotation, as
// there is no mouse point to turn toward.
bool CGroundTargeting::TargetSelf(Vec3 controlled) {
    Vec3 origin;
    Vec3 ahead;
    if (!m_world->GetCameraRay(&origin, &ahead)) {
        m_lineOfSightOk = false;
        m_inRange = false;
        return false;
    }
    m_rotation.z = kGpTargetingHalfPi - std::atan2(ahead.y - origin.y, ahead.x - origin.x);
    m_targetPosition = controlled;
    m_lineOfSightOk = true;
    return true;
}

bool CGroundTargeting::TargetMouse(const GpTargetingSkill& skill, Vec3 controlled, float height) {
    Vec3 hit;
    if (!m_world->GetMousePick(&hit)) {
        m_lineOfSightOk = false;
        m_inRange = false;
        return false;
    }
    Vec3 d = GpTargetingSub(hit, controlled);
    float dist2 = GpTargetingLength2(d);
    GpTargetingTurret turret;
    if ((skill.flags & GP_SKILL_FLAG_CONTROLS_TURRET) && TurretOf(&turret)) {
        // Range and rotation are now measured from the turret instead of the character. If no
        // turret is found, the values measured from the character stand.
        d = GpTargetingSub(hit, turret.position);
        dist2 = GpTargetingLength2(d);
        const float length = std::sqrt(dist2);
        const Vec3 n = length > kGpTargetingNormalizeEpsilon ? Vec3{d.x / length, d.y / length, d.z / length}
                                                             : Vec3{0, 0, 0};
        const float dot = n.x * turret.facing.x + n.y * turret.facing.y + n.z * turret.facing.z;
        // Half the arc lies on either side of the facing. With an arc of pi/2 the limit is
        // cos(pi/4), about 0.71, so a point 60 degrees off, with a dot of 0.5, is rejected. Only
        // the distance is replaced; d still gives the rotation.
        if (dot < std::cos(turret.arc / 2))
            dist2 = kGpTargetingInfinity;
    }
    const bool anchored = skill.flags & GP_SKILL_FLAG_DECAL_ANCHORED;
    // Compares squares to avoid a root, both ends inclusive: a range of 100 to 1000 accepts 10000
    // to 1000000. Anchored decals skip both tests, and a point out of range casts no rays.
    m_inRange = anchored || (skill.rangeMin * skill.rangeMin <= dist2 && dist2 <= skill.rangeMax * skill.rangeMax);
    m_lineOfSightOk = anchored || (m_inRange && LineOfSight(skill, controlled, height, hit));
    m_rotation.z = kGpTargetingHalfPi - std::atan2(d.y, d.x);
    m_targetPosition = hit;
    return true;
}

bool CGroundTargeting::TurretOf(GpTargetingTurret* turret) {
    const bool owned = m_world->GetOwnedTurret(turret);
    ASSERTMSG(owned, "ownedTurretAgent");
    return owned;
}

bool CGroundTargeting::RayReaches(Vec3 eye, Vec3 target) {
    Vec3 hit;
    if (!m_world->CastRay(eye, target, &hit))
        return true;
    // The slack applies to squared lengths, so it narrows with distance. For a target 100 away,
    // 10000 <= hit * hit + 10 lets the hit fall about 0.05 short; for one 10 away, about 0.5.
    return GpTargetingLength2(GpTargetingSub(eye, target)) <=
           GpTargetingLength2(GpTargetingSub(eye, hit)) + GP_TARGETING_LOS_SLACK;
}

bool CGroundTargeting::LineOfSight(const GpTargetingSkill& skill, Vec3 controlled, float height, Vec3 target) {
    if (m_selfMode || (skill.flags & GP_SKILL_FLAG_GROUND_IGNORE_LOS))
        return true;
    // Smaller z is higher here, so subtracting the height raises the point.
    const Vec3 eye = {controlled.x, controlled.y, controlled.z - height};
    // A point behind a low wall counts when the point at eye height above it
    // is visible.
    return RayReaches(eye, target) || RayReaches(eye, {target.x, target.y, target.z - height});
}

Vec3 CGroundTargeting::AnchorPoint(const GpTargetingSkill& skill, Vec3 controlled) {
    GpTargetingTurret turret;
    if ((skill.flags & GP_SKILL_FLAG_CONTROLS_TURRET) && TurretOf(&turret))
        return turret.position;
    return controlled;
}

void CGroundTargeting::PlaceDecal(const GpTargetingSkill& skill, Vec3 controlled, bool recomputed) {
    if (!m_groundTargetingModel)
        return;
    const float radius = GpTargetingRadius(skill);
    Vec3 centre = m_targetPosition;
    if (skill.flags & GP_SKILL_FLAG_DECAL_ANCHORED)
        centre = GpTargetingAdd(AnchorPoint(skill, controlled), GpTargetingToward(radius, m_rotation.z, 0));
    m_groundTargetingModel->SetTransform(centre, m_rotation.z, radius);
    // On the call that hides a visible decal the colour is left alone; it may change once the
    // decal is hidden or has a fresh target.
    if (recomputed || !m_groundTargetingModel->IsShown()) {
        const float value = m_inRange && m_lineOfSightOk ? 0.0f : 1.0f;
        // m_decalParam mirrors what the model was last given, so the two must change together. 0
        // is valid, 1 invalid.
        if (value != m_decalParam) {
            m_groundTargetingModel->SetParam(value);
            m_decalParam = value;
        }
    }
    m_groundTargetingModel->Show(recomputed);
}

void CGroundTargeting::Advance() {
    if (!m_groundTargetingSkill)
        return;
    const GpTargetingSkill skill = m_world->GetSkill(m_groundTargetingSkill);
    Vec3 controlled;
    float height;
    // Without a controlled character (a passing state) the decal hides until
    // one is there.
    if (!m_world->GetControlled(&controlled, &height)) {
        m_lineOfSightOk = false;
        m_inRange = false;
        if (m_groundTargetingModel)
            m_groundTargetingModel->Show(false);
        return;
    }
    bool recomputed = false;
    if (m_selfMode) {
        recomputed = TargetSelf(controlled);
        // The distance to oneself is zero, so only a skill without a minimum range can land here.
        // This holds for anchored skills too.
        m_inRange = recomputed && skill.rangeMin == 0;
    } else if (m_mouseOverScene) {
        recomputed = TargetMouse(skill, controlled, height);
    } else {
        m_lineOfSightOk = false;
        m_inRange = false;
    }
    PlaceDecal(skill, controlled, recomputed);
}

uint32_t CGroundTargeting::Confirm() {
    if (!m_groundTargetingSkill)
        return 0;
    Vec3 controlled;
    float height;
    // Without a character the skill is neither cast nor cancelled and goes on waiting.
    if (!m_world->GetControlled(&controlled, &height))
        return 0;
    if (!m_inRange || !m_lineOfSightOk) {
        // Range is checked first because a mouse point out of range also has its sight result set
        // to false.
        m_world->ChatLine(m_inRange ? GP_TARGETING_TEXT_NO_LINE_OF_SIGHT : GP_TARGETING_TEXT_OUT_OF_RANGE);
        m_world->CancelTargeting();
        return 0;
    }
    const GpTargetingSkill skill = m_world->GetSkill(m_groundTargetingSkill);
    Vec3 position = m_targetPosition;
    if (skill.flags & GP_SKILL_FLAG_DECAL_ANCHORED) {
        const float radius = GpTargetingRadius(skill);
        position = GpTargetingAdd(controlled, GpTargetingToward(radius, m_rotation.z, radius * height / 2));
    }
    // Must come before End, which clears the slot and the skill passed here.
    m_world->UseSkillAt(m_groundTargetingSkillbarSlot, m_groundTargetingSkill, position);
    End();
    return 1;
}

void CGroundTargeting::End() {
    if (!m_groundTargetingSkill)
        return;
    // Cleared before the calls below, so a nested End returns at once. m_mouseOverScene is not
    // reset, as it follows the mouse and not the skill.
    m_groundTargetingSkill = nullptr;
    m_groundTargetingSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    m_world->SetSelectionGroundTargeting(false);
    ASSERTMSG(m_groundTargetingModel, "m_groundTargetingModel");
    if (m_groundTargetingModel)
        m_groundTargetingModel->Release();
    m_groundTargetingModel = nullptr;
    m_inRange = false;
    m_lineOfSightOk = false;
    m_selfMode = false;
    m_decalParam = 1.0f;
    ForgetRightPress();
}

uint32_t CGroundTargeting::CancelKey() {
    if (!m_groundTargetingSkill)
        return 0;
    m_world->CancelTargeting();
    return 1;
}

uint32_t CGroundTargeting::OnMouseDown(const FrameMouseMsg& msg) {
    if (!m_groundTargetingSkill)
        return 0;
    // Counts only when no other button is held. The press is remembered but not taken, so the
    // result is still 0.
    if (msg.button == 2 && msg.buttons == 4)
        m_rightPressPosition = {msg.x, msg.y};
    if (msg.button != 0 || msg.buttons != 1)
        return 0;
    // The click is taken even when Confirm refuses the cast.
    Confirm();
    return 1;
}

void CGroundTargeting::OnMouseMove(const FrameMouseMsg& msg) {
    if (m_rightPressPosition.x == kGpTargetingInfinity)
        return;
    const float width = m_world->GetScreenSize().x;
    const float dx = msg.x - m_rightPressPosition.x;
    const float dy = msg.y - m_rightPressPosition.y;
    // Both axes are measured against the width. On a screen 1024 wide, a move of 2 gives 4 /
    // 1048576, exactly the limit, and drops the press; a move of 1 keeps it. Moving back does not
    // restore it.
    if (width > 0 && (dx * dx + dy * dy) / (width * width) >= kGpTargetingCancelRatio2)
        ForgetRightPress();
}

void CGroundTargeting::OnMouseUp(const FrameMouseMsg& msg) {
    if (msg.button != 2 || m_rightPressPosition.x == kGpTargetingInfinity)
        return;
    ForgetRightPress();
    if (m_groundTargetingSkill)
        m_world->CancelTargeting();
}

}  // namespace Ui::Gameplay
