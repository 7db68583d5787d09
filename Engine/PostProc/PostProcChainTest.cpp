// The pass chain on the recording backend: for a table of masks and
// effects the order of a frame's passes (the material each draw uses, its
// source surfaces and its target), device copies and clears; the
// constants the chain hands the passes; its profiler zones; and that
// steady frames make no materials.

#include "Engine/Gr/GrPerfInt.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcSurfaces.h"
#include "Engine/PostProc/PostProcTestUtil.h"

#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// What a draw of the log is: its pixel shader, textures, target, the
// vertex shader's first constant register and the sampler 0 filter at the
// time.
struct PostProcTestDraw {
    std::string pixelShader;
    std::string textures[POST_PASS_TEXTURES];
    std::string target;
    std::string vertexConstant0;
    std::string filter;
    bool grid;
};

// Text between the first `open` after `from` and the next `close`.
std::string PostProcTestBetween(const std::string& line, size_t from, const char* open, const char* close) {
    const size_t start = line.find(open, from);
    if (start == std::string::npos)
        return {};
    const size_t begin = start + strlen(open);
    return line.substr(begin, line.find(close, begin) - begin);
}

// Replays the device state of the calls and reports each draw, copy and
// clear from index `from` on through the callbacks that are set.
struct PostProcTestReplay {
    std::function<void(const PostProcTestDraw&)> onDraw;
    std::function<void(const std::string& source, const std::string& destination)> onCopy;
    std::function<void()> onClear;

    void Run(const Lines& calls, size_t from) const {
        PostProcTestDraw state = {};
        state.filter = "1";
        for (size_t i = 0; i < calls.size(); ++i) {
            const std::string& call = calls[i];
            const bool report = i >= from;
            if (call.rfind("SetRenderTarget(0, ", 0) == 0)
                state.target = PostProcTestBetween(call, 0, ", ", ")");
            else if (call.rfind("SetTexture(", 0) == 0 && call[11] - '0' < int(POST_PASS_TEXTURES))
                state.textures[call[11] - '0'] = PostProcTestBetween(call, 0, ", ", ")");
            else if (call.rfind("SetPixelShader(", 0) == 0)
                state.pixelShader = PostProcTestBetween(call, 0, "(", ")");
            else if (call.rfind("SetSamplerState(0, D3DSAMP_MAGFILTER, ", 0) == 0)
                state.filter = PostProcTestBetween(call, 0, "MAGFILTER, ", ")");
            else if (call.rfind("SetVertexShaderConstantF(0, {", 0) == 0)
                state.vertexConstant0 = PostProcTestBetween(call, 0, "{", "}");
            else if (call.rfind("DrawIndexedPrimitive(", 0) == 0 && report) {
                state.grid = call.find(", 3042)") != std::string::npos;
                onDraw(state);
            } else if (call.rfind("StretchRect(", 0) == 0 && report && onCopy) {
                const std::string source = PostProcTestBetween(call, 0, "(", ",");
                onCopy(source, PostProcTestBetween(call, call.find("null, "), "null, ", ","));
            } else if (call.rfind("Clear(", 0) == 0 && report && onClear) {
                onClear();
            }
        }
    }
};

// A pass material of the probe: its name, pack, texture count and
// combine option word.
struct PostProcTestProbe {
    const char* name;
    unsigned pack;
    uint32_t textures;
    uint32_t options;
};

// The selection colours' first values: outline and fill of each pair.
constexpr float kPostTestSelection[2][2][4] = {{{0.7f, 0, 0, 1}, {1.5f, 0, 0, 1}}, {{0, 0, 0.7f, 1}, {0, 0, 1.5f, 1}}};

class PostProcChainTest : public CPostProcTest {
protected:
    void TearDown() override {
        if (m_device) {
            PostProcSetResolutionScale(1.0f, 0.0f);
            GrDevSetDebugMode(0);
            GrPerfSetCycleQuery(nullptr);
            GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
            // The selection colours live on: put back their first values.
            for (uint32_t pair : {1u, 2u})
                PostProcSetSelectionColors(pair, kPostTestSelection[pair - 1][0], kPostTestSelection[pair - 1][1]);
        }
        CPostProcTest::TearDown();
    }

