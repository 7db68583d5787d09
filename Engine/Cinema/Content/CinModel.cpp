/*
 * Update and IsReady both push a model's streaming forward: StartStreaming builds the scene,
 * cameras, light and model, and FinishStreaming poses and places the model once it is ready.
 * Before that, triggers, seeks and Draw leave the model alone. Draw then sets up a visible model,
 * normally adds it to a batch shared by all instances, and either leaves the drawing to the next
 * model or calls DrawBatch, which renders and empties the batch. Clear takes an instance back to
 * the unstreamed state but keeps its script overrides.
 */
#include "Engine/Cinema/Content/CinModel.h"

#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinLight.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/PostProc/PostProc.h"

#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Perf.h"

#include <cmath>

namespace Cinema {
namespace {

// The models of the frame's shared batch and their opacities.
struct SModelBatch {
    // The vectors run in parallel: Draw pushes one entry to each and CinModelBatchReset empties
    // both. The model pointers are borrowed, no reference is taken.
    std::vector<IModel*> models;
    std::vector<float> opacities;
};

SModelBatch& SharedBatch() {
    static SModelBatch s_batch;
    return s_batch;
}

void RenderBatchWithRenderer(const SModelBatchRender& batch) {
    TFArray<CIGrModel*> renderModels;
    // One IModel may add several renderer models or none, so the code below counts the collected
    // list and not batch.models.
    for (IModel* model : *batch.models)
        model->CollectRenderModels(&renderModels, true);
    const uint32_t count = renderModels.Count();
    CIGrModel* const* models = renderModels.Ptr();
    // Models without renderer models (yet) leave nothing to draw.
    if (!count)
        return;
    // Bias and strength are renderer state rather than arguments, so they have to be set before
    // PostProcRenderShadows runs.
    if (batch.shadows) {
        PostProcSetShadowSize(batch.shadowSize);
        const float direction[3] = {batch.shadowDirection.x, batch.shadowDirection.y, batch.shadowDirection.z};
        PostProcSetShadowBias(batch.shadowBias, batch.shadowStrength);
        PostProcRenderShadows(direction, true, batch.shadowDepthScale, count, models);
        // Other shadow passes start from no bias and full shadows again.
        PostProcSetShadowBias(0.0f, 1.0f);
    }
    if (batch.opaque) {
        CTelemetryZone zone("CinOpaque");
        GrDevRenderModelList(batch.camera, count, models, 0);
        return;
    }
    // Lit by the light buffer unless [17] asks for the plain path, then
    // blended over the frame's scene surface at the batch opacity.
    CTelemetryZone zone("CinOpaquePostProc");
    PostProcDrawModelsBlended(batch.camera, count, models, batch.opacity, !batch.plainOpaque,
                              PostProcGetSceneSurface());
}

// Never null: CinModelSetBatchRender puts the default back when given null, so DrawBatch calls it
// without a test.
FModelBatchRender s_batchRender = RenderBatchWithRenderer;

// A voice cue script as a speech.
class CVoiceSpeech final : public ISpeech {
public:
    // The voice must not be null, since AddRef is called on it at once; CinModelSpeechFromVoice
    // filters null out.
    explicit CVoiceSpeech(Audio::IScript* voice) : m_voice(voice) { m_voice->AddRef(); }
    ~CVoiceSpeech() override { m_voice->Release(); }
    // A copy would release the same single reference twice.
    CVoiceSpeech(const CVoiceSpeech&) = delete;
    CVoiceSpeech& operator=(const CVoiceSpeech&) = delete;

