/*
 * Shows gadgets and their attack targets in the world. AvGadgetCreate picks a registered maker or
 * the plain CAvGadget, then calls Init, which subscribes to gadget and effect events and tries to
 * get a model. Advance keeps trying while there is none, then looks up parameters, places the
 * model, fades it and updates its selection effect. Game state comes through the IAvGadgetWorld
 * bound at construction, and gadget events start clips, emblem changes or the leave timer. An
 * attack target's visual finds its owner's gadget visual to sit on a bone of that model.
 */
#include "Game/AgentView/AvGadget.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/WorldView/WvCameraMath.h"

#include <cinttypes>
#include <cmath>
#include <limits>

namespace AgentView {

namespace {

// The model's animation requests: the spawn clip, the state clips.
constexpr uint32_t kAvGadgetSpawnFlags = MODEL_ANIM_FLAG_LOOP_COMPOUND | MODEL_ANIM_FLAG_QUIET;
constexpr uint32_t kAvGadgetStateFlags = MODEL_ANIM_FLAG_LOOP_COMPOUND | MODEL_ANIM_FLAG_NOTIFY_MISSING;
constexpr uint32_t kAvGadgetAnimLayer = 0;
// Loaded to the skeleton and the animation banks.
constexpr uint32_t kAvGadgetReadyFlags = 3;

// Indexed by gadget type, with GADGET_TYPE_WVW_SIEGE_SITE as the last valid index. A null entry
// means the plain CAvGadget is used.
AvGadgetKindMaker s_kindMakers[GadgetClient::GADGET_TYPE_WVW_SIEGE_SITE + 1] = {};
// Null stands for the game's own world; see AvGadgetGetWorld.
IAvGadgetWorld* s_world = nullptr;

// Both requests ease in and play for ever.
void AvGadgetInitRequest(ModelAnimRequest* request, Token64 token, float startOffset, uint32_t flags) {
    // Must run first, since the flags below are added to those it leaves in the request.
    ModelAnimRequestInitToken(request, token);
    request->startOffset = startOffset;
    request->easeIn = -1.0f;
    request->easeOut = 0.0f;
    request->flags |= flags;
}

// False for a null model, one still loading or one without the bone, so callers can pass whatever
// they hold and fall back on one answer.
bool AvGadgetModelHasBone(IModel* model, Token64 bone) {
    return model && model->IsReady(kAvGadgetReadyFlags) && model->GetBoneIndex(bone) != -1;
}

bool AvGadgetIsValidPoint(const Vec3& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

}  // namespace

// An absent token reads as 0, the same as a stored 0; callers cannot tell the two apart.
float CAvGadgetParams::GetFloat(Token64 token) const {
    const auto it = m_floats.find(token);
    return it == m_floats.end() ? 0.0f : it->second;
}

uint64_t CAvGadgetParams::GetU64(Token64 token) const {
    const auto it = m_words.find(token);
    return it == m_words.end() ? 0 : it->second;
}

// Affects gadgets made afterwards: a CAvGadget binds its world in the constructor and keeps it.
// Passing null goes back to the game's world.
void AvGadgetSetWorld(IAvGadgetWorld* world) {
    s_world = world;
}

IAvGadgetWorld* AvGadgetGetWorld() {
    return s_world ? s_world : AvGadgetGameWorld();
}

// ---------------------------------------------------------------------------
// The visual gadget.

// The leave timer is a plain one (ScheduleIn).
CAvGadget::CAvGadget(GadgetClient::IGadget* gadget) : m_gadget(gadget), m_world(*AvGadgetGetWorld()) {}

// Unsubscribes before letting anything go, so no event reaches a half-dismantled visual. The
// gadget is used here and must still exist. Host effects are destroyed here as well as in
// DropModel, because DropModel returns early when there is no model.
CAvGadget::~CAvGadget() {
    m_gadget->RemoveNotify(this);
    m_world.RemoveEffectNotify(this);
    m_world.GetEffects()->DestroyHostEffects(this);
    DropModel();
    AvSelectionEffectRelease();
    Unschedule();
}

// Separate from the constructor so that it runs on the finished object, whatever kind a maker
// returned. Having no model afterwards is normal; Advance tries again.
void CAvGadget::Init() {
    ASSERTMSG(m_gadget, "m_gadget");
    m_gadget->AddNotify(this);
    m_world.AddEffectNotify(this);
    if (IsProp())
        CreatePropModel();
    else
        CreateModel();
    // Advance moves the fade only while its target is 0, which OnTimer sets.
    m_fade = {1.0f, 1.0f, 1.0f, 0.0f};
    ApplyEmblem();
}

// Prop id 0 means the gadget has a model of its own; any other id names a prop whose model is
// borrowed from the world.
bool CAvGadget::IsProp() const {
    return m_world.GetPropId(m_gadget) != 0;
}

// For gadgets that are not props. A missing or empty file name, or a failed creation, leaves
// m_model null, and Advance calls this again next frame.
void CAvGadget::CreateModel() {
    ASSERTMSG(!m_model, "!m_model");
    // The return after the assertion keeps an existing model from being overwritten, which would
    // lose its reference and its notifier entry.
    if (m_model)
        return;
    const char16_t* file = m_world.GetModelFile(m_gadget);
    if (!file || !file[0])
        return;
    m_model = m_world.CreateModel(file, m_gadget->GetAgentKey());
    if (!m_model)
        return;
    m_model->RegisterNotifier(this);
    ApplyEmblem();
    OnModelCreated();
    // Stays invisible until OnModelLoaded has a clip or an effect to show, so the model is not
    // seen in an unposed state.
    SetAlpha(0.0f);
    PlaceModel();
}

// Takes the model of an existing prop. Since it accepts a ready model only, there is no load event
// to wait for, and it starts the state clip itself.
void CAvGadget::CreatePropModel() {
    ASSERTMSG(!m_model, "!m_model");
    if (m_model)
        return;
    const uint64_t propId = m_world.GetPropId(m_gadget);
    // False means the world knows no such prop. This runs every frame while there is no model, so
    // a flag limits the error to one per visual.
    if (!m_world.SetPropEnabled(propId, !m_world.IsPropHidden(m_gadget))) {
        if (!(m_flags & AVGADGET_FLAG_MISSING_PROP_LOGGED)) {
            LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__,
                            "Content is referencing a propID that doesn't exist propId='%" PRIu64 "'", propId);
            m_flags |= AVGADGET_FLAG_MISSING_PROP_LOGGED;
        }
        return;
    }
    IModel* model = m_world.TakePropModel(propId);
    if (!model)
        return;
    // A prop model still loading is taken again next frame.
    if (!model->IsReady(kAvGadgetReadyFlags)) {
        // TakePropModel hands over a reference; without this release, one would be lost on each
        // frame spent waiting.
        model->Release();
        return;
    }
    m_model = model;
    m_model->SetGeomVariant(m_gadget->GetAgentKey(), false, false);
    m_model->RegisterNotifier(this);
    ApplyEmblem();
    OnModelCreated();
    PlayStateAnimation(true);
}

// Keeps the prop's enabled state in line with its hidden state, then asks for the model merely to
// learn whether it still exists. A model that comes back is released at once; none means the
// prop's model is gone, so ours is dropped and Advance looks for another next frame.
void CAvGadget::RefreshPropModel() {
    const uint64_t propId = m_world.GetPropId(m_gadget);
    m_world.SetPropEnabled(propId, !m_world.IsPropHidden(m_gadget));
    if (IModel* model = m_world.TakePropModel(propId)) {
        model->Release();
        return;
    }
    DropModel();
}

// Effects, selection and notifier are detached while the model is still held, and the reference is
// given up last. Does nothing without a model.
void CAvGadget::DropModel() {
    if (!m_model)
        return;
    m_world.GetEffects()->DestroyHostEffects(this);
    m_selection.RemoveModels(&m_model, 1);
    m_model->UnregisterNotifier(this);
    m_model->Release();
    m_model = nullptr;
    // Parameters belong to the model they were read from; clearing both lets LookUpParams read the
    // next model afresh.
    m_params.reset();
    m_paramsLookedUp = 0;
}

// Waits for both a model and a pending change. A tag that changes while there is no model stays
// pending until CreateModel or CreatePropModel calls this again.
void CAvGadget::ApplyEmblem() {
    if (!m_model || !(m_flags & AVGADGET_FLAG_EMBLEM_PENDING))
        return;
    m_flags &= ~AVGADGET_FLAG_EMBLEM_PENDING;
    GadgetClient::IGadget* gadget = GetGadget();
    ASSERTMSG(gadget, "gadget");
    if (!gadget)
        return;
    m_emblem = gadget->GetTag();
    m_flags |= AVGADGET_FLAG_EMBLEM_APPLIED;
}

void CAvGadget::PlaceModel() {
    if (!m_model)
        return;
    IAgent* agent = GetAgent();
    IAgentKeyframed* keyframed = agent->AsKeyframed();
    // Agents that are not keyframed carry no model scale and are placed at 1.
    float scale = keyframed ? keyframed->GetModelScale() : 1.0f;
    // A prop's model keeps the scale the map placed it with.
    if (IsProp()) {
        Vec4 rows[3];
        m_model->GetTransform(&rows[0], &rows[1], &rows[2]);
        Transform current;
        for (uint32_t row = 0; row < 3; ++row) {
            current.m[row][0] = rows[row].x;
            current.m[row][1] = rows[row].y;
            current.m[row][2] = rows[row].z;
            current.m[row][3] = rows[row].w;
        }
        // PlacementTransform takes a single factor, so the scale along x stands for all three
        // axes.
        scale = MathTransformGetScale(current).x;
    }
    m_model->SetTransform(AvUtil::PlacementTransform(GetTransform(), scale));
}

// Uses the agent's previous position, unlike GetPosition, which reads GetPosition4. Angles that
// give no valid matrix are logged together with the position and then asserted.
Transform CAvGadget::GetTransform() {
    IAgent* agent = GetAgent();
    const Vec3 position = agent->GetPrevPosition();
    const Vec3 angles = m_world.GetRotation(agent);
    Transform transform;
    if (!AvUtil::MatrixFromAngles(&transform, position, angles)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Gadget has invalid matrix: p(%f, %f, %f) e(%f, %f, %f)", double(position.x),
               double(position.y), double(position.z), double(angles.x), double(angles.y), double(angles.z));
        ASSERT_ALWAYS("Gadget has invalid matrix");
    }
    return transform;
}

