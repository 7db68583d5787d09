#pragma once
// The visual character: what the player sees of one client character. It
// is a hub: it listens to its character's notification sources and relays
// each event to its components in a fixed order (animation player,
// animation machine, model, motion and its shadow caster), steps them once
// per frame in a fixed order, and keeps the few flags and skill values the
// components read. The agent view context makes one for every client
// character and deletes it with the character.
//
// Its private timer queue carries two timers: AvChar::TIMER_FIDGET (the
// machine's fidget) and AvChar::TIMER_MOVE_MODE (the motion's movement-mode
// debounce); each fired entry goes to the motion, then to the machine, and
// each acts only on its own id.
// Client context thread only.

#include "Game/Agent/AgTimer.h"
#include "Game/AgentView/AvCharAnimPlayer.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvCharEquipment.h"
#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvCharMotion.h"
#include "Game/AgentView/AvCharSound.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Guild/Cli/GldCliContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace AgentView {

// The visual character's flags.
enum : uint32_t {
    // The machine requests nothing and the player's base rate is 0.
    AVCHARACTER_FLAG_FROZEN = 0x01,
    AVCHARACTER_FLAG_KNOCKED_DOWN = 0x02,
    // Counted as a model requested in the load phase and not loaded yet.
    AVCHARACTER_FLAG_LOADING = 0x04,
    AVCHARACTER_FLAG_LAND_SPLAT = 0x08,
    // A hit has been shown for the current skill.
    AVCHARACTER_FLAG_SKILL_HIT = 0x10,
    // The terrain under the character is shallow water.
    AVCHARACTER_FLAG_SHALLOW_TERRAIN = 0x20,
};

// Terrain tokens and the target-point bone.
inline constexpr uint64_t AVCHARACTER_TERRAIN_DEEP_WATER = 0x1037;
inline constexpr uint64_t AVCHARACTER_TERRAIN_SHALLOW_WATER = 0x4A97;
inline constexpr uint64_t AVCHARACTER_BONE_TARGET_POINT = 0x4822799C9ull;
// The coded text that shows its literal parameter (l1) as it is: a name
// the server or the player's record gives verbatim.
inline constexpr uint32_t AVCHARACTER_TEXT_LITERAL = 49787;
// The bit of the character's flag 6 value that makes it alert.
inline constexpr uint32_t AVCHARACTER_FLAG6_ALERT = 0x08;
// The bytes of a hit: its flags (bit 0 critical) and its damage type.
inline constexpr uint32_t AVCHARACTER_HIT_BYTE_FLAGS = 0;
inline constexpr uint32_t AVCHARACTER_HIT_BYTE_DAMAGE_TYPE = 1;
// The water depth threshold is the agent's height times this.
inline constexpr float AVCHARACTER_WATER_DEPTH_FACTOR = 0.35f;
// The back's equipment slot, a voice group that is none and the
// profession state of a profession form.
inline constexpr uint32_t AVCHARACTER_EQUIP_SLOT_BACK = 1;
inline constexpr uint32_t AVCHARACTER_NO_VOICE_GROUP = 0xFFFFFFFF;
inline constexpr uint32_t AVCHARACTER_PROFESSION_STATE_FORM = 5;

