/*
 * Gives registered casters one of two kinds of shadow: a blob disc from a small pool, or a slot of
 * the shadow atlas with its own fading strength. Advance runs once per step and works in a fixed
 * order: it measures and sorts the casters by distance from the camera, moves the blob states on,
 * tints models by the light, then fades, sorts and assigns the atlas slots and hands them to the
 * host to render. The later steps rely on the cached distances and on the list being roughly
 * nearest first. The manager owns the caster entries, while blob slots, map slots and models are
 * tied to them by raw pointers. The engine is reached through an IAvShadowHost, for which the
 * game's own host stands in when none is given.
 */
#include "Game/AgentView/AvShadowManager.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Model/IModel.h"
#include "Game/AgentView/AvRegistry.h"
#include "Game/AgentView/AvUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace AgentView {

namespace {

enum : uint32_t {
    AV_SHADOW_GROW_SIZE = 64,
    AV_SHADOW_NOT_FOUND = 0xFFFFFFFFu,
    AV_SHADOW_BLOB_TEXTURE_FLAGS = 0,
    AV_SHADOW_MAX_QUALITY = 4,
};

// The map has no shadow distance of its own yet: the shadow maps serve
// this far.
constexpr float AV_SHADOW_GAME_DISTANCE = 1024.0f;
constexpr float AV_SHADOW_BLOB_RADIUS = 1.0f;
constexpr uint8_t AV_SHADOW_BLOB_FULL_ALPHA = 128;

constexpr AvShadowRect kAvShadowWholeAtlas = {0.0f, 0.0f, 1.0f, 1.0f};
// The rectangles are two corners each in atlas fractions, indexed by map slot, so slot 1 is the
// quarter from (0.5, 0) to (1, 0.5).
constexpr AvShadowRect kAvShadowQuarters[AV_SHADOW_MAP_SLOTS] = {
    {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}};

// Measures against the current target, so the same test ends a fade towards 1 and one towards 0.
bool AvShadowSettled(const MathSmoothDampState& fade) {
    return std::fabs(fade.value - fade.target) < AV_SHADOW_FADE_SETTLED;
}

// Restarts from 0 whatever the last user of the slot left behind; the smoothing time in the state
// stays as it is.
void AvShadowStartFade(MathSmoothDampState* fade, float target) {
    fade->value = 0.0f;
    fade->velocity = 0.0f;
    fade->target = target;
}

// Snaps to exactly 1, since a smooth damp only creeps up on its target. It therefore fits the end
// of a fade in, not of a fade out.
void AvShadowSettle(MathSmoothDampState* fade) {
    fade->value = fade->target = 1.0f;
    fade->velocity = 0.0f;
}

Vec4 AvShadowSplat(float v) {
    return {v, v, v, v};
}

// The game's blob models, camera, preferences and map.
class CAvShadowGameHost final : public IAvShadowHost {
public:
    bool GetCameraPosition(Vec3* position) override { return AvGetCameraSource()->GetCameraPosition(position); }
    uint32_t GetShadowQuality() override { return MapPrefGet(MAP_PREF_SHADOWS); }
    float GetShadowDistance() override { return AV_SHADOW_GAME_DISTANCE; }
    bool GetLight(Vec4* colour, Vec3* direction) override {
        // The map is checked first so that the environment is not asked for without one. On false
        // neither output is written, and the caller skips tinting and rendering.
        NMap::IEnv::IEnvContext* environment = MapThunkGetMap() ? MapThunkGetEnvironment() : nullptr;
        if (!environment)
            return false;
        *colour = environment->GetViewLightColor();
        *direction = environment->GetPrimaryLightDirection();
        return true;
    }
    CIGrModel* CreateBlobModel() override {
        return AvUtil::CreateArchiveDisc({AV_SHADOW_BLOB_TEXTURE_FILE, AV_SHADOW_BLOB_TEXTURE_FLAGS,
                                          AV_SHADOW_BLOB_MATERIAL_FILE, AV_SHADOW_BLOB_RADIUS,
                                          AV_SHADOW_BLOB_TINT_CONSTANT, "blob shadow"});
    }
    void ReleaseBlobModel(CIGrModel* blob) override { GrModelRelease(blob); }
    void SetBlobEnabled(CIGrModel* blob, bool enabled) override { GrModelSetEnabled(blob, enabled); }
    void SetBlobAlpha(CIGrModel* blob, uint8_t alpha) override { GrModelSetAlpha(blob, alpha); }
    // The near LOD distance serves as the range; the far one is fetched because the call yields
    // both.
    float GetModelRange(IModel* model) override {
        float nearDistance = 0.0f;
        float farDistance = 0.0f;
        model->GetLodDistances(&nearDistance, &farDistance);
        return nearDistance;
    }
    // The model kit keeps one tint per model, which the material effects
    // own (a character's hit flash, say): the shadow strength and light tint
    // would overwrite it every frame. They wait for named model parameters.
    void SetModelParameter(IModel*, uint32_t, const Vec4&) override {}
    void CollectParts(IModel* model, TFArray<CIGrModel*>* parts) override { model->CollectRenderModels(parts, true); }
    // The scene has no character-shadow pass yet: the slots fade and set
    // their strength, nothing is drawn into an atlas.
    void BeginShadowPass() override {}
    void RenderShadow(const Vec3&, const TFArray<CIGrModel*>&, const AvShadowRect&, bool) override {}
    void EndShadowPass() override {}
};

}  // namespace

