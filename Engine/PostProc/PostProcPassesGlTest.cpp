// The image passes on the surfaceless GL backend, each alone over pictures
// put into the manager's surfaces, read back and compared with the same
// pass computed on the processor from the stored pictures. The main
// surfaces are 64 x 32, the quarters 16 x 8.

#include "Engine/PostProc/PostProcGlTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using PostProcPassesGlTest = CPostProcGlTest;

// The sizes of the main surfaces and the quarters.
constexpr int kMainW = 64, kMainH = 32, kQuarterW = 16, kQuarterH = 8;

using FPostGlPixel = std::function<PostTestVec(int x, int y)>;

// A picture of the size computed pixel by pixel.
SPostTestPicture PostGlPicture(int w, int h, const FPostGlPixel& pixel) {
    SPostTestPicture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.texels.push_back(pixel(x, y));
    return p;
}

// Ramps in red and green, blocks of four in blue, alpha falling along x.
SPostTestPicture PostGlColour(int w, int h) {
    return PostGlPicture(w, h, [w, h](int x, int y) {
        return PostTestVec{float(x) / float(w), float(y) / float(h), float((x / 4 + y / 4) % 2) * 0.75f + 0.125f,
                           1 - float(x) / float(2 * w)};
    });
}

// Fails with the first differing pixels when more than `allowed` pixels
// differ from the expected ones (clamped to 0..1 as the surface stores
// them) by more than the tolerance in any channel.
void PostGlExpectPicture(const SPostTestPicture& got, const SPostTestPicture& want, float tolerance,
                         int allowed = 0) {
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    int differing = 0;
    std::string first;
    for (int y = 0; y < got.h; ++y) {
        for (int x = 0; x < got.w; ++x) {
            for (int i = 0; i < 4; ++i) {
                const float expected = std::clamp(want.At(x, y)[i], 0.0f, 1.0f);
                if (std::fabs(got.At(x, y)[i] - expected) <= tolerance)
                    continue;
                if (differing++ < 6)
                    first += " (" + std::to_string(x) + ", " + std::to_string(y) + ")[" + std::to_string(i) +
                             "] " + std::to_string(got.At(x, y)[i]) + " for " + std::to_string(expected);
                break;
            }
        }
    }
    EXPECT_LE(differing, allowed) << "pixels differ:" << first;
}

// Tolerances: one step of a byte for what only copies or averages at
// texel centres, more for filtered taps and long sums.
constexpr float kExact = 0.6f / 255;
constexpr float kFiltered = 3.0f / 255;

// ---- Copies and the clear ----