class CAvCharacter final : public IAvBase,
                           public IAvCharacter,
                           public CharClient::IPlayerNotify,
                           public CharClient::ICharacterNotify,
                           public CharClient::ICoreStatsNotify,
                           public GuildClient::IGuildNotify,
                           public CharClient::ISkillbarNotify,
                           public EffectClient::IEffectContextNotify,
                           public CombatClient::ICombatantNotify,
                           public Agent::CAgentTimerQueue {
public:
    // Subscribes to the character's sources and sets the character up (the
    // model is requested at once). character is not null and outlives it.
    explicit CAvCharacter(CharClient::CCharacter* character);
    ~CAvCharacter() override;
    CAvCharacter(const CAvCharacter&) = delete;
    CAvCharacter& operator=(const CAvCharacter&) = delete;

    // IAvAgent.
    IAvCharacter* AsCharacter() override { return this; }
    IAgent* GetAgent() override;
    const char16_t* GetDisplayName() override;
    Vec3 GetCenter() override;
    Vec3 GetTargetPoint() override;
    Vec3 GetForward() override;
    float GetYaw() override;
    Vec3 GetVelocity() override;
    Vec3 GetPosition() override;

    // IAvBase.
    void Advance(float dt, const Vec3& cameraPosition) override;
    Transform GetTransform() override;
    uint32_t GetType() override;
    CIGrModel* GetModel() override { return nullptr; }

    // IAvCharacter.
    IAgent* GetCharAgent() override { return GetAgent(); }
    Vec3* GetAttachPointPosition(Vec3* out, uint64_t boneToken) override;
    CharClient::CCharacter* GetCharacter() override { return m_character; }
    IComposite* GetComposite() override;
    uint32_t GetModelSeed() override;
    bool HasJumpPrepareState() override;
    // The model component's copy (the portraits' model); the two values
    // are not used.
    IModel* CreateModelCopy(uint32_t flags, uint64_t modelId, uint32_t value1, uint32_t value2, float* outScale,
                            IComposite** outComposite) override;
    uint32_t GetMachineTag() override;
    IModel* GetModelRef() override;
    CAvCharEffect* GetCharEffect() override { return &m_effects; }
    CAvCharSound* GetCharSound() override { return &m_sound; }
    CAvCharEquipment* GetCharEquipment() override { return &m_equipment; }

    // What the components and other modules ask of the visual character.
    // The model's scale (there are no transformations yet).
    float GetScale() const;
    IAgent* GetLookTarget() const;
    bool CanLookAt() const;
    bool IsInMedium2() const;
    // A sudden turn of the motion (2D direction code) for the machine.
    void SetTurnTransition(uint32_t turnCode);
    void ResetSkill();
    // The ground or water kind under the character (while it moves on the
    // ground).
    void UpdateTerrain();

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetSkillId() const { return m_skillId; }
    int32_t GetSkillStage() const { return m_skillStage; }
    uint32_t GetPreviousSkillId() const { return m_previousSkillId; }
    IAgent* GetSkillTarget() const { return m_skillTarget.Get(); }
    uint64_t GetTerrainToken() const { return m_terrainToken; }
    float GetWaterDepthThreshold() const { return m_waterDepthThreshold; }
    CharClient::IPlayer* GetRegisteredPlayer() const { return m_registeredPlayer; }
    GuildClient::IGuild* GetGuild() const { return m_guild; }
    CharClient::CSkillbar* GetSubscribedSkillbar() const { return m_skillbar; }

    CAvCharAnimPlayer& GetAnimPlayer() { return m_animPlayer; }
    CAvCharMachine& GetMachine() { return m_machine; }
    CAvCharModel& GetModelComponent() { return m_model; }
    CAvCharMotion& GetMotion() { return m_motion; }
    CAvCharEffect& GetEffects() { return m_effects; }
    CAvCharEquipment& GetEquipment() { return m_equipment; }
    CAvCharSound& GetSound() { return m_sound; }

    // CharClient::ICharacterNotify.
    void OnBlowout(CharClient::CCharacter* character, uint32_t value, float amount) override;
    void OnBlowoutStartOrEnd(CharClient::CCharacter* character) override;
    void OnBlowoutPhase1(CharClient::CCharacter* character) override;
    void OnBlowoutPhase2(CharClient::CCharacter* character) override;
    void OnBlock(CharClient::CCharacter* character, Def skill, IAgent* source) override;
    void OnServerByte71(CharClient::CCharacter* character, uint8_t value) override;
    void OnMovementRecord(CharClient::CCharacter* character, const AgentCharStateChange& change) override;
    void OnSkillStart(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                      const CharCommon::ISkillAnimationData* anim) override;
    void OnSkillAnim1(CharClient::CCharacter* character, Def skill) override;
    void OnSkillAnim2(CharClient::CCharacter* character, Def skill) override;
    void OnAgentEvent56(CharClient::CCharacter* character) override;
    void OnSkillAnimPair(CharClient::CCharacter* character, Def skill, uint32_t index) override;
    void OnSkillAnimTriple(CharClient::CCharacter* character, Def skill, uint32_t index) override;
    void OnControlledChanged(CharClient::CCharacter* character, bool controlled) override;
    void OnHit(CharClient::CCharacter* character, float amount, Def skill, int32_t index, IAgent* source,
               const uint8_t (&bytes)[3], const CharClient::CharacterHitPair* pairs, uint32_t pairCount) override;
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnEmoteBegin(CharClient::CCharacter* character, uint32_t emoteId) override;
    void OnEmote(CharClient::CCharacter* character, uint32_t emoteId, uint32_t value1, uint32_t value2) override;
    void OnEmoteEnd(CharClient::CCharacter* character, uint32_t emoteId) override;
    void OnEnterCombatStanceBegin(CharClient::CCharacter* character) override;
    void OnEnterCombatStance(CharClient::CCharacter* character) override;
    void OnFloat(CharClient::CCharacter* character, IAgent* agent) override;
    void OnFloatStartOrEnd(CharClient::CCharacter* character) override;
    void OnFlag6Changed(CharClient::CCharacter* character, uint32_t value) override;
    void OnFlag7Changed(CharClient::CCharacter* character, uint32_t value) override;
    void OnTeleport(CharClient::CCharacter* character, const Vec2& facing) override;
    void OnAgentEvent46(CharClient::CCharacter* character) override;
    void OnKnockback(CharClient::CCharacter* character, uint32_t value, float amount) override;
    void OnKnockdown(CharClient::CCharacter* character, uint32_t value1, uint32_t value2) override;
    void OnKnockdownStartOrEnd(CharClient::CCharacter* character) override;
    void OnKnockdownPhase(CharClient::CCharacter* character) override;
    void OnLandSplat(CharClient::CCharacter* character) override;
    void OnLandSplatEnd(CharClient::CCharacter* character) override;
    void OnLeaveCombatStanceBegin(CharClient::CCharacter* character) override;
    void OnLeaveCombatStance(CharClient::CCharacter* character) override;
    void OnMovementStateChanged(CharClient::CCharacter* character, uint32_t previousState) override;
    void OnMoveEvade(CharClient::CCharacter* character, uint32_t value) override;
    void OnFallEnd(CharClient::CCharacter* character, const AgentCharFallEnd& fall) override;
    void OnPickup(CharClient::CCharacter* character, uint32_t value) override;
    void OnPlayerCloneSet(CharClient::CCharacter* character) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) override;
    void OnSink(CharClient::CCharacter* character, uint32_t value) override;
    void OnSinkStartOrEnd(CharClient::CCharacter* character) override;
    void OnSkillBegin(CharClient::CCharacter* character, IAgent* target, Def skill) override;
    void OnSkillAnim0(CharClient::CCharacter* character, Def skill) override;
    void OnSkillFinish(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                       uint32_t stage) override;
    void OnSkillAnimHit(CharClient::CCharacter* character, Def skill, uint32_t index, bool final) override;
    void OnSkillClient(CharClient::CCharacter* character, uint32_t value) override;
    void OnSkillClientStartOrEnd(CharClient::CCharacter* character) override;
    void OnSkillStep(CharClient::CCharacter* character, IAgent* target, Def skill, uint32_t skillbarSlot,
                     uint32_t stage, const CharCommon::ISkillAnimationData* anim) override;
    void OnStun(CharClient::CCharacter* character, uint32_t value1, uint32_t value2) override;
    void OnStunStartOrEnd(CharClient::CCharacter* character, uint32_t value) override;

    // CharClient::IPlayerNotify.
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    void OnGuildChanged(CharClient::IPlayer* player, const CharClient::PlayerGuid* oldGuid) override;

    // CharClient::ICoreStatsNotify: a new appearance rebuilds the look.
    void OnAppearanceChanged(CharClient::CCharacter* character, const uint8_t* previousAppearance) override;

    // GuildClient::IGuildNotify.
    void OnEmblemChanged(GuildClient::IGuild* guild) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

    // CharClient::ISkillbarNotify.
    void OnSkillbarDestroyed(CharClient::CCharacter* character) override;

    // EffectClient::IEffectContextNotify: the server's effect events.
    void OnEffectCreated(EffectClient::IEffect* effect, IAgent* hostAgent) override {}
    void OnEffectEvent(IAgent* sourceAgent, const Content::IEffectDef* effectDef, IAgent* targetAgent,
                       uint32_t durationMs, uint32_t placement, uint32_t valueA, uint32_t valueB) override;

    // CombatClient::ICombatantNotify: the character's buffs and their effects.
    void OnBuffAdded(CombatClient::ICombatant* combatant, IAgent* source, const CombatClient::BuffData* buff) override;
    void OnBuffRemoved(CombatClient::ICombatant* combatant, IAgent* source,
                       const CombatClient::BuffData* buff) override;

    // Agent::CAgentTimerQueue: the motion's, then the machine's timer.
    void OnQueuedTimer(uint32_t id, IParam* param) override;