IAvShadowHost* AvShadowGameHost() {
    static CAvShadowGameHost s_host;
    return &s_host;
}

// Qualities 0 and 1 have no map slots, 2 has one that fills the whole atlas, and 3 upwards have
// one per quarter.
uint32_t AvShadowMapSlotCount(uint32_t quality) {
    if (quality == 2)
        return 1;
    return quality >= 3 ? uint32_t(AV_SHADOW_MAP_SLOTS) : 0u;
}

// Null for a slot the quality does not have, so a caller that keeps slot below
// AvShadowMapSlotCount(quality) may dereference the result.
const AvShadowRect* AvShadowAtlasRect(uint32_t quality, uint32_t slot) {
    if (slot >= AvShadowMapSlotCount(quality))
        return nullptr;
    return quality == 2 ? &kAvShadowWholeAtlas : &kAvShadowQuarters[slot];
}

// Maps 0..1 to 0..128 in whole numbers, rounding down twice: 1.0 gives 255 * 128 / 255 = 128, and
// 0.5 gives 127, then 16256 / 255 = 63. The clamp keeps an overshooting fade from wrapping the
// byte.
uint8_t AvShadowBlobAlpha(float fadeValue) {
    const float scaled = std::floor(std::clamp(fadeValue, 0.0f, 1.0f) * 255.0f);
    return static_cast<uint8_t>(static_cast<uint32_t>(scaled) * AV_SHADOW_BLOB_FULL_ALPHA / 255u);
}

AvShadowManager::AvShadowManager(IAvShadowHost* host) : m_host(host ? host : AvShadowGameHost()) {
    m_parts.SetGrowSize(AV_SHADOW_GROW_SIZE);
    m_casters.SetGrowSize(AV_SHADOW_GROW_SIZE);
}

// Casters still registered are called here, so they must be alive. They let go of their blob
// before the models are released, so that none keeps a pointer to a released model.
AvShadowManager::~AvShadowManager() {
    for (CasterEntry* entry : m_casters) {
        entry->caster->SetShadowBlob(nullptr);
        delete entry;
    }
    m_casters.Free();
    ReleaseBlobModels();
}

uint32_t AvShadowManager::FindIndex(const IAvShadowCaster* caster) const {
    for (uint32_t i = 0; i < m_casters.Count(); ++i)
        if (m_casters[i]->caster == caster)
            return i;
    return AV_SHADOW_NOT_FOUND;
}

const AvShadowManager::CasterEntry* AvShadowManager::FindCaster(const IAvShadowCaster* caster) const {
    const uint32_t index = FindIndex(caster);
    return index == AV_SHADOW_NOT_FOUND ? nullptr : m_casters[index];
}

// The index is valid only until the next OrderMapSlots, which moves slots about.
int32_t AvShadowManager::FindMapSlot(const IAvShadowCaster* caster) const {
    for (uint32_t s = 0; s < AV_SHADOW_MAP_SLOTS; ++s)
        if (m_mapSlots[s].entry && m_mapSlots[s].entry->caster == caster)
            return static_cast<int32_t>(s);
    return -1;
}

