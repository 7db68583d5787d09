#pragma once
// A gadget: the client object of an agent of type 8. It keeps what the
// server says of the gadget (create record, messages, behaviour signals),
// answers the agent view, the widgets and the missiles, is a combatant with
// a health meter when its maximum health is above 0, and turns a skill
// challenge into the agent's challenge markers. The kinds derive from it
// (GdCliKinds.h). Client context thread only.

#include "Core/Collections/TagList.h"
#include "Core/Common/RefLink.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Gadget/Cli/GdCliRecord.h"

#include <cstdint>
#include <memory>

namespace GadgetClient {

class CContext;
class CHealth;

// The 49 bytes every gadget's create record starts with.
enum : uint32_t {
    GADGET_RECORD_CREATE_WORD = 0,
    GADGET_RECORD_OWNER_ID = 4,
    GADGET_RECORD_STATE_BITS = 8,
    GADGET_RECORD_FLAGS = 9,
    GADGET_RECORD_HEALTH = 13,
    GADGET_RECORD_HEALTH_MAX = 17,
    GADGET_RECORD_HEALTH_RATE = 21,
    GADGET_RECORD_CREATE_FLOAT = 25,
    GADGET_RECORD_NAME_TEXT_ID = 29,
    GADGET_RECORD_SHORT_TEXT = 33,
    GADGET_RECORD_BYTES = 49,
};

// The behaviour signals of every gadget (first byte of the data) and their
// sizes, the signal byte included.
enum : uint8_t {
    GADGET_SIGNAL_ANIMATION_RESTART = 0,
    GADGET_SIGNAL_OWNER = 1,
    GADGET_SIGNAL_OWNER_CLEARED = 2,
    GADGET_SIGNAL_HIT = 6,
    GADGET_SIGNAL_EFFECT = 7,
    GADGET_SIGNAL_TAG = 9,
    GADGET_SIGNAL_HEALTH_EVENT = 10,
    GADGET_SIGNAL_HEALTH = 11,
    GADGET_SIGNAL_HEALTH_MAX = 12,
    GADGET_SIGNAL_HEALTH_RATE = 13,
    GADGET_SIGNAL_STATE = 14,
    GADGET_SIGNAL_FLAGS = 21,
};

enum : uint32_t {
    // State bit 0: the gadget belongs to the controlled player.
    GADGET_STATE_PLAYER_OWNED = 0x1,
    // The agent markers of a skill challenge (open, done).
    GADGET_MARKER_SKILL_CHALLENGE = 14,
    GADGET_MARKER_SKILL_CHALLENGE_COMPLETE = 16,
};

// The size a behaviour signal of the gadget needs; 0 for a signal no gadget
// reads.
uint32_t GdCliGadgetSignalBytes(uint8_t signal);

class CGadget : public IGadget,
                public CharClient::IContextNotify,
                public CharClient::ISkillMgrNotify,
                public CombatClient::ICombatant,
                public IAgentKeyframedNotify {
public:
    // record: the create record, at least GADGET_RECORD_BYTES long (the
    // factory checks). With a maximum health above 0 the gadget gets its
    // meter and registers with the combat client.
    CGadget(CContext* context, IAgent* agent, const CRecordReader& record);
    virtual ~CGadget();
    CGadget(const CGadget&) = delete;
    CGadget& operator=(const CGadget&) = delete;

    // Before the gadget is deleted: OnGadgetDestroyed to its listeners and,
    // for a combatant, OnCombatantDestroyed to the combatant's and
    // OnHealthOwnerDestroyed to the meter's (each must leave then), while
    // the whole object still answers.
    void NotifyDestroyed();

    // IGadget
    bool CanInteract() override;
    IAgent* GetAgent() override { return m_agent; }
    uint64_t GetAnimationToken() override { return m_animationToken; }
    IAgent* GetOwner() override { return m_owner.Get(); }
    uint32_t GetOwnerId() override;
    uint32_t GetAttitude() override { return m_attitude; }
    const char16_t* GetName() override;
    const char16_t* GetShortText() override { return m_shortText; }
    CombatClient::ICombatant* GetCombatant() override;
    void GetMissileTargetPoint(Vec3* out) override;
    const GadgetTag& GetTag() override { return m_tag; }
    IHealth* GetHealth() override;
    float GetCreateFloat() override { return m_createFloat; }
    uint32_t GetCreateWord() override { return m_createWord; }
    uint32_t GetLevel() override { return m_level; }
    const char16_t* GetDisplayName(char16_t* buffer) override;
    uint64_t GetAgentKey() override;
    const char16_t* GetSecondText() override { return m_secondText[0] ? m_secondText : nullptr; }
    uint32_t GetAgentModelValue() override { return m_agent->GetCreationValue(); }
    uint32_t GetGadgetType() override { return m_gadgetType; }
    bool IsPropBoss() override { return m_gadgetType == GADGET_TYPE_PROP_BOSS; }
    IGadgetCapturePoint* GetCapturePoint() override { return nullptr; }
    IGadgetContainer* GetContainer() override { return nullptr; }
    IGadgetCraftingStation* GetCraftingStation() override { return nullptr; }
    IGadgetMeter* GetMeter() override { return nullptr; }
    IGadgetPropBoss* GetPropBoss() override { return nullptr; }
    IGadgetResourceNode* GetResourceNode() override { return nullptr; }
    IGadgetTurret* GetTurret() override { return nullptr; }
    bool IsAlive() override;
    bool IsAnimationOverride() override { return HasFlag(GADGET_FLAG_ANIMATION_OVERRIDE); }
    bool IsNoCameraCollision() override { return HasFlag(GADGET_FLAG_NO_CAMERA_COLLISION); }
    bool IsPlayerOwned() override { return (m_stateBits & GADGET_STATE_PLAYER_OWNED) != 0; }
    bool IsCombatant() override { return m_healthMeter != nullptr; }
    bool IsHealthVisible() override { return HasFlag(GADGET_FLAG_HEALTH_VISIBLE); }
    bool IsFlag21() override { return HasFlag(GADGET_FLAG_BIT_21); }
    bool IsInstanceOwnerOnly() override { return HasFlag(GADGET_FLAG_INSTANCE_OWNER_ONLY); }
    bool IsMissilesAlwaysHover() override { return HasFlag(GADGET_FLAG_MISSILES_ALWAYS_HOVER); }
    bool IsNameVisible() override { return HasFlag(GADGET_FLAG_NAME_VISIBLE); }
    bool IsFlag17() override { return HasFlag(GADGET_FLAG_BIT_17); }
    bool IsUsable() override { return HasFlag(GADGET_FLAG_USABLE); }
    void BroadcastCombatEvent(uint32_t a, uint32_t b) override;
    void AddNotify(IGadgetNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IGadgetNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // CombatClient::ICombatant: a gadget has no attributes.
    uint32_t GetPrecision() const override { return 0; }
    uint32_t GetPrecisionLimited() const override { return 0; }
    uint32_t GetPower() const override { return 0; }
    CombatClient::IBuffMgr* GetBuffMgr() const override { return m_combatState.get(); }
    CharClient::CCharacter* GetCharacter() const override { return nullptr; }
    CombatClient::ECombatantType GetCombatantType() const override { return CombatClient::COMBATANT_TYPE_GADGET; }
    uint32_t GetLevel() const override { return m_level; }
    uint32_t GetConditionDamage() const override { return 0; }
    uint32_t GetLevelPower() const override { return 0; }
    bool HasSpawnScaling() const override { return false; }
    uint32_t GetHealing() const override { return 0; }
    void AddNotify(CombatClient::ICombatantNotify* notify) override;
    void RemoveNotify(CombatClient::ICombatantNotify* notify) override;
    void OnBuffActivated(const CombatClient::BuffData* buff) override;
    void OnBuffAdded(IAgent* source, const CombatClient::BuffData* buff) override;
    void OnBuffRemoved(IAgent* source, const CombatClient::BuffData* buff) override;
    void OnBuffTypeAdded(uint32_t buffType) override;
    void OnBuffTypeRemoved(uint32_t buffType) override;

    // CharClient::IContextNotify and ISkillMgrNotify: a skill challenge
    // follows the controlled player's skill manager.
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    void OnSkillChallengeCompleted(uint32_t bitIndex, const Content::IMapDef* mapDef) override;
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override;

    // IAgentKeyframedNotify: ready, world presence, the end, signals and
    // the sequence (the animation token).
    void OnCreated() override;
    void OnEnteredWorld() override;
    void OnLeftWorld() override;
    void OnUnbound() override;
    void OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) override;
    void OnSetSequence(uint32_t first, uint32_t second, uint32_t commandFlags,
                       const AgentBehavior& behavior) override;

    // What the messages set (GdCliMsg.cpp).
    void SetAttitude(uint32_t attitude);
    void SetPlayerOwned(bool owned);
    void SetDetails(uint32_t attitude, const Vec3& missileTargetOffset, uint32_t level, const char16_t* nameOverride,
                    const char16_t* secondText);
    void SetTag(const GadgetTag& tag);
    void SetSkillChallenge(uint32_t bit);

    // The behaviour data of the agent's signal: the gadget's own signals,
    // then what the kinds add.
    virtual void OnBehaviorSignal(const CRecordReader& data);
    // The agent is ready (the turret takes its aim from it).
    virtual void OnReady() {}
    // The flags of signal 21 (the u32 at byte 1).
    virtual void SetFlags(uint32_t flags);

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetSkillChallengeBit() const { return m_skillChallengeMaskBit; }
    const Vec3& GetMissileTargetOffset() const { return m_missileTargetOffset; }

protected:
    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    // Every IGadgetNotify listener.
    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifyList.NotifyAll(method, static_cast<IGadget*>(this), args...);
    }
    // The name of a coded text id; null for 0.
    static const char16_t* CodedName(uint32_t textId);
    // Whether the signal's data holds the bytes it needs (reported when not).
    bool SignalFits(const CRecordReader& data, uint32_t needed) const;
    CContext* Context() const { return m_context; }

private:
    void ApplyRecord(const CRecordReader& record);
    void ApplyHealthSignal(uint8_t signal, const CRecordReader& data);
    void StartEffect(const CRecordReader& data);
    void NotifyHit(const CRecordReader& data);
    // The skill challenge's skill manager (the controlled player's) and the
    // markers it asks for.
    void AttachSkillMgr();
    void DetachSkillMgr();
    void UpdateChallengeMarkers();
    template <class M, class... A>
    void BroadcastCombatant(M method, const A&... args);

