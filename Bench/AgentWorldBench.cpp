// 500 characters walking 1,000 steps over a small map of ground: the agent
// world (each character made by the server's create-char, world-enter and
// reveal messages and set walking by a move-direction message, all through
// the world's receiver, each on its own character collider, the world
// stepped by the scene's Advance) against the same count of character
// colliders in an identical scene given the same calls directly, stepped by
// the same Advance. The ratio is the direct run's time over the world's:
// the world's overhead, near 1 when it adds little. Both sides must end
// where the other does.

#include "Apps/MapPack/MapPack.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/Collide/CollideSceneCreate.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Game/Agent/AgChar.h"
#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgMsgQueue.h"
#include "Game/Agent/AgWorld.h"
#include "Kits/Physics/Physics.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    AG_WORLD_BENCH_CHARACTERS = 500,
    AG_WORLD_BENCH_COLUMNS = 25,
    AG_WORLD_BENCH_STEPS = 1000,
    // The sides take turns in rounds of 100 steps, so that both see the
    // same machine state.
    AG_WORLD_BENCH_ROUNDS = 10,
    AG_WORLD_BENCH_ROUND_STEPS = AG_WORLD_BENCH_STEPS / AG_WORLD_BENCH_ROUNDS,
    // Steps the world may take to apply the setup's commands.
    AG_WORLD_BENCH_SETUP_STEPS = 40,
    AG_WORLD_BENCH_TYPE = 79,
    AG_WORLD_BENCH_MODULES = 3,
    // The move mode the character agent hands the collider for a move
    // without a duration.
    AG_WORLD_BENCH_MOVE_UNTIMED = 4,
};

// Game units: lanes 80 apart, even rows walking east and odd rows west, so
// that no two characters meet; 40 units a second carries each 1,600 units,
// all on the valley floor (z 0, 1,536 either side of y 0).
constexpr float kAgWorldBenchSpacing = 80.0f;
constexpr float kAgWorldBenchSpeed = 40.0f;
constexpr float kAgWorldBenchTurnSpeed = 2.0f;
constexpr float kAgWorldBenchHeight = 64.0f;
constexpr float kAgWorldBenchRadius = 16.0f;
// The full character collider's steepest slope, as the agents make it.
constexpr float kAgWorldBenchSlope = 50.0f;
// How far apart the two sides' characters may end, and how far each must
// have walked at least.
constexpr float kAgWorldBenchTolerance = 1.0f;
constexpr float kAgWorldBenchLeastWalk =
    0.9f * kAgWorldBenchSpeed * float(AG_WORLD_BENCH_STEPS) * MapCollide::COLLIDE_STEP_SECONDS;

// A map of 2 x 2 terrain chunks, 6,144 units a side around the origin.
const char* const kAgWorldBenchMapText = "type mapc\nrect -3072 -3072 3072 3072\nterrain 2 2 79\n";

struct AgWorldBenchWalker {
    Point3f start;
    Vec3 movement;
    // The facing both sides turn to: the direction as the message packs it.
    Vec3 facing;
};

struct AgWorldBenchRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};