    bool IsReady() override { return m_voice->IsLoaded(); }
    void Start() override { m_voice->Play(); }
    void Stop() override { m_voice->Stop(); }
    // Answering false sends UpdateSpeech down the jaw path, which reads GetParameter at each
    // update instead of playing an animation.
    bool GetAnimationData(const uint8_t**, uint32_t*) override { return false; }
    float GetParameter(Token64 name) override {
        float value = 0.0f;
        return m_voice->GetPropertyFloat(name, &value) ? value : 0.0f;
    }

private:
    Audio::IScript* m_voice;
};

float Channel(float value) {
    return value / 255.0f;
}

// The scale touches the three colours only; the fourth component stays 1. Red 255 at a scale of
// 0.5 gives 0.5, and scales above 1 can give values above 1.
Vec4 LightColor(const CinLightColor& color, float scale) {
    return {Channel(color.red) * scale, Channel(color.green) * scale, Channel(color.blue) * scale, 1.0f};
}

}  // namespace

ISpeech* CinModelSpeechFromVoice(Audio::IScript* voice) {
    return voice ? new CVoiceSpeech(voice) : nullptr;
}

FModelBatchRender CinModelSetBatchRender(FModelBatchRender render) {
    const FModelBatchRender old = s_batchRender;
    s_batchRender = render ? render : RenderBatchWithRenderer;
    return old;
}

void CinModelBatchReset() {
    SharedBatch().models.clear();
    SharedBatch().opacities.clear();
}

CModel::CModel(CSequence* sequence, const TrackGroupDataV33* group) : CContent(sequence, group) {}

CModel::~CModel() {
    Clear();
}

IAnimationControl* CModel::GetModelControl() {
    // The control is looked up by id at each call instead of being held as a pointer. An id of 0,
    // as after Clear, gives null.
    return m_model && m_controlId ? m_model->FindControl(m_controlId) : nullptr;
}

uint32_t CModel::GetMaterialConstant(uint32_t index) {
    // An index past the constants reads as none.
    return index < m_materialConstantIndex.size() ? m_materialConstantIndex[index] : 0;
}

// Clears first, so a second Load starts over, then gives streaming its first push. The returned 1
// doesn't mean that the model is there; IsReady reports that.
uint32_t CModel::Load() {
    Clear();
    Update(-1.0f, GetSequence()->GetTime());
    return 1;
}

void CModel::Unload() {
    Clear();
}

// Serves Load, Unload and the destructor, so each step must cope with an instance that holds
// nothing. Model, light and cameras go before the scene they were attached to. m_script is left
// alone, so script overrides outlast a reload.
void CModel::Clear() {
    AttachSpeech(nullptr);
    if (m_model) {
        m_model->SetScene(nullptr);
        m_model->Release();
        m_model = nullptr;
    }
    if (m_light) {
        m_light->SetScene(nullptr);
        m_light->Release();
        m_light = nullptr;
    }
    for (CIGrCamera*& camera : m_camera)
        RefObjectAssign(&camera, static_cast<CIGrCamera*>(nullptr));
    RefObjectAssign(&m_scene, static_cast<CIGrScene*>(nullptr));
    m_materialConstantIndex.clear();
    m_actorToken = 0;
    m_hostScale = 1.0f;
    m_attachmentOffset = {0, 0, 0};
    m_attachmentRefresh = 0;
    m_streaming = MODEL_STREAM_NONE;
    m_streamStart = 0.0f;
    m_streamed = false;
    m_hasScreenPosition = false;
    m_controlId = 0;
    // The next model starts with its own materials. If the old pack were still remembered,
    // ApplyMaterialPreset would take the same preset as already applied and skip it.
    m_presetPack = nullptr;
    // The jaw set-up belonged to the released model, so the next one needs CinModelStartJaw again.
    m_jaw = false;
}

void CModel::OnPause() {
    if (m_model)
        m_model->SetAnimationRate(0.0f);
}

void CModel::AttachSpeech(ISpeech* speech) {
    // Attaching the current speech again must do nothing, as the code below would delete the very
    // object it is about to keep.
    if (m_speech == speech)
        return;
    if (m_speech) {
        m_speech->Stop();
        delete m_speech;
    }
    m_speech = speech;
    m_speechStarted = false;
    m_speechTaken = false;
    m_speechStopped = false;
}

void CModel::SetActorParameters(uint32_t hint, Token64 tokenA, Token64 tokenB) {
    // The flag lets a hint of 0 count as an override, whereas CreateModel takes a token of 0 as
    // not set.
    m_script.hasActorParameters = true;
    m_script.hint = hint;
    m_script.tokenA = tokenA;
    m_script.tokenB = tokenB;
}

bool CModel::GetScreenPosition(Vec2* out) const {
    if (m_hasScreenPosition)
        *out = m_screenPosition;
    return m_hasScreenPosition;
}

// ---- Streaming ----

uint32_t CModel::IsReady() {
    // Asking also advances streaming, so a caller that polls this needs no Update in between. A
    // content that ends up without a model counts as ready too.
    Stream(GetSequence()->GetTime());
    return m_streaming == MODEL_STREAM_DONE ? 1 : 0;
}

void CModel::Stream(float time) {
    // The state goes from NONE to REQUESTED to DONE, and only Clear takes it back. The two tests
    // follow one another without an else, so a model that is ready at once finishes in the same
    // call. With m_streamStart at 0, a negative time starts nothing.
    if (m_streaming == MODEL_STREAM_NONE && time >= m_streamStart)
        StartStreaming();
    if (m_streaming == MODEL_STREAM_REQUESTED && m_model && m_model->IsReady(1)) {
        CTelemetryZone zone("CinModelStreamed");
        FinishStreaming(time);
    }
}

void CModel::StartStreaming() {
    CTelemetryZone zone("CinModelStream");
    m_scene = GrSceneCreate();
    for (CIGrCamera*& camera : m_camera) {
        camera = GrCameraCreate();
        GrCameraSetScene(camera, m_scene);
    }
    CScene* scene = GetScene();
    // The start script runs before CreateModel, so any actor parameters or model file it sets on
    // this content are in m_script by the time they are read.
    if (const Token64 script = GetStaticToken(MODEL_PROP_START_SCRIPT); script && scene && scene->FindScript(script))
        scene->RunScriptOn(script, GetSequence());
    CreateModel();
    ReadStaticProperties();
    m_light = GrLightShCreate();
    m_light->SetScene(m_scene);
    if (!m_model) {
        // Nothing to stream: ready at once, and nothing is drawn.
        m_streaming = MODEL_STREAM_DONE;
        return;
    }
    m_streaming = MODEL_STREAM_REQUESTED;
}

std::u16string CModel::ResolvePath(Token64 scriptToken, uint8_t property) const {
    // A script token wins only if the scene knows it and its file name isn't empty; otherwise the
    // path comes from the static property.
    if (const CScene* scene = GetScene(); scriptToken && scene) {
        if (const FileNameRefDataV33* ref = scene->FindFileName(scriptToken)) {
            if (const char16_t* name = ref->fileName.Get(); name && *name)
                return name;
        }
    }
    return GetStaticPath(property);
}

void CModel::CreateModel() {
    CScene* scene = GetScene();
    if (const Token64 actor = GetStaticToken(MODEL_PROP_ACTOR); actor && scene) {
        const uint32_t hint = m_script.hasActorParameters ? m_script.hint : uint32_t(GetStaticInt(MODEL_PROP_HOST_HINT));
        const Token64 tokenA = m_script.tokenA ? m_script.tokenA : GetStaticToken(MODEL_PROP_HOST_TOKEN_A);
        const Token64 tokenB = m_script.tokenB ? m_script.tokenB : GetStaticToken(MODEL_PROP_HOST_TOKEN_B);
        float scale = 1.0f;
        Token64 actorToken = actor;
        scene->Notify()->CreateActorModel(actor, hint, tokenA, tokenB, &m_model, &scale, &actorToken);
        // Zero, negative, infinite and NaN scales from the host all become 1.
        m_hostScale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
        m_actorToken = actorToken;
    }
    // The model is still null here when there is no actor or the host made none, and the file is
    // the fallback. An empty path leaves it null, which StartStreaming accepts as done.
    if (!m_model) {
        const std::u16string file = ResolvePath(m_script.modelFile, MODEL_PROP_MODEL_FILE);
        if (!file.empty()) {
            NModel::ModelTraceBegin(__FILE__, __LINE__);
            m_model = NModel::ModelCreate(file.c_str(), 0, 0, nullptr, 0, nullptr, nullptr, NModel::MODEL_MEM_CATEGORY,
                                          MEM_ARENA_DEFAULT);
            NModel::ModelTraceEnd();
        }
    }
}

void CModel::ReadStaticProperties() {
    // Reset first, because the loop can only turn it on: one non-zero token among the eight is
    // enough.
    m_ownLights = false;
    for (uint8_t i = 0; i < MODEL_PROP_LIGHT_COUNT; ++i)
        m_ownLights = m_ownLights || GetStaticToken(uint8_t(MODEL_PROP_LIGHT_FIRST + i)) != 0;
    m_batchEnd = GetStaticInt(MODEL_PROP_BATCH_END) != 0;
    m_plainOpaque = GetStaticInt(MODEL_PROP_PLAIN_OPAQUE) != 0;
    m_animatePaused = GetStaticInt(MODEL_PROP_ANIMATE_PAUSED) != 0;
    m_portrait = GetStaticInt(MODEL_PROP_PORTRAIT) != 0;
    m_materialPreset = GetStaticInt(MODEL_PROP_MATERIAL);
    m_shadowDepth = GetStaticFloat(MODEL_PROP_SHADOW_DEPTH);
    m_shadows = GetStaticInt(MODEL_PROP_SHADOWS) != 0;
    m_shadowBias = GetStaticFloat(MODEL_PROP_SHADOW_BIAS);
    m_shadowPercent = GetStaticFloat(MODEL_PROP_SHADOW_PERCENT);
    m_shadowSizeIndex = GetStaticInt(MODEL_PROP_SHADOW_SIZE);
    m_modes = {GetStaticInt(MODEL_PROP_MODE_POSITION), GetStaticInt(MODEL_PROP_MODE_YAW),
               GetStaticInt(MODEL_PROP_MODE_PITCH), GetStaticInt(MODEL_PROP_MODE_SCALE)};
    // Exactly two entries, A then B. ApplyLighting indexes 0 and 1 without a check and pairs them
    // with the two ambient lights; Draw can't get there before streaming has filled them.
    m_materialConstantIndex.clear();
    for (const uint8_t id : {MODEL_PROP_CONSTANT_A, MODEL_PROP_CONSTANT_B})
        m_materialConstantIndex.push_back(uint32_t(GetStaticInt(id)));
}

void CModel::FinishStreaming(float time) {
    // In-world, a model seen through the scene camera stands in the world.
    const CScreen* screen = CinemaContextGet()->GetScreen();
    CIGrScene* world = screen && !m_portrait ? screen->GetWorldScene() : nullptr;
    m_model->SetScene(world ? world : m_scene);
    // The start animation goes through PlayKey as a made-up key at time 0 with no blend. Its
    // zeroed flags make it replace what is playing, and its zero value3 leaves the play time at
    // the request's own.
    if (const Token64 start = GetStaticToken(MODEL_PROP_START_ANIM)) {
        TriggerKeyDataV33 key = {};
        key.token1 = start;
        PlayKey(key, 0.0f, CinModelSeekOffset(GetTrack(TRACK_ANIMATION_RATE), 0.0f, 0.0f, time));
    } else {
        SeekTo(time);
    }
    // This only files a request. The offset is measured by the first Draw, once the model has been
    // posed and placed.
    if (GetStaticToken(MODEL_PROP_ATTACH_POINT) || GetStaticToken(MODEL_PROP_ATTACH_BONE))
        ++m_attachmentRefresh;
    Place();
    m_streamed = true;
    m_streaming = MODEL_STREAM_DONE;
}

// ---- Animation ----

void CModel::PlayKey(const TriggerKeyDataV33& key, float blend, float startOffset) {
    ModelAnimRequest request;
    // A key without a token plays the zero pose.
    ModelAnimRequestInitToken(&request, key.token1 ? key.token1 : ZERO_POSE_TOKEN);
    request.easeIn = blend;
    request.replace = key.flags2 ? 0 : 1;
    // A play time is passed only with flags3 clear and a positive value3; otherwise the request
    // keeps what its initialiser set.
    if (!key.flags3 && key.value3 > 0.0f)
        request.playTime = key.value3;
    request.flags = key.flags4;
    request.startOffset = startOffset;
    // The id stored here is the one GetModelControl looks up. UpdateSpeech plays at index 1
    // without storing an id, so speech doesn't disturb it.
    m_model->PlayAnimation(0, &request, &m_controlId);
}

void CModel::OnTrigger(unsigned id, const TriggerKeyDataV33& key) {
    // Keys that arrive before the model has streamed are dropped. Without a start animation,
    // FinishStreaming makes up for them by seeking to the key that holds at that time.
    if (id != TRACK_ANIMATION_EVENTS || !m_streamed)
        return;
    // With flags1 set, value1 is the blend even when it is 0; with it clear, 0.25 applies.
    PlayKey(key, key.flags1 ? key.value1 : MODEL_DEFAULT_BLEND, key.value4);
}

void CModel::OnSeek(float time) {
    if (m_streamed)
        SeekTo(time);
}

void CModel::SeekTo(float time) {
    // The key in force is replayed with no blend, at an offset worked out from the rate track, the
    // key's time and its value4. If there is no such key, the current animation stays.
    if (const TriggerKeyDataV33* key = GetTriggerAt(TRACK_ANIMATION_EVENTS, time)) {
        const float offset = CinModelSeekOffset(GetTrack(TRACK_ANIMATION_RATE), key->time, key->value4, time);
        PlayKey(*key, 0.0f, offset);
    }
    // With no scene or an idle one, the rate drops to 0 so that the sought pose holds until an
    // Update sets a rate again.
    if (CScene* scene = GetScene(); !scene || scene->IsIdle())
        OnPause();
}

// ---- Placement ----

void CModel::Place() {
    // Runs for each visible Draw, so script changes to the placement show at the next one without
    // a further call. Angles stay in degrees until AnglesToAxes, which gets radians.
    const SModelTrackPlace tracks = {
        {GetValue(TRACK_POSITION_X), GetValue(TRACK_POSITION_Y), GetValue(TRACK_POSITION_Z)},
        GetValue(TRACK_YAW), GetValue(TRACK_PITCH), GetValue(TRACK_ROLL), GetValue(TRACK_MODEL_SCALE)};
    const SModelPlacement placement = CinModelPlace(tracks, m_script.place, m_modes, m_portrait, m_hostScale);
    Vec3 forward, up, right;
    CinemaContextGet()->AnglesToAxes(placement.yaw * CIN_DEGREES_TO_RADIANS, placement.pitch * CIN_DEGREES_TO_RADIANS,
                                     placement.roll * CIN_DEGREES_TO_RADIANS, &forward, &up, &right);
    m_world = CinModelWorldTransform(placement, forward, right, up, m_attachmentOffset);
    if (m_model)
        m_model->SetTransform(m_world);
}

// An attach point wins over a bone, and with neither the offset goes back to 0. Zeroing the
// counter folds several requests into one refresh.
void CModel::RefreshAttachment() {
    Vec3 offset = {0, 0, 0};
    if (const Token64 point = GetStaticToken(MODEL_PROP_ATTACH_POINT)) {
        m_model->GetAttachPointWorldPosition(point, &offset);
        // Column 3 of m_world is the translation, so the offset is relative to the model's origin:
        // a point at x 12 with the origin at x 10 gives 2.
        offset = offset - Vec3{m_world.m[0][3], m_world.m[1][3], m_world.m[2][3]};
    } else if (const Token64 bone = GetStaticToken(MODEL_PROP_ATTACH_BONE)) {
        Vec3 bonePosition = {0, 0, 0};
        Vec3 rootPosition = {0, 0, 0};
        m_model->GetBoneWorldPositionByToken(&bonePosition, bone);
        m_model->GetBoneWorldPosition(&rootPosition, 0);
        offset = bonePosition - rootPosition;
    }
    m_attachmentOffset = offset;
    m_attachmentRefresh = 0;
    Place();
}

// ---- Update ----

void CModel::Update(float, float time) {
    // Streaming comes before the checks, so a model that finishes in this call is animated in it
    // as well.
    Stream(time);
    if (!m_streamed || !m_model)
        return;
    // An unseen model stands still with both layers weighing nothing. Its speech gets Stop once,
    // since only AttachSpeech clears the flag again.
    if (!IsVisible() || IsHidden() || IsSkipped()) {
        m_model->SetAnimationRate(0.0f);
        m_model->SetLayerWeight(0, 0.0f);
        m_model->SetLayerWeight(1, 0.0f);
        if (m_speech && !m_speechStopped) {
            m_speech->Stop();
            m_speechStopped = true;
        }
        return;
    }
    m_model->SetLayerWeight(0, 1.0f);
    m_model->SetLayerWeight(1, 1.0f);
    UpdateAnimation();
    UpdateSpeech();
}

void CModel::UpdateAnimation() {
    const CSequence* sequence = GetSequence();
    // A paused sequence goes on animating when [33] is set; one that neither plays nor is paused
    // always gets a rate of 0.
    const bool animates = sequence->IsPlaying() || (sequence->IsPaused() && m_animatePaused);
    m_model->SetAnimationRate(animates ? GetValue(TRACK_ANIMATION_RATE) : 0.0f);
}

void CModel::UpdateSpeech() {
    // A speech with animation data needs at least two updates: one hands the bank to the model,
    // and a later one, once the model has bones, plays it and starts the sound. Without such data
    // the sound starts at once and the jaw follows a parameter.
    if (!m_speech || !m_speech->IsReady())
        return;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    const bool animated = m_speech->GetAnimationData(&bytes, &size) && bytes && size;
    if (!m_speechStarted && !m_speechTaken) {
        if (animated) {
            m_model->AddAnimationBankData(bytes, size);
            m_speechTaken = true;
        } else {
            // m_jaw stays set for later speeches, so the jaw is prepared once per loaded model.
            if (!m_jaw)
                CinModelStartJaw(m_model);
            m_jaw = true;
            m_speech->Start();
            m_speechStarted = true;
        }
    } else if (!m_speechStarted && m_model->GetBoneCount() != 0) {
        // A file of another type or without its bank plays nothing, and
        // the speech goes on without lip-sync.
        if (const Token64 animation = CinModelSpeechAnimation(bytes, size)) {
            ModelAnimRequest request;
            ModelAnimRequestInitToken(&request, animation);
            request.easeIn = MODEL_DEFAULT_BLEND;
            request.replace = 0;
            request.playTime = 0.0f;
            m_model->PlayAnimation(1, &request);
        }
        m_speech->Start();
        m_speechStarted = true;
    }
    // An animated speech leaves the jaw alone even if an earlier speech had it prepared.
    if (!animated && m_jaw)
        CinModelSetJaw(m_model, m_speech->GetParameter(MODEL_SPEECH_JAW_PARAMETER));
}

// ---- Draw ----

SModelBatchTraits CModel::BatchTraits() const {
    // The values are positional, so their order has to match the fields of SModelBatchTraits. The
    // model before this one also reads them ahead of this model's own Draw, so they mustn't depend
    // on anything Draw sets.
    return {m_batchEnd, m_ownLights, IsVisible(), IsHidden() || IsSkipped(),
            (GetFlags() & GROUP_FLAG_SOLO) != 0, GetEffectiveOpacity(), GetValue(TRACK_FIELD_OF_VIEW)};
}

CModel* CModel::NextBatchModel() const {
    const CSequence* sequence = GetSequence();
    const uint32_t count = sequence->GetContentCount();
    // Comparing i + 1 with count avoids the wrap that count - 1 would give for an empty sequence.
    // Only the direct neighbour is looked at: a content of another type there gives null, even if
    // a model follows it.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (sequence->GetContent(i) != this)
            continue;
        CContent* next = sequence->GetContent(i + 1);
        return next && next->GetType() == CONTENT_MODEL ? static_cast<CModel*>(next) : nullptr;
    }
    return nullptr;
}

