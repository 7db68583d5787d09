// The loading progress bar: its creep, its text and its look.

#include "Game/Ui/Scenes/GameLoad/GlProgressBar.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows map loading as a bar that fills over time, not from any measured load progress. Each
// advance message steps a smoothed value toward its target and copies it into m_percentDone if it
// has grown; that field then feeds both the percentage text and the next paint. The text is a
// child frame made at creation and looked up again by its child code whenever it is needed, so no
// handler keeps its id.
constexpr uint32_t GL_PROGRESS_BAR_TEXT_STYLE_FRAME = 48;
constexpr int32_t GL_PROGRESS_BAR_TEXT_STYLE = 20;
constexpr uint32_t GL_PROGRESS_BAR_TEXT_COLOR = 0xFFFFFFFF;
constexpr uint32_t GL_PROGRESS_BAR_TEXT_FLAGS = 0x40;
constexpr uint32_t GL_PROGRESS_BAR_SHADER_BACK = 1;
constexpr uint32_t GL_PROGRESS_BAR_SHADER_BAR = 39;
constexpr uint32_t GL_PROGRESS_BAR_LAYER_BACK = 1;
constexpr uint32_t GL_PROGRESS_BAR_LAYER_BAR = 2;
constexpr Vec2 GL_PROGRESS_BAR_ART_SIZE = {1024, 32};
constexpr uint32_t GL_PROGRESS_BAR_PARAM_PERCENT = 1;

}  // namespace

namespace Ui {

void CGlProgressBar::OnCreate(const void*) {
    const uint32_t text = FrameCreate(ThisFrame(), GL_PROGRESS_BAR_TEXT_STYLE_FRAME, GL_PROGRESS_BAR_CHILD_TEXT,
                                      CtlTextFrameProc, nullptr);
    // Without a valid text frame the bar still works: the later handlers look the child up and
    // skip it when there is none.
    if (!FrameIsValid(text))
        return;
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetStyle(GL_PROGRESS_BAR_TEXT_STYLE);
    control->SetTextColor(GL_PROGRESS_BAR_TEXT_COLOR);
    control->SetTextFlags(GL_PROGRESS_BAR_TEXT_FLAGS);
}

// The bar follows the creeping value only forward; the text shows the
// whole percent.
void CGlProgressBar::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    MathSmoothDamp(&m_smoothed, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    const float value = m_smoothed.value;
    // The negated comparison also stops a NaN, as well as an equal or smaller value. Since
    // m_percentDone starts at -1, the first advance passes even with a value of 0 and so sets the
    // first text.
    if (!(value > m_percentDone))
        return;
    m_percentDone = std::min(1.0f, value);
    const uint32_t self = ThisFrame();
    FrameInvalidate(self);
    if (const uint32_t text = GetChildFrame(GL_PROGRESS_BAR_CHILD_TEXT)) {
        // Rounds to the nearest whole percent: 0.876 gives 88, and the creep target of 0.95 gives
        // 95.
        const uint32_t percent = uint32_t(std::lround(m_percentDone * 100));
        CtlTextSetCodedText(text, TextFormat(GL_PROGRESS_BAR_TEXT_PERCENT, GL_PROGRESS_BAR_PARAM_PERCENT, percent, 0));
    }
}

void CGlProgressBar::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    const FrameRect rect = {0, 0, paint->width, paint->height};
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(self, GL_PROGRESS_BAR_ART_BACK, GL_PROGRESS_BAR_SHADER_BACK, GL_PROGRESS_BAR_ART_SIZE, params, rect,
                  GL_PROGRESS_BAR_LAYER_BACK);
    ASSERTMSG(m_percentDone <= 1.0f, "m_percentDone <= 1.0f");
    const Vec4 shader = UiMaterialCache()->MakeClampedScalarParams(m_percentDone);
    // Set only after the back is drawn, because both quads share params and the back must not
    // carry the progress values. Both also cover the full rect, so progress reaches the bar
    // through these values and not through a narrower quad.
    params.SetInsets(shader.x, shader.y, shader.z, shader.w);
    UiArtDrawQuad2(self, GL_PROGRESS_BAR_ART_BAR, GL_PROGRESS_BAR_ART_BAR_MASK, GL_PROGRESS_BAR_SHADER_BAR,
                   GL_PROGRESS_BAR_ART_SIZE, params, rect, GL_PROGRESS_BAR_LAYER_BAR);
}

// The text keeps its natural size, its bottom-left corner at the bar's
// bottom-right one.
void CGlProgressBar::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t text = GetChildFrame(GL_PROGRESS_BAR_CHILD_TEXT))
        FrameSetPosAndSize(text, {sized->width, 0}, FrameGetNativeSize(text));
}

// Takes all the width offered but caps the height: an offer of 500 x 100 answers 500 x 32, and 500
// x 20 stays as it is.
void CGlProgressBar::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = std::min(GL_PROGRESS_BAR_MAX_HEIGHT, msg->maxHeight);
}

}  // namespace Ui

void GlProgressBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CGlProgressBar::FrameProc(hdr, param, out);
}
