/*
 * Keeps the client's side of instances: the offer to join one, the party's request to enter one,
 * the flags and boundary of the current one, and its entrance. Incoming changes are stored first
 * and then broadcast to the registered listeners, while the player's own choices go out through
 * the InsCliMsgSend calls. An offer needs both a ready mark and a frame of Advance that finds the
 * entrance ahead before it is announced. A request lives until it is ended, cancelled, reset or
 * timed out, and ClearRequest undoes its timer, members and party watch together. The context sits
 * in a property slot and is created on first use, unless a test has set another.
 */
#include "Game/Instance/Cli/InsCliContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Instance/Cli/InsCliContextInt.h"
#include "Game/Instance/Cli/InsCliMsg.h"
#include "Game/Mission/MsCli.h"
#include "Game/WorldView/WvContext.h"

#include <cmath>
#include <utility>

namespace InstanceClient {

namespace {

// Directions shorter than this count as none.
constexpr float INSTANCE_DIRECTION_EPSILON = 0.000001f;
// The growth steps of the boundary and the request members.
constexpr unsigned INSTANCE_ARRAY_GROWTH = 32;
// The growth step of the offer's entries.
constexpr unsigned INSTANCE_ENTRY_GROWTH = 21;
// The most entries an offer keeps, the server's excess included.
constexpr unsigned INSTANCE_ENTRIES_KEPT_MAX = 16;

void* InsContextCreate() {
    return new CContext;
}

void InsContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The initializer is run for its side effects, the slot's create and destroy procs and the message
// tables; the bool merely gives them a static to hang on.
const bool s_insContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_INSTANCE_CLIENT, InsContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_INSTANCE_CLIENT, InsContextDestroy);
    InsCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_insTestContext = nullptr;

// Forwards to the world view, mission and content globals, so that the context reads camera and
// maps through an interface its constructor can be given.
class CInstanceGameWorld final : public IInstanceWorld {
public:
    bool HasWorldView() override { return WorldViewExists(); }
    // Uses the world view without a check, so HasWorldView must be asked first, as Advance does.
    bool IsCameraReady() override { return WorldView()->IsCameraAvailable() != 0; }
    void GetCameraPoints(Vec3* first, Vec3* second) override {
        // The call wants a place for the field of view; the value is dropped.
        float fov = 0.0f;
        WorldView()->GetCameraView(0, first, second, &fov);
    }
    const Content::IMapDef* GetCurrentMapDef() override { return MsCliGetMapDef(); }
    const Content::IMapDef* GetMapDef(uint32_t mapId) override {
        const Content::CContext* content = CnContextGet();
        return content ? content->GetMap(mapId) : nullptr;
    }
};

// The x, y direction from `from` to `to`, of length 1 or (when shorter
// than the epsilon) 0.
Vec2 InsFlatDirection(const Vec3& from, const Vec3& to) {
    // Height is left out: from (1, 2, 9) to (4, 6, 0) the difference is (3, 4), the length 5 and
    // the result (0.6, 0.8).
    const Vec2 direction{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Keeps the division below away from zero. The zero vector gives a dot product of 0, which
    // Advance accepts as facing.
    if (length < INSTANCE_DIRECTION_EPSILON)
        return {0.0f, 0.0f};
    return {direction.x / length, direction.y / length};
}

// Returns 0 when there is no controlled player; a running request never has that id, so the two
// cannot match by accident.
uint32_t InsControlledPlayerId() {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    return player ? player->GetPlayerId() : 0;
}

CharClient::CPlayer* InsFindPlayer(uint32_t playerId) {
    CharClient::CContext* characters = playerId ? CharClientContext() : nullptr;
    return characters ? characters->PlayerFind(playerId) : nullptr;
}

}  // namespace

CInstanceJoinable::CInstanceJoinable() {
    validInstanceEntries.SetGrowSize(INSTANCE_ENTRY_GROWTH);
    validInstanceEntries.SetAlloc(InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP, 0);
}

// The base answer is one shared empty boundary, static so that the returned reference outlives the
// call.
const InstanceBoundary& IContext::GetInstanceBoundary() {
    static const InstanceBoundary s_none;
    return s_none;
}

// Built on the first call and shared by all callers, who must not delete it.
IInstanceWorld* InsCliGameWorld() {
    static CInstanceGameWorld s_world;
    return &s_world;
}

CContext::CContext(IInstanceWorld* world, IEntranceWorld* entranceWorld) : m_world(world), m_entrance(entranceWorld) {
    m_boundary.SetGrowSize(INSTANCE_ARRAY_GROWTH);
    m_requestMembers.SetGrowSize(INSTANCE_ARRAY_GROWTH);
}

// The portal client lives in a higher slot and is gone by the time the
// thread's instance client goes, so a party still watched is let go
// without telling it.
CContext::~CContext() {
    // Remove returns the node after the one it takes out, so the loop needs no step of its own and
    // never reads a removed node.
    for (auto* node = m_notifier.Head(); node;)
        node = m_notifier.Remove(node);
    // The character still holds this object as a listener and would call into freed memory if it
    // were not taken off.
    UnwatchCharacter();
    m_entrance.Clear();
}

// --- The join offer ---------------------------------------------------------

// Announced once, when the server made the offer ready and a frame found
// the entrance in front of the camera, in either order. A character that
// is not alive takes the announcement back, so the offer comes again once
// it lives and faces the entrance.
void CContext::Advance() {
    // A negative group index means there is no offer.
    if (m_instanceJoinable.instanceEntryGroupIndex < 0)
        return;
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    if (!character)
        return;
    if (!character->IsAlive()) {
        m_instanceJoinable.flags &= ~INSTANCE_JOINABLE_ANNOUNCED;
        return;
    }
    if (m_instanceJoinable.flags & INSTANCE_JOINABLE_ANNOUNCED)
        return;
    // Without a world view there is no camera to test, and the offer counts as faced.
    if (m_world->HasWorldView()) {
        // Returning before the announced flag is set leaves the test to be repeated on a later
        // call.
        if (!m_world->IsCameraReady())
            return;
        Vec3 first{};
        Vec3 second{};
        m_world->GetCameraPoints(&first, &second);
        const Vec2 view = InsFlatDirection(first, second);
        IAgent* agent = character->GetAgent();
        // Without an agent the direction is measured from the origin.
        const Vec3 from = agent ? agent->GetPosition() : Vec3{};
        const Vec2 toEntrance = InsFlatDirection(from, m_instanceJoinable.position);
        // A negative dot product puts the entrance behind the view. With the view (1, 0), an
        // entrance at (-0.6, 0.8) gives -0.6 and waits, while (0.6, 0.8) gives 0.6 and passes;
        // exactly sideways gives 0 and passes too.
        if (view.x * toEntrance.x + view.y * toEntrance.y < 0.0f)
            return;
    }
    m_instanceJoinable.flags |= INSTANCE_JOINABLE_ANNOUNCED;
    if (m_instanceJoinable.flags & INSTANCE_JOINABLE_READY)
        Broadcast(&IContextNotify::OnInstanceJoinOffered, &std::as_const(m_instanceJoinable));
}

// The position keeps its old value, which is not visible outside: an index of -1 makes
// GetInstanceJoinable return null.
void CContext::ResetOffer() {
    m_instanceJoinable.flags = 0;
    m_instanceJoinable.instanceEntryGroupIndex = -1;
    m_instanceJoinable.validInstanceEntries.Trim(0);
}

void CContext::OfferJoin(uint32_t groupIndex, const Vec3& position, uint8_t flag) {
    // A new offer replaces the old one whole, entries and flags included, and no withdrawal is
    // broadcast for the old one.
    ResetOffer();
    m_instanceJoinable.instanceEntryGroupIndex = int32_t(groupIndex);
    m_instanceJoinable.position = position;
    if (flag)
        m_instanceJoinable.flags |= INSTANCE_JOINABLE_PLAIN;
}

// The server keeps two entries per group; a third is reported and kept.
// Without an offer an entry has nowhere to go, and past
// INSTANCE_ENTRIES_KEPT_MAX entries a server's stream would only grow the
// list: both are dropped after their report.
void CContext::AddOfferEntry(uint32_t groupIndex, uint32_t instanceEntryDataId, const char16_t* name) {
    ASSERTMSG(m_instanceJoinable.instanceEntryGroupIndex == int32_t(groupIndex),
              "m_instanceJoinable.instanceEntryGroupIndex == instanceEntryGroupIndex");
    // The limit is tested before the add: with 15 entries held the sixteenth goes in, with 16 held
    // the next is dropped.
    if (m_instanceJoinable.instanceEntryGroupIndex < 0 ||
        m_instanceJoinable.validInstanceEntries.Count() >= INSTANCE_ENTRIES_KEPT_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Instance client: entry %u of group %u dropped", instanceEntryDataId, groupIndex);
        return;
    }
    CInstanceEntry entry{};
    // The name is copied into the entry's own bounded array, so the entry does not depend on the
    // caller's string.
    StrCopy(entry.name, name, INSTANCE_ENTRY_NAME_CHARS);
    entry.instanceEntryDataId = instanceEntryDataId;
    m_instanceJoinable.validInstanceEntries.Add(entry);
    ASSERTMSG(m_instanceJoinable.validInstanceEntries.Count() <= InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP,
              "m_instanceJoinable.validInstanceEntries.Count() <= InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP");
}

void CContext::MarkOfferReady(uint32_t groupIndex) {
    ASSERTMSG(m_instanceJoinable.instanceEntryGroupIndex == int32_t(groupIndex),
              "m_instanceJoinable.instanceEntryGroupIndex == instanceEntryGroupIndex");
    m_instanceJoinable.flags |= INSTANCE_JOINABLE_READY;
    // Mirrors the end of Advance: whichever of the two flags is set second finds the other and
    // sends the broadcast.
    if (m_instanceJoinable.flags & INSTANCE_JOINABLE_ANNOUNCED)
        Broadcast(&IContextNotify::OnInstanceJoinOffered, &std::as_const(m_instanceJoinable));
}

void CContext::WithdrawOffer(uint32_t groupIndex) {
    // Only the offer for this group is cleared, but listeners hear of the withdrawal either way.
    // The reset comes first, so a listener that asks for the offer no longer finds it.
    if (m_instanceJoinable.instanceEntryGroupIndex == int32_t(groupIndex))
        ResetOffer();
    Broadcast(&IContextNotify::OnInstanceJoinWithdrawn, int32_t(groupIndex));
}

// The pointer leads to the context's own member, whose content changes with the next offer or
// reset.
const CInstanceJoinable* CContext::GetInstanceJoinable() {
    return m_instanceJoinable.instanceEntryGroupIndex < 0 ? nullptr : &m_instanceJoinable;
}

// An entry the offer does not hold is reported and still asked for: the
// server decides.
void CContext::JoinInstance(int32_t groupIndex, uint32_t instanceEntryDataId) {
    // The first test is needed beside the second: with no offer the stored index is -1, and a
    // caller passing -1 would match it.
    if (m_instanceJoinable.instanceEntryGroupIndex < 0 || groupIndex != m_instanceJoinable.instanceEntryGroupIndex)
        return;
    bool held = false;
    for (const CInstanceEntry& entry : m_instanceJoinable.validInstanceEntries)
        held = held || entry.instanceEntryDataId == instanceEntryDataId;
    ASSERTMSG(held, "iter != term");
    InsCliMsgSendJoin(uint32_t(groupIndex), instanceEntryDataId);
}

// --- Leaving ----------------------------------------------------------------

void CContext::CheckInInstance() {
    const Content::IMapDef* mapDef = m_world->GetCurrentMapDef();
    // This only reports; LeaveInstance and TravelOutOfInstance send their message whatever the map
    // is.
    ASSERTMSG(mapDef && mapDef->GetMapType() == Content::MAP_TYPE_INSTANCE,
              "mapDef->GetMapType() == Content::MAP_TYPE_INSTANCE");
}

void CContext::LeaveInstance() {
    CheckInInstance();
    InsCliMsgSendLeave();
}

void CContext::TravelOutOfInstance() {
    CheckInInstance();
    InsCliMsgSendTravelOut();
}

void CContext::SendInstanceRequest153() {
    InsCliMsgSendRequest153();
}

// --- Flags, boundary, entrance ----------------------------------------------

void CContext::SetInstanceInfo(uint32_t flags, const Vec2* points, uint32_t count) {
    m_flags = flags;
    m_boundary.Trim(0);
    // With a count of 0 the points are not touched and the boundary stays empty.
    if (count)
        m_boundary.Add(points, count);
    // Listeners already see the new flags and boundary here, but the character watch and the
    // entrance are brought up to date after them.
    Broadcast(&IContextNotify::OnInstanceInfo);
    WatchControlledCharacter();
    m_entrance.Update(!HasInstanceFlag0());
}

void CContext::PlaceEntrance(const Vec3& position) {
    m_entrance.PlaceAt(position);
}

// Clears or sets just the given bits: flags 5 with flag 4 switched off become 1. The broadcast
// goes out even when the bits were already as asked.
void CContext::ChangeFlag(uint32_t flag, bool on, void (IContextNotify::*notify)()) {
    m_flags = on ? m_flags | flag : m_flags & ~flag;
    Broadcast(notify);
}

void CContext::WatchControlledCharacter() {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    // A missing character is reported but still passes on below, so an earlier watch is dropped
    // and none replaces it.
    ASSERTMSG(character, "m_playerCharacter");
    // Leaving early for the same character keeps this object from being registered with it again.
    if (character == m_playerCharacter)
        return;
    UnwatchCharacter();
    m_playerCharacter = character;
    if (m_playerCharacter)
        m_playerCharacter->AddNotify(this);
}

void CContext::UnwatchCharacter() {
    if (m_playerCharacter)
        m_playerCharacter->RemoveNotify(this);
    m_playerCharacter = nullptr;
}

void CContext::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(m_playerCharacter == character, "m_playerCharacter == character");
    // A report from a character other than the watched one must not end the current watch.
    if (m_playerCharacter != character)
        return;
    UnwatchCharacter();
    // The flag is cleared without a broadcast, unlike in ChangeFlag; OnRally does the same.
    m_flags &= ~INSTANCE_FLAG_1;
}

