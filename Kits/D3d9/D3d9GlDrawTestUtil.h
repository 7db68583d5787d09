/*
 * Puts the test device into a state where a draw writes its vertex colours straight to the back
 * buffer, then gives tests the means to draw and to check the result. Each test starts with a
 * scene already begun, draws rectangles or instanced quads, and reads the target back as packed
 * colours to compare singly or as a whole picture. The helpers share the base's device, so states,
 * streams and formats that one sets stay set for the next draw.
 */
#pragma once
// Test support for the GL backend's draws: pre-transformed vertices, the
// target's pixels and pictures against the expected ones beside the tests.

#include "Kits/D3d9/D3d9GlTestDevice.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

// D3DFVF_XYZRHW | D3DFVF_DIFFUSE, and the same with one texture.
struct SD3d9GlTestVertex {
    // The fields keep the order the FVF demands, with no gaps: 20 bytes, which the draws pass on
    // as the stride.
    float x, y, z, rhw;
    D3DCOLOR diffuse;
};
struct SD3d9GlTestTexVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr uint32_t D3D9GL_TEST_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr uint32_t D3D9GL_TEST_TEX_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class CD3d9GlDrawTestBase : public CD3d9GlTestDevice {
protected:
    void SetUp() override {
        CD3d9GlTestDevice::SetUp();
        // A skip or fatal failure in the base only leaves the base's SetUp, so without this check
        // the calls below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
        // Untextured: colour and alpha from the vertices.
        for (D3DTEXTURESTAGESTATETYPE op : {D3DTSS_COLOROP, D3DTSS_ALPHAOP})
            ASSERT_EQ(m_device->SetTextureStageState(0, op, D3DTOP_SELECTARG1), D3D_OK);
        // Both first arguments default to the texture, so the diffuse colour has to be named.
        for (D3DTEXTURESTAGESTATETYPE arg : {D3DTSS_COLORARG1, D3DTSS_ALPHAARG1})
            ASSERT_EQ(m_device->SetTextureStageState(0, arg, D3DTA_DIFFUSE), D3D_OK);
        // Tests of depth turn it on themselves.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    }

    TD3d9GlTestRef<IDirect3DVertexBuffer9> VertexBuffer(const void* data, uint32_t bytes) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(m_device->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        void* locked = nullptr;
        // Offset and size 0 lock the whole buffer.
        EXPECT_EQ(buffer->Lock(0, 0, &locked, 0), D3D_OK);
        memcpy(locked, data, bytes);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return TD3d9GlTestRef<IDirect3DVertexBuffer9>(buffer);
    }

    // The format must match the width of the indices in data, as D3DFMT_INDEX16 does for uint16_t.
    TD3d9GlTestRef<IDirect3DIndexBuffer9> IndexBuffer(const void* data, uint32_t bytes, D3DFORMAT format) {
        IDirect3DIndexBuffer9* buffer = nullptr;
        EXPECT_EQ(m_device->CreateIndexBuffer(bytes, 0, format, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        void* locked = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &locked, 0), D3D_OK);
        memcpy(locked, data, bytes);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return TD3d9GlTestRef<IDirect3DIndexBuffer9>(buffer);
    }

    // Instances of a quad (four corners, the strip's order) drawn indexed:
    // stream 0 the corners, stream 1 one record per instance.
    void DrawInstancedQuad(const void* corners, uint32_t cornerBytes, const void* records, uint32_t recordBytes,
                           uint32_t count) {
        // The strip's two triangles as a list; they share the edge from corner 1 to corner 2.
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        auto vertices = VertexBuffer(corners, cornerBytes);
        auto instances = VertexBuffer(records, recordBytes);
        auto indexBuffer = IndexBuffer(indices, sizeof(indices), D3DFMT_INDEX16);
        // Strides come from the sizes: 80 bytes of corners give 20 each. So count must not be 0
        // and must divide recordBytes evenly. The vertex declaration is the caller's to set
        // beforehand.
        ASSERT_EQ(m_device->SetStreamSource(0, vertices.get(), 0, cornerBytes / 4), D3D_OK);
        ASSERT_EQ(m_device->SetStreamSource(1, instances.get(), 0, recordBytes / count), D3D_OK);
        ASSERT_EQ(m_device->SetIndices(indexBuffer.get()), D3D_OK);
        // Stream 0 carries the instance count, and stream 1 moves on one record per instance. Both
        // frequencies outlast the call, so a later plain draw has to set them back to 1.
        ASSERT_EQ(m_device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | count), D3D_OK);
        ASSERT_EQ(m_device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1), D3D_OK);
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    }

    // A rectangle of two triangles, corners in pixels.
    void Rect(float left, float top, float right, float bottom, D3DCOLOR colour, float z = 0.5f) {
        // Pixel centres lie at whole coordinates, so edges at 39.5 and 47.5 cover pixels 40 to 47.
        const SD3d9GlTestVertex strip[4] = {{left, top, z, 1, colour},
                                            {right, top, z, 1, colour},
                                            {left, bottom, z, 1, colour},
                                            {right, bottom, z, 1, colour}};
        ASSERT_EQ(m_device->SetFVF(D3D9GL_TEST_FVF), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(strip[0])), D3D_OK);
    }

    // The whole back buffer, pixel centres at whole coordinates.
    void Cover(D3DCOLOR colour, float z = 0.5f) {
        Rect(-0.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, colour, z);
    }

    // The back buffer's pixels as ARGB.
    std::vector<D3DCOLOR> Pixels() {
        std::vector<uint8_t> bytes = ReadBack(BackBuffer().get());
        std::vector<D3DCOLOR> pixels(bytes.size() / 4);
        // Read as a little-endian word, the bytes blue, green, red, alpha become 0xAARRGGBB.
        for (size_t i = 0; i < pixels.size(); ++i)
            memcpy(&pixels[i], &bytes[i * 4], 4);
        return pixels;
    }
    // Each call reads back the whole target, so for many pixels take Pixels() once.
    D3DCOLOR Pixel(uint32_t x, uint32_t y) { return Pixels()[size_t(y) * kWidth + x]; }

    // Two colours whose channels differ by 1 at most.
    static ::testing::AssertionResult ColourNear(D3DCOLOR got, D3DCOLOR expected) {
        for (int shift = 0; shift < 32; shift += 8) {
            // The channels become int before subtracting, as 0x7F less 0x80 must give -1 and not
            // wrap. Alpha counts too; a caller that doesn't care about it masks it off both
            // colours.
            const int difference = int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
            if (difference > 1 || difference < -1)
                return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << expected;
        }
        return ::testing::AssertionSuccess();
    }

    // The back buffer against the expected picture of the name.
    ::testing::AssertionResult MatchesPicture(const std::string& name) {
        std::vector<D3DCOLOR> pixels = Pixels();
        std::string rgb;
        for (D3DCOLOR pixel : pixels) {
            // Alpha is dropped, so a picture can't show a difference in it: 0xFF336699 becomes the
            // bytes 33, 66, 99.
            rgb += char(pixel >> 16);
            rgb += char(pixel >> 8);
            rgb += char(pixel);
        }
#ifdef KX_SOURCE_DIR
        return TestComparePicture(std::string(KX_SOURCE_DIR) + "/Kits/D3d9/Pictures/" + name + ".ppm",
                                  kWidth, kHeight, rgb, 2, 1);
#else
        // Fails rather than passing with nothing compared.
        return ::testing::AssertionFailure() << "KitsTests needs KX_SOURCE_DIR for " << name;
#endif
    }
};
