#pragma once
// The client's model of one character: a player's character, the controlled
// character or a creature of the world, one per character agent. It follows
// its agent, keeps what the server tells about it, owns its managers as the
// server creates and destroys them, and broadcasts every change to its
// listeners (ICharacterNotify).
//
// Values that come from the server are checked where they are applied: an
// attitude of 4 or more, a life state above 2, a second manager of a kind
// or a second finalization are reported and not applied, and the operation
// answers false.
// Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Agent/AgChar.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliCharacterCombatant.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliChatterMgr.h"
#include "Game/Char/Cli/ChCliDeathPenalty.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Cli/ChCliSkillbarWorld.h"
#include "Game/Char/Cli/ChCliTransformationMgr.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Content {
class IColorDef;
class IItemDef;
class ISkillDef;
class ISpeciesDef;
class ITaskSubRegionCommonDef;
}  // namespace Content

namespace CharClient {

class CContext;
class CCoreStats;
class CEndurance;
class CHealth;
class CInventory;
class CKennel;
class CPlayer;
class CProfession;
class CSkillbar;

enum : uint32_t {
    // Attitudes toward the controlled character: Friendly, Hostile,
    // Indifferent, Neutral.
    CHAR_ATTITUDE_COUNT = 4,
    // Life states: alive, dead, downed.
    CHAR_LIFE_ALIVE = 0,
    CHAR_LIFE_DEAD = 1,
    CHAR_LIFE_DOWNED = 2,
    // The top four bits of the kind.
    CHAR_KIND_MONSTER = 0x20000000,
    CHAR_KIND_PLAYER = 0x30000000,
    CHAR_KIND_MASK = 0xF0000000,
    CHAR_INDIFFERENT_MODE_DEFAULT = 0x80000000,
    CHAR_MARKER_NONE = 18,
    // Visible attitudes: self, friendly, neutral, hostile, indifferent.
    CHAR_VISIBLE_SELF = 0,
    CHAR_VISIBLE_FRIENDLY = 5,
    CHAR_VISIBLE_NEUTRAL = 6,
    CHAR_VISIBLE_HOSTILE = 7,
    CHAR_VISIBLE_INDIFFERENT = 8,
    // The level grade of two equal levels.
    CHAR_CONFIDENCE_EVEN = 6,
    CHAR_SKILL_CHALLENGE_NONE = 0xFFFFFFFF,
};

// The character's flags.
enum : uint32_t {
    CHAR_FLAG_1 = 0x1,
    CHAR_FLAG_2 = 0x2,
    CHAR_FLAG_CONTEXT_SUBSCRIBED = 0x4,
    CHAR_FLAG_CONTROLLED = 0x8,
    FLAG_CREATE_FINALIZED = 0x10,
    CHAR_FLAG_5 = 0x20,
    CHAR_FLAG_6 = 0x40,
    CHAR_FLAG_7 = 0x80,
    CHAR_FLAG_8 = 0x100,
    CHAR_FLAG_WALK_MODE = 0x200,
    CHAR_FLAG_10 = 0x400,
    CHAR_FLAG_11 = 0x800,
    CHAR_FLAG_12 = 0x1000,
    CHAR_FLAG_13 = 0x2000,
    CHAR_FLAG_14 = 0x4000,
    CHAR_FLAG_15 = 0x8000,
    CHAR_FLAG_16 = 0x10000,
    CHAR_FLAG_PLAYER_CLONE = 0x20000,
    CHAR_FLAG_18 = 0x40000,
    FLAG_TASK_MGR_HAS_REGISTERED = 0x80000,
    FLAG_SKILL_MGR_HAS_REGISTERED = 0x100000,
};

// What the character's agent told it.
enum : uint32_t {
    CHAR_AGENT_FLAG_UNBOUND = 0x1,
    CHAR_AGENT_FLAG_DESTROY_REQUESTED = 0x2,
    CHAR_AGENT_FLAG_DESTROY_PENDING = 0x4,
    CHAR_AGENT_FLAG_DESTROYING = 0x8,
    CHAR_AGENT_FLAG_CREATED = 0x10,
};

class CCharacter final : public IAgentCharNotify {
public:
    // On a new character agent, not finalized; nobody hears of it yet.
    CCharacter(CContext* context, IAgent* agent);
    ~CCharacter();
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    // The managers; each but the embedded ones may be null.
    CCoreStats* GetCoreStats() const { return m_coreStats; }
    CDeathPenalty* GetDeathPenalty() { return &m_deathPenalty; }
    CEndurance* GetEndurance() const { return m_endurance; }
    CHealth* GetHealth() const { return m_health; }
    CInventory* GetInventory() const { return m_inventory; }
    CKennel* GetKennel() const { return m_kennel; }
    COrderMgr* GetOrderMgr() { return &m_orderMgr; }
    CProfession* GetProfession() const { return m_profession; }
    CSkillbar* GetSkillbar() const { return m_skillbar; }
    CTransformationMgr* GetTransformationMgr() { return &m_transformationMgr; }
    CChatterMgr* GetChatterMgr() { return &m_chatterMgr; }
    // The character's combat view, with its buff manager.
    CCharacterCombatant* GetCombatant() { return &m_combatant; }
    const CCharacterCombatant* GetCombatant() const { return &m_combatant; }