void CModel::Draw(uint32_t) {
    if (m_streaming != MODEL_STREAM_DONE || !m_model)
        return;
    // This Draw is spent on measuring and adds nothing to the batch; the model shows from the next
    // one on.
    if (m_attachmentRefresh) {
        RefreshAttachment();
        return;
    }
    if (!IsVisible() || IsHidden() || IsSkipped()) {
        m_model->SetVisible(false);
        return;
    }
    // The order matters: Place sets the m_world that ApplyCamera projects, and ApplyColor yields
    // the opacity that takes part in choosing the material preset.
    Place();
    m_model->SetVisible(true);
    const float opacity = ApplyColor();
    ApplyMaterialPreset(opacity < 1.0f);
    ApplyLighting();
    // The camera first: the default key light turns with its view.
    ApplyCamera();
    ApplyKeyLight();

    const CScreen* screen = CinemaContextGet()->GetScreen();
    const bool inWorld = screen && screen->GetInWorld();
    // A portrait stays out of the shared batch while the screen is in-world. Without a screen,
    // inWorld is false and the model is added.
    if (!m_portrait || !inWorld) {
        SharedBatch().models.push_back(m_model);
        SharedBatch().opacities.push_back(opacity);
    }
    const SModelBatchTraits traits = BatchTraits();
    const CModel* next = NextBatchModel();
    const SModelBatchTraits nextTraits = next ? next->BatchTraits() : SModelBatchTraits{};
    if (CinModelLeavesBatchToNext(traits, next ? &nextTraits : nullptr, GetSequence()->IsSolo()))
        return;
    DrawBatch();
}

