/*
 * Turns an item lying in the world into a model on the ground with a sparkle and a selection
 * outline. The factory goes from an agent's id to its item and builds a CAvItem, whose constructor
 * makes and places the model, starts the drop clip, adds the sparkle if wanted and then registers
 * for the item agent's events. The destructor undoes this. Ground rays and model creation go
 * through IAvItemWorld and effects through the effect client, so either can be replaced by the
 * caller. A missing model is tolerated: the item then still answers queries.
 */
#include "Game/AgentView/AvItem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/ModelInt.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/ConstItem.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/WorldView/WvCameraMath.h"
#include "Services/FileUtil/FileNameTable.h"

#include <cmath>
#include <cstring>

namespace AgentView {

namespace {

enum : uint32_t {
    // Model kit flags, memory category and arena of an item's model.
    AV_ITEM_MODEL_FLAGS = 8,
    AV_ITEM_MODEL_MEM_CATEGORY = 141,
    AV_ITEM_MODEL_ARENA = 12,
};

// Below this length the side vector is treated as zero, which keeps its reciprocal from blowing
// up.
constexpr float AV_ITEM_SIDE_EPSILON = 1e-6f;

class CAvItemGameWorld final : public IAvItemWorld {
public:
    bool CastGround(const Vec3& from, const Vec3& to, Vec3* hit, Vec3* normal) override {
        // The hit position comes with a tag and goes through MathPosition4ToWorld to become a
        // world point. Both outputs are written only when the ray hits.
        ICollideScene* scene = CollideSceneGet();
        CollideHit result = {};
        if (!scene || !scene->RayCast({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0}, AV_ITEM_GROUND_MASK,
                                      &result))
            return false;
        *hit = MathPosition4ToWorld({result.position.x, result.position.y, result.position.z,
                                     static_cast<uint32_t>(result.positionTag)});
        *normal = result.normal;
        return true;
    }
    IModel* CreateModel(const char16_t* fileName) override {
        NModel::ModelTraceBegin(__FILE__, __LINE__);
        IModel* model = NModel::ModelCreate(FileUtilResolvePath(fileName), AV_ITEM_MODEL_FLAGS, 0, nullptr, 0,
                                            nullptr, nullptr, AV_ITEM_MODEL_MEM_CATEGORY, AV_ITEM_MODEL_ARENA);
        // Closes the trace before the result is tested, so begin and end stay paired when no model
        // could be made.
        NModel::ModelTraceEnd();
        if (model) {
            NMap::IMap* map = MapThunkGetMap();
            model->SetScene(map ? map->GetScene() : nullptr);
        }
        return model;
    }
};

class CAvItemFactory final : public IAvFactory {
public:
    // Returns null if the context, the item agent or its item is missing. Otherwise the new visual
    // belongs to the caller.
    IAvBase* Create(IAgent* agent) override {
        ItemClient::CContext* context = ItCliContextGet();
        ItemClient::IItemAgent* itemAgent = context && agent ? context->GetItemAgent(agent->GetAgentId()) : nullptr;
        ItemClient::IItem* item = itemAgent ? itemAgent->GetItem() : nullptr;
        return item ? new CAvItem(item) : nullptr;
    }
};

}  // namespace

IAvItemWorld* AvItemGameWorld() {
    static CAvItemGameWorld s_world;
    return &s_world;
}

IAvFactory* AvItemFactoryGet() {
    static CAvItemFactory s_factory;
    return &s_factory;
}

ModelAnimRequest AvItemDropRequest(float dropSeconds) {
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, AV_ITEM_DROP_ANIMATION);
    request.easeOut = 0.0f;
    // Once to its end: the item then lies at its rest, never falls again.
    request.playTime = 0.0f;
    // An item that has lain for 2.5 seconds starts 2.5 seconds into the clip, so one that comes
    // into view late does not drop from the beginning again.
    request.startOffset = dropSeconds;
    return request;
}

Transform AvItemGroundTransform(IAvItemWorld* world, const Vec3& centre, const Vec3& forward) {
    // With z pointing down, centre minus reach lies above. For a centre at z = 100 the ray runs
    // from 64 down to 136 and finds the uppermost surface between them.
    const Vec3 reach = {0.0f, 0.0f, AV_ITEM_GROUND_REACH};
    Vec3 hit = {};
    Vec3 normal = {};
    if (!world->CastGround(centre - reach, centre + reach, &hit, &normal))
        return AvUtil::MatrixFromForward(centre, forward);
    // The length is 1 only when forward is a unit vector at right angles to a unit normal. On a
    // slope with normal (0.6, 0, -0.8) and forward (1, 0, 0) it is 0.8, so the side is scaled by
    // 1.25.
    const Vec3 side = MathCross(forward, normal);
    const float length = MathLength(side);
    // Forward along the normal leaves no side: any perpendicular serves.
    const Vec3 unitSide =
        length > AV_ITEM_SIDE_EPSILON ? side * (1.0f / length) : AvUtil::AnyPerpendicular(normal);
    return AvUtil::MatrixFromUpAndSide(hit, normal, unitSide);
}

CAvItem::CAvItem(ItemClient::IItem* item, IAvItemWorld* world, IAvCharEffectClient* effects)
    : m_item(item),
      m_world(world ? world : AvItemGameWorld()),
      m_effects(effects ? effects : CAvCharEffect::GetGameClient()) {
    ASSERTMSG(m_item, "item");
    // The item agent is asked for only when the item is located on an agent; for another location
    // the pointer stays null and the constructor stops below with no model, sparkle or
    // registration.
    m_itemAgent = m_item && m_item->GetLocationType() == ConstItem::LOCATION_AGENT ? m_item->GetItemAgent() : nullptr;
    ASSERTMSG(m_itemAgent, "itemAgent");
    if (!m_itemAgent)
        return;
    CreateModel();
    if (m_itemAgent->WantsSparkle())
        StartSparkle();
    // Comes last, so the model and sparkle have been set up before the item agent is given a
    // pointer to this object.
    m_itemAgent->AddNotify(this);
}

