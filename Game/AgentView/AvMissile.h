#pragma once
// The visual missile: the picture of one missile of the missile client. It
// starts the skill's projectile effect, keeps every effect of the missile
// moving with it, hands the missile the point it leaves its source from
// (a bone of the casting character's body or held item, or of the
// launching gadget's model), pushes the map's ground cover aside along its
// path and plays the skill's impact effect where it hits. The agent view
// context makes one when the missile client reports a new missile and
// deletes it when the missile goes; the missile manager keeps them by key.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Game/Missile/MslCliContext.h"

#include <cstdint>

class IAgent;
class IAvCharacter;
class IMapMorpher;
class IModel;

namespace EffectClient {
class IEffect;
}
namespace Content {
class ISkillDef;
}

namespace AgentView {

class AvMissileManager;
class IAvCharEffectClient;

enum : uint32_t {
    // Skill effect entries: the projectile and the impact.
    AV_MISSILE_EFFECT_PROJECTILE = 11,
    AV_MISSILE_EFFECT_IMPACT = 12,
    // The bone gadgets other than prop bosses launch from.
    AV_MISSILE_GADGET_BONE_HIGH = 0x51C97C,
    AV_MISSILE_GADGET_BONE_LOW = 0x1037542C,
    // Launch types of a skill's launch point.
    AV_MISSILE_LAUNCH_BODY = 0,
    AV_MISSILE_LAUNCH_FIRST_HELD = 1,
    AV_MISSILE_LAUNCH_SECOND_HELD = 2,
};

inline constexpr uint64_t AV_MISSILE_GADGET_BONE =
    (uint64_t(AV_MISSILE_GADGET_BONE_HIGH) << 32) | AV_MISSILE_GADGET_BONE_LOW;
// A direction at most this long moves no effect and shows no impact.
inline constexpr float AV_MISSILE_MIN_DIRECTION = 0.01f;
inline constexpr float AV_MISSILE_DISTURB_RADIUS = 20.0f;

// What the visual missile asks of the world besides the effect client.
class IAvMissileWorld {
public:
    virtual ~IAvMissileWorld() = default;
    // The first hit of the ray (mask 0x7830); false without one.
    virtual bool CastRay(const Vec3& from, const Vec3& to, Vec3* hit) = 0;
    // A ground-cover disturbance of the current map (the caller owns it),
    // or null.
    virtual IMapMorpher* CreateDisturbance() = 0;
    // The agent that launched the missile and whether the missile wants a
    // launch point from its model; null when the missile names none.
    virtual IAgent* GetSource(MissileClient::IMissile* missile, bool* needsLaunchPoint) = 0;
    // The world point of a bone of a fully loaded model; false when the
    // model is not loaded or has no such bone.
    virtual bool GetBonePosition(IModel* model, uint64_t bone, Vec3* out) = 0;
    // The launch model of a source that is not a character: the visual
    // gadget's model, its file name and whether the gadget is a prop boss;
    // null without one.
    virtual IModel* GetGadgetModel(IAgent* source, bool* propBoss, const char16_t** modelFile) = 0;
    // The model of a character's held item (1 first, 2 second) and its
    // name; null without one.
    virtual IModel* GetHeldItemModel(IAgent* source, uint32_t hand, const char16_t** itemName) = 0;
};
// The game's: the collision scene, the map's morph region, the visual
// gadgets and characters.
IAvMissileWorld* AvMissileGameWorld();

// The disturbance strength of a speed: speed / 1500 x 5.
float AvMissileDisturbStrength(float speed);
// Where a visual character launches the skill from: the bone of its body
// or held item, or the zero vector (reported) when there is none; the zero
// vector without a word for a skill without launch point or no visual.
Vec3 AvMissileCharacterLaunchPoint(IAvMissileWorld* world, const Content::ISkillDef* skill, IAvCharacter* character);
// Where a gadget source launches from: its model's launch bone (the
// skill's for a prop boss), or the zero vector (reported).
Vec3 AvMissileGadgetLaunchPoint(IAvMissileWorld* world, const Content::ISkillDef* skill, IAgent* source);

class CAvMissile final : public MissileClient::IMissileNotify {
public:
    // Null world and effect client: the game's. The visual joins the
    // manager and listens to the missile.
    CAvMissile(MissileClient::IMissile* missile, AvMissileManager* manager, IAvMissileWorld* world = nullptr,
               IAvCharEffectClient* effects = nullptr);
    ~CAvMissile();
    CAvMissile(const CAvMissile&) = delete;
    CAvMissile& operator=(const CAvMissile&) = delete;

    // Once per frame: the effects follow the missile, the ground cover
    // parts along its path.
    void Advance(float dt, const Vec3& cameraPosition);

    // MissileClient::IMissileNotify.
    void OnMissileEffect(MissileClient::IMissile* missile, const Content::IEffectDef* effectDef) override;
    void OnMissileDestroyed(MissileClient::IMissile* missile) override;
    void OnMissileImpact(MissileClient::IMissile* missile) override;

    MissileClient::IMissile* GetMissile() const { return m_missile; }
    uint32_t GetEffectCount() const { return m_effects.Count(); }
    EffectClient::IEffect* GetEffect(uint32_t index) const { return m_effects[index]; }

private:
    void StartEffect(const Content::IEffectDef* def, int32_t durationMs);
    bool IsSourceControlled();
    void SetLaunchPoint();

    TFArray<EffectClient::IEffect*> m_effects;
    MissileClient::IMissile* m_missile;
    IMapMorpher* m_disturbance = nullptr;
    AvMissileManager* m_manager;
    IAvMissileWorld* m_world;
    IAvCharEffectClient* m_effectClient;
    bool m_listening = false;
    // The manager took the visual (it refuses a second one for a key).
    bool m_registered = false;
};

}  // namespace AgentView