    // --- Species and world-versus-world team (the target frames) ---
    // A monster's species (the content's species of its kind's data id);
    // null for a player's character, whose race names no species yet, and
    // for a kind the content does not know.
    const Content::ISpeciesDef* GetSpeciesDef() const;
    // The world-versus-world team code; 0 for none (the world-versus-world
    // client sets it).
    uint32_t GetWvwTeam() const { return m_wvwTeam; }
    void SetWvwTeam(uint32_t team) { m_wvwTeam = team; }
    // --- end of species and team ---

    // The character takes the manager; when it has one of the kind already
    // the new one is deleted (reported) and the answer is false. The
    // inventory's second creation is ignored quietly, as the server sends it.
    bool AdoptCoreStats(CCoreStats* coreStats);
    bool AdoptEndurance(CEndurance* endurance);
    bool AdoptHealth(CHealth* health);
    bool AdoptInventory(CInventory* inventory);
    bool AdoptKennel(CKennel* kennel);
    bool AdoptProfession(CProfession* profession);
    bool AdoptSkillbar(CSkillbar* skillbar);
    // -- Components the stats messages create --
    // Each answers null or false (reported, nothing changed) when the
    // character has the component already.
    // The core stats, every value 0; the caller fills them, then calls
    // NotifyCoreStatsCreated.
    CCoreStats* CreateCoreStats();
    // The listeners hear that the core stats exist; false (reported)
    // without them.
    bool NotifyCoreStatsCreated();
    // The health meter takes the maximum, then the current and the third
    // value; the listeners hear of it, then the life state is stored (a
    // player's character that is not alive gets CHAR_FLAG_2). A life state
    // above 2 is refused as well.
    bool CreateHealth(float current, float maximum, float third, uint32_t lifeState);
    // The endurance takes the maximums, then the points (CEndurance).
    bool CreateEndurance(uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum);
    // -- end of the stats components --
    // Deletes the manager; false (reported) when there is none.
    bool DestroyCoreStats();
    bool DestroyEndurance();
    bool DestroyHealth();
    bool DestroyInventory();
    bool DestroyKennel();
    bool DestroyProfession();
    bool DestroySkillbar();

