#pragma once
// The story entrance: when the active goal of the player's story quest
// lies on another map and a connection of this map leads there, a fixed
// effect stands at that connection so that the player finds the way into
// the story instance. The server may also name the spot itself (message
// 613). A member of the instance context, which resets and updates it.
// At most one effect is shown at a time; every placement removes the
// previous one. Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Effect/Cli/EfCliEffect.h"

#include <cstdint>
#include <span>

namespace Content {
class IEffectDef;
class IQuestGoal;
}  // namespace Content

namespace InstanceClient {

// The effect's content definition (content type 65).
inline constexpr const char16_t* INSTANCE_ENTRANCE_EFFECT_NAME = u"Kx2.Common.Effect.Common Quest Instance Entry";

// One record of the game's map-connection table (sorted by source map):
// a way from the source map to the destination map, standing at x, y, z
// of the source map.
struct InstanceMapConnection {
    uint16_t sourceMapId;
    uint16_t destinationMapId;
    uint32_t connectionId;
    int32_t x, y, z;
    int32_t values[3];
};

// One route of a quest goal: from the origin map towards the destination.
struct InstanceQuestRoute {
    uint32_t originMapId;
    uint32_t destinationMapId;
    // INSTANCE_QUEST_ROUTE_...
    uint32_t flags;
};

enum : uint32_t {
    // The route is not shown as an entrance.
    INSTANCE_QUEST_ROUTE_HIDDEN = 1u << 0,
};

// The run of records of the source map in a table sorted by source map id;
// empty when the map has none.
std::span<const InstanceMapConnection> InsCliMapConnectionsOf(std::span<const InstanceMapConnection> table,
                                                              uint32_t sourceMapId);

// What the entrance asks of the rest of the client; tests put their own.
class IEntranceWorld {
public:
    // The entrance effect's definition, or null when the content has none.
    virtual const Content::IEffectDef* FindEffectDef() = 0;
    // A new unlimited effect of the definition, or null.
    virtual EffectClient::IEffect* CreateEffect(const Content::IEffectDef* effectDef) = 0;
    // The effect stands at the position from now on.
    virtual void PlaceEffect(EffectClient::IEffect* effect, const Vec3& position) = 0;
    virtual void RemoveEffect(EffectClient::IEffect* effect) = 0;
    // The data id of the map the player is on; 0 before the first map.
    virtual uint32_t GetCurrentMapId() = 0;
    // The controlled player's quest manager once the server reported it,
    // else null.
    virtual CharClient::IQuestMgr* GetQuestMgr() = 0;
    // The goal's routes in order.
    virtual std::span<const InstanceQuestRoute> GetRoutes(const Content::IQuestGoal* goal) = 0;
    // The whole map-connection table, sorted by source map id.
    virtual std::span<const InstanceMapConnection> GetMapConnections() = 0;

protected:
    ~IEntranceWorld() = default;
};

// The client's own answers: the content, the effect context, the mission
// client and the character client. Quest goals carry no routes and the
// game has no map-connection table yet, so only the server's spot shows.
IEntranceWorld* InsCliEntranceGameWorld();

class CEntrance final : public CharClient::IQuestMgrNotify, public CharClient::IQuestNotify {
public:
    explicit CEntrance(IEntranceWorld* world = InsCliEntranceGameWorld());
    ~CEntrance();
    CEntrance(const CEntrance&) = delete;
    CEntrance& operator=(const CEntrance&) = delete;

    // After the instance information: shows the server's spot when there
    // is one and, unless the instance's flag 0 says otherwise, follows the
    // story quest of the controlled player.
    void Update(bool followQuest);
    // The server's spot: kept, and shown once the definition is loaded.
    void PlaceAt(const Vec3& position);
    // Shows the effect at the connection towards the active goal's map, or
    // nothing.
    void FollowQuest();
    // Removes the effect and forgets the server's spot.
    void ResetPosition();
    // Removes the effect and stops watching the quest and its manager.
    void Clear();

    // Whether a server spot is kept, and the shown effect (null for none).
    bool HasPosition() const;
    EffectClient::IEffect* GetEffect() const { return m_effect.Get(); }

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override;
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override;
    // CharClient::IQuestNotify
    void OnActiveGoalChanged(CharClient::IQuest* quest, const Content::IQuestGoal* previousGoal) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

private:
    // Replaces the shown effect by one at the position (with a definition).
    void ShowAt(const Vec3& position);
    void RemoveEffect();
    void WatchQuest(CharClient::IQuest* quest);
    void UnwatchQuest();
    void UnwatchQuestMgr();
    // Where the effect stands for the active goal, or false.
    bool FindQuestSpot(Vec3* position);

    IEntranceWorld* m_world;
    const Content::IEffectDef* m_effectDef = nullptr;
    EffectClient::TEffectRef m_effect;
    Vec3 m_position;
    CharClient::IQuest* m_quest = nullptr;
    CharClient::IQuestMgr* m_questMgr = nullptr;
};

}  // namespace InstanceClient
