/*
 * Runs the device texture code against a recording Direct3D backend and checks both what the
 * textures hold and which device calls were sent. A fixture test gets a context with a live
 * device, makes textures through Make, and then compares texture fields, the context's memory and
 * frame counters, the caught asserts and the recorded call lines. The log, the injected faults and
 * the context are shared by the steps of a test, so the order matters: a fault is armed just
 * before the call it should hit, and the log is cleared just before the calls under check. Names
 * such as tex6 are the backend's serial numbers, so one more or one fewer texture made earlier
 * changes the expected strings.
 */
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxTextureTestUtil.h"
#include "Services/PerfProfile/PerfProfileTestUtil.h"

namespace {

using Calls = std::vector<std::string>;

// ---- Formats ----

struct DxTextureChooseCase {
    // The format asked for. The chooser may answer with another one, which is what the table pins
    // down.
    uint32_t format;
    uint32_t flags;
    std::vector<std::pair<D3DFORMAT, uint32_t>> usages;  // formats the adapter serves differently
    // Goes into the context's desc before the probe, so a row holds whether the probe or the
    // choice reads it.
    uint32_t compatFlags;
    D3DFORMAT display;
    // GR_FORMATS, one past the real formats, means that no candidate fits. Creation then falls
    // back to a placeholder.
    uint32_t chosen;
};

TEST_F(DxTextureTest, FormatsFallBackAlongTheirCandidates) {
    // An empty set of usages: the adapter refuses the format outright, which pushes the choice on
    // to the next candidate.
    const auto none = D3D_RECORD_FORMAT_NONE;
    const DxTextureChooseCase cases[] = {
        // The kit has no A4L4: luminance with alpha first.
        {GR_FORMAT_AL_44, 0, {}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_AL_88},
        {GR_FORMAT_AL_44, 0, {{D3DFMT_A8L8, none}}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_ARGB_4444},
        {GR_FORMAT_AL_44, 0, {{D3DFMT_A8L8, none}, {D3DFMT_A4R4G4B4, none}}, 0, D3DFMT_X8R8G8B8,
         GR_FORMAT_ARGB_8888},
        {GR_FORMAT_AL_8, 0, {}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_AL_88},
        {GR_FORMAT_RGB_888, 0, {}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_ARGB_8888},
        {GR_FORMAT_P_8, 0, {}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_ARGB_4444},
        {GR_FORMAT_DXTA, 0, {}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_DXT5},
        {GR_FORMAT_DXT1, 0, {{D3DFMT_DXT1, none}}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_DXT3},
        {GR_FORMAT_3DC, 0, {{D3DFMT_ATI2, none}}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_DXT1},
        {GR_FORMAT_VU_88, 0, {{D3DFMT_V8U8, none}}, 0, D3DFMT_X8R8G8B8, GR_FORMATS},
        // Vertex textures take the vertex-texture formats.
        {GR_FORMAT_L_8, DX_TEXTURE_VERTEX, {{D3DFMT_L8, D3DUSAGE_QUERY_FILTER}}, 0, D3DFMT_X8R8G8B8,
         GR_FORMAT_AL_88},
        // 16-bit targets on a 32-bit display, when the adapter asks so, are
        // skipped; R8G8B8 renders nowhere in the kit.
        {GR_FORMAT_RGB_565, DDI_TEXTURE_RENDER_TARGET, {}, COMPAT_RENDER_TARGET_DISPLAY_DEPTH, D3DFMT_X8R8G8B8,
         GR_FORMAT_XRGB_8888},
        {GR_FORMAT_RGB_565, DDI_TEXTURE_RENDER_TARGET, {}, COMPAT_RENDER_TARGET_DISPLAY_DEPTH, D3DFMT_R5G6B5,
         GR_FORMAT_RGB_565},
        {GR_FORMAT_RGB_565, DDI_TEXTURE_RENDER_TARGET, {}, 0, D3DFMT_X8R8G8B8, GR_FORMAT_RGB_565},
        {GR_FORMAT_ARGB_8888, 0, {}, COMPAT_NO_32BIT_TEXTURES, D3DFMT_X8R8G8B8, GR_FORMAT_ARGB_4444},
        {GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET, {}, COMPAT_NO_RENDER_TARGET_TEXTURES, D3DFMT_X8R8G8B8,
         GR_FORMATS},
    };
    // The loop overwrites the fixture's display format, so the mode is kept here and put back
    // afterwards.
    const D3DDISPLAYMODE mode = m_context.displayMode;
    for (const DxTextureChooseCase& test : cases) {
        m_context.desc.compatFlags = test.compatFlags;
        m_context.displayMode.Format = test.display;
        // Forgets the formats that the previous row set. Without it the refused A8L8 of the second
        // row would still be refused in the fourth, where AL_8 must become AL_88.
        D3dRecordReset();
        for (const auto& [format, usage] : test.usages)
            D3dRecordSetFormatUsages(format, usage);
        // The choice rests on what the probe found, so the probe runs again in each row, after the
        // row's usages are set and before the choice.
        DxTextureProbeFormats(&m_context);
        EXPECT_EQ(DxTextureChooseFormat(&m_context, test.format, test.flags), test.chosen)
            << "format " << test.format << ", flags 0x" << std::hex << test.flags;
    }
    m_context.desc.compatFlags = 0;
    m_context.displayMode = mode;
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(DxTextureTest, ATextureTakesTheChosenFormatsBitsAndSize) {
    // Refusing both A8L8 and A4R4G4B4 leaves ARGB_8888 as the candidate for AL_44, as in the third
    // row of the table above.
    Reprobe({{D3DFMT_A8L8, D3D_RECORD_FORMAT_NONE}, {D3DFMT_A4R4G4B4, D3D_RECORD_FORMAT_NONE}});
    DxTexture* texture = Make(16, 16, 1, GR_FORMAT_AL_44);
    EXPECT_EQ(texture->m_format, uint32_t(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(texture->bitsPerPixel, 32u);
    // The size follows the chosen format: 16 * 16 * 4 = 1024 bytes, where the 8-bit format asked
    // for would take 256.
    EXPECT_EQ(texture->size, 16u * 16 * 4);
    // The serial is tex1 because Reprobe resets the backend and its numbering starts again. Tests
    // that don't reprobe see tex6 for their first texture.
    EXPECT_EQ(Creations(), Calls{"CreateTexture(16, 16, 1, 0x0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) -> D3D_OK tex1"});
}

TEST_F(DxTextureTest, CreationAndReleasePostVideoMemoryEventsToTheHitchRecorder) {
    // Opened before the texture is made, so that the allocation event falls inside the recording.
    CPpTestRecording recording;
    ASSERT_TRUE(recording.Enabled());
    DxTexture* texture = Make(16, 16, 1, GR_FORMAT_ARGB_8888);
    ASSERT_NE(texture->m_buffer, nullptr);
    Free(texture);
    using Events = std::vector<std::pair<uint32_t, uint32_t>>;
    // An exact comparison: one allocation and then one free, both carrying the texture's 1024
    // bytes, with no other event between or around them.
    EXPECT_EQ(recording.Events(), (Events{{PP_EVENT_DX_TEXTURE_ALLOC, 16 * 16 * 4}, {PP_EVENT_DX_TEXTURE_FREE, 16 * 16 * 4}}));
}

TEST_F(DxTextureTest, A3dcTextureKeepsItsSmallestLevelAtFourTexels) {
    DxTexture* texture = Make(256, 64, 0, GR_FORMAT_3DC);
    // Zero levels leaves the count to the creation. Here it picks 256 x 64, 128 x 32 and 64 x 16,
    // so level 2 is the last one that can be locked.
    EXPECT_EQ(texture->m_levels, 3u);
    EXPECT_EQ(Creations(), Calls{"CreateTexture(256, 64, 3, 0x0, D3DFMT_ATI2, D3DPOOL_MANAGED) -> D3D_OK tex6"});
    GrDdiLock lock{};
    ASSERT_TRUE(DxTextureLock(texture, 2, &lock));
    EXPECT_EQ(lock.pitch, 64u * 4);  // 64 x 16 texels: rows of 16 blocks of 16 bytes
    DxTextureUnlock(texture, 2, 0, nullptr);
}

TEST(DxTextureFormat, BitsPerPixelOfTheFrameBufferCounters) {
    // Block formats count the average per texel: a DXT1 block of 16 texels takes 8 bytes, which
    // gives 4 bits. Zero is the answer for formats without a count, here the depth format and the
    // 128-bit float format.
    const std::pair<D3DFORMAT, uint32_t> cases[] = {
        {D3DFMT_R8G8B8, 24},   {D3DFMT_X8R8G8B8, 32},       {D3DFMT_V16U16, 32}, {D3DFMT_R5G6B5, 16},
        {D3DFMT_A8P8, 16},     {D3DFMT_R16F, 16},           {D3DFMT_L8, 8},      {D3DFMT_ATI2, 8},
        {D3DFMT_DXT5, 8},      {D3DFMT_DXT1, 4},            {D3DFMT_G32R32F, 64}, {D3DFMT_A16B16G16R16F, 64},
        {D3DFMT_D24S8, 0},     {D3DFMT_A32B32G32R32F, 0},
    };
    for (const auto& [format, bits] : cases)
        EXPECT_EQ(DxFormatBitsPerPixel(format), bits) << D3dFormatName(format);
}

TEST(DxTextureFormat, SizesSumTheLevelsWithIntegerHalving) {
    // Seven levels hold 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461 texels of 4 bytes.
    EXPECT_EQ(DxTextureCalcSize(DDI_TEXTURE_2D, {64, 64, 1}, 7, 32), 4u * 5461);
    // 4 x 1 halves to 2 x 0: only two levels count.
    EXPECT_EQ(DxTextureCalcSize(DDI_TEXTURE_2D, {4, 1, 1}, 3, 32), 4u * 4);
    // One face has 256 + 64 + 16 + 4 + 1 = 341 texels, so six faces at 4 bits give 1023 bytes. The
    // sum counts texels and doesn't round the 2 x 2 and 1 x 1 levels up to whole blocks.
    EXPECT_EQ(DxTextureCalcSize(DDI_TEXTURE_CUBE, {16, 16, 1}, 5, 4), 6u * 341 * 4 / 8);
    // The depth halves along with the other sides: 512 + 64 + 8 + 1 = 585 texels of one byte.
    EXPECT_EQ(DxTextureCalcSize(DDI_TEXTURE_3D, {8, 8, 8}, 4, 8), 585u);
    // This test has no fixture and so no m_asserts. The catcher must exist before the call with
    // the bad type, which asserts and returns 0.
    CAssertCatcher asserts;
    EXPECT_EQ(DxTextureCalcSize(7, {8, 8, 1}, 1, 8), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_type'"));
}

// ---- Placeholders ----

TEST_F(DxTextureTest, ThePlaceholdersAreCheckerboardsOfTheirTwoColours) {
    // Indexed by placeholder, as ARGB_4444 texels. The first colour lies where x + y is even, the
    // second where it is odd: 0xFF00 is opaque red and 0xF0F0 opaque green.
    const uint16_t colours[DX_TEXTURE_PLACEHOLDERS][2] = {{0xFF00, 0xF0F0}, {0xF0F0, 0xF00F}, {0xFF0F, 0xFFFF}};
    for (uint32_t index = 0; index < DX_TEXTURE_PLACEHOLDERS; ++index) {
        DxTexture* placeholder = DxTextureGetPlaceholder(index);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_TRUE(DxTextureIsStatic(placeholder));
        EXPECT_EQ(placeholder->m_format, uint32_t(GR_FORMAT_ARGB_4444));
        EXPECT_EQ(placeholder->m_levels, 1u);
        // Four rows of four 2-byte texels, packed by Read whatever the pitch of the lock, hence
        // the y * 8 + x * 2 below.
        const std::vector<uint8_t> bytes = Read(placeholder, 0, 8, 4);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x) {
                uint16_t texel;
                memcpy(&texel, &bytes[y * 8 + x * 2], 2);
                EXPECT_EQ(texel, colours[index][(x + y) % 2]) << index << ": " << x << ", " << y;
            }
    }
    EXPECT_EQ(DdiTextureGetPlaceholder(), DxTextureGetPlaceholder(DX_TEXTURE_PLACEHOLDER_MISSING));
    // The placeholders are never freed by their users.
    DxTextureFree(DxTextureGetPlaceholder(0));
    EXPECT_NE(DxTextureGetPlaceholder(0)->m_buffer, nullptr);
}

// Reads a COM reference count without changing it: AddRef raises n to n + 1 and Release returns n.
// The texture must not be null, and the caller must already hold a reference or know that someone
// does.
uint32_t DxTextureTestRefs(IDirect3DBaseTexture9* texture) {
    texture->AddRef();
    return texture->Release();
}

TEST_F(DxTextureTest, UnsupportedAndFailedTexturesShowTheirPlaceholders) {
    DxTexture* unsupported = DxTextureGetPlaceholder(DX_TEXTURE_PLACEHOLDER_UNSUPPORTED);
    DxTexture* failed = DxTextureGetPlaceholder(DX_TEXTURE_PLACEHOLDER_FAILED);
    // The baseline, taken before bump shares this buffer. Freeing bump has to bring the count back
    // to it.
    const uint32_t refs = DxTextureTestRefs(unsupported->m_buffer);
    // Also clears the log, so the creation check below sees only what making bump sends.
    Reprobe({{D3DFMT_V8U8, D3D_RECORD_FORMAT_NONE}});
    DxTexture* bump = Make(64, 64, 1, GR_FORMAT_VU_88);
    EXPECT_EQ(bump->m_buffer, unsupported->m_buffer);
    EXPECT_TRUE(DxTextureIsStatic(bump));
    EXPECT_TRUE(DdiTextureIsStatic(bump));
    EXPECT_EQ(DxTextureGetFlags(bump), 0u);
    // The texture reports the placeholder's format instead of the VU_88 it was asked for, so its
    // fields describe the pixels it really shows.
    EXPECT_EQ(bump->m_format, uint32_t(GR_FORMAT_ARGB_4444));
    // An unsupported format never reaches the device: the placeholder's buffer is shared and no
    // texture is created.
    EXPECT_EQ(Creations(), Calls{});
    // A managed texture is not made again.
    D3dRecordFailCall("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    DxTexture* lost = Make(64, 64, 1, GR_FORMAT_ARGB_8888);
    EXPECT_EQ(lost->m_buffer, failed->m_buffer);
    EXPECT_TRUE(DxTextureIsStatic(lost));
    // The single line is the failed attempt itself. A render target in the same spot evicts the
    // managed resources and tries a second time.
    EXPECT_EQ(D3dRecordTestLines("CreateTexture").size(), 1u);
    EXPECT_TRUE(D3dRecordTestLines("EvictManagedResources").empty());
    // A fallen-back texture keeps the placeholder's pixels: it is not its
    // own registered texture and takes no uploads.
    DxTextureRegister(bump, 7);
    // m_texture stays null after the registration, since the buffer belongs to the placeholder.
    EXPECT_EQ(bump->m_texture, nullptr);
    const uint8_t pixels[64 * 64 * 2] = {};
    const uint8_t* levels[1] = {pixels};
    EXPECT_FALSE(DxTextureUploadLevels(bump, 1, GR_FORMAT_VU_88, levels));
    // The two bytes are the little-endian 0xFF00 of the placeholder's first texel. Had the zeroed
    // upload gone through, it would have blackened the buffer that other fallen-back textures
    // share.
    EXPECT_EQ(Read(unsupported, 0, 2, 1), (std::vector<uint8_t>{0x00, 0xFF}));  // still red
    // Nor does its resolution change.
    EXPECT_TRUE(DxTextureDownRes(bump, 2, 2));
    EXPECT_EQ(bump->m_buffer, unsupported->m_buffer);
    // Freeing a fallen-back texture gives its reference back.
    Free(bump);
    EXPECT_EQ(DxTextureTestRefs(unsupported->m_buffer), refs);
    // lost is still alive here, so the equality also shows that a fallen-back texture adds no
    // bytes of its own to the counter.
    EXPECT_EQ(m_context.textureVideoMemory, m_startMemory);
}

TEST_F(DxTextureTest, WithoutPlaceholdersAFallBackHasNoTextureAndStaysHarmless) {
    // Must come before Make: with the placeholders gone, the fallback finds no buffer to share and
    // the texture is left with a null one.
    DxTextureFreePlaceholders();
    Reprobe({{D3DFMT_V8U8, D3D_RECORD_FORMAT_NONE}});
    DxTexture* bump = Make(8, 8, 1, GR_FORMAT_VU_88);
    EXPECT_TRUE(m_asserts.Saw("error"));
    EXPECT_EQ(bump->m_buffer, nullptr);
    DxTextureRegister(bump, 3);
    GrDdiLock lock{};
    EXPECT_FALSE(DxTextureLock(bump, 0, &lock));
    DxStateSurface surface{};
    EXPECT_EQ(DxTextureGetSurface(&m_context, bump, false, false, &surface), uint32_t(GR_RESULT_NO_DEVICE_TEXTURE));
    D3dRecordClearLog();
    DxTextureBind(bump, 0);
    // Binding a texture without a buffer sends nothing at all, not even a SetTexture with null.
    EXPECT_EQ(D3dRecordTestCalls(), Calls{});
}

TEST_F(DxTextureTest, ATextureThatOutlivesItsDeviceLeavesItAndIsFreedLater) {
    // Made without the fixture's Make, since this test frees the texture itself and TearDown would
    // otherwise free it a second time.
    DxTexture* texture = DxTextureCreate(&m_context, 8, 8, 1, 1, 0, DDI_TEXTURE_2D, GR_FORMAT_ARGB_8888,
                                         DX_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    const uint32_t live = D3dRecordLiveObjects();
    DxTextureReleaseAll(&m_context);
    EXPECT_EQ(texture->context, nullptr);
    EXPECT_EQ(texture->m_buffer, nullptr);
    EXPECT_TRUE(m_context.textures.IsEmpty());
    // One device object goes for the texture and one for each placeholder. The texture's own
    // struct stays with its owner.
    EXPECT_EQ(D3dRecordLiveObjects(), live - 1 - DX_TEXTURE_PLACEHOLDERS);
    EXPECT_EQ(m_context.textureVideoMemory, 0u);
    // Freeing has to work with a null context, because the texture was detached above.
    DdiTextureFree(texture);
}

// ---- Render targets and resets ----

TEST_F(DxTextureTest, RenderTargetsOutOfVideoMemoryEvictDropTheBuffersAndRetryOnce) {
    // With one failure the retry succeeds; with two the retry fails as well and the texture falls
    // back.
    for (uint32_t failures : {1u, 2u}) {
        // Gives the context a buffer allocator to drop, without which the null check below would
        // prove nothing. The first pass drops it, so the second needs a new one. It comes before
        // the fault, which must hit the texture and not this buffer.
        ASSERT_NE(DxBufferAllocate(&m_context, true, 16, 4, false), nullptr);
        D3dRecordClearLog();
        D3dRecordInjectFault(D3D_FAULT_OUT_OF_VIDEO_MEMORY, failures);
        DxTexture* target = Make(32, 32, 1, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
        const Calls attempts = D3dRecordTestCallsIf([](const std::string& line) {
            return line.find("CreateTexture") != std::string::npos || line.find("Evict") != std::string::npos;
        });
        const std::string second = failures == 1 ? "D3D_OK tex" : "D3DERR_OUTOFVIDEOMEMORY";
        ASSERT_EQ(attempts.size(), 3u) << failures;
        EXPECT_EQ(attempts[0], "CreateTexture(32, 32, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT) -> "
                               "D3DERR_OUTOFVIDEOMEMORY");
        EXPECT_EQ(attempts[1], "EvictManagedResources() -> D3D_OK");
        // Compared by substring, because a successful line ends in a serial number that this test
        // doesn't care about.
        EXPECT_NE(attempts[2].find(second), std::string::npos) << attempts[2];
        EXPECT_EQ(m_context.bufferAllocator, nullptr);
        // Being static marks the fallback: a target made by the retry is an ordinary texture,
        // freed with its own buffer.
        EXPECT_EQ(DxTextureIsStatic(target), failures == 2);
        if (failures == 2) {
            EXPECT_EQ(target->m_buffer, DxTextureGetPlaceholder(DX_TEXTURE_PLACEHOLDER_FAILED)->m_buffer);
        }
    }
}

TEST_F(DxTextureTest, AResetReleasesTheDefaultPoolAndRestoresDepthThenTargetsThenBySize) {
    // Made with kinds and sizes mixed, so that neither creation order nor its reverse matches the
    // order expected after the reset.
    DxTexture* depthSmall = Make(32, 32, 1, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    DxTexture* targetSmall = Make(16, 16, 1, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    DxTexture* targetLarge = Make(64, 64, 1, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    DxTexture* depthLarge = Make(64, 64, 1, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    DxTexture* managed = Make(8, 8, 1, GR_FORMAT_ARGB_8888);
    // Managed resources survive a Direct3D 9 reset, so this buffer must be the very same one
    // afterwards. Default-pool resources must be released before Reset, or it fails.
    IDirect3DBaseTexture9* kept = managed->m_buffer;
    DxTexture* placeholder = DxTextureGetPlaceholder(0);
    const uint64_t memory = m_context.textureVideoMemory;
    D3dRecordClearLog();
    // The device already exists, so this call takes the reset path.
    ASSERT_TRUE(DxDevCreateOrReset(&m_context));
    EXPECT_EQ(D3dRecordTestCallsIf([](const std::string& line) {
                  return line.find("Reset(") != std::string::npos || line.find("CreateTexture") != std::string::npos;
              }),
              (Calls{"Reset({640x480 D3DFMT_X8R8G8B8 x0 D3DMULTISAMPLE_NONE/0 D3DSWAPEFFECT_DISCARD null windowed "
                     "depth D3DFMT_D24S8 flags 0x0 refresh 0 interval 0x0}) -> D3D_OK",
                     "CreateTexture(64, 64, 1, 0x2, D3DFMT_INTZ, D3DPOOL_DEFAULT) -> D3D_OK tex11",
                     "CreateTexture(32, 32, 1, 0x2, D3DFMT_INTZ, D3DPOOL_DEFAULT) -> D3D_OK tex12",
                     "CreateTexture(64, 64, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT) -> D3D_OK tex13",
                     "CreateTexture(16, 16, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT) -> D3D_OK tex14"}));
    for (DxTexture* texture : {depthSmall, targetSmall, targetLarge, depthLarge})
        EXPECT_NE(texture->m_buffer, nullptr);
    EXPECT_EQ(managed->m_buffer, kept);
    EXPECT_EQ(DxTextureGetPlaceholder(0), placeholder);
    // The released textures left the counter and came back into it at the same sizes, without
    // being counted twice.
    EXPECT_EQ(m_context.textureVideoMemory, memory);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(DxTextureTest, TextureMemoryIsTheSumOfTheLiveTexturesSizes) {
    DxTexture* plain = Make(64, 64, 0, GR_FORMAT_ARGB_8888);
    DxTexture* cube = Make(16, 16, 0, GR_FORMAT_DXT1, 0, DDI_TEXTURE_CUBE);
    DxTexture* volume = Make(8, 8, 0, GR_FORMAT_L_8, 0, DDI_TEXTURE_3D, 8);
    DxTexture* target = Make(32, 16, 1, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    EXPECT_EQ(plain->size, 4u * 5461);
    EXPECT_EQ(cube->size, 6u * 341 * 4 / 8);
    EXPECT_EQ(volume->size, 585u);
    // Reads the sizes anew at each call, so the same check holds after plain has shrunk and grown.
    auto sum = [&] { return m_startMemory + plain->size + cube->size + volume->size + target->size; };
    EXPECT_EQ(m_context.textureVideoMemory, sum());
    ASSERT_TRUE(DxTextureDownRes(plain, 32, 32));
    // Without the 4096 texels of the top level, 5461 - 4096 = 1365 remain.
    EXPECT_EQ(plain->size, 4u * 1365);
    EXPECT_EQ(m_context.textureVideoMemory, sum());
    std::vector<uint8_t> top(64 * 64 * 4);
    ASSERT_TRUE(DxTextureUpRes(plain, GR_FORMAT_ARGB_8888, top.data(), 64, 64));
    EXPECT_EQ(m_context.textureVideoMemory, sum());
    DxTextureReleaseDefaultPool(&m_context);
    // The target's bytes leave the counter as soon as the pool is released, while the managed
    // textures still count.
    EXPECT_EQ(m_context.textureVideoMemory, sum() - target->size);
    Free(target);
    Free(cube);
    // Freeing the already released target takes nothing more off the counter; only the cube's
    // bytes go.
    EXPECT_EQ(m_context.textureVideoMemory, m_startMemory + plain->size + volume->size);
    Free(plain);
    Free(volume);
    EXPECT_EQ(m_context.textureVideoMemory, m_startMemory);
}

// ---- Binding ----

TEST_F(DxTextureTest, ATexturesBytesCountOncePerFrame) {
    DxTexture* texture = Make(16, 16, 1, GR_FORMAT_ARGB_8888);
    for (uint32_t frame = 1; frame <= 2; ++frame) {
        // The frame number is what lets the texture count again. The fixture starts it at 1, so
        // the passes run as frames 2 and 3.
        ++m_context.frameCounter;
        for (uint32_t sampler : {0u, 3u, 7u, uint32_t(D3DVERTEXTEXTURESAMPLER0)})
            DxTextureBind(texture, sampler);
        // Four binds in a frame add 1024 bytes once, not 4096. The sum runs on to 2048 in the
        // second pass because nothing here clears it.
        EXPECT_EQ(m_context.textureBytesFrame, frame * texture->size);
    }
    // Four samplers in two frames: DxTextureBind sends each call, even for a texture that is
    // already bound. Leaving out repeats is the work of DxTextureSetSamplers.
    EXPECT_EQ(D3dRecordTestLines("SetTexture").size(), 8u);
}

TEST_F(DxTextureTest, SamplerSetsSendOnlyWhatChangesAndUnbindFromTheTop) {
    DxTexture* a = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex6
    DxTexture* b = Make(4, 4, 1, GR_FORMAT_ARGB_8888);
    DxTexture* c = Make(4, 4, 1, GR_FORMAT_ARGB_8888);
    DxTexture* d = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex9
    D3dRecordClearLog();
    DxTexture* const first[] = {a, b, c};
    // Three pixel samplers and one vertex sampler. Vertex samplers are numbered from
    // D3DVERTEXTEXTURESAMPLER0, which is 257.
    DxTextureSetSamplers(&m_context, 3, first, 1, &d);
    EXPECT_EQ(D3dRecordTestCalls(), (Calls{"SetTexture(0, tex6) -> D3D_OK", "SetTexture(1, tex7) -> D3D_OK",
                                           "SetTexture(2, tex8) -> D3D_OK", "SetTexture(257, tex9) -> D3D_OK"}));
    D3dRecordClearLog();
    DxTexture* const second[] = {a, d};
    // Going from three pixel samplers to two unbinds sampler 2 first, then sends d to sampler 1.
    // Sampler 0 and the vertex sampler keep their textures and send nothing.
    DxTextureSetSamplers(&m_context, 2, second, 1, &d);
    // The same set again adds no line to the log checked below.
    DxTextureSetSamplers(&m_context, 2, second, 1, &d);
    EXPECT_EQ(D3dRecordTestCalls(), (Calls{"SetTexture(2, null) -> D3D_OK", "SetTexture(1, tex9) -> D3D_OK"}));
    D3dRecordClearLog();
    // Pixel samplers are cleared from the highest down, then the vertex sampler. Only those that
    // hold a texture are sent.
    DxTextureUnbindAll(&m_context);
    EXPECT_EQ(D3dRecordTestCalls(), (Calls{"SetTexture(1, null) -> D3D_OK", "SetTexture(0, null) -> D3D_OK",
                                           "SetTexture(257, null) -> D3D_OK"}));
    EXPECT_EQ(m_context.pixelSamplerCount, 0u);
    // A freed texture leaves the caches: one at its address is sent again.
    DxTextureSetSamplers(&m_context, 1, &a, 0, nullptr);
    Free(a);
    DxTexture* again = Make(4, 4, 1, GR_FORMAT_ARGB_8888);
    D3dRecordClearLog();
    DxTextureSetSamplers(&m_context, 1, &again, 0, nullptr);
    EXPECT_EQ(D3dRecordTestLines("SetTexture").size(), 1u);
}

TEST_F(DxTextureTest, TextureCommandsUseTheFixedSamplersAndKeepTheCachesTrue) {
    DxTexture* a = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex6
    DxTexture* b = Make(4, 4, 1, GR_FORMAT_ARGB_8888);  // tex7
    DxTexture* samplers[15] = {};
    samplers[14] = a;
    // Puts a into sampler 14 and into the cache before the log is cleared, so the checked lines
    // begin with the command.
    DxTextureSetSamplers(&m_context, 15, samplers, 0, nullptr);
    D3dRecordClearLog();
    GrCmdSetTexture cmd{{uint32_t(sizeof(GrCmdSetTexture)), GR_CMD_SET_TEXTURE}, b, 4};
    EXPECT_EQ(DxTextureSetTextureCommand(&m_context, cmd), GR_RESULT_OK);
    // Slot 4 is sampler 14, as slot 0 is; the set puts a back.
    DxTextureSetSamplers(&m_context, 15, samplers, 0, nullptr);
    // The second line depends on the command updating the cache. If the cache still held a, the
    // set would find no change, send nothing and leave b bound.
    EXPECT_EQ(D3dRecordTestCalls(), (Calls{"SetTexture(14, tex7) -> D3D_OK", "SetTexture(14, tex6) -> D3D_OK"}));
}

// ---- Locks and uploads ----

TEST_F(DxTextureTest, LocksRefuseWhatTheyCannotLock) {
    // Two levels, so 0 and 1 can be locked and 2 is the first out of range.
    DxTexture* plain = Make(8, 8, 2, GR_FORMAT_ARGB_8888);
    DxTexture* target = Make(8, 8, 1, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    GrDdiLock lock{};
    struct Case {
        DxTexture* texture;
        uint32_t level;
        const char* fail;  // a call that fails, or null
        // Part of the assert text that the refused lock must raise, which shows that it was
        // refused for the expected reason.
        const char* assertion;
    };
    const Case cases[] = {
        {plain, 2, nullptr, "level < m_levels"},
        {target, 0, nullptr, "m_devicePool == D3DPOOL_MANAGED"},
        {plain, 0, "LockRect", "SUCCEEDED(hr)"},
    };
    for (const Case& test : cases) {
        // Drops the asserts of the previous row, which could otherwise satisfy this one.
        m_asserts.Clear();
        if (test.fail)
            D3dRecordFailCall(test.fail, D3DERR_INVALIDCALL);
        EXPECT_FALSE(DxTextureLock(test.texture, test.level, &lock)) << test.assertion;
        EXPECT_EQ(lock.bits, nullptr);
        EXPECT_TRUE(m_asserts.Saw(test.assertion)) << test.assertion;
        // A lock that failed must not leave the texture marked as locked.
        EXPECT_FALSE(test.texture->m_flags & DDI_TEXTURE_LOCKED);
    }
    m_asserts.Clear();
    EXPECT_FALSE(DxTextureLockCubeFace(plain, 0, 0, &lock));
    EXPECT_TRUE(m_asserts.Saw("m_buffer && m_type == DDI_TEXTURE_CUBE"));
    // An upload stops at the level it cannot lock.
    std::vector<uint8_t> pixels(8 * 8 * 4);
    // One level more than the texture has. Levels 0 and 1 go through, level 2 is refused, and the
    // flag checked below shows that the earlier levels were unlocked again.
    const uint8_t* levels[3] = {pixels.data(), pixels.data(), pixels.data()};
    EXPECT_FALSE(DxTextureUploadLevels(plain, 3, GR_FORMAT_ARGB_8888, levels));
    EXPECT_FALSE(plain->m_flags & DDI_TEXTURE_LOCKED);
}

TEST_F(DxTextureTest, UploadsConvertIntoEveryLevelFaceAndSlice) {
    DxTexture* plain = Make(4, 4, 3, GR_FORMAT_ARGB_4444);
    const uint32_t argb[16] = {0xFF112233, 0x80FFFFFF};
    // The smaller levels need only 4 texels and 1 texel, so the 16-texel array serves for them too
    // and they share its first texel.
    const uint8_t* levels[3] = {reinterpret_cast<const uint8_t*>(argb), reinterpret_cast<const uint8_t*>(argb),
                                reinterpret_cast<const uint8_t*>(argb)};
    ASSERT_TRUE(DxTextureUploadLevels(plain, 3, GR_FORMAT_ARGB_8888, levels));
    for (uint32_t level = 0; level < 3; ++level) {
        const std::vector<uint8_t> texels = Read(plain, level, 2, 1);
        // 0xFF112233 keeps the high four bits of each channel and becomes 0xF123, stored low byte
        // first as 23 F1.
        EXPECT_EQ(texels, (std::vector<uint8_t>{0x23, 0xF1})) << level;
    }
    DxTexture* cube = Make(4, 4, 1, GR_FORMAT_ARGB_8888, 0, DDI_TEXTURE_CUBE);
    uint32_t faceTexels[6][16];
    const uint8_t* faceLevels[6][1];
    const uint8_t* const* faces[6];
    for (uint32_t face = 0; face < 6; ++face) {
        // Each face carries its own number in the blue channel, so swapped faces would show.
        std::fill(std::begin(faceTexels[face]), std::end(faceTexels[face]), 0xFF000000 | face);
        faceLevels[face][0] = reinterpret_cast<const uint8_t*>(faceTexels[face]);
        faces[face] = faceLevels[face];
    }
    ASSERT_TRUE(DxTextureUploadCube(cube, 1, GR_FORMAT_ARGB_8888, faces));
    for (uint32_t face = 0; face < 6; ++face) {
        GrDdiLock lock{};
        ASSERT_TRUE(DxTextureLockCubeFace(cube, face, 0, &lock));
        EXPECT_EQ(*static_cast<uint32_t*>(lock.bits), 0xFF000000 | face);
        DxTextureUnlockCubeFace(cube, face, 0);
    }
    // A missing slice is white.
    DxTexture* volume = Make(4, 4, 1, GR_FORMAT_ARGB_8888, 0, DDI_TEXTURE_3D, 2);
    const uint32_t black[16] = {0xFF000000, 0xFF000000};
    const uint8_t* slices[2] = {reinterpret_cast<const uint8_t*>(black), nullptr};
    const uint8_t* const* volumeLevels[1] = {slices};
    ASSERT_TRUE(DxTextureUploadVolume(volume, 1, GR_FORMAT_ARGB_8888, volumeLevels));
    void* bits = nullptr;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
    ASSERT_TRUE(DxTextureLockVolumeLevel(volume, 0, &bits, &rowPitch, &slicePitch));
    const auto* texels = static_cast<const uint8_t*>(bits);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(texels), 0xFF000000u);
    // The last texel of the missing slice: one slice on, three rows down, and three 4-byte texels
    // along. It shows that the white fill reaches the far corner.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(texels + slicePitch + 3 * rowPitch + 12), 0xFFFFFFFFu);
    DxTextureUnlockVolumeLevel(volume, 0);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(DxTextureTest, UploadRectCopiesWholeLevelsOrSubRectangles) {
    DxTexture* texture = Make(8, 8, 1, GR_FORMAT_ARGB_8888);
    std::vector<uint32_t> zero(64, 0);
    const uint8_t* clear[1] = {reinterpret_cast<const uint8_t*>(zero.data())};
    // Gives the level known contents first, since a new texture's texels are undefined and the
    // check below looks outside the patch too.
    ASSERT_TRUE(DxTextureUploadRect(texture, 0, 1, GR_FORMAT_ARGB_8888, clear, nullptr, {8, 8}, {0, 0}, {0, 0, 8, 8}));
    const uint32_t patch[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF};
    const uint8_t* patchLevels[1] = {reinterpret_cast<const uint8_t*>(patch)};
    // A 2 x 2 source placed at texel (4, 2) covers x 4 to 5 and y 2 to 3; the upper bounds are
    // exclusive, as in the check below.
    ASSERT_TRUE(DdiTextureUploadLevel(texture, 0, GR_FORMAT_ARGB_8888, patchLevels[0], 0, {2, 2}, {4, 2},
                                      {0, 0, 2, 2}));
    const std::vector<uint8_t> bytes = Read(texture, 0, 32, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            uint32_t texel;
            memcpy(&texel, &bytes[y * 32 + x * 4], 4);
            const bool inside = x >= 4 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(texel, inside ? 0xFF0000FFu : 0u) << x << ", " << y;
        }
}

// ---- Resolution changes ----

TEST_F(DxTextureTest, DownResDropsTheTopLevelAndUpResAddsOneKeepingThePixels) {
    DxTexture* texture = Make(8, 8, 4, GR_FORMAT_ARGB_8888);
    std::vector<uint32_t> level[4];
    const uint8_t* levels[4];
    for (uint32_t i = 0; i < 4; ++i) {
        // The levels hold 64, 16, 4 and 1 texels, with blue values 0x10, 0x20, 0x30 and 0x40, so a
        // texel tells which level it came from.
        level[i].assign(size_t(64) >> (2 * i), 0xFF000000u | (0x10u * (i + 1)));
        levels[i] = reinterpret_cast<const uint8_t*>(level[i].data());
    }
    ASSERT_TRUE(DxTextureUploadLevels(texture, 4, GR_FORMAT_ARGB_8888, levels));
    D3dRecordClearLog();
    ASSERT_TRUE(DxTextureDownRes(texture, 4, 4));
    EXPECT_EQ(Creations(), Calls{"CreateTexture(4, 4, 3, 0x0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) -> D3D_OK tex7"});
    EXPECT_EQ(texture->m_levels, 3u);
    EXPECT_EQ(texture->m_dims.x, 4u);
    // Each level now holds what the next one held: level 0 reads 0x20, formerly level 1.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Read(texture, i, 4, 1), (std::vector<uint8_t>{uint8_t(0x10 * (i + 2)), 0, 0, 0xFF})) << i;
    // 4 x 4 is the end: nothing is done.
    D3dRecordClearLog();
    // Asking for less than 4 x 4 counts as success although nothing changes.
    EXPECT_TRUE(DxTextureDownRes(texture, 2, 2));
    EXPECT_EQ(Creations(), Calls{});
    EXPECT_EQ(texture->m_levels, 3u);
    // A larger texture that cannot be made leaves the texture as it was.
    D3dRecordFailCall("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
    IDirect3DBaseTexture9* buffer = texture->m_buffer;
    EXPECT_FALSE(DxTextureUpRes(texture, GR_FORMAT_ARGB_8888, level[0].data(), 8, 8));
    EXPECT_EQ(texture->m_buffer, buffer);
    // Drops the asserts of the failed attempt, so the final count covers only the successful one.
    // The injected failure was used up by that attempt.
    m_asserts.Clear();
    ASSERT_TRUE(DxTextureUpRes(texture, GR_FORMAT_ARGB_8888, level[0].data(), 8, 8));
    EXPECT_EQ(texture->m_levels, 4u);
    // Level 0 comes from the pixels passed in and the other three from the texture itself, so the
    // four original colours are back in place.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Read(texture, i, 4, 1), (std::vector<uint8_t>{uint8_t(0x10 * (i + 1)), 0, 0, 0xFF})) << i;
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// ---- Surfaces ----

TEST_F(DxTextureTest, ReadBackOfATargetGoesThroughOneStagingTexture) {
    DxTexture* target = Make(16, 8, 1, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    DxTextureRegister(target, 1);
    DxTexture* plain = Make(16, 8, 1, GR_FORMAT_ARGB_8888);
    DxTextureRegister(plain, 2);
    D3dRecordClearLog();
    for (uint32_t i = 0; i < 2; ++i) {
        DxStateSurface surface{};
        ASSERT_EQ(DxTextureGetSurface(&m_context, target, true, true, &surface), uint32_t(GR_RESULT_OK));
        EXPECT_EQ(surface.format, uint32_t(GR_FORMAT_ARGB_8888));
        EXPECT_EQ(surface.width, 16u);
        // The caller gets a reference of its own to the surface and has to release it.
        surface.surface->Release();
    }
    // Two read-backs share one staging texture but copy twice. It lives in system memory, as
    // GetRenderTargetData requires of its destination.
    EXPECT_EQ(Creations(), Calls{"CreateTexture(16, 8, 1, 0x0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM) -> D3D_OK tex8"});
    EXPECT_EQ(D3dRecordTestLines("GetRenderTargetData").size(), 2u);
    DxStateSurface surface{};
    // A plain managed texture is refused here, and the surface stays null, so there is nothing to
    // release.
    EXPECT_EQ(DxTextureGetSurface(&m_context, plain, false, true, &surface), uint32_t(GR_RESULT_INVALID));
    EXPECT_EQ(surface.surface, nullptr);
    D3dRecordInjectFault(D3D_FAULT_LOST_AT_NEXT_CALL);
    // Uses up the armed fault: the device becomes lost at this call, so the read-back below
    // already meets a lost device.
    m_context.device->TestCooperativeLevel();
    EXPECT_EQ(DxTextureGetSurface(&m_context, target, true, true, &surface), uint32_t(GR_RESULT_DEVICE_LOST));
    EXPECT_EQ(surface.surface, nullptr);
    D3dRecordAllowReset();
}

// ---- The immediate interface ----

TEST_F(DxTextureTest, TheImmediateInterfaceLocksLevelsAndRefusesWhatIsNotBuilt) {
    DxTexture* texture = Make(8, 8, 2, GR_FORMAT_ARGB_8888);
    DxDdiCreate();
    IGrDdi* ddi = DxDdiGet();
    ASSERT_NE(ddi, nullptr);
    // The interface works on this global context instead of taking one as a parameter, so the
    // test's context is swapped in and the old one restored at the end.
    DxContext* saved = s_dxContext;
    s_dxContext = &m_context;
    GrDdiLock lock{};
    ddi->LockTextureLevel(texture, 1, &lock);
    ASSERT_NE(lock.bits, nullptr);
    // Level 1 is 4 x 4, so a row is 4 * 4 = 16 bytes.
    EXPECT_EQ(lock.pitch, 16u);
    EXPECT_EQ(lock.format, uint32_t(GR_FORMAT_ARGB_8888));
    EXPECT_TRUE(texture->m_flags & DDI_TEXTURE_LOCKED);
    const GrDdiRect dirty = {0, 0, 2, 2};
    // One dirty rectangle is passed, which gives the single AddDirtyRect call checked below.
    ddi->UnlockTextureLevel(texture, 1, 1, &dirty);
    EXPECT_FALSE(texture->m_flags & DDI_TEXTURE_LOCKED);
    EXPECT_EQ(D3dRecordTestLines("AddDirtyRect").size(), 1u);
    const float viewport[4] = {0.25f, 0.25f, 0.75f, 0.75f};
    ddi->SetViewportNow(viewport);
    float read[4] = {};
    ddi->GetViewport(read);
    EXPECT_EQ(read[2], 0.75f);
    // Starts from a nonzero value, so the zero below shows that the query wrote its output even
    // though it returned false.
    uint32_t pixels = 7;
    EXPECT_FALSE(ddi->GetQueryResult(0, true, &pixels));  // an empty slot
    EXPECT_EQ(pixels, 0u);
    s_dxContext = saved;
    DxDdiDelete();
    EXPECT_EQ(DxDdiGet(), nullptr);
}

}  // namespace
