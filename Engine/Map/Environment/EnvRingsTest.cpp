// The coloured light rings: the ramp against a per-texel reference of its
// rule, the night scaling, and the rings staying off without a light buffer.

#include "Engine/Map/Environment/EnvOutputTestUtil.h"
#include "Engine/Map/Environment/EnvRings.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcTestUtil.h"
#include "Tests/LogCatcher.h"

#include <cmath>
#include <string>

namespace {

using NMap::IEnv::MapEnvByteColor;
using NMap::IEnv::MapEnvColoredLightRings;

// The ramp's rule worked in double precision, one texel at a time.
uint32_t EnvRingsTestTexel(const MapEnvColoredLightRings& rings, bool shadow, uint32_t j) {
    // Kept separate from EnvRingsBuildRamp, so a mistake there is not repeated in the expected
    // value.
    const double u = (j + 0.5) / 256.0;
    unsigned k = 5;
    for (unsigned i = 1; i <= 5; ++i) {
        if (u <= rings.distances[i]) {
            k = i;
            break;
        }
    }
    const double low = rings.distances[k - 1];
    const double high = rings.distances[k];
    // The same edge rules as EnvRingsSmoothStep: below low is 0, at high or above is 1, so equal
    // keys do not divide by zero.
    double s = u < low ? 0.0 : u >= high ? 1.0 : (u - low) / (high - low);
    if (s > 0.0 && s < 1.0)
        s = s * s * (3 - 2 * s);
    const MapEnvByteColor& a = shadow ? rings.shadowColors[k - 1] : rings.lightColors[k - 1];
    const MapEnvByteColor& b = shadow ? rings.shadowColors[k] : rings.lightColors[k];
    // The bytes promote to int, so y - x may be negative. With s in 0..1 the result stays between
    // x and y and needs no clamp.
    const auto channel = [s](uint8_t x, uint8_t y) { return uint32_t(std::floor(x + (y - x) * s)); };
    return channel(a.a, b.a) << 24 | channel(a.r, b.r) << 16 | channel(a.g, b.g) << 8 | channel(a.b, b.b);
}

TEST(EnvRingsRampTest, EveryTexelFollowsItsKeysAndTheSmoothStep) {
    MapEnvColoredLightRings rings = NMap::IEnv::EnvDefaultRings();
    // Shadow colours default to zero, so each key gets its own values here. One channel rises, one
    // falls and one stays at 90; the largest value, 5 * 50 = 250, still fits a byte.
    for (unsigned i = 0; i < NMap::IEnv::MAP_ENV_RING_KEYS; ++i)
        rings.shadowColors[i] = {uint8_t(40 * i), uint8_t(255 - 40 * i), 90, uint8_t(i * 50)};
    NMap::IEnv::EnvRingRamp ramp = {};
    NMap::IEnv::EnvRingsBuildRamp(rings, &ramp);
    for (uint32_t j = 0; j < NMap::IEnv::ENV_RING_TEXELS; ++j) {
        ASSERT_EQ(ramp.rows[0][j], EnvRingsTestTexel(rings, false, j)) << j;
        ASSERT_EQ(ramp.rows[1][j], EnvRingsTestTexel(rings, true, j)) << j;
    }
}

// Texel 0 sits at u = 0.00195, where s is about 0.00013. Green moves from 127 towards 200 by less
// than 0.01, so rounding down leaves key 0's colour.
TEST(EnvRingsRampTest, TheDefaultRingsStartAtTheFirstKeyAndEndBetweenTheLastTwo) {
    const MapEnvColoredLightRings rings = NMap::IEnv::EnvDefaultRings();
    NMap::IEnv::EnvRingRamp ramp = {};
    NMap::IEnv::EnvRingsBuildRamp(rings, &ramp);
    // Key 0 is blue 127, green 127, red 127, alpha 0.
    EXPECT_EQ(ramp.rows[0][0], 0x007F7F7Fu);
    // EnvDefaultRings leaves the shadow colours at zero, so their row is zero too.
    EXPECT_EQ(ramp.rows[1][0], 0u);
    // Past 0.9 of the width: between blue 200, green 127, red 127 and blue
    // 200, green 100, red 100.
    for (uint32_t j = 231; j < 256; ++j) {
        const uint32_t texel = ramp.rows[0][j];
        EXPECT_EQ(texel & 0xFF, 200u) << j;
        EXPECT_LE((texel >> 8) & 0xFF, 127u) << j;
        EXPECT_GE((texel >> 8) & 0xFF, 100u) << j;
    }
    // Green falls from 126 at texel 231 (126.85 rounded down) to 100 at texel 255 (100.03).
    EXPECT_LT((ramp.rows[0][255] >> 8) & 0xFF, (ramp.rows[0][231] >> 8) & 0xFF);
}

class EnvRingsOutputTest : public CEnvOutputTest {
protected:
    void TearDown() override {
        // The parameters belong to the post-processing, not to the fixture, and would otherwise
        // carry over into the next test.
        PostProcResetEnvParams();
        CEnvOutputTest::TearDown();
    }
    NMap::IEnv::CEnvRingsOutput m_rings;
};

TEST_F(EnvRingsOutputTest, WithoutALightBufferTheRingsStayOff) {
    // The test rests on this: SetEnabled refuses only when there is no light buffer.
    ASSERT_EQ(PostProcGetLightBuffer(), nullptr);
    CLogCatcher log;
    m_rings.SetEnabled(true);
    EXPECT_FALSE(m_rings.IsEnabled());
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Environment: no light buffer, the light rings stay off"));
    m_rings.CreateTexture();
    // Set beforehand, so the 0 read below proves that EndFrame cleared it.
    PostProcSetRingsEnabled(1);
    m_rings.BeginFrame();
    m_rings.EndFrame(*m_global, false, 1.0f);
    Vec2 range = {};
    // Any non-null value serves, since it is never dereferenced: the nullptr seen below must then
    // come from GetRangeAndTexture.
    CIGrTexture* texture = reinterpret_cast<CIGrTexture*>(this);
    m_rings.GetRangeAndTexture(&range, &texture);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(range, (Vec2{1000.0f, 20000.0f}));
    EXPECT_EQ(PostProcGetEnvParams().ringsEnabled, 0u);
    EXPECT_EQ(PostProcGetEnvParams().ringsTexture, nullptr);
}

TEST_F(EnvRingsOutputTest, UnderWaterAtNightTheColoursAreScaledAndRoundedDown) {
    // A night strength of 128 stands for a factor of 128 / 255, which applies in full under water
    // at time 0.
    SetNightMods(m_global.get(), 128);
    m_rings.BeginFrame();
    m_rings.EndFrame(*m_global, true, 0.0f);
    // 200 x 128 / 255 = 100.39 -> 100; 127 -> 63.75 -> 63.
    const MapEnvColoredLightRings& rings = m_rings.GetRings();
    EXPECT_EQ(rings.lightColors[1].g, 100);
    EXPECT_EQ(rings.lightColors[1].b, 63);
    EXPECT_EQ(m_rings.GetNightStrength(), 128.0f / 255.0f);
    // At full day nothing changes.
    m_rings.BeginFrame();
    // Getting 200 back, not a value scaled from 100, shows that each frame starts again from the
    // settings and the night scaling does not build up.
    m_rings.EndFrame(*m_global, true, 1.0f);
    EXPECT_EQ(m_rings.GetRings().lightColors[1].g, 200);
}

// With the post-processing started on the recording device: a light
// buffer, a ring texture, and the texture's lock of each upload.
class EnvRingsDeviceTest : public CPostProcTest {
protected:
    // The order matters: starting the post-processing makes the light buffer that SetEnabled asks
    // for, and CreateTexture does nothing until the rings are enabled.
    void SetUp() override {
        CPostProcTest::SetUp();
        if (!m_device)
            return;
        PostProcStartup(m_device);
        ASSERT_NE(PostProcGetLightBuffer(), nullptr);
        m_rings.SetEnabled(true);
        ASSERT_TRUE(m_rings.IsEnabled());
        m_rings.CreateTexture();
    }
    void TearDown() override {
        // Released before the base class tears down. The destructor of m_rings runs later and then
        // finds no texture.
        m_rings.ReleaseTexture();
        PostProcResetEnvParams();
        CPostProcTest::TearDown();
    }
    // The texture's locks of one frame.
    size_t FrameUploads() {
        // Cleared first, so the locks counted belong to this frame alone.
        D3dRecordClearLog();
        m_rings.BeginFrame();
        m_rings.EndFrame(*m_global, false, 1.0f);
        return D3dRecordTestLines("LockRect").size();
    }

