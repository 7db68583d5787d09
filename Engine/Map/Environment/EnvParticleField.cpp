/*
 * Builds one model per particle field and steers it through shader constants. The vertices are
 * written once, from the field's seed, as random points in a unit cube; after that a frame changes
 * only constants, such as the cube's origin near the camera, the weight and the cutout boxes.
 * CIEnvironment creates and deletes the system and passes its weight on each update. Init has to
 * come before Update, which builds the models when they are first needed and hides those whose
 * weight is 0.
 */
#include "Engine/Map/Environment/EnvParticleField.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/MapModuleApi.h"

#include "EnvParticleFieldPacks.h"

#include <algorithm>
#include <cmath>

namespace NMap::IEnv {

namespace {

// Packs by (no surface fade ? 4 : 0) + type.
const GrMaterialPackBytes s_envPfieldPacks[ENV_PFIELD_PACKS] = {
    {ENV_PFIELD_PACK_FIELD_DUST, sizeof(ENV_PFIELD_PACK_FIELD_DUST)},
    {ENV_PFIELD_PACK_FIELD_RAIN, sizeof(ENV_PFIELD_PACK_FIELD_RAIN)},
    {ENV_PFIELD_PACK_FIELD_GLOW, sizeof(ENV_PFIELD_PACK_FIELD_GLOW)},
    {ENV_PFIELD_PACK_FIELD_SPARK, sizeof(ENV_PFIELD_PACK_FIELD_SPARK)},
    {ENV_PFIELD_PACK_FIELD_DUST_NO_FADE, sizeof(ENV_PFIELD_PACK_FIELD_DUST_NO_FADE)},
    {ENV_PFIELD_PACK_FIELD_RAIN_NO_FADE, sizeof(ENV_PFIELD_PACK_FIELD_RAIN_NO_FADE)},
    {ENV_PFIELD_PACK_FIELD_GLOW_NO_FADE, sizeof(ENV_PFIELD_PACK_FIELD_GLOW_NO_FADE)},
    {ENV_PFIELD_PACK_FIELD_SPARK_NO_FADE, sizeof(ENV_PFIELD_PACK_FIELD_SPARK_NO_FADE)},
};

// The corners of a particle: (u, v, code).
struct EnvPfieldCorner {
    uint8_t u, v;
    // The sign follows u (positive at 0, negative at 255) and the size follows v (0.25 at 0, 0.75
    // at 255), so one float tells the four corners apart.
    float code;
};
constexpr EnvPfieldCorner kEnvPfieldCorners[4] = {{0, 0, 0.25f}, {0, 255, 0.75f}, {255, 0, -0.25f}, {255, 255, -0.75f}};
// Two triangles that share the edge between corners 1 and 2.
constexpr uint16_t kEnvPfieldCornerIndices[6] = {0, 1, 2, 2, 1, 3};

// Maps one draw linearly from x to y: a draw of 0.25 on (2, 6) gives 3. A draw is used up even
// when both ends are equal, so such a range does not shift the values that follow.
float EnvPfieldRange(CRandom* random, const Vec2& range) {
    return random->GetFloatInclusive() * (range.y - range.x) + range.x;
}

// The draws go x, y, z; changing their order would change the layout a seed produces.
Vec3 EnvPfieldPoint(CRandom* random) {
    const float x = random->GetFloatInclusive();
    const float y = random->GetFloatInclusive();
    const float z = random->GetFloatInclusive();
    return {x, y, z};
}

// Truncates instead of rounding: 0.5 becomes 127.5 and then 127.
uint8_t EnvPfieldOpacityByte(float opacity) {
    const float scaled = opacity * 255.0f;
    // Outside 0..1 (or NaN) the conversion would not fit a byte.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

float EnvPfieldWrapOne(float a) {
    if (a < 0.0f)
        return a + 1.0f;
    return a > 1.0f ? a - 1.0f : a;
}

float EnvPfieldFoldOne(float a) {
    if (std::fabs(a) <= 0.5f)
        return a;
    return a > 0.0f ? -(1.0f - a) : 1.0f + a;
}

// The cluster centres of a field: inline up to 64, allocated past that.
class CEnvPfieldCentres {
public:
    // Draws all centres at once, three values each, so they come before any particle's draws in
    // the random sequence.
    CEnvPfieldCentres(CRandom* random, uint32_t count) : m_heap(MEM_ARENA_ENVIRONMENT), m_count(count) {
        Vec3* centres = m_inline;
        if (count > ENV_PFIELD_INLINE_CLUSTERS) {
            m_heap.SetCount(count);
            centres = m_heap.Ptr();
        }
        for (uint32_t i = 0; i < count; ++i)
            centres[i] = EnvPfieldPoint(random);
    }
    const Vec3& operator[](uint32_t index) const {
        // Has to test the same limit as the constructor, which fills only one of the two stores.
        return m_count > ENV_PFIELD_INLINE_CLUSTERS ? m_heap[index] : m_inline[index];
    }

private:
    Vec3 m_inline[ENV_PFIELD_INLINE_CLUSTERS];
    TFArray<Vec3> m_heap;
    uint32_t m_count;
};

// Returns at least 1, because EnvPfieldWriteParticle takes a random number modulo this count.
uint32_t EnvPfieldClusterCount(const MapEnvParticleField& field) {
    if (field.clusterCount <= 0)
        return 1;
    // Centres past the particle cap draw for nothing but time.
    if (uint32_t(field.clusterCount) > ENV_PFIELD_MAX_PARTICLES) {
        LogMsg(LOG_SEVERITY_ERROR, "Particle field: %d cluster centres cut to %u", field.clusterCount,
               ENV_PFIELD_MAX_PARTICLES);
        return ENV_PFIELD_MAX_PARTICLES;
    }
    return uint32_t(field.clusterCount);
}

// Writes the four vertices of one particle. The order and number of draws decide what every later
// particle looks like, so a draw added or moved here changes existing fields even though their
// seed is the same.
void EnvPfieldWriteParticle(const MapEnvParticleField& field, const CEnvPfieldCentres& centres, uint32_t clusters,
                            CRandom* random, EnvParticleVertex* out) {
    Vec3 p = EnvPfieldPoint(random);
    const float c = EnvPfieldRange(random, field.clustering);
    // Without clustering the draw that picks a centre is skipped as well.
    if (c != 0.0f) {
        Vec3 d = centres[random->GetUnsigned() % clusters] - p;
        // Pulls the particle the short way, through a cube face if need be. With p.x 0.9, a centre
        // at 0.2 and c 0.5, the difference -0.7 folds to 0.3, p.x becomes 1.05 and wraps to 0.05.
        EnvParticleFoldHalf(&d);
        if (field.flags & MAP_ENV_PFIELD_FLAT_CLUSTERS)
            d.z = 0.0f;
        p = p + d * c;
        EnvParticleWrapUnit(&p);
    }
    EnvParticleVertex vertex = {};
    vertex.position = p;
    // Gives 0 to 254; 255 does not occur.
    vertex.phase = uint8_t(random->GetUnsigned() % 255);
    vertex.opacity = EnvPfieldOpacityByte(EnvPfieldRange(random, field.opacity));
    if (field.flags & MAP_ENV_PFIELD_UNIFORM_SCALE) {
        // One draw serves both axes, so the particle keeps equal sides and scaleY is ignored.
        vertex.scale[0] = vertex.scale[1] = EnvPfieldRange(random, field.scaleX);
    } else {
        // Y is drawn before X; swapping the two lines would change the sizes a seed gives.
        vertex.scale[1] = EnvPfieldRange(random, field.scaleY);
        vertex.scale[0] = EnvPfieldRange(random, field.scaleX);
    }
    vertex.rotation = EnvPfieldRange(random, field.rotation);
    vertex.angle = EnvPfieldRange(random, field.angle);
    // An empty atlas (or one whose cells pass 32 bits) shows frame 0.
    const uint64_t cells = uint64_t(field.texColRow[0]) * field.texColRow[1];
    // Drawn before the atlas is tested, so an empty atlas uses up as many values as a filled one
    // and the following particles stay the same.
    const uint32_t draw = random->GetUnsigned();
    vertex.frame = cells ? float(draw % cells) : 0.0f;
    // The four vertices differ only in their corner fields.
    for (const EnvPfieldCorner& corner : kEnvPfieldCorners) {
        *out = vertex;
        out->cornerU = corner.u;
        out->cornerV = corner.v;
        out->corner = corner.code;
        ++out;
    }
}

GrVec4A EnvPfieldVec(float x, float y, float z, float w) {
    return {{x, y, z, w}};
}

GrVec4A EnvPfieldVec(const Vec4& v) {
    return {{v.x, v.y, v.z, v.w}};
}

const GrVec4A kEnvPfieldZero = {{0.0f, 0.0f, 0.0f, 0.0f}};

// Each row of the cutout is dotted with (p, 1), so its w is the translation.
Vec3 EnvPfieldMapPoint(const MapEnvCutout& cutout, const Vec3& p) {
    return {cutout.x.x * p.x + cutout.x.y * p.y + cutout.x.z * p.z + cutout.x.w,
            cutout.y.x * p.x + cutout.y.y * p.y + cutout.y.z * p.z + cutout.y.w,
            cutout.z.x * p.x + cutout.z.y * p.y + cutout.z.z * p.z + cutout.z.w};
}

// Leaves out w, since a direction has no position. The rows may scale, so the result need not have
// unit length.
Vec3 EnvPfieldMapDirection(const MapEnvCutout& cutout, const Vec3& d) {
    return {cutout.x.x * d.x + cutout.x.y * d.y + cutout.x.z * d.z,
            cutout.y.x * d.x + cutout.y.y * d.y + cutout.y.z * d.z,
            cutout.z.x * d.x + cutout.z.y * d.y + cutout.z.z * d.z};
}

float EnvPfieldClamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Inside the box 100; otherwise by how squarely the view faces it and how near it is.
float EnvPfieldCutoutScore(const MapEnvCutout& cutout, const Vec3& cameraPos, const Vec3& viewDir) {
    // In the cutout's own space the box spans -1 to 1 on each axis, which makes the inside test
    // three comparisons.
    const Vec3 p = EnvPfieldMapPoint(cutout, cameraPos);
    if (std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.0f && std::fabs(p.z) <= 1.0f)
        return 100.0f;
    const float length = MathLength(p);
    const Vec3 u = length != 0.0f ? p * (1.0f / length) : p;
    const float distance = length / 100.0f;
    // Falls from 1 at the centre to 0 at a length of 100, measured in the box's own units.
    const float nearness = 1.0f - EnvPfieldClamp01(distance * distance);
    Vec3 v = EnvPfieldMapDirection(cutout, viewDir);
    MathNormalizeSafeInPlace(&v);
    // u points from the box to the camera, so looking straight at the box gives a dot of -1; the
    // minus turns that into 1, and looking away clamps to 0.
    const float facing = EnvPfieldClamp01(-MathDot(v, u));
    // At length 50 nearness is 1 - 0.25 = 0.75, and with facing 0.5 the score is 16.25 + 26.25 =
    // 42.5. The two shares add up to 100 at most, so no box outside outranks one that holds the
    // camera.
    return facing * facing * 65.0f + nearness * 35.0f;
}

// Writes only the first count slots; the rows past them keep their earlier values, so the count
// has to be sent along.
void EnvPfieldSetCutoutConstants(CIGrModel* model, uint32_t count, const MapEnvCutout* rows) {
    const float n = float(count);
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_CUTOUT_COUNT, EnvPfieldVec(n, n, n, n));
    for (uint32_t i = 0; i < count; ++i) {
        GrModelSetConstant(model, EnvParticleCutoutConstant(i, 0), EnvPfieldVec(rows[i].x));
        GrModelSetConstant(model, EnvParticleCutoutConstant(i, 1), EnvPfieldVec(rows[i].y));
        GrModelSetConstant(model, EnvParticleCutoutConstant(i, 2), EnvPfieldVec(rows[i].z));
    }
}

// Zeroes every slot as well as the count, so a new model starts with defined rows.
void EnvPfieldClearCutoutConstants(CIGrModel* model) {
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_CUTOUT_COUNT, kEnvPfieldZero);
    for (uint32_t slot = 0; slot < ENV_PFIELD_CUTOUT_SLOTS; ++slot) {
        for (uint32_t row = 0; row < 3; ++row)
            GrModelSetConstant(model, EnvParticleCutoutConstant(slot, row), kEnvPfieldZero);
    }
}

// The first match wins: add goes before modulate when both flags are set, and alpha is the result
// for everything else, including flags that trip the assert.
const EnvParticleBlendParams& EnvPfieldBlend(uint32_t flags) {
    if (flags & MAP_ENV_PFIELD_BLEND_ADD)
        return ENV_PFIELD_BLEND_ADD_PARAMS;
    if (flags & MAP_ENV_PFIELD_BLEND_MODULATE)
        return ENV_PFIELD_BLEND_MODULATE_PARAMS;
    ASSERTMSG(flags & MAP_ENV_PFIELD_BLEND, "particleField->flags & MAP_ENV_PFIELD_BLEND");
    return ENV_PFIELD_BLEND_ALPHA_PARAMS;
}

// Returns a geoset the caller must release, or null when the field has no particles or a buffer
// could not be made. Each particle takes four vertices and six indices.
CIGrGeoset* EnvPfieldCreateGeoset(const MapEnvParticleField& field) {
    const uint32_t particles = EnvParticleCount(field);
    if (!particles)
        return nullptr;
    CGrGeosetVertexBuffer* vertices = GrGeoVertexBufferCreate(particles * 4, ENV_PFIELD_FVF, nullptr,
                                                              ENV_PFIELD_GEOMETRY_CATEGORY, MEM_ARENA_ENVIRONMENT);
    CGrGeosetIndexBuffer* indices =
        GrGeoIndexBufferCreate(particles * 6, nullptr, ENV_PFIELD_GEOMETRY_CATEGORY, MEM_ARENA_ENVIRONMENT);
    CIGrGeoset* geoset = nullptr;
    if (vertices && indices) {
        EnvParticleBuildVertices(field, static_cast<EnvParticleVertex*>(GrGeoVertexBufferLock(vertices)));
        GrGeoVertexBufferUnlock(vertices);
        EnvParticleBuildIndices(particles, GrGeoIndexBufferLock(indices));
        GrGeoIndexBufferUnlock(indices);
        geoset = GrGeoCreateFromBuffers(1, &vertices, indices, MEM_ARENA_ENVIRONMENT);
    }
    // This function's own references are dropped on success and failure alike.
    if (vertices)
        vertices->DecRef();
    if (indices)
        indices->DecRef();
    return geoset;
}

}  // namespace

