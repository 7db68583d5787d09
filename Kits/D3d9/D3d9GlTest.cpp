// The GL backend offscreen: clears of every renderable format, viewports,
// scissor rectangles, target switches and copies between surfaces, read back
// and compared with images built here.

#include "Kits/D3d9/D3d9GlTestDevice.h"
#include "Kits/D3d9/D3d9StateBlockTestUtil.h"

#include <cmath>

namespace {

// A colour channel of 8 bits as an unsigned normalised value of bits bits.
uint32_t GlTestUnorm(uint32_t channel, uint32_t bits) {
    // Scales to the largest value of the width and rounds to nearest: 0x80 in 5 bits is 128 * 31 /
    // 255 = 15.56, so 16; 0x40 in 1 bit is 0.25, so 0.
    return uint32_t(std::lround(double(channel) * double((1u << bits) - 1) / 255.0));
}

// The same division ClearRect makes, so the float formats can be compared byte for byte.
float GlTestFloat(uint32_t channel) {
    return float(channel) / 255.0f;
}

// A float in [0, 1] as a half float, rounded to nearest even.
uint16_t GlTestHalf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    // Swaps the float's exponent bias of 127 for the half's 15: 1.0 has exponent field 127, which
    // becomes 15 and gives the half 0x3C00.
    int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    // Values too small for a normal half become 0. Among the channels of this test that concerns 0
    // alone: the smallest other one, 1/255, lies just above 2^-8 and gets exponent 7.
    if (exponent <= 0)
        return 0;
    // Keeps the top 10 of the 23 mantissa bits. 128/255 has exponent 14 and top bits 4, so it
    // comes out as 0x3804.
    uint32_t half = uint32_t(exponent) << 10 | mantissa >> 13;
    uint32_t rest = mantissa & 0x1FFF;
    // The 13 dropped bits decide the rounding: above half rounds up, and exactly half rounds up
    // when the kept value is odd. A carry out of a full mantissa moves into the exponent, which is
    // the right next value.
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1)))
        ++half;
    return uint16_t(half);
}

// Appends the low size bytes of value, lowest first, as little-endian memory holds them: 0xF800
// with size 2 gives 00 F8.
void GlTestPut(std::vector<uint8_t>* bytes, uint64_t value, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i)
        bytes->push_back(uint8_t(value >> (8 * i)));
}

// Copies the float's bits instead of converting its value, so the bytes are the ones a float
// texture stores.
void GlTestPutFloat(std::vector<uint8_t>* bytes, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    GlTestPut(bytes, bits, 4);
}

