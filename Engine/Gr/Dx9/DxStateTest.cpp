/*
 * Sends state commands to a recording Direct3D device and compares the text and order of the calls
 * it received. A typical test prepares textures or context fields, clears the log so that setup
 * calls do not count, runs a command on the fixture's context, then checks the result, the calls
 * and the fields left behind. Names such as tex3 and rt5 follow the order in which device objects
 * are created, so an extra texture in a test shifts them. The back buffer is 1024x768 unless a
 * test changes its description.
 */
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/Dx9/DxStateTestUtil.h"
#include "Engine/Gr/GrId.h"
#include "Tests/AssertCatcher.h"

#include <cmath>

namespace {

using Calls = std::vector<std::string>;

// The corners are fractions of the target in the order left, bottom, right, top, with the origin
// at the bottom left.
GrCmdSetViewport DxStateTestViewport(float x0, float y0, float x1, float y1, bool applyNow) {
    GrCmdSetViewport cmd{};
    cmd.hdr = {uint32_t(sizeof(cmd)), GR_CMD_SET_VIEWPORT};
    cmd.x0 = x0;
    cmd.y0 = y0;
    cmd.x1 = x1;
    cmd.y1 = y1;
    cmd.applyNow = applyNow;
    return cmd;
}

// The count is passed apart from the ids so that a test can ask for zero targets or for one target
// with id 0, two spellings of the back buffer. A depth id of 0 means no depth texture. The ids are
// copied without a bound, so the list must fit cmd.texture.
GrCmdSetRenderTargets DxStateTestTargets(uint32_t count, std::initializer_list<int32_t> textures,
                                         int32_t depth, bool useDepth) {
    GrCmdSetRenderTargets cmd{};
    cmd.hdr = {uint32_t(sizeof(cmd)), GR_CMD_SET_RENDER_TARGETS};
    cmd.count = count;
    uint32_t i = 0;
    for (int32_t id : textures)
        cmd.texture[i++] = id;
    cmd.depth = depth;
    cmd.useDepthBuffer = useDepth;
    return cmd;
}

// ---- Clear ----

struct DxStateClearCase {
    uint32_t flags;
    // Whether the context reports a stencil part in its depth buffer.
    bool stencil;
    bool textureTarget;
    uint32_t compatFlags;
    // The Clear call alone; the test adds the BeginScene and EndScene around it.
    const char* call;
};

TEST_F(DxStateTest, ClearOpensTheSceneAndClearsWhatTheTargetHas) {
    // The third argument in the expected text is the Direct3D clear mask: 1 for colour, 2 for
    // depth and 4 for stencil. Depth with stencil is therefore 0x6, and depth plus the forced back
    // buffer colour is 0x3.
    const DxStateClearCase cases[] = {
        {GR_CLEAR_COLOR, true, false, 0, "Clear(0, null, 0x1, 0xff102030, 1, 0) -> D3D_OK"},
        {GR_CLEAR_DEPTH | GR_CLEAR_STENCIL, true, false, 0,
         "Clear(0, null, 0x6, 0xff102030, 1, 0) -> D3D_OK"},
        // A depth buffer without stencil (D3DFMT_D16) clears depth only.
        {GR_CLEAR_DEPTH | GR_CLEAR_STENCIL, false, false, 0,
         "Clear(0, null, 0x2, 0xff102030, 1, 0) -> D3D_OK"},
        // The adapter wants the back buffer's colour cleared every time...
        {GR_CLEAR_DEPTH, true, false, COMPAT_CLEAR_BACK_BUFFER,
         "Clear(0, null, 0x3, 0xff102030, 1, 0) -> D3D_OK"},
        // ...but not a texture target's.
        {GR_CLEAR_DEPTH, true, true, COMPAT_CLEAR_BACK_BUFFER,
         "Clear(0, null, 0x2, 0xff102030, 1, 0) -> D3D_OK"},
    };
    const int32_t target = m_textures->AddTarget(64, 64);
    for (const DxStateClearCase& test : cases) {
        m_context.stencil = test.stencil;
        m_context.desc.compatFlags = test.compatFlags;
        // The field is set directly, without binding anything, because DxStateClear only asks
        // whether it is null.
        m_context.renderTarget = test.textureTarget ? m_textures->Device(target) : nullptr;
        D3dRecordClearLog();
        const GrCmdClear cmd = {{sizeof(GrCmdClear), GR_CMD_CLEAR}, test.flags, 0xff102030};
        EXPECT_EQ(DxStateClear(&m_context, cmd), GR_RESULT_OK);
        EXPECT_TRUE(m_context.inScene);
        // Closing the scene lets the next case start outside one and record its own BeginScene.
        DxDevEndScene(&m_context);
        EXPECT_EQ(D3dRecordTestCalls(),
                  (Calls{"BeginScene() -> D3D_OK", test.call, "EndScene() -> D3D_OK"}))
            << test.call;
    }
}

// The error comes from DxDevBeginScene, and DxStateClear hands it back before it reaches the
// device's Clear.
TEST_F(DxStateTest, ClearOnALostDeviceWithoutWindowSendsNothing) {
    m_context.devLost = true;
    const GrCmdClear cmd = {{sizeof(GrCmdClear), GR_CMD_CLEAR}, GR_CLEAR_COLOR, 0};
    EXPECT_EQ(DxStateClear(&m_context, cmd), GR_RESULT_DEVICE_LOST);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

// ---- Viewport ----

struct DxStateViewportCase {
    float fractions[4];  // left, bottom, right, top
    uint32_t result;
    const char* call;  // null: nothing sent
};

TEST_F(DxStateTest, ViewportFractionsBecomeTheTargetsRectangleComparedSigned) {
    // For {0, 0.5, 0.5, 1} the top edge is (1 - 1) * 768 = 0 and the bottom edge (1 - 0.5) * 768 =
    // 384, which is the upper left quarter. For {0, 0.75, 1, 0.25} the top edge lands at 576 and
    // the bottom at 192, so the rectangle is inside out and refused.
    const DxStateViewportCase cases[] = {
        {{0.25f, 0.25f, 0.75f, 0.75f}, GR_RESULT_OK, "SetViewport({256, 192, 512, 384}, 0, 1) -> D3D_OK"},
        {{0, 0, 1, 1}, GR_RESULT_OK, "SetViewport({0, 0, 1024, 768}, 0, 1) -> D3D_OK"},
        {{0, 0.5f, 0.5f, 1}, GR_RESULT_OK, "SetViewport({0, 0, 512, 384}, 0, 1) -> D3D_OK"},
        // Left of the target: negative, not a huge unsigned origin.
        {{-0.25f, 0, 1, 1}, GR_RESULT_INVALID, nullptr},
        // Right before left and top below bottom: negative extents.
        {{0.75f, 0, 0.25f, 1}, GR_RESULT_INVALID, nullptr},
        {{0, 0.75f, 1, 0.25f}, GR_RESULT_INVALID, nullptr},
        // Beyond the target's far edges the device takes it and clips to the target.
        {{0, 0, 1.5f, 1}, GR_RESULT_OK, "SetViewport({0, 0, 1536, 768}, 0, 1) -> D3D_OK"},
    };
    for (const DxStateViewportCase& test : cases) {
        // Releasing makes the mirror forget the last viewport, so a case is recorded even if its
        // rectangle was sent before. It comes before the log is cleared, which keeps the release
        // itself out of the expected calls.
        DxStateRelease(&m_context);
        D3dRecordClearLog();
        std::copy(std::begin(test.fractions), std::end(test.fractions), m_context.viewport);
        EXPECT_EQ(DxDevSetViewport(&m_context), test.result) << test.fractions[0];
        EXPECT_EQ(D3dRecordTestCalls(), test.call ? Calls{test.call} : Calls{}) << test.fractions[0];
    }
}

TEST_F(DxStateTest, ATargetSizeNegativeAsSignedIsReportedAndNotSent) {
    // 0x80000000 is 2147483648 unsigned but negative as a signed 32-bit number. The height keeps
    // its valid 768, so only the width's assertion is expected.
    m_context.backBufferDesc.Width = 0x80000000u;
    EXPECT_EQ(DxDevSetViewport(&m_context), GR_RESULT_INVALID);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"(int)width >= 0"});
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{
                  u"rt 0x0000000000000000, width 2147483648, height 768, bb width 2147483648, bb height 768"});
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

