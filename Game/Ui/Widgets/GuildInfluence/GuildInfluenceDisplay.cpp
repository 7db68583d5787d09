/*
 * Turns a 64-bit influence amount into coded text and shows it in a frame, left of an icon whose
 * art follows the sign. SetInfluence stores the amount and then renews icon and text from it; the
 * tool tip is built from the same amount when the mouse arrives. Text is decoded after it is
 * handed over: UpdateAmountText raises a waiting flag, OnTextReplaced clears it and asks for a
 * layout, and the SIZED handler then places both children.
 */
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluenceDisplay.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t INFLUENCE_AMOUNT_FRAME_STYLE = 1200;
constexpr uint32_t INFLUENCE_MOUSE_BUTTONS = 16;
constexpr float INFLUENCE_ICON_ART_SIZE = 32;
constexpr uint64_t INFLUENCE_THOUSANDS_FROM = uint64_t(1) << 32;
// Signed on purpose: dividing by an unsigned constant would turn a negative amount into a huge
// positive one.
constexpr int64_t INFLUENCE_THOUSAND = 1000;

// Both ends count as fitting: -2147483648 does, 2147483648 does not.
bool GuildInfluenceFits32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// The subtraction is done unsigned because the lowest int64_t has no positive counterpart; it
// yields 2^63 here, where -amount would overflow.
uint64_t GuildInfluenceMagnitude(int64_t amount) {
    return amount < 0 ? 0 - uint64_t(amount) : uint64_t(amount);
}

const char16_t* GuildInfluenceTooLargeText() {
    return TextFormat(GUILD_INFLUENCE_TEXT_LITERAL, TEXT_PARAM_LITERAL1, GUILD_INFLUENCE_TEXT_TOO_LARGE,
                      TEXT_PARAM_END);
}

// The number text of a value that fits 32 signed bits; the literal "too
// large" text for any other.
const char16_t* GuildInfluenceNumberText(int64_t value) {
    if (!GuildInfluenceFits32(value))
        return GuildInfluenceTooLargeText();
    if (value >= 0)
        return TextFormat(GUILD_INFLUENCE_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, uint32_t(value), TEXT_PARAM_END);
    // The negative text brings the sign itself, so it gets the size only: -250 passes 250. After
    // the range check the size is at most 2^31, so the cast loses nothing.
    return TextFormat(GUILD_INFLUENCE_TEXT_NUMBER_NEGATIVE, TEXT_PARAM_NUMERIC1, uint32_t(GuildInfluenceMagnitude(value)),
                      TEXT_PARAM_END);
}

}  // namespace

const char16_t* GuildInfluenceAmountText(int64_t amount) {
    if (GuildInfluenceMagnitude(amount) < INFLUENCE_THOUSANDS_FROM)
        return GuildInfluenceFits32(amount) ? GuildInfluenceNumberText(amount) : u"";
    // Division truncates toward zero and keeps the sign: -5000000999 becomes -5000000. The largest
    // amount shown this way is 2147483647999; one more gives 2147483648 thousands, which no longer
    // fits.
    const int64_t thousands = amount / INFLUENCE_THOUSAND;
    if (!GuildInfluenceFits32(thousands))
        return GuildInfluenceTooLargeText();
    return TextFormat(GUILD_INFLUENCE_TEXT_THOUSANDS, TEXT_PARAM_SEGMENT1, GuildInfluenceNumberText(thousands),
                      TEXT_PARAM_END);
}

// Skips the thousands step, so for 5000000000 the tool tip carries the "too large" literal while
// the display shows 5000000 thousands.
const char16_t* GuildInfluenceToolTipText(int64_t amount) {
    return TextFormat(GUILD_INFLUENCE_TEXT_TOOL_TIP, TEXT_PARAM_SEGMENT1, GuildInfluenceNumberText(amount),
                      TEXT_PARAM_END);
}

namespace Ui::GuildDialog {

namespace {

class CGuildInfluenceDisplay final : public TFrame<CGuildInfluenceDisplay, IGuildInfluenceDisplay>,
                                     public ICtlTextNotify {
public:
    void OnCreate(const uint32_t* style);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildInfluenceDisplay
    void SetInfluence(int64_t amount) override;
    void SetTextColor(uint32_t color) override;
    void SetTextStyle(int32_t style) override;
    int64_t GetInfluence() const override { return m_amount; }

    // ICtlTextNotify
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t childCode, uint32_t key) override;

private:
    // The frame id of the text child, not the influence; 0 if that child does not exist, which
    // callers test.
    uint32_t Amount() const { return GetChildFrame(GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT); }
    float LineHeight() const;
    void SetIcon() const;
    void UpdateAmountText();

    // OnCreate draws icon and text from this 0, which is why SetInfluence(0) on a new display may
    // return early.
    int64_t m_amount = 0;
    // Sets the icon's size as well as the text's look, through LineHeight.
    int32_t m_style = GUILD_INFLUENCE_DISPLAY_TEXT_STYLE;
    // The amount text was handed over and its decoded form is not in yet.
    bool m_waitingTextResolve = false;
};

void CGuildInfluenceDisplay::OnCreate(const uint32_t* style) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, INFLUENCE_MOUSE_BUTTONS);
    if (style)
        m_style = int32_t(*style);
    FrameCreate(self, 0, GUILD_INFLUENCE_DISPLAY_CHILD_ICON, SimpleImageFrameProc, nullptr);
    SetIcon();
    const CtlTextRecord record{};
    if (const uint32_t text = FrameCreate(self, INFLUENCE_AMOUNT_FRAME_STYLE, GUILD_INFLUENCE_DISPLAY_CHILD_AMOUNT,
                                          CtlTextFrameProc, const_cast<CtlTextRecord*>(&record))) {
        // Set before UpdateAmountText hands over the first text; otherwise its OnTextReplaced
        // could be missed and the waiting flag would stay up. The cast selects the right one of
        // the two base classes.
        FrameSetNotifyTarget(text, static_cast<ICtlTextNotify*>(this));
        CtlTextSetStyle(text, m_style);
    }
    UpdateAmountText();
}

