// Materials: creation, the material dictionary, resolving against the
// pack header, and the queries of the draw layer.

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrTexture.h"
#include "GrBuiltinPacks.h"

#include <cstring>

namespace {

using GrMaterialDictionary = TDictionary<GrMaterialKey, CIGrMaterial*>;

// The entries are plain pointers that hold no reference: GrMaterialGet adds a material without
// IncRef, and the destructor takes it out again. The table therefore never keeps a material alive.
GrMaterialDictionary& GrMaterials() {
    static TImmortal<GrMaterialDictionary> s_materials;
    return s_materials.Get();
}

// N is deduced from the array argument, so the byte count cannot drift from the array. Only the
// address is stored, not a copy of the bytes.
template <size_t N>
constexpr GrMaterialPackBytes GrMaterialPackOf(const uint8_t (&pack)[N]) {
    return {pack, uint32_t(N)};
}

// In the order of the GR_MATERIAL_BUILTIN_ indices.
GrMaterialPackBytes s_materialBuiltins[GR_MATERIAL_BUILTINS] = {
    GrMaterialPackOf(GR_PACK_ONE_TEXTURE),      GrMaterialPackOf(GR_PACK_ONE_TEXTURE_CLAMP),
    GrMaterialPackOf(GR_PACK_ONE_TEXTURE_COLOR), GrMaterialPackOf(GR_PACK_ONE_TEXTURE_WIRE),
    GrMaterialPackOf(GR_PACK_ONE_TEXTURE_WIRE_COLOR), GrMaterialPackOf(GR_PACK_OPAQUE),
};

enum : uint32_t {
    // Lies within the opaque orders 1 to 4. It is both the provisional order of GrMaterialJoin and
    // the fallback for an opaque shader.
    GR_MATERIAL_INITIAL_SORT = 2,
    GR_MATERIAL_TRANSLUCENT_SORT = 12,
    GR_MATERIAL_TEXTURE_ALL = 0xFFFFFFFF,
};

// Material flags added by the pack's sortTri (1 to 3) and procAnim (1 to 5).
constexpr uint32_t s_materialSortTriFlags[] = {0, 0x800000, 0x1000000, 0x2000000};
// Entry 0 is 0 in both tables, so a pack without the feature adds no flag and the pack's value can
// serve directly as the index.
constexpr uint32_t s_materialProcAnimFlags[] = {0, 0x4, 0x2, 0x10, 0x20, 0x80000000};

// Header flags passed on to the draw layer as material flags.
struct AmatGrFlag {
    uint32_t headerFlag;
    uint32_t materialFlag;
};
// Each pair is tested separately and the results add up: header flags 0x300 match the first and
// third pairs and give 0x20000 | 0x100000 = 0x120000.
constexpr AmatGrFlag s_materialHeaderFlags[] = {{0x200, 0x20000}, {0x800, 0x80000}, {0x100, 0x100000}};

// An index past the table adds no flag instead of reading beyond it: sortTri 4 with count 4
// answers 0.
uint32_t GrMaterialTableFlag(const uint32_t* table, unsigned count, uint32_t index) {
    return index < count ? table[index] : 0;
}

// A sort order fitting the shader: translucent shaders do not take the
// opaque orders 1 to 4, opaque shaders take nothing else.
uint32_t GrMaterialCheckSortOrder(const CIGrShader* shader, uint32_t sortOrder) {
    // Order 0 does not count as opaque. A translucent shader gets it back unchanged, while an
    // opaque one logs the error and gets 2.
    const bool opaqueOrder = sortOrder >= 1 && sortOrder <= 4;
    if (shader->Flags() & GR_SHADER_FLAG_TRANSLUCENT) {
        if (!opaqueOrder)
            return sortOrder;
        LogMsg(LOG_SEVERITY_ERROR, u"Sort order %u not valid for translucent material", sortOrder);
        return GR_MATERIAL_TRANSLUCENT_SORT;
    }
    if (opaqueOrder)
        return sortOrder;
    LogMsg(LOG_SEVERITY_ERROR, u"Sort order %u not valid for opaque material", sortOrder);
    return GR_MATERIAL_INITIAL_SORT;
}

// With count 0 the array is never read, so textures may be null then.
bool GrMaterialCheckTextures(uint32_t count, CIGrTexture* const* textures) {
    for (uint32_t i = 0; i < count; ++i) {
        ASSERTMSG(textures[i], "texturePtr[index]");
        if (!textures[i])
            return false;
    }
    return true;
}

// Null when the shader data has no file; ResolveHeader uses that to choose its error text.
const char16_t* GrMaterialFileName(const CIGrShaderData* shaderData) {
    return shaderData->File() ? shaderData->File()->Name() : nullptr;
}

}  // namespace