    // --- Server updates (ChCliCharacterUpdate.cpp) ---
    // Each applies one server message. A value out of range, a monster's
    // update of another character, a second creation or a missing
    // component is reported, changes nothing and answers false.
    bool UpdateAttitude(uint32_t attitude);
    // Non-zero sets flag 1 and tells the listeners; zero clears it quietly.
    void UpdateFlag1(uint8_t value);
    void UpdateFlag5(uint8_t value);
    // Flag 6 follows bit 3 of the byte; the listeners get the whole byte.
    void UpdateFlag6(uint8_t bits);
    void UpdateFlag7(uint8_t value);
    // Sets or clears flags without a broadcast, a monster's only.
    bool UpdateMonsterFlags(uint32_t flags, bool set);
    // A monster's coded name (an empty text clears it), flag 13 and, before
    // finalization and only once, its composite data (null: none).
    bool UpdateMonsterName(const char16_t* codedName, uint8_t flag, const uint64_t (*composite)[3]);
    bool UpdateCodedName(const char16_t* codedName);
    // A monster's long text (an empty text clears it).
    bool UpdateNameOverride(const char16_t* name);
    void UpdatePlayerClone();
    void UpdateServerByte71(uint8_t value);
    // Told only while there is a controlled character.
    void UpdateServerByte137(uint8_t value);
    // The listeners hear of an item event: the item, a count and the agent
    // it came from (null: none).
    void UpdateItemEvent(const Content::IItemDef* item, uint8_t count, IAgent* source);
    // The colour (null: none) is told when it changed, then the value always.
    void UpdateColor(const Content::IColorDef* color, uint32_t value);
    void UpdateLongValueA(uint64_t value);
    void UpdateLongValueB(uint64_t value);
    // Told, not kept.
    void UpdateLongValueEvent(uint64_t value);
    void UpdateRealValue(float value);
    bool UpdateIndifferentMode(uint32_t mode);
    bool UpdateSkillChallengeBitIndex(uint32_t index);
    void UpdateRenownSubRegion(const Content::ITaskSubRegionCommonDef* subRegion) { m_renownSubRegion = subRegion; }
    const Content::ITaskSubRegionCommonDef* GetRenownSubRegion() const { return m_renownSubRegion; }
    // Null: none.
    void UpdateSkillDef(const Content::ISkillDef* skill) { m_skillDef = skill; }
    const Content::ISkillDef* GetSkillDef() const { return m_skillDef; }
    bool HasCompositeData() const { return m_hasCompositeData; }
    const uint32_t (&GetCompositeData() const)[6] { return m_compositeData; }
    // The components the server creates here; ready tells the listeners.
    bool CreateInventory();
    bool InventoryReady();
    bool CreateKennel();
    bool KennelReady();
    bool KennelChanged(uint32_t value);
    bool CreateSkillbar();
    bool SkillbarReady();
    // The temporary highlight: on for 3,000 ms after the last message.
    void Highlight();
    bool IsHighlighted() const { return m_highlighted; }
    // The server is about to destroy (true: unreport) the character; an
    // Error line follows when it is still here 5,000 ms later. Arming a
    // watchdog that runs is reported and changes nothing.
    bool ArmSlowDestroyWatchdog(bool unreport);
    bool IsSlowDestroyWatchdogArmed(bool unreport) const;
    // The agent's character events: the payload's first byte is the event
    // code. A payload flagged in bit 31 of its id is not for the character;
    // one of the wrong size is reported and dropped.
    void OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) override;
    // A hit the agent view took from this character, the source: the
    // target's agent id and the event's payload, delivered by the view.
    struct PendingHit {
        uint32_t targetAgentId;
        std::vector<uint8_t> payload;
    };
    const std::vector<PendingHit>& GetPendingHits() const { return m_pendingHits; }
    std::vector<PendingHit> TakePendingHits() { return std::exchange(m_pendingHits, {}); }
    // --- end of the server updates ---

    IAgent* GetAgent() const { return m_agent; }
    uint32_t GetAgentId() const;
    uint32_t GetKind() const { return m_kind; }
    bool IsMonster() const { return (m_kind & CHAR_KIND_MASK) == CHAR_KIND_MONSTER; }
    bool IsPlayer() const { return (m_kind & CHAR_KIND_MASK) == CHAR_KIND_PLAYER; }
    // 0 unless a player's character.
    uint32_t GetPlayerId() const { return IsPlayer() ? m_kind - CHAR_KIND_PLAYER : 0; }
    // Null for id 0 or a player the context does not have.
    CPlayer* GetPlayer() const;
    CContext* GetContext() const { return m_context; }

    uint32_t GetFlags() const { return m_flags; }
    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    // Sets or clears the flags without a broadcast.
    void SetFlags(uint32_t flags, bool set);
    uint32_t GetAgentFlags() const { return m_agentFlags; }
    bool IsFinalized() const { return HasFlag(FLAG_CREATE_FINALIZED); }
    bool IsControlled() const { return HasFlag(CHAR_FLAG_CONTROLLED); }
    bool IsWalkMode() const { return HasFlag(CHAR_FLAG_WALK_MODE); }
    bool IsMonsterPlayerClone() const { return HasFlag(CHAR_FLAG_PLAYER_CLONE); }

