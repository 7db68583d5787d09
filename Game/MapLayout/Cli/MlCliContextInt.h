#pragma once
// The map layout context itself: the character it follows, the area and
// floor under it, the floor changers with their route search, and the
// listeners.

#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/MapLayout/Cli/MlCliCinematic.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/MapLayout/Cli/MlCliFloorChanger.h"
#include "Game/MapLayout/Cli/MlCliFloorChangerPath.h"

#include <cfloat>
#include <cstdint>

namespace MapLayoutClient {

// The agent medium before the first area check.
inline constexpr int32_t MAP_LAYOUT_MEDIUM_NONE = 3;

class CContext final : public IContext, public CharClient::IContextNotify {
public:
    CContext() = default;
    // Leaves the character client and drops its listeners and changers.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void Advance(float elapsed) override;
    void Connect() override;
    void Disconnect() override;
    void AddNotify(MapLayoutClient::IContextNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(MapLayoutClient::IContextNotify* notify) override { m_notifyList.RemoveTag(notify); }
    bool FindFloorChangerPath(const Vec3& positionA, int32_t floorA, const Vec3& positionB, int32_t floorB,
                              TFArray<IFloorChanger*>* path) override;
    IFloorChanger* GetFloorChanger(uint32_t id) override;
    int32_t GetCurrentFloor() override { return m_currentFloor; }
    uint32_t GetCurrentAreaFlags() override { return m_currentAreaFlags; }
    uint64_t GetCurrentAreaId() override { return m_currentAreaId; }
    void CloseMapCinematic() override;
    IMapCinematic* GetLastMapCinematic(uint32_t* state) override;

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;

    // Message 362: the map's changers, each with the next id and its end
    // markers. Changers already held (a second message without a reset)
    // are replaced: their markers leave the marker context.
    void SetFloorChangers(const FloorChangerCreate* changers, unsigned count);
    CFloorChangerLookup& GetFloorChangerLookup() { return m_floorChangers; }

    // Message 395: stores the cinematic under its id (taking it) and tells
    // the listeners. A stored id keeps its first description: the second
    // is dropped with an assertion and no call.
    void AddMapCinematic(uint32_t cinematicId, CMapCinematic* cinematic, uint32_t state);
    // Message 26: the stored cinematic's new state to the listeners; an id
    // not stored asserts and tells nobody.
    void SetMapCinematicState(uint32_t cinematicId, uint32_t state);
    const CMapCinematicList& GetMapCinematics() const { return m_cinematics; }

private:
    // Forgets the character, the area and every changer; the next id
    // keeps counting.
    void Reset();
    void NotifyMapChanged(int32_t previousFloor, uint64_t previousAreaId, uint32_t previousAreaFlags);

    Vec3 m_lastPosition = {FLT_MAX, FLT_MAX, FLT_MAX};
    uint64_t m_currentAreaId = MAP_LAYOUT_AREA_NONE;
    int32_t m_lastMedium = MAP_LAYOUT_MEDIUM_NONE;
    CharClient::CCharacter* m_controlledCharacter = nullptr;
    int32_t m_currentFloor = MAP_LAYOUT_FLOOR_NONE;
    CFloorChangerLookup m_floorChangers;
    CFloorChangerPath m_floorChangerPath;
    CMapCinematicList m_cinematics;
    CMapCinematic* m_lastCinematic = nullptr;
    uint32_t m_lastCinematicState = 0;
    uint32_t m_currentAreaFlags = 0;
    uint32_t m_nextFloorChangerId = 1;
    TTagList<MapLayoutClient::IContextNotify> m_notifyList;
    bool m_connected = false;
};

// The calling thread's context itself (made on first use).
CContext* MlCliContextOwn();

}  // namespace MapLayoutClient