void CContext::OnRally(CharClient::CCharacter* character, uint32_t, uint8_t) {
    ASSERTMSG(m_playerCharacter == character, "m_playerCharacter == character");
    if (m_playerCharacter == character)
        m_flags &= ~INSTANCE_FLAG_1;
}

// --- The party request ------------------------------------------------------

// A request id of 0 would be no request at all while its members and timer
// ran; such a message is dropped.
void CContext::StartRequest(uint32_t requestId, uint32_t mapId, const uint32_t* playerIds, uint32_t count) {
    // The running request wins; another one is ignored until the first has been cleared.
    if (HasRequest())
        return;
    if (!requestId) {
        LogMsg(LOG_SEVERITY_ERROR, "Instance client: a request without a requester id is dropped");
        return;
    }
    m_requestId = requestId;
    m_requestMapId = mapId;
    // Members start with state 0, which is neither accepted nor declined.
    for (uint32_t i = 0; i < count; ++i)
        m_requestMembers.Add({0, playerIds[i]});
    // The party context is remembered so that ClearRequest unregisters from the same one that was
    // registered with.
    m_party = PlCliContextGet();
    if (m_party)
        m_party->AddPartyNotify(this);
    Broadcast(&IContextNotify::OnInstanceRequestStarted, requestId, mapId);
    ScheduleIn(INSTANCE_REQUEST_TIMEOUT_MS);
}

