/*
 * Lets the user edit a number beside an icon, or an amount of money as a row of three such fields.
 * An edit climbs upwards: the edit control notifies its icon meter, which reads and limits the
 * number and tells its parent; the money meter then adds up its fields and tells its own parent.
 * Setting a value runs downwards through control messages to the edit's text. Both meters keep
 * their current value in the shared base, which answers reads from there without asking the field.
 */
#include "Game/Ui/Widgets/Common/EditMeter.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr uint32_t ICON_EDIT_METER_EDIT_STYLE = CTL_EDIT_STYLE_NUMERIC | 0x30;
constexpr uint32_t ICON_EDIT_METER_ICON_STYLE = 0x30;
// The money fields pass the focus on by themselves when full: one with a maximum of 99 does so
// after its second digit.
constexpr uint32_t MONEY_EDIT_METER_FIELD_STYLE = ICON_EDIT_METER_STYLE_AUTO_ADVANCE | 0x30;
constexpr unsigned ICON_EDIT_METER_BUFFER_GROWTH = 128;

// What both meters share: the value, the control messages and the
// tool-tip (child C::TOOL_TIP_CHILD). C focuses its field (Focus), sets its
// value (SetValue) and may take a new maximum (SetMaximum).
template <class C>
class TEditMeter : public TCtlInstance<C> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        m_toolTip.OnMouseOver(this->ThisFrame(), C::TOOL_TIP_CHILD, param);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        // The derived class supplies Focus and SetValue, reached by this cast without virtual
        // calls.
        C* self = static_cast<C*>(this);
        const auto* word = static_cast<const uint32_t*>(param);
        switch (hdr.msgId) {
        case EDIT_METER_MSG_FOCUS: self->Focus(); break;
        // Answers with the stored value, so each path that changes a field has to bring m_value up
        // to date.
        case EDIT_METER_MSG_GET_VALUE:
            if (out)
                *static_cast<uint32_t*>(out) = m_value;
            break;
        case EDIT_METER_MSG_SET_VALUE:
            if (word)
                self->SetValue(*word);
            break;
        case EDIT_METER_MSG_SET_MAXIMUM:
            // Compiled in only for a class that has SetMaximum; the money meter has none and
            // ignores the message.
            if constexpr (requires { self->SetMaximum(0u); }) {
                if (word)
                    self->SetMaximum(*word);
            }
            break;
        case EDIT_METER_MSG_SET_TOOL_TIP: m_toolTip.Set(this->ThisFrame(), static_cast<const char16_t*>(param)); break;
        default: break;
        }
    }

protected:
    // The last value set or read back from the field. Its address also goes out with the changed
    // notification.
    uint32_t m_value = 0;

private:
    Ui::CMoneyToolTip m_toolTip;
};