// A client thread context of its own whose map is the small map: its
// parameters, terrain and the collision scene over the terrain. The
// context is the calling thread's between Enter and the next Enter of
// another.
class CAgWorldBenchMap {
public:
    CAgWorldBenchMap() : m_previous(PropContextGet()), m_context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        std::string error;
        SMapPackDesc desc;
        if (MapPackParse(kAgWorldBenchMapText, &desc, &error))
            m_file.reset(MapPackOpen(desc, &error));
        if (!m_file) {
            fprintf(stderr, "AgentWorldBench: the map does not build: %s\n", error.c_str());
            return;
        }
        Enter();
        PhysMemoryStart();
        MapModuleRegistryFill(&m_registry, 0, nullptr);
        const MapModuleCreateParams params = {6144, 6144, {}, 0};
        m_map = new NMap::CMap(u"maps/agentbench", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_modules[0] = MapParamsCreate(m_map, &params, m_file.get());
        m_modules[1] = NTerrain::TrnCreateModule(m_map, &params, m_file.get());
        m_map->SetModule(s_moduleIds[0], m_modules[0]);
        m_map->SetModule(s_moduleIds[1], m_modules[1]);
        m_scene = MapCollide::CollideSceneMake(m_map, params, m_file.get(), nullptr, nullptr);
        m_modules[2] = m_scene;
        m_map->SetModule(s_moduleIds[2], m_scene);
        MapThunkSetMap(m_map);
    }
    ~CAgWorldBenchMap() {
        Enter();
        if (m_map) {
            for (uint32_t i = AG_WORLD_BENCH_MODULES; i-- > 0;) {
                m_map->SetModule(s_moduleIds[i], nullptr);
                delete m_modules[i];
            }
            MapThunkDestroyMap();
        }
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    CAgWorldBenchMap(const CAgWorldBenchMap&) = delete;
    CAgWorldBenchMap& operator=(const CAgWorldBenchMap&) = delete;

    void Enter() { PropContextSet(m_context); }
    MapCollide::CCollideScene* GetScene() const { return m_scene; }
    void Step() { m_scene->Advance(MapCollide::COLLIDE_STEP_SECONDS); }
    // The game z of the ground under a point (z down); 0 without ground.
    float GroundZ(float x, float y) const {
        CollideHit hit;
        const bool found = m_scene->RayCast({x, y, -3000.0f, 0}, {x, y, 3000.0f, 0},
                                            MapCollide::COLLIDE_DEFAULT_LAYER_MASK, &hit);
        return found ? hit.position.z : 0.0f;
    }

private:
    static constexpr uint32_t s_moduleIds[AG_WORLD_BENCH_MODULES] = {MAP_MODULE_PARAMS, MAP_MODULE_TERRAIN,
                                                                     MAP_MODULE_COLLIDE};

    PropContext* m_previous;
    PropContext* m_context;
    std::unique_ptr<IPackFile, AgWorldBenchRelease> m_file;
    CMapModuleRegistry m_registry;
    NMap::CMap* m_map = nullptr;
    IMapModule* m_modules[AG_WORLD_BENCH_MODULES] = {};
    MapCollide::CCollideScene* m_scene = nullptr;
};

// The characters' client objects are the view's; the world runs without.
class CAgWorldBenchFactory final : public IAgentFactoryNotify {
public:
    IAgentNotify* Create(IAgent*, const AgentBehavior&) override { return nullptr; }
};

// What the world writes to the server (its delay reports) is dropped.
class CAgWorldBenchSender final : public Agent::IMsgSender {
public:
    void Send(uint32_t, const void*) override { ++records; }
    uint32_t records = 0;
};

std::vector<AgWorldBenchWalker> AgWorldBenchWalkers(const CAgWorldBenchMap& map) {
    std::vector<AgWorldBenchWalker> walkers;
    const uint32_t rows = AG_WORLD_BENCH_CHARACTERS / AG_WORLD_BENCH_COLUMNS;
    for (uint32_t i = 0; i < AG_WORLD_BENCH_CHARACTERS; ++i) {
        const uint32_t column = i % AG_WORLD_BENCH_COLUMNS, row = i / AG_WORLD_BENCH_COLUMNS;
        const float x = (float(column) - float(AG_WORLD_BENCH_COLUMNS - 1) * 0.5f) * kAgWorldBenchSpacing;
        const float y = (float(row) - float(rows - 1) * 0.5f) * kAgWorldBenchSpacing;
        const Vec3 movement = {row % 2 ? -1.0f : 1.0f, 0.0f, 0.0f};
        walkers.push_back({{x, y, map.GroundZ(x, y), 0}, movement,
                           Agent::AgMsgUnpackDir(Agent::AgMsgPackDir(movement))});
    }
    return walkers;
}

uint16_t AgWorldBenchAgentId(uint32_t index) {
    return uint16_t(index + 1);
}

// The agent world on its map, fed the server's messages.
class CAgWorldBenchAgents {
public:
    CAgWorldBenchAgents() {
        m_map.Enter();
        AgentRegisterFactory(AG_WORLD_BENCH_TYPE, &m_factory);
        AgentContextGet()->contextType = CONTEXT_TYPE_CLIENT;
        m_world = AgentWorldGet();
        m_world->SetSender(&m_sender);
        AgentWorldStart();
        m_queue = std::make_unique<Agent::CMsgQueue>(m_world);
    }
    ~CAgWorldBenchAgents() {
        m_map.Enter();
        m_world->Stop();
        m_world->SetSender(nullptr);
    }
    CAgWorldBenchAgents(const CAgWorldBenchAgents&) = delete;
    CAgWorldBenchAgents& operator=(const CAgWorldBenchAgents&) = delete;

    const CAgWorldBenchMap& GetMap() const { return m_map; }
    void Step() {
        m_map.Enter();
        m_map.Step();
    }
    Agent::CAgentChar* Char(uint32_t index) const {
        return Agent::AgentCharOf(m_world->GetAgent(AgWorldBenchAgentId(index)));
    }

