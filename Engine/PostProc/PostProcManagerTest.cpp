// The post-process manager on the recording backend: capability rules, the
// surface set (built, kept, revalidated after a device loss, failed), the
// order of a frame's binds and clears for a table of masks, the material
// cache, the renderer's calls and the hooks.

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrRenderer.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProcPacks.h"
#include "Engine/PostProc/PostProcSurfaces.h"
#include "Engine/PostProc/PostProcTestUtil.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Matches the three kinds of call that choose or clear a target. The opening parenthesis in each
// pattern keeps a longer function name that merely begins the same way from matching.
bool PostProcTestIsTargetCall(const std::string& line) {
    for (const char* part : {"SetRenderTarget(", "SetDepthStencilSurface(", "Clear("})
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// Lists the target calls logged since the last D3dRecordClearLog, in the order they were made.
// Tests compare the list as a whole, so an extra, absent or reordered bind or clear shows up as a
// difference.
Calls PostProcTestTargetCalls() {
    return D3dRecordTestCallsIf(PostProcTestIsTargetCall);
}

// Counts textures created since the log was last cleared, so a test that wants zero for one step
// must clear the log just before it.
size_t PostProcTestCreations() {
    return D3dRecordTestLines("CreateTexture(").size();
}

// Tests call Start once per set, then Frame as often as they need, and use Name to write the
// expected log lines for a slot.
class PostProcManagerTest : public CPostProcTest {
protected:
    // Detects, starts and records the backend's name of each slot's
    // surface ("tex21.L0").
    void Start(CIGrDevice* device = nullptr) {
        // The order matters: detection fills the supported and enabled masks that start-up builds
        // the set from, and the advance then writes the active mask. A frame begun without an
        // advance would run on an old active mask.
        PostProcDetectCaps();
        m_names = PostProcTestStartNamed(device);
        PostProcAdvance(1.0f / 60);
    }
    // One frame as the map draws it when post-processing is not wanted.
    Calls Frame(bool clearColor) {
        // Clearing here limits the returned calls to this frame, so what start-up or an earlier
        // frame logged cannot leak in. The restore is expected to succeed even in frames that
        // bound no surface of their own.
        D3dRecordClearLog();
        PostProcBeginFrame(clearColor, 0xFF102030);
        EXPECT_TRUE(PostProcRestoreBackBuffer());
        return PostProcTestTargetCalls();
    }
    // Asking for a slot that has no recorded name gives an empty string and adds an entry to the
    // map, so any check of the map's size has to come first. The names hold until a device reset,
    // which makes the backend's textures again under new ones.
    std::string Name(uint32_t slot) { return m_names[slot]; }

    std::map<uint32_t, std::string> m_names;
};

// ---- Capabilities ----

struct PostProcCapsCase {
    const char* name;
    uint32_t caps;
    uint32_t memory;
    // The expected supported mask. The enabled mask is checked against it twice: after detection,
    // and after an attempt to enable every bit.
    uint32_t supported;
    // The slots that must hold a texture, bit n for slot n. 0x27E is slots 1 to 6 and 9, 0x400 is
    // slot 10, and 0x280000 is slots 19 and 21, ten textures in all.
    uint32_t surfaceMask;
};

TEST_F(PostProcManagerTest, CapabilitiesAndVideoMemoryDecideWhatIsSupported) {
    const uint32_t all = ~0u;
    // A row takes one thing away from the first and names what goes with it. Too little memory, no
    // render targets or no non-power-of-two textures empties both masks. The loss of depth
    // textures costs the feature bits 0x118 and slot 10, the loss of shadow maps costs bit 0x800
    // and slots 19 and 21, and stereo costs bit 0x200 but no surface.
    const PostProcCapsCase cases[] = {
        {"everything", kPostTestCaps, kPostTestMemory, all, 0x27E | 0x400 | 0x280000},
        {"a byte below 32 MiB", kPostTestCaps, kPostTestMemory - 1, 0, 0},
        {"no render targets", kPostTestCaps & ~0x100000u, kPostTestMemory, 0, 0},
        {"no non-power-of-two", kPostTestCaps & ~0x2000u, kPostTestMemory, 0, 0},
        {"no depth textures", kPostTestCaps & ~0x8u, kPostTestMemory, all & ~0x118u, 0x27E | 0x280000},
        {"no shadow maps", kPostTestCaps & ~0x400000u, kPostTestMemory, all & ~0x800u, 0x27E | 0x400},
        {"stereo", kPostTestCaps | 0x1000000u, kPostTestMemory, all & ~0x200u, 0x27E | 0x400 | 0x280000},
    };
    for (const PostProcCapsCase& c : cases) {
        SetDevice(c.caps, c.memory);
        PostProcDetectCaps();
        EXPECT_EQ(PostProcGetSupportedMask(), c.supported) << c.name;
        // Detection also sets the default choice: 0xFFFFAF33 leaves out the bits 0x50CC, which
        // stay off until asked for. Without depth textures the supported mask is 0xFFFFFEE7, so
        // 0xFFFFAE23 is enabled.
        EXPECT_EQ(PostProcGetEnabledMask(), c.supported & 0xFFFFAF33) << c.name;
        // Nothing outside the supported mask can be enabled.
        PostProcEnable(~0u);
        EXPECT_EQ(PostProcGetEnabledMask(), c.supported) << c.name;
        // Cleared so that the creation count below covers this start-up alone and not those of
        // earlier rows.
        D3dRecordClearLog();
        PostProcStartup(nullptr);
        EXPECT_EQ(PostProcSurfacesGetMask(), c.surfaceMask) << c.name;
        EXPECT_EQ(PostProcGetRenderTarget(POST_SURFACE_SCENE) != nullptr, c.supported != 0) << c.name;
        EXPECT_EQ(PostProcGetRenderTarget(POST_SURFACE_SHADOW) != nullptr, (c.surfaceMask & 0x80000) != 0) << c.name;
        EXPECT_EQ(PostProcGetRenderTarget(POST_SURFACE_DEPTH) != nullptr, (c.surfaceMask & 0x400) != 0) << c.name;
        // With nothing supported the whole sequence of a frame must still be callable: no texture
        // is made and the back buffer serves as the scene surface.
        if (!c.supported) {
            EXPECT_EQ(PostProcTestCreations(), 0u) << c.name;
            PostProcAdvance(0.1f);
            PostProcBeginFrame(true, 0);
            EXPECT_EQ(PostProcGetSceneSurface(), POST_SURFACE_BACK_BUFFER) << c.name;
            PostProcRestoreBackBuffer();
        }
        // Shutting down empties the supported mask too, so the next row's result comes from its
        // own detection.
        PostProcShutdown();
        EXPECT_EQ(PostProcGetSupportedMask(), 0u);
        EXPECT_FALSE(PostProcIsStarted());
    }
}

TEST_F(PostProcManagerTest, LevelsAndTheShadowSwitch) {
    PostProcDetectCaps();
    const uint32_t depthBits = POST_FLAG_DEPTH_BLUR | POST_FLAG_DEPTH_EDGE_BLUR;
    // Each level with the depth bits it leaves enabled. Level 3 lies outside the range and acts as
    // 0, both in the bits and in what PostProcGetLevel returns.
    const std::pair<uint32_t, uint32_t> levels[] = {{1, POST_FLAG_DEPTH_BLUR}, {2, depthBits}, {3, 0}, {0, 0}};
    for (auto [level, bits] : levels) {
        // Level 2 first turns both bits on, so the level under test has to clear those it does not
        // include. Otherwise level 1 could pass merely because the edge bit was off already.
        PostProcSetLevel(2);
        PostProcSetLevel(level);
        EXPECT_EQ(PostProcGetEnabledMask() & depthBits, bits) << level;
        EXPECT_EQ(PostProcGetLevel(), level == 3 ? 0 : level);
    }
    const float inf = INFINITY;
    // The switch does more than change the mask: it writes two shader constants at once. Off gives
    // infinity, 0, infinity, 0 and on gives four zeros, so both states are read back from the
    // device.
    PostProcDisable(POST_FLAG_SHADOWS);
    EXPECT_FALSE(PostProcIsEnabled(POST_FLAG_SHADOWS));
    for (uint32_t token : {0x5019BB68u, 0x315C0ED5u})
        EXPECT_EQ(PostProcTestConstant(token), (std::vector<float>{inf, 0, inf, 0})) << std::hex << token;
    PostProcEnable(POST_FLAG_SHADOWS);
    EXPECT_TRUE(PostProcIsEnabled(POST_FLAG_SHADOWS));
    for (uint32_t token : {0x5019BB68u, 0x315C0ED5u})
        EXPECT_EQ(PostProcTestConstant(token), (std::vector<float>{0, 0, 0, 0})) << std::hex << token;
}

// ---- The surface set ----

TEST_F(PostProcManagerTest, TheSetIsBuiltAtStartUpWithTheSizesOfTheScreen) {
    // The shadow module's size outlives a set (a map loaded before may have
    // set it): the default one.
    PostProcSetShadowSize(1024);
    Start();
    ASSERT_EQ(m_names.size(), std::size(kPostTestCreationOrder));
    const Calls created = D3dRecordTestCallsIf([](const std::string& l) { return l.find("CreateTexture(") != std::string::npos; });
    const Calls want = {
        "CreateTexture(1024, 768, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)",
        "CreateTexture(1024, 768, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)",
        "CreateTexture(1024, 768, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)",
        "CreateTexture(1024, 768, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)",
        "CreateTexture(1024, 768, 1, 0x2, D3DFMT_INTZ, D3DPOOL_DEFAULT)",
        "CreateTexture(1024, 768, 1, 0x1, D3DFMT_R32F, D3DPOOL_DEFAULT)",
        "CreateTexture(1024, 1024, 1, 0x2, D3DFMT_D24X8, D3DPOOL_DEFAULT)",
        "CreateTexture(1024, 1024, 1, 0x2, D3DFMT_D24X8, D3DPOOL_DEFAULT)",
        "CreateTexture(256, 192, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)",
        "CreateTexture(256, 192, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT)",
    };
    // Stops the test here when the counts differ, since the loop below would otherwise index past
    // the end of the shorter list.
    ASSERT_EQ(created.size(), want.size());
    // Only the call with its arguments is compared. What the log appends after the closing
    // parenthesis is left out of the comparison.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(created[i].substr(0, want[i].size()), want[i]) << i;
    // Quarter surfaces divide each side by four: 1024 / 4 = 256 and 768 / 4 = 192. Shadow surfaces
    // ignore the screen and take the shadow module's size.
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_QUARTER_A), (ImgDims{256, 192}));
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_BACK_BUFFER), (ImgDims{1024, 768}));
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_WORK), (ImgDims{1024, 768}));
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_SHADOW), (ImgDims{1024, 1024}));
    EXPECT_FALSE(PostProcIsHighPrecision());
    // Starts at -1 so that the 0 expected below proves that the call wrote it.
    float aspect = -1;
    EXPECT_EQ(PostProcGetResolutionScale(&aspect), 1.0f);
    EXPECT_EQ(aspect, 0.0f);
    EXPECT_NE(PostProcGetLightBuffer(), nullptr);
    // These are slots whose bit is clear in the full surface mask, and 99 as a number far above
    // them. All must give null and not a stray pointer.
    for (uint32_t slot : {0u, 7u, 8u, 11u, 18u, 20u, 22u, 23u, 99u})
        EXPECT_EQ(PostProcGetRenderTarget(slot), nullptr) << slot;

    // The shadow size follows the shadow module.
    D3dRecordClearLog();
    // The second call repeats the size and must create nothing: two shadow surfaces make two
    // creations, where a rebuild on each call would log four.
    PostProcSetShadowSize(512);
    PostProcSetShadowSize(512);
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_SHADOW), (ImgDims{512, 512}));
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_SHADOW_BACKLIGHT), (ImgDims{512, 512}));
    EXPECT_EQ(D3dRecordTestLines("CreateTexture(512, 512, 1, 0x2, D3DFMT_D24X8").size(), 2u);
}

