#pragma once
// The loading progress bar of the game load scene: a bar and, just right
// of it, a percentage text, both only ever moving forward. The bar creeps
// toward 95 percent over the loading screen's life. Create it with
// FrameCreate(scene, style, code, GlProgressBarProc, nullptr). Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    GL_PROGRESS_BAR_CHILD_TEXT = 0,
    GL_PROGRESS_BAR_TEXT_PERCENT = 48005,  // parameter 1: the whole percent done
};

// The art (archive file ids): the back, and the bar's two textures.
enum : uint32_t {
    GL_PROGRESS_BAR_ART_BACK = 156851,
    GL_PROGRESS_BAR_ART_BAR = 156852,
    GL_PROGRESS_BAR_ART_BAR_MASK = 156853,
};

inline constexpr float GL_PROGRESS_BAR_SMOOTH_SECONDS = 50;
inline constexpr float GL_PROGRESS_BAR_CREEP_TARGET = 0.95f;
inline constexpr float GL_PROGRESS_BAR_MAX_HEIGHT = 32;

void GlProgressBarProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

class CGlProgressBar final : public TCtlInstance<CGlProgressBar> {
public:
    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // -1 until the first advance; never above 1.
    float GetPercentDone() const { return m_percentDone; }
    const MathSmoothDampState& GetSmoothed() const { return m_smoothed; }

private:
    float m_percentDone = -1;
    MathSmoothDampState m_smoothed{GL_PROGRESS_BAR_SMOOTH_SECONDS, 0, GL_PROGRESS_BAR_CREEP_TARGET, 0};
};

}  // namespace Ui
