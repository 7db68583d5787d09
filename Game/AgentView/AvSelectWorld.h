#pragma once
// What the agent selection reads of the rest of the client: the camera and
// cursor ray, the agent world's sphere query, the controlled character and
// the client objects behind each selectable agent type. The game answers
// through the client contexts (AvSelectWorldGame.cpp); tests answer with
// fixed facts.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class IAgent;

namespace AgentSelectionInt {

// The controlled character's attitude toward an agent.
enum : uint32_t {
    SELECT_ATTITUDE_FRIENDLY = 0,
    SELECT_ATTITUDE_HOSTILE = 1,
    SELECT_ATTITUDE_INDIFFERENT = 2,
    SELECT_ATTITUDE_NEUTRAL = 3,
};

// The visible attitude values the selection tests.
enum : uint32_t {
    SELECT_VISIBLE_FRIENDLY = 5,
    SELECT_VISIBLE_NEUTRAL = 6,
    SELECT_VISIBLE_HOSTILE = 7,
    SELECT_VISIBLE_INDIFFERENT = 8,
};

enum : uint32_t {
    SELECT_GADGET_TYPE_UNSELECTABLE = 10,
    SELECT_GADGET_TYPE_RESOURCE_NODE = 13,
    SELECT_PROFESSION_NO_INTERACTION = 5,
};

// A target character's state.
struct SelectCharacter {
    bool isPlayer;
    bool isAlive;
    bool isDowned;
    bool isDead;
    bool isDownedTracked;
    bool hasFlag1;
    bool hasFlag11;
    bool hasLinkedAgent;
    bool monsterFlag12;
    bool monsterFlag13;
    bool speciesFlag28;
};

struct SelectGadget {
    uint32_t gadgetType;
    bool hasHealth;
    float health;
    bool targetable;
    bool usable;
    Vec3 position;  // placement plus offset
    float interactionRadius;
};

struct SelectAttackTarget {
    bool active;
    bool hasGadget;
    SelectGadget gadget;  // when hasGadget
    Vec3 position;
};

// The controlled character.
struct SelectControlled {
    IAgent* agent;
    IAgent* petAgent;  // null: no pet
    uint32_t medium;   // of its agent
    bool isAlive;
    bool hasFlag11;
    bool hasSkillbar;
    float longestSkillRange;  // 144 when no slotted skill has a range
    uint32_t profession;
    bool transformed;
    uint32_t transformInteractionFlags;  // bit 0 items, bit 1 characters
};

// A point on the screen as WorldToScreen gives it.
struct SelectScreenPoint {
    float x;
    float y;
    float depth;
};

struct SelectRayHit {
    Vec3 point;
    Vec3 normal;
    IAgent* agent;  // of the hit collider, or null
};

// What the world passes on to the selection while it is connected.
class ISelectEvents {
public:
    // The agent's visual goes away.
    virtual void OnVisualDestroyed(IAgent* agent) = 0;
    virtual void OnCharacterDied(uint32_t agentId) = 0;
    // The controlled character died, rallied, changed profession or
    // transformation.
    virtual void OnControlledStateChanged() = 0;
    // The controlled character goes; the world has let go of it.
    virtual void OnControlledDestroyed() = 0;

protected:
    ~ISelectEvents() = default;
};

class ISelectWorld {
public:
    // Starts passing events (the character context, the agent view, the
    // controlled character and its transformations); whether a controlled
    // character was there to listen to.
    virtual bool Connect(ISelectEvents* events) = 0;
    virtual void Disconnect() = 0;

    // The camera's eye and look-at point; false without a camera.
    virtual bool GetCameraView(Vec3* eye, Vec3* lookAt) = 0;
    // The ray through a normalised screen point.
    virtual void GetWorldRay(float x, float y, Vec3* start, Vec3* direction) = 0;
    // Normalised screen point and the distance from the view plane
    // (positive in front of the camera).
    virtual void WorldToScreen(const Vec3& point, float* x, float* y, float* depth) = 0;
    // WorldToScreen of each of count points, in one call.
    virtual void WorldToScreenPoints(const Vec3* points, unsigned count, SelectScreenPoint* out) = 0;
    virtual bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, SelectRayHit* hit) = 0;
    // Appends the agents of the categories within radius of the centre.
    virtual void FindInSphere(const Vec3& centre, float radius, uint32_t categoryMask,
                              TFArray<IAgent*>* out) = 0;

    // The agent of the agent view's controlled visual character, or null.
    virtual IAgent* GetControlledVisualAgent() = 0;
    // Whether there is a controlled character; its state when there is.
    virtual bool GetControlled(SelectControlled* out) = 0;
    virtual uint32_t GetAttitudeTowardAgent(IAgent* agent) = 0;
    virtual uint32_t GetVisibleAttitudeToward(IAgent* agent) = 0;
    virtual bool CanTakeAsPet(IAgent* agent) = 0;
    virtual bool IsConversationActive() = 0;

    // The client objects of the agent types; false when the agent has none.
    virtual bool GetCharacter(IAgent* agent, SelectCharacter* out) = 0;
    // An attach point of the agent's visual character (+infinity when the
    // point is not valid); false without a visual character.
    virtual bool GetCharacterAttachPoint(IAgent* agent, uint32_t token, Vec3* point) = 0;
    virtual bool GetGadget(IAgent* agent, SelectGadget* out) = 0;
    virtual bool GetAttackTarget(IAgent* agent, SelectAttackTarget* out) = 0;
    // The position of the agent's visual attack target; false without one.
    virtual bool GetAttackTargetVisualPosition(IAgent* agent, Vec3* out) = 0;
    virtual bool GetItemCanPickUp(IAgent* agent, bool* canPickUp) = 0;
    // A lootable with loot available for the agent's id.
    virtual bool HasLootAvailable(IAgent* agent) = 0;
    virtual bool IsLootSessionOpen() = 0;

protected:
    ~ISelectWorld() = default;
};

}  // namespace AgentSelectionInt
