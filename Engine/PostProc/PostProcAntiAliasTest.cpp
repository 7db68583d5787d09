// The anti-aliasing pass on the recording backend (its constant, material,
// texture and target), and the compute module's load and unload against
// the scripted compute driver, from the hooks of start-up and shutdown.

#include "Engine/Compute/Windows/ComputeMlaaModule.h"
#include "Engine/Compute/Windows/ComputeTestFake.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcTestUtil.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::u16string>;

// Token under which the pass leaves one over its source's width and height, in the first two of
// four floats.
constexpr uint32_t kPostTestTexel = 0xB9198626;

// Searches the device layer's table of global constants and copies out the four floats. A token
// that was never set gives an empty vector, which equals no expected value, so the comparison
// fails.
std::vector<float> PostAaTestGlobalConstant(uint32_t token) {
    uint32_t count = 0;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].token == token)
            return std::vector<float>(entries[i].values, entries[i].values + 4);
    return {};
}

// The recording device's name of a surface's texture ("tex7"), seen in a
// bind of the slot.
std::string PostAaTestTextureName(uint32_t slot) {
    EXPECT_NE(PostProcGetRenderTarget(slot), nullptr);
    // Binds reach the log at a flush, so pending ones go out before the log is cleared and cannot
    // be taken for this slot's.
    GrDevFlush();
    D3dRecordClearLog();
    const uint32_t black = 0;
    PostProcBindAndClear(slot, GR_CLEAR_COLOR, black);
    // Its own bind is logged as "dev2.bb", which the "tex" filter below passes over.
    PostProcRestoreBackBuffer();
    const std::vector<std::string> binds = D3dRecordTestLines("SetRenderTarget(0, tex");
    if (binds.empty())
        return "?";
    // From "SetRenderTarget(0, tex7.L0) -> D3D_OK", `at` is 19 and ".L0" is at 23, so the four
    // characters "tex7" remain.
    const size_t at = binds[0].find("tex");
    return binds[0].substr(at, binds[0].find(".L0") - at);
}

// Each kernel's name and parameter count, "MLAA 10".
std::vector<std::string> PostAaTestDeclared(const std::vector<ComputeFakeKernel>& kernels) {
    std::vector<std::string> declared;
    for (const ComputeFakeKernel& kernel : kernels)
        declared.push_back(kernel.name + " " + std::to_string(kernel.params));
    return declared;
}

class PostProcAntiAliasTest : public CPostProcTest {
protected:
    void SetUp() override {
        CPostProcTest::SetUp();
        if (!m_device)
            return;
        // The fake's state is shared by the tests; the reset starts its counters at zero, so each
        // test can expect absolute counts.
        s_computeFake = {};
        ComputeFakeRegister({}, &m_entries);
    }
    void TearDown() override {
        if (m_device) {
            // Unloading comes first, while the scripted driver is still registered, so a module
            // that a test left loaded gives its context back before the balance is checked.
            PostProcUnloadComputeModule();
            EXPECT_EQ(s_computeFake.ctxDestroys, s_computeFake.ctxCreates);
            D3dRegisterModule(nullptr, nullptr, 0);
        }
        CPostProcTest::TearDown();
    }
    // With a null device the compute load stops before it reaches the driver (the NoDeviceObject
    // case), so the pass tests run without compute.
    void Start(CIGrDevice* device) {
        PostProcDetectCaps();
        PostProcStartup(device);
    }

    std::vector<SD3dModuleEntry> m_entries;  // the scripted driver's, registered
};

// ---- The pass ----

struct PostAaPassCase {
    uint32_t source;
    uint32_t destination;
    // One over the source's width and height, not the destination's: the quarter surface is 256 x
    // 192 here, whatever it is drawn into.
    float texel[2];
};

