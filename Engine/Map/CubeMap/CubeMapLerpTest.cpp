/*
 * Checks the cube blend against a second computation of the same mix, done byte by byte in
 * doubles. The fixture holds four 8-pixel cubes filled from different seeds, blends them into a
 * result cube and compares bytes, returned face masks and caught log and assert texts. The face
 * that partial blends work on is counted outside the fixture and carries over from call to call,
 * so it is set to 0 around each test. Untouched bytes are checked against a second cube built from
 * the result's own seed.
 */
#include "Engine/Map/CubeMap/CubeMapLerp.h"

#include "Engine/Gr/GrImage.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct CubeLerpTestFree {
    void operator()(ImgCube* cube) const { GrImageFree(cube); }
};
using CubeLerpTestBits = std::unique_ptr<ImgCube, CubeLerpTestFree>;

uint32_t CubeLerpTestSide(uint32_t size, unsigned level) {
    // The floor of 1 covers levels past the last halving: size 8 gives sides 8, 4, 2 and 1, and a
    // fifth level would stay at 1.
    return std::max(size >> level, 1u);
}

// A cube of "ARGB 8888" pixels from a seeded sequence; every byte differs
// from its neighbours so that channel mix-ups show.
struct CubeLerpTestImage {
    CubeLerpTestImage(uint32_t size, unsigned levels, uint32_t seed) {
        bits.reset(GrImageAllocCube(GR_FORMAT_ARGB_8888, {size, size}, levels, GR_IMAGE_MEM_CATEGORY));
        image = {bits.get(), GR_FORMAT_ARGB_8888, size, levels};
        uint32_t state = seed;
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            for (unsigned level = 0; level < levels; ++level)
                for (uint32_t i = 0; i < Bytes(level); ++i) {
                    // The state wraps modulo 2^32, and the top byte is taken because the low bits
                    // of such a generator repeat after short periods. The same seed and size give
                    // the same bytes again, which the "before" cubes rely on.
                    state = state * 1664525u + 1013904223u;
                    bits->faces[face][level][i] = uint8_t(state >> 24);
                }
    }
    uint32_t Bytes(unsigned level) const {
        const uint32_t side = CubeLerpTestSide(image.size, level);
        return side * side * 4;
    }
    std::vector<uint8_t> Level(unsigned face, unsigned level) const {
        const uint8_t* at = bits->faces[face][level];
        return std::vector<uint8_t>(at, at + Bytes(level));
    }

    // Owns the memory. The image below only points at it, so a copy of the image is valid only
    // while this object lives.
    CubeLerpTestBits bits;
    CubeMapImage image;
};

// The mix as the table of kernels states it, computed here in doubles: the
// integer kernels with the weights rounded to 256ths and the sum truncated,
// the mixed kernel in floats of c / 255.
int CubeLerpTestReference(double w, double d, int sd, int sn, int td, int tn) {
    const bool wPart = w > 0 && w < 1;
    const bool dPart = d > 0 && d < 1;
    if (wPart && dPart) {
        const double s = sn / 255.0 + (sd / 255.0 - sn / 255.0) * d;
        const double t = tn / 255.0 + (td / 255.0 - tn / 255.0) * d;
        const double v = std::min(std::max(t + (s - t) * w, 0.0), 1.0);
        return int(v * 255.0);
    }
    // The two weights are rounded separately. For d 0.3 they are 77 and 179, so day 200 and night
    // 100 give (15400 + 17900) / 256 = 130.07, truncated to 130.
    const double dw = std::round(d * 256.0);
    const double dwInv = std::round((1.0 - d) * 256.0);
    const double ww = std::round(w * 256.0);
    const double wwInv = std::round((1.0 - w) * 256.0);
    if (!wPart) {
        const int day = w == 1 ? sd : td;
        const int night = w == 1 ? sn : tn;
        if (!dPart)
            return d == 1 ? day : night;
        return int(std::floor((day * dw + night * dwInv) / 256.0));
    }
    // Only a partial w is left here, so d is 0 or 1 and picks one image of each pair.
    const int source = d == 1 ? sd : sn;
    const int target = d == 1 ? td : tn;
    return int(std::floor((source * ww + target * wwInv) / 256.0));
}

