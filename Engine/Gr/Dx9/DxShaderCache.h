#pragma once
// The shader cache of a device: every pack shader stored once by content
// under a small id (vertex and pixel shaders share the id space), with a
// reference per user. Freed ids are reused, the last freed first. Driver
// thread only.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"
#include "Engine/Gr/GrMaterialPack.h"
#include "Kits/D3d9/D3d9.h"

#include <cstddef>
#include <cstdint>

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
    TFArray<uint32_t> bindings{MEM_ARENA_DEFAULT};  // pixel shaders: built at first use
    bool bound = false;                             // bindings built

    const uint32_t* ConstRegisters() const { return shaderData.Ptr(); }
    const uint32_t* ConstTokens() const { return shaderData.Ptr() + constRegisterCount; }
    const uint32_t* Tokens() const { return ConstTokens() + constTokenCount; }
};

inline constexpr uint32_t DX_VS_TEXGEN_MAX = 14;

// A vertex shader's key. For a pack vertex shader (dataId != -1) the key
// bits, declaration and generation count are 0.
struct VertexShaderKey {
    uint32_t keyBits = 0;
    uint32_t vertexDecl = 0;
    int32_t dataId = -1;  // -1: generated
    uint32_t texGenCount = 0;
    TexGenEntry texGen[DX_VS_TEXGEN_MAX] = {};
    uint32_t version = 0;
};

struct VertexShaderEntry {
    VertexShaderKey key;
    uint32_t hash = 0;
    TFArray<uint32_t> bindings{MEM_ARENA_DEFAULT};  // (constant id, register | count << 16)
    IDirect3DVertexShader9* shader = nullptr;      // null when creation failed
    uint32_t trackedBytes = 0;
};

// The vertex shader generator (DxGenVS; tests put their own in).
using FDxShaderGenerate = bool (*)(TFArray<uint32_t>* output, TFArray<uint32_t>* bindings,
                                   uint32_t key, uint32_t vertexFormat, uint32_t texGenCount,
                                   const TexGenEntry* texGen, uint32_t bonePaletteSize,
                                   uint32_t fileId, uint32_t shaderModel);

// The key bits with one step less complexity: the 3-bit field of bits 0 to
// 2 less one, else the 5-bit field of bits 3 to 7 less one, else bits 12
// and 13 cleared; false when none of them is set.
bool DxShaderReduceKey(uint32_t keyBits, uint32_t* reduced);

class IDxShaderCache {
public:
    IDxShaderCache() = default;
    explicit IDxShaderCache(IDirect3DDevice9* device) : m_device(device) {}
    IDxShaderCache(const IDxShaderCache&) = delete;
    IDxShaderCache& operator=(const IDxShaderCache&) = delete;
    ~IDxShaderCache() { Destroy(); }
    // In arena 5, category 41.
    static void* operator new(size_t bytes);
    static void operator delete(void* cache);

    // The id of the shader's data with one more reference; -1, with an
    // assertion, for a shader without bytecode.
    int32_t RegisterShader(const AmatDx9Shader* shader);
    int32_t RegisterShader(const DxShaderDataKey& key);
    // Drops a reference; the last one frees the id.
    void ReleaseShader(int32_t id);
    // The data at an id, null for a free id.
    const DxShaderData* GetData(int32_t id) const;
    // Ids in use and held (for the cache's users and tests).
    uint32_t IdCount() const { return m_shaderData.Count(); }
    // Frees every shader data and vertex shader, whatever its references.
    void Destroy();

    // The vertex shader of a key (null when none could be created) and its
    // binding list; generated (dataId -1) or from pack shader data, made
    // once per key. A failed creation or generation is retried with reduced
    // key bits; the entry keeps the key it was asked with.
    IDirect3DVertexShader9* GetVertexShader(int32_t dataId, uint32_t keyBits, uint32_t vertexDecl,
                                            uint32_t texGenCount, const TexGenEntry* texGen,
                                            uint32_t generatorArg, uint32_t fileId,
                                            uint32_t version, const TFArray<uint32_t>** bindings);
    // The pixel shader of pixel-shader data, created at first use (null
    // while creation fails; tried again at the next use), and its bindings.
    IDirect3DPixelShader9* GetPixelShader(int32_t id, const TFArray<uint32_t>** bindings);
    uint32_t VertexShaderCount() const { return m_vertexShaders.Count(); }
    FDxShaderGenerate SetGenerator(FDxShaderGenerate generate);

private:
    DxShaderData* Find(const DxShaderDataKey& key, uint32_t hash, bool isPixelShader) const;
    int32_t TakeId();
    void FreeData(DxShaderData* data);
    VertexShaderEntry* FindVertexShader(const VertexShaderKey& key, uint32_t hash) const;
    void Generate(VertexShaderEntry* entry, uint32_t generatorArg, uint32_t fileId);
    void CreateFromData(VertexShaderEntry* entry);
    void DestroyVertexShaders(int32_t dataId, bool all);

    IDirect3DDevice9* m_device = nullptr;
    FDxShaderGenerate m_generate = DxGenVS;
    TFArray<uint32_t> m_tokens{MEM_ARENA_DEFAULT};
    TFArray<VertexShaderEntry*> m_vertexShaders{MEM_ARENA_DEFAULT};

    TFArray<DxShaderData*> m_shaderData{MEM_ARENA_DEFAULT};
    TFArray<int32_t> m_freeIds{MEM_ARENA_DEFAULT};
};

// The content hash: the core byte hash over the bytecode, the registers,
// then the constant tokens.
uint32_t DxShaderDataHash(const DxShaderDataKey& key);