// Goes through three steps: stored without applying, stored on a lost device, and sent once the
// device is back. The lost device yields GR_RESULT_OK because storing is all that can be done
// then.
TEST_F(DxStateTest, ViewportCommandStoresAndAppliesOnlyWhenAskedAndNotLost) {
    EXPECT_EQ(DxStateSetViewportCommand(&m_context, DxStateTestViewport(0, 0, 0.5f, 0.5f, false)),
              GR_RESULT_OK);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
    EXPECT_EQ(std::vector<float>(m_context.viewport, m_context.viewport + 4),
              (std::vector<float>{0, 0, 0.5f, 0.5f}));
    m_context.devLost = true;
    EXPECT_EQ(DxStateSetViewportCommand(&m_context, DxStateTestViewport(0, 0, 1, 0.5f, true)),
              GR_RESULT_OK);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
    m_context.devLost = false;
    EXPECT_EQ(DxStateSetViewportCommand(&m_context, DxStateTestViewport(0, 0, 1, 0.5f, true)),
              GR_RESULT_OK);
    // A top fraction of 0.5 puts y at (1 - 0.5) * 768 = 384, and the bottom edge at 768 leaves a
    // height of 384.
    EXPECT_EQ(D3dRecordTestCalls(), Calls{"SetViewport({0, 384, 1024, 384}, 0, 1) -> D3D_OK"});
}

// ---- The mirror ----

TEST_F(DxStateTest, ARepeatedStateSendsNothingUntilTheMirrorIsForgotten) {
    const float constant[4] = {1, 2, 3, 4};
    // Differs from the first constant only in its last component, which is enough for the whole
    // register to be sent again.
    const float other[4] = {1, 2, 3, -0.0f};
    // The second pass repeats the same values and must add no calls, so the list below holds one
    // call per state.
    for (int pass = 0; pass < 2; ++pass) {
        DxStateSetViewportCommand(&m_context, DxStateTestViewport(0, 0, 1, 1, true));
        DxMirrorSetRenderState(&m_context, D3DRS_ZENABLE, 0);
        DxMirrorSetVertexConstant(&m_context, 5, constant);
        DxMirrorSetPixelConstant(&m_context, 5, constant);
    }
    DxMirrorSetPixelConstant(&m_context, 5, other);
    // Register 5 receives equal values for the vertex and the pixel shader and both are sent: the
    // mirror keeps the two register sets apart.
    const Calls first = {
        "SetViewport({0, 0, 1024, 768}, 0, 1) -> D3D_OK",
        "SetRenderState(D3DRS_ZENABLE, 0) -> D3D_OK",
        "SetVertexShaderConstantF(5, {1, 2, 3, 4}, 1) -> D3D_OK",
        "SetPixelShaderConstantF(5, {1, 2, 3, 4}, 1) -> D3D_OK",
    };
    Calls expected = first;
    expected.push_back("SetPixelShaderConstantF(5, {1, 2, 3, -0}, 1) -> D3D_OK");
    EXPECT_EQ(D3dRecordTestCalls(), expected);

    // After the device's resources were released everything goes again.
    DxStateRelease(&m_context);
    // Cleared after the release, so that only the calls repeated afterwards are compared with the
    // first round.
    D3dRecordClearLog();
    DxStateSetViewportCommand(&m_context, DxStateTestViewport(0, 0, 1, 1, true));
    DxMirrorSetRenderState(&m_context, D3DRS_ZENABLE, 0);
    DxMirrorSetVertexConstant(&m_context, 5, constant);
    DxMirrorSetPixelConstant(&m_context, 5, constant);
    EXPECT_EQ(D3dRecordTestCalls(), first);
}

