#include "Tests/GrTestScene.h"

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrWind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The model fixture's device and material, and a recording immediate
// interface.
class GrTestSceneTest : public GrModelTestDevice {
protected:
    void TearDown() override {
        GrLightReset();
        GrModelTestDevice::TearDown();
    }

    CGrTestDdi m_ddi;
};

void GrTestSceneAppendBound(std::vector<float>* out, const GrBound& bound) {
    out->insert(out->end(), {bound.m_centre.x, bound.m_centre.y, bound.m_centre.z, bound.m_sphereRadius});
}

// What a generated scene holds, as numbers: per model its geoset's vertex
// and group counts and its palette, then every light's and wind point's
// bound.
std::vector<float> GrTestSceneNumbers(const CGrTestScene& generated) {
    std::vector<float> out;
    for (CIGrModel* model : generated.m_models) {
        const CIGrGeoset* geoset = model->m_submodel[0].pointer.geoset.base;
        out.push_back(float(GrGeoGetVertexCount(geoset)));
        out.push_back(float(geoset->m_groupCount));
        Transform* palette = nullptr;
        const uint32_t count = GrModelGetTransforms(model, &palette);
        out.insert(out.end(), &palette[0].m[0][0], &palette[0].m[0][0] + 12 * count);
    }
    for (IGrLightPoint* light : generated.m_points)
        GrTestSceneAppendBound(&out, GrLightOf(light)->m_bound);
    for (IGrLightSpot* light : generated.m_spots)
        GrTestSceneAppendBound(&out, GrLightOf(light)->m_bound);
    for (IGrWindPoint* wind : generated.m_winds)
        GrTestSceneAppendBound(&out, GrWindOf(wind)->m_bound);
    return out;
}

// Whether the ball about the bound's centre with its box's half diagonal
// (the compute object's radius), plus a margin, lies wholly outside the
// fixture's view: eye (0, 0, -10) along +z, sides at |x| = depth and
// |y| = depth / 2, depth from 1 to 100. Sides are judged only for balls
// wholly in front of the near limit, where no ball meets two opposite
// sides' outsides.
bool GrTestSceneOutsideView(const GrBound& bound) {
    const Vec3& c = bound.m_centre;
    const float r = bound.m_sphereRadius * std::sqrt(3.0f) + 1;
    const float depth = c.z + 10;
    if (depth - r > 100 || depth + r < 1)
        return true;
    const float sides[2] = {(std::fabs(c.x) - depth) / std::sqrt(2.0f),
                            (std::fabs(c.y) - depth / 2) / std::sqrt(1.25f)};
    return depth - r > 1 && (sides[0] > r || sides[1] > r);
}

bool GrTestSceneCentreInView(const GrBound& bound) {
    const Vec3& c = bound.m_centre;
    const float depth = c.z + 10;
    return depth > 1 && depth < 100 && std::fabs(c.x) < depth && std::fabs(c.y) < depth / 2;
}

}  // namespace

// The same seed gives the same models, palettes, lights and wind points; the
// skinned models' geosets have several groups.
TEST_F(GrTestSceneTest, TheSeedDecidesTheScene) {
    const GrTestSceneCounts counts;
    CGrTestScene a(7, counts, m_material);
    CGrTestScene b(7, counts, m_material);
    CGrTestScene c(8, counts, m_material);
    ASSERT_EQ(a.m_models.size(), counts.builtModels + counts.skinnedModels);
    EXPECT_EQ(a.m_points.size(), counts.points);
    EXPECT_EQ(a.m_spots.size(), counts.spots);
    EXPECT_EQ(a.m_shLights.size(), counts.shLights);
    EXPECT_EQ(a.m_winds.size(), counts.winds);
    EXPECT_EQ(GrTestSceneNumbers(a), GrTestSceneNumbers(b));
    EXPECT_NE(GrTestSceneNumbers(a), GrTestSceneNumbers(c));
    for (CIGrModel* model : a.m_models) {
        ASSERT_EQ(model->m_submodel.Count(), 1u);
        EXPECT_EQ(model->m_submodel[0].material, m_material);
    }
    const CIGrGeoset* skinned = a.m_models.back()->m_submodel[0].pointer.geoset.base;
    EXPECT_EQ(GrGeoGetFvf(skinned), GR_GEO_TEST_WEIGHTED_FVF);
    EXPECT_GE(skinned->m_groupCount, 2u);
}