    // Starts the manager with only the bits given enabled (after setup,
    // which may change what start-up builds) and learns the names of the
    // surfaces and pixel shaders when there are surfaces.
    void Start(uint32_t enable, const std::function<void()>& setup = {}) {
        if (setup)
            setup();
        PostProcDetectCaps();
        PostProcStartup(nullptr);
        PostProcDisable(~0u);
        PostProcEnable(enable);
        PostProcAdvance(1.0f / 60);
        m_asserts.Clear();  // a surface failure the setup injects asserts
        // A view's projection, which the 2D renderer takes up again when a
        // surface is let go.
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 1, 100);
        if (!PostProcSurfacesUsable())
            return;
        LearnSurfaces();
        LearnShaders();
    }

    // One frame: begin, the chain; the frame's draws, copies and clears as
    // "Pass sources>target", "copy source>target" and "clear".
    std::string Frame(const std::function<void()>& beforeEnd = {}) {
        const size_t from = Calls().size();
        PostProcBeginFrame(true, 0);
        if (beforeEnd)
            beforeEnd();
        PostProcEnd();
        std::string order;
        const auto add = [&order](const std::string& event) { order += (order.empty() ? "" : "; ") + event; };
        PostProcTestReplay replay;
        replay.onDraw = [&](const PostProcTestDraw& draw) { add(Describe(draw)); };
        replay.onCopy = [&](const std::string& s, const std::string& d) { add("copy " + Slot(s) + ">" + Slot(d)); };
        replay.onClear = [&] { add("clear"); };
        replay.Run(Calls(), from);
        return order;
    }

    // The frame's draws whose pass name starts with `pass`, each with its
    // vertex shader's first constant register.
    Lines DrawConstants(size_t from, const std::string& pass) {
        Lines lines;
        PostProcTestReplay replay;
        replay.onDraw = [&](const PostProcTestDraw& draw) {
            const std::string name = Describe(draw);
            if (name.rfind(pass, 0) == 0)
                lines.push_back(name + " {" + draw.vertexConstant0 + "}");
        };
        replay.Run(Calls(), from);
        return lines;
    }

    static Lines Calls() { return D3dRecordTestCalls(); }

    std::string Slot(const std::string& surface) const {
        const std::string texture = surface.substr(0, surface.find('.'));
        if (surface == "dev2.bb")
            return "bb";
        const auto found = m_slots.find(texture);
        return found != m_slots.end() ? found->second : surface;
    }

    // The call with each surface and texture of a slot named by its slot.
    std::string Named(const std::string& call) const {
        static const std::regex surface("tex[0-9]+(\\.L0)?");
        std::string named;
        auto at = call.cbegin();
        for (std::sregex_iterator it(call.begin(), call.end(), surface), end; it != end; ++it) {
            named.append(at, (*it)[0].first);
            named += Slot(it->str());
            at = (*it)[0].second;
        }
        return named.append(at, call.cend());
    }

    std::string Describe(const PostProcTestDraw& draw) const {
        const auto found = m_shaders.find(draw.pixelShader);
        if (found == m_shaders.end())
            return "unknown " + draw.pixelShader;
        std::string name = found->second.name;
        if (name == "Copy")
            name += draw.filter == "1" ? "Point" : "Bilinear";
        if (name == "Combine")
            name += std::to_string(found->second.options | (draw.grid ? uint32_t(POST_COMBINE_WARP) : 0u));
        for (uint32_t i = 0; i < found->second.textures; ++i)
            name += (i ? "," : " ") + Slot(draw.textures[i]);
        return name + ">" + Slot(draw.target);
    }

