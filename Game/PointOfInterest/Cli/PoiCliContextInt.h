#pragma once
// The point-of-interest context itself: the shrine table sorted by data id,
// the reveal bits and the listeners, and where it looks outward.

#include "Core/Collections/Array.h"
#include "Core/Collections/BitArray.h"
#include "Core/Collections/TagList.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/PointOfInterest/Cli/PoiCliPointOfInterest.h"

#include <cstdint>

namespace PointOfInterestClient {

// One owned shrine under its data id (the sort key comes first).
struct PoiEntry {
    uint32_t dataId;
    CPointOfInterest* pointOfInterest;
};

// What the controlled player can pay.
struct PoiPurse {
    uint32_t playerId;
    bool hasInventory;  // false: the character or its inventory is missing
    uint32_t inventoryCoins;
    uint32_t accountCoins;
};

// Where the context looks outward: the current map, the controlled
// character's position and the controlled player's coins (tests put
// stand-ins in).
struct PoiCliSite {
    const Content::IMapDef* (*currentMap)();
    // False without a controlled character with an agent.
    bool (*controlledPosition)(Vec3* position);
    // False (with its assertion) without a controlled player; a missing
    // character or inventory is asserted and leaves the coins out.
    bool (*controlledPurse)(PoiPurse* purse);
    // The price for the player (PoiGetTravelCost).
    uint32_t (*travelCost)(uint32_t pointOfInterestId, uint32_t playerId, bool revive);
};

// The price shown: the cost, unless the player cannot pay it from the
// inventory and the account together and the point is the nearest
// available shrine, which never costs more than the player has. Without
// an inventory, the cost.
uint32_t PoiCapTravelCost(uint32_t cost, const PoiPurse& purse, bool isNearestShrine);

class CContext final : public IContext {
public:
    CContext();
    // Clears, then asserts that the shrine table is empty.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Clear() override;
    uint32_t GetTravelCost(uint32_t pointOfInterestId, bool revive) override;
    IPointOfInterest* FindPointOfInterest(uint32_t pointOfInterestId) override;
    IPointOfInterest* GetNextPointOfInterest(uint32_t* cursor) override;
    bool CountPointsOfInterest(uint32_t type, const Content::IMapDef* map, uint32_t* revealed,
                               uint32_t* total) override;
    bool IsRevealed(uint32_t n) override { return m_revealBits.Test(n); }
    bool IsPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest) override;
    bool IsAnyShrineFlagBSet() override;
    void AddNotify(IPointOfInterestNotify* notify) override;
    void RemoveNotify(IPointOfInterestNotify* notify) override;
    IPointOfInterest* FindNearestAvailableShrine() override;

    // The server's messages.
    CPointOfInterest* FindShrine(uint32_t dataId) const;
    // Stores the shrine under its data id, replacing one already there.
    CPointOfInterest* AddShrine(const Vec3& position, const Content::IPointOfInterestDef* def,
                                const CPointOfInterestResurrectionShrine& shrine);
    // Every bit clear, sized for the largest data id of content; then the
    // words over the start, at most as many as the bits hold.
    void ReplaceRevealBits(const uint32_t* words, uint32_t count);
    void Reveal(uint32_t dataId) { m_revealBits.Set(dataId); }
    const TBitArray<>& GetRevealBits() const { return m_revealBits; }
    uint32_t GetShrineCount() const { return m_shrines.Count(); }

    // Calls the operation of every listener with the arguments.
    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifyList.NotifyAll(method, args...);
    }

private:
    TTagList<IPointOfInterestNotify> m_notifyList;
    TFArray<PoiEntry> m_shrines;
    TBitArray<> m_revealBits;
};

// The calling thread's context itself (made on first use).
CContext* PoiCliContextOwn();
// Tests look outward through their own site; null restores the game's.
void PoiCliSiteSet(const PoiCliSite* site);

}  // namespace PointOfInterestClient
