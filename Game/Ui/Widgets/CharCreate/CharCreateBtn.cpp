/*
 * Runs the character creation scene's image-and-label button and its title banner. Setters store
 * what the button should show. State changes then pass through three shared steps: recolour the
 * label, rebuild the tinted image material, and invalidate the frame so that the paint handler
 * draws the result. Clicks and hot keys meet in one press method, which tells the notify target
 * and must allow for the button being destroyed by that call. The hot key is taken from the
 * decoded label, so it changes whenever a new text arrives.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateBtn.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

constexpr uint32_t CHAR_CREATE_BTN_IMAGE_LAYER = 0;
constexpr uint32_t CHAR_CREATE_BTN_SHADER_PLAIN = 1;
constexpr uint32_t CHAR_CREATE_BTN_DECODE_SLOT = 0;
// The hot key reaches the button alone and with Alt.
constexpr uint32_t CHAR_CREATE_BTN_KEY_FLAGS[] = {0, FRAME_KEY_PRIORITY | FRAME_KEY_ALT};
// Label placement: vertically centred against the right or the left edge.
constexpr uint32_t CHAR_CREATE_BTN_PLACE_MIRRORED = 10;
// The image stands at the right edge unless the button is mirrored, so the label placement has to
// change together with ImageRect and the margins set on FRAME_MSG_SIZED.
constexpr uint32_t CHAR_CREATE_BTN_PLACE_PLAIN = 6;
constexpr uint32_t CHAR_CREATE_TITLE_PLACE = 2;
constexpr Vec2 CHAR_CREATE_BTN_DEFAULT_ART_SIZE = {64, 64};
constexpr Vec2 CHAR_CREATE_TITLE_ART_SIZE = {512, 64};
constexpr uint8_t CHAR_CREATE_TITLE_GREY = 240;
// u' = 1 - u: the art turned over left to right.
constexpr float CHAR_CREATE_BTN_MIRROR_MATRIX[12] = {-1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0};

// Repeats the grey level in all four bytes, alpha included: 240 (0xF0) gives 0xF0F0F0F0, so a
// darker label is also slightly more transparent.
constexpr uint32_t CharCreateBtnGreyArgb(uint8_t grey) {
    return uint32_t(grey) << 24 | uint32_t(grey) << 16 | uint32_t(grey) << 8 | grey;
}

float CharCreateBtnLineHeight() {
    return FrameGetTextLineHeight(0);
}

}  // namespace

// Works on a copy, so entering and leaving the button repeatedly cannot add up. A stored
// brightness of 0.1 becomes 0.35 under the pointer and is 0.1 again afterwards. A disabled button
// ignores hover and only loses its saturation. The sum is not clamped.
CharCreateColorAdjust CharCreateBtnImageAdjust(const CharCreateColorAdjust& stored, bool enabled, bool hovered) {
    CharCreateColorAdjust adjust = stored;
    if (enabled && hovered)
        adjust.brightness += CHAR_CREATE_BTN_HOVER_BRIGHTNESS;
    if (!enabled)
        adjust.saturation = 0;
    return adjust;
}

// Disabled wins over hovered, matching CharCreateBtnImageAdjust.
uint8_t CharCreateBtnLabelGrey(bool enabled, bool hovered) {
    if (!enabled)
        return CHAR_CREATE_BTN_GREY_DISABLED;
    return hovered ? CHAR_CREATE_BTN_GREY_HOVERED : CHAR_CREATE_BTN_GREY_NORMAL;
}

namespace Ui::CharCreate {

CCharCreateBtn::~CCharCreateBtn() {
    ReleaseMaterial();
}

void CCharCreateBtn::OnCreate(const void*) {
    const uint32_t label = CharCreateTextCreate(ThisFrame(), CHAR_CREATE_BTN_LABEL_STYLE, CHAR_CREATE_BTN_CHILD_LABEL,
                                                CHAR_CREATE_BTN_LABEL_TEXT_STYLE);
    // Creation may yield no label; the later users of the child therefore look it up again and do
    // without it when it is 0.
    if (label)
        CtlInstanceFromFrame<ICtlText>(label)->SetTextFlags(CHAR_CREATE_BTN_LABEL_FORMAT);
    FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
    // Gives the label its first colour, since no enable or hover message has to arrive before the
    // button is shown.
    UpdateLabelColor();
}

bool CCharCreateBtn::IsHovered() const {
    return FrameIsMouseOver(ThisFrame());
}

void CCharCreateBtn::Redraw() {
    FrameInvalidate(ThisFrame());
}

void CCharCreateBtn::Pressed() {
    // The frame id is copied first because the notification may destroy this object; after the
    // call only the local copy may be used until FrameIsValid has confirmed the frame.
    const uint32_t self = ThisFrame();
    NotifyTarget(&ICharCreateBtnNotify::OnCharCreateBtn);
    // Back on the first step leaves creation, which ends this button.
    if (FrameIsValid(self))
        Redraw();
}

void CCharCreateBtn::UpdateLabelColor() {
    const uint32_t label = GetChildFrame(CHAR_CREATE_BTN_CHILD_LABEL);
    if (!label)
        return;
    // Enabled and hovered are read from the frame each time rather than cached, so callers need
    // only call this after either one changes.
    const uint8_t grey = CharCreateBtnLabelGrey(FrameIsEnabled(ThisFrame()), IsHovered());
    CtlInstanceFromFrame<ICtlText>(label)->SetTextColor(CharCreateBtnGreyArgb(grey));
}

void CCharCreateBtn::ReleaseMaterial() {
    CharCreateReleaseMaterial(&m_material);
}

// Needs both the texture file and the colour adjustment, which may be set in either order; the
// second setter to run makes the first material. Until then it returns early and painting uses
// file art.
void CCharCreateBtn::RebuildMaterial() {
    if (m_textureFile.empty() || !m_adjustSet)
        return;
    // The button owns its material, so the old one has to go before the pointer is overwritten.
    ReleaseMaterial();
    m_material = CharCreateMakeAdjustedMaterial(
        m_textureFile.c_str(), CharCreateBtnImageAdjust(m_adjust, FrameIsEnabled(ThisFrame()), IsHovered()));
}

FrameRect CCharCreateBtn::ImageRect() const {
    // In a frame 160 wide with a 32 by 32 image, left is 160 - 32 = 128, so the image spans 128 to
    // 160; mirrored, it spans 0 to 32. It starts at y 0 in both cases.
    const float left = m_mirrored ? 0 : FrameGetSize(ThisFrame()).x - m_imageSize.x;
    return {left, 0, left + m_imageSize.x, m_imageSize.y};
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    FrameContentParams params;
    params.Init();
    if (m_mirrored)
        params.SetTextureMatrixAll(CHAR_CREATE_BTN_MIRROR_MATRIX);
    const FrameRect rect = ImageRect();
    // The adjusted material already carries the hover and disabled look, so it is drawn as it is,
    // without choosing between files.
    if (m_material) {
        params.SetLayer(CHAR_CREATE_BTN_IMAGE_LAYER);
        params.SetMaterialDefault(m_material);
        params.SetModelRect(rect);
        FrameSetContent(ThisFrame(), params);
        return;
    }
    const bool hovered = IsHovered();
    // The button's own files are used only as a pair. With just one of them set, both states fall
    // back to the default art, so hovering never switches between unrelated images.
    const bool ownArt = !m_textureFile.empty() && !m_hoverTextureFile.empty();
    // Kept as a named local because file may point into it until the quad is drawn.
    const CUiArtName defaultArt(hovered ? CHAR_CREATE_ART_STEP_BUTTON_HOVER : CHAR_CREATE_ART_STEP_BUTTON);
    const char16_t* file = ownArt ? (hovered ? m_hoverTextureFile.c_str() : m_textureFile.c_str()) : defaultArt.Get();
    CtlDialogArtDrawQuad(ThisFrame(), params, UiMaterialCache()->GetFileMaterial(file, CHAR_CREATE_BTN_SHADER_PLAIN),
                         CHAR_CREATE_BTN_DEFAULT_ART_SIZE, rect, CHAR_CREATE_BTN_IMAGE_LAYER, 0xFFFFFFFF);
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) {
    // The parameter decides only the opacity. The label and the material ask FrameIsEnabled, so
    // they rely on the frame already being in its new state when this message arrives.
    const bool enabled = reinterpret_cast<uintptr_t>(param) != 0;
    UpdateLabelColor();
    FrameSetOpacity(ThisFrame(), enabled ? 1.0f : CHAR_CREATE_BTN_DISABLED_OPACITY);
    RebuildMaterial();
    Redraw();
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void*, void*) {
    Pressed();
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    Pressed();
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) {
    UpdateLabelColor();
    // Hover is part of the material's brightness, so the material is made anew here; a redraw
    // alone would show the old tint.
    RebuildMaterial();
    Redraw();
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t label = GetChildFrame(CHAR_CREATE_BTN_CHILD_LABEL);
    if (!label)
        return;
    // Keeps a strip one text line wide free on the image's side. With a line height of 20 and a
    // width of 160, the label gets 0 to 140, or 20 to 160 when mirrored.
    FrameRect margins = {0, 0, sized->width, sized->height};
    if (m_mirrored)
        margins.x0 += CharCreateBtnLineHeight();
    else
        margins.x1 -= CharCreateBtnLineHeight();
    FrameMarginsParams place = {};
    FrameSetMargins(label, m_mirrored ? CHAR_CREATE_BTN_PLACE_MIRRORED : CHAR_CREATE_BTN_PLACE_PLAIN, &margins,
                    &place);
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t label = GetChildFrame(CHAR_CREATE_BTN_CHILD_LABEL);
    const Vec2 labelSize = label ? FrameGetNativeSize(label) : Vec2{0, 0};
    // The width is label, one line height as the gap, and image; the height is the taller of the
    // two. A 50 by 18 label with line height 20 and a 32 by 32 image asks for 102 by 32.
    msg->answer[0] = labelSize.x + CharCreateBtnLineHeight() + m_imageSize.x;
    msg->answer[1] = std::max(m_imageSize.y, labelSize.y);
}

void CCharCreateBtn::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* ready = static_cast<const FrameTextReadyMsg*>(param);
    const uint32_t self = ThisFrame();
    // The previous label's keys are dropped before the new text is examined, so a label without a
    // marked key leaves the button with none.
    FrameUnregisterKeys(self);
    const uint32_t key = CtlBtnHotKeyOf(ready->text ? ready->text : u"");
    if (key >= FRAME_KEYS)
        return;
    for (const uint32_t flags : CHAR_CREATE_BTN_KEY_FLAGS)
        FrameRegisterKey(self, key, flags);
}

void CCharCreateBtn::SetImageSize(const Vec2& size) {
    m_imageSize = size;
    Redraw();
}

void CCharCreateBtn::SetMinSize(const Vec2& size) {
    if (size == m_minSize)
        return;
    m_minSize = size;
    FrameInvalidateLayout(ThisFrame());
}

void CCharCreateBtn::SetColorAdjust(float brightness, float contrast, float hue, float saturation, float value) {
    m_adjust = {brightness, contrast, hue, saturation, value};
    // A separate flag is needed because every adjustment value, zeros included, is a legitimate
    // setting.
    m_adjustSet = true;
    RebuildMaterial();
    Redraw();
}

void CCharCreateBtn::SetMirrored(bool mirrored) {
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    Redraw();
}

void CCharCreateBtn::SetTextId(uint32_t textId) {
    SetCodedText(TextGetCoded(textId));
}

void CCharCreateBtn::SetCodedText(const char16_t* text) {
    ASSERTMSG(text, "text");
    // The assertion only reports, so a null text still has to be turned away here; the current
    // label and hot key then stay.
    if (!text)
        return;
    if (const uint32_t label = GetChildFrame(CHAR_CREATE_BTN_CHILD_LABEL))
        CtlTextSetCodedText(label, text);
    // The label decodes its text for display; the button requests its own decoding to find the hot
    // key, which is handled on FRAME_MSG_TEXT_READY.
    FrameTextRequestDecode(ThisFrame(), text, CHAR_CREATE_BTN_DECODE_SLOT);
}

void CCharCreateBtn::SetTextureFile(const char16_t* textureFile) {
    ASSERTMSG(textureFile, "textureFile");
    if (!textureFile)
        return;
    m_textureFile = textureFile;
    RebuildMaterial();
    Redraw();
}

void CCharCreateBtn::SetHoverTextureFile(const char16_t* textureFile) {
    // Null is accepted here, unlike in SetTextureFile, and clears the file, which sends the
    // painter back to the default art if there is no material.
    m_hoverTextureFile = textureFile ? textureFile : u"";
    Redraw();
}

void CCharCreateTitle::OnCreate(const void*) {
    const uint32_t text =
        CharCreateTextCreate(ThisFrame(), CHAR_CREATE_BTN_LABEL_STYLE, CHAR_CREATE_TITLE_CHILD_TEXT,
                             CHAR_CREATE_TITLE_TEXT_STYLE);
    // The alpha byte is forced to full, so the title is opaque: 240 gives 0xFFF0F0F0, where a
    // button label would get 0xF0F0F0F0.
    if (text)
        CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(CharCreateBtnGreyArgb(CHAR_CREATE_TITLE_GREY) |
                                                           0xFF000000u);
}

void CCharCreateTitle::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    CtlDialogArtDrawQuad(ThisFrame(), params,
                         UiMaterialCache()->GetFileMaterial(CUiArtName(CHAR_CREATE_ART_TITLE_BANNER).Get(),
                                                            CHAR_CREATE_BTN_SHADER_PLAIN),
                         CHAR_CREATE_TITLE_ART_SIZE, {paint->x0, paint->y0, paint->x1, paint->y1},
                         CHAR_CREATE_BTN_IMAGE_LAYER, 0xFFFFFFFF);
}

void CCharCreateTitle::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t text = GetChildFrame(CHAR_CREATE_TITLE_CHILD_TEXT);
    if (!text)
        return;
    // The text's box is taller than the banner: a height of 64 gives a box from 0 to 79.
    FrameRect margins = {0, 0, sized->width, sized->height + CHAR_CREATE_TITLE_TOP_GROWTH};
    FrameMarginsParams place = {};
    FrameSetMargins(text, CHAR_CREATE_TITLE_PLACE, &margins, &place);
}

void CCharCreateTitle::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The size is fixed and does not depend on the title's text.
    msg->answer[0] = CHAR_CREATE_TITLE_WIDTH;
    msg->answer[1] = CHAR_CREATE_TITLE_HEIGHT;
}

void CCharCreateTitle::SetTextId(uint32_t textId) {
    if (const uint32_t text = GetChildFrame(CHAR_CREATE_TITLE_CHILD_TEXT))
        CtlTextSetCodedText(text, TextGetCoded(textId));
}

}  // namespace Ui::CharCreate

void CharCreateBtnProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateBtn::FrameProc(hdr, param, out);
}

void CharCreateTitleProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateTitle::FrameProc(hdr, param, out);
}

uint32_t CharCreateBtnCreate(uint32_t parent, uint32_t childCode, Ui::ICharCreateBtnNotify* notify) {
    // The notify pointer becomes the target that Pressed calls, so it must stay usable for as long
    // as the button can be pressed.
    return FrameCreate(parent, CHAR_CREATE_STEP_STYLE, childCode, CharCreateBtnProc, notify);
}
