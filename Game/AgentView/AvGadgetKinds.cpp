/*
 * Gives six gadget types their own visual class and adds the model, ring and meter helpers they
 * use. A static initialiser registers the makers, and from then on a created visual is driven
 * through the virtual calls of CAvGadget: Init, a per-frame AdvanceKind or UpdateTransform, and
 * notices from the gadget. The numeric rules sit in free functions without state, while the
 * classes keep what must last between frames, such as a yaw, a fill, a record index or a sparkle.
 * Resource nodes and containers share one sparkle helper, which holds a single effect at a time.
 */
#include "Game/AgentView/AvGadgetKinds.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/AnimControl.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvGadgetCapturePoint.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliModel.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileNameTable.h"

#include <algorithm>
#include <cmath>

namespace AgentView {

namespace {

// The ring's texture load, material sort order and shader constants.
constexpr uint32_t kAvTurretRingMemCategory = 143;
constexpr uint32_t kAvTurretRingArena = 12;
constexpr uint32_t kAvTurretRingSortOrder = 7;
constexpr uint32_t kAvTurretRingTintConstant = 0x594485DC;
constexpr uint32_t kAvTurretRingColorConstant = 0xA6C31AC2;
// The turret model's render flag, on the model only.
constexpr uint32_t kAvTurretRenderFlag = 1;
// The prop boss's attack animations: played once, on the base layer.
constexpr uint32_t kAvPropBossAnimFlags = 4;
// Both ways the prop boss starts an animation use this layer, so returning to idle acts where the
// attack was played.
constexpr uint32_t kAvKindsAnimLayer = 0;

// The ring: a box of the material around the turret, disabled.
CIGrModel* AvTurretCreateRing(uint32_t textureFileId, const Vec3& position) {
    char16_t texturePath[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    char16_t materialPath[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    CIGrTexture* texture = GrTextureCreateFromFile(AvGadgetArchivePath(textureFileId, texturePath), 0,
                                                   kAvTurretRingMemCategory, kAvTurretRingArena);
    // A texture that failed to load does not stop the ring: the material is then created with a
    // texture count of 0. A missing material does, and the result is null.
    CIGrMaterial* material =
        GrMaterialCreateFromFile(AvGadgetArchivePath(AVTURRET_RING_MATERIAL_FILE_ID, materialPath), texture ? 1 : 0,
                                 &texture, 0, kAvTurretRingSortOrder);
    // Two units on a side around the origin. The size seen in the world comes from
    // AVTURRET_RING_SCALE in PlaceRange.
    const float min[3] = {-1.0f, -1.0f, -1.0f};
    const float max[3] = {1.0f, 1.0f, 1.0f};
    CIGrModel* ring = material ? GrBuildBoxModel(min, max, material) : nullptr;
    // The local references are dropped whether or not the box was built, so the early return below
    // leaks neither.
    if (material)
        GrMaterialRelease(material);
    if (texture)
        GrTextureRelease(texture);
    if (!ring)
        return nullptr;
    AvGadgetPlaceModelAt(ring, position);
    AvGadgetPutIntoScene(ring);
    GrModelSetConstant(ring, kAvTurretRingTintConstant, {{1.0f, 1.0f, 1.0f, 1.0f}});
    GrModelSetConstant(ring, kAvTurretRingColorConstant, {{0.0f, 1.0f, 0.0f, 1.0f}});
    GrModelSetEnabled(ring, false);
    return ring;
}

// The agent's rotation holds the angles about z, x and y: the heading first.
float AvKindsHeading(const Vec3& angles) {
    return angles.x;
}

// The direction in the ground plane, at unit length: (3, 4, 12) becomes (0.6, 0.8, 0). An agent
// with no horizontal direction, such as (0, 0, 5), gets +x, so callers can always build a
// placement from the result.
Vec3 AvKindsFacing(IAgent* agent) {
    Vec3 direction = agent->GetMoveDirection();
    direction.z = 0.0f;
    if (!MathNormalizeSafeInPlace(&direction))
        direction = {1.0f, 0.0f, 0.0f};
    return direction;
}

// Null both when there is no effect world and when the id is unknown; FireDueEffects passes over
// such a record.
const Content::IEffectDef* AvKindsEffectById(uint32_t contentId) {
    EffectClient::IEffectWorld* world = EffectClient::EfCliGameWorld();
    return world ? world->GetEffectDef(contentId) : nullptr;
}

}  // namespace

// Works through the shared world transform slot and overwrites what it held, so a caller with its
// own transform there must set it again.
void AvGadgetPlaceModelAt(CIGrModel* model, const Vec3& position) {
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, position);
    GrModelSetTransform(model, 0);
}

// Without a map the model is left out of any scene, and nothing is reported.
void AvGadgetPutIntoScene(CIGrModel* model) {
    NMap::IMap* map = MapThunkIsMapCreated() ? MapThunkGetMap() : nullptr;
    if (map)
        GrModelSetScene(model, map->GetScene());
}

// Writes into the caller's buffer, so keep that buffer alive while using the returned path.
const char16_t* AvGadgetArchivePath(uint32_t fileId, char16_t (&path)[ARCHIVE_FILE_ID_PATH_CHARS]) {
    MakeArchiveFileIdPath(fileId, path);
    return FileUtilResolvePath(path);
}

// Turns the head at a steady turnAngle per turnTimeMs, the short way round, and returns a yaw
// brought back into -pi to pi. It expects both angles in that range, since a single full turn is
// added or taken off. Head 3.0, target -3.0, a rate of 1 per second and dt 0.1 give 3.1: the head
// passes through pi and does not swing back through zero.
float AvTurretTurnHead(float head, float target, uint32_t turnTimeMs, float turnAngle, float dt) {
    // A zero time or zero angle gives no usable rate and would lead to a division by zero, so the
    // head snaps to the target.
    const float time = static_cast<float>(turnTimeMs) / 1000.0f;
    if (time == 0.0f)
        return target;
    const float rate = turnAngle / time;
    if (rate == 0.0f)
        return target;
    // Already there. Leaving now also keeps the division by distance below away from zero.
    float distance = std::fabs(target - head);
    if (distance == 0.0f)
        return head;
    // Moves the head by a full turn so the plain difference is the short one. From 3.0 to -3.0 the
    // distance is 6.0; the head becomes -3.283 and the distance 0.283.
    if (distance > MATH_PI) {
        head += target < head ? -MATH_TWO_PI : MATH_TWO_PI;
        distance = std::fabs(target - head);
    }
    // The factor is the share of the remaining way covered in dt, here 0.1 / 0.283 or about 0.35.
    // Clamping it to 1 lands a long frame on the target and not beyond it.
    head += MathClamp(dt / (distance / rate), 0.0f, 1.0f) * (target - head);
    if (head > MATH_PI)
        head -= MATH_TWO_PI;
    else if (head < -MATH_PI)
        head += MATH_TWO_PI;
    return head;
}

// Returns 0 for a name that carries a stream number, the same value the caller takes as no file
// id.
uint32_t AvTurretRingTextureFileId(const char16_t* name) {
    uint8_t stream = 0;
    const uint32_t fileId = ExtractArchiveFileId(name, &stream);
    return stream ? 0 : fileId;
}

// The three idle variants count alike, so BackToIdle does not cut one off to start another.
bool AvPropBossIsIdle(Token64 token) {
    return token == AVPROPBOSS_ANIM_IDLE || token == AVPROPBOSS_ANIM_IDLE_B || token == AVPROPBOSS_ANIM_IDLE_C;
}

// word12 is in milliseconds and elapsed in seconds: 1500 is due from 1.5 on. A null list or an
// index past the end is never due, which is what ends the loop in FireDueEffects.
bool AvPropBossRecordDue(const TFArray<GadgetClient::PropBossPhaseRecord>* records, uint32_t index, float elapsed) {
    return records && index < records->Count() &&
           static_cast<float>((*records)[index].word12) / 1000.0f <= elapsed;
}

// The full range of 1 takes one animation length. With a duration of 2 and dt 0.5 the step is
// 0.25, so a fill of 0.5 goes down to 0.25 for value 0, but up to just 0.6 for value 0.6. The min
// and max make it land exactly on the value, which the exact comparisons with 0 and 1 elsewhere
// depend on.
float AvMeterStepFill(float fill, float value, float dt, float duration) {
    if (duration == 0.0f)
        return fill;
    const float step = dt / duration;
    return value < fill ? std::max(fill - step, value) : std::min(fill + step, value);
}

// Answers only in the frame in which the fill reaches an end; a fill resting at 1 equals old and
// gives 0, so the end animation is not restarted every frame.
Token64 AvMeterEndAnimation(float old, float fill) {
    if (fill == old)
        return 0;
    if (fill == 1.0f)
        return AVMETER_ANIM_FULL;
    if (fill == 0.0f)
        return AVMETER_ANIM_EMPTY;
    return 0;
}

// ---------------------------------------------------------------------------
// The sparkle.

bool CAvGadgetSparkle::Show(IAvCharEffectClient* effects, const Vec3& position, const Vec3& direction, float scale) {
    // A second Show is reported and refused, since storing a new effect would lose the handle
    // needed to stop the first.
    ASSERTMSG(!IsShown(), "!m_sparkleEffect");
    if (IsShown())
        return false;
    const Content::IEffectDef* def = effects->FindEffect(AVGADGET_SPARKLE_EFFECT);
    ASSERTMSG(def, "effectDef");
    if (!def)
        return false;
    EffectClient::IEffect* effect = effects->CreateEffect({def, -1, true, nullptr}, false);
    if (!effect)
        return false;
    m_effect.Set(effect);
    effects->PlaceEffect(effect, AvUtil::PlacementTransform(AvUtil::MatrixFromForward(position, direction), scale));
    return true;
}

// With nothing shown no stop is sent, so destructors and SetSparkle can call this without asking
// first.
void CAvGadgetSparkle::Hide(IAvCharEffectClient* effects) {
    if (EffectClient::IEffect* effect = m_effect.Get())
        effects->StopEffect(effect, false);
    m_effect.Set(nullptr);
}

// ---------------------------------------------------------------------------
// The turret.

CAvGadgetTurret::CAvGadgetTurret(GadgetClient::IGadget* gadget)
    : CAvGadget(gadget),
      m_headYaw(AvKindsHeading(m_world.GetRotation(gadget->GetAgent()))),
      m_bodyYaw(m_headYaw) {}

// The ring belongs to this object: OnTurretTextChanged creates and replaces it, and this releases
// the last one.
CAvGadgetTurret::~CAvGadgetTurret() {
    GrModelRelease(m_rangeModel);
}

void CAvGadgetTurret::OnModelCreated() {
    ASSERTMSG(m_model, "m_model");
    if (m_model)
        m_model->AddRenderFlags(kAvTurretRenderFlag, false);
}

// Follows the agent's heading at the turret's own speed. Without the turret interface there is no
// speed to use, and the head takes the heading at once.
void CAvGadgetTurret::TurnHead(float dt) {
    GadgetClient::IGadgetTurret* turret = m_gadget->GetTurret();
    const float target = AvKindsHeading(m_world.GetRotation(GetAgent()));
    m_headYaw = turret ? AvTurretTurnHead(m_headYaw, target, turret->GetTurretWord(), turret->GetTurretFloat(), dt)
                       : target;
}

void CAvGadgetTurret::UpdateTransform(float dt) {
    // Done before the model check, so the yaw keeps following while no model is there and is right
    // when one appears.
    TurnHead(dt);
    if (!m_model)
        return;
    // The base placement gives the model the scale it keeps (a prop's own,
    // else the agent's); the turret then turns it its own way.
    PlaceModel();
    // Has to be read between PlaceModel and the SetTransform calls below, which replace the
    // transform and need this scale put back in.
    const float scale = MathTransformGetScale(EffectClient::EfCliModelWorldTransform(m_model)).x;
    IAgent* agent = GetAgent();
    const Vec3 position = agent->GetPrevPosition();
    Vec3 angles = m_world.GetRotation(agent);
    angles.x = m_headYaw;
    Transform head;
    // A negative index means the model has no head bone; the whole model then turns with the
    // head's yaw.
    const int bone = m_model->GetBoneIndex(AVTURRET_BONE_HEAD);
    if (bone >= 0) {
        Transform body;
        // The body keeps the heading it had at construction, without the other two angles. Just
        // the head bone follows the agent's rotation.
        AvUtil::MatrixFromAngles(&body, position, {m_bodyYaw, 0.0f, 0.0f});
        m_model->SetTransform(AvUtil::PlacementTransform(body, scale));
        Vec3 bonePosition = position;
        // Read after the body has been placed, as the bone's world position depends on that
        // transform. The agent's position is the starting value in case none is written.
        m_model->GetBoneWorldPosition(&bonePosition, static_cast<uint32_t>(bone));
        AvUtil::MatrixFromAngles(&head, bonePosition, angles);
        m_model->SetWorldBoneMatrix(static_cast<uint32_t>(bone), head);
    } else {
        AvUtil::MatrixFromAngles(&head, position, angles);
        m_model->SetTransform(AvUtil::PlacementTransform(head, scale));
    }
    PlaceRange();
}

void CAvGadgetTurret::PlaceRange() {
    // A hidden ring is not moved; the per-frame UpdateTransform places it again once it is shown.
    if (!m_rangeModel || !m_rangeShown)
        return;
    IAgent* agent = GetAgent();
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    // Uses the agent's own rotation and not m_headYaw, so the ring points to where the head is
    // turning, ahead of the head itself.
    GrTransComposeEuler(GR_TRANSFORM_WORLD, agent->GetPrevPosition(), m_world.GetRotation(agent), AVTURRET_RING_SCALE);
    GrModelSetTransform(m_rangeModel, 0);
}

void CAvGadgetTurret::OnTurretTextChanged(GadgetClient::IGadget* gadget, const char16_t* text) {
    // The old ring goes first and the pointer is cleared, so an empty text or a failure below
    // leaves no ring and no stale pointer.
    GrModelRelease(m_rangeModel);
    m_rangeModel = nullptr;
    if (!text || !text[0])
        return;
    const uint32_t fileId = AvTurretRingTextureFileId(text);
    if (!fileId) {
        LogMsg(LOG_SEVERITY_ERROR, "Turret %u: its range texture is not an archive file id; no range ring",
               GetAgent()->GetAgentId());
        return;
    }
    m_rangeModel = AvTurretCreateRing(fileId, GetAgent()->GetPrevPosition());
    if (!m_rangeModel)
        LogMsg(LOG_SEVERITY_ERROR, "Turret %u: no range ring", GetAgent()->GetAgentId());
}

void CAvGadgetTurret::OnTurretValueChanged(GadgetClient::IGadget* gadget, bool value) {
    // Kept even without a ring, because PlaceRange reads it every frame.
    m_rangeShown = value ? 1 : 0;
    if (m_rangeModel)
        GrModelSetEnabled(m_rangeModel, value);
}

// ---------------------------------------------------------------------------
// The resource node.

CAvGadgetResourceNode::~CAvGadgetResourceNode() {
    m_sparkle.Hide(m_world.GetEffects());
}

// Compares the wanted state with the shown one each frame and acts on a difference alone. If Show
// fails, IsShown stays false and the next frame tries again.
void CAvGadgetResourceNode::AdvanceKind(float) {
    GadgetClient::IGadgetResourceNode* node = m_gadget->GetResourceNode();
    const bool ready = node && m_gadget->IsUsable() && node->IsNodeBit3();
    if (ready && !m_sparkle.IsShown())
        m_sparkle.Show(m_world.GetEffects(), GetPosition(), AvKindsFacing(GetAgent()), AVRESOURCE_SPARKLE_SCALE);
    else if (!ready && m_sparkle.IsShown())
        m_sparkle.Hide(m_world.GetEffects());
}

// ---------------------------------------------------------------------------
// The prop boss.

void CAvGadgetPropBoss::PlayAnimation(Token64 token, float startTime) {
    if (!m_model)
        return;
    // Idle takes the other path: it is not tracked by m_sequence, and it is not restarted if the
    // boss is already idle.
    if (token == AVPROPBOSS_ANIM_IDLE)
        return BackToIdle();
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, token);
    request.startOffset = startTime;
    request.easeIn = -1.0f;
    request.easeOut = 0.0f;
    // Played once to its end, so the boss returns to idle.
    request.playTime = 0.0f;
    // Added to the flags the request was initialised with, not put in their place.
    request.flags |= kAvPropBossAnimFlags;
    unsigned control = 0;
    m_model->PlayAnimation(kAvKindsAnimLayer, &request, &control);
    // AdvanceKind finds the running animation by this id, so it must be the one from the latest
    // play.
    m_sequence = control;
    m_token = token;
}

// Does not test m_model; both callers have done so before they get here.
void CAvGadgetPropBoss::BackToIdle() {
    if (AvPropBossIsIdle(m_token))
        return;
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, AVPROPBOSS_ANIM_IDLE);
    m_model->PlayAnimations(kAvKindsAnimLayer, 1, &request);
    // Zero tells AdvanceKind that nothing is being timed, so no records fire while the boss idles.
    m_sequence = 0;
    m_token = AVPROPBOSS_ANIM_IDLE;
}