// The scene lists the generated models, lights and wind points in order.
TEST_F(GrTestSceneTest, TheSceneListsWhatWasGenerated) {
    CGrTestScene generated(3, {}, m_material);
    TFArray<CIGrModel*> models;
    GrSceneGetModels(generated.m_scene, &models);
    EXPECT_EQ(std::vector<CIGrModel*>(models.begin(), models.end()), generated.m_models);
    std::vector<CGrLight*> expected;
    for (IGrLightPoint* light : generated.m_points)
        expected.push_back(GrLightOf(light));
    for (IGrLightSpot* light : generated.m_spots)
        expected.push_back(GrLightOf(light));
    for (IGrLightSh* light : generated.m_shLights)
        expected.push_back(GrLightOf(light));
    TFArray<CGrLight*> lights;
    GrSceneGetAllLights(generated.m_scene, &lights);
    EXPECT_EQ(std::vector<CGrLight*>(lights.begin(), lights.end()), expected);
    TFArray<CGrWind*> winds;
    GrSceneGetWindPoints(generated.m_scene, &winds);
    ASSERT_EQ(winds.Count(), generated.m_winds.size());
    for (uint32_t i = 0; i < winds.Count(); ++i)
        EXPECT_EQ(winds[i], GrWindOf(generated.m_winds[i]));
}

// A camera over generated scenes collects the SH lights first, every point
// light whose centre it sees and none whose bound lies wholly outside its
// view; flag 0x20 collects them all.
TEST_F(GrTestSceneTest, ACameraCollectsTheLightsItSees) {
    GrTestSceneCounts counts;
    counts.points = 40;
    counts.extent = 60;
    CIGrFrustum* frustum = LookAlongZ();
    unsigned inView = 0;
    unsigned outside = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        CGrTestScene generated(seed, counts, m_material);
        // A camera per scene: a camera's fade set remembers the lights it saw.
        CIGrCamera* camera = GrCameraCreate();
        GrCameraSetScene(camera, generated.m_scene);
        GrCameraSetFrustum(camera, frustum);
        GrComputeAdvanceStamp();
        GrSceneCompute(generated.m_scene, 0, GrCameraGetFrustum(camera), 0);
        GrLightCollect(&m_ddi, camera, 0);
        const std::vector<CGrLight*> frame(GrLightGetArray(), GrLightGetArray() + GrLightGetCount(DDI_LIGHTS));
        ASSERT_GE(frame.size(), counts.shLights);
        for (uint32_t i = 0; i < counts.shLights; ++i)
            EXPECT_EQ(frame[i], GrLightOf(generated.m_shLights[i]));
        for (IGrLightPoint* light : generated.m_points) {
            const GrBound& bound = GrLightOf(light)->m_bound;
            const bool collected = std::find(frame.begin(), frame.end(), GrLightOf(light)) != frame.end();
            if (GrTestSceneCentreInView(bound)) {
                EXPECT_TRUE(collected);
                ++inView;
            }
            if (GrTestSceneOutsideView(bound)) {
                EXPECT_FALSE(collected);
                ++outside;
            }
        }
        EXPECT_EQ(GrLightCollect(&m_ddi, camera, GR_RENDER_FLAG_ALL_LIGHTS),
                  counts.points + counts.spots + counts.shLights);
        GrLightReset();
        camera->DecRef();
    }
    EXPECT_GT(inView, 10u);
    EXPECT_GT(outside, 10u);
}
