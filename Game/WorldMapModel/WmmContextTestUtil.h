#pragma once
// The world-map model's test set-up: the client's property context, the
// map layout content and a map of areas (x below 1000 on floor 1, x from
// 1000 on floor 2), a controlled character the test moves, a timer heap of
// the test's, test feeds and a listener that writes what it is told. The
// model is cleared and stopped at the end.

#include "Game/Agent/AgTimer.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/TestPropContext.h"

#include <memory>
#include <string>
#include <vector>

namespace WorldMapModel {

// Writes "added <type>", "removed <type>" and "cleared".
class CWmmTestListener final : public IWorldMapModelContextNotify {
public:
    void OnModelCleared() override { log.push_back("cleared"); }
    void OnObjectAdded(IWorldMapModel* object) override {
        log.push_back("added " + std::to_string(object->GetModelType()));
        added.push_back(object);
    }
    void OnObjectRemoved(IWorldMapModel* object) override {
        log.push_back("removed " + std::to_string(object->GetModelType()));
        removed.push_back(object);
    }

    std::vector<std::string> log;
    std::vector<IWorldMapModel*> added;
    std::vector<IWorldMapModel*> removed;
};

class CWmmContextTestBase : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        Agent::AgentTimerHeapSet(&m_heap);
        m_packs.Write(ContentTestCommonSource(s_mlTestContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_current = std::make_unique<CMlTestCurrentMap>(15);
        m_areas.areas = {{7, -100000, -100000, 1000, 100000, 1, 0}, {8, 1000, -100000, 100000, 100000, 2, 0}};
        m_map = std::make_unique<CMlTestMap>(&m_areas);
        MlCliContextGet()->Connect();
        m_player = std::make_unique<CMlTestCharacter>(1);
        m_player->SetControlled();
        m_context = WmmContextGetOwn();
        m_context->AddNotify(&m_listener);
    }
    void TearDown() override {
        // Stop clears whatever the test left, also objects added while
        // stopped.
        m_context->Start();
        m_context->Stop();
        m_context->RemoveNotify(&m_listener);
        CharClientContext()->SetControlledCharacter(nullptr);
        m_player.reset();
        MlCliContextGet()->Disconnect();
        m_map.reset();
        m_current.reset();
        Agent::AgentTimerHeapSet(nullptr);
        CTestPropContext::TearDown();
    }
    // The timers due within the next ms milliseconds fire.
    void Wait(uint32_t ms) { m_heap.FireUntil(m_heap.GetTime() + ms); }
    void MovePlayer(Vec3 position) { m_player->agent.position = position; }

    Agent::CAgentTimerHeap m_heap;
    CContentTestPacks m_packs;
    std::unique_ptr<CMlTestCurrentMap> m_current;
    CMlTestAreas m_areas;
    std::unique_ptr<CMlTestMap> m_map;
    std::unique_ptr<CMlTestCharacter> m_player;
    CWmmTestFeeds m_feeds;
    CWmmTestListener m_listener;
    CContext* m_context = nullptr;
};

}  // namespace WorldMapModel