class CIconEditMeter final : public TEditMeter<CIconEditMeter> {
public:
    static constexpr uint32_t TOOL_TIP_CHILD = ICON_EDIT_METER_CHILD_TOOL_TIP;
    using TEditMeter::OnMsg;
    void OnCreate(const IconEditMeterRecord* record) {
        // Without a record the meter gets no children and keeps an empty buffer; the methods below
        // test for both.
        ASSERTMSG(record, "msg.createParam");
        if (!record)
            return;
        // Counts the terminator too: a maximum of 99 gives 3. The edit's limit and the buffer both
        // use this one length.
        const uint32_t length = IconEditMeterFieldLength(record->maximum);
        const uint32_t edit =
            FrameCreate(Self(), ICON_EDIT_METER_EDIT_STYLE, ICON_EDIT_METER_CHILD_EDIT, CtlEditBoxProc, nullptr);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&length), nullptr);
        const uint32_t icon = FrameCreate(Self(), ICON_EDIT_METER_ICON_STYLE, ICON_EDIT_METER_CHILD_ICON,
                                          SimpleImageFrameProc, nullptr);
        if (record->iconArt && icon) {
            const float art[2] = {record->iconArtSize, record->iconArtSize};
            CtlInstanceFromFrame<Ui::ISimpleImageFrame>(icon)->SetImageFull(record->iconArt, art);
        }
        // The maximum and the buffer must be ready before SetValue: it would cut any value to a
        // maximum of 0, and ShowNumber returns at once on an empty buffer.
        m_maximum = record->maximum;
        m_text.SetGrowSize(ICON_EDIT_METER_BUFFER_GROWTH);
        m_text.SetCount(length);
        std::fill_n(m_text.Ptr(), length, u'\0');
        SetValue(record->value);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode != ICON_EDIT_METER_CHILD_EDIT)
            return;
        if (msg->notifyId == CTL_EDIT_NOTIFY_CHANGED) {
            // The value is stored before the parent is told, so a parent that asks for it in its
            // handler gets the new one. In a full auto-advance field ReadValue sends the
            // next-field notification first, so the changed one comes second.
            m_value = ReadValue(true);
            NotifyParent(EDIT_METER_NOTIFY_CHANGED, 0, &m_value);
        } else if (msg->notifyId == CTL_EDIT_NOTIFY_NEXT_FIELD) {
            // The param goes along unchanged; the money meter reads it as the direction.
            NotifyParent(EDIT_METER_NOTIFY_NEXT_FIELD, msg->param, nullptr);
        }
    }

    // The icon at the right edge, the field in the rest, both centred on
    // the height.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // Both the icon's left edge and the field's width. In a frame narrower than the icon it
        // stops at 0 instead of giving the field a negative width.
        const float iconX = std::max(0.0f, sized->width - ICON_EDIT_METER_ICON);
        if (const uint32_t icon = GetChildFrame(ICON_EDIT_METER_CHILD_ICON))
            FrameSetPosAndSize(icon, {iconX, (sized->height - ICON_EDIT_METER_ICON) / 2},
                               {ICON_EDIT_METER_ICON, ICON_EDIT_METER_ICON});
        if (const uint32_t edit = Edit()) {
            const float height = std::min(FrameGetNativeSize(edit).y, sized->height);
            FrameSetPosAndSize(edit, {0, (sized->height - height) / 2}, {iconX, height});
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // One character width for each buffer slot, terminator included, so the width follows the
        // maximum given at creation and does not change while typing. A maximum of 99 asks for
        // three characters and the icon.
        msg->answer[0] = ICON_EDIT_METER_CHAR_WIDTH * float(m_text.Count()) + ICON_EDIT_METER_ICON;
        msg->answer[1] = std::max(Edit() ? FrameGetNativeSize(Edit()).y : 0.0f, ICON_EDIT_METER_ICON);
    }

    void Focus() const {
        if (Edit())
            FrameSetFocus(Edit());
    }

    // A value above the maximum is cut, not refused: 150 with a maximum of 99 stores and shows 99.
    void SetValue(uint32_t value) {
        m_value = std::min(value, m_maximum);
        ShowNumber(m_value);
    }

    // Reads the field again under the new limit: a field showing 80 with a new maximum of 50 is
    // rewritten to 50, and m_value becomes 50. False marks this as no edit, so the focus stays,
    // and the parent is not notified from here.
    void SetMaximum(uint32_t maximum) {
        m_maximum = maximum;
        m_value = ReadValue(false);
    }