// Slots lie a fixed step apart: slot 2, row 1 is the Y constant plus two steps. The modulo keeps a
// row past 2 inside the table.
uint32_t EnvParticleCutoutConstant(uint32_t slot, uint32_t row) {
    static constexpr uint32_t rows[3] = {ENV_PFIELD_CONSTANT_CUTOUT_X, ENV_PFIELD_CONSTANT_CUTOUT_Y,
                                         ENV_PFIELD_CONSTANT_CUTOUT_Z};
    return rows[row % 3] + slot * ENV_PFIELD_CONSTANT_CUTOUT_STEP;
}

void EnvParticleWrapUnit(Vec3* v) {
    v->x = EnvPfieldWrapOne(v->x);
    v->y = EnvPfieldWrapOne(v->y);
    v->z = EnvPfieldWrapOne(v->z);
}

void EnvParticleFoldHalf(Vec3* d) {
    d->x = EnvPfieldFoldOne(d->x);
    d->y = EnvPfieldFoldOne(d->y);
    d->z = EnvPfieldFoldOne(d->z);
}

uint32_t EnvParticleCount(const MapEnvParticleField& field) {
    if (field.particleCount <= 0)
        return 0;
    return std::min(uint32_t(field.particleCount), ENV_PFIELD_MAX_PARTICLES);
}

