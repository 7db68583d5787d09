// The terrain's material manager: reading the materials record, the shared
// constants and textures, and the chunks' renderer materials.

#include "Engine/Map/TerrainClient/TrnMaterialMgr.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnTexture.h"
#include "Engine/Services/PagedImage/PagedImage.h"

#include <cstring>

namespace NTerrain {

namespace {

// Turns the terrain's materials record into one set of material slots per chunk, and those slots
// into renderer materials on request. Init must run first: it builds the chunk grid that Load
// checks the record against. Load resolves the record's constants and textures into shared,
// reference-counted objects, hands references to the chunk slots and then drops its own, so the
// slots keep the objects alive. Two hash tables find those objects again by key without owning a
// reference, and Forget takes an object out of its table. BuildChunk reads the slots and answers
// with a plain colour material wherever a usable one is lacking.
enum : unsigned {
    TRN_MATERIAL_FALLBACK_MEM_CATEGORY = 68,
    TRN_MATERIAL_IMAGE_MEM_CATEGORY = 86,
    TRN_MATERIAL_NAME_CHARS = 260,
    TRN_MATERIAL_LAYER_NONE = 0xFFFFFFFFu,
};

// GetUvData returns a reference, so the answer for a coordinate off the grid needs an object that
// outlives the call.
const TrnUvData s_trnMaterialDefaultUv = {};
// Load copies the record's animation bytes straight over a TrnUvData. This checks the size only;
// the order of the fields has to be kept equal by hand.
static_assert(sizeof(TrnUvData) == sizeof(PackMapTerrainChunkUVData));

// A file name of the record interned in the map's file table; null for
// none, an empty one, or one that may not be opened (Error line).
const char16_t* TrnMaterialReadName(const NPackFile::TPackPtr<char16_t>& field, const char* what) {
    // The extra element leaves room for the terminator after 260 characters.
    char16_t name[TRN_MATERIAL_NAME_CHARS + 1];
    if (!NPackFile::PackReadString(field, name, TRN_MATERIAL_NAME_CHARS + 1) || !name[0])
        return nullptr;
    // The check comes before the resolve, so a refused name is never entered in the file table.
    // The pointer returned below belongs to that table, not to the local buffer.
    if (!MapFileNameAllowed(name)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Terrain: The %S '%s' is not a file of the game's data; it is left out",
               what, name);
        return nullptr;
    }
    return MapFileTableResolve(name);
}

// An empty list fits any limit, even 0. With a limit of 3 the indices 0 to 2 pass and 3 refuses
// the list.
bool TrnMaterialIndicesFit(const NPackFile::TPackArray<uint32_t>& indices, uint32_t limit) {
    const uint32_t* data = indices.Data();
    for (uint32_t i = 0; i < indices.Count(); ++i) {
        const uint32_t index = data[i];
        if (index >= limit)
            return false;
    }
    return true;
}

bool TrnMaterialRecordFits(const PackMapTerrainMaterial& material, uint32_t constCount, uint32_t texCount) {
    return TrnMaterialIndicesFit(material.constIndexArray, constCount) &&
           TrnMaterialIndicesFit(material.texIndexArray, texCount);
}

}  // namespace

// ---- Materials ----

void CTrnMaterial::Clear() {
    // AddConst dereferences what it is given, so this list has no null entries; the texture list
    // may have them and is tested. References go before the arrays are freed, as the arrays are
    // the only record of what is held.
    for (CTrnConst* constant : m_consts)
        constant->Release();
    for (CTrnTexture* texture : m_textures)
        if (texture)
            texture->Release();
    m_consts.Free();
    m_textures.Free();
    // A null file is what marks the material as absent: BuildMaterial then yields nothing and
    // BuildChunk turns to the fallback.
    m_materialFile = nullptr;
    m_fvf = 0;
}

// Each entry owns one reference. A constant added twice is counted twice, and Clear releases it
// twice.
void CTrnMaterial::AddConst(CTrnConst* constant) {
    constant->AddRef();
    m_consts.Add(constant);
}

// A texture left out of the record stays as a null entry, so that the
// material's texture order holds; the build shows it as missing.
void CTrnMaterial::AddTexture(CTrnTexture* texture) {
    if (texture)
        texture->AddRef();
    m_textures.Add(texture);
}