// One pixel of a cleared target, as the format lays it out in memory;
// channels the format lacks are not stored, X bits read as ones.
std::vector<uint8_t> GlTestEncode(D3DFORMAT format, D3DCOLOR color) {
    uint32_t a = color >> 24, r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    std::vector<uint8_t> out;
    switch (format) {
    case D3DFMT_A8R8G8B8: GlTestPut(&out, color, 4); break;
    // Forces the unused top byte to ones, so the color's own alpha has no effect on the expected
    // pixel.
    case D3DFMT_X8R8G8B8: GlTestPut(&out, color | 0xFF000000u, 4); break;
    case D3DFMT_R5G6B5:
        // For 0xFF804020 the channels become 16, 16 and 4, which pack to 0x8204 and are stored as
        // 04 82.
        GlTestPut(&out, GlTestUnorm(r, 5) << 11 | GlTestUnorm(g, 6) << 5 | GlTestUnorm(b, 5), 2);
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        // The X bit is a fixed 1, while a real alpha bit is rounded from 8 bits: 0xFF gives 1 and
        // 0x40 gives 0.
        uint32_t top = format == D3DFMT_X1R5G5B5 ? 1 : GlTestUnorm(a, 1);
        GlTestPut(&out,
                  top << 15 | GlTestUnorm(r, 5) << 10 | GlTestUnorm(g, 5) << 5 | GlTestUnorm(b, 5),
                  2);
        break;
    }
    case D3DFMT_A4R4G4B4:
        GlTestPut(&out,
                  GlTestUnorm(a, 4) << 12 | GlTestUnorm(r, 4) << 8 | GlTestUnorm(g, 4) << 4 |
                      GlTestUnorm(b, 4),
                  2);
        break;
    case D3DFMT_A2B10G10R10:
        // Red sits in the lowest bits here and blue above green, the reverse of the A8R8G8B8
        // order.
        GlTestPut(&out,
                  GlTestUnorm(a, 2) << 30 | GlTestUnorm(b, 10) << 20 | GlTestUnorm(g, 10) << 10 |
                      GlTestUnorm(r, 10),
                  4);
        break;
    case D3DFMT_G16R16: GlTestPut(&out, GlTestUnorm(g, 16) << 16 | GlTestUnorm(r, 16), 4); break;
    case D3DFMT_A16B16G16R16F:
        // The float formats store whole channels one after another with red at the lowest address,
        // so no shifting is needed.
        for (uint32_t channel : {r, g, b, a})
            GlTestPut(&out, GlTestHalf(GlTestFloat(channel)), 2);
        break;
    case D3DFMT_G16R16F:
        for (uint32_t channel : {r, g})
            GlTestPut(&out, GlTestHalf(GlTestFloat(channel)), 2);
        break;
    case D3DFMT_R16F: GlTestPut(&out, GlTestHalf(GlTestFloat(r)), 2); break;
    case D3DFMT_A32B32G32R32F:
        for (uint32_t channel : {r, g, b, a})
            GlTestPutFloat(&out, GlTestFloat(channel));
        break;
    case D3DFMT_G32R32F:
        for (uint32_t channel : {r, g})
            GlTestPutFloat(&out, GlTestFloat(channel));
        break;
    case D3DFMT_R32F: GlTestPutFloat(&out, GlTestFloat(r)); break;
    // An unlisted format yields no bytes, which ClearsEveryRenderableFormat turns into a failure.
    default: break;
    }
    return out;
}

// Every format the kit might name, to find the renderable ones.
const D3DFORMAT kGlTestAllFormats[] = {
    D3DFMT_R8G8B8,      D3DFMT_A8R8G8B8,    D3DFMT_X8R8G8B8,      D3DFMT_R5G6B5,
    D3DFMT_X1R5G5B5,    D3DFMT_A1R5G5B5,    D3DFMT_A4R4G4B4,      D3DFMT_R3G3B2,
    D3DFMT_A8,          D3DFMT_A8R3G3B2,    D3DFMT_X4R4G4B4,      D3DFMT_A2B10G10R10,
    D3DFMT_A8B8G8R8,    D3DFMT_X8B8G8R8,    D3DFMT_G16R16,        D3DFMT_A2R10G10B10,
    D3DFMT_A16B16G16R16, D3DFMT_A8P8,       D3DFMT_P8,            D3DFMT_L8,
    D3DFMT_A8L8,        D3DFMT_A4L4,        D3DFMT_V8U8,          D3DFMT_V16U16,
    D3DFMT_D16_LOCKABLE, D3DFMT_D32,        D3DFMT_D24S8,         D3DFMT_D24X8,
    D3DFMT_D16,         D3DFMT_L16,         D3DFMT_R16F,          D3DFMT_G16R16F,
    D3DFMT_A16B16G16R16F, D3DFMT_R32F,      D3DFMT_G32R32F,       D3DFMT_A32B32G32R32F,
    D3DFMT_DXT1,        D3DFMT_DXT2,        D3DFMT_DXT3,          D3DFMT_DXT4,
    D3DFMT_DXT5,        D3DFMT_ATI2,        D3DFMT_INTZ,          D3DFMT_RAWZ,
    D3DFMT_DF24,        D3DFMT_DF16,        D3DFMT_NULL,          D3DFMT_ATOC,
    D3DFMT_INST,
};

using D3d9GlTest = CD3d9GlTestDevice;

