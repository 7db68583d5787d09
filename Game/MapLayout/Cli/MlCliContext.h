#pragma once
// The map layout client: where the controlled character stands in the
// world's map layout (the area of the current map under it, and so its
// floor), the floor changers of the current map with the routes between
// floors through them. One context per client context thread (slot 34);
// everything runs on that thread. The static layout's queries are in
// MlConst.h, the server's message in MlCliMsg.h.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace Content {
class IQuestDef;
}  // namespace Content

namespace MapLayoutClient {

// No area (all bits set).
inline constexpr uint64_t MAP_LAYOUT_AREA_NONE = ~uint64_t(0);
// The floor before the first controlled character.
inline constexpr int32_t MAP_LAYOUT_FLOOR_NONE = 2147483647;

enum : uint32_t {
    // Area flag: the area stands on the map's default floor.
    MAP_LAYOUT_AREA_FLAG_DEFAULT_FLOOR = 0x100,
    // Area flags left out of the area check for the character's agent
    // medium: 4 for medium 1, 8 for the others.
    MAP_LAYOUT_AREA_FLAG_EXCLUDE_MEDIUM_1 = 4,
    MAP_LAYOUT_AREA_FLAG_EXCLUDE_OTHER = 8,
};

// The kinds of floor changer (message 362's type byte).
enum : uint32_t {
    FLOOR_CHANGER_TYPE_CAVE = 0,
    FLOOR_CHANGER_TYPE_PLAIN = 1,
    FLOOR_CHANGER_TYPE_ELEVATOR = 2,
    FLOOR_CHANGER_TYPE_RAMP = 3,
    FLOOR_CHANGER_TYPE_STAIRS = 4,
    FLOOR_CHANGER_TYPES = 5,
};

// A place between two floors of the current map (message 362), shown by a
// marker at each end. The context owns it until its reset.
class IFloorChanger {
public:
    virtual int32_t GetBottomFloor() const = 0;
    // 1, 2, 3, ... in arrival order; never reused while the program runs.
    virtual uint32_t GetId() const = 0;
    virtual int32_t GetTopFloor() const = 0;
    virtual const Vec3& GetBottomPosition() const = 0;
    virtual const Vec3& GetTopPosition() const = 0;
    // Replaces both end markers by the type's plain ones.
    virtual void ResetMarkers() = 0;
    // Replaces the marker of one end (the lower one when atBottom) by a
    // quest hint of the quest.
    virtual void SetQuestMarker(const Content::IQuestDef* questDef, bool atBottom) = 0;

protected:
    ~IFloorChanger() = default;
};

class IMapCinematic;

// Listeners of the map layout context, called in the order they were
// added; a listener may remove itself during a call. Empty defaults.
class IContextNotify {
public:
    // The controlled character changed, or the area under it did. The
    // arguments are the values before; the new ones are the context's
    // GetCurrentFloor, GetCurrentAreaId and GetCurrentAreaFlags. After a
    // new controlled character they are MAP_LAYOUT_FLOOR_NONE,
    // MAP_LAYOUT_AREA_NONE and 0.
    virtual void OnMapChanged(int32_t previousFloor, const uint64_t& previousAreaId, uint32_t previousAreaFlags) {}
    // A map cinematic arrived (message 395) or changed state (message 26);
    // the cinematic stays the context's until its reset. The state is the
    // server's value for the scene: the speaker's agent id.
    virtual void OnMapCinematic(IMapCinematic* cinematic, uint32_t state) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // The per-frame area check: once the controlled character's agent has
    // moved more than 60 units or changed medium, the area under it is
    // looked up, and a changed area tells the listeners.
    virtual void Advance(float elapsed) = 0;
    // Follows the character client's controlled character (the game
    // connection began).
    virtual void Connect() = 0;
    // Stops following it and drops every floor changer (the game
    // connection ended).
    virtual void Disconnect() = 0;
    // A listener already listed is not listed again; removing one not
    // listed does nothing.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // Appends to *path the floor changers to take, in travel order, from
    // positionA on floorA to positionB on floorB; false (path unchanged)
    // when no route exists. Equal floors succeed with nothing appended. A
    // null path asserts and answers false.
    virtual bool FindFloorChangerPath(const Vec3& positionA, int32_t floorA, const Vec3& positionB, int32_t floorB,
                                      TFArray<IFloorChanger*>* path) = 0;
    // The floor changer of the id, or null (id 0 asserts).
    virtual IFloorChanger* GetFloorChanger(uint32_t id) = 0;
    virtual int32_t GetCurrentFloor() = 0;
    virtual uint32_t GetCurrentAreaFlags() = 0;
    virtual uint64_t GetCurrentAreaId() = 0;
    // Tells the server that the map cinematic on view was closed (message
    // 9); the game-map cinematic scene calls it when it goes.
    virtual void CloseMapCinematic() = 0;
    // The cinematic of the listeners' last OnMapCinematic and its state,
    // or null (none since the reset): the scene that the call brings on
    // is made after it.
    virtual IMapCinematic* GetLastMapCinematic(uint32_t* state) = 0;

protected:
    ~IContext() = default;
};

}  // namespace MapLayoutClient

// The calling thread's map layout context (slot 34, made on first use), or
// the one a test set.
MapLayoutClient::IContext* MlCliContextGet();
// The same without making one: null once the thread's context has gone.
MapLayoutClient::IContext* MlCliContextFind();
// Tests answer with a context of their own; null restores the thread's.
void MlCliContextSet(MapLayoutClient::IContext* context);