// Needs room for four vertices per particle, counted by EnvParticleCount. The generator starts
// from the field's seed, so the same field gives the same vertices at each rebuild.
void EnvParticleBuildVertices(const MapEnvParticleField& field, EnvParticleVertex* out) {
    CRandom random(field.seed);
    const uint32_t clusters = EnvPfieldClusterCount(field);
    const CEnvPfieldCentres centres(&random, clusters);
    const uint32_t particles = EnvParticleCount(field);
    for (uint32_t i = 0; i < particles; ++i)
        EnvPfieldWriteParticle(field, centres, clusters, &random, out + i * 4);
}

// Needs room for six indices per particle; particle 1 gets 4, 5, 6, 6, 5, 7. Indices are 16 bits
// wide, so they can reach the vertices of at most 16384 particles.
void EnvParticleBuildIndices(uint32_t particles, uint16_t* out) {
    for (uint32_t i = 0; i < particles; ++i) {
        for (uint16_t corner : kEnvPfieldCornerIndices)
            *out++ = uint16_t(i * 4 + corner);
    }
}

float EnvParticleFieldWeight(const MapEnvParticleField& field, float weight, float cameraZ, float timeOfDay) {
    // At timeOfDay 0.3 a day field gets 0.3, a night field 0.7 and one with both flags 1. With
    // neither flag the sum is 0, which hides the field while cameraZ is negative.
    const float dayNight = (field.flags & MAP_ENV_PFIELD_DAY ? timeOfDay : 0.0f) +
                           (field.flags & MAP_ENV_PFIELD_NIGHT ? 1.0f - timeOfDay : 0.0f);
    float surfaceFade = 1.0f;
    if (!(field.flags & MAP_ENV_PFIELD_NO_SURFACE_FADE)) {
        // Fades by the square of the distance to height 0: 5 units away gives 0.25, and 10 or more
        // gives full strength.
        const float s = std::fabs(cameraZ) / 10.0f;
        surfaceFade = s <= 1.0f ? s * s : 1.0f;
    }
    // The smaller value wins, they are not multiplied: weight 0.6 with a fade of 0.25 gives 0.25,
    // not 0.15.
    if (cameraZ < 0.0f)
        return std::min(weight, surfaceFade * dayNight);
    // Height 0 and positive heights need the under-water flag, and day and night play no part
    // there.
    return field.flags & MAP_ENV_PFIELD_UNDERWATER ? std::min(weight, surfaceFade) : 0.0f;
}