private:
    uint32_t Self() const { return ThisFrame(); }
    uint32_t Edit() const { return GetChildFrame(ICON_EDIT_METER_CHILD_EDIT); }

    // The number into the field, cut at the buffer's end.
    void ShowNumber(uint32_t number) {
        if (m_text.Count() == 0 || !Edit())
            return;
        // Room for the ten digits of the largest 32-bit number and the terminator.
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%u", number);
        // The last slot is kept for the terminator: a buffer of 3 takes two digits at most.
        const uint32_t last = m_text.Count() - 1;
        uint32_t index = 0;
        for (; index < last && digits[index]; ++index)
            m_text[index] = char16_t(digits[index]);
        m_text[index] = u'\0';
        CtlEditSetText(Edit(), m_text.Ptr());
    }

    // The field's number, the field rewritten to the maximum when above it;
    // after an edit a full field passes the focus on.
    uint32_t ReadValue(bool edited) {
        if (m_text.Count() == 0 || !Edit())
            return 0;
        CtlEditGetText(Edit(), m_text.Ptr(), m_text.Count());
        // Parsed before ShowNumber can overwrite the same buffer. The 64-bit result keeps an
        // oversized entry above the maximum instead of wrapping to a small number.
        const uint64_t number = IconEditMeterParse(m_text.Ptr());
        if (number > m_maximum)
            ShowNumber(m_maximum);
        // Measured after a possible rewrite, so it is the length of what the field now shows. With
        // a maximum of 50, typing 75 leaves "50"; 2 + 1 equals the buffer's 3, so the field counts
        // as full and passes the focus on.
        const uint32_t length = uint32_t(std::char_traits<char16_t>::length(m_text.Ptr()));
        if (edited && length + 1 == m_text.Count() && FrameTestStyles(Self(), ICON_EDIT_METER_STYLE_AUTO_ADVANCE))
            NotifyParent(EDIT_METER_NOTIFY_NEXT_FIELD, 0, nullptr);
        return uint32_t(std::min<uint64_t>(number, m_maximum));
    }

    uint32_t m_maximum = 0;
    // Sized once at creation to the field length and used for both writing and reading the field.
    // A count of 0 means the meter was never set up.
    TFArray<char16_t> m_text{MEM_ARENA_DEFAULT};
};