// Tells no listener itself: EndRequest and CancelOwnRequest broadcast after it, OnTimer and Reset
// stay silent.
void CContext::ClearRequest() {
    Unschedule();
    m_requestId = 0;
    m_requestMapId = 0;
    m_requestMembers.Trim(0);
    if (m_party)
        m_party->RemovePartyNotify(this);
    m_party = nullptr;
}

// The pointer leads into the member array and must not be kept across an add or a delete.
CRequestMember* CContext::FindMember(uint32_t playerId) {
    for (CRequestMember& member : m_requestMembers) {
        if (member.playerId == playerId)
            return &member;
    }
    return nullptr;
}

void CContext::SetMemberAnswer(uint32_t requestId, uint32_t playerId, uint32_t state) {
    // Answers to another request, or from a player who is not a member, find no member and are
    // ignored.
    CRequestMember* member = HasRequest() && requestId == m_requestId ? FindMember(playerId) : nullptr;
    if (!member)
        return;
    // The new state replaces the old one, so a member who changes the answer does not count as
    // both.
    member->state = state;
    // Any state other than accepted is told to listeners as a decline.
    if (state == INSTANCE_MEMBER_ACCEPTED)
        Broadcast(&IContextNotify::OnInstanceMemberAccepted, requestId, playerId);
    else
        Broadcast(&IContextNotify::OnInstanceMemberDeclined, requestId, playerId);
}