void CAvGadgetPropBoss::OnPropBossPhaseChanged(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    // The index counts into the current phase's records, so a new phase has to begin at its first
    // one.
    m_nextEffect = 0;
}

void CAvGadgetPropBoss::AdvanceKind(float) {
    if (!m_model || !m_sequence)
        return;
    IAnimationControl* control = m_model->FindControl(m_sequence);
    // A control that is gone counts as finished, just like one with no time left: a duration of
    // 2.0 at local time 2.0 leaves 0 and goes back to idle.
    if (!control || control->GetLocalDuration() - control->GetLocalTime(true) <= 0.0f)
        return BackToIdle();
    FireDueEffects(control->GetLocalTime(true));
}

void CAvGadgetPropBoss::FireDueEffects(float elapsed) {
    GadgetClient::IGadgetPropBoss* boss = m_gadget->GetPropBoss();
    const TFArray<GadgetClient::PropBossPhaseRecord>* records = boss ? boss->GetCurrentPhaseRecords() : nullptr;
    IAvCharEffectClient* effects = m_world.GetEffects();
    // m_nextEffect lasts between frames, so a record is handled once per phase. With records at
    // 500, 1200 and 3000 and elapsed 1.25, the first two fire and the index stops at 2. The first
    // record not yet due ends the loop, so they need to be in time order.
    for (; AvPropBossRecordDue(records, m_nextEffect, elapsed); ++m_nextEffect) {
        const GadgetClient::PropBossPhaseRecord& record = (*records)[m_nextEffect];
        const Content::IEffectDef* def = AvKindsEffectById(record.contentId);
        EffectClient::IEffect* effect =
            def ? effects->CreateEffect({def, static_cast<int32_t>(record.word0), false, GetAgent()}, false) : nullptr;
        // The loop still steps the index here, so a record whose effect cannot be made is passed
        // over and not tried again.
        if (!effect)
            continue;
        const Vec3 position = GetPosition();
        const uint32_t attach = record.byte8;
        PlaceEffect(effect, attach, position, position);
        // byte8 is both the placement kind and the source of the two flags: 0 gives true and true,
        // 1 gives true and false, and other values give false and true.
        effect->Attach(this, m_model, nullptr, 0, attach == 0 || attach == 1, attach != 1);
    }
}

