#pragma once
// A frame system that does nothing, for tests of the view's neighbours:
// tests derive from it to watch the calls they care about.

#include "Engine/Frame/Frame.h"

class CTestFrameSystem : public Frame::ISystem {
public:
    void Init(CIGrDevice*, uint32_t) override {}
    bool IsInitialized() override { return false; }
    void Advance(float, float, float) override {}
    void RenderUi() override {}
    void SetCacheEnabled(bool) override {}
    void ReleaseDevice() override {}
    void FreeModelPreviews() override {}
    void SetViewTarget(uint32_t, float) override {}
    void BroadcastMsg(uint32_t, const void*, uint32_t) override {}
    void SetLanguage(uint32_t, uint32_t) override {}
    void TextAdvance(uint32_t) override {}
    void TextAdvanceEnd() override {}
    void TextSetLanguage(uint32_t) override {}
    void TextSetMissingHandler(Frame::FTextMissing) override {}
    void TextLoadData(uint32_t) override {}
};