    std::unique_ptr<NMap::IEnv::CEnvGlobal> m_global = std::make_unique<NMap::IEnv::CEnvGlobal>();
    NMap::IEnv::CEnvRingsOutput m_rings;
};

TEST_F(EnvRingsDeviceTest, TheRampIsUploadedOnlyWhenTheRingsChange) {
    // The first frame uploads because CreateTexture cleared m_havePrevious; the second finds equal
    // rings and locks nothing.
    EXPECT_GT(FrameUploads(), 0u);
    EXPECT_EQ(FrameUploads(), 0u);
    MapEnvColoredLightRings rings = NMap::IEnv::EnvDefaultRings();
    // One changed byte in one key is enough for Changed to report a difference.
    rings.lightColors[0].r = 10;
    m_global->SetColoredLightRings(NMap::IEnv::MAP_ENV_GROUP_DAY, rings);
    EXPECT_GT(FrameUploads(), 0u);
    EXPECT_EQ(FrameUploads(), 0u);
    Vec2 range = {};
    CIGrTexture* texture = nullptr;
    m_rings.GetRangeAndTexture(&range, &texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(PostProcGetEnvParams().ringsTexture, texture);
    EXPECT_EQ(PostProcGetEnvParams().ringsRange[1], 20000.0f);
    EXPECT_EQ(PostProcGetEnvParams().ringsEnabled, 1u);
    EXPECT_EQ(GrTexDevTestTexel(texture, 0, 0), m_rings.GetRamp().rows[0][0]);
    // Shift binds tighter than &, so this is the red byte. Red starts at 10 and gains only about
    // 0.02 towards key 1's 200, so it stays 10.
    EXPECT_EQ(GrTexDevTestTexel(texture, 0, 0) >> 16 & 0xFF, 10u);
    // The last texel of the second row shows that the upload covers the full width and the shadow
    // colours.
    EXPECT_EQ(GrTexDevTestTexel(texture, 255, 1), m_rings.GetRamp().rows[1][255]);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

}  // namespace
