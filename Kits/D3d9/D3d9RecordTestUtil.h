#pragma once
// Tests on the recording backend: a session that selects it empty and
// leaves nothing of it behind, a small windowed presentation and the lines
// of the call log.

#include "Kits/D3d9/D3d9.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A windowed back buffer, with an automatic depth-stencil buffer of the
// depth format unless it is D3DFMT_UNKNOWN.
inline D3DPRESENT_PARAMETERS D3dRecordTestParameters(D3DFORMAT depth = D3DFMT_UNKNOWN,
                                                     uint32_t width = 64, uint32_t height = 32) {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = true;
    parameters.EnableAutoDepthStencil = depth != D3DFMT_UNKNOWN;
    parameters.AutoDepthStencilFormat = depth;
    return parameters;
}

// The log's lines since the last reset or clear that keep(line) accepts.
template <class TKeep>
std::vector<std::string> D3dRecordTestLinesIf(TKeep keep) {
    std::vector<std::string> lines;
    const std::string log = D3dRecordLog();
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = log.substr(at, end - at);
        if (keep(line))
            lines.push_back(std::move(line));
    }
    return lines;
}

// The log's lines that contain part.
inline std::vector<std::string> D3dRecordTestLines(const char* part = "") {
    return D3dRecordTestLinesIf(
        [part](const std::string& line) { return line.find(part) != std::string::npos; });
}

// The log's lines that start with prefix.
inline std::vector<std::string> D3dRecordTestLinesFrom(const char* prefix) {
    return D3dRecordTestLinesIf(
        [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// The calls of the lines keep accepts, each without its object's name:
// "SetRenderState(D3DRS_ZENABLE, 1) -> D3D_OK".
template <class TKeep>
std::vector<std::string> D3dRecordTestCallsIf(TKeep keep) {
    std::vector<std::string> calls = D3dRecordTestLinesIf(keep);
    for (std::string& call : calls)
        call.erase(0, call.find('.') + 1);
    return calls;
}

inline std::vector<std::string> D3dRecordTestCalls() {
    return D3dRecordTestCallsIf([](const std::string&) { return true; });
}

// A fixture's hold on the recording backend: Begin in SetUp, End in
// TearDown.
class CD3dRecordTestSession {
public:
    // Selects the recording backend, emptied.
    void Begin() {
        m_backend = D3dSelectedBackend();
        D3dSelectBackend(D3D_BACKEND_RECORD);
        D3dRecordReset();
    }

    // Makes the Direct3D object and a hardware device of the presentation;
    // the log is empty afterwards.
    void CreateDevice(D3DPRESENT_PARAMETERS parameters, IDirect3DDevice9** device) {
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, device),
                  D3D_OK);
        D3dRecordClearLog();
    }

    // Releases the device (when there is one) and the Direct3D object,
    // expects no object of the backend alive, empties it and selects the
    // backend there was before.
    void End(IDirect3DDevice9* device = nullptr) {
        if (device)
            device->Release();
        if (m_d3d)
            m_d3d->Release();
        m_d3d = nullptr;
        EXPECT_EQ(D3dRecordLiveObjects(), 0u);
        D3dRecordReset();
        D3dSelectBackend(m_backend);
    }

    IDirect3D9* D3d() const { return m_d3d; }

private:
    ED3dBackend m_backend = D3D_BACKEND_GL_WINDOW;
    IDirect3D9* m_d3d = nullptr;
};
