#pragma once
// The shared pieces of the terrain's materials: shader constants and
// textures (texture files, and textures embedded in the terrain's paged
// image), each kept by the material manager under a 32-bit key with a
// reference count. Keys of different values may be equal: lookups compare
// the whole value. Client context thread only.

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"

#include <cstddef>
#include <cstdint>

class CIGrTexture;
class IPagedImage;

namespace NTerrain {

class CTrnMaterialMgr;

// A chunk covers this many texels of the paged image on a side, a page this
// many.
inline constexpr uint32_t TRN_TEXELS_PER_CHUNK = 128;
inline constexpr uint32_t TRN_TEXELS_PER_PAGE = 512;

enum : uint32_t {
    TRN_TEXTURE_KIND_FILE = 1,
    TRN_TEXTURE_KIND_EMBEDDED = 4,
};

inline constexpr unsigned TRN_TEXTURE_MEM_CATEGORY = 85;
// The chunk materials and the shader constants: arena Environment,
// category Terrain.
inline constexpr unsigned TRN_MATERIAL_MEM_ARENA = MEM_ARENA_ENVIRONMENT;
inline constexpr unsigned TRN_MATERIAL_MEM_CATEGORY = 63;

// A block for a chunk material or a shader constant (never null).
void* TrnMaterialAlloc(size_t bytes);
void TrnMaterialFree(void* block);

// Key of a constant: the token and the bits of the four floats.
uint32_t TrnConstKey(uint32_t token, const float value[4]);
// Key of a texture file: the name's StrHash and the token.
uint32_t TrnTexFileKey(uint32_t token, const char16_t* name);

class CTrnConst : public IRefCount, public THashKeyVal<uint32_t> {
public:
    CTrnConst(CTrnMaterialMgr* mgr, uint32_t token, const float value[4]);
    static void* operator new(size_t bytes) { return TrnMaterialAlloc(bytes); }
    static void operator delete(void* block) { TrnMaterialFree(block); }

    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    bool Equals(uint32_t token, const float value[4]) const;
    uint32_t GetToken() const { return m_token; }
    const float* GetValue() const { return m_value; }

    ~CTrnConst() override = default;

private:
    CTrnMaterialMgr* m_mgr;
    uint32_t m_token;
    float m_value[4];
    uint32_t m_refCount = 0;
};

class ITrnTexture {
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // The position in the paged image in chunks; (-1, -1) for a file.
    virtual void GetPosition(int32_t position[2]) const = 0;
    // A renderer texture with a reference for the caller, or null.
    virtual CIGrTexture* GetTexture() = 0;
    virtual bool IsLoaded() = 0;

protected:
    virtual ~ITrnTexture() = default;
};

class CTrnTexture : public ITrnTexture, public IRefCount, public THashKeyVal<uint32_t> {
public:
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    uint32_t GetKind() const { return m_kind; }
    uint32_t GetToken() const { return m_token; }

    ~CTrnTexture() override = default;

protected:
    CTrnTexture(CTrnMaterialMgr* mgr, uint32_t key, uint32_t token, uint32_t kind);

    CTrnMaterialMgr* m_mgr;

private:
    uint32_t m_token;
    uint32_t m_kind;
    uint32_t m_refCount = 0;
};

// A texture file of the game's data, loaded while its use count is above 0.
class CTrnTexFile final : public CTrnTexture {
public:
    // name: interned in the map's file table (it outlives the texture).
    CTrnTexFile(CTrnMaterialMgr* mgr, uint32_t token, const char16_t* name);
    ~CTrnTexFile() override;

    void Activate() override;
    void Deactivate() override;
    void GetPosition(int32_t position[2]) const override;
    CIGrTexture* GetTexture() override;
    bool IsLoaded() override;

    bool Equals(uint32_t token, const char16_t* name) const;
    const char16_t* GetName() const { return m_name; }
    uint32_t GetUseCount() const { return m_useCount; }
    CIGrTexture* GetLoaded() const { return m_texture; }

private:
    const char16_t* m_name;
    uint32_t m_useCount = 0;
    CIGrTexture* m_texture = nullptr;
};

// A texture of the terrain's paged image: the page holding its chunk's
// region of a layer.
class CTrnTexEmb final : public CTrnTexture {
public:
    CTrnTexEmb(CTrnMaterialMgr* mgr, uint32_t key, uint32_t token, const uint32_t position[2], uint32_t layer);

    void Activate() override;
    void Deactivate() override;
    void GetPosition(int32_t position[2]) const override;
    CIGrTexture* GetTexture() override;
    bool IsLoaded() override;

    bool IsPending() const { return m_pending; }
    uint32_t GetLayer() const { return m_layer; }
    // The page of the region: position x 128 / 512 on each axis.
    uint32_t GetPageX() const;
    uint32_t GetPageY() const;

private:
    IPagedImage* Image() const;

    uint32_t m_position[2];
    uint32_t m_layer;
    bool m_pending = false;
};

}  // namespace NTerrain