TEST_F(PostProcManagerTest, ATinyScreenStillGetsSurfacesOfFourAndOne) {
    // Two pixels is less than the smallest sizes allowed. Full-size surfaces are raised to 4 by 4
    // and the quarter ones come out as 1 by 1, so no texture of size zero is ever requested here.
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 2, false);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, 2, false);
    Start();
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_SCENE), (ImgDims{4, 4}));
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_QUARTER_B), (ImgDims{1, 1}));
    EXPECT_EQ(D3dRecordTestLines("CreateTexture(1, 1, 1, 0x1, D3DFMT_A8R8G8B8").size(), 2u);
    // Puts back the 1024 by 768 that the other tests' expected sizes assume.
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 1024, false);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, 768, false);
}

TEST_F(PostProcManagerTest, AnUnchangedScreenKeepsTheSetAndANewSizeBuildsItAgain) {
    Start();
    CIGrTexture* scene = PostProcGetRenderTarget(POST_SURFACE_SCENE);
    // One frame runs before the log is cleared, so the counts that follow describe a repeated
    // frame on an unchanged screen.
    Frame(true);
    D3dRecordClearLog();
    Frame(true);
    EXPECT_EQ(PostProcTestCreations(), 0u);
    EXPECT_EQ(PostProcGetRenderTarget(POST_SURFACE_SCENE), scene);

    // A screen of no width fails the frame's check and keeps the set.
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 0, false);
    D3dRecordClearLog();
    Frame(true);
    // The failed check sends only this frame to the back buffer. The textures stay as they are,
    // ready for a frame with a usable size.
    EXPECT_EQ(PostProcGetSceneSurface(), POST_SURFACE_BACK_BUFFER);
    EXPECT_EQ(PostProcGetRenderTarget(POST_SURFACE_SCENE), scene);
    EXPECT_EQ(PostProcTestCreations(), 0u);

    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 800, false);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, 600, false);
    D3dRecordClearLog();
    PostProcBeginFrame(true, 0);
    PostProcRestoreBackBuffer();
    // Four and not five: the fifth full-size colour surface has the format D3DFMT_R32F and does
    // not match this text. The quarter surfaces follow the new size, 800 / 4 = 200 and 600 / 4 =
    // 150.
    EXPECT_EQ(D3dRecordTestLines("CreateTexture(800, 600, 1, 0x1, D3DFMT_A8R8G8B8").size(), 4u);
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_QUARTER_A), (ImgDims{200, 150}));
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 1024, false);
    GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, 768, false);
}