// Empties all four slots, the override included. Tiling and animation values are not touched.
void CTrnChunkMaterial::Clear() {
    for (CTrnMaterial& slot : m_slots)
        slot.Clear();
}

// ---- The manager ----

CTrnMaterialMgr::~CTrnMaterialMgr() {
    // The chunks go first, since releasing their references lets textures and constants leave the
    // tables through Forget. Whatever is left after this is held by someone else and is reported.
    ClearChunks();
    if (m_textures.Head())
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: %u textures are still referenced when the materials go",
               GetTextureCount());
    // Forget unlinks the head before deleting it, so each turn brings a new head and the loop ends
    // on an empty table.
    while (CTrnTexture* texture = m_textures.Head())
        Forget(texture);
    if (m_constants.Head())
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: %u shader constants are still referenced when the materials go",
               GetConstCount());
    while (CTrnConst* constant = m_constants.Head())
        Forget(constant);
    if (m_pagedImage)
        m_pagedImage->Release();
    // Released last: the material files kept by the chunks point into this table.
    if (m_fileTableHeld)
        MapFileTableRelease();
}

void CTrnMaterialMgr::Init(const MapRect& mapRect, const TrnCoord& tileDims) {
    ASSERT(!m_mtls.Count());
    // A grid that already has chunks is left as it is, even where the assertion does not stop the
    // program.
    if (m_mtls.Count())
        return;
    // Init may run again while there are no chunks, for instance after a grid of 0 by 0. The flag
    // keeps the file table to a single acquire, matched by the one release in the destructor.
    if (!m_fileTableHeld) {
        MapFileTableAcquire();
        m_constants.Init();
        m_textures.Init();
        m_fileTableHeld = true;
    }
    m_mapRect = mapRect;
    // Tiles to chunks: with 32 tiles a side, 96 by 64 tiles give a 3 by 2 grid and six chunk
    // materials.
    m_gridDims = {tileDims.x / MAP_CHUNK_SIZE, tileDims.y / MAP_CHUNK_SIZE};
    // If one side is zero both become zero, so the bounds checks refuse every coordinate of an
    // empty grid.
    if (!m_gridDims.x || !m_gridDims.y)
        m_gridDims = {0, 0};
    m_mtls.SetCount(m_gridDims.x * m_gridDims.y);
    // Row by row: in a 3 by 2 grid chunk (2, 1) is entry 1 * 3 + 2 = 5. Load pairs record i with
    // entry i, so the record relies on this order.
    for (uint32_t y = 0; y < m_gridDims.y; ++y)
        for (uint32_t x = 0; x < m_gridDims.x; ++x)
            m_mtls[y * m_gridDims.x + x] = new CTrnChunkMaterial({x, y});
}

void CTrnMaterialMgr::ClearChunks() {
    for (CTrnChunkMaterial* chunk : m_mtls) {
        chunk->Clear();
        delete chunk;
    }
    m_mtls.Free();
}

const CTrnChunkMaterial* CTrnMaterialMgr::GetChunkMaterial(const TrnCoord& coord) const {
    ASSERTMSG(coord.x < m_gridDims.x, "coord.x < m_gridDims.x");
    ASSERTMSG(coord.y < m_gridDims.y, "coord.y < m_gridDims.y");
    // The assertions may return, so the range is tested again. Both axes need it: in a 3 by 2 grid
    // (3, 0) would compute index 3, which is chunk (0, 1).
    if (coord.x >= m_gridDims.x || coord.y >= m_gridDims.y)
        return nullptr;
    return m_mtls[coord.y * m_gridDims.x + coord.x];
}

CTrnChunkMaterial* CTrnMaterialMgr::GetChunkMaterial(const TrnCoord& coord) {
    return const_cast<CTrnChunkMaterial*>(static_cast<const CTrnMaterialMgr*>(this)->GetChunkMaterial(coord));
}

// Walks the whole table on every call; no running count is kept.
unsigned CTrnMaterialMgr::GetConstCount() const {
    unsigned count = 0;
    for (CTrnConst* constant = m_constants.Head(); constant; constant = m_constants.Next(constant))
        ++count;
    return count;
}

unsigned CTrnMaterialMgr::GetTextureCount() const {
    unsigned count = 0;
    for (CTrnTexture* texture = m_textures.Head(); texture; texture = m_textures.Next(texture))
        ++count;
    return count;
}