private:
    // The backend's texture of each colour surface, from a bind of each.
    void LearnSurfaces() {
        m_slots.clear();
        for (uint32_t slot : {1u, 2u, 3u, 4u, 5u, 6u, 9u}) {
            PostProcBindSurface(slot, POST_SURFACE_COUNT);
            GrDevFlush();
            const Lines binds = D3dRecordTestLines("SetRenderTarget(0, ");
            const std::string surface = PostProcTestBetween(binds.back(), 0, ", ", ")");
            m_slots[surface.substr(0, surface.find('.'))] = "s" + std::to_string(slot);
        }
        PostProcBindSurface(POST_SURFACE_WORK, POST_SURFACE_DEPTH);
        GrDevFlush();
        const Lines depth = D3dRecordTestLines("SetDepthStencilSurface(");
        m_slots[PostProcTestBetween(depth.back(), 0, "(", ".")] = "s10";
        PostProcRestoreBackBuffer();
    }

    // Draws every pass material once into the reflection surface and
    // names the pixel shader each one uses; pixel shaders are shared by
    // content, so the chain's own materials use the same ones.
    void LearnShaders() {
        std::vector<PostProcTestProbe> probes = {
            {"ZoomBlend", POST_PACK_ZOOM_BLEND, 1, 0},
            {"ZoomBlendTextureAlpha", POST_PACK_ZOOM_BLEND_TEXTURE_ALPHA, 1, 0},
            {"Copy", POST_PACK_COPY_POINT, 1, 0},
            {"Copy", POST_PACK_COPY_BILINEAR, 1, 0},
            {"DepthBlur", POST_PACK_DEPTH_BLUR, 2, 0},
            {"DepthEdgeBlur", POST_PACK_DEPTH_EDGE_BLUR, 2, 0},
            {"LightShaftMask", POST_PACK_LIGHT_SHAFT_MASK, 1, 0},
            {"LightShafts", POST_PACK_LIGHT_SHAFTS, 2, 0},
            {"SelectionMask", POST_PACK_SELECTION_MASK, 1, 0},
            {"DownSample", POST_PACK_DOWN_SAMPLE, 1, 0},
            {"DownSampleIntensity", POST_PACK_DOWN_SAMPLE_INTENSITY, 1, 0},
            {"BlurHorizontal", POST_PACK_BLUR_HORIZONTAL, 1, 0},
            {"BlurVertical", POST_PACK_BLUR_VERTICAL, 1, 0},
            {"AntiAlias", POST_PACK_ANTI_ALIAS, 1, 0},
        };
        for (uint32_t options = 0; options < 32; options += 2)
            probes.push_back({"Combine", POST_PACK_COMBINE, 2, options});
        m_shaders.clear();
        ASSERT_TRUE(PostProcBeginTargets());  // the pass projection
        CIGrTexture* texture = PostProcGetRenderTarget(POST_SURFACE_REFLECTION);
        const size_t from = Calls().size();
        for (const PostProcTestProbe& probe : probes)
            PostProcDrawPass({POST_SURFACE_REFLECTION, 40, probe.pack, probe.textures, {texture, texture},
                              POST_MESH_QUAD, probe.options ? probe.options : POST_COMBINE_NO_OPTIONS, 0});
        PostProcRestoreBackBuffer();
        // One draw a probe, in order.
        std::vector<std::string> shaders;
        PostProcTestReplay replay;
        replay.onDraw = [&shaders](const PostProcTestDraw& draw) { shaders.push_back(draw.pixelShader); };
        replay.Run(Calls(), from);
        ASSERT_EQ(shaders.size(), probes.size());
        for (size_t i = 0; i < probes.size(); ++i) {
            if (m_shaders.count(shaders[i])) {
                EXPECT_STREQ(m_shaders[shaders[i]].name, probes[i].name) << "a pixel shader of two passes";
            }
            m_shaders[shaders[i]] = probes[i];
        }
    }

    std::map<std::string, std::string> m_slots;
    std::map<std::string, PostProcTestProbe> m_shaders;
};

// ---- The order of a frame ----

const std::string kBloom =
    "DownSampleIntensity s2>s5; BlurHorizontal s5>s6; BlurVertical s6>s5; BlurHorizontal s5>s6; BlurVertical s6>s5";