void CContext::EndRequest(uint32_t requestId) {
    if (!HasRequest() || requestId != m_requestId)
        return;
    ClearRequest();
    Broadcast(&IContextNotify::OnInstanceRequestEnded, requestId);
}

void CContext::CancelOwnRequest() {
    // The request id is the requester's player id, so this lets only the player who started the
    // request cancel it.
    if (!HasRequest() || m_requestId != InsControlledPlayerId())
        return;
    // Copied because ClearRequest zeroes the member before the broadcast needs it.
    const uint32_t requestId = m_requestId;
    InsCliMsgSendCancelRequest();
    ClearRequest();
    Broadcast(&IContextNotify::OnInstanceRequestEnded, requestId);
}

void CContext::DeclineInstanceRequest() {
    if (HasRequest())
        InsCliMsgSendAnswerRequest(m_requestId, INS_MSG_ANSWER_DECLINE);
}

// As with declining, only the message is sent; the member's state here changes through
// SetMemberAnswer.
void CContext::AcceptInstanceRequest() {
    if (HasRequest())
        InsCliMsgSendAnswerRequest(m_requestId, INS_MSG_ANSWER_ACCEPT);
}

// The request runs out without a word to the listeners.
void CContext::OnTimer() {
    ClearRequest();
}

void CContext::OnPartyMemberLeft(PortalClient::IChannel*, PortalClient::IUser* user, uint32_t) {
    CharClient::IPlayer* player = user ? user->GetPlayer() : nullptr;
    if (!player || !HasRequest())
        return;
    const uint32_t playerId = player->GetPlayerId();
    for (unsigned index = 0; index < m_requestMembers.Count(); ++index) {
        if (m_requestMembers[index].playerId == playerId) {
            // The delete may move another member into this slot, so the search ends right after it
            // and the order of members is not kept.
            m_requestMembers.DeleteUnordered(index);
            Broadcast(&IContextNotify::OnInstanceMemberLeft, m_requestId, playerId);
            return;
        }
    }
}

