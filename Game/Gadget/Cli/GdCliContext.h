#pragma once
// The gadget client: the client objects of the world's gadgets (keyframed
// agents of type 8) and of the attack targets of prop bosses (agents of
// type 9). The context (property slot 26) is the agent world's factory for
// both types, keeps them in two tables indexed by agent id (bounded by the
// agent world's 65,536 ids), answers lookups, tells its listeners when they
// come and go, and receives the thirteen gadget messages of game channel 0.
// Gadgets keep what the server says of them (owner, attitude, flags, texts,
// level, health, tag, missile-target offset), turn behaviour signals into
// events, and the kinds below add their own records and signals.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <array>
#include <cstdint>

class IAgent;

namespace CombatClient {
class ICombatant;
}

namespace Content {
class IContentDef;
class ISkillDef;
}  // namespace Content

namespace GadgetClient {

class IGadget;
class IGadgetAttackTarget;
class IHealth;

// The gadget type an agent reports (the content's gadget type tokens).
enum : uint32_t {
    GADGET_TYPE_NONE = 0,
    GADGET_TYPE_BREAKABLE = 1,
    GADGET_TYPE_CAPTURE_POINT = 2,
    GADGET_TYPE_CONTAINER = 3,
    GADGET_TYPE_CRAFTING_STATION = 4,
    GADGET_TYPE_GATE = 5,
    GADGET_TYPE_GROUP = 6,
    GADGET_TYPE_LEVER = 7,
    GADGET_TYPE_METER = 8,
    GADGET_TYPE_ON_OFF = 9,
    GADGET_TYPE_PROP_BOSS = 10,
    GADGET_TYPE_REDIRECTOR = 11,
    GADGET_TYPE_RES_SHRINE = 12,
    GADGET_TYPE_RESOURCE_NODE = 13,
    GADGET_TYPE_SIMPLE = 14,
    GADGET_TYPE_TEAM_CONTROL = 16,
    GADGET_TYPE_TURRET = 17,
    GADGET_TYPE_WVW_SIEGE_SITE = 18,
};

// Toward the controlled character (the content's attitude tokens).
enum : uint32_t {
    GADGET_ATTITUDE_FRIENDLY = 0,
    GADGET_ATTITUDE_HOSTILE = 1,
    GADGET_ATTITUDE_INDIFFERENT = 2,
    GADGET_ATTITUDE_NEUTRAL = 3,
};

// The gadget flags (the content's gadget flag tokens; bits 17 and 21 have
// no token).
enum : uint32_t {
    GADGET_FLAG_ANIMATION_OVERRIDE = 0x1,
    GADGET_FLAG_BLOCK_FRIENDLY_PROJECTILES = 0x2,
    GADGET_FLAG_COLLISION_EJECTS_CHARS = 0x4,
    GADGET_FLAG_HAS_EMBLEM = 0x8,
    GADGET_FLAG_HEALTH_VISIBLE = 0x10,
    GADGET_FLAG_INSTANCE_OWNER_ONLY = 0x20,
    GADGET_FLAG_MISSILES_ALWAYS_HOVER = 0x40,
    GADGET_FLAG_NAME_VISIBLE = 0x80,
    GADGET_FLAG_NO_CAMERA_COLLISION = 0x100,
    GADGET_FLAG_NO_COLLIDER = 0x200,
    GADGET_FLAG_NO_DAMAGE = 0x400,
    GADGET_FLAG_NPC_ONLY = 0x800,
    GADGET_FLAG_OWNER_ONLY = 0x1000,
    GADGET_FLAG_REPORTED_MAP_WIDE = 0x2000,
    GADGET_FLAG_SCALE_STATS_BY_LEVEL = 0x4000,
    GADGET_FLAG_SIEGE_DAMAGE_ONLY = 0x8000,
    GADGET_FLAG_USABLE = 0x10000,
    GADGET_FLAG_BIT_17 = 1u << 17,
    GADGET_FLAG_BIT_21 = 1u << 21,
};

// The gadget messages of game channel 0 (server to client).
enum : uint16_t {
    GADGET_MSG_ATTITUDE = 298,
    GADGET_MSG_CAPTURE_CYLINDER = 299,
    GADGET_MSG_CAPTURE_VERTEX = 300,
    GADGET_MSG_CAPTURE_POLYGON = 301,
    GADGET_MSG_PLAYER_OWNED = 302,
    GADGET_MSG_PROP_BOSS_RECORD = 303,
    GADGET_MSG_PROP_BOSS_PHASE = 304,
    GADGET_MSG_DETAILS = 305,
    GADGET_MSG_NODE_BIT = 306,
    GADGET_MSG_NODE_AVAILABLE = 307,
    GADGET_MSG_TURRET_TEXT = 120,
    GADGET_MSG_TAG = 595,
    GADGET_MSG_SKILL_CHALLENGE = 599,
};

enum : uint32_t {
    // The gadget and attack-target tables never reach past the agent
    // world's ids.
    GADGET_AGENT_ID_LIMIT = 1u << 16,
    GADGET_TAG_BYTES = 16,
    // The texts of messages 305 and 120 keep at most 127 units and the end.
    GADGET_TEXT_UNITS = 128,
    GADGET_SHORT_TEXT_UNITS = 8,
    // A prop boss without a phase.
    GADGET_PROP_BOSS_NO_PHASE = 255,
    // A gadget that is no skill challenge.
    GADGET_NO_SKILL_CHALLENGE = 0xFFFFFFFFu,
};

// The 16 bytes of message 595 and behaviour signal 9 (the guild or emblem
// the gadget shows); all zero for none.
using GadgetTag = std::array<uint8_t, GADGET_TAG_BYTES>;

// A corner of a capture point's polygon.
struct CapturePointVertex {
    float x;
    float y;
};

// One record of a prop boss's phase (message 303); the client stores the
// words and the byte without reading them, and keeps the effect named by
// the content id loaded while the boss lives.
struct PropBossPhaseRecord {
    uint32_t word0;
    uint32_t contentId;
    uint8_t byte8;
    uint32_t word12;
};

// ---------------------------------------------------------------- health

// Listeners of a gadget's health meter (and of an attack target, which
// passes its owner's events on); every event has an empty default.
class IHealthNotify {
public:
    // Behaviour signal 10: a hit or heal of the target agent.
    virtual void OnHealthEvent(IHealth* health, uint32_t amount, const Content::ISkillDef* skillDef,
                               IAgent* sourceAgent, IAgent* targetAgent) {}
    virtual void OnHealthChanged(IHealth* health, float value) {}
    virtual void OnMaxHealthChanged(IHealth* health, float max) {}
    virtual void OnHealthRateChanged(IHealth* health, float rate) {}
    // The meter goes away with its gadget; listeners remove themselves here.
    virtual void OnHealthOwnerDestroyed(IGadget* owner) {}

protected:
    ~IHealthNotify() = default;
};

// A gadget's health: a value that changes linearly between server updates.
class IHealth {
public:
    // The value now (millisecond tick), within 0 and the maximum.
    virtual float GetValue() = 0;
    virtual float GetMax() = 0;
    // Change per second; negative for decay.
    virtual float GetRate() = 0;
    virtual IGadget* GetOwner() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IHealthNotify* notify) = 0;
    virtual void RemoveNotify(IHealthNotify* notify) = 0;

protected:
    ~IHealth() = default;
};

