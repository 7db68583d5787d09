#pragma once
// Materials: what every drawn thing is drawn with. A material joins a
// collage (an ordered list of textures), a shader (one variant of a
// material pack's shader data), material flags, debug flags and a sort
// order. Materials, collages, shaders and shader data are shared by content
// through dictionaries: equal requests answer the same object. A material
// is complete ("resolved") once its pack is loaded; packs come from the
// archive (read without blocking) or from memory. Client context thread
// only.

#include <cstdint>

class CIGrTexture;
class CIGrMaterial;
class CIGrCollage;
class CIGrShader;
class CIGrShaderData;
class CIGrMaterialFile;
struct GrDdiTexture;

// Sort orders: 0 takes the pack's; GR_SORTS bounds them.
enum : uint32_t {
    GR_SORT_DEFAULT = 0,
    GR_SORTS = 15,
};

// Material flags that the material layer itself reads or adds.
enum : uint32_t {
    GR_MATERIAL_NO_CULL = 0x8000,             // every effect drawn without culling
    GR_MATERIAL_DEPTH_SORT_MASK = 0x03800000,  // the pack's triangle depth-sorting kinds
};

// Shader flags the material layer adds from the pack header.
enum : uint32_t {
    GR_SHADER_FLAG_LIT = 0x400,
    GR_SHADER_FLAG_TRANSLUCENT = 0x4000,
};

// Pack selections of the one-texture built-in packs.
enum : uint32_t {
    GR_MATERIAL_PACK_CLAMP = 0x1,
    GR_MATERIAL_PACK_TEXGEN = 0x2,
    GR_MATERIAL_PACK_WIREFRAME = 0x4,
};

// The built-in packs: the five one-texture packs (plain, clamp, texgen,
// wireframe, texgen with wireframe) and the opaque pack.
enum : unsigned {
    GR_MATERIAL_BUILTIN_PLAIN = 0,
    GR_MATERIAL_BUILTIN_CLAMP = 1,
    GR_MATERIAL_BUILTIN_TEXGEN = 2,
    GR_MATERIAL_BUILTIN_WIREFRAME = 3,
    GR_MATERIAL_BUILTIN_TEXGEN_WIREFRAME = 4,
    GR_MATERIAL_BUILTIN_OPAQUE = 5,
    GR_MATERIAL_BUILTINS = 6,
};

// The global constant the built-in packs add by alpha (the highlight,
// "dppush"); their tint is GR_MODEL_CONSTANT_SHADER_KEY. The device's start
// gives both their neutral values.
enum : uint32_t { GR_MATERIAL_CONSTANT_HIGHLIGHT = 0x32FBB62A };

struct GrMaterialPackBytes {
    const void* data;
    uint32_t bytes;
};

// Replaces the built-in packs (program data that outlives every material);
// the program's own are in place from the start.
void GrMaterialSetBuiltinPacks(const GrMaterialPackBytes packs[GR_MATERIAL_BUILTINS]);
GrMaterialPackBytes GrMaterialGetBuiltinPack(unsigned which);

// ---- Creation: each answers a material with one reference for the caller.

// From a material file of the asset service (a name or an archive file-id
// path); the pack is read without blocking.
CIGrMaterial* GrMaterialCreateFromFile(const char16_t* filename, uint32_t textureCount, CIGrTexture* const* textures,
                                       uint32_t flags, uint32_t sortOrder);
CIGrMaterial* GrMaterialGetFromShaderData(CIGrTexture* const* textures, CIGrShaderData* shaderData,
                                          uint32_t textureCount, uint32_t flags, uint32_t sortOrder);
// From pack bytes in memory (copied; the caller may free them).
CIGrMaterial* GrMaterialCreateFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                       CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder);
// The same, resolved, without a reference for the caller.
CIGrMaterial* GrMaterialGetFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                    CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder);
// One texture (null: opaque white) with the built-in pack of packFlags.
CIGrMaterial* GrMaterialCreateFromTexture(CIGrTexture* texture, uint32_t packFlags, uint32_t flags,
                                          uint32_t sortOrder);
