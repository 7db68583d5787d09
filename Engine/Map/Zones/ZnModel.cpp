/*
 * Turns placement groups of ground cover into renderer models and fades them by their distance
 * from the viewer. CModelManager chooses the instanced or the individual kind, and
 * CChunkModel::Build sorts the instances into one slot per model file and starts a load for each.
 * A finished load goes through OnAssetLoaded to the kind's TakeModel, which makes the models that
 * are drawn. From then on OnDistance sets the direction of a fade and StepFade moves the alpha.
 * The manager owns the pending loads while chunk models only point at them, so chunk models must
 * be destroyed before their manager.
 */
#include "Engine/Map/Zones/ZnModel.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Zones/ZnModelInt.h"
#include "Engine/Model/ModelInt.h"
#include "ZoneGroundCoverPacks.h"

#include <algorithm>
#include <cmath>

namespace MapZone {

namespace {

constexpr Token64 kZnAllMaterials = 0;

// A damaged component (not a number) reads as zero.
uint8_t ZnModelByte(float component) {
    // Rounds down, so 0.5 gives 127 and only 1.0 or more gives 255. The limits are applied before
    // the cast because converting an out-of-range float to a byte is undefined.
    const float scaled = std::floor(component * 255.0f);
    return scaled > 0.0f ? uint8_t(std::min(scaled, 255.0f)) : 0;
}

// The built-in materials of instanced ground cover (the graphics layer's
// packs), by NoAlpha (group flag 0x10) x 8 + (near x 2 + animated) x 2 +
// normal: the renderer's plain, clamping and opaque packs. The animated
// ground-cover shaders are not built in: those entries have no data.
constexpr int kZnNoPack = -1;
// Example: near, static and with a normal map is (1 x 2 + 0) x 2 + 1 = 5, a clamping pack.
// MakeMaterial computes the same index, so the two must change together.
constexpr int s_znBuiltinPacks[CHUNK_MODEL_MATERIALS] = {
    GR_MATERIAL_BUILTIN_PLAIN,  GR_MATERIAL_BUILTIN_PLAIN,  kZnNoPack, kZnNoPack,
    GR_MATERIAL_BUILTIN_CLAMP,  GR_MATERIAL_BUILTIN_CLAMP,  kZnNoPack, kZnNoPack,
    GR_MATERIAL_BUILTIN_OPAQUE, GR_MATERIAL_BUILTIN_OPAQUE, kZnNoPack, kZnNoPack,
    GR_MATERIAL_BUILTIN_OPAQUE, GR_MATERIAL_BUILTIN_OPAQUE, kZnNoPack, kZnNoPack,
};

// The second set, which replaces four entries on the client's maps: static
// ground cover away from the viewer draws with the ground cover's own packs
// (cut out by the faded alpha; without alpha, blended by the fade).
struct ZnClientMaterial {
    // Uses the same numbering as s_znBuiltinPacks.
    uint32_t index;
    // Points at a static array, so nobody frees it.
    const uint8_t* data;
    uint32_t bytes;
};
// The entries with and without a normal map share a pack. sizeof gives the byte count only while
// the packs are true arrays and not pointers.
constexpr ZnClientMaterial s_znClientMaterials[] = {
    {0, ZONE_GROUND_COVER_PACK_GROUND_COVER, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER)},
    {1, ZONE_GROUND_COVER_PACK_GROUND_COVER, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER)},
    {8, ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA)},
    {9, ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA, sizeof(ZONE_GROUND_COVER_PACK_GROUND_COVER_NO_ALPHA)},
};

GrVec4A ZnModelVec(float x, float y, float z, float w) {
    GrVec4A value;
    value.v[0] = x;
    value.v[1] = y;
    value.v[2] = z;
    value.v[3] = w;
    return value;
}

}  // namespace

// Hashes the address and never reads the asset, so the key holds while the asset changes, and
// looking up a pointer does not touch what it points at.
size_t ZnAssetHash::operator()(const CLoadingAsset* asset) const {
    const uint64_t address = reinterpret_cast<uintptr_t>(asset);
    return HashBytes(&address, sizeof(address));
}

// Packs the result as alpha, red, green, blue from the top byte down. Example: hue 0.5 with
// saturation, value and alpha 1 gives h6 = 3 and f = 0, so red is 0, green and blue are 1, and the
// colour is 0xFF00FFFF.
uint32_t ZoneHsvToColour(float hue, float saturation, float value, float alpha) {
    float r = value, g = value, b = value;
    // With almost no saturation the hue has no effect and all three channels stay at value.
    if (saturation >= 1e-6f) {
        // Hue 1 wraps to 0; a damaged hue (not a number, or beyond a turn
        // either way) reads as 0 too rather than pick no sector.
        float h6 = hue * 6.0f;
        if (!(h6 > -6.0f && h6 < 6.0f))
            h6 = 0;
        const float i = std::floor(h6);
        const float f = h6 - i;
        // p is the lowest channel. Across a sector q falls from value to p while t rises from p to
        // value, which makes neighbouring sectors meet without a jump.
        const float p = value * (1 - saturation);
        const float q = value * (1 - saturation * f);
        const float t = value * (1 - saturation * (1 - f));
        switch (int(i)) {
        case 0: r = value, g = t, b = p; break;
        case 1: r = q, g = value, b = p; break;
        case 2: r = p, g = value, b = t; break;
        case 3: r = p, g = q, b = value; break;
        case 4: r = t, g = p, b = value; break;
        default: r = value, g = p, b = q; break;
        }
    }
    return uint32_t(ZnModelByte(b)) | uint32_t(ZnModelByte(g)) << 8 | uint32_t(ZnModelByte(r)) << 16 |
           uint32_t(ZnModelByte(alpha)) << 24;
}

