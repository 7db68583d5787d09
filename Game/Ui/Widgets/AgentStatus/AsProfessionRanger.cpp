/*
 * Places two child frames for the ranger, the pet frame and the pet's skill bar, and slides the
 * skill bar into view while a pet is shown. The pet frame's notice only sets the slide's target;
 * an advance moves the slide towards it and asks for a new layout, and the sized handler turns the
 * slide into a position. The class has no paint handler, and its layout names no skill slots,
 * mouse area or tool tip.
 */
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

#include <cmath>

namespace Ui::AgentStatus {

namespace {

enum : uint32_t {
    RANGER_CHILD_PET = 0,
    RANGER_CHILD_PET_SKILLBAR = 1,
    RANGER_PET_STYLE = 8,
    RANGER_PET_SKILLBAR_STYLE = 16,
    // The pet frame's notice that it shows a pet (parameter non-zero) or
    // none.
    RANGER_NOTIFY_PET_SHOWN = 4,
};
constexpr float RANGER_SMOOTH = 0.2f;
constexpr float RANGER_SNAP = 0.01f;
constexpr float RANGER_SLIDE_DONE = 0.8f;
constexpr Vec2 RANGER_SKILLBAR_HIDDEN = {9, -20};
constexpr Vec2 RANGER_SKILLBAR_SHOWN = {9, -3};

}  // namespace

// The pet frame and the pet's skill bar, which slides down into place while
// a pet is shown. Both come with the pets and the skills; until then their
// places hold frames of no content.
class CProfessionRangerFrame final : public TProfessionBar<CProfessionRangerFrame> {
public:
    static constexpr bool ADVANCES = true;
    static constexpr ProfessionBarLayout LAYOUT = {{}, 0, 0, false, {}, 0};

    void OnCreate(const IAgent* agent) {
        TProfessionBar::OnCreate(agent);
        FrameCreate(ThisFrame(), RANGER_PET_STYLE, RANGER_CHILD_PET, FrameDefProc, nullptr);
        FrameCreate(ThisFrame(), RANGER_PET_SKILLBAR_STYLE, RANGER_CHILD_PET_SKILLBAR, FrameDefProc, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->childCode == RANGER_CHILD_PET && notify->notifyId == RANGER_NOTIFY_PET_SHOWN)
            m_slide.target = notify->param ? 1.0f : 0.0f;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        MathSmoothDamp(&m_slide, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        // Within 0.01 of the target the slide is set exactly onto it with no speed left, so a
        // resting bar stops asking for layouts.
        if (std::fabs(m_slide.target - m_slide.value) < RANGER_SNAP) {
            m_slide.value = m_slide.target;
            m_slide.velocity = 0;
        } else {
            FrameInvalidateLayout(ThisFrame());
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t pet = GetChildFrame(RANGER_CHILD_PET)) {
            const Vec2 size = FrameGetNativeSize(pet);
            // y counts up from the bottom, so the height less the pet frame's own height lines up
            // the two top edges.
            FrameSetPosAndSize(pet, {0, sized->height - size.y}, size);
        }
        if (const uint32_t bar = GetChildFrame(RANGER_CHILD_PET_SKILLBAR)) {
            const Vec2 size = FrameGetNativeSize(bar);
            const Vec2 offset = AgentStatusRangerSkillbarOffset(m_slide.value);
            // offset.y counts down from the top: with a height of 64 and a bar 30 high, an offset
            // of -20 gives y 54, which is 20 above the top-aligned place at 34.
            FrameSetPosAndSize(bar, {offset.x, sized->height - offset.y - size.y}, size);
        }
    }

    std::u16string ToolTipText() const { return {}; }

private:
    MathSmoothDampState m_slide = {RANGER_SMOOTH, 0, 0, 0};
};

Vec2 AgentStatusRangerSkillbarOffset(float slide) {
    // From 0.8 on the slide counts as done: 0.5 gives y -20 + 17 * 0.5 = -11.5, 0.79 gives -6.57
    // and 0.8 jumps to -3.
    const float t = slide >= RANGER_SLIDE_DONE ? 1.0f : slide;
    return RANGER_SKILLBAR_HIDDEN + (RANGER_SKILLBAR_SHOWN - RANGER_SKILLBAR_HIDDEN) * t;
}

}  // namespace Ui::AgentStatus

void AgentStatusProfessionRangerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionRangerFrame::FrameProc(hdr, param, out);
}