TEST_F(DxStateTest, AFailedSendOrANewTargetIsSentAgain) {
    const float constant[4] = {1, 2, 3, 4};
    // Makes the next call of that name fail once; the one after it succeeds again.
    D3dRecordFailCall("SetVertexShaderConstantF", E_FAIL);
    // The failed send must not be remembered as the device's state, so the second call goes out.
    // That one succeeds and is remembered, so the third sends nothing, which is why only two calls
    // appear in the list.
    EXPECT_EQ(DxMirrorSetVertexConstant(&m_context, 0, constant), E_FAIL);
    EXPECT_EQ(DxMirrorSetVertexConstant(&m_context, 0, constant), D3D_OK);
    EXPECT_EQ(DxMirrorSetVertexConstant(&m_context, 0, constant), D3D_OK);
    // Setting render target 0 resets the device's viewport.
    DxDevSetViewport(&m_context);
    IDirect3DSurface9* backBuffer = nullptr;
    m_context.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    // Binding target 0 through the mirror also drops its remembered viewport. Without that, the
    // identical viewport set next would be skipped while the device had already gone back to its
    // default.
    DxMirrorSetRenderTarget(&m_context, 0, backBuffer);
    DxDevSetViewport(&m_context);
    // GetBackBuffer added a reference for this test, separate from any the context holds.
    backBuffer->Release();
    const Calls expected = {
        "SetVertexShaderConstantF(0, {1, 2, 3, 4}, 1) -> E_FAIL",
        "SetVertexShaderConstantF(0, {1, 2, 3, 4}, 1) -> D3D_OK",
        "SetViewport({0, 0, 1024, 768}, 0, 1) -> D3D_OK",
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "SetRenderTarget(0, dev2.bb) -> D3D_OK",
        "SetViewport({0, 0, 1024, 768}, 0, 1) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
}

// ---- Clip planes ----

GrCmdSetClipPlanes DxStateTestPlane(float a, float b, float c, float d, bool applyNow) {
    GrCmdSetClipPlanes cmd{};
    // The header carries the size of a record with one plane rather than the size of the whole
    // structure.
    cmd.hdr = {GrCmdClipPlanesBytes(1), GR_CMD_SET_CLIP_PLANES};
    cmd.applyNow = applyNow;
    cmd.count = 1;
    cmd.planes[0][0] = a;
    cmd.planes[0][1] = b;
    cmd.planes[0][2] = c;
    cmd.planes[0][3] = d;
    return cmd;
}

// The last component counts 4, 5, 6 through the three records, which shows the one that was stored
// and the one that was sent. The first two send nothing, for lack of applyNow and because the
// device is lost.
TEST_F(DxStateTest, ClipPlanesAreStoredAndSentWhenApplyNowAndNotLost) {
    EXPECT_EQ(DxStateSetClipPlanes(&m_context, DxStateTestPlane(1, 2, 3, 4, false)), GR_RESULT_OK);
    m_context.devLost = true;
    EXPECT_EQ(DxStateSetClipPlanes(&m_context, DxStateTestPlane(1, 2, 3, 5, true)), GR_RESULT_OK);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
    // One plane, not two: a new record replaces the stored planes instead of adding to them.
    ASSERT_EQ(m_context.planes.Count(), 1u);
    EXPECT_EQ(m_context.planes[0].p[3], 5.0f);
    m_context.devLost = false;
    // A frustum id left from earlier must be gone after the planes are sent untransformed, as they
    // then belong to no frustum.
    m_context.clipFrustumId = 7;
    EXPECT_EQ(DxStateSetClipPlanes(&m_context, DxStateTestPlane(1, 2, 3, 6, true)), GR_RESULT_OK);
    // The plane goes to the device before its enable bit, and the mask 1 stands for plane 0.
    EXPECT_EQ(D3dRecordTestCalls(), (Calls{"SetClipPlane(0, {1, 2, 3, 6}) -> D3D_OK",
                                         "SetRenderState(D3DRS_CLIPPLANEENABLE, 1) -> D3D_OK"}));
    EXPECT_EQ(m_context.clipPlanes, 1u);
    EXPECT_EQ(DxDevGetClipFrustum(&m_context), DDI_INVALID_ID);
}

TEST_F(DxStateTest, PlanesAreTransformedForTheirFrustumAndEnableOneBitEach) {
    // The first two planes each pick out a single row of the matrix; the third mixes all four. For
    // {1, 2, 3, 4} the sum is 1*{2,0,0,0} + 2*{0,3,0,0} + 3*{0,0,4,0} + 4*{1,1,1,1} = {6, 10, 16,
    // 4}.
    const DxClipPlane planes[3] = {{{1, 0, 0, 0}}, {{0, 1, 0, 0}}, {{1, 2, 3, 4}}};
    m_context.planes.Set(planes, 3);
    // Row-major: row i holds what component i of a plane contributes.
    const float matrix[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 1};
    EXPECT_EQ(DxDevSetFrustumClipPlanes(&m_context, matrix, 4), GR_RESULT_OK);
    EXPECT_EQ(DxDevGetClipFrustum(&m_context), 4);
    // A count of 0 empties the list whatever the pointer holds. Applying it then sends no plane,
    // only the mask 0 that switches off the earlier 7, which was 1 + 2 + 4 for three planes.
    m_context.planes.Set(planes, 0);
    EXPECT_EQ(DxDevSetFrustumClipPlanes(&m_context, nullptr, DDI_INVALID_ID), GR_RESULT_OK);
    const Calls expected = {
        "SetClipPlane(0, {2, 0, 0, 0}) -> D3D_OK",
        "SetClipPlane(1, {0, 3, 0, 0}) -> D3D_OK",
        "SetClipPlane(2, {6, 10, 16, 4}) -> D3D_OK",
        "SetRenderState(D3DRS_CLIPPLANEENABLE, 7) -> D3D_OK",
        "SetRenderState(D3DRS_CLIPPLANEENABLE, 0) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    EXPECT_EQ(m_context.clipPlanes, 0u);
    EXPECT_EQ(DxDevGetClipFrustum(&m_context), DDI_INVALID_ID);
}

TEST_F(DxStateTest, PlanesFoldedIntoTheProjectionAreCountedButNotSent) {
    // With this flag the planes never reach the device, yet the context still counts them. The
    // frustum id also stays at 3, unlike the case where planes are sent and the id is reset.
    m_context.desc.compatFlags = COMPAT_NO_CLIP_PLANES;
    m_context.clipFrustumId = 3;
    EXPECT_EQ(DxStateSetClipPlanes(&m_context, DxStateTestPlane(1, 2, 3, 4, true)), GR_RESULT_OK);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
    EXPECT_EQ(m_context.clipPlanes, 1u);
    EXPECT_EQ(DxDevGetClipFrustum(&m_context), 3);
}

TEST_F(DxStateTest, AFailedPlaneIsAnInvalidResult) {
    const DxClipPlane plane = {{1, 2, 3, 4}};
    m_context.planes.Set(&plane, 1);
    // The device's error code is not passed on; the caller gets the general invalid result. The
    // null matrix means the plane is used as stored.
    D3dRecordFailCall("SetClipPlane", D3DERR_INVALIDCALL);
    EXPECT_EQ(DxDevApplyClipPlanes(&m_context, nullptr), GR_RESULT_INVALID);
}

// ---- Render targets ----

TEST_F(DxStateTest, TheBackBufferIsBoundWithItsDepthBuffer) {
    // Asks for no depth buffer on purpose: the back-buffer path binds one all the same and leaves
    // depthDisabled false.
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(0, {}, 0, false)), GR_RESULT_OK);
    // The viewport comes last because binding target 0 resets it. The third 0 in GetBackBuffer is
    // the mono buffer type.
    const Calls expected = {
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "GetDepthStencilSurface() -> D3D_OK dev2.ds",
        "SetRenderTarget(0, dev2.bb) -> D3D_OK",
        "SetDepthStencilSurface(dev2.ds) -> D3D_OK",
        "SetViewport({0, 0, 1024, 768}, 0, 1) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    EXPECT_FALSE(m_context.depthDisabled);
    EXPECT_EQ(m_context.renderTarget, nullptr);
    // The surfaces stay held: a second change fetches nothing.
    D3dRecordClearLog();
    // One target with id 0 takes the same path as a count of 0. The unchanged surfaces are bound
    // again, so target changes are not filtered by the mirror, and the viewport has to follow
    // them.
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(1, {0}, 0, true)), GR_RESULT_OK);
    EXPECT_EQ(D3dRecordTestCalls(), (Calls{"SetRenderTarget(0, dev2.bb) -> D3D_OK",
                                         "SetDepthStencilSurface(dev2.ds) -> D3D_OK",
                                         "SetViewport({0, 0, 1024, 768}, 0, 1) -> D3D_OK"}));
}