TEST_F(PostProcManagerTest, AfterADeviceLossTheSetIsRevalidatedNotRebuilt) {
    Start();
    Frame(true);
    std::vector<CIGrTexture*> before;
    for (uint32_t slot = 0; slot < POST_SURFACE_COUNT; ++slot)
        before.push_back(PostProcGetRenderTarget(slot));
    // The loss has to be staged in this order: Present reports it, the reset is then permitted,
    // and a clear gives the flush a scene to open. The reset count shows that exactly one reset
    // took place, without which the checks below would prove nothing.
    const uint32_t resets = GrDevGetResetCount();
    D3dRecordInjectFault(D3D_FAULT_LOST_AT_PRESENT);
    GrDevPresent();
    D3dRecordAllowReset();
    const uint32_t black = 0;
    GrDevClear(GR_CLEAR_COLOR, &black);
    GrDevFlush();  // the scene this opens resets the device
    ASSERT_EQ(GrDevGetResetCount(), resets + 1);

    D3dRecordClearLog();
    PostProcBeginFrame(true, 0);
    PostProcRestoreBackBuffer();
    // No surface made again; every surface bound once more by the walk.
    EXPECT_EQ(PostProcTestCreations(), 0u);
    for (uint32_t slot = 0; slot < POST_SURFACE_COUNT; ++slot)
        EXPECT_EQ(PostProcGetRenderTarget(slot), before[slot]) << slot;
    // The backend's textures were made again by the reset itself, under
    // new names: count the binds of surfaces (not the back buffer's).
    EXPECT_EQ(D3dRecordTestLines("SetRenderTarget(0, tex").size(), 7u + 1u);
    // The walk binds the seven colour surfaces and three depth surfaces, the latter being scene
    // depth and the two shadow maps. The one added to each count is the frame's own bind of the
    // scene surface and its depth.
    EXPECT_EQ(D3dRecordTestLines("SetDepthStencilSurface(tex").size(), 3u + 1u);
    EXPECT_EQ(PostProcGetSceneSurface(), POST_SURFACE_SCENE);
    // Validated again: the next frame binds nothing but its own surfaces.
    D3dRecordClearLog();
    Frame(true);
    // One bind of each kind is what an ordinary frame makes, so a walk repeated every frame would
    // show up here as eight and four.
    EXPECT_EQ(D3dRecordTestLines("SetRenderTarget(0, tex").size(), 1u);
    EXPECT_EQ(D3dRecordTestLines("SetDepthStencilSurface(tex").size(), 1u);
}