float CModel::ApplyColor() {
    // While the highlight blinks the model is its colour at half opacity.
    const ECinHighlight highlight = GetHighlight();
    const float opacity = highlight != CIN_HIGHLIGHT_NONE ? MODEL_HIGHLIGHT_OPACITY : GetEffectiveOpacity();
    const Vec3 color = highlight == CIN_HIGHLIGHT_NONE
                           ? Vec3{Channel(GetValue(TRACK_COLOR_RED)), Channel(GetValue(TRACK_COLOR_GREEN)),
                                  Channel(GetValue(TRACK_COLOR_BLUE))}
                           : highlight == CIN_HIGHLIGHT_WHITE ? Vec3{1, 1, 1} : Vec3{0, 0, 0};
    // Clamps, then rounds to nearest: an opacity of 0.5 is 127.5 and becomes 128, and a red track
    // value of 300 ends as 255. NaN becomes 0, because fmax returns its other argument.
    const auto byte = [](float channel) { return uint8_t(std::lround(std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255.0f)); };
    const uint8_t rgba[4] = {byte(color.x), byte(color.y), byte(color.z), byte(opacity)};
    m_model->SetColor(rgba, true);
    m_model->SetAlpha(opacity, 0);
    return opacity;
}

void CModel::ApplyMaterialPreset(bool blended) {
    const GrMaterialPackBytes pack = CinModelPresetPack(m_materialPreset, blended);
    // Comparing pack pointers means a material is built only when the choice changes, not at each
    // Draw. A fade that crosses opacity 1 can change it too, as the blended flag is part of the
    // lookup.
    if (pack.data == m_presetPack)
        return;
    m_presetPack = pack.data;
    if (!pack.data) {
        m_model->ResetMaterial(0);
        return;
    }
    CIGrMaterial* material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
    m_model->SetMaterialOverrideMaterial(material, 0, true);
    GrMaterialRelease(material);
}

