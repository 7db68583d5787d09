/*
 * Answers questions about the shrines and reveal bits that one context holds, and about what
 * travel costs the controlled player. The current map, the player's position, the purse and the
 * raw price are reached through the function table behind s_poiSite, so swapping that table
 * changes them all together. GetTravelCost joins the parts: it reads the purse, asks for the
 * price, finds the nearest usable shrine and leaves the capping to PoiCapTravelCost.
 * PoiCliContextGet prefers a test's context and otherwise returns the one in the thread's prop
 * slot, which PoiCliContextOwn creates when the slot is empty.
 */
#include "Game/PointOfInterest/Cli/PoiCliContext.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"
#include "Game/PointOfInterest/Cli/PoiCliContextInt.h"
#include "Game/PointOfInterest/Cli/PoiCliMsg.h"
#include "Game/PointOfInterest/Cli/PoiInt.h"

#include <limits>

namespace PointOfInterestClient {

namespace {

enum : unsigned {
    POI_SHRINE_TABLE_CAPACITY = 8,
};

const Content::IMapDef* PoiSiteCurrentMap() {
    return MsCliGetMapDef();
}

// Writes position only on success, so a caller must check the result before reading it.
bool PoiSiteControlledPosition(Vec3* position) {
    CharClient::IContext* characters = CharClientContext();
    IAgent* agent = characters ? characters->GetControlledAgent() : nullptr;
    if (!agent)
        return false;
    *position = agent->GetPosition();
    return true;
}

// Only a missing player fails. Without a character or inventory the purse is still filled, with
// hasInventory false and 0 inventory coins, so the player id remains usable for pricing.
bool PoiSiteControlledPurse(PoiPurse* purse) {
    CharClient::IContext* characters = CharClientContext();
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    ASSERTMSG(player, "player");
    if (!player)
        return false;
    CharClient::CCharacter* character = player->GetControlledCharacter();
    ASSERTMSG(character, "character");
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // Expects an inventory only if there is a character, so a missing character raises one
    // assertion instead of two.
    ASSERTMSG(!character || inventory, "inventory");
    *purse = PoiPurse{player->GetPlayerId(), inventory != nullptr, inventory ? inventory->GetCoins() : 0,
                      player->GetAccountMgr()->GetWalletCoins()};
    return true;
}

// Initialized by position: the order here must match the fields of PoiCliSite.
constexpr PoiCliSite POI_CLI_SITE{PoiSiteCurrentMap, PoiSiteControlledPosition, PoiSiteControlledPurse,
                                  PoiGetTravelCost};

// Never null, because PoiCliSiteSet turns null into the game's table; the methods call through it
// unchecked.
const PoiCliSite* s_poiSite = &POI_CLI_SITE;

void* PoiContextCreate() {
    return new CContext;
}

// The slot holds an untyped pointer, so the cast must name the class that PoiContextCreate made.
// IContext could not be deleted here, as its destructor is protected.
void PoiContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// Registers during static initialization; the bool exists only to give the lambda something to
// initialize.
const bool s_poiContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_POINT_OF_INTEREST_CLIENT, PoiContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_POINT_OF_INTEREST_CLIENT, PoiContextDestroy);
    PoiCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_poiTestContext = nullptr;

}  // namespace

// With a cost of 300, 5 coins in the inventory and 10 in the account, the nearest shrine shows 15
// and another one 300.
uint32_t PoiCapTravelCost(uint32_t cost, const PoiPurse& purse, bool isNearestShrine) {
    if (!purse.hasInventory || purse.inventoryCoins >= cost)
        return cost;
    // In 64 bits: the two purses together may pass the 32-bit range.
    const uint64_t total = uint64_t(purse.inventoryCoins) + purse.accountCoins;
    if (total >= cost || !isNearestShrine)
        return cost;
    // The cast loses nothing: total is below cost here, and cost fits in 32 bits.
    return uint32_t(total);
}

CContext::CContext() {
    m_shrines.SetGrowSize(POI_SHRINE_TABLE_CAPACITY);
}

CContext::~CContext() {
    Clear();
    ASSERTMSG(m_shrines.Count() == 0, "m_count == 0");
}

// The entries hold owning raw pointers, so the shrines are deleted before the table is freed.
// Shrine pointers handed out earlier dangle afterwards; the listener list is untouched.
void CContext::Clear() {
    for (const PoiEntry& entry : m_shrines)
        delete entry.pointOfInterest;
    m_shrines.Free();
    m_shrines.SetGrowSize(POI_SHRINE_TABLE_CAPACITY);
    m_revealBits.Reset();
}

// A result of 0 can mean that no player is controlled, or that the player stands nearest to this
// shrine with empty purses.
uint32_t CContext::GetTravelCost(uint32_t pointOfInterestId, bool revive) {
    PoiPurse purse{};
    if (!s_poiSite->controlledPurse(&purse))
        return 0;
    const uint32_t cost = s_poiSite->travelCost(pointOfInterestId, purse.playerId, revive);
    const IPointOfInterest* nearest = FindNearestAvailableShrine();
    const bool isNearest = nearest && nearest->GetDef()->GetDataId() == pointOfInterestId;
    return PoiCapTravelCost(cost, purse, isNearest);
}

IPointOfInterest* CContext::FindPointOfInterest(uint32_t pointOfInterestId) {
    ASSERTMSG(pointOfInterestId, "pointOfInterestId");
    return FindShrine(pointOfInterestId);
}

