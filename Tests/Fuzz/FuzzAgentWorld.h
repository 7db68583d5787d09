#pragma once
// The agent world of a fuzz program's input: a map holding a 3200 unit
// square empty scene on the thread's map, and the agent world running on
// it while the object lives. The world and its agents live in blocks of the
// program's own memory cache, which the per-input leak check does not trace
// from the thread context: FuzzSkipLeakCheck (the program's
// LLVMFuzzerInitialize) leaves the leak check to the process's end.

#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Game/Agent/AgWorld.h"

#include <vector>

class CFuzzAgentWorld {
public:
    CFuzzAgentWorld() {
        m_map = new NMap::CMap(u"maps/fuzz", MAP_TYPE_CLIENT, 0, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        const MapCollide::CollideSceneSetup setup = {{0.0f, 0.0f, 3200.0f, 3200.0f},
                                                     {0.0f, 0.0f, 3200.0f, 3200.0f},
                                                     {0.0f, 0.0f, -10.0f},
                                                     {100.0f, 100.0f, 10.0f}};
        m_scene = MapCollide::CollideSceneNew(m_map, setup);
        m_map->SetModule(MAP_MODULE_COLLIDE, m_scene);
        MapThunkSetMap(m_map);
        AgentWorldStart();
    }
    ~CFuzzAgentWorld() {
        AgentWorldStop();
        // The map's empty registry deletes no modules: the scene goes first.
        m_map->SetModule(MAP_MODULE_COLLIDE, nullptr);
        delete m_scene;
        MapThunkDestroyMap();
    }
    CFuzzAgentWorld(const CFuzzAgentWorld&) = delete;
    CFuzzAgentWorld& operator=(const CFuzzAgentWorld&) = delete;

    // One step of the scene (and of the world on it).
    void Step() { m_scene->Advance(MapCollide::COLLIDE_STEP_SECONDS); }

private:
    CMapModuleRegistry m_registry;
    NMap::CMap* m_map = nullptr;
    MapCollide::CCollideScene* m_scene = nullptr;
};

inline int FuzzSkipLeakCheck(int* argc, char*** argv) {
    static std::vector<char*> s_args;
    static char s_noLeakCheck[] = "-detect_leaks=0";
    s_args.assign(*argv, *argv + *argc);
    s_args.insert(s_args.begin() + 1, s_noLeakCheck);
    s_args.push_back(nullptr);
    *argc = int(s_args.size() - 1);
    *argv = s_args.data();
    return 0;
}
