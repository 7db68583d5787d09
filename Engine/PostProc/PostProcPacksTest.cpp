// The post-process packs read back with their textures, samplers, states and
// constants; their vertex shaders map the full-target mesh, and each pixel
// shader computes its pass on the shader interpreter.

#include "Engine/PostProc/PostProcPacksTestUtil.h"

#include "Engine/Gr/GrMaterialTestUtil.h"

namespace {

using Words = GrPackTestWords;

// Render-state blocks: two mask words, then the values in state order.
const Words POST_REPLACE = {1u << 27, 0, 0};
// One value follows for each set mask bit, lowest bit first: bits 19, 20 and 27 take 5, 6 and 1.
// POST_REPLACE sets bit 27 alone, to 0.
const Words POST_OVER = {(1u << 19) | (1u << 20) | (1u << 27), 0, 5, 6, 1};

// Sampler-state blocks, clamped: address U and V, magnification,
// minification, mip.
const Words POST_POINT = {0xE6, 3, 3, 1, 1, 1};
// 0xE6 has bits 1, 2, 5, 6 and 7 set, which is why five values follow. The two blocks differ only
// in magnification and minification, 1 against 2.
const Words POST_LINEAR = {0xE6, 3, 3, 2, 2, 1};

// Token of the constant that most of the vertex shaders and several pixel shaders bind. The pixel
// tests put one over the picture's size in xy; zw depend on the pass, such as the depth scale in w
// for the depth blurs.
constexpr uint32_t POST_TEXEL = 0xB9198626;
// Effect token of a pack's plain effect, the one without options.
constexpr uint64_t POST_DEFAULT_TOKEN = 0x2CC22;

// What one effect should read back as. samplers holds sampler numbers within the pack; the two
// constant lists hold tokens, not values, in the order the effect lists them.
struct SPostEffect {
    uint64_t token;
    Words samplers;
    Words pixelConstants;
    Words vertexConstants;
};

// What one pack should read back as. Render states and pass flags are stored once because
// PostCheckPack expects the same ones from each effect of the pack.
struct SPostPackCase {
    unsigned pack;
    uint8_t texCount;
    std::vector<Words> samplers;  // states of sampler i, which reads texture i
    Words renderStates;
    uint32_t passFlags;
    // Shaders are shared between effects, so this is not twice the effect count: the combine has
    // 32 effects but 18 shaders, 16 pixel shaders (the warp bit does not change them) plus 2
    // vertex shaders.
    uint32_t shaderCount;
    std::vector<SPostEffect> effects;
};

// The combine's effects: 0x2CC22 without options, else the option bits;
// the pixel shader's constants follow the options, the warp (1) takes the
// warp vertex shader.
std::vector<SPostEffect> PostCombineEffects() {
    std::vector<SPostEffect> effects;
    // The position in the list equals the option bits. The combine and warp tests depend on that
    // when they ask for effect number bits.
    for (uint32_t bits = 0; bits < 32; ++bits) {
        Words ps = {POST_TEXEL, 0x3716DB6B};
        // Tokens are appended from bit 16 down to bit 2. Options 26 (16 + 8 + 2) give all nine
        // tokens: two basic ones, then one, two and four. Bit 4 changes the pixel shader without
        // adding a constant.
        if (bits & 16)
            ps.push_back(0xC4C49528);
        if (bits & 8)
            ps.insert(ps.end(), {0x304F3D28, 0x30B1731F});
        if (bits & 2)
            ps.insert(ps.end(), {0x34BEB2D6, 0x3045367A, 0x3D918C07, 0x30A76C71});
        const Words vs = bits & 1 ? Words{POST_TEXEL, 0x3731E64A} : Words{POST_TEXEL};
        // Option bits 0 cannot serve as their own token here, so the plain effect takes the
        // default one; options 5, for example, have token 5.
        effects.push_back({bits ? bits : POST_DEFAULT_TOKEN, {0, 1}, ps, vs});
    }
    return effects;
}

// The expectations that the read-back, vertex shader and material tests all walk. Each row names
// its own pack, so the row order need not follow the enum; a new pack needs a row here to be
// covered by the three.
std::vector<SPostPackCase> PostPackCases() {
    // Effect shapes that several rows share. This one, with no pixel constants, also serves the
    // selection mask.
    const SPostEffect copy = {POST_DEFAULT_TOKEN, {0}, {}, {POST_TEXEL}};
    const SPostEffect zoom = {POST_DEFAULT_TOKEN, {0}, {0xC75C2A59}, {POST_TEXEL}};
    const SPostEffect down = {POST_DEFAULT_TOKEN, {0}, {POST_TEXEL, 0x8E2A9A84}, {POST_TEXEL}};
    // The blurs bind one constant in both stages, so their vertex shader takes its half texel from
    // the xy of the same constant that carries spread and gain.
    const SPostEffect blur = {POST_DEFAULT_TOKEN, {0}, {0xBD6C7B78}, {0xBD6C7B78}};
    const SPostEffect depth = {POST_DEFAULT_TOKEN, {0, 1}, {POST_TEXEL, 0x97355970}, {POST_TEXEL}};
    // Serves both the light shaft mask and the anti-aliasing, whose pixel shaders need nothing but
    // the texel size.
    const SPostEffect mask = {POST_DEFAULT_TOKEN, {0}, {POST_TEXEL}, {POST_TEXEL}};
    const SPostEffect shafts = {POST_DEFAULT_TOKEN, {0, 1}, {0x35AA991D, 0x97718AC3}, {POST_TEXEL}};
    // Two rows stand out: the selection mask is the one with pass flags 0x68, and clear is the one
    // without textures, samplers or constants.
    return {
        {POST_PACK_ZOOM_BLEND, 1, {POST_LINEAR}, POST_OVER, 0x60, 2, {zoom}},
        {POST_PACK_ZOOM_BLEND_TEXTURE_ALPHA, 1, {POST_LINEAR}, POST_OVER, 0x60, 2, {zoom}},
        {POST_PACK_COPY_POINT, 1, {POST_POINT}, POST_REPLACE, 0x60, 2, {copy}},
        {POST_PACK_COPY_BILINEAR, 1, {POST_LINEAR}, POST_REPLACE, 0x60, 2, {copy}},
        {POST_PACK_DEPTH_BLUR, 2, {POST_LINEAR, POST_POINT}, POST_REPLACE, 0x60, 2, {depth}},
        {POST_PACK_DEPTH_EDGE_BLUR, 2, {POST_LINEAR, POST_POINT}, POST_REPLACE, 0x60, 2, {depth}},
        {POST_PACK_LIGHT_SHAFT_MASK, 1, {POST_POINT}, POST_REPLACE, 0x60, 2, {mask}},
        {POST_PACK_LIGHT_SHAFTS, 2, {POST_LINEAR, POST_LINEAR}, POST_REPLACE, 0x60, 2, {shafts}},
        {POST_PACK_DOWN_SAMPLE, 1, {POST_LINEAR}, POST_REPLACE, 0x60, 2, {down}},
        {POST_PACK_DOWN_SAMPLE_INTENSITY, 1, {POST_LINEAR}, POST_REPLACE, 0x60, 2, {down}},
        {POST_PACK_BLUR_HORIZONTAL, 1, {POST_LINEAR}, POST_REPLACE, 0x60, 2, {blur}},
        {POST_PACK_BLUR_VERTICAL, 1, {POST_LINEAR}, POST_REPLACE, 0x60, 2, {blur}},
        {POST_PACK_COMBINE, 2, {POST_POINT, POST_LINEAR}, POST_REPLACE, 0x60, 18, PostCombineEffects()},
        {POST_PACK_ANTI_ALIAS, 1, {POST_LINEAR}, POST_REPLACE, 0x60, 2, {mask}},
        {POST_PACK_DEPTH_OVERLAY, 3, {POST_POINT, POST_POINT, POST_LINEAR}, POST_REPLACE, 0x60, 2,
         {{POST_DEFAULT_TOKEN, {0, 1, 2}, {0x316C1F0A}, {POST_TEXEL}}}},
        {POST_PACK_AMBIENT_LIGHT, 2, {POST_POINT, POST_POINT}, POST_REPLACE, 0x60, 2,
         {{POST_DEFAULT_TOKEN,
           {0, 1},
           {0x304369DF, 0x30A59FD6, 0x3107D5CD, 0x316A0BC4, 0x3001377B, 0x7807744A, 0x30356CF0, 0x3097A2E7, 0x30F9D8DE,
            0x5019BB68},
           {POST_TEXEL}}}},
        {POST_PACK_SELECTION_MASK, 1, {POST_POINT}, POST_REPLACE, 0x68, 2, {copy}},
        {POST_PACK_CLEAR, 0, {}, POST_REPLACE, 0x60, 2, {{POST_DEFAULT_TOKEN, {}, {}, {}}}},
    };
}

// Compares one pack with its row, from the file down to each effect. A failed ASSERT leaves only
// this function, so the calling loop still goes on to the next pack.
void PostCheckPack(const SPostPackCase& p) {
    const CGrPackTestFile pack(PostProcGetPack(p.pack));
    ASSERT_NE(pack.m_file, nullptr);
    EXPECT_EQ(pack.m_filtered, 0u);  // nothing to convert
    ASSERT_NE(pack.m_gr, nullptr);
    ASSERT_NE(pack.m_dx9, nullptr);
    const AmatGr& gr = *pack.m_gr;
    EXPECT_EQ(gr.texCount, p.texCount);
    EXPECT_EQ(gr.sortOrder, 0);
    EXPECT_EQ(uint64_t(gr.flags), 0xB00u);
    // One bit per texture: three textures give 7, and none gives 0, so clear needs no special
    // case.
    const uint32_t mask = (1u << p.texCount) - 1;
    // The first two mask words stay empty; the last two both name every texture of the pack.
    const uint32_t masks[4] = {0, 0, mask, mask};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NPackFile::PackReadU32(&gr.textureMasks[i]), masks[i]) << i;
    AmatDx9Material& m = *pack.m_dx9;
    EXPECT_EQ(AmatDx9Validate(&m, p.texCount, "post"), 0u);
    EXPECT_EQ(m.shaders.Count(), p.shaderCount);
    // Sampler i reads texture i, so the expected list is simply 0, 1, 2 up to the sampler count.
    Words samplerTextures;
    for (uint32_t i = 0; i < p.samplers.size(); ++i)
        samplerTextures.push_back(i);
    GrPackTestCheckLayout(m, p.samplers, samplerTextures, p.effects.size());
    // An ASSERT inside the layout check returns only from that helper, so the result has to be
    // asked for here before effects are read from a broken layout. The query covers the whole
    // running test: after a fatal failure in one pack, later packs stop here too.
    if (testing::Test::HasFatalFailure())
        return;
    for (unsigned k = 0; k < p.effects.size(); ++k) {
        SCOPED_TRACE(k);
        const SPostEffect& want = p.effects[k];
        // The states and flags come from the pack's row, the token, samplers and constants from
        // the effect.
        GrPackTestCheckEffect(m, GrPackTestEffect(m, k),
                              {want.token, want.samplers, p.renderStates, p.passFlags, want.pixelConstants,
                               want.vertexConstants});
    }
}

