// The decal's constants and texture transform on a renderer model of the
// recording device.

#include "Engine/Decal/Decal.h"

#include "Engine/Decal/DecalTestUtil.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using Values = std::array<float, 4>;

// Gives each test a fresh model with two submodels, so a test can write to one and check that the
// other stays untouched.
class DecalApplyTest : public GrModelTestDevice {
protected:
    void SetUp() override {
        GrModelTestDevice::SetUp();
        m_model = MakeGeoset(2);
        ASSERT_NE(m_model, nullptr);
    }
    void TearDown() override {
        // The model goes before the base fixture tears down the device it was made on.
        m_model.reset();
        GrModelTestDevice::TearDown();
    }

    GrSubmodelWin* Data(uint32_t submodel) { return m_model->m_submodel[submodel].renderData; }
    // Searches the constants recorded for the submodel by id; nullopt means the id was not set
    // there, which differs from being set to zeros.
    std::optional<Values> Constant(uint32_t submodel, uint32_t id) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrVec4A* values = nullptr;
        GrSubmodelGetConstants(Data(submodel), &count, &tokens, &values);
        for (uint32_t i = 0; i < count; ++i) {
            if (tokens[i] == id)
                return Values{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
        }
        return std::nullopt;
    }

    GrModelTestPtr m_model;
};

TEST_F(DecalApplyTest, ConstantsGoToTheSubmodel) {
    const uint32_t ids[] = {0x101, 0x202};
    const Vec4 values[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    DecalArgs args = DecalTestArgs();
    args.constantIds = ids;
    args.constantValues = values;
    args.constantCount = 2;
    CDecal decal;
    decal.Init(args, {1, 0});
    decal.ApplyConstants(m_model.get(), 1);
    EXPECT_EQ(Constant(1, 0x101), (Values{1, 2, 3, 4}));
    EXPECT_EQ(Constant(1, 0x202), (Values{5, 6, 7, 8}));
    // Only submodel 1 was named in the call, so submodel 0 must not have the constant.
    EXPECT_EQ(Constant(0, 0x101), std::nullopt);
}

TEST_F(DecalApplyTest, AnAnimatedDecalSetsItsTextureTransform) {
    DecalArgs args = DecalTestArgs();
    args.textureAnimation = 1;
    args.scrollSpeed = {0.25f, 0.5f};
    CDecal decal;
    decal.Init(args, {1, 0});
    decal.AnimateTexture(1);
    decal.ApplyTextureTransform(m_model.get(), 0, 1);
    // Setting transform index 1 makes the count 2, as index 0 is counted too.
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(0)), 2u);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(1)), 0u);
    // One second of scrolling gives phases 0.25 and 0.5. Less the half that centres the texture,
    // the offsets are -0.25 for u and 0 for v.
    EXPECT_EQ(Constant(0, GrModelTextureTransformConstant(1, 0)), (Values{1, 0, 0, -0.25f}));
    EXPECT_EQ(Constant(0, GrModelTextureTransformConstant(1, 1)), (Values{0, 1, 0, 0}));
}

TEST_F(DecalApplyTest, AStillDecalLeavesTheTextureTransforms) {
    CDecal decal;
    decal.Init(DecalTestArgs(), {1, 0});
    decal.ApplyTextureTransform(m_model.get(), 0, 1);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(Data(0)), 0u);
}

}  // namespace
