/*
 * Keeps at most one marker effect standing, either at a spot handed in through PlaceAt or at the
 * map connection that leads towards the active quest goal. Update drops all earlier state, finds
 * the effect definition, shows the kept spot and then, if asked, registers for quest events. Those
 * events run FollowQuest again, which searches for the spot anew through FindQuestSpot. Both
 * sources end in ShowAt, which does nothing until Update has found a definition.
 */
#include "Game/Instance/Cli/InsCliEntrance.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrTrans.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Mission/MsCli.h"

#include <algorithm>
#include <limits>

namespace InstanceClient {

namespace {

constexpr uint32_t INSTANCE_CONTENT_TYPE_EFFECT = 65;
// All three axes at the largest float: no spot.
constexpr float INSTANCE_NO_POSITION = std::numeric_limits<float>::max();

// Each lookup through a context checks for null and answers null or 0 instead, so CEntrance only
// has to test the results.
class CEntranceGameWorld final : public IEntranceWorld {
public:
    const Content::IEffectDef* FindEffectDef() override {
        const Content::CContext* content = CnContextGet();
        return content ? static_cast<const Content::IEffectDef*>(content->FindTyped(
                             INSTANCE_CONTENT_TYPE_EFFECT, CStrPtr::Make(INSTANCE_ENTRANCE_EFFECT_NAME)))
                       : nullptr;
    }
    EffectClient::IEffect* CreateEffect(const Content::IEffectDef* effectDef) override {
        EffectClient::IContext* effects = EfCliContextGet();
        return effects ? effects->CreateEffect(effectDef, EffectClient::EFFECT_DURATION_UNLIMITED, true, true, nullptr)
                       : nullptr;
    }
    // The effect reads its transform from the world stack's current matrix.
    void PlaceEffect(EffectClient::IEffect* effect, const Vec3& position) override {
        // The identity must come first, or the translation would add to whatever transform the
        // last user left on the stack.
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, position);
        effect->UpdateTransform();
    }
    void RemoveEffect(EffectClient::IEffect* effect) override {
        if (EffectClient::IContext* effects = EfCliContextGet())
            effects->DestroyEffect(effect, false);
    }
    uint32_t GetCurrentMapId() override {
        const Content::IMapDef* map = MsCliGetMapDef();
        return map ? map->GetDataId() : 0;
    }
    CharClient::IQuestMgr* GetQuestMgr() override {
        CharClient::CContext* characters = CharClientContext();
        CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
        // A player whose manager is not yet reported counts as having none, so Update then leaves
        // the quest unwatched.
        return player && player->IsQuestMgrReported() ? player->GetQuestMgr() : nullptr;
    }
    std::span<const InstanceQuestRoute> GetRoutes(const Content::IQuestGoal*) override { return {}; }
    std::span<const InstanceMapConnection> GetMapConnections() override { return {}; }
};

}  // namespace

std::span<const InstanceMapConnection> InsCliMapConnectionsOf(std::span<const InstanceMapConnection> table,
                                                              uint32_t sourceMapId) {
    const auto bySource = [](const InstanceMapConnection& record, uint32_t id) { return record.sourceMapId < id; };
    // Needs the table sorted by source map. With sources 3, 5, 5, 5, 8 and id 5, first stops at
    // index 1 and last at index 4, a run of three. Id 4 also stops at index 1, but the loop does
    // not move, so the run is empty.
    const auto first = std::lower_bound(table.begin(), table.end(), sourceMapId, bySource);
    auto last = first;
    while (last != table.end() && last->sourceMapId == sourceMapId)
        ++last;
    return {first, last};
}

IEntranceWorld* InsCliEntranceGameWorld() {
    static CEntranceGameWorld s_world;
    return &s_world;
}

// The world is borrowed and must outlive the entrance, because the destructor still removes the
// effect through it.
CEntrance::CEntrance(IEntranceWorld* world)
    : m_world(world), m_position{INSTANCE_NO_POSITION, INSTANCE_NO_POSITION, INSTANCE_NO_POSITION} {}

CEntrance::~CEntrance() {
    Clear();
}

bool CEntrance::HasPosition() const {
    // One differing axis is enough: max, max, 0 is a real spot.
    return m_position.x != INSTANCE_NO_POSITION || m_position.y != INSTANCE_NO_POSITION ||
           m_position.z != INSTANCE_NO_POSITION;
}

void CEntrance::Update(bool followQuest) {
    // Unregisters first, so repeated updates never leave this object listed twice with a quest or
    // manager.
    Clear();
    // A found definition is kept for good; a failed lookup is tried again at the next Update.
    if (!m_effectDef)
        m_effectDef = m_world->FindEffectDef();
    if (!m_effectDef)
        return;
    if (HasPosition())
        ShowAt(m_position);
    if (!followQuest)
        return;
    m_questMgr = m_world->GetQuestMgr();
    if (!m_questMgr)
        return;
    m_questMgr->AddNotify(this);
    WatchQuest(m_questMgr->GetActiveQuest());
    // This takes down the effect shown for the kept spot, even when the quest yields no spot of
    // its own. m_position itself stays for the next Update.
    FollowQuest();
}

