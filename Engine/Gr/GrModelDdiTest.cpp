/*
 * Checks the model read accessors against a small model whose three palette matrices are easy to
 * follow by hand. The fixture builds a dynamic set and a model drawing it, then loads the palette;
 * the tests read it back both through the model pointer and through its id. Because the index
 * order 2, 0, 1 differs from the palette order, a result that skipped the index list would show
 * up. Failure cases run under an assert catcher, which lets the calls return so that their outputs
 * and the number of asserts can be compared.
 */
#include "Engine/Gr/GrModelTestUtil.h"

#include "Engine/Gr/GrFrustum.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One dynamic set of three groups driven by palette entries 2, 0 and 1:
// a translation by (1, 2, 3), a scale by (2, 3, 4), and a quarter turn
// about z followed by a move of (5, 0, 0).
class GrModelDdiTest : public GrModelTestDevice {
protected:
    void SetUp() override {
        GrModelTestDevice::SetUp();
        // The set has to exist before the model that is made from it, and the base fixture's
        // device before both.
        m_set = GrModelTestMakeDynaset({2, 0, 1});
        m_model = Make(1, m_set.get());
        ASSERT_NE(m_model, nullptr);
        MathTransformTranslation(&m_palette[0], {1, 2, 3});
        MathTransformScale(&m_palette[1], {2, 3, 4});
        // Rows of a 3x4 matrix applied to column points: x' = 5 - y, y' = x, z' = z.
        m_palette[2] = {{{0, -1, 0, 5}, {1, 0, 0, 0}, {0, 0, 1, 0}}};
        GrModelSetTransforms(m_model.get(), 3, m_palette);
    }
    void TearDown() override {
        // Released in the reverse order of creation: the model before the set it draws, and both
        // while the device still exists.
        m_model.reset();
        m_set.reset();
        GrModelTestDevice::TearDown();
    }

    GrModelTestDynasetPtr m_set;
    GrModelTestPtr m_model;
    Transform m_palette[3] = {};
};

}  // namespace

TEST_F(GrModelDdiTest, AGroupMatrixIsItsPaletteEntryInRowVectorLayout) {
    Matrix out = {};
    IGrModelGetGroupMatrix(m_model.get(), &out, 0, 0);
    // Group 0 uses palette entry 2. Its 3x4 rows appear as columns here, which puts the move (5,
    // 0, 0) in the bottom row.
    const Matrix turned = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}};
    EXPECT_EQ(std::memcmp(&out, &turned, sizeof(out)), 0);
    GrModelDdiGetGroupMatrix(m_model->DdiId(), &out, 0, 1);
    const Matrix moved = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
    EXPECT_EQ(std::memcmp(&out, &moved, sizeof(out)), 0);
    CAssertCatcher asserts;
    IGrModelGetGroupMatrix(m_model.get(), &out, 1, 0);
    // Offset 3 is the first one past a run of three groups.
    IGrModelGetGroupMatrix(m_model.get(), &out, 0, 3);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"submodel < blob->counts.submodelCount", "groupOffset < ic.count"}));
    // Both refused calls must leave the matrix from the last good call in place.
    EXPECT_EQ(std::memcmp(&out, &moved, sizeof(out)), 0);
}