void AvShadowManager::AddCaster(IAvShadowCaster* caster) {
    ASSERTMSG(caster, "caster");
    if (!caster)
        return;
    if (FindIndex(caster) != AV_SHADOW_NOT_FOUND) {
        LogMsg(LOG_SEVERITY_ERROR, "Shadow manager: a caster is registered twice; the second is ignored.");
        return;
    }
    // Entries are allocated one by one so that their addresses hold while the list is sorted and
    // map slots point at them. The distance of FLT_MAX makes a newcomer count as farthest until
    // Order measures it.
    caster->SetShadowBlob(nullptr);
    m_casters.Push(new CasterEntry{caster, FLT_MAX, AV_SHADOW_STATE_NONE, nullptr, {0.0f, 0.0f, 0.0f}});
}

void AvShadowManager::RemoveCaster(IAvShadowCaster* caster) {
    const uint32_t index = FindIndex(caster);
    ASSERTMSG(index != AV_SHADOW_NOT_FOUND, "index != MAX_UNSIGNED");
    if (index == AV_SHADOW_NOT_FOUND)
        return;
    CasterEntry* entry = m_casters[index];
    // The map slots hold raw entry pointers, so they are cleared before the entry is deleted. The
    // shadow goes at once, without a fade.
    for (MapSlot& slot : m_mapSlots)
        if (slot.entry == entry) {
            slot.entry = nullptr;
            slot.state = AV_SHADOW_STATE_NONE;
        }
    if (entry->blobSlot)
        ReleaseBlobSlot(entry->blobSlot);
    m_casters.Delete(index);
    delete entry;
    // The blob models hold their texture and the scene they were made in:
    // with the last caster gone (the view stops) they are given back, and
    // the next caster gets a new one in the scene of the map then current.
    if (!m_casters.Count())
        ReleaseBlobModels();
}

// Without a camera (the map still loading) no distance means anything:
// nothing is handed out or taken back until there is one.
void AvShadowManager::Advance(float dt) {
    Vec3 camera = {0.0f, 0.0f, 0.0f};
    if (!m_host->GetCameraPosition(&camera))
        return;
    // Must come first: the blob and map steps read the distances and the list order that it
    // refreshes.
    Order(camera);
    const uint32_t quality = std::min(m_host->GetShadowQuality(), uint32_t(AV_SHADOW_MAX_QUALITY));
    AdvanceBlobs(dt, camera, quality);
    Vec4 colour = {};
    Vec3 direction = {};
    // Without a light the map slots still fade and change hands below; only the tint and the
    // render pass are left out.
    const bool lit = m_host->GetLight(&colour, &direction);
    if (lit)
        TintByLight(colour);
    AdvanceShadowMaps(dt, quality);
    const uint32_t count = AvShadowMapSlotCount(quality);
    if (lit && count)
        RenderShadowMaps(count, quality, {-direction.x, -direction.y, -direction.z});
}

// A camera jump sorts all; otherwise one pass of neighbour swaps keeps the
// nearly sorted list in order over a few frames.
void AvShadowManager::Order(const Vec3& camera) {
    // The position is cached with the distance, so that the blob zone test later in the frame sees
    // the same place.
    for (CasterEntry* entry : m_casters) {
        entry->position = entry->caster->GetShadowPosition();
        entry->distanceSquared = MathLengthSq(camera - entry->position);
    }
    const auto nearer = [](const CasterEntry* a, const CasterEntry* b) {
        return a->distanceSquared < b->distanceSquared;
    };
    if (MathLengthSq(camera - m_previousCamera) > AV_SHADOW_RESORT_SQUARED) {
        std::stable_sort(m_casters.begin(), m_casters.end(), nearer);
    } else {
        // In one front-to-back pass a caster moves at most one place forward but may be carried
        // far back: distances 1, 5, 3, 2 become 1, 3, 2, 5, and 1, 2, 3, 5 a frame later. Code
        // that uses a list index as a rank must bear with such a lag.
        for (uint32_t i = 0; i + 1 < m_casters.Count(); ++i)
            if (nearer(m_casters[i + 1], m_casters[i]))
                std::swap(m_casters[i], m_casters[i + 1]);
    }
    // Stored every frame, so the jump test measures the movement since the last frame with a
    // camera, not since the last full sort.
    m_previousCamera = camera;
}

// Whether the caster lies where blobs serve: everywhere at quality 1,
// beyond the shadow maps' zone above it, nowhere at 0.
bool AvShadowManager::IsBlobZone(const CasterEntry& entry, const Vec3& camera, uint32_t quality,
                                 float nearZone) const {
    if (quality == 0)
        return false;
    if (quality == 1)
        return true;
    return MathLengthSq(camera - entry.position) > nearZone;
}

