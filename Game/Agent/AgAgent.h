#pragma once
// An agent of the agent world as game code sees it: its outer interface
// (IAgent), the client object the agent tells of everything that happens to
// it (IAgentNotify), the factory that makes that object per agent type, and
// the opaque behaviour bytes that travel with every command.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/Point3f.h"
#include "Core/Collections/Array.h"
#include "Core/Common/RefLink.h"

#include <cstdint>

enum : uint32_t {
    AGENT_CATEGORY_CHAR      = 0,
    AGENT_CATEGORY_DYNAMIC   = 1,
    AGENT_CATEGORY_KEYFRAMED = 2,
    // Categories 3 and 4 never occur in the client; the counts keep room.
    AGENT_CATEGORY_COUNT     = 5,
    AGENT_CATEGORY_MASK_ALL  = 0x1F,
};

// Agent types select the factory of the client object (below 256).
enum : uint32_t {
    AGENT_TYPE_CHAR                 = 0,
    AGENT_TYPE_GADGET               = 8,
    AGENT_TYPE_GADGET_ATTACK_TARGET = 9,
    AGENT_TYPE_ITEM                 = 13,
    AGENT_TYPE_LIMIT                = 1u << 8,
};

// Agent flags (8 bits).
enum : uint8_t {
    // From the create message: the agent's client-raised commands stay here.
    AGENT_FLAG_KEEP_LOCAL    = 0x01,
    AGENT_FLAG_DELETING      = 0x02,
    AGENT_FLAG_DESTROYING    = 0x04,
    AGENT_FLAG_ENTERED_WORLD = 0x08,
    AGENT_FLAG_REVEALED      = 0x20,
    AGENT_FLAG_TRACED        = 0x40,
};

enum : uint32_t {
    AGENT_BEHAVIOR_MAX_BYTES    = 80,
    AGENT_BEHAVIOR_INLINE_BYTES = 8,
};

// The opaque bytes a command carries between the server and the agent's
// client object: up to 8 bytes inline, 9 to 80 in a block of their own.
struct AgentBehavior {
    AgentBehavior() = default;
    // A copy of the bytes (id 0); more than 80 bytes are refused (none kept).
    AgentBehavior(uint32_t byteCount, const uint8_t* source);
    AgentBehavior(const AgentBehavior& source);
    AgentBehavior& operator=(const AgentBehavior& source);
    ~AgentBehavior();

    const uint8_t* Data() const { return bytes > AGENT_BEHAVIOR_INLINE_BYTES ? m_block : m_inline; }
    uint8_t* Data() { return bytes > AGENT_BEHAVIOR_INLINE_BYTES ? m_block : m_inline; }
    // Whether the bytes live in a block of their own.
    bool IsAllocated() const { return bytes > AGENT_BEHAVIOR_INLINE_BYTES; }

    uint32_t id = 0;
    uint32_t bytes = 0;

private:
    union {
        uint8_t m_inline[AGENT_BEHAVIOR_INLINE_BYTES] = {};
        uint8_t* m_block;
    };

public:
    uint32_t m_bigEndian = 0;
    // Travels with the block and is otherwise untouched.
    uint32_t m_extra = 0;

    friend uint8_t* AgentBehaviorResize(AgentBehavior* behavior, uint32_t byteCount);
};
static_assert(sizeof(void*) <= AGENT_BEHAVIOR_INLINE_BYTES, "a block pointer fits the inline bytes");

// A fresh id from the agent context's counter (bit 31 set on the client),
// no bytes and no flags.
void AgentBehaviorInit(AgentBehavior* behavior);
// The data of byteCount bytes (contents undefined when they moved to a new
// block); above 80 bytes it asserts and answers null, changing nothing.
uint8_t* AgentBehaviorResize(AgentBehavior* behavior, uint32_t byteCount);
// Resizes and copies; above 80 bytes nothing changes.
void AgentBehaviorSet(AgentBehavior* behavior, const void* source, uint32_t byteCount);

class IAgent;
class IAgentChar;
class IAgentDynamic;
class IAgentKeyframed;
class IAgentNotify;

// Weak references to agents.
using TAgentRef = TRefLink<IAgent>;