// ----------------------------------------------------------------- kinds

class IGadgetCapturePointPoly {
public:
    virtual uint32_t GetVertexCount() = 0;
    virtual const CapturePointVertex* GetVertices() = 0;
    virtual void GetZRange(float* z1, float* z2) = 0;

protected:
    ~IGadgetCapturePointPoly() = default;
};

class IGadgetCapturePointCylinder {
public:
    virtual float GetRadius() = 0;
    // Carried by an agent: the agent's z less and plus the band's height.
    virtual void GetZRange(float* z1, float* z2) = 0;

protected:
    ~IGadgetCapturePointCylinder() = default;
};

class IGadgetCapturePoint {
public:
    // The area of the kind the server gave last; null for the other kind
    // and before any (a caller asks both in turn).
    virtual IGadgetCapturePointCylinder* GetCylinder() = 0;
    virtual IGadgetCapturePointPoly* GetPolygon() = 0;
    // 0 to 3; the agent view colours the area by it.
    virtual uint32_t GetOwnerTeam() = 0;
    // The x and y of the carrying agent, else of the create record.
    virtual Vec2 GetCenter() = 0;
    virtual bool IsFlagBit0() = 0;

protected:
    ~IGadgetCapturePoint() = default;
};

class IGadgetContainer {
public:
    virtual IGadget* GetGadget() = 0;
    // Null for content id 0 or an unknown one.
    virtual const Content::IContentDef* GetContainerDef() = 0;
    virtual bool IsLootBased() = 0;

protected:
    ~IGadgetContainer() = default;
};

class IGadgetCraftingStation {
public:
    virtual uint32_t GetDiscipline() = 0;
    virtual IGadget* GetGadget() = 0;

protected:
    ~IGadgetCraftingStation() = default;
};

class IGadgetMeter {
public:
    virtual float GetValue() = 0;

protected:
    ~IGadgetMeter() = default;
};

class IGadgetPropBoss {
public:
    // The attack target at *index, advancing the index; null at the end.
    virtual IGadgetAttackTarget* GetNextAttackTarget(uint32_t* index) = 0;
    // The records of the current phase; null without a phase or records.
    virtual const TFArray<PropBossPhaseRecord>* GetCurrentPhaseRecords() = 0;

protected:
    ~IGadgetPropBoss() = default;
};