// The cursor is a plain index. Inserting a shrine with a lower data id between calls shifts the
// table and makes the walk repeat an entry.
IPointOfInterest* CContext::GetNextPointOfInterest(uint32_t* cursor) {
    ASSERTMSG(cursor, "cursor");
    if (!cursor || *cursor >= m_shrines.Count())
        return nullptr;
    return m_shrines[(*cursor)++].pointOfInterest;
}

bool CContext::CountPointsOfInterest(uint32_t type, const Content::IMapDef* map, uint32_t* revealed,
                                     uint32_t* total) {
    return PoiCountRevealed(type, map, revealed, total, m_revealBits);
}

bool CContext::IsPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest) {
    ASSERTMSG(pointOfInterest, "pointOfInterest != NULL");
    return pointOfInterest && IsRevealed(pointOfInterest->GetDataId());
}

bool CContext::IsAnyShrineFlagBSet() {
    for (const PoiEntry& entry : m_shrines) {
        if (entry.pointOfInterest->GetResurrectionShrine()->GetFlagB())
            return true;
    }
    return false;
}

void CContext::AddNotify(IPointOfInterestNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "!iter.IsValid()");
}

void CContext::RemoveNotify(IPointOfInterestNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

// Flag A is not consulted, so a shrine can be returned whose IsAvailable is false. Squared
// distances order the same way as real ones and spare the root.
IPointOfInterest* CContext::FindNearestAvailableShrine() {
    Vec3 position;
    if (!s_poiSite->controlledPosition(&position))
        return nullptr;
    const Content::IMapDef* currentMap = s_poiSite->currentMap();
    CPointOfInterest* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const PoiEntry& entry : m_shrines) {
        CPointOfInterest* pointOfInterest = entry.pointOfInterest;
        const Content::IPointOfInterestDef* def = pointOfInterest->GetDef();
        if (!IsPointOfInterestRevealed(def) || !PoiIsSameMap(def->GetMap(), currentMap) ||
            !pointOfInterest->GetResurrectionShrine()->GetFlagB())
            continue;
        const float distance = MathLengthSq(pointOfInterest->Position() - position);
        // The strict comparison keeps the earlier entry on a tie, which is the one with the lower
        // data id.
        if (distance < best) {
            best = distance;
            nearest = pointOfInterest;
        }
    }
    return nearest;
}

CPointOfInterest* CContext::FindShrine(uint32_t dataId) const {
    const PoiEntry* entry = const_cast<TFArray<PoiEntry>&>(m_shrines).SortedFind(dataId);
    return entry ? entry->pointOfInterest : nullptr;
}

// def must not be null. Replacing deletes the earlier shrine, so a pointer to it must not be kept
// across this call.
CPointOfInterest* CContext::AddShrine(const Vec3& position, const Content::IPointOfInterestDef* def,
                                      const CPointOfInterestResurrectionShrine& shrine) {
    auto* pointOfInterest = new CPointOfInterest(position, def, shrine);
    if (PoiEntry* existing = m_shrines.SortedFind(def->GetDataId())) {
        delete existing->pointOfInterest;
        existing->pointOfInterest = pointOfInterest;
    } else {
        m_shrines.SortedInsert(PoiEntry{def->GetDataId(), pointOfInterest});
    }
    return pointOfInterest;
}

// Starting at 1 bit guarantees one word even if content has no definitions. A largest id of 20
// needs 21 bits, and (21 + 31) / 32 gives 1 word.
void CContext::ReplaceRevealBits(const uint32_t* words, uint32_t count) {
    uint64_t bits = 1;
    PoiForEachDef([&bits](const Content::IPointOfInterestDef* def) {
        bits = std::max<uint64_t>(bits, uint64_t(def->GetDataId()) + 1);
    });
    TFArray<uint32_t> cleared;
    cleared.SetCount(unsigned((bits + 31) / 32));
    for (uint32_t& word : cleared)
        word = 0;
    ASSERTMSG(uint64_t(count) * sizeof(uint32_t) == uint64_t(cleared.Count()) * sizeof(uint32_t),
              "(pointsOfInterestCount * sizeof(dword) == m_revealBits.Bytes())");
    // Bounded on both sides: a short message leaves the remaining words zero, a long one is cut
    // off.
    for (uint32_t index = 0; index < count && index < cleared.Count(); ++index)
        cleared[index] = words[index];
    m_revealBits.Assign(cleared.Ptr(), cleared.Count());
}

CContext* PoiCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_POINT_OF_INTEREST_CLIENT])
        PropSetSlot(PROP_SLOT_POINT_OF_INTEREST_CLIENT, PoiContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_POINT_OF_INTEREST_CLIENT]);
}

// Keeps the pointer, not a copy, so the table must outlive its use here.
void PoiCliSiteSet(const PoiCliSite* site) {
    s_poiSite = site ? site : &POI_CLI_SITE;
}

}  // namespace PointOfInterestClient

PointOfInterestClient::IContext* PoiCliContextGet() {
    if (PointOfInterestClient::s_poiTestContext)
        return PointOfInterestClient::s_poiTestContext;
    return PointOfInterestClient::PoiCliContextOwn();
}

void PoiCliContextSet(PointOfInterestClient::IContext* context) {
    PointOfInterestClient::s_poiTestContext = context;
}