// Takes four numbers from the generator on each call, whatever the flags say, so a group's flags
// do not shift the colours of the groups built after it.
uint32_t ZoneLayerColour(CRandom& random, const float hslRanges[4][2], uint16_t groupFlags) {
    float hsv[4];
    for (uint32_t i = 0; i < 4; ++i) {
        const float r = random.GetFloatInclusive();
        const float lo = hslRanges[i][0], hi = hslRanges[i][1];
        hsv[i] = lo + r * (hi - lo);
        // A hue range may run past a full turn: 0.9 to 1.2 with r = 0.5 gives 1.05, which becomes
        // 0.05.
        if (i == 0 && hsv[0] > 1.0f)
            hsv[0] -= 1.0f;
        // Distance groups carry the raw random number in alpha, not a value from the layer's
        // range.
        if (i == 3 && (groupFlags & PLACE_GROUP_DISTANCE))
            hsv[3] = r;
    }
    // Checked only after the loop, when the random numbers have been used up.
    if (!(groupFlags & PLACE_GROUP_COLOURED))
        return CHUNK_MODEL_GREY;
    return ZoneHsvToColour(hsv[0], hsv[1], hsv[2], hsv[3]);
}

// The squared distance at which a fade-in starts, a margin inside the far distance. When fadeFar
// is smaller than the margin the difference is negative and its square could exceed the far
// distance, so the result is capped: a fadeFar of 0 gives 0. The fade-in distance therefore never
// lies beyond the fade-out distance, which OnDistance and the instanced kind's distance constants
// rely on.
float ZoneFadeInSq(float fadeFar) {
    const float margin = fadeFar - CHUNK_MODEL_FADE_IN_MARGIN;
    return std::min(margin * margin, fadeFar * fadeFar);
}

Transform ZoneInstanceTransform(const PlacementInstance& instance) {
    Transform transform;
    MathTransformFromPosRotScale(&transform, instance.position, instance.scale, instance.rotation);
    return transform;
}

// ---- Model manager ----

CModelManager::CModelManager(NMap::IMap* map) : m_map(map) {
    // All entries get the built-in packs first. A manager without a map, or with a map of another
    // type, keeps just these.
    for (uint32_t i = 0; i < CHUNK_MODEL_MATERIALS; ++i)
        m_materials[i].builtin = s_znBuiltinPacks[i];
    if (!map || map->GetMapType() != int32_t(MAP_TYPE_CLIENT))
        return;
    m_flags |= ZONE_MODELS_CLIENT_MAP;
    // Setting builtin to kZnNoPack is what makes GetBuiltinMaterial return the entry's own bytes.
    for (const ZnClientMaterial& entry : s_znClientMaterials)
        m_materials[entry.index] = {kZnNoPack, entry.data, entry.bytes};
}

// An index out of range gives an empty pack, and an entry with neither source gives null data.
// Callers have to test data before use.
GrMaterialPackBytes CModelManager::GetBuiltinMaterial(uint32_t index) const {
    if (index >= CHUNK_MODEL_MATERIALS)
        return {};
    const ZnMaterialEntry& entry = m_materials[index];
    if (entry.builtin != kZnNoPack)
        return GrMaterialGetBuiltinPack(unsigned(entry.builtin));
    return {entry.data, entry.bytes};
}

CModelManager::~CModelManager() {
    // DestroyAsset removes the element from the set, so the loop takes the first one anew each
    // time instead of holding an iterator that the erase would invalidate. The owners' m_pending
    // lists are not told.
    while (!m_assets.empty())
        DestroyAsset(*m_assets.begin());
}

// Gives one lasting pointer per file name, so chunk models can store the result without copying
// the text. Names that differ only in the case of ASCII letters share an entry, and the first
// spelling seen is the one kept.
const char16_t* CModelManager::InternModelFile(const char16_t* file) {
    if (!file)
        return nullptr;
    std::u16string key(file);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    auto found = m_names.find(key);
    if (found != m_names.end())
        return found->second.text;
    // text may point into copy in the same entry, so an entry must not move or change its copy
    // once it is filled.
    ZnModelName& name = m_names[key];
    name.copy = file;
    name.text = MapFileTableExists() ? MapFileTableResolve(file) : name.copy.c_str();
    return name.text;
}

// Bit 1 is set in either case, and bit 0 joins it when the reflections preference is above 1.
uint32_t CModelManager::GetPassFlags() const {
    return MapPrefGet(MAP_PREF_REFLECTIONS) > 1 ? 3 : 2;
}