void CModel::ApplyLighting() {
    // The light is refilled from the linked contents at each Draw, so without this the directional
    // lights would pile up.
    m_light->Clear();
    m_shadowDirection = {0, 0, 1};
    bool first = true;
    for (uint8_t i = 0; i < MODEL_PROP_LIGHT_COUNT; ++i) {
        // The cast gives null both for a content that isn't found and for one of another type, so
        // either slot is skipped.
        const auto* light = dynamic_cast<const CDirectionalLight*>(
            GetSequence()->FindContent(GetStaticToken(uint8_t(MODEL_PROP_LIGHT_FIRST + i))));
        if (!light)
            continue;
        const Vec3 direction = CinModelLightDirection(light->GetElevation(), light->GetAzimuth());
        const Vec4 color = LightColor(light->GetColor(), 1.0f);
        // An intensity of 25 becomes 0.5 here, as 50 stands for 1; the ambient lights below divide
        // by 100 instead.
        m_light->AddDirectional(direction, {color.x, color.y, color.z}, light->GetIntensity() / 50.0f);
        // Shadows follow the first light found, which needn't be in the first slot. With none, the
        // direction set above stays.
        if (first)
            m_shadowDirection = direction;
        first = false;
    }
    for (uint32_t i = 0; i < 2; ++i) {
        const auto* light = dynamic_cast<const CAmbientLight*>(
            GetSequence()->FindContent(GetStaticToken(uint8_t(MODEL_PROP_AMBIENT_A + i))));
        const uint32_t constant = m_materialConstantIndex[i];
        if (!light || !constant)
            continue;
        const Vec4 color = LightColor(light->GetColor(), light->GetIntensity() / 100.0f);
        // The fourth component carries the second intensity in place of the 1 from LightColor.
        const float value[4] = {color.x, color.y, color.z, light->GetSecondIntensity()};
        m_model->SetShaderConstant(constant, value, 0);
    }
}