class CMoneyEditMeter final : public TEditMeter<CMoneyEditMeter> {
public:
    static constexpr uint32_t TOOL_TIP_CHILD = MONEY_EDIT_METER_CHILD_TOOL_TIP;
    using TEditMeter::OnMsg;
    void OnCreate(const uint32_t* amount) {
        // The field index is also the child code and the index into the maxima and the art, so the
        // order gold, silver, copper has to be the same in all of them.
        for (uint32_t field = 0; field < MONEY_EDIT_METER_FIELDS; ++field) {
            const CUiArtName art(MONEY_METER_ART_SMALL[CoinOfField(field)]);
            IconEditMeterRecord record{art.Get(), MONEY_METER_ART_SMALL_SIZE, 0, MONEY_EDIT_METER_MAXIMA[field]};
            FrameCreate(Self(), MONEY_EDIT_METER_FIELD_STYLE, field, IconEditMeterProc, &record);
        }
        // Runs after the loop because it sends to all three fields and reads them back.
        SetValue(amount ? *amount : 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        // The codes from MONEY_EDIT_METER_FIELDS up are not coin fields, so their notifications
        // are ignored.
        if (msg->childCode >= MONEY_EDIT_METER_FIELDS)
            return;
        if (msg->notifyId == EDIT_METER_NOTIFY_CHANGED) {
            // Asks all the fields again. The changed one has already stored its new value before
            // notifying, so the sum is up to date.
            m_value = FieldsAmount();
            NotifyParent(EDIT_METER_NOTIFY_CHANGED, 0, &m_value);
        } else if (msg->notifyId == EDIT_METER_NOTIFY_NEXT_FIELD) {
            // A param other than zero steps back. From silver, 0 leads to copper and 1 to gold;
            // from copper, 0 gives 3, which is outside the row, so the parent is asked to move the
            // focus. Signed, so that stepping back from gold gives -1.
            const int32_t next = int32_t(msg->childCode) + (msg->param ? -1 : 1);
            if (next >= 0 && next < int32_t(MONEY_EDIT_METER_FIELDS))
                FrameSendMsg(GetChildFrame(uint32_t(next)), EDIT_METER_MSG_FOCUS, nullptr, nullptr);
            else
                NotifyParent(EDIT_METER_NOTIFY_NEXT_FIELD, msg->param, nullptr);
        }
    }

    // The fields left to right at their natural widths, centred on the height.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        float x = 0;
        for (uint32_t field = 0; field < MONEY_EDIT_METER_FIELDS; ++field) {
            const uint32_t frame = GetChildFrame(field);
            if (!frame)
                continue;
            const Vec2 size = FrameGetNativeSize(frame);
            FrameSetPosAndSize(frame, {x, (sized->height - size.y) / 2}, size);
            x += size.x;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = 0;
        for (uint32_t field = 0; field < MONEY_EDIT_METER_FIELDS; ++field) {
            if (const uint32_t frame = GetChildFrame(field)) {
                const Vec2 size = FrameGetNativeSize(frame);
                msg->answer[0] += size.x;
                msg->answer[1] = std::max(msg->answer[1], size.y);
            }
        }
    }

    // Editing starts in the leftmost field.
    void Focus() const {
        FrameSendMsg(GetChildFrame(MONEY_EDIT_METER_GOLD), EDIT_METER_MSG_FOCUS, nullptr, nullptr);
    }

    // Each field its part; the meter keeps what the fields hold, so an
    // amount past 100000 gold reads back as the fields show it.
    void SetValue(uint32_t amount) {
        // 1234567 becomes 123 gold, 45 silver and 67 copper, each sent to the field of the same
        // index.
        const UiCoins coins = UiCoinsSplit(amount);
        const uint32_t parts[MONEY_EDIT_METER_FIELDS] = {coins.gold, coins.silver, coins.copper};
        for (uint32_t field = 0; field < MONEY_EDIT_METER_FIELDS; ++field)
            FrameSendMsg(GetChildFrame(field), EDIT_METER_MSG_SET_VALUE, const_cast<uint32_t*>(&parts[field]),
                         nullptr);
        m_value = FieldsAmount();
    }

private:
    uint32_t Self() const { return ThisFrame(); }

    static uint32_t CoinOfField(uint32_t field) {
        // Translates a field's place in the row into the money meter's icon index, so the two
        // orders need not agree.
        constexpr uint32_t coins[MONEY_EDIT_METER_FIELDS] = {MONEY_METER_ICON_GOLD, MONEY_METER_ICON_SILVER,
                                                             MONEY_METER_ICON_COPPER};
        return coins[field];
    }

    uint32_t Field(uint32_t field) const {
        // Stays 0 if nothing answers, so such a field adds nothing to the amount.
        uint32_t value = 0;
        FrameSendMsg(GetChildFrame(field), EDIT_METER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }

    // At most 10000 x 100000 + 9999, which fits.
    uint32_t FieldsAmount() const {
        // The arguments run from copper to gold, the reverse of the field order.
        return UiCoinsPack(Field(MONEY_EDIT_METER_COPPER), Field(MONEY_EDIT_METER_SILVER),
                           Field(MONEY_EDIT_METER_GOLD));
    }

};

}  // namespace

// Starts at 1 for the terminator and adds one for each decimal digit: 99 goes to 9 and then 0,
// which gives 3. A maximum of 0 gives 1, with no room for a digit.
uint32_t IconEditMeterFieldLength(uint32_t maximum) {
    uint32_t length = 1;
    for (; maximum != 0; maximum /= 10)
        ++length;
    return length;
}

// Reads leading digits and stops at the first other character, so "12a3" gives 12, and an empty or
// null text gives 0.
uint64_t IconEditMeterParse(const char16_t* text) {
    uint64_t number = 0;
    constexpr uint64_t limit = std::numeric_limits<uint64_t>::max();
    for (; text && *text >= u'0' && *text <= u'9'; ++text) {
        const uint64_t digit = uint64_t(*text - u'0');
        // Tested before multiplying, as the product itself could wrap. After 1844674407370955161 a
        // digit 5 still fits exactly, while a 6 returns the limit. That is above any 32-bit
        // maximum, so ReadValue cuts it like any other entry that is too large.
        if (number > (limit - digit) / 10)
            return limit;
        number = number * 10 + digit;
    }
    return number;
}

void IconEditMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CIconEditMeter>::FrameProc(hdr, param, out);
}

void MoneyEditMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CMoneyEditMeter>::FrameProc(hdr, param, out);
}