    // Creates, enters and reveals a character as the server does (the
    // enter leaves the reveal to its own message).
    void Place(uint32_t index, const AgWorldBenchWalker& walker) {
        m_map.Enter();
        const Agent::AgMsgHeader head{AgWorldBenchAgentId(index), m_world->GetTick(), 0};
        const Vec4 at = Agent::AgentPointToMsg(walker.start);
        Agent::AgMsgCreateChar create;
        create.agent.head = head;
        create.agent.type = AG_WORLD_BENCH_TYPE;
        create.position = at;
        create.facing = Agent::AgMsgPackDir(walker.movement);
        create.values[0] = kAgWorldBenchSpeed;
        create.values[1] = kAgWorldBenchTurnSpeed;
        create.values[2] = kAgWorldBenchHeight;
        create.radius = kAgWorldBenchRadius;
        Receive(create);
        Agent::AgMsgWorldEnterChar enter;
        enter.head = head;
        enter.enterMode = 0x1;
        enter.position = at;
        enter.facing = create.facing;
        Receive(enter);
        Agent::AgMsgWorldReveal reveal;
        reveal.head = head;
        Receive(reveal);
    }
    // Sets the character walking from where it stands.
    void Walk(uint32_t index, const AgWorldBenchWalker& walker, const Point3f& from) {
        m_map.Enter();
        Agent::AgMsgMoveDirection move;
        move.head = {AgWorldBenchAgentId(index), m_world->GetTick(), 0};
        move.state.position = Agent::AgentPointToMsg(from);
        move.movement = walker.movement;
        move.direction = Agent::AgMsgPackDir(walker.movement);
        Receive(move);
    }

private:
    template <class T>
    void Receive(const T& msg) {
        m_queue->OnAgentMsg(Agent::AgMsgRecv(msg));
    }

    CAgWorldBenchMap m_map;
    CAgWorldBenchFactory m_factory;
    CAgWorldBenchSender m_sender;
    Agent::CWorld* m_world = nullptr;
    std::unique_ptr<Agent::CMsgQueue> m_queue;
};

// The same colliders on an identical map, given the calls the character
// agents make.
class CAgWorldBenchDirect {
public:
    ~CAgWorldBenchDirect() {
        m_map.Enter();
        for (MapCollide::CColliderCharacter* collider : m_colliders) {
            if (collider)
                collider->Destroy();
        }
    }

    void Step() {
        m_map.Enter();
        m_map.Step();
    }
    MapCollide::CColliderCharacter* Collider(uint32_t index) const { return m_colliders[index]; }