// The two constants are global, so they are written at each call. A model without lights of its
// own writes zeros, which keeps an earlier model's key light from lingering.
void CModel::ApplyKeyLight() {
    float color[4] = {0, 0, 0, 0};
    float direction[4] = {0, 0, 0, 0};
    if (m_ownLights) {
        const auto* key = dynamic_cast<const CDirectionalLight*>(
            GetSequence()->FindContent(GetStaticToken(MODEL_PROP_KEY_LIGHT)));
        Vec3 towards;
        if (key) {
            towards = -CinModelLightDirection(key->GetElevation(), key->GetAzimuth());
            const Vec4 c = LightColor(key->GetColor(), key->GetIntensity() / 50.0f);
            color[0] = c.x, color[1] = c.y, color[2] = c.z, color[3] = c.w;
        } else {
            const Vec3 world = CinModelLightDirection(MODEL_DEFAULT_KEY_ELEVATION, MODEL_DEFAULT_KEY_AZIMUTH);
            Vec4 row[3];
            // Each dot product takes one row's x, y and z and leaves w out, since a translation
            // has no meaning for a direction.
            GrTransGetMatrix(GR_TRANSFORM_VIEW, &row[0], &row[1], &row[2]);
            towards = {MathDot({row[0].x, row[0].y, row[0].z}, world), MathDot({row[1].x, row[1].y, row[1].z}, world),
                       MathDot({row[2].x, row[2].y, row[2].z}, world)};
            color[0] = color[1] = color[2] = color[3] = 2.0f;
        }
        direction[0] = towards.x, direction[1] = towards.y, direction[2] = towards.z;
    }
    GrDevSetShaderConstant(MODEL_KEY_LIGHT_COLOR, color);
    GrDevSetShaderConstant(MODEL_KEY_LIGHT_DIRECTION, direction);
}

