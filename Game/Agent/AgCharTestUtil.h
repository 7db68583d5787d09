#pragma once
// Test pieces for characters: a client thread context whose map is map 15
// as MapPack writes it, over its terrain, with the map's collision scene
// and the agent world started on it; a character client object that logs
// its events; a sender that keeps what the world writes.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Core/Common/Prop.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/Collide/CollideSceneCreate.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Game/Agent/AgChar.h"
#include "Game/Agent/AgCommands.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgMsgQueue.h"
#include "Game/Agent/AgWorld.h"
#include "Kits/Physics/Physics.h"
#include "Tests/TestBuildPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AgCharTest {

inline constexpr uint32_t AG_CHAR_TEST_TYPE = 77;

using AgCharTestLog = std::vector<std::string>;

class CAgCharTestClient final : public IAgentCharNotify {
public:
    CAgCharTestClient(AgCharTestLog* log, uint32_t agentId) : m_log(log), m_id(std::to_string(agentId) + " ") {}

    void OnCreated() override { Note("created"); }
    void OnDestroyPending() override { Note("destroy pending"); }
    void OnDestroy() override { Note("destroy"); }
    void OnUnbound() override {
        Note("unbound");
        delete this;
    }
    void OnCommandBegin(uint32_t, const AgentBehavior&) override { Note("begin at " + Time()); }
    void OnCommandComplete(uint32_t, const AgentBehavior&) override { Note("complete at " + Time()); }
    void OnCommandInterrupted(uint32_t, const AgentBehavior&) override { Note("interrupted"); }
    void OnCommandCancelled(uint32_t, const AgentBehavior&) override { Note("cancelled"); }

private:
    std::string Time() const { return std::to_string(AgentWorldGetTime()); }
    void Note(const std::string& text) { m_log->push_back(m_id + text); }

    AgCharTestLog* m_log;
    std::string m_id;
};

class CAgCharTestFactory final : public IAgentFactoryNotify {
public:
    explicit CAgCharTestFactory(AgCharTestLog* log) : m_log(log) {}
    IAgentNotify* Create(IAgent* agent, const AgentBehavior&) override {
        return new CAgCharTestClient(m_log, agent->GetAgentId());
    }

private:
    AgCharTestLog* m_log;
};

// Keeps each record the world and its commands write.
class CAgCharTestSender final : public Agent::IMsgSender {
public:
    void Send(uint32_t bytes, const void* record) override {
        const auto* data = static_cast<const uint8_t*>(record);
        records.emplace_back(data, data + bytes);
    }
    // The message ids of the records, in order.
    std::vector<uint16_t> Ids() const {
        std::vector<uint16_t> ids;
        for (const auto& record : records)
            ids.push_back(uint16_t(record[0] | (record[1] << 8)));
        return ids;
    }
    // The last record of the message, decoded; false when there is none.
    template <class T>
    bool Last(T* msg) const {
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (uint16_t((*it)[0] | ((*it)[1] << 8)) == T::ID)
                return Agent::AgMsgDecode(it->data(), unsigned(it->size()), msg);
        }
        return false;
    }

    std::vector<std::vector<uint8_t>> records;
};

inline SMapPackDesc AgCharTestMapDesc() {
    std::string text, error;
    SMapPackDesc desc;
    EXPECT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
    return desc;
}

