#pragma once
// Test support of the map layout client: content with a map layout of two
// continents, a map of the calling thread whose area module is a table of
// rectangles, a character agent the test moves, and a listener that writes
// what it is told.

#include "Engine/Map/Area/Area.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapObjectInt.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Mission/MsnState.h"

#include <memory>
#include <string>
#include <vector>

// Maps 15 (default floor 2) and 16 on the first continent, map 20 on the
// second, map 30 in no layout map, maps 40 and 41 with an empty
// map and continent rectangle; points of interest 5 (on map 16) and 6 (on
// map 20).
inline const char* const s_mlTestContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public' WorldMapFloorDefault='2'/>"
    "<MapDef Name='Hills' DataId='16' Type='Public' WorldMapFloorDefault='1'/>"
    "<MapDef Name='Reef' DataId='20' Type='Public'/>"
    "<MapDef Name='Nowhere' DataId='30' Type='Public'/>"
    "<MapDef Name='Flat' DataId='40' Type='Public'/>"
    "<MapDef Name='Thin' DataId='41' Type='Public'/>"
    "<PointOfInterestDef Name='Well' DataId='5' Type='Landmark' Map='Hills'/>"
    "<PointOfInterestDef Name='Tower' DataId='6' Type='Landmark' Map='Reef'/>"
    "<MapLayoutDef Name='Layout'>"
    "<Continent><Floor Floor='1'><Region>"
    "<Map Name='Harbour' MapRect='-1000,-2000,1000,2000' ContinentRectColor='100,200,300,600'/>"
    "</Region></Floor><Floor Floor='2'><Region>"
    "<Map Name='Hills' MapRect='0,0,4800,4800' ContinentRectColor='1000,1000,1200,1200'>"
    "<PointOfInterest Name='Well'/></Map>"
    "<Map Name='Flat' MapRect='5,5,5,9' ContinentRectColor='1,1,7,7'/>"
    "<Map Name='Thin' MapRect='0,0,10,10' ContinentRectColor='3,1,9,1'/>"
    "</Region></Floor></Continent>"
    "<Continent><Floor Floor='3'><Region>"
    "<Map Name='Reef' MapRect='0,0,100,100' ContinentRectColor='0,0,10,10'><PointOfInterest Name='Tower'/></Map>"
    "</Region></Floor></Continent>"
    "</MapLayoutDef>";

// An area module of axis-aligned rectangles (x, y), found in table order;
// it writes down the excluded flags of each lookup.
class CMlTestAreas final : public IAreaContext {
public:
    struct Area {
        uint64_t token;
        float x0, y0, x1, y1;
        int32_t floor;
        uint32_t flags;
    };

    void Advance(float) override {}
    uint64_t AddArea(const AreaData&, uint64_t) override { return AREA_ID_INVALID; }
    void RemoveArea(uint64_t) override {}
    uint64_t FindAreaAt(const Vec3& p, uint32_t allowed, uint32_t excluded) override {
        lookups.push_back(excluded);
        for (const Area& area : areas) {
            if (!(area.flags & ~allowed) && !(area.flags & excluded) && p.x >= area.x0 && p.x < area.x1 &&
                p.y >= area.y0 && p.y < area.y1)
                return area.token;
        }
        return AREA_ID_INVALID;
    }
    void GetAllAreaData(std::vector<AreaData>*) override {}
    void GetAreaData(uint64_t token, AreaData* out) override {
        for (const Area& area : areas) {
            if (area.token == token) {
                out->floor = area.floor;
                out->flags = area.flags;
            }
        }
    }
    void GetAllTokens(std::vector<uint64_t>*) override {}
    void Load(IPackFile*) override {}

    std::vector<Area> areas;
    std::vector<uint32_t> lookups;  // the excluded flags of each lookup
};

// The calling thread's map while the object lives, with the areas as its
// area module (the test keeps them).
class CMlTestMap {
public:
    explicit CMlTestMap(CMlTestAreas* areas) {
        auto* map = new NMap::CMap(u"maps/layout", MAP_TYPE_CLIENT, 0, &m_registry);
        map->ReserveModules(MAP_MODULE_AREA);
        map->SetModule(MAP_MODULE_AREA, areas);
        MapThunkSetMap(map);
    }
    ~CMlTestMap() { MapThunkDestroyMap(); }
    CMlTestMap(const CMlTestMap&) = delete;
    CMlTestMap& operator=(const CMlTestMap&) = delete;

private:
    CMapModuleRegistry m_registry;
};

// A character agent at a position the test sets, in a medium it sets.
class CMlTestAgent final : public IAgent {
public:
    explicit CMlTestAgent(uint32_t agentId) : m_agentId(agentId) {}
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    Vec3 GetPosition() override { return position; }
    uint32_t GetMedium() override { return medium; }

    Vec3 position = {0.0f, 0.0f, 0.0f};
    uint32_t medium = 0;

private:
    uint32_t m_agentId;
};

// A finalized character of the agent in the thread's character client;
// SetControlled makes it the controlled one. Removed with the object.
class CMlTestCharacter {
public:
    explicit CMlTestCharacter(uint32_t agentId) : agent(agentId) {
        m_character = CharClientContext()->CreateCharacter(&agent);
        m_character->Finalize();
    }
    ~CMlTestCharacter() { CharClientContext()->RemoveCharacter(m_character); }
    CMlTestCharacter(const CMlTestCharacter&) = delete;
    CMlTestCharacter& operator=(const CMlTestCharacter&) = delete;

    void SetControlled() { CharClientContext()->SetControlledCharacter(m_character); }
    CharClient::CCharacter* Get() { return m_character; }

    CMlTestAgent agent;

private:
    CharClient::CCharacter* m_character = nullptr;
};

// Writes "<floor>/<area>/<flags> -> ..." for each notice: the values
// before and the thread's context's new ones.
class CMlTestListener final : public MapLayoutClient::IContextNotify {
public:
    void OnMapChanged(int32_t previousFloor, const uint64_t& previousAreaId, uint32_t previousAreaFlags) override {
        MapLayoutClient::IContext* context = MlCliContextGet();
        log.push_back(Describe(previousFloor, previousAreaId, previousAreaFlags) + " -> " +
                      Describe(context->GetCurrentFloor(), context->GetCurrentAreaId(),
                               context->GetCurrentAreaFlags()));
    }
    static std::string Describe(int32_t floor, uint64_t areaId, uint32_t flags) {
        const std::string area = areaId == MapLayoutClient::MAP_LAYOUT_AREA_NONE ? "none" : std::to_string(areaId);
        const std::string floorText = floor == MapLayoutClient::MAP_LAYOUT_FLOOR_NONE ? "none" : std::to_string(floor);
        return floorText + "/" + area + "/" + std::to_string(flags);
    }

    std::vector<std::string> log;
};

// The mission's current map while the object lives.
class CMlTestCurrentMap {
public:
    explicit CMlTestCurrentMap(uint32_t mapId) {
        MissionClient::CContext* mission = MsCliContextEnsure();
        m_previous = mission->m_mapDef;
        const Content::CContext* content = CnContextGet();
        mission->m_mapDef = content ? content->GetMap(mapId) : nullptr;
    }
    ~CMlTestCurrentMap() { MsCliContextEnsure()->m_mapDef = m_previous; }
    CMlTestCurrentMap(const CMlTestCurrentMap&) = delete;
    CMlTestCurrentMap& operator=(const CMlTestCurrentMap&) = delete;

private:
    const Content::IMapDef* m_previous = nullptr;
};
