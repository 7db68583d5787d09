#pragma once
// A recording device of 640 x 480 whose shader states were reset (so the
// shader cache and the built-in shaders exist), on a windowed front end,
// with the call log cleared. The shader objects, the cache and the
// built-ins go before the device.

#include "Engine/Gr/Dx9/DxRecordTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

class DxShaderDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        m_front.Begin();
        m_front.Session().CreateDevice(D3dRecordTestParameters(D3DFMT_D24S8, 640, 480), &m_context.device);
        DxShaderResetState(&m_context);
        D3dRecordClearLog();
    }
    void TearDown() override {
        DxShaderReleaseAll(&m_context);
        m_front.End(m_context.device);
    }

    CDxRecordTestFront m_front;
    DxContext m_context;
};