// Zero counts as not negative and gets the normal icon.
void CGuildInfluenceDisplay::SetIcon() const {
    const uint32_t icon = GetChildFrame(GUILD_INFLUENCE_DISPLAY_CHILD_ICON);
    if (!icon)
        return;
    const CUiArtName art{m_amount < 0 ? GUILD_INFLUENCE_DISPLAY_ART_ICON_NEGATIVE : GUILD_INFLUENCE_DISPLAY_ART_ICON};
    const float size[2] = {INFLUENCE_ICON_ART_SIZE, INFLUENCE_ICON_ART_SIZE};
    CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageFull(art.Get(), size);
}

void CGuildInfluenceDisplay::SetInfluence(int64_t amount) {
    if (amount == m_amount)
        return;
    // Stored first, since SetIcon and UpdateAmountText both read it.
    m_amount = amount;
    SetIcon();
    UpdateAmountText();
}

// The text depends on the amount alone, so a text asked for again while
// the last one is decoding is the same text.
void CGuildInfluenceDisplay::UpdateAmountText() {
    // Raised before the text is handed over, so that a reply arriving during that call is not
    // overwritten.
    m_waitingTextResolve = true;
    if (const uint32_t text = Amount())
        CtlTextSetCodedText(text, GuildInfluenceAmountText(m_amount));
    FrameInvalidateNativeSize(ThisFrame());
}

// The colour goes straight to the child and is not kept here. It does not affect any size, so no
// new layout is requested.
void CGuildInfluenceDisplay::SetTextColor(uint32_t color) {
    if (const uint32_t text = Amount())
        CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(color);
}

void CGuildInfluenceDisplay::SetTextStyle(int32_t style) {
    // Kept even without a text child, because the icon's side follows the style's line height; for
    // the same reason the frame's native size has to be worked out again.
    m_style = style;
    if (const uint32_t text = Amount())
        CtlTextSetStyle(text, style);
    FrameInvalidateNativeSize(ThisFrame());
}

// Only now can the text be measured in its final form, so the flag falls first and the layout
// follows.
void CGuildInfluenceDisplay::OnTextReplaced(uint32_t, uint32_t) {
    m_waitingTextResolve = false;
    FrameInvalidateLayout(ThisFrame());
}

void CGuildInfluenceDisplay::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (param)
        CtlDialogCreateToolTipCoded(ThisFrame(), GUILD_INFLUENCE_DISPLAY_CHILD_TOOL_TIP,
                                    GuildInfluenceToolTipText(m_amount));
}

float CGuildInfluenceDisplay::LineHeight() const {
    return FrameGetTextLineHeight(uint32_t(m_style));
}

// The icon, a line high and square, at the top right corner; the amount
// text against the right edge of what is left, centred on the height.
void CGuildInfluenceDisplay::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    // Heights count upward, so the top is at height - side. With a frame of 200 by 30, a side of
    // 16 and a text of 40 by 16, the icon sits at (184, 14) and the text at (144, 7), ending where
    // the icon begins.
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float side = LineHeight();
    if (const uint32_t icon = GetChildFrame(GUILD_INFLUENCE_DISPLAY_CHILD_ICON))
        FrameSetPosAndSize(icon, {sized->width - side, sized->height - side}, {side, side});
    const float left = std::max(0.0f, sized->width - side);
    const uint32_t text = Amount();
    if (!text)
        return;
    Vec2 size = FrameGetNativeSizeFit(text, {left, sized->height});
    // Applies to a decoded text wider than the room left of the icon: it is handed over again, and
    // the earlier measurement has to be repeated. While a text is still decoding its width is not
    // final, so the test is skipped.
    if (!m_waitingTextResolve && FrameGetNativeSize(text).x > left) {
        UpdateAmountText();
        size = FrameGetNativeSizeFit(text, {left, sized->height});
    }
    FrameSetPosAndSize(text, {left - size.x, (sized->height - size.y) / 2}, size);
}

// The icon's side is taken off the offered width before the text is measured, then added back: 16
// and a text 40 wide ask for 56. The height is the text's alone.
void CGuildInfluenceDisplay::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float side = LineHeight();
    const uint32_t text = Amount();
    const Vec2 size = text ? FrameGetNativeSizeFit(text, {std::max(0.0f, msg->maxWidth - side), msg->maxHeight})
                           : Vec2{0, 0};
    msg->answer[0] = side + size.x;
    msg->answer[1] = size.y;
}

}  // namespace

}  // namespace Ui::GuildDialog

// The frame procedure creators pass to FrameCreate; the class itself is local to this source.
void GuildInfluenceDisplayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildDialog::CGuildInfluenceDisplay::FrameProc(hdr, param, out);
}
