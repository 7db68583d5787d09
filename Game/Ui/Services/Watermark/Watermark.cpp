#include "Game/Ui/Services/Watermark/Watermark.h"

#include "Core/Basics/Str.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Const/ConstProduct.h"

namespace {

// Above the scene's own content.
constexpr uint32_t UI_WATERMARK_LAYER = 7;

void UiWatermarkPaint(uint32_t frameId, const FramePaintMsg& paint) {
    const char16_t* name = ConstGetProductName();
    const FrameRect rect = {paint.x0 + UI_WATERMARK_MARGIN, paint.y0 + UI_WATERMARK_MARGIN,
                            paint.x1 - UI_WATERMARK_MARGIN, paint.y1 - UI_WATERMARK_MARGIN};
    FrameSetText(frameId, name, StrLen(name), rect, FRAME_TEXT_RIGHT | FRAME_TEXT_BOTTOM | FRAME_TEXT_SINGLE_LINE,
                 UI_WATERMARK_STYLE, 0, UI_WATERMARK_COLOR, nullptr, UI_WATERMARK_LAYER);
}

}  // namespace

void UiWatermark(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    if (hdr->msgId == FRAME_MSG_PAINT && param)
        UiWatermarkPaint(hdr->frameId, *static_cast<const FramePaintMsg*>(param));
    FrameDefProc(hdr, param, out);
}
