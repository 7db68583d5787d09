#pragma once
// The visual character's effects: the host the effect client attaches the
// character's effects to, and the owner of every effect the character
// starts by itself (hits, deaths, knockdowns, blocks, landings, stun and
// daze markers, skill phases and streaks, conversations, the corpse
// sparkle, footfalls and water effects). It keeps the material effects in
// priority order so that one material override shows at a time.
//
// It reaches the effect client through IAvCharEffectClient and the
// visual character through IAvCharEffectOwner, so that it can be driven
// without a world. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Effect/Cli/EfCliHost.h"

#include <cstdint>
#include <memory>
#include <vector>

class IAgent;
class IModel;

namespace Content {
class IContentDef;
class IEffectDef;
class ISkillDef;
}  // namespace Content

namespace AgentView {

class CAvCharEffect;

// The built-in effects, resolved by name once.
enum AvCharBuiltInEffect : uint32_t {
    AVCHAR_EFFECT_COLD_AIR_BREATH,
    AVCHAR_EFFECT_FOOTFALL_DIRT,
    AVCHAR_EFFECT_LAND,
    AVCHAR_EFFECT_LAND_HARD,
    AVCHAR_EFFECT_FOOTFALL_MUD,
    AVCHAR_EFFECT_FOOTFALL_SAND,
    AVCHAR_EFFECT_FOOTFALL_SNOW,
    AVCHAR_EFFECT_FOOTFALL_WATER,
    AVCHAR_EFFECT_LAND_WATER,
    AVCHAR_EFFECT_LAND_HARD_WATER,
    AVCHAR_EFFECT_FOOTFALL_WATER_PROP,
    AVCHAR_EFFECT_VEMMARO_SHATTER,
    AVCHAR_EFFECT_UNDERWATER_BREATH,
    AVCHAR_EFFECT_WATER_HAND_SPLASH,
    AVCHAR_EFFECT_UNDERWATER_MASK_BREATH,
    AVCHAR_EFFECT_WATER_RINGS,
    AVCHAR_EFFECT_WATER_RINGS_STANDING,
    AVCHAR_EFFECT_WATER_SPLASH,
    AVCHAR_EFFECT_WATER_SPLASH_MEDIUM,
    AVCHAR_EFFECT_WATER_WAKE,
    AVCHAR_EFFECT_WATER_WAKE_RUNNING,
    AVCHAR_EFFECTS
};

// Where an effect is placed (the skill effects' orientation kinds).
enum : uint32_t {
    AVCHAR_POINT_TOWARD_TARGET = 2,
    AVCHAR_POINT_FACING = 3,
    AVCHAR_POINT_TOWARD_TARGET_AT_FEET = 5,
    AVCHAR_POINT_GROUND = 6,
    // Attached to the character's model, not placed.
    AVCHAR_POINT_ON_CHARACTER = 17,
};

// The skill definitions' effect lists the character plays.
enum : uint32_t {
    AVCHAR_LIST_BUFF = 0,
    AVCHAR_LIST_BUFF_ON_ADD = 1,
    AVCHAR_LIST_CAST_PLAYER = 2,
    AVCHAR_LIST_CAST_PLAYER_LOOP = 3,
    AVCHAR_LIST_CAST_WEAPON = 4,
    AVCHAR_LIST_CAST_WEAPON_LOOP = 5,
    AVCHAR_LIST_CAST_WEAPON_OTHER = 6,
    AVCHAR_LIST_HIT = 7,
    AVCHAR_LIST_CRITICAL = 8,
    AVCHAR_LIST_ATTACKER = 9,
    AVCHAR_LIST_STREAK_0 = 13,
    AVCHAR_LIST_START = 15,
    AVCHAR_LIST_START_WEAPON = 16,
};

// Damage types with effects; a larger type has none.
inline constexpr uint32_t AVCHAR_DAMAGE_TYPES = 9;
// A buff whose effect is shown only while the character is alert.
inline constexpr uint32_t AVCHAR_SKILL_BUFF_FLAG_STOW_EFFECTS = 0x04;
// A critical hit (bit 0 of a hit's flags).
inline constexpr uint32_t AVCHAR_HIT_FLAG_CRITICAL = 0x01;
// The least time between two footfall effects.
inline constexpr uint32_t AVCHAR_FOOTFALL_INTERVAL_MS = 500;
// A marker position: the effect has no target position.
inline constexpr float AVCHAR_NO_POSITION = 3.4028235e38f;

// Terrain kinds under the character (letter tokens); the water kinds are
// the visual character's.
inline constexpr uint64_t AVCHAR_TERRAIN_MUD = AvUtil::TokenFromName("mud");
inline constexpr uint64_t AVCHAR_TERRAIN_SAND = AvUtil::TokenFromName("sand");
inline constexpr uint64_t AVCHAR_TERRAIN_SNOW = AvUtil::TokenFromName("snow");

// Agent media and the movement modes the water effects read.
enum : uint32_t {
    AVCHAR_MEDIUM_GROUND = 0,
    AVCHAR_MEDIUM_AIR = 1,
    AVCHAR_MEDIUM_WATER = 2,
};
enum : uint32_t {
    AVCHAR_MODE_UNDERWATER_IDLE = 5,
    AVCHAR_MODE_UNDERWATER_SWIM = 6,
    AVCHAR_MODE_SURFACE_IDLE = 7,
    AVCHAR_MODE_SURFACE_SWIM = 8,
};

// One effect to start: its definition, its duration (-1: until stopped,
// 0: once), whether it loops, and the agent it is for.
struct AvCharEffectStart {
    const Content::IEffectDef* def;
    int32_t durationMs;
    bool loop;
    IAgent* target;
};

// What the character effects ask of the effect client.
class IAvCharEffectClient {
public:
    // The effect definition of a content name, or null.
    virtual const Content::IEffectDef* FindEffect(const char16_t* name) = 0;
    // Creates an effect; null when the client makes none.
    virtual EffectClient::IEffect* CreateEffect(const AvCharEffectStart& start, bool controlled) = 0;
    // Hands an effect its world transform (scale 1).
    virtual void PlaceEffect(EffectClient::IEffect* effect, const Transform& transform) = 0;
    // Lets an effect end (immediate: at once).
    virtual void StopEffect(EffectClient::IEffect* effect, bool immediate) = 0;
    // Drops every effect attached to the host.
    virtual void DestroyHostEffects(EffectClient::IEffectHost* host) = 0;
    // Moves the host's effects to its new model.
    virtual void ReattachHostEffects(EffectClient::IEffectHost* host, IModel* model) = 0;
    // The controlled character's hit feedback.
    virtual void HitFeedback(float strength, float seconds) = 0;

protected:
    ~IAvCharEffectClient() = default;
};

// What the character effects ask of their visual character.
class IAvCharEffectOwner {
public:
    virtual IAgent* GetAgent() = 0;
    virtual Vec3 GetPosition() = 0;
    virtual Vec3 GetFacing() = 0;
    virtual Vec3 GetScaledMovement() = 0;
    virtual uint32_t GetMovementMode() = 0;
    virtual uint32_t GetMedium() = 0;
    virtual bool IsControlled() = 0;
    virtual bool IsAlert() = 0;
    // The buffs the character carries of a skill.
    virtual uint32_t CountBuffs(const Content::ISkillDef* skill) = 0;
    // The terrain under the character and its shallow-water flag.
    virtual uint64_t GetTerrainToken() = 0;
    virtual bool IsOnShallowWater() = 0;
    // The character's model (null before it exists), its centre and radius.
    virtual IModel* GetModel() = 0;
    virtual Vec3 GetModelCenter() = 0;
    virtual float GetModelRadius() = 0;
    // The ground under a point, by a ray to a point below it.
    virtual bool CastGround(const Vec3& start, const Vec3& end, Vec3* hit, Vec3* normal) = 0;
    // The effect component of another agent's visual character, or null.
    virtual CAvCharEffect* FindCharEffect(IAgent* agent) = 0;
    // One of AvConst's camera shakes.
    virtual void ShakeCamera(uint32_t shake) = 0;
    virtual uint32_t GetTickMs() = 0;

protected:
    ~IAvCharEffectOwner() = default;
};

class CAvCharEffect final : public EffectClient::IEffectHost {
public:
    // Resolves the built-in effects the first time. owner and client
    // outlive the component.
    CAvCharEffect(IAvCharEffectOwner* owner, IAvCharEffectClient* client);
    // Drops every effect of this host.
    ~CAvCharEffect();

