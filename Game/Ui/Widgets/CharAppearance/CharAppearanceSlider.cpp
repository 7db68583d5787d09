// The appearance slider: its children, the value change, the layout of the
// normal and the height look, and their drawing.

#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSlider.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Controls/CtlSliderSkin.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace {

// One paint draws either the centre mark or the height look's three pieces, so the mark and the
// background can share layer 0.
enum : uint32_t {
    APPEARANCE_SLIDER_LAYER_MARK = 0,
    APPEARANCE_SLIDER_LAYER_BACKGROUND = 0,
    APPEARANCE_SLIDER_LAYER_FIGURE = 1,
    APPEARANCE_SLIDER_LAYER_SILHOUETTE = 2,
};

// A piece at an offset from the row's top-left corner (y down), in the
// row's coordinates (y up).
FrameRect AppearanceSliderFromTop(const FrameRect& row, Vec2 offset, Vec2 size) {
    // The offset counts downwards while the row's y counts upwards, hence the subtraction. In a
    // row 300 high an offset of 10 and a height of 256 give a top of 290 and a bottom of 34. A
    // negative offset starts above the row.
    const float left = row.x0 + offset.x, top = row.y1 - offset.y;
    return {left, top - size.y, left + size.x, top};
}

}  // namespace

FrameRect CharAppearanceSliderSilhouette(const FrameRect& row, uint32_t value) {
    // Both sides take the same factor and the offset does not, so the silhouette grows to the
    // right and downwards. At the factor 1.1 it measures 140.8 x 281.6.
    const float factor = ConstCharAppearanceGetScale(value);
    return AppearanceSliderFromTop(row, CHAR_APPEARANCE_SCALE_SILHOUETTE_OFFSET,
                                   {CHAR_APPEARANCE_SCALE_SILHOUETTE_SIZE.x * factor,
                                    CHAR_APPEARANCE_SCALE_SILHOUETTE_SIZE.y * factor});
}

int32_t CharAppearanceSliderPosition(uint32_t stored, int32_t increments) {
    // The increments are raised to 0 before the unsigned cast; otherwise -2 would become a huge
    // limit and let every stored byte through. With 10 increments a stored 12 gives 10 and a
    // stored 3 stays 3.
    return int32_t(std::min<uint32_t>(stored, uint32_t(std::max(increments, 0))));
}

namespace Ui::CharAppearance {

bool CCharAppearanceSlider::IsScaleSlider() {
    // False as long as no option is set, so the message handlers test m_option before they ask.
    return m_option && m_option->GetAdjustmentType() == CHAR_APPEARANCE_ADJUSTMENT_SCALE;
}

uint32_t CCharAppearanceSlider::CreateText(uint32_t childCode, uint32_t textId, uint32_t flags) {
    // A text id of 0 makes a label with a null text, which is how the height option gets its
    // wordless label.
    const CtlTextRecord record{textId ? TextGetCoded(textId) : nullptr};
    const uint32_t id = FrameCreate(ThisFrame(), CHAR_APPEARANCE_SLIDER_LABEL_STYLE, childCode, CtlTextFrameProc,
                                    const_cast<CtlTextRecord*>(&record));
    // The flags travel by value in the pointer parameter. Flags of 0 send nothing and leave the
    // text as created.
    if (id && flags)
        FrameSendMsg(id, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(flags)), nullptr);
    return id;
}

uint32_t CCharAppearanceSlider::CurrentValue() {
    Notify* owner = GetNotifyTarget();
    // Without an option the index becomes the record's size, so the bound check below covers that
    // case as well. The result 0 is also a valid stored value, so a caller cannot tell it from a
    // missing owner.
    const uint32_t index = m_option ? ConstCharAdjustmentTypeGetAppearance(m_option->GetAdjustmentType())
                                    : CHAR_APPEARANCES;
    // An adjustment without a byte reads nothing past the record.
    return owner && index < CHAR_APPEARANCES ? owner->GetAppearanceValue(index) : 0;
}

