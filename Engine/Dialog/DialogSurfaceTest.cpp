#include "Engine/Dialog/Dialog.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A surface of width x height with guard bytes after it; no window, so no
// text.
class CTestSurface {
public:
    CTestSurface(unsigned width, unsigned height, uint8_t fill = 0)
        : m_pixels(width * height * 3 + s_guard, fill) {
        m_surface.bits = m_pixels.data();
        m_surface.pitch = width;
        m_surface.height = height;
        for (unsigned i = 0; i < s_guard; ++i)
            m_pixels[width * height * 3 + i] = 0xA5;
    }
    const DlgSurface& Get() const { return m_surface; }
    // 0xRRGGBB of a pixel.
    uint32_t At(unsigned x, unsigned y) const {
        const uint8_t* p = &m_pixels[(y * m_surface.pitch + x) * 3];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    bool GuardIntact() const {
        for (unsigned i = 0; i < s_guard; ++i) {
            if (m_pixels[m_surface.pitch * m_surface.height * 3 + i] != 0xA5)
                return false;
        }
        return true;
    }

private:
    static constexpr unsigned s_guard = 64;
    std::vector<uint8_t> m_pixels;
    DlgSurface m_surface{};
};

TEST(DialogSurface, FillBlendsWithAlpha) {
    const struct {
        uint8_t dst;
        uint32_t colour;
        uint32_t expect;
    } cases[] = {
        {0, 0xFFFFFFFF, 0xFFFFFF},
        {200, 0x00FFFFFF, 0xC8C8C8},
        // (100 * 15 + 128 * 240 + 128) / 255 = 126, (100 * 15 + 64 * 240 + 128) / 255 = 66
        {100, 0xF0804040, 0x7E4242},
        {255, 0x80000000, 0x7F7F7F},  // (255 * 127 + 128) / 255 = 127
    };
    for (const auto& c : cases) {
        CTestSurface surface(2, 2, c.dst);
        SurfaceFill(surface.Get(), c.colour, {0, 0, 2, 2});
        EXPECT_EQ(surface.At(1, 1), c.expect) << std::hex << c.colour;
    }
}

TEST(DialogSurface, DrawingIsClippedToTheSurface) {
    CTestSurface surface(8, 4);
    SurfaceFill(surface.Get(), 0xFFFFFFFF, {-5, -5, 50, 50});
    SurfaceFrame(surface.Get(), 0xFFFFFFFF, {-3, 2, 20, 9}, 2);
    SurfaceBevel(surface.Get(), 0xFF808080, {4, 2, 30, 30}, 1, 2, 64, -64);
    SurfaceDottedRect(surface.Get(), 0xFF000000, {-1, -1, 100, 100});
    EXPECT_TRUE(surface.GuardIntact());
}

TEST(DialogSurface, FrameIsInsideTheRectangle) {
    CTestSurface surface(8, 8);
    SurfaceFrame(surface.Get(), 0xFFFFFFFF, {1, 1, 7, 7}, 2);
    EXPECT_EQ(surface.At(0, 0), 0u);
    EXPECT_EQ(surface.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(surface.At(2, 4), 0xFFFFFFu);
    EXPECT_EQ(surface.At(3, 3), 0u);  // inside the 2-pixel border
    EXPECT_EQ(surface.At(6, 6), 0xFFFFFFu);
    EXPECT_EQ(surface.At(7, 7), 0u);
}

TEST(DialogSurface, BevelBands) {
    CTestSurface surface(6, 6);
    // Face 0x808080: highlight 0xC0C0C0, shadow 0x404040, dark 0x202020.
    SurfaceBevel(surface.Get(), 0xFF808080, {0, 0, 6, 6}, 1, 2, 64, -64);
    EXPECT_EQ(surface.At(0, 0), 0xC0C0C0u);  // top band
    EXPECT_EQ(surface.At(3, 0), 0xC0C0C0u);
    EXPECT_EQ(surface.At(0, 3), 0xC0C0C0u);  // left band down to the bottom band
    EXPECT_EQ(surface.At(0, 4), 0x404040u);  // bottom band, inner line
    EXPECT_EQ(surface.At(0, 5), 0x202020u);  // its outermost line is dark
    EXPECT_EQ(surface.At(4, 2), 0x404040u);  // right band
    EXPECT_EQ(surface.At(5, 2), 0x202020u);
    EXPECT_EQ(surface.At(2, 2), 0x808080u);  // face
    // Deltas clamp at 0 and 255.
    CTestSurface bright(3, 3);
    SurfaceBevel(bright.Get(), 0xFFF0F0F0, {0, 0, 3, 3}, 1, 1, 64, -250);
    EXPECT_EQ(bright.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(bright.At(2, 2), 0u);
}

TEST(DialogSurface, DottedRectStartsOnePixelFromTheCorner) {
    CTestSurface surface(6, 4, 255);
    SurfaceDottedRect(surface.Get(), 0xFF000000, {0, 0, 6, 4});
    EXPECT_EQ(surface.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(surface.At(1, 0), 0u);
    EXPECT_EQ(surface.At(2, 0), 0xFFFFFFu);
    EXPECT_EQ(surface.At(0, 1), 0u);
    EXPECT_EQ(surface.At(2, 2), 0xFFFFFFu);  // the inside stays
}

TEST(DialogImage, Bc1Decoding) {
    uint32_t pixels[16];
    // c0 = white > c1 = black: four colours, indices 0, 1, 2, 3 in the first row.
    const uint8_t four[8] = {0xFF, 0xFF, 0x00, 0x00, 0xE4, 0x00, 0x00, 0x00};
    DlgDecodeBlock(four, pixels);
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[1], 0xFF000000u);
    EXPECT_EQ(pixels[2], 0xFFAAAAAAu);  // (2*255 + 0 + 1) / 3 = 170
    EXPECT_EQ(pixels[3], 0xFF555555u);  // (255 + 0 + 1) / 3 = 85
    EXPECT_EQ(pixels[4], 0xFFFFFFFFu);  // index 0
    // c0 = red < c1 = white... c0 0xF800 < c1 0xFFFF: three colours and clear.
    const uint8_t three[8] = {0x00, 0xF8, 0xFF, 0xFF, 0xE4, 0x00, 0x00, 0x00};
    DlgDecodeBlock(three, pixels);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[2], 0xFFFF8080u);  // (255 + 255 + 1) / 2, (0 + 255 + 1) / 2
    EXPECT_EQ(pixels[3], 0u);           // transparent
    // Bit replication: 5-bit 0x10 -> 0x84, 6-bit 0x20 -> 0x82.
    const uint8_t mid[8] = {0x10, 0x84, 0x00, 0x00, 0, 0, 0, 0};
    DlgDecodeBlock(mid, pixels);
    EXPECT_EQ(pixels[0], 0xFF848284u);
}

TEST(DialogImage, ControlDrawsWholeCellsAndTiles) {
    const DlgImage& image = DlgGetBackgroundImage();
    EXPECT_EQ(image.width, 512u);
    EXPECT_EQ(image.height, 360u);
    EXPECT_EQ(image.unpackedSize, 92160u);
    EXPECT_LT(image.storedSize, image.unpackedSize);

    // 510 x 358: 127 x 89 cells, a 2-pixel strip at the right and bottom.
    CTestSurface surface(512, 360, 0x11);
    CCtlImage control(0, {0, 0, 510, 358}, image);
    control.Paint(surface.Get());
    EXPECT_NE(surface.At(256, 180), 0x111111u);  // the centre of the image
    for (unsigned y = 0; y < 360; ++y) {
        EXPECT_EQ(surface.At(508, y), 0x111111u);
        EXPECT_EQ(surface.At(509, y), 0x111111u);
    }
    for (unsigned x = 0; x < 512; ++x)
        EXPECT_EQ(surface.At(x, 357), 0x111111u);
    EXPECT_EQ(surface.At(0, 0), 0x111111u);  // the corner of the image is clear
    EXPECT_TRUE(surface.GuardIntact());

    // A control larger than the image repeats it.
    CTestSurface tiled(1024, 720, 0x11);
    CCtlImage big(0, {0, 0, 1024, 720}, image);
    big.Paint(tiled.Get());
    EXPECT_EQ(tiled.At(256, 180), tiled.At(256 + 512, 180 + 360));
}

// The splash's status lines (dark red, 0x601104) stand across the image's
// lower half: the image is light wherever it is drawn under them; the
// progress bar's percentage (orange, 0xFB8D04) above them stands on a dark
// trough.
TEST(DialogImage, TheSplashTextsStandOnGroundOfTheOtherShade) {
    const DlgImage& image = DlgGetBackgroundImage();
    CTestSurface surface(512, 360, 0x11);
    CCtlImage control(0, {0, 0, 512, 360}, image);
    control.Paint(surface.Get());
    const auto luma = [](uint32_t rgb) {
        return 0.299f * float((rgb >> 16) & 0xFF) + 0.587f * float((rgb >> 8) & 0xFF) + 0.114f * float(rgb & 0xFF);
    };
    const float text = luma(0x601104);
    for (unsigned y = 254; y < 278; y += 4) {
        for (unsigned x = 28; x < 484; x += 4) {
            if (surface.At(x, y) != 0x111111u) {  // not outside the ellipse
                EXPECT_GT(luma(surface.At(x, y)) - text, 100.0f) << x << ", " << y;
            }
        }
    }
    const float percentage = luma(0xFB8D04);
    for (unsigned y = 236; y < 250; y += 4) {
        for (unsigned x = 200; x < 312; x += 4)
            EXPECT_GT(percentage - luma(surface.At(x, y)), 100.0f) << x << ", " << y;
    }
}

TEST(DialogImage, CorruptImageDrawsNothing) {
    const uint8_t junk[16] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
    const DlgImage image{8, 8, sizeof(junk) - 1, junk, 32};
    CTestSurface surface(8, 8, 0x11);
    CCtlImage control(0, {0, 0, 8, 8}, image);
    control.Paint(surface.Get());
    EXPECT_EQ(surface.At(0, 0), 0x111111u);
    // An unpacked size too small for the blocks is refused as well.
    const DlgImage small{8, 8, 4, junk, 16};
    CCtlImage refused(0, {0, 0, 8, 8}, small);
    EXPECT_EQ(refused.GetDataSize(), 0u);
}

TEST(DialogControls, ProgressLineClampsTheValue) {
    const struct {
        uint32_t value;
        unsigned filled;
    } cases[] = {{0, 0}, {2048, 32}, {4096, 64}, {5000, 64}};
    for (const auto& c : cases) {
        CTestSurface surface(64, 2);
        CCtlProgressLine line(0, {0, 0, 64, 2}, 0xFFFFFFFF, c.value);
        line.Paint(surface.Get());
        unsigned filled = 0;
        for (unsigned x = 0; x < 64; ++x)
            filled += surface.At(x, 1) == 0xFFFFFF;
        EXPECT_EQ(filled, c.filled) << c.value;
    }
}

TEST(DialogControls, PatternCopiesColoursRowByRow) {
    const uint32_t colours[3] = {0xFF010203, 0x00040506, 0xFF070809};
    CTestSurface surface(7, 2);
    CCtlPattern pattern(0, {1, 0, 7, 2}, 3, colours);
    pattern.Paint(surface.Get());
    EXPECT_EQ(surface.At(0, 0), 0u);
    EXPECT_EQ(surface.At(1, 0), 0x010203u);
    EXPECT_EQ(surface.At(2, 1), 0x040506u);  // copied, the alpha does not blend
    EXPECT_EQ(surface.At(4, 1), 0x010203u);

    CAssertCatcher catcher;
    CCtlPattern empty(0, {0, 0, 7, 2}, 0, nullptr);
    empty.Paint(surface.Get());
    EXPECT_TRUE(catcher.Saw("patternCount"));
}

TEST(DialogControls, SetDataReplacesAndFrees) {
    CCtlFill fill(3, {0, 0, 1, 1}, 0);
    fill.SetData("abc", 4);
    ASSERT_EQ(fill.GetDataSize(), 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(fill.GetData()), "abc");
    fill.SetData("xy", 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(fill.GetData()), "xy");
    fill.SetData(nullptr, 0);
    EXPECT_EQ(fill.GetData(), nullptr);
    EXPECT_EQ(fill.GetDataSize(), 0u);
}

TEST(DialogPlace, CentredThenMovedInside) {
    const struct {
        WinRect anchor;
        WindowSize size;
        WinRect expect;
    } cases[] = {
        {{0, 0, 100, 100}, {20, 10}, {40, 45, 60, 55}},
        {{80, 80, 100, 100}, {40, 40}, {60, 60, 100, 100}},  // shifted back inside
        {{0, 0, 10, 10}, {40, 40}, {0, 0, 40, 40}},          // moved to 0, far edge extended
        {{28, 50, 488, 186}, {512, 360}, {0, 0, 100, 100}},  // larger than the bounds: clipped
    };
    for (const auto& c : cases) {
        const WinRect rect = DlgPlaceRect(c.anchor, c.size, {100, 100});
        EXPECT_EQ(rect.left, c.expect.left);
        EXPECT_EQ(rect.top, c.expect.top);
        EXPECT_EQ(rect.right, c.expect.right);
        EXPECT_EQ(rect.bottom, c.expect.bottom);
    }
    // The download error dialog's image covers the dialog.
    const WinRect image = DlgPlaceRect({28, 50, 488, 186}, {512, 360}, {512, 360});
    EXPECT_EQ(image.left, 0);
    EXPECT_EQ(image.top, 0);
    EXPECT_EQ(image.right, 512);
    EXPECT_EQ(image.bottom, 360);
}

}  // namespace