// A point raised by half an agent's height (z points down): the centre of a
// character or a keyframed agent standing at the point.
template <class TPoint>
TPoint AgentRaisedByHalfHeight(TPoint point, float height) {
    point.z -= height * 0.5f;
    return point;
}

// The outer face of an agent. Characters, dynamic and keyframed agents
// implement it; the answers below are those of an agent that is not in the
// world (geometry of an inactive agent), which each kind replaces.
class IAgent : public IRefTarget<IAgent> {
public:
    virtual uint32_t GetCategory() const = 0;
    virtual IAgentChar* AsChar() { return nullptr; }
    virtual IAgentDynamic* AsDynamic() { return nullptr; }
    virtual IAgentKeyframed* AsKeyframed() = 0;
    const IAgentChar* AsChar() const { return const_cast<IAgent*>(this)->AsChar(); }
    const IAgentDynamic* AsDynamic() const { return const_cast<IAgent*>(this)->AsDynamic(); }
    const IAgentKeyframed* AsKeyframed() const { return const_cast<IAgent*>(this)->AsKeyframed(); }

    // Requests raised on the client: each becomes a command of the world.
    virtual void Destroy() {}
    virtual void Abort(uint32_t commandFlags) {}
    virtual void Action(uint32_t commandFlags, uint32_t actionValue, const AgentBehavior* behavior) {}
    virtual void Effect(uint32_t commandFlags, const AgentBehavior* behavior) {}
    virtual void Signal(uint32_t commandFlags, const AgentBehavior* behavior) {}
    // Signal run at once.
    virtual void SignalNow(uint32_t commandFlags, const AgentBehavior* behavior) {}

    virtual void SetTraced(bool traced) {}
    virtual bool IsTraced() const { return false; }
    virtual uint32_t GetAgentId() const = 0;
    // The behaviour of the active command, or null.
    virtual const AgentBehavior* GetActiveBehavior() const { return nullptr; }
    // The value the server created the agent with (a world item's item id).
    virtual uint32_t GetCreationValue() const = 0;
    virtual float GetHeight() const { return 0.0f; }
    virtual Vec3 GetVelocity() { return {0.0f, 0.0f, 0.0f}; }
    // A point in the agent's space as a world point (a copy outside spaces).
    virtual void ConvertPoint(Point3f* out, const Point3f& point) { *out = point; }
    virtual Vec3 GetFacing() { return {0.0f, 0.0f, 0.0f}; }
    // Radians; +infinity when the agent faces nowhere.
    virtual float GetYaw();
    // 0 ground, 1 air, 2 water.
    virtual uint32_t GetMedium() { return 0; }
    virtual IAgentNotify* GetNotify() const { return nullptr; }
    virtual Point3f GetPosition4() { return {0.0f, 0.0f, 0.0f, 0}; }
    virtual Point3f GetRenderPosition4() { return GetPosition4(); }
    virtual Point3f GetCenterPosition4() { return GetPosition4(); }
    virtual Point3f GetRenderCenterPosition4() { return GetRenderPosition4(); }
    virtual float GetRadius() const { return 0.0f; }
    virtual uint32_t GetType() const = 0;
    // Appends the active agents whose colliders touch this one's.
    virtual void GetTouching(TFArray<IAgent*>* agents) {}
    virtual Vec3 GetMoveDirection() { return {1.0f, 0.0f, 0.0f}; }
    virtual float GetMoveYaw();
    virtual Vec3 GetPosition() { return {0.0f, 0.0f, 0.0f}; }
    virtual Vec3 GetPrevPosition() { return GetPosition(); }
    virtual Vec3 GetCenterPosition() { return GetPosition(); }
    virtual Vec3 GetPrevCenterPosition() { return GetPrevPosition(); }
    virtual void ConvertPointBack(Point3f* out, const Point3f& point) { *out = point; }
    virtual bool IsDestroying() const { return false; }
    virtual bool IsInWorld() const { return false; }
    virtual bool IsGrounded() { return false; }
    // Bit n of the agent's bit set; false beyond its words.
    virtual bool TestBit(uint32_t bit) const { return false; }
    virtual bool IsFlag0() const { return false; }

protected:
    ~IAgent() = default;
};

class IAgentPath;

