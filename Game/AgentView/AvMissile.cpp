/*
 * Draws a missile's flight by keeping effects, an optional map disturbance and a launch point in
 * step with the client missile it listens to. The constructor registers and subscribes, starts the
 * skill's projectile effect, then sets the launch point and asks for the disturbance; the
 * destructor undoes whatever of this took hold. In between, Advance moves the running effects to
 * the missile's computed position, and the missile's notifications add effects, show the impact or
 * end the subscription. Rays, bones, source agents and models are reached through an
 * IAvMissileWorld, so a caller can put its own in place of the game's. Throughout the launch point
 * code the zero vector means that no point was found.
 */
#include "Game/AgentView/AvMissile.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MorphRegion/MorphRegion.h"
#include "Engine/Model/IModel.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvItem.h"
#include "Game/AgentView/AvMissileManager.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentInterfaces.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <cmath>

namespace AgentView {

namespace {

enum : uint32_t {
    AV_MISSILE_GROW_SIZE = 64,
    // A model loaded this far has its bones.
    AV_MISSILE_MODEL_LOADED = 3,
    AV_MISSILE_GADGET_TYPE_PROP_BOSS = 10,
    AV_MISSILE_TOKEN_TEXT = 15,
};

constexpr float AV_MISSILE_DISTURB_SPEED = 1500.0f;
constexpr float AV_MISSILE_DISTURB_SCALE = 5.0f;
constexpr Vec3 kAvMissileZero = {0.0f, 0.0f, 0.0f};

// The comparison is exact, with no tolerance: a bone lying precisely at the world origin reads as
// not found, while one a fraction away counts as a point.
bool AvMissileIsZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

Vec3 AvMissileWorldPoint(const Point3f& point) {
    return {point.x, point.y, point.z};
}

// Falls back to an empty string at each missing step, so the result can go straight into a '%s' of
// the log lines even when the skill is null.
const char16_t* AvMissileSkillName(const Content::ISkillDef* skill) {
    const char16_t* name = skill ? skill->GetName().GetStr() : nullptr;
    return name ? name : u"";
}

// Takes only the first entry (index 0) of the kind. Null covers a missing skill, a missing entry
// and an entry without a definition alike.
const Content::IEffectDef* AvMissileSkillEffect(const Content::ISkillDef* skill, uint32_t kind) {
    const Content::ISkillEffect* entry = skill ? skill->GetEffect(kind, 0) : nullptr;
    return entry ? entry->GetName() : nullptr;
}

const Content::ISkillLaunchPoint* AvMissileLaunchInfo(const Content::ISkillDef* skill) {
    const Content::ISkillAbility* ability = skill ? skill->GetAbility() : nullptr;
    return ability ? ability->GetLaunchPoint() : nullptr;
}

// The bone's position in a model, or the zero vector.
Vec3 AvMissileBonePoint(IAvMissileWorld* world, IModel* model, uint64_t bone) {
    // GetBonePosition may have written to the point before it reports failure, as with a
    // non-finite position, so the failure path returns the zero constant and not this variable.
    Vec3 point = kAvMissileZero;
    if (!model || !world->GetBonePosition(model, bone, &point))
        return kAvMissileZero;
    return point;
}

class CAvMissileGameWorld final : public IAvMissileWorld {
public:
    bool CastRay(const Vec3& from, const Vec3& to, Vec3* hit) override {
        // CastGround insists on a place for the surface normal; a missile needs only the hit, so
        // the normal is dropped.
        Vec3 normal = {};
        return AvItemGameWorld()->CastGround(from, to, hit, &normal);
    }
    IMapMorpher* CreateDisturbance() override {
        // Without a morph region there is no disturbance, and the null is passed on; Advance
        // checks for it each time.
        IMapMorphRegion* region = MapThunkGetMorphRegion();
        return region ? region->CreateMorpher() : nullptr;
    }
    // The missile client names no source agent yet.
    IAgent* GetSource(MissileClient::IMissile*, bool* needsLaunchPoint) override {
        *needsLaunchPoint = false;
        return nullptr;
    }
    bool GetBonePosition(IModel* model, uint64_t bone, Vec3* out) override {
        if (!model->IsReady(AV_MISSILE_MODEL_LOADED) || model->GetBoneIndex(bone) < 0)
            return false;
        // Reached only once the model is loaded far enough and knows the bone. The position is
        // still tested for finite values, because a NaN would pass the callers' zero test as a
        // real point.
        model->GetBoneWorldPositionByToken(out, bone);
        return std::isfinite(out->x) && std::isfinite(out->y) && std::isfinite(out->z);
    }
    // The visual gadgets and the characters' held items have no launch
    // models to give yet.
    IModel* GetGadgetModel(IAgent*, bool* propBoss, const char16_t** modelFile) override {
        *propBoss = false;
        *modelFile = nullptr;
        return nullptr;
    }
    IModel* GetHeldItemModel(IAgent*, uint32_t, const char16_t** itemName) override {
        *itemName = nullptr;
        return nullptr;
    }
};

}  // namespace

IAvMissileWorld* AvMissileGameWorld() {
    // One instance serves all missiles and lives until the program ends; callers must not delete
    // it.
    static CAvMissileGameWorld s_world;
    return &s_world;
}

// Linear in speed and not clamped: 300 gives 1, 1500 gives 5, 3000 gives 10.
float AvMissileDisturbStrength(float speed) {
    return speed / AV_MISSILE_DISTURB_SPEED * AV_MISSILE_DISTURB_SCALE;
}

// The skill's launch type picks the model, the character's body or one of two held items, and its
// action point names the bone on it. A skill without launch data or a null character gives zero
// silently; later failures are logged.
Vec3 AvMissileCharacterLaunchPoint(IAvMissileWorld* world, const Content::ISkillDef* skill, IAvCharacter* character) {
    const Content::ISkillLaunchPoint* launch = AvMissileLaunchInfo(skill);
    if (!launch || !character)
        return kAvMissileZero;
    const uint64_t bone = launch->GetActionPoint();
    const uint32_t type = launch->GetType();
    Vec3 point = kAvMissileZero;
    const char16_t* itemName = nullptr;
    if (type == AV_MISSILE_LAUNCH_BODY) {
        // GetModelRef hands over a reference, which is released once the bone has been read. The
        // held item's model further down comes without that duty and is not released here.
        IModel* model = character->GetModelRef();
        point = AvMissileBonePoint(world, model, bone);
        if (model)
            model->Release();
    } else if (type == AV_MISSILE_LAUNCH_FIRST_HELD || type == AV_MISSILE_LAUNCH_SECOND_HELD) {
        // The name is passed on to the log choice only if the held model exists but its bone gave
        // no point. With no held model at all, itemName stays null and the message about the
        // launch type is used.
        const char16_t* heldName = nullptr;
        IModel* held = world->GetHeldItemModel(character->GetAgent(), type, &heldName);
        point = AvMissileBonePoint(world, held, bone);
        if (held && AvMissileIsZero(point))
            itemName = heldName;
    }
    if (!AvMissileIsZero(point))
        return point;
    // The buffer is one character longer than the length given to the conversion and starts
    // zeroed, which leaves room for the terminator.
    char16_t boneText[AV_MISSILE_TOKEN_TEXT + 1] = {};
    Token64ToStr(bone, boneText, AV_MISSILE_TOKEN_TEXT);
    if (itemName)
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        u"Couldn't find missile launch point '%s' on item '%s' for skill '%s'.", boneText, itemName,
                        AvMissileSkillName(skill));
    else
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                        u"Couldn't launch missile from point '%s' for skill '%s'. No model found for launch type %u.",
                        boneText, AvMissileSkillName(skill), type);
    return kAvMissileZero;
}