// Pass true when a model turns up in the middle of a state, so its clip joins where the state
// already is, and false when the state begins now. With 2500 ms elapsed, true starts the clip at
// 2.5 seconds.
void CAvGadget::PlayStateAnimation(bool withElapsedTime) {
    if (IsProp()) {
        // A hidden prop is switched off and plays nothing; one shown again is switched on before
        // its clip starts.
        m_world.SetPropEnabled(m_world.GetPropId(m_gadget), !m_world.IsPropHidden(m_gadget));
        if (m_world.IsPropHidden(m_gadget))
            return;
    }
    const float start = withElapsedTime ? float(m_world.GetStateElapsedMs(m_gadget)) / 1000.0f : 0.0f;
    PlayAnimation(m_gadget->GetAnimationToken(), start);
}

// A gadget without a state (token 0) has no clip to play.
void CAvGadget::PlayAnimation(Token64 token, float startTime) {
    if (!m_model || !token)
        return;
    ModelAnimRequest request;
    AvGadgetInitRequest(&request, token, startTime, kAvGadgetStateFlags);
    m_model->PlayAnimations(kAvGadgetAnimLayer, 1, &request);
    // Reported by this overload only, not by the one that takes just a token.
    OnAnimationPlayed(token);
}

// Plays from the start without calling OnAnimationPlayed, so a caller can start a clip without
// setting off that hook.
void CAvGadget::PlayAnimation(Token64 token) {
    if (!m_model || !token)
        return;
    ModelAnimRequest request;
    AvGadgetInitRequest(&request, token, 0.0f, kAvGadgetStateFlags);
    m_model->PlayAnimations(kAvGadgetAnimLayer, 1, &request);
}

