/*
 * Hands out graphics materials made from texture files or a solid colour plus a shader number,
 * keeping one material per distinct combination. A request is checked, turned into a key and
 * looked up in one of two hash tables; a new entry gets its textures from the texture cache and
 * its shader data from the packs. The entry holds one reference to its material, and each caller
 * receives another that it must release. Startup has to run before any material is requested, and
 * Shutdown before the static cache is destroyed. The functions that build parameter vectors are
 * plain arithmetic and work at any time.
 */
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"
#include "Services/FileUtil/FileNameTable.h"

namespace Ui {

namespace {

// Built by the static initialisers, before the entry function.
CMaterialCache s_materialCache;

// The size is narrowed to unsigned, which is ample for the small entries allocated here. Memory
// from this function goes back through MemFree.
void* MaterialCacheAlloc(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
}

float MaterialCacheSat(float value) {
    return MathClamp(value, 0.0f, 1.0f);
}

// The entry's material with one reference for the caller; null without an
// entry.
template <class T>
CIGrMaterial* MaterialCacheHandOut(const T* entry) {
    if (!entry)
        return nullptr;
    // The table keeps its own reference, so the caller's later release cannot destroy a material
    // that is still cached.
    GrMaterialAddRef(entry->m_material);
    return entry->m_material;
}

}  // namespace

// ---- Entries ----

CMaterialCacheFileKey::CMaterialCacheFileKey(const char16_t* const* filenames, uint32_t count, uint32_t shader) {
    // The key borrows the name pointers, which must outlive it. Names beyond the array are
    // dropped. Slots from count onwards are not written here, and hashing and comparison treat a
    // null slot as unused.
    for (uint32_t i = 0; i < count && i < TEXTURE_COUNT_MAX; ++i)
        m_filenames[i] = filenames[i];
    m_shader = shader;
}

// Names are hashed without regard to case because equality ignores case too; equal keys must hash
// alike or lookups would miss. The names are chained in slot order, so the same files in another
// order make a different key.
uint32_t CMaterialCacheFileKey::GetHash() const {
    uint32_t hash = HASH_VALUE_SEED;
    for (const char16_t* filename : m_filenames) {
        if (!filename)
            continue;
        const uint32_t nameHash = StrHashI(filename);
        hash = HashBytesContinue(hash, &nameHash, sizeof(nameHash));
    }
    return HashBytesContinue(hash, &m_shader, sizeof(m_shader));
}

bool CMaterialCacheFileKey::operator==(const CMaterialCacheFileKey& other) const {
    if (m_shader != other.m_shader)
        return false;
    for (uint32_t i = 0; i < TEXTURE_COUNT_MAX; ++i) {
        const char16_t* a = m_filenames[i];
        const char16_t* b = other.m_filenames[i];
        // The conditional applies to the whole of !a || !b. If either name is null, the slots
        // match only when both are; StrCmpI therefore never receives a null.
        if (!a || !b ? a != b : StrCmpI(a, b) != 0)
            return false;
    }
    return true;
}

// Takes over the caller's material reference without adding one. The base class has copied
// borrowed pointers, so each name is replaced by a duplicate that lives as long as the entry.
MaterialCacheFileEntry::MaterialCacheFileEntry(const CMaterialCacheFileKey& key, uint32_t count,
                                               CIGrMaterial* material)
    : CMaterialCacheFileKey(key), m_filenameCount(count), m_material(material) {
    ASSERTMSG(count <= TEXTURE_COUNT_MAX, "filenameCount <= arrsize(m_filenames)");
    for (const char16_t*& filename : m_filenames) {
        if (filename)
            filename = StrDup(filename);
    }
}

// Drops the table's reference and frees the duplicated names. The material itself lives on while a
// caller still holds a reference.
MaterialCacheFileEntry::~MaterialCacheFileEntry() {
    ASSERTMSG(m_material, "m_material");
    GrMaterialRelease(m_material);
    for (const char16_t* filename : m_filenames)
        MemFree(const_cast<char16_t*>(filename));
}

// Must stay paired with the operator delete below, since this memory comes from MemAlloc and not
// from the global heap operators.
void* MaterialCacheFileEntry::operator new(size_t bytes) {
    return MaterialCacheAlloc(bytes);
}

void MaterialCacheFileEntry::operator delete(void* entry) {
    MemFree(entry);
}

// Covers colour and shader, so one colour used with two shaders makes two entries.
uint32_t CMaterialCacheSolidKey::GetHash() const {
    return HashBytesContinue(HashValue(m_color), &m_shader, sizeof(m_shader));
}

MaterialCacheSolidEntry::~MaterialCacheSolidEntry() {
    ASSERTMSG(m_material, "m_material");
    GrMaterialRelease(m_material);
}

void* MaterialCacheSolidEntry::operator new(size_t bytes) {
    return MaterialCacheAlloc(bytes);
}

void MaterialCacheSolidEntry::operator delete(void* entry) {
    MemFree(entry);
}

// ---- Materials ----

CMaterialCache::CMaterialCache()
    : m_fileMaterialTable(THashTable<MaterialCacheFileEntry, CMaterialCacheFileKey>::DEFAULT_MAX_SLOT_COUNT,
                          MEM_ARENA_DEFAULT),
      m_solidMaterialTable(THashTable<MaterialCacheSolidEntry, CMaterialCacheSolidKey>::DEFAULT_MAX_SLOT_COUNT,
                           MEM_ARENA_DEFAULT) {}

CMaterialCache::~CMaterialCache() {
    // The cache is a static object, so this runs at program exit. Shutdown must have emptied both
    // tables by then.
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    ASSERTMSG(!m_fileMaterialTable.Head(), "!m_fileMaterialTable.Head()");
    ASSERTMSG(!m_solidMaterialTable.Head(), "!m_solidMaterialTable.Head()");
    m_fileMaterialTable.Destroy();
    m_solidMaterialTable.Destroy();
}

// The separate asserts show which argument was null. The null result itself comes from
// GetFileMaterialN, which checks every name again.
CIGrMaterial* CMaterialCache::GetFileMaterial4(const char16_t* filename0, const char16_t* filename1,
                                               const char16_t* filename2, const char16_t* filename3,
                                               uint32_t shader) {
    ASSERTMSG(filename0, "filename0");
    ASSERTMSG(filename1, "filename1");
    ASSERTMSG(filename2, "filename2");
    ASSERTMSG(filename3, "filename3");
    const char16_t* filenames[] = {filename0, filename1, filename2, filename3};
    return GetFileMaterialN(filenames, 4, shader);
}

CIGrMaterial* CMaterialCache::GetFileMaterial3(const char16_t* filename0, const char16_t* filename1,
                                               const char16_t* filename2, uint32_t shader) {
    ASSERTMSG(filename0, "filename0");
    ASSERTMSG(filename1, "filename1");
    ASSERTMSG(filename2, "filename2");
    const char16_t* filenames[] = {filename0, filename1, filename2};
    return GetFileMaterialN(filenames, 3, shader);
}

CIGrMaterial* CMaterialCache::GetFileMaterial2(const char16_t* filename0, const char16_t* filename1,
                                               uint32_t shader) {
    ASSERTMSG(filename0, "filename0");
    ASSERTMSG(filename1, "filename1");
    const char16_t* filenames[] = {filename0, filename1};
    return GetFileMaterialN(filenames, 2, shader);
}

CIGrMaterial* CMaterialCache::GetFileMaterial(const char16_t* filename, uint32_t shader) {
    ASSERTMSG(filename, "filename");
    // The address of the single pointer serves as an array of one.
    return GetFileMaterialN(&filename, 1, shader);
}

CIGrMaterial* CMaterialCache::GetFileMaterialN(const char16_t* const* filenames, uint32_t count, uint32_t shader) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(filenames, "filenames");
    ASSERTMSG(count, "filenameCount");
    ASSERTMSG(count <= TEXTURE_COUNT_MAX, "filenameCount <= TEXTURE_COUNT_MAX");
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    // Repeats the asserted conditions as a real check, so bad input returns null where asserts do
    // not stop the program.
    if (!m_isInitialized || !filenames || !count || count > TEXTURE_COUNT_MAX || shader >= MATERIAL_SHADERS)
        return nullptr;
    const char16_t* resolved[TEXTURE_COUNT_MAX] = {};
    for (uint32_t i = 0; i < count; ++i) {
        ASSERTMSG(filenames[i], "filenames[index]");
        if (!filenames[i])
            return nullptr;
        // Resolved before the key is built, so that names leading to the same path share one
        // entry.
        resolved[i] = FileUtilResolvePath(filenames[i]);
    }
    const CMaterialCacheFileKey key(resolved, count, shader);
    // The creator can return null when no material could be made, and the caller then gets null as
    // well.
    return MaterialCacheHandOut(
        UiCacheFindOrCreate(m_fileMaterialTable, key, [&] { return CreateFileEntry(key, count); }));
}