// File and embedded textures share this table, so the result can be of either kind.
CTrnTexture* CTrnMaterialMgr::FindTexture(uint32_t key) const {
    return m_textures.Find(THashKeyVal<uint32_t>(key));
}

// The object has to leave the table before its memory goes, or later lookups would reach a deleted
// entry.
void CTrnMaterialMgr::Forget(CTrnConst* constant) {
    m_constants.Remove(constant);
    delete constant;
}

void CTrnMaterialMgr::Forget(CTrnTexture* texture) {
    m_textures.Remove(texture);
    delete texture;
}

// ---- Loading ----

bool CTrnMaterialMgr::CheckPack(const PackMapTerrainMaterials& pack) const {
    const uint32_t materialCount = pack.materials.Count();
    // Records belong to chunks by position alone, so the counts must be equal: a 3 by 2 grid takes
    // exactly six.
    if (materialCount != m_mtls.Count()) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Terrain: The materials record has %u chunk materials for %u chunks; the terrain is drawn "
               "without its materials",
               materialCount, m_mtls.Count());
        return false;
    }
    const uint32_t constCount = pack.constArray.Count();
    const uint32_t texCount = pack.texFileArray.Count();
    const PackMapTerrrainChunkMaterial* records = pack.materials.Data();
    for (uint32_t i = 0; i < materialCount; ++i) {
        const PackMapTerrrainChunkMaterial& record = records[i];
        // All materials of all chunks are checked before Load creates anything, so a refusal never
        // leaves some chunks filled and others empty. ReadMaterial depends on this check, as it
        // indexes without one.
        if (!TrnMaterialRecordFits(record.hiResMaterial, constCount, texCount) ||
            !TrnMaterialRecordFits(record.loResMaterial, constCount, texCount) ||
            !TrnMaterialRecordFits(record.faderMaterial, constCount, texCount)) {
            LogMsg(LOG_SEVERITY_ERROR,
                   "Terrain: Chunk material %u names a constant or texture past the %u constants and %u "
                   "textures; the terrain is drawn without its materials",
                   i, constCount, texCount);
            return false;
        }
    }
    return true;
}

// Returns the constant with one reference for the caller, whether it was found or created.
CTrnConst* CTrnMaterialMgr::TakeConst(uint32_t token, const float value[4]) {
    const uint32_t key = TrnConstKey(token, value);
    const THashKeyVal<uint32_t> lookup(key);
    const uint32_t hash = lookup.GetHash();
    // Different constants can share a key, so a matching key is only a candidate; Equals decides,
    // and FindNext moves on to the next candidate.
    for (CTrnConst* found = m_constants.Find(lookup, hash); found; found = m_constants.FindNext(found, lookup, hash))
        if (found->Equals(token, value)) {
            found->AddRef();
            return found;
        }
    auto* constant = new CTrnConst(this, token, value);
    constant->AddRef();
    m_constants.Add(constant, hash);
    return constant;
}

CTrnTexture* CTrnMaterialMgr::TakeTexFile(uint32_t token, const char16_t* interned) {
    const THashKeyVal<uint32_t> lookup(TrnTexFileKey(token, interned));
    const uint32_t hash = lookup.GetHash();
    for (CTrnTexture* found = m_textures.Find(lookup, hash); found; found = m_textures.FindNext(found, lookup, hash))
        if (found->GetKind() == TRN_TEXTURE_KIND_FILE && static_cast<CTrnTexFile*>(found)->Equals(token, interned)) {
            found->AddRef();
            return found;
        }
    auto* texture = new CTrnTexFile(this, token, interned);
    texture->AddRef();
    m_textures.Add(texture, hash);
    return texture;
}

// Keys of embedded textures come from a counter that skips 0 and keys in
// use; each entry is a texture of its own.
CTrnTexture* CTrnMaterialMgr::TakeTexEmb(uint32_t token, const uint32_t position[2], uint32_t layer) {
    // The search covers file textures as well, since their keys are in the same table. If the
    // counter overflows it wraps to 0, which the loop steps over.
    while (!m_nextEmbeddedKey || FindTexture(m_nextEmbeddedKey))
        ++m_nextEmbeddedKey;
    auto* texture = new CTrnTexEmb(this, m_nextEmbeddedKey++, token, position, layer);
    texture->AddRef();
    m_textures.Add(texture);
    return texture;
}

