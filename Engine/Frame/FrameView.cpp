// The frame system and the coded-text service as the view sees them.

#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextFile.h"

#include "Core/Platform/Common/Log.h"
#include "Services/File3/File.h"

namespace {

// Without the 3D view's render target the UI draws over the current one,
// in the base depth range.
constexpr float UI_NEAR = 1.0f;
constexpr float UI_FAR = 2.0f;

class CFrameSystemView final : public Frame::ISystem {
public:
    void Init(CIGrDevice* device, uint32_t value) override { FrameSystemInit(device, value); }
    bool IsInitialized() override { return FrameSystemIsInitialized(); }
    void Advance(float gameStep, float unscaledStep, float rawStep) override {
        FrameSystemAdvance(gameStep, unscaledStep, rawStep);
    }
    void RenderUi() override { FrameSystemRender(); }
    void SetCacheEnabled(bool enabled) override { FrameSetCacheEnabled(enabled); }
    // The device objects belong to frames, their content and the cursor:
    // the frame system goes with the device.
    void ReleaseDevice() override { FrameSystemShutdown(); }
    // No frame shows a model preview yet.
    void FreeModelPreviews() override {}
    // The 3D view's target arrives with post-processing; until then the
    // UI has no render object of its own.
    void SetViewTarget(uint32_t, float stereoScale) override {
        if (FrameSystemIsInitialized())
            FrameSystemPreRender(nullptr, UI_NEAR, UI_FAR, stereoScale);
    }
    void BroadcastMsg(uint32_t id, const void* payload, uint32_t) override {
        FrameBroadcastMsg(id, const_cast<void*>(payload), nullptr);
    }
    void SetLanguage(uint32_t language, uint32_t flags) override { FrameSetLanguage(language, flags); }
    void TextAdvance(uint32_t ms) override { ::TextAdvance(ms); }
    void TextAdvanceEnd() override { TextRecycleBuffers(); }
    void TextSetLanguage(uint32_t language) override { ::TextSetLanguage(language); }
    void TextSetMissingHandler(Frame::FTextMissing handler) override { ::TextSetMissingHandler(handler); }
    // The tables are game data, read through file-id paths; without an
    // archive for those there is no text.
    void TextLoadData(uint32_t languageMask) override {
        if (!FileIdPathsHaveArchive()) {
            LogMsg(LOG_SEVERITY_ERROR, "Text tables not loaded: no archive holds them.");
            return;
        }
        char16_t paths[3][3];
        MakeArchiveFileIdPath(TEXT_FILE_ID_MANIFEST, paths[0]);
        MakeArchiveFileIdPath(TEXT_FILE_ID_VOICES, paths[1]);
        MakeArchiveFileIdPath(TEXT_FILE_ID_VARIANTS, paths[2]);
        TextInit(paths[0], paths[1], paths[2], languageMask);
    }
};

}  // namespace

Frame::ISystem* FrameSystemGet() {
    static CFrameSystemView s_system;
    return &s_system;
}
