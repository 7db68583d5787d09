#pragma once
// The objects behind the material front end (GrMaterial.h) and their
// dictionary keys. Keys hold handles as they are (8-byte pointers); their
// hashes live only in memory.

#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialPack.h"

#include <atomic>
#include <cstdint>

class IPackFile;
class ILoadHandle;

enum : unsigned {
    GR_MATERIAL_MEM_CATEGORY = 41,  // "Gr Material"
    GR_MATERIAL_TEXTURE_MASKS = 4,
};

// Reads the GRMT record field by field; false when fewer than its bytes
// are given.
bool GrMaterialReadHeader(const void* bytes, uint32_t count, AmatGr* header);

// ---- Collages ----

struct GrCollageKey {
    uint32_t hash;
    uint32_t count;
    CIGrTexture* const* textures;
    bool operator==(const GrCollageKey& other) const;
};
inline uint32_t HashValue(const GrCollageKey& key) {
    return key.hash;
}
GrCollageKey GrCollageMakeKey(uint32_t count, CIGrTexture* const* textures);

class CIGrCollage final : public CIGrIdObject {
public:
    CIGrCollage(const GrCollageKey& key);
    ~CIGrCollage() override;

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    uint32_t GetTextureIds(const int32_t** ids) const;
    uint32_t GetDeviceTextures(GrDdiTexture* const** textures);
    uint32_t GetExtraMask() const;
    bool IsReady();
    uint32_t Count() const { return m_key.count; }
    CIGrTexture* Texture(uint32_t index) const { return m_key.textures[index]; }
    const GrCollageKey& Key() const { return m_key; }

private:
    GrCollageKey m_key;
    bool m_ready = false;
    int32_t* m_ddiIds = nullptr;
    GrDdiTexture** m_deviceTextures = nullptr;
    void* m_ddiCollage = nullptr;
};

// ---- Shader data ----

class CIGrShaderData final : public CIGrIdObject {
public:
    CIGrShaderData();
    ~CIGrShaderData() override;

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    // Takes a pack in: an AMAT pack file's bytes (copied).
    void LoadFromData(uint32_t bytes, const void* data);
    void SetFile(CIGrMaterialFile* file);
    CIGrMaterialFile* File() const { return m_file; }
    const AmatGr* Header() const { return m_hasHeader ? &m_header : nullptr; }
    IPackFile* PackFile() const { return m_packFile; }
    uint32_t TextureMask(unsigned index) const { return m_textureMasks[index]; }
    // The header's masks, read one by one: the header is a byte-packed
    // record, whose mask array may lie unaligned.
    void SetTextureMasks(const AmatGr& header);
    void* DdiShaderData() const { return m_ddiShaderData; }

    // The data dictionary's copy of the pack bytes, its CRC and whether the
    // shader data is in that dictionary.
    void SetDataKey(uint32_t crc, uint32_t bytes, const void* data);
    bool InDataDictionary() const { return m_inDataDictionary; }
    const uint8_t* KeyData() const { return m_keyData; }

private:
    void TakeHeader();
    void CheckEffects();

    AmatGr m_header = {};
    bool m_hasHeader = false;
    CIGrMaterialFile* m_file = nullptr;
    IPackFile* m_packFile = nullptr;
    uint32_t m_textureMasks[GR_MATERIAL_TEXTURE_MASKS] = {};
    uint32_t m_crcKey = 0;
    uint32_t m_keyBytes = 0;
    uint8_t* m_keyData = nullptr;
    bool m_inDataDictionary = false;
    void* m_ddiShaderData = nullptr;
};

// The data dictionary's key: the CRC-32 of the bytes, and the bytes, which
// equal keys compare whole.
struct GrShaderDataKey {
    uint32_t crc;
    uint32_t bytes;
    const uint8_t* data;
    bool operator==(const GrShaderDataKey& other) const;
};
inline uint32_t HashValue(const GrShaderDataKey& key) {
    return key.crc;
}

// ---- Shaders ----

// The whole triple; equal keys compare every field.
struct GrShaderKey {
    CIGrShaderData* shaderData;
    uint32_t variantBits;
    uint32_t sortOrder;
    bool operator==(const GrShaderKey& other) const {
        return shaderData == other.shaderData && variantBits == other.variantBits && sortOrder == other.sortOrder;
    }
};
uint32_t ShaderKeyHash(const GrShaderKey& key);
inline uint32_t HashValue(const GrShaderKey& key) {
    return ShaderKeyHash(key);
}