void AvShadowManager::AdvanceBlobs(float dt, const Vec3& camera, uint32_t quality) {
    const float distance = m_host->GetShadowDistance();
    // The factor scales the squared distance, to be compared with squared lengths: a factor f puts
    // the border at sqrt(f) times the shadow distance.
    const float nearZone = AV_SHADOW_NEAR_ZONE_FACTOR * distance * distance;
    uint32_t handled = 0;
    uint32_t starved = 0;
    // Stops once as many casters as there are slots came in with a blob state, fading ones
    // included. A caster that gets its blob in this pass is not counted, as its state is read
    // before the call.
    for (uint32_t i = 0; i < m_casters.Count() && handled < AV_SHADOW_BLOB_SLOTS; ++i) {
        CasterEntry* entry = m_casters[i];
        const bool counted = entry->blobState != AV_SHADOW_STATE_NONE;
        AdvanceBlob(entry, i, IsBlobZone(*entry, camera, quality, nearZone), &starved, dt);
        if (counted)
            ++handled;
    }
}

// The flag near is the answer of IsBlobZone, so from quality 2 up it is true for casters far from
// the camera. The state moves at most one step per call, and a call that changes the state does
// not advance the fade.
void AvShadowManager::AdvanceBlob(CasterEntry* entry, uint32_t index, bool near, uint32_t* starved, float dt) {
    const bool inRange = entry->distanceSquared <= AV_SHADOW_BLOB_RANGE_SQUARED;
    // Once a nearer caster has gone without a slot in this pass, holders ranked past the pool size
    // give theirs up. The slot becomes free only after their fade, so the starved caster gets it
    // some frames later.
    const bool crowded = index >= AV_SHADOW_BLOB_SLOTS && *starved > 0;
    const bool want = near && inRange && (index < AV_SHADOW_BLOB_SLOTS || *starved == 0);
    // Leaving the blob zone drops a blob only from the shown state; one still fading in finishes
    // first and is dropped after that. Leaving the range while in the zone, or crowding, turns it
    // round at once.
    const bool drop = (near && !inRange) || crowded || (entry->blobState == AV_SHADOW_STATE_SHOWN && !near);
    BlobSlot* slot = entry->blobSlot;
    const bool settled = slot && AvShadowSettled(slot->fade);
    switch (entry->blobState) {
    case AV_SHADOW_STATE_NONE:
        if (!want)
            return;
        if (!m_blobsFree) {
            ++*starved;
            return;
        }
        slot = AcquireBlobSlot();
        if (!slot)
            return;
        entry->blobSlot = slot;
        AvShadowStartFade(&slot->fade, 1.0f);
        entry->caster->SetShadowBlob(slot->model);
        entry->blobState = AV_SHADOW_STATE_FADING_IN;
        return;
    case AV_SHADOW_STATE_FADING_IN:
        if (drop) {
            entry->blobState = AV_SHADOW_STATE_FADING_OUT;
            slot->fade.target = 0.0f;
        } else if (settled) {
            entry->blobState = AV_SHADOW_STATE_SHOWN;
            AvShadowSettle(&slot->fade);
        } else {
            FadeBlob(slot, dt);
        }
        return;
    case AV_SHADOW_STATE_SHOWN:
        if (drop) {
            entry->blobState = AV_SHADOW_STATE_FADING_OUT;
            slot->fade.target = 0.0f;
        }
        return;
    case AV_SHADOW_STATE_FADING_OUT:
        // A caster wanted again keeps its slot and fades up from the value it had reached, so the
        // blob does not jump.
        if (want) {
            entry->blobState = AV_SHADOW_STATE_FADING_IN;
            slot->fade.target = 1.0f;
        } else if (settled) {
            entry->blobState = AV_SHADOW_STATE_NONE;
            // The caster lets go of the model before the slot returns to the pool, where another
            // caster may take it.
            entry->caster->SetShadowBlob(nullptr);
            ReleaseBlobSlot(slot);
            slot->fade = {AV_SHADOW_FADE_SECONDS, 0.0f, 0.0f, 0.0f};
            entry->blobSlot = nullptr;
        } else {
            FadeBlob(slot, dt);
        }
        return;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'entry.state'");
        return;
    }
}

