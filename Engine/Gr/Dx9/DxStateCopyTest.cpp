/*
 * Runs the surface copy, the depth copy and the read-back on a recording Direct3D device and
 * compares the logged calls, as text, with the expected ones. Clearing the log after the set-up
 * makes a list start at the call under test. Failures are injected by call name, and the results,
 * log messages and assertions are checked afterwards. Read-backs hand their pixels to a conversion
 * that notes what it was given in one static record, which the fixture resets before each test.
 */
#include "Engine/Gr/Dx9/DxStateTestUtil.h"

#include <cstring>

namespace {

using Calls = std::vector<std::string>;

// What the read-back's conversion was handed.
struct DxStateReadSeen {
    // Counted, because a conversion called without pixels and one not called at all are different
    // outcomes.
    uint32_t calls;
    // Only whether there was a pointer: the pixels themselves are unlocked again after the
    // conversion returns.
    bool bits;
    // Stays 0 when no pixels were handed over.
    uint32_t firstPixel;
    uint32_t pitch;
    uint32_t format;
    uint32_t width;
    uint32_t height;
};
DxStateReadSeen s_dxStateRead;

// Runs while the read-back surface is locked, so the first pixel has to be copied out here.
void DxStateTestConvert(const GrDdiSurface* surface, const GrCmdReadPixels&) {
    uint32_t first = 0;
    if (surface->bits)
        std::memcpy(&first, surface->bits, sizeof(first));
    // The old count is read before the record is overwritten, so calls adds up while the other
    // fields describe the latest call.
    s_dxStateRead = {s_dxStateRead.calls + 1, surface->bits != nullptr, first, surface->pitch,
                     surface->format, surface->width, surface->height};
}

GrCmdReadPixels DxStateTestRead() {
    GrCmdReadPixels cmd{};
    cmd.hdr = {uint32_t(sizeof(cmd)), GR_CMD_READ_PIXELS};
    cmd.convert = DxStateTestConvert;
    return cmd;
}

// Id 0 at either end means the back buffer.
GrCmdCopySurface DxStateTestCopy(int32_t source, int32_t destination) {
    return {{uint32_t(sizeof(GrCmdCopySurface)), GR_CMD_COPY_SURFACE}, source, destination};
}

// Parameters 2 and 3 are what the tests look for as the last two floats of shader constant 0.
GrCmdCopyDepth DxStateTestCopyDepth(int32_t target, int32_t depth, int32_t linear) {
    return {{uint32_t(sizeof(GrCmdCopyDepth)), GR_CMD_COPY_DEPTH}, target, depth, linear, {2, 3}};
}

class DxStateCopyTest : public DxStateTest {
protected:
    void SetUp() override {
        DxStateTest::SetUp();
        // The record is static and would otherwise carry one test's counts into the next.
        s_dxStateRead = {};
    }