// Asks the device which formats it can render to, so the set tested follows what CheckDeviceFormat
// reports. D3DFMT_NULL is passed over because it has no pixels to compare.
TEST_F(D3d9GlTest, ClearsEveryRenderableFormat) {
    // The first color has three different colour channels, which shows swapped ones; the second
    // has partial alpha for the alpha formats; the last is zero throughout.
    const D3DCOLOR colors[] = {0xFF804020, 0x40C0E0FF, 0x00000000};
    for (D3DFORMAT format : kGlTestAllFormats) {
        if (m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                     D3DRTYPE_SURFACE, format) != D3D_OK ||
            format == D3DFMT_NULL)
            continue;
        SCOPED_TRACE(D3dFormatName(format));
        // Without this, a format that is renderable but missing from GlTestEncode would be
        // compared against an image built from no bytes.
        ASSERT_FALSE(GlTestEncode(format, 0).empty()) << "no expected pixels for the format";
        auto target = Target(8, 4, format);
        ASSERT_TRUE(target);
        ASSERT_EQ(m_device->SetRenderTarget(0, target.get()), D3D_OK);
        // The colors go to the same target in turn, so a clear that did nothing would leave the
        // previous color and fail.
        for (D3DCOLOR color : colors) {
            ClearAll(color);
            SD3d9GlTestImage expected(8, 4, GlTestEncode(format, color));
            EXPECT_EQ(ReadBack(target.get()), expected.bytes) << std::hex << color;
        }
    }
}

// A target of this format can be bound and cleared like others, yet its pixels cannot be fetched.
TEST_F(D3d9GlTest, NullTargetKeepsNothingButClears) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(m_device->CreateRenderTarget(16, 16, D3DFMT_NULL, D3DMULTISAMPLE_NONE, 0, false,
                                           &surface, nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> target(surface);
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    // The depth flag asks for the fixture's depth buffer as well, so the call has real work to do
    // even though no colour is kept.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0),
              D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> held(copy);
    // The destination has the right pool and size, but D3DFMT_NULL and A8R8G8B8 differ, and
    // GetRenderTargetData demands equal formats.
    EXPECT_EQ(m_device->GetRenderTargetData(surface, copy), D3DERR_INVALIDCALL);
}

// Clears inside a viewport, a scissor rectangle and clear rectangles: the
// rectangles each case expects painted, worked out by hand.
struct SGlTestClearCase {
    // Shown in the trace of a failure to tell which case it was.
    const char* name;
    D3DVIEWPORT9 viewport;
    // The rectangle below is set in either case; this decides whether it takes part.
    bool scissorOn;
    WinRect scissor;
    // Left, top, right and bottom in target pixels, passed to Clear with their number as the
    // count.
    std::vector<D3DRECT> rects;
    // What should carry the new color; pixels outside these rectangles must keep the background.
    std::vector<WinRect> painted;
};

TEST_F(D3d9GlTest, ClearsStayInViewportScissorAndRects) {
    // The viewports give x, y, width and height, the rectangles give edges. In "viewport and
    // scissor" the viewport {8, 4, 16, 8} covers {8, 4, 24, 12}, and cutting that by {4, 2, 20,
    // 10} leaves {8, 4, 20, 10}. In "rects cut by the viewport" the second rectangle starts at 30,
    // right of the viewport's edge at 24, and so paints nothing.
    const SGlTestClearCase cases[] = {
        {"whole", {0, 0, kWidth, kHeight, 0, 1}, false, {}, {}, {{0, 0, 64, 32}}},
        {"viewport", {8, 4, 16, 8, 0, 1}, false, {}, {}, {{8, 4, 24, 12}}},
        {"scissor off is ignored", {0, 0, kWidth, kHeight, 0, 1}, false, {4, 2, 20, 10}, {},
         {{0, 0, 64, 32}}},
        {"scissor", {0, 0, kWidth, kHeight, 0, 1}, true, {4, 2, 20, 10}, {}, {{4, 2, 20, 10}}},
        {"viewport and scissor", {8, 4, 16, 8, 0, 1}, true, {4, 2, 20, 10}, {}, {{8, 4, 20, 10}}},
        {"rects", {0, 0, kWidth, kHeight, 0, 1}, false, {}, {{1, 1, 3, 5}, {60, 30, 64, 32}},
         {{1, 1, 3, 5}, {60, 30, 64, 32}}},
        {"rects cut by the viewport", {8, 4, 16, 8, 0, 1}, false, {}, {{0, 0, 10, 6}, {30, 0, 40, 40}},
         {{8, 4, 10, 6}}},
        {"rects cut by the scissor", {0, 0, kWidth, kHeight, 0, 1}, true, {4, 2, 20, 10},
         {{0, 0, 6, 6}, {18, 8, 40, 40}}, {{4, 2, 6, 6}, {18, 8, 20, 10}}},
        {"viewport past the target", {40, 20, 100, 100, 0, 1}, false, {}, {}, {{40, 20, 64, 32}}},
        {"rects past the target", {0, 0, kWidth, kHeight, 0, 1}, false, {}, {{60, 30, 70, 40}},
         {{60, 30, 64, 32}}},
    };
    const D3DCOLOR background = 0xFF102030;
    const D3DCOLOR paint = 0x80F0E0D0;
    for (const SGlTestClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Viewport and scissor test survive from the previous case, so both are opened before the
        // background clear; otherwise that clear would be cut and old pixels would remain.
        D3DVIEWPORT9 whole = {0, 0, kWidth, kHeight, 0, 1};
        ASSERT_EQ(m_device->SetViewport(&whole), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, 0), D3D_OK);
        ClearAll(background);
        ASSERT_EQ(m_device->SetViewport(&c.viewport), D3D_OK);
        ASSERT_EQ(m_device->SetScissorRect(&c.scissor), D3D_OK);
        // Comes after SetScissorRect, but the order of the two does not matter, as Clear reads
        // both when it runs.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, c.scissorOn), D3D_OK);
        ASSERT_EQ(m_device->Clear(uint32_t(c.rects.size()), c.rects.data(), D3DCLEAR_TARGET, paint,
                                  1.0f, 0),
                  D3D_OK);
        // Starts as pure background and gets the hand-made rectangles painted on top, so both
        // missing and stray pixels show up as a difference.
        SD3d9GlTestImage expected(kWidth, kHeight, Argb(background));
        for (const WinRect& rect : c.painted)
            expected.Paint(rect, Argb(paint));
        EXPECT_EQ(ReadBack(BackBuffer().get()), expected.bytes);
    }
}

