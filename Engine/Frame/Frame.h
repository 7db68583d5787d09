#pragma once
// What the view and the language table ask of the frame system (the UI
// toolkit) and of the coded-text service.

#include <cstdint>

class CIGrDevice;

// User messages from the view to the frames.
enum : uint32_t {
    FRAME_MSG_VIEW_CHANGED = 0x10000004,
    FRAME_MSG_MAP_LOAD = 0x1000000C,
};

namespace Frame {

// The text service's handler of a text missing in the current language.
using FTextMissing = void (*)(uint32_t textId);

class ISystem {
public:
    // Initialises the frame system on the created device.
    virtual void Init(CIGrDevice* device, uint32_t value) = 0;
    virtual bool IsInitialized() = 0;
    virtual void Advance(float gameStep, float unscaledStep, float rawStep) = 0;
    virtual void RenderUi() = 0;
    virtual void SetCacheEnabled(bool enabled) = 0;
    // Releases the frame system's device objects.
    virtual void ReleaseDevice() = 0;
    virtual void FreeModelPreviews() = 0;
    // The render target of the 3D view.
    virtual void SetViewTarget(uint32_t target, float stereoScale) = 0;
    virtual void BroadcastMsg(uint32_t id, const void* payload, uint32_t bytes) = 0;
    // Reloads the fonts and lays the UI out again (unless
    // FRAME_LANG_KEEP_LAYOUT) and rebroadcasts the interface texts in the
    // language; flags are FRAME_LANG_* of FrameCore.h.
    virtual void SetLanguage(uint32_t language, uint32_t flags) = 0;
    // The coded-text service.
    virtual void TextAdvance(uint32_t ms) = 0;
    virtual void TextAdvanceEnd() = 0;
    virtual void TextSetLanguage(uint32_t language) = 0;
    virtual void TextSetMissingHandler(FTextMissing handler) = 0;
    // Loads the text service's three data files once and sets the mask of
    // the text languages it may load.
    virtual void TextLoadData(uint32_t languageMask) = 0;

protected:
    ~ISystem() = default;
};

}  // namespace Frame

Frame::ISystem* FrameSystemGet();
