#pragma once
// Tests of frames that paint: the frame system on the recording device with
// a client context of its own, started with the default text style given;
// at the end
// the frame system stops, freed models are flushed and the font manager
// shuts down before the context goes.

#include "Engine/Frame/FrameInt.h"

#include "Core/Common/Prop.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTextureTestUtil.h"

#include <cstdint>

class CFrameDeviceTest : public CGrTextureDeviceTest {
protected:
    explicit CFrameDeviceTest(uint32_t defaultTextStyle = 3) : m_defaultTextStyle(defaultTextStyle) {}
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_context);
        FrameSystemStart(m_defaultTextStyle);
    }
    void TearDown() override {
        if (m_device) {
            FrameSystemStop();
            GrModelFlushFrees();
            FontMgrGetContext()->Shutdown();
            PropContextSet(nullptr);
            PropContextDestroy(m_context);
        }
        CGrTextureDeviceTest::TearDown();
    }

    PropContext* m_context = nullptr;

private:
    uint32_t m_defaultTextStyle;
};