TEST_F(DxStateTest, TextureTargetsAreBoundInOrderAndSizeTheViewport) {
    const int32_t first = m_textures->AddTarget(256, 128);
    const int32_t second = m_textures->AddTarget(256, 128);
    // Drops the calls made while the two textures were created.
    D3dRecordClearLog();
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(2, {first, second}, 0, true)),
              GR_RESULT_OK);
    // A colour surface is fetched and bound before the next one is looked at. The depth buffer
    // follows once all targets are bound, and the viewport takes the first target's 256x128 rather
    // than the back buffer's size.
    const Calls expected = {
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "GetDepthStencilSurface() -> D3D_OK dev2.ds",
        "GetSurfaceLevel(0) -> D3D_OK tex3.L0",
        "SetRenderTarget(0, tex3.L0) -> D3D_OK",
        "GetSurfaceLevel(0) -> D3D_OK tex4.L0",
        "SetRenderTarget(1, tex4.L0) -> D3D_OK",
        "SetDepthStencilSurface(dev2.ds) -> D3D_OK",
        "SetViewport({0, 0, 256, 128}, 0, 1) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    EXPECT_EQ(m_context.renderTarget, m_textures->Device(first));
}

// A refused target leaves the bound colour targets and unbinds the depth
// buffer.
struct DxStateRefusedTargetCase {
    uint32_t width;
    uint32_t height;
    // Pairs the target with the test's 64x64 depth texture; otherwise the back buffer's depth
    // buffer is used.
    bool withDepthTexture;
    bool multisampledBackBuffer;
    const char16_t* log;
};