// ---------------------------------------------------------------------------
// The container.

CAvGadgetContainer::~CAvGadgetContainer() {
    // Pairs with Init: the effect is stopped and the notify removed, so the loot context does not
    // keep a pointer to a destroyed object.
    m_sparkle.Hide(m_world.GetEffects());
    LootCliContextGet()->RemoveNotify(this);
}

// A container whose content is not loot shows itself always.
bool CAvGadgetContainer::HidesUntilSparkle() {
    // A prop is visible from the start too, even when its content is loot.
    GadgetClient::IGadgetContainer* container = m_gadget->GetContainer();
    return !IsProp() && container && container->IsLootBased();
}

// Needs a lootable for this agent that still has loot, and a gadget that can be used now.
bool CAvGadgetContainer::ShouldSparkle() {
    LootClient::ILootable* lootable = LootCliContextGet()->FindLootableByAgent(GetAgent()->GetAgentId());
    return lootable && lootable->HasLoot() && m_gadget->IsUsable();
}

// Filters the loot notices, which name a lootable that may belong to another agent.
bool CAvGadgetContainer::IsOwnLootable(LootClient::ILootable* lootable) {
    return lootable && lootable->GetAgentId() == GetAgent()->GetAgentId();
}

void CAvGadgetContainer::Init() {
    CAvGadget::Init();
    // Hiding must come before the sparkle check, because SetSparkle sets the alpha back to 1. In
    // the other order a container that already sparkles would end up invisible.
    if (HidesUntilSparkle() && m_model)
        m_model->SetAlpha(0.0f, 0);
    if (ShouldSparkle())
        SetSparkle(true);
    LootCliContextGet()->AddNotify(this);
}

