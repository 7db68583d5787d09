// Keyframed colliders over a prop's collision model: one loaded by file
// name, or one the map placed and lends for the collider's life.

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoCreateCheck.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CoKeyframed.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideSceneInt.h"

#include <cmath>

namespace MapCollide {

namespace {

constexpr uint32_t kKeyframedPropColour = 0xFFFFFF00u;
constexpr unsigned kKeyframedPropLayer = 4;

}  // namespace

// Splits a nonzero sequence into its two halves: 0x0000000200000001 gives words {1, 2}. As 0 turns
// into the default token here, the constructor and SequenceChangesCollision can pass a sequence on
// unchecked.
CollideSequenceToken::CollideSequenceToken(uint64_t sequence) {
    if (sequence == 0) {
        words[0] = COLLIDE_DEFAULT_TOKEN[0];
        words[1] = COLLIDE_DEFAULT_TOKEN[1];
        return;
    }
    words[0] = uint32_t(sequence);
    words[1] = uint32_t(sequence >> 32);
}

// Takes ownership of a prop that must not be null: its id is read in the initialiser list, through
// m_modelProp because the argument has been moved from by then. That relies on m_modelProp being
// declared before m_propId in the class.
CColliderKeyframed::CColliderKeyframed(CCollideScene* scene, IColliderNotify* listener,
                                       std::unique_ptr<CModelProp> prop, const Point3f& position,
                                       const Quat& rotation, uint64_t sequence, uint32_t createFlags,
                                       uint32_t originFlag)
    : CColliderBase(COLLIDER_KIND_KEYFRAMED, scene, listener),
      m_modelProp(std::move(prop)),
      m_propId(m_modelProp->GetPropId()),
      m_sequence(sequence) {
    // The flags are set first, since ModelLayer and the map prop checks below read them.
    m_flags |= originFlag;
    if (createFlags & KEYFRAMED_CREATE_ODD_LAYER)
        m_flags |= KEYFRAMED_FLAG_ODD_LAYER;
    CColliderBase::SetPosition(position);
    m_rotation = rotation;
    SetParentFromPoint(position);
    const PhysTransform world = StoredTransform();
    // IsMovable tests for m_rail, so the rail has to exist before RebuildPropBody chooses between
    // a fixed and a keyframed body.
    if (createFlags & KEYFRAMED_CREATE_MOVABLE) {
        m_rail = std::make_unique<RailMotion>();
        m_rail->previousPosition = world.translation;
    }
    m_modelProp->SetTransform(world.translation, world.rotation);
    // A map prop's body is rebuilt where it stands: move it there first.
    if (CPhysBody* old = m_modelProp->GetModelRigidBody())
        old->SetTransform(world);
    // The animation is set before the body is built, because the collision shape depends on it.
    // m_sequence keeps the caller's value, 0 included.
    const CollideSequenceToken token(sequence);
    m_modelProp->SetAnimation(token.words);
    m_modelProp->SetCurrentAnimation(token.words);
    RebuildPropBody();
    if (m_rail && (m_flags & KEYFRAMED_FLAG_FROM_MAP_PROP))
        m_rail->reference = world;
    // Registration depends on the origin alone: a fixed map prop registers too, while a collider
    // from a model file does not.
    if (m_flags & KEYFRAMED_FLAG_FROM_MAP_PROP)
        scene->Platforms().Register(this);
    scene->LinkAsleep(this);
}

unsigned CColliderKeyframed::ModelLayer() const {
    return kKeyframedPropLayer + ((m_flags & KEYFRAMED_FLAG_ODD_LAYER) ? 1u : 0u);
}

// The prop's body for its current animation, keyframed when the collider
// moves or rides a platform; it replaces the old one where it stands.
void CColliderKeyframed::RebuildPropBody() {
    ASSERTMSG(!GetScene()->IsAdvancing(), "!m_scene->IsAdvancing()");
    ASSERTMSG(m_modelProp, "m_modelProp");
    if (!m_modelProp)
        return;
    const bool keyframed = IsMovable() || GetParentPlatform() != nullptr;
    if (CPhysBody* body = m_modelProp->CreateBody(GetScene(), ModelLayer(), keyframed))
        SetBody(body, kKeyframedPropColour, CollideEntityUserData(this));
}

// The map gets its prop back as it placed it: a fixed body on the props'
// layer, where the collider's body last stood.
void CColliderKeyframed::ReturnProp() {
    ASSERTMSG(m_modelProp, "m_modelProp");
    if (!m_modelProp)
        return;
    if (m_flags & COLLIDER_FLAG_ENTERED_SCENE)
        LeaveScene();
    // The placement is copied from the body before ReleaseBody, so that the body created below
    // stands where the collider stopped and not where the map first put it.
    if (CPhysBody* body = GetRigidBody())
        m_modelProp->SetTransform(body->GetPosition(), body->GetRotation());
    ReleaseBody();
    m_modelProp->ReleaseBody();
    if (CPhysBody* body = m_modelProp->CreateBody(GetScene(), COLLIDE_LAYER_PROP))
        GetScene()->AddEntity(body);
    // release() hands ownership to the scene and leaves m_modelProp null, so the collider cannot
    // delete the prop as well. The id comes from the collider's own copy.
    GetScene()->AdoptProp(m_propId, m_modelProp.release());
}

bool CColliderKeyframed::SequenceChangesCollision(uint64_t sequence) {
    if (!m_modelProp)
        return true;
    return m_modelProp->ShapeChangesWith(CollideSequenceToken(sequence).words);
}

}  // namespace MapCollide