void CModel::ApplyCamera() {
    CScreen* screen = CinemaContextGet()->GetScreen();
    if (!screen)
        return;
    if (m_portrait)
        screen->ApplyPortraitCamera(GetValue(TRACK_FIELD_OF_VIEW) * CIN_DEGREES_TO_RADIANS);
    else
        screen->ApplyCamera(MODEL_NEAR_PLANE, MODEL_FAR_PLANE);
    GrCameraUpdateFrustum(m_camera[0]);
    Matrix viewProjection;
    MathMatrixIdentity(&viewProjection);
    GrCameraGetViewProjection(m_camera[0], &viewProjection);
    const auto& r = viewProjection.m;
    const Vec3 origin = {m_world.m[0][3], m_world.m[1][3], m_world.m[2][3]};
    // The origin is multiplied as a row vector with a w of 1, which is why row 3 is added
    // unscaled.
    const float clip[4] = {origin.x * r[0][0] + origin.y * r[1][0] + origin.z * r[2][0] + r[3][0],
                           origin.x * r[0][1] + origin.y * r[1][1] + origin.z * r[2][1] + r[3][1],
                           origin.x * r[0][2] + origin.y * r[1][2] + origin.z * r[2][2] + r[3][2],
                           origin.x * r[0][3] + origin.y * r[1][3] + origin.z * r[2][3] + r[3][3]};
    // The negated test turns away NaN along with zero and negative w, so the divisions below have
    // a positive divisor.
    if (!(clip[3] > 0.0f))
        return;
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    // Outside the picture the last position is kept, and so is m_hasScreenPosition.
    if (std::fabs(x) > 1.0f || std::fabs(y) > 1.0f)
        return;
    // Clip y points up and pixel y down, hence 1 - y. On a 1920 by 1080 screen, x 0.5 and y 0.5
    // give pixel 1440, 270.
    m_screenPosition = {(x + 1.0f) * 0.5f * float(screen->GetWidth()), (1.0f - y) * 0.5f * float(screen->GetHeight())};
    m_hasScreenPosition = true;
}