TEST_F(DxStateTest, ATargetThatDoesNotFitItsDepthBufferIsRefused) {
    // The first row is too wide for 1024x768 and the second too tall. The third is larger than the
    // 64x64 depth texture it has to match. The last has a fitting size but single samples, against
    // a back buffer described as having four.
    const DxStateRefusedTargetCase cases[] = {
        {2048, 64, false, false, u"Render target dims must be less than depth buffer dims"},
        {64, 1024, false, false, u"Render target dims must be less than depth buffer dims"},
        {128, 64, true, false, u"Depth texture dims must match render target dims"},
        {64, 64, false, true, u"Render target multisample mode must match depth buffer multisample mode"},
    };
    const int32_t depth = m_textures->AddDepth(64, 64);
    for (const DxStateRefusedTargetCase& test : cases) {
        const int32_t target = m_textures->AddTarget(test.width, test.height);
        // Only the description is changed, not the real back buffer, since the fit check reads
        // nothing else.
        m_context.backBufferDesc.MultiSampleType =
            test.multisampledBackBuffer ? D3DMULTISAMPLE_4_SAMPLES : D3DMULTISAMPLE_NONE;
        D3dRecordClearLog();
        m_logs.Clear();
        const int32_t depthId = test.withDepthTexture ? depth : 0;
        EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(1, {target}, depthId, true)),
                  GR_RESULT_INVALID);
        // The calls before the last two vary: the first case also fetches the back buffer's
        // surfaces, and the third fetches a depth texture. Only the final depth unbind and the
        // viewport are common to the cases.
        const Calls calls = D3dRecordTestCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "SetDepthStencilSurface(null) -> D3D_OK");
        // Compares the start of the text, because the rectangle depends on the target. The
        // viewport is sent every time only because neighbouring cases differ in size; with two
        // equal sizes in a row the mirror would drop the second.
        EXPECT_EQ(calls.back().rfind("SetViewport(", 0), 0u);
        // The check comes before the bind, so no colour target may appear at any position.
        for (const std::string& call : calls)
            EXPECT_EQ(call.find("SetRenderTarget"), std::string::npos) << call;
        // The message is throttled: a repeat within seconds is dropped.
        for (const std::u16string& line : m_logs.Texts(LOG_SEVERITY_ERROR))
            EXPECT_EQ(line, test.log);
    }
}

// The target is larger than the 1024x768 depth buffer in both directions, which is allowed because
// the record does not use depth.
TEST_F(DxStateTest, ALargeTargetWithoutDepthIsAccepted) {
    const int32_t target = m_textures->AddTarget(2048, 2048);
    D3dRecordClearLog();
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(1, {target}, 0, false)),
              GR_RESULT_OK);
    const Calls calls = D3dRecordTestCalls();
    // The first three calls fetch the back buffer, its depth buffer and the texture's surface.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[3], "SetRenderTarget(0, tex3.L0) -> D3D_OK");
    EXPECT_EQ(calls[4], "SetDepthStencilSurface(null) -> D3D_OK");
    EXPECT_EQ(calls[5], "SetViewport({0, 0, 2048, 2048}, 0, 1) -> D3D_OK");
    EXPECT_TRUE(m_context.depthDisabled);
}

TEST_F(DxStateTest, AMatchingDepthTextureIsBoundWithItsTargets) {
    const int32_t target = m_textures->AddTarget(64, 64);
    const int32_t depth = m_textures->AddDepth(64, 64);
    D3dRecordClearLog();
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(1, {target}, depth, true)),
              GR_RESULT_OK);
    const Calls calls = D3dRecordTestCalls();
    // The depth texture's surface is fetched first, so tex4 shows up before tex3. The back
    // buffer's dev2.ds is fetched too but gives way to the depth texture when the depth buffer is
    // bound.
    const Calls expected = {
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "GetDepthStencilSurface() -> D3D_OK dev2.ds",
        "GetSurfaceLevel(0) -> D3D_OK tex4.L0",
        "GetSurfaceLevel(0) -> D3D_OK tex3.L0",
        "SetRenderTarget(0, tex3.L0) -> D3D_OK",
        "SetDepthStencilSurface(tex4.L0) -> D3D_OK",
        "SetViewport({0, 0, 64, 64}, 0, 1) -> D3D_OK",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(DxStateTest, TheShadowMapPathKeepsItsNullTargetWhileTheSizeStays) {
    const int32_t small = m_textures->AddDepth(128, 128);
    const int32_t large = m_textures->AddDepth(256, 256);
    D3dRecordClearLog();
    // The repeated size reuses the NULL-format target and the new size replaces it. The same id is
    // given as colour and as depth, which is what selects this path.
    for (int32_t depth : {small, small, large}) {
        EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(1, {depth}, depth, false)),
                  GR_RESULT_OK);
        // Stays false although the record says not to use depth, because depth is all this path
        // draws.
        EXPECT_FALSE(m_context.depthDisabled);
    }
    // Three binds but only two CreateRenderTarget calls: rt5 serves both 128x128 rounds and rt6
    // the 256x256 one. The viewport follows the depth texture's size, since that texture is also
    // the record's first target.
    const Calls expected = {
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "GetDepthStencilSurface() -> D3D_OK dev2.ds",
        "GetSurfaceLevel(0) -> D3D_OK tex3.L0",
        "CreateRenderTarget(128, 128, D3DFMT_NULL, D3DMULTISAMPLE_NONE, 0, 0) -> D3D_OK rt5",
        "SetRenderTarget(0, rt5) -> D3D_OK",
        "SetDepthStencilSurface(tex3.L0) -> D3D_OK",
        "SetViewport({0, 0, 128, 128}, 0, 1) -> D3D_OK",
        "GetSurfaceLevel(0) -> D3D_OK tex3.L0",
        "SetRenderTarget(0, rt5) -> D3D_OK",
        "SetDepthStencilSurface(tex3.L0) -> D3D_OK",
        "SetViewport({0, 0, 128, 128}, 0, 1) -> D3D_OK",
        "GetSurfaceLevel(0) -> D3D_OK tex4.L0",
        "CreateRenderTarget(256, 256, D3DFMT_NULL, D3DMULTISAMPLE_NONE, 0, 0) -> D3D_OK rt6",
        "SetRenderTarget(0, rt6) -> D3D_OK",
        "SetDepthStencilSurface(tex4.L0) -> D3D_OK",
        "SetViewport({0, 0, 256, 256}, 0, 1) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    EXPECT_EQ(m_context.nullTargetWidth, 256u);
}