void CCharAppearanceSlider::SetOption(const Content::ICharCreateConfigOption* option) {
    // The conditions are tested again after the asserts, so where an assert lets execution go on,
    // a second call still leaves the first option and its children untouched.
    ASSERTMSG(option, "option");
    ASSERTMSG(!m_option, "!m_content");
    if (!option || m_option)
        return;
    // Set before anything else because IsScaleSlider and CurrentValue both read it further down.
    m_option = option;
    const Content::ICharCreateConfigControlSlider* control = option->GetCharCreateConfigControlSlider();
    const bool scale = IsScaleSlider();
    CreateText(CHAR_APPEARANCE_SLIDER_CHILD_LABEL, scale ? 0 : option->GetTextOptionName(), 0);
    // The height's slider stands upright beside the silhouette.
    const int32_t increments = control ? std::max(control->GetIncrements(), 0) : 0;
    // Both ends count, so 10 increments make 11 positions. An option without slider data gets the
    // range 0 to 0.
    const CtlSliderRange range = {0, increments};
    const uint32_t slider = FrameCreate(ThisFrame(), scale ? CTL_SLIDER_STYLE_VERTICAL : 0,
                                        CHAR_APPEARANCE_SLIDER_CHILD_CONTROL, CtlSliderSkinProc,
                                        const_cast<CtlSliderRange*>(&range));
    if (control && control->GetTextMin())
        CreateText(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MIN, control->GetTextMin(), CHAR_APPEARANCE_SLIDER_END_TEXT_FORMAT);
    if (control && control->GetTextMax())
        CreateText(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MAX, control->GetTextMax(), CHAR_APPEARANCE_SLIDER_END_TEXT_FORMAT);
    // A stored byte past the range (content changed under a saved look)
    // shows at the nearest end; the record keeps it until the user moves.
    if (slider)
        CtlSliderSetValue(slider, CharAppearanceSliderPosition(CurrentValue(), increments));
    // The paint handler draws nothing before m_option is set, so the frame needs a new paint now.
    FrameInvalidate(ThisFrame());
}

// Both a value change and a release are passed on, so the owner can receive the same position
// twice and must accept that. The child code is checked too, because another child could send the
// same notification id.
void CCharAppearanceSlider::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || !m_option || msg->childCode != CHAR_APPEARANCE_SLIDER_CHILD_CONTROL ||
        (msg->notifyId != CTL_SLIDER_NOTIFY_VALUE && msg->notifyId != CTL_SLIDER_NOTIFY_RELEASED))
        return;
    // Only the height look draws something that depends on the value. PaintScale reads it back
    // through the owner, so the silhouette follows only if OnOptionValue stores the new byte.
    if (IsScaleSlider())
        FrameInvalidate(ThisFrame());
    if (Notify* owner = GetNotifyTarget())
        owner->OnOptionValue(m_option, msg->param);
}

// The row comes by value because its left edge is moved for the label.
void CCharAppearanceSlider::LayOutRow(FrameRect row) {
    const uint32_t label = GetChildFrame(CHAR_APPEARANCE_SLIDER_CHILD_LABEL);
    const float left = row.x0;
    // In a row from 0 to 400 the label's area starts at 200 - 32 = 168 and runs to 400.
    row.x0 += (row.x1 - row.x0) / 2 - CHAR_APPEARANCE_SLIDER_LABEL_BACK;
    if (label)
        FrameSetMargins(label, CHAR_APPEARANCE_SLIDER_LABEL_PLACE, &row, nullptr);
    // The end texts and the slider are placed in the full row, so the left edge has to be back
    // before they are.
    row.x0 = left;
    if (const uint32_t max = GetChildFrame(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MAX))
        FrameSetMargins(max, CHAR_APPEARANCE_SLIDER_TEXT_MAX_PLACE, &row, nullptr);
    if (const uint32_t min = GetChildFrame(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MIN))
        FrameSetMargins(min, CHAR_APPEARANCE_SLIDER_TEXT_MIN_PLACE, &row, nullptr);
    if (const uint32_t slider = GetChildFrame(CHAR_APPEARANCE_SLIDER_CHILD_CONTROL))
        FrameSetMargins(slider, CHAR_APPEARANCE_SLIDER_CONTROL_PLACE, &row, nullptr);
}

void CCharAppearanceSlider::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (!msg || !m_option)
        return;
    if (!IsScaleSlider()) {
        LayOutRow({msg->x0, msg->y0, msg->x1, msg->y1});
        return;
    }
    // The upright slider keeps this place whatever size the message brings. Its top lies at
    // 203.518 + 94.7739 = 298.2919, just inside the 300 high widget. The label is not placed, as
    // it has no text here.
    const FrameRect& place = CHAR_APPEARANCE_SCALE_SLIDER_RECT;
    if (const uint32_t slider = GetChildFrame(CHAR_APPEARANCE_SLIDER_CHILD_CONTROL))
        FrameSetPosAndSize(slider, {place.x0, place.y0}, {place.x1 - place.x0, place.y1 - place.y0});
}