TEST(PostProcPacks, EveryPackReadsBackWithItsTexturesStatesAndConstants) {
    for (const SPostPackCase& p : PostPackCases()) {
        SCOPED_TRACE(testing::Message() << "pack " << p.pack);
        PostCheckPack(p);
    }
}

TEST(PostProcPacks, PacksPastTheTableHaveNone) {
    // The count itself is the first number out of range, so this pins the comparison as "at or
    // above" and not just "above".
    const GrMaterialPackBytes none = PostProcGetPack(POST_PACK_COUNT);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.bytes, 0u);
}

// ---- Vertex shaders ----

// The mesh's corner (x, y) goes to clip (2x - 1, 1 - 2y); the texture
// coordinate is the corner plus half a texel of the vertex shader's
// constant in xy, the corner itself in zw.
TEST(PostProcShaders, VertexShadersMapTheMeshToTheWholeTarget) {
    for (const SPostPackCase& p : PostPackCases()) {
        for (unsigned k = 0; k < p.effects.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "pack " << p.pack << " effect " << k);
            const SPostTestShader vs = PostTestShader(p.pack, k, false);
            ASSERT_TRUE(vs.read);
            // Odd combine effects have option bit 1 set and move the vertices, so the plain
            // mapping checked here does not hold for them.
            if (p.pack == POST_PACK_COMBINE && (k & 1))
                continue;  // the warp, below
            for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.25f}}) {
                STestVertexRun run;
                run.inputs[0][0] = x;
                run.inputs[0][1] = y;
                // The fourth component of the input position has to be 1 for the expected clip w
                // of 1.
                run.inputs[0][3] = 1;
                // Only clear binds no vertex constant. The others reaching this line bind exactly
                // one, so its token can be taken from the front of the list. The 7 and 9 in zw
                // must leave no trace in the output.
                if (!vs.tokens.empty())
                    PostTestSetConstants(vs, {{vs.tokens[0], {0.125f, 0.25f, 7, 9}}}, &run.constants);
                ASSERT_TRUE(TestShaderRunVertex(vs.program, &run));
                const float* pos = TestShaderVertexOutput(vs.program, run, D3DDECLUSAGE_POSITION, 0);
                ASSERT_NE(pos, nullptr);
                // Corner (1, 0.25), for example, lands at clip (1, 0.5, 0, 1).
                PostTestExpectNear({pos[0], pos[1], pos[2], pos[3]}, {2 * x - 1, 1 - 2 * y, 0, 1}, 1e-6f);
                const float* tc = TestShaderVertexOutput(vs.program, run, D3DDECLUSAGE_TEXCOORD, 0);
                // A vertex shader without a constant has no half texel to add, and must not write
                // a texture coordinate at all.
                if (vs.tokens.empty()) {
                    EXPECT_EQ(tc, nullptr);
                    continue;
                }
                ASSERT_NE(tc, nullptr);
                // Half of the constant's 0.125 and 0.25 is 0.0625 and 0.125, so corner (1, 0.25)
                // gives (1.0625, 0.375, 1, 0.25).
                PostTestExpectNear({tc[0], tc[1], tc[2], tc[3]}, {x + 0.0625f, y + 0.125f, x, y}, 1e-6f);
            }
        }
    }
}