MaterialCacheFileEntry* CMaterialCache::CreateFileEntry(const CMaterialCacheFileKey& key, uint32_t count) {
    const uint32_t shader = key.Shader();
    CIGrTexture* textures[TEXTURE_COUNT_MAX] = {};
    // The second argument is true for every shader except number 0.
    for (uint32_t i = 0; i < count; ++i)
        textures[i] = UiTextureCacheGet()->GetFileTexture(key.Filename(i), shader != 0);
    ASSERTMSG(count == MATERIAL_SHADER_TABLE[shader].textureCount, "textureCount == shaderTextureCount");
    // CreateMaterial gives up the texture references, so nothing is left to release here. On
    // failure no entry is made; on success the entry takes over the material.
    CIGrMaterial* material = CreateMaterial(shader, textures, count);
    return material ? new MaterialCacheFileEntry(key, count, material) : nullptr;
}

CIGrTexture* CMaterialCache::GetFileTexture(const char16_t* filename) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized)
        return nullptr;
    // A null name skips path resolution and reaches the texture cache as null. The texture is not
    // recorded in either material table.
    return UiTextureCacheGet()->GetFileTexture(filename ? FileUtilResolvePath(filename) : nullptr, false);
}

CIGrMaterial* CMaterialCache::GetSolidMaterial(uint32_t color, uint32_t shader) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    if (!m_isInitialized || shader >= MATERIAL_SHADERS)
        return nullptr;
    const CMaterialCacheSolidKey key(color, shader);
    return MaterialCacheHandOut(
        UiCacheFindOrCreate(m_solidMaterialTable, key, [&] { return CreateSolidEntry(key, color, shader); }));
}