    CContext* m_context;
    IAgent* m_agent;
    TAgentRef m_owner;
    uint32_t m_attitude = GADGET_ATTITUDE_NEUTRAL;
    std::unique_ptr<CombatClient::IBuffMgr> m_combatState;
    uint32_t m_stateBits = 0;
    TTagList<CombatClient::ICombatantNotify> m_combatantNotifyList;
    Vec3 m_missileTargetOffset = {0.0f, 0.0f, 0.0f};
    uint32_t m_flags = 0;
    uint32_t m_gadgetType;
    GadgetTag m_tag = {};
    std::unique_ptr<CHealth> m_healthMeter;
    uint32_t m_createWord = 0;
    float m_createFloat = 0.0f;
    uint32_t m_nameTextId = 0;
    uint32_t m_level = 1;
    char16_t m_shortText[GADGET_SHORT_TEXT_UNITS + 1] = {};
    char16_t m_nameOverride[GADGET_TEXT_UNITS] = {};
    char16_t m_secondText[GADGET_TEXT_UNITS] = {};
    TTagList<IGadgetNotify> m_notifyList;
    CharClient::ISkillMgr* m_controlledPlayerSkillMgr = nullptr;
    uint32_t m_skillChallengeMaskBit = GADGET_NO_SKILL_CHALLENGE;
    // The agent's sequence: the first value in the low half.
    uint64_t m_animationToken = 0;
};

}  // namespace GadgetClient