void CAvGadgetContainer::SetSparkle(bool on) {
    // Turning it off stops the effect but leaves the alpha and m_sparkleShown alone, so a
    // container once revealed stays visible.
    if (!on)
        return m_sparkle.Hide(m_world.GetEffects());
    if (m_sparkle.IsShown())
        return;
    m_sparkleShown = 1;
    m_sparkle.Show(m_world.GetEffects(), GetPosition(), AvKindsFacing(GetAgent()), AVCONTAINER_SPARKLE_SCALE);
    if (HidesUntilSparkle() && m_model)
        m_model->SetAlpha(1.0f, 0);
}

void CAvGadgetContainer::PlayAnimation(Token64 token, float startTime) {
    // Until the first sparkle, animations of a container that is not a combatant are dropped, not
    // saved for later.
    if (!m_sparkleShown && !m_gadget->IsCombatant())
        return;
    CAvGadget::PlayAnimation(token, startTime);
}

void CAvGadgetContainer::SetAlpha(float alpha) {
    // Alpha changes from outside are ignored until the first sparkle, or they could reveal a
    // hidden container. Init and SetSparkle go to the model directly and so are not held back.
    if (m_sparkleShown)
        CAvGadget::SetAlpha(alpha);
}

void CAvGadgetContainer::OnGadgetFlagsChanged(GadgetClient::IGadget* gadget) {
    // Usability is part of the sparkle's condition, so the whole condition is worked out again.
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    SetSparkle(ShouldSparkle());
}

