/*
 * Creates child effects at an interval and places each one relative to the emitter. Advance
 * collects frame time, has the context create a child, and passes the placement through the world
 * transform stack, because UpdateTransform takes no arguments and the child reads the current
 * matrix there. OnTransform supplies the base transform and OnAttach the models handed on to the
 * children. Target and source are counted references, dropped on stop, detach and deletion.
 */
#include "Game/Effect/Cli/EfCliEmitter.h"

#include "Core/Common/Random.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/IModel.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliKinds.h"

namespace EffectClient {

namespace {

inline constexpr float EFFECT_DEGREES_TO_RADIANS = 0.017453292f;
// The children turn about the downward axis.
inline constexpr Vec3 EFFECT_EMIT_AXIS = {0.0f, 0.0f, -1.0f};

// Process-wide: each emitter takes the next one.
uint32_t s_emitterSerial = 0;

// A value drawn uniformly from an integer {min, max} range.
float EffectDrawRange(const Content::ContentInt2& range) {
    // For {-10, 10} a random 0.25 gives -5; equal ends give that fixed value.
    const float low = static_cast<float>(range.v[0]);
    const float high = static_cast<float>(range.v[1]);
    return low + RandomGetFloat() * (high - low);
}

// Keeps a counted reference in *slot, releasing the one it held.
void EffectHoldModel(IModel** slot, IModel* model) {
    // The new reference is taken before the old one is released: setting the model already held
    // could otherwise delete it in between.
    if (model)
        model->AddRef();
    if (*slot)
        (*slot)->Release();
    *slot = model;
}

}  // namespace

CEffectEmitter::CEffectEmitter(const CEffectArgs& args)
    : CEffect(args.effectDef, args.durationMs, args.agent), m_serial(s_emitterSerial++), m_isLocal(args.isLocal) {
    // Until a transform arrives, children are placed around the world origin.
    MathTransformIdentity(&m_transform);
}

CEffectEmitter::~CEffectEmitter() {
    DropModels();
}

void CEffectEmitter::DropModels() {
    // Empty slots are skipped, so stop, detach and destruction can each run this without a second
    // release.
    EffectHoldModel(&m_target, nullptr);
    EffectHoldModel(&m_source, nullptr);
}

void CEffectEmitter::OnTransform() {
    Vec4 rows[3];
    GrTransGetMatrix(GR_TRANSFORM_WORLD, &rows[0], &rows[1], &rows[2]);
    for (int row = 0; row < 3; ++row) {
        m_transform.m[row][0] = rows[row].x;
        m_transform.m[row][1] = rows[row].y;
        m_transform.m[row][2] = rows[row].z;
        m_transform.m[row][3] = rows[row].w;
    }
}

void CEffectEmitter::OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) {
    EffectHoldModel(&m_target, target);
    EffectHoldModel(&m_source, source);
    m_attachToken = attachToken;
    // Both bits are cleared first, so a re-attach with false does not keep an earlier true.
    m_flags &= ~uint32_t(EFFECT_FLAG_ATTACH_A | EFFECT_FLAG_ATTACH_B);
    if (flagA)
        m_flags |= EFFECT_FLAG_ATTACH_A;
    if (flagB)
        m_flags |= EFFECT_FLAG_ATTACH_B;
}

void CEffectEmitter::OnHostModelChanged(IModel* model) {
    EffectHoldModel(&m_target, model);
}

Transform CEffectEmitter::DrawPlacement() const {
    // Needs a definition with an emitter record; Advance has checked the record before it calls
    // this.
    const Content::IEffectEmitter* emitter = GetEffectDef()->GetEffectEmitter();
    Transform local;
    MathTransformRotation(&local, EFFECT_EMIT_AXIS,
                          EffectDrawRange(emitter->GetRotationZ()) * EFFECT_DEGREES_TO_RADIANS);
    // The offsets go in after the rotation has filled the matrix, so they are not turned by the
    // child's own random angle.
    local.m[0][3] = EffectDrawRange(emitter->GetOffsetX());
    local.m[1][3] = EffectDrawRange(emitter->GetOffsetY());
    local.m[2][3] = EffectDrawRange(emitter->GetOffsetZ());
    return local;
}

void CEffectEmitter::Advance(float seconds, const Vec3& cameraPosition) {
    const Content::IEffectEmitter* emitter = GetEffectDef()->GetEffectEmitter();
    IContext* context = EfCliContextGet();
    if (!emitter || !context)
        return;
    // With an emit time of 100 ms, a step of 250 ms makes one child and leaves 150; a following
    // step of 16 ms makes another and leaves 66. An emit time of 0 makes a child on each call.
    m_accumulatedMs += EfCliElapsedMs(seconds);
    const uint32_t emitMs = EfCliTimeMs(emitter->GetTimeEmit());
    if (m_accumulatedMs < emitMs)
        return;
    // Paid before the child is created, so a failed creation uses up its interval and is not
    // retried in the next frame.
    m_accumulatedMs -= emitMs;
    const Content::IEffectDef* childDef = emitter->GetEffect();
    IEffect* child = childDef ? context->CreateEffect(childDef, 0, false, m_isLocal, nullptr) : nullptr;
    if (!child)
        return;
    // The child's hooks may lead to its deletion, so this weak reference is asked again before
    // each later call on it.
    TEffectRef childRef(child);
    child->OnEmitted(m_serial);
    if (m_target) {
        Vec4 rows[3];
        m_target->GetTransform(&rows[0], &rows[1], &rows[2]);
        // Only the translation is taken from the target. The turn stays that of the last
        // OnTransform, so children follow the target's position but not its rotation.
        m_transform.m[0][3] = rows[0].w;
        m_transform.m[1][3] = rows[1].w;
        m_transform.m[2][3] = rows[2].w;
    }
    Transform world;
    MathTransformMultiply(&world, DrawPlacement(), m_transform);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransLoadMatrix(GR_TRANSFORM_WORLD, {world.m[0][0], world.m[0][1], world.m[0][2], world.m[0][3]},
                      {world.m[1][0], world.m[1][1], world.m[1][2], world.m[1][3]},
                      {world.m[2][0], world.m[2][1], world.m[2][2], world.m[2][3]});
    if (childRef.Get())
        child->UpdateTransform();
    // Comes after the transform, since a decal child takes the target's transform only while it is
    // unplaced. Without a target or host the child stays unattached at the matrix just loaded.
    if (m_target && GetHost() && childRef.Get())
        child->Attach(GetHost(), m_target, m_source, m_attachToken, (m_flags & EFFECT_FLAG_ATTACH_A) != 0,
                      (m_flags & EFFECT_FLAG_ATTACH_B) != 0);
}

CEffect* EfCliCreateEmitterEffect(const CEffectArgs& args) {
    return new CEffectEmitter(args);
}

}  // namespace EffectClient
