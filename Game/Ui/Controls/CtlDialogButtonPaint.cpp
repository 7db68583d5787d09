// The dialog button's looks and natural size: the standard look (a
// background, the label, hover and press glows, a tiled frame) and the
// small and alternate looks (their art with the label to its right).

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlDialogButtonInt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

// The standard look draws on all five layers, while the small and alternate looks use just the art
// and label layers. Text and art pass these same numbers, so a label and its background are told
// apart only by layer.
enum : uint32_t {
    CTL_DIALOG_BUTTON_SHADER_GLOW = 31,
    CTL_DIALOG_BUTTON_TEXT_STYLE = 21,
    CTL_DIALOG_BUTTON_LAYER_ART = 0,
    CTL_DIALOG_BUTTON_LAYER_LABEL = 1,
    CTL_DIALOG_BUTTON_LAYER_HOVER = 2,
    CTL_DIALOG_BUTTON_LAYER_PRESS = 3,
    CTL_DIALOG_BUTTON_LAYER_EDGE = 4,
};

// The standard art: a cell of this height inside borders of the art.
constexpr Vec2 CTL_DIALOG_BUTTON_BORDER = {6, 4};
constexpr float CTL_DIALOG_BUTTON_CELL_HEIGHT = 24;
// Floor for the label's width before padding is added, so a one-letter button stays as wide as one
// with a 35-unit label.
constexpr float CTL_DIALOG_BUTTON_MIN_TEXT_WIDTH = 35;
constexpr float CTL_DIALOG_BUTTON_PADDING = 20;
constexpr float CTL_DIALOG_BUTTON_LABEL_INSET = 2;  // off the y1 edge
constexpr float CTL_DIALOG_BUTTON_SMALL_GAP = 4;

struct CtlDialogButtonColors {
    uint32_t disabled, hovered, normal;
};
constexpr CtlDialogButtonColors CTL_DIALOG_BUTTON_LABEL = {0xFF303030, 0xFF1B1B1B, 0xFF101010};
constexpr CtlDialogButtonColors CTL_DIALOG_BUTTON_EDGE = {0xFF202020, 0xFF313131, 0xFF101010};
constexpr uint32_t CTL_DIALOG_BUTTON_WHITE = 0xFFFFFFFF;
constexpr uint32_t CTL_DIALOG_BUTTON_SMALL_HOVERED = 0xFFFFF5DF;
constexpr uint32_t CTL_DIALOG_BUTTON_SMALL_LIGHT = 0xFFF0F0F0;
constexpr uint32_t CTL_DIALOG_BUTTON_SMALL_DIM = 0xFFA0A0A0;

// Disabled is tested first, so a disabled button under the mouse keeps its disabled colour.
uint32_t CtlDialogButtonPick(const CtlDialogButtonColors& colors, bool enabled, bool hovered) {
    return !enabled ? colors.disabled : (hovered ? colors.hovered : colors.normal);
}

void CtlDialogButtonLabel(uint32_t frameId, const TFArray<char16_t>& label, const FrameRect& rect, uint32_t flags,
                          uint32_t color) {
    if (label.Count())
        FrameSetText(frameId, label.Ptr(), label.Count(), rect, flags, CTL_DIALOG_BUTTON_TEXT_STYLE, 0, color, nullptr,
                     CTL_DIALOG_BUTTON_LAYER_LABEL);
}

// The label's extent in the button's text style; one default line each way
// when it is empty.
Vec2 CtlDialogButtonMeasure(uint32_t frameId, const TFArray<char16_t>& label, float maxWidth) {
    // The line height serves as the width too, so an empty label still gives the size handler
    // something above zero to work with.
    if (!label.Count()) {
        const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
        return {line, line};
    }
    // Callers subtract their art or padding from the width on offer, which can leave zero or less;
    // the floor of 1 keeps the measuring rectangle from inverting. The height is left at the
    // limit, so only the width constrains the text.
    return FrameMeasureText(frameId, label.Ptr(), label.Count(), {0, 0, std::max(maxWidth, 1.0f), SIZE_LIMIT}, 0,
                            CTL_DIALOG_BUTTON_TEXT_STYLE, 0, nullptr);
}

}  // namespace

