/*
 * Builds and replaces the physics bodies of obstacles, zones and props from their geometry's
 * shapes. All three go through CreateGeometryBody, which drops the old body, picks the shape or
 * the fallback box and makes the new body name its model. Props also keep a requested and a
 * current animation token plus a wanted transform. Setters only record what is wanted,
 * NeedsRebuild compares it with the body, and the body changes when CreateBody is called again.
 */
#include "Engine/Map/Collide/CollideModel.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Engine/Map/Collide/CollideSceneInt.h"

#include <cmath>

namespace MapCollide {

namespace {

bool CollideTokenIs(const uint32_t token[2], const uint32_t other[2]) {
    return token[0] == other[0] && token[1] == other[1];
}

void CollideTokenCopy(uint32_t to[2], const uint32_t from[2]) {
    to[0] = from[0];
    to[1] = from[1];
}

// A body is where its prop belongs within 0.001 in each axis and when the
// relative rotation's vector part v has 4 |v|^2 below 1e-6.
bool CollideModelBodyMatches(const CPhysBody* body, const Vec3& position, const Quat& rotation) {
    const Vec3 at = body->GetPosition();
    if (std::fabs(at.x - position.x) > 0.001f || std::fabs(at.y - position.y) > 0.001f ||
        std::fabs(at.z - position.z) > 0.001f)
        return false;
    // The negated vector part is the inverse of a unit rotation, so equal rotations leave v at
    // zero. As |v| is the sine of half the angle, 4 |v|^2 is about the angle squared and the limit
    // is near 0.001 radians. A z of 0.0004 gives 6.4e-7 and matches; 0.0006 gives 1.44e-6 and does
    // not.
    const Quat relative = MathQuatMultiply(body->GetRotation(), {-rotation.x, -rotation.y, -rotation.z, rotation.w});
    const float vectorSquared = relative.x * relative.x + relative.y * relative.y + relative.z * relative.z;
    return 4.0f * vectorSquared < 1e-6f;
}

}  // namespace

CModelGeometryBody::~CModelGeometryBody() {
    PhysRelease(m_body);
}

void CModelGeometryBody::ReleaseBody() {
    // Cleared before the reference goes, so that a body kept alive by another holder no longer
    // names this model.
    if (m_body)
        m_body->SetUserData(0);
    PhysRelease(m_body);
    m_body = nullptr;
}

void CModelGeometryBody::SetDebugColour(uint32_t argb) {
    ASSERTMSG(m_body, "m_modelRigidBody");
    if (m_body)
        m_body->SetDisplayColor(argb);
}

// The old body goes first, so on failure the model has none. The pointer returned is borrowed; the
// model holds the reference.
CPhysBody* CModelGeometryBody::CreateGeometryBody(const uint32_t token[2], float scale, unsigned layer,
                                                  const Vec3& position, const Quat& rotation, bool keyframed) {
    ReleaseBody();
    CPhysShape* shape = CollideGetShape(m_geometry, token, scale);
    // The fallback replaces the caller's layer as well, and its box does not follow the scale: it
    // is 0.1 kit units wide at any scale.
    if (!shape) {
        shape = PhysShapeCreateBox({COLLIDE_FALLBACK_BOX, COLLIDE_FALLBACK_BOX, COLLIDE_FALLBACK_BOX});
        layer = COLLIDE_LAYER_FALLBACK;
    }
    if (!shape)
        return nullptr;
    PhysBodyInfo info;
    info.layer = layer;
    info.shape = shape;
    info.position = position;
    info.rotation = rotation;
    if (keyframed) {
        info.motionType = PHYS_MOTION_KEYFRAMED;
        info.quality = PHYS_QUALITY_KEYFRAMED;
    }
    m_body = CPhysBody::Create(info);
    // Gives up the reference from making the shape, whether or not a body came of it.
    shape->Release();
    if (m_body)
        m_body->SetUserData(CollideEntityUserData(this));
    return m_body;
}

void CModelObstacle::OnBroadphaseBorder() {
    LogMsg(LOG_SEVERITY_ERROR, "Obstacle crossed broadphase border");
}

CPhysBody* CModelObstacle::CreateBody(const Vec3& kitPosition) {
    ASSERTMSG(!GetModelRigidBody(), "!modelObstacle->GetModelRigidBody()");
    return CreateGeometryBody(COLLIDE_DEFAULT_TOKEN, 1.0f, COLLIDE_LAYER_OBSTACLE, kitPosition, MATH_QUAT_IDENTITY);
}

uint16_t CModelObstacle::MaterialAt(uint32_t partIndex, uint32_t shapeKey) const {
    // Must use the same token as CreateBody, or the shape key would be looked up in another shape.
    return CollideGetTriangleSurface(GetGeometry(), COLLIDE_DEFAULT_TOKEN, partIndex, shapeKey);
}

void CModelZone::OnBroadphaseBorder() {
    LogMsg(LOG_SEVERITY_ERROR, "Zone crossed broadphase border");
}

CPhysBody* CModelZone::CreateBody(const Vec3& kitPosition, const Quat& kitRotation, float scale) {
    ASSERTMSG(!GetModelRigidBody(), "!modelZone->GetModelRigidBody()");
    m_scale = scale;
    return CreateGeometryBody(COLLIDE_ZONE_TOKEN, scale, COLLIDE_LAYER_ZONE, kitPosition, kitRotation);
}

CModelProp::CModelProp(CGeometry* geometry, uint64_t propId, const uint32_t token[2], const Vec3& kitPosition,
                       const Quat& kitRotation, float scale)
    : CModelGeometryBody(geometry), m_propId(propId), m_position(kitPosition), m_rotation(kitRotation),
      m_scale(scale) {
    // Only a token with both words zero is replaced; (0, 5) is kept as it is.
    const uint32_t* start = token[0] || token[1] ? token : COLLIDE_DEFAULT_TOKEN;
    CollideTokenCopy(m_currentToken, start);
    CollideTokenCopy(m_requestedToken, start);
    // A missing animation is only reported. The prop is still made, and its body becomes the
    // fallback box.
    if (!CollideTokenIs(start, COLLIDE_DEFAULT_TOKEN) && !CollideHasAnimation(geometry, start[0], start[1]))
        LogMsg(LOG_SEVERITY_PERF, u"Collision missing animation '%08x:%u' on propId='%llu', file='%s'", start[0],
               start[1], static_cast<unsigned long long>(propId), geometry->GetName());
}

void CModelProp::OnBroadphaseBorder() {
    LogMsg(LOG_SEVERITY_ERROR, "Prop crossed broadphase border");
}

CPhysBody* CModelProp::CreateBody(CCollideScene* scene, unsigned layer, bool keyframed) {
    CPhysBody* old = GetModelRigidBody();
    // The scene is not touched on this path, so a first body can be made with a null scene.
    if (!old)
        return CreateGeometryBody(m_requestedToken, m_scale, layer, m_position, m_rotation, keyframed);
    // Transform and world membership are read now, because the old body is removed from the scene
    // and then released by CreateGeometryBody.
    const Vec3 position = old->GetPosition();
    const Quat rotation = old->GetRotation();
    const bool wasInWorld = scene->GetWorld()->IsInWorld(old);
    scene->RemoveEntityUnbatched(old);
    // The current token is used here, not the requested one: a new animation shows only if
    // SetCurrentAnimation was called before.
    CPhysBody* body = CreateGeometryBody(m_currentToken, m_scale, layer, position, rotation, keyframed);
    if (wasInWorld && body)
        scene->GetWorld()->AddBodies(&body, 1);
    return body;
}

void CModelProp::SetTransform(const Vec3& kitPosition, const Quat& kitRotation) {
    m_position = kitPosition;
    m_rotation = kitRotation;
}

bool CModelProp::ShapeChangesWith(const uint32_t token[2]) const {
    return CollideAnimationsDiffer(GetGeometry(), token, m_currentToken) != 0;
}

bool CModelProp::SetAnimation(const uint32_t token[2]) {
    // Compared with the current token and not the last request: asking for another shape and then
    // for the current token again, with no refresh between, answers false the second time.
    const bool changes = ShapeChangesWith(token);
    CollideTokenCopy(m_requestedToken, token);
    return changes;
}

void CModelProp::SetCurrentAnimation(const uint32_t token[2]) {
    // The request stays as it is, so a token different from it makes NeedsRebuild answer true.
    CollideTokenCopy(m_currentToken, token);
}

uint16_t CModelProp::MaterialAt(uint32_t partIndex, uint32_t shapeKey) const {
    return CollideGetTriangleSurface(GetGeometry(), m_currentToken, partIndex, shapeKey);
}

bool CModelProp::NeedsRebuild() const {
    // Differing tokens are enough, even if both give the same shape or there is no body yet. With
    // equal tokens and no body the answer is false.
    if (!CollideTokenIs(m_requestedToken, m_currentToken))
        return true;
    const CPhysBody* body = GetModelRigidBody();
    return body && !CollideModelBodyMatches(body, m_position, m_rotation);
}

}  // namespace MapCollide
