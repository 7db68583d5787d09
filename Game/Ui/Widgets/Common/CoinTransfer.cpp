/*
 * Switches one set of five children between an idle view and two entry views. Button clicks arrive
 * as child notifications and, like the owner's enable calls, end in Enter, which stores the state,
 * shows or hides the children by a bit mask and asks for a new size and layout. Measuring and
 * layout then skip hidden children, so the widget grows when the entry opens. An amount reaches
 * the owner only on the second press of an action, read from the entry at that moment.
 */
#include "Game/Ui/Widgets/Common/CoinTransfer.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"

#include <algorithm>

namespace {

constexpr uint32_t COIN_TRANSFER_METER_STYLE = MONEY_METER_STYLE_FIT | 0x30;
constexpr uint32_t COIN_TRANSFER_ENTRY_STYLE = ICON_EDIT_METER_STYLE_AUTO_ADVANCE | 0x30;
constexpr uint32_t COIN_TRANSFER_BUTTON_STYLE = 0x30;
// The button row, in this order.
constexpr uint32_t COIN_TRANSFER_ROW[] = {COIN_TRANSFER_CHILD_DEPOSIT, COIN_TRANSFER_CHILD_WITHDRAW,
                                          COIN_TRANSFER_CHILD_CANCEL};
constexpr uint32_t COIN_TRANSFER_ROW_COUNT = sizeof(COIN_TRANSFER_ROW) / sizeof(COIN_TRANSFER_ROW[0]);

}  // namespace

namespace Ui {

class CCurrency final : public TFrame<CCurrency, ICurrency> {
public:
    void OnCreate(const void*) {
        FrameCreate(Self(), COIN_TRANSFER_METER_STYLE, COIN_TRANSFER_CHILD_METER, MoneyMeterProc, nullptr);
        FrameCreate(Self(), COIN_TRANSFER_ENTRY_STYLE, COIN_TRANSFER_CHILD_ENTRY, MoneyEditMeterProc, nullptr);
        CtlBtnCreate(Self(), COIN_TRANSFER_BUTTON_STYLE, COIN_TRANSFER_CHILD_CANCEL, CtlDialogButtonProc,
                     TextGetCoded(COIN_TRANSFER_TEXT_CANCEL));
        CtlBtnCreate(Self(), COIN_TRANSFER_BUTTON_STYLE, COIN_TRANSFER_CHILD_DEPOSIT, CtlDialogButtonProc,
                     TextGetCoded(COIN_TRANSFER_TEXT_DEPOSIT));
        CtlBtnCreate(Self(), COIN_TRANSFER_BUTTON_STYLE, COIN_TRANSFER_CHILD_WITHDRAW, CtlDialogButtonProc,
                     TextGetCoded(COIN_TRANSFER_TEXT_WITHDRAW));
        // Comes last because Enter can only hide children that already exist, and until then the
        // state is still the creating one.
        Enter(COIN_TRANSFER_STATE_IDLE);
    }

    void SetDepositEnabled(bool enabled) override {
        SetFlag(COIN_TRANSFER_FLAG_DEPOSIT, COIN_TRANSFER_STATE_DEPOSIT, enabled);
    }
    void SetWithdrawEnabled(bool enabled) override {
        SetFlag(COIN_TRANSFER_FLAG_WITHDRAW, COIN_TRANSFER_STATE_WITHDRAW, enabled);
    }
    void SetAmount(uint32_t amount) override {
        FrameSendMsg(GetChildFrame(COIN_TRANSFER_CHILD_METER), MONEY_METER_MSG_SET_AMOUNT, &amount, nullptr);
        // A different amount can change the meter's size, and with it the size of the whole
        // widget.
        FrameInvalidateNativeSize(Self());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        switch (msg->childCode) {
        // Cancel reports nothing to the owner; going idle also clears what was typed.
        case COIN_TRANSFER_CHILD_CANCEL: Enter(COIN_TRANSFER_STATE_IDLE); break;
        case COIN_TRANSFER_CHILD_DEPOSIT:
            Press(COIN_TRANSFER_FLAG_DEPOSIT, COIN_TRANSFER_STATE_DEPOSIT, &ICurrencyNotify::OnDeposit);
            break;
        case COIN_TRANSFER_CHILD_WITHDRAW:
            Press(COIN_TRANSFER_FLAG_WITHDRAW, COIN_TRANSFER_STATE_WITHDRAW, &ICurrencyNotify::OnWithdraw);
            break;
        default: break;
        }
    }