// Returns null for a group without instances. Build comes before StartFade because synchronous
// loads finish inside Build, and their models then receive the starting alpha too.
std::unique_ptr<IChunkModel> CModelManager::CreateChunkModel(const PlacementGroup& group, const ZoneLayer& layer,
                                                             const ChunkModelSetup& setup) {
    if (!group.instances.Count())
        return nullptr;
    if (group.flags & PLACE_GROUP_GROUND_COVER) {
        if (m_flags & ZONE_MODELS_EMPTY)
            return std::make_unique<CChunkEmptyModel>();
        auto model = std::make_unique<CChunkInstanceModel>(this);
        model->Build(group, layer, setup);
        model->StartFade(setup.keepFade);
        return model;
    }
    auto model = std::make_unique<CChunkIModels>(this);
    model->Build(group, layer, setup);
    model->StartFade(setup.keepFade);
    return model;
}

// The caller owns the returned reference. CLoadingAsset uses this for the first model of a slot,
// and CChunkIModels calls it again with the same parameters for further instances.
IModel* CModelManager::CreateModel(const ChunkLoadParams& params) {
    const uint32_t createFlags = (params.loadFlags & CHUNK_MODEL_LOAD_SYNCHRONOUS)
                                     ? uint32_t(NModel::MODEL_CREATE_FORCE_LOAD | NModel::MODEL_CREATE_FINALIZE_NOW)
                                     : 0;
    Transform identity;
    MathTransformIdentity(&identity);
    IModel* model = NModel::ModelCreate(params.file, createFlags, 0, &identity, 0, nullptr, nullptr,
                                        CHUNK_MODEL_MEM_CATEGORY, CHUNK_MODEL_ARENA);
    if (!model)
        return nullptr;
    model->SetPassFlags(GetPassFlags());
    if (params.kind == CHUNK_MODEL_KIND_LOAD_INDIVIDUAL)
        model->SetGroupCategory(CHUNK_MODEL_KIND_LOAD_INDIVIDUAL);
    model->SetScene(params.scene);
    model->SetRenderFlags(params.drawFlags, false);
    // Starts fully transparent, so nothing shows until the owner has placed the model and set its
    // alpha.
    model->SetAlpha(0, 0);
    model->SetVisible(params.visible);
    return model;
}

// A null result does not mean failure: a synchronous load that has already delivered its model
// returns null as well. In both cases the asset is gone, and only a pending one comes back.
CLoadingAsset* CModelManager::LoadAsset(const ChunkLoadParams& params, ChunkSlotInstances&& instances,
                                        CChunkModel* owner) {
    auto* asset = new CLoadingAsset(this, owner, params, std::move(instances));
    // Must come before Start, which may end in DestroyAsset, and that deletes only assets found in
    // the set.
    m_assets.insert(asset);
    if (asset->Start())
        return asset;  // pending
    return nullptr;
}

// A second call with the same pointer finds nothing to erase and does nothing.
void CModelManager::DestroyAsset(CLoadingAsset* asset) {
    if (m_assets.erase(asset))
        delete asset;
}

// ---- Pending loads ----

CLoadingAsset::CLoadingAsset(CModelManager* manager, CChunkModel* owner, const ChunkLoadParams& params,
                             ChunkSlotInstances&& instances)
    : m_manager(manager), m_owner(owner), m_params(params), m_instances(std::move(instances)) {}

CLoadingAsset::~CLoadingAsset() {
    // The notifier has to go before the reference does, or the model could later call a freed
    // listener.
    StopListening();
    if (m_model)
        m_model->Release();
}

void CLoadingAsset::StopListening() {
    if (m_listening && m_model)
        m_model->UnregisterNotifier(this);
    m_listening = false;
}

// A false result means that this object has been deleted, so the caller must not touch it again.
bool CLoadingAsset::Start() {
    m_model = m_manager->CreateModel(m_params);
    if (!m_model) {
        m_manager->DestroyAsset(this);
        return false;
    }
    // A synchronous load delivers at once, while the owner is still inside Build. A model that
    // happens to be ready without that flag still goes through the notifier.
    if (m_model->IsReady(1) && (m_params.loadFlags & CHUNK_MODEL_LOAD_SYNCHRONOUS)) {
        OnModelLoaded(m_model);  // frees this
        return false;
    }
    m_model->RegisterNotifier(this);
    m_listening = true;
    return true;
}

// Passes the reference to the caller. m_model is cleared so that the destructor does not release
// it a second time.
IModel* CLoadingAsset::TakeModel() {
    StopListening();
    IModel* model = m_model;
    m_model = nullptr;
    return model;
}

void CLoadingAsset::OnModelLoaded(IModel* model) {
    ASSERTMSG(model == m_model, "model == m_model");
    if (model != m_model)
        return;
    CChunkModel* owner = m_owner;
    // Taken before the owner is called, so the asset no longer listens or holds the model while
    // the owner's code runs.
    IModel* loaded = TakeModel();
    owner->OnAssetLoaded(this, loaded);
    // The owner has added its own references to what it keeps by now, so the one from loading can
    // go. Destroying the asset comes last because it frees this object.
    loaded->Release();
    m_manager->DestroyAsset(this);
}