// A prop boss launches from the bone the skill names, so it needs launch data; any other gadget
// uses the fixed gadget bone and works without it. A missing model or missing launch data returns
// zero without a log line.
Vec3 AvMissileGadgetLaunchPoint(IAvMissileWorld* world, const Content::ISkillDef* skill, IAgent* source) {
    bool propBoss = false;
    const char16_t* name = nullptr;
    IModel* model = world->GetGadgetModel(source, &propBoss, &name);
    if (!model)
        return kAvMissileZero;
    const Content::ISkillLaunchPoint* launch = AvMissileLaunchInfo(skill);
    if (propBoss && !launch)
        return kAvMissileZero;
    const Vec3 point = AvMissileBonePoint(world, model, propBoss ? launch->GetActionPoint() : AV_MISSILE_GADGET_BONE);
    if (!AvMissileIsZero(point))
        return point;
    // A name that encodes an archive file id is logged as that number in hex, since its text would
    // tell a reader little; any other name is logged as it stands.
    const uint32_t fileId = name ? ExtractArchiveFileId(name, nullptr) : 0;
    if (fileId)
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"Couldn't find missile launch point for gadget '0x%x'.",
                        fileId);
    else
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"Couldn't find missile launch point for gadget '%s'.",
                        name ? name : u"");
    return kAvMissileZero;
}

