#pragma once
// One behaviour of a character as an object: a knockdown, an emote, a stance
// change, a movement, a pickup. The order manager makes it from a server
// behaviour or from a request of the controlled player and drives it:
// begin (again at every step), complete, abort; a local order also performs
// itself on the character's agent. Each kind turns these calls into events
// of the owner's listeners (ICharacterNotify).
//
// Behaviour data is byte-packed and little-endian: a 2-byte header {kind,
// flags} and the kind's fields, read with memcpy. A behaviour whose size is
// not its kind's, and a kind without a class, make no order (reported).
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Agent/AgAgent.h"

#include <cstdint>

namespace CharClient {

class CCharacter;

// Order flags; the low byte travels as byte 1 of the behaviour header.
enum : uint32_t {
    ORDER_BASE_FLAG_MOVABLE = 0x01,
    ORDER_BASE_FLAG_NO_DEQUEUE = 0x02,
    ORDER_BASE_FLAG_UPDATE = 0x04,
    ORDER_BASE_FLAG_INSTANT = 0x10,
    ORDER_BASE_FLAG_TRACK_1 = 0x20,
    ORDER_BASE_FLAG_INTERRUPT_TRACK_1 = 0x40,
    ORDER_BASE_FLAG_LOCAL = 0x80,
    ORDER_BASE_FLAG_BEGUN = 0x100,
    // What a local order writes of its flags into its header.
    ORDER_HEADER_FLAG_MASK = 0x3F,
    ORDER_HEADER_BYTES = 2,
    // The agent command flag that selects track 1.
    ORDER_COMMAND_FLAG_TRACK_1 = 0x10,
    ORDER_TRACKS = 2,
};

// Order kinds (byte 0 of a behaviour).
enum : uint32_t {
    ORDER_BLOWOUT = 0,
    ORDER_CLIENT_ONLY_LAND_SPLAT = 1,
    ORDER_CLIENT_ONLY_PICKUP = 2,
    ORDER_CLIENT_ONLY_SKILL = 3,
    ORDER_CYCLE_ACTIVE_WEAPON_SET = 4,
    ORDER_EMOTE = 5,
    ORDER_ENTER_COMBAT_STANCE = 6,
    ORDER_ENTER_JOG_MODE = 7,
    ORDER_ENTER_WALK_MODE = 8,
    ORDER_FACE = 9,
    ORDER_FLOAT = 10,
    ORDER_INTERACT = 11,
    ORDER_INTERRUPT = 12,
    ORDER_JUMP = 13,
    ORDER_JUMP_CUSTOM = 14,
    ORDER_KNOCKBACK = 15,
    ORDER_KNOCKDOWN = 16,
    ORDER_LAND_SPLAT = 17,
    ORDER_LEAVE_COMBAT_STANCE = 18,
    ORDER_LEAVE_JOG_MODE = 19,
    ORDER_LEAVE_WALK_MODE = 20,
    ORDER_LURK = 21,
    ORDER_MOVE_DIR = 22,
    ORDER_MOVE_EVADE = 23,
    ORDER_MOVE_FOLLOW = 24,
    ORDER_MOVE_ON_PATH = 25,
    ORDER_MOVE_ROTATE = 26,
    ORDER_MOVE_ROTATE_TO_FACE = 27,
    ORDER_MOVE_STOP = 28,
    ORDER_MOVE_TELEPORT = 29,
    ORDER_MOVE_TO_POSITION = 30,
    ORDER_MOVE_TO_POSITION_PRECOMPUTED = 31,
    ORDER_PICKUP = 32,
    ORDER_SINK = 33,
    ORDER_SKILL = 34,
    ORDER_SKILL_AFTERCAST = 35,
    ORDER_STUN = 36,
    ORDER_UNLURK = 37,
    ORDER_KINDS = 38,
};

// Steps of the phased orders: each starts in ORDER_STEP_START (the
// knockback's and knockdown's only step before the recovery).
enum : uint32_t {
    ORDER_STEP_START = 0,
    STEP_RECOVER = 1,
    STEP_SECOND = 2,
};

enum : uint32_t {
    // Evade directions 0..7; its motion.
    ORDER_EVADE_DIRECTIONS = 8,
    ORDER_EVADE_DURATION_MS = 800,
    // Local actions of pickups and land splats.
    ORDER_CLIENT_ACTION_MS = 2000,
    // The coded text of a dodge without endurance.
    ORDER_TEXT_NO_ENDURANCE = 0xBEAD,
};
inline constexpr float ORDER_EVADE_SPEED = 367.0f;

class COrder {
public:
    // A server order: the behaviour's header gives kind and flags; a record
    // shorter than the header gives an order of kind ORDER_KINDS (callers
    // check sizes first, OrderCreate does).
    COrder(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner);
    // A local order with a fresh behaviour id and no data yet.
    COrder(uint32_t kind, uint32_t flags, CCharacter* owner);
    virtual ~COrder() = default;
    COrder(const COrder&) = delete;
    COrder& operator=(const COrder&) = delete;