void CCharAppearanceSlider::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!msg || !m_option)
        return;
    if (IsScaleSlider()) {
        msg->answer[0] = msg->answer[1] = CHAR_APPEARANCE_SCALE_WIDGET_SIZE;
        return;
    }
    // A child that was not created adds nothing to the size.
    const auto nativeOf = [this](uint32_t childCode) {
        const uint32_t child = GetChildFrame(childCode);
        return child ? FrameGetNativeSize(child) : Vec2{0, 0};
    };
    const Vec2 slider = nativeOf(CHAR_APPEARANCE_SLIDER_CHILD_CONTROL);
    const Vec2 label = nativeOf(CHAR_APPEARANCE_SLIDER_CHILD_LABEL);
    // The two end texts count as one line of height, taken from TextMax when it exists and from
    // TextMin otherwise.
    const Vec2 end = GetChildFrame(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MAX) ? nativeOf(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MAX)
                                                                          : nativeOf(CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MIN);
    // The limit holds for the slider only: a slider of 500 with a label of 120 gives 300, while a
    // label of 340 gives 340. The end texts' width is left out.
    msg->answer[0] = std::max(std::min(slider.x, CHAR_APPEARANCE_SLIDER_WIDTH_LIMIT), label.x);
    msg->answer[1] = slider.y + label.y + end.y;
}

void CCharAppearanceSlider::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    if (!paint || !m_option)
        return;
    const Vec2 size = FrameGetSize(ThisFrame());
    // The pieces are drawn in the frame's own coordinates, so the row starts at 0, 0 and not at
    // the frame's place in its parent.
    const FrameRect row = {0, 0, size.x, size.y};
    if (IsScaleSlider())
        PaintScale(row);
    else
        PaintCentreMark(row);
}

void CCharAppearanceSlider::PaintCentreMark(const FrameRect& row) {
    const uint32_t slider = GetChildFrame(CHAR_APPEARANCE_SLIDER_CHILD_CONTROL);
    if (!slider)
        return;
    // The mark is centred across the row but takes its height from the slider, which is why
    // nothing is drawn without one. In a row 400 wide it covers 192 to 208.
    const float x = (row.x0 + row.x1) / 2;
    const float y = FrameGetPosition(slider).y + FrameGetSize(slider).y / 2;
    const float half = CHAR_APPEARANCE_SLIDER_CENTRE_MARK / 2;
    UiCommonDrawSolid(ThisFrame(), {x - half, y - half, x + half, y + half}, APPEARANCE_SLIDER_LAYER_MARK,
                      CHAR_APPEARANCE_SLIDER_CENTRE_COLOR);
}

void CCharAppearanceSlider::PaintScale(const FrameRect& row) {
    const uint32_t self = ThisFrame();
    // The limits apply to each side separately: a row of 300 x 300 gets a background of 300 x 128,
    // and one of 400 x 120 is covered whole.
    const Vec2 background = {std::min(row.x1 - row.x0, CHAR_APPEARANCE_SCALE_BACKGROUND_LIMIT.x),
                             std::min(row.y1 - row.y0, CHAR_APPEARANCE_SCALE_BACKGROUND_LIMIT.y)};
    UiCommonDrawSolid(self, AppearanceSliderFromTop(row, {0, 0}, background), APPEARANCE_SLIDER_LAYER_BACKGROUND,
                      CHAR_APPEARANCE_SCALE_BACKGROUND_COLOR);
    UiCommonDrawSolid(self,
                      AppearanceSliderFromTop(row, CHAR_APPEARANCE_SCALE_FIGURE_OFFSET, CHAR_APPEARANCE_SCALE_FIGURE_SIZE),
                      APPEARANCE_SLIDER_LAYER_FIGURE, CHAR_APPEARANCE_SCALE_FIGURE_COLOR);
    // The value is read at each paint and not cached, so the silhouette shows what the owner's
    // record holds at that moment.
    UiCommonDrawSolid(self, CharAppearanceSliderSilhouette(row, CurrentValue()), APPEARANCE_SLIDER_LAYER_SILHOUETTE,
                      CHAR_APPEARANCE_SCALE_SILHOUETTE_COLOR);
}

}  // namespace Ui::CharAppearance

// The procedure to hand to FrameCreate. The creator then gets the slider's interface from the
// frame and calls SetOption on it.
void CharAppearanceSliderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceSlider::FrameProc(hdr, param, out);
}