void CAvGadgetContainer::OnLootableRemoved(LootClient::ILootable* lootable) {
    if (IsOwnLootable(lootable) && m_sparkle.IsShown())
        m_sparkle.Hide(m_world.GetEffects());
}

void CAvGadgetContainer::OnLootableHasLootChanged(LootClient::ILootable* lootable, uint32_t state) {
    // A state other than 1 turns the sparkle off.
    if (IsOwnLootable(lootable))
        SetSparkle(state == 1);
}

// ---------------------------------------------------------------------------
// The meter.

CAvGadgetMeter::CAvGadgetMeter(GadgetClient::IGadget* gadget)
    : CAvGadget(gadget),
      m_lastToken(gadget->GetAnimationToken()),
      m_fill(gadget->GetMeter() ? gadget->GetMeter()->GetValue() : 0.0f) {}

void CAvGadgetMeter::Init() {
    CAvGadget::Init();
    PlayAnimation(m_gadget->GetAnimationToken(), 0.0f);
}

void CAvGadgetMeter::OnAnimationPlayed(Token64 token) {
    // StepFill reads this to tell whether the fill animation was the last one played.
    m_lastToken = token;
}

void CAvGadgetMeter::OnGadgetStateChanged(GadgetClient::IGadget* gadget) {
    // Plays nothing on a state change; the meter's animations are started from Init and
    // AdvanceKind.
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
}

