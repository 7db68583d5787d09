// The queue's header: the edit button in normal mode, save and cancel
// while editing, placed from the right edge leftwards.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildQueueItem.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildUpgradeQueue.h"

#include <algorithm>

namespace Ui::GuildInfluence {

namespace {

// Three icon buttons are made once, and a two-value state decides which of them are shown. A click
// either switches the state directly (edit) or first hands the outcome to the notify target and
// then switches back (save, cancel). Each real state change updates the buttons, asks for a new
// measurement and reports the previous state. Measuring and placing both walk the same shown
// buttons, so the two results agree.
constexpr float QUEUE_HEADER_GAP = 3;
constexpr uint32_t QUEUE_HEADER_BUTTONS[] = {GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE,
                                             GUILD_UPGRADE_QUEUE_HEADER_CHILD_CANCEL,
                                             GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT};

class CGuildUpgradeQueueHeader final : public TFrame<CGuildUpgradeQueueHeader, IGuildUpgradeQueueHeader> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    uint32_t GetState() const override { return m_state; }

private:
    void ChangeState(uint32_t state);
    // The shown buttons' frames, in child order.
    template <class F>
    void EachShownButton(F f) const {
        // A button that could not be created has frame 0 and is skipped like a hidden one, so
        // neither takes up room. The order of QUEUE_HEADER_BUTTONS is also the order of placement.
        for (const uint32_t code : QUEUE_HEADER_BUTTONS) {
            const uint32_t button = GetChildFrame(code);
            if (button && FrameIsShown(button))
                f(button);
        }
    }

    // Starts outside the two real states so that the first ChangeState to normal in OnCreate is
    // not dropped as no change.
    uint32_t m_state = GUILD_UPGRADE_QUEUE_STATE_NONE;
};

void CGuildUpgradeQueueHeader::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    GuildInfluenceCreateButton(self, GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE, GUILD_UPGRADE_QUEUE_HEADER_ART_SAVE);
    GuildInfluenceCreateButton(self, GUILD_UPGRADE_QUEUE_HEADER_CHILD_CANCEL, GUILD_UPGRADE_QUEUE_HEADER_ART_CANCEL);
    if (const uint32_t edit =
            GuildInfluenceCreateButton(self, GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT, GUILD_UPGRADE_QUEUE_HEADER_ART_EDIT))
        CtlBtnIconSetText(edit, TextGetCoded(GUILD_UPGRADE_QUEUE_HEADER_TEXT_EDIT));
    // Must come after the three buttons exist, since ChangeState finds them by child code to set
    // which are shown.
    ChangeState(GUILD_UPGRADE_QUEUE_STATE_NORMAL);
}

void CGuildUpgradeQueueHeader::ChangeState(uint32_t state) {
    if (state == m_state)
        return;
    ASSERTMSG(state <= GUILD_UPGRADE_QUEUE_STATE_EDITING, "No valid case for switch variable 'm_state'");
    // Only normal (0) and editing (1) can be entered; NONE (2) is a starting value and cannot be
    // returned to.
    if (state > GUILD_UPGRADE_QUEUE_STATE_EDITING)
        return;
    const uint32_t previous = m_state;
    m_state = state;
    const bool editing = state == GUILD_UPGRADE_QUEUE_STATE_EDITING;
    for (const uint32_t code : QUEUE_HEADER_BUTTONS) {
        // Edit is shown when not editing, the other two when editing. While editing, edit gives
        // true != true, so it hides, and save gives false != true, so it shows.
        if (const uint32_t button = GetChildFrame(code))
            FrameShow(button, (code == GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT) != editing);
    }
    // The shown buttons differ between states, so the width measured before no longer holds.
    FrameInvalidateNativeSize(ThisFrame());
    if (IGuildUpgradeQueueHeaderNotify* queue = GetNotifyTarget())
        queue->OnQueueEditStateChanged(previous);
}

void CGuildUpgradeQueueHeader::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (!notify || notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    IGuildUpgradeQueueHeaderNotify* queue = GetNotifyTarget();
    switch (notify->childCode) {
    case GUILD_UPGRADE_QUEUE_HEADER_CHILD_EDIT: ChangeState(GUILD_UPGRADE_QUEUE_STATE_EDITING); break;
    // The queue hears of the save or cancel before the state changes, so GetState still answers
    // editing during that call; OnQueueEditStateChanged follows from ChangeState.
    case GUILD_UPGRADE_QUEUE_HEADER_CHILD_SAVE:
        if (queue)
            queue->OnQueueEditSaved();
        ChangeState(GUILD_UPGRADE_QUEUE_STATE_NORMAL);
        break;
    case GUILD_UPGRADE_QUEUE_HEADER_CHILD_CANCEL:
        if (queue)
            queue->OnQueueEditCancelled();
        ChangeState(GUILD_UPGRADE_QUEUE_STATE_NORMAL);
        break;
    default: break;
    }
}

void CGuildUpgradeQueueHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Moves left by gap plus width for each button. With a width of 200 and two buttons 20 wide,
    // save lands at 177 and cancel at 154.
    float right = sized->width;
    EachShownButton([&](uint32_t button) {
        const Vec2 size = FrameGetNativeSize(button);
        right -= QUEUE_HEADER_GAP + size.x;
        FrameSetPosAndSize(button, {right, (sized->height - size.y) / 2}, size);
    });
}

void CGuildUpgradeQueueHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    EachShownButton([&](uint32_t button) {
        const Vec2 size = FrameGetNativeSize(button);
        // Counts one gap per button, as the placing does: two buttons 20 wide ask for 46, which
        // puts the second exactly at 0. The height is that of the tallest button.
        msg->answer[0] += size.x + QUEUE_HEADER_GAP;
        msg->answer[1] = std::max(msg->answer[1], size.y);
    });
}

}  // namespace

}  // namespace Ui::GuildInfluence

void GuildUpgradeQueueHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildInfluence::CGuildUpgradeQueueHeader::FrameProc(hdr, param, out);
}
