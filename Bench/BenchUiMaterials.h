#pragma once
// What the benches of screen-space quads share: three materials of the
// built-in packs (blended, tinted on a second texture, opaque) with the
// global constants their effects read, and the direct side's streaming of
// vertices and indices into one buffer.

#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <cstring>

enum : uint32_t {
    BENCH_UI_MATERIALS = 3,
    BENCH_UI_STREAM_BYTES = 1u << 20,
};

inline constexpr D3DCOLOR kBenchUiClear = 0xFF0000FF;

// The opaque pack or the one-texture pack, effect, texture.
struct BenchUiMaterial {
    bool opaque;
    uint64_t token;
    uint32_t texture;
};
inline constexpr BenchUiMaterial kBenchUiMaterials[BENCH_UI_MATERIALS] = {
    {false, 0x2CC22, 0},
    {false, 0x471582, 1},
    {true, 0x2CC22, 0},
};

// The textures and materials, and the global constants of the packs'
// effects (tint, fill, depth push; an unset one logs an error at every draw).
class CBenchUiMaterials {
public:
    CBenchUiMaterials() {
        const float white[4] = {1, 1, 1, 1};
        const float green[4] = {0, 1, 0, 1};
        const float zero[4] = {};
        DxSetGlobalConstant(0x30463360, white);
        DxSetGlobalConstant(0x31F2C092, green);
        DxSetGlobalConstant(0x32FBB62A, zero);
        const uint32_t colours[2] = {0x80FF8000, 0xFF2080FF};
        for (uint32_t i = 0; i < 2; ++i)
            m_textures[i] = GrBuildColorTexture(colours[i], 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        for (uint32_t i = 0; i < BENCH_UI_MATERIALS; ++i) {
            CIGrTexture* texture = m_textures[kBenchUiMaterials[i].texture];
            m_materials[i] = kBenchUiMaterials[i].opaque ? GrMaterialCreateOpaque(texture, 0, 0)
                                                         : GrMaterialCreateFromTexture(texture, 0, 0, 0);
        }
    }
    ~CBenchUiMaterials() {
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
    }
    CBenchUiMaterials(const CBenchUiMaterials&) = delete;
    CBenchUiMaterials& operator=(const CBenchUiMaterials&) = delete;

    CIGrMaterial* Material(uint32_t index) const { return m_materials[index]; }
    CIGrTexture* Texture(uint32_t material) const { return m_textures[kBenchUiMaterials[material].texture]; }
    int32_t ShaderId(uint32_t index) const {
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(m_materials[index], &info);
        return info.shaderId;
    }

private:
    CIGrTexture* m_textures[2] = {};
    CIGrMaterial* m_materials[BENCH_UI_MATERIALS] = {};
};

// A stream buffer of BENCH_UI_STREAM_BYTES, bound as the vertex array's
// indices, written after what was written last, unsynchronised; at the end
// the storage is orphaned and written from the start.
class CBenchGlStream {
public:
    void Create(const SD3d9GlApi& gl, GLuint vertexArray) {
        m_vertexArray = vertexArray;
        gl.CreateBuffers(1, &m_stream);
        gl.NamedBufferData(m_stream, BENCH_UI_STREAM_BYTES, nullptr, GL_STREAM_DRAW);
        gl.VertexArrayElementBuffer(vertexArray, m_stream);
    }
    void Delete(const SD3d9GlApi& gl) { gl.DeleteBuffers(1, &m_stream); }

    // Writes the vertices and indices, binds the vertices to stream 0 and
    // answers the indices' offset.
    GLintptr Write(const SD3d9GlApi& gl, const void* vertices, size_t vertexBytes, GLsizei stride,
                   const uint16_t* indices, size_t indexCount) {
        const size_t indexAt = (vertexBytes + 3) & ~size_t(3);
        const size_t bytes = indexAt + indexCount * sizeof(uint16_t);
        size_t offset = (m_used + 15) & ~size_t(15);
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        if (offset + bytes > BENCH_UI_STREAM_BYTES) {
            offset = 0;
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
        }
        auto* mapped =
            static_cast<uint8_t*>(gl.MapNamedBufferRange(m_stream, GLintptr(offset), GLsizeiptr(bytes), access));
        memcpy(mapped, vertices, vertexBytes);
        memcpy(mapped + indexAt, indices, indexCount * sizeof(uint16_t));
        gl.UnmapNamedBuffer(m_stream);
        m_used = offset + bytes;
        gl.VertexArrayVertexBuffer(m_vertexArray, 0, m_stream, GLintptr(offset), stride);
        return GLintptr(offset + indexAt);
    }

private:
    GLuint m_stream = 0;
    GLuint m_vertexArray = 0;
    size_t m_used = 0;
};
