#pragma once
// The driver layer's vertex code and its vertex declarations. The code
// reuses the fixed-function format bits where those have a meaning and adds
// bits for tangents, packed weights, half-precision coordinates and
// instancing; a declaration is made for a code on its first use and kept
// per code until the device's resources are released.
//
// Driver thread only.

#include "Core/Collections/Hash.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Kits/D3d9/D3d9.h"

#include <cstdint>

// Vertex code bits.
enum : uint32_t {
    DX_FVF_POSITION = 0x2,
    DX_FVF_POSITION_FIELD = 0x400E,
    DX_FVF_POSITION_BONE = 0x6,  // in DX_FVF_POSITION_FIELD: position and a packed bone-index word
    DX_FVF_NORMAL = 0x10,
    DX_FVF_DIFFUSE = 0x40,
    DX_FVF_TEXCOUNT_MASK = 0xF00,  // 32-bit coordinate pairs
    DX_FVF_TEXCOUNT_SHIFT = 8,
    DX_FVF_TANGENT = 0x10000,
    DX_FVF_BITANGENT = 0x20000,
    DX_FVF_TANGENT_FRAME = 0x40000,  // normal, tangent and bitangent in three colour words
    DX_FVF_WEIGHTS = 0x80000,        // packed blend weights
    DX_FVF_INSTANCE = 0x200000,      // a 3 x 4 transform per instance in stream 1
    DX_FVF_INSTANCE_COLOR = 0x400000,  // and a colour per instance (only with DX_FVF_INSTANCE)
    DX_FVF_TEXCOUNT_F16_MASK = 0x0F000000,  // half-precision coordinate pairs
    DX_FVF_TEXCOUNT_F16_SHIFT = 24,
    DX_FVF_POSITION_COLOR = DX_FVF_POSITION | DX_FVF_DIFFUSE,
};

// Elements of the largest declaration, the terminator included.
enum : uint32_t { DX_FVF_MAX_ELEMENTS = 48 };

// The code of a scene vertex format (GR_FVF_* of Engine/Gr/GrFvf.h).
uint32_t DxFvfFromGrFvf(uint32_t grFvf);
// Fills the declaration of a code, D3DDECL_END last; answers the number of
// elements written, the terminator included.
uint32_t DxFvfBuildElements(uint32_t code, D3DVERTEXELEMENT9 (&elements)[DX_FVF_MAX_ELEMENTS]);
// A new declaration of the code, or null when the device refuses it.
IDirect3DVertexDeclaration9* DxFvfCreateDeclaration(DxContext* context, uint32_t code);

// Binds the declaration of the code, making and caching it first when the
// cache has none: the result of SetVertexDeclaration (a failure is also
// reported through DxCheckResult), or E_FAIL when the declaration cannot be
// made, which leaves nothing cached.
HRESULT DxDevSetVertexDecl(DxContext* context, uint32_t code);
// Binds the declaration only when the code differs from the bound one
// (context->vertexCode); false when it could not be bound.
bool DxDevUseVertexDecl(DxContext* context, uint32_t code);
// Releases every declaration and the cache; nothing is bound afterwards.
// Runs with the release of the device's resources.
void DxFvfDestroyCache(DxContext* context);

// The cache: one entry per code.
struct DxVertexDeclEntry : THashKeyVal<uint32_t> {
    DxVertexDeclEntry(uint32_t code, IDirect3DVertexDeclaration9* decl)
        : THashKeyVal<uint32_t>(code), declaration(decl) {}
    ~DxVertexDeclEntry() { declaration->Release(); }
    DxVertexDeclEntry(const DxVertexDeclEntry&) = delete;
    DxVertexDeclEntry& operator=(const DxVertexDeclEntry&) = delete;

    IDirect3DVertexDeclaration9* declaration;
};

struct DxVertexDeclCache {
    THashTable<DxVertexDeclEntry, THashKeyVal<uint32_t>> table;
};