IColliderKeyframed* CollideCreateKeyframedModel(MapCollide::CCollideScene* scene, const char16_t* modelFileName,
                                                const Point3f& position, uint64_t propId, float scale,
                                                const Vec3& angles, uint64_t sequence, uint32_t flags,
                                                IColliderNotify* notify) {
    using namespace MapCollide;
    ASSERTMSG(modelFileName, "modelFilename");
    // These checks come before the load and the fresh id, so a call refused here uses up neither.
    // The size is passed as 0: the position counts, not the model's extent.
    if (!scene || !modelFileName || !CollideColliderPlaceable(*scene, position, 0.0f, 0.0f) ||
        !CollideFiniteVector(angles) || !CollideFinitePositive(scale))
        return nullptr;
    CGeometry* geometry = scene->LoadCollisionModel(modelFileName);
    if (!geometry)
        return nullptr;
    if (propId == 0)
        propId = scene->NextObjectId();
    const CollideSequenceToken token(sequence);
    // The prop is made at the origin; the collider's constructor moves it to its place before
    // building the body.
    auto prop = std::make_unique<CModelProp>(geometry, propId, token.words, Vec3{0, 0, 0}, MATH_QUAT_IDENTITY, scale);
    return new CColliderKeyframed(scene, notify, std::move(prop), position, PhysEulerToQuaternion(angles), sequence,
                                  flags, KEYFRAMED_FLAG_FROM_MODEL_FILE);
}

IColliderKeyframed* CollideCreateKeyframedMapProp(MapCollide::CCollideScene* scene, uint64_t propId,
                                                  const Point3f& position, const Vec3& angles, uint64_t sequence,
                                                  uint32_t flags, IColliderNotify* notify) {
    using namespace MapCollide;
    // Only +infinity asks for the prop's own placement, and y, z and the angles are then ignored.
    // Minus infinity or NaN in x goes on to the position check.
    const bool keepPlacement = std::isinf(position.x) && position.x > 0.0f;
    if (!scene || (!keepPlacement && (!CollideColliderPlaceable(*scene, position, 0.0f, 0.0f) ||
                                      !CollideFiniteVector(angles))))
        return nullptr;
    // From here on the prop is out of the scene, so a later refusal has to give it back; the
    // refusals above leave it untouched.
    std::unique_ptr<CModelProp> prop(scene->TakeProp(propId));
    if (!prop)
        return nullptr;
    CPhysBody* placed = prop->GetModelRigidBody();
    if (keepPlacement && !placed) {
        // Nothing tells where the prop stands: the map keeps it.
        scene->AdoptProp(propId, prop.release());
        return nullptr;
    }
    // The body stands in kit units while the constructor wants game units: kit x 96 becomes 96 *
    // 32 = 3072.
    const Point3f at = keepPlacement ? PhysPointToGame({placed->GetPosition().x, placed->GetPosition().y,
                                                        placed->GetPosition().z, 0})
                                     : position;
    const Quat rotation = keepPlacement ? placed->GetRotation() : PhysEulerToQuaternion(angles);
    return new CColliderKeyframed(scene, notify, std::move(prop), at, rotation, sequence, flags,
                                  KEYFRAMED_FLAG_FROM_MAP_PROP);
}