TEST_F(DxStateTest, ADriverErrorFromATargetIsFlaggedAndEndsTheLoop) {
    const int32_t first = m_textures->AddTarget(64, 64);
    const int32_t second = m_textures->AddTarget(64, 64);
    // Binding the back buffer first leaves its surfaces held, so the expected list can start at
    // the first texture.
    DxStateSetRenderTargets(&m_context, DxStateTestTargets(0, {}, 0, true));
    D3dRecordClearLog();
    D3dRecordFailCall("SetRenderTarget", D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(2, {first, second}, 0, true)),
              GR_RESULT_OK);
    EXPECT_TRUE(m_context.driverError);
    // The second target's tex4 never appears, because the loop stops at the error. The depth
    // buffer and the viewport are still set, as the loop's result is GR_RESULT_OK and only
    // driverError tells of the failure.
    const Calls expected = {
        "GetSurfaceLevel(0) -> D3D_OK tex3.L0",
        "SetRenderTarget(0, tex3.L0) -> D3DERR_DRIVERINTERNALERROR",
        "SetDepthStencilSurface(dev2.ds) -> D3D_OK",
        "SetViewport({0, 0, 64, 64}, 0, 1) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
}

// Both refusals happen before the back buffer is fetched, which is why even the Get calls are
// absent. Id 42 was not created by this test.
TEST_F(DxStateTest, TargetsOfALostDeviceOrUnknownTexturesAreNotTouched) {
    m_context.devLost = true;
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(0, {}, 0, true)),
              GR_RESULT_DEVICE_LOST);
    m_context.devLost = false;
    EXPECT_EQ(DxStateSetRenderTargets(&m_context, DxStateTestTargets(1, {42}, 0, true)),
              GR_RESULT_NO_DEVICE_TEXTURE);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

// ---- Textures ----

