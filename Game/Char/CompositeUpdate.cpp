// The composite's textures, model and per-frame work: the shared texture
// entries, model creation and its colour constants, the scheduler and the
// update steps (start, geometry, paint).

#include "Game/Char/CompositeInt.h"
#include "Game/Char/CompositeTexture.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelBoneScales.h"
#include "Engine/Model/ModelInt.h"

#include <cmath>

namespace {

using Composite::CComposite;
using Composite::CSharedTextures;

// The module's shared state: composites, the update queue, the shared
// textures, models kept alive until loaded and the low-priority pacing.
TFArray<CComposite*> s_cpsAll;
// Composites with work to do, in the order they asked for it. The pointers carry no reference, so
// Finish and the destructor must take a composite out.
TFArray<CComposite*> s_cpsQueue;
// Holds at most one entry for each combination of race and sex, variant and resolution. An entry
// is deleted when its m_refCount reaches 0.
TFArray<CSharedTextures*> s_cpsShared;
// Each model here carries one reference, added in ReleaseTextures and given back by
// CompositeAdvance or CompositeShutdown.
TFArray<IModel*> s_cpsKeptModels(COMPOSITE_DATA_MEM_ARENA);
constexpr float kCpsLowPriorityPause = 0.25f;
// Counts down while something is queued; a low-priority composite may step once it reaches 0.
float s_cpsLowPriorityTimer = kCpsLowPriorityPause;
FCompositeCreateScratch s_cpsCreateScratch = CpsTexCreateScratch;

// Colour first, then normal. The texture arrays passed along with these slots must keep the same
// order.
constexpr uint64_t kCpsSlots[2] = {COMPOSITE_SLOT_COLOR, COMPOSITE_SLOT_NORMAL};
constexpr uint32_t kCpsEyeConstants[3] = {0x301533F0u, 0x307769E7u, 0x30D99FDEu};
constexpr uint32_t kCpsHairConstantBase = 0x37006D87u;
constexpr uint32_t kCpsHairConstantStep = 0x08D2D931u;

// Removes the first match and keeps the order of the rest, which matters for the queue: its first
// entry is the next low-priority composite to run. Returns false when the composite is not listed.
bool CpsListRemove(TFArray<CComposite*>* list, CComposite* composite) {
    for (unsigned i = 0; i < list->Count(); ++i)
        if ((*list)[i] == composite) {
            list->Delete(i);
            return true;
        }
    return false;
}

// Compares pointers without following them, so it can be asked about a composite that may already
// be destroyed.
bool CpsListHas(const TFArray<CComposite*>& list, const CComposite* composite) {
    for (const CComposite* listed : list)
        if (listed == composite)
            return true;
    return false;
}

// The resolution is part of the key because the textures differ in size, 1024 against 512, and
// cannot stand in for each other.
CSharedTextures* CpsFindShared(uint64_t raceSex, uint64_t variant, bool lowResolution) {
    for (CSharedTextures* entry : s_cpsShared)
        if (entry->m_raceSex == raceSex && entry->m_variant == variant && entry->m_lowResolution == lowResolution)
            return entry;
    return nullptr;
}

// Destroys the entry and gives back its own texture references, so the caller must not use the
// entry afterwards. Composites that took the textures hold separate references.
void CpsRemoveShared(CSharedTextures* entry) {
    for (unsigned i = 0; i < s_cpsShared.Count(); ++i)
        if (s_cpsShared[i] == entry) {
            s_cpsShared.DeleteUnordered(i);
            break;
        }
    GrTextureRelease(entry->m_color);
    GrTextureRelease(entry->m_normal);
    delete entry;
}

// The new reference is added before the old one is released; otherwise, putting the same texture
// into its slot again could destroy it in between.
void CpsTakeTexture(CIGrTexture** slot, CIGrTexture* texture) {
    if (texture)
        GrTextureAddRef(texture);
    GrTextureRelease(*slot);
    *slot = texture;
}

void CpsDropTexture(CIGrTexture** slot) {
    GrTextureRelease(*slot);
    *slot = nullptr;
}

// Three rows of a colour's matrix as float4 constants.
void CpsSetColorConstants(IModel* model, const CompositeColor& color, const uint32_t ids[3]) {
    float matrix[3][4];
    CpsIntColorMatrix(color, matrix);
    for (unsigned row = 0; row < 3; ++row) {
        // The fourth column is brought from a 0..255 scale to 0..1, so 51 becomes 0.2; the other
        // three pass unchanged.
        const float value[4] = {matrix[row][0], matrix[row][1], matrix[row][2], matrix[row][3] / 255.0f};
        model->SetShaderConstant(ids[row], value, 1);
    }
}

}  // namespace

