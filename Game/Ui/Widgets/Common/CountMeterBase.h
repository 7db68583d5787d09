#pragma once
// What every count meter shares (a number followed by an icon, with an
// optional tool-tip): the count meters and the currency count labels of the
// money meter's module are its classes. C names the last control message it
// takes (LAST_MSG) and draws its icon over the rectangle DrawIcon gets.
// Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"

#include <algorithm>
#include <string>

namespace Ui::CountMeter {

inline constexpr uint32_t COUNT_METER_TEXT_FRAME_STYLE = 1072;
inline constexpr uint32_t COUNT_METER_TEXT_FLAGS = 0x10;
inline constexpr uint32_t COUNT_METER_MOUSE_OVER = 16;
inline constexpr uint32_t COUNT_METER_ICON_SHADER = 1;
inline constexpr Vec2 COUNT_METER_ICON_ART = {64, 64};
inline constexpr FrameRect COUNT_METER_ICON_IN_ART = {0, 0, 64, 64};
inline constexpr float COUNT_METER_ICON_SMALL = 16;
inline constexpr float COUNT_METER_ICON_LARGE = 32;
inline constexpr float COUNT_METER_GAP = 2;

// What every meter does; each class names its icon and the last control
// message it takes.
template <class C, class Base>
class TCountMeter : public Base {
public:
    void OnCreate(const void*) {
        const uint32_t text = FrameCreate(Self(), COUNT_METER_TEXT_FRAME_STYLE, COUNT_METER_CHILD_TEXT,
                                          CtlTextFrameProc, nullptr);
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text))
            control->SetTextFlags(COUNT_METER_TEXT_FLAGS);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const float side = IconSide();
        FrameContentParams params;
        params.Init();
        static_cast<const C*>(this)->DrawIcon(params, {paint->x1 - side, paint->y1 - side, paint->x1, paint->y1});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param && !m_toolTip.empty())
            CtlDialogCreateToolTipText(Self(), COUNT_METER_CHILD_TOOL_TIP, m_toolTip.c_str());
    }

    // The text at the left edge, centred on the height; the icon at the
    // right edge, at the top.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t text = Text();
        if (!text)
            return;
        const Vec2 size = FrameGetNativeSize(text);
        FrameSetPosAndSize(text, {0, (sized->height - size.y) / 2}, size);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 text = Text() ? FrameGetNativeSize(Text()) : Vec2{0, 0};
        const float side = IconSide();
        msg->answer[0] = text.x + COUNT_METER_GAP + side;
        msg->answer[1] = std::max(text.y, side);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId < COUNT_METER_MSG_SET_COUNT || hdr.msgId > C::LAST_MSG || !param)
            return;
        switch (hdr.msgId) {
        case COUNT_METER_MSG_SET_COUNT: SetCountText(*static_cast<const uint32_t*>(param)); break;
        case COUNT_METER_MSG_SET_COLOR: SetTextColor(*static_cast<const uint32_t*>(param)); break;
        case COUNT_METER_MSG_SET_STYLE: CtlTextSetStyle(Text(), *static_cast<const int32_t*>(param)); break;
        case COUNT_METER_MSG_SET_TOOL_TIP: SetToolTipText(static_cast<const char16_t*>(param)); break;
        default: break;
        }
    }

protected:
    uint32_t Self() const { return this->ThisFrame(); }
    uint32_t Text() const { return this->GetChildFrame(COUNT_METER_CHILD_TEXT); }

    float IconSide() const {
        return FrameTestStyles(Self(), COUNT_METER_STYLE_LARGE_ICON) ? COUNT_METER_ICON_LARGE : COUNT_METER_ICON_SMALL;
    }

    void SetCountText(uint32_t count) const {
        const uint32_t textId = FrameTestStyles(Self(), COUNT_METER_STYLE_SECOND_TEXT) ? COUNT_METER_TEXT_SECOND_COUNT
                                                                                      : COUNT_METER_TEXT_COUNT;
        CtlTextSetCodedText(Text(), TextFormat(textId, TEXT_PARAM_NUMERIC1, count, TEXT_PARAM_END));
        FrameInvalidateNativeSize(Self());
    }

    void SetTextColor(uint32_t color) const {
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(Text()))
            control->SetTextColor(color);
    }

    // Only a meter with a tool-tip takes the mouse.
    void SetToolTipText(const char16_t* text) {
        m_toolTip = text ? text : u"";
        FrameEnableMouse(Self(), m_toolTip.empty() ? 0 : COUNT_METER_MOUSE_OVER);
    }

    // The picture of the art file over the icon's rectangle.
    void DrawArt(const FrameContentParams& params, uint32_t fileId, const FrameRect& icon,
                 Vec2 art = COUNT_METER_ICON_ART, const FrameRect& picture = COUNT_METER_ICON_IN_ART) const {
        UiArtDrawQuad(Self(), fileId, COUNT_METER_ICON_SHADER, art, params, UiImageRectForSubRect(icon, art, picture),
                      0);
    }

private:
    std::u16string m_toolTip;
};

}  // namespace Ui::CountMeter
