#include "Game/Ui/Widgets/Common/CountMeter.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace {

constexpr uint32_t COUNT_METER_TEXT_FRAME_STYLE = 1072;
constexpr uint32_t COUNT_METER_TEXT_FLAGS = 0x10;
constexpr uint32_t COUNT_METER_MOUSE_OVER = 16;
constexpr uint32_t COUNT_METER_ICON_SHADER = 1;
constexpr Vec2 COUNT_METER_ICON_ART = {64, 64};
constexpr FrameRect COUNT_METER_ICON_IN_ART = {0, 0, 64, 64};
constexpr float COUNT_METER_ICON_SMALL = 16;
constexpr float COUNT_METER_ICON_LARGE = 32;
constexpr float COUNT_METER_GAP = 2;

}  // namespace

namespace Ui::CountMeter {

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
        const FrameRect icon = {paint->x1 - side, paint->y1 - side, paint->x1, paint->y1};
        FrameContentParams params;
        params.Init();
        static_cast<const C*>(this)->DrawIcon(params, UiImageRectForSubRect(icon, COUNT_METER_ICON_ART,
                                                                            COUNT_METER_ICON_IN_ART));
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

    void DrawArt(const FrameContentParams& params, uint32_t fileId, const FrameRect& rect) const {
        UiArtDrawQuad(Self(), fileId, COUNT_METER_ICON_SHADER, COUNT_METER_ICON_ART, params, rect, 0);
    }

private:
    std::u16string m_toolTip;
};

}  // namespace Ui::CountMeter

namespace {

using Ui::CountMeter::TCountMeter;

template <uint32_t FileId, uint32_t LastMsg>
class TArtMeter final : public TCountMeter<TArtMeter<FileId, LastMsg>, TCtlInstance<TArtMeter<FileId, LastMsg>>> {
public:
    static constexpr uint32_t LAST_MSG = LastMsg;
    void DrawIcon(const FrameContentParams& params, const FrameRect& rect) const {
        this->DrawArt(params, FileId, rect);
    }
};

using CKarmaMeter = TArtMeter<COUNT_METER_ART_KARMA, COUNT_METER_MSG_SET_TOOL_TIP>;
using CRewardMeter = TArtMeter<COUNT_METER_ART_REWARD, COUNT_METER_MSG_SET_TOOL_TIP>;
using CTokenMeter = TArtMeter<COUNT_METER_ART_TOKEN, COUNT_METER_MSG_SET_STYLE>;

class CCurrencyMeter final : public TCountMeter<CCurrencyMeter, TCtlInstance<CCurrencyMeter>> {
public:
    static constexpr uint32_t LAST_MSG = COUNT_METER_MSG_SET_TOOL_TIP;
    void OnCreate(const CurrencyMeterRecord* record) {
        TCountMeter::OnCreate(record);
        if (record && record->iconTexture)
            m_icon = record->iconTexture;
    }
    void DrawIcon(const FrameContentParams& params, const FrameRect& rect) const {
        if (!m_icon.empty())
            UiArtDrawNamedQuad(Self(), m_icon.c_str(), COUNT_METER_ICON_SHADER, COUNT_METER_ICON_ART, params, rect, 0);
    }

private:
    std::u16string m_icon;
};

}  // namespace

namespace Ui {

class CSupplyMeter final : public TCountMeter<CSupplyMeter, TFrame<CSupplyMeter, ISupplyMeter>> {
public:
    // Through the interface only.
    static constexpr uint32_t LAST_MSG = 0;
    void DrawIcon(const FrameContentParams& params, const FrameRect& rect) const {
        DrawArt(params, COUNT_METER_ART_SUPPLY, rect);
    }
    void SetColor(uint32_t color) override { SetTextColor(color); }
    void SetTextStyle(int32_t style) override { CtlTextSetStyle(Text(), style); }
    void SetToolTip(const char16_t* text) override { SetToolTipText(text); }
    void SetCount(uint32_t count) override { SetCountText(count); }
};

}  // namespace Ui

void KarmaMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CKarmaMeter>::FrameProc(hdr, param, out);
}

void RewardMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CRewardMeter>::FrameProc(hdr, param, out);
}

void CurrencyMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCurrencyMeter>::FrameProc(hdr, param, out);
}

void TokenMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CTokenMeter>::FrameProc(hdr, param, out);
}

void SupplyMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CSupplyMeter::FrameProc(hdr, param, out);
}