// Takes things down in order: the outline gives up the model before its reference is released, and
// the model leaves its scene before that too. The notification is removed so that the item agent
// keeps no pointer to a deleted visual.
CAvItem::~CAvItem() {
    if (m_sparkle)
        m_effects->StopEffect(m_sparkle, false);
    m_sparkle = nullptr;
    if (m_model) {
        m_selection.RemoveModels(&m_model, 1);
        m_model->SetScene(nullptr);
        m_model->Release();
        m_model = nullptr;
    }
    ASSERTMSG(m_itemAgent, "itemAgent");
    if (m_itemAgent)
        m_itemAgent->RemoveNotify(this);
    AvSelectionEffectRelease();
    // Called here, while the members and overrides still exist, rather than left to the base
    // class.
    IRefTarget<IAvAgent>::ClearRefs();
}

void CAvItem::CreateModel() {
    const CStrPtr fileName = m_item->GetModelFile();
    // Null and empty file names are both reported and leave m_model null, which the rest of the
    // class checks for.
    if (fileName.IsNull() || !fileName.GetStr()[0]) {
        const char16_t* name = m_item->GetName();
        LogMsg(LOG_SEVERITY_ERROR, u"No model file for item agent %s.", name ? name : u"");
        return;
    }
    m_model = m_world->CreateModel(fileName.GetStr());
    if (!m_model)
        return;
    IAgent* agent = GetAgent();
    // Done once, here: Advance does not move the model, so it stays put even if the agent's
    // position changes later.
    m_model->SetTransform(AvItemGroundTransform(m_world, agent->GetPrevCenterPosition(), agent->GetMoveDirection()));
    const ModelAnimRequest drop = AvItemDropRequest(m_itemAgent->GetCreateTime());
    m_model->PlayAnimations(0, 1, &drop);
}

void CAvItem::StartSparkle() {
    const Content::IEffectDef* def = m_effects->FindEffect(AV_ITEM_SPARKLE_EFFECT);
    ASSERTMSG(def, "effectDef");
    if (!def)
        return;
    m_sparkle = m_effects->CreateEffect({def, -1, true, nullptr}, false);
    // Placed at the agent's previous position and direction, without the ground fit that the model
    // gets, and not moved afterwards.
    if (m_sparkle) {
        IAgent* agent = GetAgent();
        m_effects->PlaceEffect(m_sparkle, AvUtil::MatrixFromForward(agent->GetPrevPosition(), agent->GetMoveDirection()));
    }
}

IAgent* CAvItem::GetAgent() {
    ASSERTMSG(m_itemAgent, "itemAgent");
    return m_itemAgent ? m_itemAgent->GetAgent() : nullptr;
}

const char16_t* CAvItem::GetDisplayName() {
    const Content::IItemDef* def = m_item ? m_item->GetDef() : nullptr;
    return def ? Content::ContentTextGet(def->GetTextName()) : nullptr;
}

// Above the agent by its height (z points down).
Vec3 CAvItem::GetTargetPoint() {
    // An agent at z = -10 with height 40 gives -50, which is 40 units higher up.
    IAgent* agent = GetAgent();
    const Vec3 position = agent->GetPrevPosition();
    return {position.x, position.y, position.z - agent->GetHeight()};
}

// The caller owns the added reference and must release it; null when the item has no model.
IModel* CAvItem::GetModelRef() {
    if (m_model)
        m_model->AddRef();
    return m_model;
}

void CAvItem::Advance(float, const Vec3&) {
    // The preference is read on each call, so turning it off stops the updates from the next one.
    if (m_model && PrefGetFlag(PREF_FLAG_SHOW_SELECTION_EFFECTS))
        m_selection.Update(GetAgent(), GetPosition(), &m_model, 1);
}

// The agent's own upright transform, which on sloping ground differs from the one the model was
// given.
Transform CAvItem::GetTransform() {
    IAgent* agent = GetAgent();
    return AvUtil::MatrixFromForward(agent->GetPrevPosition(), agent->GetMoveDirection());
}

// Emblems have no texture to go on the model yet: the record is kept.
void CAvItem::OnItemAgentTagChanged(const uint8_t* tag) {
    ASSERTMSG(m_model, "m_model");
    // Copies the full record, so tag must point to at least AV_ITEM_EMBLEM_BYTES bytes. A null tag
    // keeps the record already held.
    if (tag)
        std::memcpy(m_emblem, tag, sizeof(m_emblem));
}

IAvItem* AvItemGet(ItemClient::IItem* item) {
    // Items located elsewhere, such as ones not on an agent, give null quietly; past this test a
    // missing visual is reported.
    if (!item || item->GetLocationType() != ConstItem::LOCATION_AGENT)
        return nullptr;
    ItemClient::IItemAgent* itemAgent = item->GetItemAgent();
    IAvBase* visual = itemAgent ? AgentViewFindAvAgent(itemAgent->GetAgent()) : nullptr;
    IAvItem* avItem = visual ? visual->AsItem() : nullptr;
    ASSERTMSG(avItem, "avItem");
    return avItem;
}

}  // namespace AgentView
