#include "Game/Ui/Widgets/TextStyleSample/TextStyleSample.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Const/ConstTxtStyle.h"

#include <algorithm>

namespace {

enum : unsigned { UI_SAMPLE_TEXT_CHARS = 80 };

class CTextStyleSample final : public TCtlInstance<CTextStyleSample> {
public:
    void OnCreate(const void*) {
        for (uint32_t style = 0; style < CONST_TXT_STYLES; ++style) {
            const uint32_t line = FrameCreate(ThisFrame(), 0, style, CtlTextFrameProc, nullptr);
            char16_t text[UI_SAMPLE_TEXT_CHARS];
            StrPrintf(text, UI_SAMPLE_TEXT_CHARS, u"Style %u: The quick brown fox jumps over the lazy dog.",
                      style);
            CtlTextSetStyle(line, int32_t(style));
            CtlTextSetRawText(line, text);
        }
    }

    // The lines at their natural sizes, from the top down.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (!msg)
            return;
        float top = msg->height;
        for (uint32_t style = 0; style < CONST_TXT_STYLES; ++style) {
            const uint32_t line = GetChildFrame(style);
            const Vec2 size = FrameGetNativeSize(line);
            top -= size.y;
            FrameSetPosAndSize(line, {0, top}, size);
            top -= UI_TEXT_STYLE_SAMPLE_SPACING;
        }
    }

    // As wide as the widest line, as high as the lines with their spacing.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (!msg || !msg->answer)
            return;
        Vec2 total = {0, 0};
        for (uint32_t style = 0; style < CONST_TXT_STYLES; ++style) {
            const Vec2 size = FrameGetNativeSize(GetChildFrame(style));
            total.x = std::max(total.x, size.x);
            total.y += size.y + (style ? UI_TEXT_STYLE_SAMPLE_SPACING : 0.0f);
        }
        msg->answer[0] = total.x;
        msg->answer[1] = total.y;
    }
};

}  // namespace

void UiTextStyleSample(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CTextStyleSample>::FrameProc(hdr, param, out);
}