class CubeMapLerpTest : public testing::Test {
protected:
    void SetUp() override { CubeMapLerpSetFace(0); }
    void TearDown() override { CubeMapLerpSetFace(0); }

    uint32_t Blend(const CubeLerpTestImage& result, float w, float d) {
        return CubeMapLerp(&result.image, m_sd.image, m_sn.image, m_td.image, m_tn.image, w, d);
    }

    static constexpr uint32_t kSize = 8;
    static constexpr unsigned kLevels = 4;
    // Distinct seeds make a kernel that reads the wrong input show up as wrong bytes.
    CubeLerpTestImage m_sd{kSize, kLevels, 1};
    CubeLerpTestImage m_sn{kSize, kLevels, 2};
    CubeLerpTestImage m_td{kSize, kLevels, 3};
    CubeLerpTestImage m_tn{kSize, kLevels, 4};
    CLogCatcher m_logs;
    CAssertCatcher m_asserts;
};

TEST_F(CubeMapLerpTest, EveryKernelMatchesTheReference) {
    struct Case {
        float w, d;      // as given
        double cw, cd;   // clamped
        unsigned kernel;
    };
    // Together the cases reach all nine kernels: w 0.25 with d 1, for instance, is 8 + 4 + 1 = 13.
    // The last three give weights outside [0, 1] and expect the clamped result.
    const Case cases[] = {
        {0.0f, 1.0f, 0, 1, 5},        {0.0f, 0.0f, 0, 0, 6},          {0.0f, 0.3f, 0, 0.3f, 7},
        {1.0f, 1.0f, 1, 1, 9},        {1.0f, 0.0f, 1, 0, 10},         {1.0f, 0.7f, 1, 0.7f, 11},
        {0.25f, 1.0f, 0.25f, 1, 13},  {0.6f, 0.0f, 0.6f, 0, 14},      {0.35f, 0.8f, 0.35f, 0.8f, 15},
        {0.5f, 0.5f, 0.5f, 0.5f, 15}, {0.999f, 0.001f, 0.999f, 0.001f, 15},
        {1.5f, -0.2f, 1, 0, 10},      {-3.0f, 2.0f, 0, 1, 5},         {0.5f, 7.0f, 0.5f, 1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << " d " << c.d);
        CubeLerpTestImage result(kSize, kLevels, 99);
        const CubeLerpTestImage before(kSize, kLevels, 99);
        const uint32_t mask = Blend(result, c.w, c.d);
        const bool partial = c.kernel == 7 || c.kernel == 11 || c.kernel >= 13;
        // A partial blend leaves the counter on the face it just rewrote, so reading it afterwards
        // names the one expected bit. The counter runs on between cases, so successive partial
        // cases land on different faces.
        EXPECT_EQ(mask, partial ? 1u << CubeMapLerpGetFace() : CUBE_MAP_ALL_FACES);
        ASSERT_NE(CubeMapLerpKernel(c.kernel), nullptr);
        // Kernel 15 mixes in floats, where a value next to a whole number can truncate one lower
        // or higher than in doubles. The other kernels must match exactly.
        const int tolerance = c.kernel == 15 ? 1 : 0;
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
            for (unsigned level = 0; level < kLevels; ++level) {
                const std::vector<uint8_t> got = result.Level(face, level);
                if (!((mask >> face) & 1)) {
                    EXPECT_EQ(got, before.Level(face, level)) << "face " << face << " untouched";
                    continue;
                }
                const std::vector<uint8_t> sd = m_sd.Level(face, level), sn = m_sn.Level(face, level);
                const std::vector<uint8_t> td = m_td.Level(face, level), tn = m_tn.Level(face, level);
                int worst = 0;
                for (size_t i = 0; i < got.size(); ++i)
                    worst = std::max(worst, std::abs(int(got[i]) - CubeLerpTestReference(c.cw, c.cd, sd[i], sn[i],
                                                                                         td[i], tn[i])));
                EXPECT_LE(worst, tolerance) << "face " << face << " level " << level;
            }
        }
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(CubeMapLerpTest, TheTableHoldsNineKernels) {
    unsigned count = 0;
    for (unsigned index = 0; index < 16; ++index)
        count += CubeMapLerpKernel(index) != nullptr;
    EXPECT_EQ(count, 9u);
    // An index needs a w bit (8 or 4) and a d bit (2 or 1), which leaves 3 * 3 = 9. Indexes 0 to 3
    // lack the first, 4, 8 and 12 the second, and 16 lies past the four bits.
    for (const unsigned none : {0u, 1u, 2u, 3u, 4u, 8u, 12u, 16u})
        EXPECT_EQ(CubeMapLerpKernel(none), nullptr) << none;
}

TEST_F(CubeMapLerpTest, PartialBlendsWalkTheFacesFromTheOneAfterTheCounter) {
    CubeLerpTestImage result(kSize, kLevels, 5);
    std::vector<uint32_t> masks;
    for (int call = 0; call < 7; ++call)
        masks.push_back(Blend(result, 0.5f, 1.0f));
    // The counter steps before the blend: from 0 the first call rewrites face 1 (mask 2), the
    // sixth wraps to face 0 (mask 1) and the seventh is at face 1 again.
    EXPECT_EQ(masks, (std::vector<uint32_t>{2, 4, 8, 16, 32, 1, 2}));
    // A whole blend leaves the counter where it was.
    EXPECT_EQ(Blend(result, 1.0f, 1.0f), CUBE_MAP_ALL_FACES);
    // Another partial kernel goes on from the same counter: it stood at 1, so face 2 follows.
    EXPECT_EQ(Blend(result, 0.0f, 0.5f), 4u);
}

TEST_F(CubeMapLerpTest, SmallerInputsBlendIntoTheStartOfEachResultLevel) {
    const CubeLerpTestImage small(32, kLevels, 7);
    CubeLerpTestImage result(64, kLevels, 8);
    const CubeLerpTestImage before(64, kLevels, 8);
    EXPECT_EQ(CubeMapLerp(&result.image, small.image, small.image, small.image, small.image, 1.0f, 1.0f),
              CUBE_MAP_ALL_FACES);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"CubeMapLerp: Mismatched cube maps dims"));
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        for (unsigned level = 0; level < kLevels; ++level) {
            const std::vector<uint8_t> got = result.Level(face, level);
            const std::vector<uint8_t> copied = small.Level(face, level);
            const std::vector<uint8_t> old = before.Level(face, level);
            EXPECT_TRUE(std::equal(copied.begin(), copied.end(), got.begin())) << face << " " << level;
            // Level 0 takes 32 * 32 * 4 = 4096 bytes as one run at the front of 16384, not as a
            // square inside the wider rows. The rest must keep its old bytes.
            EXPECT_TRUE(std::equal(got.begin() + long(copied.size()), got.end(), old.begin() + long(copied.size())))
                << face << " " << level;
        }
    }
}