TEST_F(PostProcManagerTest, ASurfaceThatCannotBeMadeFailsTheSetAndFramesRunWithout) {
    PostProcDetectCaps();
    // Makes the creation of the set fail partway, at slot 1 as the logged error says.
    D3dRecordFailCall("GetSurfaceLevel", D3DERR_INVALIDCALL, 1);
    PostProcStartup(nullptr);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Failed to create post proc surface 1"));
    // One failure empties the whole set. No half-built set remains, so callers can take a non-null
    // scene texture as a sign that the set is there.
    for (uint32_t slot = 0; slot < POST_SURFACE_COUNT; ++slot)
        EXPECT_EQ(PostProcGetRenderTarget(slot), nullptr) << slot;
    EXPECT_EQ(PostProcGetDims(POST_SURFACE_SCENE), (ImgDims{0, 0}));
    PostProcAdvance(0.1f);
    // Two frames, because a retry could come in the second as well as in the first. Both only
    // clear the back buffer, without a single bind.
    for (int frame = 0; frame < 2; ++frame) {
        const Calls calls = Frame(true);
        EXPECT_EQ(PostProcGetSceneSurface(), POST_SURFACE_BACK_BUFFER);
        EXPECT_EQ(PostProcTestCreations(), 0u);  // not retried
        EXPECT_EQ(calls, (Calls{"Clear(0, null, 0x3, 0xff102030, 1, 0) -> D3D_OK"}));
    }
    // The next start-up tries again.
    PostProcShutdown();
    Start();
    EXPECT_NE(PostProcGetRenderTarget(POST_SURFACE_SCENE), nullptr);
}

