/*
 * Checks the water module through its public calls when WaterCreate gets three null arguments. The
 * first test walks one module through a frame and its queries, the second compares the pointers
 * and tables in the job record with the layout and formulas the jobs use, and the third follows
 * the reference count. The tests share no state: a module starts with one reference, and its test
 * gives it back through WaterDestroy or Release.
 */
#include "Engine/Map/Water/Water.h"

#include "Engine/Map/Environment/EnvSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace NWater {
namespace {

// The module without a device: no render target, so no material and no
// model; the frame and the queries still answer.
TEST(WaterModule, WithoutAModelTheWaterIsFlatAndIdle) {
    IMapModule* module = WaterCreate(nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    auto* water = static_cast<CWater*>(module);
    EXPECT_EQ(water->GetRefCount(), 1u);
    // The amplitude is infinite until Flatten, after which it reads -1, as checked below.
    EXPECT_TRUE(std::isinf(water->GetAmplitude()));
    EXPECT_EQ(water->GetSide(), uint32_t(WATER_SIDE_NONE));
    NMap::IEnv::MapEnvWater settings = NMap::IEnv::EnvDefaultWater();
    settings.flags = 1;
    settings.patternColor.a = 255;
    water->Advance(0.5f, {0.0f, 0.0f, -100.0f}, {1.0f, 0.0f, 0.0f}, settings);
    water->SetMaterial(settings.material, true);
    EXPECT_EQ(water->GetModel(), nullptr);
    EXPECT_FALSE(water->IsVisible());
    EXPECT_FALSE(water->WantsReflection());
    EXPECT_FALSE(water->ShouldRestartAnimation(0.0f, 0.0f));
    Vec3 position, normal;
    water->GetSurface(10.0f, 20.0f, &position, &normal);
    EXPECT_EQ(position, (Vec3{10.0f, 20.0f, 0.0f}));
    EXPECT_EQ(normal, (Vec3{0.0f, 0.0f, -1.0f}));
    water->Flatten();
    EXPECT_EQ(water->GetAmplitude(), -1.0f);
    water->RequestDebugTexture();
    water->PrepareDraw();
    WaterDestroy(module, MAP_MODULE_WATER);
}

TEST(WaterModule, TheJobsRecordPointsIntoTheModulesBuffers) {
    auto* water = static_cast<CWater*>(WaterCreate(nullptr, nullptr, nullptr));
    const WaterJobParams& params = water->GetJobParams();
    // The four complex tiles and the two attenuation tables lie back to back in one block, in this
    // order.
    EXPECT_EQ(params.h, params.h0 + WATER_TILE_VALUES);
    EXPECT_EQ(params.dx, params.h + WATER_TILE_VALUES);
    EXPECT_EQ(params.dy, params.dx + WATER_TILE_VALUES);
    // The tile ends where a float table begins, so the two pointer types are compared as plain
    // addresses.
    EXPECT_EQ(reinterpret_cast<const void*>(params.attenuation), params.dy + WATER_TILE_VALUES);
    EXPECT_EQ(params.attenuationVertex, params.attenuation + WATER_TILE_VALUES);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(params.h0) % 16, 0u);
    for (unsigned i = 0; i < WATER_TILE_VALUES; ++i)
        ASSERT_EQ(params.attenuation[i], 1.0f);
    EXPECT_EQ(params.attenuationVertex[1], 0.0f);
    // Entry j holds the fourth root of sin(pi (j - 1) / 63), so entry 2 uses pi / 63, and entry 61
    // mirrors it.
    EXPECT_FLOAT_EQ(params.attenuationVertex[2], std::pow(std::sin(3.14159265f / 63.0f), 0.25f));
    EXPECT_FLOAT_EQ(params.attenuationVertex[61], params.attenuationVertex[2]);
    // Entry i holds the angle 2 pi (i + 1) / 64, so entry 15 is a quarter turn; its computed
    // cosine is only close to zero.
    EXPECT_NEAR(params.twiddles[15].re, 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(params.twiddles[0].re, std::cos(2.0f * 3.14159265f / 64.0f));
    EXPECT_FLOAT_EQ(params.twiddles[15].im, 1.0f);
    water->Release();
}

TEST(WaterModule, AnAddedReferenceKeepsTheModule) {
    auto* water = static_cast<CWater*>(WaterCreate(nullptr, nullptr, nullptr));
    water->AddRef();
    water->Release();
    EXPECT_EQ(water->GetRefCount(), 1u);
    water->Release();
}

}  // namespace
}  // namespace NWater