TEST_F(GrModelDdiTest, MatricesAndPaletteFollowTheGroupsOrder) {
    uint32_t count = 0;
    const Transform* matrices = GrModelDdiGetMatrices(m_model->DdiId(), 0, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(std::memcmp(&matrices[0], &m_palette[2], sizeof(Transform)), 0);
    EXPECT_EQ(std::memcmp(&matrices[1], &m_palette[0], sizeof(Transform)), 0);
    EXPECT_EQ(std::memcmp(&matrices[2], &m_palette[1], sizeof(Transform)), 0);
    uint32_t groups = 0, transforms = 0;
    const uint32_t* indexes = nullptr;
    const Transform* palette = nullptr;
    GrModelDdiGetSubmodelPalette(m_model->DdiId(), 0, &groups, &indexes, &transforms, &palette);
    EXPECT_EQ(groups, 3u);
    EXPECT_EQ(std::vector<uint32_t>(indexes, indexes + 3), (std::vector<uint32_t>{2, 0, 1}));
    EXPECT_EQ(transforms, 3u);
    // The palette is the model's own array, not a copy, unlike the gathered matrices above.
    EXPECT_EQ(palette, GrModelGetBlob(m_model.get())->worldTransforms);
}

// The one look-up of an item gives what the separate accessors give.
TEST_F(GrModelDdiTest, ItemDataMatchesTheSeparateAccessors) {
    const Transform instances[2] = {m_palette[1], m_palette[2]};
    const uint32_t colours[2] = {0xFF102030, 0xFF405060};
    GrModelSetInstances(m_model.get(), 2, instances, colours);
    const int32_t id = m_model->DdiId();
    GrModelDdiItemData data;
    GrModelDdiGetItemData(id, 0, &data);
    uint32_t groups = 0, transforms = 0;
    const uint32_t* indexes = nullptr;
    const Transform* palette = nullptr;
    GrModelDdiGetSubmodelPalette(id, 0, &groups, &indexes, &transforms, &palette);
    EXPECT_EQ(data.debugToken, GrModelDdiGetDebugToken(id));
    EXPECT_EQ(data.groupCount, groups);
    EXPECT_EQ(data.paletteIndexes, indexes);
    EXPECT_EQ(data.transformCount, transforms);
    EXPECT_EQ(data.palette, palette);
    uint32_t count = 0, visible = 0;
    const Transform* held = nullptr;
    const uint32_t* words = nullptr;
    const uint32_t* bits = nullptr;
    GrModelDdiGetInstances(id, &count, &held, &words, &visible, &bits);
    ASSERT_EQ(data.instanceCount, 2u);
    EXPECT_EQ(data.instanceCount, count);
    EXPECT_EQ(data.instanceTransforms, held);
    EXPECT_EQ(data.instanceColors, words);
    EXPECT_EQ(data.visibleCount, visible);
    EXPECT_EQ(data.visibilityBits, bits);
    // A missing model leaves everything empty; a submodel past the count
    // keeps the model's own parts and asserts.
    CAssertCatcher asserts;
    // The structure still holds the good result from before, so the empty fields below prove that
    // the call resets it.
    GrModelDdiGetItemData(999, 0, &data);
    EXPECT_EQ(data.groupCount, 0u);
    EXPECT_EQ(data.palette, nullptr);
    EXPECT_EQ(data.instanceTransforms, nullptr);
    GrModelDdiGetItemData(id, 1, &data);
    // One assert comes from the unknown id and one from the submodel index.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(data.groupCount, 0u);
    EXPECT_EQ(data.paletteIndexes, nullptr);
    EXPECT_EQ(data.instanceCount, 2u);
}

// Looking along +z from (0, 0, -10), a world point's clip w is z + 10.
TEST_F(GrModelDdiTest, DepthRowsGiveTheClipWOfEachGroupsPoints) {
    CIGrFrustum* frustum = LookAlongZ();
    uint32_t count = 0;
    const Vec4* rows = GrModelDdiGetDepthRows(frustum->DdiId(), m_model->DdiId(), 0, &count);
    ASSERT_EQ(count, 3u);
    // The view gives the w row (0, 0, 1, 10). The quarter turn about z and the move along x leave
    // it alone, the translation adds its z of 3 to make 13, and the scale turns the z factor into
    // 4 while the constant stays 10.
    const Vec4 expected[3] = {{0, 0, 1, 10}, {0, 0, 1, 13}, {0, 0, 4, 10}};
    for (uint32_t g = 0; g < 3; ++g) {
        EXPECT_NEAR(rows[g].x, expected[g].x, 1e-5f) << g;
        EXPECT_NEAR(rows[g].y, expected[g].y, 1e-5f) << g;
        EXPECT_NEAR(rows[g].z, expected[g].z, 1e-5f) << g;
        EXPECT_NEAR(rows[g].w, expected[g].w, 1e-4f) << g;
    }
}

TEST_F(GrModelDdiTest, MissingIdsGiveNothing) {
    const int32_t frustumId = LookAlongZ()->DdiId();
    const int32_t missing = 999;
    CAssertCatcher asserts;
    // Starting from 7 shows that the zero is written by the call and not left over.
    uint32_t count = 7;
    EXPECT_EQ(GrModelDdiGetDepthRows(frustumId, missing, 0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    count = 7;
    EXPECT_EQ(GrModelDdiGetMatrices(missing, 0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    // Here the model exists and the submodel is past the end, which must give null just as an
    // unknown id does.
    EXPECT_EQ(GrModelDdiGetMatrices(m_model->DdiId(), 1, &count), nullptr);
    EXPECT_EQ(GrModelDdiGetDebugToken(missing), 0u);
    uint32_t visible = 7;
    const Transform* transforms = m_palette;
    const uint32_t* bits = &count;
    // Null for the user words is allowed, and the other outputs must still be cleared.
    GrModelDdiGetInstances(missing, &count, &transforms, nullptr, &visible, &bits);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(transforms, nullptr);
    // Each of the five failing calls asserts exactly once: four for the unknown id and one for the
    // submodel.
    EXPECT_EQ(asserts.Count(), 5u);
}

TEST_F(GrModelDdiTest, TheGroupFieldKeepsTheSlotWordsOtherParts) {
    const uint32_t slot = m_model->SlotIndex();
    // The group shares a word with the slot index, which finds the model's descriptor, so writing
    // one must not disturb the other.
    IGrModelSetGroup(m_model.get(), 8);
    EXPECT_EQ(m_model->Group(), 8u);
    EXPECT_EQ(m_model->SlotIndex(), slot);
    // Bits past the field are dropped.
    IGrModelSetGroup(m_model.get(), GR_MODEL_GROUP_MASK + 2);
    EXPECT_EQ(m_model->Group(), 1u);
    EXPECT_EQ(m_model->SlotIndex(), slot);
}