// The caller starts the iterator at 0 and passes it back unchanged. Members whose player cannot be
// found are skipped: with three members and the second missing, the calls return the first
// (iterator now 1), the third (now 3) and then null.
CharClient::CPlayer* CContext::NextRequestMember(uint32_t* iterator) {
    ASSERTMSG(iterator, "index");
    if (!iterator)
        return nullptr;
    while (*iterator < m_requestMembers.Count()) {
        CharClient::CPlayer* player = InsFindPlayer(m_requestMembers[(*iterator)++].playerId);
        if (player)
            return player;
    }
    return nullptr;
}

const Content::IMapDef* CContext::GetRequestMapDef() {
    // A map id of 0 means no request is running or the request named no map.
    return m_requestMapId ? m_world->GetMapDef(m_requestMapId) : nullptr;
}

uint32_t CContext::GetRequestTimeLeft() {
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    if (!IsScheduled() || !heap)
        return 0;
    // The signed result tells a passed due time from a coming one: due at 5000 and now 4200 leaves
    // 800, while now 5100 gives -100 and so 0.
    const int32_t left = int32_t(GetDueTime() - heap->GetTime());
    return left > 0 ? uint32_t(left) : 0;
}

CharClient::CPlayer* CContext::GetRequester() {
    // Without a request the id is 0, for which InsFindPlayer returns null.
    return InsFindPlayer(m_requestId);
}

bool CContext::HasMemberAccepted(uint32_t playerId) {
    const CRequestMember* member = FindMember(playerId);
    // The state is tested as a bit here, and a player who is not a member counts as not having
    // accepted.
    return member && (member->state & INSTANCE_MEMBER_ACCEPTED);
}

bool CContext::IsRequestMember(uint32_t playerId) {
    return FindMember(playerId) != nullptr;
}

bool CContext::HasMemberDeclined(uint32_t playerId) {
    const CRequestMember* member = FindMember(playerId);
    return member && (member->state & INSTANCE_MEMBER_DECLINED);
}

// --- Lifecycle and listeners ------------------------------------------------

void CContext::Reset() {
    // The flags, the boundary and the character watch outlast a reset, and no listener is told of
    // it.
    m_entrance.ResetPosition();
    ResetOffer();
    ClearRequest();
}

// A listener registered twice would be told everything twice and, once
// removed, would stay in the list; it is kept once.
void CContext::AddNotify(IContextNotify* notify) {
    const bool added = m_notifier.AddUnique(notify);
    // A null listener passes without a report; a second registration of the same one is reported.
    ASSERTMSG(added || !notify, "!iterator.IsValid()");
}

void CContext::RemoveNotify(IContextNotify* notify) {
    const bool removed = m_notifier.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

CContext* InsCliContextOwn() {
    PropContext* props = GetContextSafe();
    // Created on first use; afterwards the slot holds the context, and the registered destroy proc
    // deletes it.
    if (!props->slots[PROP_SLOT_INSTANCE_CLIENT])
        PropSetSlot(PROP_SLOT_INSTANCE_CLIENT, InsContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_INSTANCE_CLIENT]);
}

}  // namespace InstanceClient

// A test's context comes first and may be any IContext, while InsCliContextOwn bypasses it and
// returns the concrete type.
InstanceClient::IContext* InsCliContextGet() {
    if (InstanceClient::s_insTestContext)
        return InstanceClient::s_insTestContext;
    return InstanceClient::InsCliContextOwn();
}

// Only the pointer is stored, so the context must outlive its use here; null brings back the
// thread's own.
void InsCliContextSet(InstanceClient::IContext* context) {
    InstanceClient::s_insTestContext = context;
}
