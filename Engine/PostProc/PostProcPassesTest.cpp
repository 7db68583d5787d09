// The image passes on the recording backend: for a table of passes the
// constants each sets (by token), the material it draws (row, pack, mesh,
// textures; made once), the destination it binds, its profiler zone; and
// the copy rules (device copy or draw, the same texture skipped, the
// assertions).

#include "Engine/Gr/GrPerfInt.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcTestUtil.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Vec4 = std::vector<float>;
using Lines = std::vector<std::string>;

// What a constant holds before each pass.
const Vec4 kPassTestUnset = {-7, -7, -7, -7};

// Every token a pass may set.
constexpr uint32_t kPassTestTokens[] = {
    0xB9198626, 0xBD6C7B78, 0xC75C2A59, 0x8E2A9A84, 0x97355970, 0x35AA991D, 0x97718AC3, 0x3716DB6B,
    0xC4C49528, 0x304F3D28, 0x30B1731F, 0x34BEB2D6, 0x3045367A, 0x3D918C07, 0x30A76C71, 0x3731E64A,
};
// Token of the constant that holds the texel in most rows of the table below. It is also one of
// kPassTestTokens, so it is unset before each pass like the others, but the search for sent
// register values leaves it out.
constexpr uint32_t kTexel = 0xB9198626;

// Count behind the fake cycle query. It goes up by one with each call, so the profiler sees time
// move forward without reading a real clock.
uint64_t s_passTestCycles = 0;
bool PostProcPassTestCycles(uint64_t* cycles) {
    *cycles = ++s_passTestCycles;
    return true;
}

// "{a, b, c, d}" as the backend logs a register's values.
std::string PostProcPassTestValues(const Vec4& v) {
    // Four %g values of at most about 13 characters each, with the braces and commas, stay well
    // under 128. The text has to match the log's own number format, six significant digits: 1.0f /
    // 1024 becomes 0.000976562.
    char text[128];
    snprintf(text, sizeof(text), "{%g, %g, %g, %g}", v[0], v[1], v[2], v[3]);
    return text;
}

// (1 / w, 1 / h, z, w) of a surface of w x h.
Vec4 Texel(float w, float h, float z, float last) {
    // The last two values depend on the pass: the size again for plain passes, 0 and the depth
    // scale for the depth blurs, the spread and 1 + gain for the blurs. A blur with spread 1 and
    // gain 0.5 over the quarter expects {1/256, 1/192, 1, 1.5}.
    return {1 / w, 1 / h, z, last};
}

// One row of the pass table: the call to make and what it must leave in the constants, the
// material cache, the device log and the profiler.
struct PostProcPassCase {
    const char* name;
    // May hold references to locals of the test that builds the table, so a row must not outlive
    // that test's scope.
    std::function<void()> run;
    uint32_t destination;
    uint32_t row;
    unsigned pack;
    std::vector<uint32_t> sources;  // slots, texture by texture
    uint32_t mesh;
    // The option word that is part of the material's key: the combine's options, or
    // POST_COMBINE_NO_OPTIONS where there are none.
    uint32_t keyLow;
    // Expected constants by token. A token of kPassTestTokens that is absent here must still hold
    // kPassTestUnset after the pass, so a constant set needlessly fails the test too.
    std::map<uint32_t, Vec4> constants;
    // Zone names in the order the timeline lists them; an empty list means the pass must open no
    // zone.
    Lines zones;
};

// The combine's values differ by option word, so that each case's values
// reach the device's registers anew.
float PostProcPassTestSalt(uint32_t options) {
    // Dividing by 64 is exact in a float and gives each option word its own value: 0x12 gives 18 /
    // 64 = 0.28125, 0x1F gives 0.484375.
    return float(options) / 64;
}

// Used for both the parameters and the expected constants, so the two agree to the last bit, as
// the exact comparison needs. Colour 2, channel 3 with options 0x12 is 0.3 + 0.03 + 0.28125 =
// 0.61125.
float PostProcPassTestSelection(uint32_t options, int colour, int channel) {
    return 0.1f * float(colour + 1) + 0.01f * float(channel) + PostProcPassTestSalt(options);
}