TEST_F(PostProcAntiAliasTest, ThePassDrawsTheSourceIntoTheDestinationWithItsTexel) {
    Start(nullptr);
    // A view's transforms, which the return to the back buffer gives the
    // 2D renderer again.
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 1, 100);
    PostProcAdvance(1.0f / 60);
    PostProcBeginFrame(true, 0);  // the pass projection
    const PostAaPassCase cases[] = {
        {POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, {1.0f / 1024, 1.0f / 768}},
        {POST_SURFACE_QUARTER_A, POST_SURFACE_WORK, {1.0f / 256, 1.0f / 192}},
    };
    for (const PostAaPassCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.source << " destination " << c.destination);
        // Both names are looked up before the log is cleared for the pass, because the lookup
        // clears the log and adds binds of its own.
        const std::string source = PostAaTestTextureName(c.source);
        const std::string destination =
            c.destination == POST_SURFACE_BACK_BUFFER ? "dev2.bb" : PostAaTestTextureName(c.destination) + ".L0";
        // Without this the second case would also count the first case's material.
        PostProcClearMaterialCache();
        PostProcBindSurface(POST_SURFACE_REFLECTION, POST_SURFACE_COUNT);  // the pass binds its own
        // Sends the reflection bind out ahead of the clear, so the one SetRenderTarget expected
        // below can only be the pass's.
        GrDevFlush();
        D3dRecordClearLog();
        PostProcAntiAlias(c.source, c.destination);
        EXPECT_EQ(PostAaTestGlobalConstant(kPostTestTexel), (std::vector<float>{c.texel[0], c.texel[1], 0, 0}));
        // One material, made for this row, pack, texture and mesh.
        EXPECT_EQ(PostProcCacheCountMaterials(), 1u);
        // The key has to match the pass's own field by field. The count is taken again after the
        // lookup, since a lookup that had to make a material would raise it to 2.
        const PostProcPass want = {c.destination, 23, POST_PACK_ANTI_ALIAS, 1, {PostProcGetRenderTarget(c.source)},
                                   POST_MESH_QUAD, POST_COMBINE_NO_OPTIONS, 0};
        EXPECT_NE(PostProcCacheGetMaterial(want), nullptr);
        EXPECT_EQ(PostProcCacheCountMaterials(), 1u);
        EXPECT_EQ(D3dRecordTestLines(("SetTexture(0, " + source + ")").c_str()).size(), 1u);
        // The quad: four vertices, two triangles.
        const std::vector<std::string> draws = D3dRecordTestLines("DrawIndexedPrimitive(");
        ASSERT_EQ(draws.size(), 1u);
        // The arguments are base vertex, lowest index, vertex count, first index and triangle
        // count. The base vertex and first index are left open, so the quad may lie anywhere in
        // its buffers.
        EXPECT_TRUE(std::regex_search(draws[0], std::regex(R"(\(D3DPT_TRIANGLELIST, \d+, 0, 4, \d+, 2\))"))) << draws[0];
        EXPECT_EQ(D3dRecordTestCallsIf([](const std::string& line) {
                      return line.find("SetRenderTarget(") != std::string::npos;
                  }),
                  std::vector<std::string>{"SetRenderTarget(0, " + destination + ") -> D3D_OK"});
        EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
        PostProcRestoreBackBuffer();
    }
}

TEST_F(PostProcAntiAliasTest, TheBackBufferAsSourceAssertsAndDrawsNothing) {
    Start(nullptr);
    // A planted value tells a constant the pass left alone from one it wrote.
    const float mark[4] = {7, 7, 7, 7};
    GrDevSetShaderConstant(kPostTestTexel, mark);
    D3dRecordClearLog();
    PostProcAntiAlias(POST_SURFACE_BACK_BUFFER, POST_SURFACE_WORK);
    // The assert's text is the condition as written in the pass, so renaming its parameter changes
    // this string.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"source != POST_SURFACE_BACK_BUFFER"});
    m_asserts.Clear();
    EXPECT_EQ(PostProcCacheCountMaterials(), 0u);
    EXPECT_EQ(PostAaTestGlobalConstant(kPostTestTexel), (std::vector<float>{7, 7, 7, 7}));
    EXPECT_TRUE(D3dRecordTestLines("DrawIndexedPrimitive(").empty());
    EXPECT_TRUE(D3dRecordTestLines("SetRenderTarget(").empty());
}

// ---- The compute module ----

TEST_F(PostProcAntiAliasTest, TheManagerStartsWithTheComputeHooksAndTheFilter) {
    // There is no Start here: the hooks must be in place beforehand, because start-up loads the
    // module through them.
    const PostProcHooks& hooks = PostProcGetHooks();
    EXPECT_EQ(hooks.computeLoad, &PostProcLoadComputeModule);
    EXPECT_EQ(hooks.computeUnload, &PostProcUnloadComputeModule);
    EXPECT_EQ(hooks.antiAlias, &PostProcAntiAlias);
}