// Adds one entry per record, in order, because the materials refer to constants by record index.
// Equal records yield the same object twice, with a reference for each entry.
void CTrnMaterialMgr::ReadConsts(const PackMapTerrainMaterials& pack, TFArray<CTrnConst*>* consts) {
    const PackMapTerrainConst* records = pack.constArray.Data();
    for (uint32_t i = 0; i < pack.constArray.Count(); ++i) {
        float value[4];
        std::memcpy(value, records[i].value, sizeof(value));
        consts->Add(TakeConst(records[i].tokenName, value));
    }
}

void CTrnMaterialMgr::ReadTextures(const PackMapTerrainMaterials& pack, TFArray<CTrnTexture*>* textures) {
    const PackMapTerrainTex* records = pack.texFileArray.Data();
    for (uint32_t i = 0; i < pack.texFileArray.Count(); ++i) {
        const PackMapTerrainTex& record = records[i];
        const uint32_t token = record.tokenName;
        CTrnTexture* texture = nullptr;
        // The presence of a file name decides the kind. A name that is refused gives a null
        // texture and does not fall through to the embedded case.
        if (record.filename.Get()) {
            if (const char16_t* name = TrnMaterialReadName(record.filename, "texture"))
                texture = TakeTexFile(token, name);
        } else if (record.layer == TRN_MATERIAL_LAYER_NONE) {
            LogMsg(LOG_SEVERITY_ERROR, "Terrain: Embedded texture %u has no layer; it is left out", i);
        } else {
            const uint32_t position[2] = {record.flags2[0], record.flags2[1]};
            texture = TakeTexEmb(token, position, record.layer);
        }
        // Null is added too: skipping it would shift every later texture, and the materials'
        // indices would name the wrong ones.
        textures->Add(texture);
    }
}

void CTrnMaterialMgr::ReadMaterial(const PackMapTerrainMaterial& pack, const TFArray<CTrnConst*>& consts,
                                   const TFArray<CTrnTexture*>& textures, CTrnMaterial* material) {
    material->Clear();
    // SetFvf masks out the dropped bits, so 0x200000E1 is stored as 0x1.
    material->SetFvf(pack.fvf);
    material->SetFile(TrnMaterialReadName(pack.materialFile, "material file"));
    const uint32_t* constIndices = pack.constIndexArray.Data();
    // The indices are used directly; CheckPack has already compared them with the record's array
    // counts, and the two lists have one entry per record.
    for (uint32_t i = 0; i < pack.constIndexArray.Count(); ++i)
        material->AddConst(consts[constIndices[i]]);
    const uint32_t* texIndices = pack.texIndexArray.Data();
    for (uint32_t i = 0; i < pack.texIndexArray.Count(); ++i)
        material->AddTexture(textures[texIndices[i]]);
}