// ---- The material object ----

void* CIGrMaterial::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, GR_MATERIAL_MEM_CATEGORY, 0);
}

void CIGrMaterial::operator delete(void* object) {
    MemFree(object);
}

// Takes its own references on the collage and the shader. Entering the material in the dictionary
// is left to GrMaterialGet.
CIGrMaterial::CIGrMaterial(const GrMaterialKey& key, uint32_t flags, uint32_t sortOrder)
    : m_collage(key.collage), m_flags(flags), m_shader(key.shader), m_sortOrder(sortOrder), m_key(key) {
    m_collage->IncRef();
    m_shader->IncRef();
}

CIGrMaterial::~CIGrMaterial() {
    // Removal must go by m_key, the key the material was stored under, because ApplyHeader may
    // since have changed m_flags and replaced m_shader.
    GrMaterials().Remove(m_key);
    m_collage->DecRef();
    m_shader->DecRef();
}

// Meant for polling: a file still pending answers false before Resolve is reached, since Resolve
// would wait for the load. The collage is asked on each call, even once the material is resolved.
bool CIGrMaterial::IsReady() {
    if (!m_valid || !m_collage->IsReady())
        return false;
    if (m_resolved)
        return true;
    CIGrMaterialFile* file = m_shader->ShaderData()->File();
    if (file && file->IsPending())
        return false;
    Resolve();
    return m_resolved;
}

// Does its work once. The file load has to finish first, because ResolveHeader reads the pack's
// header right after it.
void CIGrMaterial::Resolve() {
    if (m_resolved)
        return;
    CIGrShaderData* shaderData = m_shader->ShaderData();
    if (CIGrMaterialFile* file = shaderData->File())
        file->Load(true);
    // A failure skips ApplyHeader, so the material keeps the flags and sort order it was created
    // with. m_resolved is set all the same, which keeps later calls from reading the bad pack and
    // logging again.
    if (!ResolveHeader())
        m_valid = false;
    m_resolved = true;
}

// Checks the header and the textures against it; false leaves the
// material invalid.
bool CIGrMaterial::ResolveHeader() {
    CIGrShaderData* shaderData = m_shader->ShaderData();
    const char16_t* name = GrMaterialFileName(shaderData);
    const AmatGr* header = shaderData->Header();
    GrShaderHeaderInfo info = {};
    // The header pointer is dereferenced only further down, after ReadHeader has accepted it.
    if (!m_shader->ReadHeader(header, &info)) {
        if (name)
            LogMsg(LOG_SEVERITY_ERROR, "Failed to load material from file '%S'", GrMaterialFileText(name).text);
        else
            LogMsg(LOG_SEVERITY_ERROR, "Failed to load material from data");
        return false;
    }
    // Textures flagged GR_TEXTURE_VERTEX do not count towards the pack's texCount: a collage of
    // three with one such texture satisfies a texCount of 2.
    uint32_t textures = 0;
    for (uint32_t i = 0; i < m_collage->Count(); ++i) {
        if (!(GrTextureGetFlags(m_collage->Texture(i)) & GR_TEXTURE_VERTEX))
            ++textures;
    }
    if (textures != info.texCount)
        LogMsgThrottled(LOG_SEVERITY_DEBUG, __FILE__, __LINE__, "Material expected %u textures but got %u.",
                        info.texCount, textures);
    // Only too few textures is a failure. With texCount 2, three textures log the mismatch and
    // pass, while one makes the material invalid.
    if (textures < info.texCount) {
        if (name)
            LogMsg(LOG_SEVERITY_ERROR, "Material '%S' is missing textures.", GrMaterialFileText(name).text);
        return false;
    }
    ApplyHeader(info, *header);
    return true;
}