// Rectangles with a count of 0 clear nothing, of any buffer.
TEST_F(D3d9GlTest, RectanglesWithoutACountClearNothing) {
    ClearAll(0xFF102030);
    const D3DRECT rect = {0, 0, 8, 8};
    // The call succeeds although it does nothing; the white it names must not appear in the
    // read-back below.
    EXPECT_EQ(m_device->Clear(0, &rect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(ReadBack(BackBuffer().get()), SD3d9GlTestImage(kWidth, kHeight, Argb(0xFF102030)).bytes);
}

TEST_F(D3d9GlTest, StateBlocksGiveStatesBack) {
    D3dTestStateBlock(m_device.get(), Texture(4, 4, 1, D3DFMT_A8R8G8B8).release());
}

// The scissor test a block gives back limits the next clear again.
TEST_F(D3d9GlTest, StateBlockRestoresTheScissorTest) {
    const WinRect scissor = {4, 2, 20, 10};
    ASSERT_EQ(m_device->SetScissorRect(&scissor), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1), D3D_OK);
    IDirect3DStateBlock9* block = nullptr;
    // The block takes in the states while the scissor test is on, so it has to be made before the
    // next line turns the test off.
    ASSERT_EQ(m_device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    TD3d9GlTestRef<IDirect3DStateBlock9> held(block);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, 0), D3D_OK);
    // The test is off here, so black covers the whole target even though the scissor rectangle is
    // still set.
    ClearAll(0xFF000000);
    ASSERT_EQ(block->Apply(), D3D_OK);
    // Nothing but Apply has touched the scissor test since it was turned off, so a white clear cut
    // to the rectangle proves that the block brought it back.
    ClearAll(0xFFFFFFFF);
    SD3d9GlTestImage expected(kWidth, kHeight, Argb(0xFF000000));
    expected.Paint(scissor, Argb(0xFFFFFFFF));
    EXPECT_EQ(ReadBack(BackBuffer().get()), expected.bytes);
}