    virtual void Abort() {}
    virtual void Begin() {}
    // Whether the order ends now.
    virtual bool Complete() { return true; }
    // A local order performs itself; false removes it.
    virtual bool Execute() { return true; }
    virtual bool CanExecute() { return true; }
    virtual void Update(const AgentBehavior& behavior) {}
    // Start tick and duration of a crowd-control order; false for others.
    virtual bool GetTiming(uint32_t* startMs, uint32_t* durationMs) const { return false; }

    uint32_t GetKind() const { return m_kind; }
    uint32_t GetFlags() const { return m_flags; }
    bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    void SetFlags(uint32_t flags, bool set) { m_flags = set ? m_flags | flags : m_flags & ~flags; }
    uint32_t GetCommandFlags() const { return m_commandFlags; }
    const AgentBehavior& GetBehavior() const { return m_behavior; }
    uint32_t GetBehaviorId() const { return m_behavior.id; }
    // The track of a local order (by its flags).
    uint32_t GetLocalTrack() const { return HasFlag(ORDER_BASE_FLAG_TRACK_1) ? 1 : 0; }
    CCharacter* GetOwner() const { return m_owner; }

protected:
    // Writes the header {kind, flags & 0x3F} and the extra bytes.
    void WriteHeader(const uint8_t* extra, uint32_t extraBytes);
    void AddCommandFlags(uint32_t flags) { m_commandFlags |= flags; }
    // The command flag of a local order's track.
    uint32_t GetTrackCommandFlag() const {
        return HasFlag(ORDER_BASE_FLAG_TRACK_1) ? uint32_t{ORDER_COMMAND_FLAG_TRACK_1} : 0u;
    }
    // The owner's agent as a character, or null.
    IAgentChar* GetAgentChar() const;
    // Writes the bare header and hands the agent to request: false without
    // an agent.
    template <class F>
    bool ExecuteOnAgent(F request) {
        IAgentChar* agent = GetAgentChar();
        if (!agent)
            return false;
        WriteHeader(nullptr, 0);
        request(agent);
        return true;
    }

private:
    CCharacter* m_owner;
    uint32_t m_kind;
    uint32_t m_flags;
    uint32_t m_commandFlags;
    AgentBehavior m_behavior;
};

// The data size of a kind's behaviour (header included); 0 for kinds that
// read the header only (any size from 2 bytes); ORDER_SIZE_NONE for kinds
// the server never sends.
enum : uint32_t { ORDER_SIZE_NONE = 0xFFFFFFFF };
uint32_t OrderDataBytes(uint32_t kind);
// The data size of a kind's update behaviour (header flag 0x04).
uint32_t OrderUpdateBytes(uint32_t kind);

// Whether a server behaviour can be read as an order: false (reported) for
// one shorter than its header, a kind without a class, or a size that is
// not the kind's.
bool OrderCheckBehavior(const AgentBehavior& behavior);
// A server order of the behaviour's kind; null (reported) for a behaviour
// OrderCheckBehavior refuses.
COrder* OrderCreate(uint32_t commandFlags, const AgentBehavior& behavior, CCharacter* owner);

// Local orders.
COrder* OrderCreateEvade(uint32_t direction, CCharacter* owner);
COrder* OrderCreateFace(const Vec3& localFacing, CCharacter* owner);
COrder* OrderCreateJump(CCharacter* owner);
COrder* OrderCreateMoveDir(const Vec3& direction, const Vec3& localFacing, CCharacter* owner);
COrder* OrderCreateFollow(IAgent* target, float distance, CCharacter* owner);
COrder* OrderCreateRotate(float rate, CCharacter* owner);
COrder* OrderCreateStop(CCharacter* owner);
COrder* OrderCreatePickup(IAgent* item, CCharacter* owner);
COrder* OrderCreateLandSplat(CCharacter* owner);

// The evade direction in the character's frame (x forward, y to the side);
// a zero vector (reported) for a direction above 7.
Vec3 OrderEvadeLocalDirection(uint32_t direction);

}  // namespace CharClient
