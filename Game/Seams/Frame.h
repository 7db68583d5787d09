#pragma once
// The frame system and the coded-text service, until they exist: nothing
// is drawn or advanced, no message reaches a frame, no text is loaded, and
// the frame system is never initialised.
// Tests derive from these to watch the calls.

#include "Engine/Frame/Frame.h"

class CSeamFrameSystem : public Frame::ISystem {
public:
    void Init(CIGrDevice* device, uint32_t value) override {}
    bool IsInitialized() override { return false; }
    void Advance(float gameStep, float unscaledStep, float rawStep) override {}
    void RenderUi() override {}
    void SetCacheEnabled(bool enabled) override {}
    void ReleaseDevice() override {}
    void FreeModelPreviews() override {}
    void SetViewTarget(uint32_t target, float stereoScale) override {}
    void BroadcastMsg(uint32_t id, const void* payload, uint32_t bytes) override {}
    void SetLanguage(uint32_t language, uint32_t flags) override {}
    void TextAdvance(uint32_t ms) override {}
    void TextAdvanceEnd() override {}
    void TextSetLanguage(uint32_t language) override {}
    void TextSetMissingHandler(Frame::FTextMissing handler) override {}
    void TextLoadData(uint32_t languageMask) override {}
};