// Viewports may reach past the target (draws and clears stay inside it) and
// keep what was set; empty ones, depths outside 0..1 and sizes GL cannot map
// are refused.
TEST_F(D3d9GlTest, ViewportsMayReachPastTheTarget) {
    // On the 64 by 32 target these are one column too wide, past the right edge at 68, past the
    // bottom at 38 with MinZ above MaxZ, and wholly outside at 100, 100.
    const D3DVIEWPORT9 good[] = {
        {0, 0, kWidth + 1, kHeight, 0, 1}, {60, 0, 8, 8, 0, 1}, {0, 30, 8, 8, 0.5f, 0.25f},
        {100, 100, 8, 8, 0, 1},
    };
    for (const D3DVIEWPORT9& viewport : good) {
        EXPECT_EQ(m_device->SetViewport(&viewport), D3D_OK) << viewport.X;
        D3DVIEWPORT9 kept;
        ASSERT_EQ(m_device->GetViewport(&kept), D3D_OK);
        // A byte comparison works because the structure is four 32-bit integers and two floats
        // without padding. It also shows that the depth range ApplyViewport widens for GL is not
        // written back: MaxZ stays 0.25.
        EXPECT_EQ(memcmp(&kept, &viewport, sizeof(kept)), 0) << viewport.X;
    }
    // Zero width, zero height, MinZ below 0, MaxZ above 1, an X whose sum with the width wraps to
    // 16 in 32 bits, and a height beyond GL's limit.
    const D3DVIEWPORT9 bad[] = {
        {0, 0, 0, 8, 0, 1},          {0, 0, 8, 0, 0, 1},         {0, 0, 8, 8, -0.5f, 1},
        {0, 0, 8, 8, 0, 1.5f},       {0xFFFFFFF0u, 0, 32, 8, 0, 1}, {0, 0, 8, 1u << 30, 0, 1},
    };
    for (const D3DVIEWPORT9& viewport : bad)
        EXPECT_EQ(m_device->SetViewport(&viewport), D3DERR_INVALIDCALL) << viewport.X << " " << viewport.Height;
    D3DVIEWPORT9 kept;
    ASSERT_EQ(m_device->GetViewport(&kept), D3D_OK);
    // The last good viewport started at X 100, so the refused calls left it untouched.
    EXPECT_EQ(kept.X, 100u);
}

// Moves between three targets of different sizes and clears each one, then reads them back at the
// end, so that a clear landing in the wrong target would show.
TEST_F(D3d9GlTest, TargetSwitchesKeepEachTargetsPixels) {
    // Width and height are swapped between the two, so a size kept from the first target would not
    // fit the second.
    auto first = Target(16, 8, D3DFMT_R5G6B5);
    auto second = Target(8, 16);
    ASSERT_EQ(m_device->SetRenderTarget(0, first.get()), D3D_OK);
    ClearAll(0xFF000000);
    // Left in force when the target changes, to show that the switch replaces it.
    D3DVIEWPORT9 small = {2, 2, 4, 4, 0, 1};
    ASSERT_EQ(m_device->SetViewport(&small), D3D_OK);
    ClearAll(0xFFFF0000);
    ASSERT_EQ(m_device->SetRenderTarget(0, second.get()), D3D_OK);
    // A new target 0 brings a viewport and scissor rectangle of its own size.
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    // Both are unsigned and expected to be 0, so one sum checks the pair.
    EXPECT_EQ(viewport.X + viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, 8u);
    EXPECT_EQ(viewport.Height, 16u);
    WinRect scissor;
    ASSERT_EQ(m_device->GetScissorRect(&scissor), D3D_OK);
    EXPECT_EQ(scissor.right, 8);
    EXPECT_EQ(scissor.bottom, 16);
    // Has to fill the second target completely; with the old 4 by 4 viewport still in force most
    // of it would stay unpainted.
    ClearAll(0xFF00FF00);
    auto back = BackBuffer();
    ASSERT_EQ(m_device->SetRenderTarget(0, back.get()), D3D_OK);
    ClearAll(0xFF0000FF);

    // The first target has 2 bytes a pixel. Red is 0xF800 in R5G6B5, stored as 00 F8, and the
    // viewport {2, 2, 4, 4} covers the edges {2, 2, 6, 6}.
    SD3d9GlTestImage firstExpected(16, 8, {0, 0});
    firstExpected.Paint({2, 2, 6, 6}, {0x00, 0xF8});
    EXPECT_EQ(ReadBack(first.get()), firstExpected.bytes);
    EXPECT_EQ(ReadBack(second.get()), SD3d9GlTestImage(8, 16, Argb(0xFF00FF00)).bytes);
    EXPECT_EQ(ReadBack(back.get()), SD3d9GlTestImage(kWidth, kHeight, Argb(0xFF0000FF)).bytes);
}