// Forgets the model without unregistering or releasing, since it is already going away. The asset
// itself stays in the manager's set until its owner or the manager destroys it.
void CLoadingAsset::OnModelDestroyed(IModel* model) {
    if (model == m_model) {
        m_listening = false;
        m_model = nullptr;
    }
}

// ---- Chunk models ----

CChunkModel::~CChunkModel() {
    DropAssets();  // the kinds release their own models
}

// Fills the settings shared by both kinds, then makes one slot per model file. Example: files A,
// B, A, C sort to A, A, B, C when their addresses rise in that order, which gives slot 0 two
// instances and slots 1 and 2 one each.
void CChunkModel::Build(const PlacementGroup& group, const ZoneLayer& layer, const ChunkModelSetup& setup) {
    m_token = group.token;
    m_layer = group.layer;
    m_groupFlags = group.flags;
    m_state = setup.state;
    m_drawFlags = setup.drawFlags;
    // Kept squared so that OnDistance can compare without a square root.
    m_fadeOutSq = group.fadeFar * group.fadeFar;
    m_fadeInSq = ZoneFadeInSq(group.fadeFar);
    m_materialFile = group.material ? m_manager->InternModelFile(group.material) : nullptr;
    std::copy(&layer.hslRanges[0][0], &layer.hslRanges[0][0] + 8, &m_hslRanges[0][0]);
    m_scaleJitter = layer.instanceScaleJitter;
    m_instanceCount = group.instances.Count();
    if (m_kind == CHUNK_MODEL_KIND_MODELS && (group.flags & PLACE_GROUP_FLOATS))
        m_state |= CHUNK_MODEL_FLOATS;

    std::vector<const PlacementInstance*> sorted;
    for (unsigned i = 0; i < group.instances.Count(); ++i)
        sorted.push_back(&group.instances[i]);
    // Files are ordered and grouped by pointer, not by text, so the same name at two addresses
    // would take two slots. The stable sort keeps the placing order within a file, which decides
    // whose flags speak for the slot below.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PlacementInstance* a, const PlacementInstance* b) {
        return std::less<const char16_t*>()(a->file, b->file);
    });
    uint32_t slot = 0;
    for (size_t first = 0; first < sorted.size();) {
        size_t end = first;
        while (end < sorted.size() && sorted[end]->file == sorted[first]->file)
            ++end;
        if (slot >= CHUNK_MODEL_SLOTS) {
            LogMsg(LOG_SEVERITY_ERROR, "Zones: a ground-cover group of layer %u names more than %u model files; "
                   "the others are left out", uint32_t(m_layer), CHUNK_MODEL_SLOTS);
            break;
        }
        ChunkSlotInstances instances;
        instances.slot = slot;
        for (size_t i = first; i < end; ++i) {
            const bool grey = sorted[i]->flags & PLACE_FLAG_GREY;
            instances.transforms.push_back(ZoneInstanceTransform(*sorted[i]));
            // Grey instances come out as 0x7F7F7F7F and take no numbers from the generator.
            instances.colours.push_back(grey ? ZoneHsvToColour(0, 0, 0.5f, 0.5f)
                                             : ZoneLayerColour(m_manager->GetColourRandom(), m_hslRanges, m_groupFlags));
        }
        ChunkLoadParams params;
        params.file = sorted[first]->file;
        params.kind = m_kind == CHUNK_MODEL_KIND_INSTANCE ? CHUNK_MODEL_KIND_LOAD_INSTANCED
                                                          : CHUNK_MODEL_KIND_LOAD_INDIVIDUAL;
        params.scene = setup.scene;
        params.visible = setup.visible;
        params.loadFlags = setup.loadFlags;
        params.drawFlags = setup.drawFlags;
        // The first instance of the file decides for the whole slot.
        if (sorted[first]->flags & PLACE_FLAG_ALT_MATERIAL) {
            // Noted before LoadAsset, because a synchronous load reaches TakeModel inside that
            // call and reads the mask there.
            if (m_kind == CHUNK_MODEL_KIND_INSTANCE)
                static_cast<CChunkInstanceModel*>(this)->NoteSlot(slot, sorted[first]->flags);
            else
                params.drawFlags |= CHUNK_MODEL_DRAW_ALTERNATIVE;
        }
        // Only loads still under way are remembered. An instance without a file loads nothing but
        // its slot number is used up all the same.
        if (params.file)
            if (CLoadingAsset* asset = m_manager->LoadAsset(params, std::move(instances), this))
                m_pending.push_back(asset);
        ++slot;
        first = end;
    }
}

void CChunkModel::OnAssetLoaded(CLoadingAsset* asset, IModel* model) {
    // Set before TakeModel, which reads this bit to decide whether the new model is drawn.
    if (m_alpha <= 0)
        m_state |= CHUNK_MODEL_HIDDEN;  // shown once a fade-in starts
    // A synchronous load arrives before Build could add it to the list, so not finding it is
    // expected in that case.
    auto found = std::find(m_pending.begin(), m_pending.end(), asset);
    const bool pending = found != m_pending.end();
    ASSERTMSG(pending || (asset->Params().loadFlags & CHUNK_MODEL_LOAD_SYNCHRONOUS),
              "found || modelData.loadFlags & MODEL_LOAD_SYNCHRONOUS");
    if (pending)
        m_pending.erase(found);
    TakeModel(*asset, model);
    Apply();
}