    uint32_t GetAttitudeTowardControlled() const { return m_attitudeTowardControlled; }
    // False (reported) for an attitude of 4 or more.
    bool SetAttitudeTowardControlled(uint32_t attitude);
    // The attitude this (the controlled) character shows toward an agent:
    // CHAR_VISIBLE_SELF for its own agent, else by the attitude toward it of
    // the agent's character (a non-character counts as neutral). The
    // players' and pets' relations come with the party and pet managers.
    uint32_t GetVisibleAttitudeToward(const IAgent* agent) const;
    // --- Respawn ---
    // The server lets only the controlled character respawn.
    bool CanRespawn() const { return HasFlag(CHAR_FLAG_CONTROLLED); }
    // Asks the game server to respawn the character (request 62) when it
    // may and is not alive; answers whether the request was queued.
    bool RequestRespawn() const;
    // --- end of respawn ---
    uint32_t GetLifeState() const { return m_lifeState; }
    bool IsAlive() const { return m_lifeState == CHAR_LIFE_ALIVE; }
    bool IsDead() const { return m_lifeState == CHAR_LIFE_DEAD; }
    bool IsDowned() const { return m_lifeState == CHAR_LIFE_DOWNED; }
    // False (reported) for a life state above 2.
    bool SetLifeState(uint32_t lifeState);
    // --- State tests of the widgets over agents ---
    // The server's state word, status flags and mode as last told (their
    // messages come with the skills and effects; until then they stay 0).
    uint32_t GetStateWord() const { return m_stateWord; }
    void SetStateWord(uint32_t word) { m_stateWord = word; }
    bool TestStateBit1() const { return (m_stateWord & CHAR_STATE_BIT_1) != 0; }
    uint32_t GetStatusFlags() const { return m_statusFlags; }
    void SetStatusFlags(uint32_t flags) { m_statusFlags = flags; }
    bool HasNoStatusFlags() const { return m_statusFlags == 0; }
    uint32_t GetMode() const { return m_mode; }
    void SetMode(uint32_t mode) { m_mode = mode; }
    bool IsMode1() const { return m_mode == 1; }
    // The state of the character's profession; 0 without one.
    uint32_t GetProfessionState() const;

private:
    static constexpr uint32_t CHAR_STATE_BIT_1 = 0x2;
    uint32_t m_stateWord = 0;
    uint32_t m_statusFlags = 0;
    uint32_t m_mode = 0;

public:
    // --- end of the state tests ---

    uint64_t GetLongValueA() const { return m_longValues[0]; }
    uint64_t GetLongValueB() const { return m_longValues[1]; }
    void SetLongValueA(uint64_t value) { m_longValues[0] = value; }
    void SetLongValueB(uint64_t value) { m_longValues[1] = value; }
    const Content::IColorDef* GetColorDef() const { return m_colorDef; }
    uint32_t GetColorValue() const { return m_colorValue; }
    uint32_t GetIndifferentMode() const { return m_indifferentMode; }
    void SetIndifferentMode(uint32_t mode) { m_indifferentMode = mode; }
    uint32_t GetLinkedAgentId() const { return m_linkedAgentId; }
    bool HasLinkedAgent() const { return m_linkedAgentId != 0; }
    void SetLinkedAgentId(uint32_t agentId) { m_linkedAgentId = agentId; }
    // The finalized character of the linked agent, or null.
    CCharacter* GetLinkedCharacter() const;
    float GetRealValue() const { return m_realValue; }
    void SetRealValue(float value) { m_realValue = value; }
    uint32_t GetMovementState() const { return m_movementState; }
    uint32_t GetMarkerKind() const { return m_markerKind; }
    void SetMarkerKind(uint32_t kind) { m_markerKind = kind; }
    uint32_t GetSkillChallengeBitIndex() const { return m_skillChallengeBitIndex; }
    void SetSkillChallengeBitIndex(uint32_t index) { m_skillChallengeBitIndex = index; }

