/*
 * The fixture SetUp makes a Direct3D object and a device, and the helpers work on that device
 * through m_device. A test draws into the back buffer or a surface from Target, then calls
 * ReadBack, which copies the pixels to system memory and packs the rows through Bytes. The
 * expected side is an SD3d9GlTestImage painted with pixels from Argb. Both sides hold packed rows
 * in the same byte order, so their vectors compare directly.
 */
#pragma once
// Test support for the GL backend: a surfaceless device (the tests skip when
// EGL gives no OpenGL 4.5 core context), references that release themselves,
// read-back of render targets and expected images built by the tests.

#include "Tests/TestRequire.h"

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9GlContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Gives up one reference. unique_ptr skips the deleter for null, so a holder left empty by a
// failed creation needs no check.
struct SD3d9GlTestRelease {
    void operator()(ID3dUnknown* object) const { object->Release(); }
};
template <class T>
using TD3d9GlTestRef = std::unique_ptr<T, SD3d9GlTestRelease>;

// The context is tried on the first call only; later tests in the process reuse the answer.
inline bool D3d9GlTestEglAvailable() {
    static const bool s_available = D3d9GlCreateEglContext() != nullptr;
    return s_available;
}

// Pixels of width x height, rows packed, bytes per pixel each.
struct SD3d9GlTestImage {
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> pixel;  // the bytes of one pixel
    // Pixel (x, y) starts at (y * width + x) * pixel.size(): with 64 four-byte pixels a row, pixel
    // (3, 2) starts at byte 524.
    std::vector<uint8_t> bytes;

    SD3d9GlTestImage(uint32_t w, uint32_t h, std::vector<uint8_t> fill)
        : width(w), height(h), pixel(fill), bytes(size_t(w) * h * fill.size()) {
        Paint({0, 0, int32_t(w), int32_t(h)}, fill);
    }
    // Right and bottom are exclusive. Nothing is clipped, so the rectangle must lie inside the
    // image, and value must be as long as pixel because its size is also the stride.
    void Paint(const WinRect& rect, const std::vector<uint8_t>& value) {
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left; x < rect.right; ++x)
                memcpy(&bytes[(size_t(y) * width + x) * value.size()], value.data(), value.size());
        }
    }
};

class CD3d9GlTestDevice : public testing::Test {
protected:
    static constexpr uint32_t kWidth = 64;
    static constexpr uint32_t kHeight = 32;

    void SetUp() override {
        TEST_REQUIRE(D3d9GlTestEglAvailable(),
                     "EGL gives no OpenGL 4.5 core context on Mesa's surfaceless platform");
        // The previous choice comes back before the first ASSERT, since a failing ASSERT leaves
        // SetUp at once and would pass this backend on to later tests.
        ED3dBackend previous = D3dSelectedBackend();
        D3dSelectBackend(D3D_BACKEND_GL_SURFACELESS);
        m_d3d.reset(Direct3DCreate9(D3D_SDK_VERSION));
        D3dSelectBackend(previous);
        ASSERT_TRUE(m_d3d);
        D3DPRESENT_PARAMETERS parameters = Parameters(m_backBufferWidth, m_backBufferHeight);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), D3D_OK);
        m_device.reset(device);
    }

    // The fields left zero mean no multisampling and no device window.
    static D3DPRESENT_PARAMETERS Parameters(uint32_t width, uint32_t height) {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = true;
        parameters.EnableAutoDepthStencil = true;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        return parameters;
    }

    TD3d9GlTestRef<IDirect3DSurface9> Target(uint32_t width, uint32_t height,
                                             D3DFORMAT format = D3DFMT_A8R8G8B8) {
        // Starts null so that a failed call gives an empty holder. EXPECT is used because ASSERT
        // works only in functions returning void.
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(m_device->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0,
                                               false, &surface, nullptr),
                  D3D_OK);
        return TD3d9GlTestRef<IDirect3DSurface9>(surface);
    }

    // Zero levels asks for the whole mip chain. A render-target texture needs D3DPOOL_DEFAULT in
    // place of the default pool.
    TD3d9GlTestRef<IDirect3DTexture9> Texture(uint32_t width, uint32_t height, uint32_t levels,
                                              D3DFORMAT format, uint32_t usage = 0,
                                              D3DPOOL pool = D3DPOOL_MANAGED) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(width, height, levels, usage, format, pool, &texture,
                                          nullptr),
                  D3D_OK);
        return TD3d9GlTestRef<IDirect3DTexture9>(texture);
    }

    TD3d9GlTestRef<IDirect3DSurface9> BackBuffer() {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        return TD3d9GlTestRef<IDirect3DSurface9>(surface);
    }

    // The back buffer's pixels (A8R8G8B8) as bytes red, green, blue, rows
    // packed, as the expected pictures hold them.
    std::string BackBufferRgb() {
        // The temporary reference lives until the end of this statement, so the surface outlasts
        // the read.
        const std::vector<uint8_t> bytes = ReadBack(BackBuffer().get());
        std::string rgb;
        // Memory holds blue, green, red, alpha: 0xFFFF0000 is read as 00 00 FF FF and appended as
        // FF 00 00.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            rgb += char(bytes[i + 2]);
            rgb += char(bytes[i + 1]);
            rgb += char(bytes[i]);
        }
        return rgb;
    }
    // The pixels of a render target, rows packed, through a system-memory
    // surface.
    std::vector<uint8_t> ReadBack(IDirect3DSurface9* target) {
        D3DSURFACE_DESC desc;
        EXPECT_EQ(target->GetDesc(&desc), D3D_OK);
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData wants a system-memory surface of the target's own size and format,
        // hence the values from desc.
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                        D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  D3D_OK);
        TD3d9GlTestRef<IDirect3DSurface9> held(copy);
        EXPECT_EQ(m_device->GetRenderTargetData(target, copy), D3D_OK);
        return Bytes(copy, D3dKitRowPitch(desc.Format, desc.Width), desc.Height);
    }

    // The rows of a lockable surface, packed.
    static std::vector<uint8_t> Bytes(IDirect3DSurface9* surface, uint32_t rowBytes,
                                      uint32_t rows) {
        std::vector<uint8_t> bytes(size_t(rowBytes) * rows);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Pitch may exceed rowBytes, so rows are copied one at a time: with 12 bytes a row and a
        // pitch of 16, row 2 goes from offset 32 to 24.
        for (uint32_t row = 0; row < rows; ++row)
            memcpy(&bytes[size_t(row) * rowBytes],
                   static_cast<uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch, rowBytes);
        EXPECT_EQ(surface->UnlockRect(), D3D_OK);
        return bytes;
    }

    // Lowest byte first, as A8R8G8B8 lies in memory: 0x80FF4020 gives 20 40 FF 80.
    static std::vector<uint8_t> Argb(D3DCOLOR color) {
        return {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24)};
    }

    // Clears the whole of the current target 0.
    void ClearAll(D3DCOLOR color) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0), D3D_OK);
    }

    // A fixture may set another back-buffer size in its constructor.
    uint32_t m_backBufferWidth = kWidth;
    uint32_t m_backBufferHeight = kHeight;
    // Declared before m_device: members are destroyed in reverse order, so the device is released
    // first.
    TD3d9GlTestRef<IDirect3D9> m_d3d;
    TD3d9GlTestRef<IDirect3DDevice9> m_device;
};