class IGadgetResourceNode {
public:
    virtual uint32_t GetGatherType() = 0;
    virtual bool IsNodeBit3() = 0;
    // Node bit 1 (available), then the state event.
    virtual void SetAvailable(bool available) = 0;

protected:
    ~IGadgetResourceNode() = default;
};

class IGadgetTurret {
public:
    virtual Vec3 GetAimDirection() = 0;
    virtual uint32_t GetTurretWord() = 0;
    virtual float GetTurretFloat() = 0;
    // The text of message 120 (the ring's texture name); empty for none.
    virtual const char16_t* GetTurretText() = 0;
    // Tells the listeners (OnTurretValueChanged).
    virtual void NotifyValue(bool value) = 0;

protected:
    ~IGadgetTurret() = default;
};

// ---------------------------------------------------------------- gadget

// Listeners of one gadget; every event has an empty default.
class IGadgetNotify {
public:
    // Behaviour signal 14 and the resource node's bits.
    virtual void OnGadgetStateChanged(IGadget* gadget) {}
    // Behaviour signal 0: the model's stopped animations restart.
    virtual void OnGadgetAnimationRestart(IGadget* gadget) {}
    virtual void OnGadgetAttitudeChanged(IGadget* gadget) {}
    virtual void OnGadgetOwnerCleared(IGadget* gadget) {}
    virtual void OnCapturePointHidden(IGadget* gadget) {}
    virtual void OnCapturePointAreaChanged(IGadget* gadget) {}
    virtual void OnCapturePointShown(IGadget* gadget, uint32_t ownerTeam) {}
    virtual void OnCapturePointOwnerChanged(IGadget* gadget, uint32_t ownerTeam) {}
    // Behaviour signal 6; damageType is below the content's damage types.
    virtual void OnGadgetHit(IGadget* gadget, float amount, const Content::ISkillDef* skillDef, IAgent* sourceAgent,
                             uint32_t damageType, uint32_t hitFlags, uint32_t extra) {}
    // The gadget goes away; it is still valid, and listeners remove
    // themselves here.
    virtual void OnGadgetDestroyed(IGadget* gadget) {}
    virtual void OnGadgetFlagsChanged(IGadget* gadget) {}
    // Message 595 or behaviour signal 9.
    virtual void OnGadgetTagChanged(IGadget* gadget, GadgetTag tag) {}
    virtual void OnPropBossPhaseChanged(IGadget* gadget) {}
    virtual void OnGadgetCombatEvent(IGadget* gadget, uint32_t a, uint32_t b) {}
    // A turret's text of message 120 (valid during the call).
    virtual void OnTurretTextChanged(IGadget* gadget, const char16_t* text) {}
    virtual void OnTurretValueChanged(IGadget* gadget, bool value) {}

protected:
    ~IGadgetNotify() = default;
};

class IGadget {
public:
    // Whether the player may interact with it now.
    virtual bool CanInteract() = 0;
    virtual IAgent* GetAgent() = 0;
    virtual uint64_t GetAnimationToken() = 0;
    // The agent that owns or carries the gadget, or null; its id or 0.
    virtual IAgent* GetOwner() = 0;
    virtual uint32_t GetOwnerId() = 0;
    virtual uint32_t GetAttitude() = 0;
    // The coded text of the gadget's name; null for none.
    virtual const char16_t* GetName() = 0;
    virtual const char16_t* GetShortText() = 0;
    // Only for a combatant (asserted; null otherwise).
    virtual CombatClient::ICombatant* GetCombatant() = 0;
    // The agent's position plus the offset of message 305.
    virtual void GetMissileTargetPoint(Vec3* out) = 0;
    virtual const GadgetTag& GetTag() = 0;
    // Only for a combatant (asserted; null otherwise).
    virtual IHealth* GetHealth() = 0;
    virtual float GetCreateFloat() = 0;
    virtual uint32_t GetCreateWord() = 0;
    virtual uint32_t GetLevel() = 0;
    // The name of message 305, copied to buffer (GADGET_TEXT_UNITS units),
    // when not empty; else the gadget's name; empty for neither.
    virtual const char16_t* GetDisplayName(char16_t* buffer) = 0;
    // The agent's create value.
    virtual uint64_t GetAgentKey() = 0;
    // The second text of message 305; null when empty.
    virtual const char16_t* GetSecondText() = 0;
    // The agent's creation value.
    virtual uint32_t GetAgentModelValue() = 0;
    virtual uint32_t GetGadgetType() = 0;
    virtual bool IsPropBoss() = 0;
    // The kind's interface; null for a gadget of another kind.
    virtual IGadgetCapturePoint* GetCapturePoint() = 0;
    virtual IGadgetContainer* GetContainer() = 0;
    virtual IGadgetCraftingStation* GetCraftingStation() = 0;
    virtual IGadgetMeter* GetMeter() = 0;
    virtual IGadgetPropBoss* GetPropBoss() = 0;
    virtual IGadgetResourceNode* GetResourceNode() = 0;
    virtual IGadgetTurret* GetTurret() = 0;
    // A combatant whose health now is at least 1.
    virtual bool IsAlive() = 0;
    virtual bool IsAnimationOverride() = 0;
    virtual bool IsNoCameraCollision() = 0;
    // Belongs to the controlled player (create record, message 302).
    virtual bool IsPlayerOwned() = 0;
    // Has a health meter (a maximum health above 0).
    virtual bool IsCombatant() = 0;
    virtual bool IsHealthVisible() = 0;
    virtual bool IsFlag21() = 0;
    virtual bool IsInstanceOwnerOnly() = 0;
    virtual bool IsMissilesAlwaysHover() = 0;
    virtual bool IsNameVisible() = 0;
    virtual bool IsFlag17() = 0;
    virtual bool IsUsable() = 0;
    virtual void BroadcastCombatEvent(uint32_t a, uint32_t b) = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IGadgetNotify* notify) = 0;
    virtual void RemoveNotify(IGadgetNotify* notify) = 0;

