/*
 * Keeps one receiver per thread, registered from start to stop, and hands each variant message to
 * a world that must outlive it, since only a raw pointer is kept.
 */
#include "Game/Agent/AgMsgQueue.h"

#include "Engine/Map/Collide/CollideScene.h"
#include "Game/Agent/AgCommands.h"
#include "Game/Agent/AgCommandsKeyframed.h"
#include "Game/Agent/AgWorld.h"

#include <memory>

namespace Agent {

namespace {

// Messages that act at once; every other one is queued.
struct CAgMsgQueueVisit {
    CWorld* world;

    void operator()(const AgMsgControlledAgent& msg) const { world->SetControlledAgent(msg.agentId); }
    void operator()(const AgMsgServerDelay& msg) const { world->SetServerDelay(msg.delayMs); }
    void operator()(const AgMsgObjectSection& msg) const { world->OnObjectSection(msg.sectionId, msg.objectId); }
    // Overload resolution prefers the exact matches above, so this takes just the types they don't
    // name.
    template <class T>
    void operator()(const T& msg) const {
        AgentQueueMsg(world, msg);
    }
};

thread_local std::unique_ptr<CMsgQueue> s_agMsgQueue;

}  // namespace

void CMsgQueue::GetBounds(Aabb* box) {
    ICollideScene* scene = m_world->GetScene();
    if (scene) {
        scene->GetBounds(box);
        return;
    }
    box->min = {1.0f, 1.0f, 1.0f};
    box->max = {-1.0f, -1.0f, -1.0f};
}

void CMsgQueue::OnAgentMsg(const AgMsgRecv& msg) {
    if (m_world->IsActive())
        std::visit(CAgMsgQueueVisit{m_world}, msg);
}

void AgMsgQueueStart(CWorld* world) {
    s_agMsgQueue = std::make_unique<CMsgQueue>(world);
    AgMsgSetReceiver(s_agMsgQueue.get());
}

void AgMsgQueueStop(CWorld* world) {
    // A stop for a world that no longer owns the thread's receiver must not remove its successor.
    if (!s_agMsgQueue || s_agMsgQueue->GetWorld() != world)
        return;
    // Unregistered before the reset, or the registered pointer would dangle; another receiver set
    // since then stays.
    if (AgMsgGetReceiver() == s_agMsgQueue.get())
        AgMsgSetReceiver(nullptr);
    s_agMsgQueue.reset();
}

}  // namespace Agent