// Returns how many entries of out are filled. If all cutouts fit they are copied in their own
// order, unscored; otherwise the best come first.
uint32_t EnvParticleSelectCutouts(const TFArray<MapEnvCutout>& cutouts, const Vec3& cameraPos, const Vec3& viewDir,
                                  MapEnvCutout out[ENV_PFIELD_CUTOUT_SLOTS]) {
    const uint32_t count = cutouts.Count();
    if (count <= ENV_PFIELD_CUTOUT_SLOTS) {
        std::copy(cutouts.begin(), cutouts.end(), out);
        return count;
    }
    struct Scored {
        float score;
        uint32_t index;
    };
    // The six best, kept sorted: insertion into a short list, no allocation.
    Scored best[ENV_PFIELD_CUTOUT_SLOTS];
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Scored entry = {EnvPfieldCutoutScore(cutouts[i], cameraPos, viewDir), i};
        // While the list is filling, the entry starts in a new last place; once it is full, it
        // starts one past the end and must beat the last one to get in.
        uint32_t at = kept < ENV_PFIELD_CUTOUT_SLOTS ? kept++ : ENV_PFIELD_CUTOUT_SLOTS;
        // The strict comparison leaves the earlier cutout ahead on equal scores.
        while (at > 0 && best[at - 1].score < entry.score) {
            // When the list is full, the last entry has nowhere to move and is simply overwritten.
            if (at < ENV_PFIELD_CUTOUT_SLOTS)
                best[at] = best[at - 1];
            --at;
        }
        if (at < ENV_PFIELD_CUTOUT_SLOTS)
            best[at] = entry;
    }
    for (uint32_t i = 0; i < ENV_PFIELD_CUTOUT_SLOTS; ++i)
        out[i] = cutouts[best[i].index];
    return ENV_PFIELD_CUTOUT_SLOTS;
}