// The sort order is replaced, but flags are only added to those the caller asked for. For example,
// sortTri 2 and procAnim 1 add 0x1000000 | 0x4 = 0x1000004.
void CIGrMaterial::ApplyHeader(const GrShaderHeaderInfo& info, const AmatGr& header) {
    m_sortOrder = info.sortOrder;
    m_flags |= GrMaterialTableFlag(s_materialSortTriFlags, 4, info.sortTri);
    m_flags |= GrMaterialTableFlag(s_materialProcAnimFlags, 6, info.procAnim);
    for (const AmatGrFlag& flag : s_materialHeaderFlags) {
        if (header.flags & flag.headerFlag)
            m_flags |= flag.materialFlag;
    }
    // Only the low four bits are taken over: header debug flags 0x1F add 0xF.
    m_debugFlags |= header.debugFlags & 0xF;
    // Has to come after the flags above are merged, since the shader bits are derived from the
    // final m_flags. If the current shader already has exactly these bits, it stays.
    if ((MaterialFlagsToShaderBits(m_flags) | info.headerBits) == m_shader->Flags())
        return;
    CIGrShader* variant = m_shader->GetVariant(m_flags, m_sortOrder);
    // The new reference is taken before the old one is dropped, so the shader survives even if
    // GetVariant answers the one already held. m_key is left alone, and lookups with the original
    // shader still find this material.
    variant->IncRef();
    m_shader->DecRef();
    m_shader = variant;
}

// ---- Dictionary ----

uint32_t MaterialKeyHash(const GrMaterialKey& key) {
    // Hashes member by member so that padding bytes inside the key cannot make equal keys hash
    // differently. The collage and shader count by address, not by content.
    uint32_t hash = HashBytes(&key.collage, sizeof(key.collage));
    hash = HashBytesContinue(hash, &key.flags, sizeof(key.flags));
    return HashBytesContinue(hash, &key.shader, sizeof(key.shader));
}

CIGrMaterial* GrMaterialGet(CIGrCollage* collage, CIGrShader* shader, uint32_t flags, uint32_t sortOrder) {
    const GrMaterialKey key = {collage, flags, shader};
    GrMaterialDictionary& materials = GrMaterials();
    // The sort order is not part of the key, so a hit answers the existing material with its own
    // order and ignores the one passed in.
    if (CIGrMaterial** found = materials.Find(key))
        return *found;
    ASSERT(sortOrder < GR_SORTS);
    sortOrder = GrMaterialCheckSortOrder(shader, sortOrder);
    // The depth-sort bits are stripped because ApplyHeader sets them from the pack's sortTri. The
    // key keeps the flags as requested, so the next equal request matches.
    auto* material = new CIGrMaterial(key, flags & ~GR_MATERIAL_DEPTH_SORT_MASK, sortOrder);
    materials.Set(key, material);
    return material;
}

// ---- Creation ----

void GrMaterialSetBuiltinPacks(const GrMaterialPackBytes packs[GR_MATERIAL_BUILTINS]) {
    // The size must come from the destination: packs is a pointer here, and sizeof(packs) would
    // cover only a pointer. The pack bytes themselves are not copied.
    memcpy(s_materialBuiltins, packs, sizeof(s_materialBuiltins));
}

GrMaterialPackBytes GrMaterialGetBuiltinPack(unsigned which) {
    // An index out of range answers null data, which the creating functions test before use.
    return which < GR_MATERIAL_BUILTINS ? s_materialBuiltins[which] : GrMaterialPackBytes{nullptr, 0};
}

namespace {

// The material of a collage and a shader variant of shaderData.
CIGrMaterial* GrMaterialJoin(CIGrCollage* collage, CIGrShaderData* shaderData, uint32_t flags, uint32_t sortOrder) {
    // The caller's sort order goes to the shader alone. The material starts with the provisional
    // one until ApplyHeader stores the order that ReadHeader reports.
    CIGrShader* shader = GrShaderGet(shaderData, flags, sortOrder);
    return GrMaterialGet(collage, shader, flags, GR_MATERIAL_INITIAL_SORT);
}

}  // namespace