void CAvGadget::SetAlpha(float alpha) {
    if (m_model)
        m_model->SetAlpha(alpha, 0);
}

void CAvGadget::PlaySpawnEffect() {
    // Done before the effect is looked up, so the gadget becomes visible even when the effect is
    // missing.
    SetAlpha(1.0f);
    const Content::IEffectDef* def = m_world.GetEffects()->FindEffect(AVGADGET_SPAWN_EFFECT);
    ASSERTMSG(def, "effectDef");
    if (!def)
        return;
    IAvCharEffectClient* effects = m_world.GetEffects();
    const AvCharEffectStart start{def, 0, false, GetAgent()};
    // The visual is the effect's host, which is how DestroyHostEffects(this) ends it when the
    // model or the visual goes.
    if (EffectClient::IEffect* effect = effects->CreateEffect(start, false))
        effect->Attach(this, m_model, nullptr, 0, false, false);
}

void CAvGadget::OnAnimationPlayed(Token64) {}

// Called on every Advance, even without a model, so code placed here must check m_model itself.
void CAvGadget::AdvanceKind(float) {}

// Called with the notifier registered and the emblem applied, but before a gadget's own model is
// made invisible and placed, or a prop's clip is started.
void CAvGadget::OnModelCreated() {}

// When neither condition holds, the model keeps its last transform.
void CAvGadget::UpdateTransform(float) {
    if (m_world.NeedsPlacement(m_gadget) || GetAgent()->IsGrounded())
        PlaceModel();
}