// This is the live list: an update can add or remove entries, so a caller that updates composites
// while walking it needs a copy.
const TFArray<Composite::CComposite*>& CompositeGetQueue() {
    return s_cpsQueue;
}

// Passing null restores the standard creator.
void CompositeSetScratchCreator(FCompositeCreateScratch creator) {
    s_cpsCreateScratch = creator ? creator : CpsTexCreateScratch;
}

void CompositeApplyShape(IModel* model, const CompositeBoneScales& scales, const TFArray<CompositeWeight>& morphs) {
    if (!model)
        return;
    // Both arrays must be complete before the sets are built, because the sets point into their
    // storage and a later Add could move it.
    TFArray<BoneScaleEntry> entries;
    TFArray<float> weights;
    for (const CompositeBoneScaleBone& bone : scales.m_bones) {
        BoneScaleEntry entry = {};
        entry.bone = bone.m_name;
        // Only these two flags are taken over from the data; every entry is marked as applied in
        // addition.
        entry.flags = (bone.m_flags & (BONE_SCALE_COUNTER_CHILDREN | BONE_SCALE_MIRROR)) | BONE_SCALE_APPLIED;
        entry.rotation = Vec3{bone.m_rotate[0], bone.m_rotate[1], bone.m_rotate[2]};
        entry.scale = Vec3{bone.m_scale[0], bone.m_scale[1], bone.m_scale[2]};
        entry.translationScale = Vec3{bone.m_translate[0], bone.m_translate[1], bone.m_translate[2]};
        entries.Add(entry);
    }
    for (const CompositeBoneScaleLimit& limit : scales.m_limits) {
        // Limits lie as pairs, the minimum of bone i at index 2 * i and its maximum at 2 * i + 1.
        weights.Add(limit.m_min);
        weights.Add(limit.m_max);
    }
    TFArray<BoneScaleSet> sets;
    for (const CompositeBoneScaleRegion& region : scales.m_regions) {
        // A region that reaches past the bones is skipped whole, and the other regions still
        // apply.
        if (region.m_firstBone + region.m_boneCount > entries.Count())
            continue;
        // A region of 2 bones starting at bone 3 needs 2 * (3 + 2) = 10 values and reads from
        // index 6. With fewer values it goes without limits instead of reading past the end.
        const bool limited = weights.Count() >= 2 * (region.m_firstBone + region.m_boneCount);
        sets.Add(BoneScaleSet{region.m_weight, region.m_boneCount, entries.Ptr() + region.m_firstBone,
                              limited ? weights.Ptr() + 2 * region.m_firstBone : nullptr});
    }
    // Without any set the model is not called, so the bone scales it already has stay in place.
    if (sets.Count())
        model->BlendBoneScales(sets.Count(), sets.Ptr());
    TFArray<ModelMorphWeight> morphWeights;
    for (const CompositeWeight& weight : morphs)
        morphWeights.Add(ModelMorphWeight{weight.m_token, weight.m_weight, 0});
    if (morphWeights.Count())
        model->SetMorphWeights(morphWeights.Count(), morphWeights.Ptr());
}