// ---- A frame ----

struct PostProcFrameCase {
    const char* name;
    // Runs after Start, since detection resets the enabled mask and would undo anything switched
    // before it.
    std::function<void()> setup;
    bool clearColor;
    uint32_t scene;
    // True when the depth surface of the set is expected and false for the device's own. Read only
    // in the rows that draw into the scene surface.
    bool ownDepth;
    const char* shownColor;  // the debug modes clear in a colour of their own
};

TEST_F(PostProcManagerTest, AFrameBindsTheSceneSurfaceClearsAndReturnsToTheBackBuffer) {
    const PostProcFrameCase cases[] = {
        {"start-up mask", [] {}, true, POST_SURFACE_SCENE, true, "0xff102030"},
        {"depth only clear", [] {}, false, POST_SURFACE_SCENE, true, "0xff102030"},
        {"no own depth", [] { PostProcDisable(POST_FLAG_DEPTH); }, true, POST_SURFACE_SCENE, false, "0xff102030"},
        {"nothing enabled", [] { PostProcDisable(~0u); }, true, POST_SURFACE_BACK_BUFFER, false, "0xff102030"},
        {"bloom alone", [] { PostProcDisable(~0u); PostProcEnable(POST_FLAG_BLOOM); }, true,
         POST_SURFACE_BACK_BUFFER, false, "0xff102030"},  // enabled but nothing to do
        {"debug mode 2", [] { GrDevSetDebugMode(2); }, true, POST_SURFACE_BACK_BUFFER, false, "0x80"},
    };
    for (const PostProcFrameCase& c : cases) {
        Start();
        c.setup();
        // Start has already advanced once with the default mask. This second advance carries what
        // the setup changed into the active mask that the frame goes by.
        PostProcAdvance(1.0f / 60);
        const Calls calls = Frame(c.clearColor);
        EXPECT_EQ(PostProcGetSceneSurface(), c.scene) << c.name;
        Calls want;
        // Builds the expected log from the row: colour and depth binds, then the clear, then both
        // binds back to the device's surfaces. A row that stays on the back buffer expects the
        // clear alone, as nothing was bound that needs undoing.
        if (c.scene == POST_SURFACE_SCENE) {
            want.push_back("SetRenderTarget(0, " + Name(POST_SURFACE_SCENE) + ") -> D3D_OK");
            want.push_back(c.ownDepth ? "SetDepthStencilSurface(" + Name(POST_SURFACE_DEPTH) + ") -> D3D_OK"
                                      : "SetDepthStencilSurface(dev2.ds) -> D3D_OK");
        }
        // The flags are 0x1 for colour and 0x2 for depth, so 0x3 clears both. Depth is cleared in
        // either case, even when the caller keeps the colour.
        want.push_back(std::string("Clear(0, null, ") + (c.clearColor ? "0x3" : "0x2") + ", " + c.shownColor +
                       ", 1, 0) -> D3D_OK");
        if (c.scene == POST_SURFACE_SCENE) {
            want.push_back("SetRenderTarget(0, dev2.bb) -> D3D_OK");
            want.push_back("SetDepthStencilSurface(dev2.ds) -> D3D_OK");
        }
        EXPECT_EQ(calls, want) << c.name;
        // The debug mode belongs to the device and not to the set, so it would carry over into any
        // later frame if it were left on.
        GrDevSetDebugMode(0);
        PostProcShutdown();
    }
}

