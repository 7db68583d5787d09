#include "Engine/Map/Collide/CollideModel.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CollideGeometry.h"

namespace MapCollide {

namespace {

bool CollideTokenIs(const uint32_t token[2], const uint32_t other[2]) {
    return token[0] == other[0] && token[1] == other[1];
}

}  // namespace

CModelGeometryBody::~CModelGeometryBody() {
    PhysRelease(m_body);
}

void CModelGeometryBody::SetDebugColour(uint32_t argb) {
    ASSERTMSG(m_body, "m_modelRigidBody");
    if (m_body)
        m_body->SetDisplayColor(argb);
}

CPhysBody* CModelGeometryBody::CreateGeometryBody(const uint32_t token[2], float scale, unsigned layer,
                                                  const Vec3& position, const Quat& rotation) {
    PhysRelease(m_body);
    m_body = nullptr;
    CPhysShape* shape = CollideGetShape(m_geometry, token, scale);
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
    m_body = CPhysBody::Create(info);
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
    const uint32_t* start = token[0] || token[1] ? token : COLLIDE_DEFAULT_TOKEN;
    m_currentToken[0] = m_requestedToken[0] = start[0];
    m_currentToken[1] = m_requestedToken[1] = start[1];
    if (!CollideTokenIs(start, COLLIDE_DEFAULT_TOKEN) && !CollideHasAnimation(geometry, start[0], start[1]))
        LogMsg(LOG_SEVERITY_PERF, u"Collision missing animation '%08x:%u' on propId='%llu', file='%s'", start[0],
               start[1], static_cast<unsigned long long>(propId), geometry->GetName());
}

void CModelProp::OnBroadphaseBorder() {
    LogMsg(LOG_SEVERITY_ERROR, "Prop crossed broadphase border");
}

CPhysBody* CModelProp::CreateBody(unsigned layer) {
    return CreateGeometryBody(m_requestedToken, m_scale, layer, m_position, m_rotation);
}

}  // namespace MapCollide