void AvShadowManager::FadeBlob(BlobSlot* slot, float dt) {
    MathSmoothDamp(&slot->fade, dt);
    if (slot->model)
        m_host->SetBlobAlpha(slot->model, AvShadowBlobAlpha(slot->fade.value));
}

// The first slot not in use; its model is made on first use and kept.
AvShadowManager::BlobSlot* AvShadowManager::AcquireBlobSlot() {
    ASSERTMSG(m_blobsFree > 0, "m_modelsFree > 0");
    // Taking the lowest free slot reuses models already made before new ones are asked for.
    for (BlobSlot& slot : m_blobSlots) {
        if (slot.used)
            continue;
        // A blob model that cannot be made is asked for once (one Error
        // line); the slots then go on without models.
        if (!slot.model && !m_blobModelMissing) {
            slot.model = m_host->CreateBlobModel();
            m_blobModelMissing = !slot.model;
        }
        if (slot.model)
            m_host->SetBlobEnabled(slot.model, true);
        slot.used = 1;
        --m_blobsFree;
        return &slot;
    }
    ASSERT_ALWAYS("false");
    return nullptr;
}

// Leaves the used marks alone; when the last caster is removed, its slot has already been given
// back.
void AvShadowManager::ReleaseBlobModels() {
    for (BlobSlot& slot : m_blobSlots) {
        if (slot.model)
            m_host->ReleaseBlobModel(slot.model);
        slot.model = nullptr;
    }
}

void AvShadowManager::ReleaseBlobSlot(BlobSlot* slot) {
    // A second release of the same slot would raise m_blobsFree above the number of free slots,
    // and AcquireBlobSlot would then find none.
    ASSERTMSG(slot->used, "entry->used");
    if (!slot->used)
        return;
    if (slot->model)
        m_host->SetBlobEnabled(slot->model, false);
    slot->used = 0;
    ++m_blobsFree;
}

// Light colour scaled by closeness: 1 at the camera, 0 from the model's
// range on (a model without range gets no tint).
void AvShadowManager::TintByLight(const Vec4& colour) {
    for (CasterEntry* entry : m_casters) {
        IModel* model = entry->caster->GetShadowModel();
        ASSERTMSG(model, "model");
        if (!model)
            continue;
        const float range = m_host->GetModelRange(model);
        // With a range of 1000 and a distance of 500 the factor is 1 - 250000 / 1000000 = 0.75. It
        // falls with the square of the distance, and the max keeps it from going negative beyond
        // the range.
        const float factor =
            range > 0.0f ? std::max(0.0f, 1.0f - entry->distanceSquared / (range * range)) : 0.0f;
        m_host->SetModelParameter(model, AV_SHADOW_PARAM_LIGHT_TINT,
                                  {colour.x * factor, colour.y * factor, colour.z * factor, colour.w * factor});
    }
}

void AvShadowManager::SetStrength(CasterEntry* entry, float value) {
    if (IModel* model = entry->caster->GetShadowModel())
        m_host->SetModelParameter(model, AV_SHADOW_PARAM_STRENGTH, AvShadowSplat(value));
}

void AvShadowManager::AdvanceShadowMaps(float dt, uint32_t quality) {
    const uint32_t count = AvShadowMapSlotCount(quality);
    FreeMapSlotsFrom(count);
    if (!count)
        return;
    // Fading comes first because it empties slots that have faded out; sorting then moves these to
    // the end, where assignment starts, so a freed slot can be taken in the same frame.
    FadeMapSlots(dt);
    OrderMapSlots(count);
    AssignMapSlots(count);
}

// Slots the quality no longer has go at once, their characters unshadowed.
void AvShadowManager::FreeMapSlotsFrom(uint32_t first) {
    // Dropping from quality 3 to 2 empties slots 1 and up and keeps slot 0, which then has the
    // whole atlas. A first of 0 empties them all.
    for (uint32_t s = first; s < AV_SHADOW_MAP_SLOTS; ++s) {
        MapSlot& slot = m_mapSlots[s];
        if (!slot.entry)
            continue;
        SetStrength(slot.entry, 0.0f);
        slot.entry = nullptr;
        slot.state = AV_SHADOW_STATE_NONE;
    }
}