// ---- Pixel shaders ----

// A 4 x 4 picture whose texels differ in every channel.
SPostTestPicture PostRamp() {
    // Texels are stored row by row, x fastest. Texel (2, 1), which the copy test expects, is (0.5,
    // 0.25, 0.375, 0.75).
    SPostTestPicture p{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.texels.push_back({x / 4.0f, y / 4.0f, (x + y) / 8.0f, 0.5f + x / 8.0f});
    return p;
}

TEST(PostProcShaders, CopiesGiveTheTextureAtThePixelsCentre) {
    const SPostTestPicture ramp = PostRamp();
    for (const unsigned pack : {POST_PACK_COPY_POINT, POST_PACK_COPY_BILINEAR}) {
        for (const bool bilinear : {false, true}) {
            // xy is the centre of texel (2, 1), 2.5 / 4 and 1.5 / 4, where bilinear and nearest
            // sampling agree, so both packs must return that texel under either filter. zw is the
            // texel's corner; a shader reading it by mistake would blend four texels in the
            // bilinear run.
            const PostTestVec centre = {0.625f, 0.375f, 0.5f, 0.25f};
            const PostTestVec got = PostTestRunPixel(pack, 0, centre, {}, PostTestSampler({&ramp}, bilinear));
            PostTestExpectNear(got, ramp.At(2, 1), 1e-6f);
        }
    }
}

// Scale s = 1.5: the coordinate is 0.5 x centre + 0.25, the weight 0.25.
TEST(PostProcShaders, ZoomBlendScalesAboutTheCentreAndWeighsAlpha) {
    const SPostTestPicture ramp = PostRamp();
    // x is the offset, y the scale and w the weight of the formula above; z stays 0.
    const PostTestConstants constants = {{0xC75C2A59, {0.25f, 0.5f, 0, 0.25f}}};
    const struct {
        unsigned pack;
        bool textureAlpha;
    } cases[] = {{POST_PACK_ZOOM_BLEND, false}, {POST_PACK_ZOOM_BLEND_TEXTURE_ALPHA, true}};
    for (const auto& c : cases) {
        float u = 0, v = 0;
        // The sampler notes the coordinate it is asked for, so the scaling is checked on its own
        // as well as through the colour it returns.
        const PostTestVec got = PostTestRunPixel(c.pack, 0, {0.875f, 0.125f, 0, 0}, constants,
                                                 [&](const STestShaderSample& s, float value[4]) {
                                                     u = s.coord[0];
                                                     v = s.coord[1];
                                                     const PostTestVec t = ramp.Bilinear(u, v);
                                                     std::copy(t.begin(), t.end(), value);
                                                 });
        // 0.875 x 0.5 + 0.25 = 0.6875, and below 0.125 x 0.5 + 0.25 = 0.3125.
        EXPECT_FLOAT_EQ(u, 0.6875f);
        EXPECT_FLOAT_EQ(v, 0.3125f);
        PostTestVec want = ramp.Bilinear(0.6875f, 0.3125f);
        // The ramp's alpha at that point is 0.78125, so the texture-alpha pack writes 0.1953125
        // where the constant one writes 0.25.
        want[3] = c.textureAlpha ? want[3] * 0.25f : 0.25f;
        PostTestExpectNear(got, want, 1e-6f);
    }
}

TEST(PostProcShaders, SelectionMaskWritesTheClassOfTheAlpha) {
    // The values straddle both limits: 0.24 gives 0.5 but 0.25 gives 0, and 0.49 gives 0 but 0.5
    // gives 1. Each limit therefore belongs to the class above it.
    const struct {
        float alpha;
        float mask;
    } cases[] = {{0, 0.5f}, {0.24f, 0.5f}, {0.25f, 0}, {0.49f, 0}, {0.5f, 1}, {1, 1}};
    for (const auto& c : cases) {
        const FTestShaderSampler sampler = [&c](const STestShaderSample&, float value[4]) {
            // The colour is non-zero on purpose for the check below: the pass must drop it and
            // write the class into alpha alone.
            const float t[4] = {0.3f, 0.6f, 0.9f, c.alpha};
            std::copy(t, t + 4, value);
        };
        const PostTestVec got = PostTestRunPixel(POST_PACK_SELECTION_MASK, 0, {0.5f, 0.5f, 0, 0}, {}, sampler);
        PostTestExpectNear(got, {0, 0, 0, c.mask}, 0) ;
    }
}

TEST(PostProcShaders, ClearWritesZero) {
    // No sampler is supplied, since clear has no texture to read.
    PostTestExpectNear(PostTestRunPixel(POST_PACK_CLEAR, 0, {0.5f, 0.5f, 0, 0}, {}, nullptr), {0, 0, 0, 0}, 0);
}

// An 8 x 8 picture: red and green ramps, blue a checker, alpha falling.
SPostTestPicture PostPicture8() {
    // Blue flips between neighbouring texels, so a tap that is one texel off shows up. Texel (4,
    // 1) is (0.5, 0.125, 1, 0.8125); alpha falls from 1 at (0, 0) to 0.34375 at (7, 7) and never
    // reaches 0.
    SPostTestPicture p{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.texels.push_back({x / 8.0f, y / 8.0f, float((x + y) % 2), 1 - (x + 2 * y) / 32.0f});
    return p;
}

// Destination pixel (1, 0) of a quarter target reads source texels 4 to 7
// by 0 to 3; the threshold takes 0.1, 0.2, 0.3 (and nothing from alpha).
TEST(PostProcShaders, DownSamplesAverageAFourByFourBlockOverTheThreshold) {
    const SPostTestPicture p = PostPicture8();
    // The first constant is the source texel, 1 / 8. The threshold's fourth value, 0.9, is there
    // to show up if alpha were reduced as well.
    const PostTestConstants constants = {{POST_TEXEL, {0.125f, 0.125f, 0, 0}}, {0x8E2A9A84, {0.1f, 0.2f, 0.3f, 0.9f}}};
    for (const bool intensity : {false, true}) {
        const unsigned pack = intensity ? POST_PACK_DOWN_SAMPLE_INTENSITY : POST_PACK_DOWN_SAMPLE;
        // The coordinate is what the vertex shader would pass: the destination pixel's corner
        // (0.5, 0) plus half a source texel, 0.0625. That is the centre of source texel (4, 0),
        // the first of the block and the origin given to the processor's version.
        const PostTestVec got = PostTestRunPixel(pack, 0, {0.5625f, 0.0625f, 0.5f, 0}, constants, PostTestSampler({&p}, true));
        SCOPED_TRACE(intensity);
        PostTestExpectNear(got, PostTestDownSample(p, 4, 0, constants[1].second, intensity), 1e-5f);
    }
}

// The blur against its taps on the processor; a flat picture keeps its
// brightness with gain 0, since the weights add up to 1.
TEST(PostProcShaders, BlursWeighFourTapsAlongTheirAxis) {
    const SPostTestPicture p = PostPicture8();
    // The centre of texel (3, 2): 3.5 / 8 and 2.5 / 8.
    const PostTestVec centre = {0.4375f, 0.3125f, 0, 0};
    for (const bool vertical : {false, true}) {
        for (const float spread : {1.0f, 2.0f}) {
            for (const float gain : {0.0f, 0.5f}) {
                SCOPED_TRACE(testing::Message() << vertical << " spread " << spread << " gain " << gain);
                // The shader takes the gain with 1 already added, while the processor's version
                // below takes the bare gain; gain 0 is therefore passed as a factor of 1.
                const PostTestConstants constants = {{0xBD6C7B78, {0.125f, 0.125f, spread, gain + 1}}};
                const unsigned pack = vertical ? POST_PACK_BLUR_VERTICAL : POST_PACK_BLUR_HORIZONTAL;
                const PostTestVec got = PostTestRunPixel(pack, 0, centre, constants, PostTestSampler({&p}, true));
                PostTestExpectNear(got, PostTestBlur(p, centre[0], centre[1], vertical, spread, gain), 1e-5f);
            }
        }
    }
    // All 64 texels are equal, so wherever the taps fall the result is the sum of the weights
    // times one colour.
    SPostTestPicture flat{8, 8, std::vector<PostTestVec>(64, {0.25f, 0.5f, 0.75f, 1})};
    const PostTestVec got = PostTestRunPixel(POST_PACK_BLUR_HORIZONTAL, 0, centre,
                                             {{0xBD6C7B78, {0.125f, 0.125f, 1, 1}}}, PostTestSampler({&flat}, true));
    PostTestExpectNear(got, flat.texels[0], 1e-6f);
}

// Alphas whose |alpha x 15.9426| has a fraction of at most 0.5 mark the sky:
// 0 and 0.07 do, 0.05 and 1 do not.
TEST(PostProcShaders, LightShaftMaskCountsTheSkyAroundThePixel) {
    // Worked products: 0.07 gives 1.116, fraction 0.116, sky; 0.05 gives 0.797, not sky; 1 gives
    // 15.9426, not sky. The third row thus counts centre, right and down, which is 3. The last row
    // shows that the sign of alpha is ignored.
    const struct {
        float centre, left, right, up, down;
        float count;
    } cases[] = {
        {0, 0, 0, 0, 0, 5}, {1, 1, 1, 1, 1, 0}, {0.07f, 0.05f, 0, 1, 0.07f, 3}, {0.05f, 0, 1, 1, 1, 1}, {-0.07f, 1, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        // In a 3 x 3 picture stored by rows, index 4 is the centre, 3 and 5 are left and right, 1
        // and 7 up and down. The corners keep alpha 1, which is not sky, so a diagonal tap would
        // spoil the count of 5 in the first row.
        SPostTestPicture p{3, 3, std::vector<PostTestVec>(9, {0, 0, 0, 1})};
        p.texels[4][3] = c.centre;
        p.texels[3][3] = c.left;
        p.texels[5][3] = c.right;
        p.texels[1][3] = c.up;
        p.texels[7][3] = c.down;
        const float third = 1 / 3.0f;
        const PostTestVec got = PostTestRunPixel(POST_PACK_LIGHT_SHAFT_MASK, 0, {0.5f, 0.5f, 0, 0},
                                                 {{POST_TEXEL, {third, third, 0, 0}}}, PostTestSampler({&p}, false));
        // Each of the five taps weighs 0.2, so a count of 3 gives 0.6 in all four channels.
        const float v = 0.2f * c.count;
        PostTestExpectNear(got, {v, v, v, v}, 1e-6f);
    }
}

// The shafts against the same march on the processor, from two pixels
// towards a sun inside and one outside the picture.
TEST(PostProcShaders, LightShaftsMarchTowardsTheSun) {
    const SPostTestPicture colour = PostPicture8();
    SPostTestPicture mask = PostPicture8();
    // Only alpha is replaced; with the checker there, neighbouring texels of the mask are either
    // fully on or fully off.
    for (PostTestVec& t : mask.texels)
        t[3] = t[2];  // the checker as mask alpha
    const float density = 0.8197669983f, decay = 0.91f, weight = 0.3f, exposure = 1.0f;
    for (const PostTestVec sun : {PostTestVec{0.3f, 0.2f, 0, 0}, PostTestVec{1.1f, -0.1f, 0, 0}}) {
        for (const PostTestVec pixel : {PostTestVec{0.5625f, 0.6875f, 0, 0}, PostTestVec{0.0625f, 0.9375f, 0, 0}}) {
            // The second constant packs density, decay, weight and exposure in that order, the
            // same values the processor's march receives below.
            const PostTestConstants constants = {{0x35AA991D, sun}, {0x97718AC3, {density, decay, weight, exposure}}};
            const PostTestVec got =
                PostTestRunPixel(POST_PACK_LIGHT_SHAFTS, 0, pixel, constants, PostTestSampler({&colour, &mask}, 0x3));
            // The sampler above filters both pictures bilinearly, as the pack's two linear sampler
            // states do.
            PostTestExpectNear(got,
                               PostTestLightShafts(colour, mask, pixel[0], pixel[1], {sun, density, decay, weight, exposure}),
                               1e-4f);
        }
    }
}

// Over a depth ramp along x (0.1 to 0.7, the last column at the far plane
// 1) with a near corner (depth 0.002) in the lower left, the focus near 0.2
// and range 0.4 at depth scale 2: pixels out of focus blur, the far column
// does not, and the edge blur also blurs the in-focus pixels at the corner.
TEST(PostProcShaders, DepthBlursGrowWithDepthAndAtEdges) {
    const SPostTestPicture colour = PostPicture8();
    SPostTestPicture depth{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            depth.texels.push_back({x == 7 ? 1.0f : y >= 4 && x < 3 ? 0.002f : 0.1f + 0.1f * float(x), 0, 0, 0});
    const float scale = 2, focusNear = 0.2f, focusRange = 0.4f;
    // The depth scale travels in w of the texel constant, and the focus limits in xy of the other
    // one.
    const PostTestConstants constants = {{POST_TEXEL, {0.125f, 0.125f, 0, scale}},
                                         {0x97355970, {focusNear, focusRange, 0, 0}}};
    for (const bool edge : {false, true}) {
        // Row 4 lies in the near corner, row 3 touches it from above and row 1 keeps clear of it.
        for (int y : {1, 3, 4}) {
            for (int x = 0; x < 8; ++x) {
                SCOPED_TRACE(testing::Message() << "edge " << edge << " pixel " << x << ", " << y);
                const PostTestVec at = {(float(x) + 0.5f) / 8, (float(y) + 0.5f) / 8, 0, 0};
                const PostTestVec got =
                    PostTestRunPixel(edge ? POST_PACK_DEPTH_EDGE_BLUR : POST_PACK_DEPTH_BLUR, 0, at, constants,
                                     PostTestSampler({&colour, &depth}, 0x1));
                // Mask 0x1 filters the colour bilinearly and leaves the depth at nearest texel,
                // the pairing of the pack's sampler states; filtered depths would blend across the
                // very edge under test.
                PostTestExpectNear(got, PostTestDepthBlur(colour, depth, at, scale, focusNear, focusRange, edge), 1e-5f);
                // This check does not lean on the processor's version: the far column comes
                // through unchanged in both packs, the near corner only in the plain blur.
                if (x == 7 || (!edge && y == 4 && x < 3)) {
                    PostTestExpectNear(got, colour.At(x, y), 1e-6f);
                }
            }
        }
    }
}

// The warp moves grid vertices by amount x fade x the two sines and keeps
// their texture coordinates; vertices within a tenth of the border fade,
// and those on it do not move.
TEST(PostProcShaders, WarpMovesGridVerticesAndKeepsTheirTextureCoordinates) {
    // Effect 1 has the warp bit and no other option.
    const SPostTestShader vs = PostTestShader(POST_PACK_COMBINE, 1, false);
    ASSERT_TRUE(vs.read);
    const float amount = 0.05f, phase = 0.3f, xOffset = 0.1f, yOffset = 0.2f;
    // In order: a vertex well inside, one fading near the left border, two on a border, and one
    // fading near the bottom.
    for (const auto& [x, y] : {std::pair{0.5f, 0.25f}, {0.05f, 0.5f}, {0.0f, 0.3f}, {0.7f, 1.0f}, {0.3f, 0.97f}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        STestVertexRun run;
        run.inputs[0][0] = x;
        run.inputs[0][1] = y;
        run.inputs[0][3] = 1;
        // The warp shader binds a second constant, so both are set by token here instead of by
        // place in the list.
        PostTestSetConstants(vs, {{POST_TEXEL, {0.125f, 0.25f, 0, 0}}, {0x3731E64A, {amount, phase, xOffset, yOffset}}},
                             &run.constants);
        ASSERT_TRUE(TestShaderRunVertex(vs.program, &run));
        const auto [wx, wy] = PostTestWarp(x, y, amount, phase, xOffset, yOffset);
        const float* pos = TestShaderVertexOutput(vs.program, run, D3DDECLUSAGE_POSITION, 0);
        const float* tc = TestShaderVertexOutput(vs.program, run, D3DDECLUSAGE_TEXCOORD, 0);
        ASSERT_TRUE(pos && tc);
        // The clip position comes from the moved point. On the border nothing moves, so (0, 0.3)
        // must land at (-1, 0.4, 0, 1).
        PostTestExpectNear({pos[0], pos[1], pos[2], pos[3]}, {2 * wx - 1, 1 - 2 * wy, 0, 1}, 1e-5f);
        // The texture coordinate still comes from the unmoved x and y; if it moved along, the
        // picture would not appear warped.
        PostTestExpectNear({tc[0], tc[1], tc[2], tc[3]}, {x + 0.0625f, y + 0.125f, x, y}, 1e-6f);
    }
}

// Every option combination against the processor over a picture whose
// mask alpha has a class-1 square (2..4, 2..4), a class-0 band (x 6 and 7)
// and 0.5 elsewhere, at pixels inside, beside and away from both.
TEST(PostProcShaders, CombineComputesEveryOptionCombination) {
    SPostTestPicture colour = PostPicture8();
    // Alpha takes the three values that the selection mask pass writes: 0, 0.5 and 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            colour.texels[size_t(y * 8 + x)][3] = x >= 6 ? 0.0f : x >= 2 && x <= 4 && y >= 2 && y <= 4 ? 1.0f : 0.5f;
    // Index 9 is 1 x 8 + 1. The colour goes to zero but the alpha stays in the 0.5 class, so the
    // pixel differs from its surroundings in brightness alone.
    colour.texels[9] = {0, 0, 0, 0.5f};  // a black pixel at (1, 1)
    SPostTestPicture bloom = PostPicture8();
    for (PostTestVec& b : bloom.texels)
        b = {b[1] * 0.5f, b[2] * 0.25f, b[0] * 0.5f, 1};
    const SPostTestCombineParams k;
    // The union of what any option combination binds; the loop below narrows it for each effect.
    const PostTestConstants constants = {
        {POST_TEXEL, {0.125f, 0.125f, 8, 8}}, {0x3716DB6B, k.tint},     {0xC4C49528, k.saturation},
        {0x304F3D28, k.key},                  {0x30B1731F, k.target},   {0x34BEB2D6, k.outline1},
        {0x3045367A, k.fill1},                {0x3D918C07, k.outline0}, {0x30A76C71, k.fill0},
    };
    // (3, 3) lies in the square, (1, 3) and (5, 2) beside it, (5, 6) next to the band, (6, 4) and
    // (7, 0) inside the band, (0, 7) away from both, and (1, 1) is the black pixel.
    const std::pair<int, int> pixels[] = {{3, 3}, {1, 3}, {5, 2}, {5, 6}, {6, 4}, {7, 0}, {0, 7}, {1, 1}};
    for (uint32_t bits = 0; bits < 32; ++bits) {
        // Each effect reads only the constants its options bind.
        PostTestConstants bound;
        const SPostTestShader ps = PostTestShader(POST_PACK_COMBINE, bits, true);
        // The shader's own token list decides what is kept: options 0 keep two constants, options
        // 26 keep all nine.
        for (const auto& c : constants)
            if (std::find(ps.tokens.begin(), ps.tokens.end(), c.first) != ps.tokens.end())
                bound.push_back(c);
        for (const auto& [x, y] : pixels) {
            SCOPED_TRACE(testing::Message() << "options " << bits << " pixel " << x << ", " << y);
            // xy is the pixel's centre and zw its corner, the pair that the vertex shader writes;
            // the processor's version takes the corner.
            const PostTestVec at = {(float(x) + 0.5f) / 8, (float(y) + 0.5f) / 8, float(x) / 8, float(y) / 8};
            const PostTestVec got =
                PostTestRunPixel(POST_PACK_COMBINE, bits, at, bound, PostTestSampler({&colour, &bloom}, 0x2));
            // The warp bit is dropped because it only selects another vertex shader: options 6 and
            // 7 must give the same pixel. Mask 0x2 above filters the bloom but not the colour,
            // since blending the mask alpha would invent classes.
            PostTestExpectNear(got, PostTestCombine(bits & ~1u, colour, bloom, float(x) / 8, float(y) / 8, k), 1e-4f);
        }
    }
}

// FXAA 3.11's quality form with preset 12 on the processor, luma from
// green, bilinear level-0 fetches.
PostTestVec PostFxaa(const SPostTestPicture& p, float u, float v) {
    const float tx = 1.0f / float(p.w), ty = 1.0f / float(p.h);
    const auto luma = [&p](float x, float y) { return p.Bilinear(x, y)[1]; };
    const PostTestVec rgbyM = p.Bilinear(u, v);
    const float lumaM = rgbyM[1];
    float lumaS = luma(u, v + ty), lumaE = luma(u + tx, v), lumaN = luma(u, v - ty), lumaW = luma(u - tx, v);
    const float rangeMax = std::max({lumaS, lumaE, lumaN, lumaW, lumaM});
    const float rangeMin = std::min({lumaS, lumaE, lumaN, lumaW, lumaM});
    const float range = rangeMax - rangeMin;
    // Low contrast leaves the pixel as it is. The limit is a share of the brightest luma with a
    // floor: 0.149 at a maximum of 0.9, but 0.0833 at a maximum of 0.1.
    if (range < std::max(0.0833f, rangeMax * 0.166f))
        return rgbyM;
    const float lumaNW = luma(u - tx, v - ty), lumaSE = luma(u + tx, v + ty);
    const float lumaNE = luma(u + tx, v - ty), lumaSW = luma(u - tx, v + ty);
    // Second differences down the three columns, the middle one counted twice. With 0.9 in the row
    // above and 0.1 elsewhere this gives 3.2 and edgeVert gives 0, so the edge is horizontal; a
    // tie also counts as horizontal.
    const float edgeHorz = std::fabs(-2 * lumaW + lumaNW + lumaSW) + 2 * std::fabs(-2 * lumaM + lumaN + lumaS) +
                           std::fabs(-2 * lumaE + lumaNE + lumaSE);
    const float edgeVert = std::fabs(-2 * lumaS + lumaSW + lumaSE) + 2 * std::fabs(-2 * lumaM + lumaW + lumaE) +
                           std::fabs(-2 * lumaN + lumaNW + lumaNE);
    const bool horzSpan = edgeHorz >= edgeVert;
    // Near neighbours count twice and corners once, 12 in all, hence the division by 12 further
    // down. This has to precede the swap below, which overwrites lumaN and lumaS.
    const float subpixA = 2 * (lumaN + lumaS + lumaW + lumaE) + lumaNW + lumaSW + lumaNE + lumaSE;
    // For a vertical edge, west and east take the places of north and south, so the rest of the
    // code handles one "across" pair whatever the direction.
    if (!horzSpan) {
        lumaN = lumaW;
        lumaS = lumaE;
    }
    float lengthSign = horzSpan ? ty : tx;
    const float gradientN = lumaN - lumaM, gradientS = lumaS - lumaM;
    // The steeper side is where the edge lies. In the example above north wins, 0.8 against 0, and
    // the step across the edge turns negative, towards it.
    const bool pairN = std::fabs(gradientN) >= std::fabs(gradientS);
    const float gradient = std::max(std::fabs(gradientN), std::fabs(gradientS));
    if (pairN)
        lengthSign = -lengthSign;
    // How far the pixel stands out from its neighbourhood, relative to the local contrast: |4.4 /
    // 12 - 0.1| / 0.8 = 0.33 in the example.
    const float subpixC = std::clamp(std::fabs(subpixA / 12 - lumaM) / range, 0.0f, 1.0f);
    // One texel along the edge; the offset across it is kept apart in lengthSign.
    const float offX = horzSpan ? tx : 0, offY = horzSpan ? 0 : ty;
    // Half a texel across puts the walk on the border between the two rows, where one bilinear
    // fetch returns the mean of the pair.
    const float bu = u + (horzSpan ? 0 : lengthSign * 0.5f), bv = v + (horzSpan ? lengthSign * 0.5f : 0);
    // The sum of the pair, so half of it is the edge's mean luma: (0.9 + 0.1) / 2 = 0.5. The walk
    // ends where the fetched mean strays from that by a quarter of the gradient, 0.2 here.
    const float lumaNN = pairN ? lumaN + lumaM : lumaS + lumaM;
    const float gradientScaled = gradient / 4;
    const bool lumaMLTZero = lumaM - lumaNN * 0.5f < 0;
    // Step lengths in texels. Added up, the ends are tested at 1, 2.5, 4.5 and 8.5 texels and stop
    // at 20.5 at the latest.
    const float steps[5] = {1, 1.5f, 2, 4, 12};
    float nu = bu - offX * steps[0], nv = bv - offY * steps[0], pu = bu + offX * steps[0], pv = bv + offY * steps[0];
    float lumaEndN = luma(nu, nv) - lumaNN * 0.5f, lumaEndP = luma(pu, pv) - lumaNN * 0.5f;
    bool doneN = std::fabs(lumaEndN) >= gradientScaled, doneP = std::fabs(lumaEndP) >= gradientScaled;
    for (int i = 1; i < 5; ++i) {
        // An end that is done keeps both its position and its luma while the other one walks on.
        if (!doneN) {
            nu -= offX * steps[i];
            nv -= offY * steps[i];
        }
        if (!doneP) {
            pu += offX * steps[i];
            pv += offY * steps[i];
        }
        // The last step moves the ends but fetches nothing more, so an end still open keeps the
        // luma difference from the position before.
        if ((doneN && doneP) || i == 4)
            break;
        if (!doneN)
            lumaEndN = luma(nu, nv) - lumaNN * 0.5f;
        if (!doneP)
            lumaEndP = luma(pu, pv) - lumaNN * 0.5f;
        doneN = doneN || std::fabs(lumaEndN) >= gradientScaled;
        doneP = doneP || std::fabs(lumaEndP) >= gradientScaled;
    }
    const float dstN = horzSpan ? u - nu : v - nv, dstP = horzSpan ? pu - u : pv - v;
    // Only the nearer end decides. The shift applies if the luma there leans to the other side of
    // the mean than the pixel does; a dark pixel needs a bright end. Otherwise the pixel is on the
    // side that the edge does not cross.
    const bool goodSpan = dstN < dstP ? (lumaEndN < 0) != lumaMLTZero : (lumaEndP < 0) != lumaMLTZero;
    // Distances of 4.5 and 20.5 texels give 0.5 - 4.5 / 25 = 0.32. A pixel halfway between the
    // ends gets 0, and one at an end almost 0.5.
    const float pixelOffset = goodSpan ? 0.5f - std::min(dstN, dstP) / (dstN + dstP) : 0.0f;
    // A smooth step from 0 to 1, squared and scaled in the next statement: subpixC 0.5 gives 0.5
    // and then 0.1875. The total shift thus stays within 0.75 texel.
    const float subpixF = (3 - 2 * subpixC) * subpixC * subpixC;
    const float offset = std::max(pixelOffset, subpixF * subpixF * 0.75f) * lengthSign;
    // The filtering is this one shifted bilinear fetch across the edge. Alpha is then put back
    // from the unshifted pixel.
    PostTestVec out = p.Bilinear(u + (horzSpan ? 0 : offset), v + (horzSpan ? offset : 0));
    out[3] = rgbyM[3];
    return out;
}

// A 12 x 10 picture: a dark field with a bright slanted edge, a one-texel
// line and a faint step that stays under the contrast threshold.
SPostTestPicture PostEdges() {
    SPostTestPicture p{12, 10, {}};
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The slanted edge moves by one column every two rows: bright from x 4 in rows 0 and
            // 1, from x 5 in rows 2 and 3.
            float g = 2 * x > y + 6 ? 0.9f : 0.1f;
            // The line ends at x 4, inside the dark field, since row 7 turns bright only at x 7;
            // its end is thus filtered too.
            if (y == 7 && x < 5)
                g = 0.8f;
            if (x >= 9 && y < 3)
                g = 0.9f + 0.03f * float(y);
            // Alpha rises with x, from 0.25 to 0.8, so a result that took alpha from the shifted
            // fetch would be noticed.
            p.texels.push_back({g * 0.5f, g, 1 - g, 0.25f + 0.05f * float(x)});
        }
    }
    return p;
}

// Every pixel against the processor's filter; edges change, flat and faint
// pixels do not.
TEST(PostProcShaders, AntiAliasingFiltersEdgesAsTheProcessorDoes) {
    const SPostTestPicture p = PostEdges();
    int changed = 0, kept = 0;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const float u = (float(x) + 0.5f) / float(p.w), v = (float(y) + 0.5f) / float(p.h);
            const PostTestVec got = PostTestRunPixel(POST_PACK_ANTI_ALIAS, 0, {u, v, 0, 0},
                                                     {{POST_TEXEL, {1.0f / float(p.w), 1.0f / float(p.h), 0, 0}}},
                                                     PostTestSampler({&p}, true));
            const PostTestVec want = PostFxaa(p, u, v);
            PostTestExpectNear(got, want, 1e-4f);
            // Counted on the processor's result, in green, which is its luma. The two totals at
            // the end prove that the picture exercises the filter as well as the early way out.
            const bool same = std::fabs(want[1] - p.At(x, y)[1]) < 1e-6f;
            (same ? kept : changed)++;
            // Around (10, 1), for example, luma runs from 0.9 to 0.96: a range of 0.06 against a
            // limit of about 0.159.
            if (x >= 10 && y < 2) {
                EXPECT_TRUE(same);  // the faint step
            }
        }
    }
    EXPECT_GT(changed, 10);
    EXPECT_GT(kept, 10);
}

// The overlay of a gradient over the depth range: distance t (blue plus
// alpha / 256) maps to (t - c.y) / c.x along the gradient; dark image
// channels multiply, bright ones screen.
TEST(PostProcShaders, DepthOverlayLaysTheGradientOverTheImageByDepth) {
    SPostTestPicture gradient{8, 1, {}};
    for (int x = 0; x < 8; ++x)
        gradient.texels.push_back({x / 7.0f, 1 - x / 7.0f, 0.5f, 1});
    const PostTestVec image = {0.2f, 0.7f, 0.5f, 0.9f};
    // The coordinates come to 0.4, 1, 0.1 and 0. The last case has a zero range and relies on the
    // lower bound of the divisor.
    const struct {
        float t, c0, c1;
    } cases[] = {{0.3f, 0.5f, 0.1f}, {0.75f, 0.25f, 0.5f}, {0.1f, 1, 0}, {0.6f, 0, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " range " << c.c0 << ", " << c.c1);
        // Splits the distance as the overlay reads it: 0.3 x 256 = 76.8 gives blue 76 / 256 and
        // alpha 0.8.
        const float low = std::fmod(c.t * 256, 1.0f);
        const PostTestVec depth = {0, 0, c.t - low / 256, low};
        float gu = -1;
        const FTestShaderSampler sampler = [&](const STestShaderSample& s, float value[4]) {
            PostTestVec v = s.sampler == 0 ? image : depth;
            // Sampler 2 is the gradient. Its horizontal coordinate is kept for the check below,
            // and its vertical one must be the fixed 0.125.
            if (s.sampler == 2) {
                gu = s.coord[0];
                EXPECT_FLOAT_EQ(s.coord[1], 0.125f);
                v = gradient.Bilinear(s.coord[0], s.coord[1]);
            }
            std::copy(v.begin(), v.end(), value);
        };
        const PostTestVec got =
            PostTestRunPixel(POST_PACK_DEPTH_OVERLAY, 0, {0.5f, 0.5f, 0, 0}, {{0x316C1F0A, {c.c0, c.c1, 0, 0}}}, sampler);
        const float u = (c.t - c.c1) / std::max(c.c0, 0.000001f);
        // The tolerance grows with the coordinate once that exceeds 1, as the division magnifies
        // rounding.
        EXPECT_NEAR(gu, u, 1e-3f * std::max(1.0f, std::fabs(u)));
        const PostTestVec g = gradient.Bilinear(u, 0.125f);
        PostTestVec want = image;
        // At u 0.4 the gradient is (0.386, 0.614, 0.5): red 0.2 is dark and becomes 0.154, green
        // 0.7 is bright and becomes 0.769. Blue sits exactly on 0.5 and takes the bright branch.
        // Alpha stays the image's.
        for (int i = 0; i < 3; ++i)
            want[i] = image[i] < 0.5f ? 2 * image[i] * g[i] : 1 - 2 * (1 - image[i]) * (1 - g[i]);
        PostTestExpectNear(got, want, 1e-5f);
    }
}

// The ambient shadow pass with the identity as inverse projection (the
// pixel at its clip position), near 0.5 and far 4.5, the light from +z.
// The shadow map gives mean 0.5 and second moment 0.3: the light-space
// depth (the pixel's z) lit before the mean, partly behind it; the fade
// lifts the far pixel's shadow; the sky has green 0.
TEST(PostProcShaders, AmbientLightWritesLightShadowAndDistance) {
    const struct {
        float u, v, depth;
        PostTestVec normal;
        PostTestVec fade;
    } cases[] = {
        {0.75f, 0.25f, 0.25f, {0.5f, 0.5f, 1, 0}, {0, 0, 0, 0}},
        {0.5f, 0.5f, 0.8f, {0.5f, 0.5f, 1, 0}, {0, 0, 0, 0}},
        {0.25f, 0.5f, 0.8f, {1, 0.5f, 0.5f, 0}, {0, 0, 0, 0}},
        {0.5f, 0.75f, 0.8f, {0.5f, 0.5f, 1, 0}, {2, -1, 0, 0}},
        {0.5f, 0.5f, 1, {0.5f, 0.5f, 1, 0}, {0, 0, 0, 0}},
    };
    const float near = 0.5f, far = 4.5f, mean = 0.5f, second = 0.3f;
    const PostTestVec light = {0, 0, 1, -0.5f};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.u << ", " << c.v << " depth " << c.depth);
        const FTestShaderSampler sampler = [&](const STestShaderSample& s, float value[4]) {
            const PostTestVec depth = {c.depth, 0, 0, 0}, moments = {mean, second, 0, 0};
            const PostTestVec v = s.sampler == 0 ? c.normal : s.sampler == 1 ? depth : moments;
            // The shadow map comes in through sampler 15, outside the two that the pack declares
            // for normal and depth.
            EXPECT_TRUE(s.sampler <= 1 || s.sampler == 15) << s.sampler;
            std::copy(v.begin(), v.end(), value);
        };
        // The first four constants are the rows of the identity. The next turns a distance d into
        // d x 0.25 - 0.125, its share of the range. After the light, three rows take x to 0.5x +
        // 0.5, y to 0.5 - 0.5y and pass z on.
        const PostTestConstants constants = {
            {0x304369DF, {1, 0, 0, 0}},
            {0x30A59FD6, {0, 1, 0, 0}},
            {0x3107D5CD, {0, 0, 1, 0}},
            {0x316A0BC4, {0, 0, 0, 1}},
            {0x3001377B, {1 / (far - near), -near / (far - near), far - near, near}},
            {0x7807744A, light},
            {0x30356CF0, {0.5f, 0, 0, 0.5f}},
            {0x3097A2E7, {0, -0.5f, 0, 0.5f}},
            {0x30F9D8DE, {0, 0, 1, 0}},
            {0x5019BB68, c.fade},
        };
        const PostTestVec got = PostTestRunPixel(POST_PACK_AMBIENT_LIGHT, 0, {0, 0, c.u, c.v}, constants, sampler);
        // With the identity, the clip position is also the position itself, so its length is the
        // distance written.
        const float x = 2 * c.u - 1, y = 1 - 2 * c.v, z = c.depth;
        const float distance = std::sqrt(x * x + y * y + z * z);
        const float n[3] = {2 * c.normal[0] - 1, 2 * c.normal[1] - 1, 2 * c.normal[2] - 1};
        // The normal (0, 0, 1) reaches 2 x 0.75 and clamps to 1. The third case faces sideways,
        // gets -0.5 and clamps to 0, so its light is 0 whatever the shadow.
        const float w = std::clamp(2 * (n[0] * light[0] + n[1] * light[1] + n[2] * light[2] + light[3] + 0.25f), 0.0f, 1.0f);
        const float variance = std::max(second - mean * mean, 0.0f) + 0.000005f;
        // Chebyshev's bound on the share of light: the variance is 0.3 - 0.25 = 0.05, so depth 0.8
        // gives 0.05 / (0.05 + 0.09) = 0.357. Depth 0.25 lies before the mean and is fully lit.
        const float shadow = z <= mean ? 1 : std::clamp(variance / (variance + (z - mean) * (z - mean)), 0.0f, 1.0f);
        // In the fourth case the distance is 0.943 and the fade 0.887, which lifts the shadow from
        // 0.357 to about 0.927. A zero fade constant leaves it alone.
        const float fade = std::clamp(distance * c.fade[0] + c.fade[1], 0.0f, 1.0f);
        const float t = (distance - near) / (far - near);
        // The same split into blue and alpha that the overlay test packs: distance 0.8 gives t
        // 0.075, or 19.2 / 256, so blue is 19 / 256 and alpha 0.2.
        const float low = t * 256 - std::floor(t * 256);
        const PostTestVec want = {w * w * (3 - 2 * w) * (shadow + (1 - shadow) * fade), c.depth == 1 ? 0.0f : 1.0f,
                                  t - low / 256, low};
        PostTestExpectNear(got, want, 1e-4f);
    }
}

