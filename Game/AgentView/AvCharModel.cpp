/*
 * Builds one character's model, ties it to the map's scene and keeps it current, asking an
 * IAvCharModelOwner what the character looks like and does. CreateModel makes the model and
 * SetupModel connects it; after that, Advance is the per-frame step that places it and updates
 * detail, foot IK and look-at. Work is passed between calls as bits in m_flags: LOOK_DIRTY and
 * COMPOSITE_PENDING are raised where something changes and acted on in a later Advance. The
 * component holds one reference each to m_model and m_composite, and the two release methods
 * unregister it as listener before giving them up.
 */
#include "Game/AgentView/AvCharModel.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/ModelIKAim.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Emblem/EmContext.h"
#include "Game/Pref/Pref.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <limits>
#include <numbers>

namespace AgentView {

namespace {

constexpr uint32_t kAvModelBoneArena = 5;
constexpr uint32_t kAvModelBoneGrowth = 16;
constexpr uint32_t kAvModelPrefLowDetail = 15;
constexpr uint32_t kAvModelCategory = 1;
constexpr uint32_t kAvModelRenderFlags = 1;
constexpr float kAvModelIkRange = std::numbers::pi_v<float> / 6.0f;

float AvModelDistanceSquared(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The model's ground probe: the owner casts with the agent's collider.
int AvCharGroundQuery(const Vec3& start, const Vec3& end, Vec3* outHit, Vec3* outNormal, int, void* data) {
    // SetupModel passes m_owner, an IAvCharModelOwner*, as the data pointer; the cast back from
    // void* is valid only while both sides use exactly that type.
    auto* owner = static_cast<IAvCharModelOwner*>(data);
    if (owner && owner->CastGround(start, end, outHit, outNormal))
        return 1;
    *outHit = {0.0f, 0.0f, 0.0f};
    *outNormal = {0.0f, 0.0f, -1.0f};
    return 0;
}

void AvModelRegisterChain(Token64 key) {
    const Token64 joints[] = {AVCHARMODEL_IK_ROOT, AVCHARMODEL_IK_END};
    const float limits[] = {0.1f, 0.1f};
    const float weights[] = {0.4f, 0.25f};
    const float rates[] = {0.0f, 0.0f};
    NModel::ModelIKRegisterAimConfig(2, joints, key, AVCHARMODEL_IK_END, AVCHARMODEL_IK_ROOT, kAvModelIkRange,
                                     kAvModelIkRange, 0.0f, 0.0f, limits, weights, rates, NModel::AIM_CONFIG_AIM_ON);
}

}  // namespace

Vec3 AvCharModelInvalidPoint() {
    const float inf = std::numeric_limits<float>::infinity();
    return {inf, inf, inf};
}

bool AvCharModelIsValidPoint(const Vec3& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Compares squares, so no root is needed: the limit is 1250 * 1250 = 1,562,500. A character at
// exactly 1250 units already counts as far, and a NaN distance compares false and gives 0 too.
uint32_t AvCharModelDetailFlags(float distanceSquared) {
    return distanceSquared < AVCHARMODEL_DETAIL_DISTANCE * AVCHARMODEL_DETAIL_DISTANCE ? AVCHARMODEL_DETAIL_NEAR : 0u;
}

// The two variants share joints, ranges and weights and differ only in their key. The entry
// without joints is the one ApplyLookChain selects to turn the look-at off.
void RegisterCharacterIk() {
    AvModelRegisterChain(AVCHARMODEL_IK_VARIANT_A);
    AvModelRegisterChain(AVCHARMODEL_IK_VARIANT_B);
    NModel::ModelIKRegisterAimConfig(0, nullptr, AVCHARMODEL_IK_OFF, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr,
                                     nullptr, 0);
}

CAvCharModel::CAvCharModel(IAvCharModelOwner* owner) : m_owner(owner), m_boneCache(kAvModelBoneArena) {
    m_boneCache.SetGrowSize(kAvModelBoneGrowth);
}

CAvCharModel::~CAvCharModel() {
    ReleaseComposite();
    ReleaseModel();
    m_boneCache.Free();
}

// ---- Building ----

void CAvCharModel::ReleaseComposite() {
    if (!m_composite)
        return;
    m_composite->RemoveNotify(this);
    m_composite->Release();
    m_composite = nullptr;
    // A pending texture change belongs to the composite just released; if the bit stayed set,
    // Advance would report it for the next one.
    m_flags &= ~AVCHARMODEL_FLAG_COMPOSITE_PENDING;
}

void CAvCharModel::ReleaseModel() {
    if (m_model) {
        // Another holder of a reference may keep the model alive after Release, so its links to
        // the scene, the owner and this listener are cut first.
        m_model->SetScene(nullptr);
        m_model->IKSetWorldCallback(nullptr, nullptr);
        m_model->UnregisterNotifier(this);
        m_model->Release();
        m_model = nullptr;
    }
    // Bone indexes hold only for the model they were read from. The scale override is dropped as
    // well, which is why SetModel saves it around this call.
    m_boneCache.SetCount(0);
    m_scaleOverride = 0.0f;
}

uint32_t CAvCharModel::CreateFlags() const {
    if (m_owner->IsControlled())
        return AVCHARMODEL_CREATE_CONTROLLED;
    return PrefGetFlag(kAvModelPrefLowDetail) ? AVCHARMODEL_CREATE_PREFERRED : AVCHARMODEL_CREATE_OTHER;
}

// Once GetModelDef succeeds the appearance is not tried, even if the definition has neither a
// composite id nor a file. *outComposite must be null on entry, because the plain path never
// writes it and the failure path reads it. On failure both model and composite end up null.
IModel* CAvCharModel::MakeModel(uint32_t flags, uint64_t modelId, IComposite** outComposite) const {
    IModel* model = nullptr;
    AvCharModelDef def;
    CompositeAppearance appearance;
    if (m_owner->GetModelDef(&def)) {
        // The definition flag is 2, a bit already set in every result of CreateFlags (3, 2 and
        // 10), so the OR matters only for flags given to CreateCopy: 0x20 becomes 0x22.
        if (def.compositeId != 0) {
            *outComposite = CompositeCreate(def.compositeData, def.compositeId, flags | AVCHARMODEL_CREATE_DEFINITION,
                                            modelId ? modelId : def.modelId, &model);
        } else if (def.modelFile) {
            model = NModel::ModelCreate(def.modelFile, AVCHARMODEL_CREATE_PLAIN, 0, nullptr, 0, nullptr, nullptr,
                                        NModel::MODEL_MEM_CATEGORY_CHARACTER, MEM_ARENA_DEFAULT);
        }
    } else if (m_owner->GetAppearance(&appearance)) {
        *outComposite = CompositeCreateFromAppearance(appearance, flags, &model, modelId);
    }
    if (!model) {
        LogMsg(LOG_SEVERITY_ERROR, "Visual character: no model could be made for the character");
        if (*outComposite)
            (*outComposite)->Release();
        *outComposite = nullptr;
    }
    return model;
}

void CAvCharModel::ReadDefinition() {
    m_defScale = 0.0f;
    m_modelFile[0] = 0;
    AvCharModelDef def;
    if (!m_owner->GetModelDef(&def))
        return;
    m_defScale = def.scale;
    if (def.compositeId != 0 || !def.modelFile)
        return;
    const std::u16string_view name(def.modelFile);
    // At most 259 characters are copied so that the terminator fits: a 300-character path is cut
    // to 259 and the zero goes to index 259.
    const size_t length = std::min(name.size(), std::size(m_modelFile) - 1);
    std::memcpy(m_modelFile, name.data(), length * sizeof(char16_t));
    m_modelFile[length] = 0;
}

bool CAvCharModel::CreateModel() {
    // Releasing first also gives MakeModel the null m_composite it relies on. If no model can be
    // made, the component is left with neither model nor composite.
    ReleaseComposite();
    ReleaseModel();
    ReadDefinition();
    IModel* model = MakeModel(CreateFlags(), 0, &m_composite);
    if (!model)
        return false;
    // The reference from MakeModel is taken over, so there is no AddRef here, unlike in SetModel,
    // whose caller keeps its own.
    m_model = model;
    SetupModel();
    if (m_composite)
        m_composite->AddNotify(this);
    return true;
}

// The copy gets no scene, ground probe or listener, and the component's own model is untouched.
// outComposite is written in every case, with null for a plain model or a failure; outScale is
// written only on success.
IModel* CAvCharModel::CreateCopy(uint32_t flags, uint64_t modelId, float* outScale, IComposite** outComposite) {
    IComposite* composite = nullptr;
    IModel* model = MakeModel(flags, modelId, &composite);
    if (outComposite)
        *outComposite = composite;
    else if (composite)
        composite->Release();
    if (!model)
        return nullptr;
    model->SetGroupCategory(kAvModelCategory);
    model->AddRenderFlags(kAvModelRenderFlags, false);
    if (outScale)
        *outScale = GetScale();
    return model;
}

IModel* AvCharModelCreateForDef(uint32_t flags, const AvCharModelDef& def, uint64_t modelId, float* outRadius) {
    IModel* model = nullptr;
    // The composite path needs both ids. With a modelId of 0 even a composite definition falls
    // through to its model file.
    if (modelId != 0 && def.compositeId != 0) {
        if (IComposite* composite = CompositeCreate(def.compositeData, def.compositeId, flags, modelId, &model))
            composite->Release();
    } else if (def.modelFile) {
        model = NModel::ModelCreate(def.modelFile, AVCHARMODEL_CREATE_PLAIN, 0, nullptr, 0, nullptr, nullptr,
                                    NModel::MODEL_MEM_CATEGORY_CHARACTER, MEM_ARENA_DEFAULT);
    }
    if (!model) {
        LogMsg(LOG_SEVERITY_ERROR, "Visual character: no model could be made for a cut-scene actor");
        return nullptr;
    }
    model->SetGroupCategory(kAvModelCategory);
    model->AddRenderFlags(kAvModelRenderFlags, false);
    if (outRadius)
        *outRadius = def.radius;
    return model;
}

// On false, out is left as it was. On success it is reset first, so compositeId is 0 and the
// definition leads to a plain model; modelFile points at the content's string and is not a copy.
bool AvCharModelDefForKind(uint32_t kind, AvCharModelDef* out) {
    if ((kind & CharClient::CHAR_KIND_MASK) != CharClient::CHAR_KIND_MONSTER)
        return false;
    const Content::CContext* content = CnContextGet();
    const Content::ISpeciesDef* species =
        content ? content->GetSpecies(kind & ~CharClient::CHAR_KIND_MASK) : nullptr;
    const char16_t* file = species ? species->GetFileModel().GetStr() : nullptr;
    if (!file || !file[0])
        return false;
    *out = AvCharModelDef{};
    out->modelFile = file;
    out->scale = species->GetScale();
    out->radius = species->GetRadius();
    return true;
}

// The model kit traces every model it makes, so a rebuild needs no scope of its own.
bool CAvCharModel::Rebuild() { return CreateModel(); }

void CAvCharModel::SetupModel() {
    m_model->SetGroupCategory(kAvModelCategory);
    m_model->AddRenderFlags(kAvModelRenderFlags, false);
    // The character is drawn in the current map's scene.
    NMap::IMap* map = MapThunkGetMap();
    m_model->SetScene(map ? map->GetScene() : nullptr);
    m_model->IKSetWorldCallback(AvCharGroundQuery, m_owner);
    m_model->RegisterNotifier(this);
    // LOOK_WANTED may still be set from the previous model. Without the dirty bit UpdateLookAt
    // would see no change and never configure the look-at on the new one.
    m_flags |= AVCHARMODEL_FLAG_LOOK_DIRTY;
    Place();
}

void CAvCharModel::SetModel(IModel* model) {
    if (model == m_model)
        return;
    // ReleaseModel zeroes the override, but a swap of models must keep the scale set for the
    // character.
    const float scale = m_scaleOverride;
    ReleaseModel();
    m_scaleOverride = scale;
    if (!model)
        return;
    model->AddRef();
    m_model = model;
    SetupModel();
    m_owner->OnModelReplaced(model);
}

bool CAvCharModel::IsLoaded() const {
    // While there is a composite, its readiness alone decides; the model's own state counts only
    // for a plain model.
    if (m_composite)
        return m_composite->IsReady();
    return m_model && (m_model->IsReady(1) & 1u) != 0;
}

// ---- The frame ----

void CAvCharModel::Place() {
    if (m_model)
        m_model->SetTransform(m_owner->GetModelTransform());
}

void CAvCharModel::Advance(const Vec3& cameraPosition) {
    if (!m_model)
        return;
    Place();
    m_detailFlags = AvCharModelDetailFlags(AvModelDistanceSquared(cameraPosition, m_owner->GetPosition()));
    m_model->UpdateLodFromDistance(cameraPosition, 1.0f);
    UpdateLookAt();
    m_model->FootIKSetActive(m_owner->GetAgentMedium() == 0);
    // OnCompositeTexturesChanged only sets the bit. The owner is told here, in the first frame
    // that finds the composite ready.
    if ((m_flags & AVCHARMODEL_FLAG_COMPOSITE_PENDING) && m_composite && m_composite->IsReady()) {
        m_owner->OnCompositeCompleted();
        m_flags &= ~AVCHARMODEL_FLAG_COMPOSITE_PENDING;
    }
}

// A shown skill decides in place of the look target: it needs flag 0x4, and during a full-body
// action 0x1 as well. Flags of 4 therefore fail during such an action, while 5 passes. Without a
// shown skill there must be a target.
bool CAvCharModel::LookWanted(const Vec3& first) const {
    if (!m_owner->CanLookAt() || !m_owner->IsPlayer() || !m_owner->IsAlert() || (m_owner->GetFlags() & 1u))
        return false;
    const AvCharLookSkill skill = m_owner->GetLookSkill();
    if (skill.shown) {
        if (!(skill.shownFlags & AVCHARMODEL_SKILL_LOOK))
            return false;
        if (m_owner->IsFullBodyActionActive() && !(skill.shownFlags & AVCHARMODEL_SKILL_LOOK_FULL_BODY))
            return false;
    }
    if (!skill.shown && !m_owner->HasLookTarget())
        return false;
    return m_owner->IsOnScreen(first);
}

void CAvCharModel::UpdateLookVariant() {
    const AvCharLookSkill skill = m_owner->GetLookSkill();
    const bool variantA = skill.hasVariantSkill && (skill.variantFlags & AVCHARMODEL_SKILL_LOOK_FULL_BODY);
    // Only a real change goes further, so the XOR below is sure to flip the bit to the wanted
    // value and the chain is not reconfigured every frame.
    if (variantA == ((m_flags & AVCHARMODEL_FLAG_LOOK_VARIANT_A) != 0))
        return;
    m_flags ^= AVCHARMODEL_FLAG_LOOK_VARIANT_A;
    m_flags |= AVCHARMODEL_FLAG_LOOK_DIRTY;
}

// Brings the model's aim IK in line with LOOK_WANTED. When the look is unwanted and the IK is not
// running, it returns with LOOK_DIRTY still set, so UpdateLookAt calls it again next frame.
void CAvCharModel::ApplyLookChain() {
    const bool active = m_model->IsAimIKOn() != 0;
    if (!(m_flags & AVCHARMODEL_FLAG_LOOK_WANTED)) {
        // Turned off only once the model's look-at is running.
        if (!active)
            return;
        m_model->AimIKSetConfig(AVCHARMODEL_IK_OFF);
        m_flags &= ~AVCHARMODEL_FLAG_LOOK_DIRTY;
        return;
    }
    if (!active)
        m_model->AimIKEnable(true, AVCHARMODEL_LOOK_BLEND_SECONDS, true);
    if (m_flags & AVCHARMODEL_FLAG_LOOK_VARIANT_A)
        m_model->AimIKSetConfig(AVCHARMODEL_IK_VARIANT_A);
    m_flags &= ~AVCHARMODEL_FLAG_LOOK_DIRTY;
}

void CAvCharModel::UpdateLookAt() {
    Vec3 first;
    Vec3 second;
    // Without target points both become the same point 200 units ahead. With them, an unplaceable
    // first point is replaced by the second, so a first of infinity and a second of (1, 2, 3)
    // looks at (1, 2, 3).
    if (!m_owner->GetLookTargetPoints(&first, &second)) {
        first = m_owner->GetLookAheadPoint(AVCHARMODEL_LOOK_AHEAD);
        second = first;
    }
    if (!AvCharModelIsValidPoint(first))
        first = second;
    if (AvCharModelIsValidPoint(second))
        m_model->AimIKSetTarget(second, first);
    const bool wanted = AvCharModelIsValidPoint(first) && LookWanted(first);
    if (wanted != ((m_flags & AVCHARMODEL_FLAG_LOOK_WANTED) != 0)) {
        m_flags ^= AVCHARMODEL_FLAG_LOOK_WANTED;
        m_flags |= AVCHARMODEL_FLAG_LOOK_DIRTY;
    }
    if (wanted)
        UpdateLookVariant();
    if (m_flags & AVCHARMODEL_FLAG_LOOK_DIRTY)
        ApplyLookChain();
}

// ---- Queries ----

const char16_t* CAvCharModel::GetModelFileName() const {
    if (m_composite && m_model)
        return m_model->GetName();
    return m_modelFile[0] ? m_modelFile : nullptr;
}

int32_t CAvCharModel::GetBoneIndex(Token64 bone) {
    if (const BoneEntry* entry = m_boneCache.SortedFind<Token64>(bone))
        return entry->index;
    if (!m_model)
        return -1;
    const int32_t index = m_model->GetBoneIndex(bone);
    // Only found bones are stored. A missing one is asked of the model again each time, so -1 is
    // never remembered.
    if (index >= 0)
        m_boneCache.SortedInsert<Token64>(BoneEntry{bone, index});
    return index;
}

Vec3* CAvCharModel::GetAttachPointPosition(Vec3* out, Token64 bone) {
    *out = AvCharModelInvalidPoint();
    if (!m_model || !IsLoaded())
        return out;
    const int32_t index = GetBoneIndex(bone);
    if (index < 0 || uint32_t(index) >= m_model->GetBoneCount())
        return out;
    Vec3 position = {0.0f, 0.0f, 0.0f};
    m_model->GetBoneWorldPosition(&position, uint32_t(index));
    // A position of exactly zero is treated as a bone without a place, so the caller gets the
    // invalid point set at the top.
    if (position.x == 0.0f && position.y == 0.0f && position.z == 0.0f)
        return out;
    *out = position;
    return out;
}

void CAvCharModel::SetScale(float scale) {
    // Written as a negated >= so that NaN is caught too; isfinite then stops infinity. Zero passes
    // and clears the override.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        LogMsg(LOG_SEVERITY_ERROR, "Visual character: a model scale of %f is ignored", double(scale));
        return;
    }
    m_scaleOverride = scale;
}

float CAvCharModel::GetScale() const {
    if (m_scaleOverride != 0.0f)
        return m_scaleOverride;
    return m_defScale != 0.0f ? m_defScale : 1.0f;
}

// ---- Look changes ----

void CAvCharModel::ApplyGuildEmblem(const uint8_t* guildId) {
    // The 16 bytes are copied because OnModelLoaded needs them again later, when the caller's
    // buffer may be gone.
    if (guildId)
        std::memcpy(m_emblem, guildId, sizeof(m_emblem));
    else
        ClearEmblem();
    if (m_model)
        EmblemApplyGuildEmblem(m_emblem, m_model, nullptr);
}

void CAvCharModel::ClearEmblem() { std::memset(m_emblem, 0, sizeof(m_emblem)); }

// Items bring no effect models and emblems no texture yet: nothing to apply.
void CAvCharModel::RefreshItems() {}

void CAvCharModel::OnControlledChanged(bool) {}

// ---- Listeners ----

void CAvCharModel::OnModelLoaded(IModel* model) {
    // A model that has since been replaced may still report its load; it must not reach the owner
    // as the current one.
    if (model != m_model)
        return;
    EmblemApplyGuildEmblem(m_emblem, m_model, nullptr);
    m_owner->OnModelLoaded(model);
}

void CAvCharModel::OnModelDestroyed(IModel*) {}

void CAvCharModel::OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) {}

void CAvCharModel::OnAnimationMissing(Token64) {}

void CAvCharModel::OnAnimationEvent(IModel* model, Token64 event) { m_owner->OnAnimationEvent(model, event); }

// The composite itself stays; only the model is swapped, which empties the bone cache and tells
// the owner.
void CAvCharModel::OnCompositeModelChanged(IModel* model) { SetModel(model); }

void CAvCharModel::OnCompositeTexturesChanged() { m_flags |= AVCHARMODEL_FLAG_COMPOSITE_PENDING; }

}  // namespace AgentView