void AvShadowManager::FadeMapSlots(float dt) {
    for (MapSlot& slot : m_mapSlots) {
        if (slot.state == AV_SHADOW_STATE_FADING_IN) {
            MathSmoothDamp(&slot.fade, dt);
            if (AvShadowSettled(slot.fade)) {
                slot.state = AV_SHADOW_STATE_SHOWN;
                AvShadowSettle(&slot.fade);
            }
        } else if (slot.state == AV_SHADOW_STATE_FADING_OUT) {
            MathSmoothDamp(&slot.fade, dt);
            if (AvShadowSettled(slot.fade)) {
                slot.state = AV_SHADOW_STATE_NONE;
                slot.entry = nullptr;
            }
        }
    }
}

// Nearest first, free slots last.
void AvShadowManager::OrderMapSlots(uint32_t count) {
    // A free slot never comes before a held one, and two free ones count as equal. The test for
    // null must come before the distances are read.
    const auto before = [](const MapSlot& a, const MapSlot& b) {
        if (!a.entry || !b.entry)
            return a.entry && !b.entry;
        return a.entry->distanceSquared < b.entry->distanceSquared;
    };
    for (uint32_t i = 0; i + 1 < count; ++i) {
        uint32_t best = i;
        for (uint32_t j = i + 1; j < count; ++j)
            if (before(m_mapSlots[j], m_mapSlots[best]))
                best = j;
        // The whole slot is swapped, so state and fade travel with the caster, while the atlas
        // rectangle belongs to the index and may change for it.
        if (best != i)
            std::swap(m_mapSlots[i], m_mapSlots[best]);
    }
}

// The nearest casters take the slots from the last one down; a farther
// holder fades out first and the newcomer waits for a later frame.
void AvShadowManager::AssignMapSlots(uint32_t count) {
    // After sorting, the last slot is a free one or that of the farthest holder, so newcomers
    // displace the farthest first.
    int32_t cursor = static_cast<int32_t>(count) - 1;
    const uint32_t candidates = std::min(count, m_casters.Count());
    for (uint32_t k = 0; k < candidates && cursor >= 0; ++k) {
        CasterEntry* entry = m_casters[k];
        const int32_t held = FindMapSlot(entry->caster);
        // A holder among the nearest keeps its slot without using up the cursor. If it was on its
        // way out it turns round from its present strength.
        if (held >= 0) {
            MapSlot& slot = m_mapSlots[held];
            if (slot.state == AV_SHADOW_STATE_FADING_OUT) {
                slot.state = AV_SHADOW_STATE_FADING_IN;
                slot.fade.target = 1.0f;
            }
            continue;
        }
        MapSlot& slot = m_mapSlots[cursor];
        if (!slot.entry) {
            slot.entry = entry;
            slot.state = AV_SHADOW_STATE_FADING_IN;
            AvShadowStartFade(&slot.fade, 1.0f);
            // With slots held by B, C, D and E and a nearer A arriving, E starts to fade out and A
            // gets nothing yet. A later frame finds the slot empty and gives it to A. At equal
            // distance the holder stays.
            --cursor;
        } else if (slot.entry->distanceSquared > entry->distanceSquared) {
            slot.state = AV_SHADOW_STATE_FADING_OUT;
            slot.fade.target = 0.0f;
            --cursor;
        }
    }
}

// The count must be the slot count of this same quality, since the atlas rectangle is dereferenced
// unchecked. Begin and end are called as a pair even if no slot has a model.
void AvShadowManager::RenderShadowMaps(uint32_t count, uint32_t quality, const Vec3& lightDirection) {
    m_host->BeginShadowPass();
    bool first = true;
    for (uint32_t s = 0; s < count; ++s) {
        MapSlot& slot = m_mapSlots[s];
        IModel* model = slot.entry ? slot.entry->caster->GetShadowModel() : nullptr;
        if (!model)
            continue;
        m_host->CollectParts(model, &m_parts);
        m_host->SetModelParameter(model, AV_SHADOW_PARAM_STRENGTH, AvShadowSplat(slot.fade.value));
        // The last argument is true for the first caster rendered in the pass, which need not be
        // in slot 0.
        m_host->RenderShadow(lightDirection, m_parts, *AvShadowAtlasRect(quality, s), first);
        first = false;
        // The parts list is shared scratch, emptied here so that one caster's parts do not carry
        // over to the next.
        m_parts.Trim(0);
    }
    m_host->EndShadowPass();
}

}  // namespace AgentView