CAvMissile::CAvMissile(MissileClient::IMissile* missile, AvMissileManager* manager, IAvMissileWorld* world,
                       IAvCharEffectClient* effects)
    : m_missile(missile),
      m_manager(manager),
      m_world(world ? world : AvMissileGameWorld()),
      m_effectClient(effects ? effects : CAvCharEffect::GetGameClient()) {
    m_effects.SetGrowSize(AV_MISSILE_GROW_SIZE);
    ASSERTMSG(m_missile, "missile");
    if (!m_missile)
        return;
    // Remembers whether the manager accepted the visual, so that the destructor removes it only in
    // that case.
    m_registered = m_manager && m_manager->Add(this);
    m_missile->AddNotify(this);
    m_listening = true;
    const Content::ISkillDef* skill = m_missile->GetSkillDef();
    ASSERTMSG(skill, "skillDef");
    if (const Content::IEffectDef* projectile = AvMissileSkillEffect(skill, AV_MISSILE_EFFECT_PROJECTILE))
        StartEffect(projectile, -1);
    else
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"Couldn't find projectile effect for skill '%s'",
                        AvMissileSkillName(skill));
    // Needs m_world and m_missile, both set by now. It only passes a point to the missile, so a
    // failure leaves the visual working.
    SetLaunchPoint();
    m_disturbance = m_world->CreateDisturbance();
}

// m_missile is touched only while still subscribed, since OnMissileDestroyed may have ended that
// earlier. The disturbance belongs to this object; deleting a null one does nothing.
CAvMissile::~CAvMissile() {
    for (EffectClient::IEffect* effect : m_effects)
        m_effectClient->StopEffect(effect, false);
    m_effects.Free();
    if (m_listening)
        m_missile->RemoveNotify(this);
    if (m_registered)
        m_manager->Remove(this);
    delete m_disturbance;
}

// Compares agents by address. Without a source the answer is false and the view context is not
// consulted.
bool CAvMissile::IsSourceControlled() {
    bool needsLaunchPoint = false;
    IAgent* source = m_world->GetSource(m_missile, &needsLaunchPoint);
    IAvCharacter* controlled = source ? AgentViewContextGet()->GetControlledAvCharacter() : nullptr;
    return controlled && controlled->GetAgent() == source;
}

// Only effects that were really created enter the list, so the loops in Advance and the destructor
// need no null check. Listed effects follow the missile until the visual goes.
void CAvMissile::StartEffect(const Content::IEffectDef* def, int32_t durationMs) {
    if (EffectClient::IEffect* effect = m_effectClient->CreateEffect({def, durationMs, true, nullptr},
                                                                     IsSourceControlled()))
        m_effects.Push(effect);
}

