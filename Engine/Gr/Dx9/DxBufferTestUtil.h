#pragma once
// A driver-layer context on a recording device, for the tests of the
// vertex declarations and the buffer pools, and the lines of the call log.

#include "Engine/Gr/Dx9/DxContext.h"
#include "Kits/D3d9/D3d9.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The log's lines since the last clear that contain part.
inline std::vector<std::string> DxTestLogLines(const char* part = "") {
    std::vector<std::string> lines;
    const std::string log = D3dRecordLog();
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = log.substr(at, end - at);
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The presentation of the test device: a small windowed back buffer.
inline D3DPRESENT_PARAMETERS DxTestPresentParameters() {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 32;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = true;
    return parameters;
}

// Leaves every object released: the test's own teardown releases what the
// code under test made.
class CDxRecordingContextTest : public testing::Test {
protected:
    void SetUp() override {
        D3dSelectBackend(D3D_BACKEND_RECORD);
        D3dRecordReset();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS parameters = DxTestPresentParameters();
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                      &m_context.device),
                  D3D_OK);
        D3dRecordClearLog();
    }

    void TearDown() override {
        ReleaseContext();
        if (m_context.device)
            m_context.device->Release();
        m_d3d->Release();
        EXPECT_EQ(D3dRecordLiveObjects(), 0u);
        D3dRecordReset();
        D3dSelectBackend(D3D_BACKEND_GL_WINDOW);
    }

    // Releases what the code under test keeps in the context.
    virtual void ReleaseContext() = 0;

    IDirect3D9* m_d3d = nullptr;
    DxContext m_context;
};