TEST_F(DxStateTest, TextureSlotsBindTheirSamplers) {
    const int32_t id = m_textures->AddTarget(8, 8);
    D3dRecordClearLog();
    GrCmdSetTexture cmd{};
    cmd.hdr = {uint32_t(sizeof(cmd)), GR_CMD_SET_TEXTURE};
    // The sampler expected for each pixel stage, indexed by stage. Stages 0 and 4 share sampler 14
    // and bind the same texture, and both calls are expected, so repeated textures are not
    // filtered out.
    const uint32_t pixelSamplers[GR_PIXEL_STAGES] = {14, 13, 11, 12, 14, 15, 10};
    for (uint32_t stage = 0; stage < GR_PIXEL_STAGES; ++stage) {
        cmd.stage = stage;
        // Even stages bind the texture and odd ones unbind their sampler with null.
        cmd.texture = stage % 2 ? nullptr : m_textures->Device(id);
        EXPECT_EQ(DxTextureSetTextureCommand(&m_context, cmd), GR_RESULT_OK);
    }
    // The record keeps the texture from the last pixel stage, an even one, so both vertex stages
    // bind tex3.
    cmd.hdr.type = GR_CMD_SET_VERTEX_TEXTURE;
    for (uint32_t stage = 0; stage < GR_VERTEX_STAGES; ++stage) {
        cmd.stage = stage;
        EXPECT_EQ(DxTextureSetTextureCommand(&m_context, cmd), GR_RESULT_OK);
    }
    Calls expected;
    for (uint32_t stage = 0; stage < GR_PIXEL_STAGES; ++stage)
        expected.push_back("SetTexture(" + std::to_string(pixelSamplers[stage]) + ", " +
                           (stage % 2 ? "null" : "tex3") + ") -> D3D_OK");
    // Direct3D numbers vertex samplers from 257, so 260 is vertex sampler 3 and 259 is sampler 2.
    // Stage 0 takes the higher one.
    expected.push_back("SetTexture(260, tex3) -> D3D_OK");
    expected.push_back("SetTexture(259, tex3) -> D3D_OK");
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    // The last vertex record is sent again; on a lost device it succeeds without a call.
    m_context.devLost = true;
    D3dRecordClearLog();
    EXPECT_EQ(DxTextureSetTextureCommand(&m_context, cmd), GR_RESULT_OK);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

TEST_F(DxStateTest, GlobalTextureSlotsBindSamplersNoStageUses) {
    const int32_t id = m_textures->AddTarget(8, 8);
    D3dRecordClearLog();
    GrCmdSetTexture cmd{};
    cmd.hdr = {uint32_t(sizeof(cmd)), GR_CMD_SET_GLOBAL_TEXTURE};
    for (uint32_t slot = 0; slot < GR_GLOBAL_TEXTURES; ++slot) {
        cmd.stage = slot;
        cmd.texture = slot ? nullptr : m_textures->Device(id);
        EXPECT_EQ(DxTextureSetTextureCommand(&m_context, cmd), GR_RESULT_OK);
    }
    // Slots 0 and 1 go to samplers 8 and 9, neither of which is in the pixel stage table above.
    EXPECT_EQ(D3dRecordTestCalls(), (Calls{"SetTexture(8, tex3) -> D3D_OK", "SetTexture(9, null) -> D3D_OK"}));
    // Takes the assertion expected from the bad slot, so that it can be counted here.
    CAssertCatcher catcher;
    D3dRecordClearLog();
    // One past the last slot, the smallest value that has to be refused.
    cmd.stage = GR_GLOBAL_TEXTURES;
    EXPECT_EQ(DxTextureSetTextureCommand(&m_context, cmd), GR_RESULT_INVALID);
    EXPECT_EQ(catcher.Count(), 1u);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

// ---- Stored values ----

struct DxStateFogRangeCase {
    float start;
    float end;
    // Scale is 1 / (end - start) and offset is -start / (end - start), so distance * scale +
    // offset runs from 0 at the start to 1 at the end.
    float scale;
    float offset;
};

TEST_F(DxStateTest, FogStoresItsVectorsAndTheRangesAsScaleAndOffset) {
    // The range 10 to 20 gives 1/10 and -10/10; -4 to 4 gives 1/8 and 4/8. The range 5 to 5 has no
    // length and must yield zeros instead of a division by zero.
    const DxStateFogRangeCase ranges[3] = {{10, 20, 0.1f, -1}, {5, 5, 0, 0}, {-4, 4, 0.125f, 0.5f}};
    GrCmdSetFog cmd{};
    cmd.hdr = {uint32_t(sizeof(cmd)), GR_CMD_SET_FOG};
    cmd.mode = GR_FOG_THREE_RANGE;
    // The three vectors get different values in every component, so a swapped vector or a repeated
    // component would show.
    for (uint32_t i = 0; i < 4; ++i) {
        cmd.a[i] = float(10 + i);
        cmd.b[i] = float(i);
        cmd.c[i] = float(20 + i);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        cmd.ranges[i][0] = ranges[i].start;
        cmd.ranges[i][1] = ranges[i].end;
    }
    cmd.density = 0.5f;
    EXPECT_EQ(DxStateSetFog(&m_context, cmd), GR_RESULT_OK);
    for (uint32_t i = 0; i < 4; ++i) {
        // Only a[0], which is 10, is kept and spread over the whole row; a[1] to a[3] are dropped.
        // The density in row 3 is spread the same way, while b and c are stored component by
        // component.
        EXPECT_EQ(m_context.fog[0][i], 10.0f);
        EXPECT_EQ(m_context.fog[1][i], float(i));
        EXPECT_EQ(m_context.fog[2][i], float(20 + i));
        EXPECT_EQ(m_context.fog[3][i], 0.5f);
    }
    const float* scaleOffset = m_context.fog[4];
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(scaleOffset[2 * i], ranges[i].scale) << i;
        EXPECT_FLOAT_EQ(scaleOffset[2 * i + 1], ranges[i].offset) << i;
    }
    // Three pairs of scale and offset take six floats, so two of the eight in these rows are left
    // over and stay zero.
    EXPECT_EQ(m_context.fog[5][2], 0.0f);
    EXPECT_EQ(m_context.fog[5][3], 0.0f);
    EXPECT_EQ(m_context.fogMode, uint32_t(GR_FOG_THREE_RANGE));
    // Fog is only stored by this command; nothing is sent to the device.
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

TEST_F(DxStateTest, TheDirectionKeepsItsLengthAndScaledUnitVector) {
    GrCmdGlobalVector cmd = {{uint32_t(sizeof(GrCmdGlobalVector)), GR_CMD_SET_GLOBAL_DIRECTION}, 3, 0, 4, 2};
    EXPECT_EQ(DxStateSetGlobalVector(&m_context, cmd), GR_RESULT_OK);
    const std::vector<float> direction(m_context.globalDirection, m_context.globalDirection + 8);
    // The layout is the vector, its length, the unit vector times the scale, then the scale. For
    // {3, 0, 4} with scale 2 the length is 5, so the scaled part is 3/5*2 = 1.2, 0 and 4/5*2 =
    // 1.6.
    EXPECT_EQ(direction, (std::vector<float>{3, 0, 4, 5, 1.2f, 0, 1.6f, 2}));
    // A zero vector has no direction: the scaled part must come out as zeros, not as the result of
    // dividing by a length of 0. The scale is stored regardless.
    cmd = {{uint32_t(sizeof(GrCmdGlobalVector)), GR_CMD_SET_GLOBAL_DIRECTION}, 0, 0, 0, 2};
    DxStateSetGlobalVector(&m_context, cmd);
    const std::vector<float> zero(m_context.globalDirection, m_context.globalDirection + 8);
    EXPECT_EQ(zero, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 2}));
    cmd = {{uint32_t(sizeof(GrCmdGlobalVector)), GR_CMD_SET_GLOBAL_VECTOR}, 7, 8, 9, 1};
    DxStateSetGlobalVector(&m_context, cmd);
    EXPECT_EQ(std::vector<float>(m_context.globalVector, m_context.globalVector + 3),
              (std::vector<float>{7, 8, 9}));
    // The record type chooses the destination, so the 7 must not have reached the direction, which
    // still holds the zero vector from before.
    EXPECT_EQ(m_context.globalDirection[0], 0.0f);
}