protected:
    ~IGadget() = default;
};

// A hittable part of a combatant gadget (a prop boss's); it passes its
// owner's health events on (a health event only for its own agent).
class IGadgetAttackTarget {
public:
    virtual IAgent* GetAgent() = 0;
    // Bytes 5 (low half) and 9 of the create record.
    virtual uint64_t GetPartKey() = 0;
    // The owner gadget; null when it was missing or went away.
    virtual IGadget* GetOwner() = 0;
    // Where the agent view shows the agent; zero without a visual.
    virtual void GetVisualPosition(Vec3* out) = 0;
    // Bit 0 of the flags (create record, behaviour signal 20).
    virtual bool IsFlagSet() = 0;
    virtual void AddNotify(IHealthNotify* notify) = 0;
    virtual void RemoveNotify(IHealthNotify* notify) = 0;

protected:
    ~IGadgetAttackTarget() = default;
};

// --------------------------------------------------------------- context

// Listeners of the context; every event has an empty default.
class IContextNotify {
public:
    // Behaviour signal 20 changed its flag.
    virtual void OnAttackTargetChanged(IGadgetAttackTarget* attackTarget) {}
    virtual void OnAttackTargetCreated(IGadgetAttackTarget* attackTarget) {}
    // Before it is destroyed.
    virtual void OnAttackTargetDestroyed(IGadgetAttackTarget* attackTarget) {}
    // The gadget's agent left or entered the world.
    virtual void OnGadgetRemoved(IGadget* gadget) {}
    virtual void OnGadgetAdded(IGadget* gadget) {}
    // The gadget's agent is ready.
    virtual void OnGadgetCreated(IGadget* gadget) {}
    // Before it is destroyed.
    virtual void OnGadgetDestroyed(IGadget* gadget) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // The next gadget at or after *index, advancing *index past it; null
    // when there is none. Walk all from 0 until null.
    virtual IGadget* GetNextGadget(uint32_t* index) = 0;
    // The gadget of an agent of type 8, or null (agent id 0 is asserted).
    virtual IGadget* GetGadget(uint32_t agentId) = 0;
    // The attack target of an agent of type 9, or null (0 asserted).
    virtual IGadgetAttackTarget* GetAttackTarget(uint32_t agentId) = 0;
    // Destroys every gadget (attack targets stay).
    virtual void DestroyAllGadgets() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace GadgetClient

// The calling thread's gadget context (slot 26), made on first use.
GadgetClient::IContext* GdCliContextGet();
// Widget tests answer with a context of their own; null restores the
// thread's.
void GdCliContextSet(GadgetClient::IContext* context);
// The gadget of an agent (null for none, another type or an unknown one),
// and the attack target of an attack target agent.
GadgetClient::IGadget* GdCliGadgetOf(const IAgent* agent);
GadgetClient::IGadgetAttackTarget* GdCliAttackTargetOf(const IAgent* agent);
// A combatant gadget's health meter; null for a null gadget or one that is
// no combatant (not a fault: widgets ask every gadget).
GadgetClient::IHealth* GdCliHealthOf(GadgetClient::IGadget* gadget);
// Its value now and its maximum; 0 and 0 without a meter.
void GdCliGadgetHealth(GadgetClient::IGadget* gadget, float* current, float* maximum);
// Registers the thirteen messages unless they are there (the program does
// it from its static initialiser; tests that dropped the channel again).
void GdCliMsgRegisterTables();
