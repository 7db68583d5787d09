// The icon button: icons, label and tool tip, key, rotation, and the
// hover, press and disabled looks.

#include "Game/Ui/Controls/CtlIconButton.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstKey.h"
#include "Game/Ui/Controls/CtlIconButtonInt.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace Ui {

namespace {

// The key registration: any modifiers.
constexpr uint32_t CTL_BTN_ICON_KEY_FLAGS = FRAME_KEY_ANY_MODIFIERS;

std::u16string CtlBtnIconName(const char16_t* name) {
    return name ? std::u16string(name) : std::u16string();
}

// One fraction's step: a look with its own icon switches at once, the
// others glide. True when the value moved.
bool CtlBtnIconStep(UiSmoothFraction* fraction, float smoothTime, bool hasIcon, float seconds) {
    MathSmoothDampState& damp = fraction->damp;
    const float before = damp.value;
    damp.smoothTime = smoothTime;
    if (hasIcon) {
        damp.value = damp.target;
        damp.velocity = 0;
    } else {
        UiSmoothValueAdvance(fraction, seconds);
    }
    return damp.value != before;
}

}  // namespace

void CBtnIcon::OnCreate(const CtlBtnIconSet* icons) {
    if (icons)
        SetIcons(icons);
}

void CBtnIcon::SetIcons(const CtlBtnIconSet* icons) {
    ASSERTMSG(icons, "data");
    if (!icons)
        return;
    ASSERTMSG(icons->normalIcon && icons->normalIcon[0], "m_normalIconFilename");
    if (!icons->normalIcon || !icons->normalIcon[0])
        return;
    m_artSize = icons->artSize;
    m_imageRect = icons->imageRect;
    m_normalIcon = icons->normalIcon;
    m_hoverIcon = CtlBtnIconName(icons->hoverIcon);
    m_pressedIcon = CtlBtnIconName(icons->pressedIcon);
    m_disabledIcon = CtlBtnIconName(icons->disabledIcon);
    const uint32_t self = ThisFrame();
    FrameInvalidate(self);
    FrameInvalidateNativeSize(self);
}

void CBtnIcon::SetText(const char16_t* codedText) {
    const char16_t* text = codedText ? codedText : u"";
    if (m_label == text)
        return;
    m_label = text;
    RefreshTooltip();
}

void CBtnIcon::SetKey(const uint32_t* key) {
    ASSERTMSG(key, "data");
    if (!key)
        return;
    ASSERTMSG(*key == CTL_BTN_ICON_NO_KEY || FrameKeyIsCode(*key), "FrameKeyIsCode(key)");
    if (*key != CTL_BTN_ICON_NO_KEY && !FrameKeyIsCode(*key))
        return;
    const uint32_t self = ThisFrame();
    m_key = *key;
    FrameUnregisterKeys(self);
    if (m_key != CTL_BTN_ICON_NO_KEY && !FrameTestStyles(self, CTL_BTN_ICON_STYLE_KEY_SHOWN_ONLY))
        FrameRegisterKey(self, m_key, CTL_BTN_ICON_KEY_FLAGS);
    // Also for no key: a tip that named the old key shows the label alone.
    RefreshTooltip();
}

void CBtnIcon::RefreshPressed() {
    m_pressed.damp.target = (m_keyHeld || CtlBtnIsPushed(ThisFrame())) ? 1.0f : 0.0f;
}

void CBtnIcon::RefreshTooltip() {
    const uint32_t self = ThisFrame();
    if (!FrameIsMouseOver(self))
        return;
    const uint32_t tooltip = GetChildFrame(CTL_BTN_ICON_CHILD_TOOLTIP);
    if (m_label.empty()) {
        if (tooltip)
            FrameClose(tooltip);
        return;
    }
    uint32_t index = 0, osKey = CTL_BTN_ICON_NO_KEY;
    const bool bound = m_key != CTL_BTN_ICON_NO_KEY && FrameEnumOsKeys(m_key, &index, &osKey) &&
                       osKey != CTL_BTN_ICON_NO_KEY;
    const char16_t* text =
        bound ? TextFormat(CTL_BTN_ICON_TEXT_LABEL_KEY, TEXT_PARAM_SEGMENT1, m_label.c_str(), TEXT_PARAM_SEGMENT1 + 1,
                           ConstKeyGetName(osKey), TEXT_PARAM_END)
              : TextFormat(CTL_BTN_ICON_TEXT_LABEL, TEXT_PARAM_SEGMENT1, m_label.c_str(), TEXT_PARAM_END);
    if (!tooltip) {
        CtlTextRecord record{text};
        CtlDialogCreateToolTip(self, CTL_BTN_ICON_CHILD_TOOLTIP, {0, CtlTextFrameProc, &record});
        return;
    }
    uint32_t textFrame = 0;
    FrameSendMsg(tooltip, CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &textFrame);
    ASSERTMSG(textFrame, "ctlTextFrameId");
    if (textFrame)
        CtlTextSetCodedText(textFrame, text);
}

