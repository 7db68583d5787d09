#pragma once
// The UI material cache: every widget that draws art asks it for a renderer
// material made of one of the UI's material packs (its shaders,
// McShaders.h) and up to four art files, or of a shader and one colour. Each
// distinct material is built once and kept until the UI shuts down; every
// request answers it with one reference for the caller, who releases it.
// The cache also answers the shader table and computes the four-float
// parameter vectors the UI shaders take. Textures come from the UI texture
// cache, which the material cache starts, reloads and stops. One static
// cache, built at program start; the UI manager starts it and shuts it
// down. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Hash.h"
#include "Game/Ui/Services/MaterialCache/McShaderPacks.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"

#include <cstdint>

class CIGrMaterial;
class CIGrTexture;

namespace Ui {

// The flags of every UI material.
inline constexpr uint32_t MATERIAL_CACHE_MATERIAL_FLAGS = 0x5E000;

struct MaterialShaderInfo {
    const void* data;  // the pack's bytes
    uint32_t bytes;
    uint32_t textureCount;
    uint32_t flag;
};

class IMaterialCache {
public:
    // A material of the art files (archive file-id paths or local paths)
    // with a shader that takes that many textures.
    virtual CIGrMaterial* GetFileMaterial4(const char16_t* filename0, const char16_t* filename1,
                                           const char16_t* filename2, const char16_t* filename3,
                                           uint32_t shader) = 0;
    virtual CIGrMaterial* GetFileMaterial3(const char16_t* filename0, const char16_t* filename1,
                                           const char16_t* filename2, uint32_t shader) = 0;
    virtual CIGrMaterial* GetFileMaterial2(const char16_t* filename0, const char16_t* filename1,
                                           uint32_t shader) = 0;
    virtual CIGrMaterial* GetFileMaterial(const char16_t* filename, uint32_t shader) = 0;
    // The art file's texture without mip maps.
    virtual CIGrTexture* GetFileTexture(const char16_t* filename) = 0;
    // A material of one colour (ARGB) with a one-texture shader.
    virtual CIGrMaterial* GetSolidMaterial(uint32_t color, uint32_t shader) = 0;

    // Parameter vectors. sat x is x clamped to 0..1.
    // The look of a control in its states (hover, pressed, disabled, base):
    // (lit, glow, 0.8 disabled, 0).
    virtual Vec4 MakeStateParams(float hover, float pressed, float disabled, float base) const = 0;
    // (a - b, c - b, v, 0).
    virtual Vec4 MakeOffsetParams(float a, float b, float c, float v) const = 0;
    // (p.x / q.x, p.y / q.y, 0, 0); a component whose divisor is 0 is 0.
    virtual Vec4 MakeRatioParams(Vec2 p, Vec2 q) const = 0;
    // (v, 0, 0, 0).
    virtual Vec4 MakeScalarParams(float v) const = 0;
    // (sat a, sat b, c - d, e - d).
    virtual Vec4 MakeClampedRangeParams(float a, float b, float c, float d, float e) const = 0;
    // (sat a, b - c, d - c, 0).
    virtual Vec4 MakeClampedOffsetParams(float a, float b, float c, float d) const = 0;
    // (sat a, sat b, 0, 0).
    virtual Vec4 MakeClampedPairParams(float a, float b) const = 0;
    // (sat a, 0, 0, 0).
    virtual Vec4 MakeClampedScalarParams(float a) const = 0;

    // The shader's pack, byte count, texture count and flag; all empty for
    // a shader of MATERIAL_SHADERS or more.
    virtual MaterialShaderInfo GetShaderInfo(uint32_t shader) = 0;

    virtual void Startup() = 0;
    // Reads every art file texture again from its file.
    virtual void ReloadTextures() = 0;
    // Releases every material and stops the texture cache.
    virtual void Shutdown() = 0;

protected:
    ~IMaterialCache() = default;
};

// ---- Entries ----

// Up to four resolved art names (absent ones null, compared without ASCII
// case) and a shader.
class CMaterialCacheFileKeyFields {
protected:
    template <class T, class K>
    friend class ::THashTable;

    const char16_t* m_filenames[TEXTURE_COUNT_MAX] = {};
    uint32_t m_shader = 0;
    CHashLinks m_hashLinks;
};

class CMaterialCacheFileKey : public CMaterialCacheFileKeyFields {
public:
    using Key = CMaterialCacheFileKey;
    using KeyFields = CMaterialCacheFileKeyFields;

    // The first count names (count at most TEXTURE_COUNT_MAX).
    CMaterialCacheFileKey(const char16_t* const* filenames, uint32_t count, uint32_t shader);

    const char16_t* Filename(uint32_t index) const { return m_filenames[index]; }
    uint32_t Shader() const { return m_shader; }
    // The value hash of each present name's case-blind hash in order, then
    // of the shader.
    uint32_t GetHash() const;
    bool operator==(const CMaterialCacheFileKey& other) const;
};

class MaterialCacheFileEntry final : public CMaterialCacheFileKey {
public:
    // Copies the names; takes over the caller's reference to material.
    MaterialCacheFileEntry(const CMaterialCacheFileKey& key, uint32_t count, CIGrMaterial* material);
    ~MaterialCacheFileEntry();
    MaterialCacheFileEntry(const MaterialCacheFileEntry&) = delete;
    MaterialCacheFileEntry& operator=(const MaterialCacheFileEntry&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* entry);