// Reads the properties once per model, and not before the model is ready; until then each frame
// tries again.
void CAvGadget::LookUpParams() {
    if (m_paramsLookedUp || !m_model || !m_model->IsReady(kAvGadgetReadyFlags))
        return;
    m_paramsLookedUp = 1;
    m_params = std::make_unique<CAvGadgetParams>();
    m_params->SetU64(AVGADGET_PARAM_A, m_model->GetU64Property(AVGADGET_PARAM_A, AVGADGET_PARAM_A_DEFAULT));
    m_params->SetU64(AVGADGET_PARAM_B, m_model->GetU64Property(AVGADGET_PARAM_B, AVGADGET_PARAM_B_DEFAULT));
}

void CAvGadget::Advance(float dt, const Vec3&) {
    if (m_model) {
        if (IsProp())
            RefreshPropModel();
    } else {
        // An emblem already applied went with the old model. Marking it pending has to come before
        // the creation below, which applies it to the new one.
        if (m_flags & AVGADGET_FLAG_EMBLEM_APPLIED)
            m_flags |= AVGADGET_FLAG_EMBLEM_PENDING;
        if (IsProp())
            CreatePropModel();
        else
            CreateModel();
    }
    AdvanceKind(dt);
    // Checked again because RefreshPropModel may have dropped the model and creation may have
    // failed.
    if (!m_model)
        return;
    LookUpParams();
    UpdateTransform(dt);
    // The exact comparison works because OnTimer assigns 0.0f itself. Until then the alpha is left
    // to the load and spawn code.
    if (m_fade.target == 0.0f) {
        MathSmoothDamp(&m_fade, dt);
        SetAlpha(m_fade.value);
    }
    if (m_world.ShowSelectionEffects()) {
        IModel* models[] = {m_model};
        m_selection.Update(GetAgent(), GetPosition(), models, 1);
    }
}

// Rewinds clips that have finished; those still running carry on undisturbed.
void CAvGadget::ResetModelSequences() {
    if (!m_model)
        return;
    TFArray<IAnimationControl*> controls;
    m_model->GetControls(&controls);
    for (uint32_t i = 0; i < controls.Count(); ++i) {
        if (controls[i]->IsComplete())
            controls[i]->SetLocalTime(0.0f);
    }
}

// ---- IAvAgent ----

IAgent* CAvGadget::GetAgent() {
    return m_gadget->GetAgent();
}

const char16_t* CAvGadget::GetDisplayName() {
    // An empty name is turned into null, so callers have one case to test for.
    const char16_t* name = m_gadget->GetDisplayName(m_name);
    return name && name[0] ? name : nullptr;
}

Vec3 CAvGadget::GetCenter() {
    return GetPosition();
}

Vec3 CAvGadget::GetTargetPoint() {
    // Aims at the model's target bone when it is ready and has one, otherwise at the agent's
    // position.
    if (AvGadgetModelHasBone(m_model, AVGADGET_BONE_TARGET)) {
        Vec3 point;
        m_model->GetBoneWorldPositionByToken(&point, AVGADGET_BONE_TARGET);
        return point;
    }
    return GetPosition();
}

Vec3 CAvGadget::GetForward() {
    return GetAgent()->GetMoveDirection();
}

float CAvGadget::GetYaw() {
    return GetAgent()->GetMoveYaw();
}

Vec3 CAvGadget::GetVelocity() {
    return GetAgent()->GetVelocity();
}

Vec3 CAvGadget::GetPosition() {
    return MathPosition4ToWorld(GetAgent()->GetPosition4());
}

uint32_t CAvGadget::GetType() {
    return GetAgent()->GetType();
}