private:
    class CMachineOwner;
    class CModelOwner;
    class CMotionOwner;
    class CEffectOwner;
    class CEquipmentOwner;
    class CSoundOwner;

    // Algorithms of construction.
    void Setup();
    void Subscribe();
    void SubscribePlayer();
    void Unsubscribe();
    void SetGuild(GuildClient::IGuild* guild);
    // The emblem of the registered player's guild (none without one).
    void ApplyEmblem();
    void AddCurrentBuffEffects();
    // Checks an event's character; false (reported) when it is not ours.
    bool IsOwnCharacter(const CharClient::CCharacter* character) const;
    // The same for a combatant's event.
    bool IsOwnCombatant(const CombatClient::ICombatant* combatant) const;
    // Clears the loading flag and counts the model once it is ready.
    void CheckModelLoaded();

    // What the components ask of the visual character; made first and
    // gone last.
    std::unique_ptr<CMachineOwner> m_machineOwner;
    std::unique_ptr<CModelOwner> m_modelOwner;
    std::unique_ptr<CMotionOwner> m_motionOwner;
    std::unique_ptr<CEffectOwner> m_effectOwner;
    std::unique_ptr<CEquipmentOwner> m_equipmentOwner;
    std::unique_ptr<CSoundOwner> m_soundOwner;
    // The components, destroyed in the reverse order.
    CAvCharAnimPlayer m_animPlayer;
    CAvCharMachine m_machine;
    CAvCharModel m_model;
    CAvCharMotion m_motion;
    // The weapon models go before the model they hang on.
    CAvCharEquipment m_equipment;
    CAvCharSound m_sound;
    // Last, so that its effects go before the model and the weapons.
    CAvCharEffect m_effects;
    TRefLink<IAgent> m_skillTarget;
    CharClient::CCharacter* m_character;
    CharClient::IPlayer* m_registeredPlayer = nullptr;
    CharClient::CSkillbar* m_skillbar = nullptr;
    uint64_t m_terrainToken = 0;
    uint32_t m_skillId = 0;
    int32_t m_skillStage = 0;
    uint32_t m_previousSkillId = 0;
    uint32_t m_flags = 0;
    GuildClient::IGuild* m_guild = nullptr;
    // The effect context whose server effect events it hears.
    EffectClient::IContext* m_effectContext = nullptr;
    float m_waterDepthThreshold = 0.0f;
    // The coded display name last handed out.
    std::u16string m_displayName;
};

// Makes the visual character of a character agent's client character (null
// when the agent has none). The agent view context's factory of characters.
class CAvCharacterFactory final : public IAvFactory {
public:
    IAvBase* Create(IAgent* agent) override;
};

IAvFactory* AvCharacterFactoryGet();

}  // namespace AgentView