// A character or gadget source that wants it gets the point on its model;
// any other source (an item, say) none.
void CAvMissile::SetLaunchPoint() {
    bool needsLaunchPoint = false;
    IAgent* source = m_world->GetSource(m_missile, &needsLaunchPoint);
    if (!source || !needsLaunchPoint)
        return;
    Vec3 point = kAvMissileZero;
    if (source->GetType() == AGENT_TYPE_CHAR)
        point = AvMissileCharacterLaunchPoint(m_world, m_missile->GetSkillDef(), AgentViewFindAvCharacter(source));
    else if (source->GetType() == AGENT_TYPE_GADGET)
        point = AvMissileGadgetLaunchPoint(m_world, m_missile->GetSkillDef(), source);
    // A zero result leaves the missile's launch point as it was instead of moving it to the world
    // origin.
    if (!AvMissileIsZero(point))
        m_missile->SetLaunchPoint({point.x, point.y, point.z, 0});
}

void CAvMissile::Advance(float, const Vec3&) {
    Point3f previous = {};
    Point3f current = {};
    Vec3 direction = {};
    Vec3 velocity = {};
    m_missile->GetPosition(&previous);
    m_missile->ComputePosition(&current);
    m_missile->GetDirection(&direction);
    m_missile->GetVelocity(&velocity);
    const Vec3 from = AvMissileWorldPoint(previous);
    const Vec3 to = AvMissileWorldPoint(current);
    // A direction this short gives no usable facing, so the effects keep their last placement for
    // this step.
    if (MathLength(direction) > AV_MISSILE_MIN_DIRECTION) {
        const Transform transform = AvUtil::MatrixFromForward(to, direction);
        for (EffectClient::IEffect* effect : m_effects)
            m_effectClient->PlaceEffect(effect, transform);
    }
    // Runs even when the direction was too short, from the previous to the current position. A
    // velocity of length 750 gives strength 2.5.
    if (m_disturbance)
        m_disturbance->Set(to, from, AV_MISSILE_DISTURB_RADIUS, AvMissileDisturbStrength(MathLength(velocity)));
}

void CAvMissile::OnMissileEffect(MissileClient::IMissile* missile, const Content::IEffectDef* effectDef) {
    ASSERTMSG(missile == m_missile, "missile == m_missile");
    if (missile == m_missile && effectDef)
        StartEffect(effectDef, -1);
}

void CAvMissile::OnMissileDestroyed(MissileClient::IMissile* missile) {
    ASSERTMSG(missile == m_missile, "missile == m_missile");
    if (missile != m_missile || !m_listening)
        return;
    // Unsubscribes now and clears the flag so that the destructor does not do it again. The
    // effects stay until the visual itself is destroyed.
    m_missile->RemoveNotify(this);
    m_listening = false;
}

// The impact shows where a ray along the last half second each way meets
// the world; a missile without direction shows none.
void CAvMissile::OnMissileImpact(MissileClient::IMissile* missile) {
    ASSERTMSG(missile == m_missile, "missile == m_missile");
    if (missile != m_missile)
        return;
    Point3f current = {};
    Vec3 direction = {};
    Vec3 velocity = {};
    m_missile->ComputePosition(&current);
    m_missile->GetDirection(&direction);
    m_missile->GetVelocity(&velocity);
    if (MathLength(direction) <= AV_MISSILE_MIN_DIRECTION)
        return;
    const Content::ISkillDef* skill = m_missile->GetSkillDef();
    ASSERTMSG(skill, "skillDef");
    const Content::IEffectDef* impact = AvMissileSkillEffect(skill, AV_MISSILE_EFFECT_IMPACT);
    if (!impact)
        return;
    const Vec3 at = AvMissileWorldPoint(current);
    // With the missile at x = 100 and a velocity of 600 along x, the ray runs from -200 to 400.
    // Reaching backwards also finds a surface the missile has already passed.
    const Vec3 half = velocity * 0.5f;
    Vec3 hit = {};
    if (!m_world->CastRay(at - half, at + half, &hit))
        return;
    // Kept out of m_effects on purpose of placement: Advance would otherwise drag it along with
    // the missile, and the destructor would stop it. It stays at the hit, facing along the flight.
    EffectClient::IEffect* effect = m_effectClient->CreateEffect({impact, 0, true, nullptr}, IsSourceControlled());
    if (effect)
        m_effectClient->PlaceEffect(effect, AvUtil::MatrixFromForward(hit, direction));
}

}  // namespace AgentView