    // Names as the server sends them; an empty text clears one.
    const std::u16string& GetTitleText() const { return m_titleText; }
    const std::u16string& GetCodedName() const { return m_codedName; }
    const std::u16string& GetNameOverride() const { return m_nameOverride; }
    void SetTitleText(const char16_t* text) { m_titleText = text ? text : u""; }
    void SetCodedName(const char16_t* text) { m_codedName = text ? text : u""; }
    void SetNameOverride(const char16_t* text) { m_nameOverride = text ? text : u""; }

    // --- What the name plates read ---
    // The controlled character's visible attitude toward this character
    // (GetVisibleAttitudeToward), CHAR_VISIBLE_NEUTRAL without one.
    uint32_t GetVisibleAttitude() const;
    // The level grade 0..12 of the agent's character against this one's
    // effective level (ConstCharLevelDifferenceGrade); CHAR_CONFIDENCE_EVEN
    // toward an agent that is not a character or when either lacks its core
    // stats.
    uint32_t GetConfidenceToward(const IAgent* agent) const;
    // A creature whose level the map, its species or its state hides, and
    // one whose species leaves out the level row; never a player's
    // character. Set from those data as they arrive.
    bool IsLevelHidden() const { return !IsPlayer() && m_levelHidden; }
    bool SuppressesLevel() const { return !IsPlayer() && m_suppressesLevel; }
    void SetLevelHidden(bool hidden) { m_levelHidden = hidden; }
    void SetSuppressesLevel(bool suppresses) { m_suppressesLevel = suppresses; }
    // The master of a pet: the character whose kennel's active pet this
    // is; null for none.
    CCharacter* GetOwner() const;
    // --- end of what the name plates read ---

    // Listeners are called in the order they came; adding one twice or
    // removing one that is not there is a caller error and changes nothing.
    void AddNotify(ICharacterNotify* notify);
    void RemoveNotify(ICharacterNotify* notify);
    bool HasNotify(const ICharacterNotify* notify) const { return m_notifyList.Contains(notify); }
    // Calls one operation of every listener with the character and args.
    template <class M, class... A>
    void Notify(M method, const A&... args) {
        m_notifyList.NotifyAll(method, this, args...);
    }
    // The broadcasters other modules call.
    void NotifyAgentDefEvent(const Content::IContentDef* def, IAgent* agent);
    void NotifyEvent67(uint32_t value1, uint32_t value2);
    void NotifyEvent95(uint32_t value1, uint32_t value2, float value3, uint32_t value4);
    void NotifyEvent96();
    void NotifyEvent73(uint32_t value1, uint32_t value2);
    // The character speaks the line: its listeners hear it (OnSpeak).
    void Speak(const char16_t* codedText, uint32_t voiceId, float durationSeconds, uint32_t lineType) {
        Notify(&ICharacterNotify::OnSpeak, codedText, voiceId, durationSeconds, lineType);
    }

    // Only the context calls this: sets or clears the controlled flag (and
    // the order manager's), then tells the listeners.
    void SetControlled(bool controlled);
    // Message 49: the character becomes visible to everybody. False
    // (reported, nothing changed) when it was finalized already, when its
    // attitude is out of range, when it is neither a player's character nor
    // a monster, or when a player's character has no player yet.
    bool Finalize();