    // Fills the back buffer with colour.
    void ClearBackBuffer(uint32_t colour) {
        // Goes straight to the device and then empties the log, so these three calls do not show
        // up in the expected lists.
        m_context.device->BeginScene();
        m_context.device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        m_context.device->EndScene();
        D3dRecordClearLog();
    }
};

// ---- Surface copies ----

TEST_F(DxStateCopyTest, TheBackBufferIsCopiedOntoATargetOfItsSize) {
    // 1024x768 is the size of the test's back buffer, as the copy demands equal sizes.
    const int32_t target = m_textures->AddTarget(1024, 768);
    D3dRecordClearLog();
    EXPECT_EQ(DxStateCopySurface(&m_context, DxStateTestCopy(0, target)), GR_RESULT_OK);
    // The source surface is fetched before the destination's, and the stretch takes no filter and
    // no rectangles.
    const Calls expected = {
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "GetSurfaceLevel(0) -> D3D_OK tex3.L0",
        "StretchRect(dev2.bb, null, tex3.L0, null, D3DTEXF_NONE) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
}

struct DxStateCopyRefusedCase {
    bool lost;
    bool sourceIsDepth;  // not a render target
    uint32_t destinationWidth;
    uint32_t destinationHeight;
    uint32_t result;
};

TEST_F(DxStateCopyTest, ACopyThatCannotBeMadeSendsNoStretch) {
    // Each row has one reason to fail. The lost device has matching sizes, the depth source has a
    // target of its own 64x64 size, and the last two rows are off in width alone and in height
    // alone.
    const DxStateCopyRefusedCase cases[] = {
        {true, false, 1024, 768, GR_RESULT_DEVICE_LOST},
        {false, true, 64, 64, GR_RESULT_INVALID},
        {false, false, 1000, 768, GR_RESULT_INVALID},
        {false, false, 1024, 700, GR_RESULT_INVALID},
    };
    const int32_t depth = m_textures->AddDepth(64, 64);
    for (const DxStateCopyRefusedCase& test : cases) {
        const int32_t dest = m_textures->AddTarget(test.destinationWidth, test.destinationHeight);
        // The last row sets this back to false, so the call after the loop gets as far as looking
        // up its texture.
        m_context.devLost = test.lost;
        D3dRecordClearLog();
        EXPECT_EQ(DxStateCopySurface(&m_context, DxStateTestCopy(test.sourceIsDepth ? depth : 0, dest)),
                  test.result);
        for (const std::string& call : D3dRecordTestCalls())
            EXPECT_EQ(call.find("StretchRect"), std::string::npos) << call;
    }
    // Id 99 names no texture, so the copy ends in DxCopyPrepare before a surface is fetched.
    EXPECT_EQ(DxStateCopySurface(&m_context, DxStateTestCopy(99, 0)), GR_RESULT_NO_DEVICE_TEXTURE);
    // Refusals are plain results: none of the five calls may raise an assertion.
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(DxStateCopyTest, AFailedStretchIsLostOrReported) {
    const int32_t target = m_textures->AddTarget(1024, 768);
    // A lost device is an expected state: it is returned to the caller and nothing is logged.
    D3dRecordFailCall("StretchRect", D3DERR_DEVICELOST);
    EXPECT_EQ(DxStateCopySurface(&m_context, DxStateTestCopy(target, 0)), GR_RESULT_DEVICE_LOST);
    EXPECT_EQ(m_logs.Count(), 0u);
    // E_FAIL is reported by a log line and an assertion instead, while the copy itself answers
    // GR_RESULT_OK.
    D3dRecordFailCall("StretchRect", E_FAIL);
    EXPECT_EQ(DxStateCopySurface(&m_context, DxStateTestCopy(target, 0)), GR_RESULT_OK);
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Failed to copy ARGB 8888 to XRGB 8888.\n"});
    // 0x80004005 is the injected E_FAIL.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"!FAILED(result), result = 0x80004005"});
}

// ---- Depth to linear depth ----

TEST_F(DxStateCopyTest, DepthIsDrawnIntoLinearDepthAndTheTargetsComeBack) {
    const int32_t depth = m_textures->AddDepth(64, 32);
    const int32_t linear = m_textures->Add(GR_FORMAT_R_32F, D3DUSAGE_RENDERTARGET, 64, 32);
    const int32_t colour = m_textures->AddTarget(64, 32);
    m_context.renderTarget = m_textures->Device(colour);
    D3dRecordClearLog();
    EXPECT_EQ(DxStateCopyDepth(&m_context, DxStateTestCopyDepth(colour, depth, linear)), GR_RESULT_OK);
    // The depth buffer is unbound twice, by DxStateCopyDepth and again by the pass. The constants
    // begin with 0.5 / 64 and 0.5 / 32, and the stride of 12 is three floats. After EndScene the
    // colour target and the depth surface are bound, and the viewport's depth range goes from 0..0
    // back to 0..1.
    const Calls expected = {
        "SetDepthStencilSurface(null) -> D3D_OK",
        "GetSurfaceLevel(0) -> D3D_OK tex3.L0",
        "GetSurfaceLevel(0) -> D3D_OK tex4.L0",
        "GetSurfaceLevel(0) -> D3D_OK tex5.L0",
        "BeginScene() -> D3D_OK",
        "SetPixelShader(null) -> D3D_OK",
        "SetVertexShaderConstantF(0, {0.0078125, 0.015625, 2, 3}, 1) -> D3D_OK",
        "SetPixelShaderConstantF(0, {0.0078125, 0.015625, 2, 3}, 1) -> D3D_OK",
        "SetDepthStencilSurface(null) -> D3D_OK",
        "SetTexture(0, tex3) -> D3D_OK",
        "SetRenderTarget(0, tex4.L0) -> D3D_OK",
        "CreateVertexDeclaration({0:0 FLOAT3 POSITION0, END}) -> D3D_OK decl6",
        "SetVertexDeclaration(decl6) -> D3D_OK",
        "SetViewport({0, 0, 64, 32}, 0, 0) -> D3D_OK",
        "DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, 12) -> D3D_OK",
        "EndScene() -> D3D_OK",
        "SetRenderTarget(0, tex5.L0) -> D3D_OK",
        "SetDepthStencilSurface(tex3.L0) -> D3D_OK",
        "SetViewport({0, 0, 64, 32}, 0, 1) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);

    // The constants are mirrored: a second pass with the same values sends none.
    D3dRecordClearLog();
    EXPECT_EQ(DxStateCopyDepth(&m_context, DxStateTestCopyDepth(colour, depth, linear)), GR_RESULT_OK);
    // Only the constants are looked for: the viewport is sent again, because each change of target
    // 0 makes the mirrored one unknown.
    for (const std::string& call : D3dRecordTestCalls())
        EXPECT_EQ(call.find("ShaderConstantF"), std::string::npos) << call;
}

TEST_F(DxStateCopyTest, DepthOfTheWrongFormatOrSizeIsRefused) {
    const int32_t depth = m_textures->AddDepth(64, 32);
    const int32_t linear = m_textures->Add(GR_FORMAT_R_32F, D3DUSAGE_RENDERTARGET, 64, 32);
    const int32_t wide = m_textures->Add(GR_FORMAT_R_32F, D3DUSAGE_RENDERTARGET, 128, 32);
    const int32_t colour = m_textures->AddTarget(64, 32);
    // In order: a source that is not depth, a destination 128 wide against 64, a destination of
    // the right size but not GR_FORMAT_R_32F, and the back buffer as source.
    const int32_t pairs[][2] = {{colour, linear}, {depth, wide}, {depth, colour}, {0, linear}};
    for (const auto& pair : pairs) {
        D3dRecordClearLog();
        EXPECT_EQ(DxStateCopyDepth(&m_context, DxStateTestCopyDepth(0, pair[0], pair[1])),
                  GR_RESULT_INVALID);
        for (const std::string& call : D3dRecordTestCalls())
            EXPECT_EQ(call.find("DrawPrimitiveUP"), std::string::npos) << call;
    }
}

// ---- Read-back ----

TEST_F(DxStateCopyTest, TheBackBufferIsReadIntoAKeptSystemSurface) {
    ClearBackBuffer(0xff102030);
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    // The system-memory surface is made before the back buffer is fetched. The lock flag 0x10 is
    // D3DLOCK_READONLY.
    const Calls expected = {
        "CreateOffscreenPlainSurface(1024, 768, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM) -> D3D_OK surf3",
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "GetRenderTargetData(dev2.bb, surf3) -> D3D_OK",
        "LockRect(null, 0x10) -> D3D_OK",
        "UnlockRect() -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    EXPECT_EQ(s_dxStateRead.calls, 1u);
    EXPECT_TRUE(s_dxStateRead.bits);
    EXPECT_EQ(s_dxStateRead.firstPixel, 0xff102030u);
    // 1024 pixels of 4 bytes each.
    EXPECT_EQ(s_dxStateRead.pitch, 4096u);
    // The display format X8R8G8B8 is handed over as ARGB 8888.
    EXPECT_EQ(s_dxStateRead.format, uint32_t(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(s_dxStateRead.width, 1024u);
    EXPECT_EQ(s_dxStateRead.height, 768u);

    D3dRecordClearLog();
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    // Size and format are unchanged, so the kept surface is used again and the list is the same
    // without its first entry, the creation.
    EXPECT_EQ(D3dRecordTestCalls(), Calls(expected.begin() + 1, expected.end()));
}

TEST_F(DxStateCopyTest, ReadBackOnALostDeviceFailsWithoutTouchingIt) {
    ClearBackBuffer(0xff102030);
    // The flag alone is enough: DxStateNeedDevice returns before a scene is ended, the HUD drawn
    // or the conversion called.
    m_context.devLost = true;
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_DEVICE_LOST);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
    EXPECT_EQ(s_dxStateRead.calls, 0u);
}

struct DxStateReadFailureCase {
    // What GetRenderTargetData is made to return.
    HRESULT copy;
    // What DxReadCopyResult should turn it into.
    uint32_t result;
};

TEST_F(DxStateCopyTest, AFailedCopyHandsNoPixels) {
    const DxStateReadFailureCase cases[] = {
        {D3DERR_DEVICELOST, GR_RESULT_DEVICE_LOST},
        {D3DERR_NOTAVAILABLE, GR_RESULT_INVALID},
        {E_FAIL, GR_RESULT_UNHANDLED},
    };
    ClearBackBuffer(0xff102030);
    // A successful read first, so the kept surface holds an older picture.
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    for (const DxStateReadFailureCase& test : cases) {
        s_dxStateRead = {};
        D3dRecordFailCall("GetRenderTargetData", test.copy);
        EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), test.result);
        // The conversion still runs, once, but with null bits and pitch 0: the kept surface holds
        // the earlier picture, which must not pass for the new one.
        EXPECT_EQ(s_dxStateRead.calls, 1u);
        EXPECT_FALSE(s_dxStateRead.bits);
        EXPECT_EQ(s_dxStateRead.pitch, 0u);
    }
}

TEST_F(DxStateCopyTest, ASurfaceThatCannotBeLockedHandsNoPixels) {
    D3dRecordFailCall("LockRect", D3DERR_INVALIDCALL);
    // The copy itself worked, so the result is GR_RESULT_OK; only the missing bits tell the
    // conversion that there are no pixels. The size is still filled in.
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    EXPECT_EQ(s_dxStateRead.calls, 1u);
    EXPECT_FALSE(s_dxStateRead.bits);
    EXPECT_EQ(s_dxStateRead.width, 1024u);
    // An unlock may only follow a lock that succeeded.
    for (const std::string& call : D3dRecordTestCalls())
        EXPECT_EQ(call.find("UnlockRect"), std::string::npos) << call;
}

TEST_F(DxStateCopyTest, AMultisampledBackBufferWithoutResolveSurfaceIsReadItself) {
    m_context.backBufferDesc.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    // Fails both attempts: the first one and the retry after EvictManagedResources.
    D3dRecordFailCall("CreateRenderTarget", D3DERR_OUTOFVIDEOMEMORY, 2);
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    // With no resolve surface, GetRenderTargetData is given the multisampled back buffer itself.
    const Calls expected = {
        "CreateOffscreenPlainSurface(1024, 768, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM) -> D3D_OK surf3",
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "CreateRenderTarget(1024, 768, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0) -> D3DERR_OUTOFVIDEOMEMORY",
        "EvictManagedResources() -> D3D_OK",
        "CreateRenderTarget(1024, 768, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0) -> D3DERR_OUTOFVIDEOMEMORY",
        "GetRenderTargetData(dev2.bb, surf3) -> D3D_OK",
        "LockRect(null, 0x10) -> D3D_OK",
        "UnlockRect() -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    // The last two values are the display format as a number and the result of the second attempt.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Unable to create temp resolving surface for anti-aliased "
                                          u"back buffer. (1024, 768) 22 0x8876017c"});
}

TEST_F(DxStateCopyTest, AMultisampledBackBufferIsResolvedFirst) {
    m_context.backBufferDesc.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    ClearBackBuffer(0xff405060);
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    // The stretch into rt4 removes the multisampling, and the system-memory copy is then taken
    // from rt4 instead of the back buffer.
    const Calls expected = {
        "CreateOffscreenPlainSurface(1024, 768, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM) -> D3D_OK surf3",
        "GetBackBuffer(0, 0, 0) -> D3D_OK dev2.bb",
        "CreateRenderTarget(1024, 768, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0) -> D3D_OK rt4",
        "StretchRect(dev2.bb, null, rt4, null, D3DTEXF_NONE) -> D3D_OK",
        "GetRenderTargetData(rt4, surf3) -> D3D_OK",
        "LockRect(null, 0x10) -> D3D_OK",
        "UnlockRect() -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestCalls(), expected);
    EXPECT_EQ(s_dxStateRead.firstPixel, 0xff405060u);
}

TEST_F(DxStateCopyTest, ARenderTargetTextureIsReadInItsFormatAndAnEmptyTargetNotAtAll) {
    const int32_t target = m_textures->AddTarget(16, 8);
    // With a render target set, the read-back takes the texture's path and does not use the back
    // buffer.
    m_context.renderTarget = m_textures->Device(target);
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    EXPECT_EQ(s_dxStateRead.calls, 1u);
    EXPECT_TRUE(s_dxStateRead.bits);
    EXPECT_EQ(s_dxStateRead.format, uint32_t(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(s_dxStateRead.width, 16u);
    EXPECT_EQ(s_dxStateRead.height, 8u);

    s_dxStateRead = {};
    m_context.renderTarget = nullptr;
    // A width of 0 ends the back buffer's path before any device call. No surface comes back, so
    // the conversion is not called, yet the result is GR_RESULT_OK.
    m_context.backBufferDesc.Width = 0;
    D3dRecordClearLog();
    EXPECT_EQ(DxStateReadPixels(&m_context, DxStateTestRead()), GR_RESULT_OK);
    EXPECT_EQ(s_dxStateRead.calls, 0u);
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

}  // namespace