// Fills the fields of every option whether or not its bit is set. A combine that sent constants of
// an option it was not given would then overwrite the unset value and be caught.
PostProcCombineParams PostProcPassTestCombine(uint32_t options, uint32_t destination) {
    const float salt = PostProcPassTestSalt(options);
    PostProcCombineParams p{};
    p.options = options;
    p.colorSlot = POST_SURFACE_WORK;
    p.bloomSlot = POST_SURFACE_QUARTER_A;
    p.destination = destination;
    const float tint[4] = {0.5f + salt, 0.25f, 0.125f, 1};
    std::copy(tint, tint + 4, p.bloomTint);
    p.saturationWeight = 0.375f + salt;
    p.tintWeight = 0.625f + salt;
    p.falloff = 1.5f;  // clamped to 1
    p.sourceColor[0] = 0.75f + salt;
    p.sourceColor[1] = 0;  // raised to 0.004
    // Together with the 0.001 below this covers both a zero and a small positive channel; both are
    // expected to arrive as 0.004, while the first channel passes unchanged.
    p.sourceColor[2] = 0.001f;
    p.targetColor[0] = 0.2f;
    p.targetColor[1] = 0.4f;
    p.targetColor[2] = 0.6f;
    p.warpAmount = 0.05f;
    p.warpPhase = 1.25f + salt;
    p.warpOffset[0] = 0.1f;
    p.warpOffset[1] = 0.3f;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            p.selectionColors[i][c] = PostProcPassTestSelection(options, i, c);
    return p;
}

// The constants a combine of the options sets: the destination's texel
// and the tint, then those of its options.
std::map<uint32_t, Vec4> PostProcPassTestCombineConstants(uint32_t options, float w, float h) {
    // The sums below repeat those in PostProcPassTestCombine. Change both together, since the
    // constants are compared exactly.
    const float salt = PostProcPassTestSalt(options);
    // The size is that of the destination, not of the colour source: the combine into the quarter
    // reads a 1024 x 768 surface but expects 1/256 and 1/192 here.
    std::map<uint32_t, Vec4> c = {{kTexel, Texel(w, h, w, h)}, {0x3716DB6B, {0.5f + salt, 0.25f, 0.125f, 1}}};
    // The parentheses matter: Vec4(4, s) is a vector of four values s, while braces would make a
    // vector of the two values 4 and s.
    if (options & POST_COMBINE_SATURATION)
        c[0xC4C49528] = Vec4(4, 0.375f + salt);
    if (options & POST_COMBINE_COLOR_FILTER) {
        // The last value is the falloff of 1.5 after its clamp to 1; the two 0.004 are the raised
        // channels of the source colour.
        c[0x304F3D28] = {0.75f + salt, 0.004f, 0.004f, 1};
        c[0x30B1731F] = {0.2f, 0.4f, 0.6f, 0.625f + salt};
    }
    if (options & POST_COMBINE_SELECTION) {
        // In the order of selectionColors: colour i of the parameters goes to token i of this
        // list.
        const uint32_t tokens[4] = {0x34BEB2D6, 0x3045367A, 0x3D918C07, 0x30A76C71};
        for (int i = 0; i < 4; ++i)
            c[tokens[i]] = {PostProcPassTestSelection(options, i, 0), PostProcPassTestSelection(options, i, 1),
                            PostProcPassTestSelection(options, i, 2), PostProcPassTestSelection(options, i, 3)};
    }
    if (options & POST_COMBINE_WARP)
        c[0x3731E64A] = {0.05f, 1.25f + salt, 0.1f, 0.3f};
    return c;
}

class PostProcPassesTest : public CPostProcTest {
protected:
    void SetUp() override {
        CPostProcTest::SetUp();
        // Without a device nothing below is started. TearDown still runs in that case, as
        // GoogleTest calls it even when SetUp ends early.
        if (!m_device)
            return;
        PostProcDetectCaps();
        m_names = PostProcTestStartNamed(nullptr);
        PostProcAdvance(1.0f / 60);
        GrPerfSetCycleQuery(PostProcPassTestCycles);
    }
    void TearDown() override {
        // The query is a global setting, so it is taken back here; otherwise it would stay in
        // place for tests that run later in the same process.
        GrPerfSetCycleQuery(nullptr);
        CPostProcTest::TearDown();
    }

    // The surface's name as a target ("tex21.L0") or as a texture ("tex21").
    std::string Target(uint32_t slot) {
        // The back buffer belongs to the device and has a fixed name in the log, so it is not
        // looked up in m_names.
        return slot == POST_SURFACE_BACK_BUFFER ? "dev2.bb" : m_names[slot];
    }
    std::string Texture(uint32_t slot) {
        const std::string name = m_names[slot];
        // Cuts the level off the name, since the log names a whole texture in SetTexture but one
        // of its levels in SetRenderTarget. A name without a dot is returned whole.
        return name.substr(0, name.find('.'));
    }