// A single Clear has to reach target 0 and target 1, and both are read back to see that it did.
TEST_F(D3d9GlTest, ClearReachesEveryTarget) {
    auto second = Target(kWidth, kHeight);
    auto back = BackBuffer();
    ASSERT_EQ(m_device->SetRenderTarget(1, second.get()), D3D_OK);
    ClearAll(0xFF336699);
    EXPECT_EQ(ReadBack(back.get()), SD3d9GlTestImage(kWidth, kHeight, Argb(0xFF336699)).bytes);
    EXPECT_EQ(ReadBack(second.get()), SD3d9GlTestImage(kWidth, kHeight, Argb(0xFF336699)).bytes);
    // A target that goes is unbound; target 0 cannot be unset.
    second.reset();
    IDirect3DSurface9* bound = nullptr;
    EXPECT_EQ(m_device->GetRenderTarget(1, &bound), D3DERR_NOTFOUND);
    EXPECT_EQ(m_device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    // The back buffer is a valid render target, so the index alone is the reason for the refusal.
    EXPECT_EQ(m_device->SetRenderTarget(4, back.get()), D3DERR_INVALIDCALL);
}

TEST_F(D3d9GlTest, ClearOfMissingDepthOrStencilIsRefused) {
    // Succeeds because the fixture's depth buffer has stencil bits; it is the counterpart to the
    // refusals below.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.5f, 3), D3D_OK);
    IDirect3DSurface9* depth = nullptr;
    // D16 has depth but no stencil, so a depth clear must work on it and a stencil clear must not.
    ASSERT_EQ(m_device->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                                  0, false, &depth, nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> held(depth);
    ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.5f, 3), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3DERR_INVALIDCALL);
    // A count of 1 without rectangles is refused, unlike rectangles with a count of 0, which are
    // accepted and do nothing.
    EXPECT_EQ(m_device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 0.5f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->Clear(0, nullptr, 0, 0, 0.5f, 0), D3DERR_INVALIDCALL);
}

