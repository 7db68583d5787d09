// A sky card drawn on the surfaceless GL backend through the front end with
// the client maps' day pack (the haze path): the eye at the origin looks
// along +x at a card built by EnvSkyCardBuildQuad, which fills the view. The
// card lies within the fixture's far plane (10 from the eye) or, as a map's
// cards at the view distance do, far past it; either way every pixel shows
// the card's texture.
#include "Engine/Map/Environment/EnvSkyCard.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Environment/EnvGlModelTestUtil.h"

#include "EnvSkyCardPacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

namespace {

constexpr uint32_t kSkyCardGlColor = 0xFF30A060;
// Build radii putting the card's plane about 5 and 50 from the eye (the
// corners are pulled onto the sphere of the radius).
constexpr float kSkyCardGlRadii[] = {84.0f, 270.0f};

GrVec4A SkyCardGlConstant(float x, float y, float z, float w) { return {{x, y, z, w}}; }

class EnvSkyCardGlTest : public CEnvGlModelTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {1, 0, 0}, {0, 0, -1});
    }
    // The card with the client day pack and a texture of one colour: full
    // density and brightness, no light toward the sun, no haze.
    void BuildCard() {
        NMap::IEnv::EnvSkyCardQuad quad = {};
        NMap::IEnv::EnvSkyCardBuildQuad(GetParam(), {0, 1, 0, 1}, {0, 1, 0, 1}, &quad);
        const uint32_t fvf = NMap::IEnv::ENV_SKY_CARD_FVF;
        CIGrGeoset* geoset = GrGeoCreateMulti(1, &fvf, 4, fvf, quad.vertices, 6, quad.indices,
                                              NMap::IEnv::ENV_SKY_CARD_GEOSET_CATEGORY, MEM_ARENA_ENVIRONMENT);
        const auto& pack = ENV_SKY_CARD_PACK_SKY_CARD_DAY_CLIENT;
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        CreateModel(geoset, uint32_t(std::size(pack)), pack,
                    GrBuildColorTextureUncached(kSkyCardGlColor, 0, GR_TEXTURE_MEM_CATEGORY),
                    NMap::IEnv::ENV_SKY_CARD_MATERIAL_FLAGS, NMap::IEnv::ENV_SKY_CARD_SORT_ORDER);
        ASSERT_TRUE(m_model);
        GrModelSetTransform(m_model, 0);
        GrModelSetPassFlags(m_model, 1);
        GrModelSetConstant(m_model, NMap::IEnv::ENV_SKY_CARD_CONSTANT_HAZE, SkyCardGlConstant(0, 0, 0, 0));
        GrModelSetConstant(m_model, NMap::IEnv::ENV_SKY_CARD_CONSTANT_LOOK, SkyCardGlConstant(1, 1, 0, 0));
        GrModelSetConstant(m_model, NMap::IEnv::ENV_SKY_CARD_CONSTANT_SUN, SkyCardGlConstant(1, 1, 1, 0));
        GrModelSetFrustum(m_model);
    }
};

TEST_P(EnvSkyCardGlTest, TheCardFillsTheViewWhereverItLies) {
    BuildCard();
    ASSERT_TRUE(m_model);
    DrawModel();
    const std::string rgb = Rgb();
    ASSERT_EQ(rgb.size(), size_t(kWidth) * kHeight * 3);
    const float expected[3] = {float((kSkyCardGlColor >> 16) & 0xFF), float((kSkyCardGlColor >> 8) & 0xFF),
                               float(kSkyCardGlColor & 0xFF)};
    unsigned differing = 0;
    for (size_t i = 0; i < rgb.size(); ++i)
        differing += std::fabs(float(uint8_t(rgb[i])) - expected[i % 3]) > 2.0f;
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Radii, EnvSkyCardGlTest, ::testing::ValuesIn(kSkyCardGlRadii));

}  // namespace