// ---- Materials on the recording backend ----

using PostProcPackMaterialTest = CGrMaterialTest;

// Every pack makes a valid material with its textures, as the pass drawing
// makes them (flags 0x5E000, the pack's sort order).
TEST_F(PostProcPackMaterialTest, EveryPackMakesAValidMaterial) {
    // Without a device the test ends here and passes, having checked nothing.
    if (!m_device)
        return;
    for (const SPostPackCase& p : PostPackCases()) {
        SCOPED_TRACE(testing::Message() << "pack " << p.pack);
        // Three textures cover the widest pack, the depth overlay; each pack is given its texture
        // count along with the array.
        CIGrTexture* const textures[3] = {m_red, m_blue, m_white};
        const GrMaterialPackBytes pack = PostProcGetPack(p.pack);
        CIGrMaterial* material = GrMaterialCreateFromData(pack.bytes, pack.data, p.texCount, textures, 0x5E000, 0);
        ASSERT_NE(material, nullptr);
        EXPECT_TRUE(GrMaterialIsReady(material));
        EXPECT_TRUE(GrMaterialIsValid(material));
        // Each material is released within its own round, so none is left when the fixture goes
        // away.
        GrMaterialRelease(material);
    }
    // The log is searched once after all packs, so a single line that mentions "Material" fails
    // the test even if every material was created.
    for (const LogCaughtLine& line : m_logs.Lines())
        EXPECT_EQ(line.text.find(u"Material"), std::u16string::npos);
    EXPECT_TRUE(m_asserts.Texts().empty());
}

}  // namespace