void CChunkModel::DropAssets() {
    std::vector<CLoadingAsset*> pending;
    // Empties the member first, so the list holds no pointer to an asset that is being freed.
    pending.swap(m_pending);
    for (CLoadingAsset* asset : pending)
        m_manager->DestroyAsset(asset);
}

// Drops the models already loaded as well as the loads still pending.
void CChunkModel::DropPending() {
    DropAssets();
    ReleaseModels();
}

// Moves alpha by elapsed toward 1 or 0, so a full fade takes 1.0 of elapsed: from 0.25, a step of
// 0.5 fading in gives 0.75 and the next one stops at 1. A negative step counts as 0, and an alpha
// below 0 starts from 0.
void CChunkModel::StepFade(float elapsed) {
    if (m_state & (CHUNK_MODEL_FADING_OUT | CHUNK_MODEL_FADING_IN)) {
        const float target = (m_state & CHUNK_MODEL_FADING_IN) ? 1.0f : 0.0f;
        const float step = std::max(elapsed, 0.0f);
        float alpha = m_alpha < 0 ? 0.0f : m_alpha;
        alpha = target > alpha ? std::min(alpha + step, target) : std::max(alpha - step, target);
        m_alpha = std::clamp(alpha, 0.0f, 1.0f);
        // The exact comparison works because the step is limited to the target and lands on 0
        // itself.
        if (m_alpha == 0 && !(m_state & CHUNK_MODEL_FADING_IN)) {
            m_state &= uint8_t(~CHUNK_MODEL_FADING_OUT);
            if (!(m_state & CHUNK_MODEL_HIDDEN)) {
                m_state |= CHUNK_MODEL_HIDDEN;
                SetEnabled(false, false);
            }
        } else if (m_alpha > 0 && (m_state & CHUNK_MODEL_FADING_IN)) {
            if (m_alpha >= 1.0f)
                m_state &= uint8_t(~CHUNK_MODEL_FADING_IN);
            if (m_state & CHUNK_MODEL_HIDDEN) {
                // Cleared before SetEnabled, which would otherwise keep the models off because of
                // this bit.
                m_state &= uint8_t(~CHUNK_MODEL_HIDDEN);
                SetEnabled(true, false);
            }
        }
    }
    Apply();
}

void CChunkModel::SetDebugDisplay(uint32_t value) {
    m_state = value ? uint8_t(m_state | CHUNK_MODEL_HIDDEN) : uint8_t(m_state & ~CHUNK_MODEL_HIDDEN);
    EnableModels(!(m_state & CHUNK_MODEL_HIDDEN));
}

// The hidden bit wins over a request to switch on. A step of 10 is longer than any fade, so it
// ends in one go, and StepFade calls back with finishFades false, which stops the recursion.
void CChunkModel::SetEnabled(bool on, bool finishFades) {
    if (finishFades && (m_state & (CHUNK_MODEL_FADING_OUT | CHUNK_MODEL_FADING_IN)))
        StepFade(10.0f);
    EnableModels(on && !(m_state & CHUNK_MODEL_HIDDEN));
}

void CChunkModel::OnDistance(const Vec3&, float distanceSq, float, bool lod) {
    // These groups have no fade over time here: alpha jumps between 1 and 0 at the far distance,
    // and the renderer gets the fade range through the distance constant.
    if (m_kind == CHUNK_MODEL_KIND_INSTANCE && (m_groupFlags & PLACE_GROUP_DISTANCE)) {
        m_alpha = distanceSq <= m_fadeOutSq ? 1.0f : 0.0f;
        SetEnabled(m_alpha > 0, false);
        return;
    }
    if (lod)
        UpdateLod(distanceSq);
    // Sets only the direction, and StepFade does the moving. Between the two distances nothing
    // changes, so a viewer hovering at the edge does not flip the fade: with limits of 90 and 100,
    // a distance of 95 leaves a running fade as it is.
    if (distanceSq <= m_fadeInSq && m_alpha != 1.0f) {
        m_state = uint8_t((m_state | CHUNK_MODEL_FADING_IN) & ~CHUNK_MODEL_FADING_OUT);
    } else if (distanceSq >= m_fadeOutSq && m_alpha != 0.0f) {
        m_state = uint8_t((m_state | CHUNK_MODEL_FADING_OUT) & ~CHUNK_MODEL_FADING_IN);
    }
}

void CChunkModel::SetPassFlags(uint32_t flags) {
    SetModelPassFlags(flags);
}

void CChunkModel::SetDebugTint(bool on) {
    m_state = on ? uint8_t(m_state | CHUNK_MODEL_DEBUG_TINT) : uint8_t(m_state & ~CHUNK_MODEL_DEBUG_TINT);
    Apply();
}

void CChunkModel::SetFadeByDistance(bool on) {
    m_state = on ? uint8_t(m_state | CHUNK_MODEL_DEBUG_LOD) : uint8_t(m_state & ~CHUNK_MODEL_DEBUG_LOD);
    Apply();
}

