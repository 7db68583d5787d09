/*
 * Builds the concrete count meters on the shared base, which creates the text, measures, paints
 * and handles the control messages. Each class gives the base its last accepted message and a
 * DrawIcon, which the base calls on paint through the class's own type, with no virtual call.
 * Meters that differ only in art and message limit share one template. The procedures at the end
 * pass a frame's messages to its class.
 */
#include "Game/Ui/Widgets/Common/CountMeter.h"

#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/CountMeterBase.h"

namespace {

using namespace Ui::CountMeter;

template <uint32_t FileId, uint32_t LastMsg>
class TArtMeter final : public TCountMeter<TArtMeter<FileId, LastMsg>, TCtlInstance<TArtMeter<FileId, LastMsg>>> {
public:
    static constexpr uint32_t LAST_MSG = LastMsg;
    void DrawIcon(const FrameContentParams& params, const FrameRect& rect) const {
        // The base depends on the template parameters, so DrawArt is found only through `this`.
        this->DrawArt(params, FileId, rect);
    }
};

using CKarmaMeter = TArtMeter<COUNT_METER_ART_KARMA, COUNT_METER_MSG_SET_TOOL_TIP>;
using CRewardMeter = TArtMeter<COUNT_METER_ART_REWARD, COUNT_METER_MSG_SET_TOOL_TIP>;
using CTokenMeter = TArtMeter<COUNT_METER_ART_TOKEN, COUNT_METER_MSG_SET_STYLE>;

class CCurrencyMeter final : public TCountMeter<CCurrencyMeter, TCtlInstance<CCurrencyMeter>> {
public:
    static constexpr uint32_t LAST_MSG = COUNT_METER_MSG_SET_TOOL_TIP;
    // Hides the base's OnCreate, so it must call it, or the meter would have no text child. The
    // texture name is copied; without a record or a name m_icon stays empty and DrawIcon draws
    // nothing.
    void OnCreate(const CurrencyMeterRecord* record) {
        TCountMeter::OnCreate(record);
        if (record && record->iconTexture)
            m_icon = record->iconTexture;
    }
    void DrawIcon(const FrameContentParams& params, const FrameRect& rect) const {
        if (!m_icon.empty())
            UiArtDrawNamedQuad(Self(), m_icon.c_str(), COUNT_METER_ICON_SHADER, COUNT_METER_ICON_ART, params,
                               UiImageRectForSubRect(rect, COUNT_METER_ICON_ART, COUNT_METER_ICON_IN_ART), 0);
    }

private:
    std::u16string m_icon;
};

}  // namespace

namespace Ui {

// Its LAST_MSG of 0 lies below the first control message, 72, so the base's range check drops them
// all.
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