TEST_F(PostProcAntiAliasTest, StartUpLoadsTheModuleAndShutdownUnloadsIt) {
    std::vector<void*> streams;  // the driver's, as destroyed
    // The fake is not reset between rounds, so its counts add up: in round 2 there are 2 inits and
    // 6 function names.
    for (unsigned run = 1; run <= 2; ++run) {
        SCOPED_TRACE(testing::Message() << "start-up " << run);
        Start(m_device);
        EXPECT_EQ(s_computeFake.inits, run);
        EXPECT_EQ(s_computeFake.d3dDevice, GrDx9GetDevice());
        ASSERT_EQ(s_computeFake.modules.size(), run);
        // A copy of the module text (freed after the load), in which the
        // driver found what the stored text declares.
        EXPECT_NE(s_computeFake.modules.back().image, kComputeMlaaModuleText);
        EXPECT_EQ(PostAaTestDeclared(s_computeFake.modules.back().kernels),
                  PostAaTestDeclared(ComputeFakeParseEntries(kComputeMlaaModuleText)));
        const std::vector<std::string> kernels = {"MLAA", "ComputeColorDifferences", "VisualizeColorDifferences"};
        EXPECT_EQ(std::vector<std::string>(s_computeFake.functionNames.end() - 3, s_computeFake.functionNames.end()),
                  kernels);
        EXPECT_EQ(s_computeFake.streamCreates, run);
        // Only earlier rounds' contexts are gone; this round's lives until the shutdown below.
        EXPECT_EQ(s_computeFake.ctxDestroys, run - 1);

        // A second load while loaded does nothing.
        PostProcLoadComputeModule(m_device);
        EXPECT_EQ(s_computeFake.inits, run);
        EXPECT_EQ(s_computeFake.modules.size(), run);
        EXPECT_EQ(s_computeFake.functionNames.size(), 3 * run);

        PostProcShutdown();
        // The list grows by one stream a round, so the comparison also catches a stream destroyed
        // twice or out of order.
        streams.push_back(ComputeFakeObject(COMPUTE_FAKE_STREAM, run));
        EXPECT_EQ(s_computeFake.destroyedStreams, streams);
        EXPECT_EQ(s_computeFake.ctxDestroys, run);
        EXPECT_EQ(s_computeFake.destroyedContext, ComputeFakeObject(COMPUTE_FAKE_CONTEXT, run));
        // Unloaded once: another unload reaches nothing of the driver's.
        PostProcUnloadComputeModule();
        EXPECT_EQ(s_computeFake.destroyedStreams, streams);
        EXPECT_EQ(s_computeFake.ctxDestroys, run);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
    EXPECT_TRUE(m_logs.Texts(LOG_SEVERITY_ERROR).empty());
}

// A load that stops early, and what it left behind.
struct PostAaLoadFailure {
    const char* label;
    bool device;  // a device object given
    // Run in the test's body, because SetUp resets the fake and would wipe anything set earlier.
    std::function<void()> script;
    Texts errors;
    unsigned inits;
    unsigned contexts;  // made and destroyed again
};

// googletest finds this by argument type, so it stays in the struct's namespace; failures then
// show the label instead of raw bytes.
void PrintTo(const PostAaLoadFailure& c, std::ostream* os) {
    *os << c.label;
}

class PostProcAntiAliasLoadTest : public PostProcAntiAliasTest,
                                  public testing::WithParamInterface<PostAaLoadFailure> {};

// Checks that a failed load undoes what it made, then that it does not block a later one. A
// rejected module, for example, has made one context and must destroy it, with no function looked
// up and no stream created.
TEST_P(PostProcAntiAliasLoadTest, AFailedLoadLeavesNothingLoaded) {
    const PostAaLoadFailure& c = GetParam();
    c.script();
    PostProcLoadComputeModule(c.device ? m_device : nullptr);
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), c.errors);
    EXPECT_EQ(s_computeFake.inits, c.inits);
    EXPECT_EQ(s_computeFake.ctxCreates, c.contexts);
    EXPECT_EQ(s_computeFake.ctxDestroys, c.contexts);
    EXPECT_TRUE(s_computeFake.functionNames.empty());
    EXPECT_EQ(s_computeFake.streamCreates, 0u);
    // Nothing to unload; the next load with a working driver loads.
    PostProcUnloadComputeModule();
    EXPECT_EQ(s_computeFake.ctxDestroys, c.contexts);
    // The failed load may have counted an init already, so the retry is measured from here: 0 to 1
    // without a device object, 1 to 2 in the other cases.
    const unsigned inits = s_computeFake.inits;
    s_computeFake.initResult = s_computeFake.d3dCtxResult = s_computeFake.moduleResult = 0;
    // This load succeeds and stays loaded; TearDown unloads it.
    PostProcLoadComputeModule(m_device);
    EXPECT_EQ(s_computeFake.inits, inits + 1);
    EXPECT_EQ(s_computeFake.streamCreates, 1u);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Each row fails one step later than the row before: device object, driver init, context, module.
// Only the last has a context to give back, and only the first is silent.
const PostAaLoadFailure kPostAaLoadFailures[] = {
    {"NoDeviceObject", false, [] {}, {}, 0, 0},
    {"DriverInitFails", true, [] { s_computeFake.initResult = 3; }, {u"CUDA initialization failed with 3"}, 1, 0},
    {"ContextFails", true, [] { s_computeFake.d3dCtxResult = 2; },
     {u"CUDA context creation failed with error: 2"}, 1, 0},
    {"ModuleRejected", true, [] { s_computeFake.moduleResult = 218; }, {u"Error loading MLAA compute module."}, 1,
     1},
};

INSTANTIATE_TEST_SUITE_P(, PostProcAntiAliasLoadTest, testing::ValuesIn(kPostAaLoadFailures),
                         ComputeTestLabel<PostAaLoadFailure>);

TEST_F(PostProcAntiAliasTest, WithoutTheDriverLibraryStartUpRunsWithoutCompute) {
    // Takes back the registration SetUp made, so the load finds no driver.
    D3dRegisterModule(nullptr, nullptr, 0);
    Start(m_device);
    // The error has the form of a failed init, yet the fake's init is never called, as the last
    // check shows; the code in it does not come from the script.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), Texts{u"CUDA initialization failed with 999"});
    // The surfaces and the filter's hook do not depend on the compute module, so both are there
    // after its load has failed.
    EXPECT_NE(PostProcGetRenderTarget(POST_SURFACE_LIGHT), nullptr);
    EXPECT_EQ(PostProcGetHooks().antiAlias, &PostProcAntiAlias);
    PostProcShutdown();
    EXPECT_EQ(s_computeFake.inits, 0u);
}

}  // namespace