TEST_F(DxStateTest, SwitchesHardwareAndDisabledCapabilities) {
    // One handler serves both switches and picks the field by the type in the header; different
    // values reveal a mix-up.
    DxStateSetSwitch(&m_context, {{uint32_t(sizeof(GrCmdValue)), GR_CMD_SET_SWITCH_A}, 5});
    DxStateSetSwitch(&m_context, {{uint32_t(sizeof(GrCmdValue)), GR_CMD_SET_SWITCH_B}, 6});
    EXPECT_EQ(m_context.switchA, 5u);
    EXPECT_EQ(m_context.switchB, 6u);

    m_context.desc.vendorId = 0x10DE;
    m_context.desc.driverVersionLow = 0x00100200;
    m_context.desc.driverVersionHigh = 0x00060014;
    uint32_t vendor = 0;
    uint32_t version[2] = {};
    EXPECT_EQ(DxStateQueryHardware(&m_context, {{uint32_t(sizeof(GrCmdQueryHardware)),
                                                 GR_CMD_QUERY_HARDWARE}, &vendor, version}),
              GR_RESULT_OK);
    EXPECT_EQ(vendor, 0x10DEu);
    // The low half of the driver version comes first and the high half second.
    EXPECT_EQ(version[0], 0x00100200u);
    EXPECT_EQ(version[1], 0x00060014u);

    // Stencil support is a field of the context, not a bit in desc.devCaps. The metric below adds
    // the bit to what it reports, while the stored capabilities checked before it lack it.
    m_context.stencil = true;
    EXPECT_EQ(DxStateDisableCaps(&m_context, {{uint32_t(sizeof(GrCmdValue)), GR_CMD_DISABLE_CAPS},
                                              GR_DEVCAP_VS_11}),
              GR_RESULT_OK);
    EXPECT_EQ(m_context.desc.devCaps, uint32_t(GR_DEVCAP_SHADOWMAP | GR_DEVCAP_SHADER_MODEL_3));
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_DEVICE_CAPS),
              uint32_t(GR_DEVCAP_SHADOWMAP | GR_DEVCAP_SHADER_MODEL_3 | GR_DEVCAP_STENCIL));
    // Shows that disabling GR_DEVCAP_VS_11 was permitted, so the assertion seen next belongs to
    // the shadow-map request, a capability that may not be switched off.
    EXPECT_EQ(m_asserts.Count(), 0u);
    DxStateDisableCaps(&m_context, {{uint32_t(sizeof(GrCmdValue)), GR_CMD_DISABLE_CAPS}, GR_DEVCAP_SHADOWMAP});
    EXPECT_TRUE(m_asserts.Saw("cmd.disabledDevCaps & allowDisable"));
}

struct DxStateMultisampleCase {
    uint32_t compatFlags;
    // Nonzero selects the non-maskable type, where the level chooses a quality instead of a sample
    // count.
    uint32_t nonMaskable;
    uint32_t antialias;
    D3DMULTISAMPLE_TYPE type;
    uint32_t quality;
};

// Uses plain TEST, as the choice depends only on the adapter description and the level; no device
// or context is involved.
TEST(DxStateMultisample, TheAntialiasLevelChoosesTheSamples) {
    static const uint32_t qualities[4] = {0, 0, 1, 2};
    // With maskable samples a level above 0 gives one sample more than its number, so level 3
    // means 4 samples at quality 0. For non-maskable adapters the level indexes the qualities
    // table: level 3 gives 2 and level 2 gives 1. Level 0 means no multisampling either way, and
    // COMPAT_NO_MULTISAMPLE wins over the level.
    const DxStateMultisampleCase cases[] = {
        {0, 0, 0, D3DMULTISAMPLE_NONE, 0},
        {0, 0, 1, D3DMULTISAMPLE_2_SAMPLES, 0},
        {0, 0, 2, D3DMULTISAMPLE_3_SAMPLES, 0},
        {0, 0, 3, D3DMULTISAMPLE_4_SAMPLES, 0},
        {COMPAT_NO_MULTISAMPLE, 0, 3, D3DMULTISAMPLE_NONE, 0},
        {0, 1, 3, D3DMULTISAMPLE_NONMASKABLE, 2},
        {0, 1, 2, D3DMULTISAMPLE_NONMASKABLE, 1},
        {0, 1, 0, D3DMULTISAMPLE_NONE, 0},
    };
    for (const DxStateMultisampleCase& test : cases) {
        DxAdapter adapter{};
        adapter.compatFlags = test.compatFlags;
        adapter.nonMaskableMultisample = test.nonMaskable;
        adapter.multisampleQuality = qualities;
        // Both outputs start at values that no case expects, so a result the function failed to
        // write would be noticed.
        D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_16_SAMPLES;
        uint32_t quality = 99;
        DxStateMultisampleFor(adapter, test.antialias, &type, &quality);
        EXPECT_EQ(type, test.type) << test.antialias;
        EXPECT_EQ(quality, test.quality) << test.antialias;
    }
}

}  // namespace