// Gives the first of the collected render models, or null when there is no model or nothing was
// collected.
CIGrModel* CAvGadget::GetModel() {
    if (!m_model)
        return nullptr;
    TFArray<CIGrModel*> models;
    m_model->CollectRenderModels(&models, false);
    return models.Count() ? models[0] : nullptr;
}

// ---- IAvGadget ----

void CAvGadget::GetState(AvGadgetState* out) {
    ASSERTMSG(out, "state");
    if (!out)
        return;
    out->stateToken = m_gadget->GetAnimationToken();
    out->reserved = 0;
}

// A missing model, a missing bone and a position with an infinite or NaN coordinate all give the
// zero vector, so zero cannot be told from a bone at the origin.
Vec3 CAvGadget::GetBonePosition(Token64 bone) {
    if (!AvGadgetModelHasBone(m_model, bone))
        return {};
    Vec3 point;
    m_model->GetBoneWorldPositionByToken(&point, bone);
    return AvGadgetIsValidPoint(point) ? point : Vec3{};
}

// Adds a reference that the caller must release; null when there is no model.
IModel* CAvGadget::GetModelRef() {
    if (m_model)
        m_model->AddRef();
    return m_model;
}

// ---- Events ----

void CAvGadget::OnGadgetStateChanged(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    PlayStateAnimation(false);
}

void CAvGadget::OnGadgetAnimationRestart(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    ResetModelSequences();
}

void CAvGadget::OnGadgetOwnerCleared(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    // A repeated event while the timer runs does not push the leave time back.
    if (!IsScheduled())
        ScheduleIn(AVGADGET_LEAVE_DELAY_MS);
}

// The tag passed in is ignored: ApplyEmblem asks the gadget for it, possibly much later if there
// is no model yet.
void CAvGadget::OnGadgetTagChanged(GadgetClient::IGadget* gadget, GadgetClient::GadgetTag) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    m_flags |= AVGADGET_FLAG_EMBLEM_PENDING;
    ApplyEmblem();
}

// Only sets the goal; Advance lowers the alpha over the following frames.
void CAvGadget::OnTimer() {
    m_fade.target = 0.0f;
}

void CAvGadget::OnModelLoaded(IModel* model) {
    ASSERTMSG(model == m_model, "model == m_model");
    // Leaves out models other than the current one, and props, whose clip CreatePropModel has
    // already started.
    if (model != m_model || IsProp()) {
        ASSERTMSG(!IsProp(), "!m_gadget->IsProp()");
        return;
    }
    // A gadget that is past spawning skips the spawn clip and joins its current state part-way
    // through.
    if (m_gadget->GetAnimationToken() != AVGADGET_STATE_SPAWNING) {
        PlayStateAnimation(true);
        SetAlpha(1.0f);
        return;
    }
    ModelAnimRequest request;
    AvGadgetInitRequest(&request, AVGADGET_ANIM_SPAWN, 0.0f, kAvGadgetSpawnFlags);
    // Starts at 0 so that a request that plays nothing reads as failure and the spawn effect takes
    // the clip's place.
    unsigned control = 0;
    m_model->PlayAnimations(kAvGadgetAnimLayer, 1, &request, &control);
    if (control)
        SetAlpha(1.0f);
    else
        PlaySpawnEffect();
}

// ---------------------------------------------------------------------------
// The attack-target visual.

CAvGadgetAttackTarget::CAvGadgetAttackTarget(GadgetClient::IGadgetAttackTarget* target) : m_target(target) {}

CAvGadgetAttackTarget::~CAvGadgetAttackTarget() = default;

IAgent* CAvGadgetAttackTarget::GetAgent() {
    return m_target->GetAgent();
}

const char16_t* CAvGadgetAttackTarget::GetDisplayName() {
    // An attack target has no name of its own and shows its owner's, or null without an owner or
    // with an empty name.
    GadgetClient::IGadget* owner = m_target->GetOwner();
    const char16_t* name = owner ? owner->GetDisplayName(m_name) : nullptr;
    return name && name[0] ? name : nullptr;
}

Vec3 CAvGadgetAttackTarget::GetCenter() {
    return GetPosition();
}

Vec3 CAvGadgetAttackTarget::GetTargetPoint() {
    return GetPosition();
}

Vec3 CAvGadgetAttackTarget::GetForward() {
    return GetAgent()->GetMoveDirection();
}