    // IAgentNotify.
    void OnDestroyPending() override { m_agentFlags |= CHAR_AGENT_FLAG_DESTROY_PENDING; }
    void OnDestroy() override { m_agentFlags |= CHAR_AGENT_FLAG_DESTROYING; }
    void OnCreated() override { m_agentFlags |= CHAR_AGENT_FLAG_CREATED; }
    void OnDestroyRequested() override { m_agentFlags |= CHAR_AGENT_FLAG_DESTROY_REQUESTED; }
    // The context removes and deletes the character.
    void OnUnbound() override;
    bool ValidateBehavior(uint32_t, const AgentBehavior&) override { return true; }
    void OnClientControlChanged(uint32_t layer, bool enabled) override;
    // The agent's behaviour commands go to the order manager: an active one
    // interrupted ends its order, a dropped pending one aborts it.
    void OnCommandInterrupted(uint32_t commandFlags, const AgentBehavior& behavior) override {
        m_orderMgr.OnBehaviorEnd(commandFlags, behavior);
    }
    void OnCommandBegin(uint32_t commandFlags, const AgentBehavior& behavior) override {
        m_orderMgr.OnBehaviorBegin(commandFlags, behavior);
    }
    void OnCommandComplete(uint32_t commandFlags, const AgentBehavior& behavior) override {
        m_orderMgr.OnBehaviorComplete(commandFlags, behavior);
    }
    void OnCommandCancelled(uint32_t commandFlags, const AgentBehavior& behavior) override {
        m_orderMgr.OnBehaviorAbort(commandFlags, behavior);
    }
    // IAgentCharNotify.
    void OnFallEnd(const AgentCharFallEnd& fall) override;
    void OnMovementStateChanged(const AgentCharStateChange& change) override;
    void OnSetFacing(const Vec3& facing, uint32_t commandFlags, const AgentBehavior& behavior) override;
    void OnTeleport(const Point3f& position, const Vec3& facing, uint8_t rotate, uint32_t commandFlags,
                    const AgentBehavior& behavior) override;
    void OnAgentAboutToCrash() override;

private:
    CContext* m_context;
    uint32_t m_agentFlags = 0;
    IAgent* m_agent;
    uint32_t m_kind;
    uint64_t m_longValues[2] = {};
    uint32_t m_attitudeTowardControlled = 0;
    uint32_t m_movementState = 0;
    std::u16string m_titleText;
    std::u16string m_codedName;
    uint32_t m_flags = 0;
    uint32_t m_indifferentMode = CHAR_INDIFFERENT_MODE_DEFAULT;
    uint32_t m_lifeState = CHAR_LIFE_ALIVE;
    uint32_t m_linkedAgentId = 0;
    std::u16string m_nameOverride;
    TTagList<ICharacterNotify> m_notifyList;
    uint32_t m_skillChallengeBitIndex = CHAR_SKILL_CHALLENGE_NONE;
    float m_realValue = 1.0f;
    const Content::IColorDef* m_colorDef = nullptr;
    uint32_t m_colorValue = 0;
    uint32_t m_markerKind = CHAR_MARKER_NONE;
    CChatterMgr m_chatterMgr{this};
    CCoreStats* m_coreStats = nullptr;
    CDeathPenalty m_deathPenalty;
    CEndurance* m_endurance = nullptr;
    CHealth* m_health = nullptr;
    CInventory* m_inventory = nullptr;
    CKennel* m_kennel = nullptr;
    COrderMgr m_orderMgr;
    CProfession* m_profession = nullptr;
    CSkillbar* m_skillbar = nullptr;
    // What the bar asks of this character and the client; it outlives the bar.
    CSkillbarWorldOwner m_skillbarWorld{this};
    CTransformationMgr m_transformationMgr{this};
    // Server updates.
    const Content::ITaskSubRegionCommonDef* m_renownSubRegion = nullptr;
    const Content::ISkillDef* m_skillDef = nullptr;
    bool m_hasCompositeData = false;
    uint32_t m_compositeData[6] = {};
    uint32_t m_wvwTeam = 0;
    bool m_highlighted = false;
    std::vector<PendingHit> m_pendingHits;
    bool m_levelHidden = false;
    bool m_suppressesLevel = false;
    // The agent's events, by code (ChCliCharacterUpdateSignal.cpp).
    void OnSignalHit(const uint8_t* payload, uint32_t bytes, uint32_t pairCount);
    void OnSignalLifeState(uint8_t code, const uint8_t* payload);
    // Agent event 44: the server's effect event at this character.
    void RelayEffectEvent(const uint8_t* payload);
    class CTimers final : public Agent::CAgentTimerQueue {
    public:
        explicit CTimers(CCharacter* owner) : m_owner(owner) {}
        void OnQueuedTimer(uint32_t id, IParam* param) override;

    private:
        CCharacter* m_owner;
    };
    CTimers m_timers{this};
    // Made last, so its buff manager goes first.
    CCharacterCombatant m_combatant{this};
};

}  // namespace CharClient