// ---------------------------------------------------------------------------
// The system

CEnvParticleFieldInst::~CEnvParticleFieldInst() {
    Destroy();
}

// Instances come from the environment arena, so they must be freed through the matching operator
// delete below.
void* CEnvParticleFieldInst::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), alignof(CEnvParticleFieldInst), false, __FILE__,
                    __LINE__, ENV_PFIELD_MEM_CATEGORY, 0);
}

void CEnvParticleFieldInst::operator delete(void* memory) {
    MemFree(memory);
}

// Forgets items and texture without releasing them, so it is meant for an instance that holds
// none; Destroy does the releasing.
void CEnvParticleFieldInst::Init(CIGrScene* scene, IEnvironment* environment, IEnvContext* context) {
    m_scene = scene;
    m_environment = environment;
    m_context = context;
    m_built = 0;
    m_items.Free();
    m_items.SetGrowSize(ENV_PFIELD_ITEMS_GROW);
    m_defaultTexture = nullptr;
    m_time = ENV_PFIELD_START_TIME;
    // Makes the first Update count the view as changed, so the cutouts are sent at least once.
    m_hasLastViewDot = false;
}

void CEnvParticleFieldInst::ReleaseModels() {
    for (EnvParticleFieldItem& item : m_items) {
        if (item.model)
            GrModelRelease(item.model);
        // Cleared so that a second call, such as Destroy after Rebuild, does not release the model
        // twice.
        item.model = nullptr;
    }
}