CIGrMaterial* GrMaterialCreateFromTextureEx(CIGrTexture* texture, uint32_t packFlags, uint32_t flags,
                                            uint32_t sortOrder, unsigned category);
CIGrMaterial* GrMaterialCreateBuiltIn(CIGrTexture* texture, uint32_t packFlags, uint32_t flags, uint32_t sortOrder);
// One texture with the built-in opaque pack.
CIGrMaterial* GrMaterialCreateOpaque(CIGrTexture* texture, uint32_t flags, uint32_t sortOrder);

void GrMaterialAddRef(CIGrMaterial* material);
// Drops one reference; null is ignored.
void GrMaterialRelease(CIGrMaterial* material);

// ---- Lookups (no reference added) ----

CIGrMaterial* GrMaterialGet(CIGrCollage* collage, CIGrShader* shader, uint32_t flags, uint32_t sortOrder);
CIGrCollage* GrCollageGet(uint32_t count, CIGrTexture* const* textures);
CIGrShader* GrShaderGet(CIGrShaderData* shaderData, uint32_t flags, uint32_t sortOrder);
CIGrShaderData* GrShaderDataGetFromData(uint32_t bytes, const void* data);
// The shader variant bits of material flags.
uint32_t MaterialFlagsToShaderBits(uint32_t materialFlags);

// ---- Queries ----

bool GrMaterialIsValid(const CIGrMaterial* material);
// Resolves once the collage is ready and the pack has arrived.
bool GrMaterialIsReady(CIGrMaterial* material);

struct GrMaterialDrawInfo {
    int32_t shaderId;
    uint32_t shaderFlags;
    int32_t collageId;
    uint32_t debugFlags;
    uint32_t materialFlags;
    uint32_t sortOrder;
};
// Resolves first when needed.
void GrMaterialGetDrawInfo(CIGrMaterial* material, GrMaterialDrawInfo* info);
void* GrMaterialGetDdiShaderData(const CIGrMaterial* material);
// Hands value to the level-of-detail manager of every texture, in order.
void GrMaterialUpdateTextureLod(const CIGrMaterial* material, float value);
// Marks the textures of mask maskIndex (0 to 3) and the collage's extra
// textures as drawn at depth; finishes a pending file load first.
void GrMaterialMarkTexturesUsed(const CIGrMaterial* material, unsigned maskIndex, float depth);

// Stores the collage of the textures in *holder with a reference and
// releases the one it held.
void GrCollageSetFromTextures(CIGrCollage** holder, uint32_t count, CIGrTexture* const* textures);
void GrCollageRelease(CIGrCollage* collage);
// The collage's driver id; DDI_INVALID_ID for null.
int32_t GrCollageGetDdiId(const CIGrCollage* collage);

// ---- By driver id ----

void* GrCollageGetDdiCollage(int32_t collageId);
// Count, device textures (refreshed) and the extra mask of a collage.
uint32_t GrCollageGetTextureHandles(int32_t collageId, GrDdiTexture* const** textures, uint32_t* extraMask);
int32_t GrShaderGetShaderDataId(int32_t shaderId);
// The chunk of the shader data's pack at version, or null.
const void* GrShaderDataGetChunk(int32_t shaderDataId, uint32_t fourcc, uint32_t version, uint32_t* bytes);
const void* GrShaderGetChunk(int32_t shaderId, uint32_t fourcc, uint32_t version, uint32_t* bytes,
                             uint32_t* shaderFlags);

// ---- Material files ----

// Advances every pending material file load without blocking; once a frame
// from the device's present step.
void GrMaterialAdvanceFileLoads();
// Entries of the material file table, and those with a load pending.
unsigned GrMaterialFileGetCount();
unsigned GrMaterialFileGetPendingCount();
// How long a blocking load or the end of a read waits (ms; 10,000 at
// start). Tests shorten it.
void GrMaterialFileSetWaitLimit(uint32_t ms);