TEST_F(PostProcPassesGlTest, CopiesDrawOrCopyThePicture) {
    const SPostTestPicture main = Stored(PostGlColour(kMainW, kMainH));
    const SPostTestPicture quarter = Stored(PostGlColour(kQuarterW, kQuarterH));
    Put(POST_SURFACE_WORK, main);
    Put(POST_SURFACE_SCENE, main);
    Put(POST_SURFACE_QUARTER_A, quarter);
    struct Case {
        const char* name;
        uint32_t source;
        uint32_t destination;
        bool bilinear;
    };
    const Case cases[] = {
        {"point", POST_SURFACE_WORK, POST_SURFACE_LIGHT, false},
        {"bilinear", POST_SURFACE_WORK, POST_SURFACE_REFLECTION, true},
        {"device copy of the scene", POST_SURFACE_SCENE, POST_SURFACE_LIGHT, false},
        {"device copy to the back buffer", POST_SURFACE_SCENE, POST_SURFACE_BACK_BUFFER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostProcClearSurface(c.destination);
        PostProcCopy(c.source, c.destination, c.bilinear);
        PostGlExpectPicture(Read(c.destination), main, kExact);
    }
    // A quarter drawn over a main surface: bilinear from the pixel's corner
    // plus half a texel of the source.
    for (const bool bilinear : {false, true}) {
        SCOPED_TRACE(bilinear);
        PostProcCopy(POST_SURFACE_QUARTER_A, POST_SURFACE_LIGHT, bilinear);
        const SPostTestPicture want = PostGlPicture(kMainW, kMainH, [&](int x, int y) {
            const float u = float(x) / kMainW + 0.5f / kQuarterW, v = float(y) / kMainH + 0.5f / kQuarterH;
            return bilinear ? quarter.Bilinear(u, v) : quarter.Point(u, v);
        });
        PostGlExpectPicture(Read(POST_SURFACE_LIGHT), want, kFiltered);
    }
}

TEST_F(PostProcPassesGlTest, ARefusedDeviceCopyLeavesTheDestinationAsItWas) {
    const SPostTestPicture before = Stored(PostGlColour(kMainW, kMainH));
    const SPostTestPicture scene = Stored(PostGlPicture(kMainW, kMainH, [](int, int) {
        return PostTestVec{0.25f, 0.5f, 0.75f, 1};
    }));
    Put(POST_SURFACE_SCENE, scene);
    Put(POST_SURFACE_WORK, before);
    {
        CAssertCatcher asserts;
        PostProcCopy(POST_SURFACE_SCENE, POST_SURFACE_WORK, true);
        EXPECT_TRUE(asserts.Saw("!bilerp"));
    }
    PostGlExpectPicture(Read(POST_SURFACE_WORK), before, kExact);
}

TEST_F(PostProcPassesGlTest, TheClearWritesZeroEverywhere) {
    Put(POST_SURFACE_WORK, Stored(PostGlColour(kMainW, kMainH)));
    PostProcClearSurface(POST_SURFACE_WORK);
    PostGlExpectPicture(Read(POST_SURFACE_WORK),
                        PostGlPicture(kMainW, kMainH, [](int, int) { return PostTestVec{}; }), 0);
}

// ---- Zoom blend ----

// Over a destination of its own the source scaled about the centre blends
// by the weight (times the source's alpha); alpha blends by the same
// factors.
TEST_F(PostProcPassesGlTest, TheZoomBlendScalesTheSourceAndBlendsItOver) {
    const SPostTestPicture source = Stored(PostGlColour(kMainW, kMainH));
    const SPostTestPicture under = Stored(PostGlPicture(kMainW, kMainH, [](int x, int y) {
        return PostTestVec{0.5f, float(x % 8) / 8, 0.25f, float(y) / kMainH};
    }));
    Put(POST_SURFACE_WORK, source);
    for (const bool textureAlpha : {false, true}) {
        for (const float scale : {1.0f, 1.25f}) {
            SCOPED_TRACE(testing::Message() << "texture alpha " << textureAlpha << " scale " << scale);
            const float weight = 0.625f;
            Put(POST_SURFACE_SCENE, under);
            PostProcBlendScaled(POST_SURFACE_WORK, POST_SURFACE_SCENE, weight, scale, textureAlpha);
            const SPostTestPicture want = PostGlPicture(kMainW, kMainH, [&](int x, int y) {
                const PostTestVec s = PostTestZoomBlend(source, (float(x) + 0.5f) / kMainW, (float(y) + 0.5f) / kMainH,
                                                        weight, scale, textureAlpha);
                PostTestVec out{};
                for (int i = 0; i < 4; ++i)
                    out[i] = s[i] * s[3] + under.At(x, y)[i] * (1 - s[3]);
                return out;
            });
            PostGlExpectPicture(Read(POST_SURFACE_SCENE), want, kFiltered);
        }
    }
}

// ---- Depth of field ----

// A depth ramp along x (0.1 to 0.7, the last column at the far plane) and,
// in the lower left, stripes of depth 0 (in focus) and 0.5 one column wide
// under stripes of blue; the focus near 0.2 and range 0.4 at depth scale 4.
TEST_F(PostProcPassesGlTest, DepthBlursBlurByDepthAndAtEdges) {
    const auto inStripes = [](int x, int y) { return y >= 16 && x < 20; };
    const SPostTestPicture colour = Stored(PostGlPicture(kMainW, kMainH, [&](int x, int y) {
        PostTestVec c = PostGlColour(kMainW, kMainH).At(x, y);
        if (inStripes(x, y))
            c[2] = float(x % 2);
        return c;
    }));
    const SPostTestPicture depth = Stored(PostGlPicture(kMainW, kMainH, [&](int x, int y) {
        const float d = x == kMainW - 1 ? 1.0f : inStripes(x, y) ? 0.5f * float(x % 2) : 0.1f + 0.6f * float(x) / kMainW;
        return PostTestVec{d, 0, 0, 1};
    }));
    Put(POST_SURFACE_SCENE, colour);
    Put(POST_SURFACE_DEPTH_COPY, depth);
    const float scale = 4, focusNear = 0.2f, focusRange = 0.4f;
    for (const bool edge : {false, true}) {
        SCOPED_TRACE(edge ? "edge blur" : "blur");
        if (edge)
            PostProcDepthEdgeBlur(POST_SURFACE_SCENE, POST_SURFACE_WORK, POST_SURFACE_DEPTH_COPY, scale, focusNear,
                                  focusRange);
        else
            PostProcDepthBlur(POST_SURFACE_SCENE, POST_SURFACE_WORK, POST_SURFACE_DEPTH_COPY, scale, focusNear,
                              focusRange);
        const SPostTestPicture want = PostGlPicture(kMainW, kMainH, [&](int x, int y) {
            const PostTestVec at = {(float(x) + 0.5f) / kMainW, (float(y) + 0.5f) / kMainH, 0, 0};
            return PostTestDepthBlur(colour, depth, at, scale, focusNear, focusRange, edge);
        });
        const SPostTestPicture got = Read(POST_SURFACE_WORK);
        PostGlExpectPicture(got, want, kFiltered);
        // The far column keeps its colour; so do the focused stripes,
        // except with the edge blur.
        EXPECT_NEAR(got.At(kMainW - 1, 5)[2], colour.At(kMainW - 1, 5)[2], kExact);
        const float focused = got.At(10, 24)[2] - colour.At(10, 24)[2];
        EXPECT_EQ(std::fabs(focused) > kFiltered, edge) << focused;
    }
}

// ---- Light shafts ----

// Sky (alpha 0) in the upper half and 0.0706 (a byte of 18, which counts)
// in a square; the rest 1, which does not.
SPostTestPicture PostGlSky() {
    return PostGlPicture(kMainW, kMainH, [](int x, int y) {
        const float alpha = y < 12 ? 0.0f : x >= 40 && x < 48 && y >= 20 && y < 28 ? 18.0f / 255 : 1.0f;
        return PostTestVec{float(x) / 64 * 0.25f, 0.125f, float(y) / 32 * 0.25f, alpha};
    });
}

TEST_F(PostProcPassesGlTest, TheLightShaftMaskCountsTheSkyAroundEachPixel) {
    const SPostTestPicture sky = Stored(PostGlSky());
    Put(POST_SURFACE_SCENE, sky);
    // Into a quarter, as the chain does: the quarter's pixel (x, y) reads
    // around the source's (4x, 4y).
    PostProcLightShaftMask(POST_SURFACE_SCENE, POST_SURFACE_QUARTER_A);
    PostGlExpectPicture(Read(POST_SURFACE_QUARTER_A),
                        PostGlPicture(kQuarterW, kQuarterH, [&](int x, int y) { return PostTestShaftMask(sky, 4 * x, 4 * y); }),
                        kExact);
    PostProcLightShaftMask(POST_SURFACE_SCENE, POST_SURFACE_WORK);
    const SPostTestPicture mask = Read(POST_SURFACE_WORK);
    PostGlExpectPicture(mask, PostGlPicture(kMainW, kMainH, [&](int x, int y) { return PostTestShaftMask(sky, x, y); }),
                        kExact);
    // At the sky's border three of five taps count.
    EXPECT_NEAR(mask.At(30, 12)[0], 0.2f, kExact);
    EXPECT_NEAR(mask.At(30, 11)[0], 0.8f, kExact);
}

TEST_F(PostProcPassesGlTest, LightShaftsMarchTowardsTheSun) {
    const SPostTestPicture colour = Stored(PostGlSky());
    const SPostTestPicture mask = Stored(PostGlPicture(kQuarterW, kQuarterH, [](int x, int y) {
        return PostTestVec{0, 0, 0, y < 3 ? 1.0f : float(x % 4) / 4};
    }));
    Put(POST_SURFACE_SCENE, colour);
    Put(POST_SURFACE_QUARTER_A, mask);
    const float density = 0.8197669983f, decay = 0.91f, weight = 0.3f, exposure = 0.5f;
    for (const PostTestVec sun : {PostTestVec{0.25f, 0.125f, 0, 0}, PostTestVec{1.135f, -0.135f, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "sun " << sun[0] << ", " << sun[1]);
        const float position[2] = {sun[0], sun[1]};
        PostProcLightShafts(POST_SURFACE_SCENE, POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, position, density, decay,
                            weight, exposure);
        const SPostTestShafts shafts = {sun, density, decay, weight, exposure};
        PostGlExpectPicture(Read(POST_SURFACE_WORK), PostGlPicture(kMainW, kMainH, [&](int x, int y) {
                                return PostTestLightShafts(colour, mask, (float(x) + 0.5f) / kMainW,
                                                           (float(y) + 0.5f) / kMainH, shafts);
                            }),
                            kFiltered);
    }
}

// ---- Selection mask ----

// Alphas on both sides of both class bounds (bytes 61 and 62 about
// 0.24098, 125 and 126 about 0.491961); the destination's colour stays.
TEST_F(PostProcPassesGlTest, TheSelectionMaskWritesTheClassIntoAlphaOnly) {
    const float alphas[] = {0, 61.0f / 255, 62.0f / 255, 125.0f / 255, 126.0f / 255, 1};
    const SPostTestPicture marks = Stored(PostGlPicture(kMainW, kMainH, [&](int x, int y) {
        return PostTestVec{0.9f, 0.1f, 0.5f, alphas[(x / 4 + y) % 6]};
    }));
    const SPostTestPicture colour = Stored(PostGlColour(kMainW, kMainH));
    Put(POST_SURFACE_SCENE, marks);
    Put(POST_SURFACE_WORK, colour);
    PostProcSelectionMask(POST_SURFACE_SCENE, POST_SURFACE_WORK);
    PostGlExpectPicture(Read(POST_SURFACE_WORK), PostGlPicture(kMainW, kMainH, [&](int x, int y) {
                            PostTestVec c = colour.At(x, y);
                            c[3] = PostTestSelectionClass(marks.At(x, y)[3]);
                            return c;
                        }),
                        kExact);
}

// ---- Bloom ----

TEST_F(PostProcPassesGlTest, DownSamplesAverageFourByFourBlocksOverTheThreshold) {
    const SPostTestPicture colour = Stored(PostGlColour(kMainW, kMainH));
    Put(POST_SURFACE_WORK, colour);
    const float threshold[4] = {0.125f, 0.25f, 0.0625f, 0.5f};
    for (const bool intensity : {false, true}) {
        SCOPED_TRACE(intensity ? "by intensity" : "plain");
        if (intensity)
            PostProcDownSampleIntensity(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, threshold);
        else
            PostProcDownSample(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, threshold);
        const PostTestVec t = {threshold[0], threshold[1], threshold[2], threshold[3]};
        PostGlExpectPicture(Read(POST_SURFACE_QUARTER_A), PostGlPicture(kQuarterW, kQuarterH, [&](int x, int y) {
                                return PostTestDownSample(colour, 4 * x, 4 * y, t, intensity);
                            }),
                            kFiltered);
    }
}

TEST_F(PostProcPassesGlTest, BlursWeighFourTapsAlongTheirAxis) {
    const SPostTestPicture quarter = Stored(PostGlPicture(kQuarterW, kQuarterH, [](int x, int y) {
        return PostTestVec{x == 7 ? 0.75f : 0.125f, y == 3 ? 0.75f : 0.125f, float(x + y) / 32, 0.5f};
    }));
    for (const bool vertical : {false, true}) {
        for (const float spread : {1.0f, 2.0f}) {
            for (const float gain : {0.0f, 0.5f}) {
                SCOPED_TRACE(testing::Message() << (vertical ? "vertical" : "horizontal") << " spread " << spread
                                                << " gain " << gain);
                Put(POST_SURFACE_QUARTER_A, quarter);
                if (vertical)
                    PostProcBlurVertical(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, spread, gain);
                else
                    PostProcBlurHorizontal(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, spread, gain);
                PostGlExpectPicture(Read(POST_SURFACE_QUARTER_B), PostGlPicture(kQuarterW, kQuarterH, [&](int x, int y) {
                                        return PostTestBlur(quarter, (float(x) + 0.5f) / kQuarterW, (float(y) + 0.5f) / kQuarterH,
                                                            vertical, spread, gain);
                                    }),
                                    kFiltered);
            }
        }
    }
}

// The taps' weights add up to 1: with gain 0 a flat picture keeps its
// brightness.
TEST_F(PostProcPassesGlTest, ABlurWithoutGainKeepsTheBrightness) {
    const SPostTestPicture flat =
        Stored(PostGlPicture(kQuarterW, kQuarterH, [](int, int) { return PostTestVec{0.4f, 0.6f, 0.8f, 1}; }));
    Put(POST_SURFACE_QUARTER_A, flat);
    PostProcBlurHorizontal(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, 2, 0);
    PostProcBlurVertical(POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_A, 2, 0);
    PostGlExpectPicture(Read(POST_SURFACE_QUARTER_A), flat, kExact);
}

// ---- The combine ----

class PostProcCombineGlTest : public CPostProcGlTest {
protected:
    // The colour with the selection classes in alpha: 1 in a square, 0 in
    // a band on the right, 0.5 elsewhere; the bloom a quarter ramp.
    void SetUp() override {
        CPostProcGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_colour = Stored(PostGlPicture(kMainW, kMainH, [](int x, int y) {
            const float mask = x >= 52 ? 0.0f : x >= 16 && x < 28 && y >= 8 && y < 20 ? 1.0f : 0.5f;
            return PostTestVec{float(x) / kMainW * 0.75f, 0.25f + float(y) / kMainH * 0.5f,
                               float((x / 4 + y / 4) % 2) * 0.5f + 0.25f, mask};
        }));
        m_bloom = Stored(PostGlPicture(kQuarterW, kQuarterH, [](int x, int y) {
            return PostTestVec{float(x) / 32, float(y) / 16, 0.125f, 1};
        }));
        Put(POST_SURFACE_WORK, m_colour);
        Put(POST_SURFACE_QUARTER_A, m_bloom);
    }
    PostProcCombineParams Params(uint32_t options) const {
        PostProcCombineParams p{};
        p.options = options;
        p.colorSlot = POST_SURFACE_WORK;
        p.bloomSlot = POST_SURFACE_QUARTER_A;
        p.destination = POST_SURFACE_LIGHT;
        std::copy(m_k.tint.begin(), m_k.tint.end(), p.bloomTint);
        p.saturationWeight = m_k.saturation[0];
        p.tintWeight = m_k.target[3];
        p.falloff = m_k.key[3];
        std::copy(m_k.key.begin(), m_k.key.begin() + 3, p.sourceColor);
        std::copy(m_k.target.begin(), m_k.target.begin() + 3, p.targetColor);
        const PostTestVec* colours[4] = {&m_k.outline1, &m_k.fill1, &m_k.outline0, &m_k.fill0};
        for (int i = 0; i < 4; ++i)
            std::copy(colours[i]->begin(), colours[i]->end(), p.selectionColors[i]);
        return p;
    }
    // The combine on the processor at the corner coordinate (u, v).
    PostTestVec Combine(uint32_t options, float u, float v) const {
        return PostTestCombine(options & ~POST_COMBINE_WARP, m_colour, m_bloom, u, v, m_k);
    }

    SPostTestPicture m_colour;
    SPostTestPicture m_bloom;
    SPostTestCombineParams m_k;
};

TEST_F(PostProcCombineGlTest, EveryOptionCombinationComputesAsTheProcessorDoes) {
    for (uint32_t options = 0; options < 32; options += 2) {
        SCOPED_TRACE(testing::Message() << "options " << options);
        PostProcClearSurface(POST_SURFACE_LIGHT);
        PostProcCombine(Params(options));
        PostGlExpectPicture(Read(POST_SURFACE_LIGHT), PostGlPicture(kMainW, kMainH, [&](int x, int y) {
                                return Combine(options, float(x) / kMainW, float(y) / kMainH);
                            }),
                            kFiltered);
    }
}

// The grid's vertices move and keep their texture coordinates: each pixel
// shows the combine at the coordinate the warped grid carries there. A
// pixel whose colour tap lies at a texel's border may take the other texel.
TEST_F(PostProcCombineGlTest, TheWarpMovesTheGridAndKeepsItsTextureCoordinates) {
    const float amount = 0.03f, phase = 0.7f, xOffset = 0.1f, yOffset = 0.25f;
    for (const uint32_t options : {0x1u, 0x11u}) {
        SCOPED_TRACE(testing::Message() << "options " << options);
        PostProcCombineParams params = Params(options);
        params.warpAmount = amount;
        params.warpPhase = phase;
        params.warpOffset[0] = xOffset;
        params.warpOffset[1] = yOffset;
        PostProcCombine(params);
        // The texture coordinate at each pixel through the warped grid's
        // triangles.
        constexpr int side = 40;
        std::vector<std::pair<float, float>> moved;
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column)
                moved.push_back(PostTestWarp(float(column) / (side - 1), float(row) / (side - 1), amount, phase,
                                             xOffset, yOffset));
        const auto coordinate = [&](float px, float py, float* u, float* v) {
            for (int row = 0; row + 1 < side; ++row) {
                for (int column = 0; column + 1 < side; ++column) {
                    const int b = row * side + column;
                    const int cells[2][3] = {{b, b + 1, b + side}, {b + side, b + 1, b + side + 1}};
                    for (const auto& t : cells) {
                        const auto [ax, ay] = moved[size_t(t[0])];
                        const auto [bx, by] = moved[size_t(t[1])];
                        const auto [cx, cy] = moved[size_t(t[2])];
                        const float det = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
                        const float l1 = ((px - ax) * (cy - ay) - (cx - ax) * (py - ay)) / det;
                        const float l2 = ((bx - ax) * (py - ay) - (px - ax) * (by - ay)) / det;
                        if (l1 < -1e-6f || l2 < -1e-6f || l1 + l2 > 1 + 1e-6f)
                            continue;
                        const float g = 1.0f / (side - 1);
                        const float au = float(t[0] % side) * g, av = float(t[0] / side) * g;
                        *u = au + l1 * (float(t[1] % side) * g - au) + l2 * (float(t[2] % side) * g - au);
                        *v = av + l1 * (float(t[1] / side) * g - av) + l2 * (float(t[2] / side) * g - av);
                        return;
                    }
                }
            }
        };
        const SPostTestPicture want = PostGlPicture(kMainW, kMainH, [&](int x, int y) {
            float u = float(x) / kMainW, v = float(y) / kMainH;
            coordinate(u, v, &u, &v);
            return Combine(options, u, v);
        });
        const SPostTestPicture got = Read(POST_SURFACE_LIGHT);
        PostGlExpectPicture(got, want, kFiltered, kMainW * kMainH / 50);
        // Without the warp most of the picture would differ.
        const SPostTestPicture still = PostGlPicture(kMainW, kMainH, [&](int x, int y) {
            return Combine(options, float(x) / kMainW, float(y) / kMainH);
        });
        int movedPixels = 0;
        for (int y = 0; y < kMainH; ++y)
            for (int x = 0; x < kMainW; ++x)
                for (int i = 0; i < 3; ++i)
                    if (std::fabs(got.At(x, y)[i] - std::clamp(still.At(x, y)[i], 0.0f, 1.0f)) > kFiltered) {
                        ++movedPixels;
                        break;
                    }
        EXPECT_GT(movedPixels, kMainW * kMainH / 4);
    }
}

}  // namespace
