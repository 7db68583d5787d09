// Units, transforms and rotation conversions of the physics kit.

#include "Kits/Physics/Physics.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>

// Converts points, vectors and Euler angles between the game's convention and the kit's, where
// lengths are scaled and z is negated, and composes rigid transforms in kit space. The rotation
// helpers feed the transform ones, which carry a section frame's points between local and world
// space, with the local bit of the tag telling which space a point is in. The rest is shared
// machinery: a reference count that deletes its owner, a table of colliding layers kept symmetric,
// and a bounded memory reader.
PhysPoint PhysPointFromGame(const Point3f& point) {
    return {point.x * PHYS_KIT_PER_GAME, point.y * PHYS_KIT_PER_GAME,
            -point.z * PHYS_KIT_PER_GAME, point.tag};
}

Point3f PhysPointToGame(const PhysPoint& point) {
    return {point.x * PHYS_GAME_PER_KIT, point.y * PHYS_GAME_PER_KIT,
            -point.z * PHYS_GAME_PER_KIT, point.tag};
}

// A plain vector carries no tag, so nothing records which units it is in; converting twice would
// scale twice and flip z back.
Vec3 PhysVecFromGame(const Vec3& v) {
    return {v.x * PHYS_KIT_PER_GAME, v.y * PHYS_KIT_PER_GAME, -v.z * PHYS_KIT_PER_GAME};
}

Vec3 PhysVecToGame(const Vec3& v) {
    return {v.x * PHYS_GAME_PER_KIT, v.y * PHYS_GAME_PER_KIT, -v.z * PHYS_GAME_PER_KIT};
}

namespace {

Vec3 PhysMathCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// q v q* for a unit quaternion: v + 2w (u x v) + 2 u x (u x v).
Vec3 PhysMathRotateBy(float ux, float uy, float uz, float w, const Vec3& v) {
    const Vec3 u = {ux, uy, uz};
    const Vec3 t = PhysMathCross(u, v);
    // Doubling once serves both terms of the formula. For 90 degrees about z, u = (0, 0, 0.707)
    // and w = 0.707, so v = (1, 0, 0) gives t2 = (0, 1.414, 0), c = (-1, 0, 0) and the result (0,
    // 1, 0).
    const Vec3 t2 = {2.0f * t.x, 2.0f * t.y, 2.0f * t.z};
    const Vec3 c = PhysMathCross(u, t2);
    return {v.x + w * t2.x + c.x, v.y + w * t2.y + c.y, v.z + w * t2.z + c.z};
}

}  // namespace

Vec3 PhysRotate(const Quat& q, const Vec3& v) {
    return PhysMathRotateBy(q.x, q.y, q.z, q.w, v);
}

// Negating the vector part gives the conjugate, which is the inverse only while q has unit length.
Vec3 PhysRotateInverse(const Quat& q, const Vec3& v) {
    return PhysMathRotateBy(-q.x, -q.y, -q.z, q.w, v);
}

Vec3 PhysTransformPoint(const PhysTransform& t, const Vec3& p) {
    const Vec3 r = PhysRotate(t.rotation, p);
    return {r.x + t.translation.x, r.y + t.translation.y, r.z + t.translation.z};
}

// The translation shows the order: b's origin is carried through a, so b applies first. If both
// translate by (1, 0, 0) and a also turns 90 degrees about z, the result translates by (1, 1, 0).
PhysTransform PhysTransformMultiply(const PhysTransform& a, const PhysTransform& b) {
    return {MathQuatMultiply(a.rotation, b.rotation), PhysTransformPoint(a, b.translation)};
}

void CPhysSectionFrame::TransformToWorld(PhysPoint* pointInOut) const {
    ASSERTMSG(pointInOut->GetSectionId() == GetSectionId(), "pointInOut->GetSectionId() == GetSectionId()");
    const Vec3 world = PhysTransformPoint(m_transform, {pointInOut->x, pointInOut->y, pointInOut->z});
    *pointInOut = {world.x, world.y, world.z, pointInOut->tag & ~Point3f::TAG_LOCAL};
}

void CPhysSectionFrame::TransformedPoint(Vec3* out, const PhysPoint& point) const {
    ASSERTMSG(point.GetSectionId() == GetSectionId(), "point.GetSectionId() == GetSectionId()");
    *out = PhysTransformPoint(m_transform, {point.x, point.y, point.z});
}

void CPhysSectionFrame::TransformToWorld(PhysTaggedTransform* transformInOut) const {
    ASSERTMSG(transformInOut->GetSectionId() == GetSectionId(),
              "transformInOut->GetSectionId() == GetSectionId()");
    transformInOut->transform = PhysTransformMultiply(m_transform, transformInOut->transform);
    // The local bit must go once the section's frame is applied, or a later reader would apply the
    // frame a second time.
    transformInOut->tag &= ~Point3f::TAG_LOCAL;
}