namespace Ui {

bool CDialogButton::IsSmallLook() const {
    return FrameTestStyles(ThisFrame(), CTL_DIALOG_BUTTON_STYLE_SMALL | CTL_DIALOG_BUTTON_STYLE_CHECK) != 0;
}

// The small look wins when both styles are set. The two tests are therefore never true together,
// and code that handles both looks can pick its art with IsSmallLook alone.
bool CDialogButton::IsAltLook() const {
    return !IsSmallLook() && FrameTestStyles(ThisFrame(), CTL_DIALOG_BUTTON_STYLE_ALT) != 0;
}

TFArray<char16_t> CDialogButton::Label() const {
    TFArray<char16_t> label;
    CtlBtnGetLabel(ThisFrame(), &label);
    // The count includes the terminator, so "OK" arrives as three elements and leaves as two. The
    // test keeps an empty array from being given a count below zero.
    if (label.Count())
        label.SetCount(label.Count() - 1);  // the terminator
    return label;
}

// The label is fetched anew for each paint, so no cached copy has to be kept in step with the
// toolkit button.
void CDialogButton::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    const FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
    const TFArray<char16_t> label = Label();
    if (IsSmallLook() || IsAltLook())
        PaintSmall(rect, label);
    else
        PaintStandard(rect, label);
}

void CDialogButton::PaintStandard(const FrameRect& rect, const TFArray<char16_t>& label) {
    const uint32_t self = ThisFrame();
    const bool enabled = FrameIsEnabled(self), hovered = FrameIsMouseOver(self);
    // Being disabled overrides the default-button style: the second background is considered only
    // while the button is enabled.
    uint32_t background = CTL_DIALOG_ART_BUTTON_DISABLED;
    if (enabled)
        background = FrameTestStyles(self, CTL_DIALOG_BUTTON_STYLE_DEFAULT) ? CTL_DIALOG_ART_BUTTON2 : CTL_DIALOG_ART_BUTTON;
    CtlDialogArtDraw(self, background, rect, CTL_DIALOG_BUTTON_LAYER_ART, CTL_DIALOG_BUTTON_WHITE);
    // Taking 2 off the y1 edge moves the centred text 1 unit towards y0: in a button 32 high its
    // centre is at 15 instead of 16.
    CtlDialogButtonLabel(self, label, {rect.x0, rect.y0, rect.x1, rect.y1 - CTL_DIALOG_BUTTON_LABEL_INSET},
                         FRAME_TEXT_CENTER_X | FRAME_TEXT_CENTER_Y,
                         CtlDialogButtonPick(CTL_DIALOG_BUTTON_LABEL, enabled, hovered));
    // A glow at rest has both values at 1 and a restarted one has both at 0, and neither state
    // draws. Halfway through fading in, the pair is 0.5 and 0, and halfway through fading out it
    // is 1 and 0.5; both of these draw.
    if (m_hoverIn > 0 && m_hoverOut < 1)
        PaintGlow(CTL_DIALOG_ART_BUTTON_GLOW_HOVER, m_hoverIn, m_hoverOut, CTL_DIALOG_BUTTON_LAYER_HOVER, rect);
    if (m_pressIn > 0 && m_pressOut < 1)
        PaintGlow(CTL_DIALOG_ART_BUTTON_GLOW_PRESS, m_pressIn, m_pressOut, CTL_DIALOG_BUTTON_LAYER_PRESS, rect);
    CtlDialogArtDrawEdges(self, CTL_DIALOG_ART_BUTTON_EDGE, rect, CTL_DIALOG_BUTTON_LAYER_EDGE,
                          CtlDialogButtonPick(CTL_DIALOG_BUTTON_EDGE, enabled, hovered));
}

// A glow of three files whose shader reads its two animation values.
void CDialogButton::PaintGlow(uint32_t art, float first, float second, uint32_t layer, const FrameRect& rect) {
    // Hover and press differ only in the first file; the plain button art and the ramp are common
    // to both.
    CIGrMaterial* material = UiMaterialCache()->GetFileMaterial3(
        CtlDialogArtFile(art), CtlDialogArtFile(CTL_DIALOG_ART_BUTTON), CtlDialogArtFile(CTL_DIALOG_ART_BUTTON_GLOW_RAMP),
        CTL_DIALOG_BUTTON_SHADER_GLOW);
    FrameContentParams params;
    params.Init();
    // The insets carry no geometry here. They are the four values through which the packed
    // animation pair reaches the shader, so real insets cannot be set on this quad as well.
    const Vec4 shader = UiMaterialCache()->MakeClampedPairParams(first, second);
    params.SetInsets(shader.x, shader.y, shader.z, shader.w);
    CtlDialogArtDrawQuad(ThisFrame(), params, material, CtlDialogArtSize(art), rect, layer, CTL_DIALOG_BUTTON_WHITE);
}