void CEnvParticleFieldInst::Destroy() {
    ReleaseModels();
    m_time = ENV_PFIELD_START_TIME;
    m_items.Trim(0);
    // An Update after this would build everything again, because the environment pointer is kept.
    m_built = 0;
    if (m_defaultTexture)
        GrTextureRelease(m_defaultTexture);
    m_defaultTexture = nullptr;
    m_items.Free();
}

void CEnvParticleFieldInst::Rebuild(const TFArray<MapEnvParticleField>& fields) {
    // Must run before the list is trimmed: the items hold the model pointers that need releasing.
    ReleaseModels();
    m_time = ENV_PFIELD_START_TIME;
    m_items.Trim(0);
    m_built = 0;
    // Made before any model, since CreateFieldModel falls back on it, and kept across rebuilds.
    if (!m_defaultTexture)
        m_defaultTexture = GrBuildColorTexture(ENV_PFIELD_DEFAULT_COLOR, 0, ENV_PFIELD_TEXTURE_CATEGORY,
                                               MEM_ARENA_ENVIRONMENT);
    // Each field gets an item even if its model fails, so index i means the same field in both
    // lists.
    m_items.SetCount(fields.Count());
    for (unsigned i = 0; i < fields.Count(); ++i) {
        const MapEnvParticleField& field = fields[i];
        EnvParticleFieldItem& item = m_items[i];
        // Starts as shown so that a first update with weight 0 does disable the model.
        item.shown = 1;
        item.model = CreateFieldModel(field);
        item.columns = float(field.texColRow[0]);
        item.rows = float(field.texColRow[1]);
        // A rate of 10 gives 0.1 s per frame; 0 stands for no animation and avoids the division.
        item.framePeriod = field.texFPS != 0.0f ? 1.0f / field.texFPS : 0.0f;
        item.direction = field.fieldDirection;
        MathNormalizeSafeInPlace(&item.direction, 1e-6f);
    }
    m_built = 1;
}

