/*
 * Shows one signed 64-bit amount as plain decimal digits in a single text child. Creation makes
 * that child and sets the amount to 0; SetInfluence then keeps the number, rewrites the text and
 * invalidates the native size so the frame can be measured again. Sizing stretches the child over
 * the whole frame, and measuring is left to the content.
 */
#include "Game/Ui/Widgets/GuildDialog/GuildInfluenceDisplay.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"

#include <string>

namespace Ui::GuildDialog {

namespace {

constexpr uint32_t INFLUENCE_AMOUNT_STYLE = 0x30;

// The amount's decimal digits, with a minus sign when it is below zero.
std::u16string GuildInfluenceDigits(int64_t amount) {
    // Negating as unsigned keeps the lowest int64_t defined: -9223372036854775808 gives the
    // magnitude 9223372036854775808, which no int64_t can hold.
    uint64_t magnitude = amount < 0 ? 0 - uint64_t(amount) : uint64_t(amount);
    std::u16string digits;
    // The body runs at least once, so 0 gives "0" and not an empty text. For 305 the digits come
    // as 5, 0, 3, each put in front.
    do {
        digits.insert(digits.begin(), char16_t(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    if (amount < 0)
        digits.insert(digits.begin(), u'-');
    return digits;
}

class CGuildInfluenceDisplay final : public TFrame<CGuildInfluenceDisplay, IGuildInfluenceDisplay> {
public:
    void OnCreate(const uint32_t* style);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*);

    // IGuildInfluenceDisplay
    void SetInfluence(int64_t amount) override;
    int64_t GetInfluence() const override { return m_amount; }

private:
    int64_t m_amount = 0;
};

void CGuildInfluenceDisplay::OnCreate(const uint32_t* style) {
    const CtlTextRecord record{};
    const uint32_t text = FrameCreate(ThisFrame(), INFLUENCE_AMOUNT_STYLE, GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT,
                                      CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    if (text && style)
        CtlTextSetStyle(text, int32_t(*style));
    // Comes after the child is made, so the text starts as "0".
    SetInfluence(0);
}

void CGuildInfluenceDisplay::SetInfluence(int64_t amount) {
    // Kept even when the text child is missing, so GetInfluence still answers.
    m_amount = amount;
    if (const uint32_t text = GetChildFrame(GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT))
        CtlTextSetRawText(text, GuildInfluenceDigits(amount).c_str());
    FrameInvalidateNativeSize(ThisFrame());
}

void CGuildInfluenceDisplay::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t text = GetChildFrame(GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT))
        FrameSetRect(text, {0, 0, sized->width, sized->height});
}

void CGuildInfluenceDisplay::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

}  // namespace

}  // namespace Ui::GuildDialog

void GuildInfluenceDisplayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildDialog::CGuildInfluenceDisplay::FrameProc(hdr, param, out);
}