    // The effect client of the calling thread's effect context and content.
    static IAvCharEffectClient* GetGameClient();
    CAvCharEffect(const CAvCharEffect&) = delete;
    CAvCharEffect& operator=(const CAvCharEffect&) = delete;

    // EffectClient::IEffectHost. The material effects are held in priority
    // order (highest first, the newest first among equals); one override
    // and one file override show at a time.
    bool IsEffectShown(EffectClient::IEffect* effect) override;
    bool IsFileEffectShown(EffectClient::IEffect* effect) override;
    bool AcceptsMaterialEffects() override { return true; }
    void PlaceEffect(EffectClient::IEffect* effect, uint32_t placement, const Vec3& position,
                     const Vec3& direction) override;
    void PlayEffectAudio(uint64_t audioToken) override {}
    void OnEffectRemoved(EffectClient::IEffect* effect) override;
    void OnEffectAdded(EffectClient::IEffect* effect) override;
    void OnAttachPointUsed(EffectClient::IEffect* effect, uint64_t attachToken) override {}
    void OnAttachPointReleased(EffectClient::IEffect* effect, uint64_t attachToken) override {}

    // The frame step: footfalls, then the water effects.
    void Advance(float dt);
    // While suppressed no new effect starts; running ones go on.
    void SetSuppressed(bool suppressed) { m_suppressed = suppressed; }
    bool IsSuppressed() const { return m_suppressed; }