// The caller owns the returned model. The geoset, the material and a loaded texture are released
// here before returning, also when the material or the model could not be made.
CIGrModel* CEnvParticleFieldInst::CreateFieldModel(const MapEnvParticleField& field) {
    // A type past the packs (or an extent that would divide by 0) gets no model.
    if (field.type < 0 || uint32_t(field.type) >= MAP_ENV_PARTICLE_FIELD_TYPES) {
        ASSERT_ALWAYS("particleField->type < MAP_ENV_PARTICLE_FIELD_TYPES");
        return nullptr;
    }
    if (field.extent <= 0) {
        LogMsg(LOG_SEVERITY_ERROR, "Particle field: extent %d left without a model", field.extent);
        return nullptr;
    }
    CIGrGeoset* geoset = EnvPfieldCreateGeoset(field);
    if (!geoset)
        return nullptr;
    CIGrTexture* loaded = field.texPath ? GrTextureCreateFromFile(field.texPath, ENV_PFIELD_TEXTURE_FLAGS,
                                                                   ENV_PFIELD_TEXTURE_CATEGORY, MEM_ARENA_ENVIRONMENT)
                                        : nullptr;
    // Used when there is no path or the load failed. The default texture belongs to the instance,
    // which is why only the loaded one is released below.
    CIGrTexture* texture = loaded ? loaded : m_defaultTexture;
    // Follows the order of s_envPfieldPacks: type 2 without surface fade picks pack 4 + 2 = 6.
    const uint32_t pack = (field.flags & MAP_ENV_PFIELD_NO_SURFACE_FADE ? MAP_ENV_PARTICLE_FIELD_TYPES : 0) +
                          uint32_t(field.type);
    const GrMaterialPackBytes& bytes = s_envPfieldPacks[pack];
    CIGrMaterial* material =
        GrMaterialCreateFromData(bytes.bytes, bytes.data, 1, &texture, ENV_PFIELD_MATERIAL_FLAGS, 0);
    CIGrModel* model = nullptr;
    if (material) {
        CIGrGeometry* geometry = geoset;
        model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    }
    if (model) {
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(model, 0);
        GrModelSetGroup(model, ENV_PFIELD_MODEL_GROUP);
        GrModelSetScene(model, m_scene);
        const EnvParticleBlendParams& blend = EnvPfieldBlend(uint32_t(field.flags));
        GrModelSetSubmodelParams(model, blend.key, blend.flags);
        EnvPfieldClearCutoutConstants(model);
    }
    if (material)
        GrMaterialRelease(material);
    GrGeoRelease(geoset);
    if (loaded)
        GrTextureRelease(loaded);
    return model;
}

void CEnvParticleFieldInst::SetFrameConstants(const EnvParticleFieldItem& item, const MapEnvParticleField& field,
                                              float weight, const Vec3& cameraPos, const Vec3& viewDir) {
    CIGrModel* model = item.model;
    // Cannot be 0 in the divisions below: CreateFieldModel gives no model to such a field, and
    // Update skips items without one.
    const float extent = float(field.extent);
    const float half = extent * 0.5f;
    // The low corner of the cube, measured in cube lengths. The cube is centred on the camera,
    // then pushed along the view by half its size plus an offset. With extent 100, camera x 200
    // and a view with no x part, x is (200 - 50) / 100 = 1.5.
    const Vec3 origin = (cameraPos - Vec3{half, half, half} + viewDir * (half + ENV_PFIELD_VIEW_OFFSET)) * (1.0f / extent);
    float clock = 0.0f;
    float frameBlend = 0.0f;
    if (item.framePeriod != 0.0f) {
        // At time 1.26 with a period of 0.1 this is 12.6: the clock is 12 and, if blending is on,
        // frameBlend is 0.6.
        const float frames = m_time / item.framePeriod;
        clock = MathFloorFloat(frames);
        if (field.flags & MAP_ENV_PFIELD_FRAME_BLEND)
            frameBlend = frames - clock;
    }
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_ORIGIN, EnvPfieldVec(origin.x, origin.y, origin.z, m_time));
    // The deviation is divided by the extent to match the unit cube of the vertices.
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_EXTENT,
                       EnvPfieldVec(extent, weight, field.deviation / extent, -field.altitude));
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_DIRECTION,
                       EnvPfieldVec(item.direction.x, item.direction.y, item.direction.z, field.depth));
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_ATLAS, EnvPfieldVec(clock, item.columns, item.rows, field.fade));
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_SPEED,
                       EnvPfieldVec(field.speed.x, field.speed.y, field.deviationSpeed.x, field.deviationSpeed.y));
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_PERIOD,
                       EnvPfieldVec(field.period.x, field.period.y, field.lifetime.x, field.lifetime.y));
    GrModelSetConstant(model, ENV_PFIELD_CONSTANT_FRAME_BLEND, EnvPfieldVec(0.0f, 0.0f, 0.0f, frameBlend));
}