TEST_F(PostProcManagerTest, BindingTheSamePairAgainDoesNothing) {
    Start();
    D3dRecordClearLog();
    PostProcBindSurface(POST_SURFACE_WORK, POST_SURFACE_DEPTH);
    PostProcBindSurface(POST_SURFACE_WORK, POST_SURFACE_DEPTH);
    // The surface is bound already, so this only clears, and the depth surface bound with it
    // stays. The next call changes the target and gets the device's depth surface, as the log
    // expects.
    PostProcBindAndClear(POST_SURFACE_WORK, GR_CLEAR_DEPTH, 0);
    PostProcBindAndClear(POST_SURFACE_LIGHT, GR_CLEAR_COLOR, 0xFF);
    PostProcRestoreBackBuffer();
    EXPECT_EQ(PostProcTestTargetCalls(),
              (Calls{"SetRenderTarget(0, " + Name(POST_SURFACE_WORK) + ") -> D3D_OK",
                     "SetDepthStencilSurface(" + Name(POST_SURFACE_DEPTH) + ") -> D3D_OK",
                     "Clear(0, null, 0x2, 0x0, 1, 0) -> D3D_OK",
                     "SetRenderTarget(0, " + Name(POST_SURFACE_LIGHT) + ") -> D3D_OK",
                     "SetDepthStencilSurface(dev2.ds) -> D3D_OK",
                     "Clear(0, null, 0x1, 0xff, 1, 0) -> D3D_OK", "SetRenderTarget(0, dev2.bb) -> D3D_OK",
                     "SetDepthStencilSurface(dev2.ds) -> D3D_OK"}));
}