void CAvGadgetMeter::AdvanceKind(float dt) {
    GadgetClient::IGadgetMeter* meter = m_gadget->GetMeter();
    if (!m_model || !meter || m_gadget->GetGadgetType() != GadgetClient::GADGET_TYPE_METER)
        return;
    const float value = meter->GetValue();
    // The fill is leaving an end, such as 0 with a value of 0.4. The fill animation has to start
    // before StepFill runs, which otherwise finds none and jumps straight to the value.
    if ((m_fill == 0.0f && value != 0.0f) || (m_fill == 1.0f && value != 1.0f))
        PlayAnimation(AVMETER_ANIM_FILL, 0.0f);
    const float old = m_fill;
    m_fill = StepFill(value, dt);
    // The layers are stopped first, so the fill animation does not go on under the full or empty
    // one.
    if (const Token64 end = AvMeterEndAnimation(old, m_fill)) {
        m_model->StopAllLayers(0.0f);
        PlayAnimation(end, 0.0f);
    }
}

// The fill animation's time follows the fill; without exactly one fill
// animation playing (not one easing out) the fill jumps to the value.
float CAvGadgetMeter::StepFill(float value, float dt) {
    if (m_lastToken != AVMETER_ANIM_FILL)
        return value;
    TFArray<IAnimationControl*> controls;
    m_model->GetControls(&controls);
    IAnimationControl* fill = nullptr;
    uint32_t count = 0;
    for (IAnimationControl* control : controls) {
        // A control easing out after a replay is no longer the fill.
        if (control && control->GetToken() == AVMETER_ANIM_FILL && !control->IsReleased()) {
            fill = control;
            ++count;
        }
    }
    // With none there is no duration to step by, and with several it is unclear which one to
    // drive.
    if (count != 1)
        return value;
    const float duration = fill->GetLocalDuration();
    const float next = AvMeterStepFill(m_fill, value, dt, duration);
    // At a duration of 2, a fill of 0.25 sets the time to 0.5. Exactly 0 and 1 are left out, as
    // AdvanceKind plays the end animation on reaching them.
    if (duration != 0.0f && next > 0.0f && next < 1.0f)
        fill->SetLocalTime(next * duration);
    return next;
}