TEST_F(D3d9GlTest, StretchRectCopiesAndScales) {
    // A source of four quadrants.
    auto source = Target(16, 16);
    // Bound as target 0 so that Clear can paint it; Clear has no surface argument of its own.
    ASSERT_EQ(m_device->SetRenderTarget(0, source.get()), D3D_OK);
    // One color per quadrant, so a flipped or mirrored copy cannot pass for a correct one.
    const D3DCOLOR colours[] = {0xFF110000, 0xFF002200, 0xFF000033, 0xFF444444};
    const WinRect quadrants[] = {{0, 0, 8, 8}, {8, 0, 16, 8}, {0, 8, 8, 16}, {8, 8, 16, 16}};
    for (int i = 0; i < 4; ++i) {
        D3DRECT rect = {quadrants[i].left, quadrants[i].top, quadrants[i].right,
                        quadrants[i].bottom};
        ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, colours[i], 1.0f, 0), D3D_OK);
    }
    // Copies pay no heed to the scissor rectangle.
    const WinRect corner = {0, 0, 1, 1};
    // Set after the quadrants are painted, since clears do obey the scissor. From here on it would
    // cut the copies to one pixel if Blit left the test on.
    ASSERT_EQ(m_device->SetScissorRect(&corner), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1), D3D_OK);
    auto doubled = Target(32, 32);
    // Point filtering keeps the quadrant edges sharp, so the result can be compared exactly;
    // linear filtering would blend colors along them.
    ASSERT_EQ(m_device->StretchRect(source.get(), nullptr, doubled.get(), nullptr, D3DTEXF_POINT),
              D3D_OK);
    SD3d9GlTestImage expected(32, 32, Argb(0));
    for (int i = 0; i < 4; ++i) {
        const WinRect& q = quadrants[i];
        // Twice the size means twice the coordinates: {8, 0, 16, 8} becomes {16, 0, 32, 16}.
        expected.Paint({q.left * 2, q.top * 2, q.right * 2, q.bottom * 2}, Argb(colours[i]));
    }
    EXPECT_EQ(ReadBack(doubled.get()), expected.bytes);

    // One quadrant into another place of a plain surface, then back into a
    // target to read it.
    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                    &plain, nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> plainHeld(plain);
    // The 1 by 1 scissor is still on, so this also checks that ColorFill covers the whole surface
    // regardless.
    ASSERT_EQ(m_device->ColorFill(plain, nullptr, 0xFF555555), D3D_OK);
    const WinRect from = {8, 8, 16, 16};
    // The same 8 by 8 size as the source rectangle, so the pixels move without scaling.
    const WinRect to = {0, 4, 8, 12};
    ASSERT_EQ(m_device->StretchRect(source.get(), &from, plain, &to, D3DTEXF_NONE), D3D_OK);
    auto check = Target(16, 16);
    ASSERT_EQ(m_device->StretchRect(plain, nullptr, check.get(), nullptr, D3DTEXF_NONE), D3D_OK);
    SD3d9GlTestImage moved(16, 16, Argb(0xFF555555));
    // Just the copied quadrant changes; the fill color around it shows that the copy stayed inside
    // its rectangle.
    moved.Paint(to, Argb(colours[3]));
    EXPECT_EQ(ReadBack(check.get()), moved.bytes);
}

TEST_F(D3d9GlTest, CopiesRefuseWhatGpuCannotDo) {
    auto target = Target(16, 16);
    auto other = Target(8, 8);
    IDirect3DSurface9* memory = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &memory, nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> held(memory);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> depthHeld(depth);
    // Its right edge of 17 is one past the 16 pixel width, the smallest step outside.
    const WinRect outside = {8, 8, 17, 16};
    const WinRect half = {0, 0, 8, 8};
    // A surface cannot be copied onto itself, even with equal rectangles.
    EXPECT_EQ(m_device->StretchRect(target.get(), nullptr, target.get(), nullptr, D3DTEXF_NONE),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->StretchRect(target.get(), &outside, other.get(), nullptr, D3DTEXF_NONE),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->StretchRect(memory, nullptr, target.get(), nullptr, D3DTEXF_NONE),
              D3DERR_INVALIDCALL);
    // Refused because depth and colour do not mix.
    EXPECT_EQ(m_device->StretchRect(depth, &half, target.get(), nullptr, D3DTEXF_NONE),
              D3DERR_INVALIDCALL);
    // Read-back needs a system-memory surface of the same size and format.
    EXPECT_EQ(m_device->GetRenderTargetData(other.get(), memory), D3DERR_INVALIDCALL);
    // The destination is a render target instead of a system-memory surface, and its size differs
    // as well.
    EXPECT_EQ(m_device->GetRenderTargetData(target.get(), other.get()), D3DERR_INVALIDCALL);
    // Shows that memory is a usable destination, so the refusal of the smaller target above came
    // from the mismatch.
    EXPECT_EQ(m_device->GetRenderTargetData(target.get(), memory), D3D_OK);
}

