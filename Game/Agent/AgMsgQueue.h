#pragma once
// The receiver of the agent messages from the game server: each decoded
// and checked message becomes its command, queued in the agent world at the
// message's tick; the controlled agent, the server's delay and an object's
// section take effect at once. The world's thread sets its receiver while
// the world runs. Client context thread only.

#include "Game/Agent/AgMsg.h"

namespace Agent {

class CWorld;

class CMsgQueue final : public IMsgReceiver {
public:
    explicit CMsgQueue(CWorld* world) : m_world(world) {}

    // The world's scene box; an empty box (every position refused) without
    // a scene.
    void GetBounds(Aabb* box) override;
    void OnAgentMsg(const AgMsgRecv& msg) override;
    CWorld* GetWorld() const { return m_world; }

private:
    CWorld* m_world;
};

// The world's receiver becomes the thread's, and stops being it.
void AgMsgQueueStart(CWorld* world);
void AgMsgQueueStop(CWorld* world);

}  // namespace Agent
