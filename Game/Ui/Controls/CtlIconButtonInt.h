#pragma once
// The icon button's object: its icons, label, key and the three looks'
// fractions (CtlIconButton.cpp).

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Common/Common.h"

#include <string>

namespace Ui {

// What a paint draws: the icon (a texture name) with its shader and
// insets, over the quad that places the image rectangle on the frame.
struct CtlBtnIconLook {
    const std::u16string* icon;
    uint32_t shader;
    Vec4 insets;
    FrameRect quad;
    float rotation;
};

class CBtnIcon final : public TCtlInstance<CBtnIcon> {
public:
    void OnCreate(const CtlBtnIconSet* icons);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    // The bound key's down: the procedure keeps it from the base button,
    // which would click on the down as well as on the up.
    void OnKeyDown();

    // The look over the frame's rectangle; a null icon before the first
    // icon set.
    CtlBtnIconLook Look(const FrameRect& frameRect) const;

    const UiSmoothFraction& GetHover() const { return m_hover; }
    const UiSmoothFraction& GetPressed() const { return m_pressed; }
    const UiSmoothFraction& GetDisabled() const { return m_disabled; }
    const std::u16string& GetLabel() const { return m_label; }
    uint32_t GetKey() const { return m_key; }
    float GetRotation() const { return m_rotation; }
    bool IsKeyHeld() const { return m_keyHeld; }

private:
    // The icon of the state whose target is 1 (disabled over pressed over
    // hover); empty when none is, or that state has no icon.
    const std::u16string& StateIcon() const;
    void SetIcons(const CtlBtnIconSet* icons);
    void SetText(const char16_t* codedText);
    void SetKey(const uint32_t* key);
    void RefreshPressed();
    void RefreshTooltip();

    std::u16string m_label;
    Vec2 m_artSize{0, 0};
    FrameRect m_imageRect{0, 0, 0, 0};
    std::u16string m_normalIcon, m_hoverIcon, m_pressedIcon, m_disabledIcon;
    // A smooth time of 1 until the first advance sets the looks' own.
    UiSmoothFraction m_hover{{1, 0, 0, 0}, 0.001f};
    UiSmoothFraction m_pressed{{1, 0, 0, 0}, 0.001f};
    UiSmoothFraction m_disabled{{1, 0, 0, 0}, 0.001f};
    uint32_t m_key = CTL_BTN_ICON_NO_KEY;
    bool m_keyHeld = false;
    float m_rotation = 0;
};

}  // namespace Ui