// Map 15 as the thread's map, the agent world running on its scene and
// this receiver for the server's messages.
class CAgCharTestWorld {
public:
    CAgCharTestWorld()
        : m_previous(PropContextGet()),
          m_context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)),
          m_file(MapPackTestOpen(AgCharTestMapDesc())),
          m_factory(&log) {
        PropContextSet(m_context);
        PhysMemoryStart();
        MapModuleRegistryFill(&m_registry, 0, nullptr);
        const MapModuleCreateParams params = {6144, 6144, {}, 0};
        m_map = new NMap::CMap(u"maps/map15", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_modules[0] = MapParamsCreate(m_map, &params, m_file.get());
        m_modules[1] = NTerrain::TrnCreateModule(m_map, &params, m_file.get());
        m_map->SetModule(s_moduleIds[0], m_modules[0]);
        m_map->SetModule(s_moduleIds[1], m_modules[1]);
        // The scene takes its ground from the map's terrain.
        scene = MapCollide::CollideSceneMake(m_map, params, m_file.get(), nullptr, nullptr);
        m_modules[2] = scene;
        m_map->SetModule(s_moduleIds[2], scene);
        MapThunkSetMap(m_map);
        AgentRegisterFactory(AG_CHAR_TEST_TYPE, &m_factory);
        AgentContextGet()->contextType = CONTEXT_TYPE_CLIENT;
        world = AgentWorldGet();
        world->SetSender(&sender);
        AgentWorldStart();
        m_queue = std::make_unique<Agent::CMsgQueue>(world);
    }
    ~CAgCharTestWorld() {
        world->Stop();
        world->SetSender(nullptr);
        // The modules go before their map, the scene first.
        for (uint32_t i = AG_CHAR_TEST_MODULES; i-- > 0;) {
            m_map->SetModule(s_moduleIds[i], nullptr);
            delete m_modules[i];
        }
        MapThunkDestroyMap();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    CAgCharTestWorld(const CAgCharTestWorld&) = delete;
    CAgCharTestWorld& operator=(const CAgCharTestWorld&) = delete;

    void Step() { scene->Advance(MapCollide::COLLIDE_STEP_SECONDS); }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            Step();
    }
    template <class T>
    void Receive(const T& msg) {
        m_queue->OnAgentMsg(Agent::AgMsgRecv(msg));
    }
    // The game z of the ground under a point (z down).
    float GroundZ(float x, float y) {
        CollideHit hit;
        EXPECT_TRUE(scene->RayCast({x, y, -3000.0f, 0}, {x, y, 3000.0f, 0}, MapCollide::COLLIDE_DEFAULT_LAYER_MASK, &hit));
        return hit.position.z;
    }
    Agent::CAgentChar* Char(uint32_t agentId) const { return Agent::AgentCharOf(world->GetAgent(agentId)); }

    // A character created, entered with client control of both layers and
    // revealed, height above the ground at (x, y); remote ones get the
    // simple client collider. The controlled one's commands are forced.
    Agent::CAgentChar* Place(uint16_t agentId, float x, float y, float height, bool remote, bool controlled,
                            float turnSpeed = 2.0f) {
        if (controlled) {
            Agent::AgMsgControlledAgent control;
            control.agentId = agentId;
            Receive(control);
        }
        const uint8_t flags = controlled ? uint8_t(Agent::COMMAND_FLAG_FORCED) : uint8_t(0);
        const Agent::AgMsgHeader head{agentId, world->GetTick(), flags};
        const Vec4 at = {x, y, GroundZ(x, y) - height, 0.0f};
        Agent::AgMsgCreateChar create;
        create.agent.head = head;
        create.agent.type = AG_CHAR_TEST_TYPE;
        create.charFlags = remote ? AGENT_CHAR_FLAG_REMOTE : 0;
        create.position = at;
        create.facing = Agent::AgMsgPackDir({1.0f, 0.0f, 0.0f});
        create.values[0] = 200.0f;
        create.values[1] = turnSpeed;
        create.values[2] = 64.0f;
        create.radius = 16.0f;
        Receive(create);
        Agent::AgMsgWorldEnterChar enter;
        enter.head = head;
        enter.enterMode = 0x6;
        enter.position = at;
        enter.facing = create.facing;
        Receive(enter);
        Steps(6);
        return Char(agentId);
    }

    AgCharTestLog log;
    CAgCharTestSender sender;
    Agent::CWorld* world = nullptr;
    MapCollide::CCollideScene* scene = nullptr;

private:
    static constexpr uint32_t AG_CHAR_TEST_MODULES = 3;
    static constexpr uint32_t s_moduleIds[AG_CHAR_TEST_MODULES] = {MAP_MODULE_PARAMS, MAP_MODULE_TERRAIN,
                                                                   MAP_MODULE_COLLIDE};

    PropContext* m_previous;
    PropContext* m_context;
    MapPackTestFile m_file;
    NMap::CMap* m_map = nullptr;
    IMapModule* m_modules[AG_CHAR_TEST_MODULES] = {};
    CMapModuleRegistry m_registry;
    CAgCharTestFactory m_factory;
    std::unique_ptr<Agent::CMsgQueue> m_queue;
};

}  // namespace AgCharTest