    // Runs the pass with every pass constant unset, another surface bound
    // and a fresh zone timeline; answers the zones it opened.
    Lines Run(const std::function<void()>& pass) {
        // The unset value differs from every expected one, so a constant left over from the
        // previous case can't pass for one set by this pass.
        for (const uint32_t token : kPassTestTokens)
            GrDevSetShaderConstant(token, kPassTestUnset.data());
        // No case draws or copies into the reflection surface, so the pass has to bind its own
        // destination and the SetRenderTarget line must appear in the log.
        PostProcBindSurface(POST_SURFACE_REFLECTION, POST_SURFACE_COUNT);
        // Flushed before the log is cleared, so that the work of the setup above is not counted as
        // the pass's.
        GrDevFlush();
        // Ends the frame that holds earlier zones. The call after the pass ends the pass's own
        // frame, which makes it the previous timeline read below.
        GrPerfZonesEndFrame();
        D3dRecordClearLog();
        pass();
        GrPerfZonesEndFrame();
        // Takes the text between the stage and the closing bracket: "SetTexture(0, tex21)" gives
        // "tex21" for stage 0. The last line for a stage wins, and a stage without a line keeps
        // the name from an earlier run.
        for (uint32_t stage = 0; stage < POST_PASS_TEXTURES; ++stage) {
            const std::string set = "SetTexture(" + std::to_string(stage) + ", ";
            for (const std::string& line : D3dRecordTestLines(set.c_str())) {
                const size_t at = line.find(set) + set.size();
                m_bound[stage] = line.substr(at, line.find(')', at) - at);
            }
        }
        Lines zones;
        for (const GrPerfZone& zone : GrPerfPreviousTimeline().zones)
            zones.emplace_back(zone.name);
        return zones;
    }

    // The texture the device holds at the stage (its state carries over
    // from pass to pass).
    std::string Bound(uint32_t stage) const { return m_bound[stage]; }

    // Surface slot to its name as a render target, level included, filled in SetUp.
    std::map<uint32_t, std::string> m_names;
    // What each stage holds as far as the log has shown, gathered over all runs of one test. It is
    // not reset between runs because the device keeps its textures as well.
    std::string m_bound[POST_PASS_TEXTURES];
};

bool PostProcPassTestLogHas(const std::string& part) {
    return !D3dRecordTestLines(part.c_str()).empty();
}

