/*
 * Drives two kinds of camera shake, one that lasts and one that gives a single push. The lasting
 * shake smooths a value towards the target of its current envelope leg each frame, moves on to
 * later legs as time passes, and adds the value to the context's sum if the controlled agent is
 * near enough. The spring shake waits until the camera is available, pushes it through the world
 * at most once and stops. Both measure from an origin set by a transform or an attach, so one of
 * these has to come before the first advance for the effect to be felt.
 */
#include "Game/Effect/Cli/EfCliShake.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/IModel.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliKinds.h"

#include <limits>

namespace EffectClient {

namespace {

// Where an origin lies before the shake is placed: nobody is near it.
inline constexpr float EFFECT_ORIGIN_NOWHERE = std::numeric_limits<float>::max();
// Squaring a distance to this point overflows to infinity, which fails the radius tests below for
// any radius whose square is finite.
inline constexpr Vec3 EFFECT_ORIGIN_UNSET = {EFFECT_ORIGIN_NOWHERE, EFFECT_ORIGIN_NOWHERE, EFFECT_ORIGIN_NOWHERE};
// The random direction's components lie in 0.1 .. 1 either way.
inline constexpr float EFFECT_SPRING_COMPONENT_MIN = 0.1f;
inline constexpr float EFFECT_SPRING_COMPONENT_MAX = 1.0f;
inline constexpr float EFFECT_SPRING_NORMALIZE_EPSILON = 1e-6f;

// Left squared so callers compare it with a squared radius and need no square root.
float EffectDistanceSquared(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The rows form a 3x4 matrix with the translation in the last column, hence the three w values.
Vec3 EffectTranslationOf(const Vec4 rows[3]) {
    return {rows[0].w, rows[1].w, rows[2].w};
}

// The translation of the world stack's current matrix.
Vec3 EffectWorldTranslation() {
    Vec4 rows[3];
    GrTransGetMatrix(GR_TRANSFORM_WORLD, &rows[0], &rows[1], &rows[2]);
    return EffectTranslationOf(rows);
}

// The translation of a model's world transform; the fallback without one.
Vec3 EffectModelTranslation(const IModel* model, const Vec3& fallback) {
    // Passing the current origin as the fallback lets an attach without a target leave it as it
    // was.
    if (!model)
        return fallback;
    Vec4 rows[3];
    model->GetTransform(&rows[0], &rows[1], &rows[2]);
    return EffectTranslationOf(rows);
}

IEffectWorld* EffectWorld() {
    IContext* context = EfCliContextGet();
    return context ? context->GetWorld() : nullptr;
}

// One random component: negative when the draw of 0..2 gives 1.
float EffectSpringComponent() {
    const float sign = RandomGetRange(0, 2) == 1 ? -1.0f : 1.0f;
    return sign * RandomGetFloatRange(EFFECT_SPRING_COMPONENT_MIN, EFFECT_SPRING_COMPONENT_MAX);
}

}  // namespace

CEffectShake::CEffectShake(const CEffectArgs& args)
    : CEffect(args.effectDef, args.durationMs, args.agent), m_isLocal(args.isLocal), m_origin(EFFECT_ORIGIN_UNSET) {}

// A local effect counts even without a shake record; the contribution checks for the record again.
bool CEffectShake::Reaches() const {
    const Content::IEffectShake* shake = GetEffectDef()->GetEffectShake();
    return m_isLocal || (shake && (shake->GetFlags() & EFFECT_SHAKE_FLAG_GLOBAL));
}

void CEffectShake::Contribute() const {
    const Content::IEffectShake* shake = GetEffectDef()->GetEffectShake();
    IContext* context = EfCliContextGet();
    IAgent* agent = context ? context->GetWorld()->GetControlledAgent() : nullptr;
    if (!shake || !agent)
        return;
    const float radius = static_cast<float>(shake->GetRadius());
    // The value is added whole, with no falloff: at radius 10, an agent 6 away passes with 36 <
    // 100 and gets the same shake as one at the centre. The strict test means a radius of 0
    // reaches nobody.
    if (EffectDistanceSquared(agent->GetPosition(), m_origin) < radius * radius)
        context->AddShake(m_smooth.value);
}

// Times come in milliseconds and the smoothing works in seconds. Clearing the velocity keeps the
// speed of the last leg out of the new one.
void CEffectShake::BeginLeg(uint32_t timeMs, float value, float target) {
    m_smooth.smoothTime = static_cast<float>(timeMs) / 1000.0f;
    m_smooth.value = value;
    m_smooth.velocity = 0.0f;
    m_smooth.target = target;
}

void CEffectShake::RunEnvelope() {
    const Content::IEffectShake* shake = GetEffectDef()->GetEffectShake();
    if (!shake)
        return;
    const uint32_t delayMs = EfCliTimeMs(shake->GetTimeDelay());
    const uint32_t attackMs = EfCliTimeMs(shake->GetTimeAttack());
    const uint32_t decayMs = EfCliTimeMs(shake->GetTimeDecay());
    const uint32_t sustainMs = EfCliTimeMs(shake->GetTimeSustain());
    // The tests run in sequence, not as alternatives, so one long frame can pass through several
    // states. Each subtracts just its own time and hands on the rest: with delay 100, attack 50
    // and decay 200, an elapsed 180 becomes 80, then 30, and the shake is 30 ms into its decay.
    if (m_state == EFFECT_SHAKE_DELAY && m_elapsedMs >= delayMs) {
        m_elapsedMs -= delayMs;
        BeginLeg(attackMs, 0.0f, shake->GetMagnitudeAttack());
        m_state = EFFECT_SHAKE_ATTACK;
    }
    if (m_state == EFFECT_SHAKE_ATTACK && m_elapsedMs >= attackMs) {
        m_elapsedMs -= attackMs;
        // Starts at the full attack magnitude, since smoothing may not have quite reached it by
        // the end of the attack.
        BeginLeg(decayMs, shake->GetMagnitudeAttack(), shake->GetMagnitudeSustain());
        m_state = EFFECT_SHAKE_DECAY;
    }
    if (m_state == EFFECT_SHAKE_DECAY && m_elapsedMs >= decayMs) {
        m_elapsedMs -= decayMs;
        // Value and target are equal, so the shake holds steady here.
        BeginLeg(sustainMs, shake->GetMagnitudeSustain(), shake->GetMagnitudeSustain());
        m_state = EFFECT_SHAKE_SUSTAIN;
    }
    // An unlimited shake stays in this state until something else stops it.
    if (m_state == EFFECT_SHAKE_SUSTAIN && !IsUnlimited() && m_elapsedMs >= sustainMs)
        Stop();
}

void CEffectShake::Advance(float seconds, const Vec3& cameraPosition) {
    // Smoothing runs before the envelope, so a leg begun in this frame contributes its starting
    // value and first moves in the next one.
    MathSmoothDamp(&m_smooth, seconds);
    m_elapsedMs += EfCliElapsedMs(seconds);
    RunEnvelope();
    if (Reaches())
        Contribute();
}

bool CEffectShake::AdvanceStopped(float seconds, const Vec3& cameraPosition) {
    const Content::IEffectShake* shake = GetEffectDef()->GetEffectShake();
    if (!shake || !Reaches())
        return true;
    MathSmoothDamp(&m_smooth, seconds);
    // Contributes before the time check, so the frame that completes the release still adds its
    // value.
    Contribute();
    m_elapsedMs += EfCliElapsedMs(seconds);
    return m_elapsedMs >= EfCliTimeMs(shake->GetTimeRelease());
}

void CEffectShake::OnStop() {
    const Content::IEffectShake* shake = GetEffectDef()->GetEffectShake();
    m_state = EFFECT_SHAKE_RELEASE;
    // Restarted so that the stopped frames measure the release alone.
    m_elapsedMs = 0;
    // The release falls from the sustain magnitude whichever state was interrupted, so a stop
    // during the delay or attack jumps to that value first.
    if (shake)
        BeginLeg(EfCliTimeMs(shake->GetTimeRelease()), shake->GetMagnitudeSustain(), 0.0f);
}

void CEffectShake::OnTransform() {
    // Reads the matrix that is current at the time of the call, so the effect's transform must
    // already be on the world stack.
    m_origin = EffectWorldTranslation();
}

void CEffectShake::OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) {
    m_origin = EffectModelTranslation(target, m_origin);
}

CEffectShakeSpring::CEffectShakeSpring(const CEffectArgs& args)
    : CEffect(args.effectDef, 0, args.agent), m_origin(EFFECT_ORIGIN_UNSET) {}

void CEffectShakeSpring::Advance(float seconds, const Vec3& cameraPosition) {
    IEffectWorld* world = EffectWorld();
    // Returning without a stop keeps the spring alive to try again next frame. Once the camera is
    // there it stops even if there is no agent to push for.
    if (!world || !world->IsCameraAvailable())
        return;
    if (IAgent* agent = world->GetControlledAgent())
        Push(world, agent);
    Stop();
}

void CEffectShakeSpring::Push(IEffectWorld* world, IAgent* agent) const {
    const Content::IEffectShakeSpring* spring = GetEffectDef()->GetEffectShakeSpring();
    ASSERTMSG(spring, "spring");
    if (!spring)
        return;
    const float distanceSquared = EffectDistanceSquared(agent->GetCenterPosition(), m_origin);
    const float radiusSquared = spring->GetRadius() * spring->GetRadius();
    // The edge itself counts as inside, unlike the lasting shake. Written as a negation, the test
    // also turns away a distance that is not a number.
    if (!(distanceSquared <= radiusSquared))
        return;
    Vec2 direction = {spring->GetDirection().v[0], spring->GetDirection().v[1]};
    // Random components replace the record's direction. Neither can be near 0, so both axes take
    // part in the push.
    if (spring->GetFlags() & EFFECT_SHAKE_SPRING_FLAG_RANDOM_DIRECTION) {
        direction.x = EffectSpringComponent();
        direction.y = EffectSpringComponent();
    }
    // Unit length leaves the strength to the magnitude alone, however long the drawn or recorded
    // direction was.
    MathNormalizeSafe2D(&direction, EFFECT_SPRING_NORMALIZE_EPSILON);
    // With falloff the push shrinks by the squared distance: a velocity of 8 at distance 5 of
    // radius 10 becomes 8 * (1 - 25/100) = 6, and 0 at the edge.
    float magnitude = spring->GetInitialVelocity();
    // At a radius of 0 the agent stands at the radius itself: no push.
    if (spring->GetFlags() & EFFECT_SHAKE_SPRING_FLAG_VELOCITY_FALLOFF)
        magnitude *= radiusSquared > 0.0f ? 1.0f - distanceSquared / radiusSquared : 0.0f;
    world->ShakeCameraSpring(magnitude, direction, spring->GetSpringConstant(), spring->GetDamping());
}

void CEffectShakeSpring::OnTransform() {
    m_origin = EffectWorldTranslation();
}

// A later attach or transform replaces the origin, so the last one before the push decides.
void CEffectShakeSpring::OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) {
    m_origin = EffectModelTranslation(target, m_origin);
}

// The new effect belongs to the caller.
CEffect* EfCliCreateShakeEffect(const CEffectArgs& args) {
    return new CEffectShake(args);
}

CEffect* EfCliCreateShakeSpringEffect(const CEffectArgs& args) {
    return new CEffectShakeSpring(args);
}

}  // namespace EffectClient
