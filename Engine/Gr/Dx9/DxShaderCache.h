#pragma once
// The shader cache of a device: every pack shader stored once by content
// under a small id (vertex and pixel shaders share the id space), with a
// reference per user. Freed ids are reused, the last freed first. Driver
// thread only.

#include "Core/Collections/Array.h"
#include "Engine/Gr/GrMaterialPack.h"

#include <cstdint>

struct IDirect3DPixelShader9;

// A shader's content: bytecode, constant registers (register | register
// count << 16) and constant tokens. The words may be unaligned.
struct DxShaderDataKey {
    const void* tokens = nullptr;
    uint32_t tokenCount = 0;
    const void* constRegisters = nullptr;
    uint32_t constRegisterCount = 0;
    const void* constTokens = nullptr;
    uint32_t constTokenCount = 0;
};

// Shader data: its content copied into one storage array of its own.
struct DxShaderData {
    uint32_t hash = 0;
    uint32_t refs = 0;
    int32_t id = -1;
    bool isPixelShader = false;
    TFArray<uint32_t> shaderData{MEM_ARENA_DEFAULT};  // registers, constant tokens, bytecode
    uint32_t tokenCount = 0;
    uint32_t constRegisterCount = 0;
    uint32_t constTokenCount = 0;
    IDirect3DPixelShader9* pixelShader = nullptr;  // null until first use

    const uint32_t* ConstRegisters() const { return shaderData.Ptr(); }
    const uint32_t* ConstTokens() const { return shaderData.Ptr() + constRegisterCount; }
    const uint32_t* Tokens() const { return ConstTokens() + constTokenCount; }
};

class IDxShaderCache {
public:
    IDxShaderCache() = default;
    IDxShaderCache(const IDxShaderCache&) = delete;
    IDxShaderCache& operator=(const IDxShaderCache&) = delete;
    ~IDxShaderCache() { Destroy(); }

    // The id of the shader's data with one more reference.
    int32_t RegisterShader(const AmatDx9Shader* shader);
    int32_t RegisterShader(const DxShaderDataKey& key);
    // Drops a reference; the last one frees the id.
    void ReleaseShader(int32_t id);
    // The data at an id, null for a free id.
    const DxShaderData* GetData(int32_t id) const;
    // Ids in use and held (for the cache's users and tests).
    uint32_t IdCount() const { return m_shaderData.Count(); }
    // Frees every shader data, whatever its references.
    void Destroy();

private:
    DxShaderData* Find(const DxShaderDataKey& key, uint32_t hash, bool isPixelShader) const;
    int32_t TakeId();
    void FreeData(DxShaderData* data);

    TFArray<DxShaderData*> m_shaderData{MEM_ARENA_DEFAULT};
    TFArray<int32_t> m_freeIds{MEM_ARENA_DEFAULT};
};

// The content hash: the core byte hash over the bytecode, the registers,
// then the constant tokens.
uint32_t DxShaderDataHash(const DxShaderDataKey& key);