MaterialCacheSolidEntry* CMaterialCache::CreateSolidEntry(const CMaterialCacheSolidKey& key, uint32_t color,
                                                          uint32_t shader) {
    CIGrTexture* texture = UiTextureCacheGet()->GetSolidTexture(color);
    // One colour supplies one texture, so only shaders that take a single texture fit.
    ASSERTMSG(MATERIAL_SHADER_TABLE[shader].textureCount == 1, "shaderTextureCount == 1");
    CIGrMaterial* material = CreateMaterial(shader, &texture, 1);
    return material ? new MaterialCacheSolidEntry(key, material) : nullptr;
}

// Uses up the caller's texture references on success and failure alike; callers must not release
// them again.
CIGrMaterial* CMaterialCache::CreateMaterial(uint32_t shader, CIGrTexture* const* textures, uint32_t count) {
    // One missing texture is enough to skip creation, so a material is never built from a partial
    // set.
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i)
        complete = complete && textures[i];
    const GrMaterialPackBytes pack = m_packs.Get(shader);
    CIGrMaterial* material = complete ? GrMaterialCreateFromData(pack.bytes, pack.data, count, textures,
                                                                 MATERIAL_CACHE_MATERIAL_FLAGS, GR_SORT_DEFAULT)
                                      : nullptr;
    for (uint32_t i = 0; i < count; ++i)
        GrTextureRelease(textures[i]);
    return material;
}

// ---- Parameter vectors ----

Vec4 CMaterialCache::MakeStateParams(float hover, float pressed, float disabled, float base) const {
    // Each step moves the value towards a target by its weight, so later states override earlier
    // ones. With base 1 it starts at 1.0, and a hover of 0.5 gives 1.075. A full press gives 0.85
    // whatever the hover, and full disabling gives 0.75 over both. The inputs are not clamped.
    float lit = 0.6f + 0.4f * base;
    lit += (1.15f - lit) * hover;
    lit += (0.85f - lit) * pressed;
    float glow = 0;
    // Follows the same order: hover pulls towards 0.15, a press back to 0, and disabling, applied
    // in the return, to 0.15 again.
    glow += hover * (0.15f - glow);
    glow += pressed * (0 - glow);
    return {lit + (0.75f - lit) * disabled, glow + disabled * (0.15f - glow), 0.8f * disabled, 0};
}