void CEnvParticleFieldInst::Update(float dt, float weight, const Vec3& cameraPos, const Vec3& viewDir) {
    // Without a device there is nothing to build or draw.
    if (!m_environment || !GrDeviceIsAvailable())
        return;
    const TFArray<MapEnvParticleField>& fields = *m_environment->GetParticleFields();
    // Builds the models on the first update that has a device, and again when the number of fields
    // changes, which keeps m_items and fields the same length for the loop below.
    if (!m_built || fields.Count() != m_items.Count())
        Rebuild(fields);
    m_time += dt;
    // Without a context it counts as full day, so night-only fields get 0 above the surface.
    const float timeOfDay = m_context ? m_context->GetTimeOfDay() : 1.0f;
    const float viewDot = MathDot(cameraPos, viewDir);
    const bool viewChanged = !m_hasLastViewDot || viewDot != m_lastViewDot;
    MapEnvCutout rows[ENV_PFIELD_CUTOUT_SLOTS];
    uint32_t cutouts = 0;
    if (viewChanged) {
        const TFArray<MapEnvCutout>* all = nullptr;
        m_environment->GetCutouts(&all, true);
        // With no list the count stays 0, and sending that turns off the earlier cutouts.
        if (all)
            cutouts = EnvParticleSelectCutouts(*all, cameraPos, viewDir, rows);
    }
    for (unsigned i = 0; i < m_items.Count(); ++i) {
        EnvParticleFieldItem& item = m_items[i];
        if (!item.model)
            continue;
        const float effective = EnvParticleFieldWeight(fields[i], weight, cameraPos.z, timeOfDay);
        if (effective == 0.0f) {
            // The shown flag limits the enable and disable calls to the frames where visibility
            // changes.
            if (item.shown)
                GrModelSetEnabled(item.model, false);
            item.shown = 0;
            continue;
        }
        if (!item.shown)
            GrModelSetEnabled(item.model, true);
        item.shown = 1;
        SetFrameConstants(item, fields[i], effective, cameraPos, viewDir);
        if (viewChanged)
            EnvPfieldSetCutoutConstants(item.model, cutouts, rows);
    }
    m_lastViewDot = viewDot;
    m_hasLastViewDot = true;
}

}  // namespace NMap::IEnv

// ---------------------------------------------------------------------------
// The environment's system

namespace NMap::IEnv {

// Safe to repeat: a running system is kept, and its clock with it. If the environment is not
// present, has no weight or has no context, the system is deleted, which does nothing when there
// is none.
void CIEnvironment::SwitchParticleFieldSystem(bool present) {
    CEnvContext* context = m_context ? m_context->GetEnvContext() : nullptr;
    if (present && m_particleFieldWeight > 0.0f && context) {
        if (m_particleFieldInst)
            return;
        m_particleFieldInst = new CEnvParticleFieldInst;
        m_particleFieldInst->Init(context->GetScene(), this, context);
        return;
    }
    delete m_particleFieldInst;
    m_particleFieldInst = nullptr;
}

void CIEnvironment::UpdateParticleFieldSystem(float dt, const Vec3& cameraPos, const Vec3& viewDir) {
    // The weight is passed through even when no system exists, so PassSystemWeight sees each
    // update.
    const float kept = PassSystemWeight(ENV_SYSTEM_PARTICLE_FIELDS, m_particleFieldWeight);
    if (m_particleFieldInst)
        m_particleFieldInst->Update(dt, kept, cameraPos, viewDir);
}

}  // namespace NMap::IEnv
