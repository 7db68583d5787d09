// What the motion asks of the world: where a target agent is aimed at,
// where a moving target will be met, and the hover casts.

#include "Game/Missile/MslMotion.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentValue.h"
#include "Game/Gadget/Cli/GdCliContext.h"

#include <algorithm>
#include <cmath>

namespace MissileCommon {

namespace {

// The configuration entries of the aimed-at height of a character.
enum : uint32_t {
    MSL_CFG_TARGET_HEIGHT_CHARACTER = 144,
    MSL_CFG_TARGET_HEIGHT_FLYING = 145,
};

// Medium 1 (air): a character in the air counts as flying, and its
// vertical speed is not carried into a prediction.
constexpr uint32_t MSL_AGENT_MEDIUM_AIR = 1;
constexpr float MSL_PREDICTION_MIN_DISTANCE_SQ = 1.0f;

Point3f MslTargetPointAt(const Vec3& point) {
    return {point.x, point.y, point.z, 0};
}

// A character is aimed at the configured fraction of its height (0.5 its
// centre, 1 its top; z points down).
Point3f MslTargetPointOfCharacter(IAgent* target) {
    const uint32_t config = target->GetMedium() == MSL_AGENT_MEDIUM_AIR ? MSL_CFG_TARGET_HEIGHT_FLYING
                                                                         : MSL_CFG_TARGET_HEIGHT_CHARACTER;
    const float fraction = Content::ContentValueGetNumber(*CfgTableGetValue(config, Content::CONTENT_TYPE_NUMBER));
    Point3f point = target->GetCenterPosition4();
    point.z -= target->GetHeight() * (fraction - 0.5f);
    return point;
}

// A hover missile passes through a living combatant gadget (the cast is
// repeated without the combatants' layers) unless the gadget asks missiles
// to hover over it.
bool MslHoverCastPassesGadget(const MslGroundHit& hit) {
    IAgent* agent = hit.agent;
    GadgetClient::IGadget* gadget = agent && agent->GetType() == AGENT_TYPE_GADGET ? GdCliGadgetOf(agent) : nullptr;
    return gadget && gadget->IsCombatant() && gadget->IsAlive() && !gadget->IsMissilesAlwaysHover();
}

// The map's collision scene; hit points of a moving object's frame are
// carried to the world.
class CMslSceneGround final : public IMslGround {
public:
    bool CastSegment(const Vec3& from, const Vec3& to, uint32_t mask, MslGroundHit* hit) override {
        ICollideScene* scene = CollideSceneGet();
        CollideHit record = {};
        if (!scene || !scene->RayCast({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0}, mask, &record))
            return false;
        const Point3f position = MslMotionWorldPoint(
            {record.position.x, record.position.y, record.position.z, uint32_t(record.positionTag)});
        hit->position = {position.x, position.y, position.z};
        hit->normal = record.normal;
        hit->agent = record.owner ? AgentFromCollider(record.owner) : nullptr;
        return true;
    }
};

CMslSceneGround s_mslSceneGround;
IMslGround* s_mslGround = &s_mslSceneGround;

}  // namespace

Point3f MslMotionTargetPointOf(IAgent* target) {
    ASSERTMSG(target, "targetAgent");
    if (!target)
        return {0.0f, 0.0f, 0.0f, 0};
    Vec3 point;
    switch (target->GetType()) {
    case AGENT_TYPE_CHAR:
        return MslTargetPointOfCharacter(target);
    case AGENT_TYPE_GADGET:
        if (GadgetClient::IGadget* gadget = GdCliGadgetOf(target)) {
            gadget->GetMissileTargetPoint(&point);
            return MslTargetPointAt(point);
        }
        break;
    case AGENT_TYPE_GADGET_ATTACK_TARGET:
        if (GadgetClient::IGadgetAttackTarget* attackTarget = GdCliAttackTargetOf(target)) {
            attackTarget->GetVisualPosition(&point);
            return MslTargetPointAt(point);
        }
        break;
    default:
        break;
    }
    return target->GetCenterPosition4();
}

// The meeting time solves |q + v t - p| = S t in the plane; a target as
// fast as the missile or faster is met as if the missile were a little
// faster (k = S² - s² is kept at 1 or more).
Point3f MslMotionPredictTargetPoint(const Point3f& from, float speed, IAgent* target) {
    const Point3f aim = MslMotionTargetPointOf(target);
    if (!target)
        return aim;
    const Vec3 offset = MslMotionDelta(from, aim);
    const Vec2 away = {offset.x, offset.y};
    if (MathLengthSq(away) < MSL_PREDICTION_MIN_DISTANCE_SQ)
        return aim;
    Vec3 velocity = target->GetVelocity();
    const float targetSq = velocity.x * velocity.x + velocity.y * velocity.y;
    if (targetSq == 0.0f)
        return aim;
    float missileSq = speed * speed;
    if (targetSq >= missileSq)
        missileSq = targetSq + 1.0f;
    const float k = missileSq - targetSq;
    const float a = MathDot(Vec2{velocity.x, velocity.y}, away);
    const float d = MathLengthSq(away);
    const float discriminant = 4.0f * a * a + 4.0f * k * d;
    if (discriminant < 0.0f)
        return aim;
    float t = (std::sqrt(discriminant) - 2.0f * a) / (2.0f * k);
    ASSERTMSG(std::isfinite(t), "ISFINITE(t)");
    if (!std::isfinite(t) || t < 0.0f)
        return aim;
    t = std::min(t, MSL_PREDICTION_CAP);
    if (target->GetMedium() == MSL_AGENT_MEDIUM_AIR)
        velocity.z = 0.0f;
    return {aim.x + velocity.x * t, aim.y + velocity.y * t, aim.z + velocity.z * t, aim.tag};
}

void MslMotionSetGround(IMslGround* ground) {
    s_mslGround = ground ? ground : &s_mslSceneGround;
}

bool MslMotionHoverCast(const Vec3& from, const Vec3& to, MslGroundHit* hit) {
    if (!s_mslGround->CastSegment(from, to, MSL_HOVER_CAST_MASK, hit))
        return false;
    return !MslHoverCastPassesGadget(*hit) ||
           s_mslGround->CastSegment(from, to, MSL_HOVER_CAST_MASK_NO_COMBATANTS, hit);
}

}  // namespace MissileCommon