void PostProcTestBloomOn() {
    const float tint[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    const float threshold[4] = {0.25f, 0.25f, 0.25f, 0.0f};
    PostProcSetBloom(tint, threshold, 0.5f, 1, 1);
}

struct PostProcChainCase {
    const char* name;
    uint32_t enable;
    std::function<void()> setup;
    std::function<void()> beforeEnd;
    std::string order;
};

TEST_F(PostProcChainTest, TheChainRunsThePassesOfTheMaskInOrder) {
    const uint32_t depth = POST_FLAG_DEPTH;
    const uint32_t filter = depth | POST_FLAG_COLOR_FILTER;
    const uint32_t antiAlias = filter | POST_FLAG_ANTIALIAS;
    const auto hook = [] { PostProcSetHooks({nullptr, nullptr, PostProcAntiAlias}); };
    const auto sun = [](float x, float y) { return [x, y] { PostProcSetSunPosition(x, y); }; };
    const auto scale = [] { PostProcSetResolutionScale(0.5f, 0.0f); };
    const auto debug = [](uint32_t mode) { return [mode] { GrDevSetDebugMode(mode); }; };
    const PostProcChainCase cases[] = {
        {"no scene surface", 0, {}, {}, "clear"},
        {"a failed surface set", depth | POST_FLAG_BLOOM,
         [] {
             PostProcTestBloomOn();
             D3dRecordFailCall("GetSurfaceLevel", D3DERR_INVALIDCALL, 1);
         },
         {}, "clear"},
        {"no effect", depth, {}, {}, "clear; copy s1>s2; CopyPoint s2>bb"},
        {"bloom", depth | POST_FLAG_BLOOM, PostProcTestBloomOn, {},
         "clear; copy s1>s2; " + kBloom + "; Combine4 s2,s5>bb"},
        {"bloom without its options", depth | POST_FLAG_BLOOM,
         [] {
             const float tint[4] = {1, 1, 1, 1};
             PostProcSetBloom(tint, tint, 0.0f, 0, 0);
         },
         {},
         "clear; copy s1>s2; DownSample s2>s5; BlurHorizontal s5>s6; BlurVertical s6>s5; BlurHorizontal s5>s6; "
         "BlurVertical s6>s5; Combine0 s2,s5>bb"},
        {"depth blur", depth | POST_FLAG_DEPTH_BLUR, {}, {}, "clear; DepthBlur s1,s9>s2; CopyPoint s2>bb"},
        {"depth edge blur", depth | POST_FLAG_DEPTH_BLUR | POST_FLAG_DEPTH_EDGE_BLUR, {}, {},
         "clear; DepthEdgeBlur s1,s9>s2; CopyPoint s2>bb"},
        {"blur without the depth bit", POST_FLAG_DEPTH_BLUR | POST_FLAG_LIGHT_BUFFER, {}, {},
         "clear; copy s1>s2; CopyPoint s2>bb"},
        {"sun at the window's corner", depth | POST_FLAG_LIGHT_SHAFTS, sun(1.135f, -0.135f), {},
         "clear; copy s1>s2; LightShaftMask s1>s5; LightShafts s1,s5>s2; CopyPoint s2>bb"},
        {"sun outside", depth | POST_FLAG_LIGHT_SHAFTS, sun(1.2f, 0.5f), {}, "clear; copy s1>s2; CopyPoint s2>bb"},
        {"sun just outside", depth | POST_FLAG_LIGHT_SHAFTS, sun(0.5f, 1.136f), {},
         "clear; copy s1>s2; CopyPoint s2>bb"},
        {"zoom blend", depth | POST_FLAG_ZOOM_BLEND, [] { PostProcSetZoomBlend(0.5f, 1.25f); }, {},
         "clear; ZoomBlend s2>s1; copy s1>s2; CopyPoint s2>bb"},
        {"selection", depth | POST_FLAG_SELECTION, {}, {},
         "clear; copy s1>s2; SelectionMask s1>s2; " + kBloom + "; Combine6 s2,s5>bb"},
        {"neutral colour filter", filter, {}, {}, "clear; copy s1>s2; Combine4 s2,s5>bb"},
        {"colour filter", filter, [] { PostProcSetColorFilterBase(0xFF0000, 0x00FF00, 0.5f, 0.5f, 0.25f); }, {},
         "clear; copy s1>s2; Combine28 s2,s5>bb"},
        {"colour filter values without its bit", depth | POST_FLAG_WARP,
         [] {
             PostProcSetWarp(0.1f, 0.2f, 0.5f, 1.0f);
             PostProcSetColorFilterBase(0xFF0000, 0x00FF00, 0.5f, 0.5f, 0.25f);
         },
         {}, "clear; copy s1>s2; Combine5 s2,s5>bb"},
        {"warp", depth | POST_FLAG_WARP, [] { PostProcSetWarp(0.1f, 0.2f, 0.5f, 1.0f); }, {},
         "clear; copy s1>s2; Combine5 s2,s5>bb"},
        {"anti-aliasing", antiAlias, hook, {}, "clear; copy s1>s2; Combine4 s2,s5>s3; AntiAlias s3>bb"},
        {"anti-aliasing without its filter", antiAlias, {}, {}, "clear; copy s1>s2; Combine4 s2,s5>bb"},
        {"anti-aliasing alone", depth | POST_FLAG_ANTIALIAS, hook, {}, "clear; copy s1>s2; CopyPoint s2>bb"},
        {"half scale", filter, scale, {}, "clear; copy s1>s2; Combine4 s2,s5>s3; CopyBilinear s3>bb"},
        {"half scale without effects", depth, scale, {}, "clear; copy s1>s2; CopyBilinear s2>bb"},
        {"half scale with anti-aliasing", antiAlias,
         [=] {
             scale();
             hook();
         },
         {}, "clear; copy s1>s2; Combine4 s2,s5>s3; AntiAlias s3>bb"},
        {"debug mode 2", filter, debug(2), {}, "clear"},
        {"debug mode 2 after the scene", filter, {}, debug(2), "clear; copy s1>bb"},
        {"debug mode 4", filter | POST_FLAG_LIGHT_BUFFER, debug(4), {}, "clear; CopyPoint s3>bb"},
        {"debug mode 4 without the light buffer", filter, debug(4), {}, "clear"},
    };
    for (const PostProcChainCase& c : cases) {
        Start(c.enable, c.setup);
        EXPECT_EQ(Frame(c.beforeEnd), c.order) << c.name;
        // No pass meets a missing material, an unequal or filtered device
        // copy or a surface left bound.
        EXPECT_EQ(m_asserts.Texts(), Lines{}) << c.name;
        m_asserts.Clear();
        // Every frame ends on the back buffer with the device depth buffer.
        const Lines binds = D3dRecordTestCallsIf([](const std::string& line) {
            return line.find("SetRenderTarget(") != std::string::npos ||
                   line.find("SetDepthStencilSurface(") != std::string::npos;
        });
        ASSERT_GE(binds.size(), 2u) << c.name;
        EXPECT_EQ(binds[binds.size() - 2], "SetRenderTarget(0, dev2.bb) -> D3D_OK") << c.name;
        EXPECT_EQ(binds.back(), "SetDepthStencilSurface(dev2.ds) -> D3D_OK") << c.name;
        PostProcShutdown();
        PostProcSetResolutionScale(1.0f, 0.0f);
        PostProcSetHooks({});
        GrDevSetDebugMode(0);
        PostProcResetScreenEffects();
    }
}

// Everything on: the full order, the exact calls of its end, and the
// constants the chain handed the passes.
TEST_F(PostProcChainTest, EveryPassOnRunsTheWholeChainWithTheEffectsValues) {
    const float outline1[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float fill1[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    const float outline0[4] = {0.9f, 1.0f, 1.1f, 1.2f};
    const float fill0[4] = {1.3f, 1.4f, 1.5f, 1.6f};
    Start(~0u, [&] {
        PostProcSetHooks({nullptr, nullptr, PostProcAntiAlias});
        PostProcTestBloomOn();
        PostProcSetZoomBlend(0.5f, 1.25f);
        PostProcSetWarp(0.1f, 0.2f, 0.5f, 1.0f);
        PostProcSetColorFilterBase(0xFF0000, 0x00FF00, 0.5f, 0.75f, 0.25f);
        PostProcSetSunPosition(0.25f, 0.75f);
        PostProcSetDepthFocus(10.0f, 20.0f);
        PostProcSetDepthScale(300.0f);
        PostProcSetSelectionColors(1, outline1, fill1);
        PostProcSetSelectionColors(2, outline0, fill0);
    });
    // The combine must set these from what the chain hands it.
    const float zero[4] = {};
    for (uint32_t token : {0x34BEB2D6u, 0x3045367Au, 0x3D918C07u, 0x30A76C71u})
        GrDevSetShaderConstant(token, zero);
    EXPECT_EQ(Frame(), "clear; ZoomBlend s2>s1; DepthEdgeBlur s1,s9>s2; LightShaftMask s1>s5; LightShafts s1,s5>s2; "
                       "SelectionMask s1>s2; " + kBloom + "; Combine31 s2,s5>s3; AntiAlias s3>bb");

    using V = std::vector<float>;
    const std::pair<uint32_t, V> constants[] = {
        {0x97718AC3, {0.8197669983f, 0.91f, 0.3f, 1.0f}},
        {0x35AA991D, {0.25f, 0.75f, 0.0f, 0.0f}},
        {0xC75C2A59, {0.125f, 0.75f, 0.0f, 0.5f}},
        {0x97355970, {10.0f, 20.0f, 0.0f, 0.0f}},
        {0x8E2A9A84, {0.25f, 0.25f, 0.25f, 0.0f}},
        {0x3716DB6B, {0.5f, 0.25f, 0.125f, 1.0f}},
        {0xC4C49528, V(4, 0.25f)},
        {0x304F3D28, {0.004f, 1.0f, 0.004f, 0.75f}},
        {0x30B1731F, {1.0f, 0.0f, 0.0f, 0.5f}},
        {0x3731E64A, {0.5f, 1.0f, 0.1f, 0.2f}},
        {0x34BEB2D6, V(outline1, outline1 + 4)},
        {0x3045367A, V(fill1, fill1 + 4)},
        {0x3D918C07, V(outline0, outline0 + 4)},
        {0x30A76C71, V(fill0, fill0 + 4)},
    };
    for (const auto& [token, values] : constants)
        EXPECT_EQ(PostProcTestConstant(token), values) << std::hex << token;
    // The last passes' exact calls: the combine on the grid into surface 3,
    // then the filter's quad onto the back buffer.
    const Lines targets = D3dRecordTestCallsIf([](const std::string& line) {
        return line.find("SetRenderTarget(") != std::string::npos ||
               line.find("DrawIndexedPrimitive(") != std::string::npos;
    });
    ASSERT_GE(targets.size(), 4u);
    const Lines tail(targets.end() - 4, targets.end());
    EXPECT_EQ(Slot(PostProcTestBetween(tail[0], 0, ", ", ")")), "s3");
    EXPECT_EQ(tail[1], "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 1600, 0, 3042) -> D3D_OK");
    EXPECT_EQ(tail[2], "SetRenderTarget(0, dev2.bb) -> D3D_OK");
    EXPECT_EQ(tail[3], "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2) -> D3D_OK");
}

// The device calls of a short frame: the scene surface with its depth, the
// flush before the device copy into the work surface, the combine straight
// onto the back buffer.
TEST_F(PostProcChainTest, ACombineOntoTheBackBufferMakesTheseCalls) {
    Start(POST_FLAG_DEPTH | POST_FLAG_COLOR_FILTER);
    const size_t from = Calls().size();
    Frame();
    const Lines kept = {"SetRenderTarget(", "SetDepthStencilSurface(", "Clear(", "Scene(", "StretchRect(",
                        "DrawIndexedPrimitive(", "SetTexture("};
    const Lines all = Calls();
    Lines calls;
    for (size_t i = from; i < all.size(); ++i)
        for (const std::string& part : kept)
            if (all[i].find(part) != std::string::npos) {
                calls.push_back(Named(all[i].substr(0, all[i].find(" -> "))));
                break;
            }
    EXPECT_EQ(calls, (Lines{"SetRenderTarget(0, s1)", "SetDepthStencilSurface(s10)", "Clear(0, null, 0x3, 0x0, 1, 0)",
                            "EndScene()", "StretchRect(s1, null, s2, null, D3DTEXF_NONE)",
                            "SetRenderTarget(0, dev2.bb)", "SetDepthStencilSurface(dev2.ds)", "BeginScene()",
                            "SetTexture(0, s2)", "SetTexture(1, s5)",
                            "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)"}));
}

// The blurs run twice, at spread q and then 2q, with the bloom's gain.
TEST_F(PostProcChainTest, BloomBlursAtTheScaleThenTwiceIt) {
    struct Case {
        float scale;
        Lines blurs;
    };
    // Quarter surfaces of 256 x 192 and, at half scale, 128 x 96; gain 0.5.
    const Case cases[] = {
        {1.0f,
         {"BlurHorizontal s5>s6 {0.00390625, 0.00520833, 1, 1.5}",
          "BlurVertical s6>s5 {0.00390625, 0.00520833, 1, 1.5}",
          "BlurHorizontal s5>s6 {0.00390625, 0.00520833, 2, 1.5}",
          "BlurVertical s6>s5 {0.00390625, 0.00520833, 2, 1.5}"}},
        {0.5f,
         {"BlurHorizontal s5>s6 {0.0078125, 0.0104167, 0.5, 1.5}",
          "BlurVertical s6>s5 {0.0078125, 0.0104167, 0.5, 1.5}",
          "BlurHorizontal s5>s6 {0.0078125, 0.0104167, 1, 1.5}",
          "BlurVertical s6>s5 {0.0078125, 0.0104167, 1, 1.5}"}},
    };
    for (const Case& c : cases) {
        Start(POST_FLAG_DEPTH | POST_FLAG_BLOOM, [&] {
            PostProcSetResolutionScale(c.scale, 0.0f);
            PostProcTestBloomOn();
        });
        const size_t from = Calls().size();
        Frame();
        EXPECT_EQ(DrawConstants(from, "Blur"), c.blurs) << c.scale;
        PostProcShutdown();
    }
}

// The chain's profiler zones, with the bloom and the combine inside the
// chain's own.
TEST_F(PostProcChainTest, TheChainOpensItsZones) {
    Start(POST_FLAG_DEPTH | POST_FLAG_BLOOM, PostProcTestBloomOn);
    static uint64_t s_cycles;
    GrPerfSetCycleQuery([](uint64_t* cycles) {
        *cycles = ++s_cycles;
        return true;
    });
    Frame();
    GrPerfFrameEnd();
    std::vector<std::pair<std::string, uint32_t>> zones;
    const GrPerfTimeline& timeline = GrPerfPreviousTimeline();
    for (const GrPerfZone& zone : timeline.zones) {
        const std::string name = zone.name;
        if (name == "PostProcEnd" || name == "PostProcDownAndBlur" || name == "PostProcCombine")
            zones.emplace_back(name, zone.level);
    }
    ASSERT_FALSE(zones.empty());
    // The combine pass opens a zone of the same name inside the chain's.
    const uint32_t base = zones[0].second;
    std::erase_if(zones, [base](const auto& zone) { return zone.second > base + 1; });
    EXPECT_EQ(zones, (std::vector<std::pair<std::string, uint32_t>>{
                         {"PostProcEnd", base}, {"PostProcDownAndBlur", base + 1}, {"PostProcCombine", base + 1}}));
}

// A steady frame creates no materials.
TEST_F(PostProcChainTest, EachPassMaterialIsCreatedOnce) {
    Start(~0u, [] {
        PostProcSetHooks({nullptr, nullptr, PostProcAntiAlias});
        PostProcTestBloomOn();
        PostProcSetZoomBlend(0.5f, 1.25f);
        PostProcSetWarp(0.1f, 0.2f, 0.5f, 1.0f);
        PostProcSetSunPosition(0.5f, 0.5f);
    });
    const uint32_t probes = PostProcCacheCountMaterials();
    Frame();
    const uint32_t first = PostProcCacheCountMaterials();
    EXPECT_GT(first, probes);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_EQ(PostProcCacheCountMaterials(), first) << frame;
    }
}

TEST_F(PostProcChainTest, TheSelectionColoursAreKeptAsSet) {
    float colors[4][4];
    PostProcGetSelectionColors(colors);
    EXPECT_EQ(std::vector<float>(&colors[0][0], &colors[0][0] + 16),
              std::vector<float>(&kPostTestSelection[0][0][0], &kPostTestSelection[0][0][0] + 16));
    const float outline[4] = {1, 2, 3, 4};
    const float fill[4] = {5, 6, 7, 8};
    PostProcSetSelectionColors(2, outline, fill);
    PostProcSetSelectionColors(3, fill, outline);  // no such pair
    PostProcGetSelectionColors(colors);
    EXPECT_EQ(std::vector<float>(&colors[2][0], &colors[2][0] + 8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(std::vector<float>(&colors[0][0], &colors[0][0] + 4), (std::vector<float>{0.7f, 0, 0, 1}));
}

}  // namespace