// Without keep the models start fully opaque, with no fade-in. With it the current alpha stays.
void CChunkModel::StartFade(bool keep) {
    if (!keep)
        m_alpha = 1.0f;
    Apply();
}

// ---- Instanced kind ----

void CChunkInstanceModel::NoteSlot(uint32_t slot, uint32_t flags) {
    // One bit per slot. The range test also keeps the shift within the mask.
    if (slot < CHUNK_MODEL_SLOTS && (flags & PLACE_FLAG_ALT_MATERIAL))
        m_alternativeMask |= 1u << slot;
}

// Returns a reference that the caller releases. The group's material file comes first, then the
// slot's own, then a built-in pack. The result depends on m_textures and m_lodFlags, so both must
// be up to date before the call.
CIGrMaterial* CChunkInstanceModel::MakeMaterial(uint32_t slot, uint32_t extraFlags) {
    ASSERTMSG(m_textures[0], "m_textures[TEXTURE_TYPE_DIFFUSE]");
    const bool normal = m_textures[1] && (m_groupFlags & PLACE_GROUP_KIND_1);
    uint32_t flags = extraFlags | 0x8000;
    if (m_groupFlags & PLACE_GROUP_DISTANCE)
        flags |= 0x20000000;
    CIGrTexture* textures[CHUNK_MODEL_TEXTURES];
    uint32_t count = 0;
    // Empty entries are skipped, so textures after a gap move down a place.
    for (CIGrTexture* texture : m_textures)
        if (texture)
            textures[count++] = texture;
    const char16_t* file = m_materialFile ? m_materialFile : m_slotMaterial[slot];
    if (file && *file)
        return GrMaterialCreateFromFile(file, count, textures, flags, CHUNK_MODEL_SORT);
    const bool noAlpha = m_groupFlags & PLACE_GROUP_FLAG_10;
    const bool nearMaterial = m_lodFlags & CHUNK_MODEL_LOD_NEAR;
    const bool animated = m_lodFlags & CHUNK_MODEL_LOD_ANIMATED;
    // Example: no alpha, near, static and with a normal map is 8 + (2 + 0) x 2 + 1 = 13.
    const uint32_t index = (noAlpha ? 8 : 0) + ((nearMaterial ? 2 : 0) + (animated ? 1 : 0)) * 2 + (normal ? 1 : 0);
    GrMaterialPackBytes pack = m_manager->GetBuiltinMaterial(index);
    if (!pack.data) {
        LogMsg(LOG_SEVERITY_ERROR, "Ground cover: bad material usage %s%s%s%s", normal ? "Normal " : "",
               animated ? "Animation " : "", nearMaterial ? "Interaction " : "", noAlpha ? "NoAlpha " : "");
        // Entry 0 has data in both sets of materials, so something is still drawn.
        pack = m_manager->GetBuiltinMaterial(0);
    }
    return GrMaterialCreateFromData(pack.bytes, pack.data, count, textures, flags, CHUNK_MODEL_SORT);
}

void CChunkInstanceModel::TakeModel(const CLoadingAsset& asset, IModel* model) {
    const ChunkSlotInstances& instances = asset.Instances();
    const uint32_t slot = instances.slot;
    ASSERTMSG(slot < CHUNK_MODEL_SLOTS && !m_models[slot],
              "instData.instanceId < arrsize(m_models) && m_models[instData.instanceId] == NULL");
    // A slot is filled once. A second model for it is ignored, and the caller's release disposes
    // of it.
    if (slot >= CHUNK_MODEL_SLOTS || m_models[slot])
        return;
    char16_t material[260] = {};
    if (model->GetSubmodelCount())
        model->GetSubmodelMaterialName(0, material, 260);
    m_slotMaterial[slot] = material[0] ? m_manager->InternModelFile(material) : nullptr;
    CIGrGeoset* geoset = nullptr;
    CIGrTexture* textures[CHUNK_MODEL_TEXTURES] = {};
    uint32_t textureCount = CHUNK_MODEL_TEXTURES;
    if (!model->GetClusterData(&geoset, textures, &textureCount, nullptr, nullptr, 0))
        textureCount = 0;
    // The first model that brings a diffuse texture supplies the textures for every slot of the
    // group, and its references move into m_textures. Those of later models are released.
    if (!m_textures[0] && textureCount && textures[0]) {
        std::copy(textures, textures + CHUNK_MODEL_TEXTURES, m_textures);
    } else {
        for (CIGrTexture* texture : textures)
            RefObjectAssign<CIGrTexture>(&texture, nullptr);
    }
    // MakeMaterial needs a first texture, so a plain colour takes its place.
    if (!m_textures[0])
        m_textures[0] = GrBuildColorTexture(CHUNK_MODEL_MISSING_TEXTURE, 0, GR_TEXTURE_MEM_CATEGORY,
                                            MEM_ARENA_DEFAULT);
    // A box of 30 units stands in for a model without geometry.
    if (!geoset) {
        const float lo[3] = {0, 0, 0}, hi[3] = {30, 30, -30};
        geoset = GrBuildBox(lo, hi);
    }
    // Has to be settled before MakeMaterial, which chooses the pack by this flag.
    if (model->IsStatic())
        m_lodFlags &= uint16_t(~CHUNK_MODEL_LOD_ANIMATED);
    else
        m_lodFlags |= CHUNK_MODEL_LOD_ANIMATED;
    const uint32_t extra = (m_alternativeMask & (1u << slot)) ? 0 : CHUNK_MODEL_MATERIAL_NO_ALTERNATIVE;
    CIGrMaterial* grMaterial = MakeMaterial(slot, extra);
    CIGrGeometry* geometry = geoset;
    CIGrModel* grModel = GrModelCreate(1, &geometry, &grMaterial, 1, nullptr, nullptr);
    // Our own references are dropped whether or not the renderer model was made. On failure the
    // slot stays empty.
    GrMaterialRelease(grMaterial);
    RefObjectAssign<CIGrGeoset>(&geoset, nullptr);
    if (!grModel)
        return;
    GrModelSetEnabled(grModel, m_alpha > 0 && !(m_state & CHUNK_MODEL_HIDDEN));
    GrModelSetGroup(grModel, CHUNK_MODEL_DRAW_GROUP);
    GrModelSetPassFlags(grModel, m_manager->GetPassFlags());
    GrModelSetScene(grModel, asset.Params().scene);
    GrModelSetInstances(grModel, uint32_t(instances.transforms.size()), instances.transforms.data(),
                        instances.colours.data());
    m_models[slot] = grModel;
    // The loader releases its reference right after this method returns, so the slot takes its own
    // and holds it until ReleaseModels.
    model->AddRef();
    m_slotSource[slot] = model;
    // One past the highest filled slot, not the number of models: slot 3 alone gives 4.
    m_count = std::max(m_count, slot + 1);
}

