/*
 * Stands in for the skill and missile interfaces with public fields that a test fills in before
 * handing the objects to the code it exercises. The skill answers its effect entries and launch
 * point from those fields, and the missile answers its motion and skill the same way. The missile
 * also records the launch points and listeners it is given, so a test can inspect them or call the
 * listeners itself. Most other queries answer zero, null or empty.
 */
#pragma once
// Test support of the visual missiles: a skill with effect entries by kind
// and a launch point, and a missile whose place, direction and velocity
// the test sets.

#include "Game/Content/ContentInterfaces.h"
#include "Game/Missile/MslCliContext.h"

#include <map>
#include <vector>

namespace AgentView {

// A skill with a launch point and effect entries by kind.
class CAvMissileTestSkill final : public Content::ISkillDef, public Content::ISkillAbility {
public:
    // Only the effect definition can be set; the bone, attachment, orientation and type are fixed
    // at zero.
    class CEntry final : public Content::ISkillEffect {
    public:
        const Content::IEffectDef* GetName() const override { return def; }
        uint64_t GetObstacleBone() const override { return 0; }
        uint32_t GetObstacleAttach() const override { return 0; }
        uint32_t GetOrient() const override { return 0; }
        uint32_t GetType() const override { return 0; }
        // Borrowed, not owned, so the definition must outlive its use. While it is null the entry
        // still exists, and GetEffect returns an entry whose GetName is null.
        const Content::IEffectDef* def = nullptr;
    };
    class CLaunch final : public Content::ISkillLaunchPoint {
    public:
        uint64_t GetActionPoint() const override { return bone; }
        uint32_t GetType() const override { return type; }
        uint64_t bone = 0;
        uint32_t type = 0;
    };

    // IContentDef.
    uint32_t GetContentType() const override { return 0; }
    CStrPtr GetFullName() const override { return {}; }
    const Guid* GetGuid() const override { return nullptr; }
    // The one text the skill answers; the full, namespace and string variants stay empty.
    CStrPtr GetName() const override { return CStrPtr::Make(u"Thorn Spit"); }
    CStrPtr GetNamespace() const override { return {}; }
    CStrPtr GetFullNameStr() const override { return {}; }
    CStrPtr GetNameStr() const override { return {}; }
    CStrPtr GetNamespaceStr() const override { return {}; }
    uint32_t GetUid() const override { return 0; }
    // ISkillDef.
    uint32_t GetDataId() const override { return 0; }
    uint32_t GetTextName() const override { return 0; }
    uint32_t GetAreaType() const override { return 0; }
    uint32_t GetInteractType() const override { return 0; }
    uint32_t GetFlags() const override { return 0; }
    CStrPtr GetFileIcon() const override { return {}; }
    uint32_t GetType() const override { return 0; }
    uint32_t GetWeaponSoundType() const override { return 0; }
    // One object plays both roles, so the skill's launch point is reached through GetAbility and
    // then GetLaunchPoint.
    const Content::ISkillAbility* GetAbility() const override { return this; }
    const Content::ISkillBuff* GetBuff() const override { return nullptr; }
    // Each kind has at most one entry, at index 0. With a single entry under key 5, (5, 0) answers
    // it, while (5, 1) and (6, 0) answer null. The pointer leads into the map and stays valid
    // while other kinds are added, until that entry is erased.
    const Content::ISkillEffect* GetEffect(uint32_t effectType, uint32_t index) const override {
        auto found = entries.find(effectType);
        return index == 0 && found != entries.end() ? &found->second : nullptr;
    }
    uint32_t IsInPaletteType(uint32_t) const override { return 0; }
    // ISkillAbility: only the launch point is read.
    const Content::ISkillDef* GetSkillAttunement(uint32_t) const override { return nullptr; }
    uint32_t GetSkillAttunementCount() const override { return 0; }
    const Content::ISkillDef* GetBuffWhenReady() const override { return nullptr; }
    const Content::ISkillDef* GetSkillCombo(uint32_t) const override { return nullptr; }
    uint32_t GetSkillComboCount() const override { return 0; }
    uint32_t GetConsider() const override { return 0; }
    int32_t GetCostResourceMeter() const override { return 0; }
    float GetEffectiveRadius() const override { return 0.0f; }
    CStrPtr GetFileGroundTargetingDecalValid() const override { return {}; }
    CStrPtr GetFileGroundTargetingDecalInvalid() const override { return {}; }
    // Filling in launch is not enough: the answer stays null until hasLaunch is set, which lets a
    // test cover a skill without a launch point.
    const Content::ISkillLaunchPoint* GetLaunchPoint() const override { return hasLaunch ? &launch : nullptr; }
    Content::Time64 GetRechargeTime() const override { return {}; }
    Content::Time64 GetRechargeTimeAll() const override { return {}; }
    Content::ContentFloat2 GetRange() const override { return {}; }
    const Content::ISkillDef* GetSkillToolbelt() const override { return nullptr; }
    uint64_t GetAnimation(bool) const override { return 0; }
    uint64_t GetAnimationVariant(bool) const override { return 0; }
    Content::ContentInt2 GetLoopStepCount(bool) const override { return {}; }
    float GetCostEndurance() const override { return 0.0f; }
    const Content::ISkillDescription* GetDescription() const override { return nullptr; }
    uint32_t GetTargetPreference() const override { return 0; }
    const Content::IScript* GetScript() const override { return nullptr; }

    std::map<uint32_t, CEntry> entries;
    CLaunch launch;
    bool hasLaunch = false;
};

// Nothing here moves by itself: the two places, the direction and the velocity are independent
// fields, so a test that changes one must keep the others consistent where that matters.
class CAvMissileTestMissile final : public MissileClient::IMissile {
public:
    void GetDirection(Vec3* out) override { *out = direction; }
    // Answers the previous place, while ComputePosition answers the current one; swapping the two
    // would reverse the step. The fourth component is 0 in both.
    void GetPosition(Point3f* out) override { *out = {previous.x, previous.y, previous.z, 0}; }
    uint32_t GetKey() override { return key; }
    void ComputePosition(Point3f* out) override { *out = {current.x, current.y, current.z, 0}; }
    const Content::ISkillDef* GetSkillDef() override { return skill; }
    IAgent* GetTarget() override { return nullptr; }
    void GetVelocity(Vec3* out) override { *out = velocity; }
    bool CannotHitAllies() override { return true; }
    // Only logs the point, without its fourth component; previous and current stay as they were.
    // The log keeps call order and repeats, so its size is the number of calls.
    void SetLaunchPoint(const Point3f& point) override { launchPoints.push_back({point.x, point.y, point.z}); }
    // A listener added twice is stored twice, but a single RemoveNotify erases both, since it
    // drops every equal pointer. The pointers are not owned, and no method here calls them.
    void AddNotify(MissileClient::IMissileNotify* listener) override { listeners.push_back(listener); }
    void RemoveNotify(MissileClient::IMissileNotify* listener) override { std::erase(listeners, listener); }

    uint32_t key = 3;
    Vec3 direction = {1.0f, 0.0f, 0.0f};
    Vec3 previous = {0.0f, 0.0f, 0.0f};
    // The defaults agree with each other: the step from previous is 10 along +x, the way direction
    // and velocity point, and 10 / 600 is one sixtieth of the velocity's time unit.
    Vec3 current = {10.0f, 0.0f, 0.0f};
    Vec3 velocity = {600.0f, 0.0f, 0.0f};
    const Content::ISkillDef* skill = nullptr;
    std::vector<Vec3> launchPoints;
    std::vector<MissileClient::IMissileNotify*> listeners;
};

}  // namespace AgentView