TEST_F(PostProcManagerTest, RenderingIntoASlotBindsItWithTheDepthAsked) {
    Start();
    CIGrScene* scene = GrSceneCreate();
    CIGrCamera* camera = GrCameraCreate();
    GrCameraSetScene(camera, scene);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    // The projection must be built before the camera is given its frustum, because
    // GrTransGetFrustum reads back what the transform calls have set up.
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 1, 100);
    GrCameraSetFrustum(camera, GrTransGetFrustum());
    struct Case {
        uint32_t slot;
        bool ownDepth;
        std::string depth;
    };
    // The device keeps what its first render makes (its white texture).
    const unsigned live = GrTextureGetLiveCount();
    const Case cases[] = {{POST_SURFACE_LIGHT, true, Name(POST_SURFACE_DEPTH)},
                          {POST_SURFACE_REFLECTION, false, "dev2.ds"}};
    for (const Case& c : cases) {
        D3dRecordClearLog();
        PostProcRenderCameraInto(c.slot, camera, c.ownDepth, 0x8000);
        PostProcRestoreBackBuffer();
        const Calls calls = PostProcTestTargetCalls();
        // At least two and not exactly two, because rendering the camera may add clears of its own
        // after the binds. Stopping here also keeps the two reads below within the list.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], "SetRenderTarget(0, " + Name(c.slot) + ") -> D3D_OK") << c.slot;
        EXPECT_EQ(calls[1], "SetDepthStencilSurface(" + c.depth + ") -> D3D_OK") << c.slot;
    }
    D3dRecordClearLog();
    // With no models the slot is still bound, with the device's depth surface, and nothing is
    // cleared. Earlier contents of a slot therefore survive an empty draw.
    PostProcDrawModelsInto(POST_SURFACE_WORK, 0, nullptr);
    PostProcRestoreBackBuffer();
    EXPECT_EQ(PostProcTestTargetCalls(),
              (Calls{"SetRenderTarget(0, " + Name(POST_SURFACE_WORK) + ") -> D3D_OK",
                     "SetDepthStencilSurface(dev2.ds) -> D3D_OK", "SetRenderTarget(0, dev2.bb) -> D3D_OK",
                     "SetDepthStencilSurface(dev2.ds) -> D3D_OK"}));
    camera->DecRef();
    scene->DecRef();
    // Adds the textures that the first render left alive in the device to the fixture's count, so
    // that they are not taken for a leak.
    m_live += GrTextureGetLiveCount() - live;
}

TEST_F(PostProcManagerTest, AFrameMayNotBeginWithASurfaceStillBound) {
    Start();
    // Left bound on purpose: the frame that follows must raise the assertion about the active
    // render target.
    PostProcBindSurface(POST_SURFACE_WORK, POST_SURFACE_COUNT);
    PostProcBeginFrame(true, 0);
    EXPECT_TRUE(m_asserts.Saw("!s_activeRenderTarget"));
    // Forgets the expected assertion, so the second check speaks only of the frame begun after the
    // restore.
    m_asserts.Clear();
    PostProcRestoreBackBuffer();
    PostProcBeginFrame(true, 0);
    EXPECT_FALSE(m_asserts.Saw("!s_activeRenderTarget"));
    PostProcRestoreBackBuffer();
}

// ---- Material cache ----

TEST_F(PostProcManagerTest, EachPassMaterialIsCreatedOnceForItsTexturesAndMesh) {
    Start();
    CIGrTexture* scene = PostProcGetRenderTarget(POST_SURFACE_SCENE);
    CIGrTexture* work = PostProcGetRenderTarget(POST_SURFACE_WORK);
    // The base pass, in the order of the struct's fields: destination, row 3, pack, one texture,
    // mesh and the two option words. The variants below change the part they are named after.
    const PostProcPass copy = {POST_SURFACE_WORK, 3, POST_PACK_COPY_POINT, 1, {scene}, POST_MESH_QUAD, 0, 0};
    struct Case {
        const char* name;
        PostProcPass pass;
        uint32_t materials;
    };
    PostProcPass other = copy;
    other.textures[0] = work;
    // This variant reads from the work surface, so it has to draw elsewhere: Direct3D does not
    // define the result of sampling a texture that is also the current render target.
    other.destination = POST_SURFACE_LIGHT;
    PostProcPass grid = copy;
    grid.mesh = POST_MESH_GRID;
    PostProcPass row = copy;
    // Same pack, texture and mesh, yet a new material is expected, because a pass searches only
    // its own row of the cache.
    row.row = 4;
    PostProcPass pack = copy;
    pack.pack = POST_PACK_COPY_BILINEAR;
    // The numbers are running totals after each draw. The last row repeats the first pass and
    // stays at 5, which shows that the entries made in between did not push the first one out.
    const Case cases[] = {
        {"first", copy, 1}, {"again", copy, 1}, {"other texture", other, 2}, {"grid", grid, 3},
        {"other row", row, 4}, {"other pack", pack, 5}, {"first again", copy, 5},
    };
    std::map<std::string, CIGrMaterial*> seen;
    for (const Case& c : cases) {
        D3dRecordClearLog();
        PostProcDrawPass(c.pass);
        EXPECT_EQ(PostProcCacheCountMaterials(), c.materials) << c.name;
        EXPECT_EQ(D3dRecordTestLines("DrawIndexedPrimitive(").size(), 1u) << c.name;
        EXPECT_FALSE(m_asserts.Saw("material != NULL")) << c.name;
    }
    // The getter adds no reference, so neither of these results is released.
    EXPECT_EQ(PostProcCacheGetMaterial(copy), PostProcCacheGetMaterial(copy));
    // The log still holds only the last row's draw, a quad of 4 vertices and 2 triangles.
    EXPECT_EQ(D3dRecordTestLines("DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)").size(), 1u);
    // The grid: 40 x 40 vertices, 39 x 39 cells of two triangles.
    D3dRecordClearLog();
    PostProcDrawPass(grid);
    EXPECT_EQ(D3dRecordTestLines("DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 1600, 0, 3042)").size(), 1u);
    // The cache holds its textures; clearing it lets them go.
    PostProcClearMaterialCache();
    EXPECT_EQ(PostProcCacheCountMaterials(), 0u);
    // More than three textures assert and make nothing.
    PostProcPass many = copy;
    // Only the count is raised, while the array still has three entries. The count must therefore
    // be checked before the textures are read, or the fourth read would run past the array.
    many.textureCount = 4;
    EXPECT_EQ(PostProcCacheGetMaterial(many), nullptr);
    EXPECT_TRUE(m_asserts.Saw("texCount <= arrsize(model.texture)"));
    m_asserts.Clear();
}