// A keyframed agent: requests raised on the client (each a command of the
// world) and what it was created with. The answers below are those of an
// agent without a model.
class IAgentKeyframed : public IAgent {
public:
    // Takes a reference on the path for the command.
    virtual void MoveOnRail(IAgentPath* path, uint32_t commandFlags, const AgentBehavior* behavior) {}
    // Lasts durationMs / 40 ticks, at least one.
    virtual void MoveToPointRotTimed(const Point3f& target, const Vec3& vector, uint32_t durationMs,
                                     uint32_t commandFlags, const AgentBehavior* behavior) {}
    virtual void SetRotation(const Vec3& angles, uint32_t commandFlags, const AgentBehavior* behavior) {}
    virtual void SetSequence(uint32_t first, uint32_t second, uint32_t commandFlags,
                             const AgentBehavior* behavior) {}
    // The model's archive name; empty without a model.
    virtual const char16_t* GetModel() const { return u""; }
    virtual uint64_t GetCreateValue() const { return 0; }
    virtual float GetModelScale() const { return 1.0f; }
    // The rotation as shown (angles about z, x and y).
    virtual Vec3 GetRotationAngles() { return {0.0f, 0.0f, 0.0f}; }
    // The placed prop the agent's collider was made from; 0 for none.
    virtual uint64_t GetPropId() { return 0; }
    // The collider moves (on a rail or as a movable body).
    virtual bool IsColliderMoving() { return false; }

protected:
    ~IAgentKeyframed() = default;
};

// The client object of one agent. Every event has an empty default.
class IAgentNotify {
public:
    // A destroy for the agent was received or raised.
    virtual void OnDestroyPending() {}
    // Destruction begins.
    virtual void OnDestroy() {}
    // Right after the factory returned the client object.
    virtual void OnCreated() {}
    virtual void OnConcealed() {}
    virtual void OnEnteredWorld() {}
    virtual void OnLeftWorld() {}
    virtual void OnRevealed() {}
    // A destroy command was applied.
    virtual void OnDestroyRequested() {}
    // The last call: the agent forgets the object, which releases itself.
    virtual void OnUnbound() {}
    // The collider crossed the scene's border.
    virtual void OnColliderEvent() {}
    virtual void OnOverlapBegin(IAgent* other) {}
    virtual void OnOverlapEnd(IAgent* other) {}
    virtual void OnCommandInterrupted(uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnCommandBegin(uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnCommandComplete(uint32_t commandFlags, const AgentBehavior& behavior) {}
    // A superseded pending command of a character was dropped.
    virtual void OnCommandCancelled(uint32_t commandFlags, const AgentBehavior& behavior) {}
    // Asked only by a server-type world.
    virtual bool ValidateBehavior(uint32_t commandFlags, const AgentBehavior& behavior) { return true; }
    virtual void OnAbort(uint32_t commandFlags) {}
    virtual void OnAction(const Vec3& direction, uint32_t durationMs, uint32_t commandFlags,
                          const AgentBehavior& behavior) {}
    virtual void OnEffect(uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) {}
    // Characters: client control of a command layer changed. Dynamic and
    // keyframed agents use it for their own events.
    virtual void OnClientControlChanged(uint32_t layer, bool enabled) {}

protected:
    ~IAgentNotify() = default;
};

// The client object of a keyframed agent.
class IAgentKeyframedNotify : public IAgentNotify {
public:
    virtual void OnMoveOnRailBegin(IAgentPath* path, uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnMoveOnRailEnd(IAgentPath* path, uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnMoveToPointRotTimed(const Point3f& target, const Vec3& vector, uint32_t durationMs,
                                       uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnSetRotation(const Vec3& angles, uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnSetSequence(uint32_t first, uint32_t second, uint32_t commandFlags,
                               const AgentBehavior& behavior) {}

protected:
    ~IAgentKeyframedNotify() = default;
};

// Makes the client object of each new agent of the type it is registered
// for; the object may be null.
class IAgentFactoryNotify {
public:
    virtual IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) = 0;

protected:
    ~IAgentFactoryNotify() = default;
};

// atan2 of a direction's x and y after normalising them (epsilon 1e-6);
// +infinity for a direction without length.
float AgentYawOf(const Vec3& direction);