// ---------------------------------------------------------------------------
// The makers.

namespace {

// Gives each class a plain function of the one signature the table takes. The new object passes to
// the caller.
template <class T>
CAvGadget* AvGadgetKindMake(GadgetClient::IGadget* gadget) {
    return new T(gadget);
}

}  // namespace

// Each type maps to one class here, so a new kind needs its own line. Breakable gadgets, for one,
// are not given a maker by this function.
void AvGadgetKindsRegister() {
    AvGadgetSetKindMaker(GadgetClient::GADGET_TYPE_CAPTURE_POINT, AvGadgetKindMake<CAvGadgetCapturePoint>);
    AvGadgetSetKindMaker(GadgetClient::GADGET_TYPE_CONTAINER, AvGadgetKindMake<CAvGadgetContainer>);
    AvGadgetSetKindMaker(GadgetClient::GADGET_TYPE_METER, AvGadgetKindMake<CAvGadgetMeter>);
    AvGadgetSetKindMaker(GadgetClient::GADGET_TYPE_PROP_BOSS, AvGadgetKindMake<CAvGadgetPropBoss>);
    AvGadgetSetKindMaker(GadgetClient::GADGET_TYPE_RESOURCE_NODE, AvGadgetKindMake<CAvGadgetResourceNode>);
    AvGadgetSetKindMaker(GadgetClient::GADGET_TYPE_TURRET, AvGadgetKindMake<CAvGadgetTurret>);
}

namespace {

// The makers' table is constant-initialised, so it is there before this runs.
const bool s_avGadgetKindsRegistered = (AvGadgetKindsRegister(), true);

}  // namespace

}  // namespace AgentView