    // Top to bottom and right-aligned: the meter, the entry, the buttons.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // y grows upwards, so placing starts at the full height and works down. With a height of
        // 100, a meter 20 high and the entry hidden, the meter sits at y 80 and the buttons get 0
        // to 80.
        float top = sized->height;
        for (const uint32_t code : {COIN_TRANSFER_CHILD_METER, COIN_TRANSFER_CHILD_ENTRY}) {
            const uint32_t child = GetChildFrame(code);
            if (!child || !FrameIsShown(child))
                continue;
            const Vec2 size = FrameGetNativeSize(child);
            top -= size.y;
            FrameSetPosAndSize(child, {sized->width - size.x, top}, size);
        }
        // The clamp keeps the rectangle from turning inside out when meter and entry are taller
        // than the widget.
        const FrameRect rest = {0, 0, sized->width, std::max(0.0f, top)};
        SizingArrangeRow(Self(), rest, COIN_TRANSFER_ROW, COIN_TRANSFER_ROW_COUNT, FRAME_MARGINS_PLACE_TOP,
                         FRAME_MARGINS_PLACE_RIGHT, 0, true, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Must cover the same children as the layout above, or the frame would not fit them. The
        // width is the widest part and the height the sum: a row of 150 x 30 and a meter of 120 x
        // 20 give 150 x 50, and showing an entry of 200 x 25 makes it 200 x 75.
        Vec2 total = SizingMeasureRow(Self(), COIN_TRANSFER_ROW, COIN_TRANSFER_ROW_COUNT, 0, true, nullptr);
        for (const uint32_t code : {COIN_TRANSFER_CHILD_METER, COIN_TRANSFER_CHILD_ENTRY}) {
            const uint32_t child = GetChildFrame(code);
            if (!child || !FrameIsShown(child))
                continue;
            const Vec2 size = FrameGetNativeSize(child);
            total.x = std::max(total.x, size.x);
            total.y += size.y;
        }
        msg->answer[0] = total.x;
        msg->answer[1] = total.y;
    }

private:
    uint32_t Self() const { return ThisFrame(); }

    void SetFlag(uint8_t flag, uint32_t entryState, bool enabled) {
        m_flags = uint8_t(enabled ? m_flags | flag : m_flags & ~flag);
        // Enters the current state again even when it does not change, because that is what
        // refreshes the buttons. Withdrawing the other action leaves an open entry and its amount
        // alone.
        Enter(!enabled && m_state == entryState ? COIN_TRANSFER_STATE_IDLE : m_state);
    }

    // In idle the action opens its entry (when offered); in its entry it
    // hands the amount to the owner and returns to idle.
    void Press(uint8_t flag, uint32_t entryState, void (ICurrencyNotify::*report)(uint32_t)) {
        if (m_state == COIN_TRANSFER_STATE_IDLE) {
            if (m_flags & flag)
                Enter(entryState);
            return;
        }
        // The entry belongs to one action at a time, so a press of the other one is ignored.
        if (m_state != entryState)
            return;
        // Starts at 0, so the owner is given a defined amount even if the entry leaves it
        // unwritten; a 0 is reported like other amounts.
        uint32_t amount = 0;
        FrameSendMsg(GetChildFrame(COIN_TRANSFER_CHILD_ENTRY), EDIT_METER_MSG_GET_VALUE, nullptr, &amount);
        // Copied before the callback, since the id could not be read from this object once it is
        // gone.
        const uint32_t self = Self();
        if (ICurrencyNotify* owner = GetNotifyTarget())
            (owner->*report)(amount);
        // The owner may have destroyed the widget.
        if (FrameIsValid(self) && !FrameIsDestroying(self))
            Enter(COIN_TRANSFER_STATE_IDLE);
    }

    // The one place where the state changes, so visibility, the entry's value and the size stay in
    // step with it.
    void Enter(uint32_t state) {
        m_state = state;
        const uint32_t hidden = CoinTransferHiddenChildren(m_state, m_flags);
        for (uint32_t code = 0; code < COIN_TRANSFER_CHILDREN; ++code)
            if (const uint32_t child = GetChildFrame(code))
                FrameShow(child, !(hidden & (1u << code)));
        // The entry is cleared only on idle, so refreshing an open entry keeps the typed amount,
        // and the next one opens at 0.
        if (m_state == COIN_TRANSFER_STATE_IDLE) {
            uint32_t cleared = 0;
            FrameSendMsg(GetChildFrame(COIN_TRANSFER_CHILD_ENTRY), EDIT_METER_MSG_SET_VALUE, &cleared, nullptr);
        }
        FrameInvalidateNativeSize(Self());
        FrameInvalidateLayout(Self());
    }

    uint32_t m_state = COIN_TRANSFER_STATE_CREATING;
    // Both actions are offered until the owner turns one off.
    uint8_t m_flags = 0xFF;
};

}  // namespace Ui

// Idle with only the deposit flag hides the entry, cancel and withdraw: bits 1, 2 and 4, or 0x16.
// The entry states ignore the flags, since SetFlag closes an entry whose action is withdrawn. The
// meter's bit is never set, so the meter shows in each state.
uint32_t CoinTransferHiddenChildren(uint32_t state, uint8_t flags) {
    switch (state) {
    case COIN_TRANSFER_STATE_IDLE:
        return 1u << COIN_TRANSFER_CHILD_ENTRY | 1u << COIN_TRANSFER_CHILD_CANCEL |
               ((flags & COIN_TRANSFER_FLAG_DEPOSIT) ? 0 : 1u << COIN_TRANSFER_CHILD_DEPOSIT) |
               ((flags & COIN_TRANSFER_FLAG_WITHDRAW) ? 0 : 1u << COIN_TRANSFER_CHILD_WITHDRAW);
    case COIN_TRANSFER_STATE_DEPOSIT: return 1u << COIN_TRANSFER_CHILD_WITHDRAW;
    case COIN_TRANSFER_STATE_WITHDRAW: return 1u << COIN_TRANSFER_CHILD_DEPOSIT;
    default: return 0;
    }
}

void CoinTransferProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCurrency::FrameProc(hdr, param, out);
}