void CChunkInstanceModel::EnableModels(bool on) {
    for (CIGrModel* model : m_models)
        if (model)
            GrModelSetEnabled(model, on);
}

void CChunkInstanceModel::ApplyModels() {
    const float alpha = std::clamp(m_alpha, 0.0f, 1.0f);
    for (uint32_t slot = 0; slot < CHUNK_MODEL_SLOTS; ++slot) {
        CIGrModel* model = m_models[slot];
        if (!model)
            continue;
        if (m_state & CHUNK_MODEL_DEBUG_TINT) {
            // Derives a tint from the model's address so that neighbouring models can be told
            // apart. The low four bits are dropped because alignment leaves little variety in
            // them. Example: low bits 100111 of the id give 3, 1 and 2, so the tint is 1, 0.33 and
            // 0.67.
            const uintptr_t id = reinterpret_cast<uintptr_t>(model) >> 4;
            const float thirds[3] = {float(id & 3) / 3, float((id >> 2) & 3) / 3, float((id >> 4) & 3) / 3};
            GrModelSetConstant(model, CHUNK_MODEL_FADE_CONSTANT, ZnModelVec(thirds[0], thirds[1], thirds[2], alpha));
        } else {
            GrModelSetConstant(model, CHUNK_MODEL_FADE_CONSTANT, ZnModelVec(1, 1, 1, alpha));
        }
        if (m_groupFlags & PLACE_GROUP_DISTANCE) {
            const float a = std::max(std::sqrt(m_fadeOutSq) - 1086.116f, 0.0f);
            const float b = std::max(std::sqrt(m_fadeInSq) - 1086.116f, 0.0f);
            // Slope and offset of a line that is 1 at b and about 0 at a. Example: a = 1000 and b
            // = 800 give c of about 200, a slope of -0.005 and an offset of 5, so 800 maps to 1
            // and 1000 to 0. The small addend prevents a division by zero when both distances are
            // equal.
            const float c = a - b + 0.0001f;
            GrModelSetConstant(model, CHUNK_MODEL_DISTANCE_CONSTANT, ZnModelVec(-1 / c, b / c + 1, m_scaleJitter, 0));
        }
    }
}

// Leaves m_slotMaterial alone, since those names belong to the manager's table.
void CChunkInstanceModel::ReleaseModels() {
    for (uint32_t slot = 0; slot < CHUNK_MODEL_SLOTS; ++slot) {
        GrModelRelease(m_models[slot]);
        m_models[slot] = nullptr;
        if (m_slotSource[slot])
            m_slotSource[slot]->Release();
        m_slotSource[slot] = nullptr;
    }
    for (CIGrTexture*& texture : m_textures)
        RefObjectAssign<CIGrTexture>(&texture, nullptr);
    m_count = 0;
}

// Reaches only models that exist now. Those still loading ask the manager for the flags when they
// arrive.
void CChunkInstanceModel::SetModelPassFlags(uint32_t flags) {
    for (CIGrModel* model : m_models)
        if (model)
            GrModelSetPassFlags(model, flags);
}