TEST_F(PostProcPassesTest, EachPassSetsItsConstantsAndDrawsItsMaterial) {
    // The sizes the expected texels are built from; each quarter side is a fourth of the main one.
    const float main = 1024, mainH = 768, quarter = 256, quarterH = 192;
    const float threshold[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Both down-samples set the same token, so the second gets other values. Registers that
    // already held them might not be sent again, and the log search would then find nothing.
    const float brighter[4] = {0.5f, 0.625f, 0.75f, 0.875f};
    const float sun[2] = {0.3f, 0.7f};
    const PostProcCombineParams none = PostProcPassTestCombine(0, POST_SURFACE_LIGHT);
    const PostProcCombineParams all = PostProcPassTestCombine(0x1F, POST_SURFACE_BACK_BUFFER);
    const PostProcCombineParams some = PostProcPassTestCombine(POST_COMBINE_SELECTION | POST_COMBINE_SATURATION,
                                                               POST_SURFACE_QUARTER_B);
    const PostProcCombineParams filter = PostProcPassTestCombine(POST_COMBINE_WARP | POST_COMBINE_COLOR_FILTER |
                                                                     POST_COMBINE_SCREEN_BLEND,
                                                                 POST_SURFACE_LIGHT);
    const uint32_t work = POST_SURFACE_WORK, scene = POST_SURFACE_SCENE, light = POST_SURFACE_LIGHT;
    const uint32_t qa = POST_SURFACE_QUARTER_A, qb = POST_SURFACE_QUARTER_B;
    const uint32_t quad = POST_MESH_QUAD, grid = POST_MESH_GRID, plain = POST_COMBINE_NO_OPTIONS;
    // The zoom rows expect {(scale - 1) / 2, 2 - scale, 0, weight}: scale 1.5 gives 0.25 and 0.5,
    // scale 1.25 gives 0.125 and 0.75. The combines with the warp bit, 0x1F and 0xD, expect the
    // grid, the others the quad. The order of rows counts, as textures and materials carry over
    // from one to the next.
    const PostProcPassCase cases[] = {
        {"copy point", [] { PostProcCopy(POST_SURFACE_WORK, POST_SURFACE_LIGHT, false); }, light, 13,
         POST_PACK_COPY_POINT, {work}, quad, plain, {{kTexel, Texel(main, mainH, main, mainH)}}, {"PostProcCopy"}},
        {"copy bilinear", [] { PostProcCopy(POST_SURFACE_QUARTER_A, POST_SURFACE_WORK, true); }, work, 13,
         POST_PACK_COPY_BILINEAR, {qa}, quad, plain, {{kTexel, Texel(quarter, quarterH, quarter, quarterH)}},
         {"PostProcCopy"}},
        {"zoom blend", [] { PostProcBlendScaled(POST_SURFACE_WORK, POST_SURFACE_SCENE, 0.25f, 1.5f, false); },
         scene, 33, POST_PACK_ZOOM_BLEND, {work}, quad, plain,
         {{kTexel, Texel(main, mainH, main, mainH)}, {0xC75C2A59, {0.25f, 0.5f, 0, 0.25f}}}, {"PostProcBlendScaled"}},
        {"zoom blend by texture alpha",
         [] { PostProcBlendScaled(POST_SURFACE_WORK, POST_SURFACE_SCENE, 0.75f, 1.25f, true); }, scene, 33,
         POST_PACK_ZOOM_BLEND_TEXTURE_ALPHA, {work}, quad, plain,
         {{kTexel, Texel(main, mainH, main, mainH)}, {0xC75C2A59, {0.125f, 0.75f, 0, 0.75f}}},
         {"PostProcBlendScaled"}},
        {"depth blur",
         [] { PostProcDepthBlur(POST_SURFACE_SCENE, POST_SURFACE_WORK, POST_SURFACE_DEPTH_COPY, 2, 0.2f, 0.4f); },
         work, 16, POST_PACK_DEPTH_BLUR, {scene, POST_SURFACE_DEPTH_COPY}, quad, plain,
         {{kTexel, Texel(main, mainH, 0, 2)}, {0x97355970, {0.2f, 0.4f, 0, 0}}}, {"PostProcDepthBlur"}},
        {"depth edge blur",
         [] { PostProcDepthEdgeBlur(POST_SURFACE_SCENE, POST_SURFACE_WORK, POST_SURFACE_DEPTH_COPY, 3, 0.25f, 0.5f); },
         work, 16, POST_PACK_DEPTH_EDGE_BLUR, {scene, POST_SURFACE_DEPTH_COPY}, quad, plain,
         {{kTexel, Texel(main, mainH, 0, 3)}, {0x97355970, {0.25f, 0.5f, 0, 0}}}, {"PostProcDepthEdgeBlur"}},
        {"down-sample", [&] { PostProcDownSample(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, threshold); }, qa, 18,
         POST_PACK_DOWN_SAMPLE, {work}, quad, plain,
         {{kTexel, Texel(main, mainH, main, mainH)}, {0x8E2A9A84, {0.1f, 0.2f, 0.3f, 0.4f}}},
         {"PostProcDownSample"}},
        {"down-sample by intensity",
         [&] { PostProcDownSampleIntensity(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, brighter); }, qa, 19,
         POST_PACK_DOWN_SAMPLE_INTENSITY, {work}, quad, plain,
         {{kTexel, Texel(main, mainH, main, mainH)}, {0x8E2A9A84, {0.5f, 0.625f, 0.75f, 0.875f}}},
         {"PostProcDownSampleIntensity"}},
        {"horizontal blur", [] { PostProcBlurHorizontal(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, 1, 0.5f); },
         qb, 2, POST_PACK_BLUR_HORIZONTAL, {qa}, quad, plain, {{0xBD6C7B78, Texel(quarter, quarterH, 1, 1.5f)}},
         {"PostProcBlurHorizontal"}},
        {"vertical blur", [] { PostProcBlurVertical(POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_A, 2, 0); }, qa, 4,
         POST_PACK_BLUR_VERTICAL, {qb}, quad, plain, {{0xBD6C7B78, Texel(quarter, quarterH, 2, 1)}},
         {"PostProcBlurVertical"}},
        {"light-shaft mask", [] { PostProcLightShaftMask(POST_SURFACE_SCENE, POST_SURFACE_QUARTER_A); }, qa, 12,
         POST_PACK_LIGHT_SHAFT_MASK, {scene}, quad, plain, {{kTexel, Texel(main, mainH, main, mainH)}}, {}},
        {"light shafts",
         [&] {
             PostProcLightShafts(POST_SURFACE_SCENE, POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, sun, 0.8125f, 0.91f,
                                 0.3f, 1.5f);
         },
         work, 32, POST_PACK_LIGHT_SHAFTS, {scene, qa}, quad, plain,
         {{kTexel, Texel(main, mainH, main, mainH)},
          {0x35AA991D, {0.3f, 0.7f, 0, 0}},
          {0x97718AC3, {0.8125f, 0.91f, 0.3f, 1.5f}}},
         {}},
        {"selection mask", [] { PostProcSelectionMask(POST_SURFACE_SCENE, POST_SURFACE_WORK); }, work, 11,
         POST_PACK_SELECTION_MASK, {scene}, quad, plain, {{kTexel, Texel(main, mainH, main, mainH)}}, {}},
        {"combine without options", [&] { PostProcCombine(none); }, light, 0, POST_PACK_COMBINE, {work, qa}, quad,
         plain, PostProcPassTestCombineConstants(0, main, mainH), {"PostProcCombine"}},
        {"combine with every option", [&] { PostProcCombine(all); }, POST_SURFACE_BACK_BUFFER, 0, POST_PACK_COMBINE,
         {work, qa}, grid, 0x1F, PostProcPassTestCombineConstants(0x1F, main, mainH), {"PostProcCombine"}},
        {"combine with selection and saturation", [&] { PostProcCombine(some); }, qb, 0, POST_PACK_COMBINE,
         {work, qa}, quad, 0x12, PostProcPassTestCombineConstants(0x12, quarter, quarterH), {"PostProcCombine"}},
        {"combine with warp, colour filter and screen blend", [&] { PostProcCombine(filter); }, light, 0,
         POST_PACK_COMBINE, {work, qa}, grid, 0xD, PostProcPassTestCombineConstants(0xD, main, mainH),
         {"PostProcCombine"}},
        {"clear", [] { PostProcClearSurface(POST_SURFACE_WORK); }, work, 6, POST_PACK_CLEAR, {}, quad, plain, {}, {}},
    };
    for (const PostProcPassCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the pass runs, as the base for the limit of one new material below.
        const uint32_t materials = PostProcCacheCountMaterials();
        EXPECT_EQ(Run(c.run), c.zones);
        // Every pass constant as the pass left it: set or untouched.
        for (const uint32_t token : kPassTestTokens) {
            const auto it = c.constants.find(token);
            EXPECT_EQ(PostProcTestConstant(token), it != c.constants.end() ? it->second : kPassTestUnset)
                << std::hex << token;
        }
        // The shaders of the material the option word chose read every
        // constant but the texel (which other passes sent before).
        for (const auto& [token, value] : c.constants) {
            if (token == kTexel)
                continue;
            // Looks for the values as text in any shader constant call of this run, whatever the
            // register. This shows that the constant reached the device and was not merely stored
            // by token.
            const std::string values = PostProcPassTestValues(value);
            const Lines sent = D3dRecordTestLinesIf([&](const std::string& line) {
                return line.find("ShaderConstantF(") != std::string::npos && line.find(values) != std::string::npos;
            });
            EXPECT_FALSE(sent.empty()) << std::hex << token << " " << values;
        }
        // At most one new material (the combines share theirs), and the
        // cache holds one of the expected row, pack, mesh and textures.
        const uint32_t drawn = PostProcCacheCountMaterials();
        EXPECT_LE(drawn, materials + 1);
        // The same description the pass should have built, with its textures in the order of the
        // stages. They are filled in below because the row holds slots, not textures.
        PostProcPass want{c.destination, c.row, c.pack, uint32_t(c.sources.size()), {}, c.mesh, c.keyLow, 0};
        for (size_t i = 0; i < c.sources.size(); ++i)
            want.textures[i] = PostProcGetRenderTarget(c.sources[i]);
        EXPECT_NE(PostProcCacheGetMaterial(want), nullptr);
        // The count must not move: the lookup above has to find the material the pass drew with,
        // not add one that matches the description.
        EXPECT_EQ(PostProcCacheCountMaterials(), drawn);
        EXPECT_TRUE(PostProcPassTestLogHas("SetRenderTarget(0, " + Target(c.destination) + ")"));
        for (size_t i = 0; i < c.sources.size(); ++i)
            EXPECT_EQ(Bound(uint32_t(i)), Texture(c.sources[i])) << i;
        // The grid has 40 x 40 = 1600 vertices and 39 x 39 cells of two triangles, 3042 in all;
        // the quad has 4 vertices and 2 triangles.
        const char* draw = c.mesh == POST_MESH_GRID ? "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 1600, 0, 3042)"
                                                    : "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)";
        // The exact count matters, because the search for the expected draw below would also
        // succeed if the pass drew something more.
        EXPECT_EQ(D3dRecordTestLines("DrawIndexedPrimitive(").size(), 1u);
        EXPECT_TRUE(PostProcPassTestLogHas(draw));
        EXPECT_TRUE(D3dRecordTestLines("StretchRect(").empty());
        EXPECT_EQ(m_asserts.Count(), 0u);
        // Again, as the next frame does: no material made.
        Run(c.run);
        // The second run must be served from the cache. A key that changed between two equal calls
        // would add a material each frame.
        EXPECT_EQ(PostProcCacheCountMaterials(), drawn);
    }
}

// ---- Copies from the device's surfaces ----

struct PostProcCopyCase {
    const char* name;
    uint32_t source;
    uint32_t destination;
    bool bilinear;
    // True when one StretchRect is expected. False without an assertion is a copy quietly skipped,
    // false with one is a copy refused.
    bool copied;
    const char* assertion;  // null: none
};

TEST_F(PostProcPassesTest, CopiesFromTheDeviceSurfacesAreDeviceCopiesOfEqualSizesWithoutFiltering) {
    // The back buffer copied to itself asks for filtering yet expects no assertion, so the test
    // for the same surface has to come before the one for filtering.
    const PostProcCopyCase cases[] = {
        {"scene to work", POST_SURFACE_SCENE, POST_SURFACE_WORK, false, true, nullptr},
        {"scene to back buffer", POST_SURFACE_SCENE, POST_SURFACE_BACK_BUFFER, false, true, nullptr},
        {"back buffer to light", POST_SURFACE_BACK_BUFFER, POST_SURFACE_LIGHT, false, true, nullptr},
        {"scene to itself", POST_SURFACE_SCENE, POST_SURFACE_SCENE, false, false, nullptr},
        {"back buffer to itself", POST_SURFACE_BACK_BUFFER, POST_SURFACE_BACK_BUFFER, true, false, nullptr},
        {"filtered", POST_SURFACE_SCENE, POST_SURFACE_WORK, true, false, "!bilerp"},
        {"to a smaller surface", POST_SURFACE_SCENE, POST_SURFACE_QUARTER_A, false, false,
         "s_renderTargets.GetDims(source) == s_renderTargets.GetDims(dest)"},
    };
    for (const PostProcCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t materials = PostProcCacheCountMaterials();
        // Right after drawing: the copy flushes the open sub-frame first.
        const uint32_t black = 0;
        // The zone is expected in every row, so it has to open before a copy is skipped or
        // refused.
        EXPECT_EQ(Run([&] {
                      GrDevClear(GR_CLEAR_COLOR, &black);
                      PostProcCopy(c.source, c.destination, c.bilinear);
                  }),
                  Lines{"PostProcCopy"});
        // Takes the calls with their results, so the comparison below covers the arguments, the
        // missing filter and the success of the copy at once.
        const Lines copies = D3dRecordTestCallsIf(
            [](const std::string& line) { return line.find("StretchRect(") != std::string::npos; });
        const Lines want = {"StretchRect(" + Target(c.source) + ", null, " + Target(c.destination) +
                            ", null, D3DTEXF_NONE) -> D3D_OK"};
        EXPECT_EQ(copies, c.copied ? want : Lines{});
        // Holds for the refused rows as well: a copy that can't be done by the device must not
        // fall back to drawing, nor make a material.
        EXPECT_TRUE(D3dRecordTestLines("DrawIndexedPrimitive(").empty());
        EXPECT_EQ(PostProcCacheCountMaterials(), materials);
        EXPECT_EQ(m_asserts.Texts(), c.assertion ? Lines{c.assertion} : Lines{});
        // The catcher gathers texts until cleared; without this the next row would also see the
        // assertion of this one.
        m_asserts.Clear();
    }
}

}  // namespace
