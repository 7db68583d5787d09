#pragma once
// The game skins' tests: the toolkit edit's fixture (frames, keys,
// typed text, input-method events) on the recording device, which makes
// textures, with the UI material cache started; and what a frame drew on a
// content layer.

#include "Engine/Controls/CtlEditTestUtil.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Input/InputIme.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

class CCtlSkinTestBase : public CCtlEditTest {
protected:
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no recording device";
        CCtlEditTest::SetUp();
        UiMaterialCache()->Startup();
    }
    // The frame system's end releases the skin's materials, the cache its
    // own, both before the device.
    void TearDown() override {
        CCtlEditTest::TearDown();
        UiMaterialCache()->Shutdown();
        m_device.Close();
        EvtOsSetImeStatus(0, 0);
        InputImeSetText(nullptr, 0);
    }
    // The models the frame's last paint put on the layer.
    static size_t Drawn(uint32_t frameId, uint32_t layer) {
        const CFrame* frame = FrameIdGet(frameId);
        if (!frame || layer >= frame->content.layers.size())
            return 0;
        return frame->content.layers[layer].size();
    }

    CCtlDialogTestDevice m_device;
};
