/*
 * Translates scene vertex formats into the driver's vertex codes, builds Direct3D 9 vertex
 * declarations from the codes and binds them. A bind looks the code up in a cache owned by the
 * context, which makes the declaration on first use. DxDevUseVertexDecl sits on top and skips the
 * device when the context's vertexCode already matches. DxFvfDestroyCache releases everything and
 * is registered as a device hook when the program starts.
 */
#include "Engine/Gr/Dx9/DxVertexDecl.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Engine/Gr/GrFvf.h"

namespace {

// One step of the translation: when all of grFlags are set, codeBits are added and those flags are
// used up. The entry for position with group must come before plain position, which would
// otherwise take the position flag and leave the group flag without a match.
struct DxFvfTranslation {
    uint32_t grFlags;
    uint32_t codeBits;
};

// Searched in order; an entry matches when all its flags are present.
constexpr DxFvfTranslation s_dxFvfTranslations[] = {
    {GR_FVF_POSITION | GR_FVF_GROUP, 0x8000 | DX_FVF_POSITION_BONE},
    {GR_FVF_POSITION, DX_FVF_POSITION},
    {GR_FVF_NORMAL, DX_FVF_NORMAL},
    {GR_FVF_TANGENT, DX_FVF_TANGENT},
    {GR_FVF_BITANGENT, DX_FVF_BITANGENT},
    {GR_FVF_DIFFUSE, DX_FVF_DIFFUSE},
    {GR_FVF_WEIGHTS, DX_FVF_WEIGHTS},
    {GR_FVF_TANGENT_FRAME, DX_FVF_TANGENT_FRAME},
};

// Appends elements of one stream at a growing offset.
class CDxDeclWriter {
public:
    // Keeps a reference to the caller's array and does not check its end. The largest code fills
    // 45 elements, terminator included, of the 48 available; new element kinds must stay within
    // that.
    explicit CDxDeclWriter(D3DVERTEXELEMENT9 (&elements)[DX_FVF_MAX_ELEMENTS])
        : m_elements(elements) {}

    // Offsets count from the start of each stream, so the offset returns to 0 while the element
    // count runs on.
    void Stream(uint16_t stream) {
        m_stream = stream;
        m_offset = 0;
    }
    // The bytes must equal the size of the type, because they place the next element: a FLOAT3 at
    // 0 with 12 bytes puts its successor at 12.
    void Add(D3DDECLTYPE type, D3DDECLUSAGE usage, uint32_t usageIndex, uint16_t bytes) {
        m_elements[m_count++] = {m_stream, m_offset, type, D3DDECLMETHOD_DEFAULT, usage,
                                 uint8_t(usageIndex)};
        m_offset = uint16_t(m_offset + bytes);
    }
    uint32_t End() {
        m_elements[m_count++] = D3DDECL_END;
        return m_count;
    }

private:
    D3DVERTEXELEMENT9 (&m_elements)[DX_FVF_MAX_ELEMENTS];
    uint32_t m_count = 0;
    uint16_t m_stream = 0;
    uint16_t m_offset = 0;
};

DxVertexDeclCache* DxFvfGetCache(DxContext* context) {
    if (!context->vertexDecls) {
        context->vertexDecls = new DxVertexDeclCache;
        // The table is initialised here, before any lookup can reach it.
        context->vertexDecls->table.Init();
    }
    return context->vertexDecls;
}

}  // namespace

uint32_t DxFvfFromGrFvf(uint32_t grFvf) {
    // A tangent frame supplies normal, tangent and bitangent itself; with the separate flags as
    // well, the declaration would hold the same usage and index twice.
    ASSERT(!(grFvf & GR_FVF_TANGENT_FRAME) ||
           !(grFvf & (GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT)));
    ASSERT(!(grFvf & GR_FVF_TEXCOORD_BITS && grFvf & GR_FVF_TEXCOORD_F16_BITS));
    uint32_t code = GrFvfTexCoordCount(grFvf) << DX_FVF_TEXCOUNT_SHIFT |
                    GrFvfTexCoordCountF16(grFvf) << DX_FVF_TEXCOUNT_F16_SHIFT;
    uint32_t flags = grFvf & ~(GR_FVF_TEXCOORD_BITS | GR_FVF_TEXCOORD_F16_BITS);
    for (const DxFvfTranslation& entry : s_dxFvfTranslations) {
        if ((flags & entry.grFlags) == entry.grFlags) {
            code |= entry.codeBits;
            // Used flags are removed so that what remains after the loop is exactly what has no
            // translation.
            flags &= ~entry.grFlags;
        }
    }
    ASSERT(!flags);  // a flag without a code
    return code;
}