void CChunkInstanceModel::UpdateLod(float distanceSq) {
    if (!(m_lodFlags & CHUNK_MODEL_LOD_ANIMATED))
        return;
    // The morph region's distance decides; without that module the near
    // material switches at the fade-in distance.
    const bool nearNow = distanceSq < m_fadeInSq;
    const bool nearBefore = m_lodFlags & CHUNK_MODEL_LOD_NEAR;
    // Materials are rebuilt only when the viewer crosses the distance, not on each call.
    if (nearNow == nearBefore)
        return;
    // Updated before the loop because MakeMaterial reads the near bit.
    m_lodFlags = nearNow ? uint16_t(m_lodFlags | CHUNK_MODEL_LOD_NEAR) : uint16_t(m_lodFlags & ~CHUNK_MODEL_LOD_NEAR);
    for (uint32_t slot = 0; slot < CHUNK_MODEL_SLOTS; ++slot) {
        if (!m_models[slot] || !m_textures[0])
            continue;
        const uint32_t extra = (m_alternativeMask & (1u << slot)) ? CHUNK_MODEL_MATERIAL_NO_ALTERNATIVE : 0;
        CIGrMaterial* material = MakeMaterial(slot, extra);
        GrModelSetMaterial(m_models[slot], material);
        GrMaterialRelease(material);
    }
}

bool CChunkInstanceModel::Trace(const Vec3& a, const Vec3& b, float maxDistance, IModel** hit) {
    return false;  // instanced ground cover is not hit by traces
}

// ---- Individual kind ----

void CChunkIModels::Show(IModel* model) {
    model->SetAlpha(std::clamp(m_alpha, 0.0f, 1.0f), 0);
    // Without a group material the model keeps its own.
    if (m_materialFile)
        model->SetMaterialOverride(m_materialFile, kZnAllMaterials, 0, nullptr, 0, 0, false);
    model->SetVisible(m_alpha > 0 && !(m_state & CHUNK_MODEL_HIDDEN));
}

// A static model draws every instance of the slot from one renderer model;
// one that moves gets a model of its own per instance.
void CChunkIModels::TakeModel(const CLoadingAsset& asset, IModel* model) {
    const ChunkSlotInstances& instances = asset.Instances();
    if (instances.slot >= CHUNK_MODEL_SLOTS || instances.transforms.empty())
        return;
    std::vector<IModel*>& list = m_slots[instances.slot];
    // The list owns one reference per model, and the loader releases its own after this call.
    model->AddRef();
    if (model->IsStatic()) {
        model->SetInstanceTransforms(uint32_t(instances.transforms.size()), instances.transforms.data(),
                                     instances.colours.data());
        Show(model);
        list.push_back(model);
        return;
    }
    auto place = [&](IModel* target, size_t i) {
        target->SetTransform(instances.transforms[i]);
        const uint32_t colour = instances.colours[i];
        // Unpacks 0xAARRGGBB into red, green, blue, alpha order: 0xFF00FFFF becomes 0, 255, 255,
        // 255.
        const uint8_t rgba[4] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(colour >> 24)};
        target->SetColor(rgba, false);
        Show(target);
        list.push_back(target);
    };
    // The loaded model serves the first instance and the others get new ones, whose references go
    // straight into the list. An instance whose model cannot be created is left out.
    place(model, 0);
    for (size_t i = 1; i < instances.transforms.size(); ++i)
        if (IModel* more = m_manager->CreateModel(asset.Params()))
            place(more, i);
}

void CChunkIModels::EnableModels(bool on) {
    for (const std::vector<IModel*>& list : m_slots)
        for (IModel* model : list)
            model->SetVisible(on);
}

void CChunkIModels::ApplyModels() {
    const float alpha = std::clamp(m_alpha, 0.0f, 1.0f);
    for (const std::vector<IModel*>& list : m_slots)
        for (IModel* model : list)
            model->SetAlpha(alpha, 0);
}

// Clears the lists after releasing, so a second call releases nothing twice.
void CChunkIModels::ReleaseModels() {
    for (std::vector<IModel*>& list : m_slots) {
        for (IModel* model : list)
            model->Release();
        list.clear();
    }
}

void CChunkIModels::SetModelPassFlags(uint32_t flags) {
    for (const std::vector<IModel*>& list : m_slots)
        for (IModel* model : list)
            model->SetPassFlags(flags);
}

// Passes false for lod because these models pick their own level from the camera position. That is
// done only when the change reaches the threshold, which spares a walk over all models for small
// movements.
void CChunkIModels::OnDistance(const Vec3& camera, float distanceSq, float change, bool lod) {
    CChunkModel::OnDistance(camera, distanceSq, change, false);
    if (change < CHUNK_MODEL_LOD_CHANGE)
        return;
    for (const std::vector<IModel*>& list : m_slots)
        for (IModel* model : list)
            model->UpdateLodFromDistance(camera, 1.0f);
    if (m_state & CHUNK_MODEL_DEBUG_LOD)
        Apply();
}

bool CChunkIModels::Trace(const Vec3& a, const Vec3& b, float maxDistance, IModel** hit) {
    bool found = false;
    for (const std::vector<IModel*>& list : m_slots) {
        for (IModel* model : list) {
            float distance = 0;
            uint32_t submodel = 0, value = 0;
            if (model->IntersectRay(a, b, 0, &distance, &submodel, &value) && distance <= maxDistance) {
                *hit = model;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace MapZone