float CAvGadgetAttackTarget::GetYaw() {
    return GetAgent()->GetMoveYaw();
}

Vec3 CAvGadgetAttackTarget::GetVelocity() {
    return GetAgent()->GetVelocity();
}

// The bone the attack target names on its gadget's model, while the model
// has it; else the agent's own position.
Vec3 CAvGadgetAttackTarget::GetPosition() {
    // A key of 0 skips the owner lookup; the null then passes down through gadget and model to the
    // fallback on the agent's position.
    const Token64 bone = m_target->GetPartKey();
    GadgetClient::IGadget* owner = bone ? m_target->GetOwner() : nullptr;
    CAvGadget* gadget = owner ? AvGadgetFindBase(owner->GetAgent()) : nullptr;
    IModel* model = gadget ? gadget->GetGadgetModel() : nullptr;
    if (AvGadgetModelHasBone(model, bone)) {
        Vec3 point;
        model->GetBoneWorldPositionByToken(&point, bone);
        return point;
    }
    return MathPosition4ToWorld(GetAgent()->GetPosition4());
}

Transform CAvGadgetAttackTarget::GetTransform() {
    // Placed at the bone or agent position with zero angles, so it does not turn with the agent.
    Transform transform;
    AvUtil::MatrixFromAngles(&transform, GetPosition(), {0.0f, 0.0f, 0.0f});
    return transform;
}

uint32_t CAvGadgetAttackTarget::GetType() {
    return GetAgent()->GetType();
}

// ---------------------------------------------------------------------------
// Making and finding.

void AvGadgetSetKindMaker(uint32_t gadgetType, AvGadgetKindMaker maker) {
    // A type past the end of the table is logged and changes nothing. Setting null for a valid
    // type brings back the plain visual.
    if (gadgetType >= std::size(s_kindMakers)) {
        LogMsg(LOG_SEVERITY_ERROR, "Visual gadgets: gadget type %u has no visual of its own", gadgetType);
        return;
    }
    s_kindMakers[gadgetType] = maker;
}

IAvBase* AvGadgetCreate(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget, "gadget");
    if (!gadget)
        return nullptr;
    const uint32_t type = gadget->GetGadgetType();
    // Types outside the table are not an error here; like empty entries, or a maker that returns
    // null, they get the plain visual.
    AvGadgetKindMaker maker = type < std::size(s_kindMakers) ? s_kindMakers[type] : nullptr;
    CAvGadget* visual = maker ? maker(gadget) : nullptr;
    if (!visual)
        visual = new CAvGadget(gadget);
    visual->Init();
    return visual;
}

// No Init step is needed: this visual subscribes to nothing and owns no model. A null target is
// asserted and gives null.
IAvBase* AvGadgetAttackTargetCreate(GadgetClient::IGadgetAttackTarget* target) {
    ASSERTMSG(target, "attackTarget");
    return target ? new CAvGadgetAttackTarget(target) : nullptr;
}

}  // namespace AgentView

IAvGadget* AvGadgetFind(IAgent* agent) {
    AgentView::IAvBase* visual = AgentViewFindAvAgent(agent);
    return visual ? visual->AsGadget() : nullptr;
}

// Null when the agent has no gadget visual, and also when its IAvGadget is not a CAvGadget.
AgentView::CAvGadget* AvGadgetFindBase(IAgent* agent) {
    return dynamic_cast<AgentView::CAvGadget*>(AvGadgetFind(agent));
}

IAvGadgetAttackTarget* AvGadgetAttackTargetFind(IAgent* agent) {
    AgentView::IAvBase* visual = AgentViewFindAvAgent(agent);
    return visual ? visual->AsAttackTarget() : nullptr;
}

// For callers that expect a visual to exist: unlike AvGadgetFind it asserts when there is none,
// yet still returns null, so the result needs checking.
IAvGadget* AvGadgetGet(GadgetClient::IGadget* gadget) {
    IAvGadget* visual = gadget ? AvGadgetFind(gadget->GetAgent()) : nullptr;
    ASSERTMSG(visual, "avGadget");
    return visual;
}

IAvGadgetAttackTarget* AvGadgetAttackTargetGet(GadgetClient::IGadgetAttackTarget* target) {
    IAvGadgetAttackTarget* visual = target ? AvGadgetAttackTargetFind(target->GetAgent()) : nullptr;
    ASSERTMSG(visual, "avGadget");
    return visual;
}