namespace Composite {

// ---- Textures and model ----

bool CComposite::CreateResultTextures() {
    const unsigned size = (m_flags & COMPOSITE_FLAG_LOW_RES) ? CPS_TEX_SIZE_LOW_RES : CPS_TEX_SIZE;
    // Only a missing texture is created, so a retry keeps whatever an earlier attempt managed to
    // make.
    if (!m_resultColor)
        m_resultColor = CpsTexCreateResult(CPS_TEX_BASE, size);
    if (!m_resultNormal)
        m_resultNormal = CpsTexCreateResult(CPS_TEX_NORMAL, size);
    // The owner publishes its textures in the shared entry, which takes references of its own.
    // Composites that join later pick them up there.
    if (m_shared && m_ownsSharedEntry) {
        CpsTakeTexture(&m_shared->m_color, m_resultColor);
        CpsTakeTexture(&m_shared->m_normal, m_resultNormal);
    }
    return m_resultColor && m_resultNormal;
}

// Either joins an existing shared entry, whose owner does the painting, or creates textures of its
// own and marks every type for painting. The model is created in both cases.
void CComposite::CreateTexturesAndModel(const char16_t* skeletonFile) {
    const bool lowResolution = (m_flags & COMPOSITE_FLAG_LOW_RES) != 0;
    const bool sharing = m_variantToken && !(m_flags & COMPOSITE_FLAG_NO_SHARING);
    if (CSharedTextures* entry = sharing ? CpsFindShared(m_raceSex, m_variantToken, lowResolution) : nullptr) {
        // The second user takes one reference on the composite that is still painting, so that it
        // lives until the shared textures are done. That one reference serves all further users:
        // going from 2 to 3 adds none. StepPaint or ReleaseTextures gives it back.
        if (++entry->m_refCount == 2 && entry->m_inFlight)
            entry->m_inFlight->AddRef();
        m_shared = entry;
        CpsTakeTexture(&m_resultColor, entry->m_color);
        CpsTakeTexture(&m_resultNormal, entry->m_normal);
        m_componentTexInvalid = 0;
        m_updateState = COMPOSITE_STATE_DONE;
    } else {
        if (sharing) {
            m_shared = new CSharedTextures{m_raceSex, m_variantToken, lowResolution, 1, nullptr, nullptr, this};
            // Must be set before CreateResultTextures, which publishes textures only for the owner
            // of an entry.
            m_ownsSharedEntry = true;
            s_cpsShared.Add(m_shared);
        }
        // A failure does not stop the setup: the model is still created, and StepStart tries the
        // textures again.
        if (!CreateResultTextures())
            LogCreationFailure();
        m_componentTexInvalid = COMPOSITE_ALL_TYPES;
        m_updateState = COMPOSITE_STATE_TEXTURES_CREATED;
    }
    CreateModel(skeletonFile);
}

// Needs a composite without a model. Without a skeleton file it leaves m_model null, which the
// other methods have to allow for.
void CComposite::CreateModel(const char16_t* skeletonFile) {
    ASSERTMSG(!m_model, "!m_model");
    if (!skeletonFile || m_model)
        return;
    uint32_t modelFlags = 0;
    // A composite with a variant token is created without any of these model flags, whatever
    // m_flags holds.
    if (!m_variantToken) {
        const struct {
            uint32_t bit;
            uint32_t flag;
        } map[] = {{COMPOSITE_FLAG_MODEL_BIT0, NModel::MODEL_CREATE_FLAG_13},
                   {COMPOSITE_FLAG_MODEL_BIT1, NModel::MODEL_CREATE_IGNORE_ZERO_POSE},
                   {COMPOSITE_FLAG_BODY_SHAPE, NModel::MODEL_CREATE_DEFORM_VARIANT},
                   {COMPOSITE_FLAG_MODEL_BIT4, NModel::MODEL_CREATE_FORCE_LOAD},
                   {COMPOSITE_FLAG_MODEL_BIT6, NModel::MODEL_CREATE_NO_FILE_BANKS}};
        for (const auto& entry : map)
            if (m_flags & entry.bit)
                modelFlags |= entry.flag;
    }
    CIGrTexture* const textures[2] = {m_resultColor, m_resultNormal};
    // Attributes the model to the place recorded when the composite was made, until ModelTraceEnd.
    NModel::ModelTraceBegin(m_sourceFile, m_sourceLine);
    m_model = NModel::ModelCreateComposite(skeletonFile, modelFlags, m_modelToken, nullptr, 2, kCpsSlots, textures,
                                           COMPOSITE_MODEL_MEM_CATEGORY, COMPOSITE_MEM_ARENA);
    NModel::ModelTraceEnd();
    if (m_model && m_modelToken == COMPOSITE_HAIR_CONSTANT_MODEL)
        ApplyHairColors();
}

// Leaves the shared entry, if there is one, and drops the result and scratch textures. Fields are
// cleared on the way, so a second call finds nothing left to release.
void CComposite::ReleaseTextures() {
    if (m_shared) {
        CSharedTextures* entry = m_shared;
        // When the owner leaves while others still use the entry and its model is still loading,
        // an extra reference keeps the model alive until CompositeAdvance finds it ready.
        if (m_ownsSharedEntry && entry->m_refCount > 1 && m_model && !m_model->IsReady(1)) {
            ASSERTMSG(m_updateState == COMPOSITE_STATE_DONE, "m_updateState == COMPOSITE_STATE_DONE");
            m_model->AddRef();
            s_cpsKeptModels.Add(m_model);
        }
        ASSERTMSG(entry->m_refCount, "m_refCount.count");
        m_shared = nullptr;
        m_ownsSharedEntry = false;
        // The last user deletes the entry. When the count falls from 2 to 1 and another composite
        // is still painting, the reference taken for the second user goes back. A painting
        // composite that leaves by itself only withdraws its name.
        if (entry->m_refCount && --entry->m_refCount == 0) {
            CpsRemoveShared(entry);
        } else if (entry->m_refCount == 1 && entry->m_inFlight && entry->m_inFlight != this) {
            ASSERTMSG(entry->m_inFlight->GetRefCount() > 0, "m_inFlight->GetRefCount() > 0");
            // This can destroy the painting composite, whose own ReleaseTextures then brings the
            // count to 0 and deletes the entry. Nothing after this call may touch entry.
            entry->m_inFlight->Release();
        } else if (entry->m_inFlight == this) {
            entry->m_inFlight = nullptr;
        }
    }
    CpsDropTexture(&m_resultColor);
    CpsDropTexture(&m_resultNormal);
    CpsDropTexture(&m_scratchColor);
    CpsDropTexture(&m_scratchNormal);
}

void CComposite::ApplyEyeColor() {
    if (!m_model)
        return;
    CompositeColor eye = m_eyeColor;
    // The doubling works on a copy, so repeated calls do not add up: a stored saturation of 0.4 is
    // sent as 0.8 each time.
    eye.m_saturation *= 2.0f;
    CpsSetColorConstants(m_model, eye, kCpsEyeConstants);
}

void CComposite::ApplyHairColors() {
    if (!m_model)
        return;
    const CompositeColor* colors[2] = {&m_hairColor, &m_hairColor2};
    for (unsigned color = 0; color < 2; ++color) {
        // The six ids are evenly spaced: the second colour's first row has index 1 * 3 + 0 = 3 and
        // gets 0x37006D87 + 3 * 0x08D2D931 = 0x5178F91A.
        uint32_t ids[3];
        for (unsigned row = 0; row < 3; ++row)
            ids[row] = kCpsHairConstantBase + (color * 3 + row) * kCpsHairConstantStep;
        CpsSetColorConstants(m_model, *colors[color], ids);
    }
}

void CComposite::ApplyBodyShape(const CompositeAppearance& appearance) {
    CompositeBoneScales scales;
    const int body = CpsDataFindBodyBoneScaleFile(appearance.m_boneScaleName.GetStr(), m_raceSex);
    // A negative index means that no body file matched; the face scales and morph weights are
    // still applied.
    if (body >= 0)
        CpsDataGetBodyBoneScale(unsigned(body), m_raceSex, &appearance.m_boneScaleWeights, &scales);
    CpsDataGetFaceBoneScale(appearance.m_face, m_raceSex, &appearance.m_boneScaleWeights, &scales);
    CompositeApplyShape(m_model, scales, appearance.m_morphWeights);
}

// StepStart can fail on every update, so the message is written once. The flag is cleared when the
// scratch textures exist, and a later failure is then logged anew.
void CComposite::LogCreationFailure() {
    if (m_creationFailureLogged)
        return;
    m_creationFailureLogged = true;
    LogMsg(LOG_SEVERITY_ERROR, "Composite: could not create the composite textures; trying again every frame");
}

bool CComposite::IsReady() {
    if (m_componentTexInvalid || m_componentGeoInvalid || m_updateState != COMPOSITE_STATE_DONE || !m_model)
        return false;
    bool ready = true;
    // Looks at the textures bound to the model, not at m_resultColor and m_resultNormal. The loop
    // has no early exit, and each texture found is released again, since the lookup hands out a
    // reference.
    for (uint64_t slot : kCpsSlots) {
        CIGrTexture* texture = m_model->FindBlitTexture(slot);
        ready = ready && texture && GrTextureIsReady(texture);
        GrTextureRelease(texture);
    }
    return ready && m_model->IsReady(1);
}

// ---- Life ----

CComposite::CComposite(uint32_t flags, uint64_t modelToken)
    : m_notifyArray(COMPOSITE_DATA_MEM_ARENA), m_flags(flags), m_modelToken(modelToken) {
    m_notifyArray.SetGrowSize(64);
    for (unsigned type = 0; type < COMPOSITE_TYPE_COUNT; ++type) {
        m_components[type].Clear();
        m_components[type].m_type = type;
        m_components[type].m_lowResolution = (flags & COMPOSITE_FLAG_LOW_RES) != 0;
    }
    // Enters the list of all composites only; the queue is joined in RequestUpdate.
    s_cpsAll.Add(this);
    // Takes the creation place from the active trace, with this file and line as the fallback.
    if (!NModel::ModelTraceGet(&m_sourceFile, &m_sourceLine)) {
        m_sourceFile = __FILE__;
        m_sourceLine = __LINE__;
    }
}

CComposite::~CComposite() {
    // Has to run before the model is released, because it may still add a reference to m_model to
    // keep it loading.
    ReleaseTextures();
    if (m_model)
        m_model->Release();
    CpsListRemove(&s_cpsAll, this);
    CpsListRemove(&s_cpsQueue, this);
}

void CComposite::Rebuild() {
    // A composite with a variant token may share its textures with others and is not rebuilt.
    if (m_variantToken)
        return;
    ReleaseTextures();
    if (m_model)
        m_model->Release();
    // CreateModel asserts that there is no model and gives up otherwise, so the pointer must be
    // cleared first.
    m_model = nullptr;
    m_updateState = COMPOSITE_STATE_DONE;
    m_paintedTypes = 0;
    m_repaintTypes = 0;
    m_mipsQueued = false;
    char16_t skeleton[COMPOSITE_FILE_CHARS];
    const bool hasSkeleton = CpsDataGetSkeletonFile(m_raceSex, skeleton, COMPOSITE_FILE_CHARS);
    ASSERTMSG(hasSkeleton, "skeletonFile");
    CreateTexturesAndModel(hasSkeleton ? skeleton : nullptr);
    ApplyEyeColor();
    // Listeners get the new model before anything is painted; the pointer is null when no model
    // could be created.
    for (ICompositeNotify* notify : m_notifyArray)
        notify->OnCompositeModelChanged(m_model);
    for (CComponent& component : m_components)
        if (component.GetToken())
            component.SetFromToken(component.m_raceSex, component.GetToken());
    // The marks come before the request, which reads them to choose between painting and geometry
    // alone.
    MarkTypes(COMPOSITE_ALL_TYPES, true);
    RequestUpdate();
}

// ---- Scheduling ----

void CComposite::RequestUpdate() {
    // An idle composite is queued, and one that is painting is told to go round again. In the
    // waiting, geometry and repaint states the work is still ahead, so nothing changes.
    switch (m_updateState) {
        case COMPOSITE_STATE_TEXTURES_CREATED:
        case COMPOSITE_STATE_DONE:
            // The waiting state leads through the geometry step to painting, so it covers both
            // kinds of work. Geometry alone skips the scratch textures.
            if (m_componentTexInvalid) {
                m_updateState = COMPOSITE_STATE_WAITING;
            } else {
                ASSERTMSG(m_componentGeoInvalid, "m_componentGeoInvalid");
                m_updateState = COMPOSITE_STATE_GEOMETRY;
            }
            if (!CpsListHas(s_cpsQueue, this))
                s_cpsQueue.Add(this);
            break;
        case COMPOSITE_STATE_PAINTING:
            // The running paint is finished first; StepPaint then starts another round with the
            // types in m_repaintTypes.
            m_updateState = COMPOSITE_STATE_REPAINT;
            break;
        default:
            break;
    }
}

// Runs one step for the current state. The result tells whether work follows at once (AGAIN),
// waits for the textures (WAIT) or is done; calling it on an idle composite asserts.
uint32_t CComposite::Update(bool keepAlive) {
    AddRef();  // a finishing step may drop the last reference the work held
    uint32_t result = COMPOSITE_UPDATE_DONE;
    switch (m_updateState) {
        case COMPOSITE_STATE_WAITING: result = StepStart(); break;
        case COMPOSITE_STATE_GEOMETRY: result = StepGeometry(); break;
        case COMPOSITE_STATE_PAINTING:
        case COMPOSITE_STATE_REPAINT: result = StepPaint(); break;
        default: ASSERT_ALWAYS("false"); break;
    }
    // With keepAlive, unfinished work holds one reference of its own. The flag records it, so
    // further updates add no second one and Finish knows to release it.
    if (result != COMPOSITE_UPDATE_DONE && keepAlive && !(m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING)) {
        AddRef();
        m_flags |= COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING;
    }
    // May destroy the composite, so only the local result is used afterwards.
    Release();
    return result;
}

void CComposite::Finish(bool painted) {
    // Listeners are told while the composite is still queued and its state is unchanged; the reset
    // follows.
    if (painted)
        for (ICompositeNotify* notify : m_notifyArray)
            notify->OnCompositeTexturesChanged();
    m_componentTexInvalid = 0;
    m_paintedTypes = 0;
    m_repaintTypes = 0;
    m_mipsQueued = false;
    CpsListRemove(&s_cpsQueue, this);
    m_updateState = COMPOSITE_STATE_DONE;
    // The flag is cleared before its reference is released, because the composite may be gone
    // afterwards unless the caller holds another reference.
    if (m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING) {
        m_flags &= ~COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING;
        Release();
    }
}

// Prepares a paint: result textures, scratch textures and, where possible, the earlier picture. On
// failure the state stays at waiting, so the next update runs this step again.
uint32_t CComposite::StepStart() {
    // A composite that joined a shared entry leaves the creation to the entry's owner.
    if (!m_shared || m_ownsSharedEntry) {
        if (!CreateResultTextures()) {
            LogCreationFailure();
            return COMPOSITE_UPDATE_AGAIN;
        }
        CIGrTexture* const textures[2] = {m_resultColor, m_resultNormal};
        // The textures may have been created only now, after an earlier failure, so they are bound
        // to the model again.
        if (m_model)
            m_model->SetBlitTextures(2, kCpsSlots, textures, false);
    }
    CIGrTexture* modelColor = m_model ? m_model->FindBlitTexture(COMPOSITE_SLOT_COLOR) : nullptr;
    // With no model, or no colour texture on it, there is nothing to paint for. The work ends
    // without telling the listeners about changed textures.
    if (!modelColor) {
        Finish(false);
        return COMPOSITE_UPDATE_DONE;
    }
    GrTextureRelease(modelColor);
    const bool lowResolution = (m_flags & COMPOSITE_FLAG_LOW_RES) != 0;
    if (!m_scratchColor)
        m_scratchColor = s_cpsCreateScratch(lowResolution, CPS_TEX_BASE);
    if (!m_scratchNormal)
        m_scratchNormal = s_cpsCreateScratch(lowResolution, CPS_TEX_NORMAL);
    if (!m_scratchColor || !m_scratchNormal) {
        LogCreationFailure();
        return COMPOSITE_UPDATE_AGAIN;
    }
    m_creationFailureLogged = false;
    const bool copyable = GrTextureGetDeviceTexture(m_resultColor) && GrTextureGetDeviceTexture(m_resultNormal);
    // If only type 8 is invalid, the last result is read back and the other types keep their
    // pixels. Without device textures to read from, the scratch has no earlier picture and every
    // type must be painted again.
    if (m_componentTexInvalid != COMPOSITE_ALL_TYPES && copyable) {
        GrTextureBltDeviceToCpu(m_scratchColor, m_resultColor, ~0u);
        GrTextureBltDeviceToCpu(m_scratchNormal, m_resultNormal, ~0u);
    } else if (m_componentTexInvalid) {
        m_componentTexInvalid = COMPOSITE_ALL_TYPES;
    }
    // The scratch bits are the paint's to fill from here on.
    GrTextureSetReady(m_scratchColor, true);
    GrTextureSetReady(m_scratchNormal, true);
    m_paintedTypes = 0;
    m_mipsQueued = false;
    m_updateState = COMPOSITE_STATE_GEOMETRY;
    return COMPOSITE_UPDATE_AGAIN;
}

// Collects the mesh files in paint order and gives them to the model. The overlap mesh is judged
// separately, so a part can show it while its base mesh is left out.
void CComposite::BuildGeometry() {
    const uint32_t hidden = HiddenRegions();
    TFArray<const char16_t*> files;
    for (unsigned type : CPS_PAINT_ORDER) {
        const CComponent& component = m_components[type];
        if (!component.GetToken())
            continue;
        if (component.m_meshBase[0] && IsMeshShown(type, hidden) && (m_visibleComponents & (1u << type)))
            files.Add(component.m_meshBase);
        if (component.m_meshOverlap[0] && IsOverlapShown(type, hidden))
            files.Add(component.m_meshOverlap);
    }
    // With no file to show, the model is not called and keeps its present geometry.
    if (files.Count() && m_model) {
        // While a paint is still to come, the geometry is bound to the scratch textures that will
        // receive it; otherwise to the finished results.
        const bool paintPending = m_componentTexInvalid != 0 && m_scratchColor && m_scratchNormal;
        CIGrTexture* const textures[2] = {paintPending ? m_scratchColor : m_resultColor,
                                          paintPending ? m_scratchNormal : m_resultNormal};
        NModel::ModelTraceBegin(m_sourceFile, m_sourceLine);
        m_model->SetGeometryFiles(files.Count(), files.Ptr(), 2, kCpsSlots, textures);
        NModel::ModelTraceEnd();
    }
    m_componentGeoInvalid = false;
}

uint32_t CComposite::StepGeometry() {
    if (m_componentGeoInvalid)
        BuildGeometry();
    // When only geometry changed, the work ends here and listeners hear nothing about textures.
    if (!m_componentTexInvalid) {
        Finish(false);
        return COMPOSITE_UPDATE_DONE;
    }
    m_updateState = COMPOSITE_STATE_PAINTING;
    return COMPOSITE_UPDATE_AGAIN;
}

// Returns true when the type needs no further attempt, which includes being hidden or without file
// data. False means that a source texture could not be created and the same type must be tried
// again.
bool CComposite::PaintComponent(unsigned type, uint32_t hidden) {
    const CComponent& component = m_components[type];
    if (!component.GetToken() || !IsMeshShown(type, hidden))
        return true;
    // Types up to COMPOSITE_TYPE_EARS are painted even without their bit in m_visibleComponents;
    // the types after them need it.
    if (type > COMPOSITE_TYPE_EARS && !(m_visibleComponents & (1u << type)))
        return true;
    const PackCompositeFileDataV14* part = CpsDataFindFileData(component.m_raceSex, component.GetToken(), false);
    if (!part)
        return true;
    CpsPaintInput input;
    input.m_hideFlags = component.m_hideFlags;
    input.m_overlapShown = IsOverlapShown(type, hidden);
    CompositeColor channels[COMPOSITE_COLOR_CHANNELS];
    CpsComponentChannelColors(*part, component.m_colors, component.m_overrideColors, component.m_overrideMask,
                              m_skinColor, channels);
    CpsPaintTarget target;
    target.m_color = m_scratchColor;
    target.m_normal = m_scratchNormal;
    target.m_lowResolution = (m_flags & COMPOSITE_FLAG_LOW_RES) != 0;
    return CpsComponentPaintPart(*part, input, channels, component.m_skinPattern[0] ? component.m_skinPattern : nullptr,
                                 target);
}

uint32_t CComposite::StepPaint() {
    ASSERTMSG(m_componentTexInvalid, "m_componentTexInvalid");
    const uint32_t hidden = HiddenRegions();
    for (unsigned type : CPS_PAINT_ORDER) {
        const uint32_t bit = 1u << type;
        // Lets an interrupted paint resume. With types 0, 1 and 5 invalid and a failure at 5,
        // m_paintedTypes is 0x3 and the next call goes straight to 5.
        if (!(m_componentTexInvalid & bit) || (m_paintedTypes & bit))
            continue;
        if (!PaintComponent(type, hidden))
            return COMPOSITE_UPDATE_AGAIN;
        m_paintedTypes |= bit;
    }
    // This step is repeated while the textures are not ready, so the flag keeps the mip chains
    // from being generated more than once.
    if (!m_mipsQueued) {
        GrTextureGenerateMips(m_scratchColor);
        GrTextureGenerateMips(m_scratchNormal);
        m_mipsQueued = true;
    }
    // The results are filled only from finished scratch textures; until then the state stays and
    // the composite remains queued.
    if (!GrTextureIsReady(m_scratchColor) || !GrTextureIsReady(m_scratchNormal))
        return COMPOSITE_UPDATE_WAIT;
    GrTextureBltCpuToDevice(m_resultColor, m_scratchColor);
    GrTextureBltCpuToDevice(m_resultNormal, m_scratchNormal);
    GrTextureSetReady(m_resultColor, true);
    GrTextureSetReady(m_resultNormal, true);
    CpsDropTexture(&m_scratchColor);
    CpsDropTexture(&m_scratchNormal);
    CComposite* dropped = nullptr;
    if (m_shared && m_ownsSharedEntry) {
        ASSERTMSG(m_shared->m_inFlight == this, "completed == m_inFlight");
        // With more than one user, this composite still carries the reference taken for the second
        // one. It is only noted here and released at the very end, after the last use of a member.
        if (m_shared->m_inFlight == this && m_shared->m_refCount > 1)
            dropped = this;
        // Cleared so that composites joining from now on take no reference on a finished painter.
        m_shared->m_inFlight = nullptr;
    }
    // Changes that came in during the paint start a new round with their types. The composite
    // stays in the queue, so the next update begins again at StepStart.
    if (m_updateState == COMPOSITE_STATE_REPAINT) {
        for (ICompositeNotify* notify : m_notifyArray)
            notify->OnCompositeTexturesChanged();
        m_componentTexInvalid = m_repaintTypes;
        m_repaintTypes = 0;
        m_paintedTypes = 0;
        m_updateState = COMPOSITE_STATE_WAITING;
    } else {
        Finish(true);
    }
    if (dropped)
        dropped->Release();  // Update holds a reference of its own
    return COMPOSITE_UPDATE_DONE;
}

}  // namespace Composite