void CDialogButton::PaintSmall(const FrameRect& rect, const TFArray<char16_t>& label) {
    const uint32_t self = ThisFrame();
    const bool enabled = FrameIsEnabled(self), hovered = FrameIsMouseOver(self);
    const bool checked = CtlBtnIsChecked(self);
    const bool small = IsSmallLook();
    uint32_t art = small ? CTL_DIALOG_ART_BUTTON_SMALL : CTL_DIALOG_ART_BUTTON_ALT;
    if (checked)
        art = small ? CTL_DIALOG_ART_BUTTON_SMALL_CHECKED : CTL_DIALOG_ART_BUTTON_ALT_CHECKED;
    const Vec2 size = CtlDialogArtSize(art);
    const float cy = (rect.y0 + rect.y1) / 2;
    // The art keeps its own size whatever the button's: it stands at the x0 edge, centred in
    // height. Art 16 high in a button 32 high covers 8 to 24.
    CtlDialogArtDraw(self, art, {rect.x0, cy - size.y / 2, rect.x0 + size.x, cy + size.y / 2},
                     CTL_DIALOG_BUTTON_LAYER_ART, CTL_DIALOG_BUTTON_WHITE);
    // Dim is the starting colour and stays for a disabled button, hovered or checked. Among
    // enabled buttons without the mouse, only an unchecked one with the check style stays dim.
    uint32_t color = CTL_DIALOG_BUTTON_SMALL_DIM;
    if (enabled && hovered)
        color = CTL_DIALOG_BUTTON_SMALL_HOVERED;
    else if (enabled && (checked || !FrameTestStyles(self, CTL_DIALOG_BUTTON_STYLE_CHECK)))
        color = CTL_DIALOG_BUTTON_SMALL_LIGHT;
    CtlDialogButtonLabel(self, label, {rect.x0 + size.x + CTL_DIALOG_BUTTON_SMALL_GAP, rect.y0, rect.x1, rect.y1},
                         FRAME_TEXT_CENTER_Y, color);
}

void CDialogButton::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t self = ThisFrame();
    const TFArray<char16_t> label = Label();
    if (IsSmallLook() || IsAltLook()) {
        // Measured with the unchecked art in either check state, so checking a button does not
        // change the natural size it reports.
        const Vec2 art = CtlDialogArtSize(IsSmallLook() ? CTL_DIALOG_ART_BUTTON_SMALL : CTL_DIALOG_ART_BUTTON_ALT);
        // The art and gap come off the width before measuring and are added again to the answer,
        // so the text wraps within what PaintSmall leaves for it.
        const Vec2 text = CtlDialogButtonMeasure(self, label, msg->maxWidth - art.x - CTL_DIALOG_BUTTON_SMALL_GAP);
        msg->answer[0] = text.x + art.x + CTL_DIALOG_BUTTON_SMALL_GAP;
        msg->answer[1] = std::max(text.y, art.y);
        return;
    }
    // The borders on both sides plus the padding: 2 * 6 + 20 = 32.
    const float padding = 2 * CTL_DIALOG_BUTTON_BORDER.x + CTL_DIALOG_BUTTON_PADDING;
    const Vec2 text = CtlDialogButtonMeasure(self, label, msg->maxWidth - padding);
    // The minimum applies to the text alone, before padding. A label 80 wide and 12 high answers
    // 112 x 32, and one 10 wide answers 67 x 32.
    msg->answer[0] = std::max(text.x, CTL_DIALOG_BUTTON_MIN_TEXT_WIDTH) + padding;
    msg->answer[1] = std::max(text.y, CTL_DIALOG_BUTTON_CELL_HEIGHT) + 2 * CTL_DIALOG_BUTTON_BORDER.y;
}

}  // namespace Ui