TEST_F(D3d9GlTest, UpdateSurfacePlacesSystemMemoryBytes) {
    IDirect3DSurface9* memory = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &memory, nullptr),
              D3D_OK);
    TD3d9GlTestRef<IDirect3DSurface9> held(memory);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(memory->LockRect(&locked, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // The color encodes the position, so a misplaced pixel can be told by its value: x 5,
            // y 3 gives 0xFF030508.
            D3DCOLOR value = 0xFF000000 | y << 16 | x << 8 | (x + y);
            // Rows are stepped by the returned pitch, which may be larger than 8 * 4 bytes.
            memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &value, 4);
        }
    }
    // UpdateSurface refuses a locked source, so the surface is unlocked before the upload.
    ASSERT_EQ(memory->UnlockRect(), D3D_OK);
    auto target = Target(16, 16);
    ASSERT_EQ(m_device->ColorFill(target.get(), nullptr, 0xFF777777), D3D_OK);
    // Starts away from 0 in both directions and is 4 wide by 5 high, so mistakes in the left
    // offset, first row or packed row size would show.
    const WinRect from = {2, 3, 6, 8};
    const D3DPOINT at = {10, 1};
    ASSERT_EQ(m_device->UpdateSurface(memory, &from, target.get(), &at), D3D_OK);
    SD3d9GlTestImage expected(16, 16, Argb(0xFF777777));
    for (uint32_t y = 3; y < 8; ++y) {
        for (uint32_t x = 2; x < 6; ++x) {
            // The corner 2, 3 goes to 10, 1, a shift of 8 right and 2 up, so source pixel x, y
            // lands at x + 8, y - 2.
            WinRect pixel = {int32_t(x + 8), int32_t(y - 2), int32_t(x + 9), int32_t(y - 1)};
            expected.Paint(pixel, Argb(0xFF000000 | y << 16 | x << 8 | (x + y)));
        }
    }
    EXPECT_EQ(ReadBack(target.get()), expected.bytes);
    // 13 plus the width of 4 is 17, past the target's 16 columns; nothing is clipped to fit.
    const D3DPOINT tooFar = {13, 0};
    EXPECT_EQ(m_device->UpdateSurface(memory, &from, target.get(), &tooFar), D3DERR_INVALIDCALL);
}

}  // namespace

// Each device's calls reach its own context, however the calls of devices
// on one thread interleave, and a device made after another went (whose
// context may come at the same address) draws in a context of its own.
TEST_F(D3d9GlTest, DevicesOnOneThreadKeepTheirOwnPixels) {
    // The second round makes its device after the first round's has been released at the end of
    // the loop body.
    for (D3DCOLOR color : {0xFF102030u, 0xFF405060u}) {
        D3DPRESENT_PARAMETERS parameters = Parameters(kWidth, kHeight);
        IDirect3DDevice9* made = nullptr;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &made), D3D_OK);
        TD3d9GlTestRef<IDirect3DDevice9> other(made);
        // Inverts the colour bits and keeps alpha full, so the devices differ in every channel:
        // 0xFF102030 against 0xFFEFDFCF.
        const D3DCOLOR otherColor = ~color | 0xFF000000u;
        ClearAll(color);
        // Falls between the fixture's clear and its read-back, so a call that reached the wrong
        // context would spoil the pixels compared next.
        ASSERT_EQ(other->Clear(0, nullptr, D3DCLEAR_TARGET, otherColor, 1.0f, 0), D3D_OK);
        EXPECT_EQ(ReadBack(BackBuffer().get()),
                  SD3d9GlTestImage(kWidth, kHeight, Argb(color)).bytes);

        // The other device's pixels are fetched through its own surfaces, step by step, with a
        // system-memory copy of the back buffer's size.
        IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(other->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        TD3d9GlTestRef<IDirect3DSurface9> heldBack(back);
        IDirect3DSurface9* copy = nullptr;
        ASSERT_EQ(other->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8,
                                                     D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  D3D_OK);
        // Locals are destroyed in reverse order, so the copy and the back buffer are let go before
        // the device that made them.
        TD3d9GlTestRef<IDirect3DSurface9> heldCopy(copy);
        ASSERT_EQ(other->GetRenderTargetData(back, copy), D3D_OK);
        EXPECT_EQ(Bytes(copy, kWidth * 4, kHeight),
                  SD3d9GlTestImage(kWidth, kHeight, Argb(otherColor)).bytes);
    }
}
