// A model drawing a soft body on the recording device: the dynamic buffers
// it locks are the sizes its counts give, and a fill of those sizes says
// local space.
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/GrSoftBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DxSoftBodyDrawTest : public DxDrawBatchTest {};

// Three vertices at the origin whose fill reports world space.
class CDxSoftBodyWorldSet final : public CIGrDynaset {
public:
    CDxSoftBodyWorldSet() : CIGrDynaset(0u, GR_DYNASET_TYPE_GENERIC) {}
    uint32_t GetFvf() const override { return GR_FVF_POSITION; }
    bool IsWorldSpace(uint32_t) const override { return true; }
    void Fill(const GrDynasetFillArgs& args) override {
        std::memset(args.vertices, 0, args.vertexBytes);
        *args.worldSpace = 1;
    }
    uint32_t GetVertexCount() const override { return 3; }
};

}  // namespace

// The fill's space picks the world matrix: a soft body's local vertices
// are placed by the model's palette entry, world-space ones are drawn with
// the identity.
TEST_F(DxSoftBodyDrawTest, TheFillsSpacePicksTheWorldMatrix) {
    const int32_t shader = Shader(DxTestPasses({0}, {{DX_CONST_WORLD, 0, 4}}));
    const std::vector<uint8_t> vertices(3 * GrFvfVertexSize(GR_FVF_POSITION));
    const uint16_t indices[3] = {0, 1, 2};
    IGrSoftBody* body = GrSoftBodyCreate(3, GR_FVF_POSITION, vertices.data(), 3, indices, 0, nullptr, 0);
    ASSERT_NE(body, nullptr);
    auto* world = new (MEM_ARENA_DEFAULT) CDxSoftBodyWorldSet;
    world->IncRef();
    Transform moved;
    MathTransformTranslation(&moved, {3, 4, 5});
    Transform identity;
    MathTransformIdentity(&identity);
    const struct {
        const char* name;
        CIGrDynaset* set;
        const Transform& rows;
    } cases[] = {{"soft body", body->GetDynaset(), moved}, {"world-space set", world, identity}};
    for (const auto& c : cases) {
        const int32_t model = Model(c.set);
        GrModelSetTransforms(m_models.back(), 1, &moved);
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Dynaset(c.set->DdiId(), m_frustum, model);
        DxBufferEndFrame(&m_context);
        ASSERT_EQ(Draw(batch), GR_RESULT_OK) << c.name;
        EXPECT_EQ(DxTestCallsOf("Primitive(").size(), 1u) << c.name;
        // World, transposed: its rows are the transform's rows.
        EXPECT_EQ(std::memcmp(m_context.vertexShadow[0], c.rows.m, sizeof(Transform)), 0) << c.name;
    }
    world->DecRef();
    GrSoftBodyReleaseDynaset(body);
    body->Release();
}

TEST_F(DxSoftBodyDrawTest, AModelLocksTheSizesOfItsCounts) {
    struct Case {
        uint32_t fvf;
        uint32_t vertexCount;
        uint32_t indexCount;
        std::vector<std::string> locks;
    } cases[] = {
        {GR_FVF_POSITION | GR_FVF_NORMAL, 5, 9, {"Lock(0, 120, 0x2800) -> D3D_OK", "Lock(0, 18, 0x2800) -> D3D_OK"}},
        {GR_FVF_POSITION | GR_FVF_NORMAL | 0x100, 7, 3,
         {"Lock(0, 224, 0x2800) -> D3D_OK", "Lock(0, 6, 0x2800) -> D3D_OK"}},
        {GR_FVF_POSITION, 6, 0, {"Lock(0, 72, 0x2800) -> D3D_OK"}},
    };
    const int32_t shader = Shader(DxTestPasses({0}, {{DX_CONST_WORLD_VIEW_PROJ, 0, 4}}));
    for (const Case& c : cases) {
        const std::vector<uint8_t> vertices(size_t(c.vertexCount) * GrFvfVertexSize(c.fvf));
        std::vector<uint16_t> indices(c.indexCount);
        for (uint32_t i = 0; i < c.indexCount; ++i)
            indices[i] = uint16_t(i % c.vertexCount);
        IGrSoftBody* body =
            GrSoftBodyCreate(c.vertexCount, c.fvf, vertices.data(), c.indexCount, indices.data(), 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        CDxTestBatch batch;
        batch.Shader(shader);
        batch.Dynaset(body->GetDynaset()->DdiId(), m_frustum, Model(body->GetDynaset()));
        DxBufferEndFrame(&m_context);  // each case's locks start a frame
        ASSERT_EQ(Draw(batch), GR_RESULT_OK);
        EXPECT_EQ(DxTestCallsOf(".Lock("), c.locks) << c.vertexCount;
        // What the device's fill of those sizes is told: local space.
        const int32_t id = body->GetDynaset()->DdiId();
        std::vector<uint8_t> vertexOut(vertices.size());
        std::vector<uint16_t> indexOut(c.indexCount);
        uint32_t worldSpace = 7;
        GrDynasetFillArgs args{};
        args.vertexCount = GrDynasetIdGetVertexCount(id);
        args.vertices = vertexOut.data();
        args.vertexBytes = uint32_t(vertexOut.size());
        args.fvf = GrDynasetIdGetFvf(id);
        args.indexCount = GrDynasetIdGetIndexCount(id);
        args.indices = indexOut.data();
        args.indexBytes = c.indexCount * 2;
        args.worldSpace = &worldSpace;
        GrDynasetIdFill(id, m_frustum, args);
        EXPECT_EQ(worldSpace, 0u);
        EXPECT_EQ(indexOut, indices);
        GrSoftBodyReleaseDynaset(body);
        body->Release();
    }
}