struct GrShaderHeaderInfo {
    uint32_t headerBits;
    uint32_t sortOrder;
    uint32_t texCount;
    uint32_t texTransformCount;
    uint32_t sortTri;
    uint32_t procAnim;
};

class CIGrShader final : public CIGrIdObject {
public:
    CIGrShader(const GrShaderKey& key);
    ~CIGrShader() override;

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    // False when there is no header or its ranges are out of bounds.
    bool ReadHeader(const AmatGr* header, GrShaderHeaderInfo* info);
    CIGrShader* GetVariant(uint32_t flags, uint32_t sortOrder);
    void AddFlags(uint32_t bits) { m_flags |= bits; }
    uint32_t Flags() const { return m_flags; }
    CIGrShaderData* ShaderData() const { return m_key.shaderData; }
    uint32_t TexArrayRange() const { return m_texArrayRange; }
    const GrShaderKey& Key() const { return m_key; }

private:
    GrShaderKey m_key;
    uint32_t m_flags = 0;
    uint32_t m_texArrayRange = 0;
};

// Sort order of a header byte (the shader's forced one wins).
uint32_t GrShaderHeaderSortOrder(uint32_t forced, uint32_t headerByte);
uint32_t GrShaderHeaderBits(uint32_t headerFlags);

// ---- Materials ----

struct GrMaterialKey {
    CIGrCollage* collage;
    uint32_t flags;
    CIGrShader* shader;
    bool operator==(const GrMaterialKey& other) const {
        return collage == other.collage && flags == other.flags && shader == other.shader;
    }
};
uint32_t MaterialKeyHash(const GrMaterialKey& key);
inline uint32_t HashValue(const GrMaterialKey& key) {
    return MaterialKeyHash(key);
}

class CIGrMaterial final : public CRefObject {
public:
    CIGrMaterial(const GrMaterialKey& key, uint32_t flags, uint32_t sortOrder);
    ~CIGrMaterial() override;

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    void Resolve();
    bool IsReady();
    bool IsResolved() const { return m_resolved; }
    bool IsValid() const { return m_valid; }
    CIGrCollage* Collage() const { return m_collage; }
    CIGrShader* Shader() const { return m_shader; }
    uint32_t Flags() const { return m_flags; }
    uint32_t DebugFlags() const { return m_debugFlags; }
    uint32_t SortOrder() const { return m_sortOrder; }
    const GrMaterialKey& Key() const { return m_key; }

private:
    bool ResolveHeader();
    void ApplyHeader(const GrShaderHeaderInfo& info, const AmatGr& header);

    CIGrCollage* m_collage;
    uint32_t m_flags;
    CIGrShader* m_shader;
    uint32_t m_debugFlags = 0;
    bool m_resolved = false;
    uint32_t m_sortOrder;
    GrMaterialKey m_key;
    bool m_valid = true;
};

// ---- Material files ----

class IGrMaterialFile : public IRefCount {
public:
    virtual bool IsIdle() const = 0;
};

// The file table's key: the name, compared with case.
using GrMaterialFileKey = THashKeyStrPtr<char16_t, THashKeyStrCmp<char16_t>>;

class CIGrMaterialFile final : public GrMaterialFileKey, public IGrMaterialFile {
public:
    // Enters the table and the pending list.
    CIGrMaterialFile(const char16_t* name, CIGrShaderData* shaderData);

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    bool IsIdle() const override;

    // Advances the load; blocking waits for the read. False when the file
    // does not exist.
    bool Load(bool blocking);
    const char16_t* Name() const { return GetString(); }
    CIGrShaderData* ShaderData() const { return m_shaderData; }
    bool IsPending() const { return m_pendingLink.IsLinked(); }

    TLink<CIGrMaterialFile> m_pendingLink;

protected:
    ~CIGrMaterialFile() override;

private:
    bool Start();
    void Finish();
    void EndRead();

    std::atomic<uint32_t> m_refCount{0};
    ILoadHandle* m_asset = nullptr;
    uint32_t m_bytes = 0;
    uint8_t* m_buffer = nullptr;
    CIGrShaderData* m_shaderData;
};

CIGrMaterialFile* GrMaterialFileFind(const char16_t* name);
// Whether the name is an archive file-id path.
bool GrMaterialFileIsReference(const char16_t* name);
// The name of a file as messages show it: "%#08x" of an archive file id,
// else the name.
struct GrMaterialFileText {
    explicit GrMaterialFileText(const char16_t* name);
    char16_t text[260];
};

// Logs every entry still in the table.
void GrMaterialFileLogLeaks();