void CTrnMaterialMgr::OpenPagedImage(const PackMapTerrainMaterials& pack, const MapTerrainImg* image) {
    // The old image is released here, and each branch below assigns the member, so the released
    // pointer does not stay behind.
    if (m_pagedImage)
        m_pagedImage->Release();
    const PagedImageTableDataV3* table = image ? image->tableData.Get() : nullptr;
    char16_t name[TRN_MATERIAL_NAME_CHARS + 1];
    NPackFile::PackReadString(pack.pagedImage, name, TRN_MATERIAL_NAME_CHARS + 1);
    // The table wins over the file name; the name is then only passed along with it.
    if (table)
        m_pagedImage = PagedImageTextureCreateFromTable(table, name, TRN_MATERIAL_IMAGE_MEM_CATEGORY,
                                                        MEM_ARENA_ENVIRONMENT);
    else if (name[0])
        m_pagedImage = PagedImageTextureCreate(name, TRN_MATERIAL_IMAGE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
    else
        m_pagedImage = nullptr;
    if (m_pagedImage)
        m_pagedImage->SetPageLimit(TRN_MATERIAL_PAGE_LIMIT);
}

void CTrnMaterialMgr::SetFades(const float midFade[2], const float farFade[2]) {
    // The sizes are taken from the members because an array parameter is really a pointer, whose
    // size would be wrong here.
    std::memcpy(m_midFade, midFade, sizeof(m_midFade));
    std::memcpy(m_farFade, farFade, sizeof(m_farFade));
    // Both pairs share one constant: mid {100, 200} and far {300, 400} are sent as {100, 200, 300,
    // 400}.
    const float value[4] = {m_midFade[0], m_midFade[1], m_farFade[0], m_farFade[1]};
    GrDevSetShaderConstant(TRN_MATERIAL_FADE_CONSTANT, value);
}

bool CTrnMaterialMgr::Load(const PackMapTerrainMaterials* pack, const MapTerrainImg* image) {
    ASSERTMSG(m_fileTableHeld, "Init before Load");
    if (!m_fileTableHeld)
        return false;
    // Cleared before the early returns, so that a null or refused record leaves every chunk
    // without a material file and BuildChunk gives the fallback.
    for (CTrnChunkMaterial* chunk : m_mtls)
        chunk->Clear();
    if (!pack)
        return true;
    if (!CheckPack(*pack))
        return false;
    TFArray<CTrnConst*> consts;
    TFArray<CTrnTexture*> textures;
    ReadConsts(*pack, &consts);
    ReadTextures(*pack, &textures);
    const PackMapTerrrainChunkMaterial* records = pack->materials.Data();
    for (uint32_t i = 0; i < m_mtls.Count(); ++i) {
        const PackMapTerrrainChunkMaterial& record = records[i];
        CTrnChunkMaterial* chunk = m_mtls[i];
        std::memcpy(chunk->m_tiling, record.tiling, sizeof(chunk->m_tiling));
        // The animation is optional in the record; without it the chunk's present values stay.
        if (const PackMapTerrainChunkUVData* uv = record.uvData.Get())
            std::memcpy(static_cast<void*>(&chunk->m_uvData), uv, sizeof(chunk->m_uvData));
        ReadMaterial(record.hiResMaterial, consts, textures, &chunk->Slot(CTrnChunkMaterial::TRN_SLOT_FULL));
        ReadMaterial(record.loResMaterial, consts, textures, &chunk->Slot(CTrnChunkMaterial::TRN_SLOT_REDUCED));
        ReadMaterial(record.faderMaterial, consts, textures, &chunk->Slot(CTrnChunkMaterial::TRN_SLOT_FADER));
    }
    // Drops the references the Take functions gave to these lists. A constant used by two slots
    // goes from three references to two; one that no material names has its last reference
    // released here.
    for (CTrnConst* constant : consts)
        constant->Release();
    for (CTrnTexture* texture : textures)
        if (texture)
            texture->Release();
    OpenPagedImage(*pack, image);
    float midFade[2];
    float farFade[2];
    std::memcpy(midFade, pack->midFade, sizeof(midFade));
    std::memcpy(farFade, pack->farFade, sizeof(farFade));
    SetFades(midFade, farFade);
    return true;
}

// ---- Queries ----

const TrnUvData& CTrnMaterialMgr::GetUvData(const TrnCoord& coord) const {
    const CTrnChunkMaterial* chunk = GetChunkMaterial(coord);
    return chunk ? chunk->m_uvData : s_trnMaterialDefaultUv;
}

uint32_t CTrnMaterialMgr::GetFvf(const TrnCoord& coord, bool fullDetail) const {
    const CTrnChunkMaterial* chunk = GetChunkMaterial(coord);
    if (!chunk)
        return 0;
    return chunk->Slot(fullDetail ? CTrnChunkMaterial::TRN_SLOT_FULL : CTrnChunkMaterial::TRN_SLOT_REDUCED).GetFvf();
}

uint8_t CTrnMaterialMgr::GetTiling(const TrnCoord& coord, unsigned uvSet) const {
    ASSERTMSG(uvSet < MAP_TRN_UV_SETS, "uvSet < MAP_TRN_UV_SETS");
    const CTrnChunkMaterial* chunk = GetChunkMaterial(coord);
    if (!chunk || uvSet >= MAP_TRN_UV_SETS)
        return TRN_MATERIAL_TILING_DEFAULT;
    return chunk->m_tiling[uvSet];
}

void CTrnMaterialMgr::SetTiling(const TrnCoord& coord, unsigned uvSet, uint8_t tiling) {
    ASSERTMSG(uvSet < MAP_TRN_UV_SETS, "uvSet < MAP_TRN_UV_SETS");
    CTrnChunkMaterial* chunk = GetChunkMaterial(coord);
    if (chunk && uvSet < MAP_TRN_UV_SETS)
        chunk->m_tiling[uvSet] = tiling;
}

void CTrnMaterialMgr::ActivateChunk(const TrnCoord& coord) {
    // Only the full-detail slot is walked. DeactivateChunk walks the same slot, so that the two
    // calls match texture for texture.
    if (const CTrnChunkMaterial* chunk = GetChunkMaterial(coord))
        for (CTrnTexture* texture : chunk->Slot(CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures())
            if (texture)
                texture->Activate();
}

void CTrnMaterialMgr::DeactivateChunk(const TrnCoord& coord) {
    if (const CTrnChunkMaterial* chunk = GetChunkMaterial(coord))
        for (CTrnTexture* texture : chunk->Slot(CTrnChunkMaterial::TRN_SLOT_FULL).GetTextures())
            if (texture)
                texture->Deactivate();
}

bool CTrnMaterialMgr::IsReady() const {
    // Without a paged image there is nothing to wait for.
    return !m_pagedImage || m_pagedImage->IsReady();
}

// ---- Building ----

CIGrMaterial* CTrnMaterialMgr::BuildMaterial(const CTrnMaterial& material, uint32_t flags) const {
    // Null leaves the choice to the caller: BuildChunk replaces a missing main material, while a
    // missing fader stays null.
    if (!material.GetFile())
        return nullptr;
    TFArray<CIGrTexture*> textures;
    for (CTrnTexture* texture : material.GetTextures()) {
        CIGrTexture* built = texture ? texture->GetTexture() : nullptr;
        if (!built)
            built = GrBuildColorTexture(TRN_MATERIAL_MISSING_TEXTURE_COLOR, 0, TRN_TEXTURE_MEM_CATEGORY,
                                        MEM_ARENA_ENVIRONMENT);
        textures.Add(built);
    }
    CIGrMaterial* result =
        GrMaterialCreateFromFile(material.GetFile(), textures.Count(), textures.Ptr(), flags, GR_SORT_DEFAULT);
    // Textures from GetTexture and the colour ones are released alike, so GetTexture has to give a
    // reference of its own with each result.
    for (CIGrTexture* texture : textures)
        GrTextureRelease(texture);
    return result;
}

TrnChunkMaterials CTrnMaterialMgr::BuildFallback() const {
    TrnChunkMaterials built;
    built.material = GrBuildColorMaterial(TRN_MATERIAL_FALLBACK_COLOR, GR_MATERIAL_NO_CULL, 0,
                                          TRN_MATERIAL_FALLBACK_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
    return built;
}

TrnChunkMaterials CTrnMaterialMgr::BuildChunk(const TrnCoord& coord, bool nearViewer, bool animated) {
    const CTrnChunkMaterial* chunk = GetChunkMaterial(coord);
    if (!chunk)
        return BuildFallback();
    TrnChunkMaterials built;
    // The override is used at any distance, with no flags and without the vertex format check.
    if (chunk->HasOverride()) {
        built.material = BuildMaterial(chunk->Slot(CTrnChunkMaterial::TRN_SLOT_OVERRIDE), 0);
    } else {
        const CTrnMaterial& chosen =
            chunk->Slot(nearViewer ? CTrnChunkMaterial::TRN_SLOT_FULL : CTrnChunkMaterial::TRN_SLOT_REDUCED);
        // Animation applies only near the viewer: near and animated gives 0x40000008, far and
        // animated stays 0x40000000.
        const uint32_t flags = TRN_MATERIAL_FLAGS_DRAWN | (nearViewer && animated ? TRN_MATERIAL_FLAG_ANIMATED : 0);
        // The geoset of a refused format has the fallback's vertices.
        if (TrnVertexFormatCheck(chosen.GetFvf(), nearViewer))
            built.material = BuildMaterial(chosen, flags);
    }
    // Catches each way to end up without a material: no file, a refused vertex format or a failed
    // creation.
    if (!built.material)
        built.material = BuildFallback().material;
    // The fader is built whichever main material was chosen, the fallback included.
    built.second = BuildMaterial(chunk->Slot(CTrnChunkMaterial::TRN_SLOT_FADER), TRN_MATERIAL_FLAGS_DRAWN);
    return built;
}

}  // namespace NTerrain
