#pragma once
// The instance client: the client's side of instanced maps. It keeps the
// offer to enter an instance while the player stands at its entrance (the
// join offer), the request that asks every party member to enter with the
// requester, the instance flags the server sets while the player is inside
// an instance, the instance's boundary for the world map and the entrance
// effect of the current story quest (InsCliEntrance.h). Its listeners are
// the instance dialogs, the dialog manager, the cinema scene and the world
// map. One context per client context thread (slot 30); client context
// thread only. The game messages are those of InsCliMsg.h.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace CharClient {
class CPlayer;
}

namespace Content {
class IMapDef;
}

namespace InstanceCommon {

enum : uint32_t {
    // The entries one offered group holds at most (the server keeps it).
    MAX_VALID_INSTANCE_ENTRIES_PER_GROUP = 2,
};

}  // namespace InstanceCommon

namespace InstanceClient {

enum : uint32_t {
    // An entry's name: at most 127 units and the end.
    INSTANCE_ENTRY_NAME_CHARS = 128,
    // The boundary of one instance has at most this many points.
    INSTANCE_BOUNDARY_POINTS_MAX = 32,
    // A request asks at most this many party members.
    INSTANCE_REQUEST_MEMBERS_MAX = 8,
    // A request without an end from the server lasts this long (agent ms).
    INSTANCE_REQUEST_TIMEOUT_MS = 15000,
};

// The instance flags (HasInstanceFlag0 .. 3); the server's information
// message replaces the whole word.
enum : uint32_t {
    // The story entrance follows no quest while it is set.
    INSTANCE_FLAG_0 = 1u << 0,
    // The player must leave: the kick dialog names the last public map.
    INSTANCE_FLAG_1 = 1u << 1,
    // The player is about to be removed from the instance.
    INSTANCE_FLAG_2 = 1u << 2,
    // The boundary notice is wanted.
    INSTANCE_FLAG_3 = 1u << 3,
};

// The join offer's flags.
enum : uint32_t {
    // The server has made the offer ready.
    INSTANCE_JOINABLE_READY = 1u << 0,
    // The offer was brought to the player's attention.
    INSTANCE_JOINABLE_ANNOUNCED = 1u << 1,
    // The server's flag with the offer: the plain join dialog is shown.
    INSTANCE_JOINABLE_PLAIN = 1u << 2,
};

// A party member's answer to the request.
enum : uint32_t {
    INSTANCE_MEMBER_DECLINED = 1u << 0,
    INSTANCE_MEMBER_ACCEPTED = 1u << 1,
};

// One entry of the offered group: its display name and the instance entry
// data id that JoinInstance sends.
struct CInstanceEntry {
    char16_t name[INSTANCE_ENTRY_NAME_CHARS];
    uint32_t instanceEntryDataId;
};

// The join offer, owned by the context and valid while it stands (from
// the server's offer until it is withdrawn or replaced).
struct CInstanceJoinable {
    CInstanceJoinable();

    TFArray<CInstanceEntry> validInstanceEntries;
    // -1 while there is no offer; otherwise 0 .. 255.
    int32_t instanceEntryGroupIndex = -1;
    // The entrance, in world coordinates.
    Vec3 position{};
    // INSTANCE_JOINABLE_...
    uint32_t flags = 0;
};

// The boundary polygon in map coordinates, in order.
using InstanceBoundary = TFArray<Vec2>;

// Listeners of the instance client; every operation has an empty default.
// Each is told after the context has changed.
class IContextNotify {
public:
    virtual void OnInstanceFlag3Cleared() {}
    virtual void OnInstanceFlag3Set() {}
    virtual void OnInstanceFlag2Cleared() {}
    virtual void OnInstanceFlag2Set() {}
    // The flags and the boundary were replaced.
    virtual void OnInstanceInfo() {}
    // The offer is ready and its entrance was in front of the camera.
    virtual void OnInstanceJoinOffered(const CInstanceJoinable* joinable) {}
    // The server withdrew the offer of this group.
    virtual void OnInstanceJoinWithdrawn(int32_t groupIndex) {}
    virtual void OnInstanceNotice() {}
    // The request ended (by the server or the requester's cancel).
    virtual void OnInstanceRequestEnded(uint32_t requestId) {}
    virtual void OnInstanceRequestStarted(uint32_t requestId, uint32_t mapId) {}
    virtual void OnInstanceMemberAccepted(uint32_t requestId, uint32_t playerId) {}
    virtual void OnInstanceMemberDeclined(uint32_t requestId, uint32_t playerId) {}
    // A request member left the party and the request.
    virtual void OnInstanceMemberLeft(uint32_t requestId, uint32_t playerId) {}
    virtual void OnInstanceFlag1Set() {}

protected:
    ~IContextNotify() = default;
};

// The instance client of a thread. The queries answer a context that holds
// nothing by default, so test contexts need only the listener operations.
class IContext {
public:
    // Every frame while game time runs: announces the join offer once it is
    // ready and its entrance is in front of the camera.
    virtual void Advance() {}
    // With the other game contexts: the offer, the request and the
    // entrance's position go; no listener is told.
    virtual void Reset() {}
    // Enters the entry of the offered group (message 80); another group
    // does nothing.
    virtual void JoinInstance(int32_t groupIndex, uint32_t instanceEntryDataId) {}
    // Leaves the instance (message 81).
    virtual void LeaveInstance() {}
    // The requester cancels its own request (message 152).
    virtual void CancelOwnRequest() {}
    // Message 153.
    virtual void SendInstanceRequest153() {}
    // Answers the pending request (message 136).
    virtual void DeclineInstanceRequest() {}
    virtual void AcceptInstanceRequest() {}
    // Travels out of the instance (message 82).
    virtual void TravelOutOfInstance() {}
    virtual bool HasInstanceFlag2() { return false; }
    // From *iterator on, the next request member that the character client
    // knows; *iterator ends past it. Null at the end.
    virtual CharClient::CPlayer* NextRequestMember(uint32_t* iterator) { return nullptr; }
    virtual const InstanceBoundary& GetInstanceBoundary();
    // The join offer, or null while there is none.
    virtual const CInstanceJoinable* GetInstanceJoinable() { return nullptr; }
    // The map the pending request is for, or null.
    virtual const Content::IMapDef* GetRequestMapDef() { return nullptr; }
    // The request's remaining agent ms; 0 when it does not run.
    virtual uint32_t GetRequestTimeLeft() { return 0; }
    // The player who made the pending request, or null.
    virtual CharClient::CPlayer* GetRequester() { return nullptr; }
    virtual bool HasInstanceFlag3() { return false; }
    virtual bool HasInstanceFlag1() { return false; }
    virtual bool HasInstanceBoundary() { return false; }
    virtual bool HasInstanceFlag0() { return false; }
    // The request member's answer; false for a player who is no member.
    virtual bool HasMemberAccepted(uint32_t playerId) { return false; }
    virtual bool IsRequestMember(uint32_t playerId) { return false; }
    virtual bool HasMemberDeclined(uint32_t playerId) { return false; }
    // A listener registered twice is reported and kept once; removing one
    // that is not registered is reported and changes nothing.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace InstanceClient

// The calling thread's instance client (slot 30, made on first use).
InstanceClient::IContext* InsCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void InsCliContextSet(InstanceClient::IContext* context);
