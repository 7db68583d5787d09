/*
 * Holds the state of a placed prop and drives the model that shows it. LoadFromRecord fills the
 * fields from a pack record, and CreateModel later turns them into create flags, pass bits and LOD
 * distances. For a loaded prop UpdateDistance decides which way to fade, and Advance carries the
 * fade out and pushes visibility to the model. The two communicate through bits in m_state, where
 * PROP_STATE_REFRESH marks model settings that the next Advance has to reapply.
 */
#include "Engine/Map/Prop/PrProp.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Model/ModelInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MapPropNs {

namespace {

constexpr unsigned PROP_NAME_CHARS = 1024;
// Model create flags the prop flags ask for.
constexpr uint32_t PROP_CREATE_NO_PASS_2 = NModel::MODEL_CREATE_FLAG_15;
constexpr uint32_t PROP_CREATE_FLAG_80 = NModel::MODEL_CREATE_FLAG_13;
// Render bits of a new model.
constexpr uint32_t PROP_PASS_REFLECTION = 1;
constexpr uint32_t PROP_PASS_MAIN = 2;
constexpr uint32_t PROP_PASS_ANIMATED = 4;
constexpr uint32_t PROP_GROUP_CATEGORY = 6;
constexpr uint32_t PROP_DEBUG_VIS = 8;

// A file name of the record interned in the map's file table; null for none,
// an empty one, one that may not be opened (Error line), or without a map's
// file table (a context of no map).
const char16_t* PrReadFileName(const NPackFile::TPackPtr<char16_t>& field) {
    char16_t name[PROP_NAME_CHARS];
    // The order matters: name is uninitialised until PackReadString has succeeded, so its first
    // character is tested last.
    if (!MapFileTableExists() || !NPackFile::PackReadString(field, name, PROP_NAME_CHARS) || !name[0])
        return nullptr;
    if (!MapFileNameAllowed(name)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Prop: the file '%s' is not a file of the game's data; it is left out", name);
        return nullptr;
    }
    return MapFileTableResolve(name);
}

Vec3 PrVec3(const PackPropFloat3& v) {
    return {v.x, v.y, v.z};
}

uint32_t PrHashU32(uint32_t h, uint32_t value) {
    return HashBytesContinue(h, &value, sizeof(value));
}

// The 32-bit value a file reference hashes as: the same file name gives the
// same value, no file 0.
uint32_t PrFileValue(const char16_t* name) {
    // Hashes the characters rather than the pointer, so the value does not depend on where the
    // name is stored.
    return name ? HashBytes(name, unsigned(std::char_traits<char16_t>::length(name) * sizeof(char16_t))) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CProp

void CProp::GetInfo(PropToolInfo* info) {
    std::memset(info, 0, sizeof(*info));
    if (m_filename) {
        // Copies one character less than the array holds, so a longer name is cut and the zero
        // fill above still terminates it.
        const size_t chars = std::min<size_t>(std::char_traits<char16_t>::length(m_filename), PROP_FILENAME_CHARS - 1);
        std::memcpy(info->filename, m_filename, chars * sizeof(char16_t));
    }
    info->animSequence = m_animSequence;
    info->permutation = m_permutation;
    info->position = m_position;
    info->rotation = m_rotation;
    std::memcpy(info->color, m_color, sizeof(m_color));
    info->scale = m_scale;
    info->lod1 = m_lod1;
    info->lod2 = m_lod2;
    info->flags = m_flags;
    // Goes through the virtual overload that takes an index, which CPropInstance overrides; the
    // version in CProp ignores the index.
    info->guid = GetGuid(~0u);
    info->bucket = m_bucket;
    info->byte = m_byte;
    std::copy(std::begin(m_blitTextures), std::end(m_blitTextures), info->blitTextures);
}

uint64_t CProp::GetGuid(uint32_t) {
    return m_guid;
}

uint32_t CProp::Trace(const Vec3& start, const Vec3& end, float* distance, uint32_t* memberIndex) {
    ASSERTMSG(distance, "dist != NULL");
    if (!distance)
        return 0;
    return TraceModel(start, end, distance, memberIndex);
}

void CProp::SetEnabled(bool enabled) {
    const uint32_t old = m_state;
    m_state = enabled ? m_state & ~PROP_STATE_HIDDEN : m_state | PROP_STATE_HIDDEN;
    // Setting the state it already has costs no render update.
    if (m_state != old)
        UpdateRenderState();
}

void CProp::SetContext(IPropContext* context, uint64_t guid) {
    m_context = context;
    m_guid = guid;
}

void CProp::LoadFromRecord(const PackMapPropObj& record) {
    m_filename = PrReadFileName(record.filename);
    m_permutation = record.permutation;
    m_position = PrVec3(record.position);
    m_rotation = PrVec3(record.rotation);
    std::memcpy(m_color, record.color, sizeof(m_color));
    m_scale = record.scale;
    // Bits outside PROP_FLAGS_KEPT are dropped, so a record cannot set them.
    m_flags = record.flags & PROP_FLAGS_KEPT;
    m_byte = record.byte;
    m_lod1 = record.lod1;
    m_lod2 = record.lod2;
    m_bucket = record.bucketId;
    m_sortLayer = record.sortLayer;
    // Clears any earlier sequence; a record that has one must call SetAnimSequence after this
    // method.
    m_animSequence = 0;
    m_bounds = {record.bounds.x0, record.bounds.y0, record.bounds.x1, record.bounds.y1};
    const uint32_t constantCount = record.constants.Count();
    m_constants.SetCount(constantCount);
    for (uint32_t i = 0; i < constantCount; ++i) {
        PackMapPropConstant stored;
        // Copied bytewise into a local, so reading the fields does not depend on the alignment of
        // the packed data.
        std::memcpy(&stored, record.constants.Data() + i, sizeof(stored));
        PropConstant& constant = m_constants[i];
        constant.token = stored.token;
        std::memcpy(constant.value, stored.constant, sizeof(constant.value));
        constant.submodel = stored.submodel;
    }
    // Textures beyond the fixed array are ignored. With fewer, the remaining slots keep what they
    // had, which is null in a new prop.
    const uint32_t blitCount = std::min<uint32_t>(record.blitTextures.Count(), PROP_BLIT_TEXTURES);
    for (uint32_t i = 0; i < blitCount; ++i)
        m_blitTextures[i] = PrReadFileName(record.blitTextures.Data()[i]);
}

void CProp::SetAnimSequence(uint64_t token) {
    m_animSequence = token;
    // Asks for the animation to be refreshed but not the permutation. CProp's Refresh does
    // nothing; CPropModel overrides it.
    Refresh(0, true, false);
}

void CProp::AddFlags(uint32_t bits) {
    // The bits are stored first, so the reload below already creates its model with them. Without
    // a reload bit, or with no model loaded, storing them is all that happens.
    m_flags |= bits;
    if (!(bits & PROP_FLAGS_RELOAD) || !IsLoaded())
        return;
    NMap::IMap* map = m_context ? m_context->GetMap() : nullptr;
    // Passing true releases the model directly instead of giving it back through the context's
    // ReleaseModel.
    Unload(true);
    Load(map ? map->GetScene() : nullptr, m_context ? m_context->GetWindowPosition() : Vec3{}, 0, 0);
    UpdateRenderState();
    m_state |= PROP_STATE_REFRESH;
}

// Placement, scale, guid and animation are left out, so copies of a prop in different spots hash
// alike. The order of the steps is part of the result: an empty texture slot still adds a 0, so
// one texture in slot 0 and the same texture in slot 1 give different values.
void CProp::AppearanceHash(uint32_t* h) const {
    uint32_t hash = *h;
    for (const char16_t* blit : m_blitTextures)
        hash = PrHashU32(hash, PrFileValue(blit));
    for (const PropConstant& constant : m_constants) {
        hash = HashBytesContinue(hash, constant.value, sizeof(constant.value));
        hash = PrHashU32(hash, constant.token);
        hash = PrHashU32(hash, constant.submodel);
    }
    hash = HashBytesContinue(hash, m_color, sizeof(m_color));
    if (m_filename)
        hash = HashBytesContinue(hash, m_filename,
                                 unsigned((std::char_traits<char16_t>::length(m_filename) + 1) * sizeof(char16_t)));
    // Only the appearance bits count; props differing in other flags still match.
    hash = PrHashU32(hash, m_flags & PROP_FLAGS_APPEARANCE);
    // The 64-bit permutation goes in as two halves, the low one first.
    hash = PrHashU32(hash, uint32_t(m_permutation));
    hash = PrHashU32(hash, uint32_t(m_permutation >> 32));
    *h = hash;
}

void CProp::ApplyRenderFlags(uint32_t renderFlags) {
    // Only the low 16 bits are kept.
    m_renderFlags = uint16_t(renderFlags);
    m_state |= PROP_STATE_REFRESH;
    UpdateRenderState();
}

// The names are copied as pointers, so both props refer to the same strings. Scale, permutation,
// flags, sort layer and bounds also stay this prop's own.
void CProp::CopyLookFrom(const CProp& other) {
    m_filename = other.m_filename;
    std::memcpy(m_color, other.m_color, sizeof(m_color));
    m_byte = other.m_byte;
    m_lod1 = other.m_lod1;
    m_lod2 = other.m_lod2;
    std::copy(std::begin(other.m_blitTextures), std::end(other.m_blitTextures), m_blitTextures);
}

// ---------------------------------------------------------------------------
// CPropWorld

CPropWorld::~CPropWorld() = default;

CPropModel* CPropWorld::Unpack(uint64_t, IPropContext*) {
    ASSERT_ALWAYS("Only instance Props can be unpacked");
    return nullptr;
}

MapRect CPropWorld::ComputeBounds(const MapRect&) {
    ASSERT_ALWAYS("false");
    return m_bounds;
}

// Returns null when there is no context or it yields no model. The result is not stored in m_model
// here; that is left to the caller.
IModel* CPropWorld::CreateModel(CIGrScene* scene, uint32_t loadFlag) {
    uint32_t createFlags = 0;
    if (m_flags & PROP_FLAG_NO_PASS_2)
        createFlags |= PROP_CREATE_NO_PASS_2;
    if (m_flags & PROP_FLAG_CREATE_10)
        createFlags |= PROP_CREATE_FLAG_80;
    if (loadFlag)
        createFlags |= NModel::MODEL_CREATE_FORCE_LOAD;
    // The default sequence does not count as a request, yet it still sets the animated pass bit
    // below, which needs only a nonzero token.
    if (m_animSequence && m_animSequence != PROP_DEFAULT_ANIM)
        createFlags |= NModel::MODEL_CREATE_ANIMATION_REQUESTED;
    uint32_t passFlags = m_animSequence ? PROP_PASS_ANIMATED : 0;
    if (!(m_flags & PROP_FLAG_NO_PASS_2))
        passFlags |= PROP_PASS_MAIN;
    if (MapPrefGet(MAP_PREF_REFLECTIONS) > 1 && !(m_flags & PROP_FLAG_NO_REFLECTION))
        passFlags |= PROP_PASS_REFLECTION;
    IModel* model = m_context ? m_context->AcquireModel(this, m_filename, createFlags) : nullptr;
    if (!model)
        return nullptr;
    model->SetVisible(true);
    model->SetPassFlags(passFlags);
    model->SetGroupCategory(PROP_GROUP_CATEGORY);
    model->SetScene(scene);
    // Two zero distances count as unset even with the flag on, and the model then keeps its own.
    if ((m_flags & PROP_FLAG_LOD_DISTANCES) && (m_lod1 != 0.0f || m_lod2 != 0.0f))
        model->SetLodDistances(m_lod1, m_lod2);
    if (m_flags & PROP_FLAG_MODEL_209)
        model->SetRenderFlags(1, false);
    // Called last, so an override finds the model with its scene and settings already applied.
    OnModelCreated(model);
    return model;
}

// Unlike ApplyRenderFlags this does not call UpdateRenderState; the change waits for the next
// Advance.
void CPropWorld::StoreRenderFlags(uint32_t renderFlags) {
    m_renderFlags = uint16_t(renderFlags);
    m_state |= PROP_STATE_REFRESH;
}

void CPropWorld::Listen(IModel* model) {
    model->SetAnimationRateJitter(true);
    model->SetCallerFlag(true);
    // Unload undoes this registration before it lets go of the model.
    model->RegisterNotifier(this);
}

void CPropWorld::Unload(bool releaseNow) {
    if (!m_model)
        return;
    m_model->UnregisterNotifier(this);
    if (releaseNow || !m_context)
        m_model->Release();
    else
        m_context->ReleaseModel(this, m_filename, m_model);
    m_state &= ~PROP_STATE_LOADED;
    // -1 is neither fully shown nor fully hidden, so after a reload UpdateDistance can start a
    // fade in either direction.
    m_fade = -1.0f;
    m_model = nullptr;
}

void CPropWorld::UpdateDistance(const Vec3& viewPosition) {
    if (!m_model)
        return;
    // Runs before the fade test, so props that always show still get their LOD updated.
    m_model->UpdateLodFromDistance(viewPosition, 1.0f);
    if (!FadesByDistance())
        return;
    const Vec3 centre = GetDistanceCentre();
    const float dx = centre.x - viewPosition.x;
    const float dy = centre.y - viewPosition.y;
    const float dz = centre.z - viewPosition.z;
    const float d2 = dx * dx + dy * dy;
    const float d3 = d2 + dz * dz;
    const bool own = (m_flags & (PROP_FLAG_OWN_LOD | PROP_FLAG_LOD_DISTANCES)) ==
                     (PROP_FLAG_OWN_LOD | PROP_FLAG_LOD_DISTANCES);
    // The prop's own limit grows with its scale: an m_lod2 of 40 at scale 1.5 gives 60, so l2 is
    // 3600. It is used only where it is below the shared limit, and is then compared with the full
    // 3D distance; the shared limits use the distance in x and y alone.
    const float lod = m_lod2 * m_scale;
    const float l2 = lod * lod;
    // Each branch clears the opposite bit, so the two fade directions are never both set here.
    // Exactly at the prop's own limit both tests can hold, and the later one, fading out, wins.
    if (m_fade != 1.0f && (own && l2 < PROP_FADE_IN_DIST2 ? d3 <= l2 : d2 <= PROP_FADE_IN_DIST2))
        m_state = (m_state & ~PROP_STATE_FADING_OUT) | PROP_STATE_FADING_IN | PROP_STATE_REFRESH;
    if (m_fade != 0.0f && (own && l2 < PROP_FADE_OUT_DIST2 ? d3 >= l2 : d2 >= PROP_FADE_OUT_DIST2))
        m_state = (m_state & ~PROP_STATE_FADING_IN) | PROP_STATE_FADING_OUT | PROP_STATE_REFRESH;
}

void CPropWorld::Advance(float dt, const Vec3&) {
    if (!m_model)
        return;
    // Handled before the fade, so a refresh that AdvanceFade requests takes effect on the
    // following call.
    if (m_state & PROP_STATE_REFRESH) {
        m_model->SetVisible(!(m_state & (PROP_STATE_HIDDEN | PROP_STATE_FADED_OUT)) &&
                            !(m_renderFlags & PROP_RENDER_HIDDEN));
        m_model->SetDebugVis(m_renderFlags & PROP_RENDER_DEBUG ? PROP_DEBUG_VIS : 0);
        m_state &= ~PROP_STATE_REFRESH;
    }
    if (m_state & (PROP_STATE_FADING_IN | PROP_STATE_FADING_OUT))
        AdvanceFade(dt);
    if (m_flags & PROP_FLAG_FLOAT_ON_WATER) {
        NMap::IMap* map = m_context ? m_context->GetMap() : nullptr;
        if (auto* water = map ? static_cast<IWater*>(map->GetModule(MAP_MODULE_WATER)) : nullptr)
            FloatOnWater(water);
    }
}

void CPropWorld::AdvanceFade(float dt) {
    const float target = m_state & PROP_STATE_FADING_IN ? 1.0f : 0.0f;
    const float step = std::min(std::fabs(target - m_fade), dt);
    const float sign = target > m_fade ? 1.0f : (target < m_fade ? -1.0f : 0.0f);
    m_fade = std::clamp(m_fade + sign * step, 0.0f, 1.0f);
    if (m_fade <= 0.0f) {
        // PROP_STATE_FADING_IN is left alone here, since a fade in that started at -1 passes
        // through 0 and must go on.
        m_state = (m_state & ~PROP_STATE_FADING_OUT) | PROP_STATE_FADED_OUT;
    } else {
        if (m_fade >= 1.0f)
            m_state &= ~PROP_STATE_FADING_IN;
        m_state &= ~PROP_STATE_FADED_OUT;
    }
    m_state |= PROP_STATE_REFRESH;
    m_model->SetAlpha(m_fade, 0);
}

Transform CPropWorld::FloatTransform(IWater* water, float x, float y) const {
    Vec3 surface, n;
    water->GetSurface(x, y, &surface, &n);
    Transform tilt;
    // The angles come from the surface normal. Straight up, (0, 0, 1), gives no tilt; (0.6, 0,
    // 0.8) gives 0 for the first angle and atan2(0.6, 0.8), about 0.64 radians, for the second.
    MathTransformFromPosRotScale(&tilt, {0.0f, 0.0f, 0.0f}, 1.0f,
                                 {-std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z)),
                                  std::atan2(n.x, std::sqrt(n.y * n.y + n.z * n.z)), 0.0f});
    Transform placement;
    // The height comes from the water, so the prop's stored z is not used.
    MathTransformFromPosRotScale(&placement, {x, y, surface.z}, m_scale, m_rotation);
    Transform result;
    MathTransformMultiply(&result, tilt, placement);
    return result;
}

void CPropWorld::ApplyLodTint() {
    if (!m_model)
        return;
    bool reduced = false;
    const uint32_t level = m_model->GetLod(&reduced);
    float color[4];
    PropLodTintColor(level, reduced, color);
    m_model->SetTint(PROP_CONSTANT_TINT, color, false);
}

void PropLodTintColor(uint32_t level, bool reduced, float out[4]) {
    for (uint32_t i = 0; i < 3; ++i) {
        // Levels above 2 share the blue of level 2. Level 1 gives (0, 1, 0), or (0.5, 1, 0.5) when
        // reduced.
        out[i] = i == std::min<uint32_t>(level, 2) ? 1.0f : 0.0f;
        if (reduced && out[i] < 0.5f)
            out[i] = 0.5f;
    }
    out[3] = 1.0f;
}

}  // namespace MapPropNs
