#pragma once
// Draw batches written by the tests on the recording device: shader ids of
// test packs, geosets, models and a frustum of the front end, and a batch
// builder that appends shader, texture and item records.

#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxShaderObjectTestUtil.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Gr/GrTrans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// How the GL draw tests start: the selected draw state reset and every
// transform the identity (the device's start has made the tint white).
inline void DxDrawTestBeginGl(DxContext* context) {
    DxDrawResetState(context);
    for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
        GrTransLoadIdentity(transform);
}

// The records of one batch, 8-byte aligned, header first.
class CDxTestBatch {
public:
    CDxTestBatch() { m_words.resize(sizeof(GrCmdDrawBatch) / 8); }

    void Shader(int32_t shaderId, uint32_t flags = 0) {
        GrCmdBatchShader r{{sizeof(r), GR_CMD_BATCH_SHADER}, shaderId, flags};
        Append(&r, sizeof(r));
    }
    void Texture(int32_t collageId) {
        GrCmdBatchTexture r{{sizeof(r), GR_CMD_BATCH_TEXTURE}, collageId};
        Append(&r, sizeof(r));
    }
    // A geoset item of the default material key, drawing every pass.
    GrCmdBatchItem& Geoset(int32_t geosetId, int32_t frustumId, int32_t transformId) {
        return Item(GR_CMD_BATCH_DRAW_B, geosetId, frustumId, transformId);
    }
    GrCmdBatchItem& Dynaset(int32_t dynasetId, int32_t frustumId, int32_t transformId) {
        return Item(GR_CMD_BATCH_DRAW_A, dynasetId, frustumId, transformId);
    }
    void Raw(const void* record, size_t bytes) { Append(record, bytes); }

    // The finished command; items returned before stay valid until the
    // next append.
    const GrCmdDrawBatch& Cmd() {
        auto* cmd = reinterpret_cast<GrCmdDrawBatch*>(m_words.data());
        cmd->hdr = {sizeof(GrCmdDrawBatch), GR_CMD_DRAW_BATCH};
        cmd->batchBytes = uint32_t(m_words.size() * 8);
        return *cmd;
    }
    GrCmdBatchItem& ItemAt(size_t index) { return *reinterpret_cast<GrCmdBatchItem*>(&m_words[m_items[index]]); }

private:
    GrCmdBatchItem& Item(uint32_t type, int32_t geometryId, int32_t frustumId, int32_t transformId) {
        GrCmdBatchItem r{};
        r.hdr = {sizeof(r), type};
        r.transformId = transformId;
        r.geometryId = geometryId;
        r.vertexDataId = type == GR_CMD_BATCH_DRAW_B ? geometryId : -1;
        r.frustumId = frustumId;
        r.colour[0] = 255;
        r.colour[3] = 255;
        r.materialKey[0] = uint32_t(AMAT_TOKEN_DEFAULT);
        r.endPass = GR_BATCH_ALL_PASSES;
        m_items.push_back(m_words.size());
        Append(&r, sizeof(r));
        return ItemAt(m_items.size() - 1);
    }
    void Append(const void* record, size_t bytes) {
        const size_t at = m_words.size();
        m_words.resize(at + (bytes + 7) / 8);
        std::memcpy(&m_words[at], record, bytes);
    }

    std::vector<uint64_t> m_words;
    std::vector<size_t> m_items;
};

// A vertex shader binding of built-in constants: (id, register, count)
// triples become the pack's register and token lists.
struct DxTestBinding {
    uint32_t id;
    uint32_t reg;
    uint32_t count;
};
inline AmatTestShader DxTestVertexShader(const std::vector<DxTestBinding>& bindings) {
    AmatTestShader shader{kDxObjTestVertexCode, {}, {}, 0};
    for (const DxTestBinding& b : bindings) {
        shader.constRegisters.push_back(b.reg | b.count << 16);
        shader.constTokens.push_back(DxConstGetToken(b.id));
    }
    return shader;
}

// A pack of one technique whose passes each have one effect of the default
// token, pixel shader 0 and the pack vertex shader 1 of the bindings.
inline DxObjTestPack DxTestPasses(const std::vector<uint32_t>& passFlags, const std::vector<DxTestBinding>& vs,
                                  const std::vector<DxTestBinding>& ps = {}) {
    DxObjTestPack p = DxObjTestOnePass({});
    p.techniques[0].passes.clear();
    for (uint32_t flags : passFlags) {
        AmatTestEffect effect = DxObjTestEffect(AMAT_TOKEN_DEFAULT, flags);
        effect.vertexShader = 1;
        p.techniques[0].passes.push_back({effect});
    }
    p.shaders[0] = DxTestVertexShader(ps);
    p.shaders[0].shader = kDxObjTestPixelCode;
    p.shaders.push_back(DxTestVertexShader(vs));
    return p;
}

// The recording device with shader objects, a frustum looking along +z
// from (0, 0, -10), and geosets made on demand.
class DxDrawBatchTest : public DxShaderObjectTest {
protected:
    void SetUp() override {
        DxShaderObjectTest::SetUp();
        DxDrawResetState(&m_context);
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 1, 100);
        m_frustum = GrTransGetFrustum()->DdiId();
        const GrMaterialPackBytes pack = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_OPAQUE);
        m_material = GrMaterialCreateFromData(pack.bytes, pack.data, 0, nullptr, 0, 0);
        ASSERT_NE(m_material, nullptr);
        m_model = Model(m_geosets.emplace_back(GrGeoTestMake({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2})).get());
    }
    void TearDown() override {
        for (CIGrModel* model : m_models)
            GrModelRelease(model);
        GrModelFlushFrees();
        GrMaterialRelease(m_material);
        m_geosets.clear();
        DxBufferDestroyAll(&m_context);
        DxShaderObjectTest::TearDown();
    }

    // A triangle geoset of a format (position first, other fields zero).
    int32_t Geoset(uint32_t fvf = GR_FVF_POSITION, uint32_t triangles = 1) {
        const uint32_t count = 3 * triangles;
        std::vector<uint8_t> vertices(size_t(count) * GrFvfVertexSize(fvf));
        std::vector<uint16_t> indices(count);
        for (uint32_t i = 0; i < count; ++i) {
            const Vec3 p = {float(i % 3 == 1), float(i % 3 == 2), 0};
            std::memcpy(&vertices[i * GrFvfVertexSize(fvf)], &p, sizeof(p));
            indices[i] = uint16_t(i);
        }
        m_geosets.emplace_back(GrGeoCreate(count, fvf, vertices.data(), count, indices.data(),
                                           GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT));
        int32_t geosetId = -1;
        int32_t vertexId = -1;
        GrGeoGetIds(m_geosets.back().get(), &geosetId, &vertexId);
        return geosetId;
    }

    // A model of one submodel drawing the geometry.
    int32_t Model(CIGrGeometry* geometry) {
        CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        EXPECT_NE(model, nullptr);
        m_models.push_back(model);
        return model->DdiId();
    }

    uint32_t Draw(CDxTestBatch& batch) {
        D3dRecordClearLog();
        return DxDrawBatch(&m_context, batch.Cmd());
    }

    int32_t m_frustum = -1;
    std::vector<GrGeoTestPtr> m_geosets;
    CIGrMaterial* m_material = nullptr;
    std::vector<CIGrModel*> m_models;
    int32_t m_model = -1;  // drawing the first geoset
};

// Lines of the log that contain part, without the object's name.
inline std::vector<std::string> DxTestCallsOf(const char* part) {
    return D3dRecordTestCallsIf([part](const std::string& line) { return line.find(part) != std::string::npos; });
}