CIGrMaterial* GrMaterialGetFromShaderData(CIGrTexture* const* textures, CIGrShaderData* shaderData,
                                          uint32_t textureCount, uint32_t flags, uint32_t sortOrder) {
    ASSERTMSG(!textureCount || textures, "!textureCount || texture");
    // The null array test must come first, as GrMaterialCheckTextures indexes the array.
    if ((textureCount && !textures) || !GrMaterialCheckTextures(textureCount, textures))
        return nullptr;
    CIGrMaterial* material = GrMaterialJoin(GrCollageGet(textureCount, textures), shaderData, flags, sortOrder);
    // GrMaterialJoin answers without a reference, so the caller's is added here. The material is
    // not resolved yet; GrMaterialIsReady or GrMaterialGetDrawInfo does that later.
    material->IncRef();
    return material;
}

CIGrMaterial* GrMaterialGetFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                    CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder) {
    ASSERTMSG(bytes && data, "bytes && data");
    ASSERTMSG(!textureCount || textures, "!textureCount || texturePtr");
    ASSERT(sortOrder < GR_SORTS);
    // Repeats the asserted conditions so that bad input answers null wherever execution goes on
    // past an assert. The highest order accepted is 14.
    if (!bytes || !data || (textureCount && !textures) || sortOrder >= GR_SORTS)
        return nullptr;
    CIGrCollage* collage = GrCollageGet(textureCount, textures);
    if (!collage)
        return nullptr;
    CIGrMaterial* material = GrMaterialJoin(collage, GrShaderDataGetFromData(bytes, data), flags, sortOrder);
    // A pack that fails here still yields a non-null material, with m_valid cleared. On a material
    // already resolved this returns at once.
    material->Resolve();
    return material;
}

CIGrMaterial* GrMaterialCreateFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                       CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder) {
    // Checks the single texture pointers, which GrMaterialGetFromData does not do. A null array
    // passes here and is refused there if textureCount is not 0.
    if (textures && !GrMaterialCheckTextures(textureCount, textures))
        return nullptr;
    CIGrMaterial* material = GrMaterialGetFromData(bytes, data, textureCount, textures, flags, sortOrder);
    if (material)
        material->IncRef();
    return material;
}

CIGrMaterial* GrMaterialCreateBuiltIn(CIGrTexture* texture, uint32_t packFlags, uint32_t flags, uint32_t sortOrder) {
    ASSERT(sortOrder < GR_SORTS);
    unsigned which = GR_MATERIAL_BUILTIN_PLAIN;
    // The combined case has to be tested before the single bits, or wireframe alone would win.
    // Clamp counts only without the other two: 0x6 picks index 4, 0x5 picks 3 and 0x1 picks 1.
    if ((packFlags & GR_MATERIAL_PACK_WIREFRAME) && (packFlags & GR_MATERIAL_PACK_TEXGEN))
        which = GR_MATERIAL_BUILTIN_TEXGEN_WIREFRAME;
    else if (packFlags & GR_MATERIAL_PACK_WIREFRAME)
        which = GR_MATERIAL_BUILTIN_WIREFRAME;
    else if (packFlags & GR_MATERIAL_PACK_TEXGEN)
        which = GR_MATERIAL_BUILTIN_TEXGEN;
    else if (packFlags & GR_MATERIAL_PACK_CLAMP)
        which = GR_MATERIAL_BUILTIN_CLAMP;
    const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(which);
    ASSERTMSG(pack.data, "builtin pack");
    if (!pack.data)
        return nullptr;
    // The address of the parameter serves as an array of one. A null texture fails the check in
    // GrMaterialCreateFromData and answers null.
    return GrMaterialCreateFromData(pack.bytes, pack.data, 1, &texture, flags, sortOrder);
}

