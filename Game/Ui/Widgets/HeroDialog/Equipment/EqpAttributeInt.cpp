/*
 * Makes text and image children under a parent frame, formats figures and decides whether a second
 * figure is shown. The create helpers answer the new frame's id, or 0 on failure, and configure
 * the control only when its interface can be fetched from that frame. No state is kept between
 * calls.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeInt.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace Ui::Equipment {

namespace {

// The margin parameters' width-and-height-given bits.
constexpr uint32_t ATTRIBUTE_SIZE_GIVEN = 0x5;

}  // namespace

uint32_t EqpAttributeCreateText(uint32_t parent, uint32_t style, uint32_t childCode, const char16_t* codedText,
                                int32_t textStyle, uint32_t color, int32_t layer) {
    CtlTextRecord record{codedText};
    const uint32_t text = FrameCreate(parent, style, childCode, CtlTextFrameProc, &record);
    // A nonzero id is not enough: the frame must also still be valid after creation before it is
    // used.
    if (!text || !FrameIsValid(text))
        return 0;
    FrameSetLayer(text, layer);
    if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
        control->SetStyle(textStyle);
        control->SetTextColor(color);
    }
    return text;
}

uint32_t EqpAttributeCreateImage(uint32_t parent, uint32_t style, uint32_t childCode, uint32_t art, float size,
                                 const float* contentRect) {
    const uint32_t image = FrameCreate(parent, style, childCode, SimpleImageFrameProc, nullptr);
    if (!image || !FrameIsValid(image))
        return 0;
    ISimpleImageFrame* picture = CtlInstanceFromFrame<ISimpleImageFrame>(image);
    // The frame exists by now, so its id is returned even when no picture is set; callers can
    // still place or destroy it.
    if (!picture || !art)
        return image;
    const float artSize[2] = {size, size};
    const CUiArtName name(art);
    if (contentRect)
        picture->SetImage(name.Get(), artSize, contentRect);
    else
        picture->SetImageFull(name.Get(), artSize);
    return image;
}

FrameMarginsParams EqpAttributeSizeParams(float width, float height) {
    FrameMarginsParams params = {};
    params.inputMask = ATTRIBUTE_SIZE_GIVEN;
    params.width = width;
    params.height = height;
    return params;
}

void EqpAttributeDestroyChild(uint32_t parent, uint32_t childCode) {
    if (const uint32_t child = FrameGetChild(parent, childCode))
        FrameDestroy(child);
}

const char16_t* EqpAttributeValueText(uint32_t textId, uint32_t value) {
    return TextFormat(textId, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_END);
}

}  // namespace Ui::Equipment

namespace Ui::Equipment {

bool EqpAttributeShowsAdjusted(const CharClient::ICoreStats& coreStats, uint32_t adjusted, uint32_t unadjusted) {
    // A level difference alone is enough: levels 20 and 80 with figures 500 and 500 answer true,
    // while equal levels with the same figures answer false.
    return coreStats.GetEffectiveLevel() != coreStats.GetLevel() || adjusted != unadjusted;
}

}  // namespace Ui::Equipment