void CEntrance::PlaceAt(const Vec3& position) {
    m_position = position;
    ShowAt(position);
}

void CEntrance::FollowQuest() {
    RemoveEffect();
    Vec3 position;
    if (FindQuestSpot(&position))
        ShowAt(position);
}

void CEntrance::ResetPosition() {
    RemoveEffect();
    m_position = {INSTANCE_NO_POSITION, INSTANCE_NO_POSITION, INSTANCE_NO_POSITION};
}

void CEntrance::Clear() {
    RemoveEffect();
    UnwatchQuest();
    UnwatchQuestMgr();
}

void CEntrance::OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest*) {
    // Must run before WatchQuest, which overwrites m_quest without unregistering from the old
    // quest.
    UnwatchQuest();
    WatchQuest(questMgr->GetActiveQuest());
    FollowQuest();
}

void CEntrance::OnQuestMgrReset(CharClient::IQuestMgr* questMgr) {
    ASSERTMSG(m_questMgr == questMgr, "m_questMgr == questMgr");
    // Execution can continue past the assertion, so a foreign manager's event is ignored here too.
    if (m_questMgr != questMgr)
        return;
    RemoveEffect();
    UnwatchQuestMgr();
}

void CEntrance::OnActiveGoalChanged(CharClient::IQuest*, const Content::IQuestGoal*) {
    FollowQuest();
}

void CEntrance::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    if (m_quest != quest)
        return;
    RemoveEffect();
    // Calls RemoveNotify on the quest being destroyed, so the quest must send this event while it
    // can still take calls.
    UnwatchQuest();
}

void CEntrance::ShowAt(const Vec3& position) {
    if (!m_effectDef)
        return;
    // The old effect goes before the new one is created, so a failed creation leaves nothing
    // shown.
    RemoveEffect();
    EffectClient::IEffect* effect = m_world->CreateEffect(m_effectDef);
    if (!effect)
        return;
    m_effect.Set(effect);
    m_world->PlaceEffect(effect, position);
}

void CEntrance::RemoveEffect() {
    if (EffectClient::IEffect* effect = m_effect.Get())
        m_world->RemoveEffect(effect);
    m_effect.Set(nullptr);
}

void CEntrance::WatchQuest(CharClient::IQuest* quest) {
    m_quest = quest;
    if (m_quest)
        m_quest->AddNotify(this);
}

void CEntrance::UnwatchQuest() {
    if (m_quest)
        m_quest->RemoveNotify(this);
    m_quest = nullptr;
}

void CEntrance::UnwatchQuestMgr() {
    if (m_questMgr)
        m_questMgr->RemoveNotify(this);
    m_questMgr = nullptr;
}

// The first route of the goal that leaves this map towards the goal's map,
// then the first connection of this map that leads there.
bool CEntrance::FindQuestSpot(Vec3* position) {
    // The position is written only on success; callers must not read it after false.
    const Content::IQuestGoal* goal = m_quest ? m_quest->GetActiveGoal() : nullptr;
    const Content::IMapDef* goalMap = goal ? goal->GetMap() : nullptr;
    const uint32_t currentMapId = m_world->GetCurrentMapId();
    if (!goalMap || goalMap->GetDataId() == currentMapId)
        return false;
    const uint32_t goalMapId = goalMap->GetDataId();
    const std::span<const InstanceQuestRoute> routes = m_world->GetRoutes(goal);
    // The route only grants permission, while the coordinates come from the connection. A hidden
    // route is skipped and the search goes on to later ones.
    const auto route = std::find_if(routes.begin(), routes.end(), [&](const InstanceQuestRoute& r) {
        return r.originMapId == currentMapId && r.destinationMapId == goalMapId &&
               !(r.flags & INSTANCE_QUEST_ROUTE_HIDDEN);
    });
    if (route == routes.end())
        return false;
    const std::span<const InstanceMapConnection> connections =
        InsCliMapConnectionsOf(m_world->GetMapConnections(), currentMapId);
    // Table order decides between several matches: from map 5 to map 7, with connections at 10 20
    // 30 and then 40 50 60, the first is used.
    const auto connection = std::find_if(connections.begin(), connections.end(),
                                         [&](const InstanceMapConnection& c) { return c.destinationMapId == goalMapId; });
    if (connection == connections.end())
        return false;
    *position = {float(connection->x), float(connection->y), float(connection->z)};
    return true;
}

}  // namespace InstanceClient