    uint32_t m_filenameCount;
    CIGrMaterial* m_material;
};

class CMaterialCacheSolidKeyFields {
protected:
    template <class T, class K>
    friend class ::THashTable;

    uint32_t m_color = 0;
    uint32_t m_shader = 0;
    CHashLinks m_hashLinks;
};

class CMaterialCacheSolidKey : public CMaterialCacheSolidKeyFields {
public:
    using Key = CMaterialCacheSolidKey;
    using KeyFields = CMaterialCacheSolidKeyFields;

    CMaterialCacheSolidKey(uint32_t color, uint32_t shader) {
        m_color = color;
        m_shader = shader;
    }

    // The value hash of the colour's four bytes, then of the shader.
    uint32_t GetHash() const;
    bool operator==(const CMaterialCacheSolidKey& other) const {
        return m_color == other.m_color && m_shader == other.m_shader;
    }
};

class MaterialCacheSolidEntry final : public CMaterialCacheSolidKey {
public:
    MaterialCacheSolidEntry(const CMaterialCacheSolidKey& key, CIGrMaterial* material)
        : CMaterialCacheSolidKey(key), m_material(material) {}
    ~MaterialCacheSolidEntry();
    MaterialCacheSolidEntry(const MaterialCacheSolidEntry&) = delete;
    MaterialCacheSolidEntry& operator=(const MaterialCacheSolidEntry&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* entry);

    CIGrMaterial* m_material;
};

// ---- The cache ----

class CMaterialCache final : public IMaterialCache {
public:
    CMaterialCache();
    // Asserts that the cache was shut down and is empty, then frees what is
    // left.
    ~CMaterialCache();
    CMaterialCache(const CMaterialCache&) = delete;
    CMaterialCache& operator=(const CMaterialCache&) = delete;

    CIGrMaterial* GetFileMaterial4(const char16_t* filename0, const char16_t* filename1, const char16_t* filename2,
                                   const char16_t* filename3, uint32_t shader) override;
    CIGrMaterial* GetFileMaterial3(const char16_t* filename0, const char16_t* filename1, const char16_t* filename2,
                                   uint32_t shader) override;
    CIGrMaterial* GetFileMaterial2(const char16_t* filename0, const char16_t* filename1, uint32_t shader) override;
    CIGrMaterial* GetFileMaterial(const char16_t* filename, uint32_t shader) override;
    CIGrTexture* GetFileTexture(const char16_t* filename) override;
    CIGrMaterial* GetSolidMaterial(uint32_t color, uint32_t shader) override;

    Vec4 MakeStateParams(float hover, float pressed, float disabled, float base) const override;
    Vec4 MakeOffsetParams(float a, float b, float c, float v) const override;
    Vec4 MakeRatioParams(Vec2 p, Vec2 q) const override;
    Vec4 MakeScalarParams(float v) const override;
    Vec4 MakeClampedRangeParams(float a, float b, float c, float d, float e) const override;
    Vec4 MakeClampedOffsetParams(float a, float b, float c, float d) const override;
    Vec4 MakeClampedPairParams(float a, float b) const override;
    Vec4 MakeClampedScalarParams(float a) const override;

    MaterialShaderInfo GetShaderInfo(uint32_t shader) override;

    void Startup() override;
    void ReloadTextures() override;
    void Shutdown() override;

    bool IsInitialized() const { return m_isInitialized; }
    // The entries in order of last use.
    const MaterialCacheFileEntry* FirstFileEntry() const { return m_fileMaterialTable.Head(); }
    const MaterialCacheFileEntry* NextFileEntry(const MaterialCacheFileEntry* entry) const {
        return m_fileMaterialTable.Next(entry);
    }
    const MaterialCacheSolidEntry* FirstSolidEntry() const { return m_solidMaterialTable.Head(); }

private:
    // Asserts the names, their count and the shader; null when they are
    // refused.
    CIGrMaterial* GetFileMaterialN(const char16_t* const* filenames, uint32_t count, uint32_t shader);
    MaterialCacheFileEntry* CreateFileEntry(const CMaterialCacheFileKey& key, uint32_t count);
    MaterialCacheSolidEntry* CreateSolidEntry(const CMaterialCacheSolidKey& key, uint32_t color, uint32_t shader);
    // The material of the shader's pack with the textures, which it
    // releases; null when a texture is missing.
    CIGrMaterial* CreateMaterial(uint32_t shader, CIGrTexture* const* textures, uint32_t count);

    THashTable<MaterialCacheFileEntry, CMaterialCacheFileKey> m_fileMaterialTable;
    THashTable<MaterialCacheSolidEntry, CMaterialCacheSolidKey> m_solidMaterialTable;
    bool m_isInitialized = false;
    CShaderPacks m_packs;
};

}  // namespace Ui

Ui::IMaterialCache* UiMaterialCache();

// The parameter vectors of the depth-faded floater content.
// Distance fade of a quad at depth d: (d - near, far - near, fade, 0).
Vec4 UiMaterialCacheDistanceFade(float depth, float nearDistance, float farDistance, float fade);
// A fill at depth d: (sat fraction, d - near, far - near, 0).
Vec4 UiMaterialCacheFillDistanceFade(float fraction, float depth, float nearDistance, float farDistance);
// A wipe at depth d: (sat wipeIn, sat wipeOut, d - near, far - near).
Vec4 UiMaterialCacheWipeDistanceFade(float wipeIn, float wipeOut, float depth, float nearDistance,
                                     float farDistance);