void CPhysSectionFrame::ToLocal(PhysPoint* out, const Vec3& worldPoint) const {
    const Vec3& t = m_transform.translation;
    // Undoes TransformToWorld in reverse order: the translation comes off before the rotation is
    // inverted. The result takes the frame's own tag.
    const Vec3 local = PhysRotateInverse(m_transform.rotation, {worldPoint.x - t.x, worldPoint.y - t.y, worldPoint.z - t.z});
    *out = {local.x, local.y, local.z, m_tag};
}

Vec3 CPhysSectionFrame::DirectionToWorld(const Vec3& direction) const {
    return PhysRotate(m_transform.rotation, direction);
}

Vec3 CPhysSectionFrame::DirectionToLocal(const Vec3& direction) const {
    return PhysRotateInverse(m_transform.rotation, direction);
}

// Builds qy * qx * qz from half angles in radians, so a vector turns about z first, then x, then
// y. The z angle is negated to match the mirrored z axis.
Quat PhysEulerToQuaternion(const Vec3& angles) {
    const float cx = std::cos(angles.x * 0.5f);
    const float sx = std::sin(angles.x * 0.5f);
    const float cy = std::cos(angles.y * 0.5f);
    const float sy = std::sin(angles.y * 0.5f);
    const float cz = std::cos(-angles.z * 0.5f);
    const float sz = std::sin(-angles.z * 0.5f);
    return {cz * cy * sx + sz * sy * cx, cz * sy * cx - sz * cy * sx,
            sz * cy * cx - cz * sy * sx, sz * sy * sx + cz * cy * cx};
}

Vec3 PhysQuaternionToEuler(const Quat& q) {
    // Half the sine of the x angle. A pure 30 degree turn about x has q.x = 0.259 and q.w = 0.966,
    // so e = 0.25 and asin(0.5) gives 30 degrees back. Values from 0.5 up are caught first because
    // rounding could push asin's argument past 1 and yield NaN.
    const float e = q.x * q.w - q.y * q.z;
    if (e >= 0.5f)
        return {MATH_HALF_PI, 0.0f, -2.0f * std::atan2(q.y, q.w)};
    if (e <= -0.5f)
        return {-MATH_HALF_PI, 0.0f, 2.0f * std::atan2(q.y, q.w)};
    return {std::asin(2.0f * e),
            std::atan2(2.0f * q.x * q.z + 2.0f * q.w * q.y, 1.0f - 2.0f * q.x * q.x - 2.0f * q.y * q.y),
            -std::atan2(2.0f * q.x * q.y + 2.0f * q.w * q.z, 1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z)};
}

// ---------------------------------------------------------------------------

CPhysRefObject::~CPhysRefObject() = default;

void CPhysRefObject::AddRef() {
    ++m_refCount;
}

void CPhysRefObject::Release() {
    ASSERT(m_refCount);
    // The last release deletes the object, so a caller must not touch it after giving up its
    // reference.
    if (m_refCount > 0 && --m_refCount == 0)
        delete this;
}

void PhysRelease(CPhysRefObject* object) {
    if (object)
        object->Release();
}

// ---------------------------------------------------------------------------

CPhysLayerTable::CPhysLayerTable() {
    // Every pair of layers collides until it is disabled.
    for (uint32_t& row : m_rows)
        row = 0xFFFFFFFFu;
}

// Writes both directions so that the order of two layers never matters. With maskA = 1 and maskB =
// 6, row 0 gains bits 1 and 2, and rows 1 and 2 gain bit 0.
void CPhysLayerTable::EnableCollisions(uint32_t maskA, uint32_t maskB) {
    for (unsigned a = 0; a < PHYS_LAYER_COUNT; ++a) {
        if (maskA & (1u << a))
            m_rows[a] |= maskB;
        if (maskB & (1u << a))
            m_rows[a] |= maskA;
    }
}

void CPhysLayerTable::DisableCollisions(uint32_t maskA, uint32_t maskB) {
    for (unsigned a = 0; a < PHYS_LAYER_COUNT; ++a) {
        if (maskA & (1u << a))
            m_rows[a] &= ~maskB;
        if (maskB & (1u << a))
            m_rows[a] &= ~maskA;
    }
}

bool CPhysLayerTable::IsCollisionEnabled(unsigned layerA, unsigned layerB) const {
    return (m_rows[layerA & PHYS_LAYER_MASK] >> (layerB & PHYS_LAYER_MASK)) & 1u;
}

uint32_t CPhysLayerTable::GetRow(unsigned layer) const {
    return m_rows[layer & PHYS_LAYER_MASK];
}

// ---------------------------------------------------------------------------

size_t CPhysStreamReader::Read(void* buffer, size_t bytes) {
    // A position at or past the end leaves nothing to read. With 10 bytes left, a request for 16
    // returns 10 and the next returns 0, so callers must check the count.
    const size_t left = m_position < m_end ? static_cast<size_t>(m_end - m_position) : 0;
    const size_t count = bytes < left ? bytes : left;
    MemCopy(buffer, m_position, count);
    m_position += count;
    return count;
}