const std::u16string& CBtnIcon::StateIcon() const {
    static const std::u16string s_none;
    if (m_disabled.damp.target == 1)
        return m_disabledIcon;
    if (m_pressed.damp.target == 1)
        return m_pressedIcon;
    if (m_hover.damp.target == 1)
        return m_hoverIcon;
    return s_none;
}

CtlBtnIconLook CBtnIcon::Look(const FrameRect& frameRect) const {
    CtlBtnIconLook look{nullptr, CTL_BTN_ICON_STATE_SHADER, {0, 0, 0, 0}, frameRect, m_rotation};
    if (m_normalIcon.empty())
        return look;
    look.quad = UiImageRectForSubRect(frameRect, m_artSize, m_imageRect);
    const std::u16string& state = StateIcon();
    if (!state.empty()) {
        look.icon = &state;
        return look;
    }
    look.icon = &m_normalIcon;
    look.shader = CTL_BTN_ICON_NORMAL_SHADER;
    look.insets =
        UiMaterialCache()->MakeStateParams(m_hover.damp.value, m_pressed.damp.value, m_disabled.damp.value, 1);
    return look;
}

// The material's reference goes once the quad holds it.
void CBtnIcon::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    if (!msg || !(msg->x0 < msg->x1) || !(msg->y0 < msg->y1))
        return;
    const CtlBtnIconLook look = Look({msg->x0, msg->y0, msg->x1, msg->y1});
    if (!look.icon)
        return;
    FrameContentParams params;
    params.Init();
    params.SetInsets(look.insets.x, look.insets.y, look.insets.z, look.insets.w);
    params.SetRotation(look.rotation);
    UiArtDrawNamedQuad(ThisFrame(), look.icon->c_str(), look.shader, m_artSize, params, look.quad, 0);
}

void CBtnIcon::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) {
    const bool enabled = param != nullptr;
    m_disabled.damp.target = enabled ? 0.0f : 1.0f;
    if (m_keyHeld && !enabled) {
        m_keyHeld = false;
        RefreshPressed();
    }
}

// A disabled button takes no key; its hold ended when it was disabled.
void CBtnIcon::OnKeyDown() {
    if (!FrameIsEnabled(ThisFrame()))
        return;
    m_keyHeld = true;
    m_pressed.damp.target = 1;
}

// The click is the last step: the parent may end the button in it.
void CBtnIcon::OnMsg(TCtlMsg<FRAME_MSG_KEY_UP>, const FrameMsgHdr&, void*, void*) {
    if (!m_keyHeld)
        return;
    m_keyHeld = false;
    RefreshPressed();
    CtlBtnClick(ThisFrame());
}

void CBtnIcon::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    m_hover.damp.target = param ? 1.0f : 0.0f;
    RefreshTooltip();
}

void CBtnIcon::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const bool valid = m_imageRect.x0 <= m_imageRect.x1 && m_imageRect.y0 <= m_imageRect.y1;
    ASSERTMSG(valid, "MathRectIsValid(rect)");
    if (!msg || !valid)
        return;
    msg->answer[0] = m_imageRect.x1 - m_imageRect.x0;
    msg->answer[1] = m_imageRect.y1 - m_imageRect.y0;
}

void CBtnIcon::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameAdvanceMsg*>(param);
    if (!msg)
        return;
    const float dt = msg->elapsed;
    bool moved = CtlBtnIconStep(&m_hover, CTL_BTN_ICON_HOVER_SECONDS, !m_hoverIcon.empty(), dt);
    moved |= CtlBtnIconStep(&m_pressed, CTL_BTN_ICON_PRESS_SECONDS, !m_pressedIcon.empty(), dt);
    moved |= CtlBtnIconStep(&m_disabled, CTL_BTN_ICON_DISABLE_SECONDS, !m_disabledIcon.empty(), dt);
    if (moved)
        FrameInvalidate(ThisFrame());
}

void CBtnIcon::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case CTL_BTN_MSG_PUSHED_CHANGED: RefreshPressed(); break;
    case CTL_BTN_ICON_MSG_SET_ROTATION:
        ASSERTMSG(param, "data");
        if (!param)
            return;
        m_rotation = *static_cast<const float*>(param);
        FrameInvalidate(ThisFrame());
        break;
    case CTL_BTN_ICON_MSG_SET_ICONS: SetIcons(static_cast<const CtlBtnIconSet*>(param)); break;
    case CTL_BTN_ICON_MSG_SET_TEXT: SetText(static_cast<const char16_t*>(param)); break;
    case CTL_BTN_ICON_MSG_SET_KEY: SetKey(static_cast<const uint32_t*>(param)); break;
    default: break;
    }
}

}  // namespace Ui

// The button beneath gets no create record: the icon set is this class's.
void CtlIconButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        const auto* query = static_cast<const FrameClassQuery*>(param);
        *query->baseProcOut = CtlBtnBaseProc;
        *query->baseCreateParamOut = nullptr;
        return;
    }
    if (hdr->msgId == FRAME_MSG_KEY_DOWN) {
        if (Ui::CBtnIcon* button = hdr->param ? static_cast<Ui::CBtnIcon*>(*hdr->param) : nullptr)
            button->OnKeyDown();
        return;
    }
    TCtlInstance<Ui::CBtnIcon>::FrameProc(hdr, param, out);
}