    // The character's events.
    void PlayHit(const Content::ISkillDef* skill, IAgent* attacker, uint32_t damageType, uint32_t hitFlags);
    void PlayDeath(uint32_t damageType);
    void PlayDowned(uint32_t damageType);
    void PlayKnockdown();
    void PlayKnockbackShake();
    void PlayBlock(IAgent* attacker);
    void PlayLandEffect();
    void PlayLandHardEffect();
    void PlaySplatEffect();
    void PlayConversation(uint32_t kind);
    void PlayStunMarker(uint32_t kind);
    void StopStunMarker();
    void PlayFizzle();
    void PlaySkillStart(const Content::ISkillDef* skill, IAgent* target);
    void PlaySkillPhase(const Content::ISkillDef* skill);
    void StopSkillEffects(bool streaksToo);
    void StartStreak(const Content::ISkillDef* skill, uint32_t index);
    void StopStreak(uint32_t index);
    void SetCorpseSparkle(bool on);
    // A buff's effects: its standing effect runs while the character has
    // the buff, its effect on adding plays for the first stack. A stowable
    // buff's effect shows only while the character is alert.
    void AddBuffEffect(const Content::ISkillDef* skill);
    void RemoveBuffEffect(const Content::ISkillDef* skill);
    void StowBuffEffects(bool alert);
    // The character's model was replaced: its effects move to the new one.
    void ReattachEffects(IModel* model) { m_client.ReattachHostEffects(this, model); }
    // Water transitions of a movement record (modes and media).
    void PlayMovementRecordEffects(uint32_t newMode, uint32_t oldMode, uint32_t newMedium, uint32_t oldMedium);
    // An effect the server starts on this character (placed with the kind
    // at the character, attached to the model unless it faces a target),
    // and one it starts from this character at another agent.
    void PlayEffect(const Content::IEffectDef* def, int32_t durationMs, uint32_t pointKind);
    void PlayEffectsAtTarget(const Content::IEffectDef* def, IAgent* target, int32_t durationMs, uint32_t pointKind);

    // Plays one effect list of a skill (every entry of the kind).
    using CEffectLinks = std::vector<std::unique_ptr<EffectClient::TEffectRef>>;
    void PlaySkillList(const Content::ISkillDef* skill, uint32_t kind, IAgent* target, CEffectLinks* keep);
    // Attaches an effect to this character's model (with a bone).
    void AttachToModel(EffectClient::IEffect* effect, uint64_t bone);

