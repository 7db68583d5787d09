#pragma once
// The point-of-interest client: which points of interest the account has
// revealed (one bit per data id, message 441 whole and 443 one by one) and
// the resurrection shrines the server announced for the current map (their
// position, owning team and two state flags, messages 440, 442 and 444).
// It answers the world map, the compass, the waypoint tool tips and dialog:
// is a point revealed, how many of a kind are revealed, which shrine is
// nearest and what travel to a point costs (PoiInt.h). One context per
// client context thread (slot 40); everything runs on that thread.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Content {
class IMapDef;
class IPointOfInterestDef;
class ITeamDef;
}  // namespace Content

namespace PointOfInterestClient {

// The state of a resurrection shrine.
class IPointOfInterestResurrectionShrine {
public:
    // Flag A and flag B are both set.
    virtual bool IsAvailable() const = 0;
    // Null when no team holds it (or content lacks the team).
    virtual const Content::ITeamDef* GetOwnerTeam() const = 0;
    // Each 0 or 1.
    virtual uint32_t GetFlagA() const = 0;
    virtual uint32_t GetFlagB() const = 0;

protected:
    ~IPointOfInterestResurrectionShrine() = default;
};

// A shrine the server announced for the current map.
class IPointOfInterest {
public:
    // World coordinates of the current map.
    virtual void GetPosition(Vec3* position) const = 0;
    virtual const Content::IPointOfInterestDef* GetDef() const = 0;
    virtual const IPointOfInterestResurrectionShrine* GetResurrectionShrine() const = 0;

protected:
    ~IPointOfInterest() = default;
};

// Listeners of the context, called in the order they were added; a
// listener may remove itself during a call. Every operation has an empty
// default.
class IPointOfInterestNotify {
public:
    // 440 added a shrine.
    virtual void OnPointOfInterestAdded(IPointOfInterest* pointOfInterest) {}
    // 444 changed the owner (or forced the update; previous may equal the
    // current owner then).
    virtual void OnShrineOwnerChanged(IPointOfInterest* pointOfInterest, const Content::ITeamDef* previousOwner) {}
    // 441 replaced every reveal bit.
    virtual void OnRevealBitsChanged() {}
    // 442 changed flag A.
    virtual void OnShrineStateChanged(IPointOfInterest* pointOfInterest) {}
    // 443 set one reveal bit; value is the message's byte.
    virtual void OnPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest, uint8_t value) {}

protected:
    ~IPointOfInterestNotify() = default;
};

class IContext {
public:
    // Destroys every shrine and frees the reveal bits, telling nobody (the
    // listeners find the empty tables when they next ask). The view runs
    // it when it resets the game contexts; message 445 too.
    virtual void Clear() = 0;
    // What travel to (or revival at) the point of interest costs the
    // controlled player in coins (PoiInt.h), capped at what the player has
    // when the point is the nearest available shrine.
    virtual uint32_t GetTravelCost(uint32_t pointOfInterestId, bool revive) = 0;
    // The shrine of the data id, or null; id 0 asserts "pointOfInterestId".
    virtual IPointOfInterest* FindPointOfInterest(uint32_t pointOfInterestId) = 0;
    // The shrine after *cursor in table order (start with 0), advancing
    // the cursor; null at the end.
    virtual IPointOfInterest* GetNextPointOfInterest(uint32_t* cursor) = 0;
    // Counts the points of interest of the type on the map (any map for
    // null) whose map counts in the reveal counts; true when all of them
    // are revealed. Either count may be null. A type past
    // Content::POINT_OF_INTEREST_TYPES asserts and counts nothing.
    virtual bool CountPointsOfInterest(uint32_t type, const Content::IMapDef* map, uint32_t* revealed,
                                       uint32_t* total) = 0;
    // Bit n of the reveal bits; bits past the stored words are clear.
    virtual bool IsRevealed(uint32_t n) = 0;
    // The bit of the definition's data id; null asserts and answers false.
    virtual bool IsPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest) = 0;
    virtual bool IsAnyShrineFlagBSet() = 0;
    // A listener already listed asserts and is kept once.
    virtual void AddNotify(IPointOfInterestNotify* notify) = 0;
    // A listener not listed asserts.
    virtual void RemoveNotify(IPointOfInterestNotify* notify) = 0;
    // The nearest shrine of the current map that is revealed and has flag
    // B set, by the controlled character's position (the first in table
    // order on a tie); null without a character or such a shrine.
    virtual IPointOfInterest* FindNearestAvailableShrine() = 0;

protected:
    ~IContext() = default;
};

}  // namespace PointOfInterestClient

// The calling thread's context (slot 40, made on first use), or the one a
// test set.
PointOfInterestClient::IContext* PoiCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void PoiCliContextSet(PointOfInterestClient::IContext* context);