    // The create, world enter and reveal.
    void Place(uint32_t index, const AgWorldBenchWalker& walker) {
        m_map.Enter();
        if (m_colliders.size() <= index)
            m_colliders.resize(index + 1, nullptr);
        auto* collider = MapCollide::CollideCreateCharacter(0, walker.start, kAgWorldBenchHeight, kAgWorldBenchRadius,
                                                            kAgWorldBenchSlope, nullptr);
        m_colliders[index] = collider;
        if (!collider)
            return;
        collider->SetFacing(walker.facing);
        collider->Teleport(walker.start);
        collider->SetMoveSpeed(kAgWorldBenchSpeed);
        collider->EnterScene();
    }
    // The move direction: the server's state, the facing, the move.
    void Walk(uint32_t index, const AgWorldBenchWalker& walker, const Point3f& from) {
        MapCollide::CColliderCharacter* collider = m_colliders[index];
        if (!collider)
            return;
        collider->SetMoveState({{from.x, from.y, from.z}, int32_t(from.tag), {0.0f, 0.0f, 0.0f}});
        collider->SetFacing(walker.facing);
        collider->SetMoveDirection(walker.movement, AG_WORLD_BENCH_MOVE_UNTIMED);
    }

private:
    CAgWorldBenchMap m_map;
    std::vector<MapCollide::CColliderCharacter*> m_colliders;
};

// The steps at which the world placed each character and set it walking,
// and where the walks started; empty when it did not within the setup's
// steps.
struct AgWorldBenchSchedule {
    std::vector<uint32_t> placed;
    std::vector<uint32_t> walking;
    std::vector<Point3f> from;
    uint32_t steps = 0;
};

// Steps the world until every character passes the test, noting the step
// at which each first did.
template <class TTest>
bool AgWorldBenchStepUntil(CAgWorldBenchAgents& agents, AgWorldBenchSchedule& schedule, std::vector<uint32_t>& at,
                           TTest&& test) {
    at.assign(AG_WORLD_BENCH_CHARACTERS, 0);
    uint32_t pending = AG_WORLD_BENCH_CHARACTERS;
    for (uint32_t step = 0; pending && step < AG_WORLD_BENCH_SETUP_STEPS; ++step) {
        agents.Step();
        ++schedule.steps;
        for (uint32_t i = 0; i < AG_WORLD_BENCH_CHARACTERS; ++i) {
            Agent::CAgentChar* agent = agents.Char(i);
            if (!at[i] && agent && test(agent)) {
                at[i] = schedule.steps;
                --pending;
            }
        }
    }
    return pending == 0;
}

AgWorldBenchSchedule AgWorldBenchSetUpWorld(CAgWorldBenchAgents& agents,
                                            const std::vector<AgWorldBenchWalker>& walkers) {
    AgWorldBenchSchedule schedule;
    for (uint32_t i = 0; i < AG_WORLD_BENCH_CHARACTERS; ++i)
        agents.Place(i, walkers[i]);
    if (!AgWorldBenchStepUntil(agents, schedule, schedule.placed,
                               [](Agent::CAgentChar* agent) { return agent->IsRevealed(); }))
        return {};
    for (uint32_t i = 0; i < AG_WORLD_BENCH_CHARACTERS; ++i) {
        schedule.from.push_back(agents.Char(i)->GetPosition4());
        agents.Walk(i, walkers[i], schedule.from[i]);
    }
    // The movement state turns to walking (2) in the step the move began.
    if (!AgWorldBenchStepUntil(agents, schedule, schedule.walking,
                               [](Agent::CAgentChar* agent) { return agent->GetMovementState() == 2; }))
        return {};
    return schedule;
}

// The same calls on the direct side, each before the scene step in which
// the world made it.
void AgWorldBenchSetUpDirect(CAgWorldBenchDirect& direct, const std::vector<AgWorldBenchWalker>& walkers,
                             const AgWorldBenchSchedule& schedule) {
    for (uint32_t step = 1; step <= schedule.steps; ++step) {
        for (uint32_t i = 0; i < AG_WORLD_BENCH_CHARACTERS; ++i) {
            if (schedule.placed[i] == step)
                direct.Place(i, walkers[i]);
            if (schedule.walking[i] == step)
                direct.Walk(i, walkers[i], schedule.from[i]);
        }
        direct.Step();
    }
}

// Empty when both sides' characters walked and ended together, else what
// differs; *farthest is the largest distance between two that did.
std::string AgWorldBenchCompare(const CAgWorldBenchAgents& agents, const CAgWorldBenchDirect& direct,
                                const std::vector<AgWorldBenchWalker>& walkers, float* farthest) {
    *farthest = 0.0f;
    for (uint32_t i = 0; i < AG_WORLD_BENCH_CHARACTERS; ++i) {
        Agent::CAgentChar* agent = agents.Char(i);
        const MapCollide::CColliderCharacter* collider = direct.Collider(i);
        if (!agent || !collider)
            return "character " + std::to_string(i) + " is missing";
        const Vec3 ours = agent->GetPosition(), peer = collider->GetWorldPosition();
        const float apart = std::hypot(ours.x - peer.x, ours.y - peer.y, ours.z - peer.z);
        const float walked = std::hypot(ours.x - walkers[i].start.x, ours.y - walkers[i].start.y);
        if (!(apart <= kAgWorldBenchTolerance) || !(walked >= kAgWorldBenchLeastWalk)) {
            char text[200];
            snprintf(text, sizeof(text), "character %u ends at %.2f %.2f %.2f, its peer at %.2f %.2f %.2f", i, ours.x,
                     ours.y, ours.z, peer.x, peer.y, peer.z);
            return text;
        }
        *farthest = std::max(*farthest, apart);
    }
    return {};
}

void BM_AgentWorldWalk(benchmark::State& state) {
    CAgWorldBenchAgents agents;
    CAgWorldBenchDirect direct;
    if (!agents.GetMap().GetScene()) {
        state.SkipWithError("the map has no collision scene");
        return;
    }
    const std::vector<AgWorldBenchWalker> walkers = AgWorldBenchWalkers(agents.GetMap());
    const AgWorldBenchSchedule schedule = AgWorldBenchSetUpWorld(agents, walkers);
    if (!schedule.steps) {
        state.SkipWithError("the world did not place and start every character");
        return;
    }
    AgWorldBenchSetUpDirect(direct, walkers, schedule);
    BenchRatioLoop(
        state,
        [&] {
            for (uint32_t i = 0; i < AG_WORLD_BENCH_ROUND_STEPS; ++i)
                agents.Step();
        },
        [&] {
            for (uint32_t i = 0; i < AG_WORLD_BENCH_ROUND_STEPS; ++i)
                direct.Step();
        });
    float farthest = 0.0f;
    const std::string difference = AgWorldBenchCompare(agents, direct, walkers, &farthest);
    if (!difference.empty())
        state.SkipWithError(("the world and the direct colliders differ: " + difference).c_str());
    state.counters["characters"] = double(AG_WORLD_BENCH_CHARACTERS);
    state.counters["apart"] = double(farthest);
}

BENCHMARK(BM_AgentWorldWalk)->Unit(benchmark::kMillisecond)->Iterations(AG_WORLD_BENCH_ROUNDS);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "500 characters walking 1,000 steps over a small map, the agent world against the "
                               "same character colliders driven directly (AgentWorldWalk):");
}