CIGrMaterial* GrMaterialCreateFromTextureEx(CIGrTexture* texture, uint32_t packFlags, uint32_t flags,
                                            uint32_t sortOrder, unsigned category) {
    // The category applies to this substitute texture only; the material's own memory uses
    // GR_MATERIAL_MEM_CATEGORY.
    CIGrTexture* white = texture ? nullptr : GrBuildColorTexture(0xFFFFFFFF, 0, category, MEM_ARENA_DEFAULT);
    CIGrMaterial* material = GrMaterialCreateBuiltIn(texture ? texture : white, packFlags, flags, sortOrder);
    // Drops this function's hold on the white texture whether or not creation succeeded; white is
    // null when the caller supplied a texture.
    GrTextureRelease(white);
    return material;
}

CIGrMaterial* GrMaterialCreateFromTexture(CIGrTexture* texture, uint32_t packFlags, uint32_t flags,
                                          uint32_t sortOrder) {
    return GrMaterialCreateFromTextureEx(texture, packFlags, flags, sortOrder, GR_MATERIAL_MEM_CATEGORY);
}

CIGrMaterial* GrMaterialCreateOpaque(CIGrTexture* texture, uint32_t flags, uint32_t sortOrder) {
    const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
    ASSERTMSG(pack.data, "builtin pack");
    if (!pack.data)
        return nullptr;
    // Unlike GrMaterialCreateFromTexture, a null texture is not replaced by white here, and the
    // result is null.
    return GrMaterialCreateFromData(pack.bytes, pack.data, 1, &texture, flags, sortOrder);
}

void GrMaterialAddRef(CIGrMaterial* material) {
    // Needs a non-null material, in contrast to GrMaterialRelease.
    material->IncRef();
}

void GrMaterialRelease(CIGrMaterial* material) {
    if (material)
        material->DecRef();
}

// ---- Queries ----

bool GrMaterialIsValid(const CIGrMaterial* material) {
    ASSERT(material);
    return material && material->IsValid();
}

bool GrMaterialIsReady(CIGrMaterial* material) {
    ASSERT(material);
    return material && material->IsReady();
}

void GrMaterialGetDrawInfo(CIGrMaterial* material, GrMaterialDrawInfo* info) {
    // Must precede the reads below, because resolving can replace the shader and change flags,
    // debug flags and sort order. It may wait for a file load.
    material->Resolve();
    ASSERTMSG(material->SortOrder() != GR_SORT_DEFAULT, "m_sortOrder != GR_SORT_DEFAULT");
    const CIGrShader* shader = material->Shader();
    ASSERTMSG(shader, "m_shader");
    info->shaderId = shader->DdiId();
    info->shaderFlags = shader->Flags();
    info->collageId = material->Collage()->DdiId();
    info->debugFlags = material->DebugFlags();
    info->materialFlags = material->Flags();
    info->sortOrder = material->SortOrder();
}

void* GrMaterialGetDdiShaderData(const CIGrMaterial* material) {
    return material->Shader()->ShaderData()->DdiShaderData();
}

void GrMaterialUpdateTextureLod(const CIGrMaterial* material, float value) {
    const CIGrCollage* collage = material->Collage();
    for (uint32_t i = 0; i < collage->Count(); ++i)
        GrTextureSetLodPriority(collage->Texture(i), value);
}

void GrMaterialMarkTexturesUsed(const CIGrMaterial* material, unsigned maskIndex, float depth) {
    ASSERT(maskIndex < GR_MATERIAL_TEXTURE_MASKS);
    // Refuses the index before it reaches TextureMask, even where execution continues past the
    // assert.
    if (maskIndex >= GR_MATERIAL_TEXTURE_MASKS)
        return;
    const CIGrCollage* collage = material->Collage();
    const int32_t* ids = nullptr;
    const uint32_t count = collage->GetTextureIds(&ids);
    CIGrShaderData* shaderData = material->Shader()->ShaderData();
    CIGrMaterialFile* file = shaderData->File();
    // The load is finished before TextureMask is asked, so that the mask comes from a loaded pack.
    // The material itself is not resolved by this.
    if (file && file->IsPending())
        file->Load(true);
    // The collage's extra textures are marked whichever mask is chosen: 0x3 from the shader data
    // and 0x4 extra give 0x7.
    const uint32_t mask = shaderData->TextureMask(maskIndex) | collage->GetExtraMask();
    GrIdMarkDrawn(count, ids, mask, depth);
}
