#pragma once
// A context whose device the driver layer created on the recording backend
// (so the format probe and the placeholders ran), beside a front end for
// the metrics, for the tests of the device textures.

#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Input/Input.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

class DxTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(m_front.Begin());
        ASSERT_NO_FATAL_FAILURE(DxRecordTestContext(&m_context));
        m_context.frameCounter = 1;
        InputReset();
        // The tests name textures by the backend's serial numbers, which
        // the built-in shaders would take a share of.
        m_shaderCreateProc = DxShaderSetCreateProc(nullptr);
        ASSERT_TRUE(DxDevCreateOrReset(&m_context));
        m_startMemory = m_context.textureVideoMemory;
        D3dRecordClearLog();
    }
    void TearDown() override {
        for (DxTexture* texture : m_made)
            DxTextureFree(texture);
        m_context.devMode = GR_MODE_HIDDEN;
        DxDevDestroy(&m_context);
        DxShaderSetCreateProc(m_shaderCreateProc);
        InputReset();
        m_front.End();
    }

    // A texture that the fixture frees.
    DxTexture* Make(uint32_t width, uint32_t height, uint32_t levels, uint32_t format, uint32_t flags = 0,
                    uint32_t type = DDI_TEXTURE_2D, uint32_t depth = 1) {
        DxTexture* texture = DxTextureCreate(&m_context, width, height, depth, levels, flags, type, format,
                                             DX_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        m_made.push_back(texture);
        return texture;
    }
    void Free(DxTexture* texture) {
        std::erase(m_made, texture);
        DxTextureFree(texture);
    }

    // The probe again after the adapter's formats changed: each format
    // leaves the kit's answers, keeping only the usages given.
    void Reprobe(std::initializer_list<std::pair<D3DFORMAT, uint32_t>> usages) {
        D3dRecordReset();
        for (const auto& [format, usage] : usages)
            D3dRecordSetFormatUsages(format, usage);
        DxTextureProbeFormats(&m_context);
        D3dRecordClearLog();
    }

    // The texels of a level, rows packed (rowBytes each).
    std::vector<uint8_t> Read(DxTexture* texture, uint32_t level, uint32_t rowBytes, uint32_t rows) {
        GrDdiLock lock{};
        std::vector<uint8_t> bytes(size_t(rowBytes) * rows);
        EXPECT_TRUE(DxTextureLock(texture, level, &lock));
        if (!lock.bits)
            return bytes;
        for (uint32_t row = 0; row < rows; ++row)
            memcpy(&bytes[size_t(row) * rowBytes], static_cast<uint8_t*>(lock.bits) + size_t(row) * lock.pitch,
                   rowBytes);
        DxTextureUnlock(texture, level, 0, nullptr);
        return bytes;
    }

    // The creation calls of the log.
    static std::vector<std::string> Creations() {
        return D3dRecordTestCallsIf(
            [](const std::string& line) { return line.find(".Create") != std::string::npos; });
    }

    CAssertCatcher m_asserts;
    CDxRecordTestFront m_front;
    DxContext m_context;
    std::vector<DxTexture*> m_made;
    uint64_t m_startMemory = 0;  // the placeholders'
    FDxContextProc m_shaderCreateProc = nullptr;
};

// Usages of a format without render targets or depth.
inline constexpr uint32_t kDxTextureTestPlainUsages =
    D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_QUERY_FILTER | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING |
    D3DUSAGE_QUERY_VERTEXTEXTURE;