    // What runs now (for the visual character and tests).
    EffectClient::IEffect* GetStunMarker() const { return m_stunMarker.Get(); }
    EffectClient::IEffect* GetCorpseSparkle() const { return m_corpseSparkle.Get(); }
    EffectClient::IEffect* GetStreak(uint32_t index) const { return index < 2 ? m_streaks[index].Get() : nullptr; }
    EffectClient::IEffect* GetWaterEffect(bool moving) const {
        return (moving ? m_waterMoving : m_waterStanding).Get();
    }
    uint32_t GetFizzleCount() const { return uint32_t(m_fizzle.size()); }
    uint32_t GetMaterialCount() const { return uint32_t(m_materials.size()); }
    // The running standing effect of a buff's skill, or null.
    EffectClient::IEffect* GetBuffEffect(const Content::ISkillDef* skill) const;
    bool IsBuffEffectStowed(const Content::ISkillDef* skill) const;

    // The built-in effect's definition; asserts before the first component.
    static const Content::IEffectDef* GetBuiltIn(uint32_t effect);
    // Forgets the resolved built-in effects (a test's new content).
    static void ResetBuiltIns();

private:
    struct MaterialEntry {
        EffectClient::TEffectRef effect;
        int32_t priority;
        bool file;
    };

    // How a started effect is placed and whether it is attached to the
    // model; without an own position it sits at the character.
    struct Placing {
        uint32_t pointKind = AVCHAR_POINT_ON_CHARACTER;
        bool attach = true;
        const Vec3* targetPosition = nullptr;
        const Vec3* ownPosition = nullptr;
        IAgent* target = nullptr;
    };
    struct BuffEntry {
        const Content::ISkillDef* skill;
        EffectClient::TEffectRef effect;
    };
    struct StowedBuff {
        const Content::ISkillDef* skill;
        const Content::IEffectDef* def;
    };
    // Both lists are sorted by skill.
    std::vector<std::unique_ptr<BuffEntry>>::const_iterator FindBuff(const Content::ISkillDef* skill) const;
    std::vector<StowedBuff>::const_iterator FindStowed(const Content::ISkillDef* skill) const;
    void RunBuffEffect(const Content::ISkillDef* skill, const Content::IEffectDef* def);
    void StowBuffEffect(const Content::ISkillDef* skill, const Content::IEffectDef* def);

    // Starts an effect on this host. Null when suppressed or without a
    // definition.
    EffectClient::IEffect* Start(const Content::IEffectDef* def, int32_t durationMs, const Placing& placing);
    EffectClient::IEffect* StartNamed(const char16_t* name, int32_t durationMs, const Placing& placing);
    EffectClient::IEffect* StartBuiltIn(uint32_t effect, int32_t durationMs, const Placing& placing);
    // A one-shot effect at the character's position with the height of the
    // water level (point kind 3).
    void StartAtWaterLevel(uint32_t effect, float height);
    // Places with the point kind; false when the kind places nothing.
    bool Place(EffectClient::IEffect* effect, uint32_t pointKind, const Vec3* targetPosition, const Vec3& own);
    // A looping water effect in its slot (kept when it runs already).
    void RunWaterSlot(EffectClient::TEffectRef& slot, uint32_t effect);
    void StopLink(EffectClient::TEffectRef& link, bool immediate);
    // A damage type with effects; a larger one is reported once.
    bool CheckDamageType(uint32_t damageType);
    void PlayLanding(uint32_t shake, uint32_t waterEffect, uint32_t groundEffect);
    void PlayFootfalls();
    void UpdateWater();
    void ShakeIfControlled(uint32_t shake);
    bool IsUnderWaterLevel() const;
    std::vector<std::unique_ptr<MaterialEntry>>::iterator FindMaterial(EffectClient::IEffect* effect);
    // The first listed material of the kind (file or not).
    EffectClient::IEffect* FirstMaterial(bool file) const;

    IAvCharEffectOwner& m_owner;
    IAvCharEffectClient& m_client;
    std::vector<std::unique_ptr<MaterialEntry>> m_materials;
    std::vector<std::unique_ptr<BuffEntry>> m_buffs;
    std::vector<StowedBuff> m_stowedBuffs;
    CEffectLinks m_fizzle;
    EffectClient::TEffectRef m_streaks[2];
    EffectClient::TEffectRef m_stunMarker;
    EffectClient::TEffectRef m_corpseSparkle;
    EffectClient::TEffectRef m_waterMoving;
    EffectClient::TEffectRef m_waterStanding;
    uint32_t m_lastFootfallMs;
    bool m_suppressed = false;
    bool m_damageTypeReported = false;
};

}  // namespace AgentView