// ---- Per frame ----

void CompositeAdvance(float elapsedSeconds) {
    // Deleting may move another model into place i, so the index advances only when nothing was
    // removed.
    for (unsigned i = 0; i < s_cpsKeptModels.Count();) {
        if (s_cpsKeptModels[i]->IsReady(1)) {
            s_cpsKeptModels[i]->Release();
            s_cpsKeptModels.DeleteUnordered(i);
        } else {
            ++i;
        }
    }
    if (!s_cpsQueue.Count())
        return;
    s_cpsLowPriorityTimer -= elapsedSeconds;
    bool ran = false;
    uint32_t last = COMPOSITE_UPDATE_DONE;
    // Updates can change the queue, so the loop walks a copy.
    TFArray<CComposite*> queued = s_cpsQueue;
    for (CComposite* composite : queued) {
        // An earlier update in this loop may have finished or destroyed this composite, so the
        // live queue is checked before the pointer is followed.
        if (!CpsListHas(s_cpsQueue, composite) || composite->m_priority == COMPOSITE_PRIORITY_LOW)
            continue;
        composite->AddRef();
        last = composite->Update(false);
        composite->Release();
        ran = true;
        // AGAIN means that the composite has more to do at once, and it ends the frame's work.
        // After DONE or WAIT the next composite gets its turn.
        if (last == COMPOSITE_UPDATE_AGAIN)
            break;
    }
    // Low priority gets a step only in a frame in which no other composite ran, and only after the
    // pause. Since nothing ran, the queue holds low-priority composites alone and its head is one
    // of them.
    if (ran || last == COMPOSITE_UPDATE_AGAIN || !s_cpsQueue.Count() || s_cpsLowPriorityTimer > 0.0f)
        return;
    CComposite* head = s_cpsQueue[0];
    ASSERTMSG(head->m_priority == COMPOSITE_PRIORITY_LOW, "ptr->m_priority == COMPOSITE_PRIORITY_LOW");
    // Restarted for each step, not for each composite: at 60 frames a second, low-priority work
    // advances about every 15 frames.
    s_cpsLowPriorityTimer = kCpsLowPriorityPause;
    head->AddRef();
    head->Update(false);
    head->Release();
}

void CompositeShutdown() {
    // Pending texture operations are dropped before the composites below release their textures.
    GrTextureDiscardPendingOps();
    CpsDataUnload();
    TFArray<CComposite*> all = s_cpsAll;
    for (CComposite* composite : all) {
        // Releasing one composite can destroy others in the copied list, so the live list is
        // checked before m_flags is read.
        if (!CpsListHas(s_cpsAll, composite) ||
            !(composite->m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING))
            continue;
        // Only the reference that unfinished work held is given back; a composite with other
        // holders lives on. The flag goes first, because the object may not outlast the release.
        composite->m_flags &= ~COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING;
        composite->Release();
    }
    for (IModel* model : s_cpsKeptModels)
        model->Release();
    s_cpsKeptModels.Free();
    s_cpsLowPriorityTimer = kCpsLowPriorityPause;
}