// ---- The renderer and the hooks ----

class CPostProcTestRenderer final : public CGrRenderer {};

// Kept at namespace scope because the hooks are plain function pointers, and a lambda converts to
// one only if it captures nothing.
CIGrDevice* s_postTestLoaded = nullptr;
int s_postTestUnloads = 0;

TEST_F(PostProcManagerTest, TheRendererStartsWithTheDeviceOnlyForGpuCompute) {
    // The anti-alias hook stays empty, which is allowed. The flag can still be enabled and
    // disabled below, since the mask does not depend on the hook.
    PostProcSetHooks({[](CIGrDevice* device) { s_postTestLoaded = device; }, [] { ++s_postTestUnloads; }, nullptr});
    CPostProcTestRenderer renderer;
    for (bool compute : {false, true}) {
        s_postTestLoaded = nullptr;
        s_postTestUnloads = 0;
        // The level and the flags are set between setup and init and take effect at once, before
        // any surface exists.
        renderer.PostProcSetup();
        renderer.PostProcSetLevel(2);
        EXPECT_EQ(PostProcGetLevel(), 2u);
        renderer.PostProcEnable(GR_POSTPROC_ANTIALIAS);
        EXPECT_TRUE(PostProcIsEnabled(POST_FLAG_ANTIALIAS));
        renderer.PostProcDisable(GR_POSTPROC_ANTIALIAS);
        EXPECT_FALSE(PostProcIsEnabled(POST_FLAG_ANTIALIAS));
        renderer.PostProcInit(m_device, compute);
        EXPECT_TRUE(PostProcIsStarted());
        // The compute module is handed the device only when compute was asked for, but the unload
        // hook runs once at shutdown in both rounds. An unload hook must therefore cope with a
        // load that never happened.
        EXPECT_EQ(s_postTestLoaded, compute ? m_device : nullptr);
        const int32_t id = GrTextureGetDdiId(PostProcGetRenderTarget(POST_SURFACE_SCENE));
        // The renderer gives out the texture's id instead of its pointer, and 0 for a slot that
        // has no texture, such as the back buffer.
        EXPECT_EQ(renderer.PostProcGetRenderTarget(POST_SURFACE_SCENE), uint32_t(id));
        EXPECT_EQ(renderer.PostProcGetRenderTarget(POST_SURFACE_BACK_BUFFER), 0u);
        renderer.PostProcShutdown();
        EXPECT_FALSE(PostProcIsStarted());
        EXPECT_EQ(s_postTestUnloads, 1);
        // The light buffer exists only while the manager is started, so a pointer fetched earlier
        // must not be used after shutdown.
        EXPECT_EQ(PostProcGetLightBuffer(), nullptr);
    }
}

}  // namespace