TEST_F(CubeMapLerpTest, FewerInputLevelsBlendThoseLevelsAndSayWhy) {
    const CubeLerpTestImage two(kSize, 2, 7);
    CubeLerpTestImage result(kSize, kLevels, 8);
    const CubeLerpTestImage before(kSize, kLevels, 8);
    CubeMapLerp(&result.image, two.image, two.image, two.image, two.image, 0.0f, 0.0f);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"CubeMapLerp: Mismatched cube maps levels"));
    // Both weights 0 copy the target night image. Level 1 is the last one both cubes have, so
    // level 2 must stay as it was.
    EXPECT_EQ(result.Level(3, 1), two.Level(3, 1));
    EXPECT_EQ(result.Level(3, 2), before.Level(3, 2));
}

TEST_F(CubeMapLerpTest, MissingBitsAreReportedAndBlendNothing) {
    CubeLerpTestImage result(kSize, kLevels, 8);
    CubeMapImage none = m_sd.image;
    none.bits = nullptr;
    // With both weights 1 the night source has no share in the mix, yet its null bits still stop
    // the whole blend.
    EXPECT_EQ(CubeMapLerp(&result.image, m_sd.image, none, m_td.image, m_tn.image, 1.0f, 1.0f), 0u);
    EXPECT_EQ(CubeMapLerp(nullptr, m_sd.image, m_sn.image, m_td.image, m_tn.image, 1.0f, 1.0f), 0u);
    EXPECT_TRUE(m_asserts.Saw("sampleSourceNight.bits != NULL"));
    EXPECT_TRUE(m_asserts.Saw("sampleResult != NULL"));
}

}  // namespace
