/*
 * Makes one terrain tile's fixed body by letting a physics height field sample the terrain through
 * CHeightFieldShape. The terrain is kept as a plain pointer, so it must outlive the model.
 */
#include "Engine/Map/Collide/CollideModelTerrain.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace MapCollide {

CHeightFieldShape::CHeightFieldShape(ITerrain* terrain, const MapSampleRect& rect) : m_terrain(terrain) {
    terrain->GetHeightSource(&m_source, rect);
}

float CHeightFieldShape::GetHeight(unsigned i, unsigned j) const {
    // Tile samples are offset into the source: with a first column of 32, i = 3 reads column 35.
    return -m_terrain->GetSampleHeight(m_source, m_source.column + i, m_source.row + j);
}

CModelTerrain::CModelTerrain(ITerrain* terrain, const MapSampleRect& rect)
    : m_heights(terrain, rect), m_xRes(rect.x1 - rect.x0), m_zRes(rect.y1 - rect.y0) {}

CModelTerrain::~CModelTerrain() {
    PhysRelease(m_body);
}

void CModelTerrain::OnBroadphaseBorder() {
    LogMsg(LOG_SEVERITY_ERROR, "Terrain crossed broadphase border");
}

CPhysBody* CModelTerrain::CreateBody(const Vec3& kitPosition, uint64_t userData) {
    ASSERTMSG(!m_body, "!modelTerrain->GetModelRigidBody()");
    // An existing body is returned unchanged, and the position and user data passed are ignored.
    if (m_body)
        return m_body;
    PhysHeightFieldInfo field = {};
    field.xRes = m_xRes;
    field.zRes = m_zRes;
    // Heights shrink by 32: a sample of 64 game units stands 2 kit units high.
    field.scale = {COLLIDE_FIELD_SPACING, COLLIDE_FIELD_HEIGHT_SCALE, COLLIDE_FIELD_SPACING};
    field.source = &m_heights;
    CPhysShape* shape = PhysShapeCreateHeightField(field);
    if (!shape)
        return nullptr;
    PhysBodyInfo info;
    info.layer = COLLIDE_LAYER_TERRAIN;
    info.shape = shape;
    info.position = kitPosition;
    // The sine and cosine of 45 degrees, half of the quarter turn. It takes the field's (0, 1, 0)
    // to (0, 0, 1).
    const float half = std::sqrt(0.5f);
    info.rotation = {half, 0.0f, 0.0f, half};
    m_body = CPhysBody::Create(info);
    shape->Release();
    if (m_body)
        m_body->SetUserData(userData);
    return m_body;
}

}  // namespace MapCollide