// The order of the elements is the layout of the vertex in memory, so moving a line changes all
// later offsets. Code 0x88016 gives position at 0, weights at 12, bone indices at 16 and normal at
// 20, and the answer is 5 with the terminator.
uint32_t DxFvfBuildElements(uint32_t code, D3DVERTEXELEMENT9 (&elements)[DX_FVF_MAX_ELEMENTS]) {
    CDxDeclWriter writer(elements);
    writer.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    if (code & DX_FVF_WEIGHTS)
        writer.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDWEIGHT, 0, 4);
    // Compares the whole field, because the bone value 0x6 contains the plain position bit 0x2.
    if ((code & DX_FVF_POSITION_FIELD) == DX_FVF_POSITION_BONE)
        writer.Add(D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0, 4);
    if (code & DX_FVF_NORMAL)
        writer.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (code & DX_FVF_DIFFUSE)
        writer.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (code & DX_FVF_TANGENT)
        writer.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    if (code & DX_FVF_BITANGENT)
        writer.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
    if (code & DX_FVF_TANGENT_FRAME) {
        writer.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_NORMAL, 0, 4);
        writer.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_TANGENT, 0, 4);
        writer.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BINORMAL, 0, 4);
    }
    // One index runs through all texture coordinates. Three full pairs take 0 to 2, two
    // half-precision pairs 3 and 4, and instance rows continue from there, so their indices depend
    // on the pairs before them.
    uint32_t usageIndex = 0;
    const uint32_t sets = (code & DX_FVF_TEXCOUNT_MASK) >> DX_FVF_TEXCOUNT_SHIFT;
    for (uint32_t set = 0; set < sets; ++set)
        writer.Add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, usageIndex++, 8);
    const uint32_t halfSets = (code & DX_FVF_TEXCOUNT_F16_MASK) >> DX_FVF_TEXCOUNT_F16_SHIFT;
    for (uint32_t set = 0; set < halfSets; ++set)
        writer.Add(D3DDECLTYPE_FLOAT16_2, D3DDECLUSAGE_TEXCOORD, usageIndex++, 4);
    // The rows lie at 0, 16 and 32 of stream 1 and the colour at 48. The colour has usage index 1
    // since the vertex's own colour uses 0.
    if (code & DX_FVF_INSTANCE) {
        writer.Stream(1);
        for (uint32_t row = 0; row < 3; ++row)
            writer.Add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, usageIndex++, 16);
        if (code & DX_FVF_INSTANCE_COLOR)
            writer.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    }
    return writer.End();
}

IDirect3DVertexDeclaration9* DxFvfCreateDeclaration(DxContext* context, uint32_t code) {
    D3DVERTEXELEMENT9 elements[DX_FVF_MAX_ELEMENTS];
    DxFvfBuildElements(code, elements);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (FAILED(context->device->CreateVertexDeclaration(elements, &declaration)))
        return nullptr;
    return declaration;
}

// Binds on every call and leaves context->vertexCode alone; DxDevUseVertexDecl does the skipping
// and the recording.
HRESULT DxDevSetVertexDecl(DxContext* context, uint32_t code) {
    ASSERT(!(code & DX_FVF_TANGENT_FRAME) ||
           !(code & (DX_FVF_NORMAL | DX_FVF_TANGENT | DX_FVF_BITANGENT)));
    DxVertexDeclCache* cache = DxFvfGetCache(context);
    DxVertexDeclEntry* entry = cache->table.Find(THashKeyVal<uint32_t>(code));
    if (!entry) {
        IDirect3DVertexDeclaration9* declaration = DxFvfCreateDeclaration(context, code);
        if (!declaration)
            return E_FAIL;
        // The entry takes over the reference and releases it in its destructor. It stays cached
        // even when the bind below fails.
        entry = new DxVertexDeclEntry(code, declaration);
        cache->table.Add(entry);
    }
    const HRESULT result = context->device->SetVertexDeclaration(entry->declaration);
    if (FAILED(result))
        DX_CHECK(result);
    return result;
}

bool DxDevUseVertexDecl(DxContext* context, uint32_t code) {
    if (code == context->vertexCode)
        return true;
    if (FAILED(DxDevSetVertexDecl(context, code)))
        return false;
    // Recorded only after a successful bind, so a failed code is tried again on the next call.
    context->vertexCode = code;
    return true;
}

void DxFvfDestroyCache(DxContext* context) {
    if (!context->vertexDecls)
        return;
    context->vertexDecls->table.Destroy();
    delete context->vertexDecls;
    context->vertexDecls = nullptr;
    // Without this, the next use of the code bound last would be skipped although its declaration
    // is gone.
    context->vertexCode = 0;
}

namespace {

// The comma expression exists for its side effect: initialising this constant sets the hook, and
// the value is simply true.
const bool s_dxVertexDeclHooked =
    (DxDevSetHook(DX_HOOK_RELEASE_VERTEX_DECLS, DxFvfDestroyCache), true);

}  // namespace