void CModel::DrawBatch() {
    SModelBatch& shared = SharedBatch();
    CTelemetryZone zone("CinBatchRender");
    // Starting at 1 caps the result, so opacities above 1 don't raise it. Opacities of 1 and 0.5
    // give 0.5, and the whole batch is then blended at that value.
    float lowest = 1.0f;
    for (const float opacity : shared.opacities)
        lowest = std::fmin(lowest, opacity);
    SModelBatchRender batch = {};
    // Scene, camera, lighting path and shadow settings all come from the model that draws, the
    // last of the batch; the earlier ones contribute just their model and opacity.
    batch.scene = m_scene;
    batch.camera = m_camera[0];
    batch.models = &shared.models;
    batch.opacity = lowest;
    batch.opaque = lowest >= 1.0f;
    batch.plainOpaque = m_plainOpaque;
    batch.shadows = m_shadows;
    batch.shadowDirection = m_shadowDirection;
    batch.shadowSize = CinModelShadowResolution(m_shadowSizeIndex);
    // A depth of 4 gives 0.25; a depth of 0 gives 1 instead of dividing by zero.
    batch.shadowDepthScale = m_shadowDepth != 0.0f ? 1.0f / m_shadowDepth : 1.0f;
    batch.shadowBias = m_shadowBias;
    batch.shadowStrength = m_shadowPercent / 100.0f;
    s_batchRender(batch);
    // The batch holds pointers into the shared vectors, so they may be emptied only after the
    // renderer has returned. Without this the next batch would draw these models again.
    CinModelBatchReset();
}

}  // namespace Cinema