Vec4 CMaterialCache::MakeOffsetParams(float a, float b, float c, float v) const {
    // Both differences are measured from b. With a = 30, b = 20 and c = 60 the result starts with
    // 10 and 40.
    return {a - b, c - b, v, 0};
}

Vec4 CMaterialCache::MakeRatioParams(Vec2 p, Vec2 q) const {
    // A zero divisor gives 0 for that component alone: (50, 20) over (200, 0) becomes 0.25 and 0.
    return {q.x != 0 ? p.x / q.x : 0, q.y != 0 ? p.y / q.y : 0, 0, 0};
}

Vec4 CMaterialCache::MakeScalarParams(float v) const {
    return {v, 0, 0, 0};
}

Vec4 CMaterialCache::MakeClampedRangeParams(float a, float b, float c, float d, float e) const {
    // Only the first two values are clamped; the differences from d may be negative or exceed 1.
    // Inputs 1.2, -0.1, 30, 20, 60 give 1, 0, 10, 40.
    return {MaterialCacheSat(a), MaterialCacheSat(b), c - d, e - d};
}

Vec4 CMaterialCache::MakeClampedOffsetParams(float a, float b, float c, float d) const {
    return {MaterialCacheSat(a), b - c, d - c, 0};
}

Vec4 CMaterialCache::MakeClampedPairParams(float a, float b) const {
    return {MaterialCacheSat(a), MaterialCacheSat(b), 0, 0};
}

Vec4 CMaterialCache::MakeClampedScalarParams(float a) const {
    return {MaterialCacheSat(a), 0, 0, 0};
}

// ---- Shaders and the life cycle ----

MaterialShaderInfo CMaterialCache::GetShaderInfo(uint32_t shader) {
    ASSERTMSG(shader < MATERIAL_SHADERS, "");
    // An unknown shader gives a null pointer and zeros. Otherwise the data pointer refers to the
    // packs, which Shutdown frees, so it must not be kept beyond that.
    if (shader >= MATERIAL_SHADERS)
        return {nullptr, 0, 0, 0};
    const GrMaterialPackBytes pack = m_packs.Get(shader);
    const MaterialShaderDesc& desc = MATERIAL_SHADER_TABLE[shader];
    return {pack.data, pack.bytes, desc.textureCount, desc.flag};
}

void CMaterialCache::Startup() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    if (m_isInitialized)
        return;
    UiTextureCacheGet()->Initialize();
    m_fileMaterialTable.Init();
    m_solidMaterialTable.Init();
    // Set last, once the texture cache and both tables are ready, because the lookups use this
    // flag as their guard.
    m_isInitialized = true;
}

void CMaterialCache::ReloadTextures() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    // Only the texture cache is told to reload; the cached material entries stay in place.
    if (m_isInitialized)
        UiTextureCacheGet()->ReloadFileTextures();
}

void CMaterialCache::Shutdown() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized)
        return;
    // The tables go first, while the packs and the texture cache still exist. Clearing the flag at
    // the end lets Startup run again.
    m_fileMaterialTable.Destroy();
    m_solidMaterialTable.Destroy();
    m_packs.Free();
    UiTextureCacheGet()->Shutdown();
    m_isInitialized = false;
}

}  // namespace Ui

Ui::IMaterialCache* UiMaterialCache() {
    // The pointer is never null, but materials can be had from it only between Startup and
    // Shutdown.
    return &Ui::s_materialCache;
}

Vec4 UiMaterialCacheDistanceFade(float depth, float nearDistance, float farDistance, float fade) {
    // The near distance is the one subtracted, giving depth - near, far - near and the fade
    // unchanged.
    return UiMaterialCache()->MakeOffsetParams(depth, nearDistance, farDistance, fade);
}

Vec4 UiMaterialCacheFillDistanceFade(float fraction, float depth, float nearDistance, float farDistance) {
    return UiMaterialCache()->MakeClampedOffsetParams(fraction, depth, nearDistance, farDistance);
}

Vec4 UiMaterialCacheWipeDistanceFade(float wipeIn, float wipeOut, float depth, float nearDistance,
                                     float farDistance) {
    // Near is passed fourth so that it is the value subtracted from both depth and far.
    return UiMaterialCache()->MakeClampedRangeParams(wipeIn, wipeOut, depth, nearDistance, farDistance);
}
